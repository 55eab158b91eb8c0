// The debug switches: log output and the options panel only in debug mode,
// one instance for the whole run, and the commands reached by name.

#include "state/RoomFixture.h"

using namespace platform;

namespace {

// Loads the room and checks what the debug manager leaves behind: the log switch and the panel,
// the instance that lives on through scene changes, and the commands' effect on engine time and
// WeatherManager. The mode has to be set before the objects wake, because the log and panel are
// settled by the time Load returns.
class DebugManagerTest : public RoomTest {};

TEST_F(DebugManagerTest, WithDebugModeOffNothingIsLogged) {
  beforeWake = [](World& w) { w.FindObjectOfType<DebugManager>()->isDebugMode = false; };
  Load("Main");
  EXPECT_FALSE(Log::IsEnabled());
  EXPECT_FALSE(DebugManager::Instance()->PanelInitialised());
  // Drops what was logged up to here, so only SaveCountUp is judged.
  log.Clear();
  data().SaveCountUp();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DebugManagerTest, DebugModeLogsAndSetsUpThePanel) {
  Load("Main");
  EXPECT_TRUE(Log::IsEnabled());
  EXPECT_TRUE(DebugManager::Instance()->PanelInitialised());
  EXPECT_TRUE(log.Contains("<color=orange>DebugManagerのAwake(初回、データを取得)</color> "));
}

TEST_F(DebugManagerTest, TheFirstInstanceStaysForTheRun) {
  Load("Main");
  DebugManager* first = DebugManager::Instance();
  Load("Zukan");
  Load("Main");
  Step();
  // Each Main brings a manager of its own; after the Step the surplus one is gone.
  EXPECT_EQ(DebugManager::Instance(), first);
  EXPECT_EQ(world().FindObjectsOfType<DebugManager>().size(), 1u);
  EXPECT_TRUE(log.Contains("<color=yellow>DebugManagerのAwake(前シーンからのデータ保持)</color> "));
}

TEST_F(DebugManagerTest, ThePrivateCommandsAnswerByName) {
  store().SetInt("KEY_LEVEL", 10);
  Load("Main");
  GameObject& debug = DebugManager::Instance()->gameObject();
  debug.SendMessage("StopTime");
  EXPECT_EQ(engine->time.timeScale, 0.0f);
  debug.SendMessage("StopTime");
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  auto* weather = WeatherManager::Instance();
  weather->TimeHour = 23;
  weather->TimeMinute = 15;
  debug.SendMessage("NextHour");
  // 23:15 wraps to 0:15, with the minutes kept.
  EXPECT_EQ(weather->TimeHour, 0);
  EXPECT_EQ(weather->TimeMinute, 15);
  const bool wasOn = weather->roomLight->ActiveSelf();
  // Commands are found by their text, so this spelling must match the registered one.
  debug.SendMessage("SwicthOn");
  EXPECT_NE(weather->roomLight->ActiveSelf(), wasOn);
}

}  // namespace
