// The room's screen controller: the one message of a start, the first-run
// guidance, the back key, the side menu, the level-up panel and what its
// closing leads to, the review request, the panels and the movie offer.

#include "state/RoomFixture.h"

#include "platform/Tween.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"
#include "presentation/SystemManager.h"

#include <optional>
#include <utility>

using namespace platform;

namespace {

using Msg = MainScript::StartUpMessage;

// Each test prepares the store, the clock or the tables first and then loads "Main", because the
// start picks its message from them during the load. BuildScreen makes the panels and handles that
// MainScript works on, and the tests read the outcome from object flags, stored keys and the open
// text rows.
class MainScriptTest : public RoomTest {
 protected:
  MainScriptTest() {
    // Explanation rows "row N", enough for every range the room starts.
    auto& explain = tables->explainData;
    // Each pass adds one entry to all six columns, so a row index is valid in every one of them.
    // The highest range the tests expect is 151 to 154, which index 160 covers.
    for (int i = 0; i <= 160; ++i) {
      explain.character.push_back("");
      explain.actionName.push_back("");
      for (auto* column : {&explain.textJa, &explain.textEn, &explain.textTw, &explain.textCn})
        column->push_back("row " + std::to_string(i));
    }
    // The lambda holds the fixture, and BuildScreen renews the fixture's blur pointer whenever it
    // runs. Tests that need their own changes use beforeScreenWakes instead of replacing this
    // hook.
    beforeWake = [this](World& w) { BuildScreen(w); };
  }

  GameObject& Make(World& w, const char* name, bool shown, GameObject* parent = nullptr) {
    GameObject& o = w.CreateObject(name, parent);
    o.SetActive(shown);
    return o;
  }

  // MainScript, ItemManager and TextManager must already exist in the world, since they are looked
  // up and used without a null check. Start states are chosen so that a later change shows: a
  // panel that a test opens starts hidden, and one that it expects to vanish starts shown.
  void BuildScreen(World& w) {
    MainScript& main = *w.FindObjectOfType<MainScript>();
    main.MainPanel = &Make(w, "MainPanel", true);
    // The side menu at its slid-in places.
    const std::pair<ObjectHandle MainScript::*, float> menu[] = {
        {&MainScript::tab_item, 5.0f},     {&MainScript::tab_zukan, 5.0f},
        {&MainScript::btn_manual, -45.0f}, {&MainScript::btn_setting, -45.0f},
        {&MainScript::btn_campos, -45.0f}, {&MainScript::sideBase, 0.0f}};
    int row = 0;
    // The name takes row before the increment and y takes it after, so the first object is "menu0"
    // at y 10 and the last is "menu5" at y 60. The different heights let the slide test prove that
    // only x moves.
    for (const auto& [field, x] : menu) {
      GameObject& o = Make(w, ("menu" + std::to_string(row)).c_str(), true, main.MainPanel.get());
      o.transform.SetLocalPosition(vec3(x, 10.0f * static_cast<float>(++row), 0.0f));
      main.*field = &o;
    }
    main.ManualPanel = &Make(w, "ManualPanel", false);
    main.SettingPanel = &Make(w, "SettingPanel", false);
    // The settings panel holds two pages, and this one starts as the visible page. The flags are
    // each object's own, so it counts as shown even while its parent is hidden.
    main.SettingContents = &Make(w, "SettingContents", true, main.SettingPanel.get());
    main.AboutThisAppContents = &Make(w, "AboutThisAppContents", false, main.SettingPanel.get());
    // The language number is also the index into Btn_Language, so the loop fills slots 1 to 4 and
    // leaves slot 0 alone.
    for (int lang = 1; lang <= 4; ++lang) {
      GameObject& b =
          Make(w, ("Btn_Language" + std::to_string(lang)).c_str(), true, main.SettingContents.get());
      b.AddComponent<ui::Image>();
      // A dark colour, because the settings test expects white on the chosen language's button
      // only. A white start would make all four look chosen.
      AddText(w, "Text", &b).color = vec4(0.2f, 0.1f, 0.0f, 1.0f);
      main.Btn_Language[static_cast<size_t>(lang)] = &b;
    }
    // The chosen button is recognised by holding this same sprite, so it has to be a real object
    // and not null.
    main.active_lang = std::make_shared<ui::Sprite>();
    main.BtnEpilogue = &Make(w, "BtnEpilogue", false, main.SettingContents.get());
    main.BtnEpilogue_Dummy = &Make(w, "BtnEpilogue_Dummy", true, main.SettingContents.get());
    main.QuitAppPanel = &Make(w, "QuitAppPanel", false);
    main.ItemPanel = &Make(w, "ItemPanel", false);
    // Both scripts share one object, so a window closed through either handle is closed for the
    // other as well.
    w.FindObjectOfType<ItemManager>()->ItemWindow = main.ItemPanel;
    main.MovieWindow = &Make(w, "MovieWindow", false);
    main.RewardAdsBtn = &Make(w, "RewardAdsBtn", false);
    main.RequestReviewPanel = &Make(w, "RequestReviewPanel", false);
    main.CreditWindow = &Make(w, "CreditWindow", false);
    main.NovelNextBtn = &Make(w, "NovelNextBtn", false);
    main.HandMark = &Make(w, "HandMark", false);
    // The guidance test expects the mark back at exactly this place once its bobbing ends, so the
    // two values must be changed together.
    main.HandMark->transform.SetLocalPosition(vec3(-160.0f, -100.0f, 0.0f));
    main.Slide = &Make(w, "Slide", false);
    // Shown from the start, unlike its neighbours, so that the test can see ShowNextBtn hide it.
    main.Hold = &Make(w, "Hold", true);
    main.Here = &Make(w, "Here", false);
    auto& camera = w.CreateObject("Main Camera");
    blur = &camera.AddComponent<BlurEffect>();
    // Off at first, so an enabled blur in a test can only come from opening the manual or the
    // settings.
    blur->SetEnabled(false);
    main.blur = blur;

    // The text box takes taps through its button over its own image.
    TextManager& text = *w.FindObjectOfType<TextManager>();
    // ShowNextBtn switches off both the button and the image's raycast target, and NextTextMain
    // restores them, so the box needs both components.
    text.NovelPanel->AddComponent<ui::Image>();
    text.NovelPanel->AddComponent<ui::Button>();

    w.CreateObject("SystemManager").AddComponent<SystemManager>();
    // Runs last, when all handles are filled, so a test can change anything built above before the
    // scripts see it.
    if (beforeScreenWakes) beforeScreenWakes(w);
  }

  // A later start of the room (the tutorial is behind the player).
  void LoadLater() {
    // Counts 0 and 1 both lead to the first-run guidance, so 2 is the lowest value that gives an
    // ordinary start.
    store().SetInt("KEY_PLAY_COUNT", 2);
    Load("Main");
  }

  // The local clock moves forward to hh:mm (of the next day when past),
  // and the day check is told that the day has not changed.
  void ClockTo(int hour, int minute) {
    const DateTime now = engine->clock().LocalNow();
    // From 23:30:20 to 02:00 this gives 120 - 1410 = -1290, and adding 1440 makes 150 minutes. The
    // jump is then 150 * 60 - 20 = 8980 seconds, which lands on 02:00:00 of the next day.
    int minutes = (hour * 60 + minute) - (now.hour * 60 + now.minute);
    if (minutes < 0) minutes += 24 * 60;
    clockPtr->Jump(minutes * 60.0 - now.second);
    // Read again after the jump, as the day may have changed. Without this write the next load
    // would see a new day and zero the message counters, and a case with a message already seen
    // would show it again.
    store().SetInt("KEY_DAY", engine->clock().LocalNow().day);
  }

  // The rows the text box was opened on, or nothing when it is closed.
  std::optional<std::pair<int, int>> OpenRows() {
    // The row numbers are read only while the panel is shown, so numbers left over from a closed
    // text do not count as open.
    TextManager* text = TextManager::Instance();
    if (!text || !text->NovelPanel->ActiveSelf()) return std::nullopt;
    return std::make_pair(text->startNo, text->endNo);
  }

  // Reads the object's own flag and ignores its parents: a page inside a hidden panel can still be
  // "on".
  static bool On(const ObjectHandle& h) { return h->ActiveSelf(); }
  MainScript& m() { return mainScript(); }

  // The key press is only queued here; the step is what lets the scripts react to it.
  void Back(Key key = Key::Escape) {
    engine->input.PushKeyDown(key);
    Step();
  }

  // Has to be set before the load, because BuildScreen calls it while the world is being made.
  std::function<void(World&)> beforeScreenWakes;
  // Not owned: it points into the world built last, so it must not be kept across another load.
  BlurEffect* blur = nullptr;
};

using Range = std::optional<std::pair<int, int>>;

// The cases fix the order of precedence: guidance, return from an ending, review thanks, then the
// hour. Inside the night or morning hours a message already seen gives None and does not fall
// through to the after-clear text, while at 04:00, outside both, that text appears.
TEST_F(MainScriptTest, AStartShowsTheFirstMessageThatApplies) {
  const struct {
    const char* what;
    MainScript::StartUpFacts facts;
    Msg expected;
  } cases[] = {
      {"first start at 02:00", {.playCount = 0, .hour = 2}, Msg::FirstRun},
      {"back from the tutorial", {.playCount = 1, .reviewUser = 1, .hour = 5}, Msg::FirstRun},
      {"rainbow ending before the review",
       {.playCount = 2, .returnEnding = 1, .reviewUser = 1},
       Msg::ReturnRainbow},
      {"back to the ending", {.playCount = 5, .returnEnding = 2, .hour = 2}, Msg::ReturnToEnding},
      {"review before the night", {.playCount = 2, .reviewUser = 1, .hour = 2}, Msg::Review},
      {"night at 01:00", {.playCount = 2, .hour = 1}, Msg::Night},
      {"night at 03:00", {.playCount = 2, .hour = 3}, Msg::Night},
      {"night already seen", {.playCount = 2, .hour = 2, .nightCount = 1, .clearGame = 1}, Msg::None},
      {"04:00 after the clear", {.playCount = 2, .hour = 4, .clearGame = 1}, Msg::AfterClear},
      {"morning at 05:00", {.playCount = 2, .hour = 5}, Msg::Morning},
      {"morning at 06:00", {.playCount = 2, .hour = 6}, Msg::Morning},
      {"morning seen, clear text due",
       {.playCount = 2, .hour = 5, .morningCount = 1, .clearGame = 1},
       Msg::None},
      {"07:00 is no morning", {.playCount = 2, .hour = 7}, Msg::None},
      {"00:00 is no night", {.playCount = 2, .hour = 0}, Msg::None},
      {"after-clear text seen", {.playCount = 2, .hour = 12, .clearGame = 1, .clearAfterText = 1}, Msg::None},
      {"review declined", {.playCount = 2, .reviewUser = 0, .hour = 12}, Msg::None},
      {"review rewarded", {.playCount = 2, .reviewUser = 2, .hour = 2}, Msg::Night},
  };
  // The choice depends on the given facts alone, so no room is loaded and the cases cannot
  // influence each other.
  for (const auto& c : cases) EXPECT_EQ(MainScript::ChooseStartUpMessage(c.facts), c.expected) << c.what;
}

TEST_F(MainScriptTest, TheFirstStartHoldsTheRoomForTheGuidance) {
  ClockTo(2, 0);  // the night message waits: the guidance comes first
  Load("Main");
  // The count stands at 2 as soon as the room is loaded, so the next start is treated as a later
  // one even if the guidance is never finished.
  EXPECT_EQ(store().GetInt("KEY_PLAY_COUNT"), 2);
  EXPECT_EQ(m().playCount, 2);
  EXPECT_EQ(OpenRows(), Range({0, 7}));
  // The night message was held back, not used up, so it is still due at a later start.
  EXPECT_EQ(store().GetInt("KEY_NIGHT_MESSAGE_COUNT"), 0);
  EXPECT_FLOAT_EQ(wumbles().countUp, 60.0f);
  EXPECT_FALSE(wumbles().Enabled());
  EXPECT_FALSE(On(m().MainPanel));
  EXPECT_TRUE(m().isMenuActive);
  // The later starts allow the banner these same 150 steps to load, so its absence here means it
  // was not shown, not that it was still on its way.
  Step(150);
  EXPECT_FALSE(BannerVisible());  // no banner on a first start
  EXPECT_TRUE(wumbles().activeWumbleList.empty());

  // The last opening row shows the "next" button and the marks, and lets the
  // taps through the text box to the room.
  m().ShowNextBtn();
  EXPECT_TRUE(On(m().NovelNextBtn));
  EXPECT_TRUE(On(m().HandMark));
  EXPECT_TRUE(On(m().Slide));
  EXPECT_FALSE(On(m().Hold));
  EXPECT_FALSE(On(m().MainPanel));
  TextManager& text = *TextManager::Instance();
  // Both are checked because an image that is still a raycast target would catch the tap even with
  // its button disabled.
  EXPECT_FALSE(text.NovelPanel->GetComponent<ui::Button>()->Enabled());
  EXPECT_FALSE(text.NovelPanel->GetComponent<ui::Image>()->raycastTarget);
  Step(30);
  EXPECT_LT(m().HandMark->transform.LocalPosition().y, -100.0f);  // bobbing

  // This call undoes what ShowNextBtn did and moves on to the second part of the guidance. The
  // room itself stays held until StartGame.
  m().NextTextMain();
  EXPECT_EQ(OpenRows(), Range({8, 15}));
  EXPECT_TRUE(On(m().MainPanel));
  EXPECT_FALSE(On(m().NovelNextBtn));
  EXPECT_FALSE(On(m().HandMark));
  EXPECT_TRUE(text.NovelPanel->GetComponent<ui::Button>()->Enabled());
  EXPECT_TRUE(text.NovelPanel->GetComponent<ui::Image>()->raycastTarget);
  // A tween left running would go on moving the mark after its reset, so the test checks that none
  // remains as well as the position.
  EXPECT_EQ(engine->tweens.Count(*m().HandMark), 0);
  EXPECT_EQ(m().HandMark->transform.LocalPosition(), vec3(-160.0f, -100.0f, 0.0f));

  m().StartGame();
  EXPECT_TRUE(wumbles().Enabled());
  Step(2);
  EXPECT_EQ(wumbles().activeWumbleList.size(), 1u);  // the first one arrives at once
}

TEST_F(MainScriptTest, WithoutTheGuidanceRowsAFirstStartLeavesTheRoomOpen) {
  // No row could ever call StartGame: the room must not wait for it.
  tables->explainData = {};
  // No play count is stored, so this is a first start. The table is emptied before the load
  // because the constructor has already filled it.
  Load("Main");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "初回ガイドのテキストが読めないため、そのまま始めます"));
  EXPECT_TRUE(wumbles().Enabled());
  EXPECT_TRUE(On(m().MainPanel));
  EXPECT_EQ(OpenRows(), std::nullopt);
}

// Each case checks the rows shown and also which keys were used up. With a review visit saved at
// 02:30 the thanks appear and the night counter stays 0, so only the message actually shown is
// marked as seen.
TEST_F(MainScriptTest, LaterStartsShowTheirOneMessage) {
  const struct {
    const char* what;
    int hour, minute;
    std::vector<std::pair<const char*, int>> saved;
    Range rows;
    std::vector<std::pair<const char*, int>> after;
  } cases[] = {
      {"night", 2, 0, {}, Range({55, 57}), {{"KEY_NIGHT_MESSAGE_COUNT", 1}}},
      {"night seen", 2, 30, {{"KEY_NIGHT_MESSAGE_COUNT", 1}}, std::nullopt, {}},
      {"review before night",
       2,
       30,
       {{"KEY_REVIEW_USER", 1}},
       Range({47, 50}),
       {{"KEY_NIGHT_MESSAGE_COUNT", 0}}},
      {"after the clear", 4, 0, {{"KEY_CLEAR_GAME", 1}}, Range({58, 63}), {{"KEY_CLEAR_AFTER_TEXT", 1}}},
      {"morning", 5, 30, {}, Range({52, 54}), {{"KEY_MORNING_MESSAGE_COUNT", 1}}},
      {"morning seen, clear due",
       5,
       0,
       {{"KEY_MORNING_MESSAGE_COUNT", 1}, {"KEY_CLEAR_GAME", 1}},
       std::nullopt,
       {{"KEY_CLEAR_AFTER_TEXT", 0}}},
      {"rainbow ending",
       12,
       0,
       {{"KEY_RETURN_ENDHING", 1}, {"KEY_REVIEW_USER", 1}},
       Range({151, 154}),
       {{"KEY_RETURN_ENDHING", 0}, {"KEY_REVIEW_USER", 1}}},
      {"midday", 12, 0, {}, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The store outlives each load, so what one case saved or the room wrote would otherwise
    // decide the next case's message.
    for (const char* key : {"KEY_NIGHT_MESSAGE_COUNT", "KEY_MORNING_MESSAGE_COUNT", "KEY_REVIEW_USER",
                            "KEY_CLEAR_GAME", "KEY_CLEAR_AFTER_TEXT", "KEY_RETURN_ENDHING"})
      store().SetInt(key, 0);
    // Going from the 05:30 case to the 05:00 one gives -30 + 1440 = 1410 minutes, which is the
    // next day. ClockTo records that day, so the counters saved below survive the load.
    ClockTo(c.hour, c.minute);
    for (const auto& [key, value] : c.saved) store().SetInt(key, value);
    LoadLater();
    EXPECT_EQ(OpenRows(), c.rows);
    for (const auto& [key, value] : c.after) EXPECT_EQ(store().GetInt(key), value) << key;
    // Unlike the first-run guidance, the text of a later start leaves the room running and the
    // main panel shown behind it.
    EXPECT_TRUE(wumbles().Enabled());
    EXPECT_TRUE(On(m().MainPanel));
  }
}

TEST_F(MainScriptTest, TheDailyMessageShowsOncePerDay) {
  ClockTo(5, 0);
  LoadLater();
  EXPECT_EQ(OpenRows(), Range({52, 54}));
  // The first load stored the counter, and neither the day nor the hour has changed, so the same
  // message is not due again.
  LoadLater();
  EXPECT_EQ(OpenRows(), std::nullopt);
  // The next morning the day check zeroes the counter.
  clockPtr->Jump(24 * 3600.0);
  // The plain jump leaves yesterday in "KEY_DAY", which ClockTo would have overwritten. This load
  // therefore finds a new day at the same morning hour.
  LoadLater();
  EXPECT_EQ(OpenRows(), Range({52, 54}));
}

TEST_F(MainScriptTest, ReturningToTheEndingHidesTheScreen) {
  store().SetInt("KEY_RETURN_ENDHING", 2);
  // The key is cleared during the load, so the return happens once and the start after it is an
  // ordinary one.
  LoadLater();
  EXPECT_TRUE(wumbles().isReturnEnding);
  EXPECT_FALSE(On(m().MainPanel));
  EXPECT_EQ(store().GetInt("KEY_RETURN_ENDHING"), 0);
  EXPECT_EQ(OpenRows(), std::nullopt);
}

TEST_F(MainScriptTest, AStartClosesThePanelsAndShowsTheBannerLater) {
  // These panels start hidden, so they are opened here first. Otherwise the checks below would
  // hold even if the start closed nothing.
  beforeScreenWakes = [](World& w) {
    MainScript& main = *w.FindObjectOfType<MainScript>();
    for (ObjectHandle* h : {&main.ManualPanel, &main.SettingPanel, &main.QuitAppPanel}) (*h)->SetActive(true);
  };
  LoadLater();
  EXPECT_FALSE(On(m().ManualPanel));
  EXPECT_FALSE(On(m().SettingPanel));
  EXPECT_FALSE(On(m().QuitAppPanel));
  EXPECT_FALSE(On(m().LevelUpPanel));
  EXPECT_EQ(engine->time.targetFrameRate, 60);
  Step(150);  // the banner loads
  EXPECT_TRUE(BannerVisible());
}

// One press handles one window, in the order settings, item window, movie window. Only with none
// of them open does the key switch the quit panel, opening it or closing it again.
TEST_F(MainScriptTest, TheBackKeyClosesTheTopmostWindowOrAsksToQuit) {
  const struct {
    const char* what;
    bool setting, item, movie, quit;
    bool settingAfter, itemAfter, movieAfter, quitAfter;
  } cases[] = {
      {"settings over the item window", true, true, false, false, false, true, false, false},
      {"item window over the movie", false, true, true, false, false, false, true, false},
      {"movie window", false, false, true, false, false, false, false, false},
      {"nothing open", false, false, false, false, false, false, false, true},
      {"quit panel open", false, false, false, true, false, false, false, false},
  };
  LoadLater();
  for (const Key key : {Key::Escape, Key::Left}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // All four flags are set for each case, so one loaded room serves the whole table and both
      // keys.
      m().SettingPanel->SetActive(c.setting);
      m().ItemPanel->SetActive(c.item);
      m().MovieWindow->SetActive(c.movie);
      m().QuitAppPanel->SetActive(c.quit);
      Back(key);
      EXPECT_EQ(On(m().SettingPanel), c.settingAfter);
      EXPECT_EQ(On(m().ItemPanel), c.itemAfter);
      EXPECT_EQ(On(m().MovieWindow), c.movieAfter);
      EXPECT_EQ(On(m().QuitAppPanel), c.quitAfter);
    }
  }
  // A frame without the key does nothing.
  Step();
  // The last case left everything closed, a state in which another press would open the quit
  // panel. If the old press were still seen, this check would notice it.
  EXPECT_FALSE(On(m().QuitAppPanel));
}

TEST_F(MainScriptTest, TheSideMenuSlidesOutAndBackWithTheBanner) {
  LoadLater();
  Step(150);  // the banner loads
  ASSERT_TRUE(BannerVisible());
  // The order must match the menu table in BuildScreen and the two arrays below: index i is
  // expected at height 10 * (i + 1).
  const ObjectHandle MainScript::*fields[] = {&MainScript::tab_item,   &MainScript::tab_zukan,
                                              &MainScript::btn_manual, &MainScript::btn_setting,
                                              &MainScript::btn_campos, &MainScript::sideBase};
  const float out[] = {-140.0f, -140.0f, 140.0f, 140.0f, 140.0f, 180.0f};
  const float in[] = {5.0f, 5.0f, -45.0f, -45.0f, -45.0f, 0.0f};
  m().PushMenu();
  // The flag flips at once while the objects need frames to arrive, so positions are compared only
  // after the steps.
  EXPECT_FALSE(m().isMenuActive);
  Step(70);
  EXPECT_FALSE(BannerVisible());
  for (size_t i = 0; i < 6; ++i) {
    const vec3 p = (m().*fields[i])->transform.LocalPosition();
    EXPECT_FLOAT_EQ(p.x, out[i]) << i;
    EXPECT_FLOAT_EQ(p.y, 10.0f * static_cast<float>(i + 1)) << i;
  }
  m().PushMenu();
  EXPECT_TRUE(m().isMenuActive);
  // Longer than the 70 steps of the way out, since the banner has to load again as well as the
  // menu slide back.
  Step(150);
  EXPECT_TRUE(BannerVisible());
  for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ((m().*fields[i])->transform.LocalPosition().x, in[i]) << i;
}

TEST_F(MainScriptTest, TheLevelUpButtonRaisesTheLevelOnlyWhenThePointsSuffice) {
  LoadLater();
  // Ten points short the button does nothing; the next ten reach the threshold exactly, which
  // shows that equality is enough.
  data().AddPointDirect(ThresholdOf(1) - 10);
  m().LevelUp();
  EXPECT_EQ(data().level, 1);
  EXPECT_FALSE(On(m().LevelUpPanel));
  data().AddPointDirect(10);
  m().LevelUp();
  EXPECT_EQ(data().level, 2);
  EXPECT_TRUE(On(m().LevelUpPanel));
}

// Levels 2 to 4 each lead to their own text. Level 5 asks for a review when no answer is stored,
// and a stored 0 or 2 keeps the request away at the higher levels tried.
TEST_F(MainScriptTest, ClosingTheLevelUpPanelLeadsToTheLevelsText) {
  const struct {
    int level;
    std::optional<int> review;  // "KEY_REVIEW_USER"; nothing: never asked
    Range rows;
    bool reviewPanel;
  } cases[] = {
      {2, std::nullopt, Range({18, 24}), false},
      {3, std::nullopt, Range({25, 31}), false},
      {4, std::nullopt, Range({32, 46}), false},
      {5, std::nullopt, std::nullopt, true},
      {6, 0, std::nullopt, false},
      {12, 2, std::nullopt, false},
      {1, std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Done before the load, because LoadLater writes the play count that this would erase. It also
    // separates "never asked", a missing key, from "declined", a stored 0.
    store().DeleteAll();
    if (c.review) store().SetInt("KEY_REVIEW_USER", *c.review);
    LoadLater();
    data().level = c.level;
    m().ShowLevelUpPanel(c.level);
    m().HideLevelUpPanel();
    EXPECT_FALSE(On(m().LevelUpPanel));
    EXPECT_FALSE(On(m().LevelUp2));
    EXPECT_FALSE(On(m().LevelUp3));
    EXPECT_FALSE(On(m().LevelUp4));
    EXPECT_EQ(OpenRows(), c.rows);
    EXPECT_EQ(On(m().RequestReviewPanel), c.reviewPanel);
  }
}

// "KEY_REVIEW_USER" moves through states: missing is never asked, 0 is declined, 1 is page visited
// with the thanks still due, and 2 is rewarded. Only 1 brings the thanks at a start, so a visit
// may raise 0 to 1 but must not turn 2 back.
TEST_F(MainScriptTest, TheReviewIsAskedOnceAndRewardedOnce) {
  const struct {
    const char* what;
    int level;
    std::optional<int> before;
    std::optional<int> after;
  } opened[] = {
      {"level 2 records nothing", 2, std::nullopt, std::nullopt},
      {"level 3 records the visit", 3, std::nullopt, 1},
      {"a declined request still counts the visit", 3, 0, 1},
      {"a reward given stays given", 7, 2, 2},
  };
  LoadLater();
  for (const auto& c : opened) {
    SCOPED_TRACE(c.what);
    store().DeleteAll();
    if (c.before) store().SetInt("KEY_REVIEW_USER", *c.before);
    data().level = c.level;
    devicePtr->openedUrls.clear();
    m().OpenRequestReviewPanel(true);
    m().OpenReviewPage();
    EXPECT_EQ(devicePtr->openedUrls, std::vector<std::string>{m().reviewPageUrl});
    EXPECT_TRUE(On(m().RequestReviewPanel));  // its own control closes it
    // Presence is checked separately from the value, because a missing key and a stored 0 mean
    // different things here.
    EXPECT_EQ(store().HasKey("KEY_REVIEW_USER"), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(store().GetInt("KEY_REVIEW_USER"), *c.after);
    }
  }

  // Dismissing: the first answer is "declined"; an answer given stays.
  store().DeleteAll();
  m().OpenRequestReviewPanel(true);
  m().OpenRequestReviewPanel(false);
  EXPECT_FALSE(On(m().RequestReviewPanel));
  ASSERT_TRUE(store().HasKey("KEY_REVIEW_USER"));
  EXPECT_EQ(store().GetInt("KEY_REVIEW_USER"), 0);
  // A visit is on record now. If dismissing the panel wrote 0 over it, the next start would no
  // longer show the thanks.
  store().SetInt("KEY_REVIEW_USER", 1);
  m().OpenRequestReviewPanel(false);
  EXPECT_EQ(store().GetInt("KEY_REVIEW_USER"), 1);

  // The reward casts the wand's rows and ends the thanks.
  m().ItemPanel->SetActive(true);
  m().useWandForReview();
  EXPECT_EQ(OpenRows(), Range({80, 83}));
  EXPECT_FALSE(On(m().ItemPanel));
  // The start-up choice skips the thanks at 2, so the wand cannot be earned again that way.
  EXPECT_EQ(store().GetInt("KEY_REVIEW_USER"), 2);
}

TEST_F(MainScriptTest, TheManualBlursTheRoomAndHidesTheScreen) {
  LoadLater();
  Step(60);
  // One method both opens and closes, so the main panel, the blur and the banner have to follow
  // the manual's new state on each call.
  m().OpenCloseManual();
  EXPECT_TRUE(On(m().ManualPanel));
  EXPECT_FALSE(On(m().MainPanel));
  EXPECT_TRUE(blur->Enabled());
  Step(2);
  EXPECT_FALSE(BannerVisible());
  m().OpenCloseManual();
  EXPECT_FALSE(On(m().ManualPanel));
  EXPECT_TRUE(On(m().MainPanel));
  EXPECT_FALSE(blur->Enabled());
  Step(150);  // the banner loads
  EXPECT_TRUE(BannerVisible());
}

TEST_F(MainScriptTest, TheSettingsMarkTheLanguageAndTheEpilogue) {
  // A clear count of 3 is included beside 1 to show that any positive count unlocks the epilogue
  // button, not just the first clear.
  const struct {
    int language;
    int cleared;
  } cases[] = {{1, 0}, {2, 1}, {3, 0}, {4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    store().SetInt("KEY_LANGUAGE", c.language);
    store().SetInt("KEY_CLEAR_GAME", c.cleared);
    LoadLater();
    m().OpenCloseSetting();
    EXPECT_TRUE(On(m().SettingPanel));
    EXPECT_FALSE(On(m().MainPanel));
    EXPECT_TRUE(blur->Enabled());
    for (int lang = 1; lang <= 4; ++lang) {
      GameObject& b = *m().Btn_Language[static_cast<size_t>(lang)];
      // All four buttons are checked for each language, so a mark left on a second button would
      // fail as well as a missing one.
      EXPECT_EQ(b.GetComponent<ui::Image>()->sprite == m().active_lang, lang == c.language) << lang;
      EXPECT_EQ(b.GetComponentInChildren<ui::Text>()->color == vec4(1.0f), lang == c.language) << lang;
    }
    EXPECT_EQ(On(m().BtnEpilogue), c.cleared > 0);
    EXPECT_EQ(On(m().BtnEpilogue_Dummy), c.cleared == 0);

    m().OpenAboutThisApp();
    EXPECT_FALSE(On(m().SettingContents));
    EXPECT_TRUE(On(m().AboutThisAppContents));
    // Closed while the second page is showing, which is what makes the check on reopening
    // meaningful.
    m().OpenCloseSetting();
    EXPECT_FALSE(On(m().SettingPanel));
    EXPECT_TRUE(On(m().MainPanel));
    EXPECT_FALSE(blur->Enabled());
    // Opening again starts on the settings page.
    m().OpenCloseSetting();
    EXPECT_TRUE(On(m().SettingContents));
    EXPECT_FALSE(On(m().AboutThisAppContents));
  }
}

TEST_F(MainScriptTest, TheCreditsCloseUnlessTheEndingIsOver) {
  LoadLater();
  m().OpenCredit();
  EXPECT_TRUE(On(m().CreditWindow));
  m().OpenCredit();
  EXPECT_FALSE(On(m().CreditWindow));
  EXPECT_EQ(OpenRows(), std::nullopt);

  // With this flag set the second call no longer closes the window: it stays up and the text opens
  // on rows 126 to 131.
  m().isClear = true;
  m().OpenCredit();
  m().OpenCredit();
  EXPECT_TRUE(On(m().CreditWindow));
  EXPECT_EQ(OpenRows(), Range({126, 131}));
}

TEST_F(MainScriptTest, TheMovieIsOfferedFromLevelFiveEveryThreeHours) {
  // Ticks are 100 nanoseconds long: 3600 seconds * 10,000,000 = 36,000,000,000. The limit of three
  // hours is thus 108,000,000,000 ticks; one tick less is refused and exactly that many is enough.
  const int64_t hour = 36000000000;
  const struct {
    const char* what;
    int level;
    std::optional<int64_t> lastOfferAgo;  // ticks before now
    bool offered;
  } cases[] = {
      {"level 4", 4, std::nullopt, false},    {"level 5, never offered", 5, std::nullopt, true},
      {"an hour ago", 5, hour, false},        {"just under three hours", 6, 3 * hour - 1, false},
      {"three hours ago", 6, 3 * hour, true},
  };
  LoadLater();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store().DeleteAll();
    data().level = c.level;
    if (c.lastOfferAgo)
      store().SetString("lastMovieTimeData", std::to_string(engine->clock().UtcNowTicks() - *c.lastOfferAgo));
    // Both are reset, since a true left by the case before would look like a new offer. No step
    // runs between storing the time and the check, so the age is exactly the one in the table.
    AdManager::Instance()->canWacthMovie = false;
    m().RewardAdsBtn->SetActive(false);
    m().CheckMovieStatus();
    EXPECT_EQ(AdManager::Instance()->canWacthMovie, c.offered);
    EXPECT_EQ(m().RewardAdsBtn->ActiveSelf(), c.offered) << "the offer's button";
  }
  // Coming back to the app checks again; going away does not.
  store().DeleteAll();
  // The level is still 6 from the last case and no offer time is stored, so an offer is due. That
  // it stays false after the pause shows that going away does not check.
  AdManager::Instance()->canWacthMovie = false;
  m().OnApplicationPause(true);
  EXPECT_FALSE(AdManager::Instance()->canWacthMovie);
  m().OnApplicationPause(false);
  EXPECT_TRUE(AdManager::Instance()->canWacthMovie);
}

TEST_F(MainScriptTest, TheViewpointsGoRoundInFours) {
  LoadLater();
  EXPECT_EQ(m().camPosNo, 0);
  // The starting 0 is left at the first change and does not come back: 4 is followed by 1.
  for (const int expected : {1, 2, 3, 4, 1, 2}) {
    m().ChangeCamPos();
    EXPECT_EQ(m().camPosNo, expected);
  }
}

TEST_F(MainScriptTest, RowsReachTheGuidanceAndFontMethodsByName) {
  LoadLater();
  GameObject& common = m().gameObject();
  common.SendMessage("ShowHere");
  EXPECT_TRUE(On(m().Here));
  Step(10);
  // BuildScreen gives this object no position, so any distance from the origin comes from the
  // bobbing.
  EXPECT_NE(m().Here->transform.LocalPosition(), vec3(0.0f));  // bobbing
  common.SendMessage("ShowHere");
  EXPECT_FALSE(On(m().Here));
  common.SendMessage("FontSizeUp50");
  EXPECT_EQ(TextManager::Instance()->NovelText->fontSize, 50);
  // The text rows name these methods as strings, so renaming one would break the rows without a
  // compile error. A result of 1 means that the name found its one receiver.
  for (const char* name :
       {"ShowNextBtn", "StartGame", "useWandForReview", "FontSizeDown", "MessageForMorning",
        "MessageForNight", "MessageForReview", "ShowBanner", "RemoveCamTarget"})
    EXPECT_EQ(common.SendMessage(name), 1) << name;
}

TEST_F(MainScriptTest, EachLevelShowsItsNote) {
  const struct {
    int level;
    bool moreWumbles, food, action;
  } cases[] = {{2, false, false, false}, {3, true, false, false},  {4, false, true, false},
               {5, false, false, false}, {6, false, false, true},  {7, true, false, false},
               {31, true, false, false}, {34, false, true, false}, {24, false, false, true},
               {40, false, false, false}};
  LoadLater();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // The panel is switched off directly, not through HideLevelUpPanel, so the notes are not
    // cleared that way between cases. Level 4 right after level 3 shows that the earlier note does
    // not linger.
    mainScript().LevelUpPanel->SetActive(false);
    mainScript().ShowLevelUpPanel(c.level);
    EXPECT_TRUE(On(mainScript().LevelUpPanel));
    EXPECT_TRUE(On(mainScript().LevelUp1));
    EXPECT_EQ(On(mainScript().LevelUp2), c.moreWumbles);
    EXPECT_EQ(On(mainScript().LevelUp3), c.food);
    EXPECT_EQ(On(mainScript().LevelUp4), c.action);
  }
}

TEST_F(MainScriptTest, TheLearnedActionSpeaksThePlayersLanguage) {
  const struct {
    int language;
    const char* text;
  } cases[] = {{1, "いねむり をおぼえました！"},
               {2, "They learned [Sleeping]"},
               {3, "他們學會了「睡覺」"},
               {4, "他们学会了「睡觉」"},
               {0, "いねむり をおぼえました！"}};
  LoadLater();
  for (const auto& c : cases) {
    // The room is not loaded again between cases, so the language has to be read when the panel is
    // shown. Language 0 gives the same Japanese text as 1.
    store().SetInt("KEY_LANGUAGE", c.language);
    mainScript().ShowLevelUpPanel(9);
    EXPECT_EQ(TextOf("LevelUp4Text"), c.text) << c.language;
  }
  EXPECT_EQ(MainScript::LearnedActionMessage(20, 2), "They learned [BreakDance]");
  EXPECT_EQ(MainScript::LearnedActionMessage(21, 2), "");
}

}  // namespace
