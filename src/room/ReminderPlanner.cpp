#include "room/ReminderPlanner.h"

#include "creatures/WumbleManager.h"
#include "platform/Log.h"
#include "platform/Ticks.h"
#include "state/DataManager.h"
#include "world/TimeManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace platform;

namespace {

Notifier* FindNotifier() { return Engine::Get().Service<Notifier>(); }

// A stored time stamp, when it is there and reads as one.
bool Stamp(const SettingsStore& store, const char* key, int64_t& ticks) {
  if (!store.HasKey(key)) return false;
  const auto parsed = ParseTicks(store.GetString(key));
  if (!parsed) return false;
  ticks = *parsed;
  return true;
}

}  // namespace

bool ReminderPlanner::Enabled(const SettingsStore& store) {
  return store.GetInt(reminders::SETTING_REMINDERS) == 1;
}

ReminderState ReminderPlanner::Gather(Engine& engine) {
  const SettingsStore& store = engine.store();
  ReminderState s;
  s.nowTicks = engine.clock().UtcNowTicks();
  s.utcOffsetSeconds = engine.clock().UtcOffsetSeconds();
  // The room brings wumbles once the main screen was reached, and not while
  // the return from the ending waits for the god.
  const bool roomPlays =
      store.GetInt(DataManager::KEY_PLAY_COUNT) >= 2 && store.GetInt(DataManager::KEY_RETURN_ENDHING) == 0;
  if (const WumbleManager* wumbles = engine.world.FindObjectOfType<WumbleManager>()) {
    s.wumbleClockRuns = roomPlays && wumbles->IsActiveAndEnabled() && !wumbles->isReturnEnding;
    s.countUp = wumbles->countUp;
    s.wumblesInRoom = wumbles->wumbleValueNow;
    s.maxWumble = wumbles->maxWumble;
    s.nextApperTime = wumbles->nextApperTime;
  } else {
    // Away from the room: its clock was saved when it was left and gains the
    // time since then; the room, drawn anew, holds a wumble per full mark.
    s.wumbleClockRuns = roomPlays;
    s.maxWumble = std::max(1, store.GetInt(DataManager::KEY_MAX_WUMBLE));
    s.countUp = store.GetFloat(DataManager::KEY_COUNTUP);
    if (int64_t last = 0; Stamp(store, DataManager::lastTimeData, last)) {
      // Whole seconds, as the return counts them.
      const int64_t away = (s.nowTicks - last) / reminders::TICKS_PER_SECOND;
      s.countUp += static_cast<float>(away);
    }
    const float cap = static_cast<float>(s.maxWumble * s.nextApperTime);
    s.wumblesInRoom = static_cast<int32_t>(std::floor(std::clamp(s.countUp, 0.0f, cap) / s.nextApperTime));
  }
  // Food kinds come from level 4 on.
  s.foodUnlocked = roomPlays && (store.GetInt(DataManager::KEY_LEVEL) + 2) / 6 > 0;
  if (const TimeManager* time = engine.world.FindObjectOfType<TimeManager>()) {
    s.magicalTimeNo = time->magicalTimeNo;
    s.lastMagicalTimeTicks = time->lastMagicalTimeLong;
    s.wandWaits = true;
    s.lastWandTimeTicks = time->lastWandTimeLong;
  } else {
    s.magicalTimeNo = store.GetInt(DataManager::KEY_MAGICAL_TIME);
    if (s.magicalTimeNo != 0 && !Stamp(store, DataManager::lastMagicalTimeData, s.lastMagicalTimeTicks))
      s.magicalTimeNo = 0;
    s.wandWaits = Stamp(store, DataManager::lastWandTimeData, s.lastWandTimeTicks);
  }
  return s;
}

std::vector<Notice> ReminderPlanner::Notices(const ReminderState& state, int languageNo) {
  std::vector<Notice> notices;
  for (const PlannedReminder& r : reminders::Plan(state))
    notices.push_back({r.utcTicks, reminders::Title(languageNo), reminders::Body(r.news, languageNo)});
  return notices;
}

void ReminderPlanner::OnApplicationPause(bool paused) {
  Notifier* notifier = FindNotifier();
  if (!notifier) return;
  if (!paused) {
    // Back in front: whatever was planned is the game's to tell now.
    notifier->CancelAll();
    return;
  }
  Engine& engine = Engine::Get();
  if (!Enabled(engine.store())) {
    notifier->CancelAll();
    return;
  }
  auto notices = Notices(Gather(engine), engine.store().GetInt(DataManager::KEY_LANGUAGE));
  Log::Infof("Reminders: {} planned", notices.size());
  notifier->Schedule(std::move(notices));
}

void ReminderPlanner::OnApplicationQuit() {
  // The desktop shows reminders only while the game runs.
  if (Notifier* notifier = FindNotifier()) notifier->CancelAll();
}

void InstallReminderPlanner(Engine& engine) {
  GameObject& holder = engine.world.CreateObject("ReminderPlanner");
  engine.world.DontDestroyOnLoad(holder);
  holder.AddComponent<ReminderPlanner>();
  // What the notifier holds, for scripts and tests.
  engine.AddDumpSection("reminders", [&engine] {
    nlohmann::json j;
    j["on"] = ReminderPlanner::Enabled(engine.store());
    nlohmann::json pending = nlohmann::json::array();
    const Notifier* notifier = engine.Service<Notifier>();
    if (notifier)
      for (const Notice& n : notifier->Pending())
        pending.push_back({{"utcTicks", n.utcTicks}, {"body", n.body}});
    j["pending"] = pending;
    j["shown"] = notifier ? notifier->Shown().size() : 0;
    return j;
  });
}
