#pragma once
// Reminders the system shows the player while the game is not in front.
// The game plans them when it goes to the background and cancels them when
// it comes back. Each target has its own notifier (NotifierLinux.cpp for
// the desktop through the desktop's notification service, NotifierAndroid.cpp,
// NotifierIOS.cpp); this base keeps the plan and shows nothing, which is
// what headless runs and tests use.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Notice {
  int64_t utcTicks = 0;  // when to show it: UTC ticks of 100 ns since year 1
  std::string title;
  std::string body;
  bool operator==(const Notice&) const = default;
};

class Notifier {
 public:
  virtual ~Notifier() = default;

  // Replaces every notice planned before with these. Main thread.
  virtual void Schedule(std::vector<Notice> notices);
  // Drops every planned notice and takes down those still shown.
  virtual void CancelAll();
  // Shows the planned notices whose time has come. Called by the runner's
  // loop, which keeps going (without game frames) while the game is in the
  // background; targets whose system shows them on time itself need not.
  void Pump(int64_t nowUtcTicks);

  [[nodiscard]] const std::vector<Notice>& Pending() const { return pending; }
  // Every notice shown so far, oldest first.
  [[nodiscard]] const std::vector<Notice>& Shown() const { return shown; }

 protected:
  // Puts one notice on the screen (the base shows nothing).
  virtual void Show(const Notice& /*notice*/) {}

 private:
  std::vector<Notice> pending;  // earliest first
  std::vector<Notice> shown;
};

// The notifier of the target the game is built for.
[[nodiscard]] std::unique_ptr<Notifier> MakeSystemNotifier();

}  // namespace platform
