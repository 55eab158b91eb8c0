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
#include <random>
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
