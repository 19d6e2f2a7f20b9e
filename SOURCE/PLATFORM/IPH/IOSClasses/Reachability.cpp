/*
 * Turns the system's reachability flags into a NetworkStatus. The factory methods build an object
 * around one address, and each status query reads the flags afresh and applies one of two rules,
 * chosen by localWiFiRef. Flags that cannot be read become 0, which both rules map to
 * NotReachable.
 */
#include "Reachability.h"

#include "engine/log.h"

#include <arpa/inet.h>

namespace {

// One character per flag, '-' for a clear one, in the system's order.
void LogFlags(uint32_t flags, const char* method) {
  // Reachable over WWAN with nothing else set prints as "WR -------".
  auto c = [flags](uint32_t bit, char set) { return (flags & bit) ? set : '-'; };
  tvLog_Printf("Reachability Flag Status: %c%c %c%c%c%c%c%c%c %s\n", c(host::kReachIsWWAN, 'W'),
               c(host::kReachReachable, 'R'), c(host::kReachTransientConnection, 't'),
               c(host::kReachConnectionRequired, 'c'), c(host::kReachConnectionOnTraffic, 'C'),
               c(host::kReachInterventionRequired, 'i'), c(host::kReachConnectionOnDemand, 'D'),
               c(host::kReachIsLocalAddress, 'l'), c(host::kReachIsDirect, 'd'), method);
}

sockaddr_in Address(uint32_t hostOrder) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Socket addresses are kept in network byte order: 0xA9FE0000 becomes the bytes 169, 254, 0, 0
  // on any host.
  address.sin_addr.s_addr = htonl(hostOrder);
  return address;
}

}  // namespace

std::unique_ptr<Reachability> Reachability::reachabilityWithAddress(const sockaddr_in& address) {
  auto ref = host::ReachabilityRef::CreateWithAddress(address);
  if (!ref) return nullptr;
  auto reachability = std::make_unique<Reachability>();
  reachability->reachabilityRef = std::move(ref);
  return reachability;
}

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return reachabilityWithAddress(Address(0));
}

std::unique_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
  auto reachability = reachabilityWithAddress(Address(0xA9FE0000));
  // The shared factory leaves the flag false, and without it currentReachabilityStatus would apply
  // the general rule to this address.
  if (reachability) reachability->localWiFiRef = true;
  return reachability;
}

uint32_t Reachability::flags() const {
  uint32_t flags = 0;
  if (!reachabilityRef || !reachabilityRef->GetFlags(&flags)) return 0;
  return flags;
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  uint32_t f = flags();
  return localWiFiRef ? localWiFiStatusForFlags(f) : networkStatusForFlags(f);
}

// False also when the flags cannot be read, so false alone does not mean that the network is
// reachable.
bool Reachability::connectionRequired() const { return (flags() & host::kReachConnectionRequired) != 0; }

// The order matters: WWAN is tested before the connection-required flag, so a mobile link that
// still has to connect counts as ReachableViaWWAN. Without WWAN, reachable plus
// connection-required plus on-demand gives ReachableViaWiFi, and adding intervention-required
// turns that into NotReachable.
NetworkStatus Reachability::networkStatusForFlags(uint32_t flags) {
  LogFlags(flags, "networkStatusForFlags");
  if (!(flags & host::kReachReachable)) return NotReachable;
  if (flags & host::kReachIsWWAN) return ReachableViaWWAN;
  if (!(flags & host::kReachConnectionRequired)) return ReachableViaWiFi;
  // A connection made on demand or on traffic, without the user stepping in.
  if ((flags & (host::kReachConnectionOnDemand | host::kReachConnectionOnTraffic)) &&
      !(flags & host::kReachInterventionRequired))
    return ReachableViaWiFi;
  return NotReachable;
}

// Being reachable is not enough here: without the direct flag the answer is NotReachable.
NetworkStatus Reachability::localWiFiStatusForFlags(uint32_t flags) {
  LogFlags(flags, "localWiFiStatusForFlags");
  return (flags & host::kReachReachable) && (flags & host::kReachIsDirect) ? ReachableViaWiFi : NotReachable;
}
