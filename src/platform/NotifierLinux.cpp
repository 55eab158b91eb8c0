// The desktop's reminders: the desktop's notification service through
// libnotify, shown by the runner's loop while the game is in the background.
// A build without libnotify, or a desktop without the service, shows none
// and says so once in the log.
#include "platform/Log.h"
#include "platform/Notifier.h"

#if defined(WUMBLES_HAVE_LIBNOTIFY)
#include <libnotify/notify.h>
#endif

#include <fmt/format.h>

#include <string>

namespace platform {

namespace {

class DesktopNotifier final : public Notifier {
 public:
  ~DesktopNotifier() override {
#if defined(WUMBLES_HAVE_LIBNOTIFY)
    CloseShown();
    if (started) notify_uninit();
#endif
  }

  void CancelAll() override {
    Notifier::CancelAll();
#if defined(WUMBLES_HAVE_LIBNOTIFY)
    CloseShown();
#endif
  }

 protected:
  void Show(const Notice& notice) override {
#if defined(WUMBLES_HAVE_LIBNOTIFY)
    if (unavailable) return;
    if (!started && !(started = notify_init("wumbles"))) {
      Unavailable("libnotify cannot start");
      return;
    }
    NotifyNotification* n = notify_notification_new(notice.title.c_str(), notice.body.c_str(), nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
      Unavailable(error ? error->message : "no notification service");
      if (error) g_error_free(error);
      g_object_unref(n);
      return;
    }
    CloseShown();
    last = n;
#else
    (void)notice;
    if (!unavailable) Unavailable("this build has no libnotify");
#endif
  }

 private:
  void Unavailable(const std::string& why) {
    unavailable = true;
    // Said once, on the console too when the game's log is off.
    Log::Notice(
        fmt::format("Reminders are not shown: the desktop's notifications are not available ({})", why),
        LogLevel::Warning);
  }
#if defined(WUMBLES_HAVE_LIBNOTIFY)
  // The reminder still on the screen goes when the game is back or a newer one comes.
  void CloseShown() {
    if (!last) return;
    notify_notification_close(last, nullptr);
    g_object_unref(last);
    last = nullptr;
  }
  bool started = false;
  NotifyNotification* last = nullptr;
#endif
  bool unavailable = false;
};

}  // namespace

std::unique_ptr<Notifier> MakeSystemNotifier() { return std::make_unique<DesktopNotifier>(); }

}  // namespace platform
