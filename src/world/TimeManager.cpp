/*
 * Measures in wall-clock time how long the player was away, scatters food for the absence and runs
 * the countdown of a timed magic. Time stamps are kept as tick text in the settings store, mostly
 * with a copy in a member. Awake handles a start and OnApplicationPause a resume; both call
 * GetWaitingTime and then CreateWaitingFood, because the food depends on waitCount and adds its
 * totals to the away summary. Update only works while magicalTimeNo is not 0.
 */
#include "world/TimeManager.h"

#include "platform/Log.h"
#include "platform/ui/Graphics.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"
#include "world/Food.h"
#include "world/Ports.h"
#include "world/WeatherManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace platform;

// This is the device's clock, not frame time, so it runs on while the game is closed and can also
// jump backwards; code that takes differences has to allow for that.
int64_t TimeManager::Now() { return Engine::Get().clock().UtcNowTicks(); }

bool TimeManager::ReadStamp(const char* key, std::string& text, int64_t& ticks) {
  // On failure text already holds the unreadable string, but ticks keeps its former value.
  text = Engine::Get().store().GetString(key);
  const std::optional<int64_t> parsed = ParseTicks(text);
  // No clock gives a time before year 1: such a stamp is as corrupt as one
  // that does not parse (and the differences taken from it would overflow).
  if (!parsed || *parsed < 0) {
    Log::Errorf("{}の時刻が読めません: \"{}\"", key, text);
    return false;
  }
  ticks = *parsed;
  return true;
}

namespace {

// Whether the room has started before in this run of the game: a later
// start is a return from another scene, during which the game was open.
struct RoomStartedInRun {
  // Held as an engine service and not as a member, so that it outlasts the TimeManager of a single
  // scene.
  bool started = false;
};

nlohmann::json DumpAway(const AwaySummary& a) {
  // Indexed by the numeric value of the cause, so the names must stay in the order of
  // AwaySummary::Cause.
  static constexpr const char* kCauses[] = {"none", "start", "resume", "scene"};
  return {{"serial", a.serial},          {"cause", kCauses[static_cast<int>(a.cause)]},
          {"seconds", a.seconds},        {"food", a.food},
          {"foodHearts", a.foodHearts},  {"wumbles", a.wumbles},
          {"endedMagic", a.endedMagic},  {"from", FormatTicks(a.fromTicks)},
          {"to", FormatTicks(a.toTicks)}};
}

// The wumbles an arrival clock lets into the room.
int32_t Places(float countUp, int32_t nextApperTime, int32_t maxWumble) {
  // The negated comparison also turns away a NaN clock, which a plain "<= 0" would let through.
  if (nextApperTime <= 0 || !(countUp > 0.0f)) return 0;
  // A clock of 150 with 60 seconds per wumble gives 2 places. The cap is applied while the value
  // is still a double, so a huge clock cannot overflow the cast.
  const double places = std::floor(static_cast<double>(countUp) / nextApperTime);
  return static_cast<int32_t>(std::min<double>(places, std::max(maxWumble, 0)));
}

}  // namespace

// The dump section refers to this component, so it must not outlive it.
void TimeManager::OnDestroy() { Engine::Get().RemoveDumpSection("timers"); }

void TimeManager::Awake() {
  AddDumpSection<TimeManager>(*this, "timers", [](const TimeManager& t) {
    nlohmann::json j;
    j["waitCount"] = t.waitCount;
    j["magicalTimeNo"] = t.magicalTimeNo;
    j["magicalTimeCount"] = t.magicalTimeCount;
    j["magicalTimeShown"] = DumpShown(t.magicalTimeText);
    j["isCreatedFood"] = t.isCreatedFood;
    nlohmann::json food = nlohmann::json::array();
    if (const GameObject* box = t.foodBox.get())
      for (const GameObject* f : box->Children())
        if (!f->IsDestroyRequested()) food.push_back(DumpPlacement(*f));
    j["food"] = std::move(food);
    j["away"] = DumpAway(t.away);
    return j;
  });
  Engine& engine = Engine::Get();
  if (!engine.Service<RoomStartedInRun>()) engine.SetService(std::make_shared<RoomStartedInRun>());
  RoomStartedInRun& run = *engine.Service<RoomStartedInRun>();
  // The flag has to be read before it is set below, or every start would count as a return from
  // another scene.
  nextCause = run.started ? AwaySummary::Cause::SceneReturn : AwaySummary::Cause::Start;
  run.started = true;
  SettingsStore& store = Engine::Get().store();
  if (store.GetString(DataManager::lastTimeData).empty()) {
    UpdateTime();
    UpdateLevelUpTime(0);
    Log::Info("/------TimeManager初回------/");
  } else {
    Log::Info("/------TimeManager2回目以降の取得------/");
    // A stamp that does not parse abandons the measurement of the time
    // away: no count-up and no food from a corrupt store.
    bool readable = ReadStamp(DataManager::lastTimeData, lastTimeString, lastTimeLong);
    // A bad level-up stamp does not clear readable: the time away does not depend on it.
    if (store.HasKey(DataManager::lastLevelUpTimeData))
      (void)ReadStamp(DataManager::lastLevelUpTimeData, lastLevelUpTimeString, lastLevelUpTimeLong);
    // The magic is restored before the time away is measured, since GetWaitingTime needs its
    // number and start to tell whether it ended meanwhile.
    magicalTimeNo = store.GetInt(DataManager::KEY_MAGICAL_TIME);
    if (magicalTimeNo != 0) {
      if (ReadStamp(DataManager::lastMagicalTimeData, lastMagicalTimeString, lastMagicalTimeLong)) {
        // A magic that ran out during the absence is applied too; the next Update finds its time
        // gone and undoes it.
        ApplyMagic(magicalTimeNo);
      } else {
        // Without its start the magic cannot be timed: end it rather than
        // leave it running for ever.
        UpdateMagicalTime(0);
      }
    }
    Log::Info("<color=orange> 経過時間を取得 </color>\u3000Awake TimeManager");
    if (readable) {
      GetWaitingTime();
      CreateWaitingFood();
    }
  }
  if (RoomItems* items = RoomItems::Find()) {
    items->ResetCompassTimer();
    // A missing or unreadable wand stamp restarts the wand's timer; a good one is only loaded into
    // lastWandTimeLong.
    if (!store.HasKey(DataManager::lastWandTimeData)) {
      items->ResetWandTimer();
    } else {
      std::string text;
      if (!ReadStamp(DataManager::lastWandTimeData, text, lastWandTimeLong)) items->ResetWandTimer();
    }
  }
}

// Numbers 1 and 2 change the speed of time, 3 to 5 the scale. Any other number, 0 included,
// changes nothing, so this cannot undo a magic; Update does that by setting both values to 1.
void TimeManager::ApplyMagic(int32_t n) {
  RoomItems* items = RoomItems::Find();
  if (!items) return;
  switch (n) {
    case 1:
      items->MagicTimeSpeed(0.5f);
      break;
    case 2:
      items->MagicTimeSpeed(3.0f);
      break;
    case 3:
      items->MagicScale(0.4f);
      break;
    case 4:
      items->MagicScale(5.0f);
      break;
    case 5:
      items->MagicScale(20.0f);
      break;
    default:
      break;
  }
}

// Sets the member and the store together, so a measurement in this run and one after a restart
// begin at the same moment.
void TimeManager::UpdateTime() {
  lastTimeLong = Now();
  SettingsStore& store = Engine::Get().store();
  store.SetString(DataManager::lastTimeData, FormatTicks(lastTimeLong));
  store.Save();
  Log::Info("データを保存");
}

// Expects lastTimeLong to hold the moment the absence began. A clock set back makes waitCount
// negative; FoodValue then returns 0 or less and CreateFood makes nothing.
void TimeManager::GetWaitingTime() {
  // A stamp decades away (a clock far off) must not wrap around the 32-bit count.
  const int64_t seconds = (Now() - lastTimeLong) / TICKS_PER_SECOND;
  waitCount = static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
  SettingsStore& store = Engine::Get().store();
  // Read before GetCountUp is called below, to serve as the "before" side of the wumble count.
  const float countUpBefore = store.GetFloat(DataManager::KEY_COUNTUP);
  AwaySummary measured;
  measured.serial = away.serial + 1;
  measured.cause = nextCause;
  measured.fromTicks = lastTimeLong;
  measured.toTicks = Now();
  measured.seconds = waitCount;
  // The magic's own countdown ends it on the next frame when its five
  // minutes are gone; this is the same sum.
  if (magicalTimeNo != 0 && waitCount > 0 &&
      MAGIC_SECONDS - (measured.toTicks - lastMagicalTimeLong) / TICKS_PER_SECOND <= 0)
    measured.endedMagic = magicalTimeNo;
  if (DataManager* data = DataManager::Instance()) data->GetCountUp();
  if (const RoomWumbles* wumbles = RoomWumbles::Find()) {
    const int32_t room = store.GetInt(DataManager::KEY_MAX_WUMBLE);
    const int32_t next = wumbles->NextApperTime();
    // Arrivals are the difference in filled places. With 60 seconds per wumble and room for 5, a
    // clock going from 100 to 400 fills 1 and then 5 (6 capped), so 4 came.
    measured.wumbles =
        std::max(Places(wumbles->CountUp(), next, room) - Places(countUpBefore, next, room), 0);
  }
  away = measured;
  // The cause chosen in Awake serves one measurement; later ones in this scene are resumes.
  nextCause = AwaySummary::Cause::Resume;
}

// Integer division in bands whose offsets make them meet: 5 at 300 and 301 seconds, 11 at 3600 and
// 3601, 34 at 86400 and 86401. The peak is 52 at exactly 864000; beyond that it is a flat 50.
// reminders::FoodFullSeconds scans this function, so a change here also moves the food reminder.
int32_t TimeManager::FoodValue(int32_t w) {
  if (w <= 300) return w / 60;
  if (w <= 3600) return w / 600 + 5;
  if (w <= 86400) return w / 3600 + 10;
  if (w <= 864000) return w / 43200 + 32;
  return 50;
}

void TimeManager::CreateWaitingFood() {
  CreateFood(FoodValue(waitCount));
  // Keeps a resume that had no pause before it from scattering food a second time.
  isCreatedFood = true;
  // GetWaitingTime replaces the whole summary, so these totals must be written after it.
  away.food = lastFood;
  away.foodHearts = lastFoodHearts;
}

void TimeManager::CreateFood(int32_t value) {
  lastFood = 0;
  lastFoodHearts = 0;
  // One more kind for every six levels: none at level 3, one at 4, two at 10, and all six from 34
  // on.
  const int32_t kinds = std::min((Engine::Get().store().GetInt(DataManager::KEY_LEVEL) + 2) / 6, 6);
  if (kinds <= 0) return;
  Random& random = Engine::Get().random;
  World& world = gameObject().GetWorld();
  for (int32_t i = 0; i < value; ++i) {
    const int kind = random.Range(0, kinds);
    const GameObject* model = kind < static_cast<int>(foodModel.size()) ? foodModel[kind].get() : nullptr;
    if (!model) {
      // A missing model costs that piece of food, so fewer than value may appear; lastFood counts
      // those really made.
      Log::Errorf("foodModel {} がありません", kind);
      continue;
    }
    GameObject& food = world.Instantiate(*model, foodBox.get());
    const float x = random.Range(-3.5f, 3.5f);
    const float z = random.Range(-3.5f, 3.5f);
    food.transform.SetPosition(vec3(x, 0.15f, z));
    ++lastFood;
    if (const auto* kindOfFood = food.GetComponent<Food>()) lastFoodHearts += kindOfFood->thisFoodPoint;
  }
}

// Only records the number and its start; 0 means that no magic runs. The effect on the room is not
// touched here, so whoever ends a magic must also reset scale and speed.
void TimeManager::UpdateMagicalTime(int32_t n) {
  lastMagicalTimeLong = Now();
  magicalTimeNo = n;
  SettingsStore& store = Engine::Get().store();
  store.SetString(DataManager::lastMagicalTimeData, FormatTicks(lastMagicalTimeLong));
  store.SetInt(DataManager::KEY_MAGICAL_TIME, n);
  store.Save();
}

void TimeManager::SetMagicTextShown(bool shown) {
  // Update calls this every frame, so the object is touched only when its state differs.
  if (GameObject* o = magicalTimeText.get())
    if (o->ActiveSelf() != shown) o->SetActive(shown);
}

void TimeManager::Update() {
  if (magicalTimeNo == 0) return;
  // A clock set back puts the magic's start ahead of now: it runs its five
  // minutes again from now rather than for as long as the clock went back.
  if (Now() < lastMagicalTimeLong) UpdateMagicalTime(magicalTimeNo);
  SetMagicTextShown(true);
  // Recomputed from the start stamp instead of counted down, so time spent in the background is
  // included. 200 seconds after the start 100 remain, shown as 01:40.
  magicalTimeCount = MAGIC_SECONDS - static_cast<int32_t>((Now() - lastMagicalTimeLong) / TICKS_PER_SECOND);
  if (GameObject* o = magicalTimeText.get())
    if (auto* text = o->GetComponent<ui::Text>())
      text->text =
          fmt::format("{:02}:{:02}", std::max(magicalTimeCount, 0) / 60, std::max(magicalTimeCount, 0) % 60);
  if (magicalTimeCount <= 0) {
    // Setting the number to 0 makes Update return early from the next frame on, so the ending
    // below runs once per magic.
    UpdateMagicalTime(0);
    SetMagicTextShown(false);
    if (TextBox* texts = TextBox::Find()) texts->DisplayText(114, 114);
    if (RoomItems* items = RoomItems::Find()) {
      // Both values are reset whichever magic ran, so its number is not needed any more.
      items->MagicScale(1.0f);
      items->MagicTimeSpeed(1.0f);
    }
  }
}

void TimeManager::OnApplicationPause(bool paused) {
  if (paused) {
    Log::Info("<color=aqua>経過時間を保存</color> at OnApplicationPause TimeManager");
    if (DataManager* data = DataManager::Instance()) data->SaveCountUp();
    // Arms the next resume to measure the absence and scatter food.
    isCreatedFood = false;
    return;
  }
  // The weather is refreshed on each resume, whether or not food is due.
  if (auto* weather = gameObject().GetComponent<WeatherManager>()) {
    weather->GetTime();
    weather->ChangeWeather();
  }
  if (!isCreatedFood) {
    Log::Info("<color=orange> 経過時間を取得 </color>\u3000OnApplicationPause TimeManager");
    GetWaitingTime();
    CreateWaitingFood();
  }
}

// Unlike the other stamps this one has no copy in a member here; it goes straight to the store.
void TimeManager::UpdateMovieTime() {
  SettingsStore& store = Engine::Get().store();
  store.SetString(DataManager::lastMovieTimeData, FormatTicks(Now()));
  store.Save();
}

void TimeManager::UpdateLevelUpTime(int32_t /*level*/) {
  lastLevelUpTimeLong = Now();
  SettingsStore& store = Engine::Get().store();
  store.SetString(DataManager::lastLevelUpTimeData, FormatTicks(lastLevelUpTimeLong));
  store.Save();
}

void TimeManager::RemapReferences(const ReferenceMap& map) {
  map.Remap(magicalTimeText);
  map.Remap(foodBox);
}

void TimeManager::RegisterMethods(MethodTable<TimeManager>& t) {
  // Calls by name look up these strings, so a renamed method should keep its string or have its
  // callers changed too.
  t.Add("UpdateTime", &TimeManager::UpdateTime);
  t.Add("GetWaitingTime", &TimeManager::GetWaitingTime);
  t.Add("CreateWaitingFood", &TimeManager::CreateWaitingFood);
  t.Add("CreateFood", &TimeManager::CreateFood);
  t.Add("UpdateMagicalTime", &TimeManager::UpdateMagicalTime);
  t.Add("UpdateMovieTime", &TimeManager::UpdateMovieTime);
  t.Add("UpdateLevelUpTime", &TimeManager::UpdateLevelUpTime);
}
