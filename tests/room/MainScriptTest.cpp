// The level-up panel: which note a new level shows, in the player's language.

#include "state/RoomFixture.h"

using namespace platform;

namespace {

class MainScriptTest : public RoomTest {
 protected:
  bool On(const ObjectHandle& h) { return h->ActiveSelf(); }
};

TEST_F(MainScriptTest, EachLevelShowsItsNote) {
  const struct {
    int level;
    bool moreWumbles, food, action;
  } cases[] = {{2, false, false, false}, {3, true, false, false},  {4, false, true, false},
               {6, false, false, true},  {31, true, false, false}, {34, false, true, false},
               {24, false, false, true}, {40, false, false, false}};
  Load("Main");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    mainScript().LevelUpPanel->SetActive(false);
    mainScript().ShowLevelUpPanel(c.level);
    EXPECT_TRUE(On(mainScript().LevelUpPanel));
    EXPECT_TRUE(On(mainScript().LevelUp1));
    EXPECT_EQ(On(mainScript().LevelUp2), c.moreWumbles);
    EXPECT_EQ(On(mainScript().LevelUp3), c.food);
    EXPECT_EQ(On(mainScript().LevelUp4), c.action);
  }
}

TEST_F(MainScriptTest, TheLearnedActionSpeaksThePlayersLanguage) {
  const struct {
    int language;
    const char* text;
  } cases[] = {{1, "いねむり をおぼえました！"},
               {2, "They learned [Sleeping]"},
               {3, "他們學會了「睡覺」"},
               {4, "他们学会了「睡觉」"},
               {0, "いねむり をおぼえました！"}};
  Load("Main");
  for (const auto& c : cases) {
    store().SetInt("KEY_LANGUAGE", c.language);
    mainScript().ShowLevelUpPanel(9);
    EXPECT_EQ(TextOf("LevelUp4Text"), c.text) << c.language;
  }
  EXPECT_EQ(MainScript::LearnedActionMessage(20, 2), "They learned [BreakDance]");
  EXPECT_EQ(MainScript::LearnedActionMessage(21, 2), "");
}

}  // namespace
