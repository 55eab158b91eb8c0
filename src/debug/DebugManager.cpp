/*
 * Applies the debug mode at start-up and offers a few cheats that are called by name.
 */
#include "debug/DebugManager.h"

#include "debug/DebugOptions.h"
#include "platform/Log.h"
#include "state/ScenePersistence.h"
#include "world/WeatherManager.h"

using namespace platform;

void DebugManager::Awake() { isDuplicate = !KeepFirstInstance(*this, created, "DebugManager", true); }

void DebugManager::Start() {
  // A duplicate stops here so that its own isDebugMode cannot change the log switch set by the
  // first instance.
  if (isDuplicate) return;
  Log::SetEnabled(isDebugMode);
  // In a debug build the options panel lists the cheat commands.
  if (isDebugMode) {
    DebugOptions::OnStartup();
    panelInitialised = true;
  }
}

void DebugManager::StopTime() {
  Time& time = Engine::Get().time;
  // Only 0 and 1 are used: a game running at speed 3 comes back at 1 after a stop.
  time.timeScale = time.timeScale == 0.0f ? 1.0f : 0.0f;
}

void DebugManager::NextHour() {
  if (WeatherManager* weather = WeatherManager::Instance()) weather->AdvanceClock();
}

void DebugManager::SwicthOn() {
  if (WeatherManager* weather = WeatherManager::Instance()) weather->LightOnOff();
}

void DebugManager::RegisterMethods(MethodTable<DebugManager>& t) {
  t.Add("StopTime", &DebugManager::StopTime);
  t.Add("NextHour", &DebugManager::NextHour);
  t.Add("SwicthOn", &DebugManager::SwicthOn);
}
