#pragma once

#include "platform/ui/Controls.h"

// A button that is drawn and tinted like any other but never takes a touch:
// its touch test always fails, so touches reach whatever lies behind it.
class IgnoreTouch : public platform::Behaviour<IgnoreTouch, platform::ui::Button>,
                    public platform::ui::RaycastFilter {
  WUMBLES_COMPONENT(IgnoreTouch)

 public:
  [[nodiscard]] bool IsRaycastLocationValid(platform::vec2 /*screenPoint*/) const override { return false; }
};
