// A match backend door of the tests' own that records the analytics events sent through it
// and answers the client data's tutorial-done flag.
#pragma once
#include "game/match/matchdoor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eventdoor {

struct Event {
  int32_t code;
  std::string description, data;
};

inline std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}

inline int32_t& TutorialDone() {
  static int32_t done = 0;
  return done;
}

// Installs the recorder (every other member neutral) with the flag given; no events yet.
inline void Install(int32_t tutorialDone) {
  Events().clear();
  TutorialDone() = tutorialDone;
  MatchBackendDoor door{};
  door.sendAnalyticsEvent = [](int32_t code, const char* description, const char* data) {
    Events().push_back({code, description ? description : "", data ? data : ""});
  };
  door.tutorialDone = [] { return TutorialDone(); };
  tvMatch_SetBackendDoor(door);
}

inline std::string Tutorial(int32_t stage) {
  return "{\"stage\":" + std::to_string(stage) + ",\"complete\":false,\"order\":" + std::to_string(stage) + ".0}";
}

}  // namespace eventdoor
