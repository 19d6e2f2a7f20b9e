#pragma once
#include "Reachability.h"

#include <memory>

// Answers the delegate's and the game's reachability questions.
class NetworkReachabilityController {
 public:
  // True when the Internet can be reached; the Internet reference is made on first use.
  bool checkActiveConnection();
  // True when on the local Wi-Fi network; asked afresh every time.
  bool checkWIFIConnection();

  std::unique_ptr<Reachability> internetReach;
};
