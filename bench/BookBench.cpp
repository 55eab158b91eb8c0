// Picture book benchmark: the book ("Zukan") of a player who has found all
// forty wumbles, at 720 x 1280. Prints what opening it costs frame by frame
// while its models are dressed (one a frame, each drawn once into its box's
// picture), the median frame of a page of nine boxes once they stand, of a
// page gliding in after a flick, of the detail view (its model drawn every
// frame) and of the food list (six foods drawn every frame).
//   ./build/release/BookBench [frames]

#include "platform/Engine.h"
#include "platform/Window.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "scenes/Content.h"
#include "scenes/Scenes.h"
#include "state/DataManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Steady = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// One frame, drawing and waiting for the GPU included, in ms.
double Frame(Engine& engine) {
  const auto t0 = Steady::now();
  engine.Step(1.0 / 60.0);
  glFinish();
  return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}

std::vector<double> Frames(Engine& engine, int n, const std::function<void(int)>& before = {}) {
  std::vector<double> t;
  for (int i = 0; i < n; ++i) {
    if (before) before(i);
    t.push_back(Frame(engine));
  }
  return t;
}

void Print(const char* what, const std::vector<double>& t) {
  std::printf("%-40s median %.2f ms, worst %.2f ms (%zu frames)\n", what, Median(t),
              t.empty() ? 0.0 : *std::max_element(t.begin(), t.end()), t.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
  std::string error;
  auto window = Window::OpenHidden(720, 1280, error);
  if (!window) {
    std::fprintf(stderr, "BookBench: no GL context (%s)\n", error.c_str());
    return 1;
  }
  auto store = std::make_unique<MemorySettingsStore>();
  store->SetInt(DataManager::KEY_LEVEL, 37);
  store->SetInt(DataManager::KEY_PLAY_COUNT, 5);
  store->SetInt(DataManager::KEY_LANGUAGE, 1);
  for (int no = 1; no <= 40; ++no) store->SetInt(DataManager::WumbleKey(no), 2);
  Engine engine(std::make_unique<VirtualClock>(639336024000000000, 9 * 3600), std::make_unique<FakeDevice>(),
                std::move(store));
  engine.screen.Resize(720, 1280);
  engine.resources.SetRoot(Resources::DefaultRoot());
  RegisterRenderResources(engine.resources);
  auto physics = InstallPhysics(engine);
  auto animation = InstallAnimation(engine);
  Renderer renderer(engine);
  if (!renderer.Ok()) {
    std::fprintf(stderr, "BookBench: %s\n", renderer.Error().c_str());
    return 1;
  }
  engine.renderer = &renderer;
  if (!scenes::LoadContent(engine, error)) {
    std::fprintf(stderr, "BookBench: %s\n", error.c_str());
    return 1;
  }
  scenes::RegisterScenes(engine.scenes);

  const auto t0 = Steady::now();
  engine.scenes.LoadScene("Zukan");
  engine.scenes.ProcessPendingLoad(engine.world);
  const double build = std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
  std::printf("BookBench: Zukan 720x1280, %s\n", gl::RendererString().c_str());
  std::printf("%-40s %.2f ms\n", "building the scene", build);
  // Forty boxes dressed one a frame, the first page first.
  Print("opening: the 45 frames that dress", Frames(engine, 45));
  Frames(engine, 30);
  Print("a page of nine boxes, standing", Frames(engine, frames));
  std::printf("  last frame: %d cameras, %d draw calls, %d triangles\n", renderer.Stats().cameras,
              renderer.Stats().drawCalls, renderer.Stats().triangles);

  // A flick to the next page and its glide.
  engine.input.PushPointerDown({500.0f, 600.0f});
  Frame(engine);
  for (int i = 1; i <= 6; ++i) {
    engine.input.PushPointerMove({500.0f - 40.0f * static_cast<float>(i), 600.0f});
    Frame(engine);
  }
  engine.input.PushPointerUp({260.0f, 600.0f});
  Print("a page gliding in", Frames(engine, 40));

  GameObject* director = engine.world.Find("ZukanScript");
  if (director) director->SendMessage("DisplayWumble", 30);
  Frames(engine, 10);
  Print("the detail view, model drawn each frame", Frames(engine, frames));
  std::printf("  last frame: %d cameras, %d draw calls, %d triangles\n", renderer.Stats().cameras,
              renderer.Stats().drawCalls, renderer.Stats().triangles);
  if (director) {
    director->SendMessage("DeleteWumble");
    director->SendMessage("ShowFoodScrollView", true);
  }
  Frames(engine, 10);
  Print("the food list, six foods drawn each frame", Frames(engine, frames));
  engine.Shutdown();
  return 0;
}
