// The clan member view: which actions a role offers on which member, the chart's numbers,
// and on the pop-up layer the kick cooldown, the own entry, the activity request and the
// browse arrows.
#include "memberviewfixture.h"

#include <cmath>
#include <string>

namespace {
using namespace memberview;

// ---- The rules ----

// Roles 1 (leader) to 4; role 2 may promote, demote and kick, role 3 only kick.
ActionFacts Facts(int32_t R, int32_t M, bool self, bool A, bool B) {
  ActionFacts f;
  f.ownRole = R;
  f.memberRole = M;
  f.self = self;
  f.areaActive = A;
  f.matchRunning = B;
  f.detailCount = 5;
  f.roleRows = 5;
  f.mayPromote = R <= 2;
  f.mayDemote = R <= 2;
  f.mayKick = R <= 3;
  return f;
}

TEST(ClanMemberViewRules, ActionRowsByRolesSelfAreaAndMatch) {
  struct Case {
    int32_t R, M;
    bool self, A, B;
    bool promote, demote, kick, leave;
  } cases[] = {
      {1, 2, false, true, false, true, true, true, false},    // the leader over a co-leader
      {1, 4, false, true, false, true, false, true, false},   // a member of the lowest role: no demote
      {2, 3, false, true, false, true, true, true, false},
      {2, 2, false, true, false, false, false, false, false},  // equal ranks: nothing
      {3, 4, false, true, false, false, false, true, false},   // no promote or demote right
      {4, 2, false, true, false, false, false, false, false},  // a lower rank over a higher
      {2, 3, false, false, false, false, false, false, false}, // outside the clan area
      {2, 3, false, true, true, false, false, false, false},   // during a match
      {1, 1, true, true, false, false, true, false, true},     // self: step down and leave
      {4, 4, true, true, false, false, false, false, true},    // the lowest role cannot step down
      {2, 2, true, true, true, false, false, false, false},
      {0, 3, false, true, false, false, false, false, false},  // roles outside the table offer nothing
      {9, 3, false, true, false, false, false, false, false},
      {1, 9, false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "R" << c.R << " M" << c.M << " self" << c.self << " A" << c.A << " B" << c.B);
    const ActionRows rows = DecideActionRows(Facts(c.R, c.M, c.self, c.A, c.B));
    EXPECT_EQ(rows.promote, c.promote);
    EXPECT_EQ(rows.demote, c.demote);
    EXPECT_EQ(rows.kick, c.kick);
    EXPECT_EQ(rows.leave, c.leave);
  }
  // A clan of one offers no step down.
  ActionFacts alone = Facts(2, 2, true, true, false);
  alone.detailCount = 1;
  EXPECT_FALSE(DecideActionRows(alone).demote);
  // The boxes: a co-leader's promotion hands the lead over; the leader's step down is refused.
  EXPECT_EQ(PromoteBox(2), 2077);
  EXPECT_EQ(PromoteBox(3), 2070);
  EXPECT_EQ(DemoteBox(false, 1), 2071);
  EXPECT_EQ(DemoteBox(true, 1), 2075);
  EXPECT_EQ(DemoteBox(true, 2), 2073);
  EXPECT_EQ(LeaveBox(1), 2076);
  EXPECT_EQ(LeaveBox(3), 2074);
}

TEST(ClanMemberViewRules, SeasonsRequestedSkipsHeldAndNonPositiveSeasons) {
  struct Case {
    int32_t current;
    int32_t history[3];
    const char* list;
  } cases[] = {{5, {0, 0, 0}, "5,4,3"}, {5, {5, 0, 3}, "4"}, {5, {5, 4, 3}, ""},
               {2, {0, 0, 0}, "2,1"},   {0, {0, 0, 0}, ""}};
  for (const Case& c : cases) {
    char out[48];
    SeasonsRequested(c.current, c.history, out, sizeof out);
    EXPECT_STREQ(out, c.list) << c.current;
  }
}

// The chart's numbers from the Part's own definitions, worked by hand.
TEST(ClanMemberViewChart, DayIndexClanValueScaleAndPages) {
  constexpr int64_t kStart = 1'000'000, kEnd = kStart + 28 * 86'400;
  struct Day {
    int64_t now;
    int32_t index;
  } days[] = {{kStart - 1, 0}, {kStart - 86'400 * 3, 0}, {kStart, 0}, {kStart + 86'399, 0}, {kStart + 86'400, 1},
              {kEnd - 1, 27}, {kEnd, 27}, {kEnd + 86'400 * 40, 27}};
  for (const Day& d : days) EXPECT_EQ(ChartDayIndex(d.now, kStart, kEnd), d.index) << d.now;
  EXPECT_EQ(ChartDayIndex(kStart + 5, kStart, kStart), 5);  // a league without length: one-second days
  EXPECT_EQ(ChartDayIndex(kStart + 99, kStart, kStart), 27);

  const int32_t members[] = {100, 50, 30};
  const int32_t former[] = {20};
  EXPECT_EQ(ChartClanValue(members, former, 999, true), 66);  // (180 + 20) / 3
  EXPECT_EQ(ChartClanValue(members, {}, 90, true), 90);       // retained points without former members
  EXPECT_EQ(ChartClanValue(members, {}, 90, false), 60);     // another clan's retained points do not count
  EXPECT_EQ(ChartClanValue({}, former, 90, true), 0);         // no members: 0, nothing divided

  EXPECT_FLOAT_EQ(ChartScale(210, 105), 2.0f);
  EXPECT_FLOAT_EQ(ChartScale(0, 0), 0.0f);

  // Only the current season: two pages, the second cut to 260 of its width; the labels sit
  // on the first page (the season's own), and the scroll brings them 164 right of the middle.
  EXPECT_EQ(ChartPageCount(1), 2);
  EXPECT_EQ(ChartPageCount(0), 0);
  EXPECT_FLOAT_EQ(ChartContentWidth(2, 640.0f), 1044.0f);
  EXPECT_EQ(ChartPageSeason(7, 0, 1), 7);
  EXPECT_EQ(ChartPageSeason(7, 1, 1), 8);
  EXPECT_EQ(ChartPageSeason(7, 0, 3), 5);
  const float labelX = 10 * kDayWidth;  // day index 9
  EXPECT_FLOAT_EQ(ChartInitialScroll(labelX, 640.0f, 1044.0f), 0.0f);          // 484 - 280 > 0: kept at 0
  EXPECT_FLOAT_EQ(ChartInitialScroll(3 * 784.0f, 640.0f, 3660.0f), -1868.0f);  // 320 + 164 - 2352
  EXPECT_FLOAT_EQ(ChartInitialScroll(5000.0f, 640.0f, 3660.0f), -3020.0f);     // clamped at the end
  EXPECT_FLOAT_EQ(ChartIconX(0, 1), 98.0f);
  EXPECT_FLOAT_EQ(ChartIconX(0, 3), 50.0f);
  EXPECT_FLOAT_EQ(ChartIconX(2, 3), 146.0f);
}

TEST(ClanMemberViewChart, LabelsKeep36ApartAndBelowTheTop) {
  struct Case {
    float member, clan;
    float memberOut, clanOut;
  } cases[] = {
      {-200, -200, -182, -218},  // equal: the clan's above
      {-200, -210, -187, -223},  // the clan's larger: above
      {-210, -200, -223, -187},  // the member's larger: above
      {-100, -300, -100, -300},  // apart already
      {0, 0, -8, -44},           // at the base: kept at -8, the other pushed up
      {-20, 0, -44, -8},
  };
  for (const Case& c : cases) {
    float m = 0, k = 0;
    ChartLabels(c.member, c.clan, &m, &k);
    EXPECT_FLOAT_EQ(m, c.memberOut) << c.member << " " << c.clan;
    EXPECT_FLOAT_EQ(k, c.clanOut) << c.member << " " << c.clan;
    EXPECT_GE(std::fabs(m - k), kLabelGap - 1e-3f);
    EXPECT_LE(std::max(m, k), kLabelCeiling);
  }
}

// Page w draws member slot w beside the clan slot of the same season; without one, the
// fallbacks stay inside the three slots.
TEST(ClanMemberViewChart, ClanSlotOfAPage) {
  SeasonScoreSlot member[3] = {}, clan[3] = {};
  member[0].season = 5, member[1].season = 6, member[2].season = 7;
  clan[0].season = 7, clan[1].season = 6, clan[2].season = 0;
  EXPECT_EQ(ChartClanSlot(member, clan, 0), 2);  // no clan slot of season 5: 2 - 0
  EXPECT_EQ(ChartClanSlot(member, clan, 1), 1);
  EXPECT_EQ(ChartClanSlot(member, clan, 2), 0);
  EXPECT_EQ(ChartClanSlot(member, clan, 3), 3 < 3 ? 3 : -1);
  member[1].season = 0;
  EXPECT_EQ(ChartClanSlot(member, clan, 1), 1);
  member[2].season = 9;
  EXPECT_EQ(ChartClanSlot(member, clan, 2), 0);
}

// ---- On the pop-up layer ----
using namespace memberviewfix;
class ClanMemberView : public ViewFixture {};

// Kicked a minute ago with a 600 s cooldown: the row shows, its button looks disabled and
// a press opens the cooldown box instead of the kick box.
TEST_F(ClanMemberView, AKickWithinTheCooldownOpensItsBox) {
  for (int32_t ago : {60, 100'000}) {
    SCOPED_TRACE(ago);
    tvClientData.kickAt = kNow - ago;
    Open(2);
    EXPECT_TRUE(Shown(kKickRow));
    const bool cooling = ago == 60;
    EXPECT_EQ(Word(kKickButton, kBtnDisabled), cooling ? 1 : 0);
    Click(kKickButton, 1);
    EXPECT_EQ(Word(kHost, kHostRequestedPanel), cooling ? 2078 : 2072);
    if (!cooling) {
      EXPECT_STREQ(tvStr_Text(reinterpret_cast<DynString*>(&Word(2072, clanboxes::kActionUserWord))), kUsers[2]);
      EXPECT_EQ(Word(2072, clanboxes::kActionRoleWord), 3);
    }
    Close();
  }
}

// The player's own entry: only the activity goes out, and the leave row is offered.
TEST_F(ClanMemberView, TheOwnEntryAsksNoProfileAndOffersLeave) {
  for (int32_t member : {kOwnId, 1}) {
    SCOPED_TRACE(member);
    Open(member);
    const std::string calls = Calls();
    EXPECT_EQ(Count(calls, "GetMemberActivity"), 1);
    EXPECT_EQ(Count(calls, "User/GetProfile") + Count(calls, "\"GetProfile\""), member == kOwnId ? 0 : 1) << calls;
    EXPECT_EQ(Shown(kLeaveRow), member == kOwnId);
    EXPECT_EQ(Shown(kPromoteRow), member != kOwnId);
    EXPECT_EQ(Shown(kKickRow), member != kOwnId);
    Close();
  }
}

// The seasons the clan history lacks are asked for; with all three held, none.
TEST_F(ClanMemberView, TheActivityRequestNamesOnlyMissingSeasons) {
  ClanModelState* m = ClanModel();
  struct Case {
    int32_t held[3];
    const char* body;
  } cases[] = {{{5, 4, 3}, "\"MemberUserId\":\"user-000001\"}"},
               {{5, 0, 0}, "\"MemberUserId\":\"user-000001\",\"SeasonsRequested\":\"4,3\"}"}};
  for (const Case& c : cases) {
    for (int32_t k = 0; k < 3; ++k) m->clanHistory[k].season = c.held[k];
    Open(1);
    const std::string calls = Calls();
    EXPECT_NE(calls.find(c.body), std::string::npos) << calls;
    EXPECT_TRUE(ClanModelRequestPending(kClanRequestMemberActivity));
    Close();
  }
}

// The arrows browse the clan profile's order: none on a single member, back only on the
// last, and a step loads the next member without a second activity-screen profile wait.
TEST_F(ClanMemberView, ArrowsFollowTheSourceList) {
  ProfileList({3, 1, 2});
  Open(2, 2);
  EXPECT_TRUE(Shown(kBackArrow));
  EXPECT_FALSE(Shown(kForwardArrow));
  Click(kBackButton, 2);
  EXPECT_EQ(Word(clanscreens::kMemberView, kSourcePositionWord), 1);
  EXPECT_EQ(Word(clanscreens::kMemberView, kMemberIndexWord), 1);
  EXPECT_EQ(Word(clanscreens::kMemberStats, kStatsMemberWord), 1);
  const auto* shown = reinterpret_cast<DynString*>(&Word(clanscreens::kMemberView, memberview::kUserIdWord));
  EXPECT_STREQ(tvStr_Text(shown), kUsers[1]);
  EXPECT_TRUE(Shown(kBackArrow));
  EXPECT_TRUE(Shown(kForwardArrow));
  Close();
  // Opened from nowhere that lists members: no arrows.
  Word(clanscreens::kClanProfile, 2) = 0;
  Open(2, 0);
  EXPECT_FALSE(Shown(kBackArrow));
  EXPECT_FALSE(Shown(kForwardArrow));
}

// The activity reply of the current season alone, ten days into the league: the chart
// shows two pages, the current one drawn up to today with its dots, the next one empty;
// today's values are the clan's mean and the member's points.
TEST_F(ClanMemberView, TheChartDrawsTheCurrentSeasonUpToToday) {
  constexpr int32_t kDay = 86'400, kStart = kNow - 10 * kDay - 100;
  ClanLists()->seasonEndsAt = kStart + 28 * kDay;
  ClanModelState* m = ClanModel();
  m->clanDays = 28;
  m->clanHistory[0].season = 5;
  Open(1);
  EXPECT_TRUE(Shown(36938));  // waiting for the activity
  EXPECT_FALSE(Shown(36484));
  ASSERT_EQ(m->requestCount, 1);
  testkit::AnswerCall(m->requests[0].callId, 200,
                      "{\"StartEpoch\":" + std::to_string(kStart) +
                          ",\"SeasonMemberScores\":[{\"se\":5,\"ms\":[{\"s\":1,\"p\":5},{\"s\":3,\"p\":10}]}]}");
  Step(3);
  EXPECT_EQ(m->shownSeasonCount, 1);
  EXPECT_FALSE(Shown(36938));
  EXPECT_TRUE(Shown(36484));
  EXPECT_EQ(Word(clanscreens::kMemberActivity, 11), 2);  // pages
  EXPECT_STREQ(tvObj_Text(tvGui_Object(36932)), "25");    // (40 + 30 + 20 + 10) / 4
  EXPECT_STREQ(tvObj_Text(tvGui_Object(36934)), "30");    // the member's points today
  EXPECT_FALSE(Shown(kPageBase + kPageStride * 2));  // a third page object stays hidden
  for (int32_t page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    EXPECT_TRUE(Shown(kPageBase + kPageStride * page));
    for (int32_t day = 0; day < 28; ++day) {
      EXPECT_EQ(Shown(PartId(page, 34 + day)), page == 0 && day <= 10) << day;  // the member line
      EXPECT_EQ(Shown(PartId(page, 6 + day)), page == 0 && day <= 10) << day;   // the clan line
    }
    EXPECT_EQ(Shown(PartId(page, 63)), page == 0);
  }
  // The labels stand after today on the season's page, 36 apart on near values.
  float memberX = 0, memberY = 0, clanX = 0, clanY = 0;
  blockfix::Probes::Position(36933, &memberX, &memberY);
  blockfix::Probes::Position(36931, &clanX, &clanY);
  EXPECT_FLOAT_EQ(memberX, 11 * kDayWidth);
  EXPECT_FLOAT_EQ(clanX, memberX);
  EXPECT_GE(std::fabs(memberY - clanY), kLabelGap - 1e-3f);
}

// Without member details the clan's value is 0 and nothing divides by it.
TEST_F(ClanMemberView, NoMemberDetailsGiveAClanValueOf0) {
  ClanModelState* m = ClanModel();
  m->clanDays = 28;
  Open(1);
  tvUserClan.memberDetailCount = 0;
  testkit::AnswerCall(m->requests[0].callId, 200, "{\"SeasonMemberScores\":[{\"se\":5,\"ms\":[]}]}");
  Step(3);
  EXPECT_STREQ(tvObj_Text(tvGui_Object(36932)), "0");
  tvUserClan.memberDetailCount = 4;
}
}  // namespace

namespace {
// The tabs request each other on the pop-up layer; the statistics tab shows its page.
TEST_F(ClanMemberView, TheTabsSwitchOnTheLayer) {
  Open(1);
  Click(kStatsTabButton, 30);
  EXPECT_TRUE(Active(clanscreens::kMemberStats));
  EXPECT_FALSE(Active(clanscreens::kMemberView));
  Click(kMainTab, 30);
  EXPECT_TRUE(Active(clanscreens::kMemberView));
}
}  // namespace
