// Weighted choice and percentage decisions, with the draws fixed.

#include "EngineFixture.h"
#include "state/ProbabilityCalclator.h"

#include <limits>
#include <optional>

using namespace platform;

namespace {

// A generator whose next draws are set by the test.
class FixedRandom : public Random {
 public:
  // A set value is not used up by a draw: it answers each later call until the test changes it.
  // While it is empty, the real generator answers.
  std::optional<float> nextFloat;
  std::optional<int64_t> nextLong;
  // The bounds of the latest call. They start at -1, which no test here expects as a bound, so a
  // calculator that never drew would be noticed.
  int64_t lastLongA = -1, lastLongB = -1;
  float lastFloatA = -1, lastFloatB = -1;
  float Range(float a, float b) override {
    lastFloatA = a;
    lastFloatB = b;
    return nextFloat ? *nextFloat : Random::Range(a, b);
  }
  // Overriding only the float form would hide this overload in the class, and integer arguments
  // would then quietly convert to float.
  int Range(int a, int b) override { return Random::Range(a, b); }
  int64_t RangeLong(int64_t a, int64_t b) override {
    lastLongA = a;
    lastLongB = b;
    return nextLong ? *nextLong : Random::RangeLong(a, b);
  }
};

enum class Magic { Snacks, Slow, Quick, Small, Big, ManySnacks, Biggest };

}  // namespace

// The weights add up to 120, and the running sums are 30, 35, 55, 60, 90, 110 and 120. A draw
// belongs to the first entry whose sum it does not exceed: 30.0 is still Snacks, 30.5 is Slow,
// 35.0 is still Slow. The upper bound itself can be drawn, so 120.0 must give the last entry and
// not fall off the end.
TEST(WeightedChoice, DrawsPickTheEntryWhoseShareTheyFallIn) {
  auto clock = std::make_unique<VirtualClock>(0, 0);
  Engine engine(std::move(clock), std::make_unique<FakeDevice>(), nullptr);
  const WeightTable<Magic, int> table = {{Magic::Snacks, 30}, {Magic::Slow, 5}, {Magic::Quick, 20},
                                         {Magic::Small, 5},   {Magic::Big, 30}, {Magic::ManySnacks, 20},
                                         {Magic::Biggest, 10}};
  struct Case {
    float draw;
    Magic expected;
  };
  const Case cases[] = {{0.0f, Magic::Snacks}, {30.0f, Magic::Snacks},   {30.5f, Magic::Slow},
                        {35.0f, Magic::Slow},  {119.9f, Magic::Biggest}, {120.0f, Magic::Biggest}};
  FixedRandom fake;
  for (const Case& c : cases) {
    fake.nextFloat = c.draw;
    EXPECT_EQ(ProbabilityCalclator::DetermineFromDict(table, fake), c.expected) << c.draw;
    EXPECT_FLOAT_EQ(fake.lastFloatA, 0.0f);
    EXPECT_FLOAT_EQ(fake.lastFloatB, 120.0f);
  }
}

TEST(WeightedChoice, AllZeroWeightsPickTheFirstWithoutComplaint) {
  auto clock = std::make_unique<VirtualClock>(0, 0);
  Engine engine(std::move(clock), std::make_unique<FakeDevice>(), nullptr);
  LogCapture log;
  FixedRandom fake;
  fake.nextFloat = 0.0f;
  // With a total of 0, a draw of 0 already fits the first entry, so no error is due. The keys 7
  // and 8 differ from the positions 0 and 1, which proves that the key is returned.
  const WeightTable<int, float> table = {{7, 0.0f}, {8, 0.0f}};
  EXPECT_EQ(ProbabilityCalclator::DetermineFromDict(table, fake), 7);
  EXPECT_TRUE(log.Lines().empty());
  // A draw left above zero after the last entry falls back to the first, logged.
  fake.nextFloat = 0.5f;
  EXPECT_EQ(ProbabilityCalclator::DetermineFromDict(table, fake), 7);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "抽選ができませんでした"));
}

TEST(PercentDecision, TheDigitsAfterThePointSetTheScale) {
  auto clock = std::make_unique<VirtualClock>(0, 0);
  Engine engine(std::move(clock), std::make_unique<FakeDevice>(), nullptr);
  FixedRandom fake;
  struct Case {
    float percent;
    int64_t range;     // draws are 0 .. range-1
    int64_t lastTrue;  // the highest draw that still says yes, -1 for never
  };
  // Each decimal digit multiplies the range by ten, and the percentage grows with it. 12.5 has one
  // digit, so the range is 1000 and the draws 0 to 124 say yes; 0.01 has two, so only draw 0 of
  // 10000 does.
  const Case cases[] = {{100.0f, 100, 99},  {0.0f, 100, -1},   {-5.0f, 100, -1},
                        {12.5f, 1000, 124}, {0.01f, 10000, 0}, {50, 100, 49}};
  for (const Case& c : cases) {
    // This first call is made only for the bounds it records; its answer is checked below with
    // chosen draws.
    fake.nextLong = 0;
    (void)ProbabilityCalclator::DetectFromPercent(c.percent, fake);
    EXPECT_EQ(fake.lastLongA, 0) << c.percent;
    EXPECT_EQ(fake.lastLongB, c.range) << c.percent;
    if (c.lastTrue >= 0) {
      fake.nextLong = c.lastTrue;
      EXPECT_TRUE(ProbabilityCalclator::DetectFromPercent(c.percent, fake)) << c.percent;
    }
    // The draw just above the last yes must say no. For the rows with -1 this is draw 0, the most
    // favourable one, so those percentages can never succeed.
    fake.nextLong = c.lastTrue + 1;
    EXPECT_FALSE(ProbabilityCalclator::DetectFromPercent(c.percent, fake)) << c.percent;
  }
  // No generator is passed here, so the draw is not fixed. Only 100 and 0 can be checked this way,
  // as their answer is the same for every draw.
  EXPECT_TRUE(ProbabilityCalclator::DetectFromPercent(100));
  EXPECT_FALSE(ProbabilityCalclator::DetectFromPercent(0));

  // Beyond any integer the answer is still a plain yes or no, over the same
  // range of draws.
  const std::pair<float, bool> extremes[] = {
      {1e30f, true}, {-1e30f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
  // Converting such a float to an integer is undefined in C++, so these values must be dealt with
  // before any conversion. Both ends of the range, 0 and 99, are tried to show that the draw has
  // no influence, and NaN counts as no.
  for (const auto& [percent, yes] : extremes) {
    for (const int64_t draw : {int64_t{0}, int64_t{99}}) {
      fake.nextLong = draw;
      EXPECT_EQ(ProbabilityCalclator::DetectFromPercent(percent, fake), yes) << percent << " " << draw;
      EXPECT_EQ(fake.lastLongB, 100) << percent;
    }
  }
}
