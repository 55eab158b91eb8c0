// Any bytes as an automation script: a script or an error naming a line.
#include "platform/Automation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto result = platform::ParseScript(text, "fuzz");
  if (const auto* error = std::get_if<platform::ScriptError>(&result)) {
    if (error->message.rfind("fuzz:", 0) != 0) std::abort();
  }
  return 0;
}
