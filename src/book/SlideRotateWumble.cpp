/*
 * Turns the book's open model about its own y axis, by the pointer while it is pressed and
 * otherwise step by step back to a heading near 180 degrees.
 */
#include "book/SlideRotateWumble.h"

#include "book/Ports.h"

using namespace platform;

void SlideRotateWumble::OnPointerDown(ui::PointerEventData& data) {
  startPosX = data.position.x;
  isSlide = true;
}

void SlideRotateWumble::OnPointerUp(ui::PointerEventData& /*data*/) {
  startPosX = 0.0f;
  StartCoroutine(EndSlideNextFrame());
}

Task SlideRotateWumble::EndSlideNextFrame() {
  co_await NextFrame{};
  isSlide = false;
}

// The band from 178 to 182 is wider than one step, so the model settles instead of swinging: 183
// goes to 181 and stays.
float SlideRotateWumble::ReturnStep(float heading) {
  if (heading > 182.0f) return -2.0f;
  if (heading < 178.0f) return 2.0f;
  return 0.0f;
}

void SlideRotateWumble::Update() {
  const BookDirector* book = BookDirector::Find();
  GameObject* model = book ? book->ModelNowField().get() : nullptr;
  if (!model) return;
  const Input& input = Engine::Get().input;
  if (isSlide) {
    // The distance sets a speed: held 200 pixels left of the press, the model turns 2 degrees
    // every frame. After release startPosX is already 0, so this test prevents a false turn until
    // isSlide clears.
    if (input.PointerHeld())
      model->transform.Rotate(vec3(0.0f, (startPosX - input.PointerPosition().x) / 100.0f, 0.0f),
                              Space::Self);
    return;
  }
  const float heading = WrapDegrees(model->transform.LocalEulerAngles().y);
  model->transform.Rotate(vec3(0.0f, ReturnStep(heading), 0.0f), Space::Self);
}
