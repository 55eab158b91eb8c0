// Scene changes with their cover and one-second rhythm, the hearts credited
// on leaving the room, the language choice, the quit panel, the touch test
// on the interface and the fades.

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "presentation/SystemManager.h"
#include "presentation/TransitionManager.h"
#include "room/HeartScript.h"
#include "state/RoomFixture.h"

#include <cmath>
#include <string>

using namespace platform;

namespace {

// Drives scene changes, the language choice, quitting, touch tests, pop-ups and fades, and watches
// the scene, cover, hearts, banner and log. The screen flow is added to the room through
// beforeWake and to the small scenes where they are registered, so the manager and the cover
// belong to the scene now loaded. Tests load a scene, call the manager and let time pass with
// Seconds. A change from the room shows the cover and the waiting hearts at once, has the cover
// closed and the hearts paid by 0.85 s, and loads the next scene just after 1 s.
class SystemManagerTest : public RoomTest {
 protected:
  SystemManagerTest() {
    // Has to be set before a test calls Load, so that the room is built with its screen flow.
    beforeWake = [this](World& w) { AddScreenFlow(w); };
    // Small scenes to move to, each with its own screen flow.
    for (const char* name : {"Title", "Zukan", "Shop"})
      engine->scenes.Register(name, [this](World& w) {
        BuildCommon(w);
        AddScreenFlow(w);
      });
  }

  // The scene's SystemManager and TransitionManager, the cover, a heart box
  // and a quit panel (the room's layout, in small).
  void AddScreenFlow(World& w) {
    auto& system = w.CreateObject("SystemManager");
    system.AddComponent<SystemManager>();
    auto& transition = system.AddComponent<TransitionManager>();
    auto& cover = ui::CreateCanvas(w, "transitionGroup", 100);
    cover.AddComponent<ui::Image>();
    cover.AddComponent<ui::CanvasGroup>();
    // The transition manager only points at the cover, which is an object of the same world and
    // goes with it.
    transition.transitionGroup = &cover;
    w.CreateObject("HeartBox");
    // Starts hidden, so the first OpenQuitAppPanel shows it.
    w.CreateObject("QuitAppPanel").SetActive(false);
  }

  // Looked up on each call, because a scene load replaces the instance and a kept reference would
  // dangle.
  SystemManager& system() { return *SystemManager::Instance(); }
  ui::CanvasGroup& cover() {
    return *TransitionManager::Instance()->transitionGroup->GetComponent<ui::CanvasGroup>();
  }
  // The added 0.5 rounds to the nearest frame: 0.95 s gives 57.5, cut to 57. Without it a product
  // just under 57 would lose a frame.
  void Seconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
  const std::string& Scene() { return engine->scenes.ActiveScene(); }
  bool Played(const char* clip) {
    for (const auto& name : OneShotsPlaying())
      if (name == clip) return true;
    return false;
  }
};

TEST_F(SystemManagerTest, SceneChangesFollowTheTableOfMoves) {
  // The clock is saved on moves that start in the room, even the one from Main to Main that loads
  // nothing. Title to Title loads although the scene is the same.
  const struct {
    const char* from;
    const char* to;
    bool loads;
    bool savesClock;
  } cases[] = {
      {"Main", "Zukan", true, true},   {"Main", "Shop", true, true},     {"Main", "Main", false, true},
      {"Zukan", "Main", true, false},  {"Zukan", "Zukan", false, false}, {"Shop", "Main", true, false},
      {"Title", "Title", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Load(c.from);
    log.Clear();
    // Counted after Load, so that the difference is the move's own doing. The log is cleared for
    // the same reason.
    const int loads = engine->scenes.LoadCount();
    system().ChangeScean(c.to);
    EXPECT_TRUE(Played("SE_sendMessage"));
    EXPECT_EQ(log.Contains("<color=aqua>経過時間を保存</color> at ChangeScean SystemManager"), c.savesClock);
    EXPECT_EQ(log.Contains("同シーンのため遷移なし"), !c.loads);
    // 57 frames. The next 0.1 s brings the total to 63, so the load has to fall between those two
    // points.
    Seconds(0.95);
    EXPECT_EQ(engine->scenes.LoadCount(), loads);  // nothing loads before 1 s
    Seconds(0.1);
    EXPECT_EQ(engine->scenes.LoadCount(), loads + (c.loads ? 1 : 0));
    EXPECT_EQ(Scene(), c.loads ? c.to : c.from);
  }
}

TEST_F(SystemManagerTest, LeavingTheRoomSavesTheClockAndTheTimeOfLeaving) {
  Load("Main");
  wumbles().SetEnabled(false);  // hold the clock still
  wumbles().countUp = 42.0f;
  // A marker that the call must overwrite.
  store().SetString(DataManager::lastTimeData, "0");
  // The checks follow without a step, so both values must be written inside the call, although
  // this move loads nothing.
  system().ChangeScean("Main");
  EXPECT_NE(store().GetString(DataManager::lastTimeData), "0");
  EXPECT_FLOAT_EQ(store().GetFloat(DataManager::KEY_COUNTUP), 42.0f);
}

// A scene the build lacks would leave the room under a closed cover for good.
TEST_F(SystemManagerTest, AChangeToASceneThatDoesNotExistLeavesTheRoomOpen) {
  Load("Main");
  GameObject* box = world().Find("HeartBox");
  GameObject& heart = world().CreateObject("Heart", box);
  // A change that goes through switches such hearts on before paying them, so a heart still hidden
  // shows that no payment was begun.
  heart.SetActive(false);
  const int before = data().nowPoint;
  system().ChangeScean("Nowhere");
  Seconds(1.5);
  EXPECT_EQ(Scene(), "Main");
  EXPECT_FALSE(heart.ActiveSelf()) << "the heart was paid for a change that never happens";
  EXPECT_EQ(data().nowPoint, before);
  const GameObject* cover = world().Find("transitionGroup");
  EXPECT_TRUE(cover == nullptr || !cover->ActiveInHierarchy()) << "the cover closed over the room";
}

TEST_F(SystemManagerTest, HeartsLeftOnScreenAreCreditedBeforeTheNextSceneLoads) {
  Load("Main");
  GameObject* box = world().Find("HeartBox");
  // Hearts 0, 2 and 4 are active, 1 and 3 are not. All five must be shown and paid, 10 points
  // each, which makes 50.
  for (int i = 0; i < 5; ++i) world().CreateObject("Heart", box).SetActive(i % 2 == 0);
  const int before = data().nowPoint;
  system().ChangeScean("Zukan");
  for (GameObject* heart : box->Children()) EXPECT_TRUE(heart->ActiveSelf());
  // 45 frames in, nothing is paid yet; six more bring the payment while the room is still loaded,
  // ahead of the load at about frame 60.
  Seconds(0.75);
  EXPECT_EQ(data().nowPoint, before);
  Seconds(0.1);
  EXPECT_EQ(data().nowPoint, before + 50);
  EXPECT_EQ(Scene(), "Main");
  Seconds(0.2);
  EXPECT_EQ(Scene(), "Zukan");
  EXPECT_EQ(data().nowPoint, before + 50);
  // The points must be in the store too, not only in the running data.
  EXPECT_EQ(store().GetInt(DataManager::KEY_POINT), before + 50);
}

TEST_F(SystemManagerTest, ASwipedHeartOnItsWayToTheCounterIsNotPaidTwice) {
  Load("Main");
  GameObject* box = world().Find("HeartBox");
  // This heart is already being credited by its swipe, so only the other one adds its 10 points.
  world().CreateObject("Heart", box).AddComponent<HeartScript>().isSwiped = true;
  world().CreateObject("Heart", box).AddComponent<HeartScript>();
  const int before = data().nowPoint;
  system().ChangeScean("Zukan");
  system().ChangeScean("Shop");  // a second change during the wait pays nothing more
  Seconds(0.9);
  EXPECT_EQ(data().nowPoint, before + 10);
}

TEST_F(SystemManagerTest, OnlyTheRoomCreditsHearts) {
  Load("Zukan");
  GameObject* box = world().Find("HeartBox");
  // The book gets a heart in its box as well, so the scene being left is what decides that nothing
  // is paid.
  world().CreateObject("Heart", box);
  const int before = data().nowPoint;
  system().ChangeScean("Main");
  Seconds(1.5);
  EXPECT_EQ(data().nowPoint, before);
}

TEST_F(SystemManagerTest, LeavingTheRoomOrTheBookHidesTheBanner) {
  for (const char* from : {"Main", "Zukan"}) {
    SCOPED_TRACE(from);
    Load(from);
    AdManager::Instance()->ShowBanner();
    // Gives the banner time to appear. The ASSERT after it matters, since a banner that never
    // showed would pass the check for hiding.
    Seconds(2);
    ASSERT_TRUE(BannerVisible());
    system().ChangeScean("Shop");
    EXPECT_FALSE(BannerVisible());
  }
}

TEST_F(SystemManagerTest, TheCoverClosesOverItsTimeAndTheNextSceneOpensIt) {
  Load("Main");
  Seconds(1);
  EXPECT_FALSE(cover().gameObject().ActiveSelf());  // the scene has opened
  system().ChangeScean("Zukan");
  EXPECT_TRUE(cover().gameObject().ActiveSelf());
  EXPECT_TRUE(cover().blocksRaycasts);  // no touch reaches a scene being left
  // Half of the 0.8 s that the closing takes; another 0.45 s goes past its end.
  Seconds(0.4);
  EXPECT_NEAR(cover().alpha, 0.5f, 0.05f);
  Seconds(0.45);
  EXPECT_FLOAT_EQ(cover().alpha, 1.0f);
  // 1.05 s since the change, just after the load. cover() now returns the new scene's cover, not
  // the one that closed.
  Seconds(0.2);  // loaded: the new scene's cover opens
  ASSERT_EQ(Scene(), "Zukan");
  EXPECT_TRUE(cover().gameObject().ActiveSelf());
  // An opening cover lets touches through from the start, while it is still visible.
  EXPECT_FALSE(cover().blocksRaycasts);
  Seconds(0.4);
  EXPECT_LT(cover().alpha, 0.6f);
  EXPECT_GT(cover().alpha, 0.4f);
  Seconds(0.45);
  EXPECT_FALSE(cover().gameObject().ActiveSelf());
}

TEST_F(SystemManagerTest, TheTutorialStartsUncovered) {
  engine->scenes.Register("Tutorial", [this](World& w) {
    BuildTutorial(w);
    AddScreenFlow(w);
  });
  Load("Tutorial");
  // Read straight after Load, without a step: there is no opening to wait for.
  EXPECT_FALSE(TransitionManager::Instance()->transitionGroup->ActiveSelf());
}

TEST_F(SystemManagerTest, TheCoverFollowsTheGameSpeed) {
  Load("Main");
  // At half speed the waits take twice as long: 0.8 s of real time is 0.4 s of game time, so the
  // cover is half closed. At 1.9 s the game has run 0.95 s and the room is still there; at 2.1 s
  // it has run 1.05 s and the next scene is loaded.
  engine->time.timeScale = 0.5f;
  system().ChangeScean("Zukan");
  Seconds(0.8);
  EXPECT_NEAR(cover().alpha, 0.5f, 0.05f);
  Seconds(1.1);
  EXPECT_EQ(Scene(), "Main");
  Seconds(0.2);
  EXPECT_EQ(Scene(), "Zukan");
}

TEST_F(SystemManagerTest, ChoosingTheLanguageInUseDoesNothing) {
  store().SetInt(DataManager::KEY_LANGUAGE, 2);
  Load("Main");
  // Anything in the log afterwards comes from the choice itself.
  log.Clear();
  const int loads = engine->scenes.LoadCount();
  system().ChangeLanguage(2);
  EXPECT_TRUE(OneShotsPlaying().empty());
  EXPECT_TRUE(log.Lines().empty());
  Seconds(2);
  EXPECT_EQ(engine->scenes.LoadCount(), loads);
}

TEST_F(SystemManagerTest, AnotherLanguageIsSavedAndTheGameRestartsFromTheTitle) {
  store().SetInt(DataManager::KEY_LANGUAGE, 1);
  Load("Main");
  system().ChangeLanguage(3);
  // The choice is in the store at once; the title follows after the same one-second wait as any
  // scene change.
  EXPECT_EQ(store().GetInt(DataManager::KEY_LANGUAGE), 3);
  EXPECT_TRUE(Played("SE_sendMessage"));
  Seconds(1.1);
  EXPECT_EQ(Scene(), "Title");
}

TEST_F(SystemManagerTest, WithoutATitleSceneANewLanguageRebuildsTheRoom) {
  // Only the room exists.
  engine->scenes = SceneManager();
  engine->scenes.Register("Main", [this](World& w) { BuildMain(w); });
  store().SetInt(DataManager::KEY_LANGUAGE, 1);
  Load("Main");
  const int loads = engine->scenes.LoadCount();
  system().ChangeLanguage(4);
  EXPECT_EQ(store().GetInt(DataManager::KEY_LANGUAGE), 4);
  // A plain change from Main to Main logs this line and loads nothing. A new language must load
  // the room again, or its texts would keep the old one.
  EXPECT_FALSE(log.Contains("同シーンのため遷移なし"));
  Seconds(1.1);
  EXPECT_EQ(engine->scenes.LoadCount(), loads + 1);
  EXPECT_EQ(Scene(), "Main");
}

TEST_F(SystemManagerTest, TranslationPicksJapaneseFirstAndEnglishForAnyOtherNumber) {
  const struct {
    int language;
    const char* expected;
  } cases[] = {{1, "jp"}, {2, "en"}, {3, "tw"}, {4, "cn"}, {0, "en"}, {5, "en"}, {-1, "en"}};
  for (const auto& c : cases) {
    store().SetInt(DataManager::KEY_LANGUAGE, c.language);
    EXPECT_EQ(SystemManager::StringTranslationText("jp", "en", "tw", "cn"), c.expected) << c.language;
  }
}

TEST_F(SystemManagerTest, TheQuitPanelTogglesWithTheBanner) {
  Load("Main");
  AdManager::Instance()->ShowBanner();
  Seconds(2);
  GameObject* panel = nullptr;
  // The panel is inactive at this point, so the search goes through the roots with true, which
  // includes hidden objects.
  for (GameObject* root : world().Roots(true))
    if (root->name == "QuitAppPanel") panel = root;
  ASSERT_NE(panel, nullptr);
  system().OpenQuitAppPanel();
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_FALSE(BannerVisible());
  system().OpenQuitAppPanel();
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_TRUE(BannerVisible());
}

TEST_F(SystemManagerTest, QuitAppEndsTheApplication) {
  Load("Main");
  EXPECT_FALSE(devicePtr->QuitRequested());
  system().QuitApp();
  EXPECT_TRUE(devicePtr->QuitRequested());
}

TEST_F(SystemManagerTest, ATouchCountsOnTheInterfaceOnlyOverAnElementThatTakesTouches) {
  Load("Main");
  Seconds(1);  // the cover has opened
  auto& canvas = ui::CreateCanvas(world(), "TestCanvas", 5);
  auto& button = ui::CreateUiObject(world(), "Button", &canvas, vec2(100.0f, 100.0f));
  auto& image = button.AddComponent<ui::Image>();
  // The button is created without an offset and sits in the middle of the canvas, so the middle of
  // the screen hits it.
  const vec2 centre(engine->screen.width / 2.0f, engine->screen.height / 2.0f);
  const struct {
    const char* what;
    vec2 pointer;
    bool raycastTarget;
    bool touching;
    bool expected;
  } cases[] = {
      {"on the element", centre, true, true, true},
      {"beside it", vec2(5.0f, 5.0f), true, true, false},
      {"on an element that lets touches through", centre, false, true, false},
      {"over it with no finger down (a hovering mouse)", centre, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    image.raycastTarget = c.raycastTarget;
    if (c.touching)
      engine->input.PushPointerDown(c.pointer);
    else
      engine->input.PushPointerMove(c.pointer);
    // The pushed event takes effect in this frame, so IsHitUI is asked only after it.
    Step();
    EXPECT_EQ(SystemManager::IsHitUI(), c.expected);
    // The finger is lifted and a frame run, so that no touch carries over into the next row; the
    // hovering row depends on that.
    if (c.touching) engine->input.PushPointerUp(c.pointer);
    Step();
  }
}

TEST_F(SystemManagerTest, APopUpGrowsFromFourFifthsToItsOwnScale) {
  Load("Main");
  auto& panel = world().CreateObject("ItemList");
  // A scale other than 1 tells a return to the panel's own scale from a return to a fixed 1.
  // Growth starts at 2 x 0.8 = 1.6.
  panel.transform.SetLocalScale(vec3(2.0f));
  panel.SetActive(false);
  SystemManager::PopUpPanel(panel, true);
  EXPECT_TRUE(panel.ActiveSelf());
  Step();
  EXPECT_LT(panel.transform.LocalScale().x, 1.8f);
  Seconds(0.45);
  // Compared exactly: the animation must land on the stored scale, or repeated openings would let
  // the size drift.
  EXPECT_EQ(panel.transform.LocalScale(), vec3(2.0f));
  SystemManager::PopUpPanel(panel, false);
  EXPECT_FALSE(panel.ActiveSelf());
}

// A black image to dim with, and a sequence runner.
class FadeTest : public SystemManagerTest {
 protected:
  // Runs before each test body, so the image belongs to the loaded room. Loading another scene
  // would leave the pointer dangling.
  void SetUp() override {
    Load("Main");
    image = &world().CreateObject("Dimmer").AddComponent<ui::Image>();
    // Not black, so the tests can tell a fade that blackens the image from one that keeps its
    // colour.
    image->color = vec4(0.2f, 0.4f, 0.6f, 1.0f);
  }
  void Run(Task task) { system().StartCoroutine(std::move(task)); }
  ui::Image* image = nullptr;
};

TEST_F(FadeTest, DimmingEndsAtTheClearValueAndClearingSwitchesTheImageOff) {
  // Starts switched off. Dimming has to switch it on before the first wait, as the check after Run
  // comes without a step.
  image->gameObject().SetActive(false);
  Run(SystemManager::FadeBlack(&image->gameObject(), 0.3f, 0.8f, true));
  EXPECT_TRUE(image->gameObject().ActiveSelf());
  Seconds(0.15);
  // Half of the 0.3 s: 0.8 x 0.5 = 0.4.
  EXPECT_NEAR(image->color.a, 0.4f, 0.05f);
  EXPECT_EQ(vec3(image->color), vec3(0.0f));
  Seconds(0.25);
  EXPECT_FLOAT_EQ(image->color.a, 0.8f);

  Run(SystemManager::FadeBlack(&image->gameObject(), 0.3f, 0.8f, false));
  Seconds(0.15);
  EXPECT_NEAR(image->color.a, 0.4f, 0.05f);
  Seconds(0.25);
  EXPECT_FALSE(image->gameObject().ActiveSelf());
  EXPECT_EQ(image->color, vec4(0.0f, 0.0f, 0.0f, 1.0f));  // ready for the next dimming
}

TEST_F(FadeTest, ImagesFadeAfterTheirWaitKeepingTheirColour) {
  const struct {
    bool display;
    bool activeAtEnd;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display ? "in" : "out");
    // Starts in the state opposite to the one the fade should end in.
    image->gameObject().SetActive(!c.display);
    // Neither end of the fade, so a change of alpha during the wait would show.
    image->color.a = 0.7f;
    Run(SystemManager::FadeImage(&image->gameObject(), 0.5f, 0.5f, c.display));
    Seconds(0.4);
    EXPECT_FLOAT_EQ(image->color.a, 0.7f);  // still waiting
    // 0.75 s in all: the wait of 0.5 s and half of the 0.5 s fade.
    Seconds(0.35);
    EXPECT_TRUE(image->gameObject().ActiveSelf());
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    EXPECT_EQ(vec3(image->color), vec3(0.2f, 0.4f, 0.6f));
    Seconds(0.4);
    EXPECT_EQ(image->gameObject().ActiveSelf(), c.activeAtEnd);
    // Even after fading out the alpha is back at 1, so the switched-off image shows fully when it
    // is next switched on.
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
  }
}

TEST_F(FadeTest, CanvasGroupsFadeWithoutSwitchingAnything) {
  auto& group = image->gameObject().AddComponent<ui::CanvasGroup>();
  Run(SystemManager::FadeCanvasGroup(&group, 0.5f, 0.0f, true));
  // With no wait the alpha drops to 0 inside Run, before a frame passes.
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  Seconds(0.25);
  EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
  Seconds(0.4);
  EXPECT_GT(group.alpha, 0.95f);  // the last step it set

  Run(SystemManager::FadeCanvasGroup(&group, 0.5f, 0.2f, false));
  Seconds(0.1);
  EXPECT_GT(group.alpha, 0.95f);  // still waiting
  // 0.45 s in all: the wait of 0.2 s and half of the 0.5 s fade.
  Seconds(0.35);
  EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
  Seconds(0.4);
  // Fading out ends at exactly 0, while fading in is only required to come close to 1.
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_TRUE(image->gameObject().ActiveSelf());
}

// A fade whose image is destroyed half way ends with it, touching nothing
// and logging nothing; the clock of the sequences runs on.
TEST_F(FadeTest, AFadeOfAnObjectThatGoesAwayEndsQuietly) {
  for (bool display : {true, false}) {
    SCOPED_TRACE(display ? "dimming" : "clearing");
    auto& dimmer = world().CreateObject("GoingDimmer").AddComponent<ui::Image>();
    // Started on the scheduler directly, because the test needs the flag that tells when the
    // sequence has ended. Its owner is the SystemManager, which stays alive, so the end must come
    // from the lost image and not from a lost owner.
    const auto done = engine->scheduler.Start(
        SystemManager::FadeBlack(&dimmer.gameObject(), 1.0f, 0.8f, display), Ref<Component>(&system()));
    Seconds(0.2);
    ASSERT_FALSE(*done) << "a second's fade is still running";
    log.Clear();
    world().Destroy(dimmer.gameObject());
    // Two frames for the image to go and for the fade to notice.
    Step(2);
    EXPECT_TRUE(*done) << "the fade ends with its image";
    for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  }
}

}  // namespace
