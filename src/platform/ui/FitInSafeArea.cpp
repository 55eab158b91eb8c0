#include "platform/ui/FitInSafeArea.h"

#include "platform/ui/Canvas.h"

#include <algorithm>

namespace platform::ui {
namespace {

// The bounding box of an object's rectangle and those of its shown
// descendants (what sticks out of a window, such as its title, counts; what
// a mask clips does not).
Rect OuterRect(const GameObject& o, const Screen& screen) {
  Rect box = o.GetComponent<RectTransform>()->ScreenRect(screen);
  const RectMask* mask = o.GetComponent<RectMask>();
  if (mask && mask->Enabled()) return box;
  for (const GameObject* child : o.Children()) {
    if (!child->ActiveSelf() || !child->GetComponent<RectTransform>()) continue;
    const Rect c = OuterRect(*child, screen);
    const float x0 = std::min(box.x, c.x), y0 = std::min(box.y, c.y);
    const float x1 = std::max(box.x + box.width, c.x + c.width),
                y1 = std::max(box.y + box.height, c.y + c.height);
    box = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  return box;
}

}  // namespace

float FitInSafeArea::FittingScale(RectTransform& rect, const Screen& screen, float margin) {
  Transform& t = rect.transform();
  const vec3 scale = t.LocalScale();
  t.SetLocalScale(vec3(1.0f, 1.0f, scale.z));
  const Rect r = OuterRect(rect.gameObject(), screen);
  const vec2 pivot(rect.Frame(screen).toScreen * vec4(0.0f, 0.0f, 0.0f, 1.0f));
  t.SetLocalScale(scale);

  const float m = Canvas::UnitsToPixels(margin, screen);
  const Rect& safe = screen.safeArea;
  const vec2 lo(safe.x + m, safe.y + m), hi(safe.x + safe.width - m, safe.y + safe.height - m);
  float fit = 1.0f;
  // Scaled by s about the pivot, an edge at e goes to pivot + s (e - pivot).
  for (int axis = 0; axis < 2; ++axis) {
    const float from = axis ? r.y : r.x, to = axis ? r.y + r.height : r.x + r.width;
    if (from < lo[axis] && pivot[axis] > from)
      fit = std::min(fit, (pivot[axis] - lo[axis]) / (pivot[axis] - from));
    if (to > hi[axis] && to > pivot[axis]) fit = std::min(fit, (hi[axis] - pivot[axis]) / (to - pivot[axis]));
  }
  // A pivot outside the safe area cannot be helped by shrinking about it.
  return std::clamp(fit, 0.1f, 1.0f);
}

void FitInSafeArea::Fit() {
  RectTransform* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const Screen& screen = RectTransform::CurrentScreen();
  const float s = FittingScale(*rect, screen, margin);
  rect->transform().SetLocalScale(vec3(s, s, rect->transform().LocalScale().z));
  fittedWidth = screen.width;
  fittedHeight = screen.height;
  fittedSafeArea = screen.safeArea;
}

void FitInSafeArea::LateUpdate() {
  const Screen& screen = RectTransform::CurrentScreen();
  const Rect& a = screen.safeArea;
  const Rect& b = fittedSafeArea;
  if (screen.width != fittedWidth || screen.height != fittedHeight || a.x != b.x || a.y != b.y ||
      a.width != b.width || a.height != b.height)
    Fit();
}

}  // namespace platform::ui
