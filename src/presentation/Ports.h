#pragma once
// The ports of the presentation layer: what the scene change and the quit
// panel need of the room above them (its quit panel, its box of hearts and
// whether a heart is paid already). Found by type like the state's ports
// (state/Ports.h); each names the component that implements it.

#include "platform/Object.h"
#include "state/Ports.h"

// The room's quit panel, as the room's screen holds it.
class RoomQuitPanel : public Port<RoomQuitPanel> {
 public:
  static constexpr const char* kPortOwner = "MainScript";
  [[nodiscard]] virtual platform::GameObject* QuitPanel() const = 0;

 protected:
  ~RoomQuitPanel() = default;
};

// The box that holds the hearts on screen, as the touch manager holds it.
class RoomHeartBox {
 public:
  [[nodiscard]] virtual platform::GameObject* HeartBoxObject() const = 0;

 protected:
  ~RoomHeartBox() = default;
};

// One heart on screen: paid once it is swiped.
class SwipeableHeart {
 public:
  [[nodiscard]] virtual bool Swiped() const = 0;
  virtual void MarkSwiped() = 0;

 protected:
  ~SwipeableHeart() = default;
};
