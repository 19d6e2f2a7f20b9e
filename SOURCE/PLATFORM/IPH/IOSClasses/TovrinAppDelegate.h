#pragma once
#include "NetworkReachabilityController.h"

#include "HOST/application.h"
#include "HOST/supportdesk.h"

#include <cstdint>
#include <memory>
#include <string>

class EAGLView;
class GameView;
class ViewController;

// The thread start waiting to be picked up by the new thread.
struct ThreadCallback {
  void (*entry)(void*) = nullptr;
  void* argument = nullptr;
};

constexpr int kPushQueueCapacity = 10;
constexpr int kPushTextBytes = 128;  // 127 bytes and the terminator

// The application delegate: launch, life cycle, pushes, links, alerts, threads.
class TovrinAppDelegate : public host::ApplicationDelegate, public host::SupportDesk::Listener {
 public:
  TovrinAppDelegate();
  ~TovrinAppDelegate() override;

  // The shared application's delegate, or null.
  static TovrinAppDelegate* Shared();

  // Launch and the frame drive.
  bool didFinishLaunching(const host::LaunchOptions& options) override;
  void startApp();
  void presentBuffer();
  void audioInitialise();
  int supportedInterfaceOrientationsForWindow() override { return 30; }
  void rotateApp();
  void catchPause();

  // Life cycle.
  void applicationWillResignActive() override;
  void applicationDidBecomeActive() override;
  void applicationWillEnterForeground() override;
  void applicationDidEnterBackground() override {}
  void applicationWillTerminate() override {}
  void applicationDidReceiveMemoryWarning() override;
  void pauseAudio();
  void restartAudio();

  // Threads and critical sections.
  static int GetCurrentThreadId();
  void ThreadTest();
  void* CreateThread(void (*entry)(void*), void* argument);
  static void createCriticalSection(void** lock);
  static void enterCriticalSection(void** lock);
  static void leaveCriticalSection(void** lock);

  // Notifications.
  void didReceiveLocalNotification(const host::Payload& payload) override;
  void processPushNotif(const host::Payload& payload);
  void didReceiveRemoteNotification(const host::Payload& payload) override;
  void willPresentNotification(const host::Payload& payload) override;
  void didReceiveNotificationResponse(const host::Payload& payload, const std::string& actionIdentifier) override;
  void didRegisterForRemoteNotifications(const std::vector<uint8_t>& token) override;
  void didFailToRegisterForRemoteNotifications() override {}
  void registerPushNotification();
  const char* getPushNotificationId() const;

  // Links.
  bool openURL(const std::string& url, const std::string& sourceApplication) override;
  bool continueUserActivity(const host::UserActivity& activity) override;

  // Views and alerts.
  void redrawBufferAfterRotate();
  void alertViewClickedButtonAtIndex(int index);
  void createUIAlert(const char* message, const char* title, const char* button1, const char* button2,
                     const char* button3);
  void killUIAlerts();

  // Attribution.
  void initAttribution(const char* userId, const char* facebookId);
  void attributionLogon();

  // The support desk's report of unread campaign messages.
  void campaignUnreadCount(int count) override { helpCampaignUnreadMsgs = count; }

  // The take of the push queue, newest first; false when empty.
  bool takePushNotification(int32_t* jobId, int32_t* giftContext, int32_t* action, char* source, char* target);
  // The long pause, reported once; 0 when none.
  int takeLongPauseSeconds();
  // deepLinkURL when set, else openedURL; empty when neither.
  const std::string& launchUrl() const;

  std::unique_ptr<EAGLView> glView;
  std::unique_ptr<GameView> gameView;
  uint8_t isFirstCallToActive = 0;
  ThreadCallback Callback;
  int32_t pauseTime = 0;
  bool audioWasPaused = false;
  int32_t lastUIAlertButton = 0;
  bool longPauseTime = false;
  int32_t longPauseSeconds = 0;
  std::string openedURL;    // empty: none
  std::string deepLinkURL;  // empty: none
  int32_t helpCampaignUnreadMsgs = 0;
  std::unique_ptr<NetworkReachabilityController> reachabilityController;
  int32_t numRemoteNotifs = 0;
  int32_t remoteNotifsJobIds[kPushQueueCapacity] = {};
  int32_t remoteNotifsGiftContext[kPushQueueCapacity] = {};
  int32_t remoteNotifsAction[kPushQueueCapacity] = {};
  char remoteNotifsSource[kPushQueueCapacity][kPushTextBytes] = {};
  char remoteNotifsTarget[kPushQueueCapacity][kPushTextBytes] = {};
  float screenInsets[4] = {};  // left, top, bottom, right
  std::string attributionUserId;  // empty: none
  std::unique_ptr<host::Window> window;
};

// Process-wide state shared with the engine and the other platform code.
ViewController* Plat_RootViewController();
bool Plat_IsLaunching();
