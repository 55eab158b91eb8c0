#pragma once
// Real time measured on the device's UTC clock across restarts: the time
// away (whole seconds) goes to the wumble clock and becomes food on the
// floor; the five-minute timed magics run on across restarts with their
// countdown; the stamps of the last level-up, the movie offer and the wand
// and compass cool-downs are kept here.

#include "state/Ports.h"
#include "state/SceneSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

// What one measurement of the time away did, as it did it: the seconds it
// measured, the food it scattered and the hearts that food holds, the
// wumbles that the longer arrival clock lets into the room, and the timed
// magic whose five minutes ran out in the meantime. GetWaitingTime and
// CreateWaitingFood fill it; the room's welcome-back card reads it.
struct AwaySummary {
  enum class Cause : int32_t {
    None,         // nothing measured yet in this room
    Start,        // the room's first start in this run of the game
    Resume,       // back from the background
    SceneReturn,  // back from the picture book or the shop: the game was open
  };
  uint32_t serial = 0;  // counts the measurements of this room; 0 before the first
  Cause cause = Cause::None;
  int64_t fromTicks = 0;   // the stamp the time away was measured from
  int64_t toTicks = 0;     // the moment it was measured
  int32_t seconds = 0;     // waitCount
  int32_t food = 0;        // food objects created
  int32_t foodHearts = 0;  // the hearts they pop when collected
  int32_t wumbles = 0;     // arrivals the clock gained (at most the room's room)
  int32_t endedMagic = 0;  // 1 to 5: the timed magic that ran out; 0 none
};

class TimeManager : public SceneSingleton<TimeManager>, public RoomClock {
  WUMBLES_COMPONENT(TimeManager)

 public:
  static constexpr int MAGIC_SECONDS = 300;

  int32_t waitCount = 0;
  int64_t lastTimeLong = 0;
  std::string lastTimeString;
  int32_t magicalTimeNo = 0;
  int64_t lastMagicalTimeLong = 0;
  std::string lastMagicalTimeString;
  int32_t magicalTimeCount = 0;
  platform::ObjectHandle magicalTimeText;  // carries a ui::Text
  int64_t lastLevelUpTimeLong = 0;
  std::string lastLevelUpTimeString;
  int64_t lastCompassTimeLong = 0;
  int64_t lastWandTimeLong = 0;
  platform::ObjectHandle foodBox;
  std::vector<platform::ObjectHandle> foodModel;  // templates, kinds 0 to 5
  bool isCreatedFood = false;
  AwaySummary away;  // the last measurement of the time away

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void UpdateTime() override;
  void GetWaitingTime();
  void CreateWaitingFood();
  void CreateFood(int32_t value);
  [[nodiscard]] static int32_t FoodValue(int32_t _waitCount);
  void UpdateMagicalTime(int32_t n);
  void UpdateMovieTime();
  void UpdateLevelUpTime(int32_t level) override;
  [[nodiscard]] int32_t MagicalTimeNo() const override { return magicalTimeNo; }
  [[nodiscard]] int32_t WaitCount() const override { return waitCount; }

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<TimeManager>& t);

 private:
  [[nodiscard]] static int64_t Now();
  // A stored stamp; false (logged) when the text is not a tick count, in
  // which case the caller abandons its step.
  [[nodiscard]] static bool ReadStamp(const char* key, std::string& text, int64_t& ticks);
  void ApplyMagic(int32_t n);
  AwaySummary::Cause nextCause = AwaySummary::Cause::Start;
  int32_t lastFood = 0;  // food objects and their hearts of the last CreateFood
  int32_t lastFoodHearts = 0;
  void SetMagicTextShown(bool shown);
};
