// Ticks as text, civil dates, ISO 8601 times, and the virtual clock.

#include "platform/Device.h"
#include "platform/Ticks.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

// Conversions are checked against tables of inputs and expected results, the clock by moving it
// with Advance and Jump, so no real time passes. Most expected times are built with
// TicksFromDateTime. The calendar test ties that function to the epoch constant and to tick zero,
// so the ISO and clock tests after it rest on that one. Parsers answer with an empty result for
// text they refuse. The last two tests map language tags and filter addresses before a fake device
// opens them.
TEST(Ticks, TextRoundTripsEveryValue) {
  const int64_t values[] = {0, 1, 639335844000000000, std::numeric_limits<int64_t>::max(), -5};
  for (const int64_t v : values) {
    const std::string text = FormatTicks(v);
    EXPECT_EQ(ParseTicks(text), v) << text;
  }
  // The round trip would pass with any format the two functions share; this pins plain decimal
  // digits without separators.
  EXPECT_EQ(FormatTicks(639335844000000000), "639335844000000000");
}

TEST(Ticks, TextThatIsNotADecimalIntegerIsRejected) {
  // The twenty nines exceed the int64_t maximum, 9223372036854775807, so overflow must be refused
  // and not wrapped. The last entry is made of full-width digits, which are not ASCII.
  const char* bad[] = {"", " 1", "1 ", "+1", "1.5", "12a", "0x10", "99999999999999999999", "--1", "１２"};
  for (const char* text : bad) EXPECT_FALSE(ParseTicks(text)) << '"' << text << '"';
}

TEST(Ticks, CivilDatesMatchTheCalendar) {
  EXPECT_EQ(TicksFromDateTime(1970, 1, 1, 0, 0, 0), UNIX_EPOCH_TICKS);
  EXPECT_EQ(TicksFromDateTime(1, 1, 1, 0, 0, 0), 0);
  const DateTime d = DateTimeFromTicks(TicksFromDateTime(2024, 2, 29, 23, 59, 58));
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.hour, 23);
  EXPECT_EQ(d.minute, 59);
  EXPECT_EQ(d.second, 58);
  EXPECT_EQ(d.dayOfWeek, 4);  // a Thursday
  // January's 31 days plus 29: days of the year count from 1.
  EXPECT_EQ(d.dayOfYear, 60);
  EXPECT_EQ(DateTimeFromTicks(TicksFromDateTime(2026, 12, 23, 0, 0, 0)).dayOfWeek, 3);  // Wednesday
}

TEST(Ticks, Iso8601TimesCarryTheirOffset) {
  const auto t = ParseIso8601("2026-12-23T10:00:00+09:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->offsetSeconds, 9 * 3600);
  EXPECT_EQ(t->utcTicks, TicksFromDateTime(2026, 12, 23, 1, 0, 0));
  EXPECT_EQ(ParseIso8601("2026-12-23T01:00:00Z")->utcTicks, t->utcTicks);
  // 20:30 plus 4:30 is 01:00 on the next day, so removing the offset has to carry into the date.
  EXPECT_EQ(ParseIso8601("2026-12-22T20:30:00-04:30")->utcTicks, t->utcTicks);
  // A time without an offset is refused instead of being taken as UTC or local time.
  for (const char* bad : {"2026-12-23", "2026-02-30T10:00:00Z", "2026-12-23T24:00:00Z", "2026-12-23T10:00:00",
                          "2026-12-23T10:00:00+9", "tomorrow"})
    EXPECT_FALSE(ParseIso8601(bad)) << bad;
}

TEST(VirtualClock, AdvancesExactlyAndShowsLocalTime) {
  VirtualClock clock(TicksFromDateTime(2026, 12, 23, 14, 59, 0), 9 * 3600);
  // A sixtieth of a second has no exact double, yet 3600 of them must land on the exact tick, so
  // rounding errors may not add up.
  for (int i = 0; i < 60 * 60; ++i) clock.Advance(1.0 / 60.0);  // one minute of frames
  EXPECT_EQ(clock.UtcNowTicks(), TicksFromDateTime(2026, 12, 23, 15, 0, 0));
  EXPECT_EQ(clock.LocalNow().day, 24);  // 15:00 UTC is midnight in Tokyo
  EXPECT_EQ(clock.LocalNow().hour, 0);
  clock.Jump(-3600);
  EXPECT_EQ(clock.LocalNow().hour, 23);
}

// The clock shows the years 1970 to 9999 and no other: a start outside is
// moved to the nearer end, and jumps of any size stop at the ends instead of
// wrapping round 64 bits.
TEST(VirtualClock, StaysWithinTheYears1970To9999) {
  const int64_t start = TicksFromDateTime(2026, 12, 23, 14, 59, 0);
  const struct {
    const char* what;
    double jump;
    int64_t expected;
  } cases[] = {
      {"nine hundred billion seconds ahead", 9e11, MAX_CLOCK_TICKS},
      {"a quadrillion seconds ahead", 1e15, MAX_CLOCK_TICKS},
      {"a quadrillion seconds back", -1e15, MIN_CLOCK_TICKS},
      {"the largest double ahead", 1.7e308, MAX_CLOCK_TICKS},
      {"infinitely far back", -std::numeric_limits<double>::infinity(), MIN_CLOCK_TICKS},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), start},
  };
  // The jumps fail in different ways without a limit: at ten million ticks a second, 9e11 seconds
  // fit in 64 bits until the start is added, while 1e15 do not fit at all. A jump that is not a
  // number leaves the clock where it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualClock clock(start, 9 * 3600);
    clock.Jump(c.jump);
    EXPECT_EQ(clock.UtcNowTicks(), c.expected);
    clock.Advance(1.0 / 60.0);  // a frame after the end stays at the end
    EXPECT_GE(clock.UtcNowTicks(), MIN_CLOCK_TICKS);
    EXPECT_LE(clock.UtcNowTicks(), MAX_CLOCK_TICKS);
    EXPECT_GE(clock.LocalNow().year, 1970);
  }
  // And back from an end by a day is a day before it.
  VirtualClock clock(start, 0);
  clock.Jump(1e15);
  clock.Jump(-86400);
  // Near 3.2e18 a double holds only multiples of 512, so the comparison allows a thousandth of a
  // second.
  EXPECT_NEAR(static_cast<double>(clock.UtcNowTicks()),
              static_cast<double>(MAX_CLOCK_TICKS - 86400 * TICKS_PER_SECOND),
              static_cast<double>(TICKS_PER_SECOND) / 1000);
  EXPECT_EQ(VirtualClock(TicksFromDateTime(0, 1, 1, 0, 0, 0), 0).UtcNowTicks(), MIN_CLOCK_TICKS);
  EXPECT_EQ(DateTimeFromTicks(MAX_CLOCK_TICKS).year, 9999);
  // The conversion itself has no limit; only the clock does.
  EXPECT_EQ(DateTimeFromTicks(MAX_CLOCK_TICKS + 1).year, 10000);
  EXPECT_EQ(DateTimeFromTicks(MIN_CLOCK_TICKS).year, 1970);
}

TEST(Device, LanguageTagsMapToSystemLanguages) {
  // Either separator works, and for Chinese the script or region picks the variant; a bare "zh"
  // keeps its own value.
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"ja", SystemLanguage::Japanese},
      {"ja_JP.UTF-8", SystemLanguage::Japanese},
      {"en-US", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"zh-TW", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh-CN", SystemLanguage::ChineseSimplified},
      {"zh-Hans-SG", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::Chinese},
      {"fr_FR", SystemLanguage::Other},
      {"de", SystemLanguage::Other},
  };
  for (const auto& [tag, language] : cases) EXPECT_EQ(SystemLanguageFromTag(tag), language) << tag;
}

TEST(Device, OnlyWebAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/page", true},
      {"HTTP://example.com", true},
      {"http://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://a.com/ --new-window", false},
      {"https://a.com/\n", false},
      {"ftp://example.com", false},
      {"", false},
  };
  FakeDevice device;
  for (const auto& [url, ok] : cases) {
    EXPECT_EQ(IsWebAddress(url), ok) << url;
    EXPECT_EQ(device.OpenURL(url), ok) << url;
  }
  // Two of the nine addresses pass, so a refused one must leave no entry here.
  EXPECT_EQ(device.openedUrls.size(), 2u);
}
