#pragma once
// A blinking line: white fading in and out, one second each way, for ever
// (the title's "tap to start"). Works on a text, or on an image where the
// line is a picture with words.

#include "platform/Object.h"

class FadeTween : public platform::Behaviour<FadeTween> {
  WUMBLES_COMPONENT(FadeTween)

 public:
  void Start() override;
  // The tween's step: white with alpha value.
  void SetValue(float value);

  static void RegisterMethods(platform::MethodTable<FadeTween>& t);
};
