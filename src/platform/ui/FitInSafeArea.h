#pragma once
// Keeps a window whole on any screen shape: the canvas is at least 360 units
// wide and 640 high, but a window laid out wider than that, or a safe area
// cut by a notch, would leave its edges (and its corner's close button with
// them) off the screen.

#include "platform/ui/RectTransform.h"

namespace platform::ui {

// Shrinks its rectangle (never grows it) so that, scaled about its pivot,
// it keeps `margin` units clear inside the screen's safe area. Fitted each
// time it is shown and again when the screen's shape changes; the scale is
// this component's to set.
class FitInSafeArea : public Behaviour<FitInSafeArea> {
  WUMBLES_COMPONENT(FitInSafeArea)

 public:
  float margin = 6.0f;  // units

  void OnEnable() override { Fit(); }
  void LateUpdate() override;
  // Sets the scale for the current screen.
  void Fit();
  // The largest scale, at most 1, at which rect fits screen's safe area
  // with margin units to spare (its own scale counts as 1).
  [[nodiscard]] static float FittingScale(RectTransform& rect, const Screen& screen, float margin);

 private:
  int fittedWidth = -1;
  int fittedHeight = -1;
  Rect fittedSafeArea;
};

}  // namespace platform::ui
