// Taps on the room: what counts as a tap, the notice, the sprays and the
// pop of a wumble, sleeping and dying wumbles, the god's ending, the advert
// after a compass, and the hearts' landing.

#include "TouchFixture.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"
#include "presentation/SystemManager.h"

#include <algorithm>

namespace {

using namespace platform;

// Each point of path is an offset in pixels from where the finger went down, not from the point
// before it: {6, 0} then {0, 0} goes out and comes back. Positive y is up. An empty path is a
// press and release in place.
struct DriftCase {
  const char* what;
  std::vector<vec2> path;
  bool tapped;
};

TEST_F(TouchTest, ATouchThatDriftsMoreThanFivePixelsIsNeverATap) {
  GameObject& wumble = AddWumble(3, 2);
  auto* motion = wumble.GetComponent<CharacterMotion>();
  // The limit is on the straight distance, not on each axis: {3, 4} is exactly 5 px and still a
  // tap, while {5, 5} is about 7.1 px and is none, though neither axis passes 5. The last row
  // shows that the furthest drift decides, not where the finger ends.
  const DriftCase cases[] = {
      {"still", {}, true},
      {"5 px right", {{5, 0}}, true},
      {"5 px diagonal", {{3, 4}}, true},
      {"5 px down", {{0, -5}}, true},
      {"6 px right", {{6, 0}}, false},
      {"6 px up", {{0, 6}}, false},
      {"7 px diagonal", {{5, 5}}, false},
      {"out 6 px and back", {{6, 0}, {0, 0}}, false},
  };
  for (const DriftCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The same wumble serves each case, so the mark of the tap before has to be cleared or a
    // refused tap would look accepted.
    motion->isTouching = false;
    Touch(kCentre, c.path);
    EXPECT_EQ(motion->isTouching, c.tapped);
    EXPECT_FALSE(touch().isMoved);  // cleared by the release
  }
}

TEST_F(TouchTest, APressThatBeganOverTheInterfaceIsNoTap) {
  GameObject& wumble = AddWumble(3, 2);
  auto* motion = wumble.GetComponent<CharacterMotion>();
  // Leaves behind whatever a finished tap leaves, at the very point used below. If the release
  // took its start from that older touch, it would look like a tap that had not moved.
  Tap();  // an earlier touch at the same point
  ASSERT_TRUE(motion->isTouching);
  motion->isTouching = false;
  GameObject* panel = world().Find("Canvas2D")->FindChild("Panel");
  // Shown at the press, gone before the release over the wumble.
  panel->SetActive(true);
  // Press and release each get a frame of their own, so the press is judged with the panel showing
  // and the release with it gone. Pushed into one frame, both would meet the same interface.
  engine->input.PushPointerDown(kCentre);
  Step();
  panel->SetActive(false);
  engine->input.PushPointerUp(kCentre);
  Step();
  EXPECT_FALSE(motion->isTouching);
  // Nothing is left over for the next touch: a plain tap counts.
  Tap();
  EXPECT_TRUE(motion->isTouching);
}

// The event system and the room's touch test share one walk of the
// interface a frame: a touch on a button stays the button's, a touch beside
// it reaches the room, as they did when each walked the interface itself. In
// a frame where the event system has told a handler something (which may
// change the interface) the touch test walks it again, so that it sees the
// interface as the handlers left it.
TEST_F(TouchTest, OneWalkOfTheInterfaceAFrameServesTheButtonsAndTheRoom) {
  GameObject& wumble = AddWumble(3, 2);
  auto* motion = wumble.GetComponent<CharacterMotion>();
  auto& button = ui::CreateUiObject(world(), "TestButton", world().Find("Canvas2D"), vec2(80.0f, 80.0f));
  button.AddComponent<ui::Image>();
  int clicks = 0;
  // The listener holds this and the click count by reference, so one listener added once follows
  // the settings of each case.
  bool hideOnClick = false;
  button.AddComponent<ui::Button>().onClick.AddListener([&] {
    ++clicks;
    if (hideOnClick) button.SetActive(false);
  });
  // Two walks mean the event system told the button something in that frame, so the touch test
  // looked again; one walk means there was no handler to tell. In the second row the button is
  // gone by the second walk of the release, so the interface is no longer hit, yet the wumble
  // stays untapped because the press began on the button.
  const struct {
    const char* what;
    bool buttonShown;
    bool hidesItself;
    bool clicked;
    bool wumbleTapped;
    bool overInterfaceAtRelease;
    uint64_t walksPressing, walksReleasing;
  } cases[] = {
      {"on the button, over the wumble", true, false, true, false, true, 2, 2},
      {"on a button that hides itself when clicked", true, true, true, false, false, 2, 2},
      {"on the room where the button is hidden", false, false, false, true, false, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    button.SetActive(c.buttonShown);
    hideOnClick = c.hidesItself;
    clicks = 0;
    motion->isTouching = false;
    // The counter is a running total, so each frame is measured as the difference from a reading
    // taken just before its input.
    uint64_t walks = ui::RaycastCount();
    engine->input.PushPointerDown(kCentre);
    Step();
    EXPECT_EQ(SystemManager::IsHitUI(), c.buttonShown);
    EXPECT_EQ(ui::RaycastCount() - walks, c.walksPressing) << "the press's frame";
    walks = ui::RaycastCount();
    engine->input.PushPointerUp(kCentre);
    Step();
    EXPECT_EQ(SystemManager::IsHitUI(), c.overInterfaceAtRelease);
    EXPECT_EQ(ui::RaycastCount() - walks, c.walksReleasing) << "the release's frame";
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    EXPECT_EQ(motion->isTouching, c.wumbleTapped);
  }
  // With no finger down nothing walks the interface.
  const uint64_t walksBefore = ui::RaycastCount();
  engine->input.PushPointerMove(kCentre);
  Step();
  EXPECT_FALSE(SystemManager::IsHitUI());
  EXPECT_EQ(ui::RaycastCount(), walksBefore);
}

// Six taps in order: the first is the notice and leaves touchCount at 0, the next four are sprays
// that raise it from 1 to 4, and the sixth pops the wumble. The 4 hearts at the end match the
// second argument of AddWumble.
TEST_F(TouchTest, AWumblePopsOnTheSixthTapIntoItsHearts) {
  GameObject& wumble = AddWumble(7, 4);
  // The pop destroys the wumble, which leaves the reference and the motion pointer dangling. After
  // the sixth tap the test may ask only this handle.
  const ObjectHandle handle(&wumble);
  auto* motion = wumble.GetComponent<CharacterMotion>();

  Tap();
  EXPECT_TRUE(motion->isTouching);
  EXPECT_EQ(motion->touchCount, 0);
  // The selection is the BODY child that was hit, not the wumble's root object.
  EXPECT_EQ(touch().selectedObject.get(), wumble.FindChild("BODY"));
  for (int spray = 1; spray <= 4; ++spray) {
    Tap();
    EXPECT_EQ(motion->touchCount, spray);
    EXPECT_TRUE(handle);
  }
  EXPECT_TRUE(Hearts().empty());

  Tap();
  EXPECT_FALSE(handle);
  EXPECT_EQ(Hearts().size(), 4u);
  EXPECT_FALSE(touch().selectedObject);
  // The new count is checked both in memory and in the saved settings, as the pop has to update
  // the two together.
  EXPECT_EQ(data().wumbleFoundCount[7], 2);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_7"), 2);
  EXPECT_TRUE(std::find(wumbles().activeWumbleList.begin(), wumbles().activeWumbleList.end(), handle) ==
              wumbles().activeWumbleList.end());
}

TEST_F(TouchTest, TheFirstTapOnASleepingWumbleOnlyQuacks) {
  GameObject& wumble = AddWumble(5, 1);
  auto* motion = wumble.GetComponent<CharacterMotion>();
  // Sleep is held in two places, the flag and the animator's state. The test sets both and steps a
  // frame before it taps.
  motion->Sleep = true;
  wumble.GetComponent<Animator>()->Play("Locomotion.Sleep");
  Step();

  Tap();
  EXPECT_TRUE(motion->isTouching);
  EXPECT_EQ(motion->touchCount, 0);
  EXPECT_TRUE(motion->Sleep);
  EXPECT_TRUE(world().FindObjectsOfType<ParticleSystem>().empty()) << "no burst";
  // Comparing the whole list also proves that no second sound plays along with the quack.
  const auto sounds = OneShotsPlaying();
  EXPECT_EQ(sounds, std::vector<std::string>{"SE_duck4"});

  // The quack stood in for the notice: isTouching was already set by it, so this tap both wakes
  // the wumble and counts as the first spray.
  Tap();
  EXPECT_FALSE(motion->Sleep) << "the next tap wakes it";
  EXPECT_EQ(motion->touchCount, 1);
}

TEST_F(TouchTest, ADyingWumbleGivesAHeartPerTapAndComesNoCloserToPopping) {
  for (const char* state : {"Locomotion.Dying", "Locomotion.Death"}) {
    SCOPED_TRACE(state);
    GameObject& wumble = AddWumble(9, 5);
    const ObjectHandle handle(&wumble);
    auto* motion = wumble.GetComponent<CharacterMotion>();
    Tap();  // noticed
    wumble.GetComponent<Animator>()->Play(state);
    Step();
    // Taken as a base so that hearts still on the screen from the first state do not disturb the
    // count of the second.
    const size_t before = Hearts().size();
    // Six taps after the notice are more than enough to pop a healthy wumble, which needs five, so
    // the living handle below shows that the dying state holds the pop back.
    for (int i = 1; i <= 6; ++i) {
      Tap();
      EXPECT_EQ(motion->touchCount, 0);
      EXPECT_EQ(Hearts().size(), before + static_cast<size_t>(i));
    }
    EXPECT_TRUE(handle);
    // Removed before the next state is tried, so that the tap at the centre meets the new wumble
    // and not this one.
    Destroy(wumble);
    Step();
  }
}

TEST_F(TouchTest, TheNewWumbleIsMarkedWhenTapped) {
  GameObject& wumble = AddWumble(4, 1);
  data().wumbleFoundCount[4] = DataManager::STATUS_NEW;
  Tap();
  EXPECT_TRUE(touch().AimingNew->ActiveSelf());
  // The mark follows the count as it stands at each tap: once the number is no longer STATUS_NEW,
  // the next tap on the same wumble hides it.
  data().wumbleFoundCount[4] = 1;
  Tap();
  EXPECT_FALSE(touch().AimingNew->ActiveSelf());
  (void)wumble;
}

struct GodCase {
  int cleared;
  bool returnEnding;
  bool ending;
};

TEST_F(TouchTest, TappingTheGodStartsTheEndingUntilTheGameIsCleared) {
  // The ending starts when the game is not cleared, or when isReturnEnding asks for it again.
  // Cleared without that flag, the god takes the tap as a plain wumble would.
  const GodCase cases[] = {{0, false, true}, {1, false, false}, {1, true, true}};
  for (const GodCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "cleared " << c.cleared << " return " << c.returnEnding);
    store().SetInt("KEY_CLEAR_GAME", c.cleared);
    wumbles().isReturnEnding = c.returnEnding;
    // A case that starts the ending leaves the text in Ending mode, which would make the next case
    // read as an ending too.
    TextManager::Instance()->textMode = TextMode::Explain;
    GameObject& god = AddWumble(36, 8);
    auto* motion = god.GetComponent<CharacterMotion>();
    Tap();
    EXPECT_EQ(god.FindChild("GOD_BODY") != nullptr, c.ending);
    EXPECT_EQ(TextManager::Instance()->textMode == TextMode::Ending, c.ending);
    // The two outcomes exclude each other: a tap that starts the ending does not also give the
    // notice.
    EXPECT_EQ(motion->isTouching, !c.ending);
    Destroy(god);
    Step();
  }
}

TEST_F(TouchTest, TheGodInItsEndingFormAnswersOneTapOnly) {
  store().SetInt("KEY_CLEAR_GAME", 0);
  AddWumble(36, 8);
  GameObject* rainbow = ItemManager::Instance()->RainbowScreen.get();
  Tap();  // the ending begins
  EXPECT_FALSE(touch().isBackGodPower);
  EXPECT_FALSE(rainbow->ActiveSelf());
  Tap();
  EXPECT_TRUE(touch().isBackGodPower);
  EXPECT_TRUE(rainbow->ActiveSelf());
  // Hidden by hand so that a third tap which still worked would be seen to bring it back.
  rainbow->SetActive(false);
  Tap();
  EXPECT_FALSE(rainbow->ActiveSelf());
}

TEST_F(TouchTest, OnlyThePopAfterANormalCompassShowsAnAdvert) {
  ItemManager::Instance()->isUseAdCompass = true;
  GameObject* notice = mainScript().IntersAdPanel.get();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first pop after the compass" : "next pop");
    AddWumble(10 + round, 1);
    // One notice, four sprays and the pop. The pop of the first round uses up the compass flag, so
    // the second round, with a fresh wumble, finds it false and shows no notice.
    for (int i = 0; i < 6; ++i) Tap();
    EXPECT_FALSE(ItemManager::Instance()->isUseAdCompass);
    EXPECT_EQ(notice->ActiveSelf(), round == 0);
    // The notice has to close by itself within this time; nothing here taps it away.
    StepSeconds(2.0);
    EXPECT_FALSE(notice->ActiveSelf());
  }
}

TEST_F(TouchTest, ATapOnTheCompassedWumbleHidesTheCompass) {
  auto& compass = world().CreateObject("CompassObj");
  auto& pointer = compass.AddComponent<PointToWumble>();
  ItemManager::Instance()->CompassObj = &compass;
  GameObject& wumble = AddWumble(2, 1);
  // The compass is hidden because the tapped wumble is its target, so the target has to be set
  // before the tap.
  pointer.targetWumble = &wumble;
  Tap();
  EXPECT_FALSE(compass.ActiveSelf());
  EXPECT_FALSE(pointer.targetWumble);
}

struct HeartCountCase {
  int value;
  size_t hearts;
};

TEST_F(TouchTest, HeartsLandInsideTheHeartArea) {
  // Zero and negative values make no hearts. The six of the last row are left alive on purpose for
  // the landing check after the loop; a last row without hearts would leave that check nothing to
  // look at.
  const HeartCountCase cases[] = {{-1, 0}, {0, 0}, {1, 1}, {6, 6}};
  for (const HeartCountCase& c : cases) {
    SCOPED_TRACE(c.value);
    for (GameObject* h : Hearts()) Destroy(*h);
    Step();
    touch().createHeart(c.value);
    Step();
    EXPECT_EQ(Hearts().size(), c.hearts);
  }
  // A little longer than the half-second flight, so the hearts have arrived when they are
  // measured.
  StepSeconds(0.6);
  const Rect area = touch().heartArea->GetComponent<ui::RectTransform>()->ScreenRect();
  // The bob may take a heart a little beyond the edge.
  const float slack = 8.0f * ui::Canvas::ScaleFactor(engine->screen);
  for (GameObject* h : Hearts()) {
    const vec2 p = ScreenOf(*h);
    EXPECT_GE(p.x, area.x - slack);
    EXPECT_LE(p.x, area.x + area.width + slack);
    EXPECT_GE(p.y, area.y - slack);
    EXPECT_LE(p.y, area.y + area.height + slack);
  }
}

// A heart starts where the template places it (units from the box's top
// left corner) and flies from there into the area.
TEST_F(TouchTest, HeartsRiseFromTheTemplatesPlace) {
  // Y grows upwards from the top edge, so -500 is 500 units below it. The second place is the
  // corner itself, where an offset wrongly added or dropped would show.
  const vec2 places[] = {{120.0f, -500.0f}, {0.0f, 0.0f}, {300.0f, -80.0f}};
  for (vec2 place : places) {
    SCOPED_TRACE(testing::Message() << place.x << ", " << place.y);
    for (GameObject* h : Hearts()) Destroy(*h);
    Step();
    touch().Heart_template->GetComponent<ui::RectTransform>()->SetAnchoredPosition(place);
    touch().createHeart(3);
    ASSERT_EQ(Hearts().size(), 3u);
    // No frame has run since the hearts were made, so they must be at the template's place
    // exactly, without a tolerance.
    for (GameObject* h : Hearts()) EXPECT_EQ(vec2(h->transform.LocalPosition()), place);
    Step();
    // One frame of the half-second flight: still close to where it began.
    for (GameObject* h : Hearts()) EXPECT_LT(glm::distance(vec2(h->transform.LocalPosition()), place), 5.0f);
    StepSeconds(0.6);
    const Rect area = touch().heartArea->GetComponent<ui::RectTransform>()->ScreenRect();
    const float slack = 8.0f * ui::Canvas::ScaleFactor(engine->screen);  // the bob
    for (GameObject* h : Hearts()) {
      const vec2 p = ScreenOf(*h);
      EXPECT_TRUE(p.x >= area.x - slack && p.x <= area.x + area.width + slack && p.y >= area.y - slack &&
                  p.y <= area.y + area.height + slack)
          << "landed at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(TouchTest, ATapOnNothingClearsTheSelection) {
  GameObject& wumble = AddWumble(3, 1);
  Tap();
  EXPECT_TRUE(touch().selectedObject);
  // Beside the wumble, which is still alive: the selection is emptied by the miss and not because
  // its object was destroyed.
  Tap(kCentre + vec2(150.0f, 0.0f));
  EXPECT_FALSE(touch().selectedObject);
  (void)wumble;
}

}  // namespace

namespace {

using namespace platform;

// Makes a half-unit box that a touch can hit. The collider is there for the touch and the renderer
// for tests that read its colour. The world owns the object; the caller gets a reference.
// Transforms are synced at once so that the physics knows the new position before the first touch
// looks for it.
GameObject& AddBox(World& w, const char* name, vec3 at) {
  auto& o = w.CreateObject(name);
  o.transform.SetPosition(at);
  o.AddComponent<BoxCollider>().size = vec3(0.5f);
  o.AddComponent<MeshRenderer>();
  PhysicsWorld::Find()->SyncTransforms();
  return o;
}

// The press halves the colour and leaves alpha at 1. The release has to restore it in both ways a
// touch can end, as a slide of 20 px, well over the tap limit, and as a real tap.
TEST_F(TouchTest, TheTelevisionDarkensWhilePressed) {
  GameObject& tv = AddBox(world(), "TvScreen", kAhead);
  auto* renderer = tv.GetComponent<MeshRenderer>();
  engine->input.PushPointerDown(kCentre);
  Step();
  EXPECT_EQ(renderer->GetMaterial().color, vec4(0.5f, 0.5f, 0.5f, 1.0f));
  engine->input.PushPointerMove(kCentre + vec2(20.0f, 0.0f));  // a slide is no tap
  Step();
  engine->input.PushPointerUp(kCentre + vec2(20.0f, 0.0f));
  Step();
  EXPECT_EQ(renderer->GetMaterial().color, vec4(1.0f));
  Tap();
  EXPECT_EQ(renderer->GetMaterial().color, vec4(1.0f));
  EXPECT_TRUE(devicePtr->openedUrls.empty()) << "no advert, no link";
}

TEST_F(TouchTest, TheSwitchTurnsTheNightLight) {
  AddBox(world(), "Switch", kAhead);
  auto& weather = *WeatherManager::Instance();
  weather.weatherTime = 23 * 60;  // night (minutes of the day)
  GameObject* roomLight = weather.roomLight.get();
  // Read instead of assumed, so the test holds whichever way the light starts: one tap flips it,
  // the second brings it back.
  const bool before = roomLight->ActiveSelf();
  Tap();
  EXPECT_NE(roomLight->ActiveSelf(), before);
  Tap();
  EXPECT_EQ(roomLight->ActiveSelf(), before);
}

}  // namespace

namespace {

using namespace platform;

// The effects alive now, by the most particles each may show.
std::vector<int> LiveEffects(World& w) {
  // Systems with no particles showing are left out. The list keeps the order of the world's
  // search, so a caller that expects several effects has to sort it first.
  std::vector<int> out;
  for (ParticleSystem* ps : w.FindObjectsOfType<ParticleSystem>())
    if (ps->ParticleCount() > 0) out.push_back(ps->maxParticles);
  return out;
}

TEST_F(TouchTest, TapsBurstTheNoticeTheSprayAndThePopAboveTheWumble) {
  GameObject& wumble = AddWumble(3, 1);
  const vec3 at = wumble.transform.Position();
  Tap();
  Step();  // an effect made in a frame starts the next
  EXPECT_EQ(LiveEffects(world()), std::vector<int>{1}) << "the notice: one mark";
  for (ParticleSystem* ps : world().FindObjectsOfType<ParticleSystem>())
    EXPECT_NEAR(ps->transform().Position().y, at.y + 0.1f, 1e-4f);
  // Long enough for the notice to end, so that the next list holds the spray alone. The wait after
  // the spray does the same for the last four taps.
  StepSeconds(2.0);
  EXPECT_TRUE(world().FindObjectsOfType<ParticleSystem>().empty()) << "spent effects are gone";
  Tap();
  Step();
  EXPECT_EQ(LiveEffects(world()), std::vector<int>{20}) << "a spray";
  StepSeconds(2.0);
  // Taps three to six: three sprays of 20 and then the pop, whose smoke is the single 1 in the
  // sorted list.
  for (int i = 0; i < 4; ++i) Tap();
  Step();
  std::vector<int> last = LiveEffects(world());
  std::sort(last.begin(), last.end());
  EXPECT_EQ(last, (std::vector<int>{1, 20, 20, 20})) << "three sprays and the pop's smoke";
}

}  // namespace
