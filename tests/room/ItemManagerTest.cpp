// The item window, the compass and the wands, the seven magics and the
// effects other managers apply directly.

#include "state/RoomFixture.h"

#include "platform/ads/AdNetwork.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"

#include <map>

using namespace platform;

namespace {

// Fixture for the item tests. Its hook puts stand-alone buttons, images, texts and materials into
// the world, and its helpers then hold the room still so that a test can set the clock, the
// wumbles and the readiness flags itself. A typical test calls LoadStill, sets its state, moves
// the clock with Jump, runs one check with CheckNow and reads the widgets back.
class ItemManagerTest : public RoomTest {
 protected:
  ItemManagerTest() {
    // Explanation rows "row N"; the wand's casting rows name the two halves
    // of the cast as the game's table does.
    auto& explain = tables->explainData;
    // 121 rows, numbered 0 to 120, so every range the tests expect, up to row 111, exists. Only
    // rows 80 and 83 carry an action, and row 83 has no text of its own. The four language columns
    // get the same text, so the chosen language does not alter these rows.
    for (int i = 0; i <= 120; ++i) {
      explain.character.push_back("");
      explain.actionName.push_back(i == 80 ? "RainbowMagic" : i == 83 ? "RandamMaigic" : "");
      const std::string text = i == 83 ? "" : "row " + std::to_string(i);
      for (auto* column : {&explain.textJa, &explain.textEn, &explain.textTw, &explain.textCn})
        column->push_back(text);
    }
    // Set in the constructor so that the hook is in place before a test makes its first load.
    beforeWake = [this](World& w) { BuildItems(w); };
    // A player past the first-run guidance, which holds the room's clock.
    store().SetInt("KEY_PLAY_COUNT", 2);
  }

  // The ItemManager, MainScript and SoundManager must already be in the world, since the lookups
  // are dereferenced unchecked. Everything else the item code needs is created here and wired in
  // by pointer. Tests later find some of these objects by name through ShownNow, so the name
  // strings matter as much as the pointers.
  void BuildItems(World& w) {
    auto& items = *w.FindObjectOfType<ItemManager>();
    items.ItemWindow = &w.CreateObject("ItemWindow");
    items.ItemWindow->AddComponent<ui::Image>();
    items.ItemWindow->SetActive(false);
    auto button = [&](const char* name) { return &w.CreateObject(name).AddComponent<ui::Button>(); };
    items.compassBtn = button("compassBtn");
    items.wandBtn = button("wandBtn");
    items.goldCompassBtn = button("goldCompassBtn");
    items.goldWandBtn = button("goldWandBtn");
    // Both timed buttons start disabled, so a test that finds one enabled knows that the check
    // enabled it. The gold buttons are left alone, because they are expected to be usable at any
    // time.
    items.compassBtn->SetInteractable(false);
    items.wandBtn->SetInteractable(false);
    auto image = [&](const char* name) { return &w.CreateObject(name).AddComponent<ui::Image>(); };
    items.compassImage = image("compassImage");
    items.wandImage = image("wandImage");
    items.goldCompassImage = image("goldCompassImage");
    items.goldWandImage = image("goldWandImage");
    items.compassTimerText = &AddText(w, "compassTimerText");
    items.wandTimerText = &AddText(w, "wandTimerText");
    // Creates an object that starts inactive, so that seeing it active later shows that the item
    // code turned it on.
    auto hidden = [&](const char* name) {
      GameObject& o = w.CreateObject(name);
      o.SetActive(false);
      return &o;
    };
    items.wandVideoIcon = hidden("wandVideoIcon");
    items.btnCompassBudge = hidden("btnCompassBudge");
    items.wandBadge = hidden("wandBadge");
    items.RainbowScreen = hidden("RainbowScreen");
    GameObject& compass = *hidden("CompassObj");
    auto& pointer = compass.AddComponent<PointToWumble>();
    auto& renderer = compass.AddComponent<MeshRenderer>();
    // The renderer starts off, apart from its object being inactive; the pointer test expects it
    // to be on after a frame of pointing.
    renderer.SetEnabled(false);
    pointer.pointerRenderer = &renderer;
    items.CompassObj = &compass;
    // Two separate materials, because the compass tests compare pointers to tell which compass was
    // used.
    items.compass_mat_normal = std::make_shared<Material>();
    items.compass_mat_normal->name = "normal";
    items.compass_mat_gold = std::make_shared<Material>();
    items.compass_mat_gold->name = "gold";
    auto& main = *w.FindObjectOfType<MainScript>();
    main.MainPanel = &w.CreateObject("MainPanel");
    main.MovieWindow = hidden("MovieWindow");
    SoundManager& s = *w.FindObjectOfType<SoundManager>();
    s.SE_duck0 = Clip("SE_duck0");
    s.SE_level_up = Clip("SE_level_up");
    s.SE_god = Clip("SE_god");
  }

  ItemManager& items() { return *ItemManager::Instance(); }
  ads::AdNetwork& network() { return provider().Network(); }
  TextManager& texts() { return *TextManager::Instance(); }
  PointToWumble& pointer() { return *items().CompassObj->GetComponent<PointToWumble>(); }

  // The room with its clock held still, so a test sets countUp and the
  // side-bar mark itself.
  void LoadStill() {
    // Saved settings outlast a load and a timed magic saves its code under KEY_MAGICAL_TIME, so
    // the code is cleared before each load. Otherwise a case that cast, say, code 2 would leave it
    // behind for the next case.
    store().SetInt("KEY_MAX_WUMBLE", 7);
    store().SetInt("KEY_MAGICAL_TIME", 0);
    Load("Main");
    // Has to follow the load, which supplies the component. While it is disabled, countUp keeps
    // whatever value a test gives it.
    wumbles().SetEnabled(false);
    // The start-up message is not wanted here.
    texts().CloseText();
    texts().IsShowingText = false;
  }
  // Runs the once-a-second check on the next frame.
  void CheckNow() {
    // The timer is put right at its one-second threshold, so a single frame is enough to trigger
    // the check and the game clock hardly moves. Countdown labels can then be compared to the
    // exact second.
    items().timer = 1.0f;
    Step();
  }
  // Puts n wumbles in the room by hand (the clock is held still).
  std::vector<GameObject*> AddWumbles(int n, int hearts = 3) {
    // Returns the wumbles oldest first, which is the order of activeWumbleList, so front() is the
    // one a compass should aim at. The count is set to n rather than increased, so call this once
    // per load. With n = 0 it yields an empty room with the mark hidden.
    std::vector<GameObject*> out;
    for (int i = 0; i < n; ++i) {
      GameObject& w = world().CreateObject("wumble" + std::to_string(i + 1));
      auto& motion = w.AddComponent<CharacterMotion>();
      motion.myWumbleHeart = hearts;
      // With its motion off, a wumble stays where it was put and keeps its hearts unless the code
      // under test changes them.
      motion.SetEnabled(false);
      w.transform.SetPosition(vec3(static_cast<float>(i), 0.0f, 0.0f));
      wumbles().activeWumbleList.push_back(&w);
      out.push_back(&w);
    }
    wumbles().wumbleValueNow = n;
    // The compass check takes its idea of whether anyone is in the room from this mark, so it has
    // to agree with the list.
    wumbles().apperMark->SetActive(n > 0);
    return out;
  }
  void OpenWindow() {
    items().OpenCloseItemWindow(true);
    Step();
  }
  bool WindowShown() { return items().ItemWindow->ActiveSelf(); }
  bool CompassShown() { return items().CompassObj->ActiveSelf(); }
  // The rows of the text box's current range.
  std::pair<int, int> Rows() { return {texts().startNo, texts().endNo}; }
  // The refusal arrives as a plain text and not as a row range, so a test can see it here while
  // Rows() still holds the values it had before.
  bool SaysNotReady() { return texts().nextText == ItemManager::NOT_READY_TEXT; }
};

// ------------------------------------------------------------ timers and speed

TEST_F(ItemManagerTest, TheWandTimerIsSavedAndTheCompassTimerIsNot) {
  Load("Main");
  auto& memory = static_cast<MemorySettingsStore&>(store());
  items().canUseWand = items().canUseCompass = true;
  // Moves the clock off the times set during the load, so that a reset which did nothing could not
  // pass the comparisons below.
  clockPtr->Jump(90);
  // Counts writes to the store: the compass reset must leave the number as it was, and the wand
  // reset must add exactly one.
  const int saves = memory.saves;
  items().ResetCompassTimer();
  EXPECT_FALSE(items().canUseCompass);
  EXPECT_EQ(timeManager().lastCompassTimeLong, clockPtr->UtcNowTicks());
  EXPECT_EQ(memory.saves, saves);
  items().ResetWandTimer();
  EXPECT_FALSE(items().canUseWand);
  EXPECT_EQ(timeManager().lastWandTimeLong, clockPtr->UtcNowTicks());
  EXPECT_EQ(store().GetString("lastWandTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  EXPECT_EQ(memory.saves, saves + 1);
}

TEST_F(ItemManagerTest, TheGameSpeedSetsTimeScaleAndMusicPitch) {
  Load("Main");
  items().MagicTimeSpeed(3.0f);
  EXPECT_EQ(engine->time.timeScale, 3.0f);
  EXPECT_EQ(sound().audioBGM->pitch, 3.0f);
  items().MagicTimeSpeed(1.0f);
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  EXPECT_EQ(sound().audioBGM->pitch, 1.0f);
}

TEST_F(ItemManagerTest, QuickTimeRunsTheWumbleClockThreeTimesAsFast) {
  store().SetInt("KEY_MAX_WUMBLE", 7);
  Load("Main");
  wumbles().countUp = 0.0f;
  items().MagicTimeSpeed(3.0f);
  Step(60);
  // Sixty frames are one real second, so three game seconds are expected. The tolerance is a
  // little over one frame at this speed, 3/60 = 0.05.
  EXPECT_NEAR(wumbles().countUp, 3.0f, 0.06f);
}

// The check has to count unscaled time. On scaled time it would come after about 20 frames at
// speed 3 and only after about 120 at speed 0.5, and either would break the 59 and 61 frame limits
// below.
TEST_F(ItemManagerTest, ChecksRunOncePerRealSecondWhateverTheGameSpeed) {
  LoadStill();
  for (float speed : {0.5f, 3.0f}) {
    items().MagicTimeSpeed(speed);
    items().timer = 0.0f;
    timeManager().lastWandTimeLong = clockPtr->UtcNowTicks();
    Step(59);  // just under a real second: no check yet
    EXPECT_EQ(items().wandTimerText->text, "") << speed;
    Step(2);
    // The wait is 900 seconds; one whole second has gone, leaving 899, which reads 14:59.
    EXPECT_EQ(items().wandTimerText->text, "14:59") << speed;
    // Emptied so that the next speed's "no check yet" test does not see this label.
    items().wandTimerText->text.clear();
  }
}

// ------------------------------------------------------------ the compass's state

TEST_F(ItemManagerTest, TheCompassLabelAndReadinessFollowTheClockAndTheRoom) {
  struct Case {
    const char* what;
    float countUp;
    int secondsSinceReset;
    bool wumblesInRoom;
    bool pointerShown;
    int language;
    const char* label;
    bool ready;
  };
  // The cases follow the order in which the label is decided. Below 60 on countUp it is "not yet",
  // however long ago the reset was and whoever is in the room. From 60 on, the 20-second wait
  // counts down, so 5 seconds after a reset leaves 00:15, but a shown pointer or an empty room
  // turns that into "in use". Once the wait is over, the compass becomes ready only with wumbles
  // present and no pointer; otherwise the label is not touched.
  const Case cases[] = {
      {"empty room, clock below one arrival", 59.0f, 3600, false, false, 2, "Not yet", false},
      {"the same in Japanese", 30.0f, 100, true, false, 1, "未出現", false},
      {"the same in Traditional Chinese", 0.0f, 5, false, false, 3, "沒出現", false},
      {"the same in Simplified Chinese", 0.0f, 5, false, false, 4, "没出现", false},
      {"counting down with wumbles present", 60.0f, 5, true, false, 2, "00:15", false},
      {"last second of the wait", 120.0f, 19, true, false, 2, "00:01", false},
      {"pointer shown during the wait", 60.0f, 5, true, true, 2, "In use", false},
      {"pointer shown, in Japanese", 60.0f, 5, true, true, 1, "使用中", false},
      {"room emptied during the wait", 60.0f, 5, false, false, 2, "In use", false},
      {"wait over, wumbles present", 60.0f, 20, true, false, 2, "Use", true},
      {"wait over, in Simplified Chinese", 60.0f, 25, true, false, 4, "使用", true},
      {"wait over, room empty: label stays", 60.0f, 25, false, false, 2, "stale", false},
      {"wait over, pointer shown: label stays", 60.0f, 25, true, true, 2, "stale", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadStill();
    // Set after the load, so the label has to follow the language in force when the check runs.
    store().SetInt("KEY_LANGUAGE", c.language);
    if (c.wumblesInRoom)
      AddWumbles(1);
    else
      wumbles().apperMark->SetActive(false);
    items().CompassObj->SetActive(c.pointerShown);
    wumbles().countUp = c.countUp;
    // Starts the wait at the current clock, so the jump below alone decides how many whole seconds
    // have passed.
    items().ResetCompassTimer();
    // A marker that no language uses, which tells a label left alone from one written again.
    items().compassTimerText->text = "stale";
    clockPtr->Jump(c.secondsSinceReset);
    CheckNow();
    EXPECT_EQ(items().compassTimerText->text, c.label);
    EXPECT_EQ(items().canUseCompass, c.ready);
    EXPECT_EQ(items().compassBtn->Interactable(), c.ready);
    EXPECT_EQ(ShownNow("btnCompassBudge"), c.ready);
    if (c.ready) {
      EXPECT_EQ(items().compassTimerText->color, items().brownColor);
    }
  }
}

TEST_F(ItemManagerTest, AReadyCompassStaysReadyUntilUsedAndItsBadgeGoesWithIt) {
  LoadStill();
  AddWumbles(2);
  wumbles().countUp = 120.0f;
  // Greyed by hand, so that the white expected below proves that becoming ready restores the
  // colour.
  items().compassImage->color = vec4(0.5f, 0.5f, 0.5f, 1.0f);
  clockPtr->Jump(20);
  CheckNow();
  ASSERT_TRUE(items().canUseCompass);
  EXPECT_EQ(items().compassImage->color, vec4(1.0f));
  // The room empties: the compass stays ready until it is used.
  wumbles().apperMark->SetActive(false);
  CheckNow();
  EXPECT_TRUE(items().canUseCompass);
  // A tap on a wumble restarts the wait: button, badge and label colour go.
  items().ResetCompassTimer();
  // The mark has to come back first: with the room empty during the wait the label would read "In
  // use" instead of 00:20.
  wumbles().apperMark->SetActive(true);
  CheckNow();
  EXPECT_FALSE(items().compassBtn->Interactable());
  EXPECT_FALSE(ShownNow("btnCompassBudge"));
  EXPECT_EQ(items().compassTimerText->color, vec4(1.0f));
  EXPECT_EQ(items().compassTimerText->text, "00:20");
}

// ------------------------------------------------------------ the wand's state

TEST_F(ItemManagerTest, TheWandCountsDownFifteenMinutesThenOffersItsVideo) {
  struct Case {
    int secondsSinceReset;
    const char* label;
    bool ready;
  };
  // 900 seconds less the time passed: 61 seconds leaves 839, shown as 13:59. At exactly 900 the
  // label empties and the wand is ready, and it stays so afterwards. The room is empty in all
  // these cases, so unlike the compass the wand does not depend on wumbles.
  const Case cases[] = {
      {0, "15:00", false},   {1, "14:59", false}, {61, "13:59", false},
      {899, "00:01", false}, {900, "", true},     {1200, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsSinceReset);
    LoadStill();
    items().ResetWandTimer();
    clockPtr->Jump(c.secondsSinceReset);
    CheckNow();
    EXPECT_EQ(items().wandTimerText->text, c.label);
    EXPECT_EQ(items().canUseWand, c.ready);
    EXPECT_EQ(items().wandBtn->Interactable(), c.ready);
    EXPECT_EQ(ShownNow("wandVideoIcon"), c.ready);
    EXPECT_EQ(ShownNow("wandBadge"), c.ready);
  }
}

TEST_F(ItemManagerTest, ACastPutsTheReadyWandBackToWaiting) {
  LoadStill();
  clockPtr->Jump(900);
  CheckNow();
  ASSERT_TRUE(items().canUseWand);
  EXPECT_EQ(items().wandTimerText->color, items().brownColor);
  items().ResetWandTimer();
  CheckNow();
  EXPECT_EQ(items().wandTimerText->text, "15:00");
  EXPECT_FALSE(items().wandBtn->Interactable());
  EXPECT_FALSE(ShownNow("wandVideoIcon"));
  EXPECT_FALSE(ShownNow("wandBadge"));
  EXPECT_EQ(items().wandTimerText->color, vec4(1.0f));
}

// ------------------------------------------------------------ the window

TEST_F(ItemManagerTest, TheWindowGreysTheItemsThatAreNotReadyAndHidesTheMainScreen) {
  struct Case {
    bool compassReady, wandReady;
  };
  const vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
  // All four combinations, to show that each normal item is greyed by its own flag and that the
  // gold ones keep full colour whatever the flags say.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << c.compassReady << c.wandReady);
    LoadStill();
    items().canUseCompass = c.compassReady;
    items().canUseWand = c.wandReady;
    OpenWindow();
    EXPECT_TRUE(WindowShown());
    EXPECT_FALSE(ShownNow("MainPanel"));
    EXPECT_EQ(items().compassImage->color, c.compassReady ? vec4(1.0f) : grey);
    EXPECT_EQ(items().wandImage->color, c.wandReady ? vec4(1.0f) : grey);
    EXPECT_EQ(items().goldCompassImage->color, vec4(1.0f));
    EXPECT_EQ(items().goldWandImage->color, vec4(1.0f));
    EXPECT_TRUE(items().goldCompassBtn->Interactable());
    EXPECT_TRUE(items().goldWandBtn->Interactable());
  }
  const auto sounds = OneShotsPlaying();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SE_sendMessage"), sounds.end());
  items().HideItemWindow();
  EXPECT_FALSE(WindowShown());
  EXPECT_TRUE(ShownNow("MainPanel"));
}

TEST_F(ItemManagerTest, OpeningTheWindowClosesTheMovieOffer) {
  LoadStill();
  AdManager::Instance()->ShowMovieWindow();
  // Without this the later check that the offer is hidden would pass even if it had never been
  // shown.
  ASSERT_TRUE(ShownNow("MovieWindow"));
  OpenWindow();
  EXPECT_FALSE(ShownNow("MovieWindow"));
  EXPECT_TRUE(WindowShown());
}

// ------------------------------------------------------------ using the compasses

TEST_F(ItemManagerTest, TheNormalCompass) {
  struct Case {
    const char* what;
    bool ready;
    int wumbles;
    bool pointerShown;
    bool points;    // aims at the oldest wumble
    bool notReady;  // the refusal
    int row;        // 78 when nothing to point at, else 0
    bool windowOpen;
  };
  // Readiness is tested first, and only that refusal leaves the window open. After it come the
  // empty room, which shows row 78, and a pointer already showing, which just closes the window.
  // Only the last case uses the compass up and restarts its wait.
  const Case cases[] = {
      {"not ready", false, 2, false, false, true, 0, true},
      {"ready, nobody in the room", true, 0, false, false, false, 78, false},
      {"ready, already pointing", true, 2, true, false, false, 0, false},
      {"ready with wumbles", true, 2, false, true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadStill();
    const auto list = AddWumbles(c.wumbles);
    items().CompassObj->SetActive(c.pointerShown);
    items().canUseCompass = c.ready;
    const int64_t before = timeManager().lastCompassTimeLong;
    // Separates the current time from the saved one, so a restarted wait and an untouched one give
    // different values.
    clockPtr->Jump(3);
    OpenWindow();
    // No row has number -1, so finding it afterwards means that no row range was started.
    texts().startNo = texts().endNo = -1;
    items().UseCompass();
    EXPECT_EQ(WindowShown(), c.windowOpen);
    EXPECT_EQ(SaysNotReady(), c.notReady);
    EXPECT_EQ(Rows(), c.row ? std::make_pair(c.row, c.row) : std::make_pair(-1, -1));
    EXPECT_EQ(items().isUseAdCompass, c.points);
    if (c.points) {
      EXPECT_TRUE(CompassShown());
      EXPECT_EQ(pointer().targetWumble.get(), list.front());
      EXPECT_EQ(pointer().pointerRenderer->sharedMaterial, items().compass_mat_normal);
      EXPECT_FALSE(items().canUseCompass);
      EXPECT_EQ(timeManager().lastCompassTimeLong, clockPtr->UtcNowTicks());
    } else {
      // A compass that did not point is not spent: it keeps its readiness and its old reset time.
      EXPECT_EQ(items().canUseCompass, c.ready);
      EXPECT_EQ(timeManager().lastCompassTimeLong, before);
      EXPECT_EQ(CompassShown(), c.pointerShown);
    }
  }
}

TEST_F(ItemManagerTest, TheGoldCompassPointsWithoutWaitOrAdvert) {
  struct Case {
    const char* what;
    int wumbles;
    bool pointerShown;
    bool points;
  };
  for (const Case c : {Case{"nobody in the room", 0, false, false}, Case{"already pointing", 2, true, false},
                       Case{"wumbles present", 3, false, true}}) {
    SCOPED_TRACE(c.what);
    // canUseCompass is not set here, because the gold compass must work without it.
    LoadStill();
    const auto list = AddWumbles(c.wumbles);
    items().CompassObj->SetActive(c.pointerShown);
    const int64_t before = timeManager().lastCompassTimeLong;
    OpenWindow();
    texts().startNo = texts().endNo = -1;
    items().UseGoldCompass();
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(Rows(), c.wumbles == 0 ? std::make_pair(78, 78) : std::make_pair(-1, -1));
    // This flag marks use of the normal compass, so it stays false even when the gold one points.
    // The normal compass's wait is left alone too.
    EXPECT_FALSE(items().isUseAdCompass);
    EXPECT_EQ(timeManager().lastCompassTimeLong, before);
    if (c.points) {
      EXPECT_EQ(pointer().targetWumble.get(), list.front());
      EXPECT_EQ(pointer().pointerRenderer->sharedMaterial, items().compass_mat_gold);
    }
  }
}

TEST_F(ItemManagerTest, ThePointerShowsAndTurnsToItsTargetEveryFrame) {
  LoadStill();
  auto list = AddWumbles(1);
  // AddWumbles puts the first wumble at the origin, so it is moved to give the pointer a definite
  // direction. Straight along +x the forward vector should be (1, 0, 0), and after the move to -z
  // its z should be -1.
  list[0]->transform.SetPosition(vec3(3.0f, 0.0f, 0.0f));
  items().canUseCompass = true;
  items().UseCompass();
  Step();
  EXPECT_TRUE(pointer().pointerRenderer->Enabled());
  const vec3 forward = items().CompassObj->transform.Rotation() * vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
  list[0]->transform.SetPosition(vec3(0.0f, 0.0f, -3.0f));
  Step();
  const vec3 now = items().CompassObj->transform.Rotation() * vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(now.z, -1.0f, 1e-4f);
}

// ------------------------------------------------------------ using the wands

TEST_F(ItemManagerTest, TheWandsRefuseWhileATimedMagicRuns) {
  for (const bool gold : {false, true}) {
    SCOPED_TRACE(gold ? "gold" : "normal");
    LoadStill();
    // Made ready, so that the refusal can only come from the running magic and not from the wand's
    // own wait.
    items().canUseWand = true;
    // Code 2 is the quick magic; any timed code would do, as 0 means that none is running.
    timeManager().UpdateMagicalTime(2);
    const int64_t wandBefore = timeManager().lastWandTimeLong;
    OpenWindow();
    gold ? items().UseGoldWand() : items().UseWand();
    EXPECT_EQ(Rows(), std::make_pair(76, 76));
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(timeManager().lastWandTimeLong, wandBefore);
    EXPECT_FALSE(network().Showing().has_value());
    EXPECT_FALSE(ShownNow("RainbowScreen"));
  }
}

TEST_F(ItemManagerTest, TheNormalWandRefusesWhileItWaits) {
  LoadStill();
  OpenWindow();
  items().UseWand();
  EXPECT_TRUE(SaysNotReady());
  EXPECT_TRUE(WindowShown());
  const auto sounds = OneShotsPlaying();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SE_duck0"), sounds.end());
}

TEST_F(ItemManagerTest, WithNoVideoReadyTheWandGrantsNothing) {
  LoadStill();  // the first video is still loading
  items().canUseWand = true;
  OpenWindow();
  items().UseWand();
  EXPECT_EQ(AdManager::Instance()->rewardType, RewardType::Wand);
  EXPECT_FALSE(WindowShown());
  // The next test allows the same 120 frames for the first video to load. A video that becomes
  // ready in this time must not start by itself for the earlier tap.
  Step(120);
  EXPECT_FALSE(network().Showing().has_value());
  EXPECT_FALSE(ShownNow("RainbowScreen"));
  EXPECT_EQ(timeManager().magicalTimeNo, 0);
  EXPECT_TRUE(items().canUseWand);  // still ready for another try
}

TEST_F(ItemManagerTest, AWatchedVideoCastsTheWandsMagic) {
  LoadStill();
  Step(120);  // the first video has loaded
  items().canUseWand = true;
  items().UseWand();
  // Sixteen seconds of frames with the video up. It must still be showing at the end, since it is
  // closed by hand.
  Step(16 * 60);
  ASSERT_TRUE(network().Showing().has_value());
  network().Close();
  // Half a second is 30 frames; the other ten are margin.
  Step(40);  // the reward comes half a second after the close
  EXPECT_EQ(texts().startNo, 80);
  EXPECT_TRUE(ShownNow("RainbowScreen"));
}

TEST_F(ItemManagerTest, TheGoldWandCastsAtOnceAndStartsTheNormalWandsWait) {
  LoadStill();
  // More than the 900-second wait, so the wand is ready and its later loss of readiness can be put
  // down to the cast.
  clockPtr->Jump(1000);
  CheckNow();
  ASSERT_TRUE(items().canUseWand);
  OpenWindow();
  items().UseGoldWand();
  EXPECT_FALSE(WindowShown());
  // Row 80 names the first half of the cast.
  EXPECT_TRUE(ShownNow("RainbowScreen"));
  // Row 83 draws the magic: the rainbow goes and the wand waits again.
  for (int i = 0; i < 3; ++i) {
    Step(120);
    texts().NextText();
  }
  EXPECT_FALSE(ShownNow("RainbowScreen"));
  EXPECT_FALSE(items().canUseWand);
  // Exact equality holds because the draw runs inside the last NextText and no frame follows to
  // move the clock.
  EXPECT_EQ(timeManager().lastWandTimeLong, clockPtr->UtcNowTicks());
  // The drawn magic is random, so only the lower bound is checked: the earliest range, that of the
  // snacks, begins at 84.
  EXPECT_GE(texts().startNo, 84);
}

TEST_F(ItemManagerTest, TheRainbowPausesTheMusicAndTheDrawResumesIt) {
  LoadStill();
  // The music has to be playing first, or the pause and the resume would show nothing.
  sound().PlayBGM(sound().BGM_main);
  items().RainbowMagic();
  EXPECT_TRUE(ShownNow("RainbowScreen"));
  EXPECT_FALSE(sound().audioBGM->isPlaying());
  const auto sounds = OneShotsPlaying();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SE_god"), sounds.end());
  // Called by name, as a table row's action is. The spelling must match the one in row 83.
  items().CallMethod("RandamMaigic", {});
  EXPECT_FALSE(ShownNow("RainbowScreen"));
  EXPECT_TRUE(sound().audioBGM->isPlaying());
}

// ------------------------------------------------------------ the magics

TEST_F(ItemManagerTest, EachMagicDoesWhatItSays) {
  using M = ItemManager::MagicType;
  struct Case {
    M type;
    std::pair<int, int> rows;
    int timedCode;
    int food;
    float timeScale;
    float scale;
    int hearts;  // of a wumble of 3 hearts in the room
  };
  // The two snack magics act at once, so their timed code is 0 and they only add food. The other
  // five save codes 1 to 5 and change either the speed or the size. Of the three sizes, only the
  // two large ones raise the hearts of a wumble that had 3.
  const Case cases[] = {
      {M::Snacks, {84, 86}, 0, 50, 1.0f, 1.0f, 3},    {M::ManySnacks, {87, 89}, 0, 100, 1.0f, 1.0f, 3},
      {M::Slow, {90, 93}, 1, 0, 0.5f, 1.0f, 3},       {M::Quick, {94, 97}, 2, 0, 3.0f, 1.0f, 3},
      {M::Small, {98, 101}, 3, 0, 1.0f, 0.4f, 3},     {M::Big, {102, 106}, 4, 0, 1.0f, 5.0f, 6},
      {M::Biggest, {107, 111}, 5, 0, 1.0f, 20.0f, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ItemManager::MagicName(c.type));
    store().SetInt("KEY_LEVEL", 10);
    LoadStill();
    const auto list = AddWumbles(1, 3);
    // Compared as a difference, so food already in the box after the load does not count.
    const size_t foodBefore = timeManager().foodBox->Children().size();
    items().CastMagic(c.type);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(timeManager().magicalTimeNo, c.timedCode);
    EXPECT_EQ(store().GetInt("KEY_MAGICAL_TIME"), c.timedCode);
    EXPECT_EQ(timeManager().foodBox->Children().size() - foodBefore, static_cast<size_t>(c.food));
    EXPECT_EQ(engine->time.timeScale, c.timeScale);
    EXPECT_EQ(wumbles().wumbleScale, c.scale);
    EXPECT_EQ(list[0]->transform.LocalScale(), vec3(c.scale));
    EXPECT_EQ(list[0]->GetComponent<CharacterMotion>()->myWumbleHeart, c.hearts);
    // Puts the speed back so that a slow or quick case does not carry over into the next one.
    items().MagicTimeSpeed(1.0f);
  }
}

TEST_F(ItemManagerTest, TheSizeMagicKeepsWumblesInsideTheRoomAndItsHeartsAfterItEnds) {
  struct Case {
    vec3 at;
    float x, z;
  };
  // Positions outside are pulled to the nearest limit, x to between -7 and 7 and z to between -8.5
  // and 7.5, each axis separately: (-9, -10) becomes (-7, -8.5), while (2, 9) keeps its x. The
  // last wumble is already inside and must not move.
  const Case cases[] = {{{9.0f, 0.0f, 0.0f}, 7.0f, 0.0f},
                        {{-9.0f, 1.0f, -10.0f}, -7.0f, -8.5f},
                        {{2.0f, 0.0f, 9.0f}, 2.0f, 7.5f},
                        {{1.0f, 0.0f, 1.0f}, 1.0f, 1.0f}};
  LoadStill();
  auto list = AddWumbles(4, 3);
  for (size_t i = 0; i < list.size(); ++i) list[i]->transform.SetPosition(cases[i].at);
  items().MagicScale(5.0f);
  for (size_t i = 0; i < list.size(); ++i) {
    const vec3 p = list[i]->transform.Position();
    EXPECT_EQ(p.x, cases[i].x) << i;
    EXPECT_EQ(p.z, cases[i].z) << i;
  }
  items().MagicScale(1.0f);
  EXPECT_EQ(list[0]->transform.LocalScale(), vec3(1.0f));
  // The big size raised the hearts from 3 to 6; going back to normal size undoes the scale only.
  EXPECT_EQ(list[0]->GetComponent<CharacterMotion>()->myWumbleHeart, 6);
  EXPECT_EQ(wumbles().wumbleScale, 1.0f);
}

TEST_F(ItemManagerTest, TheDrawFollowsTheWeights) {
  // 30:5:20:5:30:20:10 of 120, over many seeded draws.
  Random random(1234);
  std::map<ItemManager::MagicType, int> drawn;
  // A thousand draws for each of the 120 weight points, so a weight of 5 should come up about 5000
  // times, a share of 0.042. The largest shares, 30 of 120, have a standard deviation near
  // 0.00125, which the 0.006 tolerance covers more than four times.
  const int draws = 120000;
  for (int i = 0; i < draws; ++i)
    ++drawn[ProbabilityCalclator::DetermineFromDict(ItemManager::MagicWeights(), random)];
  for (const auto& [type, weight] : ItemManager::MagicWeights())
    EXPECT_NEAR(drawn[type] / static_cast<double>(draws), weight / 120.0, 0.006)
        << ItemManager::MagicName(type);
}

}  // namespace
