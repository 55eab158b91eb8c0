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
  void SetMagicTextShown(bool shown);
};
