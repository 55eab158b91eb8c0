#include "platform/Log.h"
#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace platform {

struct OpenAlBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;

  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers;
  struct Voice {
    ALuint source = 0;
    const AudioClip* clip = nullptr;
    uint32_t starts = 0;
    bool playing = false, paused = false;
    uint64_t frame = 0;
  };
  std::map<uint64_t, Voice> voices;
  uint64_t frame = 0;

  void Current() const { alcMakeContextCurrent(context); }

  ALuint BufferFor(const VoiceState& v) {
    auto it = buffers.find(v.clip);
    if (it != buffers.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers.end()) {
      alDeleteBuffers(1, &it->second.id);
      buffers.erase(it);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    const AudioClip& c = *v.clip;
    alBufferData(id, c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, c.samples.data(),
                 static_cast<ALsizei>(c.samples.size() * sizeof(int16_t)), c.sampleRate);
    buffers[v.clip] = Buffer{v.clipRef, id};
    return id;
  }

  ~Impl() {
    if (context) {
      Current();
      for (auto& [id, v] : voices) alDeleteSources(1, &v.source);
      for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

OpenAlBackend::OpenAlBackend() : impl(std::make_unique<Impl>()) {}
OpenAlBackend::~OpenAlBackend() = default;

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDevice(std::string* error) {
  std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
  b->impl->device = alcOpenDevice(nullptr);
  if (!b->impl->device) {
    if (error) *error = "alcOpenDevice failed";
    return nullptr;
  }
  b->impl->context = alcCreateContext(b->impl->device, nullptr);
  if (!b->impl->context) {
    if (error) *error = "alcCreateContext failed";
    return nullptr;
  }
  ALCint freq = 44100;
  alcGetIntegerv(b->impl->device, ALC_FREQUENCY, 1, &freq);
  b->rate = freq;
  b->impl->Current();
  return b;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate, std::string* error) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    if (error) *error = "ALC_SOFT_loopback is missing";
    return nullptr;
  }
  auto open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) {
    if (error) *error = "the loopback functions are missing";
    return nullptr;
  }
  std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
  b->loopback = true;
  b->rate = sampleRate;
  b->impl->render = render;
  b->impl->device = open(nullptr);
  if (!b->impl->device) {
    if (error) *error = "alcLoopbackOpenDeviceSOFT failed";
    return nullptr;
  }
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_SHORT_SOFT,
                          ALC_FREQUENCY,
                          sampleRate,
                          0};
  b->impl->context = alcCreateContext(b->impl->device, attrs);
  if (!b->impl->context) {
    if (error) *error = "the loopback device refuses stereo 16-bit output";
    return nullptr;
  }
  b->impl->Current();
  return b;
}

void OpenAlBackend::SetListener(vec3 p, vec3 f, vec3 u, float gain) {
  impl->Current();
  // OpenAL is right-handed: our +Z (forward) is its -Z.
  alListener3f(AL_POSITION, p.x, p.y, -p.z);
  const ALfloat orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, gain);
}

void OpenAlBackend::Update(const std::vector<VoiceState>& voices) {
  impl->Current();
  const uint64_t frame = ++impl->frame;
  for (const VoiceState& v : voices) {
    Impl::Voice& voice = impl->voices[v.id];
    voice.frame = frame;
    if (!voice.source) {
      alGenSources(1, &voice.source);
      voice.starts = v.starts - 1;  // a new voice starts if its source plays
    }
    const ALuint s = voice.source;
    // A clip still decoding is heard from the frame it is ready, at the
    // point its source has reached by then (the mixer of a loopback device
    // waits for it, so that what tests hear does not depend on a thread).
    const AudioClip* clip = v.clip;
    if (clip && !clip->Ready()) {
      if (loopback) {
        (void)clip->Samples();
      } else {
        clip->Prefetch();
        clip = nullptr;
      }
    }
    if (clip != voice.clip) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, clip ? static_cast<ALint>(impl->BufferFor(v)) : 0);
      voice.clip = clip;
      voice.playing = voice.paused = false;
    }
    alSourcef(s, AL_GAIN, v.gain);
    alSourcef(s, AL_PITCH, std::max(0.01f, v.pitch));
    alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcei(s, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
    if (v.spatial)
      alSource3f(s, AL_POSITION, v.position.x, v.position.y, -v.position.z);
    else
      alSource3f(s, AL_POSITION, 0, 0, 0);
    if (!clip) continue;
    if (v.playing) {
      if (voice.starts != v.starts || (!voice.playing && !voice.paused)) {
        alSourceStop(s);
        alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, v.offset));
        alSourcePlay(s);
        voice.starts = v.starts;
      } else if (voice.paused) {
        alSourcePlay(s);
      }
      voice.playing = true;
      voice.paused = false;
    } else if (v.paused) {
      if (voice.playing) alSourcePause(s);
      voice.playing = false;
      voice.paused = true;
    } else {
      if (voice.playing || voice.paused) alSourceStop(s);
      voice.playing = voice.paused = false;
      voice.starts = v.starts;
    }
  }
  // Sources that are gone.
  for (auto it = impl->voices.begin(); it != impl->voices.end();) {
    if (it->second.frame != frame) {
      alSourceStop(it->second.source);
      alDeleteSources(1, &it->second.source);
      it = impl->voices.erase(it);
    } else {
      ++it;
    }
  }
  // Clips nobody holds any more.
  for (auto it = impl->buffers.begin(); it != impl->buffers.end();) {
    if (it->second.clip.expired()) {
      bool used = false;
      for (const auto& [id, v] : impl->voices) used = used || v.clip == it->first;
      if (!used) {
        alDeleteBuffers(1, &it->second.id);
        it = impl->buffers.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void OpenAlBackend::Render(std::vector<int16_t>& out, int frames) {
  out.assign(static_cast<size_t>(std::max(0, frames)) * 2, 0);
  if (!loopback || !impl->render || frames <= 0) return;
  impl->Current();
  impl->render(impl->device, out.data(), frames);
}

}  // namespace platform
