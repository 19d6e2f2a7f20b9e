#pragma once
#include "HOST/admediation.h"
#include "HOST/supportdesk.h"
#include "HOST/view.h"

#include <cstdint>
#include <string>

// The window's root view controller: orientations and status bar, the host of native
// views, and the fields that the ad, support-desk and broadcast reports leave for the
// game to poll.
class ViewController : public host::AdMediation::Listener, public host::SupportDesk::Listener {
 public:
  explicit ViewController(host::Rect frame);  // initWithFrame: the frame is not used
  ~ViewController() override;

  void viewDidLoad();
  bool prefersStatusBarHidden() const { return true; }
  int preferredScreenEdgesDeferringSystemGestures() const { return 15; }
  bool shouldAutorotate() const { return true; }
  int supportedInterfaceOrientations() const { return 6; }
  bool shouldAutorotateToInterfaceOrientation(int orientation) const;
  void willAnimateRotationToInterfaceOrientation(int orientation, double duration);
  void showAchievements();
  void achievementViewControllerDidFinish();
  // The broadcast picker's end: a chosen broadcast, or the picker's error text.
  void broadcastActivityDidFinish(const std::string& controller, const std::string& error);
  void broadcastControllerDidFinishWithError();

  // The ad package's reports.
  void adLog(int level, const std::string& line) override;
  void adInitialised() override { adVideoResult = 0; }
  void rewardedVideoAvailabilityChanged(bool available) override { adVideoAvailable = available; }
  void rewardedVideoClosed() override { adVideoResult = 1; }
  void rewardedVideoFailedToShow() override { adVideoResult = -1; }
  void interstitialLoaded() override;
  void interstitialClosed() override { adVideoResult = 1; }
  void interstitialFailedToShow() override { adVideoResult = -1; }
  bool offerwallCreditsReceived() override { return true; }
  void offerwallClosed() override { adVideoResult = 1; }
  void offerwallFailedToShow() override { adVideoResult = -1; }

  // The support desk's report of unread conversation messages.
  void conversationUnreadCount(int count) override { helpUnreadMessages = count; }

  int32_t adVideoResult = 0;  // 0 shown or loaded, 1 closed, -1 failed
  bool adVideoAvailable = false;
  std::string adUserId;  // empty: the ad package not started
  int32_t helpUnreadMessages = 0;
  std::string broadcastController;  // empty: none chosen
  std::string broadcastErrorMsg;

  host::View view;
};
