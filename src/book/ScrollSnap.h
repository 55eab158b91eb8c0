#pragma once
// Pages for the horizontally scrolling list of the picture book: a flick of
// more than 50 pixels moves one page on or back, the list glides to the
// page and stops centred on it, and the two arrows are dimmed at the ends.
// While the finger drags, the list follows it freely. The pages are the
// active children of the scroll view's content, laid out by its grid, whose
// cell width is the page width; the layout's reference height is 640 units.

#include "platform/ui/Controls.h"

#include <cstdint>

class ScrollSnap : public platform::Behaviour<ScrollSnap>,
                   public platform::ui::BeginDragHandler,
                   public platform::ui::EndDragHandler {
  WUMBLES_COMPONENT(ScrollSnap)

 public:
  platform::Ref<platform::ui::ScrollRect> _ScrollRect;  // found on the first frame
  int32_t index = 0;                                    // the page shown, from 0
  int32_t page = 0;                                     // pages
  float pageWidth = 0.0f;                               // units
  float allWidth = 0.0f;
  float screenWidth = 0.0f;  // units: the width the list shows (the screen's)
  float smooth = 10.0f;      // share of the way glided per second
  platform::vec2 targetPosition{0.0f};
  bool isDrag = false;
  float centerAdjustWidthFloat = 0.0f;
  float pageWidthFloat = 0.0f;
  platform::Ref<platform::ui::Image> arrowLeft, arrowRight;
  float flickStartPosX = 0.0f;  // pixels

  // A flick shorter than this (pixels, either way) keeps the page.
  static constexpr float FLICK_PIXELS = 50.0f;

  void Start() override;
  void Update() override;
  void OnBeginDrag(platform::ui::PointerEventData& e) override;
  void OnEndDrag(platform::ui::PointerEventData& e) override;
  void RemapReferences(const platform::ReferenceMap& map) override;

  // The page after a flick of d pixels (negative: to the left) from page
  // index of count pages.
  [[nodiscard]] static int32_t PageAfterFlick(int32_t index, int32_t count, float d);

 private:
  [[nodiscard]] platform::vec2 SnapPosition() const;
  void ColorArrows();
};
