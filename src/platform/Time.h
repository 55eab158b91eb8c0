#pragma once
// Frame time as the game sees it. Scaled values follow the global time scale;
// unscaled values follow real frame time.

#include <cstdint>

namespace platform {

struct Time {
  float deltaTime = 0.0f;          // scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;  // real seconds of this frame
  double time = 0.0;               // scaled seconds since start
  double unscaledTime = 0.0;       // real seconds since start
  int64_t frameCount = 0;          // frames begun since start
  float timeScale = 1.0f;          // the global time scale (quick and slow magic)
  int targetFrameRate = 60;        // frames per second the runner paces to
  // A long stall (the app in the background, a debugger) is not replayed as
  // a burst of game time.
  float maximumDeltaTime = 1.0f / 3.0f;

  // Starts a frame of realSeconds; returns the real seconds it counts (after
  // the stall clamp), in full precision for the clocks.
  double BeginFrame(double realSeconds) {
    double real = realSeconds < 0 ? 0 : realSeconds;
    if (real > maximumDeltaTime) real = maximumDeltaTime;
    unscaledDeltaTime = static_cast<float>(real);
    deltaTime = static_cast<float>(real * timeScale);
    unscaledTime += real;
    time += real * timeScale;
    ++frameCount;
    return real;
  }
};

}  // namespace platform
