#pragma once
// The root of an interface tree, fading groups and clipping masks.

#include "platform/ui/RectTransform.h"

namespace platform::ui {

// The interface is laid out for a 360 x 640 unit portrait screen (9:16).
inline constexpr float REFERENCE_HEIGHT = 640.0f;
inline constexpr float REFERENCE_WIDTH = 360.0f;

// Marks the root object of an interface tree. Canvases draw over every
// camera, in sortingOrder (lower first), each tree depth-first with the first
// sibling behind the later ones.
class Canvas : public Behaviour<Canvas> {
  WUMBLES_COMPONENT(Canvas)

 public:
  int sortingOrder = 0;

  // Pixels per unit: the canvas matches the screen's height or width,
  // whichever leaves the smaller scale, so a 9:16 screen is 360 x 640 units,
  // a taller one keeps its 360 units across (and gains height), and a wider
  // one keeps its 640 units of height (and gains width).
  [[nodiscard]] static float ScaleFactor(const Screen& screen);
  // Units per pixel (the game's displayRatio): 1 / ScaleFactor.
  [[nodiscard]] static float DisplayRatio(const Screen& screen);
  // 640 / screen height: units per pixel of the overlay camera, which is
  // 640 units high on every screen.
  [[nodiscard]] static float HeightRatio(const Screen& screen) {
    return screen.height > 0 ? REFERENCE_HEIGHT / static_cast<float>(screen.height) : 1.0f;
  }
  [[nodiscard]] static float PixelsToUnits(float pixels, const Screen& screen) {
    return pixels * DisplayRatio(screen);
  }
  [[nodiscard]] static float UnitsToPixels(float units, const Screen& screen) {
    return units * ScaleFactor(screen);
  }
};

// Fades a subtree (alpha multiplies down the tree) and can keep it from
// taking touches or from being interactable.
class CanvasGroup : public Behaviour<CanvasGroup> {
  WUMBLES_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Clips the drawing and the touches of its subtree to its rectangle (the
// viewport of a scroll view).
class RectMask : public Behaviour<RectMask> {
  WUMBLES_COMPONENT(RectMask)
};

// A new interface object under parent with a rectangle of the given size.
GameObject& CreateUiObject(World& world, std::string name, GameObject* parent, vec2 size = vec2(100.0f));
// A canvas object that covers the screen.
GameObject& CreateCanvas(World& world, std::string name, int sortingOrder = 0);

}  // namespace platform::ui
