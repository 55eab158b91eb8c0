// Android's reminders, to be built with the phone targets: Schedule hands
// each notice to the system through JNI (a NotificationChannel made once,
// then AlarmManager.setWindow or WorkManager's OneTimeWorkRequest with the
// notice's delay, whose receiver posts it with NotificationManagerCompat;
// POST_NOTIFICATIONS is asked for from Android 13 when the player turns
// reminders on), and CancelAll cancels the alarms and
// NotificationManager.cancelAll. The system shows them on time, so Pump
// has nothing to do. Until then the plan is kept and nothing is shown.
#include "platform/Log.h"
#include "platform/Notifier.h"

namespace platform {

std::unique_ptr<Notifier> MakeSystemNotifier() {
  Log::Infof("Reminders: the system's local notifications are not built for this target yet");
  return std::make_unique<Notifier>();
}

}  // namespace platform
