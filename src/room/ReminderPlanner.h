#pragma once
// Plans the player's reminders when the game goes to the background and
// cancels them when it comes back, while the player has them on (the
// settings' switch; off until turned on). It reads the room's state as it is
// at that moment: the live managers of the room when it is loaded, the save
// otherwise. Kept on an object that lives through every scene.

#include "platform/Engine.h"
#include "platform/Notifier.h"
#include "world/ReminderSchedule.h"

#include <vector>

class ReminderPlanner : public platform::Behaviour<ReminderPlanner> {
  WUMBLES_COMPONENT(ReminderPlanner)

 public:
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Whether the player has reminders on.
  [[nodiscard]] static bool Enabled(const platform::SettingsStore& store);
  // The room's state now, for the plan.
  [[nodiscard]] static ReminderState Gather(platform::Engine& engine);
  // The notices for a state, in the player's language.
  [[nodiscard]] static std::vector<platform::Notice> Notices(const ReminderState& state, int languageNo);
};

// Puts the planner on an object kept across every scene; the notifier is
// the engine's platform::Notifier service.
void InstallReminderPlanner(platform::Engine& engine);
