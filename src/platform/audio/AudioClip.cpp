/*
 * Loads WAV and OGG Vorbis files as clips and writes WAV files. LoadAudioClip picks the reader by
 * extension: a WAV becomes 16-bit samples at once, while an OGG gets only its header values and a
 * pending ClipDecode. Prefetch or Samples, whichever comes first, runs that decode, and Ready
 * moves its result into the clip and drops it, so a null decode means that samples already holds
 * whatever there is. ReleaseSamples turns a decoded OGG clip back into a pending one.
 */
#include "platform/audio/AudioClip.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"

#include "platform/audio/VorbisReader.h"
#include "platform/audio/WavBytes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>

namespace platform {

// A sound decoded whole is at most this long (15 minutes at 48 kHz): a
// damaged file whose pages promise more ends there instead of filling memory.
constexpr size_t kMaxDecodedFrames = size_t{48000} * 60 * 15;

// One file's decode: run at most once, on a worker (Prefetch) or on the
// game thread (Samples before the worker started).
struct ClipDecode {
  // Path and channels are copies of the clip's values, so that Run on a worker never touches the
  // AudioClip itself.
  std::string path;
  int channels = 1;
  std::vector<int16_t> out;
  std::once_flag started;
  std::shared_future<void> done;  // last: waited for before the rest goes

  // Each failure leaves out empty and still completes done, so the clip becomes ready with zero
  // frames instead of staying pending.
  void Run() {
    VorbisReader reader;
    std::string why;
    if (!reader.OpenFile(path, &why)) {
      Log::Notice("LoadAudioClip: " + path + ": the sound cannot be decoded (" + why + ")");
      return;
    }
    if (reader.OutputChannels() != channels) {
      Log::Notice("LoadAudioClip: " + path + ": the sound's channels changed since it was read");
      return;
    }
    out = reader.ReadAll(kMaxDecodedFrames);
    if (out.empty()) Log::Notice("LoadAudioClip: " + path + ": the sound cannot be decoded");
  }
  // The worker holds a plain pointer to this object, so it has to finish before the members go.
  // done is not valid when no decode was started.
  ~ClipDecode() {
    if (done.valid()) done.wait();
  }
};

// Polls with a zero timeout, so it never blocks. Before any decode has started done is not valid,
// and the answer is false.
bool AudioClip::Ready() const {
  if (!decode) return true;
  if (!decode->done.valid() || decode->done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return false;
  samples = std::move(decode->out);
  // From here frames() counts the samples instead of returning headerFrames.
  decode.reset();
  return true;
}

// Returns at once; call_once makes repeated calls harmless and leaves done assigned a single time.
void AudioClip::Prefetch() const {
  if (!decode) return;
  ClipDecode* d = decode.get();
  std::call_once(d->started, [d] { d->done = std::async(std::launch::async, [d] { d->Run(); }).share(); });
}

// Only clips with a source can be decoded again. ReadWavBytes sets none, so WAV clips keep their
// samples too. With a new decode pending, frames() goes back to headerFrames and the length stays
// known.
void AudioClip::ReleaseSamples() const {
  if (source.empty() || decode) return;
  samples.clear();
  samples.shrink_to_fit();
  decode = std::make_shared<ClipDecode>();
  decode->path = source;
  decode->channels = channels;
}

// If Prefetch came first, call_once skips the lambda and the wait below is for the worker;
// otherwise the decode runs here, on the calling thread.
const std::vector<int16_t>& AudioClip::Samples() const {
  if (!decode) return samples;
  ClipDecode* d = decode.get();
  std::call_once(d->started, [d] {
    std::promise<void> ran;
    d->Run();
    ran.set_value();
    // An already fulfilled future, so that the wait and Ready treat this decode like a worker's.
    d->done = ran.get_future().share();
  });
  d->done.wait();
  (void)Ready();
  return samples;
}

namespace {

std::shared_ptr<AudioClip> Fail(const std::string& path, const std::string& why, std::string* error) {
  const std::string message = "LoadAudioClip: " + path + ": " + why;
  Log::Notice(message);
  if (error) *error = message;
  return nullptr;
}

uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::shared_ptr<AudioClip> ReadWav(const std::string& path, std::string* error) {
  const auto bytes = ReadAssetFile(path);
  if (!bytes) return Fail(path, "cannot be read", error);
  return ReadWavBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()), path, error);
}

// Walks the chunks after the 12-byte RIFF header, noting the format and where the data lies, and
// converts only once both are known, so their order does not matter.
std::shared_ptr<AudioClip> ReadWavBytes(const std::vector<uint8_t>& d, const std::string& path,
                                        std::string* error) {
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    return Fail(path, "not a WAV file", error);
  int channels = 0, rate = 0, bits = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= d.size();) {
    const uint32_t size = U32(d.data() + at + 4);
    const uint8_t* body = d.data() + at + 8;
    // Checked before the body is read: everything below relies on size bytes being there.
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
    // Chunks are padded to an even length: one of 5 bytes moves at on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  // A file without a usable fmt chunk ends here as well, since format is still 0.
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
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < dataSize; ++i) clip->samples[i] = static_cast<int16_t>((data[i] - 128) << 8);
  }
  return clip;
}

namespace {

// What the game needs of an OGG Vorbis file before decoding it: channels and
// rate from the identification header on the first page, and the length in
// frames from the granule position of the stream's last page. Read from the
// first and last pages only; the codebooks are left to the decode.
struct OggHeader {
  int channels = 0;
  int sampleRate = 0;
  uint64_t frames = 0;
};

uint64_t U64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::optional<OggHeader> ReadOggHeader(const std::string& path) {
  auto in = AssetFile::Open(path);
  if (!in) return std::nullopt;
  // The first page: 27 bytes of page header, the segment table, then the
  // identification packet (30 bytes).
  uint8_t first[27 + 255 + 30];
  const size_t got = in->ReadAt(0, first, sizeof first);
  if (got < 27 || std::memcmp(first, "OggS", 4) != 0 || first[4] != 0) return std::nullopt;
  // Byte 26 counts the entries of the segment table, one byte each: with a single entry the packet
  // starts at 28, and 58 bytes must have been read.
  const size_t body = 27 + static_cast<size_t>(first[26]);
  if (got < body + 30) return std::nullopt;
  const uint8_t* id = first + body;
  if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || Le32(id + 7) != 0) return std::nullopt;
  OggHeader h;
  h.channels = id[11];
  h.sampleRate = static_cast<int>(Le32(id + 12));
  // Identifies the logical stream, so that the search below passes over pages of any other stream
  // in the file.
  const uint32_t serial = Le32(first + 14);
  // The last page of the stream lies within the last 64 KiB (a page holds
  // at most 65,307 bytes).
  const int64_t size = in->Size();
  const int64_t tail = std::min<int64_t>(size, 65536 + 27);
  std::vector<uint8_t> end(static_cast<size_t>(tail));
  if (in->ReadAt(size - tail, end.data(), end.size()) != end.size()) return std::nullopt;
  // Searches backwards, so the first match is the last page. It starts where a 27-byte header just
  // fits: with 100 bytes the first at tried is 73.
  for (size_t at = end.size() >= 27 ? end.size() - 27 + 1 : 0; at-- > 0;) {
    if (std::memcmp(end.data() + at, "OggS", 4) != 0 || end[at + 4] != 0 ||
        Le32(end.data() + at + 14) != serial)
      continue;
    const uint64_t granule = U64(end.data() + at + 6);
    if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
    h.frames = granule;
    break;
  }
  return h;
}

}  // namespace

std::shared_ptr<AudioClip> ReadOgg(const std::string& path, std::string* error) {
  // The headers only: the samples come when the clip is first heard.
  const std::optional<OggHeader> info = ReadOggHeader(path);
  // frames is still 0 when no last page was found, so such a file is refused here.
  if (!info || info->channels < 1 || info->sampleRate <= 0 || info->frames == 0)
    return Fail(path, "not a readable OGG Vorbis file", error);
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::filesystem::path(path).stem().string();
  // Files with more than two channels become stereo clips; Run later compares this number with the
  // reader's OutputChannels.
  clip->channels = std::min(info->channels, 2);
  clip->sampleRate = info->sampleRate;
  clip->headerFrames = static_cast<size_t>(info->frames);
  clip->source = path;
  clip->decode = std::make_shared<ClipDecode>();
  clip->decode->path = path;
  clip->decode->channels = clip->channels;
  return clip;
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string* error) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold.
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
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  u32(static_cast<uint32_t>(sampleRate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return static_cast<bool>(out);
}

}  // namespace platform
