#pragma once
// What differs between the targets the game is built for: where its assets
// ship, where the player's save lives and where the player's pictures go. Each target has one source file
// that answers these (PlatformLinux.cpp for the desktop, PlatformAndroid.cpp,
// PlatformIOS.cpp); the build compiles the one for its target. Everything
// else about files, windows, input and the browser goes through SDL and is
// the same everywhere.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The folder the game's assets ship in, as this target packs them; empty when
// none is found. A relative folder is read from the application package.
[[nodiscard]] std::filesystem::path ShippedAssetRoot();

// The folder the player's save lives in, made when missing; nothing, with
// why in error, when the system gives none.
[[nodiscard]] std::optional<std::filesystem::path> SaveFolder(std::string& error);

// Called first in main, before any thread starts: sets the C library's
// allocator up for a game whose GL driver may run a dozen threads of its own
// (a software rasteriser does), so that their allocations share one heap
// instead of each keeping megabytes of its own. Nothing where the system's
// allocator needs no such help.
void TuneAllocator();

// The folder for things the game can make again (its compiled shader
// programs), made when missing; nothing when the system gives none. The
// system may empty it at any time.
[[nodiscard]] std::optional<std::filesystem::path> CacheFolder();

// Where earlier versions of the game kept the save when that differs from
// SaveFolder (the desktop once doubled the folder's name); nothing elsewhere.
// Looking does not make the folder.
[[nodiscard]] std::optional<std::filesystem::path> EarlierSaveFolder(const std::filesystem::path& saveFolder);

// The system's folder for the player's own pictures (the desktop's XDG
// pictures folder, the phone's pictures folder of the app); nothing, with
// why in error, when the system gives none. Looking does not make it.
[[nodiscard]] std::optional<std::filesystem::path> PicturesFolder(std::string& error);

}  // namespace platform
