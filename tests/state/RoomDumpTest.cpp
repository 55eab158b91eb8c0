// The room's state in the automation dump.

#include "state/RoomFixture.h"

#include <nlohmann/json.hpp>

using namespace platform;

namespace {

class RoomDumpTest : public RoomTest {};

TEST_F(RoomDumpTest, TheDumpCarriesTheRoomsState) {
  // The store is filled before the load, because the managers take their level and limit from it
  // when the scene starts.
  store().SetInt("KEY_LEVEL", 10);
  store().SetInt("KEY_MAX_WUMBLE", 2);
  Load("Main");
  // Brings the count to where the next step lets the first wumble in; without that step the room
  // would still be empty in the dump.
  wumbles().countUp = 60.0f;
  Step();
  timeManager().CreateFood(3);
  data().AddPointDirect(250);
  const nlohmann::json j = engine->Dump();
  EXPECT_EQ(j["data"]["level"], 10);
  EXPECT_EQ(j["data"]["nowPoint"], 250);
  ASSERT_EQ(j["data"]["wumbleFoundCount"].size(), 40u);
  EXPECT_EQ(j["data"]["wumbleFoundCount"][0], 1);
  EXPECT_EQ(j["wumbles"]["maxWumble"], 2);
  ASSERT_EQ(j["wumbles"]["inRoom"].size(), 1u);
  EXPECT_EQ(j["wumbles"]["inRoom"][0]["no"], 1);
  EXPECT_EQ(j["wumbles"]["inRoom"][0]["name"], "wumble1");
  EXPECT_EQ(j["timers"]["food"].size(), 3u);
  EXPECT_EQ(j["timers"]["magicalTimeNo"], 0);
  EXPECT_EQ(j["textBox"]["shown"], false);
  EXPECT_EQ(j["weather"]["TimeHour"], 10);
  EXPECT_EQ(j["main"]["LevelUpPanel"], false);
  // After leaving the room only the state that outlives it stays.
  Load("Zukan");
  const nlohmann::json after = engine->Dump();
  EXPECT_FALSE(after.contains("wumbles"));
  EXPECT_FALSE(after.contains("timers"));
  EXPECT_EQ(after["data"]["nowPoint"], 250);
}

}  // namespace
