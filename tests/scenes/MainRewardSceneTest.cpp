// The room's rewards as a player sees them: the level-up panel moves (its
// parts pop in, the level counts up) without holding back its close button,
// an item's label plate shows only while it has words, and the new wumble's
// notice points the way to it.

#include "SceneFixture.h"
#include "creatures/CharacterMotion.h"
#include "creatures/NewWumblePointer.h"
#include "creatures/WumbleManager.h"
#include "platform/Camera.h"
#include "platform/ui/Graphics.h"
#include "presentation/RewardMotion.h"
#include "room/MainScript.h"

#include <cmath>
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

TEST_F(MainRewardSceneTest, TheNewWumblesNoticePointsTheWayToIt) {
  DataManager* data = DataManager::Instance();
  data->wumbleFoundCount[1] = DataManager::STATUS_NEW;
  auto* pointer = Named("NewWumbleInfo")->GetComponent<NewWumblePointer>();
  ASSERT_NE(pointer, nullptr);
  EXPECT_FALSE(pointer->Angle()) << "it points before any new wumble is in the room";
  WumbleManager::Instance()->countUp = static_cast<float>(WumbleManager::Instance()->nextApperTime);
  Play("wait 1");
  ASSERT_TRUE(Named("NewWumbleInfo")->ActiveInHierarchy());
  GameObject* wumble = nullptr;
  for (CharacterMotion* m : world().FindObjectsOfType<CharacterMotion>())
    if (m->myWumbleNo == 1) wumble = &m->gameObject();
  ASSERT_NE(wumble, nullptr);
  ASSERT_TRUE(pointer->Angle());
  // The arrow points from itself to the wumble on the screen (or, behind
  // the camera, the way to turn).
  const Rect r = Named("NewWumbleArrow")->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
  const vec3 seen = Camera::Main(world())->WorldToScreenPoint(wumble->transform.Position(), engine->screen);
  vec2 way = glm::normalize(vec2(seen) - vec2(r.x + r.width / 2, r.y + r.height / 2));
  if (seen.z < 0) way = -way;
  const float a = glm::radians(*pointer->Angle());
  EXPECT_GT(glm::dot(way, vec2(std::cos(a), std::sin(a))), 0.99f);
  const float turned = Named("NewWumbleArrow")->transform.LocalEulerAngles().z - *pointer->Angle();
  EXPECT_NEAR(std::remainder(turned, 360.0f), 0.0f, 0.5f);
  // Found, it is pointed at no more.
  data->wumbleFoundCount[1] = 1;
  Play("frames 2");
  EXPECT_FALSE(pointer->Angle());
}

}  // namespace
