/*
 * Converts between tick counts, decimal text, civil dates and ISO 8601 stamps. Dates pass through
 * a day number counted from 0001-01-01: TicksFromDateTime gets it from DaysFromCivil, and
 * DateTimeFromTicks turns it back with CivilFromDays. ParseIso8601 uses both directions, first to
 * build the local time and then to see whether the date survives. No state is kept between calls,
 * and a failed parse comes back as an empty optional.
 */
#include "platform/Ticks.h"

#include <charconv>

namespace platform {
namespace {

// Days since 0001-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm,
// shifted from the Unix epoch).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here so that the leap day comes last: 2024-02-29 is counted in year 2023.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are lowered first: year -1 gives era
  // -1 and yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month; April
  // gives 155 / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysSinceUnix = era * 146097 + static_cast<int64_t>(doe) - 719468;
  return daysSinceUnix + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing, so the last day of an era (doe 146096) gives yoe 399,
  // not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

bool ReadInt(std::string_view text, size_t pos, size_t len, int& out) {
  if (pos + len > text.size()) return false;
  // from_chars alone would take "-5" and would stop at the 'x' of "1x" without an error, so each
  // character is checked first.
  for (size_t i = pos; i < pos + len; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  auto [p, ec] = std::from_chars(text.data() + pos, text.data() + pos + len, out);
  return ec == std::errc();
}

}  // namespace

std::string FormatTicks(int64_t ticks) { return std::to_string(ticks); }

std::optional<int64_t> ParseTicks(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes a leading '-' but not '+' or blanks, which is what a
  // 64-bit decimal integer parse accepts.
  int64_t value = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return value;
}

DateTime DateTimeFromTicks(int64_t ticks) {
  constexpr int64_t kTicksPerDay = 86400 * TICKS_PER_SECOND;
  int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  // Rounds toward the earlier day: tick -1 becomes the last tick of day -1.
  if (rest < 0) {
    rest += kTicksPerDay;
    --days;
  }
  DateTime dt;
  CivilFromDays(days, dt.year, dt.month, dt.day);
  const int64_t secs = rest / TICKS_PER_SECOND;
  dt.hour = static_cast<int>(secs / 3600);
  dt.minute = static_cast<int>(secs / 60 % 60);
  dt.second = static_cast<int>(secs % 60);
  // 0001-01-01 was a Monday.
  dt.dayOfWeek = static_cast<int>(((days % 7) + 7 + 1) % 7);
  dt.dayOfYear = static_cast<int>(days - DaysFromCivil(dt.year, 1, 1) + 1);
  return dt;
}

int64_t TicksFromDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Fields are not range-checked; a day past the month's end runs on into the next month, which
  // ParseIso8601 relies on.
  const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return (days * 86400 + hour * 3600LL + minute * 60LL + second) * TICKS_PER_SECOND;
}

std::optional<ZonedTime> ParseIso8601(std::string_view t) {
  // YYYY-MM-DDTHH:MM:SS then Z or +HH:MM / -HH:MM.
  int y, mo, d, h, mi, s;
  if (t.size() < 20 || t[4] != '-' || t[7] != '-' || (t[10] != 'T' && t[10] != ' ') || t[13] != ':' ||
      t[16] != ':')
    return std::nullopt;
  if (!ReadInt(t, 0, 4, y) || !ReadInt(t, 5, 2, mo) || !ReadInt(t, 8, 2, d) || !ReadInt(t, 11, 2, h) ||
      !ReadInt(t, 14, 2, mi) || !ReadInt(t, 17, 2, s))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  // Reject dates that do not exist (30 February) by a round trip.
  const int64_t local = TicksFromDateTime(y, mo, d, h, mi, s);
  const DateTime check = DateTimeFromTicks(local);
  // 2026-02-30 comes back as 2 March. The year needs no check, since December has 31 days and
  // cannot spill over.
  if (check.day != d || check.month != mo) return std::nullopt;

  const std::string_view zone = t.substr(19);
  int offset = 0;
  if (zone == "Z") {
    offset = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    int oh, om;
    if (!ReadInt(zone, 1, 2, oh) || !ReadInt(zone, 4, 2, om) || oh > 14 || om > 59) return std::nullopt;
    offset = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // A zone ahead of UTC is subtracted: 10:00 at +09:00 (offset 32400) is 01:00 UTC.
  return ZonedTime{local - static_cast<int64_t>(offset) * TICKS_PER_SECOND, offset};
}

}  // namespace platform
