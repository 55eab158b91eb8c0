#pragma once

#include "platform/ui/RectTransform.h"

// Keeps a full-height panel out of the notches: on creation its horizontal
// anchors are clamped into the screen's safe area and its vertical anchors
// span the whole height. Runs once.
class SafeAreaBounds : public platform::Behaviour<SafeAreaBounds> {
  WUMBLES_COMPONENT(SafeAreaBounds)

 public:
  // The rectangle fitted (its own, found on creation).
  platform::Ref<platform::ui::RectTransform> target;

  void Awake() override;

  // Fits rect's anchors to the safe area of screen.
  static void Fit(platform::ui::RectTransform& rect, const platform::Screen& screen);

  void RemapReferences(const platform::ReferenceMap& map) override { map.Remap(target); }
};
