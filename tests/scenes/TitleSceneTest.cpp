// The start of the game as a player sees it: the first scene forwards to the
// title; a tap on the title goes to the tutorial on the first play (the
// play count stays 0) and to the room later (adding one play).

#include "SceneFixture.h"
#include "platform/ui/Graphics.h"
#include "presentation/TitleScript.h"
#include "scenes/TitleScene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace platform;

class TitleSceneTest : public SceneTest {
 protected:
  TitleSceneTest() {
    // The tutorial scene stands in as an empty room until it is built.
    if (!engine->scenes.Has("Tutorial")) engine->scenes.Register("Tutorial", [](World&) {});
  }
};

TEST_F(TitleSceneTest, TheFirstSceneForwardsToTheTitleAtThirtyFramesASecond) {
  Load(scenes::FIRST_SCENE, 3);
  EXPECT_EQ(engine->scenes.ActiveScene(), "Title");
  EXPECT_EQ(engine->time.targetFrameRate, 30);
  ASSERT_NE(Named("versionText"), nullptr);
  EXPECT_EQ(Named("versionText")->GetComponent<ui::Text>()->text, "ver " + engine->device().AppVersion());
}

TEST_F(TitleSceneTest, ATapGoesWhereThePlayCountSays) {
  const struct {
    int playCount;
    const char* next;
    int countAfter;
  } cases[] = {{0, "Tutorial", 0}, {1, "Main", 2}, {7, "Main", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playCount);
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, c.playCount);
    Load("Title", 3);
    ASSERT_EQ(engine->scenes.ActiveScene(), "Title");
    Play("tap-object TapArea\nwait 0.9\n");
    EXPECT_EQ(engine->scenes.ActiveScene(), "Title") << "the load waits one second";
    Play("wait 0.3\n");
    EXPECT_EQ(engine->scenes.ActiveScene(), c.next);
    EXPECT_EQ(engine->store().GetInt(DataManager::KEY_PLAY_COUNT), c.countAfter);
  }
}

TEST_F(TitleSceneTest, TheLanguagePanelOpensOverTheTitleWithoutStartingTheGame) {
  Load("Title", 3);
  GameObject* panel = Named("languagePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->ActiveInHierarchy());
  Play("tap-object LanguageBtn\nframes 2\n");
  EXPECT_TRUE(panel->ActiveInHierarchy());
  // A tap on the panel's backdrop is taken by the panel, not the title.
  Play("tap 40 40\nwait 1.5\n");
  EXPECT_EQ(engine->scenes.ActiveScene(), "Title");
  Play("tap-object LanguageCloseBtn\nframes 2\n");
  EXPECT_FALSE(panel->ActiveInHierarchy());
}

TEST_F(TitleSceneTest, TheTitlesWumblesWanderInTheRoom) {
  Load("Title", 3);
  std::vector<GameObject*> wumbles;
  std::vector<vec3> starts;
  for (int no : scenes::TITLE_WUMBLES) {
    GameObject* w = Named("wumble" + std::to_string(no));
    ASSERT_NE(w, nullptr) << no;
    wumbles.push_back(w);
    starts.push_back(w->transform.Position());
  }
  // Each picks a new walk every ten seconds.
  Play("wait 16\n");
  float moved = 0.0f;
  for (size_t i = 0; i < wumbles.size(); ++i) {
    const vec3 end = wumbles[i]->transform.Position();
    moved = std::max(moved, glm::length(end - starts[i]));
    EXPECT_GT(end.y, -0.5f) << "wumble " << i << " fell through the floor";
  }
  EXPECT_GT(moved, 0.05f) << "no wumble walked";
}

}  // namespace
