#pragma once
// Where the game's online content lives and which pages its buttons open:
// read from assets/online/content.json at start-up, the server overridable
// from the command line (--content-url), kept by the engine. An empty server
// switches the house adverts off without a request.

#include <cstddef>
#include <string>
#include <string_view>

struct OnlineSettings {
  // The game's folder on the maker's web server; ends with "/" (or is empty).
  std::string serverPath;
  std::string storePage;
  std::string homePage;
  std::string privacyPage;
  std::string tradePage;
  // Each request's time limit, and the most bytes a picture or a text file
  // (switch, count, link) may have.
  long timeoutSeconds = 15;
  size_t pictureMaxBytes = size_t{4} * 1024 * 1024;
  size_t textMaxBytes = size_t{64} * 1024;

  // The settings of a configuration file's text; on a fault, empty settings
  // (online content off) and error says what was wrong.
  [[nodiscard]] static OnlineSettings Parse(std::string_view json, std::string& error);
  // "" (off) or an http or https address, given a "/" at its end when it
  // has none; false when it is neither.
  [[nodiscard]] static bool NormaliseServer(std::string& path);
  // The engine's settings, or empty ones (off) when none were loaded.
  [[nodiscard]] static const OnlineSettings& Current();
};
