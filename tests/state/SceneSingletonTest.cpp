// The manager lookup and the pattern of the managers that outlive scenes.

#include "EngineFixture.h"
#include "state/ScenePersistence.h"
#include "state/SceneSingleton.h"

using namespace platform;

namespace {

// The id tells the instances apart: scene A builds 1, scene B builds 2, and one test adds a 9
// beside A's.
class RoomManager : public SceneSingleton<RoomManager> {
  WUMBLES_COMPONENT(RoomManager)

 public:
  explicit RoomManager(int id = 0) : id(id) {}
  int id;
};

class KeeperManager : public SceneSingleton<KeeperManager> {
  WUMBLES_COMPONENT(KeeperManager)

 public:
  // Static, so it outlives scenes as well as tests. Left true by an earlier test, it would make
  // the next test's first keeper count as a copy.
  static inline bool created = false;
  int points = 0;
  bool loaded = false;
  void Awake() override {
    // False means this instance is a copy, so Awake has to leave before it loads anything.
    if (!KeepFirstInstance(*this, created, "KeeperManager")) return;
    loaded = true;
  }
};

// No scene here adds one, which gives the lookup something it can't find.
class Absent : public SceneSingleton<Absent> {
  WUMBLES_COMPONENT(Absent)
};

class Lookup : public EngineTest {
 protected:
  Lookup() {
    // Has to happen before a test loads its first scene, because the keeper's Awake reads the
    // flag.
    KeeperManager::created = false;
    engine->scenes.Register("A", [](World& w) {
      w.CreateObject("managers").AddComponent<RoomManager>(1);
      w.CreateObject("data").AddComponent<KeeperManager>();
    });
    engine->scenes.Register("B", [](World& w) {
      w.CreateObject("managers").AddComponent<RoomManager>(2);
      w.CreateObject("data").AddComponent<KeeperManager>();
    });
  }
  void Load(const char* scene) {
    engine->scenes.LoadScene(scene);
    Step();
  }
};

}  // namespace

TEST_F(Lookup, AKeptManagerIsReturnedWithoutSearchingAgain) {
  Load("A");
  RoomManager* first = RoomManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 1);
  // A second one appears and the first is switched off: a new search would
  // find the second, the kept first is still alive and comes back.
  world().CreateObject("second").AddComponent<RoomManager>(9);
  first->gameObject().SetActive(false);
  EXPECT_EQ(RoomManager::Instance(), first);
}

TEST_F(Lookup, AfterASceneChangeTheNewScenesManagerIsFound) {
  Load("A");
  // A Ref turns false once its object is destroyed, so it can still be tested after the change of
  // scene; a raw pointer could not.
  const Ref<RoomManager> old(RoomManager::Instance());
  Load("B");
  EXPECT_FALSE(old);
  ASSERT_NE(RoomManager::Instance(), nullptr);
  EXPECT_EQ(RoomManager::Instance()->id, 2);
}

TEST_F(Lookup, AMissingManagerLogsOnEveryCall) {
  Load("A");
  EXPECT_EQ(Absent::Instance(), nullptr);
  EXPECT_EQ(Absent::Instance(), nullptr);
  // Two calls, two lines: a failed lookup is reported again each time.
  EXPECT_EQ(log.Count("Absentis nothing"), 2);
  EXPECT_EQ(log.Lines().back().level, LogLevel::Error);
}

TEST_F(Lookup, TheFirstPersistentManagerStaysAndCopiesDestroyThemselves) {
  Load("A");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=orange>KeeperManagerのAwake(初回、データを取得)</color>"));
  KeeperManager* keeper = KeeperManager::Instance();
  ASSERT_NE(keeper, nullptr);
  keeper->points = 1234;

  Load("B");
  EXPECT_TRUE(
      log.Contains(LogLevel::Info, "<color=yellow>KeeperManagerのAwake(前シーンからのデータ保持)</color>"));
  Step();  // the copy is gone at the end of its first frame
  // Searches the whole world, since Instance() returns a single manager and would not show a copy
  // left beside it.
  const auto all = world().FindObjectsOfType<KeeperManager>();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], keeper);
  EXPECT_EQ(KeeperManager::Instance(), keeper);
  // A fresh copy would have 0 points, so 1234 shows that the state from scene A was carried over.
  EXPECT_EQ(keeper->points, 1234);
  EXPECT_EQ(log.Count("<color=orange>KeeperManagerのAwake(初回、データを取得)</color>"), 1);
}

TEST_F(Lookup, TheTrailingBlankVariantEndsWithABlank) {
  auto& o = world().CreateObject("debug");
  // A local flag keeps this test apart from KeeperManager's static one.
  bool created = false;
  struct Plain : Behaviour<Plain> {
    std::string_view TypeName() const override { return "Plain"; }
  };
  auto& c = o.AddComponent<Plain>();
  EXPECT_TRUE(KeepFirstInstance(c, created, "DebugManager", true));
  EXPECT_TRUE(log.Contains("<color=orange>DebugManagerのAwake(初回、データを取得)</color> "));
  // Same component, but the first call has set the flag, so this one is refused.
  EXPECT_FALSE(KeepFirstInstance(c, created, "DebugManager", true));
  EXPECT_TRUE(log.Contains("<color=yellow>DebugManagerのAwake(前シーンからのデータ保持)</color> "));
}
