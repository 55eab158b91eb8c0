#pragma once
// Sound as 16-bit samples in memory: clips read from WAV (PCM 8/16 bit) or
// OGG Vorbis files, or made by code. Also the WAV writer the tests use to
// keep what the mixer produced.
//
// An OGG clip reads only its first and last pages when loaded (channels,
// rate, length) and decodes the first time it is heard, on a worker thread,
// so that a scene that names every piece of music decodes only the piece it
// plays. Until then its samples are empty; the audio stage keeps time from
// the header, and a backend starts the sound at the right point once
// decoded. A sound device plays long music straight from the file instead,
// a little at a time, so that it is never decoded whole.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct ClipDecode;

struct AudioClip {
  std::string name;
  int channels = 1;        // 1 or 2
  int sampleRate = 44100;  // frames per second
  // Interleaved. Filled when a file's decode is taken (Ready, Samples).
  mutable std::vector<int16_t> samples;
  // A file still to be decoded: its frames by the header, and the decode.
  size_t headerFrames = 0;
  mutable std::shared_ptr<ClipDecode> decode;
  // The file a clip was decoded from (empty for clips made in code).
  std::string source;

  [[nodiscard]] size_t frames() const {
    if (decode) return headerFrames;
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
  // Whether the samples are there; takes a finished decode. Game thread only.
  [[nodiscard]] bool Ready() const;
  // Starts decoding on a worker, if it has not started.
  void Prefetch() const;
  // The samples, decoding now (or waiting for the worker) if needed.
  [[nodiscard]] const std::vector<int16_t>& Samples() const;
  // Lets a file clip's decoded samples go once a sound device holds its own
  // copy of them (a long piece of music is megabytes); Samples decodes the
  // file again should anyone ask. Clips made in code keep theirs.
  void ReleaseSamples() const;
  // Seconds at pitch 1.
  [[nodiscard]] float length() const {
    return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f;
  }
};

// Reads a .wav or .ogg file; null (logged, with the reason in error) when
// it cannot be read.
[[nodiscard]] std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string* error = nullptr);
[[nodiscard]] std::shared_ptr<AudioClip> ReadWav(const std::string& path, std::string* error = nullptr);
[[nodiscard]] std::shared_ptr<AudioClip> ReadOgg(const std::string& path, std::string* error = nullptr);
// Writes 16-bit PCM; false when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate);

}  // namespace platform
