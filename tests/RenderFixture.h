#pragma once
// An engine with a real GL context (SDL's offscreen driver through EGL, or
// any display there is) and the renderer on it, for tests that look at
// pixels. The context is made once per suite; tests skip where none can be made.

#include "EngineFixture.h"
#include "platform/Window.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

class RenderTest : public EngineTest {
 protected:
  static constexpr int kWidth = 96, kHeight = 128;

  static void SetUpTestSuite() { window = platform::Window::OpenHidden(kWidth, kHeight, why); }
  static void TearDownTestSuite() { window.reset(); }

  void SetUp() override {
    if (!window) GTEST_SKIP() << "no GL context: " << why;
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
