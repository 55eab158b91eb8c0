// Per-frame cost of the engine itself: a scene of 2,000 objects with three
// components each (one turning, one bobbing, one idle) and 200 running tweens.
// Prints the median over many frames; nothing is rendered.

#include "platform/Engine.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace platform;

namespace {

class Spin : public Behaviour<Spin> {
  WUMBLES_COMPONENT(Spin)

 public:
  void Update() override { transform().Rotate({0, 45.0f * Engine::Get().time.deltaTime, 0}); }
};

class Bob : public Behaviour<Bob> {
  WUMBLES_COMPONENT(Bob)

 public:
  float phase = 0;
  void Update() override {
    phase += Engine::Get().time.deltaTime;
    vec3 p = transform().LocalPosition();
    p.y = 0.05f * std::sin(phase * 3.0f);
    transform().SetLocalPosition(p);
  }
};

class Idle : public Behaviour<Idle> {
  WUMBLES_COMPONENT(Idle)
};

std::unique_ptr<Engine> MakeScene() {
  auto engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(0, 0), std::make_unique<FakeDevice>(),
                                         std::make_unique<MemorySettingsStore>());
  World& world = engine->world;
  GameObject* parent = nullptr;
  for (int i = 0; i < 2000; ++i) {
    // Groups of ten under a parent, as creatures with their parts would be.
    GameObject& o = world.CreateObject("o" + std::to_string(i), i % 10 == 0 ? nullptr : parent);
    if (i % 10 == 0) parent = &o;
    o.transform.SetLocalPosition({static_cast<float>(i % 40) * 0.3f, 0, static_cast<float>(i / 40) * 0.3f});
    o.AddComponent<Spin>();
    o.AddComponent<Bob>().phase = static_cast<float>(i);
    o.AddComponent<Idle>();
    if (i % 10 == 5) {
      TweenOptions opt;
      opt.time = 1.5f;
      opt.ease = Ease::EaseInOutQuad;
      opt.loop = LoopType::PingPong;
      engine->tweens.ScaleTo(o, {1.2f, 1.2f, 1.2f}, opt);
    }
  }
  return engine;
}

void BM_EngineFrame(benchmark::State& state) {
  Log::SetEnabled(false);
  auto engine = MakeScene();
  engine->Step(1.0 / 60.0);
  for (auto _ : state) {
    engine->Step(1.0 / 60.0);
    // Touch every world matrix once, as the renderer would.
    float sum = 0;
    for (GameObject* root : engine->world.Roots())
      for (GameObject* child : root->Children()) sum += child->transform.LocalToWorld()[3].x;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["objects"] = static_cast<double>(engine->world.ObjectCount());
  state.counters["tweens"] = static_cast<double>(engine->tweens.Running());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
