// The tutorial's wumble on the real model and controller: it stands until
// the tutorial tells it to move, and a turn asked of it lasts one frame.

#include "EngineFixture.h"
#include "creatures/TutorialCharacterMotion.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Model.h"
#include "platform/anim/ModelData.h"

#include <cmath>
#include <string>

namespace {

using namespace platform;

class TutorialCharacterMotionTest : public EngineTest {
 protected:
  TutorialCharacterMotionTest() {
    engine->resources.SetRoot(std::string(WUMBLES_SOURCE_DIR) + "/assets");
    animation = InstallAnimation(*engine);
    model = engine->resources.Load<ModelData>("Wumble");
    controller = engine->resources.Load<AnimatorController>("Wumble");
    world().CreateObject("Common");
  }

  TutorialCharacterMotion& MakeWumble() {
    EXPECT_TRUE(model && controller);
    GameObject& w = InstantiateModel(world(), model);
    w.name = "WUMBLE";
    w.AddComponent<Animator>().SetController(controller);
    auto& motion = w.AddComponent<TutorialCharacterMotion>();
    Step();
    return motion;
  }

  std::unique_ptr<AnimationSystem> animation;
  std::shared_ptr<const ModelData> model;
  std::shared_ptr<const AnimatorController> controller;
};

TEST_F(TutorialCharacterMotionTest, ItStandsUntilToldToMove) {
  TutorialCharacterMotion& m = MakeWumble();
  EXPECT_EQ(m.COMMON.get(), world().Find("Common"));
  GameObject& w = m.gameObject();
  const vec3 start = w.transform.Position();
  Step(120);
  EXPECT_NEAR(glm::distance(w.transform.Position(), start), 0.0f, 0.05f);

  // The tutorial calls it by name.
  EXPECT_EQ(w.SendMessage("Move"), 1);
  EXPECT_FLOAT_EQ(m.speed, 3.0f);
  EXPECT_TRUE(log.Contains("動くよ"));
  Step(120);
  const vec3 d = w.transform.Position() - start;
  EXPECT_GT(glm::length(vec2(d.x, d.z)), 0.5f) << "two seconds of walking";
}

TEST_F(TutorialCharacterMotionTest, ATurnAskedForLastsOneFrame) {
  TutorialCharacterMotion& m = MakeWumble();
  Animator& a = *m.animator.get();
  m.direction = -120.0f;
  Step();
  EXPECT_EQ(m.direction, 0.0f);
  EXPECT_FLOAT_EQ(a.GetFloat("AngularSpeed"), -120.0f / 0.2f);
  // From then on it is asked for no turn, so the turning dies away.
  Step(120);
  EXPECT_NEAR(a.GetFloat("AngularSpeed"), 0.0f, 1.0f);
}

}  // namespace

namespace {

// Asked to face a way, the figure turns round to it and stops there.
TEST_F(TutorialCharacterMotionTest, AFigureAskedToFaceAWayTurnsRoundToIt) {
  for (const float goal : {180.0f, -90.0f, 45.0f}) {
    SCOPED_TRACE(goal);
    TutorialCharacterMotion& m = MakeWumble();
    m.FaceYaw(goal);
    for (int f = 0; f < 120 && m.IsFacing(); ++f) Step();
    EXPECT_FALSE(m.IsFacing());
    EXPECT_NEAR(std::remainder(m.transform().EulerAngles().y - goal, 360.0f), 0.0f, 8.0f);
  }
}

}  // namespace
