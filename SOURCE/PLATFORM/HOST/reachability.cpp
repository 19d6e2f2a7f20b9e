#include "HOST/reachability.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

namespace host {

Reachability::Reachability() { Record("Reachability.create()"); }

bool Reachability::CheckActiveConnection() {
  Record("Reachability.checkActiveConnection()");
  return Settings_GetInt("network.reachable", 1) != 0;
}

bool Reachability::CheckWifiConnection() { return Settings_GetInt("network.wifi", 1) != 0; }

}  // namespace host
