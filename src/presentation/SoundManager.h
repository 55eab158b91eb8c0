#pragma once
// The one place through which the game plays music and effects and asks the
// device for a short vibration. Every operation obeys the two volume
// settings (0 to 10, applied times 0.1); a setting of 0 or below starts
// nothing. One instance per scene, with its own two sources and clips.

#include "platform/Coroutine.h"
#include "platform/audio/Audio.h"
#include "state/Ports.h"
#include "state/SceneSingleton.h"

#include <memory>
#include <string>
#include <vector>

// A clip as the scene set-up gives it; empty means "no clip".
using SoundClip = std::shared_ptr<const platform::AudioClip>;

class SoundManager : public SceneSingleton<SoundManager>, public ProgressSounds {
  WUMBLES_COMPONENT(SoundManager)

 public:
  // The music source and the stoppable effect source; set by the scene set-up.
  platform::Ref<platform::AudioSource> audioBGM;
  platform::Ref<platform::AudioSource> audioSE;

  SoundClip BGM_title, BGM_main, BGM_god, BGM_zukan, BGM_orgel, BGM_ending;
  SoundClip SE_camera, SE_coin, SE_delete1, SE_delete2, SE_delete3, SE_duck0, SE_duck1, SE_duck2, SE_duck3,
      SE_duck4, SE_get, SE_god, SE_hit_wall, SE_horror, SE_level_up, SE_levelup, SE_light, SE_chips,
      SE_sendMessage, SE_spray, SE_spring1, SE_spring2, SE_spring3, SE_spring4, SE_spring5, SE_switch,
      SE_twinkle;

  void Start() override;

  void PlayBGM(const SoundClip& name);
  void StopBGM();
  void PauseBGM();
  [[nodiscard]] platform::Task FadeOutChangeBGM(SoundClip nextClip);
  [[nodiscard]] platform::Task FadeOutBGM(float _time);
  [[nodiscard]] platform::Task FadeInBGM(SoundClip nextClip, float _time);
  void PlaySE(const SoundClip& _clip);
  void PlayStopSE(const SoundClip& _clip, bool _play);
  // The level-up effect, on the stoppable source.
  void PlayLevelUp() override { PlayStopSE(SE_levelup, true); }
  void VibrateShort();

  void RemapReferences(const platform::ReferenceMap& map) override;
  static void RegisterMethods(platform::MethodTable<SoundManager>& t);

  [[nodiscard]] static float BgmSetting();
  [[nodiscard]] static float SeSetting();
};
