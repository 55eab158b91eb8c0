// The file seam every loader reads through, and where the game finds its
// shipped assets when run from the build folder.

#include "platform/AssetFile.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own, removed again when the test ends. The process id and
// the test's name are both in the folder's name, so tests running side by side do not share files.
class AssetFiles : public ::testing::Test {
 protected:
  AssetFiles() {
    dir = fs::temp_directory_path() / ("wumbles-assetfile-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~AssetFiles() override { fs::remove_all(dir); }
  // The stream is a temporary, so it is closed and its bytes written out before the path goes to
  // the caller.
  fs::path Make(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(AssetFiles, ReadsWholeFilesWithEveryByte) {
  // The length is passed because the text holds a zero byte: without it the string would end after
  // "a".
  const std::string bytes("a\0b\r\n\xff", 6);
  const auto text = ReadAssetFile(Make("bytes.bin", bytes));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, bytes);
  const auto empty = ReadAssetFile(Make("empty.csv", ""));
  // An empty file counts as read: the result is there and holds nothing, unlike the result for a
  // missing file.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST_F(AssetFiles, ReadsAtAnyOffsetAndStopsAtTheEnd) {
  auto file = AssetFile::Open(Make("digits.txt", "0123456789"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 10);
  char buffer[8] = {};
  // Eight bytes are asked for at offset 6 of 10, so 4 come back.
  EXPECT_EQ(file->ReadAt(6, buffer, 8), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(file->ReadAt(2, buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "234");
  EXPECT_EQ(file->ReadAt(-1, buffer, 3), 0u);
  AssetFile moved = std::move(*file);
  EXPECT_EQ(moved.ReadAt(0, buffer, 1), 1u);
  EXPECT_EQ(buffer[0], '0');
}

TEST_F(AssetFiles, NothingIsReadFromWhatIsNoFile) {
  fs::create_directories(dir / "folder.png");
  for (const fs::path& path : {dir / "missing.png", dir / "folder.png", fs::path()}) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(AssetFileExists(path));
    EXPECT_FALSE(ReadAssetFile(path));
  }
  EXPECT_TRUE(AssetFileExists(Make("there.png", "x")));
}

// A run from the build folder finds the assets through the link beside the
// program, and WUMBLES_ASSET_DIR names another folder.
TEST_F(AssetFiles, TheBuildFolderRunFindsTheShippedAssets) {
  const fs::path shipped = ShippedAssetRoot();
  ASSERT_FALSE(shipped.empty());
  // Compares the folders themselves, so a path that goes through a link still matches.
  EXPECT_TRUE(fs::equivalent(shipped, fs::path(WUMBLES_SOURCE_DIR) / "assets")) << shipped;
  EXPECT_TRUE(AssetFileExists(shipped / "tables" / "PointData.csv"));

  const char* before = std::getenv("WUMBLES_ASSET_DIR");
  // Copied, since setenv may change the text that getenv pointed to.
  const std::string kept = before ? before : "";
  ::setenv("WUMBLES_ASSET_DIR", dir.c_str(), 1);
  EXPECT_EQ(DefaultAssetRoot(), dir);
  if (before)
    ::setenv("WUMBLES_ASSET_DIR", kept.c_str(), 1);
  else
    ::unsetenv("WUMBLES_ASSET_DIR");
}

}  // namespace
