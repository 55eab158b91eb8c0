// Any bytes as the save file: opening it, reading every value, saving a
// change and opening it again never crashes; what opens is usable, and a
// file that does not open is left as it was.
#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path folder =
      fs::temp_directory_path() / ("wumbles-fuzz-store-" + std::to_string(::getpid()));
  return folder;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::SetEnabled(false);
  const fs::path& folder = Folder();
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  const fs::path file = folder / "settings.db";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  platform::StoreRefusal refusal;
  auto store = platform::SqliteSettingsStore::Open(file.string(), &refusal);
  if (!store) {
    // Refused: the file must be exactly as it was.
    if (ReadAll(file) != bytes) std::abort();
  } else {
    // A kept copy is the file as it was found.
    if (store->MovedAside() && ReadAll(*store->MovedAside()) != bytes) std::abort();
    for (const auto& [key, value] : store->Values()) {
      (void)store->GetInt(key);
      (void)store->GetFloat(key);
      (void)store->GetString(key);
    }
    store->SetInt("KEY_LEVEL", 2);
    store->SetString("MY_CODE", "abc12345");
    const bool saved = store->Save();
    store.reset();
    auto again = platform::SqliteSettingsStore::Open(file.string());
    if (saved && (!again || again->GetInt("KEY_LEVEL") != 2 || again->GetString("MY_CODE") != "abc12345"))
      std::abort();
  }
  fs::remove_all(folder, ec);
  return 0;
}
