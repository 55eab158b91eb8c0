#pragma once
// The plate behind a label, drawn only while the label has words: a timer
// label that a ready item clears leaves no empty pill behind.

#include "platform/Object.h"

class LabelPlate : public platform::Behaviour<LabelPlate> {
  WUMBLES_COMPONENT(LabelPlate)

 public:
  platform::ObjectHandle label;  // set by the scene set-up: an object with a text

  void LateUpdate() override;
};
