#pragma once
// The device the game runs on: its clocks, language, version, browser, quit
// and vibration. The real device reads the system; the virtual one is driven
// by the runner (headless runs, tests) so that time is exactly repeatable.

#include "platform/Ticks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class SystemLanguage { Japanese, English, ChineseTraditional, ChineseSimplified, Chinese, Other };

// "ja", "ja-JP", "en_US.UTF-8", "zh-TW", "zh-Hant", "zh_CN", "zh", "fr" ...
// Taiwan, Hong Kong and Macau and the Hant script mean Traditional; any other
// region or the Hans script Simplified; "zh" alone is the undivided Chinese.
[[nodiscard]] SystemLanguage SystemLanguageFromTag(std::string_view tag);
[[nodiscard]] const char* SystemLanguageName(SystemLanguage language);

class Clock {
 public:
  virtual ~Clock() = default;
  // The UTC "now" in ticks.
  [[nodiscard]] virtual int64_t UtcNowTicks() const = 0;
  // Local offset from UTC in seconds at the current instant.
  [[nodiscard]] virtual int UtcOffsetSeconds() const = 0;
  // Called by the engine every frame with the frame's real (unscaled) seconds.
  virtual void Advance(double /*seconds*/) {}

  [[nodiscard]] DateTime LocalNow() const {
    return DateTimeFromTicks(UtcNowTicks() + int64_t{UtcOffsetSeconds()} * TICKS_PER_SECOND);
  }
  [[nodiscard]] DateTime UtcNow() const { return DateTimeFromTicks(UtcNowTicks()); }
};

// The operating system's wall clock.
class SystemClock final : public Clock {
 public:
  [[nodiscard]] int64_t UtcNowTicks() const override;
  [[nodiscard]] int UtcOffsetSeconds() const override;
};

// A clock that moves only with the game's frames and with explicit jumps.
// It stays within the years 1970 to 9999: a start outside them is moved to
// the nearer end, and a jump past either end stops there.
class VirtualClock final : public Clock {
 public:
  VirtualClock(int64_t utcTicks, int offsetSeconds)
      : base(ClampClockTicks(utcTicks)), offset(offsetSeconds) {}
  [[nodiscard]] int64_t UtcNowTicks() const override;
  [[nodiscard]] int UtcOffsetSeconds() const override { return offset; }
  void Advance(double seconds) override;
  void Jump(double seconds) { Advance(seconds); }
  void Set(int64_t utcTicks) {
    base = ClampClockTicks(utcTicks);
    elapsed = 0;
  }

 private:
  // Frames of 1/60 s are not whole ticks: keep the exact sum of seconds and
  // round once, so that 60 frames make exactly one second.
  int64_t base;
  int offset;
  double elapsed = 0;
};

class Device {
 public:
  virtual ~Device() = default;

  [[nodiscard]] virtual SystemLanguage Language() const = 0;
  [[nodiscard]] virtual std::string AppVersion() const = 0;
  // Opens an http or https address in the browser; anything else is refused
  // (logged) and false is returned.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual void Vibrate(int milliseconds) = 0;
  virtual void HapticFeedback() = 0;
  // Asks the app to close at the end of the frame.
  virtual void Quit() = 0;
  [[nodiscard]] virtual bool QuitRequested() const = 0;
};

// Only http:// and https:// addresses with a host are opened.
[[nodiscard]] bool IsWebAddress(std::string_view url);

// The device SDL gives on every target: opens addresses with the system's
// opener (no shell), vibrates through SDL's haptics. In headless runs it
// opens nothing and logs the address and the vibrations.
class DesktopDevice final : public Device {
 public:
  DesktopDevice(SystemLanguage language, bool headless) : language(language), headless(headless) {}
  [[nodiscard]] SystemLanguage Language() const override { return language; }
  [[nodiscard]] std::string AppVersion() const override;
  bool OpenURL(const std::string& url) override;
  void Vibrate(int milliseconds) override;
  void HapticFeedback() override;
  void Quit() override { quit = true; }
  [[nodiscard]] bool QuitRequested() const override { return quit; }

  // The language the operating system is set to (preferred locales, then
  // LC_ALL / LC_MESSAGES / LANG).
  [[nodiscard]] static SystemLanguage DetectLanguage();

 private:
  SystemLanguage language;
  bool headless;
  bool quit = false;
};

// Records what the game asked of the device.
class FakeDevice final : public Device {
 public:
  SystemLanguage language = SystemLanguage::Japanese;
  std::string version = "1.0.0";
  std::vector<std::string> openedUrls;
  std::vector<int> vibrations;
  int haptics = 0;
  bool quit = false;

  [[nodiscard]] SystemLanguage Language() const override { return language; }
  [[nodiscard]] std::string AppVersion() const override { return version; }
  bool OpenURL(const std::string& url) override;
  void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
  void HapticFeedback() override { ++haptics; }
  void Quit() override { quit = true; }
  [[nodiscard]] bool QuitRequested() const override { return quit; }
};

}  // namespace platform
