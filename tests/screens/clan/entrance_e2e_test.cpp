// End to end: a clan member, started cold against the local backend peer, enters the
// clan area: the shutters close with the clan's name, the profile, snapshot and league
// calls come back and the entrance lands where its table says (the season results on a
// first visit, every member's points being news; the league screen once the snapshot
// holds them); with the snapshot call stalled past 10 s it alerts and the overlay closes.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clans.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "gui/obj.h"
#include "net/backend/clans.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/entrance.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <string>

namespace {

namespace cs = clanscreens;
constexpr int kBudgetMs = 60'000;
constexpr int32_t kSeasonResults = 1670, kLeagueScreen = 1686, kMembersScreen = 1683;
constexpr int32_t kClanName = 37499, kOverlayRoot = 37462, kMenusRoot = 7366;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}

class ClanEntranceEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    rig.bundleFonts = true;
    ASSERT_TRUE(rig.Up(&why)) << why;
    // The fixture user belongs to the peer's fixture clan.
    std::string user = rig.peer.UserJson();
    const backendpeer::ClanFacts clan = backendpeer::FixtureClan();
    const std::string data = "\"UserData\":{";
    const size_t at = user.find(data);
    ASSERT_NE(at, std::string::npos) << user;
    user.insert(at + data.size(), "\"Clan\":{\"id\":\"" + clan.id +
                                      "\",\"n\":\"Fixture \\\"Eagles\\\"\",\"r\":4,\"jt\":1,\"p\":1500},");
    rig.peer.SetUserJson(user);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 1);
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  // Enters the clan area as its tab does and waits for the route; the screen asked for.
  int32_t Route() {
    if (int32_t* w = tvHandler_StateAtLeast(cs::kClanEntrance, clentrance::kEntranceWords)) w[clentrance::kStep] = 0;
    RequestClanSnapshots();
    int32_t requested = 0;
    const bool routed = rig.RunUntil(
        [&] {
          if (Word(cs::kClanEntrance, clentrance::kStep) == 2) requested = Word(kScreenHostId, kHostRequestedPanel);
          return requested != 0 || !rig.AlertMessage().empty();
        },
        kBudgetMs);
    EXPECT_TRUE(routed) << "no route; frames " << rig.Frames();
    return requested;
  }
  bool OverlayClosed() {
    return rig.RunUntil([] { return tvState_Record(cs::kClanOverlay)->current == 0; }, kBudgetMs);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ClanEntranceEndToEnd, AMemberLandsWhereTheTableSays) {
  // The sample's overlay stands at the definition's root, which no view draws: it goes
  // under the menus' root (view 15) over the screens.
  tvObj_Reparent(kOverlayRoot, kMenusRoot, 0, 0);
  RequestClanSnapshots();
  ASSERT_TRUE(rig.RunUntil([] { return Word(cs::kClanEntrance, clentrance::kTime) != 0; }, kBudgetMs));
  // The shutters closed, the badge and the name on them.
  ASSERT_TRUE(rig.RunUntil(
      [] {
        const int32_t* w = tvHandler_StateAtLeast(cs::kClanEntrance, clentrance::kEntranceWords);
        return w && std::bit_cast<float>(w[clentrance::kTime]) >= 0.9f;
      },
      kBudgetMs));
  EXPECT_EQ(coldstart::ObjectText(kClanName), "Fixture \"Eagles\"");
  EXPECT_TRUE(coldstart::WritePicture("clan_entrance_closed.png"));
  int32_t requested = 0;
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        if (Word(cs::kClanEntrance, clentrance::kStep) == 2) requested = Word(kScreenHostId, kHostRequestedPanel);
        return requested != 0 || !rig.AlertMessage().empty();
      },
      kBudgetMs));
  EXPECT_EQ(rig.AlertMessage(), "");
  for (const char* call : {"Clan/GetSnapshot", "Clan/GetLeagueSnapshot", "Clan/GetProfile"})
    EXPECT_GE(rig.Find(std::string("call ") + call), 0) << call;
  // No snapshot of a last visit: every member with points is news.
  EXPECT_EQ(requested, kSeasonResults);
  EXPECT_EQ(Word(cs::kClanEntrance, clentrance::kNews), 1);
  rig.Frame();
  EXPECT_EQ(tvState_Record(cs::kOverlayBackdrop)->current, cs::kEntranceLeave);
  // The screens routed to are in the definition.
  EXPECT_TRUE(coldstart::MissingStates({kSeasonResults, kLeagueScreen, kMembersScreen}).empty());
  ASSERT_TRUE(OverlayClosed());

  // The visit's snapshot kept: the next entrance finds nothing new, no season over and, with
  // no clan tournament, nobody to nudge: the league screen.
  ASSERT_TRUE(WriteClanMemberSnapshots());
  ForgetClanSnapshotReads();
  EXPECT_EQ(Route(), kLeagueScreen);
  EXPECT_EQ(Word(cs::kClanEntrance, clentrance::kNews), 0);
  EXPECT_EQ(Word(cs::kClanEntrance, clentrance::kNudge), 0);
  EXPECT_EQ(rig.AlertMessage(), "");
  ASSERT_TRUE(OverlayClosed());
}

TEST_F(ClanEntranceEndToEnd, AStalledEntranceAlertsAfterTenSeconds) {
  backendpeer::Script stall;
  stall.kind = backendpeer::Script::Kind::Stall;
  stall.hold = std::chrono::milliseconds(20'000);
  rig.peer.PushFor("Clan/GetSnapshot", stall);
  RequestClanSnapshots();
  // The intro (1 s) and 10 s of spinner, in frames of the rig's clock.
  const int start = rig.Frames();
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.AlertMessage().empty(); }, kBudgetMs)) << "no alert";
  // A build slow enough that 11 s of frames outlast the call's own 30 s of real time sees
  // the call time out first: the same alert by the poller's error, before the spinner's
  // time-out (whose count the rig test drives frame by frame).
  if (log.Count("The request timed out") == 0) {
    EXPECT_GE(rig.Frames() - start, 11 * 60 - 5);
    EXPECT_LE(rig.Frames() - start, 11 * 60 + 30);
  }
  EXPECT_NE(Word(cs::kClanEntrance, clentrance::kStep), 2);
  EXPECT_TRUE(OverlayClosed());
  rig.PressAlert();
}

}  // namespace
