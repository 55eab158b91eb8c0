// Real time across restarts: the time away, food for it, the timed magics,
// the stamps and the pause/resume save points.

#include "state/RoomFixture.h"

using namespace platform;

namespace {

// Each test follows the same order: PreviousRun fills the store, the clock jumps by the time away,
// and Load starts the scene that reads the stamps. A jump before PreviousRun would not count as
// time away, because the stamps are taken from the clock at the moment of that call.
class TimeManagerTest : public RoomTest {
 protected:
  // A previous run that saved its time now and left the room at level.
  void PreviousRun(int level, float countUp = 0.0f) {
    // Level 10 is the usual choice here because food is available at it. The capacity of 7 matters
    // for the wumble clock: at 60 s for each place, it is cut at 420.
    store().SetInt("KEY_LEVEL", level);
    store().SetInt("KEY_MAX_WUMBLE", 7);
    store().SetFloat("KEY_COUNTUP", countUp);
    store().SetString("lastTimeData", FormatTicks(clockPtr->UtcNowTicks()));
    store().SetString("lastLevelUpTimeData", FormatTicks(clockPtr->UtcNowTicks()));
    store().SetString("lastWandTimeData", FormatTicks(clockPtr->UtcNowTicks()));
  }
  // Within the frames of the scene load.
  bool JustNow(int64_t ticks) {
    // The limit is 50 ms, three frames at 60 a second, because the clock moves on while the scene
    // loads. A stamp in the future has a negative age and is refused.
    const int64_t age = clockPtr->UtcNowTicks() - ticks;
    return age >= 0 && age <= TICKS_PER_SECOND / 20;
  }
  size_t FoodCount() { return world().Find("FoodBox")->Children().size(); }
};

TEST_F(TimeManagerTest, AFirstStartStoresTheTimeAndMakesNoFood) {
  Load("Main");
  const auto stamp = ParseTicks(store().GetString("lastTimeData"));
  ASSERT_TRUE(stamp) << "lastTimeData: '" << store().GetString("lastTimeData") << "'";
  EXPECT_TRUE(JustNow(*stamp)) << "stored " << *stamp << ", now " << clockPtr->UtcNowTicks();
  EXPECT_EQ(store().GetString("lastLevelUpTimeData"), store().GetString("lastTimeData"));
  EXPECT_TRUE(store().HasKey("lastWandTimeData"));
  EXPECT_TRUE(log.Contains("/------TimeManager初回------/"));
  EXPECT_EQ(FoodCount(), 0u);
  EXPECT_EQ(timeManager().magicalTimeNo, 0);
}

// Pins both sides of the table's steps. The result does not only grow: it peaks at 52 for exactly
// ten days and is 50 for anything longer. A negative time gives 0, and two billion seconds, close
// to the limit of a 32-bit int, must not overflow on the way.
TEST_F(TimeManagerTest, FoodForTheTimeAwayFollowsItsTable) {
  const struct {
    int seconds;
    int food;
  } cases[] = {{-5, 0},     {0, 0},      {59, 0},      {60, 1},      {300, 5},
               {301, 5},    {600, 6},    {3600, 11},   {3601, 11},   {7200, 12},
               {86400, 34}, {86401, 34}, {864000, 52}, {864001, 50}, {2'000'000'000, 50}};
  for (const auto& c : cases) EXPECT_EQ(TimeManager::FoodValue(c.seconds), c.food) << c.seconds;
}

TEST_F(TimeManagerTest, TimeAwayBecomesFoodOnTheFloorAtALevelWithFood) {
  const struct {
    int seconds;
    size_t food;
  } cases[] = {{59, 0}, {60, 1}, {3600, 11}, {86400, 34}, {864001, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    store().DeleteAll();
    // These static flags are untouched by DeleteAll and by a new Load, so they are reset by hand
    // to let each round start like a fresh run of the game.
    DataManager::created = false;
    AdManager::created = false;
    DebugManager::created = false;
    PreviousRun(10, 5.0f);
    clockPtr->Jump(c.seconds);
    Load("Main");
    EXPECT_EQ(timeManager().waitCount, c.seconds);
    EXPECT_EQ(FoodCount(), c.food);
    EXPECT_TRUE(timeManager().isCreatedFood);
    // The wumble clock gets the saved count plus the whole seconds away
    // (cut to the room's capacity from the first frame on).
    EXPECT_GE(wumbles().countUp, std::min(5.0f + static_cast<float>(c.seconds), 420.0f) - 0.1f);
    for (GameObject* food : world().Find("FoodBox")->Children()) {
      const vec3 p = food->transform.Position();
      EXPECT_FLOAT_EQ(p.y, 0.15f);
      EXPECT_LE(std::abs(p.x), 3.5f);
      EXPECT_LE(std::abs(p.z), 3.5f);
    }
  }
}

// The level is changed in the store alone after a single Load, so this also requires CreateFood to
// take the level from there on each call.
TEST_F(TimeManagerTest, TheLevelDecidesTheFoodKinds) {
  const struct {
    int level;
    int kinds;
  } cases[] = {{3, 0}, {4, 1}, {9, 1}, {10, 2}, {16, 3}, {33, 5}, {34, 6}, {40, 6}};
  Load("Main");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const std::vector<GameObject*> old = world().Find("FoodBox")->Children();
    // Food from the case before has to be gone at once, or its kinds would be counted again. The
    // loop runs over a copy of the child list, because destroying a child changes the original.
    for (GameObject* food : old) world().DestroyImmediate(*food);
    store().SetInt("KEY_LEVEL", c.level);
    // The argument is an amount of food, not seconds: FoodValue(300) is 5, too few to show the six
    // kinds expected at level 34. A large amount makes sure that each available kind turns up.
    timeManager().CreateFood(300);
    std::set<std::string> kinds;
    for (GameObject* food : world().Find("FoodBox")->Children()) kinds.insert(food->name);
    EXPECT_EQ(static_cast<int>(kinds.size()), c.kinds);
    // Kinds are unlocked in the order of their numbers, so at level 10 only Food0 and Food1 may
    // appear. The count alone would also accept Food0 with Food5.
    for (int k = c.kinds; k < 6; ++k) EXPECT_FALSE(kinds.contains("Food" + std::to_string(k)));
  }
}

TEST_F(TimeManagerTest, AClockSetBackMakesNoFoodAndTakesFromTheWumbleClock) {
  PreviousRun(10, 50.0f);
  // After the first frame the difference is about -30.48 s. It is cut towards zero to -30;
  // rounding down would give -31. The wumble clock then takes 50 - 30 = 20.
  clockPtr->Jump(-30.5);  // the load's first frame adds 1/60 s
  Load("Main");
  EXPECT_EQ(timeManager().waitCount, -30);
  EXPECT_EQ(FoodCount(), 0u);
  EXPECT_NEAR(wumbles().countUp, 20.0f, 0.1f);
}

// A stamp that starts with digits but has other characters behind them is refused as a whole, not
// read as 12. The hour away is then lost: no food, and waitCount stays 0.
TEST_F(TimeManagerTest, AStampThatDoesNotParseAbandonsTheMeasurement) {
  PreviousRun(10, 50.0f);
  store().SetString("lastTimeData", "12ab");
  clockPtr->Jump(3600);
  Load("Main");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "lastTimeDataの時刻が読めません: \"12ab\""));
  EXPECT_EQ(FoodCount(), 0u);
  EXPECT_EQ(timeManager().waitCount, 0);
  // A later save point writes a good stamp again.
  engine->SetPaused(true);
  EXPECT_EQ(store().GetString("lastTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
}

// A wand stamp that cannot be read is replaced by the present time, in the member and in the store
// alike. If only the member were set, the wait would begin anew at each start.
TEST_F(TimeManagerTest, ABrokenWandStampRestartsTheWandWait) {
  PreviousRun(10);
  store().SetString("lastWandTimeData", "");
  Load("Main");
  const auto stored = ParseTicks(store().GetString("lastWandTimeData"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(timeManager().lastWandTimeLong, *stored);
  EXPECT_TRUE(JustNow(*stored));
}

TEST_F(TimeManagerTest, TheStoredWandStampIsReadBackAndTheCompassRestarts) {
  PreviousRun(10);
  const int64_t wandStart = clockPtr->UtcNowTicks() - 100 * TICKS_PER_SECOND;
  // Replaces the stamp PreviousRun has just written. At load it is 120 s old and must come back
  // unchanged, while the compass time is set to the moment of loading.
  store().SetString("lastWandTimeData", FormatTicks(wandStart));
  clockPtr->Jump(20);
  Load("Main");
  EXPECT_EQ(timeManager().lastWandTimeLong, wandStart);
  EXPECT_TRUE(JustNow(timeManager().lastCompassTimeLong));
}

TEST_F(TimeManagerTest, ASlowMagicSurvivesARestartWithTheRightCountdown) {
  PreviousRun(10);
  // Cast 200 s before the app was closed; reopened 50 s later.
  store().SetInt("KEY_MAGICAL_TIME", 1);
  store().SetString("lastMagicalTimeData", FormatTicks(clockPtr->UtcNowTicks() - 200 * TICKS_PER_SECOND));
  // The end of the magic reads its message from row 114, so the columns need at least that many
  // rows before the magic can run out. Language 2, set below, selects the English column.
  tables->explainData.textJa.assign(120, "");
  tables->explainData.textEn.assign(120, "");
  tables->explainData.character.assign(120, "");
  tables->explainData.actionName.assign(120, "");
  tables->explainData.textEn[114] = "The magic is over";
  clockPtr->Jump(50);
  store().SetInt("KEY_LANGUAGE", 2);
  Load("Main");
  EXPECT_EQ(engine->time.timeScale, 0.5f);
  // 200 s before closing and 50 s closed make 250 s, so 50 of the 300 s remain.
  EXPECT_EQ(timeManager().magicalTimeCount, 50);
  EXPECT_EQ(TextOf("magicalTimeText"), "00:50");
  // Frames run at half speed in game time but the countdown is real time.
  Step(60 * 49);
  EXPECT_EQ(TextOf("magicalTimeText"), "00:01");
  EXPECT_EQ(timeManager().magicalTimeNo, 1);
  Step(60);
  EXPECT_EQ(timeManager().magicalTimeNo, 0);
  // The stored number has to be cleared with the one in memory, or the next start would take up
  // the finished magic again.
  EXPECT_EQ(store().GetInt("KEY_MAGICAL_TIME"), 0);
  EXPECT_FALSE(timeManager().magicalTimeText->ActiveSelf());
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  EXPECT_EQ(wumbles().wumbleScale, 1.0f);
  auto* text = TextManager::Instance();
  EXPECT_TRUE(text->NovelPanel->ActiveSelf());
  EXPECT_EQ(text->nextText, "The magic is over");
}

TEST_F(TimeManagerTest, AMagicThatRanOutWhileClosedEndsOnTheFirstFrame) {
  PreviousRun(10);
  store().SetInt("KEY_MAGICAL_TIME", 4);
  store().SetString("lastMagicalTimeData", FormatTicks(clockPtr->UtcNowTicks()));
  // One second past the 300 s. Unlike the slow magic above, it has no time left to show, and the
  // wumbles must be back at normal size straight away.
  clockPtr->Jump(301);
  Load("Main");
  EXPECT_EQ(timeManager().magicalTimeNo, 0);
  EXPECT_EQ(wumbles().wumbleScale, 1.0f);
}

// The countdown works in whole elapsed seconds: one frame after the start it still shows 05:00,
// and only a full second brings it to 04:59.
TEST_F(TimeManagerTest, TheCountdownShowsMinutesAndSeconds) {
  Load("Main");
  clockPtr->Jump(1);
  timeManager().UpdateMagicalTime(3);
  EXPECT_EQ(store().GetInt("KEY_MAGICAL_TIME"), 3);
  EXPECT_EQ(store().GetString("lastMagicalTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  Step();
  EXPECT_EQ(TextOf("magicalTimeText"), "05:00");
  clockPtr->Jump(1);
  Step();
  EXPECT_EQ(TextOf("magicalTimeText"), "04:59");
}

// Pausing saves the time and clears isCreatedFood; resuming measures the time away and makes food
// only while that flag is clear. The flag is what keeps a resume without a pause before it from
// paying out twice.
TEST_F(TimeManagerTest, PauseSavesAndResumeMakesFoodOnce) {
  PreviousRun(10, 0.0f);
  Load("Main");
  wumbles().countUp = 10.0f;
  engine->SetPaused(true);
  EXPECT_EQ(store().GetFloat("KEY_COUNTUP"), 10.0f);
  EXPECT_EQ(store().GetString("lastTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  EXPECT_TRUE(log.Contains("<color=aqua>経過時間を保存</color> at OnApplicationPause TimeManager"));
  EXPECT_FALSE(timeManager().isCreatedFood);
  clockPtr->Jump(600);
  engine->SetPaused(false);
  EXPECT_EQ(timeManager().waitCount, 600);
  EXPECT_EQ(FoodCount(), 6u);
  // 10 + 600 is not yet cut to the capacity of 420, because no frame has run since the resume.
  EXPECT_NEAR(wumbles().countUp, 610.0f, 0.01f);
  EXPECT_TRUE(log.Contains("<color=orange> 経過時間を取得 </color>\u3000OnApplicationPause TimeManager"));
  // A second resume without a pause makes no more food.
  clockPtr->Jump(600);
  engine->SetPaused(false);
  EXPECT_EQ(FoodCount(), 6u);
}

TEST_F(TimeManagerTest, StampsAreWrittenAndFlushed) {
  Load("Main");
  auto& memory = static_cast<MemorySettingsStore&>(store());
  // Moves the clock away from the load's time, so a stamp left over from loading cannot pass for a
  // new one.
  clockPtr->Jump(7);
  const int saves = memory.saves;
  timeManager().UpdateMovieTime();
  EXPECT_EQ(store().GetString("lastMovieTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  timeManager().UpdateLevelUpTime(5);
  EXPECT_EQ(store().GetString("lastLevelUpTimeData"), FormatTicks(clockPtr->UtcNowTicks()));
  timeManager().UpdateTime();
  EXPECT_EQ(timeManager().lastTimeLong, clockPtr->UtcNowTicks());
  // One flush for each of the three calls. Stamps kept only in memory would be lost if the system
  // closed the game.
  EXPECT_EQ(memory.saves, saves + 3);
  EXPECT_FALSE(memory.HasUnsavedChanges());
}

}  // namespace
