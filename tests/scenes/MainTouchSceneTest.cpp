// Taps and hearts in the room as the game builds it, driven through the
// automation player: a wumble pops on the sixth tap into its hearts, the
// swiped hearts pay 10 points each 0.8 s later, a 6-pixel drift taps
// nothing, and a tapped food pays once.

#include "SceneFixture.h"
#include "creatures/CharacterMotion.h"
#include "creatures/SquashSpring.h"
#include "creatures/WumbleManager.h"
#include "debug/DebugManager.h"
#include "online/AdManager.h"
#include "platform/Automation.h"
#include "platform/Camera.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "room/HeartScript.h"
#include "room/ItemManager.h"
#include "room/MoveCamera.h"
#include "room/TouchManager.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"
#include "world/Food.h"
#include "world/TimeManager.h"
#include "world/WeatherManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace platform;

class MainTouchSceneTest : public SceneTest {
 protected:
  // A player past the first-run guidance.
  void SetUp() override { engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2); }

  // Loads the room with the store as the test has set it.
  void LoadRoom() {
    ASSERT_TRUE(engine->scenes.LoadScene("Main"));
    player.Frames(5);
    // Close whatever the first start opened over the room.
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "MovieWindow", "RequestReviewPanel"})
      if (GameObject* p = world().Find(panel)) p->SetActive(false);
    ASSERT_NE(TouchManager::Instance(), nullptr);
  }

  Camera& MainCamera() { return *Camera::Main(world()); }

  // A point 1.5 m straight along the view: the middle of the screen, clear
  // of the counters at the top.
  vec3 Ahead() {
    const Transform& t = MainCamera().transform();
    return t.Position() + t.Forward() * 1.5f;
  }

  // The wumble the clock brings next, put where the camera sees it.
  GameObject& BringWumble() {
    WumbleManager& wumbles = *WumbleManager::Instance();
    const size_t before = wumbles.activeWumbleList.size();
    wumbles.countUp = static_cast<float>(wumbles.nextApperTime * (wumbles.wumbleValueNow + 1)) - 0.01f;
    player.Frames(2);
    EXPECT_EQ(wumbles.activeWumbleList.size(), before + 1)
        << "max " << wumbles.maxWumble << " now " << wumbles.wumbleValueNow << " enabled "
        << wumbles.Enabled() << " countUp " << wumbles.countUp;
    GameObject& wumble = *wumbles.activeWumbleList.back();
    if (auto* motion = wumble.GetComponent<CharacterMotion>()) motion->SetEnabled(false);
    wumble.transform.SetPosition(Ahead());
    physics->SyncTransforms();
    player.Frames(1);
    return wumble;
  }

  // Where a collider's middle shows on the screen.
  vec2 ScreenOfCollider(GameObject& o) {
    Collider* c = o.GetComponent<Collider>();
    physics->SyncTransforms();
    const vec3 centre = c ? c->bounds().center : o.transform.Position();
    return vec2(MainCamera().WorldToScreenPoint(centre, engine->screen));
  }
  vec2 ScreenOfBody(GameObject& wumble) { return ScreenOfCollider(*wumble.FindChild("BODY")); }

  std::vector<GameObject*> Hearts() {
    std::vector<GameObject*> out;
    for (GameObject* h : TouchManager::Instance()->HeartBox->Children())
      if (!h->IsDestroyRequested()) out.push_back(h);
    return out;
  }
  static vec2 ScreenOf(GameObject& heart) { return heart.GetComponent<ui::RectTransform>()->ScreenCenter(); }
};

// A heart under a control cannot be taken: the tap goes to the control (a
// heart under the level-up button levels the player up instead). Every
// control the main screen can show keeps half a heart clear of the strip the
// hearts land in.
TEST_F(MainTouchSceneTest, NoControlOfTheMainScreenLiesOverTheHearts) {
  LoadRoom();
  for (const char* name : {"levelUpBtn", "btnCut60s", "RewardAdsBtn", "NewWumbleInfo", "aimingOffBtn"})
    if (GameObject* o = Named(name)) o->SetActive(true);
  player.Frames(2);
  const Rect area = TouchManager::Instance()->heartArea->GetComponent<ui::RectTransform>()->ScreenRect();
  ASSERT_GT(area.width, 0.0f);
  ASSERT_GT(area.height, 0.0f);
  const float halfHeart = 18.0f * static_cast<float>(engine->screen.width) / 360.0f;
  const Rect reach{area.x - halfHeart, area.y - halfHeart, area.width + 2 * halfHeart,
                   area.height + 2 * halfHeart};
  int controls = 0;
  for (const ui::Selectable* control : world().FindObjectsOfType<ui::Selectable>()) {
    const GameObject& o = control->gameObject();
    if (!o.ActiveInHierarchy() || o.Path().rfind("Canvas/MainPanel/", 0) != 0) continue;
    if (o.name == "aimingOffBtn") continue;  // shown only while a wumble is aimed at, over the room
    const Rect r = o.GetComponent<ui::RectTransform>()->ScreenRect();
    ++controls;
    const bool overlaps = r.x < reach.x + reach.width && reach.x < r.x + r.width &&
                          r.y < reach.y + reach.height && reach.y < r.y + r.height;
    EXPECT_FALSE(overlaps) << o.Path() << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                           << " reaches the hearts at " << area.x << "," << area.y << " " << area.width << "x"
                           << area.height;
  }
  EXPECT_GT(controls, 5) << "the main screen's controls were not found";
}

TEST_F(MainTouchSceneTest, FoodKindsGiveTheHeartsOfTheirModels) {
  LoadRoom();
  const int expected[] = {1, 2, 3, 4, 6, 8};
  const auto& templates = TimeManager::Instance()->foodModel;
  ASSERT_EQ(templates.size(), 6u);
  for (size_t kind = 0; kind < 6; ++kind) {
    SCOPED_TRACE(kind);
    const Food* food = templates[kind]->GetComponent<Food>();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->thisFoodPoint, expected[kind]);
    EXPECT_TRUE(templates[kind]->CompareTag("Food"));
  }
}

TEST_F(MainTouchSceneTest, AWumblePopsOnTheSixthTapAndItsHeartsPayWhenSwiped) {
  // The new wumble is number 8, found once already is number 1.
  engine->store().SetInt("KEY_WUMBLE_1", 1);
  engine->store().SetInt("KEY_WUMBLE_8", 0);
  LoadRoom();
  GameObject& wumble = BringWumble();
  const ObjectHandle handle(&wumble);
  auto* motion = wumble.GetComponent<CharacterMotion>();
  const int hearts = motion->myWumbleHeart;
  const int no = motion->myWumbleNo;
  ASSERT_EQ(motion->myWumbleNo, 8);
  ASSERT_EQ(hearts, 4);
  const int found = DataManager::Instance()->wumbleFoundCount[static_cast<size_t>(no)];

  for (int tap = 1; tap <= 5; ++tap) {
    SCOPED_TRACE(tap);
    player.Tap(ScreenOfBody(wumble));
    ASSERT_TRUE(handle);
    EXPECT_TRUE(motion->isTouching);
    EXPECT_EQ(motion->touchCount, tap - 1);
  }
  player.Tap(ScreenOfBody(wumble));
  EXPECT_FALSE(handle);
  EXPECT_EQ(DataManager::Instance()->wumbleFoundCount[static_cast<size_t>(no)], found + 1);
  auto popped = Hearts();
  ASSERT_EQ(popped.size(), static_cast<size_t>(hearts));
  // They rise from the middle of the screen, where the camera held the wumble.
  const vec2 middle(static_cast<float>(engine->screen.width) / 2.0f,
                    static_cast<float>(engine->screen.height) / 2.0f);
  for (GameObject* h : popped) EXPECT_LT(glm::distance(ScreenOf(*h), middle), 6.0f);

  // Press the first heart once they have landed and slide across the rest.
  player.Frames(40);
  DataManager& data = *DataManager::Instance();
  const int before = data.nowPoint;
  for (GameObject* h : popped) {
    const vec2 p = ScreenOf(*h);
    std::string hits;
    for (auto& r : ui::RaycastAll(world(), engine->screen, p)) hits += r.gameObject->Path() + "; ";
    EXPECT_EQ(hits, "Canvas2D/HeartBox/Heart; ") << "no control lies over a heart";
  }
  engine->input.PushPointerDown(ScreenOf(*popped[0]));
  player.Frames(1);
  for (GameObject* h : popped) {
    engine->input.PushPointerMove(ScreenOf(*h));
    player.Frames(1);
  }
  engine->input.PushPointerUp(ScreenOf(*popped.back()));
  player.Frames(1);
  for (GameObject* h : popped) EXPECT_TRUE(h->GetComponent<HeartScript>()->isSwiped);
  player.Frames(36);  // 0.6 s after the last
  EXPECT_LT(data.nowPoint, before + 10 * hearts);
  player.Frames(24);
  EXPECT_EQ(data.nowPoint, before + 10 * hearts);
  EXPECT_EQ(engine->store().GetInt("KEY_POINT"), before + 10 * hearts);
}

TEST_F(MainTouchSceneTest, ASixPixelDriftIsNeverATap) {
  LoadRoom();
  GameObject& wumble = BringWumble();
  auto* motion = wumble.GetComponent<CharacterMotion>();
  const vec2 at = ScreenOfBody(wumble);
  player.Drag(at, at + vec2(6.0f, 0.0f), 0.1);
  EXPECT_FALSE(motion->isTouching);
  player.Drag(at, at + vec2(0.0f, -6.0f), 0.1);
  EXPECT_FALSE(motion->isTouching);
  const vec2 again = ScreenOfBody(wumble);
  player.Drag(again, again + vec2(5.0f, 0.0f), 0.1);
  EXPECT_TRUE(motion->isTouching);
}

TEST_F(MainTouchSceneTest, ATappedFoodPaysOnce) {
  LoadRoom();
  const auto& templates = TimeManager::Instance()->foodModel;
  ASSERT_GE(templates.size(), 3u);
  GameObject& food = Instantiate(*templates[2], TimeManager::Instance()->foodBox.get());
  food.transform.SetPosition(Ahead());
  player.Frames(1);
  const ObjectHandle handle(&food);
  player.Tap(ScreenOfCollider(food));
  EXPECT_EQ(Hearts().size(), 3u);

  // The camera target runs into it before it is gone: nothing more.
  GameObject* target = world().Find("CamTarget");
  ASSERT_NE(target, nullptr);
  target->transform.SetPosition(food.transform.Position());
  physics->SyncTransforms();
  player.Frames(10);
  EXPECT_EQ(Hearts().size(), 3u);
  player.Frames(60);
  EXPECT_FALSE(handle);

  // An untouched food the camera runs into is collected by the contact.
  GameObject& other = Instantiate(*templates[0], TimeManager::Instance()->foodBox.get());
  other.transform.SetPosition(target->transform.Position() + vec3(0.0f, 0.0f, 0.05f));
  physics->SyncTransforms();
  player.Frames(10);
  EXPECT_EQ(Hearts().size(), 4u);
}

}  // namespace

namespace {

// What a tap at a screen point reaches first, for the messages.
std::string FirstHit(vec2 at) {
  const auto hit = TouchManager::CastFromScreen(at);
  const GameObject* o = hit ? hit->gameObject.get() : nullptr;
  return o ? o->Path() + " (" + o->tag + ")" : "nothing";
}

// A wumble the player can see answers a tap on it, wherever it stands: under
// the centre table's edge (the table top's and the legs' colliders must not
// take the ray), and asleep at the giant size of the size magic, dozing
// bubble and all.
TEST_F(MainTouchSceneTest, EveryWumbleInSightAnswersATap) {
  engine->store().SetInt(DataManager::KEY_LEVEL, 10);
  struct Case {
    const char* what;
    vec3 at;
    float scale;
    bool asleep;
  };
  for (const Case c : {Case{"under the table's front edge", {0.9f, 0.0f, 0.9f}, 1.0f, false},
                       Case{"under the table's other front corner", {-0.8f, 0.0f, 0.9f}, 1.0f, false},
                       Case{"asleep", {0.0f, 0.0f, 1.6f}, 1.0f, true},
                       Case{"a sleeping giant", {0.0f, 0.0f, -6.0f}, 20.0f, true}}) {
    SCOPED_TRACE(c.what);
    LoadRoom();
    GameObject& wumble = BringWumble();
    auto* motion = wumble.GetComponent<CharacterMotion>();
    wumble.transform.SetPosition(c.at);
    wumble.transform.SetEulerAngles(vec3(0.0f));
    ItemManager::Instance()->MagicScale(c.scale);
    if (c.asleep) {
      motion->SetEnabled(true);
      motion->Sleep = true;
      player.Frames(120);  // it nods off and blows its bubble
      motion->SetEnabled(false);
    }
    physics->SyncTransforms();
    player.Frames(1);
    // The player taps the tummy they see.
    const GameObject* tummy = wumble.FindChild("metarig/hips/spine");
    ASSERT_NE(tummy, nullptr);
    const vec2 at = vec2(MainCamera().WorldToScreenPoint(tummy->transform.Position(), engine->screen));
    ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < engine->screen.width && at.y < engine->screen.height)
        << at.x << "," << at.y;
    player.Tap(at);
    EXPECT_TRUE(motion->isTouching) << "the tap at " << at.x << "," << at.y << " reached " << FirstHit(at);
    player.Tap(at);
    EXPECT_EQ(motion->touchCount, 1) << "the tap at " << at.x << "," << at.y << " reached " << FirstHit(at);
    if (c.asleep) {
      EXPECT_FALSE(motion->Sleep) << "the second tap wakes it";
    }
  }
}

}  // namespace

namespace {

// A tap turns a wumble that has its back to the player round to face the
// camera, and it stays facing it: the turn does not stop half-way at the
// next decision, nor carry on past the camera.
TEST_F(MainTouchSceneTest, ATappedWumbleTurnsToFaceTheCamera) {
  LoadRoom();
  for (const float yaw : {180.0f, 90.0f, -120.0f}) {
    SCOPED_TRACE(yaw);
    GameObject& wumble = BringWumble();
    auto* motion = wumble.GetComponent<CharacterMotion>();
    wumble.transform.SetPosition({0.0f, 0.0f, 1.8f});
    wumble.transform.SetEulerAngles({0.0f, yaw, 0.0f});
    motion->SetEnabled(true);
    physics->SyncTransforms();
    player.Frames(1);
    player.Tap(ScreenOfBody(wumble));
    ASSERT_TRUE(motion->isTouching);
    EXPECT_TRUE(motion->IsFacing());
    for (int f = 0; f < 120 && motion->IsFacing(); ++f) player.Frames(1);
    EXPECT_FALSE(motion->IsFacing()) << "the turn did not end";
    const vec3 toCamera = MainCamera().transform().Position() - wumble.transform.Position();
    const vec3 forward = wumble.transform.Forward();
    const float off = glm::degrees(std::acos(std::clamp(
        glm::dot(glm::normalize(vec2(forward.x, forward.z)), glm::normalize(vec2(toCamera.x, toCamera.z))),
        -1.0f, 1.0f)));
    EXPECT_LT(off, 20.0f) << "it faces " << wumble.transform.EulerAngles().y;
    wumble.transform.SetPosition({0.0f, -20.0f, 0.0f});
    motion->SetEnabled(false);
    WumbleManager::Instance()->maxWumble += 1;
  }
}

}  // namespace

namespace {

// The light switch can be reached: from the television's corner (the second
// viewpoint) it shows in the open middle of the screen with no control over
// it, and in the first levels' evening a tap there puts the ceiling light
// out and a second tap puts it on again.
TEST_F(MainTouchSceneTest, TheLightSwitchAnswersATapFromTheTelevisionCorner) {
  LoadRoom();
  WeatherManager* weather = WeatherManager::Instance();
  ASSERT_NE(weather, nullptr);
  GameObject* light = weather->roomLight.get();
  ASSERT_NE(light, nullptr);
  ASSERT_TRUE(light->ActiveSelf()) << "the first levels' evening has the ceiling light on";
  Play("tap-object btn_campos\nframes 2\ntap-object btn_campos\nwait 1");
  GameObject* lightSwitch = Named("Switch");
  ASSERT_NE(lightSwitch, nullptr);
  const vec2 at = ScreenOfCollider(*lightSwitch);
  const auto w = static_cast<float>(engine->screen.width), h = static_cast<float>(engine->screen.height);
  ASSERT_TRUE(at.x > 0.0f && at.x < w && at.y > 0.0f && at.y < h) << at.x << " " << at.y;
  EXPECT_FALSE(ui::IsPointerOverUI(world(), engine->screen, at)) << "a control lies over the switch";
  const auto hit = physics->Raycast(MainCamera().ScreenPointToRay(at, engine->screen), 100.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->gameObject.get(), lightSwitch) << "the tap meets " << hit->gameObject->name;

  player.Tap(at);
  EXPECT_FALSE(light->ActiveSelf()) << "the tap did not put the light out";
  player.Tap(at);
  EXPECT_TRUE(light->ActiveSelf()) << "the second tap did not put it on again";
}

// Every tap on a wumble squashes and springs its body as it turns, and
// leaves it at the model's own scale: after one tap, after taps in the middle
// of a squash, and when the tap that pops it comes in the middle of one. The
// size magic's scale of the wumble itself is left alone.
TEST_F(MainTouchSceneTest, EveryTapSquashesAndSpringsTheWumble) {
  LoadRoom();
  GameObject& wumble = BringWumble();
  const ObjectHandle handle(&wumble);
  auto* motion = wumble.GetComponent<CharacterMotion>();
  GameObject* model = wumble.FindChild(SquashSpring::MODEL_NODE);
  ASSERT_NE(model, nullptr);
  const vec3 own = model->transform.LocalScale();
  const vec3 wumbleScale = wumble.transform.LocalScale();

  player.Tap(ScreenOfBody(wumble));
  ASSERT_TRUE(motion->isTouching) << "the tap missed";
  auto* squash = wumble.GetComponent<SquashSpring>();
  ASSERT_NE(squash, nullptr) << "the first tap did not squash it";
  EXPECT_TRUE(squash->IsPlaying());
  float lowest = own.y, highest = own.y, widest = own.x;
  for (int f = 0; f < 30 && squash->IsPlaying(); ++f) {
    player.Frames(1);
    const vec3 s = model->transform.LocalScale();
    lowest = std::min(lowest, s.y);
    highest = std::max(highest, s.y);
    widest = std::max(widest, s.x);
  }
  EXPECT_LT(lowest, own.y * 0.88f) << "no squash to see";
  EXPECT_GT(widest, own.x * 1.04f) << "the squash does not widen it";
  EXPECT_GT(highest, own.y * 1.03f) << "no spring back up past its height";
  EXPECT_FALSE(squash->IsPlaying()) << "the squash lasts longer than half a second";
  EXPECT_EQ(model->transform.LocalScale(), own);
  EXPECT_EQ(squash->RestScale(), own);

  // Taps in the middle of a squash start it again from the model's own
  // scale: they never add up to a flatter wumble.
  for (int tap = 0; tap < 3; ++tap) {
    player.Tap(ScreenOfBody(wumble));
    player.Frames(4);
    EXPECT_TRUE(squash->IsPlaying());
    EXPECT_GT(model->transform.LocalScale().y, own.y * (1.0f - SquashSpring::DEPTH) - 1e-3f);
  }
  ASSERT_TRUE(handle);
  player.Frames(30);
  EXPECT_FALSE(squash->IsPlaying());
  EXPECT_EQ(model->transform.LocalScale(), own);
  EXPECT_EQ(squash->RestScale(), own);
  player.Frames(60);  // the spray's shake of the wumble itself is over too
  EXPECT_LT(glm::distance(wumble.transform.LocalScale(), wumbleScale), 1e-4f);

  // The pop in the middle of a squash takes the wumble, squash and all.
  while (handle && motion->touchCount < 4) {
    player.Tap(ScreenOfBody(wumble));
    player.Frames(3);
  }
  ASSERT_TRUE(handle);
  player.Tap(ScreenOfBody(wumble));
  EXPECT_FALSE(handle) << "the sixth tap did not pop it";
  player.Frames(30);
}

// On a phone with a notch the level badge sits lower, inside the safe area,
// while the hearts' box fills the screen: a collected heart flies to where the
// points counter is drawn, not to where it would be without the notch. On a
// screen without one the place is the sum of the badge's and the counter's
// own places, as before.
TEST_F(MainTouchSceneTest, ACollectedHeartFliesToThePointsCounterOnANotchedPhone) {
  struct Shape {
    int width, height;
    float bottom, top;  // safe-area insets, pixels
  };
  for (const Shape shape : {Shape{720, 1280, 0.0f, 0.0f}, Shape{1080, 2400, 60.0f, 130.0f}}) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    engine->screen.Resize(shape.width, shape.height);
    const auto w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    engine->screen.safeArea = Rect{0.0f, shape.bottom, w, h - shape.bottom - shape.top};
    LoadRoom();
    TouchManager::Instance()->createHeart(1);
    player.Frames(40);
    ASSERT_EQ(Hearts().size(), 1u);
    GameObject& heart = *Hearts()[0];
    GameObject* counter = Named("PointBase");
    ASSERT_NE(counter, nullptr);
    const auto* counterRect = counter->GetComponent<ui::RectTransform>();
    const auto* box = heart.Parent()->GetComponent<ui::RectTransform>();
    const float pixelsPerUnit = box->ScreenRect().width / box->LocalRect().width;
    const vec2 expected = counterRect->ScreenCenter() + vec2(-20.0f, 20.0f) * pixelsPerUnit;
    const vec3 sum = Named("TopLeft")->transform.LocalPosition() + counter->transform.LocalPosition();
    const float fromSum = glm::distance(HeartScript::CounterPosition(heart), vec2(sum) + vec2(-20.0f, 20.0f));
    if (shape.top == 0.0f)
      EXPECT_LT(fromSum, 0.5f);
    else
      EXPECT_GT(fromSum, 20.0f)
          << "the notch moves the badge: the sum of the places is not where it is drawn";
    heart.GetComponent<HeartScript>()->DeleteHeart();
    player.Frames(57);  // the 1 s flight, before the heart is gone
    ASSERT_FALSE(heart.IsDestroyRequested());
    EXPECT_LT(glm::distance(ScreenOf(heart), expected), 2.0f * pixelsPerUnit)
        << "the heart is at " << ScreenOf(heart).x << " " << ScreenOf(heart).y << ", the counter's corner at "
        << expected.x << " " << expected.y;
  }
}

}  // namespace
