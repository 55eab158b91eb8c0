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
  // The player's reading preferences: interface texts are drawn this much
  // larger where their rectangles leave room (1 draws them as authored), and
  // the elements marked to change sides swap to the other edge.
  float textScale = 1.0f;
  bool mirrorSides = false;

  void Resize(int w, int h) {
    width = w;
    height = h;
    safeArea = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
};

}  // namespace platform
