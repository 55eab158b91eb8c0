// The room's screen controller as the game builds it, driven through the
// automation player: a first start writes the saved defaults and walks the
// player through the guidance; the night and morning messages follow the
// device clock; the level-up button appears at the threshold and its press
// raises the level and opens the panel; the back key closes the top window
// or asks to quit; the side menu and the viewpoint button.

#include "SceneFixture.h"

#include "creatures/WumbleManager.h"
#include "room/MainScript.h"
#include "room/MoveCamera.h"
#include "story/TextManager.h"

#include <optional>
#include <string>
#include <utility>

namespace {

using namespace platform;

class MainScriptSceneTest : public SceneTest {
 protected:
  // A player past the guidance.
  void Returning() { engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2); }

  // The device clock at a local time, as the runner's --clock sets it.
  void ClockAt(const char* iso) {
    const auto zoned = ParseIso8601(iso);
    ASSERT_TRUE(zoned) << iso;
    clockPtr->Set(zoned->utcTicks);
  }

  MainScript& main() { return *MainScript::Instance(); }
  TextManager& text() { return *TextManager::Instance(); }
  SettingsStore& store() { return engine->store(); }
  bool Shown(const char* name) {
    GameObject* o = Named(name);
    return o && o->ActiveInHierarchy();
  }

  // The rows the text box is on, or nothing when it is closed.
  std::optional<std::pair<int, int>> OpenRows() {
    if (!text().NovelPanel->ActiveSelf()) return std::nullopt;
    return std::make_pair(text().startNo, text().endNo);
  }

  // Taps the text box until it has begun the given row (or gives up).
  void TapTextUntilRow(int row) {
    for (int i = 0; i < 60 && text().textNo <= row; ++i) Play("tap-object NovelPanel\nwait 0.1");
    ASSERT_GT(text().textNo, row);
  }
};

using Range = std::optional<std::pair<int, int>>;

TEST_F(MainScriptSceneTest, AFirstStartWritesTheDefaultsAndGuidesThePlayer) {
  Load("Main");
  // The saved defaults of a first start.
  EXPECT_EQ(store().GetInt("KEY_LEVEL"), 1);
  EXPECT_EQ(store().GetInt("KEY_WUMBLE_1"), 1);
  for (int n = 2; n <= 40; ++n) EXPECT_EQ(store().GetInt("KEY_WUMBLE_" + std::to_string(n)), -100) << n;
  EXPECT_EQ(store().GetInt("KEY_MAX_WUMBLE"), 1);
  EXPECT_EQ(store().GetString("MY_CODE").size(), 8u);
  EXPECT_EQ(store().GetInt("KEY_LANGUAGE"), 1);
  EXPECT_EQ(store().GetFloat("SETTING_BGM_VOLUME"), 10.0f);
  EXPECT_EQ(store().GetFloat("SETTING_SE_VOLUME"), 10.0f);
  EXPECT_FALSE(store().HasKey("KEY_POINT"));
  EXPECT_EQ(store().GetInt("KEY_PLAY_COUNT"), 2);

  // The opening rows, over a room with no controls and no wumbles yet.
  EXPECT_EQ(OpenRows(), Range({0, 7}));
  EXPECT_FALSE(Shown("MainPanel"));
  EXPECT_FALSE(WumbleManager::Instance()->Enabled());
  EXPECT_FALSE(Shown("NovelNextBtn"));

  // The last opening row brings the "next" button and the hand; the text
  // box lets taps through to the room.
  TapTextUntilRow(7);
  Play("wait 2");
  EXPECT_TRUE(Shown("NovelNextBtn"));
  EXPECT_TRUE(Shown("HandMark"));
  EXPECT_TRUE(Shown("Slide"));
  EXPECT_FALSE(Shown("Hold"));
  EXPECT_FALSE(Shown("MainPanel"));
  const int row = text().textNo;
  Play("tap-object NovelPanel\nwait 0.2\ntap-object NovelPanel\nwait 0.2");
  EXPECT_EQ(text().textNo, row);
  EXPECT_TRUE(WumbleManager::Instance()->activeWumbleList.empty());

  Play("tap-object NovelNextBtn\nwait 0.2");
  EXPECT_EQ(OpenRows(), Range({8, 15}));
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(Shown("NovelNextBtn"));
  EXPECT_FALSE(Shown("HandMark"));

  // The guidance's last row lets the wumbles in; the first comes at once.
  TapTextUntilRow(15);
  Play("wait 0.5");
  EXPECT_TRUE(WumbleManager::Instance()->Enabled());
  EXPECT_EQ(WumbleManager::Instance()->activeWumbleList.size(), 1u);

  // The next start is an ordinary one.
  Load("Main");
  EXPECT_EQ(OpenRows(), std::nullopt);
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_TRUE(WumbleManager::Instance()->Enabled());
}

TEST_F(MainScriptSceneTest, TheNightAndMorningMessagesFollowTheClockOncePerDay) {
  const struct {
    const char* clock;
    Range rows;
  } starts[] = {
      {"2026-12-24T02:00:00+09:00", Range({55, 57})},  // night
      {"2026-12-24T02:40:00+09:00", std::nullopt},     // seen tonight
      {"2026-12-24T04:00:00+09:00", std::nullopt},     // between the two
      {"2026-12-24T05:10:00+09:00", Range({52, 54})},  // morning
      {"2026-12-24T06:50:00+09:00", std::nullopt},     // seen this morning
      {"2026-12-25T01:30:00+09:00", Range({55, 57})},  // a new day
      {"2026-12-25T12:00:00+09:00", std::nullopt},
  };
  Returning();
  for (const auto& s : starts) {
    SCOPED_TRACE(s.clock);
    ClockAt(s.clock);
    Load("Main");
    EXPECT_EQ(OpenRows(), s.rows);
    if (s.rows) {
      // The box speaks the row's words (it types them out).
      Play("wait 3");
      const std::string& words =
          DataManager::Instance()->explainData->textJa[static_cast<size_t>(s.rows->first)];
      EXPECT_EQ(text().NovelText->text, TextManager::ConvertLineFeedText(words));
    }
  }
}

TEST_F(MainScriptSceneTest, TheLevelUpButtonAppearsAtTheThresholdAndOpensThePanel) {
  Returning();
  Load("Main");
  DataManager& data = *DataManager::Instance();
  const int threshold = data.Threshold(1);
  ASSERT_GT(threshold, 10);
  data.AddPointDirect(threshold - 10);
  Play("wait 4");
  EXPECT_EQ(data.instantPoint, threshold - 10);
  EXPECT_FALSE(Shown("levelUpBtn"));
  // One heart more: 10 points, 0.8 s later, then the counter climbs.
  data.AddPoint();
  Play("wait 2");
  ASSERT_TRUE(Shown("levelUpBtn"));

  Play("tap-object levelUpBtn\nwait 0.5");
  EXPECT_EQ(DataManager::Instance()->level, 2);
  EXPECT_EQ(store().GetInt("KEY_LEVEL"), 2);
  EXPECT_TRUE(Shown("LevelUpPanel"));
  EXPECT_TRUE(Shown("LevelUp1"));
  EXPECT_FALSE(Shown("LevelUp2"));
  EXPECT_FALSE(Shown("levelUpBtn"));

  // Closing it at level 2 tells of the picture book.
  Play("tap-object LevelUpCloseBtn\nwait 0.5");
  EXPECT_FALSE(Shown("LevelUpPanel"));
  EXPECT_EQ(OpenRows(), Range({18, 24}));
}

TEST_F(MainScriptSceneTest, TheBackKeyClosesTheTopWindowOrAsksToQuit) {
  Returning();
  Load("Main");
  Play("key escape\nframes 2");
  EXPECT_TRUE(Shown("QuitAppPanel"));
  Play("key escape\nframes 2");
  EXPECT_FALSE(Shown("QuitAppPanel"));

  Play("tap-object btn_setting\nframes 2");
  ASSERT_TRUE(Shown("SettingPanel"));
  EXPECT_FALSE(Shown("MainPanel"));
  Play("key left\nframes 2");
  EXPECT_FALSE(Shown("SettingPanel"));
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(Shown("QuitAppPanel"));

  Play("tap-object tab_item\nwait 0.5");
  ASSERT_TRUE(Shown("ItemPanel"));
  Play("key escape\nframes 2");
  EXPECT_FALSE(Shown("ItemPanel"));
  EXPECT_FALSE(Shown("QuitAppPanel"));
}

TEST_F(MainScriptSceneTest, TheMenuSlidesAwayAndTheViewpointsGoRound) {
  Returning();
  Load("Main");
  GameObject* tab = Named("tab_item");
  GameObject* base = Named("sideBase");
  Play("tap-object btn_menu\nwait 1.2");
  EXPECT_FALSE(main().isMenuActive);
  EXPECT_FLOAT_EQ(tab->transform.LocalPosition().x, -140.0f);
  EXPECT_FLOAT_EQ(base->transform.LocalPosition().x, 180.0f);
  Play("tap-object btn_menu\nwait 1.2");
  EXPECT_TRUE(main().isMenuActive);
  EXPECT_FLOAT_EQ(tab->transform.LocalPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(base->transform.LocalPosition().x, 0.0f);

  MoveCamera& camera = *world().FindObjectOfType<MoveCamera>();
  for (const int row : {0, 1, 2, 3, 0}) {
    SCOPED_TRACE(row);
    Play("tap-object btn_campos\nframes 1");
    const vec3 at = camera.transform().LocalPosition();
    const vec3 want = camera.Viewpoint(row).position;
    EXPECT_LT(glm::length(at - want), 0.05f);
  }
}

}  // namespace
