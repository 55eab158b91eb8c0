// Render benchmark: the sample scene "Sandbox" at 720 x 1280 on whatever GL
// the machine gives (SDL's offscreen driver first). Prints the median frame
// time of the whole frame (game step, drawing, and waiting for the GPU to
// finish) with the GL renderer string.
//   ./build/release/RenderBench [frames]

#include "platform/Engine.h"
#include "platform/Window.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Renderers.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  std::string error;
  auto window = platform::Window::OpenHidden(720, 1280, error);
  if (!window) {
    std::fprintf(stderr, "RenderBench: no GL context (%s)\n", error.c_str());
    return 1;
  }
  auto clock = std::make_unique<platform::VirtualClock>(639021276000000000, 9 * 3600);
  auto device = std::make_unique<platform::FakeDevice>();
  platform::Engine engine(std::move(clock), std::move(device), nullptr);
  engine.headless = false;
  engine.screen.Resize(window->Width(), window->Height());
  platform::RegisterRenderResources(engine.resources);
  platform::Renderer renderer(engine);
  if (!renderer.Ok()) {
    std::fprintf(stderr, "RenderBench: %s\n", renderer.Error().c_str());
    return 1;
  }
  engine.renderer = &renderer;
  scenes::RegisterScenes(engine.scenes);
  engine.scenes.LoadScene("Sandbox");
  engine.scenes.ProcessPendingLoad(engine.world);

  using Clock = std::chrono::steady_clock;
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60.0);  // warm-up: uploads, glyphs
  glFinish();
  for (int i = 0; i < frames; ++i) {
    const auto t0 = Clock::now();
    engine.Step(1.0 / 60.0);
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  const auto& stats = renderer.Stats();
  std::printf("RenderBench: Sandbox %dx%d, %d frames\n", engine.screen.width, engine.screen.height, frames);
  std::printf("renderer: %s\n", platform::gl::RendererString().c_str());
  std::printf("median frame: %.2f ms (p10 %.2f, p90 %.2f); %d draw calls, %d triangles, %d cameras\n",
              ms[ms.size() / 2], ms[ms.size() / 10], ms[ms.size() * 9 / 10], stats.drawCalls, stats.triangles,
              stats.cameras);
  engine.Shutdown();
  return 0;
}
