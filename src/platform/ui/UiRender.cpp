/*
 * Turns the scene's interface trees into a sequence of visits, and from those into a draw list.
 * Visit rebuilds the grid layouts, picks and sorts the root canvases and hands each to Walker,
 * which goes down the tree depth-first. Frame, alpha, touch blocking and clip are passed by value,
 * so what one branch changes never reaches its siblings. The two public walks differ in whether
 * objects without a graphic are reported and whether clips go to a list.
 */
#include "platform/ui/UiRender.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <algorithm>

namespace platform::ui {
namespace {

struct Walker {
  const std::function<void(const UiVisit&)>& visit;
  DrawList2D* list;
  bool everyObject = false;  // also the objects without a graphic

  void Walk(GameObject& o, const RectFrame& parent, float alpha, bool blocks, std::optional<Rect> clip) {
    if (!o.ActiveInHierarchy()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    // This ends the walk for the whole subtree: descendants that do have a RectTransform are not
    // reached either.
    if (!rt) return;  // not part of the interface
    const RectFrame frame = rt->ComputeFrame(parent);
    for (const auto& c : o.Components()) {
      if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->Enabled()) {
        // Groups on nested objects multiply: 0.5 inside 0.5 leaves 0.25. A group acts on its own
        // object's graphic too, since the visit comes after this loop.
        alpha *= group->alpha;
        blocks = blocks && group->blocksRaycasts;
      }
    }
    auto* g = o.GetComponent<Graphic>();
    if (g && !g->Enabled()) g = nullptr;
    // The visit comes before the object's own mask is applied, so a mask clips its descendants and
    // not the graphic beside it.
    if (g || everyObject) visit({&o, g, frame, alpha, blocks, clip});
    const RectMask* mask = o.GetComponent<RectMask>();
    const bool masked = mask && mask->Enabled();
    if (masked) {
      // All four corners are needed because a rotated rectangle can have any of them outermost;
      // the clip is their upright bounding box.
      vec2 lo(1e9f), hi(-1e9f);
      const Rect& r = frame.rect;
      for (vec2 p : {vec2(r.x, r.y), vec2(r.x + r.width, r.y + r.height), vec2(r.x, r.y + r.height),
                     vec2(r.x + r.width, r.y)}) {
        const vec2 s(frame.toScreen * vec4(p, 0.0f, 1.0f));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
      }
      Rect box{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      if (clip) {
        const float x0 = std::max(box.x, clip->x), y0 = std::max(box.y, clip->y);
        const float x1 = std::min(box.x + box.width, clip->x + clip->width);
        const float y1 = std::min(box.y + box.height, clip->y + clip->height);
        // Spans 10 to 50 and 40 to 100 meet in 40 to 50, width 10. Spans that don't meet get width
        // 0 instead of a negative one.
        box = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      }
      clip = box;
      if (list) list->PushClip(box);
    }
    // Children may be added by handlers later; the walk reads the list now.
    const std::vector<GameObject*> children = o.Children();
    for (GameObject* child : children) Walk(*child, frame, alpha, blocks, clip);
    // Tests the same flag as the push, so pushes and pops stay paired around the subtree.
    if (masked && list) list->PopClip();
  }
};

void Visit(const World& world, const Screen& screen, Walker walker) {
  for (GridLayoutGroup* grid : world.FindObjectsOfType<GridLayoutGroup>())
    if (grid->Enabled()) grid->Rebuild();
  std::vector<Canvas*> canvases;
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
    if (!c->Enabled()) continue;
    // Only root canvases; a canvas inside another tree is drawn with it.
    bool nested = false;
    for (GameObject* p = c->gameObject().Parent(); p; p = p->Parent())
      if (p->GetComponent<Canvas>()) nested = true;
    if (!nested) canvases.push_back(c);
  }
  // Stable, so canvases of equal sortingOrder keep the order in which the world listed them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const RectFrame screenFrame = RectTransform::ScreenFrame(screen);
  for (Canvas* c : canvases) walker.Walk(c->gameObject(), screenFrame, 1.0f, true, std::nullopt);
}

}  // namespace

void VisitInterface(const World& world, const Screen& screen,
                    const std::function<void(const UiVisit&)>& visit, DrawList2D* list) {
  Visit(world, screen, Walker{visit, list});
}

void VisitInterfaceObjects(const World& world, const Screen& screen,
                           const std::function<void(const UiVisit&)>& visit) {
  Visit(world, screen, Walker{visit, nullptr, true});
}

void BuildDrawList(const World& world, const Screen& screen, DrawList2D& list) {
  // Populate is called without a null check, which relies on VisitInterface skipping objects that
  // have no enabled graphic.
  VisitInterface(
      world, screen, [&](const UiVisit& v) { v.graphic->Populate(list, v.frame, v.alpha); }, &list);
}

}  // namespace platform::ui
