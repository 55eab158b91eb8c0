#pragma once
// The real game binary run as a child process, headless, on a save folder of
// its own: start it, wait for it or kill it, read its log, its dumps and the
// save it leaves behind.

#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace faults {

namespace fs = std::filesystem;

// The device clock of a run: ten in the morning, local time, so that no
// night or morning message opens over the room.
inline std::string MorningOf(int dayOfJanuary) {
  char text[40];
  std::snprintf(text, sizeof text, "2027-01-%02dT10:00:00+09:00", dayOfJanuary);
  return text;
}

// What a child does to itself before the game starts in it (lower a limit,
// become another user); it runs after the log is open.
using ChildSetup = std::function<void()>;

// A running game; its standard output and error go to one log file.
class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& args, const fs::path& logFile, const ChildSetup& setup = {})
      : log(logFile) {
    std::vector<std::string> argv{WUMBLES_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    pid = fork();
    if (pid == 0) {
      const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
      }
      if (setup) setup();
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
  }
  ~GameProcess() {
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      (void)Wait();
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  [[nodiscard]] bool Started() const { return pid > 0; }

  // Waits for the end; the raw wait status.
  int Wait() {
    if (!reaped) {
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      reaped = true;
    }
    return status;
  }
  // Still running (not yet reaped and not ended).
  bool Running() {
    if (reaped) return false;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) reaped = true;
    return !reaped;
  }
  // SIGKILL if still running; true when it was killed by it.
  bool Kill() {
    if (Running()) kill(pid, SIGKILL);
    const int s = Wait();
    return WIFSIGNALED(s) && WTERMSIG(s) == SIGKILL;
  }

  [[nodiscard]] std::string Log() const {
    std::ifstream in(log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  pid_t pid = -1;
  int status = 0;
  bool reaped = false;
  fs::path log;
};

// Runs the game to its end; the exit code, or -signal when a signal ended it.
inline int RunGame(const std::vector<std::string>& args, const fs::path& logFile,
                   const ChildSetup& setup = {}) {
  GameProcess game(args, logFile, setup);
  const int s = game.Wait();
  if (WIFEXITED(s)) return WEXITSTATUS(s);
  return WIFSIGNALED(s) ? -WTERMSIG(s) : -1000;
}

// A game that plays the script lines it is sent (--script -) and answers
// each; its standard error goes to a log file.
class InteractiveGame {
 public:
  InteractiveGame(std::vector<std::string> args, const fs::path& logFile, const ChildSetup& setup = {})
      : log(logFile) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    std::vector<std::string> argv{WUMBLES_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--script");
    argv.push_back("-");
    pid = fork();
    if (pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2);
      for (int f : {in[0], in[1], out[0], out[1], fd}) close(f);
      if (setup) setup();
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toGame = fdopen(in[1], "w");
    fromGame = fdopen(out[0], "r");
  }
  // A game still running is killed, before its input ends (at the end of
  // its input it would quit by itself, through its quit hooks).
  ~InteractiveGame() {
    if (pid > 0 && !reaped) kill(pid, SIGKILL);
    if (toGame) fclose(toGame);
    if (fromGame) fclose(fromGame);
    toGame = fromGame = nullptr;  // closed once: the wait closes what is still named here
    if (pid > 0 && !reaped) (void)Wait();
  }
  InteractiveGame(const InteractiveGame&) = delete;
  InteractiveGame& operator=(const InteractiveGame&) = delete;

  // Sends one line; the answer ("@ ok", "@ error ...", "@ {dump}"), or
  // empty when the game has gone.
  std::string Send(const std::string& line) {
    if (!toGame || !fromGame) return {};
    std::fprintf(toGame, "%s\n", line.c_str());
    std::fflush(toGame);
    std::string answer;
    for (int c; (c = std::fgetc(fromGame)) != EOF;) {
      if (c != '\n') {
        answer += static_cast<char>(c);
        continue;
      }
      if (answer.rfind("@ ", 0) == 0) return answer;
      answer.clear();  // anything else the game printed
    }
    return {};
  }
  // The state dump as it is now.
  nlohmann::json Dump() {
    const std::string answer = Send("dump -");
    if (answer.size() < 2) return {};
    auto j = nlohmann::json::parse(answer.substr(2), nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j;
  }
  // Ends the standard input and waits; the exit code, or -signal.
  int Finish() {
    if (toGame) fclose(toGame);
    toGame = nullptr;
    if (!reaped) {
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      reaped = true;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
  }
  [[nodiscard]] std::string Log() const {
    std::ifstream in(log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  int Wait() { return Finish(); }
  pid_t pid = -1;
  int status = 0;
  bool reaped = false;
  FILE* toGame = nullptr;
  FILE* fromGame = nullptr;
  fs::path log;
};

// The arguments of a headless run on a save folder with a script.
inline std::vector<std::string> HeadlessArgs(const fs::path& dataDir, const fs::path& script, uint64_t seed,
                                             const std::string& clock, const std::string& scene = "") {
  std::vector<std::string> args{"--headless", "--debug",      "--data-dir", dataDir.string(),
                                "--clock",    clock,          "--seed",     std::to_string(seed),
                                "--script",   script.string()};
  if (!scene.empty()) {
    args.push_back("--scene");
    args.push_back(scene);
  }
  return args;
}

// A dump file; empty when it is missing or not complete JSON (a run killed
// while writing it).
inline std::optional<nlohmann::json> ReadDump(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("store")) return std::nullopt;
  return j;
}

inline void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of its own under the temporary directory, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& what) {
    path = fs::temp_directory_path() / ("wumbles-" + what + "-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  fs::path path;
};

// Writes keys into the save of a folder, in the game's own store format.
inline void SeedSave(const fs::path& dataDir,
                     const std::vector<std::pair<std::string, platform::StoreValue>>& values) {
  auto store = platform::SqliteSettingsStore::Open((dataDir / "settings.db").string());
  ASSERT_TRUE(store);
  for (const auto& [key, value] : values) {
    if (const auto* i = std::get_if<int32_t>(&value)) store->SetInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store->SetFloat(key, *f);
    if (const auto* t = std::get_if<std::string>(&value)) store->SetString(key, *t);
  }
  ASSERT_TRUE(store->Save());
}

}  // namespace faults
