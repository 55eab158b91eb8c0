// The real game started on a save file that is damaged, cut short or not
// ours at all: it starts, reaches the title and ends normally, keeps the bad
// file aside untouched for recovery, says so in its log, and plays on a
// fresh save that the next start reads back.

#include "GameProcess.h"
#include "platform/Random.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

using namespace faults;

constexpr const char* kClock = "2027-01-05T10:00:00+09:00";

// Runs the game from its first scene for a second and dumps it.
int StartAndDump(const fs::path& dataDir, const fs::path& work, const std::string& name,
                 nlohmann::json& dump) {
  const fs::path script = work / (name + ".txt");
  const fs::path file = work / (name + ".json");
  WriteText(script, "frames 60\ndump " + file.string() + "\nquit\n");
  const int code = RunGame(HeadlessArgs(dataDir, script, 5, kClock), work / (name + ".log"));
  if (auto d = ReadDump(file)) dump = *d;
  return code;
}

void ForeignDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST(FaultSave, ABadSaveIsKeptAsideAndTheGameStartsAfresh) {
  TempFolder folder("save");
  // A real save of a player who has played a little, to cut short.
  const fs::path real = folder.path / "real";
  fs::create_directories(real);
  SeedSave(real, {{"KEY_PLAY_COUNT", int32_t{3}}, {"KEY_LEVEL", int32_t{7}}, {"KEY_POINT", int32_t{420}}});
  {
    nlohmann::json dump;
    ASSERT_EQ(StartAndDump(real, folder.path, "real", dump), 0);
  }
  const std::string realSave = ReadBytes(real / "settings.db");
  ASSERT_GT(realSave.size(), 4096u);

  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool keptAside;  // false: there is nothing in it to keep
  };
  const Case cases[] = {
      {"an empty file", [](const fs::path& p) { WriteText(p, ""); }, false},
      {"the first half of a real save",
       [&](const fs::path& p) { WriteText(p, realSave.substr(0, realSave.size() / 2)); }, true},
      {"a real save with its first page cut off",
       [&](const fs::path& p) { WriteText(p, realSave.substr(4096)); }, true},
      {"a real save with a page of zeros inside",
       [&](const fs::path& p) {
         std::string damaged = realSave;
         std::fill(damaged.begin() + 4096, damaged.begin() + 8192, '\0');
         WriteText(p, damaged);
       },
       true},
      {"random bytes",
       [](const fs::path& p) {
         platform::Random random;
         random.Seed(99);
         std::string bytes(16384, '\0');
         for (char& c : bytes) c = static_cast<char>(random.Range(0, 256));
         WriteText(p, bytes);
       },
       true},
      {"a text file", [](const fs::path& p) { WriteText(p, "level=40\npoints=999999\n"); }, true},
      {"another program's database",
       [](const fs::path& p) {
         ForeignDatabase(p,
                         "CREATE TABLE photos(id INTEGER, name TEXT); INSERT INTO photos VALUES(1, 'cat');");
       },
       true},
      {"a database with a prefs table but no mark of ours",
       [](const fs::path& p) { ForeignDatabase(p, "CREATE TABLE prefs(key TEXT, type INTEGER, value);"); },
       true},
      {"a save of a newer version of the game",
       [](const fs::path& p) {
         ForeignDatabase(p,
                         "CREATE TABLE store_info(kind TEXT NOT NULL, version INTEGER NOT NULL);"
                         "INSERT INTO store_info VALUES('wumbles-settings', 99);"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);");
       },
       true},
      {"a save with a value of an unknown type",
       [](const fs::path& p) {
         ForeignDatabase(p,
                         "CREATE TABLE store_info(kind TEXT NOT NULL, version INTEGER NOT NULL);"
                         "INSERT INTO store_info VALUES('wumbles-settings', 1);"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                         "INSERT INTO prefs VALUES('KEY_LEVEL', 7, x'00ff');");
       },
       true},
      {"a folder in its place",
       [](const fs::path& p) {
         fs::create_directories(p / "inside");
         WriteText(p / "inside" / "note.txt", "kept");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folder.path / "case";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "settings.db";
    c.make(save);
    const bool wasFolder = fs::is_directory(save);
    const std::string original = wasFolder ? std::string() : ReadBytes(save);

    nlohmann::json dump;
    const int code = StartAndDump(dir, dir, "start", dump);
    const std::string log = ReadBytes(dir / "start.log");
    ASSERT_EQ(code, 0) << log.substr(0, 3000);
    EXPECT_EQ(dump.value("scene", ""), "Title");

    const fs::path aside = dir / "settings.db.broken-1";
    if (c.keptAside) {
      ASSERT_TRUE(fs::exists(aside)) << log.substr(0, 3000);
      if (wasFolder) {
        EXPECT_EQ(ReadBytes(aside / "inside" / "note.txt"), "kept");
      } else {
        EXPECT_EQ(ReadBytes(aside), original) << "the kept file was changed";
      }
      EXPECT_NE(log.find("could not be read"), std::string::npos) << log.substr(0, 3000);
      EXPECT_NE(log.find("kept it as " + aside.string() + " and started a fresh one"), std::string::npos)
          << log.substr(0, 3000);
    } else {
      EXPECT_FALSE(fs::exists(aside));
    }
    // The fresh save is ours and holds the first start's values.
    auto fresh = platform::SqliteSettingsStore::Open(save.string());
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->MovedAside());
    EXPECT_EQ(fresh->GetInt("KEY_PLAY_COUNT"), 0);
    EXPECT_FALSE(fresh->HasKey("KEY_POINT"));
    fresh.reset();

    // A second start finds nothing wrong and keeps the first bad file.
    nlohmann::json again;
    ASSERT_EQ(StartAndDump(dir, dir, "again", again), 0);
    EXPECT_EQ(again.value("scene", ""), "Title");
    EXPECT_FALSE(fs::exists(dir / "settings.db.broken-2"));
    EXPECT_EQ(fs::exists(aside), c.keptAside);
    EXPECT_EQ(ReadBytes(dir / "again.log").find("could not be read"), std::string::npos);
  }
}

// A player's run has the game's log off; the kept save is still reported.
TEST(FaultSave, AKeptSaveIsReportedWithTheLogOff) {
  TempFolder folder("save-quiet");
  const fs::path dir = folder.path;
  WriteText(dir / "settings.db", "not a save at all");
  WriteText(dir / "run.txt", "frames 5\nquit\n");
  const fs::path log = dir / "run.log";
  ASSERT_EQ(RunGame({"--headless", "--data-dir", dir.string(), "--script", (dir / "run.txt").string()}, log), 0);
  const std::string text = ReadBytes(log);
  EXPECT_NE(text.find("could not be read; it is kept as " + (dir / "settings.db.broken-1").string()),
            std::string::npos)
      << text.substr(0, 2000);
}

}  // namespace
