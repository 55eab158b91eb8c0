// The real game on saves whose time stamps do not parse or lie days ahead
// (the device clock was set back), and with the clock set back by days
// during play: it runs and ends normally, creates no food for negative time,
// keeps the arrival clock, the magic's countdown and the items' waits within
// their bounds, and leaves stamps that parse at its next save.

#include "GameProcess.h"
#include "platform/Ticks.h"
#include "room/ItemManager.h"
#include "state/DataManager.h"
#include "world/TimeManager.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

namespace {

using namespace faults;
using platform::TICKS_PER_SECOND;

// Seeds a save, runs the real game on it as a separate process with a short script, and judges it
// by its exit code, its JSON dumps and the save it leaves. Stamps are written relative to the
// moment the game starts at, so a day ahead or ten minutes ago means the same in every run. The
// first test puts many bad saves through one set of bounds and adds an exact food count for each;
// the second drives the clock itself to the ends of its range.
constexpr const char* kClock = "2027-01-05T10:00:00+09:00";
constexpr int kLevel = 10;  // food of two kinds, three wumbles in the room
constexpr int64_t kDay = 86400;

// The result is used unchecked, so kClock must stay valid ISO 8601 text. Its offset is taken off:
// 10:00 at +09:00 is 01:00 UTC.
int64_t StartTicks() { return platform::ParseIso8601(kClock)->utcTicks; }
// Negative seconds lie before the start: Stamp(-600) is a save ten minutes old.
std::string Stamp(int64_t secondsFromStart) {
  return platform::FormatTicks(StartTicks() + secondsFromStart * TICKS_PER_SECOND);
}

// Seconds shown by a "mm:ss" countdown; empty for any other text.
std::optional<int> CountdownSeconds(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  int m = 0, s = 0;
  // from_chars stops without an error at the first character that is no digit, so "12a:05" would
  // pass as 12. Comparing the end pointers makes sure that both parts were read whole. A minus
  // sign is accepted: "-1:30" gives -30, which the callers' lower bound catches.
  auto [p1, e1] = std::from_chars(text.data(), text.data() + colon, m);
  auto [p2, e2] = std::from_chars(text.data() + colon + 1, text.data() + text.size(), s);
  if (e1 != std::errc() || e2 != std::errc() || p1 != text.data() + colon || p2 != text.data() + text.size())
    return std::nullopt;
  return m * 60 + s;
}

// One run of the game: the save it starts from, what happens during play and the food expected at
// the end.
struct Case {
  const char* what;
  std::vector<std::pair<std::string, platform::StoreValue>> save;
  // Must end in a line break unless it is empty, because the next script command is joined
  // directly to it.
  std::string play;  // script lines played before the last dump
  int food;          // food in the room at the end
};

// What holds in every dump of the room, whatever the stamps said.
void ExpectWithinBounds(const nlohmann::json& d) {
  const auto& w = d["wumbles"];
  // The clock may stand at one full interval for each place but no further, the same cap that the
  // manager keeps in play.
  const double cap = w["maxWumble"].get<double>() * w["nextApperTime"].get<double>();
  const double countUp = w["countUp"].get<double>();
  EXPECT_TRUE(std::isfinite(countUp));
  EXPECT_GE(countUp, 0.0);
  EXPECT_LE(countUp, cap);
  const auto& t = d["timers"];
  // Number 0 means that no magic is on. A magic with a bad start stamp may go on or be ended: if
  // it goes on, its countdown must be in range, and if it ended, time must run at normal speed.
  if (t["magicalTimeNo"] != 0) {
    EXPECT_GE(t["magicalTimeCount"].get<int>(), 0);
    EXPECT_LE(t["magicalTimeCount"].get<int>(), TimeManager::MAGIC_SECONDS);
  } else {
    EXPECT_EQ(d["timeScale"], 1.0) << "a magic that ended left the time scale";
  }
  const auto& items = d["items"];
  // A label that is not a countdown gives no value and is passed over, so only a running wait is
  // held to its limit.
  if (auto wand = CountdownSeconds(items["wandLabel"].get<std::string>())) {
    EXPECT_GE(*wand, 0);
    EXPECT_LE(*wand, ItemManager::WAND_USE_INTERVAL) << items["wandLabel"];
  }
  if (auto compass = CountdownSeconds(items["compassLabel"].get<std::string>())) {
    EXPECT_GE(*compass, 0);
    EXPECT_LE(*compass, ItemManager::COMPASS_USE_INTERVAL) << items["compassLabel"];
  }
}

TEST(FaultClock, BadStampsAndAClockSetBackKeepTheRoomWithinBounds) {
  using Values = std::vector<std::pair<std::string, platform::StoreValue>>;
  // Builds an ordinary level 10 save and puts the case's own values on top of it.
  auto player = [](Values more) {
    Values v{{DataManager::KEY_PLAY_COUNT, int32_t{5}},        {DataManager::KEY_LEVEL, int32_t{kLevel}},
             {DataManager::KEY_MAX_WUMBLE, int32_t{3}},        {DataManager::KEY_COUNTUP, 30.0f},
             {DataManager::lastLevelUpTimeData, Stamp(-kDay)}, {DataManager::lastWandTimeData, Stamp(-kDay)}};
    // The ten-minute-old lastTimeData is left out when the case brings its own.
    if (std::none_of(more.begin(), more.end(),
                     [](const auto& kv) { return kv.first == DataManager::lastTimeData; }))
      v.emplace_back(DataManager::lastTimeData, Stamp(-600));
    // The case's values go last. A key such as lastWandTimeData can then be in the list twice, and
    // the case counts on the later entry winning.
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  // Taken from the game's own rule, so the expectation follows a change of it. Cases that spoil
  // lastTimeData expect 0 food, while those that spoil another stamp must still get the food for
  // these 600 s.
  const int away600 = TimeManager::FoodValue(600);
  // In the last case the clock goes back 86400 s before the pause, so that absence lasts no time
  // and gives nothing. It then goes forward 87000 s while the app is away, and this whole span
  // counts, not the 600 s that remain between the two jumps.
  const Case cases[] = {
      {"a save ten minutes old (the reference)", player({}), "", away600},
      {"lastTimeData is a word", player({{DataManager::lastTimeData, std::string("yesterday")}}), "", 0},
      {"lastTimeData has blanks", player({{DataManager::lastTimeData, std::string("639 335 844")}}), "", 0},
      {"lastTimeData is too long for 64 bits",
       player({{DataManager::lastTimeData, std::string("99999999999999999999999")}}), "", 0},
      {"lastTimeData is the lowest 64-bit number",
       player({{DataManager::lastTimeData, std::string("-9223372036854775808")}}), "", 0},
      {"lastTimeData is the highest 64-bit number",
       player({{DataManager::lastTimeData, std::string("9223372036854775807")}}), "", 0},
      {"lastTimeData is three days ahead (the clock was set back)",
       player({{DataManager::lastTimeData, Stamp(3 * kDay)}}), "", 0},
      {"a slow magic started a day ahead",
       player({{DataManager::KEY_MAGICAL_TIME, int32_t{1}}, {DataManager::lastMagicalTimeData, Stamp(kDay)}}),
       "", away600},
      {"a quick magic whose start is a word",
       player({{DataManager::KEY_MAGICAL_TIME, int32_t{2}},
               {DataManager::lastMagicalTimeData, std::string("soon")}}),
       "", away600},
      {"a big magic whose start is the lowest 64-bit number",
       player({{DataManager::KEY_MAGICAL_TIME, int32_t{4}},
               {DataManager::lastMagicalTimeData, std::string("-9223372036854775808")}}),
       "", away600},
      {"the wand's wait started a day ahead", player({{DataManager::lastWandTimeData, Stamp(kDay)}}), "",
       away600},
      {"the wand's wait is the lowest 64-bit number",
       player({{DataManager::lastWandTimeData, std::string("-9223372036854775808")}}), "", away600},
      {"the wand's wait is empty text", player({{DataManager::lastWandTimeData, std::string()}}), "",
       away600},
      {"the movie offer's stamp is the lowest 64-bit number",
       player({{DataManager::lastMovieTimeData, std::string("-9223372036854775808")}}), "", away600},
      {"the movie offer's stamp is a day ahead", player({{DataManager::lastMovieTimeData, Stamp(kDay)}}), "",
       away600},
      {"the stored arrival clock is far beyond its end", player({{DataManager::KEY_COUNTUP, 1e30f}}), "",
       away600},
      {"the stored arrival clock is far below zero", player({{DataManager::KEY_COUNTUP, -1e30f}}), "",
       away600},
      {"the level-up and movie stamps are words",
       player({{DataManager::lastLevelUpTimeData, std::string("then")},
               {DataManager::lastMovieTimeData, std::string("x")}}),
       "", away600},
      {"the welcome-back card's mark is a day ahead", player({{"KEY_WELCOME_BACK", Stamp(kDay)}}), "",
       away600},
      {"the welcome-back card's mark is a word", player({{"KEY_WELCOME_BACK", std::string("soon")}}), "",
       away600},
      {"the clock goes back three days in play, the app pauses and comes back", player({}),
       "clock -259200\npause\nresume\nframes 60\n", away600},
      {"the clock goes back three days while the app is away", player({}),
       "pause\nclock -259200\nresume\nframes 60\n", away600},
      {"the clock goes back a day and forward again by a day and ten minutes", player({}),
       "clock -86400\npause\nresume\nframes 30\npause\nclock +87000\nresume\nframes 30\n",
       away600 + TimeManager::FoodValue(87000)},
  };

  TempFolder folder("clock");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folder.path / "case";
    // The folder is used again for each case, so the save and dumps of the one before must go
    // first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    SeedSave(dir, c.save);
    // A fatal check inside SeedSave only leaves that function; without this line the game would
    // run on a half-made save.
    if (HasFatalFailure()) return;
    const fs::path first = dir / "first.json", last = dir / "last.json";
    // The first dump shows what the room made of the save alone, the last one what is left after
    // the case's own script and 90 more frames. The pause and resume behind it give the game a
    // chance to save before it quits.
    WriteText(dir / "play.txt", "frames 30\ndump " + first.string() + "\n" + c.play + "frames 90\ndump " +
                                    last.string() + "\npause\nresume\nframes 2\nquit\n");
    const int code = RunGame(HeadlessArgs(dir, dir / "play.txt", 11, kClock, "Main"), dir / "play.log");
    const std::string log = ReadBytes(dir / "play.log");
    ASSERT_EQ(code, 0) << log.substr(0, 3000);
    for (const fs::path& file : {first, last}) {
      SCOPED_TRACE(file.filename().string());
      const auto dump = ReadDump(file);
      ASSERT_TRUE(dump);
      EXPECT_EQ((*dump)["scene"], "Main");
      ExpectWithinBounds(*dump);
    }
    // Counted in the last dump, because a case may send the app away again during play.
    EXPECT_EQ((*ReadDump(last))["timers"]["food"].size(), static_cast<size_t>(c.food));

    // The stamps the game goes by parse again after its save.
    auto store = platform::SqliteSettingsStore::Open((dir / "settings.db").string());
    ASSERT_TRUE(store);
    // The player save always holds these two, so they can be checked in every case.
    for (const char* key : {DataManager::lastTimeData, DataManager::lastWandTimeData})
      EXPECT_TRUE(platform::ParseTicks(store->GetString(key))) << key << " = " << store->GetString(key);
    if (store->HasKey("KEY_WELCOME_BACK")) {
      EXPECT_TRUE(platform::ParseTicks(store->GetString("KEY_WELCOME_BACK")))
          << store->GetString("KEY_WELCOME_BACK");
    }
    // The start of a magic only matters while one is on, so a bad stamp may stay behind once the
    // number is 0.
    if (store->GetInt(DataManager::KEY_MAGICAL_TIME) != 0) {
      EXPECT_TRUE(platform::ParseTicks(store->GetString(DataManager::lastMagicalTimeData)));
    }
    EXPECT_GE(store->GetFloat(DataManager::KEY_COUNTUP), 0.0f);
  }
}

// A clock outside the years 1970 to 9999 is refused at the start with a
// message that says so; jumps of any size stop at those ends, and every
// stamp the game saves is a plain positive number inside them.
TEST(FaultClock, TheClockStaysWithinTheYears1970To9999) {
  TempFolder folder("clock-range");
  const fs::path dir = folder.path;
  WriteText(dir / "run.txt", "frames 5\nquit\n");
  // The third clock reads 1970 but is 1969-12-31T23:59:59 in UTC, so the limit has to be checked
  // after the offset is taken off.
  for (const char* clock : {"0000-01-01T00:00:00Z", "1969-12-31T23:59:59Z", "1970-01-01T08:59:59+09:00"}) {
    SCOPED_TRACE(clock);
    const int code = RunGame(
        {"--headless", "--data-dir", dir.string(), "--clock", clock, "--script", (dir / "run.txt").string()},
        dir / "refused.log");
    const std::string log = ReadBytes(dir / "refused.log");
    EXPECT_EQ(code, 2) << log.substr(0, 2000);
    EXPECT_NE(log.find("is outside the years 1970 to 9999"), std::string::npos) << log.substr(0, 2000);
    // The refusal must come before the save is opened, so no settings file may appear.
    EXPECT_FALSE(fs::exists(dir / "settings.db")) << "a refused clock still started the game";
  }
  // Both ends belong to the range. The runs share a folder, so the start at the end of 9999 can
  // meet a save made in 1970.
  for (const char* clock : {"1970-01-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
    SCOPED_TRACE(clock);
    EXPECT_EQ(RunGame({"--headless", "--data-dir", (dir / "edge").string(), "--clock", clock, "--script",
                       (dir / "run.txt").string()},
                      dir / "edge.log"),
              0)
        << ReadBytes(dir / "edge.log").substr(0, 2000);
  }

  // At ten million ticks a second, 9e11 s are 9e18 ticks: that still fits in 64 bits, but not once
  // the present 6.4e17 is added. 1e15 s are 1e22 ticks and do not fit at all. Both have to stop at
  // the limit instead of wrapping round.
  const struct {
    const char* what;
    std::string jumps;
    // In the last case the clock stops at the maximum first and then goes back one day from there.
    // If the excess were remembered, the day back would change nothing.
    int64_t at;  // where the clock ends
  } cases[] = {
      {"nine hundred billion seconds ahead", "clock +9e11\n", platform::MAX_CLOCK_TICKS},
      {"a quadrillion seconds ahead", "clock 1e15\n", platform::MAX_CLOCK_TICKS},
      {"a quadrillion seconds back", "clock -1e15\n", platform::MIN_CLOCK_TICKS},
      {"to the end and a day back", "clock 1e15\nclock -86400\n",
       platform::MAX_CLOCK_TICKS - kDay * TICKS_PER_SECOND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path run = dir / "jump";
    fs::remove_all(run);
    fs::create_directories(run);
    SeedSave(run, {{DataManager::KEY_PLAY_COUNT, int32_t{5}},
                   {DataManager::KEY_LEVEL, int32_t{kLevel}},
                   {DataManager::lastTimeData, Stamp(-600)}});
    if (HasFatalFailure()) return;
    const fs::path dump = run / "dump.json";
    WriteText(run / "play.txt",
              "frames 10\n" + c.jumps + "pause\nresume\nframes 2\ndump " + dump.string() + "\nquit\n");
    const int code = RunGame(HeadlessArgs(run, run / "play.txt", 3, kClock, "Main"), run / "play.log");
    const std::string log = ReadBytes(run / "play.log");
    // Shows the end of the log, where a failed run stops. The size is compared first because the
    // subtraction is unsigned and would wrap for a short log.
    ASSERT_EQ(code, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    const auto d = ReadDump(dump);
    ASSERT_TRUE(d);
    const int64_t now = (*d)["utcTicks"].get<int64_t>();
    // Two frames after the jump at the most.
    EXPECT_GE(now, c.at - TICKS_PER_SECOND);
    EXPECT_LE(now, c.at + TICKS_PER_SECOND);
    // The one-second tolerance above reaches past the ends of the range, so the limits are checked
    // again without it.
    EXPECT_GE(now, platform::MIN_CLOCK_TICKS);
    EXPECT_LE(now, platform::MAX_CLOCK_TICKS);
    auto store = platform::SqliteSettingsStore::Open((run / "settings.db").string());
    ASSERT_TRUE(store);
    const std::string saved = store->GetString(DataManager::lastTimeData);
    const auto ticks = platform::ParseTicks(saved);
    ASSERT_TRUE(ticks) << saved;
    EXPECT_EQ(saved.find('-'), std::string::npos) << saved;
    EXPECT_GE(*ticks, platform::MIN_CLOCK_TICKS);
    EXPECT_LE(*ticks, platform::MAX_CLOCK_TICKS);
  }
}

}  // namespace
