// Local notifications: scheduling, cancelling by text, and the launch-time reschedule.
#include "HOST/clock.h"
#include "HOST/localnotifications.h"
#include "HOST/recorder.h"
#include "engine/plat.h"
#include "engine/log.h"

#include <strings.h>

namespace {
constexpr const char* kDefaultTimeZone = "default";
}

// Seconds count from now. With cancel set they play no part in the matching: every scheduled
// notification whose text equals this one in any case is removed.
void Plat_ScheduleLocalNotification(const char* text, float seconds, int cancel) {
  if (!text) return;
  host::LocalNotifications_Request({text, seconds, cancel != 0});
  if (!cancel) {
    host::LocalNotification notification;
    notification.fireDate = static_cast<double>(host::WallClock_Seconds()) + seconds;
    notification.body = text;
    notification.timeZone = kDefaultTimeZone;
    notification.badge = 1;
    host::LocalNotifications_Schedule(notification);
    return;
  }
  // The indexes of this list are used on the system's own. If entries 0 and 2 of three match, 2
  // goes first and 0 keeps its place; going forwards, removing 0 would move the other match to 1.
  std::vector<host::LocalNotification> scheduled = host::LocalNotifications_Scheduled();
  tvLog_Printf("Count: %i", static_cast<int>(scheduled.size()));
  // Backwards, so the indexes still to visit stay valid as entries go.
  for (size_t i = scheduled.size(); i-- > 0;) {
    if (strcasecmp(scheduled[i].body.c_str(), text) != 0) continue;
    tvLog_Printf("Removed message %s", scheduled[i].body.c_str());
    host::LocalNotifications_CancelAt(i);
  }
}

// Rebuilds the schedule from the entries that have a text and are still due, which leaves each
// with the default time zone.
void Plat_RescheduleLocalNotifications() {
  host::Record("Plat_RescheduleLocalNotifications()");
  std::vector<host::LocalNotification> scheduled = host::LocalNotifications_Scheduled();
  tvLog_Printf("Count: %i", static_cast<int>(scheduled.size()));
  std::vector<host::LocalNotification> kept;
  for (const host::LocalNotification& n : scheduled) {
    if (n.body.empty()) {
      tvLog_Printf("damn");
      continue;
    }
    kept.push_back(n);
  }
  // Clears everything only after the entries worth keeping have been copied; without that copy
  // there would be nothing to schedule again.
  host::LocalNotifications_CancelAll();
  double now = static_cast<double>(host::WallClock_Seconds());
  for (const host::LocalNotification& n : kept) {
    // An entry due exactly now counts as old and is dropped too.
    if (n.fireDate <= now) {
      tvLog_Printf("old date stamp");
      continue;
    }
    host::LocalNotification again;
    again.fireDate = n.fireDate;
    again.body = n.body;
    again.timeZone = kDefaultTimeZone;
    host::LocalNotifications_Schedule(again);  // the badge is not carried over
  }
}
