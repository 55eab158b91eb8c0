/*
 * Gives a running game its cheat commands. OnStartup hands the table from Commands to the engine's
 * debug panel, and each entry there calls a member function on the single Current object. The
 * commands keep no state of their own: they look up the manager they need at the moment of the
 * call and do nothing when it is not there. Some effects are indirect, such as a clock value that
 * WumbleManager acts on in its next Update. Others also write the settings store, so they last
 * beyond the run.
 */
#include "debug/DebugOptions.h"

#include "creatures/WumbleManager.h"
#include "online/AdManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Renderers.h"
#include "room/ItemManager.h"
#include "state/DataManager.h"
#include "world/TimeManager.h"
#include "world/WeatherManager.h"

#include <algorithm>

using namespace platform;

namespace {

void Points(int32_t value) {
  if (DataManager* data = DataManager::Instance()) data->AddPointDirect(value);
}
void Speed(float value) {
  if (ItemManager* items = ItemManager::Instance()) items->MagicTimeSpeed(value);
}
void Scale(float value) {
  if (ItemManager* items = ItemManager::Instance()) items->MagicScale(value);
}
void Food(int32_t value) {
  if (TimeManager* time = TimeManager::Instance()) time->CreateFood(value);
}
float Random01() { return Engine::Get().random.Value(); }

// Only the wlight colours feed the ambient light, so a command that changes just lightR, lightG
// and lightB has no need of this. Alpha is fixed at 1, and a world without RenderSettings is left
// as it is.
void ApplyAmbient(WeatherManager& weather) {
  if (RenderSettings* settings = RenderSettings::Find(weather.gameObject().GetWorld()))
    settings->ambientLight = vec4(weather.wlightR, weather.wlightG, weather.wlightB, 1.0f);
}

}  // namespace

DebugOptions& DebugOptions::Current() {
  static DebugOptions current;
  return current;
}

void DebugOptions::OnStartup() {
  DebugOptions& options = Current();
  // Set before the engine check, so Registered reports that this ran, not that the panel has
  // received the commands.
  registered = true;
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) return;
  // Hand every command to the engine's panel once (a later call finds them there).
  platform::DebugPanel& panel = engine->debugPanel;
  for (const Command& c : Commands()) {
    // Category and display name together identify a command. Two table rows sharing both would
    // show up as one entry, and the second would be dropped.
    const bool listed = std::any_of(panel.Commands().begin(), panel.Commands().end(), [&](const auto& p) {
      return p.category == c.category && p.displayName == c.displayName;
    });
    // The lambda can hold options by reference because Current returns a static object that
    // outlives this call.
    if (!listed) panel.Add(c.category, c.displayName, [&options, run = c.run] { (options.*run)(); });
  }
}

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
  // Handlers run from the live lists, so one that adds to or removes from the list being walked
  // would invalidate the loop.
  for (const auto& handler : PropertyChanged) handler(*this, propertyName);
  for (const auto& handler : NotifyPropertyChanged) handler(*this, propertyName);
}

const std::vector<DebugOptions::Command>& DebugOptions::Commands() {
  static const std::vector<Command> commands = {
      {"システム", "1000pt追加", "Add1000Point", &DebugOptions::Add1000Point},
      {"システム", "100000pt追加", "Add100000Point", &DebugOptions::Add100000Point},
      {"システム", "1000000pt追加", "Add10000000Point", &DebugOptions::Add10000000Point},
      {"システム", "わんぶるカウントを満タンに", "FullCount", &DebugOptions::FullCount},
      {"システム", "時間を進める", "AdvanceTime", &DebugOptions::AdvanceTime},
      {"システム", "コンパス使用", "UseGoldWand", &DebugOptions::UseGoldWand},
      {"環境", "太陽光", "ChangeAmbient", &DebugOptions::ChangeAmbient},
      {"環境", "環境光", "ChangeSunLight", &DebugOptions::ChangeSunLight},
      {"環境", "ライト強さ", "ChangeSunLightPower", &DebugOptions::ChangeSunLightPower},
      {"環境", "ランダム", "RandomEnvironment", &DebugOptions::RandomEnvironment},
      {"データ", "全データ削除", "DeleteData", &DebugOptions::DeleteData},
      {"ゲーム進行", "神わ前までの全わんぶる発見", "GetAllWumble", &DebugOptions::GetAllWumble},
      {"ゲーム進行", "全わんぶる発見", "GetAllWumble2", &DebugOptions::GetAllWumble2},
      {"広告", "バナー表示", "ShowBanner", &DebugOptions::ShowBanner},
      {"広告", "スマートバナー表示", "ShowSmartBanner", &DebugOptions::ShowSmartBanner},
      {"広告", "バナー非表示", "HideBanner", &DebugOptions::HideBanner},
      {"広告", "全面表示", "ShowInters", &DebugOptions::ShowInters},
      {"広告", "ビデオ表示", "ShowVideo", &DebugOptions::ShowVideo},
      {"魔法", "まみまみ50", "CreateFood50", &DebugOptions::CreateFood50},
      {"魔法", "３倍速", "MagicTimeSpeed3", &DebugOptions::MagicTimeSpeed3},
      {"魔法", "1/2倍速", "MagicTimeSpeed05", &DebugOptions::MagicTimeSpeed05},
      {"魔法", "1倍速", "MagicTimeSpeed1", &DebugOptions::MagicTimeSpeed1},
      {"魔法", "わんぶる５倍", "MagicScale5", &DebugOptions::MagicScale5},
      {"魔法", "わんぶる２０倍", "MagicScale20", &DebugOptions::MagicScale20},
      {"魔法", "わんぶる１/３", "MagicScale03", &DebugOptions::MagicScale03},
      {"魔法", "わんぶる１倍", "MagicScale1", &DebugOptions::MagicScale1},
      {"魔法", "まみまみ100", "CreateFood100", &DebugOptions::CreateFood100},
      {"ATT", "ダイアログ", "RequestATT", &DebugOptions::RequestATT},
      {"ATT", "確認", "CheckStatusIDFA", &DebugOptions::CheckStatusIDFA},
  };
  return commands;
}

void DebugOptions::Add1000Point() { Points(1000); }
void DebugOptions::Add100000Point() { Points(100000); }
// Adds 1000000, the amount its display name gives.
void DebugOptions::Add10000000Point() { Points(1000000); }

// Puts the clock on the cap that Update clamps to. With maxWumble 5 and nextApperTime 60 that is
// 300, which meets each threshold from 60 to 300, so the missing wumbles arrive one per frame
// until the room is full.
void DebugOptions::FullCount() {
  if (WumbleManager* wumbles = WumbleManager::Instance())
    wumbles->countUp = static_cast<float>(wumbles->maxWumble * wumbles->nextApperTime);
}

void DebugOptions::AdvanceTime() {
  if (WeatherManager* weather = WeatherManager::Instance()) weather->AdvanceClock();
}

void DebugOptions::UseGoldWand() {
  // The item's own operation, reached by name on its object.
  if (ItemManager* items = ItemManager::Instance()) items->gameObject().SendMessage("UseGoldWand");
}

// Sets only the colour fields of WeatherManager and touches no scene setting itself, unlike
// ChangeSunLight.
void DebugOptions::ChangeAmbient() {
  if (WeatherManager* weather = WeatherManager::Instance()) {
    weather->lightR = Random01();
    weather->lightG = Random01();
    weather->lightB = Random01();
  }
}

void DebugOptions::ChangeSunLight() {
  if (WeatherManager* weather = WeatherManager::Instance()) {
    weather->wlightR = Random01();
    weather->wlightG = Random01();
    weather->wlightB = Random01();
    ApplyAmbient(*weather);
  }
}

void DebugOptions::ChangeSunLightPower() {
  if (WeatherManager* weather = WeatherManager::Instance()) {
    // Steps of 0.05 go up to about 1 and then start over: 0.98 would become 1.03 and so wraps to
    // 0.
    weather->lightPower += 0.05f;
    if (weather->lightPower > 1.0f) weather->lightPower = 0.0f;
  }
}

void DebugOptions::RandomEnvironment() {
  if (WeatherManager* weather = WeatherManager::Instance()) {
    weather->lightR = Random01();
    weather->lightG = Random01();
    weather->lightB = Random01();
    weather->wlightR = Random01();
    weather->wlightG = Random01();
    weather->wlightB = Random01();
    weather->lightPower = Random01();
    // Has to come after the wlight values are drawn, as it copies them.
    ApplyAmbient(*weather);
  }
}

void DebugOptions::DeleteData() {
  SettingsStore& store = Engine::Get().store();
  store.DeleteAll();
  store.Save();
  // The delete is the run's last write: the quit that follows saves the
  // clocks and counters, which would make the next start a later one.
  store.Close();
  Engine::Get().device().Quit();
}

// A count of 1 replaces whatever was there, higher counts included. With 1 to 35 no longer new,
// LoadCharacter's search passes over them and stops at 36, unless isActiveNewWumble is still set
// from an earlier new wumble.
void DebugOptions::GetAllWumble() {
  DataManager* data = DataManager::Instance();
  if (!data) return;
  SettingsStore& store = Engine::Get().store();
  for (int n = 1; n <= 35; ++n) {
    data->wumbleFoundCount[n] = 1;
    store.SetInt(DataManager::WumbleKey(n), 1);
  }
  // The god is drawn but not found, in memory and in the store alike, so
  // that he comes as the new wumble now and after a restart.
  data->wumbleFoundCount[36] = DataManager::STATUS_NEW;
  store.SetInt(DataManager::WumbleKey(36), DataManager::STATUS_NEW);
  store.Save();
}

// Leaves no number at STATUS_NEW, the god included, so LoadCharacter's search for a new one finds
// nothing and its random draw stands.
void DebugOptions::GetAllWumble2() {
  DataManager* data = DataManager::Instance();
  if (!data) return;
  SettingsStore& store = Engine::Get().store();
  for (int n = 1; n <= DataManager::WUMBLE_COUNT; ++n) {
    data->wumbleFoundCount[n] = 1;
    store.SetInt(DataManager::WumbleKey(n), 1);
    store.Save();
  }
}

void DebugOptions::ShowBanner() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
}
void DebugOptions::ShowSmartBanner() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowSmartBanner();
}
void DebugOptions::HideBanner() {
  if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
}
void DebugOptions::ShowInters() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInters();
}
void DebugOptions::ShowVideo() {
  if (AdManager* ads = AdManager::Instance()) {
    // Set before the advert starts, because GetRewardSequence picks the reward from this field;
    // Test grants nothing, so a trial video leaves the game's progress as it was.
    ads->rewardType = RewardType::Test;
    ads->ShowVideo();
  }
}

void DebugOptions::CreateFood50() { Food(50); }
void DebugOptions::CreateFood100() { Food(100); }
void DebugOptions::MagicTimeSpeed3() { Speed(3.0f); }
void DebugOptions::MagicTimeSpeed05() { Speed(0.5f); }
void DebugOptions::MagicTimeSpeed1() { Speed(1.0f); }
void DebugOptions::MagicScale5() { Scale(5.0f); }
void DebugOptions::MagicScale20() { Scale(20.0f); }
void DebugOptions::MagicScale03() { Scale(0.4f); }
void DebugOptions::MagicScale1() { Scale(1.0f); }
