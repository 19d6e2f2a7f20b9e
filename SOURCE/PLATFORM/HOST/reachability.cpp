/*
 * Answers reachability from settings instead of the network. CreateWithAddress keeps the IPv4
 * address in host byte order, and GetFlags uses it to choose between the link-local and the
 * internet setting. Settings are read on each call, so a reference already made follows later
 * changes.
 */
#include "HOST/reachability.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <arpa/inet.h>

namespace host {
namespace {
constexpr uint32_t kLinkLocalNetwork = 0xA9FE0000;  // 169.254.0.0
}

std::unique_ptr<ReachabilityRef> ReachabilityRef::CreateWithAddress(const sockaddr_in& address) {
  Record("Reachability.create()");
  if (address.sin_family != AF_INET || Settings_GetInt("network.reference_fails", 0) != 0) return nullptr;
  return std::unique_ptr<ReachabilityRef>(new ReachabilityRef(ntohl(address.sin_addr.s_addr)));
}

bool ReachabilityRef::GetFlags(uint32_t* flags) const {
  if (Settings_GetInt("network.flags_unreadable", 0) != 0) return false;
  bool reachable = Settings_GetInt("network.reachable", 1) != 0;
  bool wifi = Settings_GetInt("network.wifi", 1) != 0;
  int64_t value;
  if (address_ == kLinkLocalNetwork) {
    value = Settings_GetInt("network.link_local_flags", wifi ? kReachReachable | kReachIsDirect : 0);
  } else {
    // Default when no explicit flags are set: 0 when unreachable, 2 on wifi, 2 + 262144 = 262146
    // on the mobile network.
    uint32_t derived = !reachable ? 0 : wifi ? kReachReachable : kReachReachable | kReachIsWWAN;
    value = Settings_GetInt("network.internet_flags", derived);
  }
  if (flags) *flags = static_cast<uint32_t>(value);
  return true;
}

}  // namespace host
