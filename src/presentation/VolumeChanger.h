#pragma once
// One of the two volume sliders of the settings screen (range 0 to 10). On
// its first frame it shows the saved volume of its kind without a sound;
// each change of the slider saves the value and applies it: the music at
// once, the effects by playing a sample at the new volume.

#include "platform/ui/Graphics.h"

#include <string>

class VolumeChanger : public platform::Behaviour<VolumeChanger> {
  WUMBLES_COMPONENT(VolumeChanger)

 public:
  // true: the music slider; false: the effect slider.
  bool isBGM = true;
  // The percentage label beside the slider.
  platform::Ref<platform::ui::Text> volumeText;

  void Start() override;

  // The slider's value listeners (bound by the scene set-up by name).
  void ChangeBGMVolume(float value);
  void ChangeSEVolume(float value);

  // The label of a volume: its whole part times 10 and "%" (7.5 gives "70%").
  [[nodiscard]] static std::string PercentText(float value);

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<VolumeChanger>& t);

 private:
  void ShowValue(float value);
};
