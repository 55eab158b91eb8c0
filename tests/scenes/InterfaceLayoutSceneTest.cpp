// Every window of every scene on the screen shapes players have: each
// control it offers lies wholly on the screen and in the safe area, no two
// of its controls lie over each other unless the window is drawn that way,
// and the labels that must stay readable are not covered. The windows are
// a table: a new scene's windows are new rows.

#include "SceneFixture.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiRender.h"
#include "room/PhotoAlbum.h"
#include "state/ComfortSettings.h"
#include "story/TextManager.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform;

struct Shape {
  int width, height;
  vec4 insets;  // left, bottom, right, top (pixels)
};

// The 9:16 phone, the tall phones (notch at the top, a bar at the bottom),
// the 9:16 phone at twice the pixels and a 3:4 tablet.
constexpr Shape kShapes[] = {
    {405, 720, {0, 0, 0, 0}},      {540, 1170, {0, 40, 0, 90}}, {720, 1280, {0, 0, 0, 0}},
    {1080, 2400, {0, 60, 0, 130}}, {768, 1024, {0, 0, 0, 0}},
};

struct Window {
  const char* scene;
  // The object whose shown controls are checked ("MainPanel" for the room's
  // own screen).
  const char* root;
  // Lines that bring the window up once the scene has started: automation
  // lines, or "show NAME" / "hide NAME" (what the game's code shows or
  // hides), or "points N" (points to spend), or "textpos N" (the text box
  // moved as a story row moves it).
  const char* open;
  // Controls that must be among those checked.
  std::vector<std::string> expected;
  // Controls drawn over one another on purpose.
  std::vector<std::pair<std::string, std::string>> mayOverlap = {};
  // Shown objects that must not overlap (a control and the text it would hide).
  std::vector<std::pair<std::string, std::string>> keepApart = {};
};

const std::vector<Window>& Windows() {
  static const std::vector<Window> windows = {
      {"Title", "Canvas", "wait 2", {"LanguageBtn"}},
      {"Title",
       "languagePanel",
       "wait 2\ntap-object LanguageBtn\nframes 2",
       {"LanguageCloseBtn", "Btn_Language1", "Btn_Language2", "Btn_Language3", "Btn_Language4"}},
      // The text box at the bottom and at the top of the screen.
      {"Tutorial",
       "Canvas",
       "wait 2\ntap-object ProloguePanel\nwait 5",
       {"SkipBtn"},
       {},
       {{"SkipBtn", "NovelText"}}},
      {"Tutorial",
       "Canvas",
       "wait 2\ntap-object ProloguePanel\nwait 5\ntextpos 2",
       {"SkipBtn"},
       {},
       {{"SkipBtn", "NovelText"}}},
      {"Tutorial",
       "SkipPanel",
       "wait 2\ntap-object ProloguePanel\nwait 2\nshow SkipPanel\nframes 2",
       {"SkipOkBtn", "SkipCancelBtn"}},
      // The countdown of a timed magic and the new wumble's notice as they
      // show in play.
      {"Main",
       "MainPanel",
       "wait 2\nshow magicalTimeText\nshow NewWumbleInfo",
       {"btn_menu", "btn_campos", "btn_setting", "btn_manual", "tab_item", "tab_zukan", "btn_shop"},
       {},
       {{"magicalTimeText", "TopLeft"}, {"NewWumbleInfo", "TopLeft"}}},
      // The first-run guidance: the hint cards of the slide and of the hold,
      // carried by the pointing hand, keep clear of the next button, of the
      // text box at the top and of the aiming mark over a wumble in the middle
      // of the view (the mark shown where the room's middle is drawn).
      {"Main",
       "NovelNextBtn",
       "wait 1\nhide MainPanel\nshow NovelPanel\ntextpos 2\nshow NovelNextBtn\nshow HandMark\nshow "
       "Slide\nframes "
       "2\nshow aimingMark",
       {"NovelNextBtn"},
       {},
       {{"Slide", "NovelNextBtn"}, {"Slide", "aimingMark"}, {"Slide", "HandMark"}, {"Slide", "NovelBox"}}},
      {"Main",
       "NovelNextBtn",
       "wait 1\nhide MainPanel\nshow NovelPanel\ntextpos 2\nshow NovelNextBtn\nshow HandMark\nshow "
       "Hold\nframes "
       "2\nshow aimingMark",
       {"NovelNextBtn"},
       {},
       {{"Hold", "NovelNextBtn"}, {"Hold", "aimingMark"}, {"Hold", "HandMark"}, {"Hold", "NovelBox"}}},
      {"Main",
       "SettingPanel",
       "wait 1\ntap-object btn_setting\nwait 1",
       {"SettingCloseBtn", "BGMSlider", "SESlider", "Btn_Language1", "Btn_Language2", "Btn_Language3",
        "Btn_Language4", "BtnAbout", "BtnCredit"}},
      {"Main",
       "SettingPanel",
       "wait 1\ntap-object btn_setting\nwait 1\ntap-object BtnAbout\nframes 2",
       {"SettingCloseBtn"}},
      {"Main",
       "ManualPanel",
       "wait 1\ntap-object btn_manual\nwait 1",
       {"ManualCloseBtn", "ArrowLeft", "ArrowRight", "ManualPages"},
       {{"ArrowLeft", "ManualPages"}, {"ArrowRight", "ManualPages"}}},
      {"Main", "ItemPanel", "wait 1\ntap-object tab_item\nwait 1.1", {"ItemCloseBtn", "itemScrollView"}},
      {"Main", "LevelUpPanel", "wait 1\npoints 1000\ntap-object levelUpBtn\nwait 2", {"LevelUpCloseBtn"}},
      {"Main", "QuitAppPanel", "wait 1\nshow QuitAppPanel\nframes 2", {"QuitYesBtn", "QuitNoBtn"}},
      {"Main", "MovieWindow", "wait 1\nshow MovieWindow\nframes 2", {"MovieWatchBtn", "MovieCloseBtn"}},
      {"Main",
       "RequestReviewPanel",
       "wait 1\nshow RequestReviewPanel\nframes 2",
       {"ReviewBtn", "ReviewLaterBtn"}},
      // The welcome-back card over the room.
      {"Main", "WelcomeBackPanel", "wait 1\nshow WelcomeBackPanel\nframes 2", {"WelcomeBackCard"}},
      // Photo mode, with the line that says how the shot went; the photo
      // button on the room's screen keeps clear of the others.
      {"Main",
       "MainPanel",
       "wait 2\nshow NewWumbleInfo\nshow btnCut60s",
       {"PhotoBtn", "btn_menu", "tab_item", "btn_shop", "btnCut60s"},
       {},
       {{"PhotoBtn", "TopLeft"}, {"PhotoBtn", "NewWumbleInfo"}}},
      {"Main",
       "PhotoCanvas",
       "wait 1\ntap-object PhotoBtn\nframes 2\nshow PhotoMessage\nframes 2",
       {"ShutterBtn", "PhotoBackBtn"},
       {},
       {{"PhotoHint", "ShutterBtn"}, {"PhotoMessage", "ShutterBtn"}}},
      // The album: its tab with the book's others, the grid, the full view
      // and the delete confirmation.
      {"Zukan",
       "BookPanel",
       "wait 1\ntap-object AlbumTab\nframes 30",
       {"AlbumTab", "WumbleTab", "FoodTab", "BackBtn", "AlbumScrollView"}},
      {"Zukan",
       "AlbumFullView",
       "wait 1\ntap-object AlbumTab\nframes 30\nshow AlbumFullView\nframes 2",
       {"AlbumCloseBtn", "AlbumDeleteBtn"}},
      {"Zukan",
       "AlbumConfirm",
       "wait 1\ntap-object AlbumTab\nframes 30\nshow AlbumConfirm\nframes 2",
       {"AlbumYesBtn", "AlbumNoBtn"}},
      // The comfort settings: their page, the left-handed room and the
      // larger text wherever it is read.
      {"Main",
       "SettingPanel",
       "wait 1\ntap-object btn_setting\nwait 1\ntap-object ComfortBtn\nframes 2",
       {"SettingCloseBtn", "ComfortBackBtn", "TextSpeedBtn", "LargeTextBtn", "HoldDelayBtn",
        "ReducedMotionBtn", "VibrationBtn", "LeftHandedBtn"}},
      {"Main",
       "MainPanel",
       "wait 2\ncomfort KEY_COMFORT_LEFT_HANDED 1\nshow magicalTimeText\nshow NewWumbleInfo\nframes 2",
       {"btn_menu", "btn_campos", "btn_setting", "btn_manual", "tab_item", "tab_zukan", "btn_shop"},
       {},
       {{"magicalTimeText", "TopLeft"}, {"NewWumbleInfo", "TopLeft"}}},
      {"Main",
       "MainPanel",
       "comfort KEY_COMFORT_LARGE_TEXT 1\nwait 2\nshow magicalTimeText\nshow NewWumbleInfo\nframes 2",
       {"btn_menu", "btn_campos", "btn_setting", "btn_manual", "tab_item", "tab_zukan", "btn_shop"},
       {},
       {{"magicalTimeText", "TopLeft"}, {"NewWumbleInfo", "TopLeft"}}},
      {"Main",
       "SettingPanel",
       "comfort KEY_COMFORT_LARGE_TEXT 1\nwait 1\ntap-object btn_setting\nwait 1",
       {"SettingCloseBtn", "ComfortBtn", "Btn_Language1", "Btn_Language4"}},
      {"Main",
       "SettingPanel",
       "comfort KEY_COMFORT_LARGE_TEXT 1\nwait 1\ntap-object btn_setting\nwait 1\ntap-object "
       "ComfortBtn\nframes 2",
       {"ComfortBackBtn", "TextSpeedBtn", "LeftHandedBtn"}},
      {"Tutorial",
       "Canvas",
       "comfort KEY_COMFORT_LARGE_TEXT 1\nwait 2\ntap-object ProloguePanel\nwait 5",
       {"SkipBtn"},
       {},
       {{"SkipBtn", "NovelText"}}},
  };
  return windows;
}

struct Control {
  std::string path;
  Rect rect;
};

bool Overlap(const Rect& a, const Rect& b) {
  // A shared edge, or a pixel's rounding, is not an overlap.
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 1.0f && h > 1.0f;
}

bool Within(const Rect& r, const Rect& box) {
  constexpr float slack = 0.5f;
  return r.x >= box.x - slack && r.y >= box.y - slack && r.x + r.width <= box.x + box.width + slack &&
         r.y + r.height <= box.y + box.height + slack;
}

std::string Describe(const Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return s.str();
}

// The last name of a path ("Canvas/MainPanel/btn_menu" -> "btn_menu").
std::string Leaf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class InterfaceLayoutSceneTest : public SceneTest {
 protected:
  // A player past the first-run guidance, in English, with the adverts'
  // overlay (the banner covers the screen too).
  void SetUp() override {
    ads::InstallAdNetwork(*engine);
    // An album folder of the test's own, empty.
    photos = std::filesystem::temp_directory_path() / ("wumbles-layout-photos-" + std::to_string(::getpid()));
    engine->SetService(std::make_shared<PhotoAlbum>(photos));
    engine->store().SetInt(DataManager::KEY_PLAY_COUNT, 2);
    engine->store().SetInt(DataManager::KEY_LANGUAGE, 2);
  }

  void TearDown() override { std::filesystem::remove_all(photos); }

  std::filesystem::path photos;

  void UseShape(const Shape& s) {
    engine->screen.Resize(s.width, s.height);
    const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    engine->screen.safeArea =
        Rect{s.insets.x, s.insets.y, w - s.insets.x - s.insets.z, h - s.insets.y - s.insets.w};
  }

  void Open(const std::string& lines) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with("show ") || line.starts_with("hide ")) {
        GameObject* o = Named(line.substr(5));
        ASSERT_NE(o, nullptr) << line;
        o->SetActive(line.starts_with("show "));
      } else if (line.starts_with("comfort ")) {
        // A comfort setting, applied as its page applies it.
        std::istringstream words(line.substr(8));
        std::string key;
        int value = 0;
        words >> key >> value;
        engine->store().SetInt(key, value);
        ComfortSettings::Apply(*engine);
      } else if (line.starts_with("textpos ")) {
        TextManager::Instance()->TextPos(std::stoi(line.substr(8)));
      } else if (line.starts_with("points ")) {
        DataManager::Instance()->AddPointDirect(std::stoi(line.substr(7)));
        Play("wait 2");  // the counter climbs to them
      } else {
        Play(line);
      }
    }
  }

  // The shown controls under the object named root, but for the backdrops
  // that cover the whole screen to take the touches behind a window.
  std::vector<Control> ControlsUnder(const std::string& root) {
    const Rect whole{0, 0, static_cast<float>(engine->screen.width),
                     static_cast<float>(engine->screen.height)};
    std::vector<Control> out;
    const nlohmann::json dump = engine->Dump()["controls"];
    for (const auto& [path, c] : dump.items()) {
      const bool under = path.ends_with("/" + root) || path.starts_with(root + "/") ||
                         path.find("/" + root + "/") != std::string::npos;
      if (!under) continue;
      const auto& r = c["rect"];
      const Rect rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
      if (Within(whole, rect)) continue;
      out.push_back({path, rect});
    }
    return out;
  }

  void Check(const Window& w) {
    const std::vector<Control> controls = ControlsUnder(w.root);
    for (const std::string& name : w.expected)
      EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                              [&](const Control& c) { return Leaf(c.path) == name; }))
          << name << " is not shown";
    const Rect whole{0, 0, static_cast<float>(engine->screen.width),
                     static_cast<float>(engine->screen.height)};
    for (const Control& c : controls) {
      EXPECT_TRUE(Within(c.rect, whole))
          << c.path << " " << Describe(c.rect) << " is not wholly on the screen";
      EXPECT_TRUE(Within(c.rect, engine->screen.safeArea))
          << c.path << " " << Describe(c.rect) << " is not inside the safe area";
    }
    const auto allowed = [&](const std::string& a, const std::string& b) {
      for (const auto& [x, y] : w.mayOverlap)
        if ((Leaf(a) == x && Leaf(b) == y) || (Leaf(a) == y && Leaf(b) == x)) return true;
      // A control inside another (a slider's handle, a list's rows) lies on it.
      return a.starts_with(b + "/") || b.starts_with(a + "/");
    };
    for (size_t i = 0; i < controls.size(); ++i)
      for (size_t j = i + 1; j < controls.size(); ++j)
        if (!allowed(controls[i].path, controls[j].path)) {
          EXPECT_FALSE(Overlap(controls[i].rect, controls[j].rect))
              << controls[i].path << " " << Describe(controls[i].rect) << " lies over " << controls[j].path
              << " " << Describe(controls[j].rect);
        }
    // The larger text never makes a label that fits its plate overflow it,
    // nor draws one smaller than authored.
    if (GameObject* top = Named(w.root)) {
      std::vector<ui::Text*> labels;
      top->GetComponentsInChildren<ui::Text>(labels);
      const float scale = engine->screen.textScale;
      for (ui::Text* t : labels) {
        if (!t->gameObject().ActiveInHierarchy() || t->text.empty()) continue;
        engine->screen.textScale = 1.0f;
        const bool fitted = t->Layout().fits;
        const int authored = t->UsedFontSize();
        engine->screen.textScale = scale;
        EXPECT_TRUE(t->Layout().fits || !fitted)
            << t->gameObject().Path() << " \"" << t->text << "\" no longer fits its plate";
        EXPECT_GE(t->UsedFontSize(), authored) << t->gameObject().Path() << " \"" << t->text << "\"";
      }
    }
    for (const auto& [a, b] : w.keepApart) {
      GameObject* x = Named(a);
      GameObject* y = Named(b);
      ASSERT_TRUE(x && y) << a << " or " << b << " is missing";
      if (!x->ActiveInHierarchy() || !y->ActiveInHierarchy()) continue;
      const Rect rx = x->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
      const Rect ry = y->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
      EXPECT_FALSE(Overlap(rx, ry)) << a << " " << Describe(rx) << " covers " << b << " " << Describe(ry);
    }
  }
};

TEST_F(InterfaceLayoutSceneTest, EveryWindowIsWholeInsideTheSafeAreaOnEveryScreen) {
  for (const Shape& shape : kShapes)
    for (const Window& w : Windows()) {
      SCOPED_TRACE(std::string(w.scene) + " " + w.root + " at " + std::to_string(shape.width) + "x" +
                   std::to_string(shape.height));
      UseShape(shape);
      for (const char* key : {ComfortSettings::KEY_LARGE_TEXT, ComfortSettings::KEY_LEFT_HANDED})
        engine->store().SetInt(key, 0);
      Load(w.scene, 3);
      Open(w.open);
      Check(w);
    }
}

// The room in play leaves the view free: at least three quarters of the
// screen take a slide that moves the camera (measured on a 45 x 80 grid of
// points spread over the screen, a point counting as covered when a touch
// there would land on the interface), and nothing is drawn over the level
// badge.
TEST_F(InterfaceLayoutSceneTest, TheRoomLeavesThreeQuartersOfTheScreenToTheView) {
  for (const Shape& shape : kShapes) {
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    SCOPED_TRACE(size);
    UseShape(shape);
    Load("Main", 3);
    Play("wait 2");
    GameObject* banner = Named("Banner");
    ASSERT_TRUE(banner && banner->ActiveInHierarchy()) << "the banner is not up";
    constexpr int kColumns = 45, kRows = 80;
    int covered = 0;
    for (int i = 0; i < kColumns; ++i)
      for (int j = 0; j < kRows; ++j) {
        const vec2 p((static_cast<float>(i) + 0.5f) * static_cast<float>(shape.width) / kColumns,
                     (static_cast<float>(j) + 0.5f) * static_cast<float>(shape.height) / kRows);
        if (ui::IsPointerOverUI(world(), engine->screen, p)) ++covered;
      }
    const float share = static_cast<float>(covered) / (kColumns * kRows);
    std::printf("the interface covers %.1f %% of the screen at %s\n", share * 100.0f, size.c_str());
    EXPECT_LE(share, 0.25f);

    // Nothing drawn lies over the level badge but its own parts.
    GameObject* badge = Named("TopLeft");
    ASSERT_NE(badge, nullptr);
    const Rect badgeRect = badge->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
    ui::VisitInterface(world(), engine->screen, [&](const ui::UiVisit& v) {
      for (const GameObject* o = v.object; o; o = o->Parent())
        if (o == badge) return;
      for (const GameObject* o = badge; o; o = o->Parent())
        if (o == v.object) return;
      if (v.alpha <= 0.0f || v.graphic->GetColor().a <= 0.0f) return;
      const Rect r = v.object->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
      EXPECT_FALSE(Overlap(r, badgeRect))
          << v.object->Path() << " " << Describe(r) << " covers the level badge";
    });
  }
}

// The photo button keeps off the middle of the view and off the compass,
// which stands low in the middle of the view while it points.
TEST_F(InterfaceLayoutSceneTest, ThePhotoButtonLeavesTheMiddleAndTheCompassFree) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    UseShape(shape);
    Load("Main", 3);
    Play("wait 1");
    GameObject* button = Named("PhotoBtn");
    GameObject* compass = Named("CompassObj");
    ASSERT_TRUE(button && compass);
    compass->SetActive(true);
    const Rect r = button->GetComponent<ui::RectTransform>()->ScreenRect(engine->screen);
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    // The middle third of the screen each way.
    EXPECT_FALSE(Overlap(r, Rect{w / 3.0f, h / 3.0f, w / 3.0f, h / 3.0f})) << Describe(r);
    const auto point = engine->ScreenPointOf(*compass);
    ASSERT_TRUE(point);
    const float margin = h * 0.08f;  // the compass's size on the screen, about
    EXPECT_FALSE(Overlap(r, Rect{point->x - margin, point->y - margin, 2 * margin, 2 * margin}))
        << Describe(r) << " covers the compass at " << point->x << ", " << point->y;
  }
}

}  // namespace
