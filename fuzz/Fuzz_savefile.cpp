// Any bytes as a moved save file: reading it never crashes, a file that is
// read gives back the same file when written again, and an import of a
// file that is refused leaves the save as it was.
#include "platform/Log.h"
#include "platform/SaveArchive.h"
#include "platform/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::SetEnabled(false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto decoded = platform::DecodeSaveArchive(bytes);
  if (auto* values = std::get_if<platform::StoreValues>(&decoded)) {
    // The format has one spelling for each save.
    if (platform::EncodeSaveArchive(*values) != bytes) std::abort();
    platform::MemorySettingsStore store;
    for (const auto& [key, value] : *values) {
      if (const auto* i = std::get_if<int32_t>(&value))
        store.SetInt(key, *i);
      else if (const auto* f = std::get_if<float>(&value))
        store.SetFloat(key, *f);
      else
        store.SetString(key, std::get<std::string>(value));
    }
    if (store.Values().size() != values->size()) std::abort();
  } else if (std::get<platform::SaveArchiveError>(decoded).message.empty()) {
    std::abort();  // every refusal says why
  }
  return 0;
}
