// Physics cost of a busy room: 7 wumbles walking with character controllers
// (turning when they bump into walls), 100 trigger objects (food) and 60 ray
// casts through screen points per frame, plus the camera target body. One
// benchmark iteration is one engine frame.
//
//   build/release/PhysicsBench            (time per frame is the "Time" column)

#include "platform/Engine.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace platform;

namespace {

// Walks forward; a wall sends it off in a new direction.
class Walker : public Behaviour<Walker> {
  WUMBLES_COMPONENT(Walker)
 public:
  float speed = 1.0f;
  int hits = 0;
  void Update() override {
    // Used without a null check, so the object must carry a CharacterController; Room adds one
    // before the Walker.
    auto* cc = GetComponent<CharacterController>();
    const float dt = Engine::Get().time.deltaTime;
    // The downward part is a constant 0.5 units a second, so no falling speed builds up here.
    cc->Move(transform().Forward() * speed * dt + vec3(0, -0.5f * dt, 0));
  }
  void OnControllerColliderHit(const ControllerHit& hit) override {
    // The floor and the tables carry other tags, so touching them changes neither the count nor
    // the heading.
    if (hit.other && hit.other->CompareTag("Wall")) {
      ++hits;
      // The count is already raised here, so successive turns are 127, 164, 201, 238 and then 90
      // degrees (hits = 5 leaves remainder 0). The angle depends on the count alone, with no
      // random source.
      transform().Rotate({0, 90.0f + 37.0f * static_cast<float>(hits % 5), 0}, Space::World);
    }
  }
};

class Room {
 public:
  Room() {
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(0, 0), std::make_unique<FakeDevice>(),
                                      nullptr);
    physics = InstallPhysics(*engine);
    physics->IgnoreLayerCollision(LAYER_CAMERA, LAYER_WUMBLE);
    World& w = engine->world;
    auto box = [&](const char* name, const char* tag, vec3 pos, vec3 size,
                   bool trigger = false) -> GameObject& {
      GameObject& o = w.CreateObject(name);
      o.tag = tag;
      o.transform.SetPosition(pos);
      auto& b = o.AddComponent<BoxCollider>();
      b.size = size;
      b.isTrigger = trigger;
      return o;
    };
    // The floor is one unit thick and centred at -0.5, so its top lies at y = 0. The walls' inner
    // faces stand 7 units from the middle in x and 10 in z (7.2 or 10.2 less half of 0.4).
    box("FLOOR", "Floor", {0, -0.5f, 0}, {14.4f, 1, 20.4f});
    box("Wall", "Wall", {7.2f, 4.5f, 0}, {0.4f, 9, 20.4f});
    box("Wall", "Wall", {-7.2f, 4.5f, 0}, {0.4f, 9, 20.4f});
    box("Wall", "Wall", {0, 4.5f, 10.2f}, {14.4f, 9, 0.4f});
    box("Wall", "Wall", {0, 4.5f, -10.2f}, {14.4f, 9, 0.4f});
    for (int i = 0; i < 12; ++i)
      box("Table", "Obstacle", {-5.0f + (i % 4) * 3.3f, 0.4f, -6.0f + (i / 4) * 6.0f}, {1.2f, 0.8f, 0.8f});
    for (int i = 0; i < 100; ++i)
      box("Food", "Food", {-6.5f + (i % 10) * 1.4f, 0.05f, -9.0f + (i / 10) * 1.9f}, {0.1f, 0.1f, 0.1f},
          true);
    for (int i = 0; i < 7; ++i) {
      GameObject& wumble = w.CreateObject("Wumble");
      wumble.layer = LAYER_WUMBLE;
      // Wumble 4, for example, starts at x = 1, z = 1.5. None of the seven starts lies inside a
      // table.
      wumble.transform.SetPosition({-3.0f + i, 0.01f, 1.5f * (i % 3)});
      wumble.transform.SetEulerAngles({0, 51.0f * i, 0});
      auto& cc = wumble.AddComponent<CharacterController>();
      cc.radius = 0.07f;
      cc.height = 0.25f;
      // Half the height, which puts the controller's bottom at the object's origin, 0.01 above the
      // floor at the start.
      cc.center = {0, 0.125f, 0};
      cc.stepOffset = 0.03f;
      wumble.AddComponent<Walker>().speed = 0.6f + 0.1f * i;
      GameObject& body = w.CreateObject("BODY", &wumble);
      body.layer = LAYER_WUMBLE;
      auto& cap = body.AddComponent<CapsuleCollider>();
      cap.radius = 0.075f;
      cap.height = 0.26f;
      cap.center = {0, 0.125f, 0};
    }
    GameObject& target = w.CreateObject("CamTarget");
    target.layer = LAYER_CAMERA;
    target.transform.SetPosition({0, 3, 0});
    target.AddComponent<SphereCollider>().radius = 0.3f;
    auto& rb = target.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.freezeRotation = true;
    rb.SetVelocity({0.3f, 0, 0.5f});
    GameObject& cam = w.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform.SetPosition({0, 4, -9});
    cam.transform.SetEulerAngles({20, 0, 0});
    camera = &cam.AddComponent<Camera>();
  }

  void Frame() {
    engine->Step(1.0 / 60.0);
    // The taps and the camera's looks of a frame, many times over.
    for (int i = 0; i < 60; ++i) {
      // The points depend only on i and the screen size, so each frame casts the same 60 rays.
      const vec2 p(static_cast<float>((i * 37) % engine->screen.width),
                   static_cast<float>((i * 71) % engine->screen.height));
      benchmark::DoNotOptimize(physics->RaycastFromScreen(*camera, p, 100.0f));
    }
  }

  // Members are destroyed in reverse order, so the physics world goes before the engine it was
  // installed in.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<PhysicsWorld> physics;
  Camera* camera = nullptr;
};

void BM_BusyRoomFrame(benchmark::State& state) {
  Room room;
  for (int i = 0; i < 60; ++i) room.Frame();  // settle
  for (auto _ : state) room.Frame();
  state.counters["bodies"] = static_cast<double>(room.physics->BodyCount());
  int hits = 0;
  // The hits of the settling frames are included and the total grows with the number of
  // iterations, so this is not a per-frame rate.
  for (const Walker* w : room.engine->world.FindObjectsOfType<Walker>()) hits += w->hits;
  state.counters["wallHits"] = hits;
}
BENCHMARK(BM_BusyRoomFrame)->Unit(benchmark::kMicrosecond);

void BM_RaycastThroughScreen(benchmark::State& state) {
  Room room;
  // The only step in this benchmark: the timed loop casts against a room that no longer moves.
  room.Frame();
  int i = 0;
  for (auto _ : state) {
    // 37 shares no factor with 405, nor 71 with 720, so the points repeat only after 6,480 casts.
    const vec2 p(static_cast<float>((i * 37) % 405), static_cast<float>((i * 71) % 720));
    benchmark::DoNotOptimize(room.physics->RaycastFromScreen(*room.camera, p, 100.0f));
    ++i;
  }
}
BENCHMARK(BM_RaycastThroughScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
