#pragma once
// The one seedable random generator of the game. Integer ranges are half
// open (a..b-1), float ranges include both ends.

#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) : engine(seed) {}
  virtual ~Random() = default;

  void Seed(uint64_t seed) { engine.seed(seed); }

  // a to b - 1, each equally likely; returns a when b <= a.
  [[nodiscard]] virtual int Range(int a, int b);
  // The same for 64-bit ranges.
  [[nodiscard]] virtual int64_t RangeLong(int64_t a, int64_t b);
  // Any value from a to b, both included.
  [[nodiscard]] virtual float Range(float a, float b);
  // 0 to 1, both included.
  [[nodiscard]] float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine;
};

}  // namespace platform
