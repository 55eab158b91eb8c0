#pragma once
// The one line that tells the player their progress is not being saved (the
// disk is full, the save cannot be written) and, later, that saving works
// again. Each change is told once, for a few seconds, in the player's
// language, at the top of every scene; the game plays on meanwhile and the
// store keeps every change in memory and tries again at each save point.

#include "platform/Engine.h"
#include "platform/ui/Graphics.h"

#include <string>

class SaveNotice : public platform::Behaviour<SaveNotice> {
  WUMBLES_COMPONENT(SaveNotice)

 public:
  // Real seconds a line stays on the screen.
  static constexpr double SHOW_SECONDS = 5.0;

  // The line for saves that fail (failing true) or work again, by the
  // language number as stored under "KEY_LANGUAGE" (1, 3 and 4 tested, any
  // other English).
  [[nodiscard]] static std::string Message(bool failing, int languageNo);

  void Awake() override;
  void LateUpdate() override;

  // The line shown now; empty when none is.
  [[nodiscard]] std::string Shown() const;

 private:
  void Build();
  platform::ObjectHandle panel;
  platform::Ref<platform::ui::Text> label;
  const platform::SettingsStore* watched = nullptr;
  int seenChanges = 0;
  double hideAt = 0;
};

// Puts the notice on an object kept across every scene.
void InstallSaveNotice(platform::Engine& engine);
