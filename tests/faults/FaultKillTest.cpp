// The real game killed (SIGKILL) at random moments while it plays the room
// and saves, round after round on the same save. After every kill the save
// opens as it is (never moved aside), holds everything up to the last save
// point the run reached, is consistent in itself, and the game starts on it
// again and plays.
//
// The save point of a run is a pause (the app going to the background saves
// everything); the script dumps the state right after each pause, so the
// last complete dump of a killed run is a state that the save must have
// reached. WUMBLES_FAULT_SEED picks another sequence of rounds.

#include "GameProcess.h"
#include "platform/Random.h"
#include "platform/Ticks.h"
#include "state/DataManager.h"
#include "state/DataTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace faults;
using platform::SqliteSettingsStore;

constexpr int kRounds = 24;

// The end of a run's log, where the reason it stopped is.
std::string Tail(const std::string& log) { return log.size() > 6000 ? log.substr(log.size() - 6000) : log; }
constexpr int kSegments = 8;

// What a player has, as the save holds it.
struct Progress {
  int level = 1;
  int points = 0;
  int64_t earned = 0;  // points of every level passed plus the balance
  int playCount = 0;
  int64_t lastTime = 0;
  std::vector<int> status = std::vector<int>(DataManager::WUMBLE_COUNT + 1, DataManager::STATUS_LOCKED);
};

class FaultKill : public ::testing::Test {
 protected:
  void SetUp() override {
    auto tables = LoadDataTables(std::string(WUMBLES_SOURCE_DIR) + "/assets/tables");
    ASSERT_TRUE(std::holds_alternative<DataTables>(tables)) << std::get<DataTablesError>(tables).message;
    const auto& points = std::get<DataTables>(tables).pointData.point;
    threshold.assign(DataManager::MAX_LEVEL + 1, 0);
    for (int lv = 1; lv <= DataManager::MAX_LEVEL; ++lv) threshold[lv] = std::stoi(points[lv]);
  }

  [[nodiscard]] int64_t Earned(int level, int points) const {
    int64_t sum = points;
    for (int lv = 1; lv < level && lv <= DataManager::MAX_LEVEL; ++lv) sum += threshold[lv];
    return sum;
  }

  // The progress held by a store's values (the save, or a dump's copy of it).
  [[nodiscard]] Progress FromValues(const std::map<std::string, platform::StoreValue>& values) const {
    platform::MemorySettingsStore s;
    for (const auto& [k, v] : values) {
      if (const auto* i = std::get_if<int32_t>(&v)) s.SetInt(k, *i);
      if (const auto* f = std::get_if<float>(&v)) s.SetFloat(k, *f);
      if (const auto* t = std::get_if<std::string>(&v)) s.SetString(k, *t);
    }
    Progress p;
    p.level = s.HasKey(DataManager::KEY_LEVEL) ? s.GetInt(DataManager::KEY_LEVEL) : 1;
    p.points = s.GetInt(DataManager::KEY_POINT);
    p.earned = Earned(p.level, p.points);
    p.playCount = s.GetInt(DataManager::KEY_PLAY_COUNT);
    p.lastTime = platform::ParseTicks(s.GetString(DataManager::lastTimeData)).value_or(-1);
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n) {
      const std::string key = DataManager::WumbleKey(n);
      p.status[n] = s.HasKey(key) ? s.GetInt(key) : (n == 1 ? 1 : DataManager::STATUS_LOCKED);
    }
    return p;
  }

  [[nodiscard]] static std::map<std::string, platform::StoreValue> DumpValues(const nlohmann::json& dump) {
    std::map<std::string, platform::StoreValue> values;
    for (const auto& [key, v] : dump["store"].items()) {
      if (v.is_number_integer())
        values[key] = v.get<int32_t>();
      else if (v.is_number())
        values[key] = v.get<float>();
      else if (v.is_string())
        values[key] = v.get<std::string>();
    }
    return values;
  }

  // Everything of `before` is still there in `after`: progress only moves on.
  static void ExpectNothingLost(const Progress& before, const Progress& after, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_GE(after.level, before.level);
    EXPECT_GE(after.earned, before.earned);
    EXPECT_GE(after.playCount, before.playCount);
    EXPECT_GE(after.lastTime, before.lastTime);
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n)
      EXPECT_GE(after.status[n], before.status[n]) << "wumble " << n;
  }

  // The save agrees with itself: the level, the allowed number in the room,
  // the released wumbles and the newest one were saved together.
  static void ExpectConsistent(const SqliteSettingsStore& s, const Progress& p) {
    ASSERT_GE(p.level, 1);
    ASSERT_LE(p.level, DataManager::MAX_LEVEL);
    EXPECT_GE(p.points, 0);
    EXPECT_GT(p.lastTime, 0) << "lastTimeData does not parse: " << s.GetString(DataManager::lastTimeData);
    int allowed = 1;
    for (int lv = 2; lv <= p.level; ++lv) allowed += DataManager::RaisesMaxWumble(lv) ? 1 : 0;
    EXPECT_EQ(s.GetInt(DataManager::KEY_MAX_WUMBLE), allowed) << "level " << p.level;
    std::vector<bool> released(DataManager::WUMBLE_COUNT + 1, false);
    released[1] = true;
    for (int lv = 2; lv <= p.level; ++lv)
      for (int n : DataManager::ReleasedAt(lv)) released[n] = true;
    int drawn = 0;  // numbers 2 to 40 drawn as the newest wumble, found or not
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n) {
      if (released[n]) {
        EXPECT_GE(p.status[n], DataManager::STATUS_RELEASED) << "wumble " << n << " at level " << p.level;
      } else {
        EXPECT_EQ(p.status[n], DataManager::STATUS_LOCKED) << "wumble " << n << " at level " << p.level;
      }
      drawn += n >= 2 && p.status[n] >= DataManager::STATUS_NEW ? 1 : 0;
    }
    // Every level-up draws exactly one number.
    EXPECT_EQ(drawn, p.level - 1);
    if (p.level >= 2) {
      const int newest = s.GetInt(DataManager::KEY_NEWEST_WUMBLE);
      ASSERT_GE(newest, 1);
      ASSERT_LE(newest, DataManager::WUMBLE_COUNT);
      EXPECT_GE(p.status[newest], DataManager::STATUS_NEW)
          << "the newest wumble " << newest << " was never drawn";
    }
  }

  // One round's script: points, a level-up when the balance allows it, then
  // play in random segments with a pause (a save point, dumped) among them.
  std::string RoundScript(platform::Random& random, const Progress& start, const fs::path& dumps) const {
    std::ostringstream s;
    int point = 0;
    auto savePoint = [&] {
      s << "pause\ndump " << (dumps / ("point-" + std::to_string(point++) + ".json")).string()
        << "\nresume\nframes 1\n";
    };
    // A round starts a day after the last: the welcome-back card closes at a
    // tap (in the first round, with no card, the tap lands in the middle of
    // the room, as the segments' taps do).
    s << "frames 5\n"
         "tap 222 400\nframes 5\n"
         "debug 1000pt追加\n"
         "frames 5\n";
    savePoint();
    s << "frames 200\n";
    if (start.level < DataManager::MAX_LEVEL && start.points + 1000 >= threshold[start.level]) {
      s << "tap-object levelUpBtn\nframes 150\ntap-object LevelUpCloseBtn\nframes 30\n";
      savePoint();
    }
    for (int k = 0; k < kSegments; ++k) {
      switch (random.Range(0, 6)) {
        case 0:
          s << "frames " << random.Range(5, 90) << "\n";
          break;
        case 1:
          s << "clock +" << random.Range(10, 4000) << "\nframes 2\n";
          break;
        case 2:
          // Into the middle of the room, where no control is: a wumble, a
          // food, the floor.
          s << "tap " << random.Range(160, 285) << " " << random.Range(300, 540) << "\nframes 10\n";
          break;
        case 3:
          s << "drag " << random.Range(160, 285) << " " << random.Range(300, 540) << " "
            << random.Range(160, 285) << " " << random.Range(300, 540) << " 0.3\n";
          break;
        case 4:
          s << "debug 1000pt追加\nframes 3\n";
          break;
        default:
          break;
      }
      savePoint();
    }
    s << "quit\n";
    return s.str();
  }

  std::vector<int> threshold;
};

TEST_F(FaultKill, TheSaveSurvivesKillsDuringPlayAndSaving) {
  TempFolder folder("kill");
  const fs::path save = folder.path / "save";
  fs::create_directories(save);
  // Past the first-run guidance, and the review request declined (it would
  // open over the room after each level-up from level 5).
  SeedSave(save, {{DataManager::KEY_PLAY_COUNT, int32_t{2}}, {DataManager::KEY_REVIEW_USER, int32_t{0}}});

  uint64_t seed = 20270101;
  if (const char* s = std::getenv("WUMBLES_FAULT_SEED")) seed = std::strtoull(s, nullptr, 10);
  platform::Random random;
  random.Seed(seed);
  SCOPED_TRACE("WUMBLES_FAULT_SEED=" + std::to_string(seed));

  auto readSave = [&](Progress& out, bool& movedAside) {
    auto store = SqliteSettingsStore::Open((save / "settings.db").string());
    ASSERT_TRUE(store);
    movedAside = store->MovedAside().has_value();
    out = FromValues(store->Values());
    ExpectConsistent(*store, out);
  };
  Progress progress;  // nothing but the first-run guidance seen
  progress.playCount = 2;
  progress.status[1] = 1;
  bool movedAside = false;

  double runSeconds = 0.0;  // how long an unkilled round took
  int kills = 0;
  int savePoints = 0;  // rounds whose last save point was checked
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path dumps = folder.path / ("round-" + std::to_string(round));
    fs::create_directories(dumps);
    const fs::path script = dumps / "play.txt";
    WriteText(script, RoundScript(random, progress, dumps));
    const std::string clock = MorningOf(1 + round);

    // The first round runs to its end: it shows the script plays through
    // and how long a round takes, so the kills land inside the runs.
    const auto started = std::chrono::steady_clock::now();
    GameProcess game(HeadlessArgs(save, script, seed + round, clock, "Main"), dumps / "play.log");
    ASSERT_TRUE(game.Started());
    bool killed = false;
    if (round == 0) {
      const int status = game.Wait();
      runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Tail(game.Log());
    } else {
      const double at = random.Range(0.02f, static_cast<float>(runSeconds * 1.1));
      std::this_thread::sleep_for(std::chrono::duration<double>(at));
      killed = game.Kill();
      if (!killed) {
        const int status = game.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Tail(game.Log());
        // A round that ended before its kill ran faster than the first (the
        // machine got quieter): aim the later kills at the faster pace.
        runSeconds = std::min(
            runSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      }
    }
    kills += killed ? 1 : 0;

    // The save opens as it is and holds all that was there before the run
    // and all that the last dumped save point had.
    Progress after;
    readSave(after, movedAside);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(movedAside) << "the save was moved aside after the run";
    ExpectNothingLost(progress, after, "since the start of the run");
    std::optional<nlohmann::json> last;
    for (int k = 0; k < kSegments + 2; ++k)
      if (auto d = ReadDump(dumps / ("point-" + std::to_string(k) + ".json"))) last = std::move(d);
    if (last) {
      ++savePoints;
      const auto dumped = DumpValues(*last);
      ExpectNothingLost(FromValues(dumped), after, "since the last save point");
      auto store = SqliteSettingsStore::Open((save / "settings.db").string());
      for (const auto& [key, value] : dumped)
        EXPECT_TRUE(store->HasKey(key)) << key << " was saved and is gone";
    }

    // The game starts on the save the kill left and plays the room.
    const fs::path check = dumps / "check.txt";
    const fs::path checkDump = dumps / "check.json";
    WriteText(check, "frames 30\ndump " + checkDump.string() + "\nquit\n");
    const int exitCode =
        RunGame(HeadlessArgs(save, check, seed, MorningOf(1 + round).replace(11, 2, "22"), "Main"),
                dumps / "check.log");
    ASSERT_EQ(exitCode, 0) << Tail(ReadBytes(dumps / "check.log"));
    const auto restarted = ReadDump(checkDump);
    ASSERT_TRUE(restarted);
    EXPECT_EQ((*restarted)["scene"], "Main");
    EXPECT_EQ((*restarted)["data"]["level"], after.level);
    EXPECT_EQ((*restarted)["data"]["nowPoint"], after.points);
    EXPECT_EQ((*restarted)["data"]["wumbleFoundCount"],
              nlohmann::json(std::vector<int>(after.status.begin() + 1, after.status.end())));

    readSave(progress, movedAside);
    ASSERT_FALSE(movedAside);
    if (HasFatalFailure()) return;
  }
  // Most rounds were really cut short.
  EXPECT_GE(kills, kRounds / 2) << "an unkilled round takes " << runSeconds << " s";
  RecordProperty("kills", kills);
  std::printf(
      "[ FaultKill ] %d of %d rounds killed, %d checked against their last save point, final level %d, "
      "%lld points earned\n",
      kills, kRounds - 1, savePoints, progress.level, static_cast<long long>(progress.earned));
}

}  // namespace
