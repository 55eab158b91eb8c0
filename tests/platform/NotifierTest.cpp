// The platform's reminders: shown when their time comes, one at a time,
// gone when cancelled; the desktop's, on a machine without a notification
// service, say so once and the game goes on.

#include "platform/Log.h"
#include "platform/Notifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

using namespace platform;

namespace notifier_test {

constexpr int64_t kSecond = 10000000;

TEST(Notifier, ShowsEachNoticeWhenItsTimeComes) {
  Notifier n;
  n.Schedule({{300 * kSecond, "t", "later"}, {100 * kSecond, "t", "first"}, {200 * kSecond, "t", "second"}});
  ASSERT_EQ(n.Pending().size(), 3u);
  EXPECT_EQ(n.Pending()[0].body, "first");  // earliest first, whatever the order given
  n.Pump(99 * kSecond);
  EXPECT_TRUE(n.Shown().empty());
  n.Pump(100 * kSecond);
  ASSERT_EQ(n.Shown().size(), 1u);
  EXPECT_EQ(n.Shown()[0].body, "first");
  // A clock that jumps past two: only the later of them is shown.
  n.Pump(250 * kSecond * 2);
  ASSERT_EQ(n.Shown().size(), 2u);
  EXPECT_EQ(n.Shown()[1].body, "later");
  EXPECT_TRUE(n.Pending().empty());
}

TEST(Notifier, ANewPlanReplacesTheOldAndCancelDropsIt) {
  Notifier n;
  n.Schedule({{100 * kSecond, "t", "old"}});
  n.Schedule({{200 * kSecond, "t", "new"}});
  ASSERT_EQ(n.Pending().size(), 1u);
  EXPECT_EQ(n.Pending()[0].body, "new");
  n.CancelAll();
  n.Pump(1000 * kSecond);
  EXPECT_TRUE(n.Shown().empty());
}

// Unsets an environment variable for the test's length.
class Unset {
 public:
  explicit Unset(const char* name) : name(name) {
    if (const char* v = std::getenv(name)) saved = v;
    ::unsetenv(name);
  }
  ~Unset() {
    if (saved) ::setenv(name, saved->c_str(), 1);
  }
  Unset(const Unset&) = delete;
  Unset& operator=(const Unset&) = delete;

 private:
  const char* name;
  std::optional<std::string> saved;
};

TEST(Notifier, TheDesktopsWithoutAServiceSaysSoOnce) {
  // No session bus to reach, and no display to start one from.
  const Unset bus("DBUS_SESSION_BUS_ADDRESS"), x("DISPLAY"), wayland("WAYLAND_DISPLAY");
  LogCapture log;
  auto n = MakeSystemNotifier();
  n->Schedule({{100 * kSecond, "Wumbles", "one"}, {5000 * kSecond, "Wumbles", "two"}});
  n->Pump(100 * kSecond);
  n->Pump(5000 * kSecond);
  const auto told = std::count_if(log.Lines().begin(), log.Lines().end(), [](const LogLine& l) {
    return l.level == LogLevel::Warning && l.text.starts_with("Reminders are not shown");
  });
  EXPECT_EQ(told, 1);
  EXPECT_EQ(n->Shown().size(), 2u);
  n->CancelAll();
}

}  // namespace notifier_test
