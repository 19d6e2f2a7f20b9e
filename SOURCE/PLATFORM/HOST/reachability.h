#pragma once

// Network reachability stand-in (settings "network.reachable", "network.wifi").
namespace host {

class Reachability {
 public:
  Reachability();
  bool CheckActiveConnection();
  bool CheckWifiConnection();
};

}  // namespace host
