/*
 * Runs the shop from one selection, held in the item fields, and from the ranks in the store.
 * Offers fill the fields through SpeakAboutItem, ResetItemInfo empties them, and the price check,
 * the dialog and the purchase read them. Text rows call some of these methods by name and may do
 * so after the selection or the box has changed, so SelectionBuyable is asked both before the
 * dialog opens and before points are taken. Ranks are read from the store at each test, so a
 * purchase counts in the next one.
 */
#include "room/ShopScript.h"

#include "creatures/GodFigure.h"
#include "creatures/GodFloatSky.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Renderers.h"
#include "presentation/SoundManager.h"
#include "presentation/SystemManager.h"
#include "room/SelectItem.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"
#include "story/TextManager.h"

#include <fmt/format.h>

using namespace platform;

namespace {

void Show(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

// Takes a pointer to member so that callers can name a clip without holding the manager; with no
// manager the sound is skipped.
void PlaySE(SoundClip SoundManager::*slot) {
  if (SoundManager* s = SoundManager::Instance()) s->PlaySE(s->*slot);
}

void Display(int32_t first, int32_t last) {
  if (TextManager* t = TextManager::Instance()) t->DisplayText(first, last);
}

// Stops whatever the text box is typing, so that the next range replaces it at once.
void StopTyping() {
  if (TextManager* t = TextManager::Instance()) t->IsShowingText = false;
}

ui::Image* BackgroundOf(const ObjectHandle& offer) {
  GameObject* o = offer.get();
  GameObject* bg = o ? o->FindChild("BackGround") : nullptr;
  return bg ? bg->GetComponent<ui::Image>() : nullptr;
}

void SetBackground(const ObjectHandle& offer, vec4 color) {
  if (ui::Image* image = BackgroundOf(offer)) image->color = color;
}

void ScaleOver(const ObjectHandle& h, vec3 scale, float seconds) {
  GameObject* o = h.get();
  if (!o) return;
  TweenOptions opt;
  opt.time = seconds;
  opt.isLocal = true;
  Engine::Get().tweens.ScaleTo(*o, scale, opt);
}

}  // namespace

// ------------------------------------------------------------ lifecycle

void ShopScript::Awake() {
  Engine::Get().time.targetFrameRate = 60;
  AddDumpSection<ShopScript>(*this, "shop", [](const ShopScript& s) {
    nlohmann::json j;
    j["box"] = DumpShown(s.CompassBox) ? "compass" : DumpShown(s.WandBox) ? "wand" : "";
    // Stays null while nothing is selected.
    nlohmann::json selection = nullptr;
    if (!s.itemName.empty()) {
      const GameObject* offer = s.Offer(s.itemCategory, s.itemRank);
      selection = {{"name", s.itemName},
                   {"offer", offer ? offer->name : std::string()},
                   {"price", s.itemPrice},
                   {"category", s.itemCategory},
                   {"rank", s.itemRank}};
    }
    j["selection"] = std::move(selection);
    j["compassRank"] = SavedRank(CATEGORY_COMPASS);
    j["wandRank"] = SavedRank(CATEGORY_WAND);
    j["dialog"] = DumpShown(s.ConfirmExchnage);
    const GameObject* dialog = s.ConfirmExchnage.get();
    const GameObject* line = dialog ? dialog->FindChild("Item/Text") : nullptr;
    const auto* text = line ? line->GetComponent<ui::Text>() : nullptr;
    j["dialogText"] = text ? text->text : std::string();
    j["points"] = s.pointText ? s.pointText->text : std::string();
    nlohmann::json offers = nlohmann::json::object();
    for (const ObjectHandle* h : {&s.compass1, &s.compass2, &s.compass3, &s.wand1, &s.wand2, &s.wand3}) {
      const GameObject* o = h->get();
      if (!o) continue;
      const GameObject* soldOut = o->FindChild("SoldOut");
      const ui::Image* bg = BackgroundOf(*h);
      const auto* item = o->GetComponent<SelectItem>();
      // Grey alone does not mean owned: selecting one offer greys the other two of its box, so
      // both marks are reported.
      offers[o->name] = {{"soldOut", soldOut && soldOut->ActiveSelf()},
                         {"grey", bg && bg->color == GREY},
                         {"name", item ? item->thisName : std::string()},
                         {"price", item ? item->thisPrice : 0},
                         {"scale", o->transform.LocalScale().x}};
    }
    j["offers"] = std::move(offers);
    return j;
  });
}

// The section reads this shop's fields, so it is removed together with the shop.
void ShopScript::OnDestroy() { Engine::Get().RemoveDumpSection("shop"); }

void ShopScript::Start() {
  if (SoundManager* s = SoundManager::Instance()) s->PlayBGM(s->BGM_god);
  if (const DataManager* data = DataManager::Instance())
    if (ui::Text* t = levelText.get()) t->text = fmt::format("{:02}", data->level);
  ShowPoints();
  BuildGod();
  Display(ROW_WELCOME, ROW_WELCOME);
  // The first view takes the same path as a tab press, without its sound, so the selection, the
  // boxes and the tabs all start in a known state.
  ShowCompass(false);
}

void ShopScript::Update() {
  ShowPoints();
  if (!Engine::Get().input.KeyDown(Key::Escape)) return;
  // One press does one thing: with the dialog open it only closes the dialog, and it takes another
  // press to leave the shop.
  if (DumpShown(ConfirmExchnage)) {
    HideConfirmExchnage();
  } else {
    BackToRoom();
  }
}

void ShopScript::ShowPoints() {
  const DataManager* data = DataManager::Instance();
  // pointsShown starts at -1, so a first balance of 0 differs from it and is written; after that
  // the text is rebuilt only when the number changes. The label follows instantPoint, while the
  // price tests use nowPoint, so the label does not tell what can be paid.
  if (!data || data->instantPoint == pointsShown) return;
  pointsShown = data->instantPoint;
  // A balance below zero (a save edited by hand) is never shown as one.
  if (ui::Text* t = pointText.get()) t->text = std::to_string(std::max(pointsShown, 0)) + "pt";
}

void ShopScript::BuildGod() {
  const GameObject* model = godModel.get();
  // The shop works without the god's model; only the figure is left out.
  if (!model) return;
  World& world = gameObject().GetWorld();
  GameObject& god = BuildGodFigure(world, *model, {godHead, godFace, godBody, godHand}, godTex, gold);
  god.transform.SetLocalScale(vec3(0.7f));
  god.transform.SetPosition({0.2f, -0.04f, 0.0f});
  god.AddComponent<GodFloatSky>().floatValue = 0.02f;
}

// ------------------------------------------------------------ boxes

void ShopScript::ShowCompass(bool _sound) { ShowBox(true, _sound); }
void ShopScript::ShowWand(bool _sound) { ShowBox(false, _sound); }

void ShopScript::ShowBox(bool compass, bool sound) {
  if (sound) PlaySE(&SoundManager::SE_switch);
  // Must come before the boxes are switched: ResetItemInfo picks its three offers by the box still
  // on show, and so restores the one being left.
  ResetItemInfo();
  const ObjectHandle& shown = compass ? CompassBox : WandBox;
  const ObjectHandle& hidden = compass ? WandBox : CompassBox;
  Show(shown, true);
  Show(hidden, false);
  TweenManager& tweens = Engine::Get().tweens;
  if (GameObject* box = shown.get()) {
    TweenOptions opt;
    opt.time = 2.0f;
    opt.ease = Ease::EaseOutElastic;
    opt.isLocal = true;
    tweens.ScaleTo(*box, vec3(1.0f), opt);
  }
  if (GameObject* box = hidden.get()) {
    // A spring still running would go on scaling the box toward 1 after it is hidden. Stopped and
    // set to 0.7, the box has a distance to spring over when it is next shown.
    tweens.Stop(*box);
    box->transform.SetLocalScale(vec3(0.7f));
  }
  GameObject* front = (compass ? CompassTab : WandTab).get();
  GameObject* back = (compass ? WandTab : CompassTab).get();
  if (front)
    if (auto* image = front->GetComponent<ui::Image>()) image->color = WHITE;
  if (back) {
    if (auto* image = back->GetComponent<ui::Image>()) image->color = TAB_HIDDEN;
    back->SetAsFirstSibling();
  }
  // The tab of the box shown sits 10 units further out.
  TweenOptions slide;
  slide.time = 0.4f;
  slide.ease = Ease::EaseOutQuint;
  slide.isLocal = true;
  // Only x depends on the box shown: with the compass out its tab goes to -25 and the wand's to
  // -15, while the heights stay 20 and -140. The targets are absolute, so pressing the same tab
  // again does not push it further.
  if (GameObject* tab = CompassTab.get())
    tweens.MoveTo(*tab, vec3(compass ? -25.0f : -15.0f, 20.0f, 0.0f), slide);
  if (GameObject* tab = WandTab.get())
    tweens.MoveTo(*tab, vec3(compass ? -15.0f : -25.0f, -140.0f, 0.0f), slide);
}

void ShopScript::ResetItemInfo() {
  // The compass box is taken if both are active. With neither active no offer is touched, but the
  // selection is still cleared below.
  const bool compass = DumpShown(CompassBox);
  const bool wand = !compass && DumpShown(WandBox);
  if (compass || wand) {
    const ObjectHandle* offers[] = {compass ? &compass1 : &wand1, compass ? &compass2 : &wand2,
                                    compass ? &compass3 : &wand3};
    // A saved rank covers the ranks below it: with 2 saved, only the third offer turns white
    // again.
    const int32_t owned = SavedRank(compass ? CATEGORY_COMPASS : CATEGORY_WAND);
    for (int rank = 1; rank <= MAX_RANK; ++rank) {
      ScaleOver(*offers[rank - 1], vec3(1.0f), 0.8f);
      // Offers whose rank is owned keep their grey.
      if (owned < rank) SetBackground(*offers[rank - 1], WHITE);
    }
  }
  // The empty name is what marks "nothing selected". SelectItem compares its own name with it, so
  // after a reset the same offer can be tapped and described again.
  itemName.clear();
  itemPrice = 0;
  itemImage.reset();
  itemCategory = 0;
  itemRank = 0;
}

// ------------------------------------------------------------ selection and price

void ShopScript::SpeakAboutItem(const std::string& name, int32_t price, int32_t novelNo,
                                std::shared_ptr<ui::Sprite> image, int32_t category, int32_t rank) {
  StopTyping();
  // The selection is complete before the text starts, because the description leads to CheckPrice,
  // which reads these fields.
  itemName = name;
  itemPrice = price;
  itemImage = std::move(image);
  itemCategory = category;
  itemRank = rank;
  Display(novelNo, novelNo + DESCRIPTION_ROWS);
}

void ShopScript::CheckPrice() {
  // A tab tapped while the description typed has cleared the selection:
  // there is no price to test, and the god greets again instead of saying
  // that the player owns it.
  if (itemName.empty()) {
    Display(ROW_WELCOME, ROW_AFTER_DIALOG_END);
    return;
  }
  const bool compass = DumpShown(CompassBox);
  const bool wand = DumpShown(WandBox);
  // Ownership is tested before the price, so an owned offer is answered as owned even when the
  // points would not reach. With rank 2 saved, ranks 1 and 2 count as owned.
  if ((compass && SavedRank(CATEGORY_COMPASS) >= itemRank) ||
      (wand && SavedRank(CATEGORY_WAND) >= itemRank)) {
    Display(ROW_OWNED, ROW_OWNED_END);
    return;
  }
  const DataManager* data = DataManager::Instance();
  // A balance equal to the price is enough; without a DataManager the answer is "short".
  if (!data || data->nowPoint < itemPrice) {
    Display(ROW_SHORT, ROW_SHORT_END);
  } else {
    Display(ROW_CAN_PAY, ROW_CAN_PAY_END);
  }
}

// The first test that fails fills why with its reason for the log. On success why is left as it
// was, so callers pass in an empty string.
bool ShopScript::SelectionBuyable(std::string& why) const {
  if (itemName.empty() || (itemCategory != CATEGORY_COMPASS && itemCategory != CATEGORY_WAND) ||
      itemRank < 1 || itemRank > MAX_RANK) {
    why = "選択なし";
    return false;
  }
  // The offer must belong to the box on show: a description left over from
  // the other box never buys.
  const ObjectHandle& box = itemCategory == CATEGORY_COMPASS ? CompassBox : WandBox;
  if (!DumpShown(box)) {
    why = "別の箱の商品";
    return false;
  }
  // Lower ranks are not required first: with 0 saved, rank 3 passes this test.
  if (SavedRank(itemCategory) >= itemRank) {
    why = "所持済み";
    return false;
  }
  const DataManager* data = DataManager::Instance();
  // A negative price would pass the balance test, and is refused on its own. A balance of 500 pays
  // a price of 500.
  if (!data || itemPrice < 0 || data->nowPoint < itemPrice) {
    why = "ポイント不足";
    return false;
  }
  return true;
}

void ShopScript::ShowConfirmExchnage() {
  // Only the "can pay" rows name this; the test is made again here, because
  // rows already typing outlive a change of box or of selection.
  std::string why;
  if (!SelectionBuyable(why)) {
    Log::Warning("交換ダイアログを開きません: " + why);
    return;
  }
  GameObject* dialog = ConfirmExchnage.get();
  if (!dialog) return;
  dialog->SetActive(true);
  // A missing child is skipped, and the dialog still opens without that part.
  if (GameObject* line = dialog->FindChild("Item/Text"))
    if (auto* text = line->GetComponent<ui::Text>()) text->text = ConfirmLine(itemPrice);
  if (GameObject* picture = dialog->FindChild("Item/Image"))
    if (auto* image = picture->GetComponent<ui::Image>()) image->sprite = itemImage;
}

// Every language number but 1 gets the English line.
std::string ShopScript::ConfirmLine(int32_t price) {
  if (Engine::Get().store().GetInt(DataManager::KEY_LANGUAGE) == 1)
    return std::to_string(price) + "ptとこうかんする？";
  return "Exchange" + std::to_string(price) + "pt?";
}

// ------------------------------------------------------------ the dialog

void ShopScript::ExchangeItem() {
  // The dialog's button is the only way here, and the dialog opens only for
  // what the player can pay; a press that still finds the selection unpaid
  // (a second press, a stale event) takes nothing.
  std::string why;
  // With the dialog closed, SelectionBuyable is not called and why stays empty, which is why the
  // log line has a text of its own for that case.
  if (!DumpShown(ConfirmExchnage) || !SelectionBuyable(why)) {
    Log::Warning("交換しません: " + (why.empty() ? std::string("ダイアログなし") : why));
    // Closing also clears the selection, so the refused item cannot be tried again without a new
    // tap on an offer.
    if (DumpShown(ConfirmExchnage)) HideConfirmExchnage();
    return;
  }
  PlaySE(&SoundManager::SE_coin);
  SettingsStore& store = Engine::Get().store();
  // SelectionBuyable has just found the balance to cover this price, so the removal does not take
  // it below zero.
  if (DataManager* data = DataManager::Instance()) data->RemovePoint(itemPrice);
  const bool wand = itemCategory == CATEGORY_WAND;
  // The new rank replaces the saved one. SelectionBuyable lets only a higher rank through, so this
  // never lowers it.
  store.SetInt(wand ? DataManager::KEY_WAND_RANK : DataManager::KEY_COMPASS_RANK, itemRank);
  if (itemRank == 1) store.SetInt(wand ? DataManager::KEY_WAND_FIRST : DataManager::KEY_COMPASS_FIRST, 1);
  // The points and the rank reach the disk in one save, or neither does.
  store.Save();
  Log::Info("データを保存");
  // Needs the selection to find the offer, so it runs before HideConfirmExchnage clears it. The
  // rank is already stored by then, and the reset therefore leaves this offer grey.
  ItemGrayOut();
  HideConfirmExchnage();
}

void ShopScript::ItemGrayOut() {
  GameObject* offer = Offer(itemCategory, itemRank);
  if (!offer) return;
  if (GameObject* bg = offer->FindChild("BackGround"))
    if (auto* image = bg->GetComponent<ui::Image>()) image->color = GREY;
  if (GameObject* soldOut = offer->FindChild("SoldOut")) soldOut->SetActive(true);
}

void ShopScript::HideConfirmExchnage() {
  StopTyping();
  Display(ROW_WELCOME, ROW_AFTER_DIALOG_END);
  // Closing ends the selection after a purchase as well as after a refusal, so a late press on the
  // exchange button finds nothing to buy.
  ResetItemInfo();
  Show(ConfirmExchnage, false);
}

void ShopScript::BackToRoom() {
  if (leaving) return;
  SystemManager* system = SystemManager::Instance();
  if (!system) return;
  // Set only once a SystemManager is found: without one a later press can try again, and with one
  // further presses do not ask for a second scene change.
  leaving = true;
  system->ChangeScean("Main");
}

// ------------------------------------------------------------ helpers

GameObject* ShopScript::Offer(int32_t category, int32_t rank) const {
  // Keeps rank - 1 inside the arrays below; rank 0, the value of an empty selection, gives null.
  if (rank < 1 || rank > MAX_RANK) return nullptr;
  const ObjectHandle* compass[] = {&compass1, &compass2, &compass3};
  const ObjectHandle* wand[] = {&wand1, &wand2, &wand3};
  switch (category) {
    case CATEGORY_COMPASS:
      return compass[rank - 1]->get();
    case CATEGORY_WAND:
      return wand[rank - 1]->get();
    default:
      return nullptr;
  }
}

void ShopScript::RemapReferences(const ReferenceMap& map) {
  map.Remap(pointText);
  map.Remap(levelText);
  // A handle added to the class belongs in this list too, or it is not remapped with the others.
  for (ObjectHandle* h :
       {&CompassBox, &WandBox, &compass1, &compass2, &compass3, &wand1, &wand2, &wand3, &CompassTab, &WandTab,
        &ConfirmExchnage, &godModel, &godHead, &godFace, &godBody, &godHand})
    map.Remap(*h);
}

void ShopScript::RegisterMethods(MethodTable<ShopScript>& t) {
  // Calls by name look methods up under these strings, so a string changed here must also change
  // in the text rows and buttons that use it.
  t.Add("ShowCompass", &ShopScript::ShowCompass);
  t.Add("ShowWand", &ShopScript::ShowWand);
  t.Add("CheckPrice", &ShopScript::CheckPrice);
  t.Add("ShowConfirmExchnage", &ShopScript::ShowConfirmExchnage);
  t.Add("ExchangeItem", &ShopScript::ExchangeItem);
  t.Add("HideConfirmExchnage", &ShopScript::HideConfirmExchnage);
  t.Add("BackToRoom", &ShopScript::BackToRoom);
  t.Add("ResetItemInfo", &ShopScript::ResetItemInfo);
  t.Add("ItemGrayOut", &ShopScript::ItemGrayOut);
}
