/*
 * Turns an hour and a minute into the room's lighting. GetTime copies the device's local time into
 * TimeHour and TimeMinute, and ChangeWeather derives weatherTime, lamps, ambient, sun and sky from
 * those two fields alone, so it must run after whatever sets them. AdvanceClock relies on this to
 * move the time without reading the clock. LightOn and LightOnOff then switch the lamps at night,
 * judging night by the weatherTime that the last ChangeWeather left.
 */
#include "world/WeatherManager.h"

#include "presentation/SoundManager.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"

using namespace platform;

namespace {

// Minutes since midnight: 6:00, 15:00 and 19:00. Each start belongs to the period it opens, so
// 1139 (18:59) is still day and 1140 is night.
constexpr int MORNING_START = 360;
constexpr int AFTERNOON_START = 900;
constexpr int NIGHT_START = 1140;

struct Rgb {
  float r, g, b;
};
constexpr Rgb SUN_MORNING_FROM{0.59f, 0.93f, 0.82f};
constexpr Rgb SUN_MORNING_TO{0.38f, 0.92f, 0.96f};
constexpr Rgb SUN_AFTERNOON_TO{1.0f, 0.47f, 0.19f};
constexpr Rgb AMBIENT_MORNING_FROM{0.86f, 0.91f, 0.96f};
constexpr Rgb AMBIENT_MORNING_TO{0.74f, 0.72f, 0.46f};
constexpr Rgb AMBIENT_AFTERNOON_TO{0.6470588f, 0.4196078f, 0.1764706f};
constexpr Rgb NIGHT_LIGHT{0.82f, 0.65f, 0.53f};
constexpr Rgb TV_GLOW{0.11f, 0.14f, 0.37f};

// Blends by where t lies between s and e, without clamping, so the caller keeps t in range and e
// above s. At 10:30 in the morning span, (630 - 360) / 540 gives 0.5, halfway between the colours.
Rgb Lerp(Rgb from, Rgb to, int s, int e, int t) {
  const float k = static_cast<float>(t - s) / static_cast<float>(e - s);
  return {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k};
}

void SetShown(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

bool Shown(const ObjectHandle& h) {
  const GameObject* o = h.get();
  return o && o->ActiveSelf();
}

// Takes a pointer to member so that the clip is looked up only once a sound manager is known to
// exist; without one the call is silent.
void PlaySound(SoundClip SoundManager::*clip) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->*clip);
}

}  // namespace

void WeatherManager::Awake() {
  AddDumpSection<WeatherManager>(*this, "weather", [](const WeatherManager& w) {
    nlohmann::json j;
    j["TimeHour"] = w.TimeHour;
    j["TimeMinute"] = w.TimeMinute;
    j["weatherTime"] = w.weatherTime;
    j["sunColor"] = DumpVec(vec3(w.lightR, w.lightG, w.lightB));
    j["ambient"] = DumpVec(vec3(w.wlightR, w.wlightG, w.wlightB));
    j["lightPower"] = w.lightPower;
    j["sunLight"] = DumpShown(w.sunLight);
    j["roomLight"] = DumpShown(w.roomLight);
    j["tvLight"] = DumpShown(w.tvLight);
    return j;
  });
}

// The section reads this component, so it has to go when the component does.
void WeatherManager::OnDestroy() { Engine::Get().RemoveDumpSection("weather"); }

void WeatherManager::Start() {
  GetTime();
  ChangeWeather();
}

void WeatherManager::GetTime() {
  const DateTime now = Engine::Get().clock().LocalNow();
  TimeHour = now.hour;
  TimeMinute = now.minute;
}

void WeatherManager::SetAmbient(float r, float g, float b) {
  wlightR = r;
  wlightG = g;
  wlightB = b;
  if (RenderSettings* settings = RenderSettings::Find(gameObject().GetWorld()))
    settings->ambientLight = vec4(r, g, b, 1.0f);
}

void WeatherManager::ChangeWeather() {
  const DataManager* data = DataManager::Instance();
  // Overwriting the time itself, before weatherTime is derived, keeps lamps, power and sky in
  // agreement on 20:00. It also cancels an AdvanceClock step at these levels.
  if (data && data->level <= 3) {
    TimeHour = 20;
    TimeMinute = 0;
    ChangeCurtain();
  }
  weatherTime = TimeHour * 60 + TimeMinute;
  const int t = weatherTime;
  Light* sun = sunLight ? sunLight->GetComponent<Light>() : nullptr;

  Rgb ambient = NIGHT_LIGHT;
  if (t >= MORNING_START && t < NIGHT_START) {
    SetShown(sunLight, true);
    SetShown(roomLight, false);
    SetShown(tvLight, false);
    // The afternoon starts from the colours the morning ends on, so nothing jumps at 15:00.
    const bool morning = t < AFTERNOON_START;
    const int s = morning ? MORNING_START : AFTERNOON_START;
    const int e = morning ? AFTERNOON_START : NIGHT_START;
    const Rgb c = morning ? Lerp(SUN_MORNING_FROM, SUN_MORNING_TO, s, e, t)
                          : Lerp(SUN_MORNING_TO, SUN_AFTERNOON_TO, s, e, t);
    lightR = c.r;
    lightG = c.g;
    lightB = c.b;
    if (sun) sun->color = vec4(c.r, c.g, c.b, 1.0f);
    // The sun sinks with the minutes: the x angle is 51 degrees at 6:00 and 30 at 12:00.
    const float hours = static_cast<float>(t) / 60.0f;
    const int wholeHour = t / 60;  // the turn about y moves by whole hours
    if (GameObject* o = sunLight.get())
      o->transform.SetEulerAngles(
          vec3(72.0f - 3.5f * hours, static_cast<float>(wholeHour + 55), 0.5f * hours - 10.0f));
    ambient = morning ? Lerp(AMBIENT_MORNING_FROM, AMBIENT_MORNING_TO, s, e, t)
                      : Lerp(AMBIENT_MORNING_TO, AMBIENT_AFTERNOON_TO, s, e, t);
  } else {
    SetShown(sunLight, false);
    SetShown(roomLight, true);
    SetShown(tvLight, false);
  }
  SetAmbient(ambient.r, ambient.g, ambient.b);

  // Power goes by the whole hour: 0.3 at 6, a peak of 0.6 at 12, 0.55 at 13 and back to 0.3 at 18.
  if (TimeHour < 6 || TimeHour > 18) {
    lightPower = 0.0f;
  } else if (TimeHour <= 12) {
    lightPower = static_cast<float>(TimeHour) * 0.05f;
  } else {
    lightPower = 1.2f - 0.05f * static_cast<float>(TimeHour);
  }
  if (sun) sun->intensity = lightPower;

  std::shared_ptr<Material> sky;
  if (TimeHour >= 6 && TimeHour <= 9) {
    sky = SkyBoxMorning;
  } else if (TimeHour >= 10 && TimeHour <= 15) {
    sky = SkyBoxNoon;
  } else if (TimeHour >= 16 && TimeHour <= 18) {
    sky = SkyBoxSunset;
  } else {
    sky = SkyBoxNight;
  }
  if (RenderSettings* settings = RenderSettings::Find(gameObject().GetWorld())) settings->skybox = sky;
}

void WeatherManager::ChangeCurtain() {
  const struct {
    const ObjectHandle* curtain;
    vec3 position;
    vec3 scale;
  } places[] = {
      {&curtain1, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
      {&curtain2, {-3.7f, 0.0f, 0.1f}, {1.0f, 1.0f, 1.0f}},
      {&curtain3, {1.94f, 3.5f, 3.4f}, {0.8f, 0.55f, 1.0f}},
      {&curtain4, {1.8f, 3.5f, -0.1f}, {0.8f, 0.55f, 1.0f}},
  };
  for (const auto& p : places) {
    if (GameObject* o = p.curtain->get()) {
      o->transform.SetLocalPosition(p.position);
      o->transform.SetLocalScale(p.scale);
    }
  }
}

// Does nothing by day or when the ceiling light is already on; otherwise it replaces the
// television glow.
void WeatherManager::LightOn() {
  if ((weatherTime >= MORNING_START && weatherTime < NIGHT_START) || Shown(roomLight)) return;
  SetShown(sunLight, false);
  SetShown(roomLight, true);
  SetShown(tvLight, false);
  SetAmbient(NIGHT_LIGHT.r, NIGHT_LIGHT.g, NIGHT_LIGHT.b);
}

// The switch clicks even by day, when it changes nothing. At night it alternates between ceiling
// light and television glow, so the room is never left without either.
void WeatherManager::LightOnOff() {
  PlaySound(&SoundManager::SE_switch);
  if (weatherTime >= MORNING_START && weatherTime < NIGHT_START) return;
  SetShown(sunLight, false);
  if (Shown(roomLight)) {
    SetShown(roomLight, false);
    SetShown(tvLight, true);
    SetAmbient(TV_GLOW.r, TV_GLOW.g, TV_GLOW.b);
  } else {
    SetShown(roomLight, true);
    SetShown(tvLight, false);
    PlaySound(&SoundManager::SE_light);
    SetAmbient(NIGHT_LIGHT.r, NIGHT_LIGHT.g, NIGHT_LIGHT.b);
  }
}

// Past 18:50 the minutes wrap to 0 and the hour moves on to 19:00; from there whole hours pass,
// with 23 wrapping to 0.
void WeatherManager::AdvanceClock() {
  if (TimeHour >= 6 && TimeHour <= 18) {
    TimeMinute += 10;
    if (TimeMinute < 60) {
      ChangeWeather();
      return;
    }
    TimeMinute = 0;
  }
  TimeHour += 1;
  if (TimeHour > 23) TimeHour = 0;
  ChangeWeather();
}

void WeatherManager::RemapReferences(const ReferenceMap& map) {
  // A handle added to the class must join this list to be remapped too.
  for (ObjectHandle* h : {&curtain1, &curtain2, &curtain3, &curtain4, &sunLight, &roomLight, &tvLight})
    map.Remap(*h);
}
