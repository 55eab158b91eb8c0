// iOS's reminders, to be built with the phone targets: the player's consent
// through UNUserNotificationCenter requestAuthorization when reminders are
// turned on; Schedule adds one UNNotificationRequest per notice with a
// UNMutableNotificationContent (title, body) and a
// UNCalendarNotificationTrigger at its local time, and CancelAll calls
// removeAllPendingNotificationRequests and removeAllDeliveredNotifications.
// The system shows them on time, so Pump has nothing to do. Until then the
// plan is kept and nothing is shown.
#include "platform/Log.h"
#include "platform/Notifier.h"

namespace platform {

std::unique_ptr<Notifier> MakeSystemNotifier() {
  Log::Infof("Reminders: the system's local notifications are not built for this target yet");
  return std::make_unique<Notifier>();
}

}  // namespace platform
