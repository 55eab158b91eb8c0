/*
 * Ties a volume slider and its percent label to a stored setting. The first frame copies the
 * stored value to both; later slider changes go through a handler that stores the value, makes it
 * audible and refreshes the label. isBGM only selects the setting read at the start, so the slider
 * must be bound to the matching handler separately.
 */
#include "presentation/VolumeChanger.h"

#include "platform/Engine.h"
#include "platform/ui/Controls.h"
#include "presentation/SoundManager.h"
#include "state/DataManager.h"

#include <cmath>

using namespace platform;

std::string VolumeChanger::PercentText(float value) {
  // Truncates before multiplying, so 7.9 shows as 70%, not 79%.
  return std::to_string(static_cast<int>(std::trunc(value)) * 10) + "%";
}

void VolumeChanger::Start() {
  const SettingsStore& store = Engine::Get().store();
  const char* key = isBGM ? DataManager::SETTING_BGM_VOLUME : DataManager::SETTING_SE_VOLUME;
  // With nothing stored, slider and label keep what the scene gave them.
  if (!store.HasKey(key)) return;
  const float value = store.GetFloat(key);
  // The slider's listeners are bound already: setting the first value
  // without notifying keeps the opening of the settings silent.
  if (auto* slider = GetComponent<ui::Slider>()) slider->SetValueWithoutNotify(value);
  ShowValue(value);
}

void VolumeChanger::ChangeBGMVolume(float value) {
  Engine::Get().store().SetFloat(DataManager::SETTING_BGM_VOLUME, value);
  // Music already playing follows the slider at once.
  if (SoundManager* sound = SoundManager::Instance())
    if (AudioSource* bgm = sound->audioBGM.get()) bgm->volume = value * 0.1f;
  ShowValue(value);
}

void VolumeChanger::ChangeSEVolume(float value) {
  // Stored before the sample sound, because PlaySE reads the setting back from the store; at 0 it
  // stays silent.
  Engine::Get().store().SetFloat(DataManager::SETTING_SE_VOLUME, value);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_duck1);
  ShowValue(value);
}

void VolumeChanger::ShowValue(float value) {
  if (ui::Text* label = volumeText.get()) label->text = PercentText(value);
}

void VolumeChanger::RemapReferences(const ReferenceMap& map) { map.Remap(volumeText); }

void VolumeChanger::RegisterMethods(MethodTable<VolumeChanger>& t) {
  t.Add("ChangeBGMVolume", &VolumeChanger::ChangeBGMVolume);
  t.Add("ChangeSEVolume", &VolumeChanger::ChangeSEVolume);
}
