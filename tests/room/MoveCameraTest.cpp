// The room camera on a bare rig: slides, holds, aiming, the follow of the
// rig, the fixed viewpoints, the camera target's contacts and the
// television mark.

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "room/CamTargetHitChecker.h"
#include "room/FollowTVpos.h"
#include "room/MoveCamera.h"
#include "world/Food.h"

#include <cmath>

using namespace platform;

namespace {

// Frames of 0.05 s: a hold needs four of them.
constexpr double kTick = 0.05;

class MoveCameraTest : public EngineTest {
 protected:
  // The rig at (0, 4, 0) looking along +Z, the target body on it, the
  // overlay camera and the marks, on a screen of the given height.
  void Build(int screenHeight = 1280) {
    engine->screen.Resize(screenHeight * 9 / 16, screenHeight);
    centre = vec2(engine->screen.width / 2.0f, engine->screen.height / 2.0f);
    rig = &world().CreateObject("CameraRig");
    rig->transform.SetPosition(kStart);
    GameObject& camera = world().CreateObject("Main Camera", rig);
    camera.tag = "MainCamera";
    camera.AddComponent<Camera>();
    target = &world().CreateObject("CamTarget");
    body = &target->AddComponent<Rigidbody>();
    body->useGravity = false;
    GameObject& overlay = world().CreateObject("Camera2D");
    overlay.transform.SetPosition({0.0f, 0.0f, -100.0f});
    auto& oc = overlay.AddComponent<Camera>();
    oc.orthographic = true;
    oc.orthographicSize = 320.0f;
    canvas = &ui::CreateCanvas(world(), "Canvas2D");
    touchMark = &Mark("touchMark");
    holdMark = &Mark("holdMark");
    aimingMark = &Mark("aimingMark");
    aimingOffBtn = &Mark("aimingOffBtn");

    move = &rig->AddComponent<MoveCamera>();
    move->touchMark = touchMark;
    move->holdMark = holdMark;
    move->aimingMark = aimingMark;
    move->aimingOffBtn = aimingOffBtn;
    move->Camera2D = &oc;
    move->myTargetTransform = target;
    move->myTargetRigidbody = body;
    Step();
  }

  GameObject& Mark(const char* name) {
    GameObject& o = ui::CreateUiObject(world(), name, canvas, vec2(40.0f));
    o.AddComponent<ui::Image>().raycastTarget = false;
    return o;
  }

  void Frames(int n, double seconds = kTick) { Step(n, seconds); }
  void Press(vec2 p) {
    engine->input.PushPointerDown(p);
    Frames(1);
  }
  void MoveTo(vec2 p) {
    engine->input.PushPointerMove(p);
    Frames(1);
  }
  void Release(vec2 p) {
    engine->input.PushPointerUp(p);
    Frames(1);
  }
  vec3 TargetPos() const { return target->transform.Position(); }
  float TargetYaw() const { return target->transform.EulerAngles().y; }

  static constexpr vec3 kStart{0.0f, 4.0f, 0.0f};
  vec2 centre{0.0f};
  GameObject* rig = nullptr;
  GameObject* target = nullptr;
  Rigidbody* body = nullptr;
  GameObject* canvas = nullptr;
  GameObject *touchMark = nullptr, *holdMark = nullptr, *aimingMark = nullptr, *aimingOffBtn = nullptr;
  MoveCamera* move = nullptr;
};

TEST_F(MoveCameraTest, SceneStartSetsTheRatioAndHidesTheMarks) {
  Build(1280);
  EXPECT_FLOAT_EQ(move->displayRatio, 0.5f);
  EXPECT_EQ(move->camTransform.get(), rig->FindChild("Main Camera"));
  EXPECT_FALSE(touchMark->ActiveSelf());
  EXPECT_FALSE(holdMark->ActiveSelf());
  EXPECT_FALSE(aimingMark->ActiveSelf());
  EXPECT_NEAR(glm::distance(TargetPos(), kStart), 0.0f, 1e-5f);
}

// A press kept still for 0.2 s becomes a hold that flies the view forward at
// 1.5 units per second of real time, whatever the time magic.
TEST_F(MoveCameraTest, AStillPressBecomesAFlyAfterHoldTime) {
  for (const float speed : {1.0f, 3.0f, 0.5f}) {
    SCOPED_TRACE(speed);
    world().Clear();
    Build();
    engine->time.timeScale = speed;
    move->timeSpeed = speed;

    engine->input.PushPointerDown(centre);
    Frames(3, kTick);  // 0.15 s
    EXPECT_FALSE(move->boolHold);
    EXPECT_TRUE(touchMark->ActiveSelf());
    EXPECT_NEAR(TargetPos().z, kStart.z, 1e-5f) << "a press that is not a hold yet moves nothing";
    Frames(2, kTick);  // 0.25 s
    ASSERT_TRUE(move->boolHold);
    EXPECT_TRUE(holdMark->ActiveSelf());
    EXPECT_FALSE(touchMark->ActiveSelf());

    const float z = TargetPos().z;
    Frames(10, kTick);  // half a second of real time
    EXPECT_NEAR(TargetPos().z - z, 0.75f, 1e-3f);
    EXPECT_NEAR(TargetPos().x, 0.0f, 1e-4f);
    EXPECT_LT(holdMark->GetComponent<ui::Image>()->color.a, 0.5f) << "the hold mark fades";

    log.Clear();
    Release(centre);
    EXPECT_FALSE(move->boolHold);
    EXPECT_FALSE(holdMark->ActiveSelf());
    EXPECT_FLOAT_EQ(holdMark->GetComponent<ui::Image>()->color.a, 1.0f);
    EXPECT_EQ(move->touchDownPos, vec3(0.0f));
    EXPECT_EQ(body->velocity(), vec3(0.0f));
    EXPECT_TRUE(log.Contains("myTargetRigidbodyの完成を止める"));
  }
}

// The hold radius is 20 × 640 / screen height pixels: a finger that drifts
// further within the first 0.2 s slides instead.
TEST_F(MoveCameraTest, TheHoldRadiusFollowsTheScreenHeight) {
  const struct {
    int height;
    float drift;
    bool hold;
  } cases[] = {
      {1280, 6.0f, true}, {1280, 9.5f, true}, {1280, 11.0f, false}, {640, 19.0f, true}, {640, 21.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " px high, drift " << c.drift);
    world().Clear();
    Build(c.height);
    Press(centre);
    MoveTo(centre + vec2(c.drift * 0.6f, c.drift * 0.8f));
    Frames(4);
    EXPECT_EQ(move->boolHold, c.hold);
    Release(centre);
  }
}

// Once a hold, always a hold until release, even when the finger moves off.
TEST_F(MoveCameraTest, AHoldOutlastsAMovingFinger) {
  Build();
  Press(centre);
  Frames(4);
  ASSERT_TRUE(move->boolHold);
  const float y = TargetPos().y;
  MoveTo(centre + vec2(0.0f, 200.0f));
  Frames(5);
  EXPECT_TRUE(move->boolHold);
  EXPECT_NEAR(TargetPos().y - y, 6 * 200.0f / 10000.0f, 1e-4f) << "sliding up in a hold lifts the view";
}

// Slides move one unit per second per 100 pixels and turn by 1/200 degree
// per pixel and frame, counting no more than 500 pixels either way.
TEST_F(MoveCameraTest, SlidesMoveAndTurnUpToTheClamp) {
  const struct {
    vec2 offset;
    float forwardPerSecond;
    float yawPerFrame;
  } cases[] = {
      {{0.0f, 100.0f}, 1.0f, 0.0f},   {{0.0f, 500.0f}, 5.0f, 0.0f}, {{0.0f, 800.0f}, 5.0f, 0.0f},
      {{0.0f, -800.0f}, -5.0f, 0.0f}, {{100.0f, 0.0f}, 0.0f, 0.5f}, {{900.0f, 0.0f}, 0.0f, 2.5f},
      {{-900.0f, 0.0f}, 0.0f, -2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
    world().Clear();
    Build();
    // Start low so that the forward slide has room inside the box.
    target->transform.SetPosition({0.0f, 4.0f, -5.0f});
    Press(vec2(360.0f, 100.0f));
    MoveTo(vec2(360.0f, 100.0f) + c.offset);
    const vec3 p = TargetPos();
    const float yaw = TargetYaw();
    Frames(10);
    EXPECT_FALSE(move->boolHold);
    if (c.yawPerFrame == 0.0f) {
      EXPECT_NEAR(TargetPos().z - p.z, c.forwardPerSecond * 0.5f, 1e-3f);
    } else {
      EXPECT_NEAR(WrapDegrees(TargetYaw() - yaw + 180.0f) - 180.0f, c.yawPerFrame * 10.0f, 1e-2f);
      EXPECT_NEAR(glm::distance(TargetPos(), p), 0.0f, 1e-4f);
    }
    Release(vec2(360.0f, 100.0f) + c.offset);
  }
}

// A slide never takes the target out of the room's box, however long.
TEST_F(MoveCameraTest, SlidesStayInsideTheRoomBox) {
  Build();
  Press(vec2(360.0f, 100.0f));
  MoveTo(vec2(360.0f, 900.0f));
  Frames(100);
  EXPECT_FLOAT_EQ(TargetPos().z, MoveCamera::ROOM_MAX.z);
  Release(vec2(360.0f, 900.0f));
}

TEST_F(MoveCameraTest, APressOnTheInterfaceMovesNothing) {
  Build();
  GameObject& button = ui::CreateUiObject(world(), "button", canvas, vec2(200.0f));
  button.AddComponent<ui::Image>();
  Frames(1);
  Press(centre);
  MoveTo(centre + vec2(300.0f, 400.0f));
  Frames(10);
  EXPECT_EQ(move->touchDownPos, vec3(0.0f));
  EXPECT_FALSE(move->boolHold);
  EXPECT_FALSE(touchMark->ActiveSelf());
  EXPECT_NEAR(glm::distance(TargetPos(), kStart), 0.0f, 1e-5f);
  EXPECT_NEAR(TargetYaw(), 0.0f, 1e-3f);
  Release(centre);
}

// After the frame's updates the rig closes delta × camSmooth of the gap to
// the target, position and rotation, and lands on it for a long frame.
TEST_F(MoveCameraTest, TheRigEasesToTheTarget) {
  const struct {
    double frame;
    float share;
  } cases[] = {{1.0 / 60.0, 10.0f / 60.0f}, {0.05, 0.5f}, {0.2, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    world().Clear();
    Build();
    target->transform.SetPosition(kStart + vec3(3.0f, 0.0f, 0.0f));
    target->transform.SetEulerAngles({0.0f, 90.0f, 0.0f});
    Frames(1, c.frame);
    EXPECT_NEAR(rig->transform.Position().x, 3.0f * c.share, 1e-4f);
    const float yaw = rig->transform.EulerAngles().y;
    if (c.share < 1.0f) {
      EXPECT_GT(yaw, 0.0f);
      EXPECT_LT(yaw, 90.0f);
    } else {
      EXPECT_NEAR(yaw, 90.0f, 1e-2f);
    }
  }
  // The follow holds the rig there.
  Frames(40, 1.0 / 60.0);
  EXPECT_NEAR(glm::distance(rig->transform.Position(), TargetPos()), 0.0f, 1e-4f);
}

// The view pitches down by cameraAngle degrees per unit of the target's
// height, and the target is levelled to its yaw.
TEST_F(MoveCameraTest, TheViewPitchesWithHeight) {
  Build();
  target->transform.SetEulerAngles({20.0f, 30.0f, 0.0f});
  Frames(60);
  const vec3 camera = rig->FindChild("Main Camera")->transform.LocalEulerAngles();
  EXPECT_NEAR(camera.x, 16.0f, 0.05f);
  const vec3 e = target->transform.EulerAngles();
  EXPECT_NEAR(WrapDegrees(e.x + 180.0f) - 180.0f, 0.0f, 0.05f);
  EXPECT_NEAR(e.y, 30.0f, 0.05f);
  EXPECT_NEAR(WrapDegrees(e.z + 180.0f) - 180.0f, 0.0f, 0.05f);
}

// Out through a gap: the target is back in the middle in the same frame.
TEST_F(MoveCameraTest, OutOfTheRoomTheTargetGoesBackToTheMiddle) {
  const struct {
    vec3 at;
    bool reset;
  } cases[] = {
      {{7.2f, 3.0f, 0.0f}, true},   {{-7.25f, 3.0f, 0.0f}, true}, {{0.0f, 3.0f, 10.2f}, true},
      {{0.0f, 3.0f, -10.3f}, true}, {{7.1f, 3.0f, 10.1f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z);
    world().Clear();
    Build();
    target->transform.SetPosition(c.at);
    Frames(1);
    EXPECT_NEAR(glm::distance(TargetPos(), c.reset ? vec3(0.0f, 5.0f, 0.0f) : c.at), 0.0f, 1e-5f);
  }
}

TEST_F(MoveCameraTest, AnInstantPositionIsAOneShotJump) {
  Build();
  move->instantPos = vec3(0.53f, 4.25f, 0.0f);
  Frames(1);
  EXPECT_NEAR(glm::distance(TargetPos(), vec3(0.53f, 4.25f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_EQ(move->instantPos, vec3(0.0f));
  target->transform.SetPosition({1.0f, 2.0f, 3.0f});
  Frames(1);
  EXPECT_NEAR(glm::distance(TargetPos(), vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
}

// Aiming at a wumble: upward slides approach it, slower within one unit,
// and stop at 0.15; downward slides back off; sideways slides orbit it.
TEST_F(MoveCameraTest, AnAimedWumbleIsApproachedAndOrbited) {
  Build();
  GameObject& wumble = world().CreateObject("wumble1");
  wumble.transform.SetPosition({0.0f, 3.9f, 2.0f});
  move->targetWumble = &wumble;
  Frames(1);
  EXPECT_TRUE(aimingOffBtn->ActiveSelf());
  EXPECT_TRUE(aimingMark->ActiveSelf());
  EXPECT_NEAR(aimingMark->GetComponent<ui::Image>()->color.a, move->distanceToWumble * 0.5f - 0.3f, 1e-4f);

  Press(vec2(360.0f, 100.0f));
  MoveTo(vec2(360.0f, 600.0f));
  Frames(40);  // 40 × 0.05 units at full speed: into the last unit
  EXPECT_LT(move->distanceToWumble, 1.0f);
  Frames(2000);
  const float d = move->distanceToWumble;
  EXPECT_GT(d, 0.149f);
  EXPECT_LE(d, 0.152f);
  Frames(100);
  EXPECT_FLOAT_EQ(move->distanceToWumble, d) << "the approach stops at 0.15";
  EXPECT_FALSE(aimingMark->ActiveSelf()) << "the aiming mark goes within 0.3";

  MoveTo(vec2(360.0f, 0.0f));
  Frames(10);
  // 0.01 a frame, away from the point just above the wumble.
  EXPECT_GT(move->distanceToWumble - d, 0.08f) << "backing off is not slowed";
  EXPECT_LE(move->distanceToWumble - d, 0.1f + 1e-4f);

  const float before = move->distanceToWumble;
  const vec3 from = TargetPos() - wumble.transform.Position();
  MoveTo(vec2(860.0f, 100.0f));
  Frames(10);
  const vec3 to = TargetPos() - wumble.transform.Position();
  EXPECT_NEAR(glm::length(to), before, 1e-3f) << "an orbit keeps its distance";
  EXPECT_GT(glm::length(vec2(to.x, to.z) - vec2(from.x, from.z)), 0.01f);
  EXPECT_NEAR(to.y, from.y, 1e-4f);
  Release(vec2(860.0f, 100.0f));

  move->AimingOff();
  Frames(1);
  EXPECT_FALSE(aimingOffBtn->ActiveSelf());
  EXPECT_FALSE(aimingMark->ActiveSelf());
  EXPECT_EQ(move->distanceToWumble, 0.0f);
}

// A hold near an aimed wumble slows to d³ of its speed.
TEST_F(MoveCameraTest, AHoldSlowsNearAnAimedWumble) {
  Build();
  GameObject& wumble = world().CreateObject("wumble1");
  wumble.transform.SetPosition(kStart + vec3(0.0f, 0.0f, 0.5f));
  move->targetWumble = &wumble;
  Frames(1);
  Press(centre);
  Frames(4);
  ASSERT_TRUE(move->boolHold);
  EXPECT_NEAR(move->moveSpeed, std::pow(move->distanceToWumble, 3.0f), 0.02f);
  Release(centre);
}

// Each press of the viewpoint button names the next row, and row k + 4 is
// row k. Every row lies inside the box the gestures keep the target in.
TEST_F(MoveCameraTest, ViewpointsCycle) {
  Build();
  for (int press = 0; press < 9; ++press) {
    SCOPED_TRACE(press);
    move->JumpToViewpoint(press);
    const CameraViewpoint& row = move->viewpoints[static_cast<size_t>(press % 4)];
    EXPECT_EQ(&move->Viewpoint(press), &row);
    Frames(3);
    EXPECT_NEAR(glm::distance(rig->transform.Position(), row.position), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(TargetPos(), row.position), 0.0f, 1e-4f);
    EXPECT_NEAR(WrapDegrees(rig->transform.EulerAngles().y - row.eulerAngles.y + 180.0f) - 180.0f, 0.0f,
                1e-2f);
  }
  EXPECT_EQ(&move->Viewpoint(-1), &move->viewpoints[3]);
  for (const CameraViewpoint& row : move->viewpoints) {
    EXPECT_EQ(glm::clamp(row.position, MoveCamera::ROOM_MIN, MoveCamera::ROOM_MAX), row.position);
  }
}

// ------------------------------------------------------------ contacts

class CamTargetHitCheckerTest : public MoveCameraTest {
 protected:
  void SetUp() override {
    Build();
    checker = &target->AddComponent<CamTargetHitChecker>();
    checker->moveCamera = move;
  }
  GameObject& Other(const char* tag) {
    GameObject& o = world().CreateObject(std::string("other-") + tag);
    o.tag = tag;
    return o;
  }
  CamTargetHitChecker* checker = nullptr;
};

TEST_F(CamTargetHitCheckerTest, ContactsSetAndClearTheHit) {
  const struct {
    const char* tag;
    bool restartsSlide;
  } cases[] = {{"Wall", false}, {"Obstacle", false}, {"Floor", true}, {"ResetArea", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Press(vec2(300.0f, 200.0f));
    MoveTo(vec2(300.0f, 150.0f));
    Collision contact;
    contact.other = &Other(c.tag);
    checker->OnCollisionEnter(contact);
    EXPECT_TRUE(move->boolHit);
    EXPECT_FLOAT_EQ(move->touchDownPos.y, c.restartsSlide ? 150.0f : 200.0f);
    checker->OnCollisionExit(contact);
    EXPECT_FALSE(move->boolHit);
    Release(vec2(300.0f, 150.0f));
  }
}

TEST_F(CamTargetHitCheckerTest, FlyingIntoFoodCollectsIt) {
  GameObject& food = Other("Food");
  food.AddComponent<SphereCollider>().isTrigger = true;
  food.AddComponent<Food>();
  GameObject& decoy = Other("Untagged");
  decoy.AddComponent<SphereCollider>().isTrigger = true;
  decoy.AddComponent<Food>();
  checker->OnTriggerEnter(food);
  checker->OnTriggerEnter(decoy);
  EXPECT_FALSE(food.GetComponent<SphereCollider>()->Enabled()) << "collected food is gone at once";
  EXPECT_TRUE(decoy.GetComponent<SphereCollider>()->Enabled()) << "only objects tagged Food are eaten";
}

// ------------------------------------------------------------ the television mark

TEST_F(MoveCameraTest, TheTvMarkSitsOnTheTelevision) {
  Build();
  GameObject& tv = world().CreateObject("TvScreen");
  tv.transform.SetPosition(kStart + vec3(1.0f, 0.5f, 6.0f));
  GameObject& mark = Mark("TvMark");
  auto& follow = mark.AddComponent<FollowTVpos>();
  follow.touchTvTarget = &tv;
  follow.Camera2D = move->Camera2D;
  Frames(200);  // the view has settled: the mark follows it a frame late
  const Camera& main = *Camera::Main(world());
  const vec3 seen = main.WorldToScreenPoint(tv.transform.Position(), engine->screen);
  const vec3 markOnScreen = move->Camera2D->WorldToScreenPoint(mark.transform.Position(), engine->screen);
  EXPECT_NEAR(markOnScreen.x, seen.x, 0.5f);
  EXPECT_NEAR(markOnScreen.y, seen.y, 0.5f);
  EXPECT_FLOAT_EQ(mark.transform.Position().z, 0.0f);
}

}  // namespace
