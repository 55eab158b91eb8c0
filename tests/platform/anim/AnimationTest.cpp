/*
 * Follows a model from its file to moving objects. The loader mirrors the file's data into game
 * space, InstantiateModel turns the nodes into a tree of objects, a controller is parsed from JSON
 * against the model's clips, and an Animator on the root of the tree plays it. The fixture
 * supplies a small written rig and helpers for the last two steps. Tests mostly call Advance with
 * time steps of their own; only where the engine's clock matters do they install the animation
 * system and use Step. Physics is installed before the objects that need it are built.
 */
#include "platform/anim/Animator.h"
#include "platform/anim/Model.h"
#include "platform/physics/Physics.h"

#include "EngineFixture.h"
#include "platform/anim/RigFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace platform;
using nlohmann::json;

namespace {

// The folder has a fixed name and is not emptied, so a later run finds the earlier files and
// writes over them.
std::filesystem::path TempDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("wumbles_anim_" + name);
  std::filesystem::create_directories(dir);
  return dir;
}

void ExpectNear(vec3 a, vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Writes and loads the rig afresh for each test. A failed load leaves the model null, which the
// first test reports.
class AnimationTest : public EngineTest {
 protected:
  AnimationTest() {
    const std::string path = rigfixture::WriteRig(TempDir("rig"));
    model = LoadModel(path);
  }
  // A controller over the rig's clips; states and transitions as given.
  std::shared_ptr<const AnimatorController> Controller(json states, json transitions, json params,
                                                       std::string rootMotion = "") {
    // The number of braces matters: the JSON library reads a list of pairs that begin with a
    // string as an object, and other lists as arrays. The extra pair around the layer makes it an
    // array of one.
    json j = {{"parameters", params},
              {"layers", {{{"name", "Base Layer"}, {"states", states}, {"transitions", transitions}}}}};
    // Left out when empty, so that the parser sees a controller without root motion and not one
    // with a nameless bone.
    if (!rootMotion.empty()) j["rootMotion"] = rootMotion;
    std::string error;
    auto c = ParseAnimatorController(j, model, &error);
    // An ASSERT cannot be used in a function that returns a value, so a refused controller is
    // reported here and null goes back to the caller.
    EXPECT_TRUE(c) << error;
    return c;
  }
  // The Animator sits on the root of the model, and bone paths such as "metarig/hips" start below
  // it.
  Animator& Rig(std::shared_ptr<const AnimatorController> c) {
    GameObject& root = InstantiateModel(world(), model);
    Animator& a = root.AddComponent<Animator>();
    a.SetController(std::move(c));
    return a;
  }

  std::shared_ptr<const ModelData> model;
};

TEST_F(AnimationTest, LoadsTheRigInGameSpace) {
  ASSERT_TRUE(model);
  EXPECT_EQ(model->rootName, "Rig");
  const int hips = model->FindNode("metarig/hips");
  // A missing node gives a negative index, which must be caught before the cast to size_t makes it
  // a huge one.
  ASSERT_GE(hips, 0);
  const NodeData& h = model->nodes[static_cast<size_t>(hips)];
  ExpectNear(h.translation, {-0.1f, 1.0f, 0.0f});  // X mirrored
  // A turn about Z keeps its axis and changes its sense in the mirror.
  const NodeData& spine = model->nodes[static_cast<size_t>(model->FindNode("metarig/hips/spine"))];
  // 0.2588 and 0.9659 are the sine and cosine of 15 degrees, half of a 30 degree turn; the mirror
  // has made the sine negative.
  EXPECT_NEAR(spine.rotation.z, -0.2588190f, 1e-5f);
  EXPECT_NEAR(spine.rotation.w, 0.9659258f, 1e-5f);
  EXPECT_GE(model->FindNode("metarig/hips/spine/head"), 0);
  const NodeData& body = model->nodes[static_cast<size_t>(model->FindNode("BODY"))];
  // The node's extras are kept as JSON text and are read only by those who need them.
  EXPECT_EQ(json::parse(body.extras).at("collider"), "capsule");

  ASSERT_EQ(model->meshes.size(), 1u);
  const PrimitiveData& p = model->meshes[0].primitives[0];
  ExpectNear(p.positions[0], {-1, 0, 0});
  ExpectNear(p.normals[0], {-1, 0, 0});
  EXPECT_FLOAT_EQ(p.uvs[2].y, 0.0f);  // v flipped: 1 - 1
  EXPECT_FLOAT_EQ(p.uvs[0].y, 1.0f);
  // The mirror turns the file's winding round; the corners are swapped back
  // so that the face shows its front where the file's did.
  EXPECT_EQ(p.indices, (std::vector<uint32_t>{0, 2, 1}));
  EXPECT_EQ(p.joints[1], glm::u16vec4(1, 0, 0, 0));
  EXPECT_EQ(model->materials[0].baseColor, vec4(1, 0.5f, 0.25f, 1));

  const ClipData* walk = model->FindClip("Walk");
  ASSERT_TRUE(walk);
  EXPECT_TRUE(walk->loop);
  EXPECT_FLOAT_EQ(walk->length, 1.0f);
  EXPECT_EQ(model->FindClip("Jump")->tag, "spray");
  EXPECT_FALSE(model->FindClip("Raise")->loop);
  ASSERT_TRUE(model->FindClip("Climb")->curves.count("ClimbSpeed"));
  // The value at a quarter of a second is 0.5. The test of curves further down expects the same
  // number from a playing Animator.
  EXPECT_FLOAT_EQ(model->FindClip("Climb")->curves.at("ClimbSpeed").Evaluate(0.25f), 0.5f);
  // Channel values are mirrored too.
  EXPECT_NEAR(walk->channels[0].Sample(0.5f).x, -0.1f, 1e-5f);
}

TEST_F(AnimationTest, BadFilesAreRefusedWithTheReason) {
  std::string error;
  // A file that cannot be opened must be named in the message, or the reader of a log would not
  // know which model is missing.
  EXPECT_FALSE(LoadModel("/nonexistent/Model.glb", &error));
  EXPECT_NE(error.find("/nonexistent/Model.glb"), std::string::npos);
  const auto dir = TempDir("bad");
  // The file has one node, whose child is number 7. Such an index has to be checked before the
  // tree is built from it.
  std::ofstream(dir / "Broken.gltf")
      << R"({"asset":{"version":"2.0"},"nodes":[{"name":"a","children":[7]}]})";
  EXPECT_FALSE(LoadModel((dir / "Broken.gltf").string(), &error));
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST_F(AnimationTest, BonesAreObjectsAndTheBindPoseSkinsToIdentity) {
  GameObject& root = InstantiateModel(world(), model);
  EXPECT_EQ(root.name, "Rig");
  GameObject* head = root.FindChild("metarig/hips/spine/head");
  ASSERT_TRUE(head);
  GameObject* body = root.FindChild("BODY");
  ASSERT_TRUE(body);
  const ModelPart* part = body->GetComponent<ModelPart>();
  ASSERT_TRUE(part);
  ASSERT_EQ(part->bones.size(), 3u);
  // The order of the bones is what the joint indices of the vertices refer to, so the head must be
  // the third.
  EXPECT_EQ(part->bones[2].get(), head);
  // At the bind pose each bone's world matrix undoes its inverse bind matrix:
  // the mirrored matrices and the mirrored node poses agree.
  for (const mat4& m : part->JointMatrices())
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], c == r ? 1.0f : 0.0f, 1e-4f);
  // A template copy carries its bones along.
  GameObject& tmpl = CreateModelTemplate(world(), model);
  // The copy's bones must be the copy's own objects. If they still pointed into the template,
  // moving the copy's skeleton would not move its skin.
  GameObject& copy = world().Instantiate(tmpl);
  const ModelPart* copied = copy.FindChild("BODY")->GetComponent<ModelPart>();
  EXPECT_EQ(copied->bones[2].get(), copy.FindChild("metarig/hips/spine/head"));
}

TEST_F(AnimationTest, NodeExtrasBecomeCollidersTagsAndLayers) {
  // The physics has to be there before the model is built, as the colliders are made along with
  // the objects.
  auto physics = InstallPhysics(*engine);
  ModelBuildOptions options;
  options.physicsFromExtras = true;
  GameObject& root = InstantiateModel(world(), model, nullptr, options);
  GameObject* body = root.FindChild("BODY");
  const auto* capsule = body->GetComponent<CapsuleCollider>();
  ASSERT_TRUE(capsule);
  EXPECT_FLOAT_EQ(capsule->radius, 0.2f);
  EXPECT_EQ(capsule->center, vec3(-0.1f, 0.5f, 0.0f)) << "the centre is mirrored like the nodes";
  EXPECT_EQ(body->layer, LAYER_WUMBLE);
  EXPECT_EQ(body->tag, "Player");
  // Falls along x -0.1, the mirrored centre of the capsule, and so lands on its crown.
  const auto hit = physics->Raycast(vec3(-0.1f, 5, 0), vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject.get(), body);
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
  // Without the option the tree carries no physics.
  GameObject& plain = InstantiateModel(world(), model);
  // Asks for the base class, so a collider of another shape would be found as well.
  EXPECT_FALSE(plain.FindChild("BODY")->GetComponent<Collider>());
}

// The generated room: its floor collider answers a ray straight down.
TEST_F(AnimationTest, TheRoomsCollidersComeFromItsExtras) {
  const std::string path = std::string(WUMBLES_SOURCE_DIR) + "/assets/models/Room.glb";
  // Checked apart from the load, so that a missing asset is told from one that cannot be read.
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  auto room = LoadModel(path);
  ASSERT_TRUE(room);
  auto physics = InstallPhysics(*engine);
  ModelBuildOptions options;
  options.physicsFromExtras = true;
  InstantiateModel(world(), room, nullptr, options);
  // Starts half a metre up and reaches 2 m, so it passes through floor level; the hit must be the
  // object tagged as floor, within a centimetre of height 0.
  const auto hit = physics->Raycast(vec3(0.3f, 0.5f, 0.3f), vec3(0, -1, 0), 2.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->tag, "Floor");
  EXPECT_NEAR(hit->point.y, 0.0f, 0.01f);
  // Walls all round: a level ray from the middle, below the windows, meets one.
  for (vec3 dir : {vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 0, 1), vec3(0, 0, -1)}) {
    const auto wall = physics->Raycast(vec3(0, 1.0f, 0), dir, 12.0f, ALL_LAYERS);
    ASSERT_TRUE(wall);
    // The rays are 12 m long, so a wall that stands too far out is still hit and fails on its
    // distance.
    EXPECT_LT(wall->distance, 10.5f);
  }
}

TEST_F(AnimationTest, ABoolEntersTheStateWhichReportsItsNameAndTag) {
  auto c = Controller(json::parse(R"([
        {"name": "Locomotion.Idle", "clip": "Idle"},
        {"name": "Locomotion.Jump", "clip": "Jump", "tag": "spray"}])"),
                      json::parse(R"([
        {"from": "Locomotion.Idle", "to": "Locomotion.Jump", "conditions": [["Jump", "if"]], "duration": 0.25},
        {"from": "Locomotion.Jump", "to": "Locomotion.Idle", "exitTime": 0.9, "duration": 0}])"),
                      json::parse(R"([{"name": "Jump", "type": "bool"}])"));
  Animator& a = Rig(c);
  // Without a condition met the first state in the list plays on.
  a.Advance(0.1f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Locomotion.Idle"));
  EXPECT_FALSE(a.IsInTransition(0));
  a.SetBool("Jump", true);
  a.Advance(0.1f);
  // Cross-fading: still in Idle, Jump is next.
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).name(), "Locomotion.Idle");
  EXPECT_EQ(a.GetNextAnimatorStateInfo(0).name(), "Locomotion.Jump");
  // The cross-fade lasts 0.25, so three more steps of 0.1 outlast it, whether or not the step that
  // began it counts.
  for (int i = 0; i < 3; ++i) a.Advance(0.1f);
  const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(info.IsName("Locomotion.Jump"));
  EXPECT_TRUE(info.IsTag("spray"));
  EXPECT_EQ(info.tag(), "spray");
  // The bool stays set (it is not a trigger): with it cleared and the exit
  // time reached the state returns to Idle.
  EXPECT_TRUE(a.GetBool("Jump"));
  // The way back waits only for the exit time and does not look at the bool. Were it still set,
  // Idle would leave for Jump again at once.
  a.SetBool("Jump", false);
  // Ten steps take the jump past its exit time of 0.9; with a duration of 0 the change to Idle is
  // then immediate.
  for (int i = 0; i < 10; ++i) a.Advance(0.1f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Locomotion.Idle"));
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).tag(), "");
}

// Shows how transitions are chosen: by the value of an int among several from one state, and by a
// trigger from whichever state is playing. The durations are 0, so each change is complete after a
// single Advance.
TEST_F(AnimationTest, TriggersAndIntConditionsAndAnyState) {
  auto c =
      Controller(json::parse(R"([
        {"name": "Idle", "clip": "Idle"},
        {"name": "Spray1", "clip": "Jump", "tag": "spray"},
        {"name": "Spray2", "clip": "Jump", "tag": "spray"},
        {"name": "Dying", "clip": "Raise"}])"),
                 json::parse(R"([
        {"from": "Any", "to": "Dying", "conditions": [["Die", "if"]], "duration": 0},
        {"from": "Idle", "to": "Spray1", "conditions": [["Spray", "==", 1]], "duration": 0},
        {"from": "Idle", "to": "Spray2", "conditions": [["Spray", "==", 2]], "duration": 0},
        {"from": "Spray2", "to": "Idle", "conditions": [["Spray", "==", 0]], "duration": 0}])"),
                 json::parse(R"([{"name": "Spray", "type": "int"}, {"name": "Die", "type": "trigger"}])"));
  Animator& a = Rig(c);
  // The first transition from Idle wants 1, so it has to be passed over for the second.
  a.SetInteger("Spray", 2);
  a.Advance(0.05f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Spray2"));
  a.SetInteger("Spray", 0);
  a.Advance(0.05f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  a.SetTrigger("Die");
  a.Advance(0.05f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Dying"));
  EXPECT_FALSE(a.GetBool("Die")) << "a trigger is used up by its transition";
  a.Advance(0.05f);
  // The transition from Any would also apply while Dying plays. It does not fire again because the
  // trigger has been used up.
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Dying"));
}

TEST_F(AnimationTest, DampedFloatsMoveTowardsTheirTarget) {
  auto c = Controller({{{"name", "Idle"}, {"clip", "Idle"}}}, json::array(),
                      {{{"name", "Speed"}, {"type", "float"}}});
  Animator& a = Rig(c);
  // Bounds instead of exact values: the cases fix how quickly the value approaches its target, not
  // the formula of the damping.
  struct Case {
    float damp;
    int frames;
    float low, high;  // where the value lands, going from 0 to 3
  };
  const Case cases[] = {
      {0.0f, 1, 3.0f, 3.0f},            // no damping: at once
      {0.1f, 1, 0.05f, 1.5f},           // one frame: part of the way
      {0.1f, 60, 2.99f, 3.0f},          // a second: there
      {0.25f, 6, 0.5f, 2.5f},           // a tenth of a second of a slower damper
      {1000000.0f, 600, 0.0f, 0.001f},  // holds its value
  };
  for (const Case& k : cases) {
    // A call without damping sets the value at once, so each case starts again from 0.
    a.SetFloat("Speed", 0.0f);
    for (int i = 0; i < k.frames; ++i) a.SetFloat("Speed", 3.0f, k.damp, 1.0f / 60.0f);
    const float v = a.GetFloat("Speed");
    EXPECT_GE(v, k.low) << "damp " << k.damp << " frames " << k.frames;
    EXPECT_LE(v, k.high) << "damp " << k.damp << " frames " << k.frames;
  }
  // Damping by id and by name agree.
  a.SetFloat("Speed", 0.0f);
  // Names can be turned into an id once and the id used from then on; both ways must lead to the
  // same damped value.
  const int id = a.ParameterId("Speed");
  a.SetFloat(id, 3.0f, 0.1f, 1.0f / 60.0f);
  const float byId = a.GetFloat(id);
  a.SetFloat("Speed", 0.0f);
  a.SetFloat("Speed", 3.0f, 0.1f, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), byId);
  // An unknown parameter is logged and changes nothing.
  Log::SetEnabled(true);
  a.SetFloat("Nope", 1.0f);
  // Repeats the mistake on purpose: a component may set a parameter in each frame, and the log
  // must not fill up with the same line.
  a.SetFloat("Nope", 2.0f);
  Log::SetEnabled(false);
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const LogLine& l) { return l.text.find("'Nope'") != std::string::npos; }),
            1)
      << "logged once, not every frame";
  // The id of an unknown parameter is -1, which no real parameter has.
  EXPECT_EQ(a.ParameterId("Nope"), -1);
}

TEST_F(AnimationTest, AClipsBoneMovesAPartAttachedToIt) {
  // Lets the engine's Step drive the Animator, as the clock and the time scale are part of this
  // test.
  auto sys = InstallAnimation(*engine);
  auto c = Controller({{{"name", "Raise"}, {"clip", "Raise"}}}, json::array(), json::array());
  Animator& a = Rig(c);
  GameObject& rig = a.gameObject();
  // Away from the origin, so that a mix-up of local and world positions would show.
  rig.transform.SetPosition({2, 0, 0});
  GameObject* head = rig.FindChild("metarig/hips/spine/head");
  GameObject& balloon = world().CreateObject("Balloon");
  balloon.SetParent(head, false);
  balloon.transform.SetLocalPosition({0, 0.1f, 0});
  // Taken before any frame has run, while the bones still stand in their bind pose.
  const vec3 before = balloon.transform.Position();
  Step(30);  // half a second of a one-second clip: the spine is 0.5 higher
  const vec3 after = balloon.transform.Position();
  EXPECT_NEAR(after.y - before.y, 0.5f, 0.02f);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  Step(60);  // past the end of a clip that does not loop: it holds
  EXPECT_NEAR(balloon.transform.Position().y - before.y, 1.0f, 1e-3f);
  // Animation runs on game time: at time scale 0 nothing moves.
  a.Play("Raise", 0, 0.0f);
  engine->time.timeScale = 0.0f;
  // The first ten frames let the restarted clip take up its pose; the height is compared only
  // after that, so just movement caused by time would be noticed.
  Step(10);
  const float held = balloon.transform.Position().y;
  Step(10);
  EXPECT_FLOAT_EQ(balloon.transform.Position().y, held);
}

TEST_F(AnimationTest, RootMotionWalksAndTurnsTheObject) {
  auto c = Controller(
      json::parse(R"([{"name": "Walk", "clip": "Walk"}, {"name": "Turn", "clip": "Turn"}])"),
      json::parse(R"([{"from": "Walk", "to": "Turn", "conditions": [["Turn", "if"]], "duration": 0}])"),
      json::parse(R"([{"name": "Turn", "type": "bool"}])"), "metarig/hips");
  // With "metarig/hips" as the root motion bone, the walk in the clip is taken from the hips and
  // given to the object.
  Animator& a = Rig(c);
  GameObject& rig = a.gameObject();
  GameObject* hips = rig.FindChild("metarig/hips");
  // Crosses the clip's end at frame 60, where the hips jump back from 1 m to 0. The jump must not
  // reach the object, which would then stand at 0.5 and not at 1.5.
  for (int i = 0; i < 90; ++i) a.Advance(1.0f / 60.0f);  // one and a half loops
  EXPECT_NEAR(rig.transform.Position().z, 1.5f, 0.02f);
  EXPECT_NEAR(rig.transform.Position().x, 0.0f, 1e-3f);
  // The hips stay over the object, keeping their bob.
  EXPECT_NEAR(hips->transform.LocalPosition().z, 0.0f, 1e-4f);
  EXPECT_NEAR(hips->transform.LocalPosition().x, -0.1f, 1e-4f);
  // The hips rest at a height of 1, so a greater height shows that the bob remains on the bone.
  EXPECT_GT(hips->transform.LocalPosition().y, 1.0f);
  // Turning: the clip turns +90 about glTF's Y, which the mirror makes -90.
  a.SetBool("Turn", true);
  for (int i = 0; i < 60; ++i) a.Advance(1.0f / 60.0f);
  // Minus 90 degrees is 270 once wrapped.
  EXPECT_NEAR(WrapDegrees(rig.transform.EulerAngles().y), 270.0f, 1.0f);
  // The turn has gone to the object, so the bone must be left unturned, or the body would turn
  // twice.
  EXPECT_NEAR(glm::length(hips->transform.LocalRotation() - quat(1, 0, 0, 0)), 0.0f, 1e-3f);
}

// The clip's movement must be carried out by the CharacterController where there is one, so that
// the walker stops at obstacles instead of being placed behind them.
TEST_F(AnimationTest, RootMotionGoesThroughTheCharacterController) {
  auto physics = InstallPhysics(*engine);
  GameObject& wall = world().CreateObject("Wall");
  // Centred at z 1 and 0.2 thick, so its near face is at 0.9. The walker's radius of 0.2 stops it
  // at 0.7.
  wall.transform.SetPosition({0, 1, 1});
  wall.AddComponent<BoxCollider>().size = {4, 2, 0.2f};
  auto c = Controller({{{"name", "Walk"}, {"clip", "Walk"}}}, json::array(), json::array(), "metarig/hips");
  Animator& a = Rig(c);
  // Added after the Animator already has its controller, so the Animator cannot rely on having
  // found it at that time.
  auto& cc = a.gameObject().AddComponent<CharacterController>();
  cc.radius = 0.2f;
  cc.height = 1.0f;
  cc.center = {0, 0.6f, 0};
  // Two seconds of walking would reach z = 2 if nothing stood in the way.
  for (int i = 0; i < 120; ++i) a.Advance(1.0f / 60.0f);
  EXPECT_NEAR(a.gameObject().transform.Position().z, 0.9f - 0.2f, 0.03f);
}

TEST_F(AnimationTest, CurvesDriveFloatParametersAndBlendTreesMix) {
  const json states = json::parse(R"([
    {"name": "Climb", "clip": "Climb"},
    {"name": "Move", "blendTree": {"type": "1D", "parameters": ["Speed"],
      "children": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 2}]}}])");
  const json transitions = json::parse(R"([
    {"from": "Climb", "to": "Move", "conditions": [["Speed", ">", 0.01]], "duration": 0}])");
  const json params =
      json::parse(R"([{"name": "Speed", "type": "float"}, {"name": "ClimbSpeed", "type": "float"}])");
  auto c = Controller(states, transitions, params, "metarig/hips");
  Animator& a = Rig(c);
  // A quarter of a second into the clip, where its curve has the value 0.5; another 15 frames
  // bring it to 1.
  for (int i = 0; i < 15; ++i) a.Advance(1.0f / 60.0f);
  EXPECT_NEAR(a.GetFloat("ClimbSpeed"), 0.5f, 0.02f);
  for (int i = 0; i < 15; ++i) a.Advance(1.0f / 60.0f);
  EXPECT_NEAR(a.GetFloat("ClimbSpeed"), 1.0f, 0.02f);
  // Half way between Idle and Walk: half the walking speed.
  a.SetFloat("Speed", 1.0f);
  // One step to leave Climb, as a Speed of 1 exceeds the 0.01 of the condition. The start position
  // is read only afterwards, so just the blended walk is measured.
  a.Advance(1.0f / 60.0f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Move"));
  const float z0 = a.gameObject().transform.Position().z;
  for (int i = 0; i < 60; ++i) a.Advance(1.0f / 60.0f);
  // Speed 1 lies midway between the thresholds 0 and 2, so each clip has half the weight: half of
  // 1 m per second plus half of standing still gives 0.5 m.
  EXPECT_NEAR(a.gameObject().transform.Position().z - z0, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(a.GetFloat("ClimbSpeed"), 0.0f) << "no clip with the curve plays";
}

TEST_F(AnimationTest, ALaterLayerBlendsOverTheBonesOfItsMask) {
  // Neither parameters nor transitions are given: an asset may leave both out.
  const json j = json::parse(R"({
    "layers": [
      {"name": "Base Layer", "states": [{"name": "Idle", "clip": "Idle"}]},
      {"name": "Arms", "weight": 0.5, "mask": ["metarig/hips/spine"],
       "states": [{"name": "Raise", "clip": "Raise"}]}]})");
  std::string error;
  auto c = ParseAnimatorController(j, model, &error);
  ASSERT_TRUE(c) << error;
  Animator& a = Rig(c);
  // 1.5 s, past the end of the one-second clip, whose last pose is held. The base layer keeps the
  // spine at 0.5 and the weight adds half of the difference.
  for (int i = 0; i < 90; ++i) a.Advance(1.0f / 60.0f);  // Raise ends with the spine 1 m higher
  GameObject* spine = a.gameObject().FindChild("metarig/hips/spine");
  EXPECT_NEAR(spine->transform.LocalPosition().y, 1.0f, 1e-3f) << "half way from 0.5 to 1.5";
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Raise"));
  // An index beyond the last layer gives a result without a state instead of failing.
  EXPECT_FALSE(a.GetCurrentAnimatorStateInfo(2).state) << "no third layer";
}

TEST_F(AnimationTest, MatchTargetReachesThePointByTheTargetTime) {
  auto c = Controller({{{"name", "ClimbJump"}, {"clip", "Raise"}}}, json::array(), json::array());
  Animator& a = Rig(c);
  GameObject& rig = a.gameObject();
  const vec3 target(0.5f, 1.0f, 2.0f);
  // Negative until the target is reached, so that only the first arrival is recorded.
  float reachedAt = -1;
  for (int i = 0; i < 60; ++i) {
    // Asked for again in each frame, as a component would do it. A repeated request must not start
    // the movement anew, or the target would never be met in time. The window runs from 0.15 to
    // 0.2 of the clip.
    a.MatchTarget(target, quat(1, 0, 0, 0), vec3(1), 0.0f, 0.15f, 0.2f);
    a.Advance(1.0f / 60.0f);
    const float nt = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    if (nt < 0.15f) {
      ExpectNear(rig.transform.Position(), vec3(0.0f));
    }
    if (reachedAt < 0 && glm::distance(rig.transform.Position(), target) < 1e-4f) reachedAt = nt;
  }
  // A frame is 1/60 of this clip, so 0.2 falls on frame 12. The upper bound lets the arrival be
  // one frame late, at 0.217.
  EXPECT_GE(reachedAt, 0.2f);
  EXPECT_LT(reachedAt, 0.22f);
  // Only the weighted axes move.
  rig.transform.SetPosition(vec3(0.0f));
  // Starts the clip again so that its time lies before the window once more.
  a.Play("ClimbJump");
  for (int i = 0; i < 30; ++i) {
    // Only y has a weight, so x and z must stay at 0 although the target has 0.5 and 2 there.
    a.MatchTarget(target, quat(1, 0, 0, 0), vec3(0, 1, 0), 0.0f, 0.0f, 0.2f);
    a.Advance(1.0f / 60.0f);
  }
  ExpectNear(rig.transform.Position(), vec3(0, 1, 0));
}

TEST_F(AnimationTest, ControllerAssetsWithMistakesAreRefused) {
  struct Case {
    const char* what;
    json asset;
    const char* message;
  };
  // Puts one layer around the given states and transitions. The extra text goes in front of
  // "layers" and so has to end with a comma.
  auto asset = [](const char* states, const char* transitions, const char* extra = "") {
    return json::parse(std::string("{") + extra + R"("layers": [{"name": "Base Layer", "states": )" + states +
                       R"(, "transitions": )" + transitions + "}]}");
  };
  const char* idle = R"([{"name": "Idle", "clip": "Idle"}])";
  const Case cases[] = {
      {"unknown clip", asset(R"([{"name": "A", "clip": "Fly"}])", "[]"), "Fly"},
      {"unknown state", asset(idle, R"([{"from": "Idle", "to": "Nowhere", "exitTime": 1}])"), "Nowhere"},
      {"unknown parameter",
       asset(idle, R"([{"from": "Idle", "to": "Idle", "conditions": [["Jump", "if"]]}])"), "Jump"},
      {"operator for the wrong type",
       asset(idle, R"([{"from": "Idle", "to": "Idle", "conditions": [["Speed", "if"]]}])",
             R"("parameters": [{"name": "Speed", "type": "float"}], )"),
       "Speed"},
      {"transition with nothing to wait for", asset(idle, R"([{"from": "Idle", "to": "Idle"}])"),
       "condition"},
      {"no layers", json::object(), "no layers"},
      {"bad root bone", asset(idle, "[]", R"("rootMotion": "metarig/tail", )"), "metarig/tail"},
  };
  for (const Case& k : cases) {
    std::string error;
    EXPECT_FALSE(ParseAnimatorController(k.asset, model, &error)) << k.what;
    // The message must name what is wrong, so that the mistake can be found in a long asset.
    EXPECT_NE(error.find(k.message), std::string::npos) << k.what << ": " << error;
  }
}

// The wumble's own model and controller.
TEST_F(AnimationTest, TheWumbleControllerLoadsAndWalks) {
  const std::string path = std::string(WUMBLES_SOURCE_DIR) + "/assets/models/Wumble.controller.json";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  std::string error;
  auto c = LoadAnimatorController(path, &error);
  ASSERT_TRUE(c) << error;
  // The controller's asset brings its model along, so nothing else has to be loaded.
  GameObject& w = InstantiateModel(world(), c->model);
  ASSERT_TRUE(w.FindChild("metarig/hips/spine/neck/head/nose"));
  Animator& a = w.AddComponent<Animator>();
  a.SetController(c);
  // Game code sets these by name, and a name missing from the asset would be only a line in the
  // log there.
  for (const char* p :
       {"Speed", "AngularSpeed", "Direction", "Jump", "Dive", "BreakDance", "Spray", "ClimbJump", "Climb",
        "ClimbIdle", "Sit", "Prone", "ProneIdle", "Sleep", "Die", "ClimbSpeed", "ProneSpeed"})
    EXPECT_GE(a.ParameterId(p), 0) << p;
  a.Advance(0.1f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Locomotion.Idle"));
  a.SetFloat("Speed", 3.0f);
  // Two seconds, enough to leave Idle and to cover some ground in WalkRun.
  for (int i = 0; i < 120; ++i) a.Advance(1.0f / 60.0f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Locomotion.WalkRun"));
  // Facing yaw 0 it walks along +Z at walking pace, the hips over the root.
  EXPECT_GT(w.transform.Position().z, 0.3f);
  // The bounds are wide: they hold the direction and the rough pace, not an exact speed.
  EXPECT_LT(w.transform.Position().z, 2.0f);
  EXPECT_NEAR(w.transform.Position().x, 0.0f, 0.05f);
  EXPECT_NEAR(w.FindChild("metarig/hips")->transform.Position().z, w.transform.Position().z, 0.05f);
  a.SetInteger("Spray", 3);
  for (int i = 0; i < 20; ++i) a.Advance(1.0f / 60.0f);
  // Asks for the tag and not the name, so it does not depend on which state the value 3 leads to.
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("spray"));
  a.SetInteger("Spray", 0);
  // Standing and turning right (a direction of 90 degrees) turns on the spot.
  a.SetFloat("Speed", 0.0f);
  // Gives the spray and the walk time to end; the turn below has to begin from Idle.
  for (int i = 0; i < 90; ++i) a.Advance(1.0f / 60.0f);
  ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Locomotion.Idle"));
  const float yaw0 = w.transform.EulerAngles().y;
  // Comes to 450, with Speed still at 0, which leads to turning on the spot instead of walking.
  a.SetFloat("AngularSpeed", 90.0f / 0.2f);
  for (int i = 0; i < 60; ++i) a.Advance(1.0f / 60.0f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Locomotion.TurnOnSpot"));
  // The difference is wrapped, so a yaw that passes 360 does no harm, and a turn to the left would
  // come out near 270 or more and fail the upper bound.
  const float turned = WrapDegrees(w.transform.EulerAngles().y - yaw0);
  EXPECT_GT(turned, 40.0f);
  EXPECT_LT(turned, 100.0f);
}

}  // namespace
