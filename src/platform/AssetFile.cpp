/*
 * Wraps an SDL file handle in a move-only object. Open creates it, ReadAt does the actual reading,
 * and ReadAll and ReadAssetFile are built on those two. The size is taken once, at opening.
 */
#include "platform/AssetFile.h"

#include "platform/Platform.h"

#include <SDL.h>

#include <cstdlib>
#include <system_error>

namespace platform {

std::optional<AssetFile> AssetFile::Open(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  // The C library opens a folder for reading as if it were a file.
  std::error_code ec;
  // The error_code form does not throw; a path it cannot look up counts as no folder and goes on
  // to SDL.
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
  if (!rw) return std::nullopt;
  const Sint64 size = SDL_RWsize(rw);
  // ReadAll sizes its buffer from this, so a file of unknown size is refused.
  if (size < 0) {
    SDL_RWclose(rw);
    return std::nullopt;
  }
  return AssetFile(rw, size);
}

AssetFile& AssetFile::operator=(AssetFile&& other) noexcept {
  if (this != &other) {
    if (rw) SDL_RWclose(rw);
    rw = other.rw;
    size = other.size;
    // Leaves one owner, so the handle is not closed twice.
    other.rw = nullptr;
  }
  return *this;
}

AssetFile::~AssetFile() {
  if (rw) SDL_RWclose(rw);
}

size_t AssetFile::ReadAt(int64_t offset, void* out, size_t count) {
  if (!rw || offset < 0 || SDL_RWseek(rw, offset, RW_SEEK_SET) < 0) return 0;
  size_t got = 0;
  auto* bytes = static_cast<char*>(out);
  // A read may return less than asked for; zero means the end or an error.
  while (got < count) {
    const size_t n = SDL_RWread(rw, bytes + got, 1, count - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

std::optional<std::string> AssetFile::ReadAll() {
  std::string bytes(static_cast<size_t>(size), '\0');
  // An empty file passes as 0 == 0 and gives an empty string.
  if (ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadAssetFile(const std::filesystem::path& path) {
  auto file = AssetFile::Open(path);
  if (!file) return std::nullopt;
  return file->ReadAll();
}

bool AssetFileExists(const std::filesystem::path& path) { return AssetFile::Open(path).has_value(); }

std::filesystem::path DefaultAssetRoot() {
  // A variable set to nothing counts as unset.
  if (const char* dir = std::getenv("WUMBLES_ASSET_DIR"); dir && *dir) return dir;
  return ShippedAssetRoot();
}

}  // namespace platform
