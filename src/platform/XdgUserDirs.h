#pragma once
// The desktop's named user folders as xdg-user-dirs keeps them: the lines of
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), such as
//   XDG_PICTURES_DIR="$HOME/Pictures"
// Only the desktop build reads them (PlatformLinux.cpp); the reading itself
// is plain text work and is tested everywhere.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder that `text` (the file's contents) gives for key
// ("XDG_PICTURES_DIR"), with "$HOME" replaced by home; nothing when the key
// is missing, its value is neither absolute nor under "$HOME", or it names
// the home folder itself (which the tools take for "switched off").
[[nodiscard]] std::optional<std::filesystem::path> ParseUserDir(std::string_view text, std::string_view key,
                                                                const std::filesystem::path& home);

// The pictures folder as a desktop session would find it: $XDG_PICTURES_DIR
// when set to an absolute path, else the user-dirs file under configHome
// (empty: home/.config), else home/Pictures.
[[nodiscard]] std::filesystem::path DesktopPicturesFolder(const std::filesystem::path& home,
                                                          const std::filesystem::path& configHome,
                                                          const char* picturesVariable);

}  // namespace platform
