// Automation scripts: parsing with errors that name the line, the input a
// script gives the game (only where a finger could touch), clock jumps and
// the state dump; and the runner binary driven by a script, as QA and CI use
// it.

#include "EngineFixture.h"
#include "platform/Automation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Records what the pointer did, frame by frame.
class PointerLog : public Behaviour<PointerLog> {
  WUMBLES_COMPONENT(PointerLog)

 public:
  // In order of arrival; within one frame a press comes before a release and a release before a
  // back key, as Update checks them in that order.
  std::vector<std::string> events;
  // Both stay at (-1, -1), a point off the screen, until the first press or release is seen.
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

// The command goes through the shell with its error output joined to its normal output, so the
// returned text holds both. The status is what pclose gives, zero only when the command exited
// with 0, so it suits tests for zero or not zero rather than for one exit code.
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
  // A comment after a command is dropped, a minus sign is kept, and an object's name may hold
  // spaces and slashes: the argument of tap-object is the rest of its line.
  const auto ok = ParseScript("frames 3  # three\nclock -3600\ntap-object Panel/Start Btn\nquit\n", "ok.txt");
  ASSERT_TRUE(std::holds_alternative<Script>(ok));
  const Script& s = std::get<Script>(ok);
  ASSERT_EQ(s.commands.size(), 4u);
  EXPECT_EQ(s.commands[1].numbers[0], -3600.0f);
  EXPECT_EQ(s.commands[2].text, "Panel/Start Btn");
}

class ScriptRuns : public EngineTest {
 protected:
  // The player runs its frames through the fixture's Step; kFrame tells it how many frames a
  // duration takes, as in 0.5 s making 30.
  ScriptRuns()
      : player(
            *engine, [this] { Step(); }, kFrame) {
    pointer = &world().CreateObject("pointer").AddComponent<PointerLog>();
  }
  // Nothing returned means that the whole script ran, so ASSERT_FALSE on the result asserts
  // success. A parse error and an error while running come back the same way; after a parse error
  // no command has run.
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
  // Ten units straight ahead of the camera at the origin, so it appears at the middle of the 400 x
  // 800 screen, (200, 400). The other object is the same distance behind.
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

TEST_F(ScriptRuns, TouchesOffTheScreenFailWithoutReachingTheGame) {
  engine->screen.Resize(405, 720);
  // 720.5 is half a pixel past the top edge and is refused too. A drag is checked at both ends, so
  // a good start does not let a bad end through.
  const std::pair<const char*, const char*> refused[] = {
      {"tap -5 10", "test:1: tap at (-5, 10) is outside the 405 x 720 screen"},
      {"tap 10 720.5", "test:1: tap at (10, 720.5) is outside the 405 x 720 screen"},
      {"tap 406 10", "test:1: tap at (406, 10) is outside the 405 x 720 screen"},
      {"drag -1 300 100 300 0.2", "test:1: drag start at (-1, 300) is outside the 405 x 720 screen"},
      {"drag 100 300 100 -40 0.2", "test:1: drag end at (100, -40) is outside the 405 x 720 screen"},
      {"hold 200 900 0.5", "test:1: hold at (200, 900) is outside the 405 x 720 screen"},
  };
  for (const auto& [line, message] : refused) {
    const auto error = Play(line);
    ASSERT_TRUE(error) << line;
    EXPECT_EQ(error->message, message);
  }
  EXPECT_TRUE(pointer->events.empty());
  EXPECT_EQ(engine->time.frameCount, 0);  // no frame was run for them either

  // The steps that tests call refuse the same touches.
  EXPECT_FALSE(player.Tap({-5, 10}));
  EXPECT_FALSE(player.Drag({10, 10}, {10, 800}, 0.1));
  EXPECT_FALSE(player.Hold({500, 10}, 0.1));
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "tap at (-5, 10) is outside the 405 x 720 screen; not delivered"));
  EXPECT_TRUE(pointer->events.empty());

  // The screen's edges and corners are on it.
  ASSERT_FALSE(Play("tap 0 0\ntap 405 720\ndrag 0 720 405 0 0.1\n"));
  EXPECT_EQ(pointer->events, (std::vector<std::string>{"down", "up", "down", "up", "down", "up"}));
  EXPECT_EQ(pointer->lastDown, vec2(0, 720));
}

// Buttons on a 360 x 640 screen (one pixel a unit, so the numbers read as
// both), counting their clicks.
class InterfaceTaps : public ScriptRuns {
 protected:
  InterfaceTaps() {
    engine->screen.Resize(360, 640);
    world().CreateObject("EventSystem").AddComponent<ui::EventSystem>();
    canvas = &ui::CreateCanvas(world(), "Canvas");
  }
  // A button of size whose centre is at `centre` in screen pixels.
  GameObject& Button(const std::string& name, vec2 centre, vec2 size, GameObject* parent = nullptr) {
    GameObject& o = ui::CreateUiObject(world(), name, parent ? parent : canvas, size);
    o.AddComponent<ui::Image>();
    // The listener keeps its own copy of the name, as the parameter is gone by the time of a
    // click.
    o.AddComponent<ui::Button>().onClick.AddListener([this, name] { ++clicks[name]; });
    // Positions count from the canvas's middle, (180, 320), so a centre of (100, 200) becomes
    // (-80, -120). A button with a parent is left for the parent's layout to place, and its centre
    // is ignored.
    if (!parent) o.GetComponent<ui::RectTransform>()->SetAnchoredPosition(centre - vec2(180, 320));
    return o;
  }
  GameObject* canvas = nullptr;
  // Keyed by button name. Reading a name that was never clicked gives 0, which is what the checks
  // for no click rely on.
  std::map<std::string, int> clicks;
};

TEST_F(InterfaceTaps, TapObjectPressesOnlyThePartOfAButtonThatIsOnTheScreen) {
  struct Case {
    const char* name;
    vec2 centre, size;
    std::optional<vec2> tap;  // where it is pressed, or not on the screen
  } cases[] = {
      {"Whole", {100, 200}, {80, 40}, vec2(100, 200)},
      // x 320-400 of a 360-wide screen: pressed in the middle of x 320-360.
      {"HalfRight", {360, 500}, {80, 40}, vec2(340, 500)},
      // y -20 to 20 and x -30 to 30: the quarter in the bottom-left corner.
      {"Corner", {0, 0}, {60, 40}, vec2(15, 10)},
      {"Beyond", {420, 300}, {80, 40}, std::nullopt},
      {"Below", {180, -21}, {80, 40}, std::nullopt},
      // Its edge touches the screen's and nothing of it shows.
      {"Edge", {400, 100}, {80, 40}, std::nullopt},
  };
  for (const Case& c : cases) Button(c.name, c.centre, c.size);
  for (const Case& c : cases) {
    pointer->events.clear();
    const auto error = Play(std::string("tap-object ") + c.name + "\n");
    // Beyond spans x 380-460, past the width of 360, and Below spans y -41 to -1, so neither
    // leaves a point to press.
    if (!c.tap) {
      ASSERT_TRUE(error) << c.name;
      EXPECT_EQ(error->message, std::string("test:1: '") + c.name + "' is not on the screen");
      EXPECT_TRUE(pointer->events.empty()) << c.name;
      EXPECT_EQ(clicks[c.name], 0) << c.name;
      continue;
    }
    ASSERT_FALSE(error) << c.name << ": " << error->message;
    EXPECT_NEAR(pointer->lastDown.x, c.tap->x, 1e-3f) << c.name;
    EXPECT_NEAR(pointer->lastDown.y, c.tap->y, 1e-3f) << c.name;
    EXPECT_EQ(clicks[c.name], 1) << c.name;  // the press lands on the button itself
  }
}

TEST_F(InterfaceTaps, ARotatedButtonHalfOnTheScreenIsPressedInsideItself) {
  // A 100 x 20 bar turned 45 degrees about its centre on the right edge:
  // the tap lands on the half that shows, inside the turned outline.
  GameObject& bar = Button("Bar", {360, 320}, {100, 20});
  bar.transform.SetLocalRotation(glm::angleAxis(glm::radians(45.0f), vec3(0, 0, 1)));
  ASSERT_FALSE(Play("tap-object Bar\n"));
  EXPECT_LT(pointer->lastDown.x, 360.0f);
  // The middle of the visible bounding box would not do. That box is x 317.6-360 and y
  // 277.6-362.4, with its middle at (338.8, 320); turned back by 45 degrees, that point lies 15
  // across the bar, outside its half height of 10.
  EXPECT_TRUE(bar.GetComponent<ui::RectTransform>()->ContainsScreenPoint(pointer->lastDown));
  EXPECT_EQ(clicks["Bar"], 1);
}

// A list of four 200 x 100 rows in a 200 x 100 scroll view at the middle of
// the screen (y 270-370): the rows below the first are out of its mask.
class ScrollViewTaps : public InterfaceTaps {
 protected:
  ScrollViewTaps() {
    GameObject& view = ui::CreateUiObject(world(), "List", canvas, {200, 100});
    view.AddComponent<ui::Image>();
    view.AddComponent<ui::RectMask>();
    GameObject& content = ui::CreateUiObject(world(), "Content", &view);
    auto* crt = content.GetComponent<ui::RectTransform>();
    // The content hangs from the view's top edge and is as wide as the view; with the pivot at its
    // top, extra height goes downwards. Four rows of 100 make 400, which leaves 300 to scroll in a
    // view of 100.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    auto& grid = content.AddComponent<ui::GridLayoutGroup>();
    grid.cellSize = {200, 100};
    grid.constraint = ui::GridConstraint::FixedColumnCount;
    grid.constraintCount = 1;
    for (int i = 0; i < 4; ++i) Button("Row" + std::to_string(i), {}, {200, 100}, &content);
    scroll = &view.AddComponent<ui::ScrollRect>();
    scroll->content = crt;
    scroll->horizontal = false;
    grid.Rebuild();
  }
  ui::ScrollRect* scroll = nullptr;
};

TEST_F(ScrollViewTaps, ARowScrolledOutOfTheMaskIsNotOnTheScreen) {
  ASSERT_FALSE(Play("tap-object Row0\n"));
  EXPECT_EQ(clicks["Row0"], 1);
  // Row 1 is at y 170-270: on the screen, but hidden by the view's mask.
  const auto error = Play("tap-object Row1\n");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "test:1: 'Row1' is not on the screen");
  EXPECT_EQ(clicks["Row1"], 0);

  // Scrolled up by 50 (of 300), row 1 shows its top half, y 270-320.
  scroll->SetVerticalNormalizedPosition(1.0f - 50.0f / 300.0f);
  ASSERT_FALSE(Play("tap-object Row1\n"));
  EXPECT_NEAR(pointer->lastDown.y, 295.0f, 1e-3f);
  EXPECT_EQ(clicks["Row1"], 1);
  // Row 0 still shows its lower half above, y 320-370, and must not get this press.
  EXPECT_EQ(clicks["Row0"], 1);
  // Row 3 has come up to y 20-120, wholly on the screen, but is still below the mask's lower edge
  // at 270.
  EXPECT_EQ(Play("tap-object Row3\n")->message, "test:1: 'Row3' is not on the screen");
}

TEST_F(ScrollViewTaps, TheDumpGivesEachShownControlsRectangleAndWhereItCanBeTouched) {
  engine->screen.safeArea = Rect{0, 20, 360, 580};  // a notch strip at the top, a bar at the bottom
  Button("Whole", {100, 200}, {80, 40});
  // Spans y 590-630, across the safe area's top at 20 + 580 = 600, so it is on the screen but not
  // in the safe area.
  Button("UnderTheNotch", {180, 610}, {80, 40});
  Button("HalfRight", {360, 500}, {80, 40});
  Button("Hidden", {100, 100}, {80, 40}).SetActive(false);
  GameObject& picture = ui::CreateUiObject(world(), "Picture", canvas, {50, 50});
  picture.AddComponent<ui::Image>();  // shows, but takes no touches of its own
  Step();
  const nlohmann::json dump = engine->Dump();
  EXPECT_EQ(dump["screen"], nlohmann::json::parse(R"({"width": 360, "height": 640,
                                                      "safeArea": [0, 20, 360, 580]})"));
  const nlohmann::json& controls = dump["controls"];
  // onScreen and inSafeArea ask whether the whole rectangle fits and take no notice of masks; tap
  // is a point where a touch reaches the control, or null. Row 1 is on the screen with a null tap,
  // as the view's mask hides it, while HalfRight is partly outside and still has a tap. Hidden and
  // Picture are left out.
  const nlohmann::json expected = nlohmann::json::parse(R"({
    "Canvas/Whole": {"rect": [60, 180, 80, 40], "onScreen": true, "inSafeArea": true, "tap": [100, 200]},
    "Canvas/UnderTheNotch": {"rect": [140, 590, 80, 40], "onScreen": true, "inSafeArea": false,
                             "tap": [180, 610]},
    "Canvas/HalfRight": {"rect": [320, 480, 80, 40], "onScreen": false, "inSafeArea": false,
                         "tap": [340, 500]},
    "Canvas/List": {"rect": [80, 270, 200, 100], "onScreen": true, "inSafeArea": true, "tap": [180, 320]},
    "Canvas/List/Content/Row0": {"rect": [80, 270, 200, 100], "onScreen": true, "inSafeArea": true,
                                 "tap": [180, 320]},
    "Canvas/List/Content/Row1": {"rect": [80, 170, 200, 100], "onScreen": true, "inSafeArea": true,
                                 "tap": null},
    "Canvas/List/Content/Row2": {"rect": [80, 70, 200, 100], "onScreen": true, "inSafeArea": true,
                                 "tap": null},
    "Canvas/List/Content/Row3": {"rect": [80, -30, 200, 100], "onScreen": false, "inSafeArea": false,
                                 "tap": null}
  })");
  EXPECT_EQ(controls, expected) << controls.dump(2);
}

TEST_F(ScriptRuns, ClockJumpsPausesAndDumps) {
  const auto dumpPath = (fs::temp_directory_path() / "wumbles-dump-test.json").string();
  engine->store().SetInt("KEY_LEVEL", 4);
  engine->store().SetString("KEY_LAST", "639335844000000000");
  // The five frames asked for while paused add neither to the frame count nor to the clock; the
  // clock jump still counts.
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
  // The same label stands in two categories. The bare name runs the one added first, for 1000, and
  // the name with its category runs the other, for 1, so a sum of 1001 shows that each ran once.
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
  // 10:00 at +09:00 is 01:00 UTC, the tick count checked below; a fixed clock is what lets the
  // dump's time be compared exactly.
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
  const std::string bad = RunCommand(
      std::string(WUMBLES_BINARY) + " --headless --data-dir " + dir.string() + " --script " + script, status);
  EXPECT_NE(status, 0);
  EXPECT_NE(bad.find(script + ":2: unknown command 'fly'"), std::string::npos) << bad;
  fs::remove_all(dir);
}

TEST(Runner, BadOptionsAreRefusedWithTheUsage) {
  // A size with one number, a time that is none, a negative count, an option without its value (it
  // comes last, so nothing follows it), and an unknown option.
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
  // Works on a copy, so the shipped tables stay as they are. Without the recursive option, the
  // copy takes just the files directly in the folder.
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
  // Only the first field, up to the comma, is replaced; the rest of the row stays as shipped, so
  // the message has to be about this field.
  csv.replace(line, csv.find(',', line) - line, "many");
  std::ofstream(table, std::ios::trunc) << csv;

  int status = 0;
  // One frame ends the run soon should the broken table be accepted, so the test fails instead of
  // hanging.
  const std::string out = RunCommand(std::string(WUMBLES_BINARY) + " --headless --frames 1 --data-dir " +
                                         (dir / "save").string() + " --assets " + (dir / "assets").string(),
                                     status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("WumbleData.csv"), std::string::npos) << out;
  EXPECT_NE(out.find("heart"), std::string::npos) << out;
  // Both output streams are in the text, so one newline means one line in all: no usage, no second
  // error, no log line.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  fs::remove_all(dir);
}
