// End to end: a clan member started cold against the local backend peer opens the clan
// league, the champions league and the divisions ladder of the sample definition, which
// hangs them under the clan area's screens; the lists fill from the peer's replies.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clans.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/league.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace cs = clanscreens;
using blockfix::Probes;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kClanScreenPanel = 1678, kPanelTweenStateWord = 12;
constexpr int32_t kLeagueRow0 = 24800, kChampionsRow0 = 25870, kStandingStride = 13;

class ClanLeagueEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    // The fixture user belongs to the peer's fixture clan.
    std::string user = rig.peer.UserJson();
    const backendpeer::ClanFacts clan = backendpeer::FixtureClan();
    const std::string data = "\"UserData\":{";
    const size_t at = user.find(data);
    ASSERT_NE(at, std::string::npos) << user;
    user.insert(at + data.size(), "\"Clan\":{\"id\":\"" + clan.id + "\",\"n\":\"Fixture\",\"r\":4,\"jt\":1,\"p\":1500},");
    rig.peer.SetUserJson(user);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 1);
    // The area's panel stands at the definition's root: under the menu root, as the game's tree has it.
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  // The screen requested as the clan area's entrance requests it: the clan screen's panel,
  // whose screen holds the league's screens, set open first.
  bool Open(int32_t screen) {
    if (int32_t* panel = tvHandler_StateAtLeast(kClanScreenPanel, kPanelTweenStateWord + 1))
      panel[kPanelTweenStateWord] = 2;
    if (int32_t* w = tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)) w[kHostRequestedPanel] = screen;
    return rig.RunUntil([&] { return rig.StateActive(screen); }, kBudgetMs);
  }
  bool ListsIn() {
    return rig.RunUntil([] { return ClanLists() && ClanLists()->pendingCount == 0; }, kBudgetMs);
  }
  static std::string Part(int32_t row0, int32_t row, int32_t part) {
    return Probes::Text(row0 + row * kStandingStride + 2 + part);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ClanLeagueEndToEnd, TheLeagueAndTheChampionsListFillFromThePeer) {
  ASSERT_TRUE(Open(cs::kLeagueScreen)) << "no league screen";
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("Clan/GetLeagueSnapshot").size() >= 1; }, kBudgetMs));
  ASSERT_TRUE(ListsIn());
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_EQ(Part(kLeagueRow0, 0, clanleague::kPartName), "League Clan 0");
  EXPECT_EQ(Part(kLeagueRow0, 1, clanleague::kPartRank), "2");
  // The player's finger on the league's buttons: the divisions ladder, then back and on to
  // the champions league.
  ASSERT_TRUE(rig.Tap(25270));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kDivisionsScreen); }, kBudgetMs)) << "no divisions ladder";
  ASSERT_TRUE(Open(cs::kLeagueScreen)) << "no league screen again";
  for (int i = 0; i < 30; ++i) rig.Frame();  // the screen settles before the finger comes
  ASSERT_TRUE(rig.Tap(25272));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kChampionsScreen); }, kBudgetMs)) << "no champions screen";
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("Clan/GetChampionsLeague").size() >= 1; }, kBudgetMs));
  ASSERT_TRUE(ListsIn());
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_EQ(Part(kChampionsRow0, 0, clanleague::kPartName), "Champion 0");
  EXPECT_EQ(Part(kChampionsRow0, 4, clanleague::kPartName), "Champion 4");
  EXPECT_EQ(Part(kChampionsRow0, 0, clanleague::kPartMove), "=");
  // A tap on the second standing asks for that clan's profile.
  ASSERT_TRUE(rig.Tap(kChampionsRow0 + kStandingStride + 2));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("Clan/GetProfile").size() >= 1; }, kBudgetMs));
  EXPECT_EQ(rig.peer.CallsOf("Clan/GetProfile").back().data, "{\"ClanId\":\"champion-clan-1\"}");
}

}  // namespace
