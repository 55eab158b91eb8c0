#pragma once
// The screen in pixels, and the part of it that is safe from notches and
// rounded corners (bottom-left origin like the pointer).

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  [[nodiscard]] bool Contains(float px, float py) const {
    return px >= x && py >= y && px <= x + width && py <= y + height;
  }
};

struct Screen {
  int width = 405;
  int height = 720;
  Rect safeArea{0, 0, 405, 720};
  float dpi = 160;

  void Resize(int w, int h) {
    width = w;
    height = h;
    safeArea = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
};

}  // namespace platform
