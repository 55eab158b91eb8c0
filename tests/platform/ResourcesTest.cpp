// Resources by path: lookup in the asset folders, sharing, unloading, and
// paths that try to leave the assets.

#include "platform/Resources.h"

#include "platform/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TextAsset {
  std::string text;
};

class ResourceFiles : public ::testing::Test {
 protected:
  ResourceFiles() : root(fs::temp_directory_path() / ("wumbles-res-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    Write("models/Wumble/Mochi/tex.png", "texture");
    Write("textures/Sky/Night.png", "sky");
    Write("models/Materials/WumbleGold.json", "gold");
    Write("secret.txt", "outside");
    resources.SetRoot(root / "assets");
    resources.RegisterLoader<TextAsset>({".png", ".json"}, [this](const fs::path& file) {
      ++loads;
      std::ifstream in(file);
      auto a = std::make_shared<TextAsset>();
      std::getline(in, a->text);
      return a;
    });
  }
  ~ResourceFiles() override { fs::remove_all(root); }
  void Write(const std::string& relative, const std::string& text) {
    const fs::path file = relative == "secret.txt" ? root / relative : root / "assets" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  fs::path root;
  Resources resources;
  int loads = 0;
};

}  // namespace

TEST_F(ResourceFiles, PathsMapToFilesInTheAssetFolders) {
  const auto tex = resources.Load<TextAsset>("Wumble/Mochi/tex");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->text, "texture");
  EXPECT_EQ(resources.Load<TextAsset>("Sky/Night")->text, "sky");
  EXPECT_EQ(resources.Load<TextAsset>("Materials/WumbleGold")->text, "gold");
  // Missing parts are simply absent.
  EXPECT_FALSE(resources.Load<TextAsset>("Wumble/Mochi/head"));
  EXPECT_FALSE(resources.Load<TextAsset>("Wumble/Nobody/tex"));
}

TEST_F(ResourceFiles, PathsCannotClimbOutOfTheAssets) {
  for (const char* path : {"../secret", "../../etc/passwd", "/etc/passwd", "Wumble/../../secret"})
    EXPECT_FALSE(resources.Resolve(path, {".txt", ""})) << path;
}

TEST_F(ResourceFiles, AssetsAreSharedUntilNobodyHoldsThem) {
  auto a = resources.Load<TextAsset>("Sky/Night");
  auto b = resources.Load<TextAsset>("Sky/Night");
  EXPECT_EQ(a, b);
  EXPECT_EQ(loads, 1);
  (void)resources.Load<TextAsset>("Wumble/Mochi/tex");
  EXPECT_EQ(resources.UnloadUnusedAssets(), 1u);  // the texture nobody kept
  EXPECT_EQ(resources.LoadedCount(), 1u);
  a.reset();
  b.reset();
  EXPECT_EQ(resources.UnloadUnusedAssets(), 1u);
  (void)resources.Load<TextAsset>("Sky/Night");
  EXPECT_EQ(loads, 3);
}

namespace {

// A read started ahead is the one the later load gets: the file is read once.
TEST_F(ResourceFiles, APrefetchedAssetIsReadOnceAndSharedByTheLoad) {
  resources.Prefetch<TextAsset>("Wumble/Mochi/tex");
  resources.Prefetch<TextAsset>("Wumble/Mochi/tex");  // already on its way
  auto first = resources.Load<TextAsset>("Wumble/Mochi/tex");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "texture");
  EXPECT_EQ(resources.Load<TextAsset>("Wumble/Mochi/tex"), first);
  EXPECT_EQ(loads, 1);
  // A path that names no file is left to the load, which finds nothing.
  resources.Prefetch<TextAsset>("Wumble/Nobody/tex");
  EXPECT_FALSE(resources.Load<TextAsset>("Wumble/Nobody/tex"));
}

}  // namespace

namespace {

// An asset the game needs and does not find is said once, naming the file
// looked for and what the player gets instead; one it finds says nothing.
TEST_F(ResourceFiles, AMissingNeededAssetIsSaid) {
  LogCapture log;
  EXPECT_TRUE(resources.LoadNeeded<TextAsset>("Wumble/Mochi/tex", "a checker"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(resources.LoadNeeded<TextAsset>("Room", "the room is left empty"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text,
            "the asset Room.png is missing from " + (root / "assets").string() + "; the room is left empty");
}

// Without the debug log a notice still reaches stderr, once per text, as
// the game's own line; nothing else does.
TEST(LogNotice, IsSaidOnStderrOnceEvenWithTheLogOff) {
  Log::SetEnabled(false);
  testing::internal::CaptureStderr();
  Log::Notice("the model Room.glb cannot be used: node 0 is its own child");
  Log::Notice("the model Room.glb cannot be used: node 0 is its own child");
  Log::Error("a debug line");
  Log::Notice("texture t.png: cannot be read; a checker stands in", LogLevel::Warning);
  const std::string said = testing::internal::GetCapturedStderr();
  Log::SetEnabled(true);
  EXPECT_EQ(said,
            "wumbles: the model Room.glb cannot be used: node 0 is its own child\n"
            "wumbles: texture t.png: cannot be read; a checker stands in\n");
}

}  // namespace
