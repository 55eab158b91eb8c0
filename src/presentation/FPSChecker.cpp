/*
 * Counts updates and, once the unscaled clock passes nextTime, turns the count into a rate and
 * starts again from zero. Text and colour are rewritten on every update from the last rate, so
 * they show 0 until the first period ends.
 */
#include "presentation/FPSChecker.h"

#include "platform/Engine.h"

using namespace platform;

std::string FPSChecker::Label(int framesPerSecond) { return std::to_string(framesPerSecond) + " FPS"; }

vec4 FPSChecker::ColorFor(int framesPerSecond) const {
  if (framesPerSecond >= 60) return blueColor;
  if (framesPerSecond >= 50) return greenColor;
  if (framesPerSecond >= 40) return yellowColor;
  if (framesPerSecond >= 30) return redColor;
  return blackColor;
}

void FPSChecker::Update() {
  ++frameCount;
  // Real time, so that slow or quick magic does not change the reading.
  if (Engine::Get().time.unscaledTime > nextTime) {
    // 30 frames in half a second give 30 x 2 = 60.
    rate = static_cast<int>(frameCount * (1.0 / MEASURE_PERIOD));
    frameCount = 0;
    nextTime += MEASURE_PERIOD;
  }
  if (ui::Text* label = FPSText.get()) label->text = Label(rate);
  if (ui::Image* back = backImage.get()) back->color = ColorFor(rate);
}

void FPSChecker::RemapReferences(const ReferenceMap& map) {
  map.Remap(FPSText);
  map.Remap(backImage);
}
