#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The system's scheduled local notifications, in the order they were scheduled. They
// outlive a launch: a delegate made again in the same process finds them.
namespace host {

struct LocalNotification {
  double fireDate = 0;  // seconds since 1970
  std::string body;     // empty: none
  std::string timeZone;
  int badge = 0;  // 0: none
};

// Every request of the game's notification door, in order (at least the newest 5,000), whether it scheduled, cancelled
// or matched nothing (also in the call recorder).
struct NotificationRequest {
  std::string text;
  float delay = 0;  // seconds from now
  bool cancel = false;
};
void LocalNotifications_Request(const NotificationRequest& request);
std::vector<NotificationRequest> LocalNotifications_Requests();
void LocalNotifications_ClearRequests();

void LocalNotifications_Schedule(const LocalNotification& notification);
std::vector<LocalNotification> LocalNotifications_Scheduled();
// False when there is no such entry.
bool LocalNotifications_CancelAt(size_t index);
void LocalNotifications_CancelAll();

}  // namespace host
