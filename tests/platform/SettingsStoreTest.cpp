// The settings store: typed values and their defaults, saving in one
// transaction, damaged and foreign files, and a kill in the middle of saving.

#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <thread>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class StoreFiles : public ::testing::Test {
 protected:
  StoreFiles() {
    dir = fs::temp_directory_path() / ("wumbles-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "settings.db").string();
  }
  ~StoreFiles() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
  LogCapture log;
};

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(SettingsStore, MissingKeysReadAsDefaults) {
  MemorySettingsStore s;
  EXPECT_EQ(s.GetInt("KEY_LEVEL"), 0);
  EXPECT_EQ(s.GetFloat("KEY_LEVEL"), 0.0f);
  EXPECT_EQ(s.GetString("KEY_LEVEL"), "");
  EXPECT_FALSE(s.HasKey("KEY_LEVEL"));
  s.SetInt("KEY_LEVEL", 3);
  EXPECT_TRUE(s.HasKey("KEY_LEVEL"));
  EXPECT_EQ(s.GetInt("KEY_LEVEL"), 3);
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("KEY_LEVEL"));
  EXPECT_EQ(s.GetInt("KEY_LEVEL"), 0);
}

TEST_F(StoreFiles, ValuesSurviveASaveAndReopen) {
  {
    auto s = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(s);
    s->SetInt("KEY_POINT", -2147483647 - 1);
    s->SetFloat("KEY_VOLUME", 0.7f);
    s->SetString("KEY_NAME", "サトコ, \"home\"\n");
    s->SetString("KEY_EMPTY", "");
    EXPECT_TRUE(s->HasUnsavedChanges());
    ASSERT_TRUE(s->Save());
    EXPECT_FALSE(s->HasUnsavedChanges());
    s->SetInt("KEY_UNSAVED", 1);  // never saved: lost with the process
  }
  auto s = SqliteSettingsStore::Open(path);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetInt("KEY_POINT"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(s->GetFloat("KEY_VOLUME"), 0.7f);
  EXPECT_EQ(s->GetString("KEY_NAME"), "サトコ, \"home\"\n");
  EXPECT_TRUE(s->HasKey("KEY_EMPTY"));
  EXPECT_FALSE(s->HasKey("KEY_UNSAVED"));
  EXPECT_FALSE(s->MovedAside());
}

TEST_F(StoreFiles, DeleteAllIsDurableAfterSave) {
  {
    auto s = SqliteSettingsStore::Open(path);
    s->SetInt("KEY_LEVEL", 7);
    s->Save();
    s->DeleteAll();
    s->SetInt("KEY_PLAY_COUNT", 1);
    s->Save();
  }
  auto s = SqliteSettingsStore::Open(path);
  EXPECT_FALSE(s->HasKey("KEY_LEVEL"));
  EXPECT_EQ(s->GetInt("KEY_PLAY_COUNT"), 1);
  EXPECT_EQ(s->Values().size(), 1u);
}

// A closed store keeps what it held when it was closed, in memory and on
// disk, whatever is set, deleted or saved after.
TEST_F(StoreFiles, AClosedStoreTakesNoMoreChanges) {
  {
    auto s = SqliteSettingsStore::Open(path);
    s->SetInt("KEY_LEVEL", 7);
    s->DeleteAll();
    s->SetInt("KEY_PLAY_COUNT", 1);
    ASSERT_TRUE(s->Save());
    s->Close();
    EXPECT_TRUE(s->Closed());
    s->SetFloat("KEY_COUNTUP", 12.0f);
    s->SetString("lastTimeData", "639335844000000000");
    s->SetInt("KEY_PLAY_COUNT", 2);
    EXPECT_FALSE(s->HasUnsavedChanges());
    EXPECT_EQ(s->GetInt("KEY_PLAY_COUNT"), 1);
    s->DeleteAll();
    EXPECT_TRUE(s->Save());
  }
  auto s = SqliteSettingsStore::Open(path);
  EXPECT_FALSE(s->Closed()) << "the next run writes again";
  EXPECT_EQ(s->Values().size(), 1u);
  EXPECT_EQ(s->GetInt("KEY_PLAY_COUNT"), 1);
}

TEST_F(StoreFiles, UnreadableFilesAreKeptAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"garbage",
       [](const std::string& p) { std::ofstream(p) << "this is not a database at all, not even close"; }},
      {"foreign database",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE photos(id INTEGER); INSERT INTO photos VALUES(1);", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
       }},
      {"truncated store",
       [](const std::string& p) {
         {
           auto s = SqliteSettingsStore::Open(p);
           for (int i = 0; i < 500; ++i) s->SetString("KEY_" + std::to_string(i), std::string(200, 'x'));
           s->Save();
         }
         fs::resize_file(p, 3000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(path);
    const auto original = fs::file_size(path);
    log.Clear();
    auto s = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->MovedAside());
    EXPECT_EQ(*s->MovedAside(), path + ".broken-1");
    EXPECT_EQ(fs::file_size(*s->MovedAside()), original);  // kept as it was
    EXPECT_TRUE(s->Values().empty());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    s->SetInt("KEY_LEVEL", 1);
    EXPECT_TRUE(s->Save());
  }
}

TEST_F(StoreFiles, ASecondBrokenFileDoesNotOverwriteTheFirst) {
  std::ofstream(path) << "broken one";
  (void)SqliteSettingsStore::Open(path);
  std::ofstream(path, std::ios::trunc) << "broken two, longer";
  auto s = SqliteSettingsStore::Open(path);
  EXPECT_EQ(*s->MovedAside(), path + ".broken-2");
  std::ifstream first(path + ".broken-1");
  std::string text;
  std::getline(first, text);
  EXPECT_EQ(text, "broken one");
}

// A child process saves in a loop; the parent kills it with SIGKILL at a
// random moment. Every time, the store must open cleanly and hold a complete
// save: the two keys written in the same save always agree.
TEST_F(StoreFiles, AKillDuringSavingNeverLeavesABrokenStore) {
  std::mt19937 rng(1234);
  int lastSeen = -1;
  for (int round = 0; round < 12; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      auto s = SqliteSettingsStore::Open(path);
      if (!s) _exit(3);
      for (int i = s->GetInt("KEY_COUNTER") + 1;; ++i) {
        s->SetInt("KEY_COUNTER", i);
        s->SetString("KEY_MIRROR", std::to_string(i));
        s->SetString("KEY_PAD_" + std::to_string(i % 50), std::string(static_cast<size_t>(i % 700), 'p'));
        if (!s->Save()) _exit(4);
        if (ready[1] >= 0) {  // tell the parent the loop is running
          const char go = 1;
          if (write(ready[1], &go, 1) != 1) _exit(5);
          close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1) << "the saving child never saved";
    close(ready[0]);
    // Kill it somewhere inside the loop of saves.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

    auto s = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->MovedAside()) << "round " << round;
    const int counter = s->GetInt("KEY_COUNTER");
    EXPECT_EQ(std::to_string(counter), s->GetString("KEY_MIRROR")) << "round " << round;
    EXPECT_GE(counter, lastSeen);
    lastSeen = counter;
  }
  EXPECT_GT(lastSeen, 0);
}

TEST_F(StoreFiles, OddKeysAndLongTextsRoundTrip) {
  const std::string zeroInKey("KEY_A\0B", 7);
  const std::string zeroInKey2("KEY_A\0C", 7);
  const std::string longText(3 * 1024 * 1024, 'w');
  const std::pair<std::string, std::string> cases[] = {
      {zeroInKey, "first"},
      {zeroInKey2, "second"},
      {"", "empty key"},
      {"KEY_'; DROP TABLE prefs; --", "quoted"},
      {"KEY_ユーザー 名前\t\n", "unicode"},
      {"KEY_LONG", longText},
      {"KEY_ZERO_VALUE", std::string("a\0b", 3)},
  };
  {
    auto s = SqliteSettingsStore::Open(path);
    ASSERT_TRUE(s);
    for (const auto& [key, value] : cases) s->SetString(key, value);
    ASSERT_TRUE(s->Save());
  }
  auto s = SqliteSettingsStore::Open(path);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->MovedAside());
  EXPECT_EQ(s->Values().size(), std::size(cases));
  for (const auto& [key, value] : cases) EXPECT_EQ(s->GetString(key), value) << key;
}

namespace {
void RunSql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}
}  // namespace

// A save that fails keeps every change in memory and writes them all at the
// next save that works; the change between failing and working is told once
// each way, however many saves fail in between.
TEST_F(StoreFiles, AFailedSaveIsToldOnceAndWrittenAtTheNextSave) {
  {
    auto s = SqliteSettingsStore::Open(path);
    s->SetInt("KEY_LEVEL", 3);
    ASSERT_TRUE(s->Save());
  }
  RunSql(path,
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'the table refuses'); END;");
  auto s = SqliteSettingsStore::Open(path);
  ASSERT_TRUE(s);
  std::vector<std::pair<bool, std::string>> told;
  s->onSaveHealthChanged = [&](bool failing, const std::string& error) { told.emplace_back(failing, error); };
  s->SetInt("KEY_LEVEL", 4);
  s->SetString("MY_CODE", "abc12345");
  EXPECT_FALSE(s->Save());
  s->SetInt("KEY_POINT", 50);
  EXPECT_FALSE(s->Save());
  EXPECT_TRUE(s->SaveFailing());
  EXPECT_NE(s->SaveError().find("the table refuses"), std::string::npos) << s->SaveError();
  EXPECT_TRUE(s->HasUnsavedChanges());
  EXPECT_EQ(s->GetInt("KEY_LEVEL"), 4);  // kept in memory
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].first);
  EXPECT_EQ(s->SaveHealthChanges(), 1);

  RunSql(path, "DROP TRIGGER refuse;");
  EXPECT_TRUE(s->Save());
  EXPECT_FALSE(s->SaveFailing());
  ASSERT_EQ(told.size(), 2u);
  EXPECT_FALSE(told[1].first);
  EXPECT_EQ(s->SaveHealthChanges(), 2);
  s.reset();
  auto again = SqliteSettingsStore::Open(path);
  EXPECT_EQ(again->GetInt("KEY_LEVEL"), 4);
  EXPECT_EQ(again->GetString("MY_CODE"), "abc12345");
  EXPECT_EQ(again->GetInt("KEY_POINT"), 50);
}

// A save that cannot even be created (a file where its folder should be)
// still opens; every save fails, says why, and tries again.
TEST_F(StoreFiles, AStoreThatCannotBeCreatedFailsEverySave) {
  std::ofstream(dir / "folder") << "a file, not a folder";
  auto s = SqliteSettingsStore::Open((dir / "folder" / "settings.db").string());
  ASSERT_TRUE(s);
  s->SetInt("KEY_LEVEL", 2);
  EXPECT_FALSE(s->Save());
  EXPECT_TRUE(s->SaveFailing());
  EXPECT_EQ(s->GetInt("KEY_LEVEL"), 2);
  fs::remove(dir / "folder");
  fs::create_directories(dir / "folder");
  EXPECT_TRUE(s->Save());  // the next save point creates it
  s.reset();
  EXPECT_EQ(SqliteSettingsStore::Open((dir / "folder" / "settings.db").string())->GetInt("KEY_LEVEL"), 2);
}

// In memory, too (the store of tests, and of a run without a file).
TEST(SettingsStore, AMemoryStoreTellsFailingAndWorkingSaves) {
  MemorySettingsStore s;
  s.refuseSaves = "disk full";
  s.SetInt("KEY_LEVEL", 2);
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(s.SaveFailing());
  EXPECT_EQ(s.SaveError(), "disk full");
  s.refuseSaves.clear();
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(s.SaveFailing());
  EXPECT_EQ(s.SaveHealthChanges(), 2);
}

// Numbers beyond 32 bits are held at the ends of the range instead of being
// cut to their low bits; rows of a type the game does not know stay in the
// file untouched, through saves and a delete-all.
TEST_F(StoreFiles, OddRowsAreReadSafelyAndKeptAsTheyAre) {
  {
    auto s = SqliteSettingsStore::Open(path);
    s->SetInt("KEY_LEVEL", 1);
    ASSERT_TRUE(s->Save());
  }
  RunSql(path,
         "INSERT INTO prefs VALUES('KEY_POINT', 0, 9223372036854775808);"  // 2^63, kept as a real
         "INSERT INTO prefs VALUES('KEY_LOW', 0, -9223372036854775808);"
         "INSERT INTO prefs VALUES('KEY_WIDE', 0, 4294967296);"
         "INSERT INTO prefs VALUES('KEY_HUGE_FLOAT', 1, 1e300);"
         "INSERT INTO prefs VALUES('KEY_NEW_KIND', 9, 'from elsewhere');"
         "INSERT INTO prefs VALUES('KEY_INT_AS_TEXT', 0, 'seven');");
  const std::string before = ReadAll(path);
  auto s = SqliteSettingsStore::Open(path);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->MovedAside());
  EXPECT_EQ(ReadAll(path), before) << "opening wrote to the file";
  EXPECT_EQ(s->GetInt("KEY_POINT"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s->GetInt("KEY_LOW"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s->GetInt("KEY_WIDE"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s->GetFloat("KEY_HUGE_FLOAT"), std::numeric_limits<float>::max());
  EXPECT_FALSE(s->HasKey("KEY_NEW_KIND"));
  EXPECT_FALSE(s->HasKey("KEY_INT_AS_TEXT"));
  EXPECT_EQ(s->KeptRows(), (std::set<std::string>{"KEY_INT_AS_TEXT", "KEY_NEW_KIND"}));
  s->SetInt("KEY_LEVEL", 2);
  ASSERT_TRUE(s->Save());
  s->DeleteAll();
  ASSERT_TRUE(s->Save());
  s.reset();
  auto again = SqliteSettingsStore::Open(path);
  EXPECT_TRUE(again->Values().empty());
  EXPECT_EQ(again->KeptRows(), (std::set<std::string>{"KEY_INT_AS_TEXT", "KEY_NEW_KIND"}));
}

// Whatever is wrong with a file, what is kept aside is the file exactly as
// it was found, and nothing was written to it before the check.
TEST_F(StoreFiles, TheKeptCopyIsTheFileAsFound) {
  {
    auto s = SqliteSettingsStore::Open(path);
    for (int i = 0; i < 20; ++i) s->SetString("KEY_" + std::to_string(i), std::string(300, 'x'));
    ASSERT_TRUE(s->Save());
  }
  std::string bytes = ReadAll(path);
  bytes[103] = bytes[104] = '\0';  // the schema page says it holds nothing
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  auto s = SqliteSettingsStore::Open(path);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->MovedAside());
  EXPECT_EQ(ReadAll(*s->MovedAside()), bytes);
}
