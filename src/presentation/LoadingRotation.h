#pragma once

#include "platform/Object.h"

// The loading spinner: one clockwise turn on screen per second of game time.
class LoadingRotation : public platform::Behaviour<LoadingRotation> {
  WUMBLES_COMPONENT(LoadingRotation)

 public:
  // Degrees per second about the world's z axis (negative: clockwise as seen
  // by the interface camera).
  static constexpr float DEGREES_PER_SECOND = -360.0f;

  void Update() override;
};
