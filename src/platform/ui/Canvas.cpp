#include "platform/ui/Canvas.h"

namespace platform::ui {

float Canvas::ScaleFactor(const Screen& screen) {
  return screen.height > 0 ? static_cast<float>(screen.height) / REFERENCE_HEIGHT : 1.0f;
}

float Canvas::DisplayRatio(const Screen& screen) {
  return screen.height > 0 ? REFERENCE_HEIGHT / static_cast<float>(screen.height) : 1.0f;
}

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
