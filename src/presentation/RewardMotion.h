#pragma once
// The motion of a reward (the level-up panel): parts that pop in each time
// they are shown, rays that turn behind them, and the level that counts up
// to the one just reached, on real time (a time magic does not hurry
// them). Pure presentation: nothing waits for them, and a
// close button that pops in takes taps from the first frame.

#include "platform/Object.h"

// Pops its object in each time it is shown: from fromScale of its own scale
// up to it, overshooting a little, after delay seconds.
class PopIn : public platform::Behaviour<PopIn> {
  WUMBLES_COMPONENT(PopIn)

 public:
  float delay = 0.0f;  // seconds
  float time = 0.45f;  // seconds
  float fromScale = 0.3f;

  void Awake() override;
  void OnEnable() override;

 private:
  platform::vec3 restScale{1.0f};
};

// Turns its object slowly about the screen's axis, for good.
class SlowSpin : public platform::Behaviour<SlowSpin> {
  WUMBLES_COMPONENT(SlowSpin)

 public:
  float degreesPerSecond = -12.0f;  // negative: clockwise on screen

  void Update() override;
};

// Counts the text on its object from 0 up to "Lv" and the current level
// each time it is shown, easing out, in `time` seconds.
class LevelCountUp : public platform::Behaviour<LevelCountUp> {
  WUMBLES_COMPONENT(LevelCountUp)

 public:
  float time = 0.7f;  // seconds

  void OnEnable() override;
  void Update() override;
  // The level the text shows now.
  [[nodiscard]] int Shown() const { return shown; }

 private:
  void Write(int level);
  float elapsed = 0.0f;
  int target = 0;
  int shown = -1;
};
