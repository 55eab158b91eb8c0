#pragma once
// The one logger of the game. Lines go to spdlog (stderr) and to any capture
// sinks that tests install; the text of a line is never changed on the way.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // The debug switch: when off, nothing is logged at any level.
  static void SetEnabled(bool enabled);
  [[nodiscard]] static bool IsEnabled();

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);

  template <typename... Args>
  static void Infof(fmt::format_string<Args...> f, Args&&... args) {
    Info(fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
    Warning(fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
    Error(fmt::format(f, std::forward<Args>(args)...));
  }

  // A problem the player should hear of even without the debug switch (an
  // asset that is missing or broken): said once per text on stderr as
  // "wumbles: text", or logged at its level while logging is on.
  static void Notice(std::string_view text, LogLevel level = LogLevel::Error);

  // Lines also go to stderr unless silenced (tests silence the console and
  // read their capture instead).
  static void SetConsole(bool on);

  using Sink = std::function<void(const LogLine&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

 private:
  static void Write(LogLevel level, std::string_view text);
};

// Records every line logged while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] const std::vector<LogLine>& Lines() const { return lines; }
  [[nodiscard]] bool Contains(std::string_view text) const;
  [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
  [[nodiscard]] int Count(std::string_view text) const;
  void Clear() { lines.clear(); }

 private:
  int sinkId;
  std::vector<LogLine> lines;
};

}  // namespace platform
