/*
 * Runs in LateUpdate, so text written during the same frame's Update already decides the plate.
 */
#include "presentation/LabelPlate.h"

#include "platform/ui/Graphics.h"

using namespace platform;

void LabelPlate::LateUpdate() {
  const GameObject* o = label.get();
  const auto* text = o ? o->GetComponent<ui::Text>() : nullptr;
  if (auto* plate = GetComponent<ui::Image>()) plate->SetEnabled(text && !text->text.empty());
}
