/*
 * Answers from Reachability's current status, keeping the Internet object between calls but making
 * a new Wi-Fi one each time.
 */
#include "NetworkReachabilityController.h"

#include "HOST/recorder.h"

bool NetworkReachabilityController::checkActiveConnection() {
  if (!internetReach) internetReach = Reachability::reachabilityForInternetConnection();
  host::Record("Reachability.checkActiveConnection()");
  return internetReach && internetReach->currentReachabilityStatus() != NotReachable;
}

bool NetworkReachabilityController::checkWIFIConnection() {
  std::unique_ptr<Reachability> wifi = Reachability::reachabilityForLocalWiFi();
  // A null object counts as not on Wi-Fi.
  return wifi && wifi->currentReachabilityStatus() == ReachableViaWiFi;
}
