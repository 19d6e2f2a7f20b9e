#pragma once
#include "HOST/reachability.h"

#include <cstdint>
#include <memory>

// Network status of a reachability answer.
enum NetworkStatus : int { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// A thin wrapper over the system's reachability reference for one address.
class Reachability {
 public:
  // Null when the system makes no reference.
  static std::unique_ptr<Reachability> reachabilityWithAddress(const sockaddr_in& address);
  // The IPv4 zero address: the Internet at large.
  static std::unique_ptr<Reachability> reachabilityForInternetConnection();
  // 169.254.0.0, the link-local network: Wi-Fi.
  static std::unique_ptr<Reachability> reachabilityForLocalWiFi();

  NetworkStatus currentReachabilityStatus() const;
  bool connectionRequired() const;

  static NetworkStatus networkStatusForFlags(uint32_t flags);
  static NetworkStatus localWiFiStatusForFlags(uint32_t flags);

  bool localWiFiRef = false;
  std::unique_ptr<host::ReachabilityRef> reachabilityRef;

 private:
  uint32_t flags() const;  // 0 when they cannot be read
};
