// The room's rewards as a player sees them: the level-up panel moves (its
// parts pop in, the level counts up) without holding back its close button,
// and an item's label plate shows only while it has words.

#include "SceneFixture.h"
#include "platform/ui/Graphics.h"
#include "presentation/RewardMotion.h"
#include "room/MainScript.h"

#include <string>

namespace {

using namespace platform;

class MainRewardSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2);
    engine->store().SetInt(DataManager::KEY_LANGUAGE, 2);
    Load("Main", 3);
    Play("wait 1");
  }
  std::string LevelShown() { return Named("LevelUpLevel")->GetComponent<ui::Text>()->text; }
  float Scale(const char* name) { return Named(name)->transform.LocalScale().x; }
};

TEST_F(MainRewardSceneTest, TheLevelUpPanelPopsInAndCountsUpToTheNewLevel) {
  // (The counter climbs to the points before the button shows.)
  DataManager::Instance()->AddPointDirect(100);
  Play("wait 2\ntap-object levelUpBtn\nframes 2");
  ASSERT_TRUE(Named("LevelUpPanel")->ActiveInHierarchy());
  ASSERT_EQ(DataManager::Instance()->level, 2);
  // The first frames: the title still small, the count not yet there.
  EXPECT_LT(Scale("LevelUp1"), 0.9f);
  EXPECT_NE(LevelShown(), "Lv 02");
  Play("wait 1");
  EXPECT_FLOAT_EQ(Scale("LevelUp1"), 1.0f);
  EXPECT_FLOAT_EQ(Scale("LevelUpCloseBtn"), 1.0f);
  EXPECT_EQ(LevelShown(), "Lv 02");
  const float turned = Named("Rays")->transform.LocalEulerAngles().z;
  Play("wait 1");
  EXPECT_NE(Named("Rays")->transform.LocalEulerAngles().z, turned) << "the rays stand still";
  Play("tap-object LevelUpCloseBtn\nframes 2");
  EXPECT_FALSE(Named("LevelUpPanel")->ActiveInHierarchy());

  // Shown again, it moves again; the close button takes a tap at once.
  // (The story's text that closing it at level 2 opens is put away.)
  Named("NovelPanel")->SetActive(false);
  DataManager::Instance()->AddPointDirect(1000);
  MainScript::Instance()->LevelUp();
  Play("frames 1");
  ASSERT_TRUE(Named("LevelUpPanel")->ActiveInHierarchy());
  EXPECT_LT(Scale("LevelUp1"), 0.9f);
  EXPECT_NE(LevelShown(), "Lv 03");
  Play("tap-object LevelUpCloseBtn\nframes 2");
  EXPECT_FALSE(Named("LevelUpPanel")->ActiveInHierarchy());
}

TEST_F(MainRewardSceneTest, AnItemsLabelPlateShowsOnlyWithWords) {
  Play("tap-object tab_item\nwait 1.1");
  ASSERT_TRUE(Named("ItemPanel")->ActiveInHierarchy());
  for (const char* button : {"compassBtn", "wandBtn"}) {
    SCOPED_TRACE(button);
    GameObject* plate = Named(button)->FindChild("LabelPlate");
    ASSERT_NE(plate, nullptr);
    const ui::Text* label = plate->Children().front()->GetComponent<ui::Text>();
    EXPECT_EQ(plate->GetComponent<ui::Image>()->Enabled(), !label->text.empty()) << "'" << label->text << "'";
  }
  // A ready wand's label is cleared: no empty pill is left; a countdown
  // brings the pill back.
  ui::Text* wand = Named("wandTimerText")->GetComponent<ui::Text>();
  const ui::Image* pill = Named("wandBtn")->FindChild("LabelPlate")->GetComponent<ui::Image>();
  wand->text.clear();
  Play("frames 1");
  EXPECT_FALSE(pill->Enabled());
  wand->text = "11:59";
  Play("frames 1");
  EXPECT_TRUE(pill->Enabled());
}

}  // namespace
