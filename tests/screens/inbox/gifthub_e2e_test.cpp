// End to end: a player started cold against the local backend peer (whose friend Ann has
// a coin request waiting) opens the gift hub of the sample GUI: the sections stack in the
// sample GiftHub table's order after the waiting rewards, the gifts section names Ann and her coins, the recent
// shots section lists what the recent games tab lists with each opponent's picture, and a tap on the
// drawn action button accepts what waits.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_shots.h"
#include "blockfix/probes.h"
#include "engine/settings.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/ids.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "render/profilepic.h"
#include "screens/inbox/gifthub.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using P = blockfix::Probes;
using namespace gifthub;
constexpr int kBudgetMs = 60'000;

TEST(GiftHubE2e, TheSectionsStackAndTheActionButtonAcceptsTheWaitingGift) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  // This platform offers QR ball gifting with global value 164.
  rig.peer.SetGlobalData(R"({"Global":[{"id":164,"Value":1}]})");
  // The stored shots sample: the user is player 0 in games 1 and 3, player 1 in game 4;
  // game 2's Ids are too short for the recent games tab.
  rig.peer.SetAnswerFn("Shot/GetByUser", [](const backendpeer::Call& call) {
    return backendpeer::ShotsReplyBuilder().AddSample(call.userId).Json();
  });
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  // The loading screen fades out over a second after the menus come up, its bar with it.
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kStateLoadingGroup); }, kBudgetMs));
  // Ann's request is pending once the peer's received list is read.
  ASSERT_TRUE(rig.RunUntil(
      [] {
        for (int32_t i = 0; tvUser.receivedRequests && i < tvUser.receivedRequestCount; ++i)
          if (tvUser.receivedRequests[i].requestStatus == 1) return true;
        return false;
      },
      kBudgetMs))
      << "no pending coin request";
  // The debug flag stands in for the social network's session (and lets the QR section show).
  const float debug = tvSettings.debugFlag;
  tvSettings.debugFlag = 1.0f;

  tvGlobalValue_Set(45, 45.0f);
  P::SetWord(1557, 16, 1);  // the stored shots asked for again as the hub opens
  P::SetWord(kScreenHostId, kHostRequestedPanel, kSectionsPage);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kSectionsPage); }, kBudgetMs))
      << coldstart::MissingStates({kHubScreen, kSectionsPage});
  ASSERT_TRUE(rig.RunUntil([] { return tvUser.shotCount == 50 && ShotsState()->callId == 0; }, kBudgetMs))
      << "rows " << tvUser.shotCount;
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_TRUE(P::Shown(kHubOrigin));

  // Recent shots: the games the recent games tab lists, each with its opponent's picture
  // (the rival's Facebook id) whichever side the user played.
  EXPECT_EQ(P::Word(kShotsSection, 12), 3);
  for (int32_t k = 0; k < kShotsRows; ++k) {
    EXPECT_EQ(P::Word(kShotsSection, 13 + k), (std::array<int32_t, 3>{0, 5, 9}[static_cast<size_t>(k)])) << k;
    EXPECT_EQ(tvObj_GetImage(kShotsFirstRow + k * kShotsRowStride + kShotRowOpponent), kProfileAtlasTextureId) << k;
  }
  EXPECT_EQ(P::Text(kHubTitle), "Gifts");

  // The sample table: gifts (2), rewards (3), shots and support tied (4, table order), QR
  // (5); the fixture user's league prizes wait, so the rewards come first.
  EXPECT_EQ(FindGiftHubSection(kKindRewards), 0);
  EXPECT_EQ(FindGiftHubSection(kKindGifts), 1);
  EXPECT_EQ(FindGiftHubSection(kKindShots), 2);
  EXPECT_EQ(FindGiftHubSection(kKindSupport), 3);
  EXPECT_EQ(FindGiftHubSection(kKindQr), 4);
  for (int32_t group : {kGiftsGroup, kQrGroup, kSupportGroup, kShotsGroup}) EXPECT_TRUE(P::Shown(group)) << group;
  float x = 0, rewardsY = 0, giftsY = 0, shotsY = 0, supportY = 0, qrY = 0;
  P::Position(kSectionGroup[kKindRewards - 1], &x, &rewardsY);
  P::Position(kGiftsGroup, &x, &giftsY);
  P::Position(kShotsGroup, &x, &shotsY);
  P::Position(kSupportGroup, &x, &supportY);
  P::Position(kQrGroup, &x, &qrY);
  EXPECT_EQ(rewardsY, 700.0f);
  EXPECT_LT(rewardsY, giftsY);
  EXPECT_LT(giftsY, shotsY);
  EXPECT_LT(shotsY, supportY);
  EXPECT_LT(supportY, qrY);

  EXPECT_TRUE(P::Shown(kGiftsReceivedTitle));
  EXPECT_EQ(P::Text(kGiftsNames), "From Ann");
  EXPECT_EQ(P::Text(kGiftsActionLabel), "Collect all");
  EXPECT_EQ(P::Text(kGiftsCoins).rfind("10", 0), 0u) << P::Text(kGiftsCoins);
  EXPECT_TRUE(coldstart::WritePicture("gifthub_top.png"));

  // Scrolled so that the gifts' buttons are in view, as a player drags the page.
  const float scrollTo = 700.0f - giftsY;
  ASSERT_NE(tvScroll_OfPanel(kHubClip), nullptr);
  tvScroll_Init(tvScroll_OfPanel(kHubClip), 0.0f, scrollTo, 0.0f);
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("gifthub.png"));
  const size_t accepted = log.Count("gift hub: accepting 1 gifts");
  ASSERT_TRUE(rig.Tap(kGiftsActionButton));
  EXPECT_TRUE(rig.RunUntil([&] { return log.Count("gift hub: accepting 1 gifts") > accepted; }, kBudgetMs));
  // Ann's request (501) is answered through the peer.
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("CoinRequest/AcceptAndReply").empty(); }, kBudgetMs))
      << "no AcceptAndReply";
  EXPECT_EQ(rig.peer.CallsOf("CoinRequest/AcceptAndReply").front().data.rfind("{\"Id\":501,", 0), 0u)
      << rig.peer.CallsOf("CoinRequest/AcceptAndReply").front().data;
  tvSettings.debugFlag = debug;
}

}  // namespace
