#pragma once
// The two switches of a debug build: debug mode (log output, the debug
// options panel, the translation check) and test adverts. It outlives scene
// changes; the first instance keeps itself, later copies destroy themselves.

#include "state/Ports.h"
#include "state/SceneSingleton.h"

class DebugManager : public SceneSingleton<DebugManager>, public DebugSwitch {
  WUMBLES_COMPONENT(DebugManager)

 public:
  // Set by the scene set-up (from the runner's --debug).
  bool isDebugMode = false;
  bool isTestAdMode = false;
  static inline bool created = false;

  void Awake() override;
  // Switches the log output on exactly in debug mode.
  void Start() override;
  [[nodiscard]] bool DebugMode() const override { return isDebugMode; }
  [[nodiscard]] bool TestAdMode() const override { return isTestAdMode; }

  // Whether the debug options panel was set up (debug mode only).
  [[nodiscard]] bool PanelInitialised() const { return panelInitialised; }

  static void RegisterMethods(platform::MethodTable<DebugManager>& t);

 private:
  // Reached by name only.
  void StopTime();
  void NextHour();
  void SwicthOn();

  bool isDuplicate = false;
  bool panelInitialised = false;
};
