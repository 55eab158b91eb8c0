// Any bytes as a WAV sound: a clip of whole frames of one or two channels,
// or refused.
#include "platform/Log.h"
#include "platform/audio/WavBytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Notices go to the log, whose console is off, instead of stderr.
  platform::Log::SetConsole(false);
  const auto clip = platform::ReadWavBytes(std::vector<uint8_t>(data, data + size), "fuzz.wav");
  if (clip && (clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0)) std::abort();
  return 0;
}
