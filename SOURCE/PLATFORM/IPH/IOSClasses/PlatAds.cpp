// The ad-mediation package, started once per process with the player's id.
#include "ViewController.h"

#include "HOST/admediation.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "TovrinAppDelegate.h"

void Plat_InitAds(const char* userId) {
  ViewController* controller = Plat_RootViewController();
  if (!controller || !controller->adUserId.empty()) return;
  controller->adVideoAvailable = false;
  controller->adUserId = userId ? userId : "";
  host::AdMediation::SetListener(controller);
  // The app key is the package's, kept in the settings rather than the code.
  host::AdMediation::Start(host::Settings_Get("ad_mediation.app_key"), controller->adUserId);
}
