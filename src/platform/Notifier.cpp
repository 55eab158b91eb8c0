#include "platform/Notifier.h"

#include <algorithm>

namespace platform {

void Notifier::Schedule(std::vector<Notice> notices) {
  std::stable_sort(notices.begin(), notices.end(),
                   [](const Notice& a, const Notice& b) { return a.utcTicks < b.utcTicks; });
  pending = std::move(notices);
}

void Notifier::CancelAll() { pending.clear(); }

void Notifier::Pump(int64_t nowUtcTicks) {
  size_t due = 0;
  while (due < pending.size() && pending[due].utcTicks <= nowUtcTicks) ++due;
  if (due == 0) return;
  // Only the latest of several notices due at once (a clock moved forward):
  // one reminder, not a burst.
  const Notice latest = pending[due - 1];
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(due));
  shown.push_back(latest);
  Show(latest);
}

}  // namespace platform
