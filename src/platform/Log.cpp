/*
 * Sends log lines to a stderr console and to registered sinks, both through Write, which drops
 * everything while logging is off. Notice then prints to stderr itself, once per text. The static
 * methods share one LogState, whose mutex covers the set of notices and not the sinks or switches.
 * LogCapture is a sink that keeps lines and finds them by exact text.
 */
#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace platform {
namespace {

struct LogState {
  bool enabled = true;
  bool console = true;
  int nextSinkId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
  std::shared_ptr<spdlog::logger> logger;
  // Notices already said on stderr (models load on workers too).
  std::mutex noticeLock;
  std::set<std::string, std::less<>> noticed;

  spdlog::logger& Console() {
    // Made on the first console line and then kept, because spdlog refuses a second logger
    // registered under the same name.
    if (!logger) {
      logger = spdlog::stderr_color_mt("wumbles");
      logger->set_pattern("%^[%L]%$ %v");
    }
    return *logger;
  }
};

LogState& State() {
  // Built on first use, so logging also works from the initialisers of other statics.
  static LogState state;
  return state;
}

}  // namespace

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::IsEnabled() { return State().enabled; }
void Log::SetConsole(bool on) { State().console = on; }

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Notice(std::string_view text, LogLevel level) {
  auto& s = State();
  if (s.enabled) {
    Write(level, text);
    return;
  }
  const std::lock_guard guard(s.noticeLock);
  if (!s.noticed.emplace(text).second) return;
  // The length is passed along because a string_view need not end in a null character.
  std::fprintf(stderr, "wumbles: %.*s\n", static_cast<int>(text.size()), text.data());
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  // Ids are not reused, so removing a sink twice does nothing the second time.
  const int id = s.nextSinkId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  if (!s.enabled) return;
  if (s.console) {
    switch (level) {
      case LogLevel::Info:
        // Passed as an argument rather than as the format, so braces in the text print as they
        // are.
        s.Console().info("{}", text);
        break;
      case LogLevel::Warning:
        s.Console().warn("{}", text);
        break;
      case LogLevel::Error:
        s.Console().error("{}", text);
        break;
    }
  }
  if (s.sinks.empty()) return;
  const LogLine line{level, std::string(text)};
  // A sink may remove itself while we deliver, so walk a copy.
  const auto sinks = s.sinks;
  for (const auto& [id, sink] : sinks) sink(line);
}

// The sink holds this, so the destructor has to remove it before the capture is gone.
LogCapture::LogCapture() : sinkId(Log::AddSink([this](const LogLine& line) { lines.push_back(line); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& l) { return l.level == level && l.text == text; });
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace platform
