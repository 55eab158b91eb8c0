// Any bytes as an OGG Vorbis sound: opened, played through to its end (at
// most a minute of it), sought and played again; never a crash.
#include "platform/audio/VorbisReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::VorbisReader reader;
  if (!reader.OpenMemory(std::vector<uint8_t>(data, data + size))) return 0;
  if (reader.OutputChannels() < 1 || reader.OutputChannels() > 2 || reader.SampleRate() <= 0) std::abort();
  const size_t limit = 48000 * 60;
  const std::vector<int16_t> all = reader.ReadAll(limit);
  if (all.size() % static_cast<size_t>(reader.OutputChannels()) != 0) std::abort();
  const size_t frames = all.size() / static_cast<size_t>(reader.OutputChannels());
  (void)reader.Seek(frames / 2);
  std::vector<int16_t> part(4096 * 2);
  (void)reader.ReadFrames(part.data(), 4096);
  return 0;
}
