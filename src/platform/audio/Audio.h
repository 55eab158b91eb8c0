#pragma once
// Audio: sources on objects (clip, volume, pitch, loop, play, pause, stop),
// one listener (on the main camera), one-shot clips at a point, and the
// stage that keeps them playing. What a source does is decided here, in
// real (unscaled) time, the same with or without a sound device; a backend
// (OpenAL Soft, or nothing in headless runs) makes it heard.

#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Haptics.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioSource : public Behaviour<AudioSource> {
  WUMBLES_COMPONENT(AudioSource)
 public:
  AudioSource();
  AudioSource(const AudioSource& other);

  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;  // 0 to 1
  float pitch = 1.0f;   // playback rate: 0.5 an octave down, 2 an octave up
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float spatialBlend = 0.0f;  // 0: heard the same everywhere; 1: placed at the object

  // From the start; a paused source goes on from where it was paused.
  void Play();
  void Pause();
  void UnPause();
  void Stop();
  [[nodiscard]] bool isPlaying() const { return state == State::Playing; }
  [[nodiscard]] bool isPaused() const { return state == State::Paused; }
  // Seconds into the clip.
  [[nodiscard]] float time() const { return static_cast<float>(position); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };
  State state = State::Stopped;
  double position = 0.0;
  uint32_t starts = 0;  // counts Play calls that restart the clip
  uint64_t id;
  bool oneShot = false;  // destroyed with its object when it ends
};

// The ear: the scene's one listener, normally on the main camera.
class AudioListener : public Behaviour<AudioListener> {
  WUMBLES_COMPONENT(AudioListener)
 public:
  float volume = 1.0f;
};

// What a backend is told about a source each frame.
struct VoiceState {
  uint64_t id = 0;
  const AudioClip* clip = nullptr;
  std::shared_ptr<const AudioClip> clipRef;
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;
  vec3 position{0.0f};
  bool playing = false;
  bool paused = false;
  uint32_t starts = 0;
  float offset = 0.0f;  // seconds into the clip when (re)started
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void SetListener(vec3 position, vec3 forward, vec3 up, float gain) = 0;
  // Every source that exists, each frame; sources missing from a frame are gone.
  virtual void Update(const std::vector<VoiceState>& voices) = 0;
  [[nodiscard]] virtual const char* Name() const = 0;
};

// Hears nothing: headless runs and machines without sound.
class NullAudioBackend final : public AudioBackend {
 public:
  void SetListener(vec3, vec3, vec3, float) override {}
  void Update(const std::vector<VoiceState>&) override {}
  [[nodiscard]] const char* Name() const override { return "null"; }
};

// A backend opened once the first frame has been shown: opening a sound
// device takes milliseconds that the first picture need not wait for. It
// opens at its second Update (the first frame's comes before that frame is
// drawn); sources are told again every frame, so what plays by then is heard
// from the point it has reached. A device that cannot be opened leaves the
// game silent, as a null backend.
class LateOpenedBackend final : public AudioBackend {
 public:
  using Opener = std::function<std::unique_ptr<AudioBackend>()>;
  explicit LateOpenedBackend(Opener open) : open(std::move(open)) {}

  void SetListener(vec3 position, vec3 forward, vec3 up, float gain) override;
  void Update(const std::vector<VoiceState>& voices) override;
  [[nodiscard]] const char* Name() const override;
  // The opened device, or null (not yet, or none could be opened).
  [[nodiscard]] AudioBackend* Device() const { return device.get(); }

 private:
  Opener open;
  std::unique_ptr<AudioBackend> device;
  int updates = 0;
  bool tried = false;
  struct {
    vec3 position{0.0f}, forward{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    float gain = 1.0f;
  } listener;
};

// OpenAL Soft: the default output device, or a loopback device that mixes
// only when asked (for tests: faster than real time, into memory). Clips
// longer than ten seconds read from a file (music) are played from the file
// through a few small buffers, refilled at each Update; shorter ones are
// handed to the device whole, and a file clip then lets its own copy go.
class OpenAlBackend final : public AudioBackend {
 public:
  [[nodiscard]] static std::unique_ptr<OpenAlBackend> OpenDevice(std::string* error = nullptr);
  [[nodiscard]] static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate = 44100,
                                                                   std::string* error = nullptr);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  void SetListener(vec3 position, vec3 forward, vec3 up, float gain) override;
  void Update(const std::vector<VoiceState>& voices) override;
  [[nodiscard]] const char* Name() const override { return loopback ? "openal-loopback" : "openal"; }
  // Loopback only: mixes frames of stereo 16-bit sound into out.
  void Render(std::vector<int16_t>& out, int frames);
  [[nodiscard]] int SampleRate() const { return rate; }

  struct Impl;

 private:
  OpenAlBackend();
  std::unique_ptr<Impl> impl;
  bool loopback = false;
  int rate = 44100;
};

class AudioSystem final : public FrameStage {
 public:
  AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The installed one, or null.
  [[nodiscard]] static AudioSystem* Find();

  // Advances every source by real seconds and tells the backend.
  void Step(float unscaledDeltaTime) override;
  [[nodiscard]] AudioBackend& backend() { return *out; }

  // Plays clip once at a point on a temporary object ("One shot audio")
  // that goes away when the clip ends; returns its source.
  AudioSource* PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, vec3 position, float volume = 1.0f);

 private:
  Engine& engine;
  std::unique_ptr<AudioBackend> out;
};

// Plays clip once at a point through the installed audio (nothing without one).
AudioSource* PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, vec3 position, float volume = 1.0f);

// The audio stage for the engine: no device in headless runs, else OpenAL's
// default output, opened after the first frame (falling back to none,
// logged, when there is no device).
// Also teaches engine.resources to load clips (.ogg, .wav). Keep it alive
// while the engine runs.
[[nodiscard]] std::unique_ptr<AudioSystem> InstallAudio(Engine& engine);

}  // namespace platform
