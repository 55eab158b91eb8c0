// The Android build: the assets are packed into the application package
// (android/app/build.gradle puts them under its assets/assets/ folder), and
// the save lives in the app's internal storage.

#include "platform/Platform.h"

#include <SDL.h>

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

std::optional<fs::path> EarlierSaveFolder(const fs::path& /*saveFolder*/) { return std::nullopt; }

}  // namespace platform
