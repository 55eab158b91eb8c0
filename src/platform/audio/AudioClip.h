#pragma once
// Sound as 16-bit samples in memory: clips read from WAV (PCM 8/16 bit) or
// OGG Vorbis files, or made by code. Also the WAV writer the tests use to
// keep what the mixer produced.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
  std::string name;
  int channels = 1;              // 1 or 2
  int sampleRate = 44100;        // frames per second
  std::vector<int16_t> samples;  // interleaved

  [[nodiscard]] size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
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
