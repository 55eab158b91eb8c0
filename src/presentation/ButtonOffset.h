#pragma once

#include "platform/ui/EventSystem.h"

// The press effect of a button: it shrinks to 0.9 in x and y while pressed
// and grows back on release (z is left alone).
class ButtonOffset : public platform::Behaviour<ButtonOffset>,
                     public platform::ui::PointerDownHandler,
                     public platform::ui::PointerUpHandler {
  WUMBLES_COMPONENT(ButtonOffset)

 public:
  // Seconds of each way.
  float duration = 0.4f;

  void OnPointerDown(platform::ui::PointerEventData& e) override;
  void OnPointerUp(platform::ui::PointerEventData& e) override;
};
