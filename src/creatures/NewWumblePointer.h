#pragma once
// The arrow on the new wumble's notice: it turns toward the new wumble, the
// way from the notice to where the wumble is on the screen (and, when the
// wumble is behind the camera, the way to turn to face it).

#include "platform/Object.h"

#include <optional>

class NewWumblePointer : public platform::Behaviour<NewWumblePointer> {
  WUMBLES_COMPONENT(NewWumblePointer)

 public:
  platform::ObjectHandle arrow;  // set by the scene set-up: drawn pointing right

  void LateUpdate() override;
  // Degrees on the screen, counter-clockwise from pointing right; empty while
  // no new wumble is in the room.
  [[nodiscard]] std::optional<float> Angle() const { return angle; }

 private:
  std::optional<float> angle;
};
