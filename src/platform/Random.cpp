#include "platform/Random.h"

namespace platform {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> dist(a, b - 1);
  return dist(engine);
}

int64_t Random::RangeLong(int64_t a, int64_t b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int64_t> dist(a, b - 1);
  return dist(engine);
}

float Random::Range(float a, float b) {
  if (b <= a) return a;
  // uniform_real_distribution is half open; draw on a 2^24 grid that includes
  // both ends so that exactly b can come out.
  constexpr uint32_t kSteps = 1u << 24;
  std::uniform_int_distribution<uint32_t> dist(0, kSteps);
  const double t = static_cast<double>(dist(engine)) / kSteps;
  return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

}  // namespace platform
