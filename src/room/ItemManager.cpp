#include "room/ItemManager.h"

#include "creatures/CharacterMotion.h"
#include "creatures/WumbleManager.h"
#include "platform/physics/Physics.h"
#include "presentation/SoundManager.h"
#include "state/DataManager.h"
#include "world/TimeManager.h"

#include <algorithm>

using namespace platform;

void ItemManager::ResetCompassTimer() {
  canUseCompass = false;
  if (TimeManager* time = TimeManager::Instance())
    time->lastCompassTimeLong = Engine::Get().clock().UtcNowTicks();
}

void ItemManager::ResetWandTimer() {
  canUseWand = false;
  const int64_t now = Engine::Get().clock().UtcNowTicks();
  if (TimeManager* time = TimeManager::Instance()) time->lastWandTimeLong = now;
  SettingsStore& store = Engine::Get().store();
  store.SetString(DataManager::lastWandTimeData, FormatTicks(now));
  store.Save();
}

void ItemManager::MagicTimeSpeed(float value) {
  Engine::Get().time.timeScale = value;
  if (SoundManager* sound = SoundManager::Instance())
    if (AudioSource* bgm = sound->audioBGM.get()) bgm->pitch = value;
}

void ItemManager::MagicScale(float value) {
  WumbleManager* wumbles = WumbleManager::Instance();
  if (!wumbles) return;
  wumbles->wumbleScale = value;
  for (const ObjectHandle& h : wumbles->activeWumbleList) {
    GameObject* w = h.get();
    if (!w) continue;
    vec3 p = w->transform.Position();
    p.x = std::clamp(p.x, -7.0f, 7.0f);
    p.z = std::clamp(p.z, -8.5f, 7.5f);
    w->transform.SetPosition(WumbleManager::GroundBelow(p.x, p.z));
    w->transform.SetLocalScale(vec3(value));
    if (auto* motion = w->GetComponent<CharacterMotion>()) {
      if (value == 5.0f) motion->myWumbleHeart *= 2;
      if (value == 20.0f) motion->myWumbleHeart *= 3;
    }
  }
}

void ItemManager::RegisterMethods(MethodTable<ItemManager>& t) {
  t.Add("ResetCompassTimer", &ItemManager::ResetCompassTimer);
  t.Add("ResetWandTimer", &ItemManager::ResetWandTimer);
  t.Add("MagicTimeSpeed", &ItemManager::MagicTimeSpeed);
  t.Add("MagicScale", &ItemManager::MagicScale);
}
