#pragma once
// Walks the interface trees in drawing order (canvases by sortingOrder, each
// tree depth-first, first sibling first) for the renderer and the touches.

#include "platform/Engine.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/RectTransform.h"

#include <functional>
#include <optional>

namespace platform::ui {

class Graphic;

struct UiVisit {
  GameObject* object = nullptr;
  Graphic* graphic = nullptr;  // null only in VisitInterfaceObjects
  RectFrame frame;
  float alpha = 1.0f;          // product of the canvas groups above
  bool blocksRaycasts = true;  // no canvas group above refuses touches
  std::optional<Rect> clip;    // screen pixels, from the masks above
};

// Calls visit for every active, enabled graphic in drawing order. With a
// list, clip rectangles are pushed to it around masked subtrees. Grid
// layouts are brought up to date first.
void VisitInterface(const World& world, const Screen& screen,
                    const std::function<void(const UiVisit&)>& visit, DrawList2D* list = nullptr);

// Calls visit for every shown interface object in the same order, with or
// without a graphic.
void VisitInterfaceObjects(const World& world, const Screen& screen,
                           const std::function<void(const UiVisit&)>& visit);

// The frame's interface as flat quads.
void BuildDrawList(const World& world, const Screen& screen, DrawList2D& list);

}  // namespace platform::ui
