/*
 * Resolves anchors, pivot, offset and local scale into a RectFrame: a rectangle in units around
 * the pivot, plus a matrix from those units to screen pixels. Frame climbs the parents to the
 * screen and composes the frames on the way back down. Nothing is kept between calls, so each
 * answer reflects the current transforms but costs a walk up the hierarchy. Corners, bounding
 * boxes, point tests and sizes derive from that frame, and the tap point comes from the corners
 * clipped by the screen and the masks above.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform::ui {
namespace {

// Keeps the part of a convex outline on the inner side of the line where
// coordinate `axis` is `bound` (the side above it when keepAbove).
std::vector<vec2> ClipSide(const std::vector<vec2>& in, int axis, float bound, bool keepAbove) {
  std::vector<vec2> out;
  const auto inside = [&](vec2 p) { return keepAbove ? p[axis] >= bound : p[axis] <= bound; };
  for (size_t i = 0; i < in.size(); ++i) {
    const vec2 a = in[i], b = in[(i + 1) % in.size()];
    if (inside(a)) out.push_back(a);
    // An edge that crosses the line adds its crossing point. From x = -10 to x = 30 with a bound
    // of 0, the fraction is 10 / 40, a quarter of the way along. The divisor cannot be zero,
    // because the ends lie on different sides.
    if (inside(a) != inside(b)) out.push_back(a + (b - a) * ((bound - a[axis]) / (b[axis] - a[axis])));
  }
  return out;
}

std::vector<vec2> ClipToBox(std::vector<vec2> outline, const Rect& box) {
  // Each cut works on the outline left by the one before. An outline wholly outside comes out
  // empty, and an empty one passes through unchanged.
  outline = ClipSide(outline, 0, box.x, true);
  outline = ClipSide(outline, 0, box.x + box.width, false);
  outline = ClipSide(outline, 1, box.y, true);
  return ClipSide(outline, 1, box.y + box.height, false);
}

}  // namespace

void RectTransform::SetAnchoredPosition(vec2 p) {
  const vec3 local = transform().LocalPosition();
  // Only x and y are the anchored position; the depth is kept.
  transform().SetLocalPosition(vec3(p, local.z));
}

void RectTransform::Stretch() {
  anchorMin = vec2(0.0f);
  anchorMax = vec2(1.0f);
  sizeDelta = vec2(0.0f);
  SetAnchoredPosition(vec2(0.0f));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const GameObject* parent = gameObject().Parent();
  const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  const vec2 parentSize =
      prt ? prt->Size()
          : vec2(ScreenFrame(CurrentScreen()).rect.width, ScreenFrame(CurrentScreen()).rect.height);
  const int a = axis ? 1 : 0;
  // ComputeFrame adds sizeDelta to the span between the anchors, so that span is taken off here.
  // With anchors 0 and 1 in a parent 360 wide, a size of 300 stores -60; with equal anchors the
  // size is stored as it is.
  sizeDelta[a] = size - (anchorMax[a] - anchorMin[a]) * parentSize[a];
}

const Screen& RectTransform::CurrentScreen() {
  // Static, so that the returned reference stays valid when no engine is running.
  static const Screen fallback;
  const Engine* e = Engine::Current();
  return e ? e->screen : fallback;
}

RectFrame RectTransform::ScreenFrame(const Screen& screen) {
  const float scale = Canvas::ScaleFactor(screen);
  RectFrame f;
  // The root frame measures in canvas units from the bottom-left corner: 1080 pixels at a scale of
  // 3 are 360 units wide.
  f.toScreen = glm::scale(mat4(1.0f), vec3(scale, scale, 1.0f));
  f.rect = Rect{0, 0, static_cast<float>(screen.width) / scale, static_cast<float>(screen.height) / scale};
  return f;
}

RectFrame RectTransform::ComputeFrame(const RectFrame& parent) const {
  const Rect& pr = parent.rect;
  const vec2 pmin(pr.x, pr.y), psize(pr.width, pr.height);
  // Mirroring needs both this rectangle's flag and the screen's. Minimum and maximum trade places
  // as they flip, which keeps them in order: anchors 0 to 0.25 become 0.75 to 1.
  const bool mirrored = mirrorSides && CurrentScreen().mirrorSides;
  const vec2 aMin = mirrored ? vec2(1.0f - anchorMax.x, anchorMin.y) : anchorMin;
  const vec2 aMax = mirrored ? vec2(1.0f - anchorMin.x, anchorMax.y) : anchorMax;
  const vec2 piv = mirrored ? vec2(1.0f - pivot.x, pivot.y) : pivot;
  const vec2 amin = pmin + psize * aMin, amax = pmin + psize * aMax;
  const vec2 size = (amax - amin) + sizeDelta;
  // A canvas always covers its screen.
  if (GetComponent<Canvas>()) {
    // Anchors, sizeDelta and the transform's own position, rotation and scale play no part for a
    // canvas; it takes the parent's whole rectangle, with its origin at the pivot.
    RectFrame f;
    f.rect = Rect{-pivot.x * pr.width, -pivot.y * pr.height, pr.width, pr.height};
    f.toScreen = parent.toScreen * glm::translate(mat4(1.0f), vec3(pmin + psize * pivot, 0.0f));
    return f;
  }
  vec2 anchored = AnchoredPosition();
  if (mirrored) anchored.x = -anchored.x;
  // The pivot's place in the parent: its share of the span between the anchors, then the offset.
  // With both anchors at 0.5 in a parent from 0 to 360, an offset of 20 gives 200.
  const vec2 reference = amin + (amax - amin) * piv + anchored;
  const Transform& t = transform();
  mat4 local = glm::translate(mat4(1.0f), vec3(reference, 0.0f)) * glm::mat4_cast(t.LocalRotation());
  const vec3 s = t.LocalScale();
  // Multiplied last, so applied to points first: scale, then rotation, both about the pivot, then
  // the move into place.
  local = glm::scale(local, vec3(s.x, s.y, 1.0f));
  RectFrame f;
  f.toScreen = parent.toScreen * local;
  // The local origin is the pivot, which FitInSafeArea relies on when it maps (0, 0) to find it. A
  // width of 100 with pivot 0.5 runs from -50 to 50.
  f.rect = Rect{-piv.x * size.x, -piv.y * size.y, size.x, size.y};
  return f;
}

RectFrame RectTransform::Frame(const Screen& screen) const {
  const GameObject* parent = gameObject().Parent();
  const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  // A parent without a RectTransform ends the climb, and this rectangle is then placed directly on
  // the screen.
  return ComputeFrame(prt ? prt->Frame(screen) : ScreenFrame(screen));
}

RectFrame RectTransform::Frame() const { return Frame(CurrentScreen()); }

vec2 RectTransform::Size() const {
  // In this rectangle's own units, before its local scale; scaling an object leaves its Size
  // unchanged.
  const Rect r = Frame().rect;
  return {r.width, r.height};
}

void RectTransform::ScreenCorners(vec2 (&out)[4]) const { ScreenCorners(CurrentScreen(), out); }

void RectTransform::ScreenCorners(const Screen& screen, vec2 (&out)[4]) const {
  const RectFrame f = Frame(screen);
  const Rect& r = f.rect;
  // Neighbours in this list are neighbours on the outline, as the clipping in VisibleOutline
  // needs.
  const vec2 local[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) out[i] = vec2(f.toScreen * vec4(local[i], 0.0f, 1.0f));
}

Rect RectTransform::ScreenRect() const { return ScreenRect(CurrentScreen()); }

Rect RectTransform::ScreenRect(const Screen& screen) const {
  vec2 c[4];
  ScreenCorners(screen, c);
  // Under rotation any corner can be the extreme one, so all four are compared, and the box can be
  // larger than the rectangle itself.
  vec2 lo = c[0], hi = c[0];
  for (const vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

vec2 RectTransform::ScreenToLocal(vec2 p) const {
  const RectFrame f = Frame();
  return vec2(glm::inverse(f.toScreen) * vec4(p, 0.0f, 1.0f));
}

vec2 RectTransform::ScreenCenter() const {
  const RectFrame f = Frame();
  const Rect& r = f.rect;
  // The middle of the rectangle, which differs from the pivot unless the pivot is (0.5, 0.5).
  return vec2(f.toScreen * vec4(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f, 1.0f));
}

std::vector<vec2> RectTransform::VisibleOutline(const Screen& screen) const {
  vec2 corners[4];
  ScreenCorners(screen, corners);
  std::vector<vec2> outline(std::begin(corners), std::end(corners));
  outline = ClipToBox(std::move(outline),
                      Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)});
  // A mask clips its children, not itself.
  for (const GameObject* o = gameObject().Parent(); o && !outline.empty(); o = o->Parent()) {
    const RectMask* mask = o->GetComponent<RectMask>();
    const RectTransform* rect = o->GetComponent<RectTransform>();
    // Each enabled mask clips by its upright bounding box on screen, so a rotated mask lets
    // through what lies in that box.
    if (mask && mask->Enabled() && rect) outline = ClipToBox(std::move(outline), rect->ScreenRect(screen));
  }
  return outline;
}

std::optional<vec2> RectTransform::TapPoint(const Screen& screen) const {
  const std::vector<vec2> outline = VisibleOutline(screen);
  // The centroid of the convex outline lies inside it, and is the centre of
  // a rectangle.
  float twiceArea = 0.0f;
  vec2 sum(0.0f);
  for (size_t i = 0; i < outline.size(); ++i) {
    const vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    // Twice the signed area of the triangle from the origin to this edge. The corners run
    // clockwise, which makes the total negative; the sum carries the same sign, so it cancels in
    // the division.
    const float cross = a.x * b.y - b.x * a.y;
    twiceArea += cross;
    sum += (a + b) * cross;
  }
  // A sliver left by rounding at an edge is not there to touch.
  if (std::abs(twiceArea) < 1e-3f) return std::nullopt;
  // For corners (0, 0), (0, 20), (10, 20), (10, 0), twiceArea is -400 and sum is (-6000, -12000),
  // giving (5, 10), the centre.
  return sum / (3.0f * twiceArea);
}

bool RectTransform::ContainsScreenPoint(vec2 p) const {
  const RectFrame f = Frame();
  // Testing in local units follows the rectangle's rotation exactly, where a test against
  // ScreenRect would also accept the corners of the box around it.
  const vec2 local = vec2(glm::inverse(f.toScreen) * vec4(p, 0.0f, 1.0f));
  return f.rect.Contains(local.x, local.y);
}

}  // namespace platform::ui
