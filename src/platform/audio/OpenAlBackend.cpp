#include "platform/AssetFile.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/audio/VorbisReader.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Music longer than this plays from its file through a few small buffers
// instead of being decoded whole: an 80 s piece is 14 MB of samples, and the
// device would keep a second copy of them.
constexpr double kStreamSeconds = 10.0;
constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 8192;  // per buffer: 0.19 s at 44.1 kHz

bool Streams(const AudioClip& c) {
  return !c.source.empty() && c.sampleRate > 0 &&
         static_cast<double>(c.frames()) > kStreamSeconds * static_cast<double>(c.sampleRate);
}

// One playing piece of music: its decoder and the buffers queued on its source.
struct Stream {
  VorbisReader decoder;
  ALuint buffers[kStreamBuffers] = {};
  bool loop = false;
  bool ended = false;  // the decoder has given everything (not looping)
  std::vector<int16_t> scratch;

  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() { alDeleteBuffers(kStreamBuffers, buffers); }

  [[nodiscard]] static std::unique_ptr<Stream> Open(const AudioClip& c) {
    auto st = std::make_unique<Stream>();
    std::string why;
    if (!st->decoder.OpenFile(c.source, &why)) {
      Log::Notice("LoadAudioClip: " + c.source + ": the sound cannot be decoded (" + why + ")");
      return nullptr;
    }
    if (st->decoder.OutputChannels() != c.channels) {
      Log::Notice("LoadAudioClip: " + c.source + ": the sound's channels changed since it was read");
      return nullptr;
    }
    alGenBuffers(kStreamBuffers, st->buffers);
    return st;
  }

  // Decodes the next part into buffer; false when there is nothing more.
  bool Fill(const AudioClip& c, ALuint buffer) {
    if (ended) return false;
    const int ch = c.channels;
    scratch.resize(static_cast<size_t>(kStreamFrames) * ch);
    int got = 0;
    bool wrapped = false;
    while (got < kStreamFrames) {
      const int n = decoder.ReadFrames(scratch.data() + static_cast<size_t>(got) * ch, kStreamFrames - got);
      if (n > 0) {
        got += n;
        wrapped = false;
        continue;
      }
      // The end: once round again when looping (a file that gives nothing
      // after going back to its start has nothing to loop).
      if (!loop || wrapped) {
        ended = true;
        break;
      }
      if (!decoder.Seek(0)) {
        ended = true;
        break;
      }
      wrapped = true;
    }
    if (got == 0) return false;
    alBufferData(buffer, ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch.data(),
                 static_cast<ALsizei>(static_cast<size_t>(got) * ch * sizeof(int16_t)), c.sampleRate);
    return true;
  }

  // Plays from offset seconds: the queue is started afresh from there.
  void Start(ALuint source, const AudioClip& c, float offset) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    ended = false;
    const auto frame =
        static_cast<uint64_t>(std::clamp(static_cast<double>(offset) * c.sampleRate, 0.0,
                                         static_cast<double>(c.frames() > 0 ? c.frames() - 1 : 0)));
    (void)decoder.Seek(frame);
    int queued = 0;
    for (ALuint b : buffers) {
      if (!Fill(c, b)) break;
      alSourceQueueBuffers(source, 1, &b);
      ++queued;
    }
    if (queued > 0) alSourcePlay(source);
  }

  // Puts the parts already heard back in the queue with what comes next.
  void Refill(ALuint source, const AudioClip& c) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source, 1, &b);
      if (Fill(c, b)) alSourceQueueBuffers(source, 1, &b);
    }
    // A frame long enough to empty the queue stops the source: go on.
    ALint state = 0, queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0) alSourcePlay(source);
  }
};

}  // namespace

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
    std::unique_ptr<Stream> stream;  // music played from its file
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
    // OpenAL keeps its own copy: the clip's can go.
    c.ReleaseSamples();
    return id;
  }

  // Whether the clip is in a buffer already (its samples may be gone).
  [[nodiscard]] bool Buffered(const AudioClip* clip) const {
    auto it = buffers.find(clip);
    return it != buffers.end() && !it->second.clip.expired();
  }

  ~Impl() {
    if (context) {
      Current();
      for (auto& [id, v] : voices) alDeleteSources(1, &v.source);
      for (auto& [id, v] : voices) v.stream.reset();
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
    const bool streamed = clip && Streams(*clip);
    if (clip && !streamed && !impl->Buffered(clip) && !clip->Ready()) {
      if (loopback) {
        (void)clip->Samples();
      } else {
        clip->Prefetch();
        clip = nullptr;
      }
    }
    if (clip != voice.clip) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
      voice.stream.reset();
      if (streamed)
        voice.stream = Stream::Open(*clip);
      else if (clip)
        alSourcei(s, AL_BUFFER, static_cast<ALint>(impl->BufferFor(v)));
      voice.clip = clip;
      voice.playing = voice.paused = false;
    }
    alSourcef(s, AL_GAIN, v.gain);
    alSourcef(s, AL_PITCH, std::max(0.01f, v.pitch));
    // A stream loops by going back in its file, not by replaying its queue.
    alSourcei(s, AL_LOOPING, v.loop && !voice.stream ? AL_TRUE : AL_FALSE);
    if (voice.stream) voice.stream->loop = v.loop;
    alSourcei(s, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
    if (v.spatial)
      alSource3f(s, AL_POSITION, v.position.x, v.position.y, -v.position.z);
    else
      alSource3f(s, AL_POSITION, 0, 0, 0);
    if (!clip || (streamed && !voice.stream)) continue;
    if (v.playing) {
      if (voice.starts != v.starts || (!voice.playing && !voice.paused)) {
        if (voice.stream) {
          voice.stream->Start(s, *clip, v.offset);
        } else {
          alSourceStop(s);
          alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, v.offset));
          alSourcePlay(s);
        }
        voice.starts = v.starts;
      } else if (voice.paused) {
        alSourcePlay(s);
      } else if (voice.stream) {
        voice.stream->Refill(s, *clip);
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
