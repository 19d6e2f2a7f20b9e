/*
 * Passes system events on to one registered delegate and routes touches to views. The App_
 * functions are the delivering side: apart from touches, each calls the matching delegate
 * callback, and does nothing or answers false while no delegate is set. Touches bypass the
 * delegate and go to a view of the key window, with g_touchView carrying the chosen view from one
 * call to the next. Nothing here takes a lock, so events, touches and view changes belong on one
 * thread.
 */
#include "HOST/application.h"

#include "HOST/clock.h"
#include "HOST/recorder.h"

namespace host {
namespace {
// Not owned: nothing here deletes it, so whoever sets it must keep it alive or set null first.
ApplicationDelegate* g_delegate = nullptr;
int g_badge = 0;
// The view the current touches began on; compared only, never followed, until it is
// found on screen again (it may have gone meanwhile).
View* g_touchView = nullptr;

// Searches the whole tree below in, comparing addresses only, so wanted may point to a view that
// no longer exists. The view in itself is not compared.
bool AppShowsView(const View* in, const View* wanted) {
  for (const View* v : in->Subviews())
    if (v == wanted || AppShowsView(v, wanted)) return true;
  return false;
}
}  // namespace

void Application_SetDelegate(ApplicationDelegate* delegate) { g_delegate = delegate; }
ApplicationDelegate* Application_Delegate() { return g_delegate; }

void Application_SetBadgeNumber(int number) {
  g_badge = number;
  Record("Application.setBadgeNumber(" + std::to_string(number) + ")");
}

int Application_BadgeNumber() { return g_badge; }

void Application_RegisterForRemoteNotifications() { Record("Application.registerForRemoteNotifications()"); }

bool App_Launch(const LaunchOptions& options) {
  if (!g_delegate) return false;
  bool ok = g_delegate->didFinishLaunching(options);
  // Activation follows even when the launch callback answered false; the caller gets that answer
  // afterwards.
  g_delegate->applicationDidBecomeActive();
  return ok;
}

void App_ResignActive() {
  if (g_delegate) g_delegate->applicationWillResignActive();
}

void App_BecomeActive(int64_t pauseSeconds) {
  // The clock moves before the callback, so a delegate that reads a fake wall clock on activation
  // already sees the pause.
  if (pauseSeconds != 0) WallClock_Advance(pauseSeconds);
  if (g_delegate) g_delegate->applicationDidBecomeActive();
}

void App_EnterForeground() {
  if (g_delegate) g_delegate->applicationWillEnterForeground();
}

void App_MemoryWarning() {
  if (g_delegate) g_delegate->applicationDidReceiveMemoryWarning();
}

void App_ReceivePush(const Payload& payload) {
  if (g_delegate) g_delegate->didReceiveRemoteNotification(payload);
}

void App_PresentPush(const Payload& payload) {
  if (g_delegate) g_delegate->willPresentNotification(payload);
}

void App_OpenPush(const Payload& payload, const std::string& actionIdentifier) {
  if (g_delegate) g_delegate->didReceiveNotificationResponse(payload, actionIdentifier);
}

void App_ReceiveLocalNotification(const Payload& payload) {
  if (g_delegate) g_delegate->didReceiveLocalNotification(payload);
}

bool App_OpenUrl(const std::string& url, const std::string& sourceApplication) {
  return g_delegate && g_delegate->openURL(url, sourceApplication);
}

bool App_ContinueActivity(const UserActivity& activity) {
  return g_delegate && g_delegate->continueUserActivity(activity);
}

void App_RegisteredForPush(const std::vector<uint8_t>& token) {
  if (g_delegate) g_delegate->didRegisterForRemoteNotifications(token);
}

void App_Touches(TouchPhase phase, const std::vector<Touch>& touches) {
  Window* window = KeyWindow();
  if (!window) return;
  // Touches stay with the view they began on while it is on screen; a new touch goes to
  // the view under it (the first touch of the call).
  View* target = nullptr;
  if (phase != TouchPhase::Began && g_touchView && AppShowsView(window, g_touchView))
    target = g_touchView;
  if (!target) target = window->TouchTarget(touches.empty() ? nullptr : &touches.front());
  // Stored before delivery, because the callback may itself remove views or send touches. After
  // Ended or Cancelled nothing is remembered, so the next sequence picks its view anew.
  g_touchView = phase == TouchPhase::Began || phase == TouchPhase::Moved ? target : nullptr;
  if (!target) return;
  // Window points to the view's own points.
  std::vector<Touch> local = touches;
  // Takes off the frame origin of the target and of each parent below the window. A touch at (130,
  // 90) on a view at (10, 20) inside a parent at (100, 50) becomes (20, 20).
  for (View* v = target; v && v != window; v = v->Superview())
    for (Touch& t : local) {
      t.x -= v->Frame().x;
      t.y -= v->Frame().y;
    }
  switch (phase) {
    case TouchPhase::Began: target->TouchesBegan(local); break;
    case TouchPhase::Moved: target->TouchesMoved(local); break;
    case TouchPhase::Ended: target->TouchesEnded(local); break;
    case TouchPhase::Cancelled: target->TouchesCancelled(local); break;
  }
}

}  // namespace host
