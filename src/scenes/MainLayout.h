#pragma once
// The interface of the room ("Main"): the main screen, the side menu, the
// level-up panel, the item window, the text box, the settings, manual,
// quit, review and movie panels, and the screen overlay with its marks and
// hearts. BuildMainLayout builds every element and names it after the field
// that holds it; the scene set-up binds the buttons and fills the managers'
// fields from the handles returned here.

#include "platform/World.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <memory>
#include <string>

namespace scenes {

// Every element the room's managers hold, as built. Names in comments are
// the objects' names where they differ from the field's.
struct MainLayout {
  platform::GameObject* canvas = nullptr;         // "Canvas": the main screen and its panels
  platform::GameObject* overlayCanvas = nullptr;  // "Canvas2D": marks and hearts under the panels

  // Main screen.
  platform::GameObject* MainPanel = nullptr;
  platform::GameObject* TopLeft = nullptr;
  platform::GameObject* PointBase = nullptr;
  platform::ui::Text* pointText = nullptr;
  platform::ui::Text* levelText = nullptr;
  platform::ui::Text* nextPointText = nullptr;
  platform::ui::Text* levelUpText = nullptr;
  platform::GameObject* levelUpBtn = nullptr;
  platform::GameObject* menuBtn = nullptr;  // "btn_menu"
  platform::GameObject* tab_item = nullptr;
  platform::GameObject* tab_zukan = nullptr;
  platform::GameObject* btn_shop = nullptr;
  platform::GameObject* btn_setting = nullptr;
  platform::GameObject* btn_manual = nullptr;
  platform::GameObject* btn_campos = nullptr;
  platform::GameObject* sideBase = nullptr;
  platform::ui::Image* sideBaseImage = nullptr;
  platform::GameObject* apperMark = nullptr;  // first child: the count text
  platform::GameObject* timerMark = nullptr;
  platform::ui::Text* timerText = nullptr;
  platform::ui::Image* timeBarImage = nullptr;
  platform::GameObject* btnCut60s = nullptr;
  platform::GameObject* NewWumbleInfo = nullptr;
  platform::GameObject* RewardAdsBtn = nullptr;
  platform::GameObject* btnCompassBudge = nullptr;
  platform::GameObject* wandBadge = nullptr;
  platform::GameObject* magicalTimeText = nullptr;  // carries a Text

  // First-run guidance.
  platform::GameObject* NovelNextBtn = nullptr;
  platform::GameObject* HandMark = nullptr;
  platform::GameObject* Slide = nullptr;
  platform::GameObject* Hold = nullptr;
  platform::GameObject* Here = nullptr;

  // Level-up panel.
  platform::GameObject* LevelUpPanel = nullptr;
  platform::GameObject* LevelUp1 = nullptr;
  platform::GameObject* LevelUp2 = nullptr;
  platform::GameObject* LevelUp3 = nullptr;
  platform::GameObject* LevelUp4 = nullptr;
  platform::ui::Text* LevelUp4Text = nullptr;
  platform::GameObject* levelUpCloseBtn = nullptr;  // "LevelUpCloseBtn"

  // Item window.
  platform::GameObject* ItemPanel = nullptr;   // the window as MainScript sees it
  platform::GameObject* ItemWindow = nullptr;  // the same object (ItemManager's name for it)
  platform::GameObject* itemScrollView = nullptr;
  platform::GameObject* itemList = nullptr;  // the scroll view's content ("ItemList")
  platform::GameObject* itemCloseBtn = nullptr;
  platform::GameObject* compassBtn = nullptr;
  platform::GameObject* wandBtn = nullptr;
  platform::GameObject* goldCompassBtn = nullptr;
  platform::GameObject* goldWandBtn = nullptr;
  platform::ui::Image* compassImage = nullptr;
  platform::ui::Image* wandImage = nullptr;
  platform::ui::Image* goldCompassImage = nullptr;
  platform::ui::Image* goldWandImage = nullptr;
  platform::ui::Text* compassTimerText = nullptr;
  platform::ui::Text* wandTimerText = nullptr;
  platform::GameObject* wandVideoIcon = nullptr;
  platform::GameObject* RainbowScreen = nullptr;

  // Panels.
  platform::GameObject* ManualPanel = nullptr;
  platform::GameObject* manualCloseBtn = nullptr;
  platform::GameObject* SettingPanel = nullptr;
  platform::GameObject* SettingContents = nullptr;
  platform::GameObject* AboutThisAppContents = nullptr;
  platform::GameObject* settingCloseBtn = nullptr;
  platform::GameObject* btnAbout = nullptr;
  platform::GameObject* btnCredit = nullptr;
  platform::GameObject* BtnEpilogue = nullptr;
  platform::GameObject* BtnEpilogue_Dummy = nullptr;
  std::array<platform::GameObject*, 5> Btn_Language{};  // slots 1 to 4; slot 0 unused
  std::shared_ptr<platform::ui::Sprite> active_lang;
  platform::GameObject* bgmSlider = nullptr;  // "BGMSlider"
  platform::GameObject* seSlider = nullptr;   // "SESlider"
  platform::ui::Text* versionText = nullptr;
  platform::GameObject* QuitAppPanel = nullptr;
  platform::GameObject* quitYesBtn = nullptr;
  platform::GameObject* quitNoBtn = nullptr;
  platform::GameObject* MovieWindow = nullptr;
  platform::GameObject* movieWatchBtn = nullptr;
  platform::GameObject* movieCloseBtn = nullptr;
  platform::GameObject* RequestReviewPanel = nullptr;
  platform::GameObject* reviewBtn = nullptr;
  platform::GameObject* reviewLaterBtn = nullptr;
  platform::GameObject* IntersAdPanel = nullptr;
  platform::GameObject* EndingPanel = nullptr;
  platform::GameObject* LastChoiceWindow = nullptr;
  std::array<platform::GameObject*, 3> lastChoiceBtn{};
  platform::GameObject* EndingWumbleName = nullptr;
  platform::GameObject* CreditWindow = nullptr;

  // Text box.
  platform::GameObject* NovelPanel = nullptr;  // child "NovelBox"
  platform::GameObject* NovelBox = nullptr;
  platform::GameObject* NovelName_satoko = nullptr;
  platform::GameObject* NovelName_god = nullptr;
  platform::GameObject* NovelArrow = nullptr;
  platform::ui::Text* NovelText = nullptr;
  platform::ui::Image* NovelBackground = nullptr;
  std::shared_ptr<platform::ui::Sprite> God_BG, Satoko_BG, Other_BG;

  // Overlay.
  platform::GameObject* HeartBox = nullptr;
  platform::GameObject* heartArea = nullptr;
  platform::GameObject* touchMark = nullptr;
  platform::GameObject* holdMark = nullptr;
  platform::GameObject* aimingMark = nullptr;
  platform::GameObject* aimingOffBtn = nullptr;
  platform::GameObject* AimingNew = nullptr;
  platform::GameObject* tvMark = nullptr;  // "TvMark": kept on the television
  platform::GameObject* Heart_template = nullptr;
  platform::GameObject* Money2D = nullptr;
};

// The layouts are drawn for a portrait screen 360 units wide; the story's
// text sizes are given for one 640 wide.
inline constexpr float STORY_FONT_SCALE = 360.0f / 640.0f;

// The language suffix of the pictures with words for a "KEY_LANGUAGE"
// value: 1 "ja", 2 "en", 3 "tw", 4 "cn"; anything else "ja".
[[nodiscard]] const char* PictureLanguage(int languageNo);

namespace layout {
class Builder;
}

// Pieces the tutorial builds as the room does: the first-run marks (hand,
// slide, hold, here), the text box, and the overlay with its marks and the
// heart template (the aiming-off button goes on m.MainPanel).
void BuildGuidance(layout::Builder& b, MainLayout& m);
void BuildTextBox(layout::Builder& b, MainLayout& m);
void BuildOverlay(layout::Builder& b, MainLayout& m);

// Builds the whole interface of the room with the pictures of languageNo.
// Panels that open later are built hidden.
[[nodiscard]] MainLayout BuildMainLayout(platform::World& world, int languageNo);

}  // namespace scenes
