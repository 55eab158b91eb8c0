#pragma once
// The cheat commands that the debug options panel lists, by category and
// display name: points and wumbles, clock and light experiments, advert
// triggers, magic effects and food. A plain object, one for the run.

#include <functional>
#include <string>
#include <vector>

class DebugOptions {
 public:
  // The one instance, created on first use.
  [[nodiscard]] static DebugOptions& Current();
  // Runs once when the app loads: hands Current to the panel's registry.
  static void OnStartup();
  [[nodiscard]] static bool Registered() { return registered; }

  // Raised by OnPropertyChanged with (sender, property name): first the
  // game's own event, then the standard notification.
  using PropertyChangedHandler = std::function<void(DebugOptions&, const std::string&)>;
  std::vector<PropertyChangedHandler> PropertyChanged;
  std::vector<PropertyChangedHandler> NotifyPropertyChanged;
  void OnPropertyChanged(const std::string& propertyName);

  struct Command {
    const char* category;
    const char* displayName;
    const char* method;
    void (DebugOptions::*run)();
  };
  // Every command, in the order the panel shows them.
  [[nodiscard]] static const std::vector<Command>& Commands();

  void Add1000Point();
  void Add100000Point();
  void Add10000000Point();
  void FullCount();
  void AdvanceTime();
  void UseGoldWand();
  void ChangeAmbient();
  void ChangeSunLight();
  void ChangeSunLightPower();
  void RandomEnvironment();
  void DeleteData();
  void GetAllWumble();
  void GetAllWumble2();
  void ShowBanner();
  void ShowSmartBanner();
  void HideBanner();
  void ShowInters();
  void ShowVideo();
  void CreateFood50();
  void MagicTimeSpeed3();
  void MagicTimeSpeed05();
  void MagicTimeSpeed1();
  void MagicScale5();
  void MagicScale20();
  void MagicScale03();
  void MagicScale1();
  void CreateFood100();
  void RequestATT() {}
  void CheckStatusIDFA() {}

 private:
  DebugOptions() = default;
  static inline bool registered = false;
};
