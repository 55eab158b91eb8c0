#pragma once
// The desktop window and its OpenGL context: SDL events become the game's
// pointer, back key, pause/resume and quit; the renderer draws into it.

#include "platform/Engine.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace platform {

struct WindowOptions {
  bool hidden = false;     // tests and benchmarks: no window on the desktop
  bool offscreen = false;  // use SDL's offscreen driver (EGL, no X server)
  bool vsync = false;      // the runner paces frames itself
};

class Window {
 public:
  // A portrait window of width x height pixels with a GL 3.3 core context
  // (or GLES 3.0 when WUMBLES_GLES=1 or core is unavailable); empty, with
  // the reason in error, when no display or context can be had.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error,
                                      const WindowOptions& options = {});
  // A hidden offscreen context for tests and benchmarks: the offscreen
  // driver first, then whatever display the environment has.
  static std::unique_ptr<Window> OpenHidden(int width, int height, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Feeds the frame's events to the engine; false once the window is closed.
  bool PollEvents(Engine& engine);
  // Shows the frame that was drawn.
  void Present();
  // Drawable size in pixels (the screen the game sees).
  [[nodiscard]] int Width() const { return width; }
  [[nodiscard]] int Height() const { return height; }
  [[nodiscard]] bool IsGles() const { return gles; }
  // For overlays that draw into the same context (the debug panel).
  [[nodiscard]] SDL_Window* Handle() const { return window; }
  [[nodiscard]] void* GlContext() const { return context; }
  // Sees every event first; returning true keeps it from the game.
  std::function<bool(const SDL_Event&)> eventFilter;
  // Insets of the safe area in pixels (left, bottom, right, top); desktop
  // screens have none, so this stands in for a phone's notch in tests.
  void SetSafeInsets(vec4 insets) { safeInsets = insets; }
  // Sizes the engine's screen to the drawable and applies the safe insets.
  void ApplyScreen(Screen& screen) const;

  // Converts a window point (SDL: top-left origin, window units) to the
  // game's pointer space (drawable pixels, bottom-left origin).
  [[nodiscard]] static vec2 ToPointer(float x, float y, int windowW, int windowH, int pixelW, int pixelH);

 private:
  Window() = default;
  void RefreshSize();
  SDL_Window* window = nullptr;
  void* context = nullptr;
  int width = 0, height = 0;              // drawable pixels
  int windowWidth = 0, windowHeight = 0;  // window units (differ on high-DPI)
  bool gles = false;
  vec4 safeInsets{0.0f};
  bool mouseDown = false;
  long long fingerId = -1;
};

}  // namespace platform
