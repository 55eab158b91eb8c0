#include "platform/audio/AudioClip.h"

#include "platform/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

std::shared_ptr<AudioClip> Fail(const std::string& path, const std::string& why, std::string* error) {
  const std::string message = "LoadAudioClip: " + path + ": " + why;
  Log::Error(message);
  if (error) *error = message;
  return nullptr;
}

uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::shared_ptr<AudioClip> ReadWav(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path, "cannot be read", error);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    return Fail(path, "not a WAV file", error);
  int channels = 0, rate = 0, bits = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= d.size();) {
    const uint32_t size = U32(d.data() + at + 4);
    const uint8_t* body = d.data() + at + 8;
    if (at + 8 + size > d.size()) return Fail(path, "a chunk runs past the end of the file", error);
    if (std::memcmp(d.data() + at, "fmt ", 4) == 0 && size >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
    } else if (std::memcmp(d.data() + at, "data", 4) == 0) {
      data = body;
      dataSize = size;
    }
    at += 8 + size + (size & 1);
  }
  if (format != 1 || (bits != 8 && bits != 16)) return Fail(path, "only 8- and 16-bit PCM is read", error);
  if (channels < 1 || channels > 2 || rate <= 0)
    return Fail(path, "needs one or two channels and a rate", error);
  if (!data) return Fail(path, "has no data", error);
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::filesystem::path(path).stem().string();
  clip->channels = channels;
  clip->sampleRate = rate;
  if (bits == 16) {
    clip->samples.resize(dataSize / 2);
    for (size_t i = 0; i < clip->samples.size(); ++i)
      clip->samples[i] = static_cast<int16_t>(U16(data + 2 * i));
  } else {
    clip->samples.resize(dataSize);
    for (size_t i = 0; i < dataSize; ++i) clip->samples[i] = static_cast<int16_t>((data[i] - 128) << 8);
  }
  return clip;
}

std::shared_ptr<AudioClip> ReadOgg(const std::string& path, std::string* error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &out);
  if (frames < 0 || !out) return Fail(path, "not a readable OGG Vorbis file", error);
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::filesystem::path(path).stem().string();
  if (channels > 2) {
    // Keep the first two channels.
    clip->channels = 2;
    clip->samples.resize(static_cast<size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f)
      for (int c = 0; c < 2; ++c)
        clip->samples[static_cast<size_t>(f * 2 + c)] = out[static_cast<size_t>(f * channels + c)];
  } else {
    clip->channels = channels;
    clip->samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  }
  clip->sampleRate = rate;
  std::free(out);
  return clip;
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string* error) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".wav") return ReadWav(path, error);
  if (ext == ".ogg") return ReadOgg(path, error);
  return Fail(path, "not a .wav or .ogg file", error);
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  auto u32 = [&](uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
  };
  auto u16 = [&](uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
  };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return static_cast<bool>(out);
}

}  // namespace platform
