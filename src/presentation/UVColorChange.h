#pragma once

#include "platform/ui/Graphics.h"

// Cycles an image's colour through the hues, red → yellow → green → cyan →
// blue → magenta → red, each channel moving between min and max at `time`
// per second. A phase lasts (max - min) / time seconds (0.4 s by default,
// the whole cycle 2.4 s); a channel overshoots each bound by at most one
// frame's step before the next phase takes over, so a phase may run up to
// two frames longer.
class UVColorChange : public platform::Behaviour<UVColorChange> {
  WUMBLES_COMPONENT(UVColorChange)

 public:
  float min = 0.0f;
  float max = 0.2f;
  // Channel change per second.
  float time = 0.5f;
  // The current colour (set to red at the top of the range on the first frame).
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // The image on the same object (found on the first frame).
  // NOLINTNEXTLINE(bugprone-reserved-identifier): the name the scene set-up uses
  platform::Ref<platform::ui::Image> _Image;

  void Start() override;
  void Update() override;

  // Moves the colour on by d: the first phase whose test holds takes the step.
  void Advance(float d);

  void RemapReferences(const platform::ReferenceMap& map) override { map.Remap(_Image); }
};
