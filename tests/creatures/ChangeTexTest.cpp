// Dressing a clone of the wumble template: texture, parts on their bones and
// the special materials, with the game's own assets.

#include "state/RoomFixture.h"

#include "creatures/ChangeTex.h"
#include "platform/anim/Animator.h"
#include "platform/render/Renderers.h"

using namespace platform;

namespace {

class ChangeTexTest : public RoomTest {
 protected:
  ChangeTexTest() {
    engine->resources.SetRoot(std::string(WUMBLES_SOURCE_DIR) + "/assets");
    RegisterRenderResources(engine->resources);
    animation = InstallAnimation(*engine);
    // 41 entries make the wumble numbers 1 to 40 usable directly as indexes.
    tables->wumbleData.nameEn.assign(41, "Nobody");
    tables->wumbleData.nameEn[3] = "Mochi";
    tables->wumbleData.nameEn[32] = "Balloon";    // head and body parts
    tables->wumbleData.nameEn[36] = "WumbleGod";  // all four parts
    // Set before any Load, because the component has to exist by the time looks() dereferences the
    // instance.
    beforeWake = [](World& w) { w.Find("WumbleManager")->AddComponent<ChangeTex>(); };
  }
  // A stand-in for the template: a "BODY" renderer and the bones parts hang on.
  GameObject& Template() {
    auto& w = world().CreateObject("wumble");
    w.transform.SetPosition(vec3(1.0f, 0.0f, 2.0f));
    auto& body = world().CreateObject("BODY", &w);
    own = std::make_shared<Material>();
    own->name = "WumbleSkin";
    body.AddComponent<MeshRenderer>().sharedMaterial = own;
    GameObject* at = &world().CreateObject("metarig", &w);
    // Each pass hangs the next bone on the last, so the loop ends on the spine, where the neck and
    // the right arm both branch off.
    for (const char* name : {"hips", "spine"}) at = &world().CreateObject(name, at);
    GameObject& spine = *at;
    GameObject* neck = &world().CreateObject("neck", &spine);
    world().CreateObject("head", neck);
    at = &spine;
    for (const char* name : {"shoulder_R", "upper_arm_R", "forearm_R"}) at = &world().CreateObject(name, at);
    return w;
  }
  ChangeTex& looks() { return *ChangeTex::Instance(); }
  static MeshRenderer* BodyOf(GameObject& o) {
    // The object given may itself be the BODY renderer, as a part's root can be, so it is tested
    // before its descendants.
    GameObject* b = o.name == "BODY" ? &o : o.FindDescendant("BODY");
    return b ? b->GetComponent<MeshRenderer>() : nullptr;
  }
  // The part hanging under a bone path, by its root's name.
  static GameObject* PartAt(GameObject& wumble, const char* bone, const char* part) {
    GameObject* b = wumble.FindChild(bone);
    if (!b) return nullptr;
    // Only direct children count. The head bone and the head part share a name, and the path leads
    // to the bone while this loop finds the part under it.
    for (GameObject* c : b->Children())
      if (c->name == part) return c;
    return nullptr;
  }

  std::unique_ptr<AnimationSystem> animation;
  std::shared_ptr<Material> own;
};

TEST_F(ChangeTexTest, TheSpecialMaterialsAreLoadedOnTheFirstFrame) {
  Load("Main");
  EXPECT_NE(looks().mat_Reflect, nullptr);
  EXPECT_NE(looks().mat_Gold, nullptr);
  EXPECT_NE(looks().mat_Clear, nullptr);
  EXPECT_NE(looks().mat_Flat, nullptr);
}

TEST_F(ChangeTexTest, APlainWumbleGetsItsTextureOnItsOwnMaterial) {
  Load("Main");
  GameObject& w = Template();
  looks().SelectTexture(w, 3);
  MeshRenderer* body = BodyOf(w);
  ASSERT_NE(body->sharedMaterial, nullptr);
  EXPECT_NE(body->sharedMaterial, own);  // its own instance
  EXPECT_EQ(body->sharedMaterial->name, "WumbleSkin");
  ASSERT_NE(body->sharedMaterial->mainTexture, nullptr);
  // The material the figure came with must stay untextured, or one wumble's texture would show on
  // others sharing it.
  EXPECT_EQ(own->mainTexture, nullptr);
}

TEST_F(ChangeTexTest, WumbleThirtyTwoIsClearWithFlatParts) {
  Load("Main");
  GameObject& w = Template();
  looks().SelectTexture(w, 32);
  const Look clear = looks().mat_Clear->look;
  const Look flat = looks().mat_Flat->look;
  EXPECT_EQ(BodyOf(w)->sharedMaterial->look, clear);
  GameObject* head = PartAt(w, "metarig/hips/spine/neck/head", "head");
  GameObject* bodyPart = PartAt(w, "metarig/hips", "body");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(bodyPart, nullptr);
  EXPECT_EQ(BodyOf(*head)->sharedMaterial->look, flat);
  EXPECT_EQ(BodyOf(*bodyPart)->sharedMaterial->look, flat);
  EXPECT_NE(BodyOf(*head)->sharedMaterial->mainTexture, nullptr);
  // The template stands at (1, 0, 2), so a part left at the world origin would fail here.
  EXPECT_EQ(head->transform.Position(), w.transform.Position());
  EXPECT_EQ(head->transform.LocalScale(), vec3(1.0f));
  // The shared materials keep no texture of any wumble.
  EXPECT_EQ(looks().mat_Flat->mainTexture, nullptr);
  EXPECT_EQ(looks().mat_Clear->mainTexture, nullptr);
}

TEST_F(ChangeTexTest, TheGodWearsGoldPartsAndKeepsHisOwnBody) {
  Load("Main");
  GameObject& w = Template();
  looks().SelectTexture(w, 36);
  EXPECT_EQ(BodyOf(w)->sharedMaterial->name, "WumbleSkin");
  const Look gold = looks().mat_Gold->look;
  for (const auto& [bone, part] :
       {std::pair{"metarig/hips/spine/neck/head", "head"}, std::pair{"metarig/hips", "body"},
        std::pair{"metarig/hips/spine/shoulder_R/upper_arm_R/forearm_R", "hand"}}) {
    GameObject* p = PartAt(w, bone, part);
    ASSERT_NE(p, nullptr) << part;
    EXPECT_EQ(BodyOf(*p)->sharedMaterial->look, gold) << part;
  }
  GameObject* face = PartAt(w, "metarig/hips/spine/neck/head", "face");
  ASSERT_NE(face, nullptr);
  EXPECT_NE(BodyOf(*face)->sharedMaterial->look, gold);
}

TEST_F(ChangeTexTest, TwoClonesOfOneNumberHaveTheirOwnMaterials) {
  Load("Main");
  GameObject& a = Template();
  GameObject& b = Template();
  looks().SelectTexture(a, 32);
  looks().SelectTexture(b, 32);
  // Both clones are dressed before the first is painted red, so red on the second would mean they
  // share a material.
  BodyOf(a)->GetMaterial().color = vec4(1, 0, 0, 1);
  EXPECT_NE(BodyOf(b)->sharedMaterial->color, vec4(1, 0, 0, 1));
  EXPECT_NE(BodyOf(a)->sharedMaterial, BodyOf(b)->sharedMaterial);
}

TEST_F(ChangeTexTest, TheOverlayViewPutsEveryBodyOnTheInterfaceLayer) {
  Load("Main");
  GameObject& w = Template();
  looks().SelectTextureFor2DCamera(w, 32);
  EXPECT_EQ(w.FindChild("BODY")->layer, LAYER_UI);
  // A part brings its own BODY, which has to change layer along with the wumble's.
  EXPECT_EQ(PartAt(w, "metarig/hips/spine/neck/head", "head")->FindDescendant("BODY")->layer, LAYER_UI);
}

TEST_F(ChangeTexTest, TheRoomDressesEachArrival) {
  Load("Main");
  // The counts are weighted so that number 32 is the one to arrive, which the lookup of "wumble32"
  // relies on.
  for (int n = 1; n <= 40; ++n) data().wumbleFoundCount[n] = n == 32 ? 1 : -100;
  wumbles().isActiveNewWumble = true;
  // Makes the arrival due at once, since only one step is run.
  wumbles().countUp = 60.0f;
  Step();
  GameObject* w = world().Find("wumble32");
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->FindDescendant("head"), nullptr);
}

}  // namespace
