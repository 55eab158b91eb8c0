// The picture book's records in the detail view: under the found count, the
// day the wumble was first found in the player's language, or "—" for a
// wumble found before the records were kept.

#include "SceneFixture.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using namespace platform;

// Save must come before Open: Save only writes the store, and Open then makes the game read it
// afresh and brings up one wumble's detail view.
class ZukanRecordsScene : public SceneTest {
 protected:
  ZukanRecordsScene() { engine->debugMode = true; }
  void Save(int language) {
    SettingsStore& store = engine->store();
    store.SetInt(DataManager::KEY_LANGUAGE, language);
    store.SetInt(DataManager::KEY_LEVEL, 20);
    store.SetInt(DataManager::KEY_PLAY_COUNT, 3);
    // Locking every wumble first clears the counts a previous pass left, so only wumbles 1 and 2
    // are found.
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n)
      store.SetInt(DataManager::WumbleKey(n), DataManager::STATUS_LOCKED);
    store.SetInt(DataManager::WumbleKey(1), 4);
    store.SetInt(DataManager::WumbleKey(2), 1);
    // The day is packed as year, month, day: 20261225 reads as 25 Dec 2026. Wumble 2 gets no such
    // key, which makes it the case without a record.
    store.SetInt("KEY_FIRST_FOUND_1", 20261225);
  }
  void Open(int no) {
    // The game state is read once a run, so the old manager has to go and its flag be cleared
    // before the load, or the new language and counts would not be picked up.
    if (DataManager* data = DataManager::Instance()) world().DestroyImmediate(data->gameObject());
    DataManager::created = false;
    // The opening cover takes the touches at first; sixty frames let it finish before the tap.
    Load("Zukan", 60);
    Play("tap-object ZukanBox" + std::to_string(no) + "\nframes 3\n");
  }
  std::string Text(const std::string& name) {
    GameObject* o = Named(name);
    const auto* t = o ? o->GetComponent<ui::Text>() : nullptr;
    // A missing label yields a marker with its name, so the comparison fails readably instead of
    // dereferencing null.
    return t ? t->text : "<missing " + name + ">";
  }
};

TEST_F(ZukanRecordsScene, TheDetailShowsTheFirstFoundDayUnderTheCount) {
  const struct {
    int language;
    const char* found;
    const char* unknown;
  } cases[] = {
      {1, "はじめて見つけた日：2026年12月25日", "はじめて見つけた日：—"},
      {2, "First found: 25 Dec 2026", "First found: —"},
      {3, "首次發現：2026/12/25", "首次發現：—"},
      {4, "首次发现：2026/12/25", "首次发现：—"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Save(c.language);
    Open(1);
    EXPECT_EQ(Text("findCountText"), "4");
    EXPECT_EQ(Text("firstFoundText"), c.found);
    EXPECT_EQ(engine->Dump()["book"]["firstFound"], c.found);
    // Wumble 2 was found in a save from before the records.
    Play("tap-object DetailCloseBtn\nframes 3\n");
    // The book is not reloaded here, so wumble 1's day must be replaced, not left standing.
    Play("tap-object ZukanBox2\nframes 3\n");
    EXPECT_EQ(Text("findCountText"), "1");
    EXPECT_EQ(Text("firstFoundText"), c.unknown);
    EXPECT_FALSE(engine->store().HasKey("KEY_FIRST_FOUND_2")) << "opening the book writes nothing";
  }
}

TEST_F(ZukanRecordsScene, TheLineLiesInsideTheFrameBelowTheCount) {
  Save(1);
  Open(1);
  const Screen& screen = engine->screen;
  const Rect line = Named("firstFoundText")->GetComponent<ui::RectTransform>()->ScreenRect(screen);
  const Rect count = Named("findCountText")->GetComponent<ui::RectTransform>()->ScreenRect(screen);
  const Rect frame = Named("BackFrame")->GetComponent<ui::RectTransform>()->ScreenRect(screen);
  // Screen y grows upward: the line's top edge may pass the count's bottom edge by half a pixel at
  // most.
  EXPECT_LE(line.y + line.height, count.y + 0.5f) << "the line is not under the count";
  EXPECT_GE(line.y, frame.y);
  EXPECT_GE(line.x, frame.x);
  EXPECT_LE(line.x + line.width, frame.x + frame.width);
}

}  // namespace
