/*
 * Keeps two separate lists behind one mutex: the notifications that are scheduled, and a log of
 * what was requested. LocalNotifications_Request only writes to the log; the scheduled list
 * changes through LocalNotifications_Schedule and the cancel calls. The readers return copies, so
 * a caller can walk one while the lists change. Record is called with the list lock not held, so
 * this code never holds it together with the recorder's own lock.
 */
#include "HOST/localnotifications.h"

#include "HOST/recorder.h"

#include <cstdio>
#include <mutex>

namespace host {
namespace {
std::mutex g_notificationsMutex;
std::vector<LocalNotification> g_scheduled;
std::vector<NotificationRequest> g_requests;
}  // namespace

void LocalNotifications_Request(const NotificationRequest& request) {
  char delay[32];
  snprintf(delay, sizeof delay, "%.3f", static_cast<double>(request.delay));
  Record("Plat_ScheduleLocalNotification(text=" + request.text + ", delay=" + delay +
         ", cancel=" + (request.cancel ? "1" : "0") + ")");
  std::lock_guard<std::mutex> lock(g_notificationsMutex);
  // A long run keeps only the newest, as the call recorder does.
  constexpr size_t kKeptRequests = 10000;
  // Trims before adding: at 10,000 entries the oldest 5,000 go, so 5,001 remain after the push.
  // Dropping half at once avoids shifting the vector on each later call.
  if (g_requests.size() >= kKeptRequests) g_requests.erase(g_requests.begin(), g_requests.begin() + kKeptRequests / 2);
  g_requests.push_back(request);
}

std::vector<NotificationRequest> LocalNotifications_Requests() {
  std::lock_guard<std::mutex> lock(g_notificationsMutex);
  return g_requests;
}

void LocalNotifications_ClearRequests() {
  std::lock_guard<std::mutex> lock(g_notificationsMutex);
  g_requests.clear();
}

void LocalNotifications_Schedule(const LocalNotification& notification) {
  char when[32];
  snprintf(when, sizeof when, "%.3f", notification.fireDate);
  Record("LocalNotification.schedule(at=" + std::string(when) + ", body=" + notification.body +
         ", badge=" + std::to_string(notification.badge) + ")");
  std::lock_guard<std::mutex> lock(g_notificationsMutex);
  g_scheduled.push_back(notification);
}

std::vector<LocalNotification> LocalNotifications_Scheduled() {
  std::lock_guard<std::mutex> lock(g_notificationsMutex);
  return g_scheduled;
}

// Later entries move down one place, so an index taken from LocalNotifications_Scheduled holds
// only until the list changes; cancel several from the highest index down.
bool LocalNotifications_CancelAt(size_t index) {
  std::string body;
  {
    std::lock_guard<std::mutex> lock(g_notificationsMutex);
    if (index >= g_scheduled.size()) return false;
    body = g_scheduled[index].body;
    g_scheduled.erase(g_scheduled.begin() + static_cast<std::ptrdiff_t>(index));
  }
  Record("LocalNotification.cancel(body=" + body + ")");
  return true;
}

void LocalNotifications_CancelAll() {
  size_t count;
  {
    std::lock_guard<std::mutex> lock(g_notificationsMutex);
    count = g_scheduled.size();
    g_scheduled.clear();
  }
  // Cancelling nothing changes nothing worth recording.
  if (count > 0) Record("LocalNotification.cancelAll(" + std::to_string(count) + ")");
}

}  // namespace host
