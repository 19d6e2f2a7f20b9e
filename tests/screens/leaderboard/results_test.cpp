// The league results screen in the menu-screen rig: the prize collection and what its
// answer changes, the way on to the division change screens, and the final standings.
#include "leaguerig.h"

#include "gui/scroll.h"
#include "net/backend/leagueprize.h"
#include "screens/leaderboard/results.h"

#include <gtest/gtest.h>

namespace {

using leaguerig::kCurrentInterval;
using leaguerig::kPopupHost;
using leaguerig::kPreviousInterval;
using leaguerig::kRequested;
using screenrig::Rig;

constexpr int32_t kContinue = 19928;
constexpr int32_t kFirstRow = 19716, kRowStride = 13;

class LeagueResults : public leaguerig::LeagueRig {
 protected:
  void SetUp() override {
    LeagueRig::SetUp();
    // The rows' element blocks name their parts, as their generated handlers do.
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t row = kFirstRow + k * kRowStride;
      const int32_t parts[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 7}, {8, 8},
                                  {10, 9}, {11, 10}, {12, 11}, {13, 12}};
      for (const auto& p : parts) rig.SetWord(row, p[0], row + p[1]);
    }
  }
  std::vector<screenrig::Call> Collects() { return rig.CallsOf("User/CollectLeaguePrize"); }
  int32_t HeldCall() { return LeaguePrizeCallKept(); }
};

TEST_F(LeagueResults, CollectsOnceAndHandsTheRecordsChestOrItsPrizeRows) {
  struct Case {
    int32_t boxId, prizeSet, chest;
  } const cases[] = {
      {0, 3, 7},  // prize row 3's chest
      {0, 4, 1},  // prize row 4 has none: at least 1
      {5, 0, 5},  // the record's own box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxId * 10 + c.prizeSet);
    SetLeagues({kPreviousInterval, 2, 0, c.boxId, c.prizeSet, 0, 4, 30, 0, 0},
               {kCurrentInterval, 3, 0, 0, 0, 0, 0, 30, 0, 0});
    rig.ClearCalls();
    rig.SetWord(1809, 10, 0);
    Open(kLeagueResults);
    rig.Frames(2);
    const auto calls = Collects();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, "\"Interval\":41");
    EXPECT_EQ(Rig::Word(1809, 10), c.chest);
    EXPECT_EQ(Rig::Word(1540, 3), -1);
    EXPECT_EQ(tvClientData.leagueInterval, kCurrentInterval);
    // Answered, so that the next case starts without a held call.
    testkit::AnswerCall(HeldCall(), 200, "{\"User\":{}}");
    rig.Frames(2);
    EXPECT_EQ(HeldCall(), 0);
    Open(1118);
  }
}

TEST_F(LeagueResults, AHeldCollectOrACollectedRecordSendsNothing) {
  SetLeagues({kPreviousInterval, 2, 0, 5, 0, 0, 4, 30, 0, 0}, {kCurrentInterval, 3, 0, 0, 0, 0, 0, 30, 0, 0});
  Open(kLeagueResults);
  ASSERT_EQ(Collects().size(), 1u);
  ASSERT_GT(HeldCall(), 0);
  // Back again before the server answered: BoxId 5 without a prize set waits for the call.
  Open(1118);
  Open(kLeagueResults);
  EXPECT_EQ(Collects().size(), 1u);
  // A record the server already marks as collected is not collected again.
  testkit::AnswerCall(HeldCall(), 200, "{\"User\":{}}");
  rig.Frames(2);
  rig.ClearCalls();
  SetLeagues({kPreviousInterval, 2, 0, 5, 3, 1700000000, 4, 30, 0, 0}, {kCurrentInterval, 3, 0, 0, 0, 0, 0, 30, 0, 0});
  Open(1118);
  Open(kLeagueResults);
  EXPECT_TRUE(Collects().empty());
}

TEST_F(LeagueResults, OnlyASuccessfulCollectMarksTheRecordAndLowersTheCount) {
  for (const int32_t status : {200, 500}) {
    SCOPED_TRACE(status);
    SetLeagues({kPreviousInterval, 2, 0, 5, 0, 0, 4, 30, 0, 0}, {kCurrentInterval, 3, 0, 0, 0, 0, 0, 30, 0, 0});
    tvUserPoll.uncollectedLeaguePrizes = 1;
    Open(kLeagueResults);
    const int32_t call = HeldCall();
    ASSERT_GT(call, 0);
    rig.Frames(3);
    // Sent, not yet answered: nothing counts as collected.
    EXPECT_EQ(Previous().collectedAt, 0);
    EXPECT_EQ(tvUserPoll.uncollectedLeaguePrizes, 1);
    testkit::AnswerCall(call, status, status == 200 ? "{\"User\":{}}" : "");
    ApplyUserWalletReply();
    if (status == 200) {
      EXPECT_EQ(Previous().collectedAt, kLeaguePrizeCollectedMark);
      EXPECT_EQ(tvUserPoll.uncollectedLeaguePrizes, 0);
      EXPECT_NE(Rig::Word(kPopupHost, kRequested), kLeaguePrizeErrorPopup);
    } else {
      EXPECT_EQ(Previous().collectedAt, 0);
      EXPECT_EQ(tvUserPoll.uncollectedLeaguePrizes, 1);
      EXPECT_EQ(Rig::Word(kPopupHost, kRequested), kLeaguePrizeErrorPopup);
    }
    // The chest still went to the chest opening when the call was sent.
    EXPECT_EQ(Rig::Word(1809, 10), 5);
    EXPECT_EQ(HeldCall(), 0);
    rig.SetWord(kPopupHost, kRequested, 0);
    Open(1118);
  }
}

TEST_F(LeagueResults, RoutesByTheDivisionsAndQueuesThePrompts) {
  using leagueresults::ChooseRoute;
  using leagueresults::RouteFacts;
  // Account 1 day old at server time 10 days; the age of global 200 is 5 days.
  const RouteFacts base{2, 3, false, false, false, 0, false, 11, 1, 86400, 864000, 10.0f, 432000.0f};
  struct Case {
    const char* what;
    RouteFacts facts;
    int32_t screen;
    bool security, rename, social;
  };
  auto with = [&](auto change) {
    RouteFacts f = base;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"up one", base, kPromotion, true, true, true},
      {"up two", with([](RouteFacts& f) { f.currentDivision = 4; }), kPromotion, true, true, true},
      {"same", with([](RouteFacts& f) { f.currentDivision = 2; }), kDivisionChange, false, true, true},
      {"down", with([](RouteFacts& f) { f.currentDivision = 1; }), kDivisionChange, false, true, true},
      {"unknown division", with([](RouteFacts& f) { f.currentDivision = 9; }), kDivisionChange, false, true, true},
      {"spr set", with([](RouteFacts& f) { f.spr = 1; }), kPromotion, false, true, true},
      {"e-mail verified", with([](RouteFacts& f) { f.emailVerified = true; }), kPromotion, false, true, true},
      {"linked", with([](RouteFacts& f) { f.linkedAccount = true; }), kPromotion, false, true, true},
      {"social login on", with([](RouteFacts& f) { f.socialLoginActive = true; }), kPromotion, true, false, false},
      {"few games", with([](RouteFacts& f) { f.totalGames = 10; }), kPromotion, true, false, false},
      {"prompted twice", with([](RouteFacts& f) { f.renameCount = 2; }), kPromotion, true, false, false},
      {"new account", with([](RouteFacts& f) { f.accountCreatedAt = 800000; }), kPromotion, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const leagueresults::Route r = ChooseRoute(c.facts);
    EXPECT_EQ(r.screen, c.screen);
    EXPECT_EQ(r.securityPrompt, c.security);
    EXPECT_EQ(r.renameCount, c.rename);
    EXPECT_EQ(r.socialPrompt, c.social);
  }
}

TEST_F(LeagueResults, ContinueAfterAPromotionOpensTheCelebrationWithTheSecurityPrompt) {
  tvUser.facebookConnected = tvUser.emailVerified = tvUser.phoneVerified = 0;
  tvClientData.spr = 0;
  Open(kLeagueResults);
  Click(kContinue);
  ASSERT_TRUE(RunUntilActive(kPromotion));
  EXPECT_EQ(tvClientData.spr, 1);
  EXPECT_EQ(Rig::Word(1118, 89), 1);
}

TEST_F(LeagueResults, WithoutAPreviousRecordItGoesHome) {
  tvUser.previousLeague = -1;
  stateblock::RequestScreen(kLeagueResults);
  rig.Frames(30);
  EXPECT_FALSE(Rig::Active(kLeagueResults));
  EXPECT_TRUE(Rig::Active(1118));
  EXPECT_TRUE(Collects().empty());
}

TEST_F(LeagueResults, FinalStandingsShowTheZonesAndTheRowsPrizes) {
  Open(kLeagueResults);
  EXPECT_EQ(Rig::Text(19694), "Requesting");
  // 30 rows in division 2: 1 x2 row, 4 promotion rows (3.6 up), 5 relegation rows, 20 stay.
  AnswerBoard(30, 0);
  EXPECT_EQ(Rig::Text(19694), "");
  float x, y;
  Rig::Position(19703, &x, &y);
  EXPECT_FLOAT_EQ(y, 32 + 80 + 160);  // margin, half a row, one x2 row
  Rig::Position(19707, &x, &y);
  EXPECT_FLOAT_EQ(y, 272 + 80 + 4 * 160 + 80);
  Rig::Position(19711, &x, &y);
  EXPECT_FLOAT_EQ(y, 1072 + 80 + 20 * 160 + 80);
  for (int32_t id : {19697, 19698, 19699, 19700, 19701, 19703, 19707, 19711}) EXPECT_TRUE(Rig::Shown(id)) << id;
  // Row 0 is the user's, percentile 1: prize row 1's chest 9. Row 1, percentile 2, has none.
  const int32_t row0 = kFirstRow, row1 = kFirstRow + kRowStride;
  EXPECT_EQ(Rig::Word(row0, 9), 9);
  EXPECT_TRUE(Rig::Shown(row0 + 9));
  EXPECT_EQ(Rig::Word(row1, 9), 0);
  EXPECT_FALSE(Rig::Shown(row1 + 9));
  EXPECT_EQ(Rig::Text(row0 + 2), "1");
  EXPECT_EQ(Rig::Text(row1 + 3), "Player 1");
  Click(row0 + 9);
  EXPECT_EQ(Rig::Word(1854, 10), 9);
}

TEST_F(LeagueResults, TheOwnRowIsCentredWithTheGapsAboveIt) {
  Open(kLeagueResults);
  AnswerBoard(30, 5);
  // Own row 5: the x2 and promotion banners (rows 1 and 5) lie at or before it.
  // y = 1000/2 - 80 - (320 + 32 + 5 x 160) = -732, within -(32 x 2 + 30 x 160 + 480 - 1000).
  const ScrollState* s = tvScroll_OfPanel(19696);
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->position[1], -732.0f);
  EXPECT_FLOAT_EQ(s->content[1], 64 + 4800 + 480);
}

TEST_F(LeagueResults, AnEmptyBoardSaysSo) {
  Open(kLeagueResults);
  AnswerBoard(0, -1);
  EXPECT_EQ(Rig::Text(19694), "No rows");
  EXPECT_FALSE(Rig::Shown(19697));
}

}  // namespace
