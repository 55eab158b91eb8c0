#pragma once
// The rectangle of an interface element. Layout units: the canvas is scaled
// so that a 9:16 screen is 360 x 640 units, matching the screen's width or
// height, whichever is smaller (Canvas::DisplayRatio gives units per pixel).
// An element's rectangle is placed in its parent's by anchors (a share of the
// parent's rectangle), a pivot (a share of its own), a size delta and the
// anchored position, which is the object's local position (x, y) in units;
// the object's local scale and rotation about z apply about the pivot.
// Screen points are pixels with the origin at the bottom left.

#include "platform/Engine.h"

#include <optional>
#include <vector>

namespace platform::ui {

// A rectangle's frame: local coordinates are relative to its pivot, in units.
struct RectFrame {
  mat4 toScreen{1.0f};  // local units → screen pixels
  Rect rect;            // the rectangle in local units
};

class RectTransform : public Behaviour<RectTransform>, public ScreenPlaced {
  WUMBLES_COMPONENT(RectTransform)

 public:
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 sizeDelta{100.0f, 100.0f};
  // Changes sides when the screen mirrors its side controls: anchors, pivot
  // and anchored x are read mirrored about the parent's centre, so that the
  // code that moves the element keeps its own numbers.
  bool mirrorSides = false;

  [[nodiscard]] vec2 AnchoredPosition() const { return vec2(transform().LocalPosition()); }
  void SetAnchoredPosition(vec2 p);
  // Anchors and offsets at once: the rectangle fills its parent's.
  void Stretch();
  // Sets the size along x (axis 0) or y (1), whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The frame from the parent's frame, and from the screen by walking up.
  [[nodiscard]] RectFrame ComputeFrame(const RectFrame& parent) const;
  [[nodiscard]] RectFrame Frame() const;
  [[nodiscard]] RectFrame Frame(const Screen& screen) const;
  [[nodiscard]] Rect LocalRect() const { return Frame().rect; }
  [[nodiscard]] vec2 Size() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void ScreenCorners(vec2 (&out)[4]) const;
  void ScreenCorners(const Screen& screen, vec2 (&out)[4]) const;
  [[nodiscard]] Rect ScreenRect() const;  // their bounding box
  [[nodiscard]] Rect ScreenRect(const Screen& screen) const;
  [[nodiscard]] bool ContainsScreenPoint(vec2 p) const;
  // The centre of the rectangle in screen pixels.
  [[nodiscard]] vec2 ScreenCenter() const;
  // The part of the rectangle that shows on the screen: its outline clipped
  // to the screen and to the rectangle of every enabled RectMask above it
  // (pixels, corners in order; empty when none of it shows).
  [[nodiscard]] std::vector<vec2> VisibleOutline(const Screen& screen) const;
  // The middle of the part that shows (where a scripted tap lands): the
  // centre when all of it shows.
  [[nodiscard]] std::optional<vec2> TapPoint(const Screen& screen) const override;
  // A screen point in this rectangle's local units (relative to the pivot).
  [[nodiscard]] vec2 ScreenToLocal(vec2 p) const;

  // The frame of the whole screen: units → pixels.
  [[nodiscard]] static RectFrame ScreenFrame(const Screen& screen);
  // The screen of the running engine (a default one without).
  [[nodiscard]] static const Screen& CurrentScreen();
};

}  // namespace platform::ui
