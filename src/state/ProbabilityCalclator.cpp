#include "state/ProbabilityCalclator.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

bool ProbabilityCalclator::DetectFromPercent(float percent, platform::Random& random) {
  // Count the digits after the point in the shortest text of the number, so
  // that 12.5 is decided as 125 in 1000.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, percent);
  const std::string_view s(text, ec == std::errc() ? static_cast<size_t>(end - text) : 0);
  const size_t dot = s.find('.');
  int k = 0;
  if (dot != std::string_view::npos && dot > 0) k = static_cast<int>(s.size() - dot - 1);
  // 64-bit so that long fractions do not overflow.
  int64_t c = 1;
  for (int i = 0; i < k && c < (int64_t{1} << 50); ++i) c *= 10;
  // In single precision, as the percentage itself is: 0.01 × 100 must make 1.
  const float scaled = percent * static_cast<float>(c);
  // A value past every draw is a plain yes (or no, also for NaN); converting
  // it to an integer would overflow.
  constexpr float kBeyond = 9.0e18f;
  const int64_t threshold = scaled >= kBeyond   ? std::numeric_limits<int64_t>::max()
                            : scaled > -kBeyond ? static_cast<int64_t>(scaled)
                                                : 0;
  return random.RangeLong(0, 100 * c) < threshold;
}
