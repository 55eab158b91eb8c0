#pragma once
// An engine with a real GL context (SDL's offscreen driver through EGL, or
// any display there is) and the renderer on it, for tests that look at
// pixels. The context is made once per suite; tests skip where none can be
// made, except under CI (CI=true), where a machine without GL must fail the
// run instead of passing it with the pictures unlooked at.

#include "EngineFixture.h"
#include "platform/Window.h"
#include "platform/render/Renderer.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RenderTest : public EngineTest {
 protected:
  static constexpr int kWidth = 96, kHeight = 128;

  static void SetUpTestSuite() { window = platform::Window::OpenHidden(kWidth, kHeight, why); }
  static void TearDownTestSuite() { window.reset(); }

  void SetUp() override {
    if (!window) {
      const char* ci = std::getenv("CI");
      if (ci && std::string_view(ci) == "true") FAIL() << "no GL context under CI: " << why;
      GTEST_SKIP() << "no GL context: " << why;
    }
    engine->screen.Resize(kWidth, kHeight);
    renderer = std::make_unique<platform::Renderer>(*engine);
    ASSERT_TRUE(renderer->Ok()) << renderer->Error();
    engine->renderer = renderer.get();
  }
  void TearDown() override {
    engine->world.Clear();
    renderer.reset();
  }

  static inline std::unique_ptr<platform::Window> window;
  static inline std::string why;
  std::unique_ptr<platform::Renderer> renderer;
};
