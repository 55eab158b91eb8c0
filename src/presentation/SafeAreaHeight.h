#pragma once

#include "platform/ui/RectTransform.h"

// Keeps a full-screen panel clear of a phone's notch at the top and its bar
// at the bottom: its vertical anchors follow the safe area (the horizontal
// ones are SafeAreaBounds' to set). Fitted on creation and again whenever
// the screen's shape or safe area changes.
class SafeAreaHeight : public platform::Behaviour<SafeAreaHeight> {
  WUMBLES_COMPONENT(SafeAreaHeight)

 public:
  void Awake() override { Fit(); }
  void LateUpdate() override;

 private:
  void Fit();
  int fittedHeight = -1;
  float fittedBottom = -1.0f, fittedTop = -1.0f;
};
