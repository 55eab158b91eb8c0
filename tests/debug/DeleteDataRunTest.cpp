// "全データ削除" in the real game: the run ends with an empty save, whatever
// the quit hooks would still write, and the next start is a first start.

#include "faults/GameProcess.h"

#include <gtest/gtest.h>

namespace {

using namespace faults;

// The keys of a save file as the game would read them.
std::map<std::string, platform::StoreValue> SavedKeys(const fs::path& dataDir) {
  auto store = platform::SqliteSettingsStore::Open((dataDir / "settings.db").string());
  if (!store) return {};
  return store->Values();
}

std::string KeyList(const std::map<std::string, platform::StoreValue>& keys) {
  std::string out;
  for (const auto& [key, value] : keys) out += key + " ";
  return out;
}

TEST(DeleteDataRun, TheNextStartAfterDeletingEverythingIsAFirstStart) {
  TempFolder folder("delete");
  const fs::path data = folder.path / "data";
  fs::create_directories(data);
  // A player some way into the game, back in the room.
  SeedSave(data, {{"KEY_PLAY_COUNT", int32_t{4}},
                  {"KEY_LEVEL", int32_t{6}},
                  {"KEY_POINT", int32_t{420}},
                  {"KEY_MAX_WUMBLE", int32_t{5}},
                  {"KEY_COUNTUP", 30.0f},
                  {"lastTimeData", std::string("639335844000000000")},
                  {"lastLevelUpTimeData", std::string("639335844000000000")}});

  // The command quits the game by itself: the quit hooks run after it.
  const fs::path deleting = folder.path / "delete.txt";
  WriteText(deleting, "frames 30\ndebug データ/全データ削除\nframes 30\nquit\n");
  GameProcess first(HeadlessArgs(data, deleting, 3, MorningOf(10), "Main"), folder.path / "delete.log");
  ASSERT_TRUE(first.Started());
  const int status = first.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first.Log();
  const auto left = SavedKeys(data);
  EXPECT_TRUE(left.empty()) << "written after the delete: " << KeyList(left);

  // The next start: the room measures no time away and starts its clocks.
  const fs::path starting = folder.path / "start.txt";
  WriteText(starting, "frames 60\nquit\n");
  GameProcess second(HeadlessArgs(data, starting, 3, MorningOf(11), "Main"), folder.path / "start.log");
  ASSERT_TRUE(second.Started());
  const int again = second.Wait();
  ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << second.Log();
  EXPECT_NE(second.Log().find("/------TimeManager初回------/"), std::string::npos) << second.Log();
  const auto fresh = SavedKeys(data);
  EXPECT_TRUE(fresh.contains("lastLevelUpTimeData")) << KeyList(fresh);
  ASSERT_TRUE(fresh.contains("KEY_LEVEL"));
  EXPECT_EQ(std::get<int32_t>(fresh.at("KEY_LEVEL")), 1);
  ASSERT_TRUE(fresh.contains("KEY_WUMBLE_2"));
  EXPECT_EQ(std::get<int32_t>(fresh.at("KEY_WUMBLE_2")), -100);
  EXPECT_FALSE(fresh.contains("KEY_POINT"));
}

}  // namespace
