#pragma once
// The desktop window: SDL events become the game's pointer, back key,
// pause/resume and quit. The renderer draws into it.

#include "platform/Engine.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace platform {

class Window {
 public:
  // A portrait window of width x height pixels; empty (with the reason in
  // error) when no display can be opened.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Feeds the frame's events to the engine; false once the window is closed.
  bool PollEvents(Engine& engine);
  // Shows the frame.
  void Present();
  [[nodiscard]] int Width() const { return width; }
  [[nodiscard]] int Height() const { return height; }

 private:
  Window() = default;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  int width = 0, height = 0;
  bool mouseDown = false;
  long long fingerId = -1;
};

}  // namespace platform
