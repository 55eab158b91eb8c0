#pragma once
// The walk driver: how a wumble's walking speed and turning input reach its
// animation controller. The controller's "Speed", "AngularSpeed" and
// "Direction" floats turn into the body's walking and turning (root
// motion); the driver damps each one as the current state asks, so that a
// turn on the spot or a plant-and-turn keeps the direction it began with.

#include "platform/anim/Animator.h"

#include <cmath>
#include <cstdint>

// The whole seconds of scaled game time, as the wumbles' decisions read
// them. Game time is a sum of frame times, so a steady 60 frames per second
// lands a hair below the whole second (1.9999999) as often as on it; the
// microsecond of slack keeps every tenth second a tenth second.
[[nodiscard]] inline int32_t WholeGameSeconds(double gameTime) {
  return static_cast<int32_t>(std::floor(gameTime + 1e-6));
}

class WalkDriver {
 public:
  static constexpr float SPEED_DAMP_TIME = 0.1f;
  static constexpr float ANGULAR_SPEED_DAMP_TIME = 0.25f;
  static constexpr float DIRECTION_RESPONSE_TIME = 0.2f;
  // A damping this long holds the value where it is.
  static constexpr float HOLD_DAMP_TIME = 1000000.0f;

  WalkDriver() = default;
  explicit WalkDriver(platform::Animator& animator);

  // Feeds speed (metres per second, 0 to 6) and direction (degrees,
  // -180 to 180) to the controller for this frame, damped over the frame's
  // scaled delta time. Does nothing once the animator is gone.
  void Do(float speed, float direction);
  // The same with an explicit frame time (tests, callers off the frame).
  void Do(float speed, float direction, float deltaTime);

  [[nodiscard]] platform::Animator* animator() const { return anim.get(); }

 private:
  platform::Ref<platform::Animator> anim;
  int speedId = -1;
  int angularSpeedId = -1;
  int directionId = -1;
};
