#pragma once
// The shop's end-to-end start: the cold-start rig up, the shop fixture's player (or what
// serve puts in the peer) served, and the game run to the menu root with the login's own
// user data read.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_shop.h"
#include "net/backend/backend.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

namespace shope2e {

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;

inline void ServeShop(coldstart::Rig& rig) {
  backendpeer::ServeShopFixture(rig.peer, static_cast<int64_t>(::time(nullptr)));
}

inline ::testing::AssertionResult StartAtMenus(coldstart::Rig& rig, const testkit::LogCapture& log,
                                               const std::function<void(coldstart::Rig&)>& serve = ServeShop) {
  std::string why;
  if (!rig.Up(&why)) return ::testing::AssertionFailure() << why;
  serve(rig);
  rig.Restart();
  if (!rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
    return ::testing::AssertionFailure() << "no menu root; frames " << rig.Frames();
  if (!rig.AlertMessage().empty()) return ::testing::AssertionFailure() << "alert: " << rig.AlertMessage();
  if (!rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs))
    return ::testing::AssertionFailure() << "the login's user data call never answered";
  return ::testing::AssertionSuccess();
}

}  // namespace shope2e
