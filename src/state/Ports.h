#pragma once
// The ports of the state layer: what the progress tells the layers above it
// (the screens that show points and levels, the room's clock and wumbles,
// the banner, the sound, the debug switch). Each port is an interface that
// one manager of a higher layer implements; the progress finds it by type
// through the same lookup as the managers (SceneSingleton.h), calls it at
// the moment it always did, and never includes the layer that answers.
//
// A port names the manager that implements it (kPortOwner): a lookup that
// finds none logs "<manager>is nothing", as the manager's own lookup does.

#include "state/SceneSingleton.h"

#include <cstdint>
#include <string>

// The lookup of one port: the active component that implements P, kept
// until it is destroyed or its engine is gone. Named Find, not Instance, so
// that a manager's own Instance() stays the one its callers mean.
template <typename P>
class Port {
 public:
  // The port, or null (logged) when no loaded scene has a component that implements it.
  [[nodiscard]] static P* Find() {
    const uint64_t epoch = SceneSingletonEpoch::Current();
    if (epoch != keptEpoch) {
      kept = {};
      keptEpoch = epoch;
    }
    if (platform::Component* component = kept.get()) return dynamic_cast<P*>(component);
    P* found = platform::Engine::Get().world.FindObjectOfType<P>();
    kept = platform::Ref<platform::Component>(dynamic_cast<platform::Component*>(found));
    if (!found) platform::Log::Error(std::string(P::kPortOwner) + "is nothing");
    return found;
  }

 protected:
  Port() = default;
  ~Port() = default;

 private:
  static inline platform::Ref<platform::Component> kept;
  static inline uint64_t keptEpoch = 0;
};

// The room's screen: the point, level and next-level texts, the level-up
// button and the level-up panel.
class RoomScreen : public Port<RoomScreen> {
 public:
  static constexpr const char* kPortOwner = "MainScript";
  virtual void ShowPoints(const std::string& shown) = 0;
  virtual void ShowLevelUpButton(bool shown) = 0;
  virtual void ShowLevel(const std::string& level, const std::string& next, const std::string& cost) = 0;
  virtual void ShowLevelUpPanel(int32_t level) = 0;

 protected:
  ~RoomScreen() = default;
};

// The tutorial's screen: its point text.
class TutorialScreen : public Port<TutorialScreen> {
 public:
  static constexpr const char* kPortOwner = "TutorialScript";
  virtual void ShowPoints(const std::string& shown) = 0;

 protected:
  ~TutorialScreen() = default;
};

// The room's clock: the magic under way, the seconds the game was away, and
// the times it keeps of the last level-up and of leaving.
class RoomClock : public Port<RoomClock> {
 public:
  static constexpr const char* kPortOwner = "TimeManager";
  [[nodiscard]] virtual int32_t MagicalTimeNo() const = 0;
  [[nodiscard]] virtual int32_t WaitCount() const = 0;
  virtual void UpdateLevelUpTime(int32_t level) = 0;
  virtual void UpdateTime() = 0;

 protected:
  ~RoomClock() = default;
};

// The wumbles of the room: how many it allows and the clock that brings the next.
class RoomWumbles : public Port<RoomWumbles> {
 public:
  static constexpr const char* kPortOwner = "WumbleManager";
  [[nodiscard]] virtual int32_t MaxWumble() const = 0;
  virtual void SetMaxWumble(int32_t value) = 0;
  [[nodiscard]] virtual float CountUp() const = 0;
  virtual void SetCountUp(float value) = 0;
  // Seconds of the clock per wumble.
  [[nodiscard]] virtual int32_t NextApperTime() const = 0;
  virtual void RenewWumbleInfo() = 0;

 protected:
  ~RoomWumbles() = default;
};

// The advert banner.
class Banner : public Port<Banner> {
 public:
  static constexpr const char* kPortOwner = "AdManager";
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;

 protected:
  ~Banner() = default;
};

// The effects of the progress that are heard.
class ProgressSounds : public Port<ProgressSounds> {
 public:
  static constexpr const char* kPortOwner = "SoundManager";
  virtual void PlayLevelUp() = 0;

 protected:
  ~ProgressSounds() = default;
};

// The debug switches of the run: debug mode and test adverts.
class DebugSwitch : public Port<DebugSwitch> {
 public:
  static constexpr const char* kPortOwner = "DebugManager";
  [[nodiscard]] virtual bool DebugMode() const = 0;
  [[nodiscard]] virtual bool TestAdMode() const = 0;

 protected:
  ~DebugSwitch() = default;
};
