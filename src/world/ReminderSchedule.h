#pragma once
// When to remind a player who has turned reminders on, worked out from the
// room's state at the moment the game goes to the background: the next
// wumble's arrival, the food of the absence at its most, the end of a timed
// magic and the end of the wand's wait. Plain arithmetic on the numbers it
// is given; the platform's notifier shows what it plans.
//
// Rules: nothing that is already so is told; at most one reminder in any
// hour (news due within an hour of a reminder joins it, and the reminder
// waits until all of its news is true); none at night, 22:00 to 08:00 local
// time (a reminder due then waits until 08:00); nothing more than
// HORIZON_SECONDS ahead (a clock set far back would otherwise plan one for
// years later).

#include <cstdint>
#include <string>
#include <vector>

// What a reminder tells; one reminder may tell several (a bit set).
enum class ReminderNews : uint32_t {
  Wumble = 1,  // a wumble has come into the room
  Food = 2,    // the food of the absence is at its most
  Magic = 4,   // the timed magic has ended
  Wand = 8,    // the normal wand is ready again
};

struct ReminderState {
  int64_t nowTicks = 0;      // UTC ticks (100 ns since year 1) when the game went to the background
  int utcOffsetSeconds = 0;  // local time = UTC + this
  // The wumble clock, which runs on while the game is away, one real second
  // per second.
  bool wumbleClockRuns = false;  // the room brings wumbles (the main screen was reached, no ending is on)
  float countUp = 0.0f;          // seconds on the arrival clock
  int32_t wumblesInRoom = 0;
  int32_t maxWumble = 1;
  int32_t nextApperTime = 60;  // seconds of clock per wumble
  // Food is scattered for the absence once the level has a food kind.
  bool foodUnlocked = false;
  // The running timed magic (0 none) and when it started.
  int32_t magicalTimeNo = 0;
  int64_t lastMagicalTimeTicks = 0;
  // The normal wand's wait, from the start of its cool-down; none when it
  // was never started.
  bool wandWaits = false;
  int64_t lastWandTimeTicks = 0;
};

struct PlannedReminder {
  int64_t utcTicks = 0;
  uint32_t news = 0;  // ReminderNews bits
  [[nodiscard]] bool Tells(ReminderNews n) const { return (news & static_cast<uint32_t>(n)) != 0; }
  bool operator==(const PlannedReminder&) const = default;
};

namespace reminders {

// The player's choice, an int in the settings store: 1 reminders on; missing
// or anything else off.
inline constexpr const char* SETTING_REMINDERS = "SETTING_REMINDERS";

inline constexpr int64_t TICKS_PER_SECOND = 10000000;
inline constexpr int64_t MIN_GAP_SECONDS = 3600;
inline constexpr int NIGHT_FROM_HOUR = 22;
inline constexpr int NIGHT_UNTIL_HOUR = 8;
inline constexpr int64_t HORIZON_SECONDS = int64_t{14} * 86400;
// Seconds away after which the food of an absence grows no more.
[[nodiscard]] int64_t FoodFullSeconds();

// The reminders for this state, earliest first.
[[nodiscard]] std::vector<PlannedReminder> Plan(const ReminderState& state);

// The same UTC moment or the first one after it that is outside the night
// window, in local time.
[[nodiscard]] int64_t OutOfNight(int64_t utcTicks, int utcOffsetSeconds);

// The reminder's title and text by the language number under "KEY_LANGUAGE"
// (1, 3 and 4 tested, any other English); several news are told one a line.
[[nodiscard]] std::string Title(int languageNo);
[[nodiscard]] std::string Body(uint32_t news, int languageNo);

}  // namespace reminders
