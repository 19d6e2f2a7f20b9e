// Reachability questions of the game, answered by the delegate's controller.
#include "NetworkReachabilityController.h"
#include "TovrinAppDelegate.h"

#include "engine/plat.h"

// A missing delegate or controller counts as not reachable. The checks run left to right, so the
// controller is asked only once both pointers are known to be set.
int Plat_IsNetworkReachable() {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  return delegate && delegate->reachabilityController && delegate->reachabilityController->checkActiveConnection() ? 1
                                                                                                                   : 0;
}

// Answers 0 in the same cases, so 0 does not prove that another kind of connection is in use.
int Plat_IsOnWifi() {
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  return delegate && delegate->reachabilityController && delegate->reachabilityController->checkWIFIConnection() ? 1
                                                                                                                 : 0;
}
