// Any bytes as a table file: the reader returns rows or an error, never more.
#include "platform/Csv.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)platform::ParseCsv(text);
  return 0;
}
