#pragma once
// Points in time as ticks: 100-nanosecond intervals since midnight at the
// start of 1 January of year 1, UTC. Stored as plain decimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int64_t TICKS_PER_SECOND = 10'000'000;
// Ticks at 1970-01-01T00:00:00Z.
inline constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
// The span a device clock may show: from the start of 1970 to the last tick
// of 9999 (UTC). Stamps outside it are never written.
inline constexpr int64_t MIN_CLOCK_TICKS = UNIX_EPOCH_TICKS;
inline constexpr int64_t MAX_CLOCK_TICKS = 3'155'378'975'999'999'999;
[[nodiscard]] constexpr int64_t ClampClockTicks(int64_t ticks) {
  return ticks < MIN_CLOCK_TICKS ? MIN_CLOCK_TICKS : ticks > MAX_CLOCK_TICKS ? MAX_CLOCK_TICKS : ticks;
}

// Decimal digits, no sign, grouping or leading zeros.
[[nodiscard]] std::string FormatTicks(int64_t ticks);
// A 64-bit signed decimal integer, nothing else (no blanks, no trailing text);
// empty when the text does not parse.
[[nodiscard]] std::optional<int64_t> ParseTicks(std::string_view text);

// A civil date and time as a wall clock shows it.
struct DateTime {
  int year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int dayOfWeek = 1;  // 0 Sunday .. 6 Saturday
  int dayOfYear = 1;  // 1..366
};

// Splits a tick count, already shifted to the wanted offset, into a civil date.
[[nodiscard]] DateTime DateTimeFromTicks(int64_t ticks);
[[nodiscard]] int64_t TicksFromDateTime(int year, int month, int day, int hour, int minute, int second);

// "2026-12-23T10:00:00+09:00", "...Z" or "...-05:30": the UTC instant and the
// offset in seconds. Empty when malformed.
struct ZonedTime {
  int64_t utcTicks = 0;
  int offsetSeconds = 0;
};
[[nodiscard]] std::optional<ZonedTime> ParseIso8601(std::string_view text);

}  // namespace platform
