/*
 * Keeps a room stocked with wumbles by a clock and shows either the wait or the head count in the
 * side bar. Update advances countUp and, when it passes the next multiple of nextApperTime, has
 * LoadCharacter clone the template, place it and list it. deleteCharacter is the way back: it
 * books the find, lowers wumbleValueNow and takes time off the clock. countUp and wumbleValueNow
 * have to move together, since the next arrival is worked out from both. Nothing arrives while
 * maxWumble is 0, its value until Start reads the store, as the clock is then held at 0.
 */
#include "creatures/WumbleManager.h"

#include "creatures/ChangeTex.h"
#include "creatures/CharacterMotion.h"
#include "creatures/GodFloatSky.h"
#include "creatures/Ports.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"
#include "state/FoundRecords.h"
#include "world/TimeManager.h"

#include <fmt/format.h>

#include <cmath>

using namespace platform;

namespace {

struct Place {
  float x, y, z, yaw;
};

// The fixed place of each wumble number (index 1 to 40).
constexpr Place PLACES[41] = {
    {0, 0, 0, 0},
    {6.14f, 0.8f, 7.05f, -90},
    {6.9f, 3.1f, 4.3f, -90},
    {1.3f, 2.4f, -5.88f, 0},
    {-0.53f, 1.7f, -1.0f, 0},
    {-6.8f, 2.0f, -6.2f, 90},
    {-4.0f, 2.13f, -7.8f, 0},
    {6.66f, 3.0f, -4.75f, -90},
    {6.8f, 1.3f, -4.4f, -90},
    {-7.5f, 3.72f, 1.0f, 90},
    {-1.0f, 0.0f, -7.5f, 90},
    {6.8f, 5.73f, 0.0f, -30},
    {-6.1f, 3.28f, 3.74f, 90},
    {6.2f, 3.56f, 9.1f, -150},
    {6.2f, 4.3f, -2.4f, -90},
    {-2.55f, 0.0f, -7.3f, 0},
    {6.4f, 1.3f, 1.65f, 180},
    {6.1f, 0.68f, 8.95f, -150},
    {5.8f, 0.5f, -4.02f, -90},
    {6.9f, 2.2f, -3.6f, -90},
    {-6.9f, 6.69f, 5.2f, 90},
    {-6.0f, 1.4f, 2.8f, 90},
    {6.88f, 4.2f, -4.75f, -90},
    {4.75f, 0.68f, -9.0f, 0},
    {-7.05f, 2.08f, -1.0f, 0},
    {-6.6f, 0.0f, 6.8f, 90},
    {-6.4f, 3.0f, 4.8f, 90},
    {6.6f, 2.2f, -1.8f, -90},
    {-7.5f, 3.72f, -4.3f, 90},
    {6.8f, 2.15f, -7.2f, -90},
    {0.0f, 1.63f, -7.0f, 0},
    {6.4f, 1.32f, -3.6f, 0},
    {-6.4f, 0.0f, -9.8f, 0},
    {2.5f, 3.32f, 10.0f, 180},
    {6.9f, 7.33f, 0.0f, -90},
    {7.0f, 5.86f, -1.95f, -90},
    {0.0f, 4.0f, 0.0f, 90},
    {1.3f, 1.1f, -7.3f, 90},
    {0.5f, 1.45f, -0.9f, 0},
    {5.9f, 2.2f, -1.0f, -90},
    {-7.5f, 3.72f, -1.0f, 90},
};

// LoadCharacter treats these numbers apart from the rest. Each is also a row of PLACES, so
// renumbering one means moving its row too.
constexpr int GOD_NO = 36;
constexpr int KING_NO = 35;
constexpr int LARGE_NO = 30;
constexpr int SLEEPER_NO = 6;

bool Shown(const ObjectHandle& h) {
  const GameObject* o = h.get();
  return o && o->ActiveSelf();
}

void SetShown(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

void SetMotionEnabled(GameObject& wumble, bool on) {
  if (auto* motion = wumble.GetComponent<CharacterMotion>()) motion->SetEnabled(on);
}

}  // namespace

// Row 0 of PLACES only pads the table so that a number is its own index; a number outside 1 to 40
// gets (0, 6, 0) instead of reading past the table.
vec3 WumbleManager::NewWumblePos(int no) {
  if (no < 1 || no > 40) return vec3(0.0f, 6.0f, 0.0f);
  return vec3(PLACES[no].x, PLACES[no].y, PLACES[no].z);
}

vec3 WumbleManager::NewWumbleAngle(int no) {
  if (no < 1 || no > 40) return vec3(0.0f);
  return vec3(0.0f, PLACES[no].yaw, 0.0f);
}

vec3 WumbleManager::GroundBelow(float x, float z) {
  const vec3 origin(x, 4.5f, z);
  // The room's floor and furniture only: a wumble (its own body included)
  // or the camera's target body under the ray is no ground to stand on.
  const uint32_t mask =
      ALL_LAYERS & ~((1u << LAYER_WUMBLE) | (1u << LAYER_CAMERA) | (1u << LAYER_IGNORE_RAYCAST));
  if (auto hit = Physics::Raycast(origin, vec3(0.0f, -1.0f, 0.0f), INFINITE_DISTANCE, mask))
    return hit->point;
  return origin;
}

void WumbleManager::FitUnderCeiling(GameObject& wumble) {
  const auto* controller = wumble.GetComponent<CharacterController>();
  if (!controller) return;
  const vec3 feet = wumble.transform.Position();
  const float scale = wumble.transform.LocalScale().y;
  // The height of the controller's top above the feet. With centre 0.3, height 0.6 and scale 20 it
  // is (0.3 + 0.3) * 20 = 12. A ceiling at 8.05 over feet at 0 leaves room 8, so the scale becomes
  // 20 * 8 / 12, about 13.3.
  const float reach = (controller->center.y + controller->height * 0.5f) * scale;
  if (reach <= 0.0f) return;
  const uint32_t mask =
      ALL_LAYERS & ~((1u << LAYER_WUMBLE) | (1u << LAYER_CAMERA) | (1u << LAYER_IGNORE_RAYCAST));
  // Shelves and furniture above are passed by: only the room's shell is a ceiling.
  vec3 origin = feet + vec3(0.0f, 0.05f, 0.0f);
  // Each pass looks for the next surface up. The 0.01 added past a hit keeps the ray from finding
  // the same surface again, and 16 passes bound the search when no wall turns up.
  for (int step = 0; step < 16; ++step) {
    const auto hit = Physics::Raycast(origin, vec3(0.0f, 1.0f, 0.0f), INFINITE_DISTANCE, mask);
    if (!hit) return;
    const GameObject* above = hit->gameObject.get();
    if (above && above->CompareTag("Wall")) {
      constexpr float CLEARANCE = 0.05f;
      const float room = hit->point.y - CLEARANCE - feet.y;
      // Reach grows in proportion to scale, so room / reach is the factor that fits the head.
      // Without positive room the size is kept, which avoids a zero or negative scale.
      if (reach > room && room > 0.0f) wumble.transform.SetLocalScale(vec3(scale * room / reach));
      return;
    }
    origin = hit->point + vec3(0.0f, 0.01f, 0.0f);
  }
}

void WumbleManager::Awake() {
  AddDumpSection<WumbleManager>(*this, "wumbles", [](const WumbleManager& m) {
    nlohmann::json j;
    j["countUp"] = m.countUp;
    j["maxWumble"] = m.maxWumble;
    j["wumbleValueNow"] = m.wumbleValueNow;
    j["nextApperTime"] = m.nextApperTime;
    j["wumbleScale"] = m.wumbleScale;
    j["isActiveNewWumble"] = m.isActiveNewWumble;
    j["enabled"] = m.Enabled();
    nlohmann::json list = nlohmann::json::array();
    if (const GameObject* folder = m.wumbleFolder.get()) {
      for (const GameObject* w : folder->Children()) {
        // An object marked for destruction can still be among the folder's children, although
        // deleteCharacter has already lowered wumbleValueNow for it.
        if (w->IsDestroyRequested()) continue;
        nlohmann::json e = DumpPlacement(*w);
        if (const auto* motion = w->GetComponent<CharacterMotion>()) {
          e["no"] = motion->myWumbleNo;
          e["hearts"] = motion->myWumbleHeart;
          e["motion"] = motion->Enabled();
          e["sleep"] = motion->Sleep;
          // What a player sees of the taps: it noticed, then each spray.
          e["noticed"] = motion->isTouching;
          e["sprays"] = motion->touchCount;
        }
        if (const auto* animator = w->GetComponent<Animator>()) {
          const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
          e["animation"] = std::string(info.name());
          e["animationTag"] = std::string(info.tag());
        }
        list.push_back(std::move(e));
      }
    }
    j["inRoom"] = std::move(list);
    return j;
  });
}

void WumbleManager::OnDestroy() { Engine::Get().RemoveDumpSection("wumbles"); }

void WumbleManager::Start() { maxWumble = Engine::Get().store().GetInt(DataManager::KEY_MAX_WUMBLE); }

// The visible mark doubles as the record of the current mode: Update looks at apperMark and
// timerMark to decide whether a switch is due, so both must change together here.
void WumbleManager::ShowCountdownMode(bool countdown) {
  SetShown(apperMark, !countdown);
  SetShown(timerMark, countdown);
  if (ui::Image* bar = timeBarImage.get()) bar->gameObject().SetActive(countdown);
  if (ui::Image* base = sideBaseImage.get())
    base->color = countdown ? vec4(129.0f / 255.0f, 239.0f / 255.0f, 1.0f, 1.0f)
                            : vec4(1.0f, 208.0f / 255.0f, 107.0f / 255.0f, 1.0f);
}

void WumbleManager::Update() {
  const float cap = static_cast<float>(maxWumble * nextApperTime);
  // The clock stops at the time for a full room. With maxWumble 5 and nextApperTime 60 the cap is
  // 300, and a sixth wumble would need 360.
  if (countUp >= cap) {
    countUp = cap;
  } else if (countUp < 0.0f) {
    countUp = 0.0f;
  } else {
    countUp += Engine::Get().time.deltaTime;
  }
  // At most one wumble comes per frame. With two in the room the next is due at 60 * 3 = 180. A
  // step that overshoots the cap fails the first test for one frame; the next frame clamps the
  // clock and the arrival goes through.
  if (countUp <= cap && countUp >= static_cast<float>(nextApperTime * (wumbleValueNow + 1))) LoadCharacter();

  if (wumbleValueNow == 0) {
    if (Shown(apperMark)) ShowCountdownMode(true);
    const int s = static_cast<int>(std::floor(static_cast<float>(nextApperTime) - countUp));
    // The rest runs only when the whole second changes. At countUp 12.3, s is floor(47.7) = 47,
    // the text shows 48 and the bar is filled to 48 / 60 = 0.8.
    if (s == beforeFrameTime) return;
    Log::Info(fmt::format("更新{}", Engine::Get().time.deltaTime));
    beforeFrameTime = s;
    if (ui::Text* text = timerText.get()) text->text = std::to_string(s + 1);
    if (ui::Image* bar = timeBarImage.get()) bar->fillAmount = static_cast<float>(s + 1) / 60.0f;
    // Past 10 seconds, the 50 that AdManager's Time reward adds to countUp is enough to end a wait
    // of 60.
    if (countUp <= 10.0f) {
      if (Shown(btnCut60s)) SetShown(btnCut60s, false);
    } else if (!Shown(btnCut60s)) {
      const WaitAdverts* ads = WaitAdverts::Find();
      if (ads && ads->RewardReady()) SetShown(btnCut60s, true);
    }
  } else if (Shown(timerMark)) {
    // The mode must switch first: RenewWumbleInfo writes nothing while apperMark is hidden, so the
    // call at the end of LoadCharacter had no effect for the first wumble.
    ShowCountdownMode(false);
    RenewWumbleInfo();
    if (RoomItems* items = RoomItems::Find()) items->ResetCompassTimer();
  }
}

GameObject* WumbleManager::CloneWumble(int no) {
  const GameObject* model = wumbleModel.get();
  if (!model) {
    Log::Error("wumbleModelがありません");
    return nullptr;
  }
  GameObject& clone = gameObject().GetWorld().Instantiate(*model, wumbleFolder.get());
  clone.name = "wumble" + std::to_string(no);
  if (auto* looks = gameObject().GetComponent<ChangeTex>()) looks->SelectTexture(clone, no);
  return &clone;
}

void WumbleManager::GodForm(GameObject& wumble) {
  wumble.transform.SetLocalScale(vec3(GOD_FORM_SCALE));
  for (CharacterController* controller : wumble.GetComponents<CharacterController>())
    gameObject().GetWorld().Destroy(*controller);
  if (!wumble.GetComponent<GodFloatSky>()) wumble.AddComponent<GodFloatSky>().floatValue = 0.1f;
}

void WumbleManager::LoadCharacter() {
  // Counted before any early return, so Update's threshold moves on even when no wumble could be
  // made.
  wumbleValueNow += 1;
  DataManager* data = DataManager::Instance();
  if (!data) return;

  if (isReturnEnding) {
    instantWumbleNo = GOD_NO;
    GameObject* god = CloneWumble(GOD_NO);
    if (!god) return;
    if (auto* motion = god->GetComponent<CharacterMotion>()) {
      motion->myWumbleNo = GOD_NO;
      motion->myWumbleHeart = data->HeartValue(GOD_NO);
    }
    god->transform.SetPosition(NewWumblePos(GOD_NO));
    god->transform.SetEulerAngles(NewWumbleAngle(GOD_NO));
    SetMotionEnabled(*god, false);
    GodForm(*god);
    SetEnabled(false);
    return;
  }

  int no = data->RandamWumbleNo();
  // The lowest number with STATUS_NEW replaces the draw. If 7 and 12 are both new, 7 comes now and
  // 12 is not looked for until deleteCharacter clears isActiveNewWumble.
  if (!isActiveNewWumble) {
    for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n) {
      if (data->wumbleFoundCount[n] == DataManager::STATUS_NEW) {
        no = n;
        isActiveNewWumble = true;
        SetShown(NewWumbleInfo, true);
        break;
      }
    }
  }
  instantWumbleNo = no;
  GameObject* wumble = CloneWumble(no);
  if (!wumble) return;

  wumble->transform.SetLocalScale(vec3(wumbleScale));
  if (auto* motion = wumble->GetComponent<CharacterMotion>()) {
    // The exact comparison works because 5 and 20 have exact float values. A heart value of 10
    // becomes 20 at scale 5 and 30 at scale 20.
    const int multiplier = wumbleScale == 5.0f ? 2 : wumbleScale == 20.0f ? 3 : 1;
    motion->myWumbleNo = no;
    motion->myWumbleHeart = data->HeartValue(no) * multiplier;
  }

  if (data->wumbleFoundCount[no] != DataManager::STATUS_NEW) {
    Random& random = Engine::Get().random;
    float x = 0.0f;
    float z = 0.0f;
    if (data->level <= 3) {
      x = random.Range(-3.0f, 3.0f);
      z = random.Range(-3.0f, 3.0f);
    } else {
      x = random.Range(-7.0f, 7.0f);
      z = random.Range(-8.5f, 7.5f);
    }
    wumble->transform.SetPosition(GroundBelow(x, z));
  } else {
    wumble->transform.SetPosition(NewWumblePos(no));
    wumble->transform.SetEulerAngles(NewWumbleAngle(no));
    SetMotionEnabled(*wumble, false);
    if (no == GOD_NO) {
      GodForm(*wumble);
      // The list is emptied before the god's own handle is pushed at the end, so it then holds him
      // alone.
      for (const ObjectHandle& h : activeWumbleList)
        if (GameObject* w = h.get()) Destroy(*w);
      activeWumbleList.clear();
      SetEnabled(false);
    }
  }

  // An already found king was given a random spot above, so on his first arrival he is moved to
  // his fixed place and the house is copied once. Later found kings keep their random spot.
  if (no == KING_NO && !isKingHouseApper) {
    isKingHouseApper = true;
    if (const GameObject* house = KingHouseModel.get()) {
      GameObject& copy = gameObject().GetWorld().Instantiate(*house);
      copy.transform.SetPositionAndRotation(house->transform.Position(), house->transform.Rotation());
    }
    wumble->transform.SetPosition(NewWumblePos(KING_NO));
    wumble->transform.SetEulerAngles(NewWumbleAngle(KING_NO));
    SetMotionEnabled(*wumble, false);
  } else if (no == LARGE_NO) {
    // Replaces the scale set above: 1 becomes 3 and 5 becomes 15, but 20 becomes 40. The hearts
    // were worked out from wumbleScale and do not change.
    wumble->transform.SetLocalScale(vec3(wumbleScale >= 20.0f ? wumbleScale * 2.0f : wumbleScale * 3.0f));
    wumble->transform.SetPosition(NewWumblePos(LARGE_NO));
  } else if (no == SLEEPER_NO) {
    // Motion goes back on even for a new sleeper, whose motion was switched off above.
    if (auto* motion = wumble->GetComponent<CharacterMotion>()) {
      motion->SetEnabled(true);
      motion->Sleep = true;
    }
  }

  // Has to follow every change of scale and position above, since it measures both.
  FitUnderCeiling(*wumble);
  activeWumbleList.push_back(wumble->Handle());
  RenewWumbleInfo();
}

void WumbleManager::deleteCharacter(GameObject& target) {
  DataManager* data = DataManager::Instance();
  const auto* motion = target.GetComponent<CharacterMotion>();
  // A target without CharacterMotion gets number 0 and fails the range check: no find is booked,
  // yet it is still destroyed and counted out.
  const int n = motion ? motion->myWumbleNo : 0;
  if (data && n >= 1 && n <= DataManager::WUMBLE_COUNT) {
    // The status is compared before the count is raised, because raising it removes the mark.
    if (data->wumbleFoundCount[n] == DataManager::STATUS_NEW) {
      isActiveNewWumble = false;
      SetShown(NewWumbleInfo, false);
    }
    data->wumbleFoundCount[n] = DataManager::AddSaturated(data->wumbleFoundCount[n], 1);
    Engine::Get().store().SetInt(DataManager::WumbleKey(n), data->wumbleFoundCount[n]);
    if (data->wumbleFoundCount[n] >= 1)
      (void)RecordFirstFound(Engine::Get().store(), Engine::Get().clock(), n);
  } else {
    Log::Errorf("わんぶる番号が不正です: {}", n);
  }
  Destroy(target);
  wumbleValueNow -= 1;
  RenewWumbleInfo();
  if (TimeManager* time = TimeManager::Instance()) time->UpdateTime();
  // Taking off one interval keeps the wait already served. With three wumbles and countUp 200 the
  // next was due at 240; now two remain, countUp is 140 and the next is due at 180, still 40
  // seconds away. When the last one goes, the wait starts over from 0.
  if (wumbleValueNow > 0) {
    countUp -= static_cast<float>(nextApperTime);
  } else {
    countUp = 0.0f;
    Invoke("WaitTimeBanner", 2.0f);
  }
}

void WumbleManager::RenewWumbleInfo() {
  if (!Shown(apperMark)) return;
  GameObject* first = apperMark->Child(0);
  if (!first) return;
  if (auto* text = first->GetComponent<ui::Text>())
    text->text = std::to_string(wumbleValueNow) + "/" + std::to_string(maxWumble);
}

void WumbleManager::Cut50Sec() {
  SetShown(btnCut60s, false);
  if (WaitAdverts* ads = WaitAdverts::Find()) ads->ShowTimeVideo();
}

void WumbleManager::WaitTimeBanner() {
  if (Banner* ads = Banner::Find()) ads->ShowBanner();
}

// Adds numbers 1 to 36 regardless of maxWumble and the clock. They start at height 4.5 with no
// search for the floor, and their hearts are not multiplied by size.
void WumbleManager::LoadAllCharacter() {
  DataManager* data = DataManager::Instance();
  if (!data) return;
  Random& random = Engine::Get().random;
  for (int no = 1; no <= GOD_NO; ++no) {
    GameObject* wumble = CloneWumble(no);
    if (!wumble) return;
    wumble->transform.SetLocalScale(vec3(wumbleScale));
    if (auto* motion = wumble->GetComponent<CharacterMotion>()) {
      motion->myWumbleNo = no;
      motion->myWumbleHeart = data->HeartValue(no);
    }
    const float x = random.Range(-7.0f, 7.0f);
    const float z = random.Range(-8.5f, 7.5f);
    wumble->transform.SetPosition(vec3(x, 4.5f, z));
    wumbleValueNow += 1;
    RenewWumbleInfo();
  }
}

// A new handle or Ref member has to be added here too, or it would keep its old target after a
// remap.
void WumbleManager::RemapReferences(const ReferenceMap& map) {
  for (ObjectHandle* h :
       {&wumbleModel, &apperMark, &timerMark, &btnCut60s, &wumbleFolder, &NewWumbleInfo, &KingHouseModel})
    map.Remap(*h);
  for (ObjectHandle& h : activeWumbleList) map.Remap(h);
  map.Remap(sideBaseImage);
  map.Remap(timerText);
  map.Remap(timeBarImage);
}

void WumbleManager::RegisterMethods(MethodTable<WumbleManager>& t) {
  t.Add("RenewWumbleInfo", &WumbleManager::RenewWumbleInfo);
  t.Add("Cut50Sec", &WumbleManager::Cut50Sec);
  // deleteCharacter passes this name to Invoke, so the two strings must stay equal.
  t.Add("WaitTimeBanner", &WumbleManager::WaitTimeBanner);
  t.Add("LoadAllCharacter", &WumbleManager::LoadAllCharacter);
}
