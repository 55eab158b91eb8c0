// The desktop build (Linux): assets in the install prefix or next to the
// program, the save in the XDG data folder, pictures in the XDG pictures folder.

#include "platform/Platform.h"
#include "platform/XdgUserDirs.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

fs::path ShippedAssetRoot() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  const fs::path dir(base);
  SDL_free(base);
  // An installed game finds them in the prefix's data folder beside its bin/
  // folder; an unpacked or build-tree game next to itself (the build links
  // the source tree's assets there). The source tree is never looked for.
  std::error_code ec;
  for (const fs::path& candidate : {dir / WUMBLES_INSTALLED_ASSETS, dir / "assets"}) {
    const fs::path folder = candidate.lexically_normal();
    if (fs::is_directory(folder / "tables", ec)) return folder;
  }
  return {};
}

std::optional<fs::path> SaveFolder(std::string& error) {
  // With no organisation, SDL gives $XDG_DATA_HOME/wumbles/ (or
  // ~/.local/share/wumbles/) and makes it.
  char* path = SDL_GetPrefPath("", "wumbles");
  if (!path) {
    error = SDL_GetError();
    return std::nullopt;
  }
  fs::path folder(path);
  SDL_free(path);
  return folder;
}

void TuneAllocator() {
#ifdef __GLIBC__
  // glibc gives every thread that allocates an arena of its own (up to eight
  // per core), each holding freed memory back: with llvmpipe's threads that
  // is about 9 MiB more at the title than one shared heap. The threads
  // allocate little while they draw, so sharing costs no time.
  mallopt(M_ARENA_MAX, 1);
#endif
}

std::optional<fs::path> CacheFolder() {
  // $XDG_CACHE_HOME/wumbles/, or ~/.cache/wumbles/.
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = fs::path(home) / ".cache";
  else
    return std::nullopt;
  std::error_code ec;
  const fs::path folder = base / "wumbles";
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  return folder;
}

std::optional<fs::path> EarlierSaveFolder(const fs::path& saveFolder) {
  // Earlier versions named both the organisation and the game "wumbles".
  return saveFolder / "wumbles";
}

std::optional<fs::path> PicturesFolder(std::string& error) {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    error = "HOME is not set to a folder";
    return std::nullopt;
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return DesktopPicturesFolder(home, config ? fs::path(config) : fs::path(), std::getenv("XDG_PICTURES_DIR"));
}

}  // namespace platform
