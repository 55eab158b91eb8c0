// The tutorial's camera on a bare rig: the gate of cantMove, the hold, the
// fly and the turn, the stop within reach of the target, the pin to camPos
// and the reports of the camera target's hit checker.

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "state/ComfortSettings.h"
#include "story/TutorialFixture.h"
#include "story/TutorialMoveCamera.h"

using namespace platform;

namespace {

// Frames of 0.05 s: a hold needs four of them.
constexpr double kTick = 0.05;

class TutorialMoveCameraTest : public EngineTest {
 protected:
  // The rig at (0, 4, 0) looking along +Z with the main camera as its
  // child, the target body, the overlay camera and the marks, on a portrait
  // screen 1280 pixels high (hold radius 10 pixels).
  TutorialMoveCameraTest() {
    engine->screen.Resize(720, 1280);
    centre = vec2(360.0f, 640.0f);
    director = &AddDirector(world());
    rig = &world().CreateObject("MainCameraParent");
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
    handMark = &Mark("handMark");

    move = &rig->AddComponent<TutorialMoveCamera>();
    move->touchMark = touchMark;
    move->holdMark = holdMark;
    move->aimingMark = aimingMark;
    move->handMark = handMark;
    move->Camera2D = &oc;
    move->myTargetTransform = target;
    move->myTargetRigidbody = body;
    Step();
    director->calls.clear();
  }

  GameObject& Mark(const char* name) {
    GameObject& o = ui::CreateUiObject(world(), name, canvas, vec2(40.0f));
    o.AddComponent<ui::Image>().raycastTarget = false;
    return o;
  }

  void Frames(int n) { Step(n, kTick); }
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
  // A press at the centre held still until it is a hold.
  void Hold() {
    Press(centre);
    Frames(5);
    ASSERT_TRUE(move->boolHold);
  }
  vec3 TargetPos() const { return target->transform.Position(); }
  const std::vector<std::string>& Calls() const { return director->calls; }
  using Calls_t = std::vector<std::string>;

  static constexpr vec3 kStart{0.0f, 4.0f, 0.0f};
  vec2 centre{0.0f};
  DirectorCalls* director = nullptr;
  GameObject* rig = nullptr;
  GameObject* target = nullptr;
  Rigidbody* body = nullptr;
  GameObject* canvas = nullptr;
  GameObject *touchMark = nullptr, *holdMark = nullptr, *aimingMark = nullptr, *handMark = nullptr;
  TutorialMoveCamera* move = nullptr;
};

TEST_F(TutorialMoveCameraTest, SceneStartBlocksTurningAndPutsTheTargetOnTheRig) {
  EXPECT_FLOAT_EQ(move->displayRatio, 0.5f);
  EXPECT_TRUE(move->cantMoveHoldUpDown);
  EXPECT_EQ(move->MainCamera.get(), rig->FindChild("Main Camera"));
  EXPECT_FALSE(touchMark->ActiveSelf());
  EXPECT_FALSE(holdMark->ActiveSelf());
  EXPECT_FALSE(aimingMark->ActiveSelf());
  EXPECT_NEAR(glm::distance(TargetPos(), kStart), 0.0f, 1e-5f);
}

// While the view may not move a press shows nothing and never holds, but
// lifting the finger still stops the body and tells the director.
TEST_F(TutorialMoveCameraTest, CantMoveIgnoresThePressButNotTheRelease) {
  move->cantMove = true;
  body->SetVelocity({0.0f, 0.0f, 2.0f});
  Press(centre);
  EXPECT_FALSE(touchMark->ActiveSelf());
  Frames(10);
  EXPECT_FALSE(move->boolHold);
  EXPECT_NEAR(glm::distance(TargetPos(), kStart), 0.0f, 1e-5f);
  Release(centre);
  EXPECT_EQ(body->velocity(), vec3(0.0f));
  EXPECT_EQ(Calls(), Calls_t{"HandMarkMove(1)"});
}

// A press that begins on a control belongs to the interface.
TEST_F(TutorialMoveCameraTest, APressOnAControlIsNotTheCamera) {
  GameObject& button = ui::CreateUiObject(world(), "HintBtn", canvas, vec2(200.0f));
  button.AddComponent<ui::Image>();
  Press(centre);
  Frames(10);
  EXPECT_FALSE(touchMark->ActiveSelf());
  EXPECT_FALSE(move->boolHold);
  EXPECT_EQ(move->touchDownPos, vec3(0.0f));
  EXPECT_EQ(Calls(), Calls_t{});
}

// A finger kept within 10 pixels for 0.2 s of scaled time becomes a hold,
// reported once; one that strays farther first does not.
TEST_F(TutorialMoveCameraTest, AStillFingerBecomesAHold) {
  const struct {
    float timeScale;
    float drift;  // pixels, after the first frame
    int frames;   // of 0.05 s, the press included
    bool hold;
  } cases[] = {
      {1.0f, 0.0f, 3, false}, {1.0f, 0.0f, 5, true}, {1.0f, 9.5f, 5, true}, {1.0f, 11.0f, 20, false},
      {0.5f, 0.0f, 5, false}, {0.5f, 0.0f, 9, true}, {3.0f, 0.0f, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " drift " << c.drift << " frames "
                                    << c.frames);
    engine->time.timeScale = c.timeScale;
    director->calls.clear();
    Press(centre);
    if (c.frames > 1) MoveTo(centre + vec2(c.drift, 0.0f));
    Frames(c.frames - 2);
    EXPECT_EQ(move->boolHold, c.hold);
    EXPECT_EQ(touchMark->ActiveSelf(), !c.hold);
    EXPECT_FALSE(holdMark->ActiveSelf()) << "the hold arrow is never shown in the tutorial";
    EXPECT_EQ(Calls(), c.hold ? Calls_t{"HandMarkMove(2)"} : Calls_t{});
    Release(centre + vec2(c.drift, 0.0f));
    EXPECT_FALSE(move->boolHold);
    EXPECT_EQ(move->touchDownPos, vec3(0.0f));
  }
}

// The player's longer hold delay (0.4 or 0.6 s) holds the press that long
// before it becomes a hold.
TEST_F(TutorialMoveCameraTest, TheChosenHoldDelayMakesTheFingerWaitLonger) {
  const struct {
    int tenths;
    int frames;  // of 0.05 s, the press included
    bool hold;
  } cases[] = {{2, 5, true}, {4, 7, false}, {4, 9, true}, {6, 11, false}, {6, 13, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.tenths << " tenths, frames " << c.frames);
    ComfortSettings::SetHoldDelayTenths(c.tenths);
    Press(centre);
    Frames(c.frames - 1);
    EXPECT_EQ(move->boolHold, c.hold);
    Release(centre);
  }
}

// A hold flies forward at 1.5 units per second; it rises with an upward
// slide only once rising is allowed.
TEST_F(TutorialMoveCameraTest, AHoldFliesForwardAndRisesOnlyWhenAllowed) {
  for (const bool blocked : {true, false}) {
    SCOPED_TRACE(blocked);
    move->cantMoveHoldUpDown = blocked;
    target->transform.SetPosition(kStart);
    Hold();
    MoveTo(centre + vec2(0.0f, 100.0f));
    const vec3 from = TargetPos();
    Frames(10);
    EXPECT_NEAR(TargetPos().z - from.z, 0.75f, 1e-3f);
    EXPECT_NEAR(TargetPos().y - from.y, blocked ? 0.0f : 10 * 100.0f / 10000.0f, 1e-4f);
    EXPECT_NEAR(TargetPos().x, 0.0f, 1e-4f);
    Release(centre);
  }
}

// Against the room the hold pushes the body along what it touches instead;
// the hit checker's reports arrive by name.
TEST_F(TutorialMoveCameraTest, AHoldAgainstTheRoomPushesTheBody) {
  Hold();
  rig->SendMessage("CamTargetHitEnter", false);
  EXPECT_TRUE(move->boolHit);
  MoveTo(centre + vec2(0.0f, 100.0f));
  const vec3 v = body->velocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.05f * 100.0f / 5.0f, 1e-4f);
  EXPECT_NEAR(v.z, 0.05f * 50.0f, 1e-4f);
  rig->SendMessage("CamTargetHitExit");
  EXPECT_FALSE(move->boolHit);
  Frames(1);
  EXPECT_EQ(body->velocity(), vec3(0.0f));
}

// On the floor the vertical slide starts again from the finger's height.
TEST_F(TutorialMoveCameraTest, TouchingTheFloorRestartsTheVerticalSlide) {
  for (const bool ground : {false, true}) {
    SCOPED_TRACE(ground);
    Press(centre);
    MoveTo(centre + vec2(0.0f, 50.0f));
    rig->SendMessage("CamTargetHitEnter", ground);
    EXPECT_FLOAT_EQ(move->touchDownPos.y, ground ? centre.y + 50.0f : centre.y);
    EXPECT_FLOAT_EQ(move->touchDownPos.x, centre.x);
    rig->SendMessage("CamTargetHitExit");
    Release(centre);
  }
}

// A sideways slide turns the view by a two-hundredth of a degree per pixel
// and frame, unless turning is blocked.
TEST_F(TutorialMoveCameraTest, ASlideTurnsTheViewUnlessBlocked) {
  for (const bool blocked : {true, false}) {
    SCOPED_TRACE(blocked);
    move->cantMoveHoldUpDown = blocked;
    target->transform.SetRotation(quat(1, 0, 0, 0));
    Press(centre);
    MoveTo(centre + vec2(100.0f, 0.0f));
    Frames(4);
    EXPECT_NEAR(target->transform.EulerAngles().y, blocked ? 0.0f : 5 * 0.5f, 1e-3f);
    EXPECT_FALSE(move->boolHold);
    Release(centre);
  }
}

// Within 0.4 of its target the view stops for the taps; only a view that
// could still move tells the director.
TEST_F(TutorialMoveCameraTest, ComingWithinReachStopsTheView) {
  const struct {
    float distance;
    bool cantMoveBefore;
    Calls_t calls;
    bool aimingShown;
  } cases[] = {
      {0.3f, false, {"StopCameraForTap"}, false},
      {0.3f, true, {}, false},
      {1.2f, false, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " " << c.cantMoveBefore);
    director->calls.clear();
    GameObject& wumble = world().CreateObject("WUMBLE");
    wumble.transform.SetPosition(kStart + vec3(0.0f, 0.0f, c.distance));
    move->targetWumble = &wumble;
    move->cantMove = c.cantMoveBefore;
    Frames(1);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(move->cantMove, c.cantMoveBefore || c.distance <= 0.4f);
    EXPECT_EQ(aimingMark->ActiveSelf(), c.aimingShown);
    if (c.aimingShown) {
      EXPECT_NEAR(aimingMark->GetComponent<ui::Image>()->color.a, c.distance * 0.5f - 0.3f, 1e-4f);
    }
    Frames(3);
    EXPECT_EQ(Calls(), c.calls) << "reported once";
    move->targetWumble = {};
    world().Destroy(wumble);
    Frames(1);
    EXPECT_FALSE(aimingMark->ActiveSelf());
  }
}

// With camPos the target stays pinned to it and the rig eases after it.
TEST_F(TutorialMoveCameraTest, CamPosPinsTheTarget) {
  GameObject& at = world().CreateObject("CamMovePos");
  at.transform.SetPosition({2.0f, 4.0f, 0.0f});
  move->camPos = &at;
  Frames(1);
  EXPECT_NEAR(glm::distance(TargetPos(), at.transform.Position()), 0.0f, 1e-5f);
  EXPECT_NEAR(rig->transform.Position().x, 2.0f * 0.5f, 1e-4f) << "half the way in a frame of 0.05 s";
  Hold();
  Frames(5);
  EXPECT_NEAR(glm::distance(TargetPos(), at.transform.Position()), 0.0f, 1e-5f)
      << "a hold cannot pull it away";
}

// Flying into the marker stops the view, tells the director, removes the
// marker's trigger (the marker stays) and turns the view to the wumble.
TEST_F(TutorialMoveCameraTest, FindingTheMarkerTurnsTheViewToTheWumble) {
  GameObject& marker = world().CreateObject("CamLookPos");
  marker.AddComponent<SphereCollider>().isTrigger = true;
  GameObject& wumble = world().CreateObject("WUMBLE");
  wumble.transform.SetPosition({0.0f, 1.0f, 6.0f});
  move->targetWumble = &marker;
  TweenOptions slide;
  slide.time = 1.0f;
  engine->tweens.MoveBy(*handMark, vec3(100.0f, 0.0f, 0.0f), slide);
  Frames(1);

  rig->SendMessage("CamLookPosFound");
  EXPECT_TRUE(move->cantMove);
  EXPECT_EQ(Calls(), Calls_t{"FoundWumble"});
  EXPECT_EQ(move->targetWumble.get(), &wumble);
  EXPECT_FALSE(handMark->ActiveSelf());
  EXPECT_EQ(engine->tweens.Count(*handMark), 0) << "the hand's slide is stopped";
  Frames(2);
  ASSERT_EQ(world().Find("CamLookPos"), &marker);
  EXPECT_EQ(marker.GetComponent<Collider>(), nullptr);
}

}  // namespace
