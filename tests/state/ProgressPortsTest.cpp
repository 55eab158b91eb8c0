// The progress and the layers above it, through its ports only: this test
// builds with the state library and the platform, without the room. A fake
// room answers every port and writes down what it was told, in order.

#include "EngineFixture.h"
#include "state/DataManager.h"
#include "state/Ports.h"

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Being a component, the fake can be found in the world like the real room objects, and one object
// serves all seven ports. The plain fields are answers the test chooses; most commands append a
// line to calls, so one vector shows the order across different ports.
class FakeRoom : public Behaviour<FakeRoom>,
                 public RoomScreen,
                 public TutorialScreen,
                 public RoomClock,
                 public RoomWumbles,
                 public Banner,
                 public ProgressSounds,
                 public DebugSwitch {
 public:
  std::string_view TypeName() const override { return "FakeRoom"; }

  std::vector<std::string> calls;
  int32_t magic = 0;
  int32_t wait = 0;
  int32_t maxWumble = 1;
  float countUp = 0.0f;

  void ShowPoints(const std::string& shown) override { calls.push_back("points " + shown); }
  void ShowLevelUpButton(bool shown) override { calls.push_back(shown ? "button on" : "button off"); }
  void ShowLevel(const std::string& level, const std::string& next, const std::string& cost) override {
    calls.push_back("level " + level + "|" + next + "|" + cost);
  }
  void ShowLevelUpPanel(int32_t level) override { calls.push_back("panel " + std::to_string(level)); }
  int32_t MagicalTimeNo() const override { return magic; }
  int32_t WaitCount() const override { return wait; }
  void UpdateLevelUpTime(int32_t level) override {
    calls.push_back("level-up time " + std::to_string(level));
  }
  void UpdateTime() override { calls.push_back("leaving time"); }
  int32_t MaxWumble() const override { return maxWumble; }
  // Keeps the value as well as noting it, so a later MaxWumble() answers with the new limit, as a
  // real room would.
  void SetMaxWumble(int32_t value) override {
    maxWumble = value;
    calls.push_back("max wumble " + std::to_string(value));
  }
  float CountUp() const override { return countUp; }
  // Changes the count without a line in calls; a test has to look at countUp itself.
  void SetCountUp(float value) override { countUp = value; }
  int32_t NextApperTime() const override { return 60; }
  void RenewWumbleInfo() override { calls.push_back("wumble info"); }
  void ShowBanner() override { calls.push_back("show banner"); }
  void HideBanner() override { calls.push_back("hide banner"); }
  void PlayLevelUp() override { calls.push_back("level-up sound"); }
  bool DebugMode() const override { return false; }
  bool TestAdMode() const override { return false; }
};

class ProgressPortsTest : public EngineTest {
 protected:
  // The created flag is static and would carry over from the previous test in the same process, so
  // it is cleared before any scene makes a DataManager.
  ProgressPortsTest() {
    DataManager::created = false;
    // Level k needs 100 k points.
    auto tables = std::make_shared<DataTables>();
    // Fills index 0 so that the price of level k sits at index k.
    tables->pointData.point.push_back("");
    for (int k = 1; k <= DataManager::MAX_LEVEL; ++k)
      tables->pointData.point.push_back(std::to_string(100 * k));
    engine->SetService(tables);
    // Both scenes hold the same objects, so any difference in what the room is told comes from the
    // scene's name alone.
    for (const char* scene : {"Main", "Tutorial"}) {
      engine->scenes.Register(scene, [](World& w) {
        w.CreateObject("DataManager").AddComponent<DataManager>();
        w.CreateObject("room").AddComponent<FakeRoom>();
      });
    }
    // A scene without any port, for what the progress does when nobody answers.
    engine->scenes.Register("Bare",
                            [](World& w) { w.CreateObject("DataManager").AddComponent<DataManager>(); });
  }
  // The progress outlives scene changes, so each case sets it directly.
  void Load(const char* scene, int level, int points) {
    // The load takes effect during the step, so level and points are written after it; set
    // earlier, they could be replaced by what the new scene reads in.
    engine->scenes.LoadScene(scene);
    Step();
    data().level = level;
    data().nowPoint = data().instantPoint = points;
  }
  DataManager& data() { return *DataManager::Instance(); }
  // Looked up anew each time, because every load makes a new room. Not for use in "Bare", which
  // has none.
  FakeRoom& room() { return *world().FindObjectOfType<FakeRoom>(); }
};

}  // namespace

TEST_F(ProgressPortsTest, ALevelUpTellsTheRoomInItsOrder) {
  Load("Main", 2, 500);
  // Drops whatever the load itself reported, so that only the level-up is compared.
  room().calls.clear();
  // Level 2 costs 200, which takes 500 points down to 300. Level 3 costs exactly 300, so the
  // button comes back on at once. Comparing the whole vector also rules out extra calls.
  data().AddLevel();
  // Level 3 allows one more wumble; 300 points are left, enough for level 4.
  const std::vector<std::string> expected = {"hide banner",  "level-up sound", "level 03|Next 300pt|300pt",
                                             "points 300pt", "button on",      "max wumble 2",
                                             "wumble info",  "panel 3",        "level-up time 3"};
  EXPECT_EQ(room().calls, expected);
  // The new limit and level must be in the store as well as in the room, or they would be lost
  // with the scene.
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_MAX_WUMBLE), 2);
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_LEVEL), 3);
}

TEST_F(ProgressPortsTest, ThePointsShowWhereTheSceneShowsThem) {
  const struct {
    const char* scene;
    int level;
    int points;
    int magic;
    std::vector<std::string> expected;
  } cases[] = {
      {"Main", 5, 500, 0, {"points 500pt", "button on"}},
      {"Main", 5, 499, 0, {"points 499pt", "button off"}},
      {"Main", 5, 500, 2, {"points 500pt", "button off"}},  // no level-up under a magic
      {"Main", 40, 9999, 0, {"points 9999pt", "button off"}},
      {"Tutorial", 1, 30, 0, {"points 30pt"}},
  };
  for (const auto& c : cases) {
    Load(c.scene, c.level, c.points);
    // Set after Load, since the new scene's room starts with magic 0.
    room().magic = c.magic;
    room().calls.clear();
    data().RenewPointInfo();
    EXPECT_EQ(room().calls, c.expected) << c.scene << " level " << c.level << " points " << c.points;
  }
}

TEST_F(ProgressPortsTest, TheCountOfTheNextWumbleGoesThroughTheClock) {
  Load("Main", 1, 0);
  engine->store().SetFloat(DataManager::KEY_COUNTUP, 12.5f);
  room().wait = 30;
  // The stored 12.5 and the waited 30 add up to 42.5. These values are exact in binary floating
  // point, so plain equality is fine.
  data().GetCountUp();
  EXPECT_EQ(room().countUp, 42.5f);
  room().countUp = 7.0f;
  room().calls.clear();
  // Saving writes the room's count as it stands and also has the clock note the leaving time, from
  // which a later wait can be counted.
  data().SaveCountUp();
  EXPECT_EQ(engine->store().GetFloat(DataManager::KEY_COUNTUP), 7.0f);
  EXPECT_EQ(room().calls, std::vector<std::string>{"leaving time"});
}

TEST_F(ProgressPortsTest, WithoutTheRoomALevelUpStillCountsAndNamesWhatIsMissing) {
  // 200 points are exactly the price of level 2, so the level-up leaves 0.
  Load("Bare", 2, 200);
  data().AddLevel();
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_LEVEL), 3);
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_POINT), 0);
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_MAX_WUMBLE), 2);  // grows in the store
  // Each absent port is named in the log under the name of the manager that normally fills it. One
  // or more lines are accepted, as a level-up may ask the same port several times.
  for (const char* missing : {"AdManager", "SoundManager", "MainScript", "WumbleManager", "TimeManager"})
    EXPECT_GE(log.Count(std::string(missing) + "is nothing"), 1) << missing;
}
