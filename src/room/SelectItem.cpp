/*
 * Marks an offer sold out at scene start and, on a tap, moves the highlight to it and hands its
 * data to the shop. The shop holds the selection: an offer keeps no selected flag and compares
 * names instead.
 */
#include "room/SelectItem.h"

#include "platform/Engine.h"
#include "platform/ui/Graphics.h"
#include "presentation/SoundManager.h"
#include "state/DataManager.h"

using namespace platform;

namespace {

ui::Image* BackgroundOf(const GameObject* offer) {
  GameObject* bg = offer ? offer->FindChild("BackGround") : nullptr;
  return bg ? bg->GetComponent<ui::Image>() : nullptr;
}

void ScaleOver(GameObject* o, vec3 scale) {
  if (!o) return;
  TweenOptions opt;
  opt.time = 0.8f;
  opt.isLocal = true;
  Engine::Get().tweens.ScaleTo(*o, scale, opt);
}

}  // namespace

void SelectItem::Start() {
  // With rank 2 saved, the offers of rank 1 and 2 go on to be marked and rank 3 returns here.
  if (SavedRank(thisCategory) < thisRank) return;
  if (ui::Image* bg = BackgroundOf(&gameObject())) bg->color = GREY;
  if (GameObject* soldOut = gameObject().FindChild("SoldOut")) soldOut->SetActive(true);
}

void SelectItem::OnSelectThisItem() {
  ShopCounter* shop = ShopCounter::Find();
  if (!shop) return;
  // A second tap on the selected offer does not restart its description.
  if (shop->SelectedItemName() == thisName) return;
  if (SoundManager* s = SoundManager::Instance()) s->PlaySE(s->SE_sendMessage);
  ScaleOver(item1.get(), vec3(1.0f));
  ScaleOver(item2.get(), vec3(1.0f));
  ScaleOver(&gameObject(), vec3(1.1f, 1.1f, 1.0f));
  // These two turn grey whether owned or not; ShopScript::ResetItemInfo makes the unowned ones
  // white again.
  for (GameObject* other : {item1.get(), item2.get()})
    if (ui::Image* bg = BackgroundOf(other)) bg->color = GREY;
  ui::Image* own = BackgroundOf(&gameObject());
  // An owned offer can still be selected and described, but it stays grey.
  if (own && SavedRank(thisCategory) < thisRank) own->color = WHITE;
  shop->SpeakAboutItem(thisName, thisPrice, thisNovelNo, own ? own->sprite : nullptr, thisCategory, thisRank);
}

int32_t SelectItem::SavedRank(int32_t category) {
  const SettingsStore& store = Engine::Get().store();
  switch (category) {
    case CATEGORY_COMPASS:
      return store.GetInt(DataManager::KEY_COMPASS_RANK);
    case CATEGORY_WAND:
      return store.GetInt(DataManager::KEY_WAND_RANK);
    default:
      return 0;
  }
}

void SelectItem::RegisterMethods(MethodTable<SelectItem>& t) {
  t.Add("OnSelectThisItem", &SelectItem::OnSelectThisItem);
}
