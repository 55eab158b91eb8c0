/*
 * Turns queued pointer and key events into the state a frame reads: the Push methods only append,
 * and BeginFrame replays the queue in order and empties it.
 */
#include "platform/Input.h"

#include <algorithm>

namespace platform {

void Input::PushPointerDown(vec2 p) { queue.push_back({Event::Type::Down, p}); }
void Input::PushPointerMove(vec2 p) { queue.push_back({Event::Type::Move, p}); }
void Input::PushPointerUp(vec2 p) { queue.push_back({Event::Type::Up, p}); }
void Input::PushKeyDown(Key key) { queue.push_back({Event::Type::Key, {}, key}); }

void Input::BeginFrame() {
  down = up = false;
  keysDown.clear();
  for (const Event& e : queue) {
    switch (e.type) {
      case Event::Type::Down:
        // A repeated Down while held is no new press. Down and Up in one queue set both flags and
        // leave held false, so a quick tap still shows.
        if (!held) down = true;
        held = true;
        position = e.position;
        break;
      case Event::Type::Move:
        position = e.position;
        break;
      case Event::Type::Up:
        if (held) up = true;
        held = false;
        position = e.position;
        break;
      case Event::Type::Key:
        keysDown.push_back(e.key);
        break;
    }
  }
  queue.clear();
}

bool Input::KeyDown(Key key) const {
  return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
}

}  // namespace platform
