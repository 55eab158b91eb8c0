#pragma once
// The detail view's turntable. A press on the view and a finger held away
// from where it pressed spin the model about its vertical axis, faster the
// further away ((press x - finger x) / 100 degrees a frame); released, the
// model turns back by 2 degrees a frame until it faces the viewer (a heading
// of 178 to 182 degrees), never through 0.

#include "platform/Coroutine.h"
#include "platform/ui/EventSystem.h"

class SlideRotateWumble : public platform::Behaviour<SlideRotateWumble>,
                          public platform::ui::PointerDownHandler,
                          public platform::ui::PointerUpHandler {
  WUMBLES_COMPONENT(SlideRotateWumble)

 public:
  float startPosX = 0.0f;  // pointer x at the press, pixels; 0 when released
  bool isSlide = false;    // a press is on (and for one frame after it ends)

  void OnPointerDown(platform::ui::PointerEventData& data) override;
  void OnPointerUp(platform::ui::PointerEventData& data) override;
  void Update() override;

  // The turn of one frame for a model at heading (0 to 360 degrees) that
  // nobody holds: -2, +2 or 0 degrees.
  [[nodiscard]] static float ReturnStep(float heading);

 private:
  platform::Task EndSlideNextFrame();
};
