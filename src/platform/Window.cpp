#include "platform/Window.h"

#include <SDL.h>

namespace platform {

std::unique_ptr<Window> Window::Open(const std::string& title, int w, int h, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> win(new Window());
  win->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win->window) {
    error = SDL_GetError();
    return nullptr;
  }
  win->renderer = SDL_CreateRenderer(win->window, -1, 0);
  SDL_GetWindowSize(win->window, &win->width, &win->height);
  return win;
}

Window::~Window() {
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::PollEvents(Engine& engine) {
  SDL_Event e;
  bool open = true;
  // SDL's origin is the top left; the game's pointer has it at the bottom left.
  auto toGame = [this](float x, float y) { return vec2(x, static_cast<float>(height) - y); };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_APP_WILLENTERBACKGROUND: engine.SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: engine.SetPaused(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SetPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.SetPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          width = e.window.data1;
          height = e.window.data2;
          engine.screen.Resize(width, height);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown = true;
        engine.input.PushPointerDown(toGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        engine.input.PushPointerMove(toGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
        mouseDown = false;
        engine.input.PushPointerUp(toGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      // Only the first finger is the game's pointer.
      case SDL_FINGERDOWN:
        if (fingerId != -1) break;
        fingerId = static_cast<long long>(e.tfinger.fingerId);
        engine.input.PushPointerDown(toGame(e.tfinger.x * static_cast<float>(width), e.tfinger.y * static_cast<float>(height)));
        break;
      case SDL_FINGERMOTION:
        if (static_cast<long long>(e.tfinger.fingerId) != fingerId) break;
        engine.input.PushPointerMove(toGame(e.tfinger.x * static_cast<float>(width), e.tfinger.y * static_cast<float>(height)));
        break;
      case SDL_FINGERUP:
        if (static_cast<long long>(e.tfinger.fingerId) != fingerId) break;
        fingerId = -1;
        engine.input.PushPointerUp(toGame(e.tfinger.x * static_cast<float>(width), e.tfinger.y * static_cast<float>(height)));
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) engine.input.PushKeyDown(Key::Escape);
        else if (e.key.keysym.sym == SDLK_LEFT) engine.input.PushKeyDown(Key::Left);
        break;
      default: break;
    }
  }
  return open;
}

void Window::Present() {
  if (!renderer) return;
  // Until the room is drawn: the warm evening tone of the game's palette.
  SDL_SetRenderDrawColor(renderer, 0x3a, 0x2e, 0x4a, 0xff);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

}  // namespace platform
