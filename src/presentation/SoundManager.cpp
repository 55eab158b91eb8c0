/*
 * Plays music through one source and effects through another or at a point, with volumes taken
 * from the stored settings. The settings are read again at each use, so a change takes effect
 * without any notice to this class. The fades are coroutines that write the music source's volume
 * once per frame and look the source up again after each wait, since it may have gone meanwhile.
 */
#include "presentation/SoundManager.h"

#include "state/ComfortSettings.h"
#include "state/DataManager.h"

#include <algorithm>

using namespace platform;

float SoundManager::BgmSetting() { return Engine::Get().store().GetFloat(DataManager::SETTING_BGM_VOLUME); }
float SoundManager::SeSetting() { return Engine::Get().store().GetFloat(DataManager::SETTING_SE_VOLUME); }

void SoundManager::Start() {
  // A setting of 7 gives a source volume of 0.7.
  if (AudioSource* bgm = audioBGM.get()) bgm->volume = BgmSetting() * 0.1f;
  if (AudioSource* se = audioSE.get()) se->volume = SeSetting() * 0.1f;
}

void SoundManager::PlayBGM(const SoundClip& name) {
  AudioSource* bgm = audioBGM.get();
  if (!bgm || BgmSetting() <= 0.0f) return;
  bgm->clip = name;
  // Stopping first makes the clip start from its beginning even when the source was paused or
  // already playing.
  bgm->Stop();
  bgm->Play();
}

void SoundManager::StopBGM() {
  AudioSource* bgm = audioBGM.get();
  if (bgm && bgm->isPlaying()) bgm->Stop();
}

void SoundManager::PauseBGM() {
  AudioSource* bgm = audioBGM.get();
  if (!bgm) return;
  if (bgm->isPlaying()) {
    bgm->Pause();
  } else if (BgmSetting() > 0.0f) {
    // Goes on from a pause; a stopped clip starts from its beginning.
    bgm->Play();
  }
}

Task SoundManager::FadeOutChangeBGM(SoundClip nextClip) {
  for (;;) {
    AudioSource* bgm = audioBGM.get();
    if (!bgm || bgm->volume <= 0.0f) co_return;
    // The rate is fixed, not the duration: from volume 0.9 the fade takes about 3 s, from 0.3
    // about 1 s.
    bgm->volume -= 0.3f * Engine::Get().time.deltaTime;
    if (bgm->volume <= 0.0f) {
      bgm->Stop();
      // PlayBGM leaves the volume alone, so without this the next clip would play at the faded
      // level.
      bgm->volume = BgmSetting() * 0.1f;
      if (BgmSetting() > 0.0f) PlayBGM(nextClip);
      co_return;
    }
    co_await NextFrame{};
  }
}

Task SoundManager::FadeOutBGM(float _time) {
  float t = 0.0f;
  while (t <= _time) {
    AudioSource* bgm = audioBGM.get();
    if (!bgm) co_return;
    // Read inside the loop so that a setting changed during the fade is followed.
    const float full = BgmSetting() * 0.1f;
    const float f = _time > 0.0f ? std::clamp(t / _time, 0.0f, 1.0f) : 1.0f;
    bgm->volume = full * (1.0f - f);
    t += Engine::Get().time.deltaTime;
    co_await NextFrame{};
  }
  // The volume goes back up only once the source has stopped, ready for the next PlayBGM.
  if (AudioSource* bgm = audioBGM.get()) {
    bgm->Stop();
    bgm->volume = BgmSetting() * 0.1f;
  }
}

Task SoundManager::FadeInBGM(SoundClip nextClip, float _time) {
  AudioSource* bgm = audioBGM.get();
  if (!bgm) co_return;
  bgm->volume = 0.0f;
  // Set even when the music setting is 0, so a later PauseBGM call can start this clip once the
  // setting is raised.
  bgm->clip = std::move(nextClip);
  if (BgmSetting() > 0.0f) {
    bgm->Stop();
    bgm->Play();
  }
  float t = 0.0f;
  while (t <= _time) {
    bgm = audioBGM.get();
    if (!bgm) co_return;
    const float f = _time > 0.0f ? std::clamp(t / _time, 0.0f, 1.0f) : 1.0f;
    bgm->volume = BgmSetting() * 0.1f * f;
    t += Engine::Get().time.deltaTime;
    co_await NextFrame{};
  }
  // The loop can end short of full volume: with _time 1 and frames of 0.4 s, its last pass has t =
  // 0.8.
  if (AudioSource* last = audioBGM.get()) last->volume = BgmSetting() * 0.1f;
}

void SoundManager::PlaySE(const SoundClip& _clip) {
  const float setting = SeSetting();
  if (setting <= 0.0f) return;
  // Uses neither of the two sources, so PlayStopSE does not cut this sound off.
  PlayClipAtPoint(_clip, transform().Position(), setting * 0.1f);
}

void SoundManager::PlayStopSE(const SoundClip& _clip, bool _play) {
  AudioSource* se = audioSE.get();
  if (!se || SeSetting() <= 0.0f) return;
  if (_play) {
    se->clip = _clip;
    se->Stop();
    se->Play();
  } else {
    se->Stop();
    se->clip.reset();
  }
}

void SoundManager::VibrateShort() {
  // The player may have turned vibration off in the settings.
  if (ComfortSettings::VibrationOff()) return;
  Engine::Get().device().Vibrate(6);
}

void SoundManager::RemapReferences(const ReferenceMap& map) {
  map.Remap(audioBGM);
  map.Remap(audioSE);
}

void SoundManager::RegisterMethods(MethodTable<SoundManager>& t) {
  t.Add("StopBGM", &SoundManager::StopBGM);
  t.Add("PauseBGM", &SoundManager::PauseBGM);
  t.Add("VibrateShort", &SoundManager::VibrateShort);
}
