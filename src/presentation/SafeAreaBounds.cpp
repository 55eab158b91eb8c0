/*
 * Converts the safe area's left and right edges to shares of the screen width and clamps the
 * anchors between them. On a 1000-pixel screen safe from 50 to 950, anchors 0 and 1 become 0.05
 * and 0.95.
 */
#include "presentation/SafeAreaBounds.h"

#include <algorithm>

using namespace platform;

void SafeAreaBounds::Fit(ui::RectTransform& rect, const Screen& screen) {
  if (screen.width <= 0) return;
  const auto width = static_cast<float>(screen.width);
  const float left = screen.safeArea.x / width;
  const float right = (screen.safeArea.x + screen.safeArea.width) / width;
  rect.anchorMin = vec2(std::clamp(rect.anchorMin.x, left, std::max(left, right)), 0.0f);
  rect.anchorMax = vec2(std::clamp(rect.anchorMax.x, left, std::max(left, right)), 1.0f);
}

void SafeAreaBounds::Awake() {
  target = GetComponent<ui::RectTransform>();
  if (ui::RectTransform* rect = target.get()) Fit(*rect, ui::RectTransform::CurrentScreen());
}
