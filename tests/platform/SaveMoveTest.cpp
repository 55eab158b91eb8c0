// Bringing a save over from the folder an earlier version kept it in: whole,
// the store last, never over a save that is already in the new folder.

#include "platform/SaveMove.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;  // name -> contents

// Creates the folder even when the map is empty, which is how a case gets an earlier folder with
// nothing in it. Each temporary stream closes at the end of its statement, so the contents are on
// disk before the next step reads them.
void Write(const fs::path& dir, const Files& files) {
  fs::create_directories(dir);
  for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
}

// The files of a folder, or nothing at all when the folder is gone.
std::optional<Files> Read(const fs::path& dir) {
  // Absent and empty are different answers: a folder that is gone gives nullopt, one without files
  // gives an empty map.
  if (!fs::is_directory(dir)) return std::nullopt;
  Files files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Subfolders are skipped, so reading the new folder doesn't report the earlier one nested
    // inside it.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Sets up the paths only and creates no folders; each test makes what it needs. The root is
// removed both before and after a test.
class SaveMove : public ::testing::Test {
 protected:
  SaveMove() {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("wumbles-move-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // As on the desktop: the earlier folder lies inside the new one.
    to = root / "wumbles";
    from = to / "wumbles";
  }
  ~SaveMove() override { fs::remove_all(root); }
  fs::path root, to, from;
};

// One row of the table: both folders before the move, then the outcome and both folders after it.
// An empty map in left means the earlier folder must still exist with no files, while nullopt
// means it must have been removed.
struct MoveCase {
  const char* what;
  Files before;   // in the earlier folder
  Files already;  // in the new folder
  SaveMoveOutcome outcome;
  Files after;                // in the new folder, besides the earlier folder
  std::optional<Files> left;  // in the earlier folder; nothing when it is gone
};

TEST_F(SaveMove, MovesTheWholeSaveOrNothing) {
  // A name present in both folders is judged by its kind. A second settings.db gives KeptBoth and
  // a second journal gives Failed, with no file moved in either case. A second
  // settings.db.broken-1 still gives Moved: the store goes over, "b-new" stays in place, and
  // "b-old" keeps the earlier folder alive.
  const MoveCase cases[] = {
      {"no earlier save", {}, {}, SaveMoveOutcome::Nothing, {}, Files{}},
      {"journals without their store stay where they are",
       {{"settings.db-journal", "j"}},
       {},
       SaveMoveOutcome::Nothing,
       {},
       Files{{"settings.db-journal", "j"}}},
      {"the store alone",
       {{"settings.db", "old"}},
       {},
       SaveMoveOutcome::Moved,
       {{"settings.db", "old"}},
       std::nullopt},
      {"the store with its rollback journal and the copies kept for recovery",
       {{"settings.db", "old"}, {"settings.db-journal", "j"}, {"settings.db.broken-1", "b"}},
       {},
       SaveMoveOutcome::Moved,
       {{"settings.db", "old"}, {"settings.db-journal", "j"}, {"settings.db.broken-1", "b"}},
       std::nullopt},
      {"the store with its write-ahead log and shared memory",
       {{"settings.db", "old"}, {"settings.db-wal", "w"}, {"settings.db-shm", "s"}},
       {},
       SaveMoveOutcome::Moved,
       {{"settings.db", "old"}, {"settings.db-wal", "w"}, {"settings.db-shm", "s"}},
       std::nullopt},
      {"a save already in the new folder is never overwritten",
       {{"settings.db", "old"}, {"settings.db-journal", "j"}},
       {{"settings.db", "new"}},
       SaveMoveOutcome::KeptBoth,
       {{"settings.db", "new"}},
       Files{{"settings.db", "old"}, {"settings.db-journal", "j"}}},
      {"a journal of another store in the new folder stops the move",
       {{"settings.db", "old"}, {"settings.db-journal", "j"}},
       {{"settings.db-journal", "other"}},
       SaveMoveOutcome::Failed,
       {{"settings.db-journal", "other"}},
       Files{{"settings.db", "old"}, {"settings.db-journal", "j"}}},
      {"a move cut short after the journal is finished",
       {{"settings.db", "old"}},
       {{"settings.db-journal", "j"}},
       SaveMoveOutcome::Moved,
       {{"settings.db", "old"}, {"settings.db-journal", "j"}},
       std::nullopt},
      {"a recovery copy whose name is taken stays behind with the folder",
       {{"settings.db", "old"}, {"settings.db.broken-1", "b-old"}},
       {{"settings.db.broken-1", "b-new"}},
       SaveMoveOutcome::Moved,
       {{"settings.db", "old"}, {"settings.db.broken-1", "b-new"}},
       Files{{"settings.db.broken-1", "b-old"}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one root, so files from the previous row would otherwise count as already
    // there.
    fs::remove_all(root);
    Write(to, c.already);
    // The first row has no files before but expects an empty folder after, so left decides that
    // the folder is made.
    if (!c.before.empty() || c.left) Write(from, c.before);
    const SaveMoveResult result = MoveEarlierSave(from, to, "settings.db");
    EXPECT_EQ(result.outcome, c.outcome) << result.message;
    // A message is required for every outcome except Nothing, whose message is left unchecked.
    if (c.outcome != SaveMoveOutcome::Nothing) {
      EXPECT_FALSE(result.message.empty());
    }
    EXPECT_EQ(Read(to).value_or(Files{}), c.after);
    // Compares optionals, so a leftover empty folder fails a row that expects nullopt.
    EXPECT_EQ(Read(from), c.left);
  }
}

TEST_F(SaveMove, AMovedStoreReadsAsItWasSaved) {
  {
    // No folder exists yet, so this relies on Open creating the path. The inner scope releases the
    // store before its file is moved.
    auto store = SqliteSettingsStore::Open((from / "settings.db").string());
    ASSERT_TRUE(store);
    store->SetInt("level", 7);
    store->SetString("name", "ふわ");
    ASSERT_TRUE(store->Save());
  }
  ASSERT_EQ(MoveEarlierSave(from, to, "settings.db").outcome, SaveMoveOutcome::Moved);
  // The folder goes only if nothing stayed in it, so this also shows that the store left no other
  // files behind.
  EXPECT_FALSE(fs::exists(from));
  auto moved = SqliteSettingsStore::Open((to / "settings.db").string());
  ASSERT_TRUE(moved);
  EXPECT_FALSE(moved->MovedAside());
  EXPECT_EQ(moved->GetInt("level"), 7);
  EXPECT_EQ(moved->GetString("name"), "ふわ");
}

}  // namespace
