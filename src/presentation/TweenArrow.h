#pragma once

#include "platform/Object.h"

#include <cstdint>

// A pointing arrow that bobs: from its place to its place minus
// (xMoveValue, yMoveValue) and back, 0.5 s each way, for good.
class TweenArrow : public platform::Behaviour<TweenArrow> {
  WUMBLES_COMPONENT(TweenArrow)

 public:
  // How far the arrow travels, in its parent's units.
  int32_t xMoveValue = 0;
  int32_t yMoveValue = 0;

  void Start() override;
};
