// Any bytes as a moved save file, and as the body of one with a right
// header: reading it never crashes, a file that is read reads the same when
// written again and fills a store with every one of its keys, and every
// refusal says why.
#include "platform/Log.h"
#include "platform/SaveArchive.h"
#include "platform/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

void Check(std::string_view bytes) {
  auto decoded = platform::DecodeSaveArchive(bytes);
  if (auto* values = std::get_if<platform::StoreValues>(&decoded)) {
    // Written again and read back, the save is the same, bit for bit (the
    // entries of a file may come in any order; the writer sorts them).
    const std::string again = platform::EncodeSaveArchive(*values);
    auto reread = platform::DecodeSaveArchive(again);
    const auto* same = std::get_if<platform::StoreValues>(&reread);
    if (!same || platform::EncodeSaveArchive(*same) != again) std::abort();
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
}

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::SetEnabled(false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  // The checksum keeps almost every mutation out of the entries; the same
  // bytes as the body of a file with a right header reach them.
  std::string file(platform::SAVE_ARCHIVE_MAGIC);
  PutU32(file, platform::SAVE_ARCHIVE_VERSION);
  PutU32(file, static_cast<uint32_t>(size));
  PutU32(file, platform::Crc32(bytes));
  file += bytes;
  Check(file);
  return 0;
}
