#include "scenes/MainLayout.h"

#include "scenes/UiBuilder.h"

#include "creatures/NewWumblePointer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "presentation/FPSChecker.h"
#include "presentation/LabelPlate.h"
#include "presentation/RewardMotion.h"
#include "presentation/SafeAreaBounds.h"
#include "presentation/SafeAreaHeight.h"
#include "scenes/SceneCommon.h"
#include "state/DataTables.h"
#include "story/LastChoiceAnswers.h"
#include "story/TextManager.h"

#include "platform/text/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FitInSafeArea.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace scenes {
namespace {

using namespace platform;
using namespace platform::ui;
using namespace layout;
using text::TextAnchor;

// The top of the screen belongs to the banner advert (50 units high): the
// counters and the menu button sit under it.
constexpr float kBannerStrip = 50.0f;

// Draws a control at nine tenths of its picture's size (its scale stays
// the press effect's).
void Shrink(GameObject& o) { o.GetComponent<RectTransform>()->sizeDelta *= 0.9f; }

// The new wumble's notice in the player's language.
const char* NewWumbleNotice(int languageNo) {
  switch (LanguageEnglishFirst(languageNo)) {
    case Language::English:
      return "New! A new wumble is here";
    case Language::Traditional:
      return "新的溫布來了！";
    case Language::Simplified:
      return "新的温布来了！";
    case Language::Japanese:
      break;
  }
  return "新しい わんぶるが いるよ！";
}

void BuildMainScreen(Builder& b, MainLayout& m) {
  GameObject* panel = m.MainPanel = &b.Fill("MainPanel", m.canvas);
  // The controls keep clear of a phone's notch and rounded corners.
  panel->AddComponent<SafeAreaBounds>();
  panel->AddComponent<SafeAreaHeight>();
  // The frame rate, in a debug run, at the bottom left.
  if (Engine::Get().debugMode) {
    GameObject& back = b.Plate("FPSBack", panel, b.File("common/white"), kWhiteBorder, vec2(90.0f, 24.0f),
                               vec2(0.0f, 0.0f), vec2(8.0f, 8.0f), vec2(0.0f, 0.0f));
    auto& fps = back.AddComponent<FPSChecker>();
    fps.backImage = back.GetComponent<Image>();
    fps.FPSText = &b.Label("FPSText", &back, "", 14, vec2(86.0f, 22.0f), vec2(0.0f), kWhite);
  }

  // Level badge and points counter, top left. "PointBase" is a child of
  // "TopLeft": a heart flies to the sum of their local positions.
  m.TopLeft =
      &b.Pic("TopLeft", panel, b.File("main/level_base"), kTopLeft, vec2(40.0f, -40.0f - kBannerStrip));
  m.levelText = &b.Label("levelText", m.TopLeft, "01", 22, vec2(56.0f, 28.0f), vec2(0.0f, -6.0f));
  m.levelText->bold = true;
  m.PointBase = &b.Pic("PointBase", m.TopLeft, b.File("main/point_base"), kCenter, vec2(116.0f, 6.0f));
  // Right-aligned between x 90 and 330 of the 360-pixel plate, on one line:
  // a long balance shrinks to fit rather than breaking "pt" off.
  m.pointText = &b.Label("pointText", m.PointBase, "0", 24, vec2(120.0f, 36.0f), vec2(15.0f, 0.0f), kInk,
                         TextAnchor::MiddleRight);
  m.pointText->bold = true;
  m.pointText->wrap = false;
  m.pointText->resizeTextForBestFit = true;
  m.pointText->resizeTextMinSize = 14;
  m.pointText->resizeTextMaxSize = 24;
  GameObject& next = b.Plate("NextBase", m.TopLeft, b.File("main/next_base"), kNextBaseBorder,
                             vec2(150.0f, 30.0f), kCenter, vec2(103.0f, -34.0f));
  m.nextPointText = &b.Label("nextPointText", &next, "Next 100pt", 15, vec2(140.0f, 26.0f), vec2(0.0f, 1.0f));

  // The menu button stays on screen; the side menu slides.
  m.menuBtn = &b.PicButton("btn_menu", panel, b.File("main/btn_menu"), kTopRight,
                           vec2(-42.0f, -44.0f - kBannerStrip));

  // Side menu on the right: the strip and its three buttons (x -45 shown,
  // 140 slid out), the wumble count and the arrival countdown on the strip.
  m.sideBase = &b.Plate("sideBase", panel, b.File("main/side_base"), kSideBaseBorder, vec2(96.0f, 330.0f),
                        kRight, vec2(0.0f, 20.0f), vec2(1.0f, 0.5f));
  m.sideBaseImage = m.sideBase->GetComponent<Image>();
  m.apperMark = &b.Pic("apperMark", m.sideBase, b.File("main/appear_mark"), kTop, vec2(3.0f, -36.0f));
  b.Label("count", m.apperMark, "0/1", 16, vec2(60.0f, 22.0f), vec2(0.0f, -30.0f)).bold = true;
  m.timerMark = &b.Box("timerMark", m.sideBase, vec2(80.0f, 60.0f), kTop, vec2(3.0f, -40.0f));
  m.timerText = &b.Label("timerText", m.timerMark, "01:00", 16, vec2(76.0f, 24.0f), vec2(0.0f, 8.0f));
  m.timerText->bold = true;
  GameObject& barBack = b.Plate("TimeBarBack", m.timerMark, b.File("common/slider_track"), kSliderBorder,
                                vec2(70.0f, 14.0f), kCenter, vec2(0.0f, -16.0f));
  GameObject& bar = b.Fill("timeBarImage", &barBack);
  m.timeBarImage = &Builder::Picture(bar, b.File("common/slider_fill"), kSliderBorder);
  m.timeBarImage->type = ImageType::Filled;
  m.timeBarImage->fillMethod = FillMethod::Horizontal;
  m.timeBarImage->fillAmount = 0.0f;
  m.timerMark->SetActive(false);
  m.btn_campos = &b.PicButton("btn_campos", panel, b.File("main/btn_campos"), kRight, vec2(-45.0f, 58.0f));
  m.btn_setting =
      &b.PicButton("btn_setting", panel, b.File("main/btn_setting"), kRight, vec2(-45.0f, -22.0f));
  m.btn_manual = &b.PicButton("btn_manual", panel, b.File("main/btn_manual"), kRight, vec2(-45.0f, -102.0f));

  // The view stays free: the plates that only show something let a slide
  // that starts on them move the camera, and the buttons and tabs are drawn
  // a little under their pictures' size, so that the interface in play keeps
  // to a quarter of a 9:16 screen.
  for (GameObject* o : {m.TopLeft, m.PointBase, &next, m.sideBase, m.apperMark, &barBack})
    o->GetComponent<Image>()->raycastTarget = false;
  for (GameObject* o : {m.menuBtn, m.btn_campos, m.btn_setting, m.btn_manual}) Shrink(*o);

  // Tabs on the left (pivot at their left edge: x 5 shown, -140 slid out).
  m.tab_item =
      &b.Pic("tab_item", panel, b.Words("main/tab_item"), kLeft, vec2(5.0f, 40.0f), vec2(0.0f, 0.5f));
  m.tab_item->AddComponent<Button>();
  m.btnCompassBudge =
      &b.Pic("btnCompassBudge", m.tab_item, b.File("common/badge"), kTopRight, vec2(-8.0f, -6.0f));
  m.wandBadge = &b.Pic("wandBadge", m.tab_item, b.File("common/badge"), kTopRight, vec2(-34.0f, -6.0f));
  m.btnCompassBudge->SetActive(false);
  m.wandBadge->SetActive(false);
  m.tab_zukan =
      &b.Pic("tab_zukan", panel, b.Words("main/tab_zukan"), kLeft, vec2(5.0f, -32.0f), vec2(0.0f, 0.5f));
  m.tab_zukan->AddComponent<Button>();
  m.btn_shop = &b.PicButton("btn_shop", panel, b.File("main/btn_shop"), kLeft, vec2(46.0f, -112.0f));
  for (GameObject* o : {m.tab_item, m.tab_zukan, m.btn_shop})
    o->transform.SetLocalScale(vec3(0.9f, 0.9f, 1.0f));
  // The left-handed layout swaps the side menu and the tabs.
  for (GameObject* o :
       {m.sideBase, m.btn_campos, m.btn_setting, m.btn_manual, m.tab_item, m.tab_zukan, m.btn_shop})
    o->GetComponent<RectTransform>()->mirrorSides = true;
  m.RewardAdsBtn =
      &b.PicButton("RewardAdsBtn", panel, b.File("main/btn_reward_ad"), kLeft, vec2(46.0f, 124.0f));
  m.RewardAdsBtn->SetActive(false);
  m.RewardAdsBtn->GetComponent<RectTransform>()->mirrorSides = true;  // with the tabs

  // The level-up button under the counter; its price goes in the white strip.
  m.levelUpBtn = &b.PicButton("levelUpBtn", panel, b.Words("main/btn_levelup"), kTop,
                              vec2(0.0f, -136.0f - kBannerStrip));
  m.levelUpText = &b.Label("levelUpText", m.levelUpBtn, "100", 20, vec2(120.0f, 26.0f), vec2(0.0f, -14.0f));
  m.levelUpText->bold = true;
  m.levelUpBtn->SetActive(false);

  // The wait-shortening offer and the new-wumble notice, bottom centre
  // (above the banner's 50 units).
  m.btnCut60s = &b.PicButton("btnCut60s", panel, b.File("main/btn_cut50"), kBottom, vec2(0.0f, 100.0f));
  m.btnCut60s->SetActive(false);
  // The notice lies low, clear of the middle of the view, and its arrow
  // points the way to the new wumble.
  m.NewWumbleInfo = &b.Plate("NewWumbleInfo", panel, b.File("common/panel_dark"), kDarkBorder,
                             vec2(240.0f, 34.0f), kBottom, vec2(0.0f, 36.0f));
  m.NewWumbleInfo->GetComponent<Image>()->raycastTarget = false;
  Text& notice = b.Label("Text", m.NewWumbleInfo, NewWumbleNotice(b.languageNo), 15, vec2(196.0f, 30.0f),
                         vec2(14.0f, 0.0f), kWhite);
  notice.bold = true;
  notice.font = LanguageFont(b.languageNo);
  notice.resizeTextForBestFit = true;
  notice.resizeTextMinSize = 10;
  notice.resizeTextMaxSize = 15;
  notice.wrap = false;
  GameObject& arrow =
      b.Pic("NewWumbleArrow", m.NewWumbleInfo, b.File("common/arrow_right"), kLeft, vec2(20.0f, 0.0f));
  arrow.GetComponent<Image>()->raycastTarget = false;
  arrow.transform.SetLocalScale(vec3(0.55f, 0.55f, 1.0f));
  m.NewWumbleInfo->AddComponent<NewWumblePointer>().arrow = &arrow;
  m.NewWumbleInfo->SetActive(false);
  // The countdown of a timed magic, under the counter and the next price,
  // clear of the level badge and of the level-up button.
  Text& magic = b.Label("magicalTimeText", panel, "05:00", 22, vec2(88.0f, 32.0f),
                        vec2(50.0f, -160.0f - kBannerStrip), kWhite, TextAnchor::MiddleCenter, kTopLeft);
  magic.bold = true;
  m.magicalTimeText = &magic.gameObject();
  m.magicalTimeText->SetActive(false);
}

void BuildLevelUpPanel(Builder& b, MainLayout& m) {
  GameObject* panel = m.LevelUpPanel = &b.Fill("LevelUpPanel", m.canvas);
  b.Dim("Dim", panel, 0.55f);
  GameObject& rays = b.Pic("Rays", panel, b.File("main/levelup_rays"), kCenter, vec2(0.0f, 150.0f));
  rays.GetComponent<Image>()->raycastTarget = false;
  m.LevelUp1 = &b.Pic("LevelUp1", panel, b.Words("main/levelup_title"), kCenter, vec2(0.0f, 150.0f));
  m.LevelUp2 = &b.Pic("LevelUp2", panel, b.Words("main/levelup_more"), kCenter, vec2(0.0f, 10.0f));
  m.LevelUp3 = &b.Pic("LevelUp3", panel, b.Words("main/levelup_food"), kCenter, vec2(0.0f, 10.0f));
  m.LevelUp4 = &b.Pic("LevelUp4", panel, b.Words("main/levelup_action"), kCenter, vec2(0.0f, 10.0f));
  // The dashed area: x 40-520, y 100-270 of 560 x 300 pixels.
  GameObject& holder = b.Box("LevelUp4Text", m.LevelUp4, vec2(240.0f, 85.0f), kCenter, vec2(0.0f, -17.5f));
  auto& t = holder.AddComponent<Text>();
  t.fontSize = 18;
  t.color = kInk;
  t.alignment = TextAnchor::MiddleCenter;
  t.bold = true;
  m.LevelUp4Text = &t;
  m.levelUpCloseBtn =
      &b.PicButton("LevelUpCloseBtn", panel, b.Words("common/btn_close"), kCenter, vec2(0.0f, -140.0f));
  // The reward's motion: the rays turn, the title pops in with the level
  // counting up under it, then what the level brings, then the close button.
  Text& level = b.Label("LevelUpLevel", panel, "", 30, vec2(160.0f, 40.0f), vec2(0.0f, 92.0f), kWhite);
  level.bold = true;
  level.gameObject().AddComponent<LevelCountUp>();
  rays.AddComponent<SlowSpin>();
  rays.AddComponent<PopIn>().fromScale = 0.6f;
  m.LevelUp1->AddComponent<PopIn>();
  level.gameObject().AddComponent<PopIn>().delay = 0.1f;
  for (GameObject* o : {m.LevelUp2, m.LevelUp3, m.LevelUp4}) o->AddComponent<PopIn>().delay = 0.2f;
  m.levelUpCloseBtn->AddComponent<PopIn>().delay = 0.35f;
  for (GameObject* o : {m.LevelUp2, m.LevelUp3, m.LevelUp4}) o->SetActive(false);
  panel->SetActive(false);
}

void BuildItemWindow(Builder& b, MainLayout& m) {
  GameObject* window = m.ItemWindow = m.ItemPanel = &b.Fill("ItemPanel", m.canvas);
  b.Dim("Dim", window, 0.35f);
  GameObject& body =
      b.Plate("ItemWindowBody", window, b.File("common/panel"), kPanelBorder, vec2(320.0f, 440.0f));
  body.AddComponent<FitInSafeArea>();
  b.Pic("Title", &body, b.Words("items/item_title"), kTop, vec2(0.0f, 0.0f));
  m.itemCloseBtn = &b.CloseRound("ItemCloseBtn", &body);

  GameObject& scroll = b.Box("itemScrollView", &body, vec2(290.0f, 370.0f), kCenter, vec2(0.0f, -22.0f));
  scroll.AddComponent<RectMask>();
  m.itemScrollView = &scroll;
  GameObject& list = b.Box("ItemList", &scroll, vec2(290.0f, 10.0f), kTop, vec2(0.0f), vec2(0.5f, 1.0f));
  {
    auto* rt = list.GetComponent<RectTransform>();
    rt->anchorMin = vec2(0.0f, 1.0f);
    rt->anchorMax = vec2(1.0f, 1.0f);
    rt->sizeDelta = vec2(0.0f, 10.0f);
  }
  auto& grid = list.AddComponent<GridLayoutGroup>();
  grid.cellSize = {270.0f, 84.0f};
  grid.spacing = {0.0f, 8.0f};
  grid.padding = {10.0f, 10.0f, 6.0f, 6.0f};
  grid.constraint = GridConstraint::FixedColumnCount;
  grid.constraintCount = 1;
  auto& sr = scroll.AddComponent<ScrollRect>();
  sr.content = list.GetComponent<RectTransform>();
  sr.horizontal = false;
  m.itemList = &list;

  // One row per item: picture, name, and for the normal items a label plate.
  struct Row {
    const char* button;
    const char* picture;
    const char* imageName;
    const char* nameBase;
    bool gold;
    GameObject** buttonOut;
    Image** imageOut;
    Text** labelOut;
    const char* labelName;
  };
  const Row rows[] = {
      {"compassBtn", "items/compass", "compassImage", "items/name_compass", false, &m.compassBtn,
       &m.compassImage, &m.compassTimerText, "compassTimerText"},
      {"wandBtn", "items/wand", "wandImage", "items/name_wand", false, &m.wandBtn, &m.wandImage,
       &m.wandTimerText, "wandTimerText"},
      {"goldCompassBtn", "items/compass_gold", "goldCompassImage", "items/name_gold_compass", true,
       &m.goldCompassBtn, &m.goldCompassImage, nullptr, nullptr},
      {"goldWandBtn", "items/wand_gold", "goldWandImage", "items/name_gold_wand", true, &m.goldWandBtn,
       &m.goldWandImage, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    GameObject& button =
        b.Plate(row.button, &list, b.File(row.gold ? "items/item_slot_gold" : "items/item_slot"), kSlotBorder,
                vec2(270.0f, 84.0f));
    button.AddComponent<Button>();
    GameObject& picture = b.Box(row.imageName, &button, vec2(72.0f, 72.0f), kLeft, vec2(46.0f, 0.0f));
    auto& image = Builder::Picture(picture, b.File(row.picture));
    image.raycastTarget = false;
    *row.imageOut = &image;
    b.Pic("Name", &button, b.Words(row.nameBase), kLeft, vec2(160.0f, row.labelOut ? 14.0f : 0.0f))
        .GetComponent<Image>()
        ->raycastTarget = false;
    if (row.labelOut) {
      GameObject& plate = b.Plate("LabelPlate", &button, b.File("items/label_plate"), kLabelPlateBorder,
                                  vec2(90.0f, 28.0f), kLeft, vec2(160.0f, -18.0f));
      plate.GetComponent<Image>()->raycastTarget = false;
      *row.labelOut = &b.Label(row.labelName, &plate, "", 16, vec2(86.0f, 24.0f), vec2(0.0f), kWhite);
      (*row.labelOut)->bold = true;
      plate.AddComponent<LabelPlate>().label = &(*row.labelOut)->gameObject();
    }
    *row.buttonOut = &button;
  }
  m.wandVideoIcon =
      &b.Pic("wandVideoIcon", m.wandBtn, b.File("items/video_icon"), kRight, vec2(-30.0f, 0.0f));
  m.wandVideoIcon->GetComponent<Image>()->raycastTarget = false;
  m.wandVideoIcon->SetActive(false);
  window->SetActive(false);

  // The rainbow over everything while a magic is cast.
  m.RainbowScreen = &b.Fill("RainbowScreen", m.canvas);
  auto& rainbow = m.RainbowScreen->AddComponent<RawImage>();
  rainbow.texture = Texture::LoadCached(AssetPath("textures/Rainbow.png"));
  rainbow.color = vec4(1.0f, 1.0f, 1.0f, 0.55f);
  m.RainbowScreen->SetActive(false);
}

// A small dialog: picture with its question, two buttons in the bottom strip.
GameObject& Dialog(Builder& b, GameObject* parent, const std::string& name, const std::string& picture,
                   const std::string& leftFile, const std::string& leftName, const std::string& rightFile,
                   const std::string& rightName, GameObject** left, GameObject** right) {
  GameObject& panel = b.Fill(name, parent);
  b.Dim("Dim", &panel, 0.45f);
  GameObject& body = b.Pic("Window", &panel, picture);
  body.AddComponent<FitInSafeArea>();
  *left = &b.DialogButton(leftName, &body, leftFile, true);
  *right = &b.DialogButton(rightName, &body, rightFile, false);
  panel.SetActive(false);
  return panel;
}

void BuildPanels(Builder& b, MainLayout& m) {
  // Manual: five pages side by side in a paged scroll view.
  {
    GameObject* panel = m.ManualPanel = &b.Fill("ManualPanel", m.canvas);
    b.Dim("Dim", panel, 0.35f);
    GameObject& body =
        b.Plate("ManualBody", panel, b.File("common/panel"), kPanelBorder, vec2(330.0f, 540.0f));
    // A window laid out for the 360-unit width of a 9:16 screen shrinks to
    // stay whole, close button and arrows too, on a narrower one.
    body.AddComponent<FitInSafeArea>();
    b.Pic("Title", &body, b.Words("main/manual_title"), kTop, vec2(0.0f, 0.0f));
    m.manualCloseBtn = &b.CloseRound("ManualCloseBtn", &body);
    GameObject& view = b.Box("ManualPages", &body, vec2(300.0f, 440.0f), kCenter, vec2(0.0f, -22.0f));
    view.AddComponent<RectMask>();
    GameObject& content =
        b.Box("Content", &view, vec2(5 * 300.0f, 440.0f), kLeft, vec2(0.0f), vec2(0.0f, 0.5f));
    auto& grid = content.AddComponent<GridLayoutGroup>();
    grid.cellSize = {300.0f, 440.0f};
    grid.constraint = GridConstraint::FixedRowCount;
    grid.constraintCount = 1;
    for (int page = 1; page <= 5; ++page)
      Builder::Picture(b.Box(fmt::format("Page{}", page), &content, vec2(300.0f, 440.0f)),
                       b.Words(fmt::format("main/manual_{}", page)));
    auto& sr = view.AddComponent<ScrollRect>();
    sr.content = content.GetComponent<RectTransform>();
    sr.vertical = false;
    // The arrows turn one page of the five.
    const Ref<ScrollRect> pages(&sr);
    for (const int step : {-1, 1}) {
      GameObject& arrow = b.PicButton(step < 0 ? "ArrowLeft" : "ArrowRight", &body,
                                      b.File(step < 0 ? "common/arrow_left" : "common/arrow_right"),
                                      step < 0 ? kLeft : kRight, vec2(step < 0 ? 4.0f : -4.0f, -22.0f));
      arrow.GetComponent<Button>()->onClick.AddListener([pages, step] {
        ScrollRect* view = pages.get();
        if (!view) return;
        const float page = std::round(view->HorizontalNormalizedPosition() * 4.0f) + static_cast<float>(step);
        view->StopMovement();
        view->SetHorizontalNormalizedPosition(std::clamp(page, 0.0f, 4.0f) / 4.0f);
      });
    }
    panel->SetActive(false);
  }

  // Settings: the settings page and the about page in one window.
  {
    GameObject* panel = m.SettingPanel = &b.Fill("SettingPanel", m.canvas);
    b.Dim("Dim", panel, 0.35f);
    GameObject& body =
        b.Plate("SettingBody", panel, b.File("common/panel"), kPanelBorder, vec2(330.0f, 600.0f));
    body.AddComponent<FitInSafeArea>();
    b.Pic("Title", &body, b.Words("settings/settings_title"), kTop, vec2(0.0f, 0.0f));
    m.settingCloseBtn = &b.CloseRound("SettingCloseBtn", &body);

    GameObject* page = m.SettingContents =
        &b.Box("SettingContents", &body, vec2(310.0f, 530.0f), kCenter, vec2(0.0f, -20.0f));
    b.Pic("LabelMusic", page, b.Words("settings/label_music"), kTopLeft, vec2(80.0f, -40.0f));
    m.bgmSlider = &b.Plate("BGMSlider", page, b.File("common/slider_track"), kSliderBorder,
                           vec2(130.0f, 22.0f), kTopLeft, vec2(225.0f, -40.0f));
    b.Pic("LabelSound", page, b.Words("settings/label_sound"), kTopLeft, vec2(80.0f, -90.0f));
    m.seSlider = &b.Plate("SESlider", page, b.File("common/slider_track"), kSliderBorder, vec2(130.0f, 22.0f),
                          kTopLeft, vec2(225.0f, -90.0f));
    for (GameObject* s : {m.bgmSlider, m.seSlider}) {
      GameObject& fillArea = b.Fill("Fill Area", s);
      GameObject& fill = b.Fill("Fill", &fillArea);
      Builder::Picture(fill, b.File("common/slider_fill"), kSliderBorder);
      fill.GetComponent<RectTransform>()->sizeDelta = vec2(0.0f);
      GameObject& handleArea = b.Fill("Handle Slide Area", s);
      GameObject& handle = b.Box("Handle", &handleArea, vec2(30.0f, 10.0f));
      Builder::Picture(handle, b.File("common/slider_knob"));
      auto& slider = s->AddComponent<Slider>();
      slider.fillRect = fill.GetComponent<RectTransform>();
      slider.handleRect = handle.GetComponent<RectTransform>();
      slider.minValue = 0.0f;
      slider.maxValue = 10.0f;
      slider.wholeNumbers = true;
      slider.SetValueWithoutNotify(10.0f);
    }
    b.Pic("LabelLanguage", page, b.Words("settings/label_language"), kTopLeft, vec2(80.0f, -140.0f));
    // (The bundled faces carry only the characters the game uses, which do
    // not include 繁 and 简.)
    const char* names[] = {"", "日本語", "English", "繁體中文", "简体中文"};
    for (int lang = 1; lang <= 4; ++lang) {
      const float x = lang % 2 == 1 ? -70.0f : 70.0f;
      const float y = lang <= 2 ? -185.0f : -240.0f;
      GameObject& btn = b.Plate(fmt::format("Btn_Language{}", lang), page, b.File("settings/lang_btn"),
                                kPillBorder, vec2(130.0f, 46.0f), kTop, vec2(x, y));
      btn.AddComponent<Button>();
      auto& label = b.Label("Text", &btn, names[lang], 17, vec2(124.0f, 40.0f), vec2(0.0f, 2.0f));
      label.bold = true;
      // Each language's name in its own design of the face.
      UseLanguageFace(label, lang);
      m.Btn_Language[static_cast<size_t>(lang)] = &btn;
    }
    m.active_lang = Sprite::Load(b.File("settings/lang_btn_active"), kPillBorder);
    // Reminders: a switch, off until the player turns it on (room/ReminderSwitch).
    {
      // Its text starts where the other rows' names do.
      auto& caption = b.Label("LabelReminders", page, "おしらせ", 18, vec2(130.0f, 36.0f),
                              vec2(109.0f, -295.0f), kInk, TextAnchor::MiddleLeft, kTopLeft);
      caption.bold = true;
      GameObject& sw = b.Plate("Btn_Reminders", page, b.File("settings/lang_btn"), kPillBorder,
                               vec2(100.0f, 40.0f), kTopLeft, vec2(225.0f, -295.0f));
      sw.AddComponent<Button>();
      b.Label("Text", &sw, "OFF", 17, vec2(94.0f, 36.0f), vec2(0.0f, 2.0f)).bold = true;
      m.Btn_Reminders = &sw;
    }
    m.btnAbout = &b.PicButton("BtnAbout", page, b.Words("settings/btn_about"), kBottom, vec2(0.0f, 128.0f));
    m.btnCredit =
        &b.PicButton("BtnCredit", page, b.Words("settings/btn_credits"), kBottom, vec2(0.0f, 77.0f));
    m.BtnEpilogue =
        &b.PicButton("BtnEpilogue", page, b.Words("settings/btn_epilogue"), kBottom, vec2(0.0f, 26.0f));
    m.BtnEpilogue_Dummy =
        &b.Pic("BtnEpilogue_Dummy", page, b.File("settings/btn_epilogue_dummy"), kBottom, vec2(0.0f, 26.0f));
    m.BtnEpilogue->SetActive(false);

    GameObject* about = m.AboutThisAppContents =
        &b.Box("AboutThisAppContents", &body, vec2(300.0f, 350.0f), kCenter, vec2(0.0f, -20.0f));
    Builder::Picture(*about, b.Words("settings/about"));
    // The sand strip: x 140-460, y 610-660 of 600 x 700 pixels.
    m.versionText = &b.Label("VersionText", about, "", 16, vec2(160.0f, 25.0f), vec2(0.0f, -142.5f));
    about->SetActive(false);
    panel->SetActive(false);
  }

  m.QuitAppPanel = &Dialog(b, m.canvas, "QuitAppPanel", b.Words("main/quit_panel"), b.Words("main/btn_quit"),
                           "QuitYesBtn", b.Words("common/btn_no"), "QuitNoBtn", &m.quitYesBtn, &m.quitNoBtn);
  m.MovieWindow = &Dialog(b, m.canvas, "MovieWindow", b.Words("main/movie_window"), b.Words("main/btn_watch"),
                          "MovieWatchBtn", b.Words("common/btn_close"), "MovieCloseBtn", &m.movieWatchBtn,
                          &m.movieCloseBtn);
  m.RequestReviewPanel =
      &Dialog(b, m.canvas, "RequestReviewPanel", b.Words("main/review_panel"), b.Words("main/btn_review"),
              "ReviewBtn", b.Words("main/btn_later"), "ReviewLaterBtn", &m.reviewBtn, &m.reviewLaterBtn);

  // The notice around an interstitial.
  m.IntersAdPanel = &b.Fill("IntersAdPanel", m.canvas);
  b.Dim("Dim", m.IntersAdPanel, 0.5f);
  b.Pic("Notice", m.IntersAdPanel, b.Words("main/inters_notice"));
  m.IntersAdPanel->SetActive(false);

  // The ending's overlay, last choice, parade caption and credits.
  m.EndingPanel = &b.Fill("EndingPanel", m.canvas);
  Builder::Picture(*m.EndingPanel, b.File("common/white"), kWhiteBorder).color = vec4(1.0f, 1.0f, 1.0f, 0.0f);
  m.EndingPanel->SetActive(false);
  m.LastChoiceWindow = &b.Box("LastChoiceWindow", m.canvas, vec2(300.0f, 200.0f), kCenter, vec2(0.0f, 40.0f));
  // The three answers, in the player's language, on one line each.
  const int languageNo = PictureLanguageNo();
  for (int i = 0; i < 3; ++i) {
    GameObject& btn =
        b.Plate(fmt::format("LastChoice{}", i + 1), m.LastChoiceWindow, b.File("ending/choice_btn"),
                kChoiceBorder, vec2(290.0f, 56.0f), kCenter, vec2(0.0f, 64.0f - 64.0f * i));
    btn.AddComponent<Button>();
    const LastChoiceAnswer& answer = LAST_CHOICE_ANSWERS[static_cast<size_t>(i)];
    auto& label = b.Label("Text", &btn, LastChoiceText(answer, languageNo), 18, vec2(270.0f, 46.0f),
                          vec2(0.0f, 2.0f), kWhite);
    label.bold = true;
    label.wrap = false;
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 12;
    label.resizeTextMaxSize = 18;
    UseLanguageFace(label, languageNo);
    m.lastChoiceBtn[static_cast<size_t>(i)] = &btn;
  }
  m.LastChoiceWindow->SetActive(false);
  m.EndingWumbleName = &b.Plate("EndingWumbleName", m.canvas, b.File("ending/name_plate"), kNamePlateBorder,
                                vec2(200.0f, 40.0f), kTop, vec2(0.0f, -120.0f));
  b.Label("Text", m.EndingWumbleName, "", 18, vec2(190.0f, 34.0f), vec2(0.0f), kWhite).bold = true;
  m.EndingWumbleName->SetActive(false);
  m.CreditWindow = &b.Fill("CreditWindow", m.canvas);
  Builder::Picture(*m.CreditWindow, b.File("common/white"), kWhiteBorder).color =
      vec4(0.0f, 0.0f, 0.0f, 1.0f);
  Builder::Picture(b.Fill("Credits", m.CreditWindow), b.Words("ending/credits"));
  m.CreditWindow->AddComponent<Button>();
  m.CreditWindow->SetActive(false);
}

}  // namespace

// The hint cards at three quarters of their pictures' size.
constexpr vec2 kHintCardSize(150.0f, 112.5f);
constexpr vec2 kHintCardPos(-40.0f, -150.0f);

void BuildGuidance(Builder& b, MainLayout& m) {
  m.NovelNextBtn =
      &b.PicButton("NovelNextBtn", m.canvas, b.Words("text/btn_next"), kBottom, vec2(110.0f, 300.0f));
  m.NovelNextBtn->SetActive(false);
  // The fingertip (top centre, x 80 y 12 of 160 x 192 pixels) is the pivot.
  m.HandMark = &b.Pic("HandMark", m.canvas, b.File("tutorial/hand"), kCenter, vec2(-160.0f, -100.0f),
                      vec2(0.5f, 1.0f - 12.0f / 192.0f));
  m.HandMark->GetComponent<Image>()->raycastTarget = false;
  m.HandMark->SetActive(false);
  // The hint cards of the slide and the hold stand low, beside the pointing
  // hand: clear of the guidance's text box at the top, of the next button on
  // the right and of the aiming mark over a wumble in the middle of the view.
  m.Slide = &b.Pic("Slide", m.canvas, b.Words("tutorial/slide"), kCenter, kHintCardPos);
  m.Hold = &b.Pic("Hold", m.canvas, b.Words("tutorial/hold"), kCenter, kHintCardPos);
  m.Here = &b.Pic("Here", m.canvas, b.Words("common/here"), kCenter, vec2(0.0f, 0.0f));
  for (GameObject* card : {m.Slide, m.Hold}) card->GetComponent<RectTransform>()->sizeDelta = kHintCardSize;
  for (GameObject* o : {m.Slide, m.Hold, m.Here}) {
    o->GetComponent<Image>()->raycastTarget = false;
    o->SetActive(false);
  }
}

void BuildTextBox(Builder& b, MainLayout& m) {
  m.God_BG = Sprite::Load(b.File("text/bg_god"), kTextBoxBorder);
  m.Satoko_BG = Sprite::Load(b.File("text/bg_satoko"), kTextBoxBorder);
  m.Other_BG = Sprite::Load(b.File("text/bg_other"), kTextBoxBorder);
  // The whole screen takes the tap that advances the text.
  GameObject* panel = m.NovelPanel = &b.Fill("NovelPanel", m.canvas);
  auto& touch = panel->AddComponent<Image>();
  touch.color = vec4(0.0f);
  panel->AddComponent<Button>();
  GameObject* box = m.NovelBox =
      &b.Box("NovelBox", panel, vec2(340.0f, 150.0f), kCenter, vec2(0.0f, -230.0f));
  GameObject& bg = b.Fill("NovelBackground", box);
  m.NovelBackground = &Builder::Picture(bg, b.File("text/bg_other"), kTextBoxBorder);
  m.NovelBackground->raycastTarget = false;
  m.NovelName_satoko =
      &b.Pic("NovelName_satoko", box, b.Words("text/name_satoko"), kTopLeft, vec2(80.0f, 10.0f));
  m.NovelName_god = &b.Pic("NovelName_god", box, b.Words("text/name_god"), kTopLeft, vec2(80.0f, 10.0f));
  GameObject& textObject = b.Box("NovelText", box, vec2(300.0f, 100.0f), kCenter, vec2(0.0f, -4.0f));
  auto& t = textObject.AddComponent<Text>();
  t.fontSize = 18;
  t.lineSpacing = 1.15f;
  t.color = kInk;
  t.alignment = TextAnchor::UpperLeft;
  m.NovelText = &t;
  m.NovelArrow = &b.Pic("NovelArrow", box, b.File("text/arrow"), vec2(1.0f, 0.0f), vec2(-26.0f, 22.0f));
  for (GameObject* o : {m.NovelName_satoko, m.NovelName_god, m.NovelArrow})
    o->GetComponent<Image>()->raycastTarget = false;
  m.NovelName_satoko->SetActive(false);
  m.NovelName_god->SetActive(false);
  m.NovelArrow->SetActive(false);
}

// The screen overlay: marks placed through the overlay camera (units from
// the screen's centre) and the hearts under "HeartBox" (units from its top
// left corner, like "TopLeft").
void BuildOverlay(Builder& b, MainLayout& m) {
  GameObject* overlay = m.overlayCanvas;
  m.heartArea = &b.Fill("heartArea", overlay);
  m.HeartBox = &b.Fill("HeartBox", overlay);
  m.touchMark = &b.Pic("touchMark", overlay, b.File("main/touch_mark"));
  m.holdMark = &b.Pic("holdMark", overlay, b.File("main/hold_mark"));
  // The mark stands on the point over the aimed wumble's head (its pivot at
  // its bottom), so that the wumble itself stays in sight under it.
  m.aimingMark =
      &b.Pic("aimingMark", overlay, b.File("main/aiming_mark"), kCenter, vec2(0.0f), vec2(0.5f, 0.0f));
  m.AimingNew = &b.Pic("AimingNew", overlay, b.File("main/aiming_new"), kCenter, vec2(0.0f, 80.0f));
  m.tvMark = &b.Box("TvMark", overlay, vec2(40.0f, 40.0f));
  for (GameObject* o : {m.touchMark, m.holdMark, m.aimingMark, m.AimingNew}) {
    o->GetComponent<Image>()->raycastTarget = false;
    o->SetActive(false);
  }
  // The aiming ends by a button on the main canvas (it must take taps).
  m.aimingOffBtn = &b.PicButton("aimingOffBtn", m.MainPanel, b.File("main/aiming_off"), vec2(0.0f, 0.0f),
                                vec2(40.0f, 130.0f));
  m.aimingOffBtn->SetActive(false);

  // Templates: one heart and the ending's screen coin.
  GameObject& heart = b.world.CreateTemplate("Heart");
  {
    auto& rt = heart.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = kTopLeft;
    rt.sizeDelta = vec2(36.0f, 36.0f);
    auto& image = Builder::Picture(heart, "textures/Heart.png");
    image.raycastTarget = false;  // taken on once the heart has landed
  }
  m.Heart_template = &heart;
  GameObject& coin = b.world.CreateTemplate("Money2D");
  {
    auto& rt = coin.AddComponent<RectTransform>();
    rt.sizeDelta = vec2(10.0f, 10.0f);
    Builder::Picture(coin, b.File("ending/coin")).raycastTarget = false;
  }
  m.Money2D = &coin;
}

void WireTextBox(TextManager& text, const MainLayout& m, int languageNo) {
  for (std::string_view name : WireFields(text, m))
    Log::Error(fmt::format("text box: no {} in the layout", name));
  text.fontScale = STORY_FONT_SCALE;
  text.foreignFont = LanguageFont(languageNo);
}

MainLayout BuildMainLayout(World& world, int languageNo) {
  Builder b(world, languageNo);
  MainLayout m;
  // The overlay under the interface; the interface over it.
  m.overlayCanvas = &CreateCanvas(world, "Canvas2D", 0);
  m.overlayCanvas->layer = LAYER_UI;
  m.canvas = &CreateCanvas(world, "Canvas", 1);
  BuildMainScreen(b, m);
  BuildOverlay(b, m);
  BuildGuidance(b, m);
  BuildItemWindow(b, m);
  BuildLevelUpPanel(b, m);
  BuildPanels(b, m);
  BuildTextBox(b, m);
  return m;
}

}  // namespace scenes
