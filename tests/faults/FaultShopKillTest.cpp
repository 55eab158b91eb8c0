// The real game killed (SIGKILL) at random moments while it plays the
// exchange shop through a run of exchanges, each round on a fresh save.
// Whatever the moment, the save holds the state after some number of the
// round's exchanges and nothing in between: never the points taken without
// the rank, nor the rank without the points. The shop then opens on that
// save with the owned ranks sold out. WUMBLES_FAULT_SEED picks other rounds.

#include "GameProcess.h"
#include "platform/Random.h"
#include "scenes/ShopScene.h"
#include "state/DataManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace faults;
using platform::SqliteSettingsStore;

constexpr int kRounds = 10;
// Rounds that end before their kill still check the save; more are played
// (up to this many) until the killed ones reach the number wanted.
constexpr int kMostRounds = 30;

// What the shop has written, as the save holds it.
struct Bought {
  int points = 0;
  int compassRank = 0;
  int wandRank = 0;
  int compassFirst = 0;
  int wandFirst = 0;
  bool operator==(const Bought&) const = default;
};

std::string Text(const Bought& b) {
  return std::to_string(b.points) + "pt, compass " + std::to_string(b.compassRank) + " (first " +
         std::to_string(b.compassFirst) + "), wand " + std::to_string(b.wandRank) + " (first " +
         std::to_string(b.wandFirst) + ")";
}

Bought ReadSave(const fs::path& save, bool& movedAside) {
  auto store = SqliteSettingsStore::Open((save / "settings.db").string());
  Bought b;
  movedAside = !store || store->MovedAside().has_value();
  if (!store) return b;
  b.points = store->GetInt(DataManager::KEY_POINT);
  b.compassRank = store->GetInt(DataManager::KEY_COMPASS_RANK);
  b.wandRank = store->GetInt(DataManager::KEY_WAND_RANK);
  b.compassFirst = store->GetInt(DataManager::KEY_COMPASS_FIRST);
  b.wandFirst = store->GetInt(DataManager::KEY_WAND_FIRST);
  return b;
}

// A round: the offers bought, each item's ranks rising, the two items mixed.
std::vector<const scenes::ShopOffer*> RoundOffers(platform::Random& random) {
  std::vector<const scenes::ShopOffer*> compass, wand;
  for (const scenes::ShopOffer& o : scenes::ShopOffers())
    if (random.Range(0, 6) != 0) (o.object[0] == 'c' ? compass : wand).push_back(&o);
  std::vector<const scenes::ShopOffer*> all;
  size_t c = 0, w = 0;
  while (c < compass.size() || w < wand.size()) {
    const bool takeCompass = w == wand.size() || (c < compass.size() && random.Range(0, 2) == 0);
    all.push_back(takeCompass ? compass[c++] : wand[w++]);
  }
  return all;
}

// The script of a round (a 405 x 720 screen; the text box's middle is at
// (202, 101) from the bottom left, where a tap advances the god's text).
std::string RoundScript(const std::vector<const scenes::ShopOffer*>& offers) {
  std::ostringstream s;
  s << "frames 60\n";
  for (const scenes::ShopOffer* o : offers) {
    s << "tap-object " << (o->object[0] == 'c' ? "CompassTab" : "WandTab") << "\nframes 20\n";
    s << "tap-object " << o->object << "\nframes 2\n";
    for (int k = 0; k < 16; ++k) s << "tap 202 101\nframes 2\n";
    s << "tap-object ExchangeBtn\nframes 4\n";
  }
  s << "quit\n";
  return s.str();
}

TEST(FaultShopKill, AKillDuringExchangesLeavesTheSaveAfterWholeExchangesOnly) {
  TempFolder folder("shopkill");
  uint64_t seed = 20270301;
  if (const char* s = std::getenv("WUMBLES_FAULT_SEED")) seed = std::strtoull(s, nullptr, 10);
  platform::Random random;
  random.Seed(seed);
  SCOPED_TRACE("WUMBLES_FAULT_SEED=" + std::to_string(seed));

  // How long a start of the shop takes by itself, and an unkilled round: the
  // kills are aimed between the two, where the exchanges are.
  double openSeconds = 0.0;
  double runSeconds = 0.0;
  {
    const fs::path dir = folder.path / "open";
    fs::create_directories(dir / "save");
    WriteText(dir / "open.txt", "frames 60\nquit\n");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(
        RunGame(HeadlessArgs(dir / "save", dir / "open.txt", seed, MorningOf(1), "Shop"), dir / "open.log"),
        0);
    openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  int kills = 0, midway = 0;
  const auto testStarted = std::chrono::steady_clock::now();
  int round = 0;
  for (; round < kMostRounds && kills < kRounds - 1; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path dir = folder.path / ("round-" + std::to_string(round));
    const fs::path save = dir / "save";
    fs::create_directories(save);
    const auto offers = RoundOffers(random);
    int points = random.Range(0, 500);
    for (const scenes::ShopOffer* o : offers) points += o->price;
    SeedSave(save, {{DataManager::KEY_PLAY_COUNT, int32_t{2}},
                    {DataManager::KEY_LANGUAGE, int32_t{2}},
                    {DataManager::KEY_LEVEL, int32_t{12}},
                    {DataManager::KEY_POINT, int32_t{points}}});
    // The states the save may hold: after none, one, two ... of the exchanges.
    std::vector<Bought> states{{.points = points}};
    for (const scenes::ShopOffer* o : offers) {
      Bought next = states.back();
      next.points -= o->price;
      const bool compass = o->object[0] == 'c';
      (compass ? next.compassRank : next.wandRank) = o->rank;
      if (o->rank == 1) (compass ? next.compassFirst : next.wandFirst) = 1;
      states.push_back(next);
    }
    const fs::path script = dir / "play.txt";
    WriteText(script, RoundScript(offers));

    const auto started = std::chrono::steady_clock::now();
    GameProcess game(HeadlessArgs(save, script, seed + round, MorningOf(1 + round), "Shop"),
                     dir / "play.log");
    ASSERT_TRUE(game.Started());
    bool killed = false;
    if (round == 0) {
      // Played to its end: every exchange goes through, and it tells how
      // long a round takes, so that the kills land inside the later ones.
      const int status = game.Wait();
      runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.Log();
    } else {
      // Aimed at the pace of the fastest round so far: a machine that gets
      // quieter mid-test would otherwise see every later round end first.
      const double from = std::min(openSeconds * 0.9, runSeconds * 0.5);
      const double at = random.Range(static_cast<float>(from), static_cast<float>(runSeconds * 0.95));
      std::this_thread::sleep_for(std::chrono::duration<double>(at));
      killed = game.Kill();
      if (!killed) {
        const int status = game.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.Log();
        runSeconds = std::min(
            runSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      }
    }
    kills += killed ? 1 : 0;

    bool movedAside = false;
    const Bought after = ReadSave(save, movedAside);
    ASSERT_FALSE(movedAside) << "the save was moved aside after the run";
    const auto found = std::find(states.begin(), states.end(), after);
    ASSERT_NE(found, states.end()) << "the save holds " << Text(after)
                                   << ", which no number of whole exchanges gives";
    const size_t done = static_cast<size_t>(found - states.begin());
    if (round == 0) {
      EXPECT_EQ(done, offers.size()) << "an unkilled round did not buy everything";
    }
    midway += killed && done > 0 && done < offers.size() ? 1 : 0;

    // The shop opens on what the kill left, the owned ranks sold out.
    const fs::path check = dir / "check.txt";
    const fs::path checkDump = dir / "check.json";
    WriteText(check, "frames 20\ndump " + checkDump.string() + "\nquit\n");
    ASSERT_EQ(RunGame(HeadlessArgs(save, check, seed, MorningOf(1 + round), "Shop"), dir / "check.log"), 0)
        << ReadBytes(dir / "check.log");
    const auto dump = ReadDump(checkDump);
    ASSERT_TRUE(dump);
    const nlohmann::json& shop = (*dump)["shop"];
    EXPECT_EQ(shop["points"], std::to_string(after.points) + "pt");
    for (const scenes::ShopOffer& o : scenes::ShopOffers()) {
      const int owned = o.object[0] == 'c' ? after.compassRank : after.wandRank;
      EXPECT_EQ(shop["offers"][o.object]["soldOut"], o.rank <= owned) << o.object;
    }
  }
  EXPECT_GE(kills, (kRounds - 1) / 2) << "an unkilled round takes " << runSeconds << " s";
  std::printf(
      "[ FaultShopKill ] %d of %d rounds killed, %d of them between exchanges of the round; a start %.2f s, "
      "a "
      "round %.2f s, the test %.1f s\n",
      kills, round - 1, midway, openSeconds, runSeconds,
      std::chrono::duration<double>(std::chrono::steady_clock::now() - testStarted).count());
}

}  // namespace
