// The welcome-back card across real restarts of the game: killed with the
// card up, the next start does not tell of the same absence again; a later
// absence is told; a card that had not yet appeared when the game was
// killed is told at the next start.

#include "faults/GameProcess.h"
#include "platform/Ticks.h"
#include "room/WelcomeBack.h"
#include "state/DataManager.h"

#include <gtest/gtest.h>

namespace {

using namespace faults;
using platform::TICKS_PER_SECOND;

constexpr int64_t kDay = 86400;

int64_t TicksOf(const std::string& clock) { return platform::ParseIso8601(clock)->utcTicks; }
std::string Stamp(const std::string& clock, int64_t secondsAgo) {
  return platform::FormatTicks(TicksOf(clock) - secondsAgo * TICKS_PER_SECOND);
}

// A player who left the room a day before the clock, in English.
void SeedPlayer(const fs::path& dir, const std::string& clock) {
  SeedSave(dir, {{DataManager::KEY_PLAY_COUNT, int32_t{5}},
                 {DataManager::KEY_LEVEL, int32_t{10}},
                 {DataManager::KEY_MAX_WUMBLE, int32_t{3}},
                 {DataManager::KEY_COUNTUP, 60.0f},
                 {DataManager::KEY_LANGUAGE, int32_t{2}},
                 {DataManager::lastTimeData, Stamp(clock, kDay)},
                 {DataManager::lastLevelUpTimeData, Stamp(clock, kDay)},
                 {DataManager::lastWandTimeData, Stamp(clock, kDay)},
                 {DataManager::lastMovieTimeData, Stamp(clock, 0)}});
}

std::vector<std::string> Args(const fs::path& dir, const std::string& clock) {
  return {"--headless", "--data-dir", dir.string(), "--clock", clock, "--seed", "5", "--scene", "Main"};
}

TEST(WelcomeBackRun, OnceForAnAbsenceAcrossAKillAndAgainForTheNextOne) {
  TempFolder folder("welcome");
  const fs::path dir = folder.path / "save";
  fs::create_directories(dir);
  SeedPlayer(dir, MorningOf(5));
  if (HasFatalFailure()) return;
  const std::string leftAt = Stamp(MorningOf(5), kDay);
  {
    SCOPED_TRACE("a day away: the card shows; the game is killed with it up");
    InteractiveGame game(Args(dir, MorningOf(5)), folder.path / "first.log");
    ASSERT_EQ(game.Send("frames 60"), "@ ok");
    const nlohmann::json d = game.Dump();
    EXPECT_EQ(d["timers"]["away"]["seconds"], kDay);
    EXPECT_EQ(d["welcome"]["shown"], true) << d["welcome"];
  }  // killed
  {
    auto store = platform::SqliteSettingsStore::Open((dir / "settings.db").string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString(DataManager::lastTimeData), leftAt) << "a kill saves no time of leaving";
    EXPECT_TRUE(store->HasKey(WelcomeBack::KEY_WELCOME_BACK));
  }
  {
    SCOPED_TRACE("two minutes later: the same absence, measured again, is not told again");
    InteractiveGame game(Args(dir, "2027-01-05T10:02:00+09:00"), folder.path / "second.log");
    ASSERT_EQ(game.Send("frames 60"), "@ ok");
    const nlohmann::json d = game.Dump();
    EXPECT_EQ(d["timers"]["away"]["seconds"], kDay + 120);
    EXPECT_EQ(d["welcome"]["shown"], false) << d["welcome"];
    EXPECT_EQ(d["welcome"]["pending"], false) << d["welcome"];
    EXPECT_EQ(game.Send("quit"), "@ ok");
    EXPECT_EQ(game.Finish(), 0) << game.Log().substr(0, 2000);
  }
  {
    SCOPED_TRACE("the next day: a new absence, told, and closed by a tap");
    InteractiveGame game(Args(dir, MorningOf(6)), folder.path / "third.log");
    ASSERT_EQ(game.Send("frames 60"), "@ ok");
    nlohmann::json d = game.Dump();
    // Measured from the quit, a second or so into the second run.
    const int64_t seconds = d["timers"]["away"]["seconds"];
    EXPECT_GE(seconds, kDay - 123);
    EXPECT_LE(seconds, kDay - 120);
    EXPECT_EQ(d["welcome"]["shown"], true) << d["welcome"];
    EXPECT_NE(d["welcome"]["text"].get<std::string>().find("You were away for 23 hours 57 minutes."),
              std::string::npos)
        << d["welcome"]["text"];
    ASSERT_EQ(game.Send("tap 200 300"), "@ ok");
    ASSERT_EQ(game.Send("frames 5"), "@ ok");
    d = game.Dump();
    EXPECT_EQ(d["welcome"]["shown"], false);
    EXPECT_EQ(game.Send("quit"), "@ ok");
    EXPECT_EQ(game.Finish(), 0);
  }
}

TEST(WelcomeBackRun, ACardKilledBeforeItAppearedIsToldAtTheNextStart) {
  TempFolder folder("welcome-waiting");
  const fs::path dir = folder.path / "save";
  fs::create_directories(dir);
  // Two in the night: the night message speaks first and the card waits.
  const std::string night = "2027-01-05T02:00:00+09:00";
  SeedPlayer(dir, night);
  if (HasFatalFailure()) return;
  {
    InteractiveGame game(Args(dir, night), folder.path / "night.log");
    ASSERT_EQ(game.Send("frames 60"), "@ ok");
    const nlohmann::json d = game.Dump();
    ASSERT_EQ(d["textBox"]["shown"], true);
    EXPECT_EQ(d["welcome"]["shown"], false);
    EXPECT_EQ(d["welcome"]["pending"], true);
  }  // killed
  // In the morning, when no message speaks first.
  InteractiveGame game(Args(dir, MorningOf(5)), folder.path / "again.log");
  ASSERT_EQ(game.Send("frames 60"), "@ ok");
  const nlohmann::json d = game.Dump();
  EXPECT_EQ(d["timers"]["away"]["seconds"], kDay + int64_t{8} * 3600);
  EXPECT_EQ(d["welcome"]["shown"], true) << d["welcome"] << d["textBox"];
}

}  // namespace
