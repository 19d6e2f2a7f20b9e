// The clan members screen: the listed order and the status-line rule on their own, and in
// the menu rig the snapshot request, the member count, the nudge (its box inside the
// cooldown, its body outside it) and a press on a row.
#include "screens/clan/members.h"

#include "backendpeer/replies_clanmembers.h"
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanmodel.h"
#include "screenrig/screenrig.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/memberview.h"
#include "testkit/callanswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace clanmembers;
using clentrance::NudgeEntry;
using clentrance::NudgeLimits;
namespace cs = clanscreens;
namespace bp = backendpeer;

// Members by points, equal points the lower role id first (the reply's order kept among
// equals); former members after them by "ea", latest first.
TEST(ClanMembersOrder, PointsThenRoleThenFormerMembersByLeaving) {
  struct M {
    int32_t points, role;
  };
  const struct Case {
    const char* name;
    std::vector<M> members;
    std::vector<int32_t> ea;
    std::vector<int32_t> order;
  } cases[] = {
      {"points", {{10, 4}, {30, 4}, {20, 4}}, {}, {1, 2, 0}},
      {"equal points, lower role first", {{50, 4}, {50, 1}, {50, 3}, {70, 4}}, {}, {3, 1, 2, 0}},
      {"equal points and role keep the reply's order", {{5, 2}, {5, 2}}, {}, {0, 1}},
      {"former members after, latest first", {{5, 4}, {9, 4}}, {100, 300, 200}, {1, 0, 101, 102, 100}},
      {"former members only", {}, {7, 7, 9}, {102, 100, 101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OwnClanMemberRow> members(c.members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      members[i].member.points = c.members[i].points;
      members[i].member.role = c.members[i].role;
    }
    std::vector<ClanExMemberEntry> former(c.ea.size());
    for (size_t i = 0; i < former.size(); ++i) former[i].ea = c.ea[i];
    std::vector<int32_t> order(kMaxListed, -9);
    int32_t listed = 0;
    EXPECT_EQ(OrderListed(members, former, order.data(), &listed), static_cast<int32_t>(c.members.size()));
    ASSERT_EQ(listed, static_cast<int32_t>(c.order.size()));
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + listed), c.order);
  }
  // More than the list keeps: capped, never written past it.
  std::vector<OwnClanMemberRow> many(kMaxMembers + 20);
  std::vector<ClanExMemberEntry> gone(kMaxFormerMembers + 20);
  std::vector<int32_t> order(kMaxListed + 1, -9);
  int32_t listed = 0;
  EXPECT_EQ(OrderListed(many, gone, order.data(), &listed), kMaxMembers);
  EXPECT_EQ(listed, kMaxListed);
  EXPECT_EQ(order[kMaxListed], -9);
}

// The status line and the nudge offer, through the entrance's nudge test: the offer is
// exactly CanNudge with the role's permission, the text follows the table.
TEST(ClanMembersStatus, TheTableOverStateOfferAndStageTime) {
  constexpr int32_t kNow = 100000;
  const NudgeLimits limits{600, 3600, 7200, 1800, 5400, 86400};
  const NudgeEntry under{kNow - 10000, kNow + 10000, 0, kNow - 7300, 1, 1};  // past 65 and 66
  const NudgeEntry early{kNow - 10000, kNow + 10000, 0, kNow - 100, 1, 1};   // the stage just began
  const NudgeEntry later{kNow - 10000, kNow + 10000, 0, kNow + 500, 1, 1};   // the stage to come
  const struct Case {
    const char* name;
    const NudgeEntry* running;
    int32_t ts, tna;
    bool permitted;
    int32_t text;
    StatusArg arg;
    bool nudge;
  } cases[] = {
      {"no tournament", nullptr, 0, 0, true, 2570, StatusArg::kNone, false},
      {"not played, may be nudged", &under, 0, 0, true, 2572, StatusArg::kName, true},
      {"entered, not played, may be nudged", &under, 1, 0, true, 2572, StatusArg::kName, true},
      {"not played, the role may not nudge", &under, 0, 0, false, 2573, StatusArg::kName, false},
      {"not played, nudged an hour ago", &under, 0, kNow - 3600, true, 2573, StatusArg::kName, false},
      {"not played, too early to nudge", &early, 0, 0, true, 2573, StatusArg::kName, false},
      {"the stage has not started", &later, 0, 0, true, 2570, StatusArg::kNone, false},
      {"playing, past the limit", &under, 2, 0, true, 2574, StatusArg::kHolesPlayed, true},
      {"playing, cooling down", &under, 2, kNow - 10, true, 2575, StatusArg::kHolesPlayed, false},
      {"done", &under, 3, 0, true, 2570, StatusArg::kNone, false},
      {"a state not known", &under, -4, 0, true, 2570, StatusArg::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const clentrance::NudgeMember m{0, c.ts, c.tna};
    const MemberStatus s = StatusOf(c.running, limits, m, kNow, c.permitted);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.arg, c.arg);
    EXPECT_EQ(s.nudge, c.nudge);
    EXPECT_EQ(s.nudge, c.permitted && c.running && clentrance::CanNudge(*c.running, limits, m, kNow));
  }
  // The user is never offered to themselves.
  EXPECT_FALSE(StatusOf(&under, limits, {1, 0, 0}, kNow, true).nudge);
}

// ---- In the menu rig ----

constexpr int32_t kScreenHost = 1112, kPopupHost = 1732, kRequestedWord = 13;
constexpr const char* kUser = "user-000001";
constexpr int32_t kClanType = 2;  // the running clan tournament's type

class ClanMembersScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    const std::string main = datawriter::ClanMainFile();
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    LoadSettingsTable();
    tvDoc_Close(0);
    Startup_SetUserId(kUser);
    ASSERT_STREQ(Startup_UserId(), kUser);
    tvUserClan.inClan = 1;
    tvUserClan.ownRole = 2;  // the co-leader may nudge
    tvUser.tournamentCount = 1;
  }
  void TearDown() override {
    rig_.SetWord(kScreenHost, kRequestedWord, 1118);
    rig_.Frames(3);
    tvUser.tournamentCount = 0;
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    tvTour_Reset();
    tvClanTables_Reset();
    tvGameData.settings = {};
    ClearUserClanInfo();
    ClearClanModelLists();
  }
  // A clan tournament of one stage that began 10,000 s ago, the player taking part.
  void RunTournament() {
    const int32_t now = rig_.Now();
    tvTours.types.rows.resize(kClanType + 1);
    tvTours.types.count = kClanType + 1;
    tvStr_Assign(&tvTours.types.rows[kClanType].clanSeason, "1,2");
    tvTours.types.rows[kClanType].startTime = now - 10000;
    tvTours.tournaments.rows.resize(2);
    tvTours.tournaments.count = 2;
    tvTours.tournaments.rows[1].tournamentType = kClanType;
    tvTours.stages.rows.resize(2);
    tvTours.stages.count = 2;
    tvTours.stages.rows[1].numberOfRounds = 1;
    tvTours.stages.rows[1].numberOfGames = 9;
    TournamentChannelRecord ch{};
    ch.tournaments[0] = 1;
    ch.slotCount = 1;
    ch.stageCount = 1;
    ch.stages[0][0] = 1;
    ch.stages[0][2] = 20000;
    tvTours.channels = {ch};
    tvTour_AllocScheduleRecords();
    slots_[kClanType].state = 1;
    tvUser.tournamentTypes = slots_;
    tvUser.tournamentTypeCount = kClanType + 1;
  }
  void Open() {
    rig_.ClearCalls();
    rig_.SetWord(kScreenHost, kRequestedWord, cs::kMembersScreen);
    for (int32_t i = 0; i < 10 && !rig_.Active(cs::kMembersScreen); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(cs::kMembersScreen));
  }
  // The snapshot the screen asked for, answered and read by the member model.
  void AnswerSnapshot(const std::vector<bp::ClanMemberFacts>& members,
                      const std::vector<bp::ClanExMemberFacts>& former = {}) {
    const ClanModelState* m = ClanModel();
    ASSERT_NE(m, nullptr);
    ASSERT_GE(m->requestCount, 1);
    const int32_t call = m->requests[m->requestCount - 1].callId;
    ASSERT_GT(call, 0);
    bp::ClanFacts clan;
    clan.id = "clan-000042";
    clan.name = "Members";
    testkit::AnswerCall(call, 200, bp::ClanMembersSnapshotJson(clan, members, former));
    PollClanMemberModel();
    rig_.Frames(2);
  }
  // A press as the button runtime reports it (the rig runs no button trees; the end-to-end
  // test taps the drawn rows).
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  // The row object showing a listed place, 0 when none does.
  int32_t RowShowing(int32_t place) {
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t row = kFirstRow + k * kRowStride;
      if (rig_.Word(row, kRowItem) == place && rig_.Shown(row)) return row;
    }
    return 0;
  }
  static std::vector<bp::ClanMemberFacts> Clan(int32_t n) {
    std::vector<bp::ClanMemberFacts> members;
    for (int32_t i = 0; i < n; ++i)
      members.push_back({i == 0 ? kUser : "member-" + std::to_string(1000 + i), "M" + std::to_string(i), 100 + i, 4});
    return members;
  }
  TournamentTypeSlot slots_[kClanType + 1] = {};
  screenrig::Rig rig_;
};

// The snapshot asked for on entry: -1 for the tournament type while none has started, the
// running one's type once it has.
TEST_F(ClanMembersScreen, TheSnapshotNamesTheStartedTournamentOrMinusOne) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    if (running) RunTournament();
    Open();
    const auto calls = rig_.CallsOf("Clan/GetSnapshot");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, "\"Season\":0,\"TournamentType\":" + std::to_string(running ? kClanType : -1));
    EXPECT_EQ(rig_.Word(cs::kClanScreen, 24), 1);
    AnswerSnapshot(Clan(2));
    rig_.SetWord(kScreenHost, kRequestedWord, 1118);
    rig_.Frames(3);
  }
}

// A clan tournament whose table times run past the clock's range ends at its last second
// instead of wrapping into the past.
TEST_F(ClanMembersScreen, TableTimesPastTheRangeSaturate) {
  RunTournament();
  tvTours.types.rows[kClanType].startTime = INT32_MAX - 5;
  tvTours.channels[0].stages[0][1] = 100;
  const std::vector<clentrance::ClanTournament> t = clentrance::ClanTournaments();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].entry.end, INT32_MAX);
  EXPECT_EQ(t[0].entry.stageTime, INT32_MAX);
}

// Thirty members against a limit of thirty; the total counts former members' points too;
// a long name is cut at a whole letter.
TEST_F(ClanMembersScreen, ACountOfThirtyAgainstALimitOfThirty) {
  ASSERT_GT(static_cast<int32_t>(tvGameData.settings.rows.size()), 49);
  tvGameData.settings.rows[49].value = 30.0f;
  Open();
  auto members = Clan(30);
  std::string long_ = "x";
  for (int32_t i = 0; i < 40; ++i) long_ += "\xC3\xA9";  // two-byte letters: byte 64 starts one
  members[29].name = long_;
  AnswerSnapshot(members, {{"gone-000001", "Gone", 1000, 50}});
  EXPECT_EQ(rig_.Text(kCountText), "30/30");
  // The name is cut within 64 bytes at a whole letter.
  EXPECT_EQ(rig_.Text(RowShowing(0) + kRowName), long_.substr(0, 63));
  int32_t total = 1000;
  for (int32_t i = 0; i < 30; ++i) total += 100 + i;
  EXPECT_EQ(rig_.Word(cs::kMembersScreen, kPointsTotal), total);
  EXPECT_EQ(rig_.Word(cs::kMembersList, kMemberCount), 30);
  EXPECT_EQ(rig_.Word(cs::kMembersList, kListedCount), 31);
  EXPECT_EQ(ClanMembersList_Count(), 30);
  EXPECT_EQ(ClanMembersList_MemberAt(0), 29);  // the most points
  EXPECT_EQ(ClanMembersList_MemberAt(30), -1);  // the former member is not browsed
}

// A nudge pressed on a row: outside the cooldown the call names the member (its id
// escaped) and the running tournament; inside it the countdown box opens and nothing goes.
TEST_F(ClanMembersScreen, TheNudgeSendsOrOpensTheCountdownBox) {
  RunTournament();
  Open();
  const std::string odd = "mem\"ber\\00002";
  AnswerSnapshot({{kUser, "Me", 500, 2, 1, 2, 4, 0}, {odd, "Odd", 300, 4, 1, 0, 0, 0}});
  const int32_t row = RowShowing(1);
  ASSERT_NE(row, 0);
  ASSERT_TRUE(rig_.Shown(row + kRowNudge)) << "the member who has not played is offered";
  EXPECT_FALSE(rig_.Shown(RowShowing(0) + kRowNudge)) << "not the user";
  rig_.ClearCalls();
  Click(row + kRowNudge);
  rig_.Frame();
  const auto calls = rig_.CallsOf("Clan/TournamentNudge");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"ToBeNudgedUserId\":\"mem\\\"ber\\\\00002\",\"TournamentType\":2");
  EXPECT_EQ(ClanModel()->requests[ClanModel()->requestCount - 1].nudgedIndex, 1);
  testkit::AnswerCall(ClanModel()->requests[ClanModel()->requestCount - 1].callId, 200,
                      "{\"LastNudgedAt\":" + std::to_string(rig_.Now() - 5) + "}");
  PollClanMemberModel();
  rig_.Frames(2);
  EXPECT_FALSE(rig_.Shown(row + kRowNudge)) << "nudged: no longer offered";

  // Drawn before the last nudge was known: the tap finds the cooldown.
  rig_.SetWord(cs::kMembersList, kNudgeRow, -1);
  rig_.ClearCalls();
  rig_.SetWord(cs::kMembersList, kNudgeRow, 1);
  rig_.Frame();
  EXPECT_TRUE(rig_.CallsOf("Clan/TournamentNudge").empty());
  EXPECT_EQ(rig_.Word(2084, clanboxes::kMemberIndexWord), 1);
  rig_.Frame();
  EXPECT_TRUE(rig_.Word(kPopupHost, kRequestedWord) == 2084 || rig_.Active(2084));
}

// A press on a member's row opens the member view on that member, which asks for the
// member's profile once; the former member's row opens the player profile instead.
TEST_F(ClanMembersScreen, PressingARowOpensTheMemberView) {
  Open();
  AnswerSnapshot({{kUser, "Me", 100, 4}, {"member-000002", "Two", 900, 4}, {"member-000003", "Three", 400, 1}},
                 {{"gone-000004", "Gone", 50, 7}});
  // Listed: Two (detail 1), Three (2), Me (0), then the former member.
  const int32_t row = RowShowing(1);
  ASSERT_NE(row, 0);
  EXPECT_EQ(rig_.Text(row + kRowName), "Three");
  rig_.ClearCalls();
  Click(row + kRowButton);
  rig_.Frames(2);  // the view opens and asks for the member's profile
  const auto calls = rig_.CallsOf("User/GetProfile");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"Id\":\"member-000003\"");
  EXPECT_EQ(rig_.Word(cs::kMemberView, memberview::kMemberIndexWord), 2);
  EXPECT_EQ(rig_.Word(cs::kMemberView, memberview::kSourcePositionWord), 1);

  rig_.ClearCalls();
  const int32_t former = RowShowing(3);
  ASSERT_NE(former, 0);
  EXPECT_EQ(rig_.Text(former + kRowName), "Gone");
  Click(former + kRowButton);
  const auto profile = rig_.CallsOf("User/GetProfile");
  ASSERT_EQ(profile.size(), 1u);
  EXPECT_EQ(profile[0].data, "\"Id\":\"gone-000004\"");
  EXPECT_EQ(rig_.Word(cs::kMemberView, memberview::kMemberIndexWord), 2) << "the member view is not asked for again";
}

}  // namespace
