// Every method that a row of the three text tables names has a receiver in
// the scene that shows the table: the scene is built as the game builds it,
// and the names are read from what the components on its text manager's
// object really register (a text row's method reaches every component of
// that object, and nothing else).

#include "SceneFixture.h"

#include "room/ShopScript.h"
#include "scenes/ShopScene.h"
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

  // The explanation table is shown in the room and in the shop.
  const std::set<std::string> shop = Receivers("Shop");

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
      EXPECT_TRUE(answered) << t.file << " row " << row << " names \"" << method
                            << "\", which no component of the scene's text manager object registers";
    }
  }

  // The rows the shop shows (its greeting, its price test, each offer's
  // description) are answered in the shop itself, not only in the room.
  std::vector<std::pair<int32_t, int32_t>> shopRows = {
      {ShopScript::ROW_WELCOME, ShopScript::ROW_AFTER_DIALOG_END},
      {ShopScript::ROW_SHORT, ShopScript::ROW_OWNED_END}};
  for (const scenes::ShopOffer& o : scenes::ShopOffers())
    shopRows.emplace_back(o.novelNo, o.novelNo + ShopScript::DESCRIPTION_ROWS);
  for (const auto& [first, last] : shopRows)
    for (int32_t k = first; k <= last; ++k) {
      const std::string& method = data->explainData->actionName[static_cast<size_t>(k)];
      EXPECT_TRUE(method.empty() || shop.count(method) != 0)
          << "ExplainData.csv row " << k << " names \"" << method << "\", which the shop does not answer";
    }
}

}  // namespace
