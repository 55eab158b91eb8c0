// The cheat commands of the debug options panel.

#include "state/RoomFixture.h"

#include "debug/DebugOptions.h"

#include <set>

using namespace platform;

namespace {

// Calls the cheat commands both through the table that feeds the panel and directly, then reads
// their effect on the room, the save, the engine's time and the light. The commands act on the one
// object that Current() returns, so whatever a test hangs on it has to be taken off again. Tests
// of saved values read the store right after the command, without a Step or a pause in between.
class DebugOptionsTest : public RoomTest {
 protected:
  DebugOptions& options() { return DebugOptions::Current(); }
};

TEST_F(DebugOptionsTest, ThePanelListsEveryCommandByCategory) {
  const auto& commands = DebugOptions::Commands();
  // Adding or removing a command means changing this number too.
  ASSERT_EQ(commands.size(), 29u);
  EXPECT_STREQ(commands.front().method, "Add1000Point");
  EXPECT_STREQ(commands[2].displayName, "1000000pt追加");
  EXPECT_STREQ(commands.back().category, "ATT");
  std::set<std::string> methods;
  // insert() reports false for a method listed twice, and the message names it.
  for (const auto& c : commands) EXPECT_TRUE(methods.insert(c.method).second) << c.method;
  // Called twice on purpose: the second call must not list the commands again, which the size
  // check below would show.
  DebugOptions::OnStartup();
  DebugOptions::OnStartup();
  EXPECT_TRUE(DebugOptions::Registered());
  // The engine's panel lists each command once, under its category.
  const auto& listed = engine->debugPanel.Commands();
  ASSERT_EQ(listed.size(), commands.size());
  EXPECT_EQ(listed.front().category, "システム");
  EXPECT_EQ(listed[2].displayName, "1000000pt追加");
}

TEST_F(DebugOptionsTest, EveryCommandButDeleteDataRunsInTheRoom) {
  store().SetInt("KEY_LEVEL", 10);
  Load("Main");
  for (const auto& c : DebugOptions::Commands()) {
    // It empties the save and quits the game, which would spoil the checks after the loop; it has
    // its own test below.
    if (std::string(c.method) == "DeleteData") continue;
    (options().*c.run)();
    Step();
  }
  EXPECT_GE(data().nowPoint, 1101000);
  // These hold after all commands have run in table order, so changes to the time scale and the
  // wumble size must be undone by the end of the list.
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  EXPECT_EQ(wumbles().wumbleScale, 1.0f);
  EXPECT_EQ(world().Find("FoodBox")->Children().size(), 150u);
}

TEST_F(DebugOptionsTest, PointsAndTheFullClock) {
  store().SetInt("KEY_MAX_WUMBLE", 4);
  Load("Main");
  options().Add10000000Point();
  // The method's name has one zero more than the sum it adds, which is one million.
  EXPECT_EQ(data().nowPoint, 1000000);
  wumbles().SetEnabled(false);
  options().FullCount();
  // Four places at 60 s each, written even though the manager is switched off.
  EXPECT_EQ(wumbles().countUp, 240.0f);
}

TEST_F(DebugOptionsTest, FindingAllWumbles) {
  Load("Main");
  options().GetAllWumble();
  for (int n = 1; n <= 35; ++n) EXPECT_EQ(store().GetInt("KEY_WUMBLE_" + std::to_string(n)), 1) << n;
  // Number 36 stays at 0, so it can still come as the new wumble, and 37 stays locked at -100
  // until GetAllWumble2.
  EXPECT_EQ(data().wumbleFoundCount[36], 0);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_36"), 0);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_37"), -100);
  options().GetAllWumble2();
  std::set<int> seen;
  // 2000 draws over 40 numbers are 50 for each on average, enough for all of them to turn up.
  for (int i = 0; i < 2000; ++i) seen.insert(data().RandamWumbleNo());
  EXPECT_EQ(seen.size(), 40u);
  EXPECT_FALSE(store().HasUnsavedChanges());
}

// The delete is the run's last write: the quit that it asks for runs the
// quit hooks (the wumble clock, the time stamps), and the save stays empty.
// The next start of the real game is DeleteDataRunTest's.
TEST_F(DebugOptionsTest, DeleteDataQuitsAndLeavesNothingSaved) {
  Load("Main");
  data().AddPointDirect(500);
  Step(30);
  options().DeleteData();
  EXPECT_TRUE(store().Values().empty());
  EXPECT_TRUE(devicePtr->quit);
  Step();  // the rest of the frame in which the command ran
  // Shutdown runs the quit hooks, which must not write into the emptied store.
  engine->Shutdown();
  std::string left;
  for (const auto& [key, value] : store().Values()) left += key + " ";
  EXPECT_TRUE(store().Values().empty()) << "written after the delete: " << left;
  EXPECT_FALSE(store().HasUnsavedChanges());
}

TEST_F(DebugOptionsTest, LightExperiments) {
  Load("Main");
  auto* weather = WeatherManager::Instance();
  weather->lightPower = 0.98f;
  options().ChangeSunLightPower();
  // Each call adds 0.05: 0.98 would pass 1, so it starts again from 0, and the next call gives
  // 0.05.
  EXPECT_EQ(weather->lightPower, 0.0f);
  options().ChangeSunLightPower();
  EXPECT_FLOAT_EQ(weather->lightPower, 0.05f);
  options().ChangeSunLight();
  const vec4 ambient = RenderSettings::Find(world())->ambientLight;
  EXPECT_EQ(ambient, vec4(weather->wlightR, weather->wlightG, weather->wlightB, 1.0f));
}

TEST_F(DebugOptionsTest, PropertyChangesReachBothListeners) {
  std::vector<std::string> heard;
  options().PropertyChanged.push_back(
      [&](DebugOptions&, const std::string& name) { heard.push_back("own " + name); });
  options().NotifyPropertyChanged.push_back(
      [&](DebugOptions&, const std::string& name) { heard.push_back("standard " + name); });
  options().OnPropertyChanged("Speed");
  EXPECT_EQ(heard, (std::vector<std::string>{"own Speed", "standard Speed"}));
  // The listeners hold a reference to the local list, and the options object outlives this test,
  // so they must be removed before it ends.
  options().PropertyChanged.clear();
  options().NotifyPropertyChanged.clear();
}

}  // namespace
