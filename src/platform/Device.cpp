/*
 * Turns language tags, clock readings and web addresses into the forms the game works with, and
 * carries out, logs or records what is asked of a device. Language detection feeds SDL's preferred
 * locale or an environment variable through one tag parser. Both clocks pass their UTC ticks
 * through the same clamp, and both devices test an address with the same check before acting on
 * it.
 */
#include "platform/Device.h"

#include "platform/Log.h"
#include "platform/audio/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace platform {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

SystemLanguage SystemLanguageFromTag(std::string_view tag) {
  std::string t = Lower(tag);
  // Drop an encoding or modifier: "en_US.UTF-8", "de_DE@euro".
  if (auto cut = t.find_first_of(".@"); cut != std::string::npos) t.resize(cut);
  std::replace(t.begin(), t.end(), '_', '-');
  // Both spellings split alike by now: "zh_TW.UTF-8" has become "zh-tw", and its language part is
  // "zh".
  const std::string lang = t.substr(0, t.find('-'));
  if (lang == "ja") return SystemLanguage::Japanese;
  if (lang == "en" || lang == "c" || lang == "posix") return SystemLanguage::English;
  if (lang == "zh") {
    const auto has = [&](std::string_view part) {
      return t.find(std::string("-") + std::string(part)) != std::string::npos;
    };
    // The Traditional marks must be tested first: the length test below takes any longer tag, so
    // "zh-tw" would otherwise come out Simplified, as "zh-sg" does.
    if (has("hant") || has("tw") || has("hk") || has("mo")) return SystemLanguage::ChineseTraditional;
    if (has("hans") || t.size() > 2) return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  return SystemLanguage::Other;
}

const char* SystemLanguageName(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Japanese:
      return "Japanese";
    case SystemLanguage::English:
      return "English";
    case SystemLanguage::ChineseTraditional:
      return "ChineseTraditional";
    case SystemLanguage::ChineseSimplified:
      return "ChineseSimplified";
    case SystemLanguage::Chinese:
      return "Chinese";
    case SystemLanguage::Other:
      return "Other";
  }
  return "Other";
}

int64_t SystemClock::UtcNowTicks() const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // A tick is 100 nanoseconds, so one second, 1,000,000,000 ns, adds 10,000,000 ticks to the
  // epoch's.
  return ClampClockTicks(UNIX_EPOCH_TICKS +
                         std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100);
}

int SystemClock::UtcOffsetSeconds() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Seconds east of UTC with daylight saving included, such as 32400 for UTC+9.
  return static_cast<int>(local.tm_gmtoff);
}

int64_t VirtualClock::UtcNowTicks() const {
  return ClampClockTicks(base + std::llround(elapsed * static_cast<double>(TICKS_PER_SECOND)));
}

void VirtualClock::Advance(double seconds) {
  // A NaN would pass through std::clamp and stay in the sum through every later frame.
  if (std::isnan(seconds)) return;
  // Held in seconds from the start so that the sum in ticks cannot overflow.
  const double perSecond = static_cast<double>(TICKS_PER_SECOND);
  // base is already within the limits, so lowest is at most 0 and highest at least 0, which keeps
  // the bounds in the order std::clamp requires. A negative step moves the clock back.
  const double lowest = static_cast<double>(MIN_CLOCK_TICKS - base) / perSecond;
  const double highest = static_cast<double>(MAX_CLOCK_TICKS - base) / perSecond;
  elapsed = std::clamp(elapsed + seconds, lowest, highest);
}

bool IsWebAddress(std::string_view url) {
  const std::string lower = Lower(url.substr(0, 8));
  size_t hostStart = 0;
  if (lower.starts_with("https://"))
    hostStart = 8;
  else if (lower.starts_with("http://"))
    hostStart = 7;
  else
    return false;
  if (url.size() <= hostStart) return false;
  // No control characters or blanks anywhere: the address goes to another
  // program as one argument and must stay one address.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

std::string DesktopDevice::AppVersion() const { return WUMBLES_VERSION; }

bool DesktopDevice::OpenURL(const std::string& url) {
  // Tested ahead of the headless branch, so a headless run refuses the same addresses as a real
  // one.
  if (!IsWebAddress(url)) {
    Log::Errorf("OpenURL: refused a non-web address \"{}\"", url);
    return false;
  }
  if (headless) {
    Log::Infof("OpenURL: {}", url);
    return true;
  }
  // The system's own opener (xdg-open on a desktop, an intent on Android,
  // UIApplication on iOS); SDL hands it the address as one argument, with no
  // shell, and leaves no child process of ours behind.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Errorf("OpenURL: could not start the browser for {} ({})", url, SDL_GetError());
    return false;
  }
  return true;
}

void DesktopDevice::Vibrate(int milliseconds) {
  if (headless)
    Log::Infof("Vibrate: {} ms", milliseconds);
  else
    VibrateWithHaptics(milliseconds);
}

void DesktopDevice::HapticFeedback() {
  if (headless) Log::Info("HapticFeedback");
}

SystemLanguage DesktopDevice::DetectLanguage() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    SystemLanguage found = SystemLanguage::Other;
    bool any = false;
    // The first entry is the most preferred one. If it names a language the answer stands, even
    // when that is Other: "fr" does not fall through to the variables.
    if (locales[0].language) {
      std::string tag = locales[0].language;
      if (locales[0].country) tag += std::string("-") + locales[0].country;
      found = SystemLanguageFromTag(tag);
      any = true;
    }
    SDL_free(locales);
    if (any) return found;
  }
  // The first variable that is set and not empty decides, in POSIX order of precedence.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) return SystemLanguageFromTag(v);
  }
  return SystemLanguage::English;
}

bool FakeDevice::OpenURL(const std::string& url) {
  // A refused address leaves no entry in openedUrls.
  if (!IsWebAddress(url)) return false;
  openedUrls.push_back(url);
  return true;
}

}  // namespace platform
