// The real game, without --debug, on an assets folder where one model is
// missing or broken: it starts, plays, ends normally, and says on stderr in
// one line which file is wrong and what the player gets instead.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace faults;

const fs::path kAssets = fs::path(WUMBLES_SOURCE_DIR) / "assets";

// A copy of the shipped assets made of links, with models/ a folder of its
// own whose files are links too, so that one model can be taken out or
// replaced.
void LinkAssets(const fs::path& to) {
  fs::create_directories(to / "models");
  for (const auto& entry : fs::directory_iterator(kAssets))
    if (entry.path().filename() != "models") fs::create_symlink(entry.path(), to / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(kAssets / "models"))
    fs::create_symlink(entry.path(), to / "models" / entry.path().filename());
}

// Runs the room for a few seconds; the exit code (-1 when it had to be
// killed after a minute) and what it printed.
std::pair<int, std::string> RunRoom(const fs::path& dir, const fs::path& assets) {
  WriteText(dir / "play.txt", "frames 60\n");
  GameProcess game({"--headless", "--data-dir", dir.string(), "--clock", MorningOf(5), "--seed", "3",
                    "--script", (dir / "play.txt").string(), "--scene", "Main", "--assets", assets.string()},
                   dir / "play.log");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (game.Running() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (game.Running()) {
    game.Kill();
    return {-1, game.Log()};
  }
  const int s = game.Wait();
  return {WIFEXITED(s) ? WEXITSTATUS(s) : -WTERMSIG(s), game.Log()};
}

int CountLines(const std::string& log, const std::string& part) {
  int n = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

// A glTF whose one node is its own child: the loader used to walk it for ever.
const char* kLoopingModel =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"Room","children":[0]}]})";

TEST(FaultAssets, AMissingOrBrokenModelIsSaidInOneLine) {
  struct Case {
    const char* name;
    const char* file;                            // under models/
    std::function<void(const fs::path&)> spoil;  // given the file's path in the copy
    std::vector<std::string> says;               // parts of the one line on stderr
  };
  const Case cases[] = {
      {"missing room",
       "Room.glb",
       [](const fs::path& f) { fs::remove(f); },
       {"wumbles: the asset Room.glb is missing from", "the room is left empty"}},
      {"room whose node is its own child",
       "Room.glb",
       [](const fs::path& f) {
         fs::remove(f);
         fs::remove(f.parent_path() / "Room.gltf");
         WriteText(f.parent_path() / "Room.gltf", kLoopingModel);
       },
       {"wumbles: the model", "Room.gltf cannot be used: node 0 is its own child"}},
      {"wumble cut short",
       "Wumble.glb",
       [](const fs::path& f) {
         const std::string bytes = ReadBytes(kAssets / "models" / "Wumble.glb");
         fs::remove(f);
         WriteText(f, bytes.substr(0, 4000));
       },
       {"wumbles: the model", "Wumble.glb cannot be used"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir(std::string("assets-") + c.file);
    const fs::path assets = dir.path / "assets";
    LinkAssets(assets);
    c.spoil(assets / "models" / c.file);
    const auto [code, log] = RunRoom(dir.path, assets);
    EXPECT_EQ(code, 0) << log;
    std::string found;
    std::istringstream lines(log);
    for (std::string l; std::getline(lines, l);)
      if (l.find(c.says.back()) != std::string::npos) found = l;
    for (const std::string& part : c.says) EXPECT_NE(found.find(part), std::string::npos) << log;
    EXPECT_EQ(CountLines(log, c.says.back()), 1) << log;
  }
}

}  // namespace
