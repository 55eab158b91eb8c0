// The item window's manager: the four item buttons, their pictures and
// labels, the badges on the main screen, the rainbow and the compass
// pointer in the room view with its two materials.

#include "platform/Log.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Controls.h"
#include "room/ItemManager.h"
#include "scenes/MainWiring.h"

namespace scenes {
namespace {

using namespace platform;

ui::Button* ButtonOf(GameObject* o) { return o ? o->GetComponent<ui::Button>() : nullptr; }

MeshRenderer* RendererOf(GameObject* root, std::string_view child) {
  GameObject* o = root ? root->FindChild(child) : nullptr;
  return o ? o->GetComponentInChildren<MeshRenderer>(true) : nullptr;
}

// Where the pointer floats in the room view: below the middle of the
// screen, a little in front of the camera, so it turns in plain sight.
constexpr vec3 COMPASS_IN_VIEW{0.0f, -0.3f, 1.2f};
constexpr float COMPASS_SIZE = 0.8f;

void WireCompass(MainParts& parts, ItemManager& items) {
  GameObject* compass = parts.compassObject;
  if (!compass) {
    Log::Warning("CompassObjがありません");
    return;
  }
  if (parts.mainCamera) compass->SetParent(&parts.mainCamera->gameObject(), false);
  compass->transform.SetLocalPosition(COMPASS_IN_VIEW);
  compass->transform.SetLocalScale(vec3(COMPASS_SIZE));
  auto& pointer = compass->AddComponent<PointToWumble>();
  MeshRenderer* normal = RendererOf(compass, "Pointer");
  MeshRenderer* gold = RendererOf(compass, "PointerGold");
  if (!normal) normal = compass->GetComponentInChildren<MeshRenderer>(true);
  // One arrow is shown; it takes the material of the compass in use.
  if (gold && gold != normal) {
    items.compass_mat_gold = gold->sharedMaterial;
    gold->gameObject().SetActive(false);
  }
  if (normal) {
    items.compass_mat_normal = normal->sharedMaterial;
    pointer.pointerRenderer = normal;
  }
  if (!items.compass_mat_gold) {
    items.compass_mat_gold = std::make_shared<Material>();
    items.compass_mat_gold->name = "compass_mat_gold";
    items.compass_mat_gold->look = Look::Gold;
    items.compass_mat_gold->color = vec4(1.0f, 0.78f, 0.3f, 1.0f);
  }
  items.CompassObj = compass;
}

}  // namespace

void WireItems(MainParts& parts) {
  if (!parts.managers) return;
  auto* items = parts.managers->GetComponent<ItemManager>();
  if (!items) items = &parts.managers->AddComponent<ItemManager>();
  const MainLayout& ui = parts.ui;

  items->ItemWindow = ui.ItemWindow;
  items->compassImage = ui.compassImage;
  items->wandImage = ui.wandImage;
  items->goldCompassImage = ui.goldCompassImage;
  items->goldWandImage = ui.goldWandImage;
  items->RainbowScreen = ui.RainbowScreen;
  items->compassBtn = ButtonOf(ui.compassBtn);
  items->wandBtn = ButtonOf(ui.wandBtn);
  items->goldCompassBtn = ButtonOf(ui.goldCompassBtn);
  items->goldWandBtn = ButtonOf(ui.goldWandBtn);
  items->compassTimerText = ui.compassTimerText;
  items->wandTimerText = ui.wandTimerText;
  items->wandVideoIcon = ui.wandVideoIcon;
  items->btnCompassBudge = ui.btnCompassBudge;
  items->wandBadge = ui.wandBadge;
  items->brownColor = vec4(0.42f, 0.26f, 0.13f, 1.0f);
  if (ui.itemScrollView) items->itemScrollView = ui.itemScrollView->GetComponent<ui::ScrollRect>();

  // The normal items start waiting: their buttons come on when the checks
  // find them ready.
  for (ui::Button* b : {items->compassBtn.get(), items->wandBtn.get()})
    if (b) b->SetInteractable(false);

  WireCompass(parts, *items);
}

}  // namespace scenes
