// The real game started on a save file that is damaged, cut short or not
// ours at all: it starts, reaches the title and ends normally, keeps the bad
// file aside untouched for recovery, says so in its log, and plays on a
// fresh save that the next start reads back.

#include "GameProcess.h"
#include "platform/Random.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <chrono>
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
      {"a real save whose key index disagrees with its table",
       [&](const fs::path& p) {
         WriteText(p, realSave);
         // The key index of another table with other keys trades places with
         // the store's own: every page is sound, only the whole check sees
         // that the index does not hold the table's keys.
         ForeignDatabase(p,
                         "CREATE TABLE other(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                         "INSERT INTO other VALUES('KEY_ELSEWHERE', 0, 1), ('KEY_MORE', 0, 2);"
                         "CREATE TEMP TABLE roots AS SELECT name, rootpage FROM sqlite_master WHERE name IN "
                         "('sqlite_autoindex_prefs_1', 'sqlite_autoindex_other_1');"
                         "PRAGMA writable_schema=ON;"
                         "UPDATE sqlite_master SET rootpage=(SELECT rootpage FROM roots WHERE roots.name <> "
                         "sqlite_master.name) WHERE name IN (SELECT name FROM roots);");
       },
       true},
      {"a real save whose first page says it holds no tables",
       [&](const fs::path& p) {
         std::string damaged = realSave;
         damaged[103] = '\0';  // the schema page's count of cells
         damaged[104] = '\0';
         WriteText(p, damaged);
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
  ASSERT_EQ(RunGame({"--headless", "--data-dir", dir.string(), "--script", (dir / "run.txt").string()}, log),
            0);
  const std::string text = ReadBytes(log);
  EXPECT_NE(text.find("could not be read; it is kept as " + (dir / "settings.db.broken-1").string()),
            std::string::npos)
      << text.substr(0, 2000);
}

// What a raw SQL query on a save gives, as text ("" when it gives no row).
std::string QueryText(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string text;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      text = t ? t : "";
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The texts shown in a dump, joined.
std::string ShownTexts(const nlohmann::json& dump) {
  std::string all;
  if (dump.contains("texts"))
    for (const auto& [path, text] : dump["texts"].items()) all += text.get<std::string>() + "\n";
  return all;
}

// A save that is there and sound but cannot be used now (held by another
// process, not readable by the game's user, blocked, or from a newer game)
// is never moved aside nor replaced: the game says why and stops, and every
// byte of it stays as it was.
TEST(FaultSave, AValidSaveIsNeverThrownAside) {
  TempFolder folder("save-valid");
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir)> make;  // changes a sound save
    std::string said;                               // on standard error
    ChildSetup setup;
    bool holdLock = false;  // another process holds the save all the while
  };
  const ChildSetup asNobody = [] {
    // The game's user is somebody else than the save's owner.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
  };
  const Case cases[] = {
      {"a save of a newer version of the game",
       [](const fs::path& dir) {
         ForeignDatabase(dir / "settings.db", "UPDATE store_info SET version = 99;");
       },
       "was written by a newer version of the game"},
      {"a save of a newer version, the version stored as text",
       [](const fs::path& dir) {
         ForeignDatabase(dir / "settings.db",
                         "DROP TABLE store_info;"
                         "CREATE TABLE store_info(kind TEXT NOT NULL, version TEXT NOT NULL);"
                         "INSERT INTO store_info VALUES('wumbles-settings', '2');");
       },
       "was written by a newer version of the game"},
      {"a folder at the journal's path",
       [](const fs::path& dir) { fs::create_directories(dir / "settings.db-journal" / "inside"); },
       "in the way of its journal"},
      {"a save that the game's user may not read",
       [](const fs::path& dir) {
         fs::permissions(dir / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
       },
       "cannot be read (Permission denied)", asNobody},
      {"a save locked by another process",
       [](const fs::path&) {},
       "Another copy of the game seems to be running",
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = folder.path / "case";
    fs::remove_all(dir);
    fs::create_directories(dir);
    SeedSave(dir, {{"KEY_PLAY_COUNT", int32_t{3}}, {"KEY_LEVEL", int32_t{7}}, {"KEY_POINT", int32_t{420}}});
    if (HasFatalFailure()) return;
    c.make(dir);
    fs::permissions(dir, fs::perms::all, fs::perm_options::add);  // the log and the script for anyone
    const std::string before = ReadBytes(dir / "settings.db");

    sqlite3* holder = nullptr;
    if (c.holdLock) {
      ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    WriteText(dir / "run.txt", "frames 30\nquit\n");
    fs::permissions(dir / "run.txt", fs::perms::all, fs::perm_options::add);
    const auto started = std::chrono::steady_clock::now();
    const int code =
        RunGame({"--headless", "--data-dir", dir.string(), "--script", (dir / "run.txt").string()},
                dir / "run.log", c.setup);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (holder) {
      sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
      EXPECT_GE(seconds, 2.0) << "the lock was not waited for";
    }
    const std::string log = ReadBytes(dir / "run.log");
    EXPECT_EQ(code, 1) << log.substr(0, 3000);
    EXPECT_EQ(Count(log, c.said), 1u) << log.substr(0, 3000);
    EXPECT_NE(log.find("it is left as it is"), std::string::npos) << log.substr(0, 3000);
    EXPECT_EQ(ReadBytes(dir / "settings.db"), before) << "the save was changed";
    EXPECT_FALSE(fs::exists(dir / "settings.db.broken-1")) << "the save was moved aside";
  }
}

// A row whose value is of a type this game does not know stays in the file
// as it is, and everything else in the save is played.
TEST(FaultSave, ARowOfAnUnknownTypeIsKeptAndTheRestIsUsed) {
  TempFolder folder("save-unknown-row");
  const fs::path dir = folder.path;
  SeedSave(dir, {{"KEY_PLAY_COUNT", int32_t{3}}, {"KEY_LEVEL", int32_t{7}}, {"KEY_POINT", int32_t{420}}});
  ForeignDatabase(dir / "settings.db",
                  "INSERT INTO prefs VALUES('KEY_FROM_ELSEWHERE', 7, x'00ff');"
                  "INSERT INTO prefs VALUES('KEY_INT_AS_BLOB', 0, x'0102');");
  nlohmann::json dump;
  ASSERT_EQ(StartAndDump(dir, dir, "start", dump), 0) << ReadBytes(dir / "start.log").substr(0, 3000);
  EXPECT_EQ(dump.value("scene", ""), "Title");
  EXPECT_FALSE(fs::exists(dir / "settings.db.broken-1"));
  EXPECT_EQ(dump["store"].value("KEY_LEVEL", 0), 7);
  EXPECT_EQ(dump["store"].value("KEY_POINT", 0), 420);
  EXPECT_EQ(dump["store"].value("KEY_PLAY_COUNT", 0), 3);
  EXPECT_FALSE(dump["store"].contains("KEY_FROM_ELSEWHERE"));
  const fs::path save = dir / "settings.db";
  EXPECT_EQ(QueryText(save, "SELECT type || ':' || hex(value) FROM prefs WHERE key = 'KEY_FROM_ELSEWHERE'"),
            "7:00FF");
  EXPECT_EQ(QueryText(save, "SELECT type || ':' || hex(value) FROM prefs WHERE key = 'KEY_INT_AS_BLOB'"),
            "0:0102");
  // The game went on saving around them.
  EXPECT_NE(QueryText(save, "SELECT value FROM prefs WHERE key = 'MY_CODE'"), "");
}

// Saves that fail (a file-size limit, a table that refuses writes) are told
// to the player in the game in their language and once on standard error;
// the game plays on with everything in memory, tries again at each save
// point, and says so when saving works again.
TEST(FaultSave, AFailedSaveIsToldAndTriedAgain) {
  TempFolder folder("save-fails");
  {
    SCOPED_TRACE("a file-size limit (ulimit -f)");
    const fs::path dir = folder.path / "limit";
    fs::create_directories(dir);
    SeedSave(dir, {{"KEY_PLAY_COUNT", int32_t{3}}, {"KEY_LANGUAGE", int32_t{2}}});
    if (HasFatalFailure()) return;
    const std::string before = ReadBytes(dir / "settings.db");
    // Pipes and the log are all the game writes besides its save; the log
    // stays far below the limit without --debug.
    InteractiveGame game({"--headless", "--data-dir", dir.string(), "--clock", kClock}, dir / "run.log", [] {
      const rlimit limit{2048, 2048};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(game.Send("frames 30"), "@ ok");
    EXPECT_EQ(game.Send("pause"), "@ ok");
    EXPECT_EQ(game.Send("resume"), "@ ok");
    EXPECT_EQ(game.Send("frames 30"), "@ ok");
    const nlohmann::json d = game.Dump();
    EXPECT_NE(ShownTexts(d).find("Your progress can't be saved"), std::string::npos) << ShownTexts(d);
    // Played on with the save's values and the ones it made.
    EXPECT_EQ(d["store"].value("KEY_PLAY_COUNT", 0), 3);
    EXPECT_TRUE(d["store"].contains("MY_CODE"));
    EXPECT_EQ(game.Send("pause"), "@ ok");
    EXPECT_EQ(game.Send("resume"), "@ ok");
    EXPECT_EQ(game.Send("quit"), "@ ok");
    const int code = game.Finish();
    const std::string log = game.Log();
    EXPECT_EQ(code, 0) << log.substr(0, 3000);
    EXPECT_EQ(Count(log, "the game cannot be saved"), 1u) << log.substr(0, 3000);
    EXPECT_EQ(ReadBytes(dir / "settings.db"), before);
  }
  {
    SCOPED_TRACE("a table that refuses writes, until it takes them again");
    const fs::path dir = folder.path / "refuse";
    fs::create_directories(dir);
    SeedSave(dir, {{"KEY_PLAY_COUNT", int32_t{3}}, {"KEY_LANGUAGE", int32_t{1}}});
    if (HasFatalFailure()) return;
    const fs::path save = dir / "settings.db";
    ForeignDatabase(
        save,
        "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    InteractiveGame game({"--headless", "--data-dir", dir.string(), "--clock", kClock, "--seed", "3"},
                         dir / "run.log");
    EXPECT_EQ(game.Send("frames 30"), "@ ok");
    EXPECT_EQ(game.Send("pause"), "@ ok");
    EXPECT_EQ(game.Send("resume"), "@ ok");
    EXPECT_EQ(game.Send("frames 10"), "@ ok");
    const nlohmann::json failing = game.Dump();
    EXPECT_NE(ShownTexts(failing).find("データを保存できません"), std::string::npos) << ShownTexts(failing);
    EXPECT_EQ(QueryText(save, "SELECT count(*) FROM prefs WHERE key = 'MY_CODE'"), "0");
    // A second failing save point says nothing new.
    EXPECT_EQ(game.Send("frames 400"), "@ ok");
    EXPECT_EQ(game.Send("pause"), "@ ok");
    EXPECT_EQ(game.Send("resume"), "@ ok");
    EXPECT_EQ(game.Send("frames 10"), "@ ok");
    EXPECT_EQ(ShownTexts(game.Dump()).find("データを保存"), std::string::npos);

    ForeignDatabase(save, "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;");
    EXPECT_EQ(game.Send("pause"), "@ ok");
    EXPECT_EQ(game.Send("resume"), "@ ok");
    EXPECT_EQ(game.Send("frames 10"), "@ ok");
    const nlohmann::json working = game.Dump();
    EXPECT_NE(ShownTexts(working).find("データを保存できるようになりました"), std::string::npos)
        << ShownTexts(working);
    EXPECT_EQ(game.Send("quit"), "@ ok");
    EXPECT_EQ(game.Finish(), 0);
    const std::string log = game.Log();
    EXPECT_EQ(Count(log, "the game cannot be saved"), 1u) << log.substr(0, 3000);
    EXPECT_EQ(Count(log, "works again"), 1u) << log.substr(0, 3000);
    // Everything kept in memory while saving failed is in the file now.
    EXPECT_NE(QueryText(save, "SELECT value FROM prefs WHERE key = 'MY_CODE'"), "");
    EXPECT_EQ(QueryText(save, "SELECT value FROM prefs WHERE key = 'KEY_PLAY_COUNT'"), "3");
  }
}

}  // namespace
