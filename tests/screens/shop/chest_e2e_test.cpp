// End to end: the home's player (the backend peer's returning player) collects a won box
// as the home's won-box row does, and the chest screen opens on the peer's chest reply,
// whose rewards the wallet poller keeps for the reveals; a refused collect keeps nothing.
// The sample's chest screen objects are shown as the chest states show them, for a
// picture.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "backendpeer/replies_wallet.h"
#include "engine/handler.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/wallet.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {
constexpr int32_t kChestScreen = 1809, kChestLand = 1810, kChestWord = 10;

class ChestEndToEnd : public ::testing::TestWithParam<backendpeer::ChestReply> {
 protected:
  void SetUp() override {
    // Landscape with the bundle's fonts, as the run plays it.
    rig.bundleFonts = true;
    rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [this](coldstart::Rig& r) {
      const int64_t now = static_cast<int64_t>(::time(nullptr));
      r.peer.SetUserJson(backendpeer::HomeFixtureUser(now, now));
      backendpeer::ChestAnswers(r.peer, GetParam());
    }));
  }
  static int32_t& Word(int32_t id, int32_t word) {
    return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word];
  }
  // The won-box row's tap on its first box: the collect, 1809's chest and the pop-up 1810.
  void CollectFirstWonBox() {
    const WonBoxSlot slot = tvUser.wonBoxes[0];
    ASSERT_GT(slot.boxId, 0);
    ASSERT_TRUE(SetCallData("\"Id\":%i", slot.slotId));
    const int32_t call = SendServiceCall("User", "CollectWonBox", 1, 1);
    ASSERT_TRUE(tvBackend_CallQueued(call));
    SetWalletReplyCall(call);
    Word(kChestScreen, kChestWord) = slot.boxId;
    Word(kPopupContainerStateId, kHostRequestedPanel) = kChestLand;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_P(ChestEndToEnd, AWonBoxOpensTheChestScreenOnThePeersReply) {
  const int64_t coins = tvUser.coins;
  CollectFirstWonBox();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kChestScreen) && Word(kWalletReplyId, 0) == 0; },
                           shope2e::kBudgetMs));
  const auto& w = *reinterpret_cast<const WalletReplyState*>(tvHandler_StateAtLeast(kWalletReplyId, 202));
  if (GetParam() == backendpeer::ChestReply::kFailure) {
    EXPECT_EQ(w.failed, 1);
    EXPECT_EQ(tvUser.coins, coins);
    return;
  }
  EXPECT_EQ(w.failed, 0);
  EXPECT_EQ(w.coinGain, 500);
  EXPECT_EQ(w.gemGain, 20);
  EXPECT_EQ(w.gainedClubCount, 2);
  EXPECT_EQ(w.gainedBallCount, 1);
  EXPECT_EQ(w.firstNewBadge, 0);
  EXPECT_EQ(tvUser.coins, backendpeer::kChestCoins);

  // The screen as its states show it: the overlay with the card at its landing place, and
  // the chest's scene.
  using namespace guiwriter::chestscreen;
  for (int32_t id : {kRoot, kCard, 30665, kSceneRoot}) tvObj_Show(id, 1.0f);
  rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("chest-screen.png"));
}

INSTANTIATE_TEST_SUITE_P(Replies, ChestEndToEnd,
                         ::testing::Values(backendpeer::ChestReply::kRewards, backendpeer::ChestReply::kFailure));

}  // namespace
