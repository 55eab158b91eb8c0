#include "room/SelectItem.h"

#include "platform/Engine.h"
#include "platform/ui/Graphics.h"
#include "presentation/SoundManager.h"
#include "room/ShopScript.h"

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
  if (ShopScript::SavedRank(thisCategory) < thisRank) return;
  if (ui::Image* bg = BackgroundOf(&gameObject())) bg->color = ShopScript::GREY;
  if (GameObject* soldOut = gameObject().FindChild("SoldOut")) soldOut->SetActive(true);
}

void SelectItem::OnSelectThisItem() {
  ShopScript* shop = ShopScript::Instance();
  if (!shop) return;
  // A second tap on the selected offer does not restart its description.
  if (shop->itemName == thisName) return;
  if (SoundManager* s = SoundManager::Instance()) s->PlaySE(s->SE_sendMessage);
  ScaleOver(item1.get(), vec3(1.0f));
  ScaleOver(item2.get(), vec3(1.0f));
  ScaleOver(&gameObject(), vec3(1.1f, 1.1f, 1.0f));
  for (GameObject* other : {item1.get(), item2.get()})
    if (ui::Image* bg = BackgroundOf(other)) bg->color = ShopScript::GREY;
  ui::Image* own = BackgroundOf(&gameObject());
  if (own && ShopScript::SavedRank(thisCategory) < thisRank) own->color = ShopScript::WHITE;
  shop->SpeakAboutItem(thisName, thisPrice, thisNovelNo, own ? own->sprite : nullptr, thisCategory, thisRank);
}

void SelectItem::RemapReferences(const ReferenceMap& map) {
  map.Remap(item1);
  map.Remap(item2);
}

void SelectItem::RegisterMethods(MethodTable<SelectItem>& t) {
  t.Add("OnSelectThisItem", &SelectItem::OnSelectThisItem);
}
