// The match start room (1257) in the menu-screen rig: the picture roll's speeds, the pot's
// count from both fees to the prize and the switch to the match (fee taken once, never in
// room state 113), the room stored for a rejoin only at global 123 = 0, cancel by match
// kind with event 253, the matchmaking errors once, and a lost connection's pop-up.
#include "screenrig/screenrig.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/trophies.h"
#include "game/data/user.h"
#include "game/match/matchdoor.h"
#include "game/match/netphase.h"
#include "game/match/rewardburst.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screens/tours/room.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;
using namespace matchroom;

TEST(MatchRoomRoll, SpeedsUpToHundredThenSlowsAndStopsBelowTen) {
  Roll r;
  std::vector<float> speeds;
  for (int i = 0; i < 20; ++i) {
    EXPECT_FALSE(StepRoll(r));
    speeds.push_back(r.speed);
  }
  EXPECT_FLOAT_EQ(speeds[0], 33.0f);
  EXPECT_FLOAT_EQ(speeds[1], 36.3f);
  EXPECT_FLOAT_EQ(speeds.back(), 100.0f);  // capped
  EXPECT_EQ(r.mode, 1);
  EXPECT_GE(r.index, 0);
  EXPECT_LT(r.index, kRollCandidates);
  // The opponent's picture is in: x0.9 per step until below 10, then it stops.
  r.mode = 2;
  int steps = 0;
  bool stopped = false;
  float last = r.speed;
  while (!stopped && steps < 100) {
    stopped = StepRoll(r);
    if (!stopped) {
      EXPECT_FLOAT_EQ(r.speed, last * 0.9f);
      EXPECT_GE(r.speed, 10.0f);
    }
    last = r.speed;
    ++steps;
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(steps, 22);  // 100 x 0.9^22 = 9.8
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.offset, 0.0f);
  // The index wraps over the six candidates.
  Roll w{287.0f, 100.0f, 1, 5};
  StepRoll(w);
  EXPECT_EQ(w.index, 0);
}

class MatchRoom : public ::testing::Test {
 protected:
  static constexpr int32_t kTour = 1, kFee = 500, kPrize = 1000;
  static constexpr int32_t kScreenHost = 1112, kPopupHost = 1732, kShot = 459;

  void SetUp() override {
    texts.assign(3000, "");
    texts[294] = "Par %i";
    texts[1443] = "Hole %i";
    texts[1676] = "%i - %i";
    texts[1677] = "Band %i";
    saved = tvLocalizedTexts;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    tvTour_Reset();
    tvTours.tours.rows.assign(3, TourRow{});
    tvTours.tours.count = 3;
    tvTours.tours.rows[kTour].entryFee = kFee;
    tvTours.tours.rows[kTour].prize = kPrize;
    ASSERT_TRUE(rig.Start());
    tvBackend_InstallMatchDoor();  // as the game's start-up: the tutorial event goes through it
    tvUser.coins = 10'000;
    tvUser.stats.totalGames = 5;
    Plat_SetStoredString("roomname", "");
  }
  void TearDown() override {
    tvMatch_SetBackendDoor(MatchBackendDoor{});
    tvLocalizedTexts = saved;
    tvGlobalValue_Clear();
    tvTour_Reset();
    tvMatchNetValues = MatchNetValues{};
    tvRewardCounters_Reset();
  }

  // The room opened for a match of this kind, searching (connection 51, room state 100).
  void Open(int32_t kind) {
    // A room still open from the last case is left first, so that this one enters afresh.
    if (Rig::Active(kRoom)) stateblock::RequestScreen(1118);
    for (int32_t f = 0; f < 60 && Rig::Active(kRoom); ++f) rig.Frame();
    ASSERT_FALSE(Rig::Active(kRoom));
    Rig::SetWord(kShot, 23, kind);
    Rig::SetWord(kShot, 3, kTour);
    tvMatchNetValues.netPhase = 51.0f;
    tvMatchNetValues.localStatus = 100.0f;
    stateblock::RequestScreen(kRoom);
    for (int32_t f = 0; f < 60 && !Rig::Active(kRoom); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kRoom));
    rig.ClearCalls();
  }
  // One update pass of the room with the button clicked (0: none); what the hosts were asked.
  static void Pass(int32_t button = 0) {
    Rig::SetWord(kPopupHost, kHostRequestedPanel, -1);
    Rig::SetWord(kScreenHost, kHostRequestedPanel, -1);
    if (button) Rig::SetWord(button, kBtnClicked, 1);
    const int32_t phase = HandlerPhase;
    HandlerPhase = kPhaseUpdate;
    tvHandler_CallById(kRoom);
    HandlerPhase = phase;
    if (button) Rig::SetWord(button, kBtnClicked, 0);
  }
  static int32_t Screen() { return Rig::Word(kScreenHost, kHostRequestedPanel); }
  static int32_t Popup() { return Rig::Word(kPopupHost, kHostRequestedPanel); }
  // Both players in the room: the opponent seated, the room named.
  static void BothIn(const char* room = "room-1") {
    tvMatchNetValues.netPhase = 57.0f;
    tvMatchNetValues.localStatus = 105.0f;
    tvMatchNetValues.localPlayerIndex = 0.0f;
    MatchNetState* net = tvMatchNet_State();
    ASSERT_NE(net, nullptr);
    std::strcpy(net->players[1].profile.name, "Rival");
    std::strcpy(net->players[1].profile.facebookId, "");
    net->players[1].profile.totalTrophies = 321;
    std::memset(net->roomName, 0, sizeof net->roomName);
    std::strncpy(net->roomName, room, sizeof net->roomName);
  }

  testkit::LogCapture log;
  std::vector<const char*> texts;
  LocalizedTextTable saved{};
  Rig rig;
};

TEST_F(MatchRoom, FeesFillThePotToThePrizeThenTheMatchStartsOnce) {
  Open(2);
  EXPECT_EQ(Rig::Text(19145), "500");
  tvUser.stats.totalGames = 0;  // the first match: the tutorial's stage 12
  BothIn();
  Pass();
  EXPECT_EQ(Rig::Text(19090), "Rival");
  EXPECT_EQ(Rig::Text(19099), "321");
  const std::vector<std::string> tutorial = rig.Events(-3);
  ASSERT_EQ(tutorial.size(), 1u);
  EXPECT_NE(tutorial[0].find("\"stage\":12,"), std::string::npos) << tutorial[0];
  // No picture to wait for: the roll slows down and stops, the pot opens and counts.
  int32_t frames = 0;
  int32_t highest = 0;
  while (frames < 600 && Rig::Word(kRoom, kPotCounter) < kPrize) {
    rig.Frame();
    highest = std::max(highest, Rig::Word(kRoom, kPotCounter));
    ++frames;
  }
  EXPECT_EQ(Rig::Word(kRoom, kRollMode), 0);
  EXPECT_EQ(Rig::Word(kRoom, kPotCounter), kPrize);
  EXPECT_EQ(Rig::Word(kRoom, kFeeShown), 0);
  EXPECT_EQ(tvUser.coins, 10'000 - kFee);
  EXPECT_EQ(Rig::Word(1557, 16), 1);
  EXPECT_EQ(Rig::Word(972, 1), -1);
  rig.Frames(5);
  EXPECT_EQ(tvUser.coins, 10'000 - kFee);  // taken once
}

TEST_F(MatchRoom, RoomState113NeverSwitchesToTheMatch) {
  Open(2);
  BothIn();
  Pass();
  tvMatchNetValues.localStatus = 113.0f;
  for (int32_t f = 0; f < 600 && Rig::Word(kRoom, kPotCounter) < kPrize; ++f) rig.Frame();
  EXPECT_EQ(Rig::Word(kRoom, kPotCounter), kPrize);
  EXPECT_EQ(Rig::Word(1557, 16), 0);
  EXPECT_EQ(tvUser.coins, 10'000);
}

// The connection lost while the pot counts (a rejoin under way): the match waits at the
// prize until the connection is back.
TEST_F(MatchRoom, ALostConnectionHoldsTheMatchUntilItIsBack) {
  Open(2);
  BothIn();
  Pass();
  for (int32_t f = 0; f < 600 && Rig::Word(kRoom, kPotCounter) < kPrize; ++f) {
    tvMatchNetValues.netPhase = 55.0f;
    rig.Frame();
  }
  for (int32_t f = 0; f < 30; ++f) {
    tvMatchNetValues.netPhase = 55.0f;
    rig.Frame();
  }
  EXPECT_EQ(Rig::Word(kRoom, kPotCounter), kPrize);
  EXPECT_EQ(Rig::Word(1557, 16), 0);
  EXPECT_EQ(tvUser.coins, 10'000);
  tvMatchNetValues.netPhase = 57.0f;
  rig.Frames(2);
  EXPECT_EQ(Rig::Word(1557, 16), 1);
  EXPECT_EQ(tvUser.coins, 10'000 - kFee);
}

TEST_F(MatchRoom, TheRoomIsStoredOnlyAtGlobal123Zero) {
  Open(2);
  BothIn("stored-room");
  Pass();
  EXPECT_EQ(Rig::Stored("roomname"), "stored-room");
  EXPECT_EQ(Rig::Stored("roomactor"), "0");

  Plat_SetStoredString("roomname", "");
  tvGlobalValue_Set(123, 1.0f);
  Open(2);
  BothIn("other-room");
  Pass();
  EXPECT_EQ(Rig::Stored("roomname"), "");

  // A name that fills the whole 256 bytes has no end: it is not stored.
  tvGlobalValue_Clear();
  Open(2);
  BothIn("");
  std::memset(tvMatchNet_State()->roomName, 'x', sizeof tvMatchNet_State()->roomName);
  Pass();
  EXPECT_EQ(Rig::Stored("roomname"), "");
  EXPECT_TRUE(log.Contains("is not stored"));
}

TEST_F(MatchRoom, CancelGoesBackByMatchKindWithEvent253) {
  struct Case {
    int32_t kind, screen, tourScreen;
  } cases[] = {{5, 1599, 0}, {2, 1231, 1231}, {3, 1274, 1274}, {6, 1118, 0}};
  for (const Case& c : cases) {
    Open(c.kind);
    Rig::SetWord(kRoom, kResumedRoom, 1);
    Pass(27697);
    EXPECT_EQ(Screen(), c.screen) << c.kind;
    if (c.tourScreen) EXPECT_EQ(Rig::Word(c.tourScreen, 15), kTour) << c.kind;
    EXPECT_EQ(Rig::Word(kRoom, kResumedRoom), 0);
    const std::vector<std::string> events = rig.Events(253);
    ASSERT_EQ(events.size(), 1u) << c.kind;
    EXPECT_NE(events[0].find("\"triggerTypeDesc\":\"MainMenuButton\",\"tourId\":1"), std::string::npos) << events[0];
    EXPECT_NE(events[0].find("\"opponentUID\":\"\""), std::string::npos);
    // Left: a second click does nothing more.
    rig.ClearCalls();
    Pass(27697);
    EXPECT_EQ(rig.Events(253).size(), 0u);
  }
}

TEST_F(MatchRoom, MatchmakingErrorsOpenTheNoticeOnce) {
  for (int32_t code : {100, 101, 102}) {
    Open(2);
    tvMatchNetValues.netPhase = 57.0f;
    tvMatchNetValues.serverPhase = static_cast<float>(code);
    Pass();
    EXPECT_EQ(Popup(), 1783) << code;
    EXPECT_EQ(rig.CallsOf("User/Get").size(), code == 101 ? 1u : 0u) << code;
    tvMatchNetValues.netPhase = 57.0f;
    Pass();
    EXPECT_EQ(Popup(), -1) << code;  // once
    tvMatchNetValues.serverPhase = 0.0f;
  }
  // A status code that is not finite reads 0: no error.
  Open(2);
  tvMatchNetValues.netPhase = 57.0f;
  tvMatchNetValues.serverPhase = std::numeric_limits<float>::quiet_NaN();
  Pass();
  EXPECT_EQ(Popup(), -1);
  tvMatchNetValues.serverPhase = 0.0f;
}

TEST_F(MatchRoom, ALostConnectionOpens1800OrAfterTheJoin1898) {
  Rig::SetWord(2135, 10, -1);  // left by the last match's ending pop-ups
  Open(2);
  tvMatchNetValues.netPhase = 0.0f;
  Pass();
  EXPECT_EQ(Popup(), 1800);
  Pass();
  EXPECT_EQ(Popup(), -1);

  Open(2);
  BothIn();
  Pass();
  tvMatchNetValues.netPhase = 0.0f;
  Rig::SetWord(2135, 10, 0);
  Pass();
  EXPECT_EQ(Popup(), 1898);
  Pass();
  EXPECT_EQ(Popup(), -1);
  // Its retry sets the room state back to 50: the room leaves it to the pop-up.
  tvMatchNetValues.localStatus = 50.0f;
  Pass();
  EXPECT_EQ(Popup(), -1);
  Rig::SetWord(2135, 10, 0);
}

TEST_F(MatchRoom, TheOpponentsTextsAreCutAtAWholeCharacter) {
  Open(2);
  BothIn();
  // 100 two-byte characters: more than the room shows.
  std::string name;
  for (int i = 0; i < 100; ++i) name += "\xC3\xA9";
  std::strcpy(tvMatchNet_State()->players[1].profile.name, name.c_str());
  Pass();
  const std::string shown = Rig::Text(19090);
  EXPECT_LT(shown.size(), static_cast<size_t>(kOpponentTextBytes));
  EXPECT_EQ(shown.size() % 2, 0u);
  EXPECT_EQ(shown, name.substr(0, shown.size()));
}

TEST_F(MatchRoom, SearchStepsShowTheBandForToursAndHideForOtherKinds) {
  tvTrophies.bands.rows.assign(3, TrophyBandRow{});
  tvTrophies.bands.count = 3;
  tvTrophies.bands.rows[1].maxTrophyCount = 100;
  tvTrophies.bands.rows[2].maxTrophyCount = 300;
  tvUser.totalTrophies = 150;
  Open(2);
  EXPECT_TRUE(Rig::Shown(19102));
  EXPECT_EQ(Rig::Text(19108), "100 - 300");
  EXPECT_EQ(Rig::Word(19107, 8), 1);  // the first row is the active one
  EXPECT_EQ(Rig::Word(19110, 8), 0);
  EXPECT_FALSE(Rig::Shown(19110));
  Open(5);
  EXPECT_EQ(Rig::Text(19108), "Band 1");
  Open(3);
  EXPECT_FALSE(Rig::Shown(19102));
  tvTrophies.bands = {};
}

}  // namespace
