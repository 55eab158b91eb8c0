// The real game on saves whose numbers lie outside what play can reach (a
// save edited by hand, or damaged on the disk): it plays them inside their
// ranges, and no sum that grows wraps round 32 bits.

#include "GameProcess.h"
#include "state/DataManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

namespace {

using namespace faults;

constexpr const char* kClock = "2027-01-05T10:00:00+09:00";
// The points expected when a sum would pass 32 bits: 2147483647 plus 1000 must stay at 2147483647,
// where a wrapped sum would give -2147482649.
constexpr int32_t kTop = std::numeric_limits<int32_t>::max();

// Writes through SQLite itself, not the settings store, so a row can hold what an int32_t cannot:
// 9223372036854775808 is one past the largest 64-bit integer, and SQLite reads that literal as
// floating point. One string may hold several statements parted by semicolons.
void RawSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is SQLite's to allocate and ours to free, after the check above has printed it; on
  // success it is still null, which sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(FaultValues, SavedNumbersArePlayedWithinTheirRanges) {
  const struct {
    const char* what;
    std::string sql;   // rows put into a played save
    std::string play;  // script lines before the dump
    // From here on, what the dump must show; a value the case leaves alone keeps its seeded 10,
    // 500 or 3.
    int level;
    int32_t points;
    int maxWumble;
  } cases[] = {
      {"points at the top of 32 bits, and 1000 more",
       "UPDATE prefs SET value = 2147483647 WHERE key = 'KEY_POINT'", "debug 1000pt追加\nframes 2\n", 10,
       kTop, 3},
      {"points of 2^63", "UPDATE prefs SET value = 9223372036854775808 WHERE key = 'KEY_POINT'", "", 10, kTop,
       3},
      {"points below zero", "UPDATE prefs SET value = -2147483648 WHERE key = 'KEY_POINT'", "", 10, 0, 3},
      {"level 9999", "UPDATE prefs SET value = 9999 WHERE key = 'KEY_LEVEL'", "", 40, 500, 3},
      {"level 0", "UPDATE prefs SET value = 0 WHERE key = 'KEY_LEVEL'", "", 1, 500, 3},
      {"level -5", "UPDATE prefs SET value = -5 WHERE key = 'KEY_LEVEL'", "", 1, 500, 3},
      {"an allowed number of 2^31 - 1", "UPDATE prefs SET value = 2147483647 WHERE key = 'KEY_MAX_WUMBLE'",
       "", 10, 500, 7},
      {"an allowed number of 0", "UPDATE prefs SET value = 0 WHERE key = 'KEY_MAX_WUMBLE'", "", 10, 500, 1},
      // The picture book's first-found days and the welcome-back card's mark.
      {"a first-found day of 31 February and one of 2^31 - 1",
       "INSERT INTO prefs(key, type, value) SELECT 'KEY_FIRST_FOUND_1', type, 20270231 FROM prefs"
       " WHERE key = 'KEY_LEVEL';"
       "INSERT INTO prefs(key, type, value) SELECT 'KEY_FIRST_FOUND_2', type, 2147483647 FROM prefs"
       " WHERE key = 'KEY_LEVEL'",
       "", 10, 500, 3},
      {"a welcome-back mark that is a number, not a stamp",
       "INSERT INTO prefs(key, type, value) SELECT 'KEY_WELCOME_BACK', type, -1 FROM prefs"
       " WHERE key = 'KEY_LEVEL'",
       "", 10, 500, 3},
  };
  TempFolder folder("values");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folder.path / "case";
    // The cases share one folder, so the last one's save and dump must go first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The level row has to exist: the INSERT cases copy its type column, and with no such row they
    // would add nothing and still succeed.
    SeedSave(dir, {{DataManager::KEY_PLAY_COUNT, int32_t{5}},
                   {DataManager::KEY_LEVEL, int32_t{10}},
                   {DataManager::KEY_POINT, int32_t{500}},
                   {DataManager::KEY_MAX_WUMBLE, int32_t{3}}});
    // A fatal failure inside a helper returns only from that helper, so it is looked for here.
    if (HasFatalFailure()) return;
    RawSql(dir / "settings.db", c.sql);
    const fs::path dump = dir / "dump.json";
    WriteText(dir / "play.txt", "frames 30\n" + c.play + "dump " + dump.string() + "\nquit\n");
    const int code = RunGame(HeadlessArgs(dir, dir / "play.txt", 7, kClock, "Main"), dir / "play.log");
    const std::string log = ReadBytes(dir / "play.log");
    // Shows the last 3000 bytes; the size test keeps the unsigned subtraction from wrapping on a
    // shorter log.
    ASSERT_EQ(code, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    const auto d = ReadDump(dump);
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)["data"]["level"], c.level);
    EXPECT_EQ((*d)["data"]["nowPoint"], c.points);
    EXPECT_EQ((*d)["wumbles"]["maxWumble"], c.maxWumble);
    // The store must hold the corrected level too: 40 for the saved 9999.
    EXPECT_EQ((*d)["store"][DataManager::KEY_LEVEL], c.level);
    // What was saved reads back as it was played.
    auto store = platform::SqliteSettingsStore::Open((dir / "settings.db").string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt(DataManager::KEY_POINT), c.points);
    EXPECT_EQ(store->GetInt(DataManager::KEY_LEVEL), c.level);
  }
}

}  // namespace
