// The screen controller's scene objects: the side menu, the panels, the
// first-run guidance marks, the ending's objects and the camera it moves.
// BuildMain has already set the texts and the level-up panel.

#include "platform/ui/RectTransform.h"
#include "room/MainScript.h"
#include "scenes/MainWiring.h"

namespace scenes {
namespace {

using namespace platform;

// The gesture pictures of the guidance go with the pointing hand: they show
// and hide with it (the "next" button hides the hand) and bob along with it.
// Each keeps its place on the screen: anchored at the hand's pivot, its
// offset is what it was from the canvas centre less the hand's.
void AttachToHand(GameObject* picture, GameObject* hand) {
  auto* rt = picture ? picture->GetComponent<ui::RectTransform>() : nullptr;
  auto* handRt = hand ? hand->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt || !handRt) return;
  const vec2 offset = rt->AnchoredPosition() - handRt->AnchoredPosition();
  picture->SetParent(hand, false);
  rt->anchorMin = rt->anchorMax = handRt->pivot;
  rt->SetAnchoredPosition(offset);
}

}  // namespace

void WireMainScript(MainParts& parts) {
  auto* main = parts.managers ? parts.managers->GetComponent<MainScript>() : nullptr;
  if (!main) return;
  const MainLayout& ui = parts.ui;

  main->pointText = ui.pointText;
  main->levelText = ui.levelText;
  main->nextPointText = ui.nextPointText;
  main->levelUpText = ui.levelUpText;
  main->levelUpBtn = ui.levelUpBtn;

  // The side menu.
  main->tab_item = ui.tab_item;
  main->tab_zukan = ui.tab_zukan;
  main->btn_setting = ui.btn_setting;
  main->btn_manual = ui.btn_manual;
  main->btn_campos = ui.btn_campos;
  main->sideBase = ui.sideBase;
  main->RewardAdsBtn = ui.RewardAdsBtn;

  // The panels.
  main->MainPanel = ui.MainPanel;
  main->ManualPanel = ui.ManualPanel;
  main->SettingPanel = ui.SettingPanel;
  main->SettingContents = ui.SettingContents;
  main->AboutThisAppContents = ui.AboutThisAppContents;
  main->QuitAppPanel = ui.QuitAppPanel;
  main->ItemPanel = ui.ItemPanel;
  main->MovieWindow = ui.MovieWindow;
  main->RequestReviewPanel = ui.RequestReviewPanel;
  main->EndingPanel = ui.EndingPanel;
  main->LastChoiceWindow = ui.LastChoiceWindow;
  main->EndingWumbleName = ui.EndingWumbleName;
  main->CreditWindow = ui.CreditWindow;
  main->IntersAdPanel = ui.IntersAdPanel;
  for (size_t lang = 0; lang < ui.Btn_Language.size(); ++lang)
    main->Btn_Language[lang] = ui.Btn_Language[lang];
  main->active_lang = ui.active_lang;
  main->BtnEpilogue = ui.BtnEpilogue;
  main->BtnEpilogue_Dummy = ui.BtnEpilogue_Dummy;

  // The level-up panel.
  main->LevelUpPanel = ui.LevelUpPanel;
  main->LevelUp1 = ui.LevelUp1;
  main->LevelUp2 = ui.LevelUp2;
  main->LevelUp3 = ui.LevelUp3;
  main->LevelUp4 = ui.LevelUp4;
  main->LevelUp4Text = ui.LevelUp4Text;

  // The first-run guidance.
  main->NovelNextBtn = ui.NovelNextBtn;
  main->HandMark = ui.HandMark;
  main->Slide = ui.Slide;
  main->Hold = ui.Hold;
  main->Here = ui.Here;
  AttachToHand(ui.Slide, ui.HandMark);
  AttachToHand(ui.Hold, ui.HandMark);

  // The ending's coins.
  main->MoneyModel = parts.coinTemplate;
  main->Money2D = ui.Money2D;

  // The camera's blur under the manual and the settings.
  main->blur = parts.blur;
}

}  // namespace scenes
