// End to end: the fixture player logs in against the local backend peer, opens the
// leaderboards and their League tab; the standings show the peer's board of the current
// interval (twelve players, the user fourth) and show it in division 8's zones with the own row
// and its chest; the division view shows the ladder with the user's division at the top.
#include "coldstart/coldstart.h"

#include "HOST/application.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/leaderboard/objects.h"
#include "screens/leaderboard/standings.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kBudgetMs = 60'000;
namespace lo = lbobjects;
constexpr int32_t kLeagueTabButton = lo::kLeagueTabButton, kLadderButton = lo::kDivisionsButton, kMarker = lo::kLadderMarker;

bool Visible(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->visible;
}
float PosY(int32_t object) { return tvObj_Field<float>(tvGui_Object(object), objfield::kXformPosition + 4); }
const int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

TEST(LeagueE2e, TheLeagueTabShowsZonesTheOwnRowAndTheLadder) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs));
  ASSERT_TRUE(rig.AlertMessage().empty()) << rig.AlertMessage();
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  // The fixture player's current league: interval 5 in division 8.
  const LeagueRow* league = league::CurrentLeague();
  ASSERT_NE(league, nullptr);
  ASSERT_EQ(league->divisionId, 8);

  tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kLeaderboardsScreen;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kLeaderboardsScreen); }, kBudgetMs))
      << coldstart::MissingStates({kLeaderboardsPanel, kLeaderboardsScreen});
  ASSERT_TRUE(rig.Click(kLeagueTabButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kLeagueStandings); }, kBudgetMs))
      << coldstart::MissingStates({kLeagueTab, kLeagueStandings});
  const auto* poll = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  ASSERT_NE(poll, nullptr);
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        const int32_t* w = Block(kLeagueStandingsList, standings::kPoolWords);
        return poll->pendingCount == 0 && w && w[standings::kRows] > 0;
      },
      kBudgetMs));
  // The current interval's League board was asked for (at the login already, or by the tab
  // once the board's refresh countdown ran out).
  const auto calls = rig.peer.CallsOf("User/GetLeaderboard");
  size_t leagueBoards = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].data.find("\"LeaderboardCategory\":\"League\",\"Interval\":5") != std::string::npos) ++leagueBoards;
  EXPECT_GE(leagueBoards, 1u);
  for (int i = 0; i < 10; ++i) rig.Frame();

  // Twelve rows in division 8 (10% x2, 20% up, 25% down): 1, 3, 5 and 3 rows; by hand the
  // banners at 32 + 80 + 160 = 272, 272 + 80 + 480 + 80 = 912, 912 + 80 + 800 + 80 = 1872.
  const int32_t* list = Block(kLeagueStandingsList, standings::kPoolWords);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list[standings::kRows], 12);
  EXPECT_EQ(list[standings::kX2], 1);
  EXPECT_EQ(list[standings::kPromotion], 3);
  EXPECT_EQ(list[standings::kStay], 5);
  EXPECT_EQ(list[standings::kRelegation], 3);
  const std::pair<int32_t, float> banners[] = {{lo::kBanners[0], 272}, {lo::kBanners[1], 912}, {lo::kBanners[2], 1872}};
  for (const auto& [banner, y] : banners) {
    EXPECT_TRUE(Visible(banner)) << banner;
    EXPECT_FLOAT_EQ(PosY(banner), y) << banner;
  }
  // The own row (rank 4, index 3) is shown below the x2 gap, with the 13th percentile's chest.
  EXPECT_EQ(list[standings::kOwnRow], 3);
  bool ownShown = false;
  for (int32_t k = 0; k < list[standings::kPoolCount]; ++k) {
    const int32_t row = list[standings::kPoolWords + k];
    const int32_t* w = Block(row, standings::kRowWords);
    if (!w || !Visible(row) || w[standings::kRowItem] != 3) continue;
    ownShown = true;
    EXPECT_FLOAT_EQ(PosY(row + lo::kBody), 32.0f + 480.0f + 80.0f + 160.0f);
    EXPECT_EQ(w[standings::kRowChest], 1);
    EXPECT_TRUE(Visible(w[standings::kRowPrizeButton]));
  }
  EXPECT_TRUE(ownShown);
  rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("league_standings"));

  ASSERT_TRUE(rig.Click(kLadderButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kDivisionView); }, kBudgetMs))
      << coldstart::MissingStates({kDivisionView});
  for (int i = 0; i < 5; ++i) rig.Frame();
  const int32_t* ladder = Block(kDivisionLadderList, standings::kLadderPoolWords);
  ASSERT_NE(ladder, nullptr);
  EXPECT_EQ(ladder[standings::kRows], datawriter::samplematch::kLeagueDivisions);
  // Division 8 is the highest: the first ladder row, the marker beside it.
  EXPECT_EQ(ladder[standings::kLadderUser], 0);
  EXPECT_TRUE(Visible(kMarker));
  EXPECT_FLOAT_EQ(PosY(kMarker), 16.0f + 208.0f - 144.0f);
  EXPECT_TRUE(coldstart::WritePicture("league_ladder"));
}

}  // namespace
