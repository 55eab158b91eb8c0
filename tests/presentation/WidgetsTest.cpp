// The small interface widgets: frame-rate display, colour cycling, safe-area
// fit, bobbing arrow, loading spinner, texture scrolling, the button that
// lets touches through and the per-platform switch.

#include "EngineFixture.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "presentation/FPSChecker.h"
#include "presentation/IgnoreTouch.h"
#include "presentation/LoadingRotation.h"
#include "presentation/SafeAreaBounds.h"
#include "presentation/SetActiveByPlatform.h"
#include "presentation/TweenArrow.h"
#include "presentation/UVColorChange.h"
#include "presentation/UVScroll.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Builds small scenes in code, steps them and compares the colour, anchors, position, rotation or
// texture offset of each widget with values worked out beforehand. Rows that depend on the time
// since start or on the time scale are parameterized tests, which gives each its own engine; the
// other tables loop inside one test. The parameter rows carry a name, which RowName turns into the
// test's name and PrintTo prints on a failure.
class WidgetTest : public EngineTest {
 protected:
  // Rounds to the nearest frame, because a quotient such as 2.0 / (1.0 / 60.0) may come out just
  // under 120 and a plain cast would lose a frame.
  void Seconds(double s, double frame = kFrame) { Step(static_cast<int>(std::lround(s / frame)), frame); }
};

// Rows that each need an engine of their own (time since start, time scale).
template <typename Row>
class WidgetRowTest : public WidgetTest, public ::testing::WithParamInterface<Row> {};

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique
// within a suite, so the rows use single words without spaces.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

// The constraint keeps this overload to types with a name member. Without it GoogleTest would
// print a row as raw bytes.
template <typename Row>
requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// --- Frame-rate display --------------------------------------------------

constexpr vec4 kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1}, kRed{1, 0, 0, 1},
    kBlack{0, 0, 0, 1};

class WidgetFpsTest : public WidgetTest {
 protected:
  // The checker sits on the background and writes to the label below it. The five colours all
  // differ, so a wrong band cannot pass for the right one.
  WidgetFpsTest() {
    auto& canvas = ui::CreateCanvas(world(), "Canvas");
    auto& back = ui::CreateUiObject(world(), "FPSBack", &canvas);
    auto& label = ui::CreateUiObject(world(), "FPSText", &back);
    image = &back.AddComponent<ui::Image>();
    text = &label.AddComponent<ui::Text>();
    checker = &back.AddComponent<FPSChecker>();
    checker->FPSText = text;
    checker->backImage = image;
    checker->blueColor = kBlue;
    checker->greenColor = kGreen;
    checker->yellowColor = kYellow;
    checker->redColor = kRed;
    checker->blackColor = kBlack;
  }
  ui::Image* image = nullptr;
  ui::Text* text = nullptr;
  FPSChecker* checker = nullptr;
};

TEST_F(WidgetFpsTest, EachBandStartsAtItsThreshold) {
  struct Row {
    int rate;
    vec4 color;
  };
  // The bands start at 60, 50, 40 and 30; each threshold is tested together with the number just
  // below it.
  const Row rows[] = {{120, kBlue},  {60, kBlue}, {59, kGreen}, {50, kGreen}, {49, kYellow},
                      {40, kYellow}, {39, kRed},  {30, kRed},   {29, kBlack}, {0, kBlack}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rate);
    EXPECT_EQ(checker->ColorFor(row.rate), row.color);
  }
  EXPECT_EQ(FPSChecker::Label(60), "60 FPS");
}

struct FpsRow {
  const char* name;
  // Real length of one frame in seconds, before the time scale.
  double frame;
  float timeScale;
  const char* label;
  vec4 color;
};

class WidgetFpsRateTest : public WidgetFpsTest, public ::testing::WithParamInterface<FpsRow> {};

TEST_P(WidgetFpsRateTest, TheShownRateIsTheFramesOfEachHalfSecondOfRealTime) {
  const FpsRow& row = GetParam();
  engine->time.timeScale = row.timeScale;
  // Start off the half-second grid so that no frame ends exactly on a boundary.
  Step(1, 0.01);
  // Long enough for several half-second counts. At 1/40 s a frame, 20 frames fall into half a
  // second, which reads as 40 FPS.
  Seconds(2.0, row.frame);
  EXPECT_EQ(text->text, row.label);
  EXPECT_EQ(image->color, row.color);
}

INSTANTIATE_TEST_SUITE_P(Widget, WidgetFpsRateTest,
                         ::testing::Values(FpsRow{"Sixty", 1.0 / 60.0, 1.0f, "60 FPS", kBlue},
                                           FpsRow{"Forty", 1.0 / 40.0, 1.0f, "40 FPS", kYellow},
                                           FpsRow{"Twenty", 1.0 / 20.0, 1.0f, "20 FPS", kBlack},
                                           // Slow magic slows the game, not the frames.
                                           FpsRow{"SlowGameTime", 1.0 / 60.0, 0.25f, "60 FPS", kBlue}),
                         RowName<FpsRow>);

// --- Colour cycling -------------------------------------------------------

struct CycleRow {
  const char* name;
  // The range of each channel and how fast it moves per second. A phase runs one channel across
  // the range, so it lasts (max - min) / speed: 0.2 / 0.5 = 0.4 s.
  float min, max, speed;
  double frame;
};

using WidgetColorCycleTest = WidgetRowTest<CycleRow>;

// Which channel moved and which way, as the phase it belongs to (1 to 6), or
// 0 when nothing or more than one channel moved.
int PhaseOf(vec3 before, vec3 after) {
  // Compared with zero exactly below, which works because a channel at rest keeps the same float
  // from frame to frame.
  const vec3 d = after - before;
  // r, g, b: the phase that moves it down, the one that moves it up.
  const int phases[3][2] = {{2, 5}, {4, 1}, {6, 3}};
  int moved = 0, phase = 0;
  for (int c = 0; c < 3; ++c)
    if (d[c] != 0.0f) {
      ++moved;
      // Column 1 is for a rising channel, column 0 for a falling one: green rising is phase 1, red
      // falling is phase 2.
      phase = phases[c][d[c] > 0 ? 1 : 0];
    }
  // Two channels moving in the same frame also give 0, so the caller rejects an overlap of phases.
  return moved == 1 ? phase : 0;
}

TEST_P(WidgetColorCycleTest, TheHuesFollowInOrderAndEachPhaseTakesTheRangeOverTheSpeed) {
  const CycleRow& row = GetParam();
  auto& canvas = ui::CreateCanvas(world(), "Canvas");
  auto& o = ui::CreateUiObject(world(), "Rainbow", &canvas);
  auto& image = o.AddComponent<ui::Image>();
  auto& cycle = o.AddComponent<UVColorChange>();
  cycle.min = row.min;
  cycle.max = row.max;
  cycle.time = row.speed;

  // The corners below are indexed by phase number. Phases count from 1, so entry 0 is a filler.
  const float lo = row.min, hi = row.max;
  // The corner each phase ends at: yellow, green, cyan, blue, magenta, red.
  const vec3 corners[7] = {{},           {hi, hi, lo}, {lo, hi, lo}, {lo, hi, hi},
                           {lo, lo, hi}, {hi, lo, hi}, {hi, lo, lo}};
  // The furthest a channel moves in one frame, at 0.5 a second and 60 frames about 0.0083. It
  // bounds how far a phase may overshoot its corner.
  const auto step = static_cast<float>(row.speed * row.frame);
  const double phaseSeconds = (row.max - row.min) / row.speed;

  vec3 last(hi, lo, lo);  // red at the top of the range, before the first step
  std::vector<int> phases, lengths;
  // Two cycles and a reserve for phases that run up to two frames long. With the defaults this is
  // 317 frames, while twelve phases of at most 24 + 2 frames take 312, so the thirteenth is
  // reached.
  const int frames = static_cast<int>(std::lround(2.2 * 6 * phaseSeconds / row.frame));
  for (int frame = 0; frame < frames; ++frame) {
    Step(1, row.frame);
    const vec3 now(image.color);
    ASSERT_EQ(image.color.a, 1.0f);
    const int phase = PhaseOf(last, now);
    ASSERT_NE(phase, 0) << "frame " << frame;
    if (phases.empty() || phases.back() != phase) {
      // At this point last still holds the final colour of the phase that ended, because it is
      // updated at the end of the loop.
      if (!phases.empty()) {
        // Where the finished phase stopped: its corner, overshot by at most one step.
        const vec3 corner = corners[phases.back()];
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(last[c], corner[c], step * 1.01f) << "phase " << phases.back();
      }
      phases.push_back(phase);
      lengths.push_back(0);
    }
    ++lengths.back();
    last = now;
  }
  ASSERT_GE(phases.size(), 13u);
  // Phases must run 1 to 6 and start over, without a skip or a turn back.
  for (size_t i = 0; i < phases.size(); ++i) EXPECT_EQ(phases[i], static_cast<int>(i % 6) + 1) << i;
  double secondCycle = 0;
  for (size_t i = 0; i + 1 < phases.size(); ++i) {  // the last phase is cut off
    const double seconds = lengths[i] * row.frame;
    EXPECT_GE(seconds, phaseSeconds - 1e-6) << "phase " << i;
    // A channel may start one step past one bound and stop one step past the other.
    EXPECT_LE(seconds, phaseSeconds + 2 * row.frame + 1e-6) << "phase " << i;
    // Phases 6 to 11 form the second cycle, which no longer depends on the starting colour. With
    // the defaults it lasts between 2.4 s and 2.6 s.
    if (i >= 6 && i < 12) secondCycle += seconds;
  }
  EXPECT_GE(secondCycle, 6 * phaseSeconds - 1e-6);
  EXPECT_LE(secondCycle, 6 * (phaseSeconds + 2 * row.frame) + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Widget, WidgetColorCycleTest,
                         ::testing::Values(
                             // The defaults: 0.4 s a phase, 2.4 s a cycle (plus up to two frames a phase).
                             CycleRow{"Defaults", 0.0f, 0.2f, 0.5f, 1.0 / 60.0},
                             CycleRow{"DefaultsFineFrames", 0.0f, 0.2f, 0.5f, 1.0 / 600.0},
                             CycleRow{"UpperHalfAtOnePerSecond", 0.5f, 1.0f, 1.0f, 1.0 / 60.0}),
                         RowName<CycleRow>);

TEST_F(WidgetTest, TheColourCycleStartsAtRedAtTheTopOfTheRange) {
  auto& canvas = ui::CreateCanvas(world(), "Canvas");
  auto& o = ui::CreateUiObject(world(), "Rainbow", &canvas);
  auto& image = o.AddComponent<ui::Image>();
  auto& cycle = o.AddComponent<UVColorChange>();
  // Outside the default range of 0 to 0.2, so these values must be replaced when the cycle starts.
  cycle.r = cycle.g = cycle.b = 0.7f;
  Step();
  EXPECT_EQ(cycle._Image.get(), &image);
  EXPECT_FLOAT_EQ(cycle.r, 0.2f);
  // One frame at 0.5 a second: 0.5 / 60, about 0.0083.
  EXPECT_NEAR(cycle.g, 0.5f * static_cast<float>(kFrame), 1e-6f);  // the first step is already taken
  EXPECT_FLOAT_EQ(cycle.b, 0.0f);
  EXPECT_EQ(image.color, vec4(cycle.r, cycle.g, cycle.b, 1.0f));
}

// --- Safe area ------------------------------------------------------------

TEST_F(WidgetTest, TheSafeAreaClampsTheHorizontalAnchorsAndTheVerticalOnesSpanTheScreen) {
  struct Row {
    const char* name;
    Rect safeArea;
    vec2 anchorsX;  // min, max before
    vec2 expectedX;
  };
  // The screen width in pixels. Anchors are fractions of it, so a safe area from 20 to 20 + 365 =
  // 385 becomes 20 / 405 to 385 / 405. A panel wholly outside has both anchors moved to the same
  // edge, which leaves no width between them.
  const float w = 405.0f;
  const Row rows[] = {
      {"whole screen", {0, 0, 405, 720}, {0.0f, 1.0f}, {0.0f, 1.0f}},
      {"notches both sides", {20, 0, 365, 720}, {0.0f, 1.0f}, {20 / w, 385 / w}},
      {"already inside", {20, 0, 365, 720}, {0.3f, 0.6f}, {0.3f, 0.6f}},
      {"left of the safe area", {20, 0, 365, 720}, {0.0f, 0.02f}, {20 / w, 20 / w}},
      {"right of the safe area", {0, 0, 380, 720}, {0.95f, 1.0f}, {380 / w, 380 / w}},
      {"one side only", {0, 34, 390, 650}, {0.1f, 1.0f}, {0.1f, 390 / w}},
  };
  auto& canvas = ui::CreateCanvas(world(), "Canvas");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine->screen.safeArea = row.safeArea;
    auto& panel = ui::CreateUiObject(world(), row.name, &canvas);
    auto* rect = panel.GetComponent<ui::RectTransform>();
    // The vertical anchors start away from 0 and 1, so the test sees them being replaced.
    rect->anchorMin = vec2(row.anchorsX.x, 0.4f);
    rect->anchorMax = vec2(row.anchorsX.y, 0.6f);
    // The anchors are adjusted while the component is being added, as the checks follow without a
    // step. They must therefore be set before this line.
    auto& bounds = panel.AddComponent<SafeAreaBounds>();
    EXPECT_EQ(bounds.target.get(), rect);
    EXPECT_NEAR(rect->anchorMin.x, row.expectedX.x, 1e-6f);
    EXPECT_NEAR(rect->anchorMax.x, row.expectedX.y, 1e-6f);
    EXPECT_EQ(rect->anchorMin.y, 0.0f);
    EXPECT_EQ(rect->anchorMax.y, 1.0f);
    // Once only: a later change of the safe area or the anchors stays.
    engine->screen.safeArea = Rect{100, 0, 100, 720};
    // Outside the new safe area, which starts at 100, so a second adjustment would move it.
    rect->anchorMin.x = 0.0f;
    Step(2);
    EXPECT_EQ(rect->anchorMin.x, 0.0f);
  }
}

// --- Bobbing arrow --------------------------------------------------------

struct ArrowRow {
  const char* name;
  // How far the arrow moves, subtracted from its place: x = 30 takes it from 100 to 70, y = -20
  // lifts it from 50 to 70.
  int32_t x, y;
};

using WidgetArrowTest = WidgetRowTest<ArrowRow>;

TEST_P(WidgetArrowTest, TheArrowBobsBetweenItsPlaceAndItsPlaceLessTheMove) {
  const ArrowRow& row = GetParam();
  auto& parent = world().CreateObject("Panel");
  // An offset parent shows up a tween that mixes world and local positions, as the arrow would
  // then be 500 off.
  parent.transform.SetLocalPosition(vec3(500.0f, 0.0f, 0.0f));
  auto& arrow = world().CreateObject("Arrow");
  arrow.SetParent(&parent, false);
  // The depth of 7 is not 0, so a tween that resets z would be caught.
  const vec3 home(100.0f, 50.0f, 7.0f);
  arrow.transform.SetLocalPosition(home);
  auto& tween = arrow.AddComponent<TweenArrow>();
  tween.xMoveValue = row.x;
  tween.yMoveValue = row.y;
  const vec3 away = home - vec3(static_cast<float>(row.x), static_cast<float>(row.y), 0.0f);

  // One way takes 30 frames and the round trip 60. Frame 75 lies halfway through the second way
  // out, and frame 120 shows that the second trip ends at home as well.
  struct Point {
    int frame;  // at 60 frames a second
    vec3 where;
  };
  // The curve is symmetric, so each way's middle is the middle of the two ends.
  const Point points[] = {{30, away}, {60, home}, {75, (home + away) * 0.5f}, {90, away}, {120, home}};
  int frame = 0;
  vec3 lowest = home, highest = home;
  for (const Point& p : points) {
    // The frame count carries over from point to point, so only the frames in between are stepped.
    for (; frame < p.frame; ++frame) {
      Step();
      lowest = glm::min(lowest, arrow.transform.LocalPosition());
      highest = glm::max(highest, arrow.transform.LocalPosition());
    }
    const vec3 at = arrow.transform.LocalPosition();
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(at[c], p.where[c], 1e-3f) << "frame " << p.frame << ", axis " << c;
  }
  // Never past either end.
  for (int c = 0; c < 3; ++c) {
    // Both ends are sorted per axis, because a negative move puts the far end above the home
    // position.
    EXPECT_GE(lowest[c], std::min(home[c], away[c]) - 1e-3f) << "axis " << c;
    EXPECT_LE(highest[c], std::max(home[c], away[c]) + 1e-3f) << "axis " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Widget, WidgetArrowTest,
                         ::testing::Values(ArrowRow{"Left", 30, 0}, ArrowRow{"Up", 0, -20},
                                           ArrowRow{"Diagonal", 10, 15}),
                         RowName<ArrowRow>);

// --- Loading spinner ------------------------------------------------------

struct SpinRow {
  const char* name;
  double seconds;
  // One turn takes a second of game time, so 0.25 s at double speed is half a turn and 0.5 s at
  // half speed is a quarter.
  float timeScale;
  bool parentTurned;  // a parent facing the other way: still clockwise on screen
  vec3 up;            // where the spinner's top points afterwards
};

using WidgetSpinnerTest = WidgetRowTest<SpinRow>;

TEST_P(WidgetSpinnerTest, TheSpinnerTurnsClockwiseOnceASecondOfGameTime) {
  const SpinRow& row = GetParam();
  engine->time.timeScale = row.timeScale;
  auto& parent = world().CreateObject("Loading");
  // Seen from behind, a turn about the spinner's own axis runs the other way. A quarter turn done
  // like that would leave the top at (-1, 0, 0), not at the expected (1, 0, 0).
  if (row.parentTurned) parent.transform.SetLocalEulerAngles(vec3(0.0f, 180.0f, 0.0f));
  auto& spinner = world().CreateObject("Spinner");
  spinner.SetParent(&parent, false);
  spinner.AddComponent<LoadingRotation>();
  Seconds(row.seconds);
  const vec3 up = spinner.transform.Up();
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(up[c], row.up[c], 1e-3f) << "axis " << c;
}

INSTANTIATE_TEST_SUITE_P(Widget, WidgetSpinnerTest,
                         ::testing::Values(SpinRow{"AQuarter", 0.25, 1.0f, false, {1, 0, 0}},
                                           SpinRow{"AHalf", 0.5, 1.0f, false, {0, -1, 0}},
                                           SpinRow{"ThreeQuarters", 0.75, 1.0f, false, {-1, 0, 0}},
                                           SpinRow{"QuickGameTime", 0.25, 2.0f, false, {0, -1, 0}},
                                           SpinRow{"SlowGameTime", 0.5, 0.5f, false, {1, 0, 0}},
                                           SpinRow{"UnderATurnedParent", 0.25, 1.0f, true, {1, 0, 0}}),
                         RowName<SpinRow>);

// --- Texture scrolling ----------------------------------------------------

struct ScrollRow {
  const char* name;
  float speed;
  double seconds;
  // Speed times seconds, wrapped into one repeat: 0.1 x 12 = 1.2 becomes 0.2, and -0.1 x 3 = -0.3
  // becomes 0.7.
  float expected;  // f of the offset (f, -f)
};

using WidgetScrollTest = WidgetRowTest<ScrollRow>;

TEST_P(WidgetScrollTest, TheSharedTextureDriftsDiagonallyAndWrapsIntoOneRepeat) {
  const ScrollRow& row = GetParam();
  auto material = std::make_shared<Material>();
  auto& sea = world().CreateObject("Sea");
  auto& seaRenderer = sea.AddComponent<MeshRenderer>();
  seaRenderer.sharedMaterial = material;
  auto& shore = world().CreateObject("Shore");
  auto& shoreRenderer = shore.AddComponent<MeshRenderer>();
  shoreRenderer.sharedMaterial = material;
  auto& scroll = sea.AddComponent<UVScroll>();
  scroll.scrollSpeed = row.speed;
  // Frames of a quarter second are exact in binary, so 5 s is 20 frames with no rounding in the
  // time.
  Seconds(row.seconds, 0.25);
  EXPECT_EQ(scroll.texRenderer.get(), &seaRenderer);
  // A scroll that moved a copy of the material would leave the shore standing still beside the
  // sea.
  ASSERT_EQ(seaRenderer.sharedMaterial, material) << "the material must stay shared";
  const vec2 offset = material->GetTextureOffset("_MainTex");
  EXPECT_NEAR(offset.x, row.expected, 1e-5f);
  EXPECT_NEAR(offset.y, -row.expected, 1e-5f);
  EXPECT_EQ(shoreRenderer.CurrentMaterial()->GetTextureOffset("_MainTex"), offset);
}

INSTANTIATE_TEST_SUITE_P(Widget, WidgetScrollTest,
                         ::testing::Values(ScrollRow{"HalfARepeat", 0.1f, 5.0, 0.5f},
                                           ScrollRow{"PastOneRepeat", 0.1f, 12.0, 0.2f},
                                           ScrollRow{"OneAndAQuarter", 0.25f, 5.0, 0.25f},
                                           ScrollRow{"Backwards", -0.1f, 3.0, 0.7f}),
                         RowName<ScrollRow>);

// --- Touches through a button ---------------------------------------------

struct TouchRow {
  const char* name;
  bool frontIgnores;
  int frontClicks, backClicks;
};

using WidgetTouchTest = WidgetRowTest<TouchRow>;

TEST_P(WidgetTouchTest, ATouchOnAnIgnoringButtonReachesTheButtonBehindIt) {
  const TouchRow& row = GetParam();
  world().CreateObject("EventSystem").AddComponent<ui::EventSystem>();
  auto& canvas = ui::CreateCanvas(world(), "Canvas");
  // The listeners capture these by reference, so clicks may not arrive after the test body has
  // ended.
  int frontClicks = 0, backClicks = 0;
  auto& back = ui::CreateUiObject(world(), "Back", &canvas, vec2(200.0f));
  back.AddComponent<ui::Image>();
  back.AddComponent<ui::Button>().onClick.AddListener([&] { ++backClicks; });
  // Created after the back button and smaller, with the same centre: it lies on top, and a touch
  // in the middle is over both.
  auto& front = ui::CreateUiObject(world(), "Front", &canvas, vec2(100.0f));
  front.AddComponent<ui::Image>();
  // The conditional compiles because IgnoreTouch derives from ui::Button; its other branch adds a
  // plain button.
  ui::Button& frontButton =
      row.frontIgnores ? front.AddComponent<IgnoreTouch>() : front.AddComponent<ui::Button>();
  frontButton.onClick.AddListener([&] { ++frontClicks; });
  // Found like any button by the code that sets it up.
  EXPECT_EQ(front.GetComponent<ui::Button>(), &frontButton);
  Step();
  const vec2 centre(engine->screen.width / 2.0f, engine->screen.height / 2.0f);
  // Press and release each get a frame of their own, so that both are handled as separate events.
  engine->input.PushPointerDown(centre);
  Step();
  engine->input.PushPointerUp(centre);
  Step();
  EXPECT_EQ(frontClicks, row.frontClicks);
  EXPECT_EQ(backClicks, row.backClicks);
}

INSTANTIATE_TEST_SUITE_P(Widget, WidgetTouchTest,
                         ::testing::Values(TouchRow{"OrdinaryFrontTakesIt", false, 1, 0},
                                           TouchRow{"IgnoringFrontPassesIt", true, 0, 1}),
                         RowName<TouchRow>);

// --- Per-platform switch --------------------------------------------------

TEST_F(WidgetTest, ThePlatformsFlagSwitchesTheObjectAndTheDesktopLeavesItAlone) {
  using P = SetActiveByPlatform::Platform;
  struct Row {
    const char* name;
    P platform;
    bool iOS, android, active;
  };
  const Row rows[] = {
      {"iOS, shown there", P::IOS, true, false, true},
      {"iOS, shown on Android only", P::IOS, false, true, false},
      {"Android, shown there", P::Android, false, true, true},
      {"Android, shown on iOS only", P::Android, true, false, false},
      {"desktop, shown on neither", P::Desktop, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto& o = world().CreateObject(row.name);
    auto& sw = o.AddComponent<SetActiveByPlatform>();
    // Replaces the real platform before the first frame, when the switch is applied, so a desktop
    // build can test the phone rows too.
    sw.runningPlatform = row.platform;
    sw.iOS = row.iOS;
    sw.android = row.android;
    Step();
    // The desktop row has both flags off and the object must still be active: the flags count on
    // the phones alone.
    EXPECT_EQ(o.ActiveSelf(), row.active);
  }
  // This build is the desktop one, which counts as neither phone.
  EXPECT_EQ(SetActiveByPlatform::ThisPlatform(), P::Desktop);
}

}  // namespace
