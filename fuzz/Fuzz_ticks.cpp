// Any text as a stored time stamp or a --clock time.
#include "platform/Ticks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto ticks = platform::ParseTicks(text)) {
    // What parses must print back to the same number.
    if (platform::ParseTicks(platform::FormatTicks(*ticks)) != ticks) std::abort();
    if (*ticks >= 0) (void)platform::DateTimeFromTicks(*ticks);
  }
  (void)platform::ParseIso8601(text);
  return 0;
}
