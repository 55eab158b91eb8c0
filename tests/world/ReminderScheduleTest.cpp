// The reminders planned when the game goes to the background: each news at
// the moment it becomes true, none at night, at most one an hour, and a
// clock set back planned as the game itself will count it.

#include "platform/Ticks.h"
#include "world/ReminderSchedule.h"
#include "world/TimeManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace reminder_schedule_test {

// State stamps and planned times are in ticks, while the cases think in seconds, so offsets are
// written as a number of seconds times S.
constexpr int64_t S = reminders::TICKS_PER_SECOND;

// A string that does not parse is reported but does not stop the test: EXPECT is used because
// ASSERT cannot return from a function with a value, and the default time keeps the caller from
// reading an empty optional.
platform::ZonedTime At(const char* iso) {
  const auto t = platform::ParseIso8601(iso);
  EXPECT_TRUE(t) << iso;
  return t.value_or(platform::ZonedTime{});
}

// The local time of a planned reminder, as text, in the state's zone.
std::string Local(int64_t utcTicks, int offsetSeconds) {
  // The offset is added before the ticks are split into fields, so the fields come out as
  // wall-clock time. The suffix then names that same offset, and the text can be compared directly
  // with the ISO strings in the cases.
  const platform::DateTime t = platform::DateTimeFromTicks(utcTicks + int64_t{offsetSeconds} * S);
  // The sign is printed on its own and the digits come from the absolute value, or a zone west of
  // UTC would show minus signs inside the numbers. With -18000, off is 18000 and the suffix is
  // -05:00.
  const int off = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}{:02}:{:02}", t.year, t.month, t.day, t.hour,
                     t.minute, t.second, offsetSeconds < 0 ? '-' : '+', off / 3600, off / 60 % 60);
}

// Short names for the news values as plain integers, so that a case can join several with | and
// compare the result with the news mask of one reminder.
constexpr uint32_t W = static_cast<uint32_t>(ReminderNews::Wumble);
constexpr uint32_t F = static_cast<uint32_t>(ReminderNews::Food);
constexpr uint32_t M = static_cast<uint32_t>(ReminderNews::Magic);
constexpr uint32_t N = static_cast<uint32_t>(ReminderNews::Wand);

struct Expect {
  const char* local;  // ISO 8601 with the state's offset
  uint32_t news;
};

// One row of a table test. The function in set must be a lambda without captures, since it is
// stored as a plain function pointer; what it needs from outside, the current UTC ticks, is passed
// in as now.
struct Case {
  const char* what;
  const char* now;
  // Changes to a state with nothing running.
  void (*set)(ReminderState&, int64_t now);
  std::vector<Expect> plan;
};

// Only the clock and the zone are filled in; the rest stays at the defaults of ReminderState. The
// case "nothing running" holds those defaults to an empty plan, and the other cases rely on it to
// see only the news they switch on.
ReminderState Quiet(const platform::ZonedTime& now) {
  ReminderState s;
  s.nowTicks = now.utcTicks;
  s.utcOffsetSeconds = now.offsetSeconds;
  return s;
}

// Sets up a running arrival clock with one free place. The cases place marks at multiples of 60 s,
// so the count decides the wait: 0 gives 60 s, 59 gives 1 s. Cases that need a full room or a
// stopped clock overwrite the fields afterwards.
void EmptyRoom(ReminderState& s, float countUp) {
  s.wumbleClockRuns = true;
  s.countUp = countUp;
  s.wumblesInRoom = 0;
  s.maxWumble = 1;
}

// Ties the reminder's waiting time to the food table of TimeManager. Ten days is 10 * 86400 =
// 864000 s, the peak of 52; one second more gives only 50 in that table, so the two must be
// changed together.
TEST(ReminderSchedule, FoodIsFullAfterTenDaysAway) {
  EXPECT_EQ(reminders::FoodFullSeconds(), 864000);
  EXPECT_EQ(TimeManager::FoodValue(864000), 52);
}

// Covers when each kind of news falls due by itself, at daytime hours where neither the night nor
// the hour's gap moves it. News whose moment is now or past must be left out, since the player has
// just had the chance to see it.
TEST(ReminderSchedule, PlansEachNewsOnceItIsTrue) {
  const std::vector<Case> cases = {
      {"nothing running", "2026-12-23T10:00:00+09:00", [](ReminderState&, int64_t) {}, {}},
      {"the next wumble, in whole seconds as the return counts them",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t) { EmptyRoom(s, 20.5f); },
       {{"2026-12-23T10:00:40+09:00", W}}},
      {"two of three in the room: the third at the clock's next mark",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t) {
         // The marks go on counting for a room that already has wumbles: from 150 the next
         // multiple of 60 is 180, which is 30 s away. The two already in the room do not restart
         // the count.
         EmptyRoom(s, 150.0f);
         s.wumblesInRoom = 2;
         s.maxWumble = 3;
       },
       {{"2026-12-23T10:00:30+09:00", W}}},
      {"a full room brings no one",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t) {
         EmptyRoom(s, 60.0f);
         s.wumblesInRoom = 1;
       },
       {}},
      {"a clock that does not run (first play, the ending) brings no one",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t) {
         EmptyRoom(s, 10.0f);
         s.wumbleClockRuns = false;
       },
       {}},
      {"a wumble arriving now is not news",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t) { EmptyRoom(s, 60.0f); },
       {}},
      {"the food at its most, ten days on",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t) { s.foodUnlocked = true; },
       {{"2027-01-02T10:00:00+09:00", F}}},
      {"a timed magic ends 300 s after it began",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         // The end is the stamp plus 300 s, so 200 s after the start 100 s remain, giving
         // 10:01:40. Other cases use numbers 2 and 3 with the same length.
         s.magicalTimeNo = 4;
         s.lastMagicalTimeTicks = now - 200 * S;
       },
       {{"2026-12-23T10:01:40+09:00", M}}},
      {"a magic that is already over is not news",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         s.magicalTimeNo = 1;
         // Exactly on the limit: 300 s have passed and the remaining wait is 0, which counts as
         // over. The wand case below does the same with 900 s.
         s.lastMagicalTimeTicks = now - 300 * S;
       },
       {}},
      {"the wand 900 s after its cool-down began",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         s.wandWaits = true;
         // 900 - 100 leaves 800 s, or 13 min 20 s.
         s.lastWandTimeTicks = now - 100 * S;
       },
       {{"2026-12-23T10:13:20+09:00", N}}},
      {"a wand that is ready already is not news",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         s.wandWaits = true;
         s.lastWandTimeTicks = now - 900 * S;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::ZonedTime now = At(c.now);
    ReminderState s = Quiet(now);
    c.set(s, now.utcTicks);
    const auto plan = reminders::Plan(s);
    // The sizes must agree before the loop indexes both lists. ASSERT leaves the whole test, so
    // after a mismatch the later cases are not run; the trace names the case that stopped it.
    ASSERT_EQ(plan.size(), c.plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
      EXPECT_EQ(Local(plan[i].utcTicks, now.offsetSeconds), c.plan[i].local) << i;
      EXPECT_EQ(plan[i].news, c.plan[i].news) << i;
    }
  }
}

// Covers how due times are moved and joined. The expected plans show the order: a time from 22:00
// up to 08:00 goes to the next 08:00, news due within an hour of the first one share a reminder at
// the latest of their times, and the following reminder keeps an hour's distance, which can push
// it into the night again.
TEST(ReminderSchedule, KeepsQuietAtNightAndAnHourApart) {
  const std::vector<Case> cases = {
      {"due at 22:00:50: told at 08:00 the next morning",
       "2026-12-23T21:59:50+09:00",
       [](ReminderState& s, int64_t) { EmptyRoom(s, 0.0f); },
       {{"2026-12-24T08:00:00+09:00", W}}},
      {"due at 21:59:59: told then",
       "2026-12-23T21:58:59+09:00",
       [](ReminderState& s, int64_t) { EmptyRoom(s, 0.0f); },
       {{"2026-12-23T21:59:59+09:00", W}}},
      {"due at 03:15: told at 08:00 the same morning",
       "2026-12-23T03:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         s.wandWaits = true;
         // The cool-down starts now, so it ends 900 s later at 03:15. That is after midnight, and
         // the morning meant is the one of the same date, not the next.
         s.lastWandTimeTicks = now;
       },
       {{"2026-12-23T08:00:00+09:00", N}}},
      {"due at 08:00 exactly: told then",
       "2026-12-23T07:59:00+09:00",
       [](ReminderState& s, int64_t) { EmptyRoom(s, 0.0f); },
       {{"2026-12-23T08:00:00+09:00", W}}},
      {"the night is the player's own: local time at UTC-5",
       "2026-12-23T22:30:00-05:00",
       [](ReminderState& s, int64_t) { EmptyRoom(s, 0.0f); },
       {{"2026-12-24T08:00:00-05:00", W}}},
      {"three news within the hour: one reminder once all are true",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         EmptyRoom(s, 20.0f);  // 10:00:40
         s.magicalTimeNo = 2;
         s.lastMagicalTimeTicks = now - 120 * S;  // 10:03:00
         s.wandWaits = true;
         s.lastWandTimeTicks = now - 300 * S;  // 10:10:00
       },
       {{"2026-12-23T10:10:00+09:00", W | M | N}}},
      {"news after the hour waits an hour after the reminder before it",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         EmptyRoom(s, 0.0f);                      // 10:01
         s.magicalTimeNo = 2;                     // running, so the wand waits for it
         s.lastMagicalTimeTicks = now - 250 * S;  // ends 10:00:50
         s.wandWaits = true;
         s.lastWandTimeTicks = now + 3900 * S;  // 11:20 (set by a clock ahead of this one)
       },
       {{"2026-12-23T10:01:00+09:00", W | M}, {"2026-12-23T11:20:00+09:00", N}}},
      {"news 50 min after a reminder moves it; the next is an hour after that",
       "2026-12-23T10:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         // The hour for joining runs from the first news, 10:01, so the magic at 10:50 is taken in
         // and the reminder moves there. The wand at 11:20 is outside that hour, but only 30 min
         // after the moved reminder, so it is put off to 11:50.
         EmptyRoom(s, 0.0f);  // 10:01
         s.magicalTimeNo = 3;
         s.lastMagicalTimeTicks = now + 2700 * S;  // ends 10:50
         s.wandWaits = true;
         s.lastWandTimeTicks = now + 3900 * S;  // 11:20
       },
       {{"2026-12-23T10:50:00+09:00", W | M}, {"2026-12-23T11:50:00+09:00", N}}},
      {"news that is due at night goes to the morning",
       "2026-12-23T21:30:00+09:00",
       [](ReminderState& s, int64_t now) {
         // The wand is due 59 min 59 s after the wumble, inside the hour, yet the two are not
         // joined. Night times are moved to the morning first; joining on the raw times would hold
         // back the wumble, or tell both at 22:30.
         EmptyRoom(s, 59.0f);  // 21:30:01
         s.wandWaits = true;
         s.lastWandTimeTicks = now + 2700 * S;  // 22:30
       },
       {{"2026-12-23T21:30:01+09:00", W}, {"2026-12-24T08:00:00+09:00", N}}},
      {"an hour's wait that runs into the night goes to the morning",
       "2026-12-23T20:30:00+09:00",
       [](ReminderState& s, int64_t now) {
         EmptyRoom(s, 59.0f);  // 20:30:01
         s.magicalTimeNo = 2;
         s.lastMagicalTimeTicks = now + 2700 * S;  // ends 21:20
         s.wandWaits = true;
         s.lastWandTimeTicks = now + 3300 * S;  // 21:40, an hour after 21:20 is 22:20
       },
       {{"2026-12-23T21:20:00+09:00", W | M}, {"2026-12-24T08:00:00+09:00", N}}},
      {"everything at once over a night: the morning's news in one reminder",
       "2026-12-23T23:00:00+09:00",
       [](ReminderState& s, int64_t now) {
         EmptyRoom(s, 0.0f);
         s.foodUnlocked = true;
         s.magicalTimeNo = 5;
         s.lastMagicalTimeTicks = now;
         s.wandWaits = true;
         // The wumble, magic and wand fall due at 23:01, 23:05 and 23:15 and meet at 08:00. The
         // food is due ten days on at 23:00, 2 January, so it too slips to the following morning.
         s.lastWandTimeTicks = now;
       },
       {{"2026-12-24T08:00:00+09:00", W | M | N}, {"2027-01-03T08:00:00+09:00", F}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::ZonedTime now = At(c.now);
    ReminderState s = Quiet(now);
    c.set(s, now.utcTicks);
    const auto plan = reminders::Plan(s);
    ASSERT_EQ(plan.size(), c.plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
      EXPECT_EQ(Local(plan[i].utcTicks, now.offsetSeconds), c.plan[i].local) << i;
      EXPECT_EQ(plan[i].news, c.plan[i].news) << i;
      if (i > 0) {
        // Checks the hour's distance on the plan itself, apart from the expected texts, so a wrong
        // expectation in a new case cannot let a shorter gap through.
        EXPECT_GE(plan[i].utcTicks - plan[i - 1].utcTicks, 3600 * S) << i;
      }
    }
  }
}

// Stamps ahead of the present clock are not corrected to now: the wait simply grows by the
// difference, up to a limit beyond which the news is dropped.
TEST(ReminderSchedule, AClockSetBackIsPlannedAsTheGameWillCountIt) {
  const platform::ZonedTime now = At("2026-12-23T10:00:00+09:00");
  {
    SCOPED_TRACE("the wand's cool-down began a day 'later': it is ready a day and 15 minutes on");
    ReminderState s = Quiet(now);
    s.wandWaits = true;
    // The stamp lies 86400 s ahead and the cool-down adds 900 s, which makes 24 h 15 min from now.
    s.lastWandTimeTicks = now.utcTicks + 86400 * S;
    const auto plan = reminders::Plan(s);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(Local(plan[0].utcTicks, now.offsetSeconds), "2026-12-24T10:15:00+09:00");
  }
  {
    SCOPED_TRACE("the arrival clock went below 0 at the last return: it has further to go");
    ReminderState s = Quiet(now);
    // From -30 the clock needs 90 s to reach its first mark at 60. Clamping the count to 0 would
    // give 10:01:00 instead.
    EmptyRoom(s, -30.0f);
    const auto plan = reminders::Plan(s);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(Local(plan[0].utcTicks, now.offsetSeconds), "2026-12-23T10:01:30+09:00");
  }
  {
    SCOPED_TRACE("stamps a year ahead of the clock: nothing is planned for a year later");
    ReminderState s = Quiet(now);
    s.wandWaits = true;
    s.lastWandTimeTicks = now.utcTicks + int64_t{365} * 86400 * S;
    s.magicalTimeNo = 1;
    s.lastMagicalTimeTicks = s.lastWandTimeTicks;
    // Both ends lie more than 365 days ahead. Food ten days away is still planned in the cases
    // above, so the limit has to stay beyond that.
    EXPECT_TRUE(reminders::Plan(s).empty());
  }
}

// Several news in one reminder are joined by line breaks, the wumble's text before the wand's.
// Titles fall back to English for an unknown number just as bodies do, which is what 7 checks.
TEST(ReminderSchedule, TextsInEachLanguage) {
  EXPECT_EQ(reminders::Body(W, 1), "わんぶるが へやに 来たよ！");
  EXPECT_EQ(reminders::Body(W | N, 2), "A wumble has come to your room!\nThe magic wand is ready again.");
  EXPECT_EQ(reminders::Body(M, 3), "魔法已經解除了。");
  EXPECT_EQ(reminders::Body(F, 4), "房间的地板上掉满了零食。");
  // Any other language number gives English, as the game's texts do.
  EXPECT_EQ(reminders::Body(F, 0), "Your room's floor is full of snacks.");
  EXPECT_EQ(reminders::Title(7), "Wumbles");
  EXPECT_EQ(reminders::Title(1), "わんぶる");
  for (int lang = 1; lang <= 4; ++lang) {
    const std::string all = reminders::Body(W | F | M | N, lang);
    // Four texts need three breaks between them, so a fourth break, for instance one after the
    // last text, or a missing text in some language, fails here.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3) << lang;
  }
}

}  // namespace reminder_schedule_test
