// The iOS build: the assets are copied into the app bundle's resources
// (cmake/ios.cmake), and the save lives in the app's Application Support
// folder, which the system backs up.

#include "platform/Platform.h"

#include <SDL.h>

#include <system_error>

namespace platform {
namespace fs = std::filesystem;

fs::path ShippedAssetRoot() {
  // SDL's base path is the bundle's resource folder.
  char* base = SDL_GetBasePath();
  if (!base) return {};
  const fs::path folder = fs::path(base) / "assets";
  SDL_free(base);
  std::error_code ec;
  return fs::is_directory(folder / "tables", ec) ? folder : fs::path();
}

std::optional<fs::path> SaveFolder(std::string& error) {
  char* path = SDL_GetPrefPath("", "wumbles");
  if (!path) {
    error = SDL_GetError();
    return std::nullopt;
  }
  fs::path folder(path);
  SDL_free(path);
  return folder;
}

void TuneAllocator() {}

std::optional<fs::path> CacheFolder() {
  // A folder of its own beside the save.
  std::string error;
  const auto save = SaveFolder(error);
  if (!save) return std::nullopt;
  std::error_code ec;
  const fs::path folder = *save / "cache";
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  return folder;
}

std::optional<fs::path> EarlierSaveFolder(const fs::path& /*saveFolder*/) { return std::nullopt; }

std::optional<fs::path> PicturesFolder(std::string& error) {
  // A folder beside the save, which the Files app lists when the bundle
  // shares its documents; the photo library itself needs the system's
  // picture API, which the game does not use.
  char* path = SDL_GetPrefPath("", "wumbles");
  if (!path) {
    error = SDL_GetError();
    return std::nullopt;
  }
  fs::path folder = fs::path(path) / "Pictures";
  SDL_free(path);
  return folder;
}

}  // namespace platform
