/*
 * Runs the physics world inside a stepped engine and checks rays, triggers, collisions and
 * character controllers against positions worked out by hand. The fixture installs the physics,
 * and small helpers place boxes that stay put and balls that move. Tests then set velocities or
 * move a controller, step the engine, and read back transforms or the callbacks a recorder has
 * logged. Changes to a transform reach the physics with a step or an explicit sync, whereas a
 * controller's moves act at once. Positions have small tolerances, except in the repeatability
 * test, which wants exact equality.
 */
#include "platform/physics/Physics.h"

#include "EngineFixture.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// Records every physics callback its object receives.
class ContactRecorder : public Behaviour<ContactRecorder> {
  WUMBLES_COMPONENT(ContactRecorder)
 public:
  // Each entry is a kind, a sign and the other object's name, such as "trigger+Food". One list for
  // all kinds keeps their order, so a test can compare the whole history.
  std::vector<std::string> events;
  // Kept whole because the event text has no room for the normal.
  std::vector<ControllerHit> hits;
  void OnCollisionEnter(const Collision& c) override { events.push_back("collide+" + c.other->name); }
  void OnCollisionExit(const Collision& c) override { events.push_back("collide-" + c.other->name); }
  void OnTriggerEnter(GameObject& o) override { events.push_back("trigger+" + o.name); }
  void OnTriggerExit(GameObject& o) override { events.push_back("trigger-" + o.name); }
  void OnControllerColliderHit(const ControllerHit& h) override {
    hits.push_back(h);
    events.push_back("hit+" + h.other->name);
  }
  [[nodiscard]] int Count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
};

class PhysicsTest : public EngineTest {
 protected:
  // The fixture owns the world it installs. As a member of the derived class it is destroyed
  // before the engine held by the base.
  PhysicsTest() : physics(InstallPhysics(*engine)) {}

  GameObject& Box(const std::string& name, vec3 pos, vec3 size, bool trigger = false) {
    // The position is the box's centre and size its full edge lengths, so a height of 1 at y 0.5
    // spans y 0 to 1. Without a Rigidbody the box stays where it is put.
    GameObject& o = world().CreateObject(name);
    o.transform.SetPosition(pos);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
  }
  // A moving body without gravity.
  GameObject& Ball(const std::string& name, vec3 pos, float radius, int layer = LAYER_DEFAULT) {
    // With gravity off and rotation frozen, the ball moves only by the velocity a test gives it or
    // by contacts, which keeps its path easy to predict.
    GameObject& o = world().CreateObject(name);
    o.layer = layer;
    o.transform.SetPosition(pos);
    o.AddComponent<SphereCollider>().radius = radius;
    auto& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.freezeRotation = true;
    return o;
  }

  std::unique_ptr<PhysicsWorld> physics;
};

TEST_F(PhysicsTest, RayStraightDownHitsTheTopOfABox) {
  GameObject& box = Box("Table", {1, 0.5f, 2}, {2, 1, 2});
  box.tag = "Obstacle";
  // The box's top is at 0.5 + 0.5 = 1, so a ray from y 10 travels 9.
  const auto hit = physics->Raycast(vec3(1, 10, 2), vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject.get(), &box);
  EXPECT_EQ(hit->collider->gameObject().tag, "Obstacle");
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  // The bounds give the same top.
  const ColliderBounds b = hit->collider->bounds();
  // Extents are half sizes, so centre plus extents is the top face.
  EXPECT_NEAR(b.center.y + b.extents.y, 1.0f, 1e-3f);
  EXPECT_NEAR(b.size().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsTest, RayLimitsMasksAndTriggers) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& zone = Box("Zone", {0, 2, 0}, {1, 1, 1}, /*trigger=*/true);
  GameObject& cam = Box("CamTarget", {0, 4, 0}, {1, 1, 1});
  cam.layer = LAYER_CAMERA;
  struct Case {
    const char* what;
    float length;
    uint32_t mask;
    const char* expected;  // nullptr: no hit
  };
  // From y 5 downwards the ray meets CamTarget's top at 4.5, the trigger Zone at 2.5 and the floor
  // at 0. A length of 0.4 therefore ends short of the 0.5 to CamTarget, and with the camera layer
  // masked out the floor needs a length of 5.
  const Case cases[] = {
      {"no limit hits the first solid", INFINITE_DISTANCE, ALL_LAYERS, "CamTarget"},
      {"too short reaches nothing", 0.4f, ALL_LAYERS, nullptr},
      {"masked layer is skipped, trigger ignored", INFINITE_DISTANCE, ~(1u << LAYER_CAMERA), "Floor"},
      {"just long enough", 5.01f, ~(1u << LAYER_CAMERA), "Floor"},
      {"just too short", 4.99f, ~(1u << LAYER_CAMERA), nullptr},
  };
  for (const Case& c : cases) {
    const auto hit = physics->Raycast(vec3(0, 5, 0), vec3(0, -1, 0), c.length, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.what;
    } else {
      // ASSERT, not EXPECT, as the next line reads through the hit.
      ASSERT_TRUE(hit) << c.what;
      EXPECT_EQ(hit->gameObject->name, c.expected) << c.what;
    }
  }
  // Triggers are hit only when asked for.
  const auto withTriggers = physics->Raycast(Ray{vec3(0, 5, 0), vec3(0, -1, 0)}, INFINITE_DISTANCE,
                                             ~(1u << LAYER_CAMERA), /*hitTriggers=*/true);
  ASSERT_TRUE(withTriggers);
  // With CamTarget masked out, the zone at 2.5 is nearer than the floor.
  EXPECT_EQ(withTriggers->gameObject.get(), &zone);
  // A disabled collider is out of the world at once.
  cam.GetComponent<BoxCollider>()->SetEnabled(false);
  // No Step comes between disabling and casting. The zone is passed over again because this call
  // doesn't ask for triggers.
  EXPECT_EQ(physics->Raycast(vec3(0, 5, 0), vec3(0, -1, 0))->gameObject->name, "Floor");
}

TEST_F(PhysicsTest, TriangleMeshesAreHitAndWalkedOn) {
  auto quad = std::make_shared<TriangleMesh>();
  quad->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Two triangles share the diagonal from corner 0 to corner 2 and make a flat 10 by 10 square.
  quad->indices = {0, 1, 2, 0, 2, 3};
  GameObject& ground = world().CreateObject("Ground");
  ground.transform.SetPosition({0, 0.5f, 0});
  ground.AddComponent<MeshCollider>().mesh = quad;
  const auto hit = physics->Raycast(vec3(1, 3, 1), vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->collider->bounds().max().y, 0.5f, 0.05f);
  // x 6 lies beyond the square's edge at 5.
  EXPECT_FALSE(physics->Raycast(vec3(6, 3, 1), vec3(0, -1, 0)));
  GameObject& w = world().CreateObject("Wumble");
  w.transform.SetPosition({0, 0.52f, 0});
  auto& cc = w.AddComponent<CharacterController>();
  cc.radius = 0.1f;
  cc.height = 0.3f;
  // The centre is half the height above the origin, so the object's position is at its feet. They
  // start 0.02 above the ground.
  cc.center = {0, 0.15f, 0};
  for (int i = 0; i < 30; ++i) {
    cc.SimpleMove({1, 0, 0});
    Step();
  }
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(w.transform.Position().y, 0.5f, 0.03f);
  EXPECT_GT(w.transform.Position().x, 0.3f);
}

TEST_F(PhysicsTest, RayThroughTheScreenCentreHitsWhatTheCameraLooksAt) {
  GameObject& camObj = world().CreateObject("Main Camera");
  camObj.tag = "MainCamera";
  camObj.transform.SetPosition({0, 1, -5});
  const Camera& camera = camObj.AddComponent<Camera>();
  GameObject& target = Box("BODY", {0, 1, 0}, {1, 1, 1});
  const vec2 centre(engine->screen.width / 2.0f, engine->screen.height / 2.0f);
  auto hit = physics->RaycastFromScreen(camera, centre, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject.get(), &target);
  // The camera looks along positive z, so it sees the face at 0 - 0.5.
  EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f);
  // A point near the screen's corner misses the small box.
  EXPECT_FALSE(physics->RaycastFromScreen(camera, vec2(2, 2), 100.0f));
}

TEST_F(PhysicsTest, MovedObjectsCountAfterTheStepOrAnExplicitSync) {
  GameObject& box = Box("Crate", {0, 0, 0}, {1, 1, 1});
  Step();
  box.transform.SetPosition({5, 0, 0});
  // The physics still sees the crate where the last step left it...
  EXPECT_TRUE(physics->Raycast(vec3(0, 5, 0), vec3(0, -1, 0)));
  physics->SyncTransforms();
  EXPECT_FALSE(physics->Raycast(vec3(0, 5, 0), vec3(0, -1, 0)));
  EXPECT_TRUE(physics->Raycast(vec3(5, 5, 0), vec3(0, -1, 0)));
  // ...and a scaled object is rebuilt with its new size.
  box.transform.SetLocalScale({4, 1, 1});
  Step();
  // Scaled by 4 around x 5, the crate spans 3 to 7. At its old size it would have ended at 5.5,
  // and this ray would miss.
  EXPECT_TRUE(physics->Raycast(vec3(6.9f, 5, 0), vec3(0, -1, 0)));
}

TEST_F(PhysicsTest, TriggerFiresOnceOnEntryAndOnceOnExit) {
  GameObject& food = Box("Food", {0, 0, 3}, {1, 1, 1}, /*trigger=*/true);
  auto& foodLog = food.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("CamTarget", {0, 0, 0}, 0.2f);
  auto& ballLog = ball.AddComponent<ContactRecorder>();
  ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
  Step(90);  // passes through the trigger
  // Comparing the whole list also rules out repeated events while the ball is inside.
  EXPECT_EQ(ballLog.events, (std::vector<std::string>{"trigger+Food", "trigger-Food"}));
  // The food has no Rigidbody of its own, yet is told about the ball just the same.
  EXPECT_EQ(foodLog.events, (std::vector<std::string>{"trigger+CamTarget", "trigger-CamTarget"}));
  // A trigger does not stop the body.
  EXPECT_GT(ball.transform.Position().z, 3.5f);
}

TEST_F(PhysicsTest, TriggerStaysEnteredWhileTheBodyRestsInside) {
  GameObject& zone = Box("FLOOR", {0, 0, 0}, {4, 1, 4}, /*trigger=*/true);
  GameObject& ball = Ball("Wumble", {0, 3, 0}, 0.2f);
  auto& log = ball.AddComponent<ContactRecorder>();
  ball.GetComponent<Rigidbody>()->SetVelocity({0, -6, 0});
  Step(30);
  // The ball has to be stopped while its centre is between y -0.5 and 0.5, or the bounds check
  // below fails.
  ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Step(30);
  // The list must hold the entry alone: resting inside neither repeats it nor causes an exit.
  EXPECT_EQ(log.events, (std::vector<std::string>{"trigger+FLOOR"}));
  EXPECT_TRUE(zone.GetComponent<BoxCollider>()->bounds().Contains(ball.transform.Position()));
}

TEST_F(PhysicsTest, CameraLayerPassesThroughWumblesButStopsAtAWall) {
  physics->IgnoreLayerCollision(LAYER_CAMERA, LAYER_WUMBLE);
  // Asked with the layers swapped, because the setting belongs to the pair and not to one
  // direction.
  EXPECT_TRUE(physics->GetIgnoreLayerCollision(LAYER_WUMBLE, LAYER_CAMERA));
  GameObject& wumble = Box("Wumble", {0, 0, 2}, {1, 1, 1});
  wumble.layer = LAYER_WUMBLE;
  GameObject& wall = Box("Wall", {0, 0, 6}, {4, 4, 1});
  wall.tag = "Wall";
  GameObject& target = Ball("CamTarget", {0, 0, 0}, 0.25f, LAYER_CAMERA);
  auto& log = target.AddComponent<ContactRecorder>();
  auto& rb = *target.GetComponent<Rigidbody>();
  rb.SetVelocity({0, 0, 4});
  Step(120);
  const float z = target.transform.Position().z;
  // Had the wumble blocked it, the ball would have stopped at 1.5 - 0.25 = 1.25.
  EXPECT_GT(z, 3.0f) << "passed the wumble";
  // The wall's near face is at 6 - 0.5 = 5.5, so the ball's centre should rest near 5.25. The
  // range allows 0.05 too far and 0.3 too short.
  EXPECT_LT(z, 5.5f - 0.25f + 0.05f) << "stopped at the wall's face";
  EXPECT_GT(z, 5.5f - 0.25f - 0.3f);
  EXPECT_LT(rb.velocity().z, 0.1f);
  EXPECT_EQ(log.Count("collide+Wall"), 1);
  EXPECT_EQ(log.Count("collide+Wumble"), 0);
  // Setting the velocity to zero stops it; with gravity off it stays put.
  rb.SetVelocity({0, 0, -1});
  // Backing away from the wall ends the contact, which the exit count below relies on.
  Step(30);
  rb.SetVelocity({0, 0, 0});
  const vec3 at = target.transform.Position();
  Step(60);
  EXPECT_NEAR(glm::distance(at, target.transform.Position()), 0.0f, 1e-4f);
  EXPECT_EQ(log.Count("collide-Wall"), 1);
  // Collisions between the layers can be switched back on.
  physics->IgnoreLayerCollision(LAYER_CAMERA, LAYER_WUMBLE, false);
  EXPECT_FALSE(physics->GetIgnoreLayerCollision(LAYER_CAMERA, LAYER_WUMBLE));
}

TEST_F(PhysicsTest, GravityPullsABodyOntoTheFloor) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& coin = Ball("Coin", {0, 2, 0}, 0.1f);
  // Ball switches gravity off, so it has to be turned on here.
  coin.GetComponent<Rigidbody>()->useGravity = true;
  auto& log = coin.AddComponent<ContactRecorder>();
  Step(120);
  // A resting ball's centre is one radius above the floor's top at 0.
  EXPECT_NEAR(coin.transform.Position().y, 0.1f, 0.03f);
  EXPECT_EQ(log.Count("collide+Floor"), 1);
}

TEST_F(PhysicsTest, ControllerWalkingIntoAWallReportsTheHitAndStops) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& wall = Box("Wall", {0, 1, 3}, {10, 2, 0.5f});
  wall.tag = "Wall";
  GameObject& w = world().CreateObject("Wumble");
  w.transform.SetPosition({0, 0, 0});
  auto& cc = w.AddComponent<CharacterController>();
  cc.radius = 0.2f;
  cc.height = 0.6f;
  cc.center = {0, 0.3f, 0};
  cc.stepOffset = 0.1f;
  auto& log = w.AddComponent<ContactRecorder>();
  // 120 moves of 0.05 would reach z 6 if nothing were in the way. The engine is never stepped
  // here, so the hits recorded below come from Move itself.
  for (int i = 0; i < 120; ++i) cc.Move({0, 0, 0.05f});
  // The wall's face is at z 2.75; the capsule's front stops there.
  EXPECT_NEAR(w.transform.Position().z, 2.75f - 0.2f, 0.03f);
  EXPECT_NEAR(w.transform.Position().y, 0.0f, 0.015f) << "stays on the floor, a skin's width above it";
  ASSERT_FALSE(log.hits.empty());
  // The first hit must be the wall: standing on the floor may not be reported ahead of it.
  EXPECT_EQ(log.hits.front().other.get(), &wall);
  EXPECT_EQ(log.hits.front().other->tag, "Wall");
  // The normal points from the wall back at the walker.
  EXPECT_LT(log.hits.front().normal.z, -0.9f);
  EXPECT_TRUE(cc.collisionFlags() & COLLIDED_SIDES);
  // Walking at the wall at an angle slides along it.
  const float x0 = w.transform.Position().x;
  // The moves ask for 20 * 0.05 = 1 along x. At least half must survive the slide, while z may not
  // creep into the wall.
  for (int i = 0; i < 20; ++i) cc.Move({0.05f, 0, 0.05f});
  EXPECT_GT(w.transform.Position().x - x0, 0.5f);
  EXPECT_LT(w.transform.Position().z, 2.75f - 0.2f + 0.005f);
}

TEST_F(PhysicsTest, ControllerClimbsAStepAndLandsWithGravity) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // Its top is at 0.05 + 0.05 = 0.1, below the step offset of 0.15, and it spans z 1 to 3.
  Box("Step", {0, 0.05f, 2}, {4, 0.1f, 2});
  GameObject& w = world().CreateObject("Wumble");
  auto& cc = w.AddComponent<CharacterController>();
  cc.radius = 0.2f;
  cc.height = 0.6f;
  cc.center = {0, 0.3f, 0};
  cc.stepOffset = 0.15f;
  // 40 * 0.05 = 2, which ends on top of the step without reaching its far edge.
  for (int i = 0; i < 40; ++i) cc.Move({0, 0, 0.05f});
  EXPECT_GT(w.transform.Position().z, 1.5f);
  EXPECT_NEAR(w.transform.Position().y, 0.1f, 0.025f);
  // Walking off the step and falling with SimpleMove lands on the floor.
  for (int i = 0; i < 120; ++i) {
    cc.SimpleMove({0, 0, 3});
    Step();
  }
  EXPECT_NEAR(w.transform.Position().y, 0.0f, 0.025f);
  EXPECT_TRUE(cc.isGrounded());
}

TEST_F(PhysicsTest, ControllerTriggersAndRemovalAtRunTime) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& area = Box("ResetArea", {0, 0.5f, 2}, {2, 1, 1}, /*trigger=*/true);
  GameObject& w = world().CreateObject("Wumble");
  auto& cc = w.AddComponent<CharacterController>();
  cc.radius = 0.2f;
  cc.height = 0.6f;
  cc.center = {0, 0.3f, 0};
  auto& log = w.AddComponent<ContactRecorder>();
  // The walk ends near z 2, inside the area's 1.5 to 2.5, so there is an entry but no exit yet.
  for (int i = 0; i < 40; ++i) {
    cc.Move({0, 0, 0.05f});
    Step();
  }
  EXPECT_EQ(log.Count("trigger+ResetArea"), 1);
  EXPECT_EQ(log.Count("hit+ResetArea"), 0) << "the controller walks through triggers";
  // Removing the controller takes it out of the world; rays go through.
  const size_t before = physics->BodyCount();
  world().Destroy(cc);
  // The removal is checked only after a step has followed Destroy.
  Step();
  EXPECT_EQ(physics->BodyCount(), before - 1);
  EXPECT_EQ(physics->Raycast(w.transform.Position() + vec3(0, 5, 0), vec3(0, -1, 0))->gameObject->name,
            "Floor");
  // Destroying a trigger while something is inside it ends quietly.
  world().Destroy(area);
  Step(2);
}

// The same scene stepped the same way ends in exactly the same place.
TEST_F(PhysicsTest, StepsAreRepeatable) {
  // Builds the scene and its physics from nothing in the given engine, so that both runs share
  // only this code.
  auto run = [](Engine& e) {
    auto p = InstallPhysics(e);
    GameObject& floor = e.world.CreateObject("Floor");
    floor.transform.SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {10, 1, 10};
    std::vector<GameObject*> coins;
    for (int i = 0; i < 5; ++i) {
      GameObject& c = e.world.CreateObject("Coin");
      // Each coin is shifted and tilted a little more than the last, so they tumble onto each
      // other. The fifth starts at (0.2, 2.2, 0.08).
      c.transform.SetPosition({0.05f * i, 1.0f + 0.3f * i, 0.02f * i});
      c.transform.SetEulerAngles({10.0f * i, 20.0f * i, 0});
      c.AddComponent<BoxCollider>().size = {0.2f, 0.05f, 0.2f};
      c.AddComponent<Rigidbody>();
      coins.push_back(&c);
    }
    for (int i = 0; i < 90; ++i) e.Step(1.0 / 60.0);
    std::vector<vec3> out;
    for (GameObject* c : coins) out.push_back(c->transform.Position());
    // Clears the objects while p still exists, as p goes away on return.
    e.world.Clear();
    return out;
  };
  // The fixture has already installed a physics world in this engine; it goes first so that run
  // can install its own.
  physics.reset();
  const auto first = run(*engine);
  // The second run gets a new engine with its clock at the start value, so nothing left over from
  // the first can influence it.
  engine.reset();
  engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStartTicks, 0),
                                    std::make_unique<FakeDevice>(), nullptr);
  const auto second = run(*engine);
  ASSERT_EQ(first.size(), second.size());
  // Exact comparison on purpose: a tolerance would hide small drift between the runs.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

}  // namespace
