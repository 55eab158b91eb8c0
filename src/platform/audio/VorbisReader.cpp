/*
 * Decodes OGG Vorbis into 16-bit frames of one or two channels. Opening builds a fresh Impl, fills
 * its Source from a file or from bytes, and gives libvorbisfile callbacks that read, seek and tell
 * over that Source. ReadFrames pulls decoded samples through a scratch buffer and drops the
 * channels past the second; ReadAll repeats it in chunks. Those calls and Seek share one position
 * in the decoder, so each read goes on where the last read or seek left it.
 */
#include "platform/audio/VorbisReader.h"

#include "platform/AssetFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace platform {
namespace {

// The two places a stream comes from, behind libvorbisfile's callbacks: a
// shipped file read as it plays (through the game's one file I/O, so that a
// phone reads it from the application package) or bytes in memory.
struct Source {
  std::optional<AssetFile> file;
  std::vector<uint8_t> bytes;
  size_t at = 0;

  [[nodiscard]] size_t Size() const { return file ? static_cast<size_t>(file->Size()) : bytes.size(); }
};

// Follows fread's contract: it returns whole items, not bytes, and 0 at the end. With 10 bytes
// left, size 4 and count 5, want is 2 and 8 bytes are asked for. The inner min keeps the unsigned
// subtraction from wrapping should at ever pass the end.
size_t ReadCallback(void* ptr, size_t size, size_t count, void* user) {
  auto* s = static_cast<Source*>(user);
  if (size == 0) return 0;
  const size_t want = std::min(count, (s->Size() - std::min(s->at, s->Size())) / size);
  size_t got = want * size;
  if (s->file)
    got = s->file->ReadAt(static_cast<int64_t>(s->at), ptr, got);
  else if (got > 0)  // an empty vector's data() may be null, which memcpy must not be given
    std::memcpy(ptr, s->bytes.data() + s->at, got);
  s->at += got;
  return got / size;
}

// Follows fseek's contract; SEEK_SET leaves base at 0. Landing exactly on Size() is allowed,
// because libvorbisfile seeks to the end to learn the length. A target outside 0 to Size() returns
// -1 and leaves the position as it was.
int SeekCallback(void* user, ogg_int64_t offset, int whence) {
  auto* s = static_cast<Source*>(user);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->Size());
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(s->Size())) return -1;
  s->at = static_cast<size_t>(to);
  return 0;
}

long TellCallback(void* user) { return static_cast<long>(static_cast<Source*>(user)->at); }

std::string Why(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not Vorbis";
    case OV_EVERSION:
      return "a Vorbis version that is not read";
    case OV_EBADHEADER:
      return "a damaged Vorbis header";
    case OV_EREAD:
      return "a read error";
    default:
      return "not a readable OGG Vorbis stream";
  }
}

}  // namespace

// The decoder keeps a pointer to source, so an Impl must stay at one address; opening replaces the
// whole object instead of reusing it.
struct VorbisReader::Impl {
  Source source;
  OggVorbis_File file{};
  // Set once libvorbisfile has accepted the stream, even if Open then refuses its format, so that
  // the destructor knows there is a decoder to clear.
  bool open = false;
  int channels = 0;
  int rate = 0;
  bool ended = false;
  std::vector<int16_t> scratch;

  ~Impl() {
    if (open) ov_clear(&file);
  }

  bool Open(std::string* error) {
    // The null close callback leaves the Source to Impl, which destroys it after ov_clear has run.
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    const int code = ov_open_callbacks(&source, &file, nullptr, 0, callbacks);
    if (code != 0) {
      if (error) *error = Why(code);
      return false;
    }
    open = true;
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
      if (error) *error = "no channels or no rate";
      return false;
    }
    channels = info->channels;
    rate = static_cast<int>(std::min<long>(info->rate, 1 << 20));
    return true;
  }
};

VorbisReader::VorbisReader() : impl(std::make_unique<Impl>()) {}
VorbisReader::~VorbisReader() = default;

bool VorbisReader::OpenFile(const std::string& path, std::string* error) {
  impl = std::make_unique<Impl>();
  impl->source.file = AssetFile::Open(path);
  if (!impl->source.file) {
    if (error) *error = "cannot be read";
    return false;
  }
  if (impl->Open(error)) return true;
  // A fresh Impl frees the refused stream and puts channels and rate back to 0, while impl itself
  // stays non-null for the getters.
  impl = std::make_unique<Impl>();
  return false;
}

bool VorbisReader::OpenMemory(std::vector<uint8_t> bytes, std::string* error) {
  impl = std::make_unique<Impl>();
  impl->source.bytes = std::move(bytes);
  if (impl->Open(error)) return true;
  impl = std::make_unique<Impl>();
  return false;
}

int VorbisReader::Channels() const { return impl->channels; }
int VorbisReader::SampleRate() const { return impl->rate; }
int VorbisReader::OutputChannels() const { return std::min(impl->channels, 2); }

// Loops because ov_read may give fewer frames than asked for. Frames decoded before an end or an
// error are still returned; the next call then gives 0 until Seek clears ended.
int VorbisReader::ReadFrames(int16_t* out, int frames) {
  Impl& d = *impl;
  if (!d.open || d.ended || frames <= 0) return 0;
  const int outCh = OutputChannels();
  const auto ch = static_cast<size_t>(d.channels);
  int got = 0;
  while (got < frames) {
    const size_t want = static_cast<size_t>(frames - got);
    // Sized by the stream's own channels, not the output's: 1000 frames of 6 channels need 6000
    // samples here, though only 2000 reach out.
    d.scratch.resize(want * ch);
    int link = 0;
    const long bytes = ov_read(&d.file, reinterpret_cast<char*>(d.scratch.data()),
                               static_cast<int>(d.scratch.size() * sizeof(int16_t)), 0, 2, 1, &link);
    if (bytes == OV_HOLE) continue;  // a gap in the data: go on past it
    if (bytes <= 0) {
      d.ended = true;
      break;
    }
    const vorbis_info* info = ov_info(&d.file, link);
    // The next link has another format, so its samples would not fit the frame layout or the rate
    // the caller was told; this chunk is dropped.
    if (!info || info->channels != d.channels || info->rate != d.rate) {
      d.ended = true;
      break;
    }
    // From bytes to frames: 2400 bytes of 6 channels at 2 bytes a sample are 200 frames.
    const size_t n = static_cast<size_t>(bytes) / (sizeof(int16_t) * ch);
    int16_t* dst = out + static_cast<size_t>(got) * static_cast<size_t>(outCh);
    if (ch <= 2) {
      std::memcpy(dst, d.scratch.data(), n * ch * sizeof(int16_t));
    } else {
      for (size_t f = 0; f < n; ++f)
        for (size_t c = 0; c < 2; ++c) dst[f * 2 + c] = d.scratch[f * ch + c];
    }
    got += static_cast<int>(n);
  }
  return got;
}

bool VorbisReader::Seek(uint64_t frame) {
  Impl& d = *impl;
  if (!d.open) return false;
  // Cleared before seeking, or ReadFrames would go on returning 0 after a stream had once reached
  // its end.
  d.ended = false;
  // Frame 0 skips the sample-exact seek and uses the raw one below, which is also the fallback.
  // True therefore does not prove that the frame asked for was reached.
  if (frame > 0 && ov_pcm_seek(&d.file, static_cast<ogg_int64_t>(frame)) == 0) return true;
  return ov_raw_seek(&d.file, 0) == 0;
}

// Grows the buffer one chunk at a time and trims it at the end, as the length is not asked for
// beforehand. A limit of 10000 asks for 4096, 4096 and 1808 frames when each read is full. A
// closed reader has no channels and gives an empty vector.
std::vector<int16_t> VorbisReader::ReadAll(size_t maxFrames) {
  std::vector<int16_t> out;
  const auto ch = static_cast<size_t>(OutputChannels());
  if (ch == 0) return out;
  constexpr size_t kChunk = 4096;
  size_t frames = 0;
  while (frames < maxFrames) {
    const size_t want = std::min(kChunk, maxFrames - frames);
    out.resize((frames + want) * ch);
    const int n = ReadFrames(out.data() + frames * ch, static_cast<int>(want));
    if (n <= 0) break;
    frames += static_cast<size_t>(n);
  }
  out.resize(frames * ch);
  return out;
}

}  // namespace platform
