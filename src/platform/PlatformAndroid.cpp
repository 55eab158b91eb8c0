// The Android build: the assets are packed into the application package
// (android/app/build.gradle puts them under its assets/assets/ folder), and
// the save lives in the app's internal storage.

#include "platform/Platform.h"

#include <SDL.h>
#include <SDL_system.h>

#include <system_error>

namespace platform {
namespace fs = std::filesystem;

fs::path ShippedAssetRoot() {
  // A relative path: SDL_RWFromFile reads it from the package's assets.
  return "assets";
}

std::optional<fs::path> SaveFolder(std::string& error) {
  // The app's own internal storage; SDL ignores the names here.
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
  // The app's own pictures folder on the shared storage
  // (Android/data/<package>/files/Pictures), which needs no permission and
  // which the system's file manager shows.
  const char* external = SDL_AndroidGetExternalStoragePath();
  if (!external) {
    error = SDL_GetError();
    return std::nullopt;
  }
  return fs::path(external) / "Pictures";
}

}  // namespace platform
