/*
 * Works out how many pixels an interface unit takes on a given screen, and creates the objects
 * that interface trees are built from.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace platform::ui {

float Canvas::ScaleFactor(const Screen& screen) {
  if (screen.height <= 0 || screen.width <= 0) return 1.0f;
  // A 1080 x 2400 screen gives min(3.75, 3) = 3, so its canvas is 360 x 800 units.
  return std::min(static_cast<float>(screen.height) / REFERENCE_HEIGHT,
                  static_cast<float>(screen.width) / REFERENCE_WIDTH);
}

float Canvas::DisplayRatio(const Screen& screen) { return 1.0f / ScaleFactor(screen); }

GameObject& CreateUiObject(World& world, std::string name, GameObject* parent, vec2 size) {
  GameObject& o = world.CreateObject(std::move(name), parent);
  o.layer = LAYER_UI;
  auto& rt = o.AddComponent<RectTransform>();
  rt.sizeDelta = size;
  return o;
}

GameObject& CreateCanvas(World& world, std::string name, int sortingOrder) {
  GameObject& o = world.CreateObject(std::move(name));
  o.layer = LAYER_UI;
  o.AddComponent<RectTransform>().Stretch();
  o.AddComponent<Canvas>().sortingOrder = sortingOrder;
  return o;
}

}  // namespace platform::ui
