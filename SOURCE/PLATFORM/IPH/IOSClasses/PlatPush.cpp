// Push notifications, links and attribution as the game reads them.
#include "PayloadText.h"
#include "TovrinAppDelegate.h"

#include "engine/plat.h"

#include <cstdio>

// Returns 1 only when the delegate reports that it handed over a notification; no delegate, a null
// entry or an empty-handed delegate all give 0.
int Plat_TakePushNotification(PushEntry* out) {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  if (!delegate || !out) return 0;
  return delegate->takePushNotification(&out->jobId, &out->giftContext, &out->action, out->source, out->target) ? 1
                                                                                                               : 0;
}

const char* Plat_GetLaunchUrl() {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  return delegate ? delegate->launchUrl().c_str() : "";
}

void Plat_RegisterPushNotifications() {
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->registerPushNotification();
}

const char* Plat_GetPushToken() {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  return delegate ? delegate->getPushNotificationId() : "";
}

void Plat_InitAttribution(const char* userId, const char* facebookId) {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  if (!delegate || !userId) return;
  // The user id followed by two digits: its value's signed remainder by 32.
  char suffixed[128];
  // For example, "70" gives 70 % 32 = 6 and so "7006", while "-33" gives -1, whose sign fills the
  // first of the two places: "-33-1".
  snprintf(suffixed, sizeof suffixed, "%s%02i", userId, IntegerValue(userId) % 32);
  // An id of one character, such as "0", counts as none, just like an empty or null one. The tests
  // run left to right, so the second character is read only when the first is not the terminator.
  const char* facebook = facebookId && facebookId[0] && facebookId[1] ? facebookId : nullptr;
  delegate->initAttribution(suffixed, facebook);
}

void Plat_TrackAttributionLogin() {
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->attributionLogon();
}
