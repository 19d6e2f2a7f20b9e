#pragma once
#include "HOST/view.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The application object: its delegate, the icon badge, remote-notification
// registration, and the life-cycle events that the system (or a test) delivers.
namespace host {

// A push or local notification's payload: its keys and their texts.
using Payload = std::map<std::string, std::string>;

struct LaunchOptions {
  bool hasRemoteNotification = false;
  Payload remoteNotification;
  std::string url;  // empty: not launched by a link
};

struct UserActivity {
  std::string type;
  std::string webpageUrl;
};
constexpr const char* kActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunching(const LaunchOptions& options) = 0;
  virtual void applicationWillResignActive() {}
  virtual void applicationDidBecomeActive() {}
  virtual void applicationWillEnterForeground() {}
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillTerminate() {}
  virtual void applicationDidReceiveMemoryWarning() {}
  virtual void didReceiveRemoteNotification(const Payload&) {}
  virtual void didReceiveLocalNotification(const Payload&) {}
  virtual void willPresentNotification(const Payload&) {}
  virtual void didReceiveNotificationResponse(const Payload&, const std::string& actionIdentifier) {}
  virtual bool openURL(const std::string& url, const std::string& sourceApplication) { return false; }
  virtual bool continueUserActivity(const UserActivity&) { return false; }
  virtual void didRegisterForRemoteNotifications(const std::vector<uint8_t>& token) {}
  virtual void didFailToRegisterForRemoteNotifications() {}
  virtual int supportedInterfaceOrientationsForWindow() { return 30; }
};

void Application_SetDelegate(ApplicationDelegate* delegate);
ApplicationDelegate* Application_Delegate();
void Application_SetBadgeNumber(int number);
int Application_BadgeNumber();
void Application_RegisterForRemoteNotifications();

// Life-cycle delivery. Launch runs the delegate's launch, then the first activation.
bool App_Launch(const LaunchOptions& options);
void App_ResignActive();
// pauseSeconds moves a fake wall clock on first, as if the device slept that long.
void App_BecomeActive(int64_t pauseSeconds = 0);
void App_EnterForeground();
void App_MemoryWarning();
// A push while running, through the older callback.
void App_ReceivePush(const Payload& payload);
// A push while the game is in front (newer systems show nothing and queue nothing).
void App_PresentPush(const Payload& payload);
// The user opened a notification.
void App_OpenPush(const Payload& payload, const std::string& actionIdentifier = "");
void App_ReceiveLocalNotification(const Payload& payload);
bool App_OpenUrl(const std::string& url, const std::string& sourceApplication = "");
bool App_ContinueActivity(const UserActivity& activity);
void App_RegisteredForPush(const std::vector<uint8_t>& token);
// Touches of one callback, delivered to the key window's topmost touch view.
void App_Touches(TouchPhase phase, const std::vector<Touch>& touches);

}  // namespace host
