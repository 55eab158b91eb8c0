// The room camera in the room as the game builds it, driven through the
// automation player: a hold flies the view after 0.2 s of real time (also
// under the quick and slow magics), slides move and turn it, a drag that
// starts on the interface moves nothing, the view aims at a tapped wumble
// until the aim-off button, it collects food by flying into it, and every
// fixed viewpoint looks into the room.

#include "SceneFixture.h"
#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "platform/Camera.h"
#include "platform/Layers.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderers.h"
#include "platform/ui/RectTransform.h"
#include "room/CamTargetHitChecker.h"
#include "room/FollowTVpos.h"
#include "room/ItemManager.h"
#include "room/MoveCamera.h"
#include "room/TouchManager.h"
#include "world/Food.h"
#include "world/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace platform;

class MainCameraSceneTest : public SceneTest {
 protected:
  // A player past the first-run guidance.
  void SetUp() override { engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2); }

  void LoadRoom() {
    Load("Main");
    // Close whatever the start opened over the room.
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "MovieWindow", "RequestReviewPanel"})
      if (GameObject* p = world().Find(panel)) p->SetActive(false);
    rig = Named("CameraRig");
    ASSERT_NE(rig, nullptr);
    move = rig->GetComponent<MoveCamera>();
    ASSERT_NE(move, nullptr);
    target = Named("CamTarget");
    ASSERT_NE(target, nullptr);
  }

  // Puts the view at a clear spot in the middle of the room, looking at
  // the television wall, and lets it settle.
  void StandInTheMiddle() {
    move->viewpoints[0] = CameraViewpoint{{0.0f, 3.0f, 5.0f}, {0.0f, 180.0f, 0.0f}};
    move->JumpToViewpoint(0);
    player.Frames(30);
  }

  // The wumble the clock brings next, standing still on the floor 4 units
  // ahead of the view, where the player sees it (nearer, it stands below
  // the bottom of the screen).
  GameObject& BringWumbleAhead() {
    WumbleManager& wumbles = *WumbleManager::Instance();
    wumbles.countUp = static_cast<float>(wumbles.nextApperTime * (wumbles.wumbleValueNow + 1)) - 0.01f;
    player.Frames(2);
    EXPECT_FALSE(wumbles.activeWumbleList.empty());
    GameObject& wumble = *wumbles.activeWumbleList.back();
    if (auto* motion = wumble.GetComponent<CharacterMotion>()) motion->SetEnabled(false);
    wumble.transform.SetPosition(TargetPos() + target->transform.Forward() * 4.0f - vec3(0.0f, 3.0f, 0.0f));
    wumble.transform.SetEulerAngles({0.0f, 0.0f, 0.0f});
    physics->SyncTransforms();
    player.Frames(1);
    const vec2 body = ScreenOfBody(wumble);
    const Rect screen{0, 0, static_cast<float>(engine->screen.width),
                      static_cast<float>(engine->screen.height)};
    EXPECT_TRUE(screen.Contains(body.x, body.y)) << "the wumble's body is off the screen, at " << At(body);
    return wumble;
  }

  // Where a wumble's body shows on the screen.
  vec2 ScreenOfBody(GameObject& wumble) {
    GameObject* body = wumble.FindChild("BODY");
    EXPECT_NE(body, nullptr);
    if (!body) return Centre();
    auto* collider = body->GetComponent<Collider>();
    const vec3 centre = collider ? collider->bounds().center : body->transform.Position();
    return vec2(Camera::Main(world())->WorldToScreenPoint(centre, engine->screen));
  }

  // Where an object shows on the screen, in pixels: the box round the
  // vertices it draws, skinned ones where the skeleton puts them.
  Rect ScreenBox(const GameObject& o) { return ProjectedBox(o, *Camera::Main(world()), engine->screen); }

  // How tall an object shows on the screen, in pixels.
  float ScreenHeight(const GameObject& o) { return ScreenBox(o).height; }

  // Whether the view sees the point itself: on the screen, and the first
  // thing that the ray from the camera meets is the object it belongs to.
  bool Sees(vec3 point, const GameObject& owner) {
    const Camera& camera = *Camera::Main(world());
    const vec3 s = camera.WorldToScreenPoint(point, engine->screen);
    if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > static_cast<float>(engine->screen.width) ||
        s.y > static_cast<float>(engine->screen.height))
      return false;
    const vec3 eye = camera.transform().Position();
    const auto hit = physics->Raycast(Ray{eye, glm::normalize(point - eye)}, glm::distance(eye, point) + 1.0f,
                                      ALL_LAYERS & ~(1u << LAYER_CAMERA));
    if (!hit) return false;
    for (const GameObject* h = hit->gameObject.get(); h; h = h->Parent())
      if (h == &owner) return true;
    return false;
  }

  vec3 TargetPos() const { return target->transform.Position(); }
  vec2 Centre() const { return vec2(engine->screen.width / 2.0f, engine->screen.height / 2.0f); }
  std::string At(vec2 p) const { return std::to_string(p.x) + " " + std::to_string(p.y); }

  GameObject* rig = nullptr;
  GameObject* target = nullptr;
  MoveCamera* move = nullptr;
};

TEST_F(MainCameraSceneTest, TheRigTheTargetAndTheMarksAreWired) {
  LoadRoom();
  EXPECT_EQ(move->camTransform.get(), Named("Main Camera"));
  EXPECT_EQ(move->myTargetTransform.get(), target);
  ASSERT_NE(move->myTargetRigidbody.get(), nullptr);
  EXPECT_FALSE(move->myTargetRigidbody->useGravity);
  EXPECT_EQ(move->Camera2D.get(), Named("Camera2D")->GetComponent<Camera>());
  for (const auto& [mark, name] : {std::pair{&move->touchMark, "touchMark"},
                                   {&move->holdMark, "holdMark"},
                                   {&move->aimingMark, "aimingMark"},
                                   {&move->aimingOffBtn, "aimingOffBtn"}}) {
    EXPECT_EQ(mark->get(), Named(name)) << name;
  }
  EXPECT_FLOAT_EQ(move->displayRatio, 0.5f);
  EXPECT_FLOAT_EQ(move->timeSpeed, 1.0f);
  EXPECT_TRUE(physics->GetIgnoreLayerCollision(LAYER_CAMERA, LAYER_WUMBLE));

  auto* checker = target->GetComponent<CamTargetHitChecker>();
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->myScene, MyScene::Main);
  EXPECT_EQ(checker->moveCamera.get(), move);

  auto* tv = Named("TvMark")->GetComponent<FollowTVpos>();
  ASSERT_NE(tv, nullptr);
  EXPECT_EQ(tv->touchTvTarget.get(), Named("TvScreen"));
}

// A press kept still for 0.2 s of real time flies the view forward at 1.5
// units a second; a shorter one does not. The quick and slow magics change
// neither.
TEST_F(MainCameraSceneTest, AHoldFliesTheViewAfterAFifthOfASecond) {
  const struct {
    float speed;
    double seconds;
    float flown;
  } cases[] = {
      {1.0f, 0.15, 0.0f}, {1.0f, 1.0, 1.2f}, {3.0f, 0.15, 0.0f}, {3.0f, 1.0, 1.2f}, {0.5f, 1.0, 1.2f},
  };
  LoadRoom();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "time " << c.speed << ", held " << c.seconds << " s");
    ItemManager::Instance()->MagicTimeSpeed(c.speed);
    EXPECT_FLOAT_EQ(move->timeSpeed, c.speed);
    StandInTheMiddle();
    const vec3 before = TargetPos();
    const vec3 forward = target->transform.Forward();
    Play("hold " + At(Centre()) + " " + std::to_string(c.seconds));
    EXPECT_FALSE(move->boolHold) << "a hold ends with the touch";
    EXPECT_FALSE(Named("holdMark")->ActiveSelf());
    const vec3 moved = TargetPos() - before;
    EXPECT_NEAR(glm::dot(moved, forward), c.flown, 0.04f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
  }
  ItemManager::Instance()->MagicTimeSpeed(1.0f);
  // The rig follows the target.
  player.Frames(60);
  EXPECT_LT(glm::distance(rig->transform.Position(), TargetPos()), 0.01f);
}

// A slide up moves the view forward, a slide sideways turns it; the camera
// pitches down with its height.
TEST_F(MainCameraSceneTest, SlidesMoveAndTurnTheView) {
  LoadRoom();
  StandInTheMiddle();
  vec3 before = TargetPos();
  const vec3 forward = target->transform.Forward();
  Play("drag 360 300 360 500 1.0");
  EXPECT_GT(glm::dot(TargetPos() - before, forward), 0.5f);

  const float yaw = target->transform.EulerAngles().y;
  before = TargetPos();
  Play("drag 200 300 400 300 0.5");
  const float turned = WrapDegrees(target->transform.EulerAngles().y - yaw + 180.0f) - 180.0f;
  EXPECT_GT(turned, 5.0f) << "a slide to the right turns the view to the right";
  EXPECT_LT(glm::distance(TargetPos(), before), 0.05f);

  player.Frames(120);
  const float pitch = Named("Main Camera")->transform.LocalEulerAngles().x;
  EXPECT_NEAR(pitch, TargetPos().y * move->cameraAngle, 0.5f);
}

// A drag that begins on a button moves nothing, wherever it ends.
TEST_F(MainCameraSceneTest, ADragFromTheInterfaceMovesNothing) {
  LoadRoom();
  StandInTheMiddle();
  GameObject* button = Named("tab_item");
  ASSERT_NE(button, nullptr);
  const auto from = engine->ScreenPointOf(*button);
  ASSERT_TRUE(from.has_value());
  const vec3 before = TargetPos();
  const float yaw = target->transform.EulerAngles().y;
  Play("drag " + At(*from) + " " + At(*from + vec2(250.0f, 400.0f)) + " 1.0");
  EXPECT_LT(glm::distance(TargetPos(), before), 1e-3f);
  EXPECT_NEAR(target->transform.EulerAngles().y, yaw, 1e-2f);
  EXPECT_FALSE(Named("touchMark")->ActiveSelf());
}

// Flying into a wall stops at the wall: the target stays in the room and
// the view is never thrown back to the middle.
TEST_F(MainCameraSceneTest, AHoldIntoTheWallStopsThere) {
  LoadRoom();
  StandInTheMiddle();
  Play("hold " + At(Centre()) + " 12");
  const vec3 p = TargetPos();
  EXPECT_GT(p.z, -10.2f);
  EXPECT_LT(p.z, -8.0f) << "the view flew the length of the room";
  EXPECT_NEAR(p.y, 3.0f, 0.3f) << "not thrown back to the middle";
  EXPECT_NEAR(p.x, 0.0f, 0.3f);
}

// Tapping a wumble aims the view at it; the aim-off button ends the aiming.
TEST_F(MainCameraSceneTest, TheViewAimsAtATappedWumbleUntilAimOff) {
  engine->store().SetInt("KEY_MAX_WUMBLE", 7);
  LoadRoom();
  StandInTheMiddle();
  GameObject& wumble = BringWumbleAhead();
  const Camera& camera = *Camera::Main(world());
  const vec2 onScreen = ScreenOfBody(wumble);
  Play("tap " + At(onScreen));
  ASSERT_EQ(move->targetWumble.get(), &wumble);

  player.Frames(180);
  EXPECT_TRUE(Named("aimingOffBtn")->ActiveSelf());
  const GameObject* look = wumble.FindChild("metarig/hips/spine/neck/head/camTarget");
  ASSERT_NE(look, nullptr);
  const vec3 toWumble = glm::normalize(look->transform.Position() - camera.transform().Position());
  EXPECT_GT(glm::dot(camera.transform().Forward(), toWumble), std::cos(glm::radians(5.0f)))
      << "the view turns to the wumble's head";
  // Measured in the frame's update, before the wumble settles.
  EXPECT_NEAR(move->distanceToWumble, glm::distance(TargetPos(), wumble.transform.Position()), 0.02f);

  Play("tap-object aimingOffBtn\nframes 2");
  EXPECT_FALSE(move->targetWumble);
  EXPECT_FALSE(Named("aimingOffBtn")->ActiveSelf());
  EXPECT_FALSE(Named("aimingMark")->ActiveSelf());
  EXPECT_FALSE(Named("AimingNew")->ActiveInHierarchy()) << "the new-wumble label goes with the aiming";
}

// The aiming mark stands over the aimed wumble's head, not on it: as the
// view turns to the wumble and closes in, the mark covers no more than a
// sliver of it, and the wumble stays in sight.
TEST_F(MainCameraSceneTest, TheAimingMarkLeavesTheWumbleInSight) {
  engine->store().SetInt("KEY_MAX_WUMBLE", 7);
  LoadRoom();
  StandInTheMiddle();
  GameObject& wumble = BringWumbleAhead();
  Play("tap " + At(ScreenOfBody(wumble)));
  ASSERT_EQ(move->targetWumble.get(), &wumble);
  GameObject* mark = Named("aimingMark");
  ASSERT_NE(mark, nullptr);
  int checked = 0;
  for (int step = 0; step < 12; ++step) {
    player.Frames(10);
    if (!mark->ActiveSelf()) continue;
    const Rect body = ScreenBox(wumble);
    const Rect r = mark->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
    ASSERT_GT(body.width * body.height, 0.0f);
    const float w = std::min(r.x + r.width, body.x + body.width) - std::max(r.x, body.x);
    const float h = std::min(r.y + r.height, body.y + body.height) - std::max(r.y, body.y);
    const float covered = w > 0.0f && h > 0.0f ? w * h / (body.width * body.height) : 0.0f;
    EXPECT_LE(covered, 0.1f) << "the mark (" << r.x << ", " << r.y << ", " << r.width << " x " << r.height
                             << ") covers the wumble (" << body.x << ", " << body.y << ", " << body.width
                             << " x " << body.height << ")";
    EXPECT_GE(r.y, body.y + body.height * 0.8f) << "the mark is not over the wumble's head";
    ++checked;
  }
  EXPECT_GT(checked, 3) << "the mark hardly showed";
}

// Touch and camera read the same finger: a 6-pixel drift on a 1280-pixel
// screen is a gesture, never a tap, and kept up for 0.2 s it is a hold.
TEST_F(MainCameraSceneTest, ASixPixelDriftIsAGestureNotATap) {
  engine->store().SetInt("KEY_MAX_WUMBLE", 7);
  LoadRoom();
  StandInTheMiddle();
  GameObject& wumble = BringWumbleAhead();
  auto* motion = wumble.GetComponent<CharacterMotion>();
  ASSERT_NE(motion, nullptr);
  const vec2 at = ScreenOfBody(wumble);
  const vec3 before = TargetPos();
  const vec3 forward = target->transform.Forward();
  Play("drag " + At(at) + " " + At(at + vec2(6.0f, 0.0f)) + " 0.5");
  EXPECT_FALSE(move->targetWumble) << "the drift aimed at the wumble";
  EXPECT_FALSE(motion->isTouching);
  EXPECT_EQ(motion->touchCount, 0);
  EXPECT_GT(glm::dot(TargetPos() - before, forward), 0.3f) << "the drift within the hold radius flies";

  // The same place tapped: the wumble notices and the view aims at it.
  StandInTheMiddle();
  Play("tap " + At(ScreenOfBody(wumble)));
  EXPECT_EQ(move->targetWumble.get(), &wumble);
}

// The view collects a piece of food by flying into it.
TEST_F(MainCameraSceneTest, FlyingIntoFoodCollectsIt) {
  LoadRoom();
  // The camera alone: no tap collects it at the end of the hold.
  TouchManager::Instance()->SetEnabled(false);
  StandInTheMiddle();
  const auto& templates = TimeManager::Instance()->foodModel;
  ASSERT_FALSE(templates.empty());
  GameObject& food = Instantiate(*templates[0]);
  // Held in the air in the view's way.
  if (auto* body = food.GetComponent<Rigidbody>()) body->isKinematic = true;
  food.transform.SetPosition(TargetPos() + target->transform.Forward() * 0.8f);
  physics->SyncTransforms();
  player.Frames(2);
  Collider* collider = food.GetComponentInChildren<Collider>();
  ASSERT_NE(collider, nullptr);
  ASSERT_TRUE(collider->Enabled());
  Play("hold " + At(Centre()) + " 1.2");
  EXPECT_FALSE(collider->Enabled()) << "the food was collected";
}

// Each fixed viewpoint stands well inside the walls (clear of the curtains),
// is not pushed off by anything, and sees the room across the screen.
TEST_F(MainCameraSceneTest, EveryViewpointLooksIntoTheRoom) {
  LoadRoom();
  const Camera& camera = *Camera::Main(world());
  const float w = static_cast<float>(engine->screen.width), h = static_cast<float>(engine->screen.height);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const CameraViewpoint& row = move->Viewpoint(k);
    EXPECT_LE(std::abs(row.position.x), 7.2f - 1.0f);
    EXPECT_LE(std::abs(row.position.z), 10.2f - 1.0f);
    move->JumpToViewpoint(k);
    player.Frames(60);
    EXPECT_LT(glm::distance(TargetPos(), row.position), 1e-3f) << "the target was pushed";
    EXPECT_FALSE(move->boolHit);
    EXPECT_LT(glm::distance(rig->transform.Position(), row.position), 1e-3f);
    for (const vec2 p :
         {vec2(w / 2, h / 2), vec2(10, 10), vec2(w - 10, 10), vec2(10, h - 10), vec2(w - 10, h - 10)}) {
      const auto hit = physics->Raycast(camera.ScreenPointToRay(p, engine->screen), 100.0f);
      ASSERT_TRUE(hit.has_value()) << p.x << "," << p.y;
      EXPECT_GT(hit->distance, 2.0f) << "something stands right in front of the view at " << p.x << ","
                                     << p.y;
      EXPECT_LE(std::abs(hit->point.x), 7.3f);
      EXPECT_LE(std::abs(hit->point.z), 10.3f);
    }
    // The middle of the screen looks at the floor's middle part.
    const auto middle = physics->Raycast(camera.ScreenPointToRay(vec2(w / 2, h / 2), engine->screen), 100.0f);
    ASSERT_TRUE(middle.has_value());
    EXPECT_LT(std::abs(middle->point.x), 5.0f);
    EXPECT_LT(std::abs(middle->point.z), 7.0f);
  }
}

}  // namespace

namespace {

// A wumble and a treat in the open read clearly from the view the room opens
// on and from every fixed viewpoint: the wumble at least 40 pixels tall on a
// 405 x 720 screen, the treat at least 20, on the floor around the centre
// table where the first wumbles arrive and the treats of the time away land.
TEST_F(MainCameraSceneTest, WumblesAndFoodReadClearlyFromEveryView) {
  engine->store().SetInt(DataManager::KEY_LEVEL, 10);  // treats come from level 4
  LoadRoom();
  // The lens is set by its height: sizes on this 9:16 screen, in pixels of a
  // 405 x 720 one.
  ASSERT_EQ(engine->screen.width * 16, engine->screen.height * 9);
  const float toPhone = 720.0f / static_cast<float>(engine->screen.height);
  WumbleManager& wumbles = *WumbleManager::Instance();
  wumbles.countUp = static_cast<float>(wumbles.nextApperTime) - 0.01f;
  player.Frames(2);
  ASSERT_FALSE(wumbles.activeWumbleList.empty());
  GameObject& wumble = *wumbles.activeWumbleList.back();
  if (auto* motion = wumble.GetComponent<CharacterMotion>()) motion->SetEnabled(false);
  TimeManager::Instance()->CreateFood(1);
  player.Frames(1);
  ASSERT_FALSE(TimeManager::Instance()->foodBox->Children().empty());
  GameObject* food = TimeManager::Instance()->foodBox->Children().back();
  food->transform.SetEulerAngles(vec3(0.0f));
  if (auto* turning = food->GetComponent<Food>()) turning->SetEnabled(false);

  // Floor spots off the middle of the table's four sides, in the square the
  // first levels' wumbles arrive in; the treats lie at their height of 0.15.
  const vec3 spots[] = {{-2.4f, 0.0f, -0.3f}, {2.4f, 0.0f, -0.3f}, {0.0f, 0.0f, 2.1f}, {0.0f, 0.0f, -2.6f}};
  struct View {
    const char* name;
    int row;  // -1: the view the room opens on
  };
  for (const View view : {View{"opening view", -1}, View{"viewpoint 0", 0}, View{"viewpoint 1", 1},
                          View{"viewpoint 2", 2}, View{"viewpoint 3", 3}}) {
    SCOPED_TRACE(view.name);
    if (view.row >= 0) move->JumpToViewpoint(view.row);
    player.Frames(90);
    int seen = 0;
    for (const vec3 spot : spots) {
      SCOPED_TRACE(At(vec2(spot.x, spot.z)));
      wumble.transform.SetPosition(spot);
      wumble.transform.SetEulerAngles({0.0f, 0.0f, 0.0f});
      food->transform.SetPosition(spot + vec3(0.0f, 0.15f, 0.0f));
      physics->SyncTransforms();
      player.Frames(1);
      const vec3 head = spot + vec3(0.0f, 0.4f, 0.0f);
      if (!Sees(head, wumble)) continue;
      ++seen;
      const float wumbleHeight = ScreenHeight(wumble) * toPhone;
      EXPECT_GE(wumbleHeight, 40.0f);
      wumble.transform.SetPosition(spot + vec3(0.0f, -20.0f, 0.0f));  // out of the food's way
      physics->SyncTransforms();
      const float foodHeight = ScreenHeight(*food) * toPhone;
      EXPECT_GE(foodHeight, 20.0f);
      std::printf("%s at %.1f,%.1f: wumble %.0f px, food %.0f px\n", view.name, spot.x, spot.z, wumbleHeight,
                  foodHeight);
    }
    EXPECT_GE(seen, 1) << "the view sees none of the floor round the table";
  }
}

}  // namespace
