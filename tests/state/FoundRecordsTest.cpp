// The picture book's first-found days: written once, read back only when
// they are real days, and shown in each language's usual form.

#include "platform/Device.h"
#include "platform/SettingsStore.h"
#include "state/FoundRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

// 2026-12-25T10:00:00+09:00 (01:00 UTC).
constexpr int64_t kChristmasMorning = 639337572000000000;

// The clock starts at 23:00 UTC on 24 December, which is 08:00 on the 25th at nine hours ahead, so
// a record taken from UTC would hold 20261224 and fail here. The stored number is year * 10000 +
// month * 100 + day.
TEST(FoundRecords, TheDayIsWrittenOnceInLocalTimeAndNeverChanged) {
  MemorySettingsStore store;
  // Late in the evening UTC is already the next day nine hours east.
  VirtualClock clock(kChristmasMorning - int64_t{2} * 3600 * TICKS_PER_SECOND, 9 * 3600);
  ASSERT_EQ(clock.UtcNow().day, 24);
  EXPECT_TRUE(RecordFirstFound(store, clock, 7));
  EXPECT_EQ(store.GetInt("KEY_FIRST_FOUND_7"), 20261225);
  // Forty days on, the local date is 3 February 2027. A second write would leave 20270203, so the
  // unchanged number shows that the first day is kept, and the false result tells the caller that
  // nothing was recorded.
  clock.Jump(40 * 86400.0);
  EXPECT_FALSE(RecordFirstFound(store, clock, 7));
  EXPECT_EQ(store.GetInt("KEY_FIRST_FOUND_7"), 20261225);
  const auto day = FirstFoundDay(store, 7);
  ASSERT_TRUE(day);
  EXPECT_EQ(day->year, 2026);
  EXPECT_EQ(day->month, 12);
  EXPECT_EQ(day->day, 25);
  // The found counts are not the records' business.
  EXPECT_FALSE(store.HasKey("KEY_WUMBLE_7"));
}

TEST(FoundRecords, OnlyRealDaysAreReadBack) {
  MemorySettingsStore store;
  EXPECT_FALSE(FirstFoundDay(store, 3)) << "a save from before the records";
  // All of these go through one key, each replacing the last. 19691231 is a real date refused for
  // its year alone, while 2147483647 splits into year 214748, month 36 and day 47.
  const struct {
    const char* what;
    int32_t value;
  } bad[] = {{"zero", 0},
             {"negative", -20261225},
             {"31 February", 20270231},
             {"month 13", 20261325},
             {"before 1970", 19691231},
             {"day 0", 20261200},
             {"largest int", 2147483647}};
  for (const auto& b : bad) {
    store.SetInt("KEY_FIRST_FOUND_3", b.value);
    EXPECT_FALSE(FirstFoundDay(store, 3)) << b.what;
  }
  // The text spells a valid day, so a reader that parsed strings would accept it. Only a stored
  // integer counts as a record.
  store.SetString("KEY_FIRST_FOUND_3", "20261225");
  EXPECT_FALSE(FirstFoundDay(store, 3)) << "a text where a number belongs";
  // 2028 is a leap year, so 29 February must pass the same day-of-month check that turned away 31
  // February.
  store.SetInt("KEY_FIRST_FOUND_3", 20280229);
  EXPECT_TRUE(FirstFoundDay(store, 3)) << "a leap day";
}

TEST(FoundRecords, EachLanguageWritesTheDayInItsUsualForm) {
  MemorySettingsStore store;
  store.SetInt("KEY_FIRST_FOUND_1", 20261225);
  // A month and day of one digit show the padding: languages 1 and 2 drop the zero, 3 and 4 keep
  // it.
  store.SetInt("KEY_FIRST_FOUND_2", 20270105);
  const auto christmas = FirstFoundDay(store, 1);
  const auto january = FirstFoundDay(store, 2);
  const struct {
    int language;
    const char* christmas;
    const char* january;
    const char* line;
  } cases[] = {
      {1, "2026年12月25日", "2027年1月5日", "はじめて見つけた日：2026年12月25日"},
      {2, "25 Dec 2026", "5 Jan 2027", "First found: 25 Dec 2026"},
      {3, "2026/12/25", "2027/01/05", "首次發現：2026/12/25"},
      {4, "2026/12/25", "2027/01/05", "首次发现：2026/12/25"},
      {0, "25 Dec 2026", "5 Jan 2027", "First found: 25 Dec 2026"},
  };
  // Language 0 expects the same texts as language 2, which pins the English form as the fallback.
  // A missing day is a dash in every language.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(FoundDayText(christmas, c.language), c.christmas);
    EXPECT_EQ(FoundDayText(january, c.language), c.january);
    EXPECT_EQ(FirstFoundLine(christmas, c.language), c.line);
    EXPECT_EQ(FoundDayText(std::nullopt, c.language), "—");
  }
  EXPECT_EQ(FirstFoundLine(std::nullopt, 2), "First found: —");
}

}  // namespace
