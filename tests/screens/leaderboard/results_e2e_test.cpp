// End to end: the league fixture's player, whose interval 41 has ended with a promotion
// from division 1 to 2, logs in against the local backend peer; the login opens the
// league results, which list the final standings, collect the prize (the peer records
// User/CollectLeaguePrize) and hand its chest to the chest opening; continue walks the
// promotion celebration and the division change screen.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "HOST/application.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "backendpeer/replies_league.h"
#include "engine/handler.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/gui.h"
#include "net/backend/backend.h"
#include "net/backend/leagueprize.h"
#include "screens/leaderboard/leaderboard.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr int32_t kStandingsRow = 19716, kStandingsStride = 13, kLadderRow = 20039, kLadderStride = 12;

// The recycled rows' element blocks name their parts, as their generated handlers do.
void NameRowParts() {
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t r = kStandingsRow + kStandingsStride * k;
    if (int32_t* w = tvHandler_StateAtLeast(r, 15))
      for (const auto& [word, offset] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 7}, {8, 8}, {10, 9},
                                         {11, 10}, {12, 11}, {13, 12}})
        w[word] = r + offset;
    const int32_t l = kLadderRow + kLadderStride * k;
    if (int32_t* w = tvHandler_StateAtLeast(l, 13))
      for (const auto& [word, offset] : {std::pair{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {9, 8}, {10, 9},
                                         {11, 10}})
        w[word] = l + offset;
  }
}

void ServeLeague(coldstart::Rig& rig) {
  backendpeer::ServeLeagueResultFixture(rig.peer, static_cast<int64_t>(::time(nullptr)));
}

void StartLeagueRig(coldstart::Rig& rig) {
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  for (int32_t k = 0; k < 4; ++k) {
    rig.extraDecls.push_back({kStandingsRow + kStandingsStride * k, nullptr, nullptr, 16 * 4});
    rig.extraDecls.push_back({kLadderRow + kLadderStride * k, nullptr, nullptr, 16 * 4});
  }
  for (int32_t panel : {19696, 20007}) rig.extraDecls.push_back({panel, nullptr, nullptr, 96 * 4});
  for (int32_t button : {19680, 19928, 19936, 19989, 19997, 20005, 20224})
    rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
}

TEST(LeagueResultsE2e, AnEndedIntervalListsItsStandingsCollectsItsPrizeAndWalksOnToTheNewDivision) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  StartLeagueRig(rig);
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log, ServeLeague));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kLeagueResults); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({kLeagueResultsPanel, kLeagueResults});
  NameRowParts();

  // The prize of interval 41: its box goes to the chest opening, the peer sees the call.
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("User/CollectLeaguePrize").empty(); }, shope2e::kBudgetMs));
  const auto collects = rig.peer.CallsOf("User/CollectLeaguePrize");
  ASSERT_EQ(collects.size(), 1u);
  EXPECT_EQ(collects[0].data, "{\"Interval\":41}");
  EXPECT_EQ(tvHandler_StateAtLeast(1809, 11)[10], backendpeer::kLeagueFixtureBox);
  ASSERT_TRUE(rig.RunUntil([] { return LeaguePrizeCallKept() == 0; }, shope2e::kBudgetMs));
  ASSERT_GE(tvUser.previousLeague, 0);
  EXPECT_EQ(tvUser.leagues[tvUser.previousLeague].collectedAt, kLeaguePrizeCollectedMark);
  EXPECT_EQ(tvUser.coins, backendpeer::kLeagueCollectCoins);

  // The final standings: 30 rows of division 1, the player's at rank 2.
  ASSERT_TRUE(rig.RunUntil([] { return coldstart::ObjectText(kStandingsRow + 2) == "1"; }, shope2e::kBudgetMs));
  EXPECT_EQ(coldstart::ObjectText(19694), "");
  EXPECT_EQ(coldstart::ObjectText(kStandingsRow + kStandingsStride + 2), "2");
  EXPECT_NE(tvObj_IsShown(19697), 0.0f);
  // Percentile 1 wins the fixture's Box 2.
  EXPECT_EQ(tvHandler_StateAtLeast(kStandingsRow, 15)[9], 2);
  for (int i = 0; i < 30; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("league_results.png"));

  // Continue: promoted, so the celebration, then the division change.
  ASSERT_TRUE(rig.Click(19928));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kPromotion); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({kPromotionPanel, kPromotion});
  for (int i = 0; i < 150; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("league_promotion.png"));
  ASSERT_TRUE(rig.Click(19989));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kDivisionChange); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({kDivisionChangePanel, kDivisionChange});
  for (int i = 0; i < 240; ++i) rig.Frame();
  EXPECT_EQ(tvHandler_StateAtLeast(20005, kButtonStateWords)[kBtnDisabled], 0) << "the ladder takes input again";
  EXPECT_TRUE(coldstart::WritePicture("league_division_change.png"));
}

TEST(LeagueResultsE2e, ARefusedCollectLeavesThePrizeUncollectedAndShowsTheError) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  StartLeagueRig(rig);
  const auto serve = [](coldstart::Rig& r) {
    ServeLeague(r);
    r.peer.PushFor("User/CollectLeaguePrize", {backendpeer::Script::Kind::CallCode, 500, "Try again later."});
  };
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log, serve));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kLeagueResults); }, shope2e::kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("User/CollectLeaguePrize").empty(); }, shope2e::kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([] { return LeaguePrizeCallKept() == 0; }, shope2e::kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kLeaguePrizeErrorPopup); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({kLeaguePrizeErrorPopup});
  ASSERT_GE(tvUser.previousLeague, 0);
  EXPECT_EQ(tvUser.leagues[tvUser.previousLeague].collectedAt, 0);
  EXPECT_GE(tvUserPoll.uncollectedLeaguePrizes, 1);
  EXPECT_EQ(tvUser.coins, backendpeer::kLeagueFixtureCoins);
}

}  // namespace
