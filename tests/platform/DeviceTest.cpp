// The real device's browser: only web addresses reach the system's opener.

#include "platform/Device.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// A device with a window refuses anything but http and https before it asks
// SDL to open it: a file, a script or an address that would split into two.
TEST(DesktopDeviceBrowser, RefusesWhatIsNoWebAddressBeforeTheSystemSeesIt) {
  LogCapture log;
  DesktopDevice device(SystemLanguage::English, /*headless=*/false);
  for (const std::string url : {"file:///etc/passwd", "javascript:alert(1)", "xdg-open", "https://",
                                "http://a b", "https://example.org/\n--help", ""}) {
    SCOPED_TRACE(url);
    log.Clear();
    EXPECT_FALSE(device.OpenURL(url));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OpenURL: refused a non-web address \"" + url + "\""));
  }
}

// A headless run opens nothing and says what it would have opened.
TEST(DesktopDeviceBrowser, AHeadlessRunOnlyLogsTheAddress) {
  LogCapture log;
  DesktopDevice device(SystemLanguage::English, /*headless=*/true);
  EXPECT_TRUE(device.OpenURL("https://example.org/news"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenURL: https://example.org/news"));
  EXPECT_FALSE(device.OpenURL("ftp://example.org/"));
}

}  // namespace
