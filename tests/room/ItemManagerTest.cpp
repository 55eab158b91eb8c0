// The item timers and the effects other managers apply directly.

#include "state/RoomFixture.h"

using namespace platform;

namespace {

class ItemManagerTest : public RoomTest {
 protected:
  ItemManager& items() { return *ItemManager::Instance(); }
};

TEST_F(ItemManagerTest, TheWandTimerIsSavedAndTheCompassTimerIsNot) {
  Load("Main");
  auto& memory = static_cast<MemorySettingsStore&>(store());
  items().canUseWand = items().canUseCompass = true;
  clockPtr->Jump(90);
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
  EXPECT_NEAR(wumbles().countUp, 3.0f, 0.06f);
}

}  // namespace
