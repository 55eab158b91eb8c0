#pragma once
// The settings' reminders switch: off until the player turns it on. Its
// press turns reminders on or off, saves the choice at once and shows it;
// on its first frame it shows the saved choice in the player's language.

#include "platform/ui/Graphics.h"

#include <memory>
#include <string>

class ReminderSwitch : public platform::Behaviour<ReminderSwitch> {
  WUMBLES_COMPONENT(ReminderSwitch)

 public:
  platform::Ref<platform::ui::Text> caption;       // the row's name
  platform::Ref<platform::ui::Text> stateText;     // "ON" or "OFF" on the switch
  platform::Ref<platform::ui::Image> plate;        // the switch's plate
  std::shared_ptr<platform::ui::Sprite> onSprite;  // the plate while on
  std::shared_ptr<platform::ui::Sprite> offSprite;

  void Start() override;
  // Bound to the switch's button.
  void ChangeReminders();

  // The row's name by the language number under "KEY_LANGUAGE" (1, 3 and 4
  // tested, any other English).
  [[nodiscard]] static std::string CaptionText(int languageNo);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<ReminderSwitch>& t);

 private:
  void Show();
};
