/*
 * Turns a snapshot of the room's state into a short list of timed reminders and words them in the
 * player's language. Plan first gathers a due moment for each piece of news, drops those past or
 * too far ahead, moves the rest out of the night, sorts them and then merges neighbours. The
 * food's moment is derived from TimeManager::FoodValue, so the two stay in step. Nothing is kept
 * between calls except the cached result of FoodFullSeconds.
 */
#include "world/ReminderSchedule.h"

#include "state/DataTables.h"
#include "world/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace reminders {

namespace {

constexpr int64_t kDayTicks = 86400 * TICKS_PER_SECOND;
constexpr int64_t kHourTicks = 3600 * TICKS_PER_SECOND;

struct Due {
  int64_t utcTicks;
  ReminderNews news;
};

struct Words {
  const char *ja, *en, *tw, *cn;
};

std::string Pick(const Words& w, int languageNo) {
  return PickByLanguage(LanguageJapaneseFirst(languageNo), w.ja, w.en, w.tw, w.cn);
}

}  // namespace

int64_t FoodFullSeconds() {
  // The first absence at which the food reaches the most it ever gives.
  static const int64_t seconds = [] {
    int32_t most = 0;
    int64_t at = 0;
    // The scan ends one second into the last band of FoodValue; bands added beyond that need a
    // longer scan. The strict comparison keeps the earliest second of the maximum: 864000 / 43200
    // + 32 = 52, so the result is 864000 seconds, ten days.
    for (int32_t w = 0; w <= 864001; ++w) {
      if (const int32_t food = TimeManager::FoodValue(w); food > most) {
        most = food;
        at = w;
      }
    }
    return at;
  }();
  return seconds;
}

int64_t OutOfNight(int64_t utcTicks, int utcOffsetSeconds) {
  const int64_t local = utcTicks + static_cast<int64_t>(utcOffsetSeconds) * TICKS_PER_SECOND;
  // The second modulo keeps the time of day from 0 up to a day even when local is negative. With
  // an offset of 32400, 14:00 UTC is 23:00 local, so 1 + 8 hours are added and the result is 23:00
  // UTC, 08:00 local. Exactly 22:00 counts as night, exactly 08:00 does not.
  const int64_t timeOfDay = ((local % kDayTicks) + kDayTicks) % kDayTicks;
  if (timeOfDay >= NIGHT_FROM_HOUR * kHourTicks)
    return utcTicks + (kDayTicks - timeOfDay) + NIGHT_UNTIL_HOUR * kHourTicks;
  if (timeOfDay < NIGHT_UNTIL_HOUR * kHourTicks) return utcTicks + NIGHT_UNTIL_HOUR * kHourTicks - timeOfDay;
  return utcTicks;
}

std::vector<PlannedReminder> Plan(const ReminderState& s) {
  std::vector<Due> due;
  // The arrival clock gains the whole seconds away at the return, and a
  // wumble comes once it reaches the next one's mark.
  if (s.wumbleClockRuns && s.nextApperTime > 0 && s.wumblesInRoom < s.maxWumble) {
    // With 60 seconds per wumble, 2 in the room and 150.5 on the clock, the mark is 180 and the
    // wait is 29.5, rounded up to 30. A mark already reached gives no reminder.
    const double mark = static_cast<double>(s.nextApperTime) * (s.wumblesInRoom + 1);
    const double seconds = std::ceil(mark - static_cast<double>(s.countUp));
    if (seconds > 0)
      due.push_back({s.nowTicks + static_cast<int64_t>(seconds) * TICKS_PER_SECOND, ReminderNews::Wumble});
  }
  if (s.foodUnlocked) due.push_back({s.nowTicks + FoodFullSeconds() * TICKS_PER_SECOND, ReminderNews::Food});
  // Stays 0 when no magic runs, so that the wand's own wait wins the max below.
  int64_t magicEnd = 0;
  if (s.magicalTimeNo != 0) {
    magicEnd = s.lastMagicalTimeTicks + TimeManager::MAGIC_SECONDS * TICKS_PER_SECOND;
    due.push_back({magicEnd, ReminderNews::Magic});
  }
  if (s.wandWaits) {
    // The wand is refused while a timed magic runs, so it is ready once both are over.
    const int64_t ready = std::max(s.lastWandTimeTicks + int64_t{900} * TICKS_PER_SECOND, magicEnd);
    due.push_back({ready, ReminderNews::Wand});
  }

  const int64_t horizon = s.nowTicks + HORIZON_SECONDS * TICKS_PER_SECOND;
  // Filtering comes before the night shift, so the horizon is checked against the true moment, and
  // a reminder moved to 08:00 may land a little past it.
  std::erase_if(due, [&](const Due& d) { return d.utcTicks <= s.nowTicks || d.utcTicks > horizon; });
  // The shift can bring several moments to the same 08:00, so sorting has to follow it.
  for (Due& d : due) d.utcTicks = OutOfNight(d.utcTicks, s.utcOffsetSeconds);
  std::stable_sort(due.begin(), due.end(),
                   [](const Due& a, const Due& b) { return a.utcTicks < b.utcTicks; });

  std::vector<PlannedReminder> plan;
  const int64_t gap = MIN_GAP_SECONDS * TICKS_PER_SECOND;
  int64_t windowStart = 0;
  for (const Due& d : due) {
    const auto bit = static_cast<uint32_t>(d.news);
    // The window is counted from the reminder's first news, not from its postponed time, so a
    // chain of news cannot put it off without end. News at 10:00 and 10:40 become one reminder at
    // 10:40; news at 11:10 lies outside the window and starts another, held to 11:40 by the gap.
    if (!plan.empty() && d.utcTicks < windowStart + gap) {
      // Joins the reminder before it, which waits until this news is true too.
      plan.back().utcTicks = std::max(plan.back().utcTicks, d.utcTicks);
      plan.back().news |= bit;
      continue;
    }
    int64_t at = d.utcTicks;
    // Keeping the gap can push a moment into the night again, hence the second OutOfNight: 22:10
    // becomes 08:00.
    if (!plan.empty()) at = OutOfNight(std::max(at, plan.back().utcTicks + gap), s.utcOffsetSeconds);
    windowStart = at;
    plan.push_back({at, bit});
  }
  return plan;
}

std::string Title(int languageNo) { return Pick({"わんぶる", "Wumbles", "溫布", "温布"}, languageNo); }

std::string Body(uint32_t news, int languageNo) {
  static constexpr std::pair<ReminderNews, Words> kLines[] = {
      {ReminderNews::Wumble,
       {"わんぶるが へやに 来たよ！", "A wumble has come to your room!", "有溫布來到你的房間了！",
        "有温布来到你的房间了！"}},
      {ReminderNews::Magic,
       {"魔法が とけたよ。", "The magic has worn off.", "魔法已經解除了。", "魔法已经解除了。"}},
      {ReminderNews::Wand,
       {"まほうのつえが また 使えるよ。", "The magic wand is ready again.", "魔法棒又可以使用了。",
        "魔法棒又可以使用了。"}},
      {ReminderNews::Food,
       {"へやの床に おやつが いっぱい 落ちているよ。", "Your room's floor is full of snacks.",
        "房間的地板上掉滿了點心。", "房间的地板上掉满了零食。"}},
  };
  std::string body;
  // The lines follow the order of this table, not that of the bits. With no known bit set the text
  // is empty.
  for (const auto& [bit, words] : kLines) {
    if ((news & static_cast<uint32_t>(bit)) == 0) continue;
    if (!body.empty()) body += '\n';
    body += Pick(words, languageNo);
  }
  return body;
}

}  // namespace reminders
