// The player's progression: the start-up load, points and their display,
// level-ups with releases and draws, the day check and the save points.

#include "state/RoomFixture.h"

#include <limits>
#include <set>

using namespace platform;

namespace {

// Both helpers act on the live data() object, so the tests that use them call Load first.
class DataManagerTest : public RoomTest {
 protected:
  // Gives the points for the current level and presses the level-up button.
  void LevelUpOnce() {
    // The threshold is read for the level held before the press. Balance and displayed balance are
    // set together, so no frames are needed for the display to climb, and an exact payment leaves
    // 0 points behind.
    data().nowPoint = data().instantPoint = ThresholdOf(data().level);
    data().AddLevel();
  }
  // Counts the wumbles in one state: -100 is not yet released, -1 released but not drawn, 0 drawn
  // but not found, and 1 or more is the number of times found. Slot 0 of the array is no wumble,
  // so the loop starts at 1.
  int CountStatus(int status) {
    int n = 0;
    for (int i = 1; i <= 40; ++i) n += data().wumbleFoundCount[i] == status;
    return n;
  }
};

// Load meets an empty store here, so everything read back was written by the start-up itself.
// Wumble 1 begins as found once and the other 39 as not released.
TEST_F(DataManagerTest, AFirstStartWritesEveryDefault) {
  Load("Main");
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_1"), 1);
  for (int n = 2; n <= 40; ++n) {
    ASSERT_TRUE(store().HasKey("KEY_WUMBLE_" + std::to_string(n))) << n;
    EXPECT_EQ(store().GetInt("KEY_WUMBLE_" + std::to_string(n)), -100) << n;
  }
  EXPECT_EQ(store().GetInt("KEY_LEVEL"), 1);
  EXPECT_EQ(store().GetInt("KEY_MAX_WUMBLE"), 1);
  EXPECT_EQ(store().GetFloat("SETTING_BGM_VOLUME"), 10.0f);
  EXPECT_EQ(store().GetFloat("SETTING_SE_VOLUME"), 10.0f);
  EXPECT_EQ(store().GetInt("KEY_LANGUAGE"), 1);  // the fake device speaks Japanese
  // These two keys stay absent after a first start, yet the fields they feed still hold 0 points
  // and newest wumble 1, as checked below.
  EXPECT_FALSE(store().HasKey("KEY_POINT"));
  EXPECT_FALSE(store().HasKey("KEY_NEWEST_WUMBLE"));
  const std::string code = store().GetString("MY_CODE");
  // The length has to be settled first: find_first_not_of also returns npos for an empty string,
  // so the character check alone would accept a missing code.
  ASSERT_EQ(code.size(), 8u);
  EXPECT_EQ(code.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  EXPECT_EQ(data().level, 1);
  EXPECT_EQ(data().nowPoint, 0);
  EXPECT_EQ(data().instantPoint, 0);
  EXPECT_EQ(data().NewestWumbleNo, 1);
  EXPECT_EQ(wumbles().maxWumble, 1);
}

TEST_F(DataManagerTest, TheLanguageIndexFollowsTheSystemLanguage) {
  const struct {
    SystemLanguage system;
    // The number expected under KEY_LANGUAGE. Plain Chinese, which names neither script, ends at 2
    // just like Other.
    int index;
  } cases[] = {{SystemLanguage::Japanese, 1},
               {SystemLanguage::English, 2},
               {SystemLanguage::ChineseTraditional, 3},
               {SystemLanguage::ChineseSimplified, 4},
               {SystemLanguage::Chinese, 2},
               {SystemLanguage::Other, 2}};
  for (const auto& c : cases) {
    // A stored language wins over the device, so the value left by the previous case has to go or
    // each later case would read the first answer again.
    store().DeleteAll();
    devicePtr->language = c.system;
    // The state loads once per run, guarded by this static flag. Clearing it makes the component
    // added next behave as the first one. The check follows without a Step, so the load must be
    // finished when AddComponent returns.
    DataManager::created = false;
    world().CreateObject("data").AddComponent<DataManager>();
    EXPECT_EQ(store().GetInt("KEY_LANGUAGE"), c.index) << SystemLanguageName(c.system);
  }
}

// An English device would give 2, so finding 3 afterwards shows that the stored choice was neither
// replaced nor recomputed.
TEST_F(DataManagerTest, AStoredLanguageIsKept) {
  store().SetInt("KEY_LANGUAGE", 3);
  devicePtr->language = SystemLanguage::English;
  Load("Main");
  EXPECT_EQ(store().GetInt("KEY_LANGUAGE"), 3);
}

// All keys are set before Load because the start-up is the moment they are read. KEY_WUMBLE_4 is
// left out on purpose: a missing status is read as -100 even when other wumbles have one.
TEST_F(DataManagerTest, TheSavedStateIsLoaded) {
  store().SetInt("KEY_LEVEL", 12);
  store().SetInt("KEY_POINT", 345);
  store().SetInt("KEY_WUMBLE_1", 7);
  store().SetInt("KEY_WUMBLE_2", -1);
  store().SetInt("KEY_WUMBLE_3", 0);
  store().SetInt("KEY_NEWEST_WUMBLE", 3);
  store().SetInt("KEY_MAX_WUMBLE", 4);
  store().SetString("MY_CODE", "abc12345");
  Load("Main");
  EXPECT_EQ(data().level, 12);
  EXPECT_EQ(data().nowPoint, 345);
  EXPECT_EQ(data().instantPoint, 345);
  EXPECT_EQ(data().wumbleFoundCount[1], 7);
  EXPECT_EQ(data().wumbleFoundCount[2], -1);
  EXPECT_EQ(data().wumbleFoundCount[3], 0);
  EXPECT_EQ(data().wumbleFoundCount[4], -100);
  EXPECT_EQ(data().NewestWumbleNo, 3);
  EXPECT_EQ(wumbles().maxWumble, 4);
  EXPECT_EQ(store().GetString("MY_CODE"), "abc12345");
}

// A save edited by hand or damaged on the disk: what is read is brought back
// into the range play can reach, and no sum wraps round 32 bits.
TEST_F(DataManagerTest, SavedValuesAreKeptInTheirRanges) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  const struct {
    const char* key;
    // What the store holds before the load, with the corrected value in the next field. Statuses
    // such as -50 and -2 lie between the valid -100 and -1 and fall back to -100, while -1 and the
    // largest count are kept as they are.
    int32_t saved;
    int32_t read;
  } cases[] = {
      {"KEY_LEVEL", 9999, 40},    {"KEY_POINT", -5, 0},          {"KEY_MAX_WUMBLE", 99, 7},
      {"KEY_PLAY_COUNT", -3, 0},  {"KEY_NEWEST_WUMBLE", 41, 40}, {"KEY_WUMBLE_2", -50, -100},
      {"KEY_WUMBLE_3", -2, -100}, {"KEY_WUMBLE_4", -1, -1},      {"KEY_WUMBLE_5", kTop, kTop},
      {"KEY_COMPASS_RANK", 9, 3}, {"KEY_WAND_USECOUNT", -9, 0},
  };
  for (const auto& c : cases) store().SetInt(c.key, c.saved);
  store().SetFloat("SETTING_BGM_VOLUME", 1e9f);
  // NaN compares false with every bound, so an ordinary range comparison would not catch it. It
  // has to come back as 10, the value a first start writes.
  store().SetFloat("SETTING_SE_VOLUME", std::numeric_limits<float>::quiet_NaN());
  Load("Main");
  // The store is read here and not only the fields, so a corrected value must also have been
  // written back.
  for (const auto& c : cases) EXPECT_EQ(store().GetInt(c.key), c.read) << c.key;
  EXPECT_EQ(data().level, 40);
  EXPECT_EQ(wumbles().maxWumble, 7);
  EXPECT_EQ(data().wumbleFoundCount[2], -100);
  EXPECT_EQ(store().GetFloat("SETTING_BGM_VOLUME"), 10.0f);
  EXPECT_EQ(store().GetFloat("SETTING_SE_VOLUME"), 10.0f);
}

TEST_F(DataManagerTest, LowLevelsAreRaisedToTheFirst) {
  for (int32_t level : {0, -5, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(level);
    // A new store for each level keeps the result of one pass from hiding a failure in the next.
    // ClampSavedValues is static and takes the store, so no scene has to be loaded.
    MemorySettingsStore fresh;
    fresh.SetInt("KEY_LEVEL", level);
    DataManager::ClampSavedValues(fresh);
    EXPECT_EQ(fresh.GetInt("KEY_LEVEL"), 1);
  }
}

TEST_F(DataManagerTest, SumsStopAtTheTopOfTheRange) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  store().SetInt("KEY_POINT", kTop);
  store().SetInt("KEY_WUMBLE_1", kTop);
  Load("Main");
  // The balance already stands at the 32-bit maximum, so adding even one point would wrap to a
  // negative number without the stop.
  data().AddPoint_invoke();
  EXPECT_EQ(data().nowPoint, kTop);
  EXPECT_EQ(store().GetInt("KEY_POINT"), kTop);
  data().AddPointDirect(1000000);
  EXPECT_EQ(data().nowPoint, kTop);
  // Removing a negative amount is an addition: 2147483647 + 2147483648 is 4294967295, beyond 32
  // bits. The smallest int cannot be negated in 32 bits either, so the balance has to stay at the
  // top.
  data().RemovePoint(std::numeric_limits<int32_t>::min());
  EXPECT_EQ(data().nowPoint, kTop);
  // Taking more than the balance leaves nothing, never a debt.
  data().nowPoint = 5;
  // The first call works out to 5 - 2147483647 and the second to 0 - 2147483647. Both fit in 32
  // bits, so it takes a floor at 0 and not just overflow handling to pass.
  data().RemovePoint(kTop);
  data().RemovePoint(kTop);
  EXPECT_EQ(data().nowPoint, 0);
  EXPECT_EQ(data().instantPoint, 0);
  EXPECT_EQ(store().GetInt("KEY_POINT"), 0);
  EXPECT_EQ(DataManager::AddSaturated(kTop, 1), kTop);
  EXPECT_EQ(DataManager::AddSaturated(std::numeric_limits<int32_t>::min(), -1),
            std::numeric_limits<int32_t>::min());
  EXPECT_EQ(DataManager::AddSaturated(40, 2), 42);
}

// The address taken after the first load is compared after two scene changes, so the same object
// must live on. A second DataManager beside it would show in the count of 1.
TEST_F(DataManagerTest, TheStateLoadsOncePerRunAndSurvivesSceneChanges) {
  Load("Main");
  DataManager* first = &data();
  first->AddPointDirect(500);
  store().SetInt("KEY_POINT", 0);  // a reload would read this
  Load("Zukan");
  Load("Main");
  Step();
  EXPECT_EQ(&data(), first);
  EXPECT_EQ(data().nowPoint, 500);
  EXPECT_EQ(world().FindObjectsOfType<DataManager>().size(), 1u);
  EXPECT_TRUE(log.Contains("<color=yellow>DataManagerのAwake(前シーンからのデータ保持)</color>"));
}

TEST_F(DataManagerTest, TheDisplayedBalanceClimbsInSteps) {
  const struct {
    // Gap between the real and the displayed balance before one frame. The cases sit on both sides
    // of each limit: 100 still climbs by 1 and 101 by 10, 1000 by 10 and 1001 by 100.
    int difference;
    int step;
  } cases[] = {{1, 1}, {100, 1}, {101, 10}, {1000, 10}, {1001, 100}, {50000, 100}};
  Load("Main");
  for (const auto& c : cases) {
    // Starting from 5 tells a step from an absolute value: with a gap of 101 the display goes from
    // 5 to 15 while the balance is 106.
    data().instantPoint = 5;
    data().nowPoint = 5 + c.difference;
    Step();
    EXPECT_EQ(data().instantPoint, 5 + c.step) << c.difference;
  }
  data().nowPoint = 3;
  data().instantPoint = 8;  // a decrease is never climbed
  Step();
  EXPECT_EQ(data().instantPoint, 8);
}

TEST_F(DataManagerTest, TheDisplayShowsPointsAndTheLevelUpButtonAtTheThreshold) {
  Load("Main");
  data().nowPoint = ThresholdOf(1);
  // With a gap of 2 the display climbs by 1 a frame. The balance is at the threshold from the
  // start, yet the button stays hidden until the second frame, because it follows the displayed
  // points.
  data().instantPoint = ThresholdOf(1) - 2;
  Step();
  EXPECT_EQ(TextOf("pointText"), std::to_string(ThresholdOf(1) - 1) + "pt");
  EXPECT_FALSE(mainScript().levelUpBtn->ActiveSelf());
  Step();
  EXPECT_EQ(TextOf("pointText"), std::to_string(ThresholdOf(1)) + "pt");
  EXPECT_TRUE(mainScript().levelUpBtn->ActiveSelf());
  // A timed magic hides it.
  timeManager().magicalTimeNo = 1;
  data().RenewPointInfo();
  EXPECT_FALSE(mainScript().levelUpBtn->ActiveSelf());
}

TEST_F(DataManagerTest, TheTutorialShowsItsOwnPointsText) {
  Load("Tutorial");
  data().instantPoint = 42;
  data().RenewPointInfo();
  EXPECT_EQ(TextOf("tutorialPointText"), "42pt");
}

// Frames run at 60 a second, so 0.8 s is 48 of them. The first award falls between frames 47 and
// 49; the second, asked for at frame 30, falls between 76 and 79. The calls overlap, and neither
// restarts nor swallows the other.
TEST_F(DataManagerTest, EachCollectedHeartAddsTenPointsAfterEightTenths) {
  Load("Main");
  data().AddPoint();
  Step(30);  // 0.5 s
  data().AddPoint();
  Step(17);  // 0.78 s after the first
  EXPECT_EQ(data().nowPoint, 0);
  Step(2);
  EXPECT_EQ(data().nowPoint, 10);
  EXPECT_EQ(store().GetInt("KEY_POINT"), 10);
  Step(27);  // the second is due 0.8 s after its own call
  EXPECT_EQ(data().nowPoint, 10);
  Step(3);
  EXPECT_EQ(data().nowPoint, 20);
  EXPECT_EQ(store().GetInt("KEY_POINT"), 20);
}

TEST_F(DataManagerTest, AddPointDirectFlushesAndRemovePointSetsTheDisplay) {
  Load("Main");
  // The save counter belongs to the in-memory store, hence the cast. It is unchecked, so it holds
  // only while the fixture supplies a MemorySettingsStore. Reading the counter after Load leaves
  // start-up saves out of the comparison.
  auto& memory = static_cast<MemorySettingsStore&>(store());
  const int saves = memory.saves;
  data().AddPointDirect(1000);
  EXPECT_EQ(store().GetInt("KEY_POINT"), 1000);
  EXPECT_EQ(memory.saves, saves + 1);
  data().RemovePoint(300);
  EXPECT_EQ(data().nowPoint, 700);
  // No frame has passed since the 1000 points were added, so the display gets to 700 by being set,
  // not by climbing. The key is written as well, but the save count stays put: RemovePoint leaves
  // the flush to a later save.
  EXPECT_EQ(data().instantPoint, 700);
  EXPECT_EQ(store().GetInt("KEY_POINT"), 700);
  EXPECT_EQ(memory.saves, saves + 1);
}

// AddLevel is called directly, past the hidden button, so it must check the balance itself before
// it touches level, points, releases or the panel.
TEST_F(DataManagerTest, ALevelUpOnePointShortChangesNothing) {
  Load("Main");
  data().nowPoint = data().instantPoint = ThresholdOf(1) - 1;
  data().AddLevel();
  EXPECT_EQ(data().level, 1);
  EXPECT_EQ(data().nowPoint, ThresholdOf(1) - 1);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_2"), -100);
  EXPECT_FALSE(mainScript().LevelUpPanel->ActiveSelf());
}

TEST_F(DataManagerTest, ALevelUpSpendsTheThresholdAndOpensThePanel) {
  Load("Main");
  AdManager::Instance()->ShowBanner();
  Step(100);  // the banner loads
  ASSERT_TRUE(BannerVisible());
  // Music has to be playing first, or the pause under the jingle could not be observed.
  sound().PlayBGM(sound().BGM_main);
  // Moves the clock away from the time of the load, so that the saved level-up time can only match
  // if it was taken at the press.
  clockPtr->Jump(30);
  // Five points more than needed show that the threshold is subtracted and the balance not simply
  // cleared.
  data().nowPoint = data().instantPoint = ThresholdOf(1) + 5;
  data().AddLevel();
  EXPECT_EQ(data().level, 2);
  EXPECT_EQ(store().GetInt("KEY_LEVEL"), 2);
  EXPECT_EQ(data().nowPoint, 5);
  EXPECT_EQ(data().instantPoint, 5);
  EXPECT_FALSE(BannerVisible());
  EXPECT_EQ(sound().audioSE->clip, sound().SE_levelup);
  EXPECT_TRUE(sound().audioSE->isPlaying());
  EXPECT_TRUE(sound().audioBGM->isPaused());  // paused under the jingle
  EXPECT_EQ(TextOf("levelText"), "02");
  EXPECT_EQ(TextOf("nextPointText"), "Next " + std::to_string(ThresholdOf(2)) + "pt");
  EXPECT_EQ(TextOf("levelUpText"), std::to_string(ThresholdOf(2)) + "pt");
  EXPECT_FALSE(mainScript().levelUpBtn->ActiveSelf());
  EXPECT_TRUE(mainScript().LevelUpPanel->ActiveSelf());
  EXPECT_EQ(store().GetString("lastLevelUpTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  // Level 2 releases 2 and 3 and draws one of them.
  const int drawn = data().NewestWumbleNo;
  // An ASSERT because the number is used as an index and in a key below, and because 5 - drawn
  // names the other wumble only for 2 and 3.
  ASSERT_TRUE(drawn == 2 || drawn == 3) << drawn;
  EXPECT_EQ(data().wumbleFoundCount[drawn], 0);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_" + std::to_string(drawn)), 0);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_" + std::to_string(5 - drawn)), -1);
  EXPECT_EQ(store().GetInt("KEY_NEWEST_WUMBLE"), drawn);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, std::to_string(drawn) + "番わんぶるを選出"));
}

// Only the level is stored, so every wumble but the first is still at -100 and nothing from
// earlier levels is waiting. The draw can therefore only take one of the seven that level 10
// releases.
TEST_F(DataManagerTest, ReachingLevelTenReleasesItsSevenAndDrawsOne) {
  store().SetInt("KEY_LEVEL", 9);
  Load("Main");
  LevelUpOnce();
  const std::set<int> released{10, 16, 25, 26, 27, 28, 29};
  int drawn = 0;
  for (int n : released) {
    const int status = store().GetInt("KEY_WUMBLE_" + std::to_string(n));
    EXPECT_TRUE(status == -1 || status == 0) << n;
    // If none of the seven were drawn, this would stay 0, which is not in the set, and the check
    // after the loop would fail.
    if (status == 0) drawn = n;
  }
  EXPECT_TRUE(released.contains(drawn));
  EXPECT_EQ(data().NewestWumbleNo, drawn);
}

TEST_F(DataManagerTest, PlayingThroughEveryLevelReleasesAndDrawsAsTheTablesSay) {
  Load("Main");
  std::set<int> drawnSoFar;
  for (int next = 2; next <= 40; ++next) {
    LevelUpOnce();
    ASSERT_EQ(data().level, next);
    const int drawn = data().NewestWumbleNo;
    // insert reports false for a number already in the set, so a repeat is caught at the level
    // where it happens. From level 30 on, the draw is fixed: each level gives the wumble of its
    // own number.
    EXPECT_TRUE(drawnSoFar.insert(drawn).second) << "drawn twice: " << drawn;
    EXPECT_EQ(data().wumbleFoundCount[drawn], 0);
    if (next >= 30) {
      EXPECT_EQ(drawn, next);
    }
    // The wumble is found before the next level, as in play.
    data().wumbleFoundCount[drawn] = 1;
    // Starts at 1 and grows by one for each limit reached, since a true comparison counts as 1.
    // Level 12 has passed 3, 7 and 12 and gives 4; from level 31 on it is 7, the same top that a
    // saved value is clamped to.
    const int expectedMax =
        1 + (next >= 3) + (next >= 7) + (next >= 12) + (next >= 18) + (next >= 25) + (next >= 31);
    EXPECT_EQ(wumbles().maxWumble, expectedMax) << next;
    EXPECT_EQ(store().GetInt("KEY_MAX_WUMBLE"), expectedMax) << next;
  }
  // After 39 level-ups no wumble may be left unreleased or waiting for its draw.
  EXPECT_EQ(CountStatus(-100), 0);
  EXPECT_EQ(CountStatus(-1), 0);
  EXPECT_FALSE(log.Contains("SelectNewWumble関数を強制終了"));
  // At the top the button never shows and a stray press changes nothing.
  data().nowPoint = data().instantPoint = 1'000'000;
  data().RenewPointInfo();
  EXPECT_FALSE(mainScript().levelUpBtn->ActiveSelf());
  data().RenewLevelInfo();
  EXPECT_EQ(TextOf("nextPointText"), "Level Max");
  EXPECT_EQ(TextOf("levelUpText"), std::to_string(ThresholdOf(40)) + "pt");
  data().AddLevel();
  EXPECT_EQ(data().level, 40);
  EXPECT_EQ(data().nowPoint, 1'000'000);
}

TEST_F(DataManagerTest, ADrawWithNothingReleasedGivesUpAfter1001Draws) {
  Load("Main");
  // A first start does not write this key, so it is set here to let the end of the test show that
  // a failed draw leaves it alone.
  store().SetInt("KEY_NEWEST_WUMBLE", 1);
  // Level 5 releases nothing: with every number found there is nothing to draw.
  for (int n = 1; n <= 40; ++n) data().wumbleFoundCount[n] = 1;
  // The load has already read the level, so changing the key alone would not move the running
  // game; store and field are set to 4 together.
  store().SetInt("KEY_LEVEL", 4);
  data().level = 4;
  LevelUpOnce();
  // The level still rises when the draw fails. The error is logged once for the whole attempt, not
  // once for each try.
  EXPECT_EQ(data().level, 5);
  EXPECT_EQ(log.Count("無限ループ突入したので回避"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "無限ループ突入したので回避"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "SelectNewWumble関数を強制終了"));
  EXPECT_EQ(store().GetInt("KEY_NEWEST_WUMBLE"), 1);
  EXPECT_EQ(CountStatus(0), 0);
}

TEST_F(DataManagerTest, TheRandomWumbleIsAlwaysAFoundOne) {
  Load("Main");
  data().wumbleFoundCount[7] = 3;
  data().wumbleFoundCount[8] = 0;
  data().wumbleFoundCount[9] = -1;
  std::set<int> seen;
  // The set must equal {1, 7}, not just lie within it, so there are enough calls for both found
  // wumbles to turn up. Wumble 8 is drawn but unfound and 9 only released, so neither may appear.
  for (int i = 0; i < 300; ++i) seen.insert(data().RandamWumbleNo());
  EXPECT_EQ(seen, (std::set<int>{1, 7}));
  // With statuses set by hand so that none is found, wumble 1 rather than a hang.
  data().wumbleFoundCount[1] = 0;
  data().wumbleFoundCount[7] = 0;
  EXPECT_EQ(data().RandamWumbleNo(), 1);
}

TEST_F(DataManagerTest, TheDayCheckComparesTheDayOfTheMonthOnly) {
  const struct {
    // Day of the month kept under KEY_DAY. The 0 of a store never checked matches no calendar day,
    // so the first check resets whatever the date.
    int storedDay;
    int month, day;
    bool resets;
  } cases[] = {
      {5, 2, 5, false},  // the 5th of the next month counts as the same day
      {5, 1, 6, true},
      {0, 1, 1, true},  // never checked before
  };
  Load("Main");
  for (const auto& c : cases) {
    // Each counter starts at 1, so a reset to 0 can be told from a counter left alone.
    for (const char* key : {"KEY_COMPASS_USECOUNT", "KEY_WAND_USECOUNT", "KEY_MORNING_MESSAGE_COUNT",
                            "KEY_NIGHT_MESSAGE_COUNT"})
      store().SetInt(key, 1);
    store().SetInt("KEY_DAY", c.storedDay);
    // Noon local time (UTC+9) on the given day of 2027.
    clockPtr->Set(TicksFromDateTime(2027, c.month, c.day, 3, 0, 0));
    data().CheckDay();
    EXPECT_EQ(store().GetInt("KEY_DAY"), c.resets ? c.day : c.storedDay) << c.day;
    // The field today is set in every case, including the one without a reset.
    EXPECT_EQ(data().today, c.day);
    for (const char* key : {"KEY_COMPASS_USECOUNT", "KEY_WAND_USECOUNT", "KEY_MORNING_MESSAGE_COUNT",
                            "KEY_NIGHT_MESSAGE_COUNT"})
      EXPECT_EQ(store().GetInt(key), c.resets ? 0 : 1) << key << " day " << c.day;
  }
}

// The two message entries are flags: a second morning call leaves 1. The compass and wand entries
// are true counters, so two compass calls give 2.
TEST_F(DataManagerTest, DailyFlagsAreSetAndCountersCount) {
  Load("Main");
  data().Add_Morning_Message_Count();
  data().Add_Morning_Message_Count();
  data().Add_Night_Message_Count();
  data().Add_Compass_UseCount();
  data().Add_Compass_UseCount();
  data().Add_Wand_UseCount();
  EXPECT_EQ(store().GetInt("KEY_MORNING_MESSAGE_COUNT"), 1);
  EXPECT_EQ(store().GetInt("KEY_NIGHT_MESSAGE_COUNT"), 1);
  EXPECT_EQ(store().GetInt("KEY_COMPASS_USECOUNT"), 2);
  EXPECT_EQ(store().GetInt("KEY_WAND_USECOUNT"), 1);
}

TEST_F(DataManagerTest, TheWumbleClockIsSavedAndRestoredWithTheTimeAway) {
  Load("Main");
  wumbles().countUp = 42.5f;
  clockPtr->Jump(100);
  data().SaveCountUp();
  EXPECT_EQ(store().GetFloat("KEY_COUNTUP"), 42.5f);
  EXPECT_EQ(store().GetString("lastTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  EXPECT_TRUE(log.Contains("<color=aqua>SaveCountUp</color> 経過時間を保存する DataManager"));
  // The time away is set by hand, so the clock jump above plays no part in the sum: 42.5 stored
  // plus 30 gives 72.5. Both numbers are exact in binary, which allows a plain equality check.
  timeManager().waitCount = 30;
  data().GetCountUp();
  EXPECT_EQ(wumbles().countUp, 72.5f);
  EXPECT_TRUE(log.Contains("<color=orange>GetCountUp</color> 経過時間を取得する DataManager"));
}

// The tutorial scene has neither manager. The save has to log each absence and go on without
// writing a clock value, instead of reaching through a null pointer.
TEST_F(DataManagerTest, SavingOutsideTheRoomSkipsTheMissingManagers) {
  Load("Tutorial");
  data().SaveCountUp();
  EXPECT_FALSE(store().HasKey("KEY_COUNTUP"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "WumbleManageris nothing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TimeManageris nothing"));
}

TEST_F(DataManagerTest, PauseDisableAndQuitFlushTheStore) {
  Load("Main");
  auto& memory = static_cast<MemorySettingsStore&>(store());
  data().AddPoint_invoke();
  // Shows that the points were written but not flushed; without this the check after the pause
  // could pass with nothing to save.
  ASSERT_TRUE(memory.HasUnsavedChanges());
  engine->SetPaused(true);
  EXPECT_FALSE(memory.HasUnsavedChanges());
  EXPECT_TRUE(log.Contains("バックグラウンド移行"));
  engine->SetPaused(false);

  data().AddPoint_invoke();
  data().SetEnabled(false);
  EXPECT_FALSE(memory.HasUnsavedChanges());
  data().SetEnabled(true);

  // Lines from the earlier pause and disable are dropped, so those checked below come from the
  // shutdown.
  log.Clear();
  wumbles().countUp = 12.0f;
  engine->Shutdown();
  EXPECT_EQ(memory.GetFloat("KEY_COUNTUP"), 12.0f);
  EXPECT_FALSE(memory.HasUnsavedChanges());
  EXPECT_TRUE(log.Contains("<color=aqua>経過時間を保存</color> at OnApplicationQuit DataManager"));
  EXPECT_TRUE(log.Contains("アプリを終了"));
}

// Japanese decides which rows are checked. Row 1 lacks Simplified Chinese and row 2 English,
// giving CN1 and EN2. The ending's Traditional column has no rows at all, which must count as a
// gap at row 0 and not be read out of range.
TEST_F(DataManagerTest, TheTextCheckNamesEveryMissingTranslation) {
  tables->tutorialData.textJa = {"", "あ", "い"};
  tables->tutorialData.textEn = {"", "a", ""};
  tables->tutorialData.textTw = {"", "a", "b"};
  tables->tutorialData.textCn = {"", "", "b"};
  tables->endingData.textJa = {"う"};
  tables->endingData.textEn = {"u"};
  tables->endingData.textTw = {};
  tables->endingData.textCn = {"u"};
  Load("Main");  // debug mode is on in the test room
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "CheckLackOfText開始"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "tutorialData CN1がありません"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "tutorialData EN2がありません"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "endingData TW0がありません"));
  EXPECT_FALSE(log.Contains("tutorialData EN0がありません"));  // no Japanese, nothing to check
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "CheckLackOfText終了"));
  int errors = 0;
  // Counts every line with the ending of a gap report, so exactly three means that no other table
  // or row was reported.
  for (const auto& line : log.Lines()) errors += line.text.ends_with("がありません");
  EXPECT_EQ(errors, 3);
}

TEST_F(DataManagerTest, TheTextCheckRunsOnlyInDebugMode) {
  // The check runs during Load, so the mode has to be switched off by this hook before the scene's
  // objects wake.
  beforeWake = [](World& w) { w.FindObjectOfType<DebugManager>()->isDebugMode = false; };
  Load("Main");
  Log::SetEnabled(true);
  EXPECT_FALSE(log.Contains("CheckLackOfText開始"));
}

}  // namespace
