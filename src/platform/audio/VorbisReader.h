#pragma once
// Reads OGG Vorbis through libvorbisfile, from a file or from bytes in
// memory, as 16-bit frames of at most two channels. A damaged stream ends
// early or fails to open; it never takes the game down. A chained stream
// whose later links change the channel count or the rate ends where they do.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class VorbisReader {
 public:
  VorbisReader();
  ~VorbisReader();
  VorbisReader(const VorbisReader&) = delete;
  VorbisReader& operator=(const VorbisReader&) = delete;

  // False (with the reason in error) when the stream's headers cannot be read.
  bool OpenFile(const std::string& path, std::string* error = nullptr);
  // Reads from bytes that the reader keeps.
  bool OpenMemory(std::vector<uint8_t> bytes, std::string* error = nullptr);

  // The stream's own channels (before any are dropped) and rate; 0 when closed.
  [[nodiscard]] int Channels() const;
  [[nodiscard]] int SampleRate() const;
  // The channels that ReadFrames gives: the stream's, but at most two.
  [[nodiscard]] int OutputChannels() const;

  // Decodes up to frames frames into out (OutputChannels() samples each);
  // the frames decoded, 0 at the end or when the stream is damaged.
  int ReadFrames(int16_t* out, int frames);
  // Goes to a frame (the start when it cannot); false when not even that works.
  bool Seek(uint64_t frame);

  // The whole stream, at most maxFrames frames.
  [[nodiscard]] std::vector<int16_t> ReadAll(size_t maxFrames);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace platform
