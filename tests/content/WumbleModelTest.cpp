// The wumble template as the game uses it: the bones that parts hang on, and
// every state of its controller playing a clip that really moves the body.

#include "EngineFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Model.h"

#include <filesystem>
#include <map>

using namespace platform;

namespace {

const std::string kController = std::string(WUMBLES_SOURCE_DIR) + "/assets/models/Wumble.controller.json";

// Local poses of every bone under the rig, by path.
std::map<std::string, mat4> Pose(const GameObject& rig, const std::string& prefix = "") {
  std::map<std::string, mat4> out;
  for (const GameObject* child : rig.Children()) {
    const std::string path = prefix + child->name;
    const Transform& t = child->transform;
    mat4 m = glm::mat4_cast(t.LocalRotation());
    m[3] = vec4(t.LocalPosition(), 1);
    out[path] = m;
    auto deeper = Pose(*child, path + "/");
    out.insert(deeper.begin(), deeper.end());
  }
  return out;
}

float Difference(const std::map<std::string, mat4>& a, const std::map<std::string, mat4>& b) {
  float most = 0;
  for (const auto& [path, m] : a) {
    auto it = b.find(path);
    if (it == b.end()) continue;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) most = std::max(most, std::abs(m[c][r] - it->second[c][r]));
  }
  return most;
}

}  // namespace

using WumbleModel = EngineTest;

TEST_F(WumbleModel, TheBonesThatPartsHangOnExist) {
  std::string error;
  auto controller = LoadAnimatorController(kController, &error);
  ASSERT_TRUE(controller) << error;
  GameObject& w = InstantiateModel(world(), controller->model);
  for (const char* path :
       {"BODY", "metarig/hips", "metarig/hips/spine/neck/head", "metarig/hips/spine/neck/head/nose",
        "metarig/hips/spine/neck/head/camTarget", "metarig/hips/spine/neck/head/aimingTarget",
        "metarig/hips/spine/shoulder_R/upper_arm_R/forearm_R"})
    EXPECT_NE(w.FindChild(path), nullptr) << path;
}

TEST_F(WumbleModel, EveryStatePlaysAClipThatMovesTheBody) {
  std::string error;
  auto controller = LoadAnimatorController(kController, &error);
  ASSERT_TRUE(controller) << error;
  const char* states[] = {"Locomotion.Idle",
                          "Locomotion.WalkRun",
                          "Locomotion.TurnOnSpot",
                          "Locomotion.PlantNTurnLeft",
                          "Locomotion.PlantNTurnRight",
                          "Locomotion.Jump",
                          "Locomotion.Dive",
                          "Locomotion.BreakDance",
                          "Locomotion.ClimbJump",
                          "Locomotion.Spray1",
                          "Locomotion.Spray2",
                          "Locomotion.Spray3",
                          "Locomotion.Spray4",
                          "Locomotion.Climb",
                          "Locomotion.ClimbIdle",
                          "Locomotion.Sit",
                          "Locomotion.Prone",
                          "Locomotion.ProneIdle",
                          "Locomotion.Sleep",
                          "Locomotion.Dying",
                          "Locomotion.Death"};
  for (const char* state : states) {
    SCOPED_TRACE(state);
    GameObject& w = InstantiateModel(world(), controller->model);
    GameObject* rig = w.FindChild("metarig");
    ASSERT_NE(rig, nullptr);
    Animator& a = w.AddComponent<Animator>();
    a.SetController(controller);
    a.Play(state);
    a.Advance(0.0f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName(state));
    // Watch the pose over a second and a half: some bone must move.
    const auto first = Pose(*rig);
    float moved = 0;
    for (int i = 0; i < 90; ++i) {
      a.Advance(1.0f / 60.0f);
      moved = std::max(moved, Difference(first, Pose(*rig)));
    }
    EXPECT_GT(moved, 1e-3f);
    Destroy(w);
    Step();
  }
}

// A wumble dies once: it falls, lies on its back for two loops and gets up
// again, so that it can still be popped (a wumble lying there for good
// would give a heart for every tap and hold its place in the room forever).
TEST_F(WumbleModel, ADyingWumbleGetsUpAgain) {
  std::string error;
  auto controller = LoadAnimatorController(kController, &error);
  ASSERT_TRUE(controller) << error;
  GameObject& w = InstantiateModel(world(), controller->model);
  Animator& a = w.AddComponent<Animator>();
  a.SetController(controller);
  a.Advance(0.0f);
  a.SetBool("Die", true);
  bool died = false, layDown = false;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    a.Advance(1.0f / 60.0f);
    const AnimatorStateInfo s = a.GetCurrentAnimatorStateInfo(0);
    // As the wumble's motion does: the request ends once it is taken.
    if (s.IsName("Locomotion.Dying")) a.SetBool("Die", false), died = true;
    if (s.IsName("Locomotion.Death")) layDown = true;
  }
  EXPECT_TRUE(died);
  EXPECT_TRUE(layDown);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Locomotion.Idle"));
}
