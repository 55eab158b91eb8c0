/*
 * Finds the pictures folder from three sources in turn: the variable's value, the user-dirs file,
 * then a fixed name under home. DesktopPicturesFolder reads the file into memory and hands its
 * text to ParseUserDir, which touches no files and works line by line. A line that can't be read
 * is skipped, so the result falls back to an earlier line for the key or to the default.
 */
#include "platform/XdgUserDirs.h"

#include <fstream>
#include <sstream>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<fs::path> ParseUserDir(std::string_view text, std::string_view key, const fs::path& home) {
  std::optional<fs::path> found;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A longer key that starts with this one passes here, but the '=' test below drops it, because
    // more of its name follows.
    if (line.empty() || line.front() == '#' || !line.starts_with(key)) continue;
    line = Trim(line.substr(key.size()));
    if (line.empty() || line.front() != '=') continue;
    line = Trim(line.substr(1));
    // The value is quoted; backslashes escape the next character.
    if (line.size() < 2 || line.front() != '"') continue;
    std::string value;
    bool closed = false;
    for (size_t i = 1; i < line.size(); ++i) {
      // An escaped quote is added as a plain character and does not end the value. Text after the
      // closing quote is ignored.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    fs::path folder;
    // Clearing found also cancels a folder given by an earlier line.
    if (value == "$HOME" || value == "$HOME/") {
      found.reset();  // the home folder itself: switched off
      continue;
    }
    if (value.starts_with("$HOME/")) {
      // Skips the six characters of "$HOME/": with home /home/u, "$HOME/Art" gives /home/u/Art.
      folder = home / value.substr(6);
    } else if (!value.empty() && value.front() == '/') {
      folder = value;
    } else {
      continue;
    }
    found = folder.lexically_normal();  // the last line for the key wins
  }
  return found;
}

fs::path DesktopPicturesFolder(const fs::path& home, const fs::path& configHome,
                               const char* picturesVariable) {
  if (picturesVariable && picturesVariable[0] == '/') return fs::path(picturesVariable).lexically_normal();
  const fs::path config =
      (configHome.empty() || !configHome.is_absolute() ? home / ".config" : configHome) / "user-dirs.dirs";
  // Binary mode leaves any '\r' in place, and Trim removes it at the line's end.
  std::ifstream in(config, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    if (auto folder = ParseUserDir(text.str(), "XDG_PICTURES_DIR", home)) return *folder;
  }
  return home / "Pictures";
}

}  // namespace platform
