#pragma once

#include "platform/ui/Graphics.h"

#include <string>

// The frame-rate display of debug runs: every half second of real time the
// frames counted become the rate (count x 2); every frame the label shows
// "<rate> FPS" on a backing whose colour tells the band.
class FPSChecker : public platform::Behaviour<FPSChecker> {
  WUMBLES_COMPONENT(FPSChecker)

 public:
  static constexpr double MEASURE_PERIOD = 0.5;

  platform::Ref<platform::ui::Text> FPSText;
  platform::Ref<platform::ui::Image> backImage;
  platform::vec4 blueColor{0.2f, 0.4f, 1.0f, 1.0f};     // 60 and more
  platform::vec4 greenColor{0.2f, 0.8f, 0.3f, 1.0f};    // 50 and more
  platform::vec4 yellowColor{1.0f, 0.85f, 0.1f, 1.0f};  // 40 and more
  platform::vec4 redColor{0.9f, 0.15f, 0.1f, 1.0f};     // 30 and more
  platform::vec4 blackColor{0.0f, 0.0f, 0.0f, 1.0f};    // below 30

  void Update() override;

  // The last measured rate (frames per second).
  [[nodiscard]] int Rate() const { return rate; }
  // The backing's colour for a rate.
  [[nodiscard]] platform::vec4 ColorFor(int framesPerSecond) const;
  // "60 FPS".
  [[nodiscard]] static std::string Label(int framesPerSecond);

  void RemapReferences(const platform::ReferenceMap& map) override;

 private:
  int frameCount = 0;
  int rate = 0;
  double nextTime = 0.0;
};
