/*
 * Keeps one listener pointer, which it does not own, and turns each ad request into a recorder
 * line.
 */
#include "HOST/admediation.h"

#include "HOST/recorder.h"

namespace host::AdMediation {
namespace {
Listener* g_listener = nullptr;
}

void SetListener(Listener* listener) { g_listener = listener; }
Listener* CurrentListener() { return g_listener; }

// Clears the slot when it still holds this listener, so a late call cannot remove a successor.
void ForgetListener(Listener* listener) {
  if (g_listener == listener) g_listener = nullptr;
}

void Start(std::string_view appKey, std::string_view userId) {
  Record(std::string("AdMediation.start(appKey=") + SecretMark(appKey) + ", user=" + std::string(userId) + ")");
}

void ShowRewardedVideo() { Record("AdMediation.showRewardedVideo()"); }
void ShowInterstitial() { Record("AdMediation.showInterstitial()"); }

}  // namespace host::AdMediation
