// Life-cycle events, the long pause, alerts and the restart clean-up.
#include "PlatGameDoor.h"
#include "TovrinAppDelegate.h"

#include "HOST/recorder.h"
#include "HOST/supportdesk.h"
#include "engine/plat.h"

// The event is recorded before the door is checked, so it shows in the record even with no game
// loaded.
void Plat_PostAppEvent(int event) {
  host::Record("tvApp_OnAppEvent(" + std::to_string(event) + ")");
  if (auto appEvent = Plat_GameDoor().appEvent) appEvent(event);
}

int Plat_TakeLongPauseSeconds() {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  return delegate ? delegate->takeLongPauseSeconds() : 0;
}


// Clears the last alert answer so that a button pressed before the restart is not read as a new
// one afterwards.
void Plat_ResetOnRestart() {
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->lastUIAlertButton = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
  host::SupportDesk::Logout();
}

void Plat_KillAlerts() {
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->killUIAlerts();
}

void Plat_CloseNativeViews() {
  for (int slot = 0; slot < kPlatWebSlots; slot++) Plat_CloseWebPage(slot);
  Plat_CloseQrScanner(0);
  Plat_RemoveLikeButton();
}

// Reading does not clear the answer: call Plat_ClearAlertButton before waiting for another. 0
// means no answer, or no delegate.
int Plat_GetAlertButton() {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  return delegate ? delegate->lastUIAlertButton : 0;
}

void Plat_ClearAlertButton() {
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) delegate->lastUIAlertButton = 0;
}
