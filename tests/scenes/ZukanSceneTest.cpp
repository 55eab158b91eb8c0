// The picture book as a player meets it: the boxes of the found wumbles and
// the completion, the detail view and its turntable, the pages and the
// tabs, and the way back to the room.

#include "SceneFixture.h"
#include "book/FoodAttachTex.h"
#include "book/ScrollSnap.h"
#include "book/ZukanBoxInfo.h"
#include "book/ZukanScript.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphics.h"
#include "presentation/SystemManager.h"
#include "scenes/ZukanScene.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

using namespace platform;

class ZukanSceneTest : public SceneTest {
 protected:
  ZukanSceneTest() { engine->debugMode = true; }

  // Loads the book from the save as a new run would (the game state is
  // read once a run).
  void LoadFresh() {
    if (DataManager* data = DataManager::Instance()) world().DestroyImmediate(data->gameObject());
    DataManager::created = false;
    OpenBook();
  }
  // Loads the book and waits for its cover to open (it takes the touches until then).
  void OpenBook() { Load("Zukan", 60); }
  // A save with these found counts (wumble, count), the rest locked.
  void Save(std::initializer_list<std::pair<int, int>> found, int level = 20, int language = 2) {
    SettingsStore& store = engine->store();
    store.SetInt(DataManager::KEY_LANGUAGE, language);
    store.SetInt(DataManager::KEY_LEVEL, level);
    store.SetInt(DataManager::KEY_PLAY_COUNT, 3);
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n)
      store.SetInt(DataManager::WumbleKey(n), DataManager::STATUS_LOCKED);
    for (const auto& [no, count] : found) store.SetInt(DataManager::WumbleKey(no), count);
  }
  void SaveRange(int first, int last, int count, int level = 20) {
    Save({}, level);
    for (int n = first; n <= last; ++n) engine->store().SetInt(DataManager::WumbleKey(n), count);
  }

  std::string TextOf(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* root = Named(path.substr(0, slash));
    GameObject* o = root && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
    const auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    return t ? t->text : "<missing " + path + ">";
  }
  bool Shown(const std::string& name) {
    GameObject* o = Named(name);
    return o && o->ActiveInHierarchy();
  }
  nlohmann::json Book() { return engine->Dump()["book"]; }
  ScrollSnap& Snap() { return *Named("WumbleScrollView")->GetComponent<ScrollSnap>(); }
  // A horizontal flick over the list (pixels; the list's middle is at y 600).
  void Flick(float dx) { Play(fmt::format("drag 400 600 {} 600 0.2\nwait 1.2\n", 400.0f + dx)); }
};

TEST_F(ZukanSceneTest, TheCompletionCountsWumblesOneTo36) {
  const struct {
    int first, last;
    const char* shown;
  } cases[] = {{0, -1, "0%"}, {5, 5, "2%"}, {1, 18, "50%"}, {1, 40, "100%"}, {37, 40, "0%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " from " + std::to_string(c.first));
    SaveRange(c.first, c.last, 2, 37);
    LoadFresh();
    EXPECT_EQ(TextOf("CompleteLevel/Text"), c.shown);
    EXPECT_EQ(Book()["completion"], c.shown);
  }
}

TEST_F(ZukanSceneTest, BoxesShowNumberNameAndNewOnlyForAWumbleFoundOnce) {
  Save({{1, 1}, {2, 2}, {7, 9}, {40, 1}, {3, 0}, {4, -1}}, 37);
  OpenBook();
  const struct {
    int no;
    const char* number;
    const char* name;
    bool isNew;
    bool model;
  } boxes[] = {{1, "No.001", "Mochi", true, true},    {2, "No.002", "Peachy", false, true},
               {7, "No.007", "Pumpkin", false, true}, {40, "No.040", "Dreamy", true, true},
               {3, "No.003", "？？？", false, false}, {4, "No.004", "？？？", false, false},
               {12, "No.012", "？？？", false, false}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.no);
    const std::string box = "ZukanBox" + std::to_string(b.no);
    EXPECT_EQ(TextOf(box + "/Number"), b.number);
    EXPECT_EQ(TextOf(box + "/Name"), b.name);
    EXPECT_EQ(Named(box)->FindChild("New")->ActiveSelf(), b.isNew);
    GameObject* model = Named("BoxWumble" + std::to_string(b.no));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->ActiveSelf(), b.model);
  }
}

TEST_F(ZukanSceneTest, ModelsAreDressedOneAFrameThePageShownFirst) {
  SaveRange(1, 40, 1, 37);
  ASSERT_TRUE(engine->scenes.LoadScene("Zukan"));
  player.Frames(1);
  const auto dressed = [&] {
    int n = 0;
    for (const auto* box : world().FindObjectsOfType<ZukanBoxInfo>(true)) n += box->Dressed() ? 1 : 0;
    return n;
  };
  EXPECT_LE(dressed(), 1);
  player.Frames(9);
  EXPECT_LE(dressed(), 10);
  for (int no = 1; no <= 9; ++no)
    EXPECT_TRUE(Named("ZukanBox" + std::to_string(no))->GetComponent<ZukanBoxInfo>()->Dressed()) << no;
  player.Frames(40);
  EXPECT_EQ(dressed(), 40);
  EXPECT_EQ(Book()["dressesWaiting"], 0);
  // A dressed model wears its parts (the chef's hat is a head part).
  std::vector<MeshRenderer*> renderers;
  Named("BoxWumble15")->GetComponentsInChildren<MeshRenderer>(renderers, true);
  EXPECT_GE(renderers.size(), 2u);
}

TEST_F(ZukanSceneTest, AnUnfoundBoxDoesNothingAndAFoundOneOpensItsDetail) {
  Save({{2, 3}});
  OpenBook();
  Play("tap-object ZukanBox1\nframes 3\n");
  EXPECT_FALSE(Shown("DetailPanel"));
  EXPECT_TRUE(Shown("WumbleScrollView"));
  EXPECT_TRUE(Book()["detail"].is_null());

  Play("tap-object ZukanBox2\nframes 3\n");
  EXPECT_TRUE(Shown("DetailPanel"));
  EXPECT_FALSE(Shown("WumbleScrollView"));
  EXPECT_FALSE(Shown("WumbleTab"));
  EXPECT_FALSE(Shown("FoodTab"));
  EXPECT_EQ(Book()["detail"], 2);
  EXPECT_EQ(TextOf("DetailPanel/BackFrame/WumbleName/NameText"), "No.2 Peachy");
  EXPECT_EQ(TextOf("heartPointText"), "30 pt");
  EXPECT_EQ(TextOf("findCountText"), "3");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "ossanNo = 2を表示"));

  Play("tap-object DetailCloseBtn\nframes 3\n");
  EXPECT_FALSE(Shown("DetailPanel"));
  EXPECT_TRUE(Shown("WumbleScrollView"));
  EXPECT_TRUE(Shown("WumbleTab"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "削除"));
}

TEST_F(ZukanSceneTest, TheDetailSpeaksThePlayersLanguage) {
  const struct {
    int language;
    const char* title;
    const char* caption;
  } cases[] = {
      {1, "No.1 もっちー", "いちばん最初のわんぶる。\nもちもちほっぺが自慢です。"},
      {4, "No.1 糯米团", nullptr},
      {2, "No.1 Mochi", "The very first wumble.\nSquishy cheeks, squishier heart."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Save({{1, 1}}, 20, c.language);
    LoadFresh();
    Play("tap-object ZukanBox1\nframes 3\n");
    EXPECT_EQ(TextOf("DetailPanel/BackFrame/WumbleName/NameText"), c.title);
    const std::string caption = TextOf("DetailPanel/BackFrame/BaseCaption/WumbleCaptionText");
    if (c.caption) {
      EXPECT_EQ(caption, c.caption);
    }
    EXPECT_EQ(caption.find('/'), std::string::npos);
    EXPECT_NE(caption.find('\n'), std::string::npos);
    EXPECT_EQ(TextOf("heartPointText"), "10 pt");
  }
}

TEST_F(ZukanSceneTest, AFlickOfMoreThanFiftyPixelsTurnsThePage) {
  Save({{1, 1}}, 36);
  OpenBook();
  EXPECT_EQ(Snap().page, scenes::BOOK_PAGES) << "level 36: no page for the cleared game";
  EXPECT_FALSE(Named("WumbleClearGroup")->ActiveSelf());
  Flick(-50.0f);
  EXPECT_EQ(Book()["page"], 0);
  Flick(50.0f);
  EXPECT_EQ(Book()["page"], 0);
  Flick(-51.0f);
  EXPECT_EQ(Book()["page"], 1);
  EXPECT_NEAR(Named("ZukanBox10")->GetComponent<ui::RectTransform>()->ScreenCenter().x,
              Named("ZukanBox1")->GetComponent<ui::RectTransform>()->ScreenCenter().x + 720.0f, 1.0f);
  Flick(51.0f);
  EXPECT_EQ(Book()["page"], 0);
}

TEST_F(ZukanSceneTest, TheLastPageHoldsAndTheArrowsDimAtTheEnds) {
  Save({{1, 1}}, 37);
  OpenBook();
  ScrollSnap& snap = Snap();
  EXPECT_EQ(snap.page, scenes::BOOK_PAGES + 1) << "level 37: the cleared game's page";
  EXPECT_FLOAT_EQ(snap.arrowLeft->color.a, 0.2f);
  EXPECT_FLOAT_EQ(snap.arrowRight->color.a, 1.0f);
  for (int i = 0; i < snap.page; ++i) Flick(-120.0f);
  EXPECT_EQ(snap.index, snap.page - 1);
  EXPECT_FLOAT_EQ(snap.arrowLeft->color.a, 1.0f);
  EXPECT_FLOAT_EQ(snap.arrowRight->color.a, 0.2f);
  EXPECT_NEAR(snap._ScrollRect->HorizontalNormalizedPosition(), 1.0f, 1e-3f)
      << "glides back to the last page";
  EXPECT_TRUE(Shown("ZukanBox40"));
}

TEST_F(ZukanSceneTest, TheHeldModelSpinsAndTurnsBackToFaceTheViewer) {
  Save({{3, 1}});
  OpenBook();
  Play("tap-object ZukanBox3\nframes 3\n");
  GameObject* model = Named("ZukanScript")->GetComponent<ZukanScript>()->wumbleNow.get();
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(Book()["heading"].get<float>(), 180.0f);
  const vec2 press = *Named("ModelView")->GetComponent<ui::RectTransform>()->TapPoint(engine->screen);
  // Pressed and held still: no spin.
  engine->input.PushPointerDown(press);
  Step(5);
  EXPECT_NEAR(Book()["heading"].get<float>(), 180.0f, 1e-3f);
  // 200 pixels to the left of the press: 2 degrees a frame.
  engine->input.PushPointerMove(press - vec2(200.0f, 0.0f));
  Step(1);
  const float before = Book()["heading"];
  Step(10);
  EXPECT_NEAR(WrapDegrees(Book()["heading"].get<float>() - before), 20.0f, 0.01f);
  // The back key does not close the view while the model is held.
  engine->input.PushKeyDown(Key::Escape);
  Step(2);
  EXPECT_TRUE(Shown("DetailPanel"));

  // Released at a heading of 10, it turns back up through 90 to face the viewer.
  engine->input.PushPointerUp(press - vec2(200.0f, 0.0f));
  model->transform.SetLocalEulerAngles({0.0f, 10.0f, 0.0f});
  float last = 10.0f;
  bool passedNinety = false;
  for (int i = 0; i < 120; ++i) {
    Step(1);
    const float h = Book()["heading"];
    EXPECT_GE(h, last - 1e-3f) << "never back through 0";
    passedNinety |= h > 89.0f && h < 93.0f;
    last = h;
  }
  EXPECT_TRUE(passedNinety);
  EXPECT_GE(last, 178.0f);
  EXPECT_LE(last, 182.0f);
  Play("key escape\nframes 2\n");
  EXPECT_FALSE(Shown("DetailPanel"));
  EXPECT_EQ(engine->scenes.ActiveScene(), "Zukan");
}

TEST_F(ZukanSceneTest, TheTabsSwapTheListsAndTheBackKeyClosesTheFoodsFirst) {
  Save({{1, 1}}, 10);
  OpenBook();
  EXPECT_EQ(Book()["tab"], "wumble");
  EXPECT_FALSE(Shown("FoodScrollView"));
  Play("tap-object FoodTab\nwait 0.5\n");
  EXPECT_EQ(Book()["tab"], "food");
  EXPECT_TRUE(Shown("FoodScrollView"));
  EXPECT_FALSE(Shown("WumbleScrollView"));
  GameObject* wumbleTab = Named("WumbleTab");
  GameObject* foodTab = Named("FoodTab");
  EXPECT_LT(foodTab->transform.LocalPosition().x, wumbleTab->transform.LocalPosition().x - 9.9f);
  EXPECT_EQ(wumbleTab->SiblingIndex(), 0) << "the tab behind is drawn first";
  EXPECT_NEAR(wumbleTab->GetComponent<ui::Image>()->color.a, 200.0f / 255.0f, 1e-4f);

  // Level 10: the first two foods are named and turn, the others keep their stand-ins.
  for (int kind = 0; kind < 6; ++kind) {
    SCOPED_TRACE(kind);
    const bool reached = kind < 2;
    const std::string box = "FoodBox" + std::to_string(kind);
    EXPECT_EQ(TextOf(box + "/Name/Text") != "？？？", reached);
    auto* entry = Named(box)->FindChild("Food")->GetComponent<FoodAttachTex>();
    EXPECT_EQ(entry->Shown(), reached);
    // The book shows a food from the level at which the room first scatters it.
    EXPECT_EQ(entry->foodLevel, 6 * kind + 4);
    EXPECT_EQ(entry->model->ActiveSelf(), reached);
  }
  EXPECT_EQ(TextOf("FoodBox1/Name/Text"), "Candy");

  Play("key escape\nframes 2\n");
  EXPECT_EQ(Book()["tab"], "wumble");
  EXPECT_TRUE(Shown("WumbleScrollView"));
  EXPECT_EQ(engine->scenes.ActiveScene(), "Zukan");
  // From the list, the back key leaves for the room.
  Play("key escape\nwait 1.2\n");
  EXPECT_EQ(engine->scenes.ActiveScene(), "Main");
}

TEST_F(ZukanSceneTest, TheRoomsTabOpensTheBookAndItsBackButtonReturns) {
  Save({{1, 2}});
  Load("Main", 3);
  auto* system = Named("SystemManager")->GetComponent<SystemManager>();
  ASSERT_NE(system, nullptr);
  system->ChangeScean("Zukan");
  Play("wait 1.2\n");
  ASSERT_EQ(engine->scenes.ActiveScene(), "Zukan");
  EXPECT_EQ(engine->time.targetFrameRate, 60);
  Play("wait 1.0\ntap-object BackBtn\nwait 1.2\n");
  EXPECT_EQ(engine->scenes.ActiveScene(), "Main");
}

// Each picture of the book frames its model whole: the wumble of a box and
// of the detail view, and a food, seen through their studio cameras, lie
// inside their pictures and fill a good part of them.
TEST_F(ZukanSceneTest, EveryPictureFramesItsWholeModel) {
  Save({{1, 3}});
  engine->store().SetInt(DataManager::KEY_LEVEL, 36);
  OpenBook();
  // model: the stand's child to look at; null for its one child that is not the camera.
  auto check = [this](const char* standName, const char* modelName, float leastShare) {
    SCOPED_TRACE(standName);
    GameObject* stand = Named(standName);
    ASSERT_NE(stand, nullptr);
    const GameObject* cameraObject = stand->FindChild("Camera");
    ASSERT_NE(cameraObject, nullptr);
    const auto* camera = cameraObject->GetComponent<Camera>();
    const auto* target = cameraObject->GetComponent<CameraTarget>();
    ASSERT_TRUE(camera && target && target->texture);
    Screen picture;
    picture.width = target->texture->Width();
    picture.height = target->texture->Height();
    const GameObject* model = nullptr;
    for (const GameObject* child : stand->Children())
      if (modelName ? child->name == modelName : child != cameraObject) model = child;
    ASSERT_NE(model, nullptr);
    const Rect box = ProjectedBox(*model, *camera, picture);
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    EXPECT_GE(box.x, -0.02f * w);
    EXPECT_GE(box.y, -0.02f * h);
    EXPECT_LE(box.x + box.width, 1.02f * w);
    EXPECT_LE(box.y + box.height, 1.02f * h);
    // A flat food fills its picture across rather than up.
    EXPECT_GE(std::max(box.width / w, box.height / h), leastShare);
  };
  check("Stand1", "BoxWumble1", 0.5f);
  Play("tap-object ZukanBox1\nframes 5\n");
  ASSERT_TRUE(Shown("DetailPanel"));
  check("DetailStand", nullptr, 0.5f);
  Play("tap-object DetailCloseBtn\nframes 3\ntap-object FoodTab\nframes 5\n");
  check("FoodStand0", "Food0", 0.4f);
}

}  // namespace
