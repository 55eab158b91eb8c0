/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into engine input, pause
 * calls and screen sizes. Open starts SDL, tries one GL API and then the other, and returns a
 * Window whose destructor undoes those steps. Mouse and touch positions both go through ToPointer,
 * using the two sizes that RefreshSize last stored. ApplyScreen reads the stored sizes too, so a
 * resize must refresh them first.
 */
#include "platform/Window.h"

#include "platform/Log.h"
#include "platform/render/Gl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Makes a context of the asked API; false (and the window destroyed) when
// the driver cannot.
bool TryContext(SDL_Window*& window, void*& context, const std::string& title, int w, int h, Uint32 flags,
                bool gles) {
  // An earlier try may have left attributes for the other API, so each try starts from SDL's
  // defaults. SDL reads them when it creates the window, so they come first and a second try needs
  // a new window.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into frame buffers of its own and copies only the
  // finished colour to the window, so the window needs no depth buffer (a
  // whole screen of memory that nothing would read).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (!context) {
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

}  // namespace

// Scales by drawable size over window size, then flips y. With a 400x800 window and an 800x1600
// drawable, (100, 200) scales to (200, 400) and ends as (200, 1200). A window size of zero gives a
// scale of 1 instead of a division by zero.
vec2 Window::ToPointer(float x, float y, int windowW, int windowH, int pixelW, int pixelH) {
  const float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1.0f;
  const float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1.0f;
  return {x * sx, static_cast<float>(pixelH) - y * sy};
}

std::unique_ptr<Window> Window::Open(const std::string& title, int w, int h, std::string& error,
                                     const WindowOptions& options) {
  // The hint counts only while SDL picks its video driver. It is reset right after init, or a
  // later Open without offscreen would still ask for this driver.
  if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  const int status = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (status != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // From here on the destructor answers the SDL_InitSubSystem call above, so each early return
  // below shuts the subsystems down again. A failed init returns before a Window exists and quits
  // nothing.
  std::unique_ptr<Window> win(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  const char* wantGles = std::getenv("WUMBLES_GLES");
  // Only the exact value "1" puts GLES first. Either way the other API is the fallback, and gles
  // records the one tried last.
  const bool preferGles = wantGles && std::strcmp(wantGles, "1") == 0;
  bool ok = TryContext(win->window, win->context, title, w, h, flags, preferGles);
  win->gles = preferGles;
  if (!ok) {
    ok = TryContext(win->window, win->context, title, w, h, flags, !preferGles);
    win->gles = !preferGles;
  }
  if (!ok) {
    error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(win->window, win->context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  gl::SetContext(true, win->gles);
  win->RefreshSize();
  Log::Infof("window: {} ({} on {})", gl::RendererString(), win->gles ? "GLES" : "GL core",
             SDL_GetCurrentVideoDriver());
  return win;
}

// A failed offscreen try has given up its hold on SDL when Open returns, so the second try can
// start another driver. Callers must go by the returned pointer: when the second try succeeds,
// error still holds the first one's message.
std::unique_ptr<Window> Window::OpenHidden(int w, int h, std::string& error) {
  WindowOptions options;
  options.hidden = true;
  options.offscreen = true;
  if (auto win = Open("wumbles", w, h, error, options)) return win;
  const std::string offscreenError = error;
  options.offscreen = false;
  if (auto win = Open("wumbles", w, h, error, options)) return win;
  error = offscreenError + "; " + error;
  return nullptr;
}

Window::~Window() {
  // The context goes before the window it was made for. Both pointers are null if no context could
  // be made, and then only SDL is shut down.
  if (context) {
    gl::SetContext(false, gles);
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::RefreshSize() {
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  SDL_GL_GetDrawableSize(window, &width, &height);
  // Without a usable drawable size, pixels are taken to equal window units, which makes
  // ToPointer's scale 1.
  if (width <= 0 || height <= 0) {
    width = windowWidth;
    height = windowHeight;
  }
}

bool Window::PollEvents(Engine& engine) {
  SDL_Event e;
  bool open = true;
  auto fromWindow = [this](float x, float y) {
    return ToPointer(x, y, windowWidth, windowHeight, width, height);
  };
  // Finger positions are normalised to the window.
  auto fromFinger = [this](float x, float y) {
    return ToPointer(x * static_cast<float>(windowWidth), y * static_cast<float>(windowHeight), windowWidth,
                     windowHeight, width, height);
  };
  while (SDL_PollEvent(&e)) {
    // SDL_QUIT skips the filter, so a filter cannot keep the game open. For other events a true
    // result drops all handling below, including RefreshSize on a resize.
    if (eventFilter && e.type != SDL_QUIT && eventFilter(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_APP_TERMINATING:
        open = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        engine.SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine.SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          engine.SetPaused(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          engine.SetPaused(false);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          RefreshSize();
          ApplyScreen(engine.screen);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as synthetic mouse events; the finger events carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // Lets the release through only if its press was sent from here, so a press kept by the
        // filter is not followed by a lone pointer up.
        mouseDown = true;
        engine.input.PushPointerDown(
            fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        engine.input.PushPointerMove(
            fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
        mouseDown = false;
        engine.input.PushPointerUp(
            fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      // Only the first finger is the game's pointer.
      case SDL_FINGERDOWN:
        // -1 means no finger is tracked. Other fingers are ignored until the tracked one lifts,
        // and one still held by then does not take over; only a new touch does.
        if (fingerId != -1) break;
        fingerId = static_cast<long long>(e.tfinger.fingerId);
        engine.input.PushPointerDown(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (static_cast<long long>(e.tfinger.fingerId) != fingerId) break;
        engine.input.PushPointerMove(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (static_cast<long long>(e.tfinger.fingerId) != fingerId) break;
        fingerId = -1;
        engine.input.PushPointerUp(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
          engine.input.PushKeyDown(Key::Escape);
        else if (e.key.keysym.sym == SDLK_LEFT)
          engine.input.PushKeyDown(Key::Left);
        else if (e.key.keysym.sym == SDLK_RIGHT)
          engine.input.PushKeyDown(Key::Right);
        else if (e.key.keysym.sym == SDLK_UP)
          engine.input.PushKeyDown(Key::Up);
        else if (e.key.keysym.sym == SDLK_DOWN)
          engine.input.PushKeyDown(Key::Down);
        else if (e.key.keysym.sym == SDLK_SPACE)
          engine.input.PushKeyDown(Key::Space);
        else if (e.key.keysym.sym == SDLK_RETURN)
          engine.input.PushKeyDown(Key::Return);
        else if (e.key.keysym.sym == SDLK_F1)
          engine.input.PushKeyDown(Key::F1);
        break;
      default:
        break;
    }
  }
  return open;
}

void Window::ApplyScreen(Screen& screen) const {
  screen.Resize(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The insets are left, bottom, right, top. On 1000x2000 pixels, insets of (0, 50, 0, 100) give a
  // rect at (0, 50) of size 1000x1850. Insets larger than the screen end in a size of zero, not a
  // negative one.
  const float left = std::min(safeInsets.x, w), bottom = std::min(safeInsets.y, h);
  screen.safeArea =
      Rect{left, bottom, std::max(0.0f, w - left - safeInsets.z), std::max(0.0f, h - bottom - safeInsets.w)};
}

void Window::Present() {
  if (window) SDL_GL_SwapWindow(window);
}

}  // namespace platform
