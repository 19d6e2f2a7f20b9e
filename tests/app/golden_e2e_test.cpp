// A golden-shot attempt against the local backend peer, the game started cold: the hole
// request and its reply, the attempt's validation and wind calls, the rings, the result,
// the prize and the continuation to the next attempt; a failed batch and a call that is
// never answered end the match through the leave state with the alert.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_wallet.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/matchplayer.h"
#include "game/match/matchdoor.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "gui/gametext.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kContainer = 2132, kFrontEnd = 1112, kFrontEndScreenWord = 13, kHome = 1118, kEventTitle = 2149,
                  kTurn = 2153, kBallInFlight = 2191;
constexpr int32_t kTeeSurface = 2, kSampleDriver = 2;
// Real time for some hundred frames of the hole in an instrumented build on two loaded cores;
// a wait that passes returns at once.
constexpr int kBudgetMs = 60'000;

class GoldenShot : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.extraSettings.emplace_back("http.max_timeout_ms", "1500");
    rig.sceneHole = true;  // the golden-shot hole is the sample's scene hole
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Find("state 1031") >= 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
        << EventText();
    ASSERT_EQ(rig.AlertMessage(), "") << EventText();
    // The home screen's enter clears the last golden shot's difficulty: ask from the home
    // screen, as the player does.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHome); }, kBudgetMs)) << EventText();
    rig.ClearEvents();
  }
  void TearDown() override { Plat_SetStoredString("SentShotData", ""); }
  std::string EventText() const {
    const StateRecord* container = tvState_Record(kContainer);
    std::string out = "match state " + std::to_string(container ? container->current : -1) + "; events: ";
    for (const std::string& e : rig.Events()) out += e + "; ";
    const std::vector<std::string> lines = log.Lines();
    out += "\nlog:\n";
    for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
  }
  // The events in this order (others may come between); names the first one missing.
  std::string MissingInOrder(const std::vector<std::string>& expected) const {
    int at = 0;
    for (const std::string& e : expected) {
      const int found = rig.Find(e, at);
      if (found < 0) return e;
      at = found + 1;
    }
    return "";
  }
  // The hole asked for as the home screen does, then the shot's validation raised as the
  // shot does, and its calls settled; the attempt's states entered by id from the rings on.
  void PlayAttempt(int32_t afterShot = 2205) {
    // From the home screen, as the player asks (its enter clears the last golden shot's
    // difficulty).
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHome); }, kBudgetMs)) << EventText();
    RequestGoldenShotHole(2, 1);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Find("state 2136") >= 0; }, kBudgetMs)) << EventText();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("User/GetGoldenShotHole").empty(); }, kBudgetMs));
    Plat_SetStoredString("SentShotData", "12,34");
    const MatchBackendDoor& door = tvMatch_BackendDoor();
    door.raiseGoldenShot(2, 2, 11, 1);
    ASSERT_TRUE(rig.RunUntil(
        [&] { return door.validationCall() > 0 && door.callStatus(door.validationCall()) != 0; }, kBudgetMs))
        << EventText();
    // The road into the hole ends at the event's title (2149, which waits for the player) or
    // in the turn (2153); the shot is then taken as played.
    ASSERT_TRUE(rig.RunUntil([&] { return tvState_IsActive(kEventTitle) || tvState_IsActive(kTurn); }, kBudgetMs))
        << EventText();
    shotAt = static_cast<int>(rig.Events().size());
    if (afterShot == kBallInFlight) {
      // The flight of the shot as played: the sample's driver from the ball toward the pin
      // (the event's own bag has no club data in the sample tables, so its previews stand still).
      const MatchPlayerRecord* p = tvMatch_CurrentRecord();
      ASSERT_NE(p, nullptr);
      const float* pin = tvPinTarget.geometry.point;
      tvFlight_ClearOnceOnly();
      SimulateBallFlight(pin[0], pin[1], pin[2], p->position[0], p->position[1], p->position[2], kTeeSurface, 0.0f,
                         0.0f, 1, FindClubDataRow(kSampleDriver, 1), kShotReal, 0.0f, 0.0f, 0.0f, 0.0f, 0);
      ASSERT_GT(tvShotPhysics.duration, 0.0f) << "a flight to watch the validation in";
    }
    tvState_RequestSwitch(0, afterShot);
  }
  int shotAt = 0;  // the events before the shot
  testkit::LogCapture log;
  coldstart::Rig rig;
};

// The reply, then 2205 > 2208 > 2209 > 2250, and the next attempt at the tee (2139).
TEST_F(GoldenShot, AnAttemptRunsFromTheHoleToTheNextAttempt) {
  PlayAttempt();
  // The next attempt: the tee-off after the continuation.
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        const int continued = rig.Find("state 2250");
        return continued >= 0 && rig.Find("state 2139", continued) >= 0;
      },
      kBudgetMs))
      << EventText();
  EXPECT_EQ(MissingInOrder({"state 2136", "state 2205", "state 2208", "state 2209", "state 2250", "state 2139"}), "")
      << EventText();
  EXPECT_EQ(rig.AlertMessage(), "");
  ASSERT_EQ(rig.peer.CallsOf("User/ValidateGoldenShot").size(), 1u);
  EXPECT_NE(rig.peer.CallsOf("User/ValidateGoldenShot")[0].data.find("\"HoleId\":2"), std::string::npos);
  EXPECT_EQ(rig.peer.CallsOf("User/GetGoldenShotWind").size(), 1u);
  EXPECT_EQ(rig.Find("state 2251"), -1);
}

// A batch the server fails with its error page, and a request it never answers (past the
// time-out): the validation fails, the alert shows, and the match leaves through 2251 to
// the home screen.
TEST_F(GoldenShot, AFailedOrUnansweredRequestAlertsAndLeaves) {
  using Kind = backendpeer::Script::Kind;
  struct Case {
    const char* name;
    backendpeer::Script script;
  } cases[] = {
      {"failed batch (http 500)", {Kind::HttpStatus, 500, "Internal Server Error"}},
      {"no answer", {Kind::Stall, 0, "", std::chrono::milliseconds(2500)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.ClearEvents();
    rig.peer.PushFor("User/ValidateGoldenShot", c.script);
    PlayAttempt();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.AlertMessage().empty(); }, kBudgetMs)) << EventText();
    EXPECT_EQ(rig.AlertMessage(), tvGameText(763));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Find("state 2251") >= 0 && tvState_Record(kContainer)->current == 0; },
                             kBudgetMs))
        << EventText();
    EXPECT_EQ(MissingInOrder({"state 2205", "state 2208", "state 2209", "state 2250", "state 2251"}), "")
        << EventText();
    EXPECT_EQ(rig.Find("state 2139", rig.Find("state 2205")), -1) << "no next attempt";
    // The front end goes back to the home screen.
    EXPECT_TRUE(rig.RunUntil(
        [&] {
          return tvHandler_StateAtLeast(kFrontEnd, kFrontEndScreenWord + 1)[kFrontEndScreenWord] == kHome ||
                 rig.StateActive(kHome);
        },
        kBudgetMs))
        << EventText();
    ASSERT_TRUE(rig.PressAlert());
    rig.Frame();
  }
}

// The server refuses the validation: for want of credits the alert shows and the match
// leaves through 2251; any other error abandons the attempt through 2139 with the pending
// screen 1807. The ball-in-flight state (2191) watches the validation and decides.
TEST_F(GoldenShot, ARefusedValidationIsDecidedDuringTheFlight) {
  using Kind = backendpeer::Script::Kind;
  struct Case {
    const char* name;
    backendpeer::Script script;
    bool alert;
    const char* ending;  // the state the match goes on in
  } cases[] = {
      {"not enough credits", {Kind::CallCode, 700, backendpeer::kNotEnoughCredits}, true, "state 2251"},
      {"another error", {Kind::CallCode, 500, "Hole closed"}, false, "state 2139"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.ClearEvents();
    rig.peer.PushFor("User/ValidateGoldenShot", c.script);
    PlayAttempt(kBallInFlight);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Find(c.ending, shotAt) >= 0; }, kBudgetMs)) << EventText();
    EXPECT_EQ(!rig.AlertMessage().empty(), c.alert);
    // The attempt is given up (the pop-up 1807 it asks for is the front end's to show).
    if (!c.alert) EXPECT_EQ(tvMatch.forfeit, 1);
    if (c.alert) ASSERT_TRUE(rig.PressAlert());
    tvState_RequestSwitch(kContainer, 0);
    rig.Frame();
  }
}

}  // namespace
