#pragma once

#include "platform/Object.h"

// The level-up button's pulse: its scale goes to 0.95 in x and y and back,
// 0.4 s each way, for good.
class TweenLevelUpBtn : public platform::Behaviour<TweenLevelUpBtn> {
  WUMBLES_COMPONENT(TweenLevelUpBtn)

 public:
  void Start() override;
};
