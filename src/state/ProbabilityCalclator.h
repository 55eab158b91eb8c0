#pragma once
// Random decisions: yes/no with a percentage, and one key from a table of
// weighted keys. Tables keep their insertion order, which decides ties.

#include "platform/Engine.h"
#include "platform/Log.h"

#include <utility>
#include <vector>

template <typename Key, typename Weight>
using WeightTable = std::vector<std::pair<Key, Weight>>;

class ProbabilityCalclator {
 public:
  // True with the given chance in percent (12.5 means 125 in 1000).
  [[nodiscard]] static bool DetectFromPercent(float percent) {
    return DetectFromPercent(percent, platform::Engine::Get().random);
  }
  [[nodiscard]] static bool DetectFromPercent(int percent) {
    return DetectFromPercent(static_cast<float>(percent));
  }
  [[nodiscard]] static bool DetectFromPercent(float percent, platform::Random& random);

  // One key, each with a chance of its weight over the total. The table must
  // not be empty.
  template <typename Key>
  [[nodiscard]] static Key DetermineFromDict(const WeightTable<Key, float>& targetDict) {
    return DetermineFromDict(targetDict, platform::Engine::Get().random);
  }
  template <typename Key>
  [[nodiscard]] static Key DetermineFromDict(const WeightTable<Key, int>& targetDict) {
    return DetermineFromDict(targetDict, platform::Engine::Get().random);
  }

  // The same, drawing from the given generator.
  template <typename Key>
  [[nodiscard]] static Key DetermineFromDict(const WeightTable<Key, float>& targetDict,
                                             platform::Random& random) {
    float total = 0.0f;
    for (const auto& [key, weight] : targetDict) total += weight;
    float r = random.Range(0.0f, total);
    for (const auto& [key, weight] : targetDict) {
      r -= weight;
      if (r <= 0.0f) return key;
    }
    platform::Log::Error("抽選ができませんでした");
    return targetDict.front().first;
  }

  template <typename Key>
  [[nodiscard]] static Key DetermineFromDict(const WeightTable<Key, int>& targetDict,
                                             platform::Random& random) {
    WeightTable<Key, float> asFloat;
    asFloat.reserve(targetDict.size());
    for (const auto& [key, weight] : targetDict) asFloat.emplace_back(key, static_cast<float>(weight));
    return DetermineFromDict(asFloat, random);
  }
};
