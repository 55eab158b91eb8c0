/*
 * Sets the vertical anchors from the safe area and remembers the pixel values used, so LateUpdate
 * refits only when one differs. With height 2000 and a safe area from 100 to 1900, the anchors
 * become 0.05 and 0.95.
 */
#include "presentation/SafeAreaHeight.h"

#include <algorithm>

using namespace platform;

void SafeAreaHeight::Fit() {
  const Screen& screen = ui::RectTransform::CurrentScreen();
  auto* rect = GetComponent<ui::RectTransform>();
  if (!rect || screen.height <= 0) return;
  const auto height = static_cast<float>(screen.height);
  const float bottom = std::clamp(screen.safeArea.y / height, 0.0f, 1.0f);
  // Using bottom as the lower limit keeps the top anchor from falling below it.
  const float top = std::clamp((screen.safeArea.y + screen.safeArea.height) / height, bottom, 1.0f);
  rect->anchorMin.y = bottom;
  rect->anchorMax.y = top;
  fittedHeight = screen.height;
  fittedBottom = screen.safeArea.y;
  fittedTop = screen.safeArea.y + screen.safeArea.height;
}

void SafeAreaHeight::LateUpdate() {
  const Screen& screen = ui::RectTransform::CurrentScreen();
  if (screen.height != fittedHeight || screen.safeArea.y != fittedBottom ||
      screen.safeArea.y + screen.safeArea.height != fittedTop)
    Fit();
}
