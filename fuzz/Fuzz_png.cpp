// Any bytes as a picture file: decoded into as many pixels as the header
// gives, or refused (a side of more than 2048 here, to keep runs quick).
#include "platform/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const std::string why = platform::DecodePicture(data, size, 2048, true, w, h, rgba);
  if (why.empty() && rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) std::abort();
  if (!why.empty() && !rgba.empty()) std::abort();
  return 0;
}
