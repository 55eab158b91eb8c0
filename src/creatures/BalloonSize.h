#pragma once
// The sleep bubble's pulse: scales to (2, 2, 2) and back, 3 s each way, for
// as long as the bubble lives.

#include "platform/Object.h"

class BalloonSize : public platform::Behaviour<BalloonSize> {
  WUMBLES_COMPONENT(BalloonSize)

 public:
  void Update() override;
};
