// The desktop's pictures folder as xdg-user-dirs gives it.

#include "platform/XdgUserDirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::DesktopPicturesFolder;
using platform::ParseUserDir;

TEST(XdgUserDirsTest, ReadsTheKeysValueAsTheToolsWriteIt) {
  const fs::path home = "/home/sato";
  struct Case {
    const char* text;
    std::optional<fs::path> folder;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home / "Pictures"},
      {"# written by "
       "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/画像\"\n",
       home / "画像"},
      {"XDG_PICTURES_DIR=\"/mnt/photos\"\r\n", fs::path("/mnt/photos")},
      {"  XDG_PICTURES_DIR = \"$HOME/My \\\"Best\\\" Pictures\"  \n", home / "My \"Best\" Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", home / "b"},  // the last wins
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},        // the home folder: switched off
      {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},      // neither absolute nor under $HOME
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},  // no closing quote
      {"XDG_PICTURES_DIRS=\"$HOME/x\"\n", std::nullopt},      // another key
      {"#XDG_PICTURES_DIR=\"$HOME/x\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseUserDir(c.text, "XDG_PICTURES_DIR", home), c.folder);
  }
}

TEST(XdgUserDirsTest, TheVariableThenTheFileThenPicturesUnderHome) {
  const fs::path root = fs::temp_directory_path() / "wumbles-xdg-test";
  fs::remove_all(root);
  const fs::path home = root / "home", config = root / "config";
  fs::create_directories(home / ".config");
  fs::create_directories(config);
  // Nothing configured.
  EXPECT_EQ(DesktopPicturesFolder(home, {}, nullptr), home / "Pictures");
  // The file under ~/.config, and one under $XDG_CONFIG_HOME, which comes first.
  std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(DesktopPicturesFolder(home, {}, nullptr), home / "Bilder");
  EXPECT_EQ(DesktopPicturesFolder(home, config, nullptr), home / "Pictures");
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/pics\"\n";
  EXPECT_EQ(DesktopPicturesFolder(home, config, nullptr), fs::path("/srv/pics"));
  // A relative $XDG_CONFIG_HOME is ignored, as the XDG base directory rules say.
  EXPECT_EQ(DesktopPicturesFolder(home, "relative", nullptr), home / "Bilder");
  // The variable, when absolute, over everything.
  EXPECT_EQ(DesktopPicturesFolder(home, config, "/tmp/shots/"), fs::path("/tmp/shots/"));
  EXPECT_EQ(DesktopPicturesFolder(home, config, "shots"), fs::path("/srv/pics"));
  fs::remove_all(root);
}

}  // namespace
