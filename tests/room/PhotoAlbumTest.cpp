// The photos' folder: what is the album's, how a photo is written (whole or
// not at all), and what a folder that cannot be written does.

#include "platform/render/PictureFile.h"
#include "room/PhotoAlbum.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::DateTime;
using platform::FramePixels;

DateTime At(int year, int month, int day, int hour, int minute, int second) {
  DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// Builds a picture whose bytes depend on its size alone, so a second call with the same size gives
// the bytes a saved photo must read back as.
FramePixels Frame(int w, int h) {
  FramePixels f;
  f.width = w;
  f.height = h;
  f.rgba.resize(static_cast<size_t>(w) * h * 4);
  // Every fourth byte is an opaque alpha; the others are the index times 7, cut to eight bits:
  // byte 36 is 252, byte 37 is 259 - 256 = 3. In the 9 × 16 frame, rows differ from one another,
  // so a photo stored upside down fails the comparison.
  for (size_t i = 0; i < f.rgba.size(); ++i) f.rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 7);
  return f;
}

// Keeps the order of List, so comparing the result checks the sorting as well as the content.
std::vector<std::string> Names(const PhotoAlbum& album) {
  std::vector<std::string> out;
  for (const PhotoEntry& p : album.List()) out.push_back(p.name);
  return out;
}

class PhotoAlbumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders.
    root = fs::temp_directory_path() / ("wumbles-album-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // "photos" is not made here: the tests that save into it rely on Save to create it.
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    // One test takes the write right from "photos", and files in such a folder could not be
    // removed. With the error code, a test that never made the folder does not throw here.
    fs::permissions(root / "photos", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }
  fs::path root;
};

TEST_F(PhotoAlbumTest, OnlyTheGamesOwnNamesAreTheAlbums) {
  struct Case {
    const char* name;
    bool album;
  } cases[] = {
      {"wumbles-20261225-103000.png", true},        {"wumbles-20261225-103000-2.png", true},
      {"wumbles-20261225-103000-12.png", true},     {"wumbles-20261225-103000-0.png", false},
      {"wumbles-20261225-103000-.png", false},      {"wumbles-20261325-103000.png", false},
      {"wumbles-20261225-246000.png", false},       {"wumbles-2026122-103000.png", false},
      {"wumbles-20261225_103000.png", false},       {"wumbles-20261225-103000.PNG", false},
      {".wumbles-20261225-103000.png.part", false}, {"holiday.png", false},
      {"wumbles-20261225-103000.png.jpg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PhotoAlbum::IsAlbumName(c.name), c.album) << c.name;
  DateTime t;
  // The optional second argument receives the time read from the name.
  ASSERT_TRUE(PhotoAlbum::IsAlbumName("wumbles-20261225-103059.png", &t));
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 25);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 59);
}

TEST_F(PhotoAlbumTest, SavesAWholePngNewestFirstAndDeletes) {
  const PhotoAlbum album(root / "photos");
  EXPECT_TRUE(album.List().empty());  // the folder is not there yet
  const PhotoSaved first = album.Save(Frame(9, 16), At(2026, 12, 25, 10, 30, 0));
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.name, "wumbles-20261225-103000.png");
  // A second in the same second, and one a day earlier.
  EXPECT_EQ(album.Save(Frame(9, 16), At(2026, 12, 25, 10, 30, 0)).name, "wumbles-20261225-103000-2.png");
  EXPECT_EQ(album.Save(Frame(9, 16), At(2026, 12, 24, 23, 59, 59)).name, "wumbles-20261224-235959.png");
  // Foreign files and a leftover part are not listed, nor a folder with the album's name.
  std::ofstream(root / "photos/holiday.png") << "x";
  // This part and the folder below carry later dates than the photos, so either would head the
  // list if it were let in.
  std::ofstream(root / "photos/.wumbles-20261226-000000.png.part") << "x";
  fs::create_directory(root / "photos/wumbles-20261227-000000.png");
  // Within one second the higher counter counts as newer. Sorting the names backwards would not
  // give this order, as '.' sorts after '-' and would put the plain name before "-2".
  EXPECT_EQ(Names(album),
            (std::vector<std::string>{"wumbles-20261225-103000-2.png", "wumbles-20261225-103000.png",
                                      "wumbles-20261224-235959.png"}));
  // The file is the frame, rows from the top.
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // The 9 × 16 picture must come back at its own size for the byte comparison below to hold.
  ASSERT_EQ(platform::ReadPictureShrunk(root / "photos" / first.name, 100, w, h, rgba), "");
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(rgba, Frame(9, 16).rgba);
  // No part file is left behind.
  for (const auto& e : fs::directory_iterator(root / "photos"))
    EXPECT_FALSE(e.path().filename().string().ends_with(".part") &&
                 e.path().filename() != ".wumbles-20261226-000000.png.part")
        << e.path();

  EXPECT_EQ(album.Delete("wumbles-20261225-103000.png"), "");
  EXPECT_FALSE(fs::exists(root / "photos/wumbles-20261225-103000.png"));
  EXPECT_EQ(album.Delete("wumbles-20261225-103000.png"), "");  // gone already
  EXPECT_NE(album.Delete("holiday.png"), "");                  // not the album's
  // A missing photo is no error, as the repeated delete shows, so this refusal has to come from
  // the name.
  EXPECT_NE(album.Delete("../settings.db"), "");
  EXPECT_TRUE(fs::exists(root / "photos/holiday.png"));
  EXPECT_EQ(Names(album).size(), 2u);
}

TEST_F(PhotoAlbumTest, AFolderThatCannotBeWrittenSavesNothing) {
  std::ofstream(root / "file") << "a file";
  struct Case {
    const char* what;
    fs::path folder;
  } cases[] = {{"a file", root / "file"}, {"under a file", root / "file/photos"}, {"no folder", fs::path()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PhotoAlbum album(c.folder, "none given");
    const PhotoSaved saved = album.Save(Frame(4, 4), At(2026, 1, 2, 3, 4, 5));
    EXPECT_EQ(saved.name, "");
    EXPECT_NE(saved.error, "");
    EXPECT_TRUE(album.List().empty());
  }
  std::string text;
  // The file standing where a folder was expected must keep its content.
  std::getline(std::ifstream(root / "file"), text);
  EXPECT_EQ(text, "a file");

  // A folder without the right to write (the superuser has it anyway).
  fs::create_directory(root / "photos");
  // Read and execute still allow listing the folder, which the is_empty check needs, while
  // creating a file in it fails.
  fs::permissions(root / "photos", fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {
    const PhotoSaved saved = PhotoAlbum(root / "photos").Save(Frame(4, 4), At(2026, 1, 2, 3, 4, 5));
    EXPECT_EQ(saved.name, "");
    EXPECT_NE(saved.error.find("Permission denied"), std::string::npos) << saved.error;
    EXPECT_TRUE(fs::is_empty(root / "photos"));
  }
  // A frame with no pixels is not written.
  EXPECT_NE(PhotoAlbum(root / "other").Save(FramePixels{}, At(2026, 1, 2, 3, 4, 5)).error, "");
}

TEST_F(PhotoAlbumTest, AWriteCutShortLeavesNoFile) {
  // A limit on the size of the files this process writes fails the write
  // part way, as a disk that fills up does.
  FramePixels noisy = Frame(200, 200);
  uint32_t x = 12345;
  // Noise hardly compresses, so the PNG of these 160,000 bytes goes far beyond the 4096 allowed
  // below; the regular pattern of Frame might not. The fixed seed repeats the same noise on each
  // run.
  for (uint8_t& b : noisy.rgba) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  const PhotoAlbum album(root / "photos");
  ASSERT_EQ(album.Save(Frame(2, 2), At(2026, 1, 1, 0, 0, 0)).error, "");  // the folder exists
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // The hard limit stays as it was, so the process may raise the soft one again afterwards.
  small.rlim_cur = 4096;
  // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead, so this must come before the limit is set.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is checked after the limit and the handler are restored: a failed ASSERT returns
  // from the test at once and would leave both in force for later tests.
  const PhotoSaved saved = album.Save(noisy, At(2026, 1, 1, 0, 0, 1));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(saved.name, "");
  EXPECT_NE(saved.error, "");
  // The earlier photo survives, and the failed one, a second later, has no entry.
  EXPECT_EQ(Names(album), std::vector<std::string>{"wumbles-20260101-000000.png"});
  for (const auto& e : fs::directory_iterator(root / "photos"))
    EXPECT_FALSE(e.path().filename().string().ends_with(".part")) << e.path() << " is left behind";
}

}  // namespace
