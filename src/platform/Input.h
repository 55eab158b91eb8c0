#pragma once
// The single pointer of the game (the first finger, or the mouse) and the
// keys it reads. Positions are pixels with the origin at the bottom left of
// the screen, y growing upward. Events are queued by the window or by the
// automation runner and applied at the start of the next frame.

#include "platform/Math.h"

#include <vector>

namespace platform {

enum class Key { Escape, Left, Right, Up, Down, Space, Return, F1 };

class Input {
 public:
  void PushPointerDown(vec2 position);
  void PushPointerMove(vec2 position);
  void PushPointerUp(vec2 position);
  void PushKeyDown(Key key);

  // Applies the queued events; the frame's down/up flags start from here.
  void BeginFrame();

  [[nodiscard]] bool PointerDown() const { return down; }  // pressed this frame
  [[nodiscard]] bool PointerHeld() const { return held; }  // pressed now
  [[nodiscard]] bool PointerUp() const { return up; }      // released this frame
  [[nodiscard]] vec2 PointerPosition() const { return position; }
  [[nodiscard]] int TouchCount() const { return held ? 1 : 0; }
  [[nodiscard]] bool KeyDown(Key key) const;
  // The back key: escape (Android's back arrives as escape) or left arrow.
  [[nodiscard]] bool BackPressed() const { return KeyDown(Key::Escape) || KeyDown(Key::Left); }

 private:
  struct Event {
    enum class Type { Down, Move, Up, Key } type;
    vec2 position{0.0f};
    Key key = Key::Escape;
  };
  std::vector<Event> queue;
  std::vector<Key> keysDown;
  vec2 position{0.0f};
  bool down = false, held = false, up = false;
};

}  // namespace platform
