/*
 * Turns callbacks from the system, the ad package and the broadcast picker into recorder entries
 * and plain fields. The constructor runs viewDidLoad itself, and the destructor has both listener
 * registries forget this object before it goes.
 */
#include "ViewController.h"

#include "TovrinAppDelegate.h"

#include "HOST/admediation.h"
#include "HOST/device.h"
#include "HOST/recorder.h"

#include "engine/log.h"

ViewController::ViewController(host::Rect frame) : view(frame, "ViewController.view") {
  host::Record("ViewController.create()");
  viewDidLoad();
}

ViewController::~ViewController() {
  host::AdMediation::ForgetListener(this);
  host::SupportDesk::ForgetListener(this);
}

void ViewController::viewDidLoad() { host::Record("StatusBar.hidden(YES)"); }

// Accepts the same two values as supportedInterfaceOrientations, which holds them as bits: (1 <<
// 1) + (1 << 2) is 6.
bool ViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
  tvLog_Printf("shouldAutorotateToInterfaceOrientation");
  return orientation == 1 || orientation == 2;
}

void ViewController::willAnimateRotationToInterfaceOrientation(int, double) {
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->redrawBufferAfterRotate();
}

void ViewController::showAchievements() { host::Record("AchievementView.present()"); }

void ViewController::achievementViewControllerDidFinish() { host::Record("AchievementView.dismiss()"); }

void ViewController::broadcastActivityDidFinish(const std::string& controller, const std::string& error) {
  if (host::Device_SystemMajor() < 10) return;
  tvLog_Printf("here");
  host::Record("BroadcastPicker.dismiss()");
  // One field is written per call; the other keeps what an earlier call left there.
  if (!error.empty()) broadcastErrorMsg = error;
  else broadcastController = controller;
}

void ViewController::broadcastControllerDidFinishWithError() {
  if (host::Device_SystemMajor() >= 10) tvLog_Printf("broadcast error");
}

void ViewController::adLog(int level, const std::string& line) {
  if (level > 0) tvLog_Printf("%s", line.c_str());
}

void ViewController::interstitialLoaded() {
  // Reset before the show call, so a close or failure reported during that call is not
  // overwritten.
  adVideoResult = 0;
  host::AdMediation::ShowInterstitial();
}
