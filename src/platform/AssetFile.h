#pragma once
// The one way the game reads its shipped files (tables, models, pictures,
// sounds, fonts): SDL's own file I/O, so that the same code reads a folder on
// a desktop and the application package on a phone, where a relative path
// names a file inside the package.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct SDL_RWops;

namespace platform {

// One open file, read at any offset; closed when it goes.
class AssetFile {
 public:
  // Nothing when the file cannot be opened (missing, a folder, no access).
  [[nodiscard]] static std::optional<AssetFile> Open(const std::filesystem::path& path);

  AssetFile(AssetFile&& other) noexcept : rw(other.rw), size(other.size) { other.rw = nullptr; }
  AssetFile& operator=(AssetFile&& other) noexcept;
  AssetFile(const AssetFile&) = delete;
  AssetFile& operator=(const AssetFile&) = delete;
  ~AssetFile();

  // In bytes.
  [[nodiscard]] int64_t Size() const { return size; }
  // Reads up to count bytes from offset into out; the number read.
  size_t ReadAt(int64_t offset, void* out, size_t count);
  // The whole file; nothing when a read fails part way.
  [[nodiscard]] std::optional<std::string> ReadAll();

 private:
  AssetFile(SDL_RWops* rw, int64_t size) : rw(rw), size(size) {}
  SDL_RWops* rw;
  int64_t size;
};

// The whole file at path (as Resources resolves it, or any absolute path);
// nothing when it cannot be opened or read. Safe on worker threads.
[[nodiscard]] std::optional<std::string> ReadAssetFile(const std::filesystem::path& path);

// True when path names a file that ReadAssetFile could open.
[[nodiscard]] bool AssetFileExists(const std::filesystem::path& path);

// The folder of the game's assets when nothing says otherwise: the
// WUMBLES_ASSET_DIR environment variable when set, else where this target
// ships them (see ShippedAssetRoot); empty when none is found.
[[nodiscard]] std::filesystem::path DefaultAssetRoot();

}  // namespace platform
