#pragma once
// The ports of the world layer: what the room's clock, magic and food tell
// the layers above them (the items that the magic changes, the hearts a
// food gives, the text box). Found by type like the state's ports
// (state/Ports.h); each names the manager that implements it.

#include "state/Ports.h"

#include <cstdint>

// The room's items: the compass and wand timers and the two magics.
class RoomItems : public Port<RoomItems> {
 public:
  static constexpr const char* kPortOwner = "ItemManager";
  virtual void ResetCompassTimer() = 0;
  virtual void ResetWandTimer() = 0;
  virtual void MagicTimeSpeed(float value) = 0;
  virtual void MagicScale(float value) = 0;

 protected:
  ~RoomItems() = default;
};

// The hearts of the room.
class RoomHearts : public Port<RoomHearts> {
 public:
  static constexpr const char* kPortOwner = "TouchManager";
  virtual void createHeart(int value) = 0;

 protected:
  ~RoomHearts() = default;
};

// The text box.
class TextBox : public Port<TextBox> {
 public:
  static constexpr const char* kPortOwner = "TextManager";
  virtual void DisplayText(int32_t start, int32_t end) = 0;

 protected:
  ~TextBox() = default;
};
