// The interface toolkit without a GPU: layout units, rectangles, touches,
// events and the controls.

#include "EngineFixture.h"
#include "platform/Automation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiRender.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

using namespace platform;
using namespace platform::ui;

namespace {

// Records the events its object hears.
class EventRecorder : public Behaviour<EventRecorder>,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public PointerEnterHandler,
                      public PointerExitHandler,
                      public PointerClickHandler,
                      public BeginDragHandler,
                      public EndDragHandler {
  WUMBLES_COMPONENT(EventRecorder)

 public:
  // Names in the order the handlers ran. Nothing clears the list, so a second press in the same
  // test would add to it.
  std::vector<std::string> events;
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin-drag"); }
  void OnEndDrag(PointerEventData&) override { events.push_back("end-drag"); }
};

// A component a button calls by name.
class Counter : public Behaviour<Counter> {
  WUMBLES_COMPONENT(Counter)

 public:
  int clicks = 0;
  // Starts at -1, outside the slider's 0 to 10 range used below, so a test can tell "not called"
  // from a real value.
  float last = -1;
  // The strings are the names a button or slider event looks up at call time. A name absent from
  // this table ends in a logged error, as UnansweredNamedCallIsLogged shows.
  static void RegisterMethods(MethodTable<Counter>& t) {
    t.Add("Count", &Counter::Count);
    t.Add("Take", &Counter::Take);
  }
  void Count() { ++clicks; }
  void Take(float v) { last = v; }
};

// A world with an event system and one canvas. Tests either step frames so that queued pointer
// input becomes events, or query raycasts and draw lists directly without a frame.
class UiTest : public EngineTest {
 protected:
  UiTest() {
    // The literal pixel positions in the tests rest on this size: a box at {0, 0} has its centre
    // at pixel (180, 320). A test that needs another scale resizes the screen itself.
    engine->screen.Resize(360, 640);  // one pixel per unit
    world().CreateObject("EventSystem").AddComponent<EventSystem>();
    canvas = &CreateCanvas(world(), "Canvas");
  }
  // A touch-taking image of size at the given anchored position (centre anchors).
  GameObject& Box(const char* name, vec2 position, vec2 size, GameObject* parent = nullptr) {
    // Without a parent the box hangs directly under the canvas, so boxes made one after another
    // are siblings and the later one draws in front.
    GameObject& o = CreateUiObject(world(), name, parent ? parent : canvas, size);
    o.GetComponent<RectTransform>()->SetAnchoredPosition(position);
    o.AddComponent<Image>();
    return o;
  }
  // Press and release each get their own frame, so the event system handles the press before the
  // release is queued.
  void Tap(vec2 p) {
    engine->input.PushPointerDown(p);
    Step();
    engine->input.PushPointerUp(p);
    Step();
  }
  // Moves in equal steps, one a frame: 60 pixels over the default 6 frames is 10 a frame. The last
  // step lands exactly on the end point, so the release adds no further movement. The speed
  // matters to tests that look at the scroll velocity.
  void Drag(vec2 from, vec2 to, int frames = 6) {
    engine->input.PushPointerDown(from);
    Step();
    for (int i = 1; i <= frames; ++i) {
      engine->input.PushPointerMove(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(frames)));
      Step();
    }
    engine->input.PushPointerUp(to);
    Step();
  }
  GameObject* canvas = nullptr;
};

TEST(CanvasScale, TheCanvasMatchesTheScreensHeightOrWidthWhicheverIsSmaller) {
  // The expected scale is the smaller of width / 360 and height / 640. For 768 x 1024 these are
  // 2.13 and 1.6, so the height decides; for 540 x 1170 they are 1.5 and 1.83, so the width does.
  struct Case {
    int width, height;
    float pixelsPerUnit;
  };
  const Case cases[] = {
      {720, 1280, 2.0f},    // 9:16: 360 x 640 units either way
      {405, 720, 1.125f},   // 9:16
      {540, 1170, 1.5f},    // 9:19.5: 360 units across, 780 high
      {1080, 2400, 3.0f},   // 9:20
      {768, 1024, 1.6f},    // 3:4 tablet: 640 units high, 480 across
      {1280, 720, 1.125f},  // landscape: 640 units high
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen screen;
    screen.Resize(c.width, c.height);
    EXPECT_FLOAT_EQ(Canvas::ScaleFactor(screen), c.pixelsPerUnit);
    EXPECT_FLOAT_EQ(Canvas::DisplayRatio(screen), 1.0f / c.pixelsPerUnit);
    EXPECT_FLOAT_EQ(Canvas::UnitsToPixels(20.0f, screen), 20.0f * c.pixelsPerUnit);
    EXPECT_FLOAT_EQ(Canvas::PixelsToUnits(20.0f * c.pixelsPerUnit, screen), 20.0f);
    // The canvas never falls short of the 360 x 640 layout.
    EXPECT_GE(static_cast<float>(c.width) / c.pixelsPerUnit, REFERENCE_WIDTH - 1e-3f);
    // The smaller ratio leaves at least the reference size on both axes. The small slack absorbs
    // float rounding where a side matches exactly.
    EXPECT_GE(static_cast<float>(c.height) / c.pixelsPerUnit, REFERENCE_HEIGHT - 1e-3f);
    // The overlay camera stays 640 units high.
    EXPECT_FLOAT_EQ(Canvas::HeightRatio(screen), 640.0f / static_cast<float>(c.height));
  }
}

TEST_F(UiTest, AnchorsPivotAndPositionPlaceTheRectangle) {
  engine->screen.Resize(720, 1280);  // two pixels per unit; the canvas is 360 x 640 units
  struct Case {
    const char* name;
    vec2 anchorMin, anchorMax, pivot, size, position;
    Rect expectedPixels;
  };
  // Expected rectangles are in pixels with y upwards, at twice the units. The top-left case has
  // its anchor at unit (0, 640); moved by (10, -20) the pivot sits at (10, 620), the box spans y
  // 570 to 620, and its lower left corner is pixel (20, 1140). In the bottom stretch the anchors
  // span 360 units and the size of -40 is added to that: 320 units, or 640 pixels.
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {260, 590, 200, 100}},
      {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, {20, 1140, 200, 100}},
      {"bottom stretch", {0, 0}, {1, 0}, {0.5f, 0}, {-40, 60}, {0, 5}, {40, 10, 640, 120}},
      {"side menu x -140 from the right",
       {1, 0.5f},
       {1, 0.5f},
       {0.5f, 0.5f},
       {40, 40},
       {-140, 0},
       {400, 600, 80, 80}},
  };
  for (const Case& c : cases) {
    GameObject& o = CreateUiObject(world(), c.name, canvas);
    auto* rt = o.GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    // The size adds to the span between the anchors, so it is the plain size when both anchors
    // coincide and a difference, possibly negative, when they are apart.
    rt->sizeDelta = c.size;
    rt->SetAnchoredPosition(c.position);
    const Rect r = rt->ScreenRect();
    EXPECT_NEAR(r.x, c.expectedPixels.x, 1e-3) << c.name;
    EXPECT_NEAR(r.y, c.expectedPixels.y, 1e-3) << c.name;
    EXPECT_NEAR(r.width, c.expectedPixels.width, 1e-3) << c.name;
    EXPECT_NEAR(r.height, c.expectedPixels.height, 1e-3) << c.name;
  }
}

TEST_F(UiTest, ChildrenFollowTheParentsScaleAndTheTapPointIsTheCentre) {
  GameObject& parent = Box("Parent", {0, 0}, {200, 200});
  GameObject& child = Box("Child", {50, 0}, {20, 20}, &parent);
  // Halving the parent also halves the child's offset: 50 units become 25, which puts the child's
  // centre at x 180 + 25 = 205.
  parent.transform.SetLocalScale({0.5f, 0.5f, 1.0f});
  const vec2 c = child.GetComponent<RectTransform>()->ScreenCenter();
  EXPECT_NEAR(c.x, 180 + 25, 1e-3);
  EXPECT_NEAR(c.y, 320, 1e-3);
  // The automation taps interface objects at their centre.
  const auto tap = engine->ScreenPointOf(child);
  ASSERT_TRUE(tap.has_value());
  EXPECT_NEAR(tap->x, 205, 1e-3);
}

// Both boxes cover the screen centre, so each change below alters which of them is hit and in what
// order. Hits come front to back.
TEST_F(UiTest, RaycastFindsTheFrontElementAndSkipsWhatTakesNoTouches) {
  GameObject& back = Box("Back", {0, 0}, {200, 200});
  GameObject& front = Box("Front", {0, 0}, {100, 100});
  const vec2 centre(180, 320);
  auto hits = RaycastAll(world(), engine->screen, centre);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, &front);  // the later sibling draws in front
  front.SetAsFirstSibling();
  hits = RaycastAll(world(), engine->screen, centre);
  EXPECT_EQ(hits[0].gameObject, &back);

  // Turning off the image's own flag takes the front box out of the hits, while the one behind it
  // still answers.
  front.GetComponent<Image>()->raycastTarget = false;
  hits = RaycastAll(world(), engine->screen, centre);
  ASSERT_EQ(hits.size(), 1u);
  // The group sits on the box itself, so its flag covers its own object too. It is set back before
  // the box is switched off, so the next check tests the active state alone.
  back.AddComponent<CanvasGroup>().blocksRaycasts = false;
  EXPECT_FALSE(IsPointerOverUI(world(), engine->screen, centre));
  back.GetComponent<CanvasGroup>()->blocksRaycasts = true;
  back.SetActive(false);
  EXPECT_FALSE(IsPointerOverUI(world(), engine->screen, centre));
  back.SetActive(true);
  EXPECT_TRUE(IsPointerOverUI(world(), engine->screen, centre));
  // The back box spans x 80 to 280 and y 220 to 420. This point lies over the canvas but outside
  // both boxes, and the bare canvas does not count as interface under the pointer.
  EXPECT_FALSE(IsPointerOverUI(world(), engine->screen, {5, 5}));
}

TEST_F(UiTest, MasksClipTouches) {
  GameObject& view = Box("View", {0, 0}, {100, 100});
  // The view must not take touches itself, or the first check below would pass without reaching
  // the child.
  view.GetComponent<Image>()->raycastTarget = false;
  view.AddComponent<RectMask>();
  // The child spans x 30 to 330 and the mask x 130 to 230. A touch at x 300 is therefore on the
  // child yet clipped away.
  Box("Inside", {0, 0}, {300, 20}, &view);
  EXPECT_TRUE(IsPointerOverUI(world(), engine->screen, {180, 320}));
  EXPECT_FALSE(IsPointerOverUI(world(), engine->screen, {300, 320}));  // outside the mask
}

// A filter that refuses every point. Put beside an image that would take touches, it shows that
// the filter has the last word.
class PassThrough : public Behaviour<PassThrough>, public RaycastFilter {
  WUMBLES_COMPONENT(PassThrough)

 public:
  [[nodiscard]] bool IsRaycastLocationValid(vec2) const override { return false; }
};

TEST_F(UiTest, RefusingFilterLetsTouchesThrough) {
  GameObject& o = Box("Ghost", {0, 0}, {100, 100});
  o.AddComponent<PassThrough>();
  EXPECT_FALSE(IsPointerOverUI(world(), engine->screen, {180, 320}));
}

// Enter precedes down because the pointer arrives with the press. Exit follows the click although
// the pointer stayed at the same point: once released, a touch is over nothing.
TEST_F(UiTest, TapSendsDownUpAndClickInOrder) {
  GameObject& o = Box("Target", {0, 0}, {100, 100});
  auto& rec = o.AddComponent<EventRecorder>();
  Tap({180, 320});
  EXPECT_THAT(rec.events, ::testing::ElementsAre("enter", "down", "up", "click", "exit"));
}

TEST_F(UiTest, EventsGoToTheFirstHandlerUpTheHierarchy) {
  GameObject& parent = Box("Parent", {0, 0}, {200, 200});
  auto& rec = parent.AddComponent<EventRecorder>();
  // The label lies over its parent and its image takes the touch, but it has no handlers, so the
  // events climb to the recorder on the parent.
  Box("Label", {0, 0}, {50, 50}, &parent);
  Tap({180, 320});
  EXPECT_THAT(rec.events, ::testing::Contains("click"));
}

TEST_F(UiTest, ReleasingOutsideIsNoClick) {
  GameObject& o = Box("Target", {0, 0}, {100, 100});
  auto& rec = o.AddComponent<EventRecorder>();
  engine->input.PushPointerDown({180, 320});
  Step();
  // The release point is outside the box, which spans 130 to 230 across. The pressed object still
  // hears the release, so it can end its pressed state, but a click needs both ends on it.
  engine->input.PushPointerUp({20, 20});
  Step();
  EXPECT_THAT(rec.events, ::testing::Not(::testing::Contains("click")));
  EXPECT_THAT(rec.events, ::testing::Contains("up"));
}

TEST_F(UiTest, ButtonCallsItsMethodByNameOnlyWhenInteractable) {
  GameObject& o = Box("Button", {0, 0}, {100, 60});
  auto& button = o.AddComponent<Button>();
  auto& counter = o.AddComponent<Counter>();
  // The call names the game object and not a component; the method is found on the Counter that
  // sits beside the button.
  button.onClick.AddCall(o.Handle(), "Count");
  Tap({180, 320});
  EXPECT_EQ(counter.clicks, 1);
  button.SetInteractable(false);
  Tap({180, 320});
  EXPECT_EQ(counter.clicks, 1);
  // A canvas group that is not interactable disables what is under it.
  button.SetInteractable(true);
  // The group is on the canvas, two levels of state apart from the button's own flag, which is on
  // again here. Either one being off is enough to stop the click.
  canvas->AddComponent<CanvasGroup>().interactable = false;
  Tap({180, 320});
  EXPECT_EQ(counter.clicks, 1);
}

// The button writes its state colour to stateTint, apart from the image's color, so a tint and a
// tween do not overwrite each other.
TEST_F(UiTest, ButtonTintsItsGraphicByState) {
  GameObject& o = Box("Button", {0, 0}, {100, 60});
  auto& button = o.AddComponent<Button>();
  Step();
  auto* image = o.GetComponent<Image>();
  EXPECT_EQ(image->stateTint, button.colors.normalColor);
  engine->input.PushPointerDown({180, 320});
  Step();
  EXPECT_EQ(image->stateTint, button.colors.pressedColor);
  engine->input.PushPointerUp({180, 320});
  Step();
  button.SetInteractable(false);
  // No frame runs between the change and this check: the disabled tint has to be applied by
  // SetInteractable itself.
  EXPECT_EQ(image->stateTint, button.colors.disabledColor);
  EXPECT_EQ(image->color, vec4(1.0f));  // the colour a tween sets is left alone
}

TEST_F(UiTest, UnansweredNamedCallIsLogged) {
  GameObject& o = Box("Button", {0, 0}, {100, 60});
  auto& button = o.AddComponent<Button>();
  auto& counter = o.AddComponent<Counter>();
  // Here the target is the component itself, not its game object, so the message can name the
  // component type along with the object's path.
  button.onClick.AddCall(Ref<Component>(&counter), "NoSuchMethod");
  // These two conditions rule out the other reasons for a silent press, a disabled button or an
  // empty event, before the log is checked.
  ASSERT_TRUE(button.IsInteractable());
  ASSERT_EQ(button.onClick.CallCount(), 1u);
  button.Press();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Canvas/Button: Counter has no method NoSuchMethod"));
}

TEST_F(UiTest, SliderTakesItsValueFromThePointerAndNotifies) {
  GameObject& s = Box("Slider", {0, 0}, {200, 20});
  GameObject& fill = CreateUiObject(world(), "Fill", &s);
  auto& slider = s.AddComponent<Slider>();
  // The slider shows its value by moving the fill's right anchor to the value's share of the
  // range: 7.5 of 10 gives an anchorMax.x of 0.75.
  slider.fillRect = fill.GetComponent<RectTransform>();
  slider.minValue = 0;
  slider.maxValue = 10;
  auto& counter = s.AddComponent<Counter>();
  slider.onValueChanged.AddCall(s.Handle(), "Take");
  // The track runs from x 80 to 280 (pixels): three quarters is x 230.
  Tap({230, 320});
  EXPECT_NEAR(slider.Value(), 7.5f, 1e-4);
  EXPECT_NEAR(counter.last, 7.5f, 1e-4);
  EXPECT_NEAR(fill.GetComponent<RectTransform>()->anchorMax.x, 0.75f, 1e-4);
  slider.wholeNumbers = true;
  // The drag ends at x 500, far beyond the track's end at 280, so the raw share would exceed 1.
  // The value stops at the maximum.
  Drag({230, 320}, {500, 320});
  EXPECT_EQ(slider.Value(), 10.0f);  // clamped to the range
  // Resetting the marker makes a notification visible: any call to Take would replace -1 with 3.
  counter.last = -1;
  slider.SetValueWithoutNotify(3.0f);
  EXPECT_EQ(counter.last, -1.0f);
}

// A 200 x 100 view, pixels x 80 to 280, over a single row of six 100-unit cells. The content is
// 600 wide, so 400 units can be scrolled.
class ScrollTest : public UiTest {
 protected:
  ScrollTest() {
    view = &Box("Scroll", {0, 0}, {200, 100});
    view->AddComponent<RectMask>();
    content = &CreateUiObject(world(), "Content", view);
    auto* crt = content->GetComponent<RectTransform>();
    // Anchored to the view's left edge and stretched over its height. The content's height thus
    // follows the view while its width comes from the grid, and the left pivot makes an anchored x
    // of 0 the start of the row.
    crt->anchorMin = {0, 0};
    crt->anchorMax = {0, 1};
    crt->pivot = {0, 0.5f};
    auto& grid = content->AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 100};
    grid.constraint = GridConstraint::FixedRowCount;
    grid.constraintCount = 1;
    for (int i = 0; i < 6; ++i) items.push_back(&Box("Item", {0, 0}, {10, 10}, content));
    scroll = &view->AddComponent<ScrollRect>();
    scroll->content = crt;
    scroll->vertical = false;
    // Rebuilt by hand after the items exist, since the grid counts its children then. The tests
    // can read sizes and positions without running a frame first.
    grid.Rebuild();
  }
  GameObject* view = nullptr;
  GameObject* content = nullptr;
  std::vector<GameObject*> items;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, GridLaysOutCellsAndSizesTheContent) {
  EXPECT_NEAR(content->GetComponent<RectTransform>()->Size().x, 600, 1e-3);
  const Rect third = items[2]->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(third.x, 80 + 200, 1e-3);
  EXPECT_NEAR(third.width, 100, 1e-3);
  // With the first cell gone the third item moves from the third place to the second, 100 units to
  // the left. The hand-called rebuild applies it, as no frame runs here.
  items[0]->SetActive(false);  // switched-off children take no cell
  content->GetComponent<GridLayoutGroup>()->Rebuild();
  EXPECT_NEAR(items[2]->GetComponent<RectTransform>()->ScreenRect().x, 80 + 100, 1e-3);
}

TEST_F(ScrollTest, NormalisedPositionRunsFromStartToEnd) {
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.0f, 1e-4);
  scroll->SetHorizontalNormalizedPosition(1.0f);
  // The content's right edge meets the view's: 600 - 200 units scrolled.
  EXPECT_NEAR(content->GetComponent<RectTransform>()->AnchoredPosition().x, -400, 1e-3);
  // Sets and reads back a middle value, which checks that the two conversions are inverse to each
  // other away from the ends.
  scroll->SetHorizontalNormalizedPosition(0.25f);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.25f, 1e-4);
}

TEST_F(ScrollTest, DragScrollsTakesThePressFromAButtonAndCoasts) {
  auto& rec = items[0]->AddComponent<EventRecorder>();
  items[0]->AddComponent<Button>();
  // The press at x 150 lands on the first item, which spans 80 to 180. The full 60 pixels would be
  // 60 / 400 = 0.15 of the range; the check below asks for just over 0.1, leaving room for
  // movement lost before the drag takes hold.
  Drag({150, 320}, {90, 320});
  EXPECT_THAT(rec.events, ::testing::Contains("down"));
  EXPECT_THAT(rec.events, ::testing::Not(::testing::Contains("click")));
  const float afterDrag = scroll->HorizontalNormalizedPosition();
  EXPECT_GT(afterDrag, 0.1f);
  EXPECT_GT(std::abs(scroll->Velocity().x), 0.0f);
  Step(30);
  EXPECT_GT(scroll->HorizontalNormalizedPosition(), afterDrag);  // inertia carries it on
  Step(600);
  // The comparison is exact: the velocity must come to a true zero, not just fade towards it.
  EXPECT_EQ(scroll->Velocity().x, 0.0f);
  EXPECT_LE(scroll->HorizontalNormalizedPosition(), 1.0f + 1e-3f);
}

TEST_F(ScrollTest, ElasticEndSpringsBack) {
  // At position 0 there is nothing further left to show, so pulling right moves the content off
  // the view's edge and the normalised position goes negative instead of being clamped.
  Drag({150, 320}, {300, 320});  // pull past the start
  EXPECT_LT(scroll->HorizontalNormalizedPosition(), 0.0f);
  Step(120);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.0f, 1e-2);
}

TEST_F(ScrollTest, BeginAndEndDragReachOtherComponentsOnTheScrollView) {
  auto& rec = view->AddComponent<EventRecorder>();
  // The items have no drag handlers, so the drag climbs to the view, where the scroll rect and the
  // recorder sit side by side. Both must hear it, not just the first found.
  Drag({150, 320}, {90, 320});
  EXPECT_THAT(rec.events, ::testing::IsSupersetOf({"begin-drag", "end-drag"}));
}

TEST_F(UiTest, VerticalListStartsAtTheTopAndScrollsDown) {
  GameObject& view = Box("List", {0, 0}, {100, 200});
  view.AddComponent<RectMask>();
  GameObject& content = CreateUiObject(world(), "Content", &view);
  auto* crt = content.GetComponent<RectTransform>();
  // Hung from the view's top edge and stretched across its width. The top pivot keeps the first
  // row in place when the grid sets the height.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 0};
  auto& grid = content.AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 50};
  grid.constraint = GridConstraint::FixedColumnCount;
  grid.constraintCount = 1;
  for (int i = 0; i < 10; ++i) Box("Row", {0, 0}, {1, 1}, &content);
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.content = crt;
  scroll.horizontal = false;
  grid.Rebuild();
  // Ten rows of 50 make 500 units. The view shows 200, which leaves 300 to scroll: position 1 is
  // the top at an anchored y of 0, and position 0 the bottom at 300.
  EXPECT_NEAR(crt->Size().y, 500, 1e-3);
  EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f, 1e-4);  // the top shows first
  Drag({180, 250}, {180, 330});  // slide up: the list moves up, later rows come in
  EXPECT_LT(scroll.VerticalNormalizedPosition(), 1.0f);
  scroll.SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(crt->AnchoredPosition().y, 300, 1e-3);  // the bottom row at the view's bottom
}

TEST_F(UiTest, TextIsDumpedAndTheTapObjectCommandFindsButtons) {
  GameObject& o = Box("Button", {-100, 200}, {80, 40});
  auto& counter = o.AddComponent<Counter>();
  o.AddComponent<Button>().onClick.AddCall(o.Handle(), "Count");
  GameObject& label = CreateUiObject(world(), "Label", &o);
  label.AddComponent<Text>().text = "はい";
  // The text is dumped after a frame has run, keyed by the label's full path from the canvas.
  Step();
  EXPECT_EQ(engine->Dump()["texts"]["Canvas/Button/Label"], "はい");
  // The player runs frames through the fixture's Step, so the tap it makes goes through the same
  // input and event path as a finger.
  ScriptPlayer player(
      *engine, [this] { Step(); }, kFrame);
  auto script = ParseScript("tap-object Button\n", "test");
  // The parser returns a variant. Checking it first stops the test here on a parse error, where
  // std::get would throw.
  ASSERT_TRUE(std::holds_alternative<Script>(script));
  EXPECT_FALSE(player.Run(std::get<Script>(script)).has_value());
  EXPECT_EQ(counter.clicks, 1);
}

TEST_F(UiTest, CanvasesDrawInSortingOrderAndFirstSiblingsBehind) {
  // Made before the other boxes are, yet drawn last: the canvas's sorting order of 5 outranks
  // creation order. The visit runs back to front, the opposite of the raycast hits.
  GameObject& top = CreateCanvas(world(), "Top", 5);
  GameObject& a = Box("A", {0, 0}, {50, 50}, &top);
  GameObject& b = Box("B", {0, 0}, {50, 50}, canvas);
  GameObject& c = Box("C", {0, 0}, {50, 50}, canvas);
  std::vector<GameObject*> order;
  VisitInterface(world(), engine->screen, [&](const UiVisit& v) { order.push_back(v.object); });
  EXPECT_THAT(order, ::testing::ElementsAre(&b, &c, &a));
  DrawList2D list;
  canvas->AddComponent<CanvasGroup>().alpha = 0.5f;
  BuildDrawList(world(), engine->screen, list);
  // Three images of four vertices each, in drawing order: B has 0 to 3, C 4 to 7 and A 8 to 11.
  // Index 8 is therefore the first vertex on the other canvas.
  ASSERT_EQ(list.vertices.size(), 12u);
  EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);  // faded by the group
  EXPECT_FLOAT_EQ(list.vertices[8].color.a, 1.0f);  // the other canvas is not
}

TEST_F(UiTest, FilledImageDrawsItsShare) {
  GameObject& o = Box("Bar", {0, 0}, {100, 20});
  auto* image = o.GetComponent<Image>();
  image->type = ImageType::Filled;
  image->fillAmount = 0.3f;
  DrawList2D list;
  BuildDrawList(world(), engine->screen, list);
  ASSERT_EQ(list.vertices.size(), 4u);
  // Vertices 0 and 2 are opposite corners, so their x difference is the drawn width: 0.3 of 100
  // units, at one pixel a unit.
  EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, 30.0f, 1e-3);
  image->fillAmount = 0.0f;
  // The list is reused, so it is emptied first; the check below then speaks for the second build
  // alone.
  list.Clear();
  BuildDrawList(world(), engine->screen, list);
  EXPECT_TRUE(list.vertices.empty());
}

}  // namespace
