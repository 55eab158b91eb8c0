#pragma once
// The picture book's record of each wumble beside its found count: the
// local calendar day it was first found, under a key of its own
// ("KEY_FIRST_FOUND_" and the number; the day as the integer yyyymmdd).
// The day is written once, at a find that sees no record, and never
// changed after; a save from before the records gets its day at the
// wumble's next find. The found counts under "KEY_WUMBLE_" keep their
// meaning and are not touched here.

#include "platform/Device.h"
#include "platform/SettingsStore.h"
#include "platform/Ticks.h"

#include <optional>
#include <string>

inline constexpr const char* KEY_FIRST_FOUND_ = "KEY_FIRST_FOUND_";

// "KEY_FIRST_FOUND_7" for wumble 7.
[[nodiscard]] std::string FirstFoundKey(int no);

// Writes the clock's local day for wumble no when it has no record yet (the
// caller flushes the store at its save point); true when it wrote one.
bool RecordFirstFound(platform::SettingsStore& store, const platform::Clock& clock, int no);

// The recorded day of wumble no; empty when there is none, or when the
// stored number is not a day of the years a device clock shows.
[[nodiscard]] std::optional<platform::DateTime> FirstFoundDay(const platform::SettingsStore& store, int no);

// A day in the usual form of the language (the "KEY_LANGUAGE" number, read
// as the table texts read it: 1 Japanese, 3 Traditional, 4 Simplified, any
// other English): 2026年12月25日, 25 Dec 2026, 2026/12/25; "—" for no day.
[[nodiscard]] std::string FoundDayText(const std::optional<platform::DateTime>& day, int languageNo);

// The detail view's line: the label and the day ("First found: 25 Dec 2026").
[[nodiscard]] std::string FirstFoundLine(const std::optional<platform::DateTime>& day, int languageNo);
