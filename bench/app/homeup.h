#pragma once
// The home screen of the menus run on the cold-start rig: the home fixture's returning
// player logged in against the local peer, a landscape 568 x 320 screen, the sample
// bundle's fonts. Shared by the home screen's benchmarks.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_wallet.h"
#include "engine/handler.h"
#include "gui/button.h"
#include "screens/home/home.h"

#include <ctime>
#include <string>

namespace homeup {

constexpr int32_t kMenuRoot = 1114, kFreeBoxButton = 7686;

inline bool HomeUp() {
  const int32_t* w = tvHandler_StateAtLeast(kHomeScreenId, 3);
  return w && w[2] == kPhaseUpdate;
}

// Starts the rig and runs it to the home screen; false with the reason otherwise. The rig
// runs unpaced afterwards.
inline bool BringUp(coldstart::Rig& rig, std::string* why) {
  rig.bundleFonts = true;
  if (!rig.Up(why)) return false;
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  rig.peer.SetUserJson(backendpeer::HomeFixtureUser(now, now - 14400));
  rig.peer.SetDataTable("Bundle", backendpeer::HomeFixtureBundles(now));
  rig.peer.SetGlobalData(
      R"({"Global":[{"id":4,"Value":1},{"id":19,"Value":14400},{"id":27,"Value":5},{"id":71,"Value":600}]})");
  rig.extraDecls.push_back({kFreeBoxButton, nullptr, nullptr, kButtonStateWords * 4});
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  rig.Restart();
  if (!rig.RunUntil([&] { return (rig.StateActive(kMenuRoot) && HomeUp()) || !rig.AlertMessage().empty(); }, 120'000) ||
      !HomeUp()) {
    *why = "no home screen: " + rig.AlertMessage();
    return false;
  }
  rig.frameSleepMicros = 0;
  return true;
}

}  // namespace homeup
