// The windows of the title and the room on the screen shapes players have
// (a tall phone with a notch, the 9:16 phone, a tablet): every control a
// window offers lies wholly inside the safe area, as the state dump
// reports it, and its close button closes it when tapped where it shows.

#include "SceneFixture.h"
#include "platform/ui/Canvas.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace platform;

struct Shape {
  int width, height;
  vec4 insets;  // left, bottom, right, top (pixels)
};

constexpr Shape kShapes[] = {
    {540, 1170, {0, 40, 0, 90}},  // a tall phone, notch at the top and a bar at the bottom
    {405, 720, {0, 0, 0, 0}},
    {768, 1024, {0, 0, 0, 0}},  // a tablet
};

class ScreenShapesSceneTest : public SceneTest {
 protected:
  // A player past the first-run guidance, in English.
  void SetUp() override {
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2);
    engine->store().SetInt(DataManager::KEY_LANGUAGE, 2);
  }

  void UseShape(const Shape& s) {
    engine->screen.Resize(s.width, s.height);
    const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    engine->screen.safeArea =
        Rect{s.insets.x, s.insets.y, w - s.insets.x - s.insets.z, h - s.insets.y - s.insets.w};
  }

  // Each named control of the shown window lies wholly on the screen and in
  // its safe area.
  void ExpectWhole(const std::vector<std::string>& names) {
    const nlohmann::json controls = engine->Dump()["controls"];
    for (const std::string& name : names) {
      const nlohmann::json* found = nullptr;
      for (const auto& [path, control] : controls.items())
        if (path.size() > name.size() && path.ends_with("/" + name)) found = &control;
      ASSERT_NE(found, nullptr) << name << " is not a shown control";
      EXPECT_TRUE((*found)["onScreen"].get<bool>()) << name << " " << found->dump();
      EXPECT_TRUE((*found)["inSafeArea"].get<bool>()) << name << " " << found->dump();
    }
  }

  bool Shown(const char* name) {
    GameObject* o = Named(name);
    return o && o->ActiveInHierarchy();
  }
};

TEST_F(ScreenShapesSceneTest, TheRoomsWindowsStayWholeAndClose) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    UseShape(shape);
    Load("Main", 60);
    for (const char* panel : {"NovelPanel", "LevelUpPanel", "RequestReviewPanel"})
      if (GameObject* p = world().Find(panel)) p->SetActive(false);

    Play("tap-object btn_setting\nwait 1");
    ASSERT_TRUE(Shown("SettingPanel"));
    ExpectWhole({"SettingCloseBtn", "BGMSlider", "SESlider", "Btn_Language1", "Btn_Language2",
                 "Btn_Language3", "Btn_Language4", "BtnAbout", "BtnCredit"});
    Play("tap-object SettingCloseBtn\nwait 1");
    EXPECT_FALSE(Shown("SettingPanel"));

    Play("tap-object btn_manual\nwait 1");
    ASSERT_TRUE(Shown("ManualPanel"));
    ExpectWhole({"ManualCloseBtn", "ArrowLeft", "ArrowRight", "ManualPages"});
    Play("tap-object ManualCloseBtn\nwait 1");
    EXPECT_FALSE(Shown("ManualPanel"));

    Play("tap-object tab_item\nwait 1.1");
    ASSERT_TRUE(Shown("ItemPanel"));
    ExpectWhole({"ItemCloseBtn", "itemScrollView"});
    Play("tap-object ItemCloseBtn\nwait 1.1");
    EXPECT_FALSE(Shown("ItemPanel"));

    // The two-button dialogs, as the back key and the ads open them.
    Named("QuitAppPanel")->SetActive(true);
    Play("frames 2");
    ExpectWhole({"QuitYesBtn", "QuitNoBtn"});
    Play("tap-object QuitNoBtn\nframes 2");
    EXPECT_FALSE(Shown("QuitAppPanel"));
    Named("MovieWindow")->SetActive(true);
    Play("frames 2");
    ExpectWhole({"MovieWatchBtn", "MovieCloseBtn"});
    Play("tap-object MovieCloseBtn\nframes 2");
    EXPECT_FALSE(Shown("MovieWindow"));
  }
}

TEST_F(ScreenShapesSceneTest, TheTitlesLanguageWindowStaysWholeAndCloses) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    UseShape(shape);
    Load("Title", 3);
    Play("tap-object LanguageBtn\nframes 2");
    ASSERT_TRUE(Shown("languagePanel"));
    ExpectWhole({"LanguageCloseBtn", "Btn_Language1", "Btn_Language2", "Btn_Language3", "Btn_Language4"});
    Play("tap-object LanguageCloseBtn\nframes 2");
    EXPECT_FALSE(Shown("languagePanel"));
  }
}

}  // namespace
