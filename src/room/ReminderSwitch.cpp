/*
 * Flips the saved reminders setting and redraws the row from the store. The first frame and each
 * press both end in Show, which reads the setting back instead of keeping a copy, so the store
 * alone decides what the switch displays.
 */
#include "room/ReminderSwitch.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/text/Font.h"
#include "room/ReminderPlanner.h"
#include "state/DataManager.h"
#include "state/DataTables.h"

using namespace platform;

std::string ReminderSwitch::CaptionText(int languageNo) {
  static const std::string ja = "おしらせ", en = "Reminders", tw = "提醒", cn = "提醒";
  return PickByLanguage(LanguageJapaneseFirst(languageNo), ja, en, tw, cn);
}

void ReminderSwitch::Start() { Show(); }

void ReminderSwitch::ChangeReminders() {
  SettingsStore& store = Engine::Get().store();
  const bool on = !ReminderPlanner::Enabled(store);
  // Enabled counts only a stored 1 as on, so a press on any other value writes 1.
  store.SetInt(reminders::SETTING_REMINDERS, on ? 1 : 0);
  store.Save();
  Log::Infof("Reminders {}", on ? "on" : "off");
  Show();
}

void ReminderSwitch::Show() {
  const SettingsStore& store = Engine::Get().store();
  const bool on = ReminderPlanner::Enabled(store);
  if (ui::Text* t = caption.get()) {
    const int languageNo = store.GetInt(DataManager::KEY_LANGUAGE);
    t->text = CaptionText(languageNo);
    // Chinese in its own design of the face.
    const Language language = LanguageJapaneseFirst(languageNo);
    // Only the two Chinese cases set a font; in other languages the caption keeps the one it has.
    if (language == Language::Traditional)
      t->font = text::Font::Bundled(text::Font::Face::TraditionalChinese);
    if (language == Language::Simplified) t->font = text::Font::Bundled(text::Font::Face::SimplifiedChinese);
  }
  if (ui::Text* t = stateText.get()) t->text = on ? "ON" : "OFF";
  if (ui::Image* image = plate.get()) {
    // Without a sprite for the new state the plate keeps its present picture.
    if (const auto& sprite = on ? onSprite : offSprite) image->sprite = sprite;
  }
}

void ReminderSwitch::RemapReferences(const ReferenceMap& map) {
  map.Remap(caption);
  map.Remap(stateText);
  map.Remap(plate);
}

void ReminderSwitch::RegisterMethods(MethodTable<ReminderSwitch>& t) {
  t.Add("ChangeReminders", &ReminderSwitch::ChangeReminders);
}
