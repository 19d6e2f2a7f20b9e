// End to end over the sample GUI: the sample player logs in against the local backend
// peer, whose Shot/GetByUser gives the stored shots screen's list, and opens the screen.
// The game rows are drawn; a tap on the first game opens its shots; a tap on a drawn replay
// button fetches that row's replay; a tap on a favourite button sends exactly its
// Shot/Update, and the count follows the reply; the favourites tab lists the favourites.
#include "coldstart/coldstart.h"


#include "backendpeer/replies_shots.h"
#include "engine/handler.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "screens/inbox/storedshots.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace storedshots;

constexpr int kBudgetMs = 60'000;

int32_t RowWord(int32_t row, int32_t word) {
  const int32_t* w = tvHandler_StateAtLeast(row, static_cast<uint32_t>(word) + 1);
  return w ? w[word] : -99;
}

// The pool row of a list that shows item, 0 when none is shown.
int32_t RowShowing(int32_t first, int32_t stride, int32_t count, int32_t item) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t row = first + k * stride;
    if (RowWord(row, 0) == item && tvObj_IsShown(row) != 0.0f) return row;
  }
  return 0;
}

// The shot row showing item in either panel, with the offset of its replay and favourite
// buttons.
struct ShotButtons {
  int32_t row = 0, replay = 0, favourite = 0;
};
ShotButtons ShotRowShowing(int32_t item) {
  if (tvObj_IsShown(kShotPanelA) != 0.0f)
    if (int32_t r = RowShowing(kShotRowFirstA, kShotRowStrideA, kShotRowCount, item)) return {r, r + 31, r + 10};
  if (tvObj_IsShown(kShotPanelB) != 0.0f)
    if (int32_t r = RowShowing(kShotRowFirstB, kShotRowStrideB, kShotRowCount, item)) return {r, r + 25, r + 6};
  return {};
}

TEST(StoredShotsE2e, GamesOpenReplayAndFavourite) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"},
                       // the replay storage: nothing answers there, the fetch is only asked for
                       {"replay.host", "http://127.0.0.1:9/"}, {"replay.bucket", "shots"}};
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  rig.peer.SetAnswerFn("Shot/GetByUser", [](const backendpeer::Call& call) {
    return backendpeer::ShotsReplyBuilder().AddSample(call.userId).Json();
  });
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs));
  ASSERT_EQ(rig.AlertMessage(), "");
  // The loading screen fades out over a second after the menus come up, its bar with it.
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kStateLoadingGroup); }, kBudgetMs));
  // Games listed below row 45, the peer's sample reaching past it.
  tvGlobalValue_Set(45, 45.0f);
  tvGlobalValue_Set(46, 10.0f);

  tvHandler_StateAtLeast(kScreenHostId, kHostRequestedPanel + 1)[kHostRequestedPanel] = kShotsScreen;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kRecentTab); }, kBudgetMs))
      << coldstart::MissingStates({kShotsPanel, kShotsScreen, kRecentTab});
  ASSERT_TRUE(rig.RunUntil([] { return tvUser.shotCount == 50 && ShotsState()->callId == 0; }, kBudgetMs))
      << "rows " << tvUser.shotCount;
  for (int i = 0; i < 40; ++i) rig.Frame();  // the panel opens

  // The first game's row: the opponent and the date drawn, the count of favourites.
  const int32_t game = RowShowing(kGameRowFirst, kGameRowStride, kGameRowCount, 0);
  ASSERT_NE(game, 0);
  EXPECT_NE(coldstart::ObjectText(RowWord(game, kGrName)).find("Rival 1"), std::string::npos);
  EXPECT_FALSE(coldstart::ObjectText(RowWord(game, kGrDate)).empty());
  EXPECT_EQ(coldstart::ObjectText(kCountText), "2/10");

  EXPECT_TRUE(coldstart::WritePicture("storedshots_games.png"));
  // A tap opens the game; its three shots show in a panel.
  ASSERT_TRUE(rig.Tap(RowWord(game, kGrExpand)));
  ASSERT_TRUE(rig.RunUntil([] { return ShotRowShowing(2).row != 0; }, kBudgetMs));
  EXPECT_EQ(ShotRowShowing(3).row, 0) << "the first game has three shots";
  for (int i = 0; i < 30; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("storedshots_recent.png"));

  // A drawn replay button fetches its row's replay.
  const ShotButtons second = ShotRowShowing(1);
  ASSERT_NE(second.row, 0);
  ASSERT_TRUE(rig.Tap(second.replay));
  ASSERT_TRUE(rig.RunUntil([] { return ShotDetail()->replayFile == 2; }, kBudgetMs));

  // The first shot (ordinary, the user's description) becomes a favourite through the reply.
  const size_t before = rig.peer.CallsOf("Shot/Update").size();
  const ShotButtons first = ShotRowShowing(0);
  ASSERT_NE(first.row, 0);
  ASSERT_TRUE(rig.Tap(first.favourite));
  ASSERT_TRUE(rig.RunUntil([] { return tvUser.shots[0].players[0].shotState == 3 && ShotDetail()->pendingCount == 0; },
                           kBudgetMs));
  const std::vector<backendpeer::Call> updates = rig.peer.CallsOf("Shot/Update");
  ASSERT_EQ(updates.size(), before + 1);
  EXPECT_EQ(updates.back().data, "{\"Id\":\"stored-shot-0\",\"ShotState\":3,\"Description\":\"my best shot\"}");
  rig.Frame();
  EXPECT_EQ(coldstart::ObjectText(kCountText), "3/10");

  // The favourites tab lists the three favourites.
  ASSERT_TRUE(rig.Tap(kFavouritesButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kFavouritesTab); }, kBudgetMs));
  for (int i = 0; i < 30; ++i) rig.Frame();
  for (int32_t item = 0; item < 3; ++item) EXPECT_NE(RowShowing(kFavRowFirst, kFavRowStride, kFavRowCount, item), 0) << item;
  EXPECT_EQ(RowShowing(kFavRowFirst, kFavRowStride, kFavRowCount, 3), 0);
  EXPECT_TRUE(coldstart::WritePicture("storedshots_favourites.png"));
}

}  // namespace
