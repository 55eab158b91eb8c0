// The room's screen flow: the scene-change cover, the volume sliders, the
// reminders switch and the small press and pulse effects of the main
// screen's buttons.

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "presentation/ButtonOffset.h"
#include "presentation/SystemManager.h"
#include "presentation/TransitionManager.h"
#include "presentation/TweenLevelUpBtn.h"
#include "presentation/VolumeChanger.h"
#include "room/ReminderSwitch.h"
#include "scenes/MainWiring.h"

namespace scenes {
namespace {

using namespace platform;
using namespace platform::ui;

constexpr vec4 kInk{0x4A / 255.0f, 0x2D / 255.0f, 0x01 / 255.0f, 1.0f};
// The cover: the warm paper of the panels with a heart in its middle.
constexpr vec4 kCoverColor{1.0f, 0.95f, 0.86f, 1.0f};
// Drawn over every other canvas of the room.
constexpr int kCoverSortingOrder = 100;

// The full-screen cover that closes before a scene change and opens after
// it; it starts closed, so the room appears as it fades away.
GameObject& BuildCover(World& world) {
  GameObject& cover = CreateCanvas(world, "transitionGroup", kCoverSortingOrder);
  auto& paper = cover.AddComponent<Image>();
  paper.color = kCoverColor;
  auto& group = cover.AddComponent<CanvasGroup>();
  group.alpha = 1.0f;
  GameObject& heart = CreateUiObject(world, "Heart", &cover, vec2(72.0f, 72.0f));
  auto& picture = heart.AddComponent<Image>();
  picture.sprite = Sprite::Load("textures/Heart.png");
  picture.raycastTarget = false;
  return cover;
}

// The percentage label just under a volume slider's right end.
Text& VolumeLabel(World& world, GameObject& slider) {
  GameObject& o = CreateUiObject(world, "volumeText", &slider, vec2(60.0f, 18.0f));
  auto* rt = o.GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = vec2(1.0f, 0.0f);
  rt->pivot = vec2(1.0f, 1.0f);
  rt->SetAnchoredPosition(vec2(0.0f, -2.0f));
  auto& t = o.AddComponent<Text>();
  t.text = VolumeChanger::PercentText(10.0f);
  t.fontSize = 13;
  t.color = kInk;
  t.alignment = text::TextAnchor::MiddleRight;
  t.raycastTarget = false;
  return t;
}

void AddVolumeChanger(World& world, GameObject* slider, bool isBGM) {
  if (!slider) return;
  auto& changer = slider->AddComponent<VolumeChanger>();
  changer.isBGM = isBGM;
  changer.volumeText = &VolumeLabel(world, *slider);
}

// The settings' reminders switch: its caption beside it, its label on it,
// the plate of a chosen language button while on.
void AddReminderSwitch(const MainLayout& ui) {
  GameObject* button = ui.Btn_Reminders;
  if (!button) return;
  auto& sw = button->AddComponent<ReminderSwitch>();
  if (GameObject* label = button->FindChild("Text")) sw.stateText = label->GetComponent<Text>();
  if (GameObject* page = ui.SettingContents)
    if (GameObject* caption = page->FindChild("LabelReminders")) sw.caption = caption->GetComponent<Text>();
  sw.plate = button->GetComponent<Image>();
  if (sw.plate) sw.offSprite = sw.plate->sprite;
  sw.onSprite = ui.active_lang;
}

}  // namespace

void WireSystem(MainParts& parts) {
  World& world = parts.world;
  const MainLayout& ui = parts.ui;

  parts.system->AddComponent<SystemManager>();
  auto& transition = parts.system->AddComponent<TransitionManager>();
  transition.transitionGroup = &BuildCover(world);

  AddVolumeChanger(world, ui.bgmSlider, true);
  AddVolumeChanger(world, ui.seSlider, false);
  AddReminderSwitch(ui);

  // The press effect on the buttons of the main screen and its windows (not
  // on the level-up button, which pulses).
  for (GameObject* button :
       {ui.menuBtn,        ui.tab_item,        ui.tab_zukan,       ui.btn_shop,        ui.btn_setting,
        ui.btn_manual,     ui.btn_campos,      ui.RewardAdsBtn,    ui.btnCut60s,       ui.levelUpCloseBtn,
        ui.itemCloseBtn,   ui.compassBtn,      ui.wandBtn,         ui.goldCompassBtn,  ui.goldWandBtn,
        ui.manualCloseBtn, ui.settingCloseBtn, ui.btnAbout,        ui.btnCredit,       ui.BtnEpilogue,
        ui.quitYesBtn,     ui.quitNoBtn,       ui.movieWatchBtn,   ui.movieCloseBtn,   ui.reviewBtn,
        ui.reviewLaterBtn, ui.Btn_Language[1], ui.Btn_Language[2], ui.Btn_Language[3], ui.Btn_Language[4]})
    if (button) button->AddComponent<ButtonOffset>();
  if (ui.Btn_Reminders) ui.Btn_Reminders->AddComponent<ButtonOffset>();
  if (ui.levelUpBtn) ui.levelUpBtn->AddComponent<TweenLevelUpBtn>();
}

}  // namespace scenes
