// The smaller behaviours: title-screen wumbles, the ending's spraying
// wumbles and the sleep bubble's pulse.

#include "EngineFixture.h"
#include "creatures/BalloonSize.h"
#include "creatures/EndingMotion.h"
#include "creatures/TitleCharacterMotion.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Model.h"
#include "platform/anim/ModelData.h"

#include <string>

namespace {

using namespace platform;

// Checks the simpler motions one at a time on the real model and controller. MakeWumble adds the
// motion type asked for and runs one frame, so a test begins with the motion already started,
// while the bubble test needs only a bare object. No physics is installed, so the floor trigger is
// reported by calling its handler directly. Sixty steps stand for one second throughout.
class SmallMotionTest : public EngineTest {
 protected:
  SmallMotionTest() {
    engine->resources.SetRoot(std::string(WUMBLES_SOURCE_DIR) + "/assets");
    animation = InstallAnimation(*engine);
    model = engine->resources.Load<ModelData>("Wumble");
    controller = engine->resources.Load<AnimatorController>("Wumble");
  }

  template <typename Motion>
  Motion& MakeWumble() {
    EXPECT_TRUE(model && controller);
    GameObject& w = InstantiateModel(world(), model);
    w.AddComponent<Animator>().SetController(controller);
    auto& motion = w.AddComponent<Motion>();
    Step();
    return motion;
  }

  std::unique_ptr<AnimationSystem> animation;
  std::shared_ptr<const ModelData> model;
  std::shared_ptr<const AnimatorController> controller;
};

TEST_F(SmallMotionTest, EndingWumblesSprayWithoutEnd) {
  auto& m = MakeWumble<EndingMotion>();
  Animator& a = *m.animator.get();
  // Count the times a spray reaction begins over ten seconds.
  int reactions = 0;
  bool inSpray = false;
  for (int i = 0; i < 600; ++i) {
    Step();
    const bool now = a.GetCurrentAnimatorStateInfo(0).IsTag("spray");
    // Counts only the frame where the tag first appears, so a reaction lasting many frames counts
    // once.
    if (now && !inSpray) ++reactions;
    inSpray = now;
  }
  EXPECT_GE(reactions, 3);
}

TEST_F(SmallMotionTest, TitleWumblesComeBackFromTheFloorTrigger) {
  auto& m = MakeWumble<TitleCharacterMotion>();
  EXPECT_GE(m.totalTime, 3);
  EXPECT_LE(m.totalTime, 8);
  ASSERT_TRUE(m.locomotion.has_value());
  const struct {
    const char* name;
    bool putBack;
  } cases[] = {{"FLOOR", true}, {"Floor_col", false}, {"ResetArea", false}};
  // The match is on the exact name: "FLOOR" puts the wumble back at (0, 1, 0), while "Floor_col"
  // leaves it where it is.
  for (const auto& c : cases) {
    m.transform().SetLocalPosition(vec3(2.0f, -3.0f, 1.0f));
    GameObject& trigger = world().CreateObject(c.name);
    m.OnTriggerEnter(trigger);
    EXPECT_EQ(m.transform().LocalPosition(), c.putBack ? vec3(0.0f, 1.0f, 0.0f) : vec3(2.0f, -3.0f, 1.0f))
        << c.name;
    Destroy(trigger);
  }
}

TEST_F(SmallMotionTest, TitleWumblesPickANewWalkEveryTenSeconds) {
  auto& m = MakeWumble<TitleCharacterMotion>();
  m.speed = 0.0f;
  m.direction = 45.0f;
  Step(60);  // the sample at one second stops the turn
  EXPECT_EQ(m.totalTime, 1);
  EXPECT_EQ(m.direction, 0.0f);
  EXPECT_EQ(m.speed, 0.0f);
  // Each second samples; only a tenth second draws a walk and a turn.
  bool walked = false;
  for (int second = 2; second <= 60; ++second) {
    // MakeWumble has already run one frame, so each block of 60 ends just past a whole second and
    // its sample has been taken.
    Step(60);
    EXPECT_EQ(m.totalTime, second);
    if (m.totalTime % 10 != 0) {
      EXPECT_EQ(m.direction, 0.0f) << second;
    }
    // A draw may give speed 0, so one walk among the six draws from 10 to 60 seconds is enough.
    walked = walked || m.speed > 0.0f;
  }
  EXPECT_TRUE(walked);
}

TEST_F(SmallMotionTest, TheBubblePulsesOnceAroundAndBack) {
  GameObject& bubble = world().CreateObject("Bubble");
  bubble.AddComponent<BalloonSize>();
  Step(180);  // three seconds out
  EXPECT_NEAR(bubble.transform.LocalScale().x, 2.0f, 0.05f);
  Step(180);  // and three back, not restarted by the requests of every frame
  EXPECT_NEAR(bubble.transform.LocalScale().x, 1.0f, 0.05f);
  // One tween after six seconds means that the requests of every frame neither pile up nor replace
  // each other with extra tweens.
  EXPECT_EQ(engine->tweens.Count(bubble, TweenKind::Scale), 1);
}

}  // namespace
