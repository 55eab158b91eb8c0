// The ending in the room as the game builds it: the parade's camera places,
// the whole parade on its timeline with the flags it saves, and the steps
// that must be taken once whatever the player taps.

#include "SceneFixture.h"

#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "platform/ui/Controls.h"
#include "room/MainScript.h"
#include "room/MoveCamera.h"
#include "story/TextManager.h"

#include <glm/geometric.hpp>

#include <string>

namespace {

using namespace platform;

TEST(EndingCamPos, StandsNextToEachParadeFigureAndHighInTheMiddleOtherwise) {
  for (int no : {0, -1, 37, 1000}) EXPECT_EQ(MainScript::EndingCamPos(no), vec3(0.0f, 6.0f, 0.0f)) << no;
  EXPECT_EQ(MainScript::EndingCamPos(1), vec3(5.5f, 1.0f, 7.1f));
  EXPECT_EQ(MainScript::EndingCamPos(36), vec3(0.4f, 4.12f, 0.0f));
  // Each place lies within 2 units of the figure the camera then turns to.
  for (int no = 1; no <= MainScript::PARADE_STEPS; ++no)
    EXPECT_LE(glm::distance(MainScript::EndingCamPos(no), WumbleManager::NewWumblePos(no)), 2.0f) << no;
}

class MainEndingSceneTest : public SceneTest {
 protected:
  // A player at level 36 with wumbles 1 to 35 found and the god new.
  void AtTheGod() {
    SettingsStore& s = engine->store();
    s.SetInt(DataManager::KEY_PLAY_COUNT, 5);
    s.SetInt(DataManager::KEY_LEVEL, 36);
    s.SetInt(DataManager::KEY_LANGUAGE, 1);
    for (int n = 1; n <= 40; ++n) s.SetInt(DataManager::WumbleKey(n), n < 36 ? 1 : n == 36 ? 0 : -100);
  }
  MainScript& main() { return *MainScript::Instance(); }
  TextManager& text() { return *TextManager::Instance(); }
  GameObject* Figure(const std::string& name) {
    const GameObject* folder = WumbleManager::Instance()->wumbleFolder.get();
    for (GameObject* w : folder->Children())
      if (w->name == name && !w->IsDestroyRequested()) return w;
    return nullptr;
  }
};

TEST_F(MainEndingSceneTest, TheParadeBringsEveryWumbleThenTheCreditsAndClearsTheGame) {
  AtTheGod();
  Load("Main");
  text().textMode = TextMode::Ending;
  main().ApperAllWumble();
  main().ApperAllWumble();  // a second start of the parade changes nothing

  // 4 s: the parade's words, white on a dim box, with no button to tap.
  // One figure every 2.1 s, from 2.1 s on.
  Play("wait 3");
  EXPECT_EQ(main().apperNo, 1);
  EXPECT_NE(Figure("wumble1"), nullptr);
  Play("wait 1.2");
  EXPECT_EQ(text().startNo, 120);
  // t = 10: row 120 is typed out; taps on the box and the back key change nothing.
  EXPECT_FALSE(text().NovelPanel->GetComponent<ui::Button>()->Enabled());
  EXPECT_FALSE(text().NovelArrow->GetComponent<ui::Image>()->Enabled());
  EXPECT_EQ(text().NovelBackground->color, MainScript::PARADE_BOX_COLOR);
  Play("wait 1.8\ntap-object NovelPanel\nwait 0.5\ntap-object NovelPanel\nkey escape\nwait 2.3");
  EXPECT_EQ(text().textNo, 121);
  EXPECT_FALSE(main().QuitAppPanel->ActiveSelf());
  // t = 16 and 26: the text goes on by itself.
  Play("wait 5");
  EXPECT_EQ(text().textNo, 121);
  Play("wait 4");
  EXPECT_EQ(text().textNo, 122);
  Play("wait 10");
  EXPECT_EQ(text().textNo, 123);

  Play("wait 48.5");  // past the last step at 75.6 s
  EXPECT_EQ(main().apperNo, 36);
  for (int no = 1; no <= 35; ++no) EXPECT_NE(Figure("wumble" + std::to_string(no)), nullptr) << no;
  // The god is the room's own: the parade brings 35 figures (they carry no
  // room behaviour).
  int paradeFigures = 0;
  for (const GameObject* w : WumbleManager::Instance()->wumbleFolder->Children())
    if (!w->IsDestroyRequested() && w->name.rfind("wumble", 0) == 0 && !w->GetComponent<CharacterMotion>())
      ++paradeFigures;
  EXPECT_EQ(paradeFigures, 35);
  EXPECT_EQ(Figure("wumble30")->transform.LocalScale(), vec3(3.0f));
  EXPECT_NE(Figure("KingHouse"), nullptr);
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_CLEAR_GAME), 1);
  EXPECT_EQ(engine->store().GetInt(DataManager::WumbleKey(36)), 1);
  EXPECT_FALSE(main().isClear);

  // 80 s: the credits, on the normal box colours.
  Play("wait 5");
  EXPECT_TRUE(main().isClear);
  EXPECT_TRUE(main().CreditWindow->ActiveSelf());
  EXPECT_FALSE(text().NovelPanel->ActiveSelf());
  EXPECT_EQ(text().NovelText->color, MainScript::NORMAL_TEXT_COLOR);
  Play("tap-object CreditWindow\nwait 0.5");
  EXPECT_EQ(text().startNo, 126);
  EXPECT_TRUE(main().CreditWindow->ActiveSelf());
  // The last words are read by taps again, with the arrow that asks for them.
  EXPECT_TRUE(text().NovelPanel->GetComponent<ui::Button>()->Enabled());
  EXPECT_TRUE(text().NovelArrow->GetComponent<ui::Image>()->Enabled());
  // Extra parade calls (a stray delayed call) change nothing.
  main().ApperWumbleOnEnchPos();
  EXPECT_EQ(main().apperNo, 36);
  EXPECT_EQ(engine->store().GetInt(DataManager::WumbleKey(36)), 1);
}

TEST_F(MainEndingSceneTest, AnAnswerIsTakenOnceAndTheCoinsFallAndCanBeTapped) {
  AtTheGod();
  Load("Main");
  text().textMode = TextMode::Ending;
  main().ShowLastChoice();
  for (int i = 1; i <= 3; ++i) {
    GameObject* button = Named("LastChoice" + std::to_string(i));
    ASSERT_NE(button, nullptr) << i;
    EXPECT_FALSE(button->GetComponentInChildren<ui::Text>(true)->text.empty());
  }
  Play("tap-object LastChoice2\nwait 0.2");
  EXPECT_FALSE(main().LastChoiceWindow->ActiveSelf());
  main().LastChoice1();  // a late second answer is not taken
  EXPECT_EQ(engine->store().GetInt(DataManager::KEY_LAST_CHOICE), 1);
  EXPECT_EQ(text().startNo, 66);

  main().MoveCameraForMoney();
  int coins = 0;
  for (const GameObject* c : main().gameObject().Children()) coins += c->CompareTag("Money") ? 1 : 0;
  EXPECT_EQ(coins, MainScript::COIN_COUNT);
  float highest = 0.0f;
  Play("wait 3");
  for (const GameObject* c : main().gameObject().Children())
    if (c->CompareTag("Money")) highest = std::max(highest, c->transform.Position().y);
  EXPECT_LT(highest, 6.0f);  // they fell from 6 to 8

  // Each tap on a coin begins its rows again; once the room is being left,
  // nothing more.
  main().TouchMoney();
  main().TouchMoney();
  EXPECT_EQ(text().startNo, 79);
  EXPECT_EQ(main().coinTaps, 2);
  main().TransitionTitle();
  main().TouchMoney();
  EXPECT_EQ(main().coinTaps, 2);
}

}  // namespace
