// Room benchmark: the room ("Main") as a player at a high level sees it,
// with the workload of the comparison scene: 7 wumbles walking, 100 food on
// the floor, 60 hearts on screen, two looping particle bursts of 30 and the
// text box typing. Prints the median frame time at 720 x 1280 (game step,
// drawing, and waiting for the GPU) and how it splits: game logic (every
// component's hooks, timed sequences, delayed calls, tweens), physics,
// animation, audio and drawing.
//   ./build/release/RoomBench [--size WxH] [--present] [--screenshot FILE] [frames]
//   ./build/release/RoomBench --headless [frames]   (no window: logic only)
// --present opens a window on the display (e.g. Xvfb) and shows every frame
// in it, as a player's window does; the frame's time then includes the swap.
// Without it the frames stay in a hidden offscreen buffer.

#include "platform/Engine.h"
#include "platform/Ticks.h"
#include "platform/Window.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Gl.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphics.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"
#include "story/TextManager.h"
#include "world/TimeManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef __linux__
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#endif

namespace {

using namespace platform;
using Steady = std::chrono::steady_clock;

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Times one of the engine's stages; the renderer's includes waiting for the
// GPU, so that its share is the drawing's whole cost.
class TimedStage final : public FrameStage {
 public:
  TimedStage(FrameStage* inner, bool finishGl) : inner(inner), finishGl(finishGl) {}
  void Step(float deltaTime) override {
    const auto t0 = Steady::now();
    inner->Step(deltaTime);
    if (finishGl) glFinish();
    spent += Steady::now() - t0;
  }
  FrameStage* inner;
  bool finishGl;
  Steady::duration spent{};
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// A save of a player at level 30 with every wumble up to 30 found, seven
// allowed in the room and the arrival clock full, so that seven walk in.
// 2026-12-23 15:00 local (+09:00): daylight, no start-up message.
constexpr int64_t kBenchTicks = 639336024000000000;

std::unique_ptr<SettingsStore> HighLevelSave() {
  auto store = std::make_unique<MemorySettingsStore>();
  store->SetInt(DataManager::KEY_LEVEL, 30);
  store->SetInt(DataManager::KEY_POINT, 1000);
  store->SetInt(DataManager::KEY_MAX_WUMBLE, 7);
  store->SetInt(DataManager::KEY_PLAY_COUNT, 5);
  store->SetInt(DataManager::KEY_LANGUAGE, 1);
  store->SetFloat(DataManager::KEY_COUNTUP, 7 * 60.0f);
  for (int no = 1; no <= 40; ++no) store->SetInt(DataManager::WumbleKey(no), no <= 30 ? 1 : -1);
  store->SetInt(DataManager::KEY_NEWEST_WUMBLE, 31);
  // Last here 50 s ago (no food of its own): the clock is full, nothing else happens.
  store->SetString(DataManager::lastTimeData, FormatTicks(kBenchTicks - 50 * 10'000'000LL));
  return store;
}

void AddBurst(World& world, const char* name, vec3 at, const char* texture) {
  auto& o = world.CreateObject(name);
  o.transform.SetPosition(at);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.bursts = {{0.0f, 30}};
  ps.looping = true;
  ps.duration = 1.0f;
  ps.maxParticles = 30;
  ps.startSpeed = {1.0f, 1.8f};
  ps.startLifetime = {0.8f, 1.0f};
  ps.startSize = {0.15f, 0.25f};
  ps.drag = 1.5f;
  ps.texture = Texture::LoadCached(AssetPath(texture));
}

// CPU time (user + system) the process has spent so far, split into the
// calling thread's and all other threads' (the GL driver's workers), in ms.
// Steadier than wall time on a busy machine.
struct CpuSplit {
  double calling = 0.0, others = 0.0;
};

CpuSplit CpuTimes() {
  CpuSplit split;
#ifdef __linux__
  const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const std::string self = std::to_string(gettid());
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/stat");
      std::string line;
      std::getline(in, line);
      // Fields after the command name (which may hold spaces): utime and stime are the 12th and 13th.
      const size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      std::string field;
      double utime = 0, stime = 0;
      for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i == 12) utime = std::stod(field);
        if (i == 13) stime = std::stod(field);
      }
      (self == e->d_name ? split.calling : split.others) += (utime + stime) * tick;
    }
    closedir(dir);
  }
#endif
  return split;
}

int CountHearts(World& world) {
  int n = 0;
  if (GameObject* box = world.Find("HeartBox"))
    for (GameObject* o : box->Children()) n += o->ActiveInHierarchy() ? 1 : 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false, present = false;
  const char* screenshot = nullptr;  // the last frame, as a PNG
  int frames = 300, width = 720, height = 1280;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(argv[i], "--present") == 0) {
      present = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "RoomBench: --size takes WxH, e.g. 405x720\n");
        return 2;
      }
    } else {
      frames = std::max(10, std::atoi(argv[i]));
    }
  }
  std::unique_ptr<Window> window;
  if (!headless) {
    std::string error;
    window =
        present ? Window::Open("wumbles", width, height, error) : Window::OpenHidden(width, height, error);
    if (!window) {
      std::fprintf(stderr, "RoomBench: no GL context (%s); try --headless\n", error.c_str());
      return 1;
    }
  }
  auto clock = std::make_unique<VirtualClock>(kBenchTicks, 9 * 3600);
  Engine engine(std::move(clock), std::make_unique<FakeDevice>(), HighLevelSave());
  engine.headless = headless;
  engine.screen.Resize(width, height);
  engine.resources.SetRoot(Resources::DefaultRoot());
  RegisterRenderResources(engine.resources);
  auto physics = InstallPhysics(engine);
  auto animation = InstallAnimation(engine);
  auto audio = headless ? nullptr : InstallAudio(engine);
  std::unique_ptr<Renderer> renderer;
  if (window) {
    renderer = std::make_unique<Renderer>(engine);
    if (!renderer->Ok()) {
      std::fprintf(stderr, "RoomBench: %s\n", renderer->Error().c_str());
      return 1;
    }
    engine.renderer = renderer.get();
  }
  if (std::string error; !scenes::LoadContent(engine, error)) {
    std::fprintf(stderr, "RoomBench: %s\n", error.c_str());
    return 1;
  }
  scenes::RegisterScenes(engine.scenes);
  engine.scenes.LoadScene("Main");
  engine.scenes.ProcessPendingLoad(engine.world);
  for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);

  // The workload: food, hearts, particles and a long run of text rows.
  World& world = engine.world;
  GameObject* common = world.Find("Common");
  if (auto* time = common ? common->GetComponent<TimeManager>() : nullptr) time->CreateFood(100);
  if (common) common->SendMessage("createHeart", 60);
  AddBurst(world, "BenchBurstA", {-1.5f, 2.0f, 0.0f}, "textures/Particles/Heart.png");
  AddBurst(world, "BenchBurstB", {1.5f, 2.0f, 2.0f}, "textures/Particles/Sparkle.png");
  auto* text = common ? common->GetComponent<TextManager>() : nullptr;
  // One long line typed over and over (no row methods run).
  const std::string line =
      "わんぶるたちが へやの なかを あるいています。/ハートを あつめて レベルを あげましょう。";
  auto keepTyping = [&] {
    if (text && !text->IsShowingText) text->DirectDeisplayText(line);
  };
  keepTyping();
  for (int i = 0; i < 60; ++i) {
    keepTyping();
    engine.Step(1.0 / 60.0);
  }
  if (renderer) glFinish();

  // Wrap the stages only now, so that the warm-up is not counted.
  TimedStage physicsT(engine.physics, false), animationT(engine.animation, false);
  std::unique_ptr<TimedStage> audioT, renderT;
  engine.physics = &physicsT;
  engine.animation = &animationT;
  if (engine.audio) {
    audioT = std::make_unique<TimedStage>(engine.audio, false);
    engine.audio = audioT.get();
  }
  if (engine.renderer) {
    renderT = std::make_unique<TimedStage>(engine.renderer, true);
    engine.renderer = renderT.get();
  }
  std::vector<double> total, logic, phys, anim, draw;
  const CpuSplit cpuBefore = CpuTimes();
  for (int i = 0; i < frames; ++i) {
    keepTyping();
    const auto before =
        std::make_tuple(physicsT.spent, animationT.spent, audioT ? audioT->spent : Steady::duration{},
                        renderT ? renderT->spent : Steady::duration{});
    const auto t0 = Steady::now();
    engine.Step(1.0 / 60.0);
    if (present && window) window->Present();
    const auto whole = Steady::now() - t0;
    const auto p = physicsT.spent - std::get<0>(before);
    const auto a = animationT.spent - std::get<1>(before);
    const auto s = (audioT ? audioT->spent : Steady::duration{}) - std::get<2>(before);
    const auto r = (renderT ? renderT->spent : Steady::duration{}) - std::get<3>(before);
    total.push_back(Ms(whole));
    phys.push_back(Ms(p));
    anim.push_back(Ms(a));
    draw.push_back(Ms(r));
    logic.push_back(Ms(whole - p - a - s - r));
  }
  const CpuSplit cpuAfter = CpuTimes();
  engine.physics = physicsT.inner;
  engine.animation = animationT.inner;
  if (audioT) engine.audio = audioT->inner;
  if (renderT) engine.renderer = renderT->inner;

  int wumbles = 0, food = 0;
  if (GameObject* o = world.Find("WumbleFolder"))
    for (GameObject* c : o->Children()) wumbles += c->ActiveInHierarchy() ? 1 : 0;
  if (GameObject* o = world.Find("FoodBox"))
    for (GameObject* c : o->Children()) food += c->ActiveInHierarchy() ? 1 : 0;
  const double median = Median(total);
  const double logicMedian = Median(logic);
  std::printf("RoomBench: Main %dx%d, %d frames, %s%s\n", engine.screen.width, engine.screen.height, frames,
              headless ? "headless" : gl::RendererString().c_str(),
              present ? ", presented to the window" : "");
  std::printf("workload: %d wumbles, %d food, %d hearts, 2 particle bursts, text typing\n", wumbles, food,
              CountHearts(world));
  std::printf("median frame: %.3f ms (p10 %.3f, p90 %.3f)\n", median, Percentile(total, 0.1),
              Percentile(total, 0.9));
  std::printf("median game logic: %.3f ms = %.1f %% of the frame, %.2f %% of a 60 fps frame\n", logicMedian,
              median > 0 ? 100.0 * logicMedian / median : 0.0, 100.0 * logicMedian / (1000.0 / 60.0));
  std::printf("median physics %.3f ms, animation %.3f ms, drawing %.3f ms\n", Median(phys), Median(anim),
              Median(draw));
  if (renderer) {
    const auto& stats = renderer->Stats();
    std::printf("last frame: %d draw calls (%d meshes off screen), %d triangles, %d cameras\n",
                stats.drawCalls, stats.culled, stats.triangles, stats.cameras);
    if (stats.fragments >= 0) std::printf("fragment shader runs: %lld\n", stats.fragments);
  }
  std::printf("CPU per frame: calling thread %.2f ms, other threads %.2f ms\n",
              (cpuAfter.calling - cpuBefore.calling) / frames, (cpuAfter.others - cpuBefore.others) / frames);
  if (renderer && screenshot && !renderer->SaveScreenshot(screenshot)) return 1;
  engine.Shutdown();
  return 0;
}
