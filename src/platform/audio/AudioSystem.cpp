/*
 * Keeps the time of every active audio source and hands the backend a fresh list of voices each
 * step. Play, Pause and Stop only change a source's own state; Step advances the positions, ends
 * or wraps sounds, and passes the result on through SetListener and then Update. Timing therefore
 * does not depend on a sound device, which LateOpenedBackend opens only on its second Update.
 * InstallAudio ties the stage to the engine and registers the clip loader, and VibrateWithHaptics
 * stands apart from all this.
 */
#include "platform/audio/Audio.h"

#include "platform/Camera.h"
#include "platform/Log.h"

#include <SDL.h>

#include <atomic>
#include <cmath>

namespace platform {
namespace {
std::atomic<uint64_t> gNextSourceId{1};
}

// ------------------------------------------------------------- sources

AudioSource::AudioSource() : id(gNextSourceId++) {}

// The copy gets its own id, because backends tell voices apart by it. State, position, starts and
// oneShot are not taken over, so a copy of a playing source does not carry on its sound.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      id(gNextSourceId++) {}

// Resumes a paused source where it was; otherwise starts from the beginning. The raised starts
// tells the backend to restart even a sound that is already playing.
void AudioSource::Play() {
  if (state == State::Paused) {
    state = State::Playing;
    return;
  }
  state = State::Playing;
  position = 0.0;
  ++starts;
}

void AudioSource::Pause() {
  if (state == State::Playing) state = State::Paused;
}

void AudioSource::UnPause() {
  if (state == State::Paused) state = State::Playing;
}

void AudioSource::Stop() {
  state = State::Stopped;
  position = 0.0;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// ------------------------------------------------------------- the stage

AudioSystem::AudioSystem(Engine& e, std::unique_ptr<AudioBackend> backend)
    : engine(e), out(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  // Another system may have been installed since; its pointer must stay.
  if (engine.audio == this) engine.audio = nullptr;
}

AudioSystem* AudioSystem::Find() {
  Engine* e = Engine::Current();
  return e ? dynamic_cast<AudioSystem*>(e->audio) : nullptr;
}

void AudioSystem::Step(float dt) {
  if (dt < 0) dt = 0;
  // The listener: the first active one, else the main camera's place.
  const AudioListener* listener = engine.world.FindObjectOfType<AudioListener>();
  const Transform* ear = listener ? &listener->transform() : nullptr;
  if (!ear)
    if (const Camera* cam = Camera::Main(engine.world)) ear = &cam->transform();
  if (ear)
    out->SetListener(ear->Position(), ear->Forward(), ear->Up(), listener ? listener->volume : 1.0f);
  else
    out->SetListener(vec3(0.0f), VEC_FORWARD, VEC_UP, 1.0f);

  std::vector<VoiceState> voices;
  std::vector<GameObject*> finished;
  for (AudioSource* s : engine.world.FindObjectsOfType<AudioSource>()) {
    if (!s->IsActiveAndEnabled()) continue;
    const float len = s->clip ? s->clip->length() : 0.0f;
    if (s->state == AudioSource::State::Playing) {
      // A clip whose decode failed has zero frames once taken, so its source is stopped here.
      if (!s->clip || len <= 0.0f) {
        s->Stop();
      } else {
        // A negative pitch counts as 0, so the position never runs backwards.
        s->position += static_cast<double>(dt) * std::max(0.0f, s->pitch);
        if (s->position >= len) {
          if (s->loop) {
            // fmod keeps the overshoot: 2.9 s plus a step of 0.2 in a 3 s clip goes on at 0.1. It
            // also copes with a step longer than the clip.
            s->position = std::fmod(s->position, static_cast<double>(len));
          } else {
            s->Stop();
            if (s->oneShot) finished.push_back(&s->gameObject());
          }
        }
      }
    }
    // Paused and stopped sources are listed too: OpenAlBackend deletes the voice of any id missing
    // from the list.
    VoiceState v;
    v.id = s->id;
    v.clip = s->clip.get();
    v.clipRef = s->clip;
    v.gain = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
    v.pitch = s->pitch;
    v.loop = s->loop;
    v.spatial = s->spatialBlend > 0.5f;
    v.position = s->transform().Position();
    v.playing = s->state == AudioSource::State::Playing;
    v.paused = s->state == AudioSource::State::Paused;
    v.starts = s->starts;
    v.offset = static_cast<float>(s->position);
    voices.push_back(std::move(v));
  }
  out->Update(voices);
  // Destroyed only now, after the loop over the sources and the backend's update are done with
  // them.
  for (GameObject* o : finished) engine.world.Destroy(*o);
}

// The world owns the new object, and Step destroys it once the clip has played to its end, so the
// returned pointer must not be kept beyond that.
AudioSource* AudioSystem::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, vec3 position,
                                          float volume) {
  if (!clip) return nullptr;
  GameObject& o = engine.world.CreateObject("One shot audio");
  o.transform.SetPosition(position);
  AudioSource& s = o.AddComponent<AudioSource>();
  s.clip = std::move(clip);
  s.volume = volume;
  s.spatialBlend = 1.0f;
  s.oneShot = true;
  s.Play();
  return &s;
}

AudioSource* PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, vec3 position, float volume) {
  if (AudioSystem* a = AudioSystem::Find()) return a->PlayClipAtPoint(std::move(clip), position, volume);
  return nullptr;
}

// ------------------------------------------------------------- late device

void LateOpenedBackend::SetListener(vec3 position, vec3 forward, vec3 up, float gain) {
  // Remembered because Step sets the listener before Update, when the device may not be open yet.
  listener = {position, forward, up, gain};
  if (device) device->SetListener(position, forward, up, gain);
}

void LateOpenedBackend::Update(const std::vector<VoiceState>& voices) {
  // The first update passes without a device. tried is set whatever the outcome, so a failed open
  // is not repeated every step.
  if (!tried && ++updates >= 2) {
    tried = true;
    device = open ? open() : nullptr;
    if (device) device->SetListener(listener.position, listener.forward, listener.up, listener.gain);
  }
  if (device) device->Update(voices);
}

const char* LateOpenedBackend::Name() const {
  if (device) return device->Name();
  return tried ? "null" : "opening";
}

// The engine gets only a plain pointer: the caller must keep the returned system for as long as
// sound is wanted. A headless engine gets the silent backend.
std::unique_ptr<AudioSystem> InstallAudio(Engine& engine) {
  std::unique_ptr<AudioBackend> backend;
  if (!engine.headless) {
    backend = std::make_unique<LateOpenedBackend>([]() -> std::unique_ptr<AudioBackend> {
      std::string error;
      auto device = OpenAlBackend::OpenDevice(&error);
      if (!device) Log::Warningf("Audio: no sound device ({}); the game plays silently", error);
      return device;
    });
  }
  auto system = std::make_unique<AudioSystem>(engine, std::move(backend));
  engine.audio = system.get();
  engine.resources.RegisterLoader<AudioClip>(
      {".ogg", ".wav"}, [](const std::filesystem::path& file) { return LoadAudioClip(file.string()); });
  return system;
}

// ------------------------------------------------------------- vibration

bool VibrateWithHaptics(int milliseconds) {
  // Both are kept between calls: the search for a device runs once, and the first one that can
  // rumble stays open for later calls.
  static SDL_Haptic* haptic = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
      for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
          haptic = h;
        else if (h)
          SDL_HapticClose(h);
      }
    }
  }
  if (!haptic || SDL_HapticRumblePlay(haptic, 0.5f, static_cast<Uint32>(std::max(0, milliseconds))) != 0) {
    Log::Infof("Vibrate: {} ms (no haptic device)", milliseconds);
    return false;
  }
  return true;
}

}  // namespace platform
