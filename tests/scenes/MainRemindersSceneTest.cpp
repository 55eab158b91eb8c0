// The player's reminders as the game builds them: off until the settings'
// switch turns them on (and saved at once), planned from the room's live
// state when the game goes to the background, from the save when another
// scene is in front, and cancelled when the game comes back.

#include "SceneFixture.h"
#include "creatures/WumbleManager.h"
#include "platform/Notifier.h"
#include "room/ReminderPlanner.h"
#include "room/ReminderSwitch.h"
#include "world/TimeManager.h"

#include <memory>
#include <string>

namespace main_reminders_test {

using namespace platform;

constexpr int64_t S = reminders::TICKS_PER_SECOND;

class MainRemindersSceneTest : public SceneTest {
 protected:
  MainRemindersSceneTest() {
    engine->scenes.Register("Zukan", [](World& w) { w.CreateObject("Common"); });
    engine->SetService<Notifier>(notifier);
    InstallReminderPlanner(*engine);
  }

  // A player past the first-run guidance, in English, at level 5.
  void SetUp() override {
    SettingsStore& store = engine->store();
    store.SetInt(DataManager::KEY_PLAY_COUNT, 2);
    store.SetInt(DataManager::KEY_LANGUAGE, 2);
    store.SetInt(DataManager::KEY_LEVEL, 5);
  }

  void LoadRoom() {
    Load("Main", 60);
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "RequestReviewPanel"})
      if (GameObject* p = world().Find(panel)) p->SetActive(false);
  }

  void TapObject(const std::string& name) {
    GameObject* o = world().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    const auto point = engine->ScreenPointOf(*o);
    ASSERT_TRUE(point.has_value()) << name;
    player.Tap(*point);
  }

  void OpenSettings() {
    TapObject("btn_setting");
    player.Frames(30);
  }

  std::string SwitchText() {
    return Named("Btn_Reminders")->FindChild("Text")->GetComponent<ui::Text>()->text;
  }

  std::shared_ptr<Notifier> notifier = std::make_shared<Notifier>();
};

TEST_F(MainRemindersSceneTest, TheSwitchIsOffUntilTurnedOnAndSavesAtOnce) {
  LoadRoom();
  ASSERT_NE(Named("Btn_Reminders"), nullptr);
  EXPECT_FALSE(engine->store().HasKey(reminders::SETTING_REMINDERS));
  // Off: going to the background plans nothing.
  engine->SetPaused(true);
  EXPECT_TRUE(notifier->Pending().empty());
  engine->SetPaused(false);

  OpenSettings();
  EXPECT_EQ(Named("LabelReminders")->GetComponent<ui::Text>()->text, "Reminders");
  EXPECT_EQ(SwitchText(), "OFF");
  TapObject("Btn_Reminders");
  player.Frames(2);
  EXPECT_EQ(SwitchText(), "ON");
  EXPECT_EQ(engine->store().GetInt(reminders::SETTING_REMINDERS), 1);
  EXPECT_FALSE(engine->store().HasUnsavedChanges());
  TapObject("Btn_Reminders");
  player.Frames(2);
  EXPECT_EQ(SwitchText(), "OFF");
  EXPECT_EQ(engine->store().GetInt(reminders::SETTING_REMINDERS), 0);
}

TEST_F(MainRemindersSceneTest, TheCaptionIsInThePlayersLanguage) {
  engine->store().SetInt(DataManager::KEY_LANGUAGE, 4);
  LoadRoom();
  OpenSettings();
  EXPECT_EQ(Named("LabelReminders")->GetComponent<ui::Text>()->text, "提醒");
  EXPECT_EQ(ReminderSwitch::CaptionText(1), "おしらせ");
  EXPECT_EQ(ReminderSwitch::CaptionText(3), "提醒");
}

TEST_F(MainRemindersSceneTest, BackgroundPlansFromTheLiveRoomAndTheFrontCancels) {
  engine->store().SetInt(reminders::SETTING_REMINDERS, 1);
  LoadRoom();
  WumbleManager& wumbles = *WumbleManager::Instance();
  TimeManager& time = *TimeManager::Instance();
  // Two of three in the room and 20 s to the third; a Big magic 100 s
  // along; the wand's wait started with the room.
  wumbles.maxWumble = 3;
  wumbles.wumbleValueNow = 2;
  wumbles.countUp = 160.0f;
  const int64_t now = engine->clock().UtcNowTicks();
  time.magicalTimeNo = 4;
  time.lastMagicalTimeLong = now - 100 * S;

  engine->SetPaused(true);
  const auto& pending = notifier->Pending();
  ASSERT_EQ(pending.size(), 2u);
  // 20 s (wumble), 200 s (magic), 900 s (wand, after the magic): one reminder
  // once all three are true; then the food of ten days, at 10:00 local.
  EXPECT_EQ(pending[0].utcTicks, time.lastWandTimeLong + 900 * S);
  EXPECT_EQ(pending[0].title, "Wumbles");
  EXPECT_EQ(pending[0].body,
            "A wumble has come to your room!\nThe magic has worn off.\nThe magic wand is ready again.");
  EXPECT_EQ(pending[1].body, "Your room's floor is full of snacks.");

  // Shown on time while the game stays away; the rest goes when it is back.
  notifier->Pump(pending[0].utcTicks);
  EXPECT_EQ(notifier->Shown().size(), 1u);
  engine->SetPaused(false);
  EXPECT_TRUE(notifier->Pending().empty());
}

TEST_F(MainRemindersSceneTest, AwayFromTheRoomThePlanComesFromTheSave) {
  SettingsStore& store = engine->store();
  store.SetInt(reminders::SETTING_REMINDERS, 1);
  store.SetInt(DataManager::KEY_LEVEL, 2);  // no food yet
  store.SetInt(DataManager::KEY_MAX_WUMBLE, 2);
  // The room was left 30 s ago with 75 s on its clock: one wumble waits in
  // it, the second comes at 120 s, 15 s from now.
  const int64_t now = engine->clock().UtcNowTicks();
  store.SetFloat(DataManager::KEY_COUNTUP, 75.0f);
  store.SetString(DataManager::lastTimeData, std::to_string(now - 30 * S));
  store.SetString(DataManager::lastWandTimeData, std::to_string(now - 2000 * S));  // ready already
  Load("Zukan", 2);
  const int64_t paused = engine->clock().UtcNowTicks();
  engine->SetPaused(true);
  ASSERT_EQ(notifier->Pending().size(), 1u);
  EXPECT_EQ(notifier->Pending()[0].utcTicks, paused + 15 * S);
  EXPECT_EQ(notifier->Pending()[0].body, "A wumble has come to your room!");
  engine->SetPaused(false);
  // Before the main screen was ever reached, the room brings no one.
  store.SetInt(DataManager::KEY_PLAY_COUNT, 1);
  engine->SetPaused(true);
  EXPECT_TRUE(notifier->Pending().empty());
}

}  // namespace main_reminders_test
