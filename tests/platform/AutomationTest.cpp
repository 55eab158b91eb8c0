// Automation scripts: parsing with errors that name the line, the input a
// script gives the game, clock jumps and the state dump; and the runner
// binary driven by a script, as QA and CI use it.

#include "EngineFixture.h"
#include "platform/Automation.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Records what the pointer did, frame by frame.
class PointerLog : public Behaviour<PointerLog> {
  WUMBLES_COMPONENT(PointerLog)

 public:
  std::vector<std::string> events;
  vec2 lastDown{-1}, lastUp{-1};
  void Update() override {
    const Input& in = Engine::Get().input;
    if (in.PointerDown()) {
      events.push_back("down");
      lastDown = in.PointerPosition();
    }
    if (in.PointerUp()) {
      events.push_back("up");
      lastUp = in.PointerPosition();
    }
    if (in.BackPressed()) events.push_back("back");
  }
};

std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  status = pclose(pipe);
  return out;
}

}  // namespace

TEST(ScriptParsing, BadLinesAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"frames 2\ntapp 1 2\n", "t.txt:2: unknown command 'tapp'"},
      {"# comment\n\ntap 1\n", "t.txt:3: tap takes 2 number(s), got 1"},
      {"tap 1 two\n", "t.txt:1: bad number 'two'"},
      {"frames 1.5\n", "t.txt:1: frames needs a whole number of frames, not 1.5"},
      {"hold 1 2 -1\n", "t.txt:1: a duration cannot be negative"},
      {"key space\n", "t.txt:1: key must be 'escape' or 'left', not 'space'"},
      {"dump\n", "t.txt:1: dump needs an argument"},
      {"frames 1e20\n", "t.txt:1: frames needs a whole number of frames, not 1e20"},
      {"frames 3000000000\n", "t.txt:1: frames needs a whole number of frames, not 3000000000"},
  };
  for (const auto& [text, message] : cases) {
    const auto result = ParseScript(text, "t.txt");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << text;
    EXPECT_EQ(std::get<ScriptError>(result).message, message);
  }
  const auto ok = ParseScript("frames 3  # three\nclock -3600\ntap-object Panel/Start Btn\nquit\n", "ok.txt");
  ASSERT_TRUE(std::holds_alternative<Script>(ok));
  const Script& s = std::get<Script>(ok);
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_EQ(s.commands[1].numbers[0], -3600.0f);
  EXPECT_EQ(s.commands[2].text, "Panel/Start Btn");
}

class ScriptRuns : public EngineTest {
 protected:
  ScriptRuns() : player(*engine, [this] { Step(); }, kFrame) {
    pointer = &world().CreateObject("pointer").AddComponent<PointerLog>();
  }
  std::optional<ScriptError> Play(const std::string& text) {
    auto parsed = ParseScript(text, "test");
    if (auto* e = std::get_if<ScriptError>(&parsed)) return *e;
    return player.Run(std::get<Script>(parsed));
  }
  ScriptPlayer player;
  PointerLog* pointer;
};

TEST_F(ScriptRuns, TapsDragsHoldsAndKeysReachTheGame) {
  ASSERT_FALSE(Play("tap 10 20\ndrag 0 0 0 100 0.5\nhold 50 60 0.2\nkey left\n"));
  EXPECT_EQ(pointer->events, (std::vector<std::string>{"down", "up", "down", "up", "down", "up", "back"}));
  EXPECT_EQ(pointer->lastDown, vec2(50, 60));
  // 1 + 2 frames of tap, 1 + 30 + 1 of drag, 12 + 1 of hold, 1 of key.
  EXPECT_EQ(engine->time.frameCount, 2 + 32 + 13 + 1);
}

TEST_F(ScriptRuns, TapObjectTapsWhereTheCameraSeesIt) {
  engine->screen.Resize(400, 800);
  auto& cam = world().CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  world().CreateObject("target").transform.SetPosition({0, 0, 10});
  world().CreateObject("behind").transform.SetPosition({0, 0, -10});
  ASSERT_FALSE(Play("tap-object target\n"));
  EXPECT_NEAR(pointer->lastDown.x, 200.0f, 1e-3f);
  EXPECT_NEAR(pointer->lastDown.y, 400.0f, 1e-3f);
  const auto missing = Play("tap-object nowhere\n");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->message, "test:1: no active object named 'nowhere'");
  EXPECT_EQ(Play("tap-object behind\n")->message, "test:1: 'behind' is not on the screen");
}

TEST_F(ScriptRuns, ClockJumpsPausesAndDumps) {
  const auto dumpPath = (fs::temp_directory_path() / "wumbles-dump-test.json").string();
  engine->store().SetInt("KEY_LEVEL", 4);
  engine->store().SetString("KEY_LAST", "639335844000000000");
  ASSERT_FALSE(Play("pause\nclock +3600\nframes 5\nresume\nframes 2\ndump " + dumpPath + "\n"));
  EXPECT_EQ(engine->time.frameCount, 2);  // no frames while paused
  EXPECT_EQ(clockPtr->UtcNowTicks(), kStartTicks + 3600 * TICKS_PER_SECOND + 2 * TICKS_PER_SECOND / 60);

  std::ifstream in(dumpPath);
  const auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["frame"], 2);
  EXPECT_EQ(dump["store"]["KEY_LEVEL"], 4);
  EXPECT_EQ(dump["store"]["KEY_LAST"], "639335844000000000");
  EXPECT_TRUE(dump.contains("texts"));
  fs::remove(dumpPath);
}

TEST_F(ScriptRuns, DebugCommandsRunByName) {
  int points = 0;
  engine->debugPanel.Add("システム", "1000pt追加", [&] { points += 1000; });
  engine->debugPanel.Add("広告", "1000pt追加", [&] { points += 1; });
  ASSERT_FALSE(Play("debug 1000pt追加\ndebug 広告/1000pt追加\n"));
  EXPECT_EQ(points, 1001);
  EXPECT_EQ(engine->debugPanel.Categories(), (std::vector<std::string>{"システム", "広告"}));
  EXPECT_EQ(Play("debug 消す\n")->message, "test:1: no debug command named '消す'");
}

TEST(Runner, AScriptedHeadlessRunSavesAndDumps) {
  const fs::path dir = fs::temp_directory_path() / ("wumbles-runner-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto script = (dir / "run.txt").string();
  std::ofstream(script) << "frames 30\nclock +60\ndump " << (dir / "dump.json").string() << "\nquit\n";
  int status = 0;
  const std::string out = RunCommand(std::string(WUMBLES_BINARY) + " --headless --data-dir " + dir.string() +
                                         " --clock 2026-12-23T10:00:00+09:00 --seed 7 --script " + script,
                                     status);
  ASSERT_EQ(status, 0) << out;
  std::ifstream in(dir / "dump.json");
  const auto dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["frame"], 30);
  EXPECT_EQ(dump["utcTicks"], 639335844000000000 + 60 * TICKS_PER_SECOND + TICKS_PER_SECOND / 2);
  EXPECT_TRUE(fs::exists(dir / "settings.db"));

  // A bad script line stops the run before it starts, naming the line.
  std::ofstream(script, std::ios::trunc) << "frames 1\nfly away\n";
  const std::string bad = RunCommand(std::string(WUMBLES_BINARY) + " --headless --data-dir " + dir.string() +
                                         " --script " + script,
                                     status);
  EXPECT_NE(status, 0);
  EXPECT_NE(bad.find(script + ":2: unknown command 'fly'"), std::string::npos) << bad;
  fs::remove_all(dir);
}

TEST(Runner, BadOptionsAreRefusedWithTheUsage) {
  const char* bad[] = {"--window 10", "--clock yesterday", "--frames -1", "--scene", "--bogus"};
  for (const char* args : bad) {
    int status = 0;
    const std::string out = RunCommand(std::string(WUMBLES_BINARY) + " --headless " + args, status);
    EXPECT_NE(status, 0) << args;
    EXPECT_NE(out.find("Usage: wumbles"), std::string::npos) << args;
  }
}

TEST(Runner, BrokenTablesStopTheStartWithOneClearMessage) {
  const fs::path dir = fs::temp_directory_path() / ("wumbles-tables-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "assets");
  fs::copy(fs::path(WUMBLES_SOURCE_DIR) / "assets" / "tables", dir / "assets" / "tables");
  // Wumble 3's hearts become a word.
  const fs::path table = dir / "assets" / "tables" / "WumbleData.csv";
  std::ifstream in(table);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string csv = text.str();
  size_t line = 0;
  for (int i = 0; i < 4; ++i) line = csv.find('\n', line) + 1;  // header, rows 0, 1, 2
  csv.replace(line, csv.find(',', line) - line, "many");
  std::ofstream(table, std::ios::trunc) << csv;

  int status = 0;
  const std::string out = RunCommand(std::string(WUMBLES_BINARY) + " --headless --frames 1 --data-dir " +
                                         (dir / "save").string() + " --assets " + (dir / "assets").string(),
                                     status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("WumbleData.csv"), std::string::npos) << out;
  EXPECT_NE(out.find("heart"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  fs::remove_all(dir);
}
