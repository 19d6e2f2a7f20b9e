// End to end: a clan leader, started cold against the local backend peer, opens a member
// of the clan on the sample GUI: the activity request reaches the peer with the member's
// id escaped, its answer builds the chart, and the statistics tab opens from its button.
// No match runs at the menus, so the leader is offered the actions on the member.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "backendpeer/replies_clans.h"
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanmodel.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/memberview.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace bp = backendpeer;
namespace cs = clanscreens;
namespace mv = memberview;

TEST(ClanMemberViewE2e, TheActivityComesFromThePeerAndTheStatsTabOpens) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
  // The clan tables with their roles, the peer's clan as the user's, two members: the
  // user leading and a member of role 3.
  const std::string main = datawriter::ClanMainFile();
  ASSERT_EQ(tvDoc_LoadText(0, main.c_str()), 1);
  LoadClanTables();
  tvDoc_Close(0);
  const std::string doc = "{\"Clan\":" + bp::ClanObjectJson(bp::FixtureClan()) + "}";
  ASSERT_EQ(tvDoc_LoadText(0, doc.c_str()), 1);
  ParseUserClanInfo(tvDoc_FindChild(0, 0, "Clan"));
  tvDoc_Close(0);
  tvUserClan.ownRole = 1;
  OwnClanMemberRow* rows = GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 2, "test");
  ASSERT_NE(rows, nullptr);
  tvStr_Assign(&rows[0].member.userId, Startup_UserId());
  rows[0].member.role = 1;
  tvStr_Assign(&rows[1].member.userId, "member-\"7\"");
  tvStr_Assign(&rows[1].member.name, "Seven");
  rows[1].member.role = 3;
  rows[1].member.points = 35;
  tvUserClan.memberDetailCount = 2;
  // The clan area counts as open: its active word is held for the view to read.
  const auto area = [] { tvHandler_StateById(cs::kClanArea)[2] = 2; };
  area();

  OpenClanMemberView(1, 0);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kMemberView); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({cs::kMemberView});
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("Clan/GetMemberActivity").empty(); }, shope2e::kBudgetMs));
  const std::string body = rig.peer.CallsOf("Clan/GetMemberActivity")[0].data;
  EXPECT_EQ(body.rfind("{\"MemberUserId\":\"member-\\\"7\\\"\"", 0), 0u) << body;
  ASSERT_TRUE(rig.RunUntil([&] { return !ClanModelRequestPending(kClanRequestMemberActivity); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) area(), rig.Frame();  // the panel's opening
  tvHandler_StateById(cs::kMemberView)[mv::kRefreshWord] = 1;
  area();
  rig.Frame();
  EXPECT_GE(ClanModel()->shownSeasonCount, 1);
  EXPECT_NE(tvObj_IsVisible(36484), 0.0f);  // the chart, not its spinner
  // No match runs at the menus: a leader is offered to promote and kick the elder.
  EXPECT_NE(tvObj_IsVisible(36953), 0.0f);
  EXPECT_NE(tvObj_IsVisible(36971), 0.0f);
  EXPECT_TRUE(coldstart::WritePicture("clanmemberview.png"));
  ASSERT_TRUE(rig.Tap(mv::kStatsTabButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kMemberStats); }, shope2e::kBudgetMs)) << "no stats tab";
  FreeClanMemberTexts(&rows[0].member, 2, sizeof(OwnClanMemberRow));
  tvUserClan.memberDetailCount = 0;
}

}  // namespace
