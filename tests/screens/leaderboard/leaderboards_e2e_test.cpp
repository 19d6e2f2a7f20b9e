// End to end: the sample player logs in against the local backend peer and opens the
// leaderboards as the home's button does. Global lists the peer's board, whose ranks run
// 1, 2, 3, 57 ...: the gap reads "53 skipped" and the player's own row (rank 60) shows
// inside the view; the Friends tab switches to the friends' board.
#include "coldstart/coldstart.h"

#include "HOST/application.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "backendpeer/replies_leaderboards.h"
#include "blockfix/probes.h"
#include "engine/handler.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/lists.h"
#include "screens/leaderboard/objects.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
namespace lo = lbobjects;
using namespace leaderboards;

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;

int32_t ListWord(int32_t list, int32_t word) {
  const int32_t* w = tvHandler_StateAtLeast(list, kListWords);
  return w ? w[word] : -99;
}

// The pool row that shows data row d, 0 when none does.
int32_t RowShowing(int32_t d) {
  for (int32_t k = 0; k < lo::kRows; ++k) {
    const int32_t row = lo::kFirstRow + k * lo::kRowStride;
    const int32_t* w = tvHandler_StateAtLeast(row, lo::kRowWords);
    if (w && w[lo::kRowIndexWord] == d && tvObj_IsShown(row) != 0.0f) return row;
  }
  return 0;
}

float ScrollY() {
  const int32_t* b = tvHandler_StateAtLeast(lo::kScrollPanel, lo::kPanWord + sizeof(PanZoomState) / 4);
  return b ? reinterpret_cast<const PanZoomState*>(b + lo::kPanWord)->applied[1] : 0.0f;
}

bool BoardIn(int32_t list, int32_t rows) {
  const LeaderboardPollState* s = LeaderboardStore();
  return s && s->pendingCount == 0 && ListWord(list, kListRows) == rows;
}

TEST(LeaderboardsE2e, GlobalShowsTheGapAndTheOwnRowThenFriendsSwitch) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  // The run's landscape screen, which the sample's screen is laid out for.
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));

  // The home's leaderboard button asks the screen host for the screen.
  tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kLeaderboardsScreen;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kGlobalTab); }, kBudgetMs))
      << coldstart::MissingStates({kLeaderboardsPanel, kLeaderboardsScreen, kGlobalTab});
  ASSERT_TRUE(rig.RunUntil([] { return BoardIn(kGlobalList, backendpeer::kGlobalRows); }, kBudgetMs))
      << "rows " << ListWord(kGlobalList, kListRows);
  for (int i = 0; i < 40; ++i) rig.Frame();  // the panel opens

  EXPECT_EQ(ListWord(kGlobalList, kListGapRow), 3);
  EXPECT_NE(tvObj_IsShown(lo::kGapMarker), 0.0f);
  EXPECT_EQ(coldstart::ObjectText(lo::kGapLabel), "53 skipped");
  const int32_t own = backendpeer::kGlobalOwnRank - backendpeer::kGlobalAfterGap + 3;
  EXPECT_EQ(ListWord(kGlobalList, kListOwnRow), own);
  const int32_t row = RowShowing(own);
  ASSERT_NE(row, 0) << "the own row is in the pool's window";
  EXPECT_EQ(coldstart::ObjectText(row + lo::kRank), std::to_string(backendpeer::kGlobalOwnRank));
  // On the canvas its middle lies at the view's middle, as the centring put it: the row's
  // and the gap marker's places on the canvas give the frame's scale.
  float x = 0, rowY = 0, top = 0, gapY = 0;
  blockfix::Probes::Position(row + lo::kBody, &x, &rowY);
  blockfix::Probes::Position(lo::kListFrame, &x, &top);
  blockfix::Probes::Position(lo::kGapMarker, &x, &gapY);
  const float rowLocal = kBoardMargin + kBoardRowHeight * own + kBoardRowHeight / 2 + kGapHeight;
  const float gapLocal = kBoardMargin + kBoardRowHeight * 3;
  const float scale = (rowY - gapY) / (rowLocal - gapLocal);
  ASSERT_GT(scale, 0.0f);
  EXPECT_NEAR((rowY - top) / scale, kBoardViewHeight / 2, 1.0f);
  EXPECT_EQ(ScrollY(), kBoardViewHeight / 2 - kBoardRowHeight / 2 -
                           static_cast<float>(kGapHeight + kBoardMargin + kBoardRowHeight * own));
  EXPECT_NE(tvObj_IsShown(lo::kRoot), 0.0f);
  rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("leaderboards_global.png"));

  tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kFriendsTab;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kFriendsTab) && !rig.StateActive(kGlobalTab); }, kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([] { return BoardIn(kFriendsList, 3); }, kBudgetMs))
      << "rows " << ListWord(kFriendsList, kListRows);
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_EQ(ListWord(kFriendsList, kListOwnRow), 1);
  EXPECT_EQ(tvObj_IsShown(lo::kGapMarker), 0.0f) << "the friends' ranks run 1, 2, 3";
  EXPECT_EQ(coldstart::ObjectText(RowShowing(2) + lo::kRank), "3");
  EXPECT_EQ(RowShowing(3), 0);
  rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("leaderboards_friends.png"));
}

}  // namespace
