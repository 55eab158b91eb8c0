// Every method that a row of the three text tables names has a receiver in
// the scene that shows the table: the scene is built as the game builds it,
// and the names are read from what the components on its text manager's
// object really register (a text row's method reaches every component of
// that object, and nothing else).

#include "SceneFixture.h"

#include "story/TextManager.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform;

class StoryReceiversSceneTest : public SceneTest {
 protected:
  // The methods registered on the text manager's object of a scene.
  std::set<std::string> Receivers(const std::string& scene) {
    std::set<std::string> names;
    Load(scene, 2);
    const TextManager* text = TextManager::Instance();
    if (!text) {
      ADD_FAILURE() << "the scene " << scene << " has no text manager";
      return names;
    }
    for (const auto& c : text->gameObject().Components())
      for (const std::string& name : c->MethodNames()) names.insert(name);
    return names;
  }

  // The methods named by a table's rows, each with its first row.
  static std::map<std::string, size_t> NamedBy(const TextData* table) {
    std::map<std::string, size_t> named;
    if (!table) return named;
    for (size_t k = 0; k < table->RowCount(); ++k)
      if (!table->actionName[k].empty()) named.emplace(table->actionName[k], k);
    return named;
  }
};

TEST_F(StoryReceiversSceneTest, EveryMethodARowNamesHasAReceiverInTheSceneThatShowsIt) {
  const std::set<std::string> tutorial = Receivers("Tutorial");
  const std::set<std::string> room = Receivers("Main");
  const DataManager* data = DataManager::Instance();
  ASSERT_TRUE(data && data->tutorialData && data->explainData && data->endingData);

  // The explanation table is shown in the room and in the shop. The shop's
  // screen is not built yet: its two methods are the only ones the room may
  // leave unanswered, and only while no shop scene exists.
  const std::set<std::string> shopOnly = {"CheckPrice", "ShowConfirmExchnage"};
  const bool shopBuilt = engine->scenes.Has("Shop");
  std::set<std::string> shop;
  if (shopBuilt) shop = Receivers("Shop");

  struct Shown {
    const char* file;
    const TextData* table;
    std::vector<const std::set<std::string>*> scenes;
  };
  const std::vector<Shown> tables = {
      {"TutorialData.csv", data->tutorialData, {&tutorial}},
      {"ExplainData.csv", data->explainData, {&room, &shop}},
      {"EndingData.csv", data->endingData, {&room}},
  };
  for (const Shown& t : tables) {
    for (const auto& [method, row] : NamedBy(t.table)) {
      bool answered = false;
      for (const std::set<std::string>* scene : t.scenes) answered = answered || scene->count(method) != 0;
      if (!answered && !shopBuilt && t.table == data->explainData && shopOnly.count(method) != 0) continue;
      EXPECT_TRUE(answered) << t.file << " row " << row << " names \"" << method
                            << "\", which no component of the scene's text manager object registers";
    }
  }
}

}  // namespace
