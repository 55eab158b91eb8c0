/*
 * Keeps the day a wumble was first found as one integer in the settings store and turns it back
 * into a date and a line of text. RecordFirstFound and FirstFoundDay meet at the key that
 * FirstFoundKey builds. The day then travels as an optional through FirstFoundLine to
 * FoundDayText, so a missing or rejected record ends as a dash.
 */
#include "state/FoundRecords.h"

#include "state/DataTables.h"

#include <fmt/format.h>

#include <array>

using namespace platform;

std::string FirstFoundKey(int no) { return std::string(KEY_FIRST_FOUND_) + std::to_string(no); }

bool RecordFirstFound(SettingsStore& store, const Clock& clock, int no) {
  const std::string key = FirstFoundKey(no);
  // Only the key's presence counts, not its value, so later finds leave the first day in place.
  if (store.HasKey(key)) return false;
  const DateTime today = clock.LocalNow();
  // 25 December 2026 is stored as 20260000 + 1200 + 25 = 20261225.
  store.SetInt(key, today.year * 10000 + today.month * 100 + today.day);
  return true;
}

std::optional<DateTime> FirstFoundDay(const SettingsStore& store, int no) {
  const std::string key = FirstFoundKey(no);
  if (!store.HasKey(key)) return std::nullopt;
  const int32_t value = store.GetInt(key);
  // Undoes the packing: 20261225 gives 2026, then 202612 % 100 = 12, then 25.
  const int year = value / 10000, month = value / 100 % 100, day = value % 100;
  // The day needs no upper limit here, since the round trip through ticks below catches it.
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  // A day past the month's end (20270231) comes back as another day.
  const DateTime back = DateTimeFromTicks(TicksFromDateTime(year, month, day, 0, 0, 0));
  if (back.year != year || back.month != month || back.day != day) return std::nullopt;
  return back;
}

std::string FoundDayText(const std::optional<DateTime>& day, int languageNo) {
  if (!day) return "—";
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  switch (LanguageJapaneseFirst(languageNo)) {
    case Language::Japanese:
      return fmt::format("{}年{}月{}日", day->year, day->month, day->day);
    case Language::Traditional:
    case Language::Simplified:
      return fmt::format("{}/{:02}/{:02}", day->year, day->month, day->day);
    case Language::English:
      break;
  }
  // The index relies on a month from 1 to 12, which FirstFoundDay guarantees for the days it
  // returns.
  return fmt::format("{} {} {}", day->day, kMonths[static_cast<size_t>(day->month - 1)], day->year);
}

std::string FirstFoundLine(const std::optional<DateTime>& day, int languageNo) {
  static const std::string ja = "はじめて見つけた日", en = "First found", tw = "首次發現", cn = "首次发现";
  const std::string& label = PickByLanguage(LanguageJapaneseFirst(languageNo), ja, en, tw, cn);
  const char* gap = LanguageJapaneseFirst(languageNo) == Language::English ? ": " : "：";
  return label + gap + FoundDayText(day, languageNo);
}
