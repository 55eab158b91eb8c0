// The room's light by the local clock: sun, ambient colour, sky, the night
// lights and the switch, and the held evening of the first levels.

#include "state/RoomFixture.h"

using namespace platform;

namespace {

// The accessors look their objects up on every call instead of keeping references, so a test can
// load the scene twice and still reach the current ones. The sun's Light is read even while its
// object is inactive.
class WeatherManagerTest : public RoomTest {
 protected:
  // The device clock at a local time (UTC+9) on 2 January 2027.
  void LocalTime(int hour, int minute) {
    // The date is turned into ticks as if it were UTC, then nine hours are taken off. 06:00 local
    // time is therefore 21:00 UTC on 1 January.
    clockPtr->Set(TicksFromDateTime(2027, 1, 2, hour, minute, 0) - 9 * 3600 * TICKS_PER_SECOND);
  }
  void LoadAt(int level, int hour, int minute) {
    store().SetInt("KEY_LEVEL", level);
    LocalTime(hour, minute);
    Load("Main");
  }
  WeatherManager& weather() { return *WeatherManager::Instance(); }
  Light& sun() { return *weather().sunLight->GetComponent<Light>(); }
  RenderSettings& settings() { return *RenderSettings::Find(world()); }
  static void ExpectColor(vec4 c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 1e-4f);
    EXPECT_NEAR(c.g, g, 1e-4f);
    EXPECT_NEAR(c.b, b, 1e-4f);
    EXPECT_EQ(c.a, 1.0f);
  }
};

TEST_F(WeatherManagerTest, LevelTenAtSixInTheMorning) {
  LoadAt(10, 6, 0);
  // Minutes since midnight: 6 * 60 + 0.
  EXPECT_EQ(weather().weatherTime, 360);
  EXPECT_TRUE(weather().sunLight->ActiveSelf());
  EXPECT_FALSE(weather().roomLight->ActiveSelf());
  EXPECT_FALSE(weather().tvLight->ActiveSelf());
  ExpectColor(sun().color, 0.59f, 0.93f, 0.82f);
  ExpectColor(settings().ambientLight, 0.86f, 0.91f, 0.96f);
  const vec3 angles = weather().sunLight->transform.EulerAngles();
  EXPECT_NEAR(angles.x, 51.0f, 1e-3f);
  EXPECT_NEAR(angles.y, 61.0f, 1e-3f);
  EXPECT_NEAR(angles.z, 353.0f, 1e-3f);  // -7 degrees
  EXPECT_NEAR(sun().intensity, 0.30f, 1e-5f);
  EXPECT_EQ(settings().skybox->name, "SkyBoxMorning");
}

// Times are set on the manager directly and applied with ChangeWeather, so the device clock plays
// no part. The pairs sit on both sides of each change: morning from 6:00, noon from 10:00, sunset
// from 16:00, night from 19:00. The sun is strongest at 12:30 and is cut from 0.3 to 0 at
// nightfall.
TEST_F(WeatherManagerTest, TheHoursGiveTheirSkyPowerAndLights) {
  const struct {
    int hour, minute;
    const char* sky;
    float power;
    bool day;
  } cases[] = {
      {9, 59, "SkyBoxMorning", 0.45f, true}, {10, 0, "SkyBoxNoon", 0.5f, true},
      {12, 30, "SkyBoxNoon", 0.6f, true},    {13, 0, "SkyBoxNoon", 0.55f, true},
      {16, 0, "SkyBoxSunset", 0.4f, true},   {18, 59, "SkyBoxSunset", 0.3f, true},
      {19, 0, "SkyBoxNight", 0.0f, false},   {5, 59, "SkyBoxNight", 0.0f, false},
  };
  Load("Main");
  // A level above the first ones, which are held at eight in the evening.
  data().level = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hour * 100 + c.minute);
    weather().TimeHour = c.hour;
    weather().TimeMinute = c.minute;
    weather().ChangeWeather();
    EXPECT_EQ(settings().skybox->name, c.sky);
    EXPECT_NEAR(weather().lightPower, c.power, 1e-5f);
    EXPECT_NEAR(sun().intensity, c.power, 1e-5f);
    EXPECT_EQ(weather().sunLight->ActiveSelf(), c.day);
    EXPECT_EQ(weather().roomLight->ActiveSelf(), !c.day);
  }
}

// Colours are blended over the 240 minutes from 15:00 to 19:00, so 18:59 is step 239. Red is then
// about 0.9974, and the tolerance is fine enough to tell that from the final 1.0.
TEST_F(WeatherManagerTest, TheAfternoonEndsNearItsLastColours) {
  LoadAt(10, 18, 59);
  EXPECT_NEAR(weather().lightR, 0.38f + (1.0f - 0.38f) * 239.0f / 240.0f, 1e-4f);
  EXPECT_NEAR(weather().wlightB, 0.46f + (0.1764706f - 0.46f) * 239.0f / 240.0f, 1e-4f);
  LoadAt(10, 19, 0);
  ExpectColor(settings().ambientLight, 0.82f, 0.65f, 0.53f);
}

// The device says ten in the morning, yet the manager's own hour and minute are replaced, not just
// the look. The curtains have their own position and scale for this state.
TEST_F(WeatherManagerTest, TheFirstLevelsAreHeldAtEightInTheEvening) {
  LoadAt(2, 10, 0);
  EXPECT_EQ(weather().TimeHour, 20);
  EXPECT_EQ(weather().TimeMinute, 0);
  EXPECT_TRUE(weather().roomLight->ActiveSelf());
  EXPECT_FALSE(weather().sunLight->ActiveSelf());
  EXPECT_EQ(settings().skybox->name, "SkyBoxNight");
  EXPECT_EQ(sun().intensity, 0.0f);
  EXPECT_EQ(world().Find("curtain2")->transform.LocalPosition(), vec3(-3.7f, 0.0f, 0.1f));
  EXPECT_EQ(world().Find("curtain3")->transform.LocalScale(), vec3(0.8f, 0.55f, 1.0f));
}

// By day the switch only clicks. At night it swaps the ceiling light for the television's glow,
// and the ambient colour has to follow both ways.
TEST_F(WeatherManagerTest, TheSwitchTogglesTheCeilingLightAtNightOnly) {
  LoadAt(10, 12, 0);
  weather().LightOnOff();
  EXPECT_EQ(OneShotsPlaying(), std::vector<std::string>{"SE_switch"});
  EXPECT_TRUE(weather().sunLight->ActiveSelf());
  LoadAt(10, 22, 0);
  weather().LightOnOff();
  EXPECT_FALSE(weather().roomLight->ActiveSelf());
  EXPECT_TRUE(weather().tvLight->ActiveSelf());
  ExpectColor(settings().ambientLight, 0.11f, 0.14f, 0.37f);
  weather().LightOnOff();
  EXPECT_TRUE(weather().roomLight->ActiveSelf());
  EXPECT_FALSE(weather().tvLight->ActiveSelf());
  ExpectColor(settings().ambientLight, 0.82f, 0.65f, 0.53f);
  int lights = 0;
  // Adds 1 for each matching name. Of the two presses at night, only one plays this sound.
  for (const auto& name : OneShotsPlaying()) lights += name == "SE_light";
  EXPECT_EQ(lights, 1);
}

TEST_F(WeatherManagerTest, LightOnActsOnlyAtNightWithTheLightOff) {
  LoadAt(10, 22, 0);
  // At 22:00 the room loads with the ceiling light on, so it must be switched off first, or
  // LightOn would have nothing to change.
  weather().LightOnOff();  // off, television glow
  weather().LightOn();
  EXPECT_TRUE(weather().roomLight->ActiveSelf());
  EXPECT_FALSE(weather().tvLight->ActiveSelf());
  ExpectColor(settings().ambientLight, 0.82f, 0.65f, 0.53f);
}

// The hour before the step decides its size: 18:50 still moves by ten minutes into 19:00, while
// 19:30 moves by an hour and keeps its minutes. After 23 the hour wraps to 0.
TEST_F(WeatherManagerTest, TheDebugClockStepsTenMinutesByDayAndAnHourByNight) {
  const struct {
    int hour, minute, toHour, toMinute;
  } cases[] = {{18, 50, 19, 0}, {19, 30, 20, 30}, {23, 15, 0, 15}, {6, 0, 6, 10}};
  Load("Main");
  data().level = 4;
  for (const auto& c : cases) {
    weather().TimeHour = c.hour;
    weather().TimeMinute = c.minute;
    weather().AdvanceClock();
    EXPECT_EQ(weather().TimeHour, c.toHour) << c.hour << ":" << c.minute;
    EXPECT_EQ(weather().TimeMinute, c.toMinute) << c.hour << ":" << c.minute;
  }
}

TEST_F(WeatherManagerTest, ResumingReadsTheClockAgain) {
  LoadAt(10, 12, 0);
  // Moving the device clock alone does not change the room here; the pause and resume that follow
  // make the manager read it and switch to the night lights without a new Load.
  LocalTime(21, 0);
  engine->SetPaused(true);
  engine->SetPaused(false);
  EXPECT_EQ(weather().TimeHour, 21);
  EXPECT_TRUE(weather().roomLight->ActiveSelf());
}

}  // namespace
