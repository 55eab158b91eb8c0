#pragma once
// The root of an interface tree, fading groups and clipping masks.

#include "platform/ui/RectTransform.h"

namespace platform::ui {

inline constexpr float REFERENCE_HEIGHT = 640.0f;

// Marks the root object of an interface tree. Canvases draw over every
// camera, in sortingOrder (lower first), each tree depth-first with the first
// sibling behind the later ones.
class Canvas : public Behaviour<Canvas> {
  WUMBLES_COMPONENT(Canvas)

 public:
  int sortingOrder = 0;

  // Pixels per unit: screen height / 640.
  [[nodiscard]] static float ScaleFactor(const Screen& screen);
  // Units per pixel: 640 / screen height (the game's displayRatio).
  [[nodiscard]] static float DisplayRatio(const Screen& screen);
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
