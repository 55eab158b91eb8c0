#pragma once
// The room follows the device's local clock: sun colour, angle and power,
// ambient colour, sky and, at night, the ceiling light or the television
// glow. Evaluated on the first frame and when the app comes back; during the
// first three levels the room is held at 20:00 with the curtains drawn.

#include "platform/render/Renderers.h"
#include "state/SceneSingleton.h"

#include <memory>

class WeatherManager : public SceneSingleton<WeatherManager> {
  WUMBLES_COMPONENT(WeatherManager)

 public:
  float lightR = 0, lightG = 0, lightB = 0;
  float wlightR = 0, wlightG = 0, wlightB = 0;
  float lightPower = 0;
  // Sky materials; set by the scene set-up.
  std::shared_ptr<platform::Material> SkyBoxMorning, SkyBoxNoon, SkyBoxSunset, SkyBoxNight;
  int32_t TimeHour = 0;
  int32_t TimeMinute = 0;
  int32_t weatherTime = 0;
  platform::ObjectHandle curtain1, curtain2, curtain3, curtain4;
  platform::ObjectHandle sunLight;  // carries a Light
  platform::ObjectHandle roomLight;
  platform::ObjectHandle tvLight;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;

  void GetTime();
  void ChangeWeather();
  void ChangeCurtain();
  void LightOn();
  void LightOnOff();
  // The debug clock step: 10 minutes in the daytime hours, else one hour.
  void AdvanceClock();

  void RemapReferences(const platform::ReferenceMap& map) override;

 private:
  void SetAmbient(float r, float g, float b);
};
