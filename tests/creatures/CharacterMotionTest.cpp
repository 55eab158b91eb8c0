// A wumble's behaviour on the real wumble model and controller: the
// decision draw by level, the one-shot and lasting actions as the
// controller takes them, walls, obstacles and the reset area through the
// physics, the sleep bubble, dying, and the walk driver's damping.

#include "EngineFixture.h"
#include "creatures/BalloonSize.h"
#include "creatures/CharacterMotion.h"
#include "creatures/WalkDriver.h"
#include "platform/Layers.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Model.h"
#include "platform/anim/ModelData.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "room/TouchManager.h"
#include "state/DataManager.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Drives CharacterMotion on the real model, controller and physics. A test sets the motion's
// public flags, Step lets the motion turn them into Animator parameters, and the state the
// controller reaches is read back through StateOf. How long a transition takes is up to the
// controller, so tests wait with StepUntil and count frames mainly to show that nothing more
// happens. The draw tests use a bare CharacterMotion with no object behind it, so that only its
// decision code runs.
class MotionTest : public EngineTest {
 protected:
  MotionTest() {
    // The flag is static and outlives a test's world, so it is cleared to let each test start as
    // if no DataManager had been made.
    DataManager::created = false;
    engine->resources.SetRoot(std::string(WUMBLES_SOURCE_DIR) + "/assets");
    physics = InstallPhysics(*engine);
    animation = InstallAnimation(*engine);
    model = engine->resources.Load<ModelData>("Wumble");
    controller = engine->resources.Load<AnimatorController>("Wumble");
  }

  // A wumble standing still at position, its first frame run (unless the
  // motion starts disabled, as for a wumble at its fixed place).
  CharacterMotion& MakeWumble(vec3 position = vec3(0.0f), int level = 1, bool enabled = true) {
    // ASSERT cannot be used in a function that returns a value, so a missing asset is recorded
    // here and the function carries on.
    EXPECT_TRUE(model && controller);
    ModelBuildOptions options;
    options.physicsFromExtras = true;
    GameObject& w = InstantiateModel(world(), model, nullptr, options);
    w.transform.SetPosition(position);
    w.AddComponent<Animator>().SetController(controller);
    auto& motion = w.AddComponent<CharacterMotion>();
    // Switched before the first step, so a wumble that should start disabled never gets a frame of
    // its own behaviour.
    motion.SetEnabled(enabled);
    motion.speed = 0.0f;
    motion.direction = 0.0f;
    if (enabled) {
      Step();
      // Its first frame drew a direction; stand still from here.
      motion.direction = 0.0f;
      // The first frame has already fed the drawn direction to the controller. Damped parameters
      // fade slowly, so without this the wumble would go on turning for a while.
      for (const char* p : {"Speed", "AngularSpeed", "Direction"}) motion.animator->SetFloat(p, 0.0f);
    }
    // Set last, so that nothing done at start-up can overwrite the level asked for.
    motion.level = level;
    return motion;
  }

  // The position is the centre of the box, so its near face lies half the depth closer: centre z
  // 0.58 with depth 1.0 puts the face at 0.08.
  GameObject& Box(const char* name, const char* tag, vec3 center, vec3 size, bool trigger = false) {
    GameObject& o = world().CreateObject(name);
    o.tag = tag;
    o.transform.SetPosition(center);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
  }

  // Steps until done() or frames run out; true when done() held.
  bool StepUntil(const std::function<bool()>& done, int frames = 300) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more at the end for the last step. At 60 steps a second the default is five seconds.
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  static std::string StateOf(const CharacterMotion& m) { return std::string(m.CurrentState().name()); }
  static Animator& Anim(CharacterMotion& m) { return *m.GetComponent<Animator>(); }

  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<AnimationSystem> animation;
  std::shared_ptr<const ModelData> model;
  std::shared_ptr<const AnimatorController> controller;
};

// Which action a motion's flags ask for.
std::string ActionOf(const CharacterMotion& m) {
  // The first flag found wins, so two set together show as one. Single_Spray and Single_ClimbJump
  // are not looked at and give "none".
  if (m.Single_Jump) return "jump";
  if (m.Single_Dive) return "dive";
  if (m.Prone) return "crawl";
  if (m.Sit) return "sit";
  if (m.Sleep) return "doze";
  if (m.BreakDance) return "breakdance";
  if (m.Climb) return "climb";
  return "none";
}

TEST_F(MotionTest, DecisionDrawByLevel) {
  // The cases sit on both sides of each level threshold: draw 7 crawls from level 14, 8 sits from
  // 6 and 9 dozes from 9, while 12 breakdances at 20 and 14 climbs at 24. A draw the level does
  // not allow yet gives nothing at all, not a wander.
  const struct {
    int level;
    int b;
    const char* action;  // "wander": a new speed and direction, no action
  } cases[] = {
      {1, 1, "jump"},    {1, 3, "jump"},    {1, 4, "dive"},         {1, 6, "dive"},     {13, 7, "none"},
      {14, 7, "crawl"},  {5, 8, "none"},    {6, 8, "sit"},          {8, 9, "none"},     {9, 9, "doze"},
      {9, 10, "doze"},   {19, 11, "none"},  {20, 12, "breakdance"}, {23, 13, "none"},   {24, 14, "climb"},
      {40, 14, "climb"}, {40, 0, "wander"}, {40, 15, "wander"},     {40, 49, "wander"},
  };
  for (const auto& c : cases) {
    // A new motion for each case, as a flag set by one draw would still be set in the next.
    CharacterMotion m;
    m.level = c.level;
    // A value no draw gives, to see whether the wander was drawn.
    m.speed = 99.0f;
    m.direction = 999.0f;
    m.ApplyDecision(c.b);
    const bool wandered = m.speed != 99.0f || m.direction != 999.0f;
    if (std::string(c.action) == "wander") {
      EXPECT_TRUE(wandered) << "b " << c.b;
      EXPECT_EQ(ActionOf(m), "none") << "b " << c.b;
      EXPECT_GE(m.speed, 0.0f);
      EXPECT_LE(m.speed, 6.0f);
      EXPECT_GE(m.direction, -180.0f);
      EXPECT_LE(m.direction, 179.0f);
    } else {
      // An action, or nothing: the wumble keeps its speed and direction.
      EXPECT_FALSE(wandered) << "level " << c.level << " b " << c.b;
      EXPECT_EQ(ActionOf(m), c.action) << "level " << c.level << " b " << c.b;
    }
  }
}

TEST_F(MotionTest, DrawsOnlyOnTheTenthSecondAndOnlyWhatTheLevelAllows) {
  CharacterMotion m;
  m.level = 5;
  m.speed = 4.0f;
  m.direction = 50.0f;
  // The time is cut to whole seconds: 13.7 counts as 13, which is no multiple of ten, so the
  // sample only stops the turn. Below, 20.4 counts as 20 and draws.
  engine->time.time = 13.7;
  m.SampleDecision();
  EXPECT_EQ(m.totalTime, 13);
  EXPECT_EQ(m.direction, 0.0f);  // the turn stops
  EXPECT_EQ(m.speed, 4.0f);      // the walk goes on
  EXPECT_EQ(ActionOf(m), "none");

  // On a tenth second: many draws give whole speeds 0 to 6, whole
  // directions -180 to 179, jumps and dives, never an action of a later level.
  engine->time.time = 20.4;
  std::set<std::string> actions;
  std::set<int> speeds;
  // Enough draws for both ends of the speed range and both allowed actions to turn up, since the
  // checks after the loop need each of them at least once.
  for (int i = 0; i < 400; ++i) {
    CharacterMotion d;
    d.level = 5;
    d.SampleDecision();
    EXPECT_EQ(d.totalTime, 20);
    actions.insert(ActionOf(d));
    // Casting to int and back changes anything but a whole number: 3.5 would become 3 and fail.
    EXPECT_EQ(d.speed, static_cast<float>(static_cast<int>(d.speed)));
    EXPECT_EQ(d.direction, static_cast<float>(static_cast<int>(d.direction)));
    EXPECT_GE(d.direction, -180.0f);
    EXPECT_LE(d.direction, 179.0f);
    speeds.insert(static_cast<int>(d.speed));
  }
  EXPECT_EQ(actions, (std::set<std::string>{"none", "jump", "dive"}));
  EXPECT_EQ(*speeds.begin(), 0);
  EXPECT_EQ(*speeds.rbegin(), 6);
}

TEST_F(MotionTest, WallReactionsByLevel) {
  // The limit itself is not drawn. Level 5 has limit 6 and so draws 1 to 5, which all settle.
  // Limit 11 adds sitting on 6 to 10, limit 13 adds climbing on 11 and 12, and limit 16 climbing
  // up to 15.
  const struct {
    int level, limit;
  } limits[] = {{1, 6}, {5, 6}, {6, 11}, {16, 11}, {17, 13}, {25, 13}, {26, 16}, {40, 16}};
  for (const auto& c : limits) EXPECT_EQ(CharacterMotion::WallDrawLimit(c.level), c.limit) << c.level;

  // Only a draw of no action settles the wumble on the spot. After a sit or climb draw
  // isEternalAction is still false, and it turns true once the action is under way.
  const struct {
    int r;
    const char* action;
    bool settled;
  } draws[] = {{1, "none", true},  {5, "none", true},    {6, "sit", false},
               {10, "sit", false}, {11, "climb", false}, {15, "climb", false}};
  for (const auto& c : draws) {
    CharacterMotion m;
    m.ReactToWall(c.r);
    EXPECT_EQ(ActionOf(m), c.action) << c.r;
    EXPECT_EQ(m.isEternalAction, c.settled) << c.r;
  }
}

TEST_F(MotionTest, AWallEndsACrawlAndABelowSixWumbleSettlesAtOnce) {
  CharacterMotion& m = MakeWumble(vec3(0.0f), 5);
  // Centre z 0.5 with depth 0.2 puts the near face 0.4 ahead, so the wumble starts clear of the
  // wall and the move of 1.0 runs into it.
  Box("wall", "Wall", vec3(0.0f, 1.0f, 0.5f), vec3(4.0f, 2.0f, 0.2f));
  m.Prone = true;
  Step();
  EXPECT_TRUE(Anim(m).GetBool("Prone"));
  auto* controller = m.GetComponent<CharacterController>();
  ASSERT_NE(controller, nullptr);
  // The contact is reported during Move itself, so the flags can be checked with no step in
  // between.
  controller->Move(vec3(0.0f, 0.0f, 1.0f));
  EXPECT_FALSE(m.Prone);
  EXPECT_FALSE(Anim(m).GetBool("Prone"));
  EXPECT_FALSE(Anim(m).GetBool("ProneIdle"));
  EXPECT_TRUE(m.isEternalAction);
  EXPECT_EQ(ActionOf(m), "none");

  // Settled: later contacts choose nothing, but still end a crawl.
  m.isEternalAction = true;
  // Level 40 could draw a sit or a climb, so "none" below shows that being settled is what
  // prevents it.
  m.level = 40;
  m.Prone = true;
  controller->Move(vec3(0.0f, 0.0f, 0.5f));
  EXPECT_FALSE(m.Prone);
  EXPECT_EQ(ActionOf(m), "none");
}

TEST_F(MotionTest, ClimbJumpLandsOnTheObstacleTop) {
  CharacterMotion& m = MakeWumble();
  // Its near face 0.08 ahead, its top at 0.6.
  Box("table", "Obstacle", vec3(0.0f, 0.3f, 0.58f), vec3(1.0f, 0.6f, 1.0f));
  m.Single_ClimbJump = true;
  Step();
  EXPECT_TRUE(Anim(m).GetBool("ClimbJump"));
  // The target height is the top of the box less 0.09, so 0.6 gives 0.51, the height checked after
  // the landing.
  EXPECT_NEAR(m.m_Target.y, 0.6f - 0.09f, 1e-4f);
  EXPECT_NEAR(m.m_Target.z, 0.08f, 1e-3f);
  // Two waits are needed: before the jump has begun, the condition of the second would already
  // hold.
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.ClimbJump"; }));
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) != "Locomotion.ClimbJump"; }, 120));
  EXPECT_NEAR(m.transform().Position().y, 0.51f, 0.03f);
  EXPECT_TRUE(m.Single_ClimbJump);  // it keeps looking for the next one
}

TEST_F(MotionTest, ClimbJumpIgnoresWhatIsNoObstacle) {
  // Each case fails on one point only: the first two have a wrong tag at a reachable distance, the
  // last has the right tag but stands 0.3 away.
  const struct {
    const char* tag;
    float face;  // distance of the near face ahead
  } cases[] = {{"Wall", 0.08f}, {"Untagged", 0.08f}, {"Obstacle", 0.3f}};
  for (const auto& c : cases) {
    CharacterMotion& m = MakeWumble();
    GameObject& box = Box("box", c.tag, vec3(0.0f, 0.3f, c.face + 0.5f), vec3(1.0f, 0.6f, 1.0f));
    // Raised beforehand, so the check proves that the motion clears the parameter and not merely
    // that it never set it.
    Anim(m).SetBool("ClimbJump", true);
    m.Single_ClimbJump = true;
    Step();
    EXPECT_FALSE(Anim(m).GetBool("ClimbJump")) << c.tag << " " << c.face;
    Destroy(box);
    Destroy(m.gameObject());
    // Lets the destroyed box and wumble go before the next case is built in the same place.
    Step();
  }
}

TEST_F(MotionTest, OneShotsRunUntilTheControllerTakesThem) {
  const struct {
    // A pointer to member lets one loop body set and read a different flag in each case.
    bool CharacterMotion::*flag;
    const char* parameter;
    const char* state;
  } cases[] = {
      {&CharacterMotion::Single_Jump, "Jump", "Locomotion.Jump"},
      {&CharacterMotion::Single_Dive, "Dive", "Locomotion.Dive"},
      {&CharacterMotion::BreakDance, "BreakDance", "Locomotion.BreakDance"},
  };
  for (const auto& c : cases) {
    CharacterMotion& m = MakeWumble();
    m.*c.flag = true;
    Step();
    EXPECT_TRUE(Anim(m).GetBool(c.parameter)) << c.parameter;
    // The motion drops its flag once the controller has entered the state. The parameter has to be
    // down by then as well, or the action would start a second time.
    ASSERT_TRUE(StepUntil([&] { return !(m.*c.flag); })) << c.parameter;
    EXPECT_EQ(StateOf(m), c.state);
    EXPECT_FALSE(Anim(m).GetBool(c.parameter)) << c.parameter;
    // Played once: back to standing.
    EXPECT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Idle"; })) << c.parameter;
    Destroy(m.gameObject());
  }
}

TEST_F(MotionTest, OneOneShotAdvancesAtATimeJumpFirst) {
  CharacterMotion& m = MakeWumble();
  m.Single_Spray = true;
  m.Single_Jump = true;
  Step();
  EXPECT_TRUE(Anim(m).GetBool("Jump"));
  // The spray is held back, not lost: its parameter stays 0 while the jump is still asking, and
  // its flag outlives the jump's.
  EXPECT_EQ(Anim(m).GetInteger("Spray"), 0);
  ASSERT_TRUE(StepUntil([&] { return !m.Single_Jump; }));
  EXPECT_TRUE(m.Single_Spray);
  // The spray comes once the jump is over.
  EXPECT_TRUE(StepUntil([&] { return m.CurrentState().IsTag("spray"); }));
}

TEST_F(MotionTest, AJumpThatCannotStartKeepsAsking) {
  CharacterMotion& m = MakeWumble();
  m.Sit = true;
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Sit"; }));
  EXPECT_TRUE(m.isEternalAction);
  m.Single_Jump = true;
  // The controller does not leave Sit for a jump, so after two seconds both the flag and the
  // parameter are still up.
  Step(120);
  EXPECT_EQ(StateOf(m), "Locomotion.Sit");
  EXPECT_TRUE(m.Single_Jump);
  EXPECT_TRUE(Anim(m).GetBool("Jump"));
}

TEST_F(MotionTest, SprayPlaysOneReactionThenStops) {
  CharacterMotion& m = MakeWumble();
  m.Single_Spray = true;
  Step();
  // The parameter is a number: 1 to 4 picks a reaction and 0 asks for none. The pick varies, so
  // only its range is checked, and further down the state's tag instead of its name.
  const int asked = Anim(m).GetInteger("Spray");
  EXPECT_GE(asked, 1);
  EXPECT_LE(asked, 4);
  ASSERT_TRUE(StepUntil([&] { return !m.Single_Spray; }));
  EXPECT_TRUE(m.CurrentState().IsTag("spray"));
  EXPECT_EQ(Anim(m).GetInteger("Spray"), 0);
  EXPECT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Idle"; }));
}

TEST_F(MotionTest, DyingPlaysOnceAndStaysDead) {
  CharacterMotion& m = MakeWumble();
  EXPECT_FALSE(m.IsDyingState());
  // The message raises the parameter at once, before any step.
  m.gameObject().SendMessage("DieAction");
  EXPECT_TRUE(Anim(m).GetBool("Die"));
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Dying"; }));
  // The parameter is cleared only after the state has been seen, so one more frame is given. Left
  // up, it could start the dying again.
  Step();
  EXPECT_FALSE(Anim(m).GetBool("Die"));
  EXPECT_TRUE(m.IsDyingState());
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Death"; }));
  // Over three seconds, to show that nothing leads out of Death. IsDyingState covers both this
  // state and Dying before it.
  Step(200);
  EXPECT_EQ(StateOf(m), "Locomotion.Death");
  EXPECT_TRUE(m.IsDyingState());
}

TEST_F(MotionTest, AClimberStopsAtTheTopSweatsOnceAndHangsThere) {
  auto& touch = world().CreateObject("Common").AddComponent<TouchManager>();
  GameObject& sweat = world().CreateTemplate("Particle_sweat");
  // Looping, so the drops are still playing when they are checked two seconds after the climb has
  // ended.
  sweat.AddComponent<ParticleSystem>().looping = true;
  touch.Particle_sweat = &sweat;

  // Starts 0.2 below the 5.1 where climbing stops, to keep the climb short. The x and z are not
  // zero, so a snap to the origin at the top would show.
  CharacterMotion& m = MakeWumble(vec3(1.0f, 4.9f, 2.0f), 24);
  m.Climb = true;
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Climb"; }));
  Step(5);
  EXPECT_GT(m.transform().Position().y, 4.9f);  // climbing
  EXPECT_TRUE(Anim(m).GetBool("Climb"));
  EXPECT_TRUE(m.isEternalAction);
  ASSERT_TRUE(StepUntil([&] { return m.isSweat; }, 600));
  // Long enough for a second sweat to appear if one were made on every frame at the top. Exactly
  // one is expected, 0.1 above the wumble.
  Step(120);
  const vec3 p = m.transform().LocalPosition();
  EXPECT_NEAR(p.y, 5.1f, 1e-4f);
  EXPECT_NEAR(p.x, 1.0f, 1e-3f);
  EXPECT_NEAR(p.z, 2.0f, 1e-3f);
  EXPECT_FALSE(Anim(m).GetBool("Climb"));
  EXPECT_TRUE(Anim(m).GetBool("ClimbIdle"));
  EXPECT_EQ(StateOf(m), "Locomotion.ClimbIdle");
  std::vector<ParticleSystem*> drops;
  m.gameObject().GetComponentsInChildren(drops);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_NEAR(drops[0]->transform().Position().y, 5.2f, 1e-3f);
  EXPECT_TRUE(drops[0]->IsPlaying());
}

TEST_F(MotionTest, ADozerBlowsABubbleUntilWoken) {
  GameObject& bubbleModel = world().CreateTemplate("SleepBubble");
  bubbleModel.AddComponent<BalloonSize>();
  CharacterMotion& m = MakeWumble(vec3(0.0f), 9);
  m.gameObject().transform.SetEulerAngles(vec3(0.0f, 40.0f, 0.0f));
  m.balloonModel = &bubbleModel;
  m.Sleep = true;
  Step();
  // The plain pointer is kept to tell later whether the bubble is still the same object.
  GameObject* bubble = m.balloon.get();
  ASSERT_NE(bubble, nullptr);
  GameObject* nose = m.gameObject().FindChild(CharacterMotion::BALLOON_BONE);
  ASSERT_NE(nose, nullptr);
  EXPECT_EQ(bubble->Parent(), nose);
  EXPECT_EQ(bubble->transform.LocalScale(), vec3(1.0f));
  // The bubble hangs on the nose bone but faces the way the whole wumble does. The yaw of 40 set
  // above makes this differ from an unturned bubble.
  EXPECT_NEAR(bubble->transform.EulerAngles().y, 40.0f, 0.5f);
  EXPECT_TRUE(Anim(m).GetBool("Sleep"));
  ASSERT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Sleep"; }));
  EXPECT_TRUE(m.IsSleepingState());
  EXPECT_EQ(m.balloon.get(), bubble);  // one bubble for the whole doze

  // A tap wakes it: the bubble goes in the same frame.
  m.WakeUp();
  EXPECT_FALSE(m.Sleep);
  EXPECT_FALSE(m.balloon);
  // The motion has let go of the bubble, but the object lasts until its destruction is carried
  // out. Reading it through the old pointer works only because no step has run since WakeUp.
  EXPECT_TRUE(bubble->IsDestroyRequested());
  EXPECT_FALSE(Anim(m).GetBool("Sleep"));
  EXPECT_TRUE(StepUntil([&] { return StateOf(m) == "Locomotion.Idle"; }));

  // Dozing off again blows a new one; clearing the flag takes it away.
  m.Sleep = true;
  Step();
  ASSERT_TRUE(m.balloon);
  m.Sleep = false;
  Step();
  EXPECT_FALSE(m.balloon);
}

TEST_F(MotionTest, TheResetAreaPutsAWumbleBackWithNoAction) {
  CharacterMotion& m = MakeWumble(vec3(3.0f, 2.0f, 2.0f), 40);
  // Centre y -5 with height 4 spans -7 to -3, well below the starting height of 2, so the wumble
  // enters the area only when it is moved there.
  Box("ResetArea", "ResetArea", vec3(3.0f, -5.0f, 2.0f), vec3(4.0f, 4.0f, 4.0f), true);
  // All nine flags go up together, so one that the reset forgets would show.
  m.Single_Jump = m.Single_Dive = m.Single_Spray = m.Single_ClimbJump = true;
  m.Climb = m.Prone = m.Sit = m.Sleep = m.BreakDance = true;
  m.SetEnabled(false);  // no action step to clear anything meanwhile
  // The reset has to work from the trigger contact alone, as the motion is disabled by now.
  m.transform().SetPosition(vec3(3.0f, -5.0f, 2.0f));
  Step(2);
  EXPECT_LT(glm::length(m.transform().Position() - CharacterMotion::RESET_POSITION), 1e-3f);
  EXPECT_FALSE(m.Single_Jump || m.Single_Dive || m.Single_Spray || m.Single_ClimbJump);
  EXPECT_FALSE(m.Climb || m.Prone || m.Sit || m.Sleep || m.BreakDance);
}

TEST_F(MotionTest, TheLevelIsTheOneAtArrival) {
  auto& data = world().CreateObject("DataManager").AddComponent<DataManager>();
  // Lets the DataManager get through its own start before the level is set, so that the start
  // cannot overwrite it.
  Step();
  data.level = 8;
  ModelBuildOptions options;
  GameObject& first = InstantiateModel(world(), model, nullptr, options);
  auto& early = first.AddComponent<CharacterMotion>();
  Step();
  // Raised after the first wumble has started. Levels 8 and 9 lie on either side of the doze
  // threshold, so the same draw of 9 gives different results below.
  data.level = 9;
  GameObject& second = InstantiateModel(world(), model, nullptr, options);
  auto& late = second.AddComponent<CharacterMotion>();
  Step();
  EXPECT_EQ(early.level, 8);
  EXPECT_EQ(late.level, 9);
  early.ApplyDecision(9);
  late.ApplyDecision(9);
  EXPECT_FALSE(early.Sleep);
  EXPECT_TRUE(late.Sleep);
}

TEST_F(MotionTest, ADisabledMotionStandsStill) {
  GameObject& bubbleModel = world().CreateTemplate("SleepBubble");
  CharacterMotion& m = MakeWumble(vec3(2.0f, 0.0f, 1.0f), 1, false);
  m.balloonModel = &bubbleModel;
  // Each of these would show if the motion ran: the wumble would walk off, turn, jump or blow a
  // bubble.
  m.speed = 6.0f;
  m.direction = 90.0f;
  m.Single_Jump = true;
  m.Sleep = true;
  Step(700);  // past a tenth-second sample
  EXPECT_EQ(StateOf(m), "Locomotion.Idle");
  EXPECT_FALSE(Anim(m).GetBool("Jump"));
  EXPECT_FALSE(m.balloon);
  EXPECT_EQ(m.speed, 6.0f);
  EXPECT_LT(glm::length(m.transform().Position() - vec3(2.0f, 0.0f, 1.0f)), 0.01f);
}

TEST_F(MotionTest, AWanderingWumbleWalksAndTurns) {
  CharacterMotion& m = MakeWumble();
  const vec3 start = m.transform().Position();
  const vec3 facing = m.transform().Forward();
  m.speed = 3.0f;
  // With the step in MakeWumble this makes 41 frames, and the turn below adds 15. The 56 in all
  // stay short of the sample at one second, which would set the direction back to 0.
  Step(40);
  EXPECT_EQ(StateOf(m), "Locomotion.WalkRun");
  const vec3 walked = m.transform().Position() - start;
  EXPECT_GT(glm::dot(walked, facing), 0.1f);  // ahead
  // Straight ahead: its own body never shoves its controller aside.
  EXPECT_TRUE(physics->GetIgnoreLayerCollision(LAYER_WUMBLE, LAYER_WUMBLE));
  // Taking away the part of the walk along the facing leaves only the sideways drift.
  EXPECT_LT(glm::length(walked - facing * glm::dot(walked, facing)), 0.02f);
  EXPECT_LT(std::abs(walked.y), 0.01f);
  const float yaw = m.transform().EulerAngles().y;
  m.direction = 90.0f;
  Step(15);  // before the next sample
  float turned = m.transform().EulerAngles().y - yaw;
  // The yaw wraps at 360: a turn from 350 to 5 reads as -345 and becomes 15.
  if (turned < -180.0f) turned += 360.0f;
  EXPECT_GT(turned, 1.0f);  // to the right
}

TEST_F(MotionTest, WalkDriverDampsByState) {
  // True means the parameter takes its target within a single call, false that it is damped
  // towards it.
  const struct {
    const char* state;
    bool speedAtOnce, angularAtOnce, directionAtOnce;
  } cases[] = {
      {"Locomotion.Idle", true, true, true},
      {"Locomotion.WalkRun", false, false, true},
      {"Locomotion.TurnOnSpot", false, true, false},
      {"Locomotion.PlantNTurnLeft", false, true, false},
      {"Locomotion.PlantNTurnRight", false, true, false},
      {"Locomotion.Sit", false, true, true},
  };
  for (const auto& c : cases) {
    // Kept disabled, so that only the driver made below writes these parameters.
    CharacterMotion& m = MakeWumble(vec3(0.0f), 1, false);
    Step();
    Animator& a = Anim(m);
    a.Play(c.state);
    // The table describes settled states, so Play must have entered the state without a blend.
    ASSERT_FALSE(a.IsInTransition(0));
    WalkDriver driver(a);
    driver.Do(3.0f, 120.0f, 1.0f / 60.0f);
    EXPECT_EQ(a.GetFloat("Speed") == 3.0f, c.speedAtOnce) << c.state;
    // The angular speed is the direction divided by 0.2, so 120 gives 600.
    EXPECT_EQ(a.GetFloat("AngularSpeed") == 600.0f, c.angularAtOnce) << c.state;
    EXPECT_EQ(a.GetFloat("Direction") == 120.0f, c.directionAtOnce) << c.state;
    // Damped values still move the right way (a held direction barely moves).
    EXPECT_GT(a.GetFloat("Speed"), 0.0f) << c.state;
    EXPECT_GT(a.GetFloat("AngularSpeed"), 0.0f) << c.state;
    if (!c.directionAtOnce) {
      // In these states the damping is so strong that one frame towards 120 moves the value by
      // less than 0.01.
      EXPECT_LT(a.GetFloat("Direction"), 0.01f) << c.state;
    }
    Destroy(m.gameObject());
  }
}

}  // namespace
