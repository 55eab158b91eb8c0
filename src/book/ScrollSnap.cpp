#include "book/ScrollSnap.h"

#include "book/Ports.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "state/DataManager.h"

#include <algorithm>
#include <cmath>

using namespace platform;
using namespace platform::ui;

namespace {

// The book's special group (wumbles 37 to 40) is a page only after the game
// has been cleared: above the last level of the story.
constexpr int32_t CLEAR_GROUP_LEVEL = 36;

constexpr vec4 ARROW_DIM{1.0f, 1.0f, 1.0f, 0.2f};
constexpr vec4 ARROW_ON{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

int32_t ScrollSnap::PageAfterFlick(int32_t index, int32_t count, float d) {
  if (d < -FLICK_PIXELS) ++index;
  if (d > FLICK_PIXELS) --index;
  return std::clamp(index, 0, std::max(0, count - 1));
}

void ScrollSnap::Start() {
  _ScrollRect = GetComponent<ScrollRect>();
  index = 0;
  if (const BookDirector* book = BookDirector::Find())
    if (GameObject* group = book->ClearGroupField().get()) {
      const DataManager* data = DataManager::Instance();
      group->SetActive(data && data->level > CLEAR_GROUP_LEVEL);
    }
  RectTransform* content = _ScrollRect ? _ScrollRect->content.get() : nullptr;
  page = 0;
  if (content)
    for (const GameObject* child : content->gameObject().Children())
      if (child->ActiveSelf()) ++page;
  auto* grid = content ? content->GetComponent<GridLayoutGroup>() : nullptr;
  if (grid) grid->Rebuild();
  // The pages' own layouts too, so that every box is in place from the first frame.
  if (content)
    for (const GameObject* child : content->gameObject().Children())
      if (auto* pageGrid = child->GetComponent<GridLayoutGroup>()) pageGrid->Rebuild();
  pageWidth = grid ? std::trunc(grid->cellSize.x) : 0.0f;
  allWidth = pageWidth * static_cast<float>(page);
  const Screen& screen = Engine::Get().screen;
  // The width the list shows, in its own layout units: the screen's (640 /
  // screen height x screen width) when the list spans the screen, and still
  // right when the book is shrunk to fit a narrow screen.
  const RectTransform* shown =
      _ScrollRect && _ScrollRect->viewport ? _ScrollRect->viewport.get() : GetComponent<RectTransform>();
  screenWidth = shown ? shown->Size().x : Canvas::DisplayRatio(screen) * static_cast<float>(screen.width);
  // A list no wider than the screen does not scroll: no division by nothing.
  const float range = allWidth - screenWidth;
  centerAdjustWidthFloat = range > 0.0f ? (screenWidth - pageWidth) * 0.5f / range : 0.0f;
  pageWidthFloat = range > 0.0f ? pageWidth / range : 0.0f;
  targetPosition = SnapPosition();
  if (_ScrollRect) _ScrollRect->SetNormalizedPosition(targetPosition);
  ColorArrows();
}

vec2 ScrollSnap::SnapPosition() const {
  const ScrollRect* scroll = _ScrollRect.get();
  if (scroll && scroll->horizontal && page > 0)
    return {pageWidthFloat * static_cast<float>(index) - centerAdjustWidthFloat, 0.0f};
  return {scroll ? scroll->HorizontalNormalizedPosition() : 0.0f, 0.0f};
}

void ScrollSnap::ColorArrows() {
  if (Image* left = arrowLeft.get()) left->color = index == 0 ? ARROW_DIM : ARROW_ON;
  if (Image* right = arrowRight.get()) right->color = index == page - 1 ? ARROW_DIM : ARROW_ON;
}

void ScrollSnap::Update() {
  ScrollRect* scroll = _ScrollRect.get();
  if (!scroll || isDrag) return;
  const vec2 now = scroll->NormalizedPosition();
  const vec2 d = now - targetPosition;
  if (glm::dot(d, d) < 1e-10f) return;
  const float t = std::clamp(smooth * Engine::Get().time.deltaTime, 0.0f, 1.0f);
  scroll->SetNormalizedPosition(glm::mix(now, targetPosition, t));
}

void ScrollSnap::OnBeginDrag(PointerEventData& e) {
  isDrag = true;
  // Measured from where the finger pressed, not from where the drag was
  // recognised some pixels later, so a flick's length is the finger's.
  flickStartPosX = e.pressPosition.x;
}

void ScrollSnap::OnEndDrag(PointerEventData& e) {
  const float d = e.position.x - flickStartPosX;
  Log::Infof("flick {}", d);
  flickStartPosX = 0.0f;
  index = PageAfterFlick(index, page, d);
  ColorArrows();
  targetPosition = SnapPosition();
  isDrag = false;
}

void ScrollSnap::RemapReferences(const ReferenceMap& map) {
  map.Remap(_ScrollRect);
  map.Remap(arrowLeft);
  map.Remap(arrowRight);
}
