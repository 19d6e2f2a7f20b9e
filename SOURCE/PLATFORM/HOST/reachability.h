#pragma once
#include <netinet/in.h>
#include <cstdint>
#include <memory>

// Network reachability of the system: a reference made for an IPv4 address answers
// flags. The flags come from settings: "network.internet_flags" for any address but the
// link-local network's, "network.link_local_flags" for 169.254.0.0; without them they
// follow "network.reachable" and "network.wifi".
namespace host {

// Flag bits, as the system sets them.
constexpr uint32_t kReachTransientConnection = 1u << 0;
constexpr uint32_t kReachReachable = 1u << 1;
constexpr uint32_t kReachConnectionRequired = 1u << 2;
constexpr uint32_t kReachConnectionOnTraffic = 1u << 3;
constexpr uint32_t kReachInterventionRequired = 1u << 4;
constexpr uint32_t kReachConnectionOnDemand = 1u << 5;
constexpr uint32_t kReachIsLocalAddress = 1u << 16;
constexpr uint32_t kReachIsDirect = 1u << 17;
constexpr uint32_t kReachIsWWAN = 1u << 18;

class ReachabilityRef {
 public:
  // Null when the system makes no reference (setting "network.reference_fails" = 1).
  static std::unique_ptr<ReachabilityRef> CreateWithAddress(const sockaddr_in& address);
  // False when the flags cannot be read (setting "network.flags_unreadable" = 1).
  bool GetFlags(uint32_t* flags) const;

 private:
  explicit ReachabilityRef(uint32_t address) : address_(address) {}
  uint32_t address_;  // host byte order
};

}  // namespace host
