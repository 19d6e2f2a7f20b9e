// End to end: the home's player (the backend peer's returning player) collects a won box
// as the home's won-box row does, and the chest screen opens on the peer's chest reply,
// whose rewards the wallet poller keeps for the reveals; a refused collect keeps nothing.
// The sample's chest screen objects are shown as the chest states show them, for a
// picture. Then the player's way through it: touches open the chest and take each reward
// card in turn, on the sample's GUI and the clubs fixture's tables that the peer serves.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "backendpeer/replies_wallet.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "game/data/boxes.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "HOST/localnotifications.h"
#include "modelwriter/modelwriter.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/wallet.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int32_t kChestScreen = 1809, kChestLand = 1810, kChestWord = 10, kRewardsLeftWord = 15;
constexpr int32_t kClosed = 1811, kOpening = 1813, kBadge = 1814, kCoins = 1815, kGems = 1816, kClanPoints = 1817,
                  kClubs = 1818, kBalls = 1819;
// The chest's steps, one of them current at a time (the opened chest's idle 1812 runs
// beside the reveals).
constexpr int32_t kSteps[] = {kChestLand, kClosed, kOpening, kBadge, kCoins, kGems, kClanPoints, kClubs, kBalls};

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
    // With no other box unlocking the row asks for the chests-waiting notification.
    Word(kWalletReplyId, 103) = 1;
  }
  static int32_t Step() {
    for (int32_t id : kSteps)
      if (tvState_IsActive(id)) return id;
    return 0;
  }
  // A touch that begins on the screen's middle (its frame run) and ends the next frame.
  void Touch() {
    tvInput_RecordTouch(284, 160, 0);
    rig.Frame();
    tvInput_RecordTouch(284, 160, 2);
    rig.Frame();
  }
  static uint32_t LightColour(int32_t light) {
    const GuiObject* o = tvObj_RecordOfType(light, kObjLight, "chest e2e");
    return o ? tvObj_Field<uint32_t>(o, appearfield::kLightColour) & 0xFFFFFFu : 0;
  }
  static float LightIntensity(int32_t light) {
    const GuiObject* o = tvObj_RecordOfType(light, kObjLight, "chest e2e");
    return o ? tvObj_Field<float>(o, appearfield::kLightIntensity) : -1.0f;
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

// Touches every half second: the closed chest opens, the badge's card (5 s, a touch before
// its end jumps there), coins and gems (1 s each), no clan points, the two club cards (club
// 11 from 7 cards to 10 of the 10 its next level needs, then the new club 12, whose card no
// touch cuts short) and the won ball.
TEST_P(ChestEndToEnd, TouchesOpenTheChestAndTakeEveryRewardCardInTurn) {
  host::LocalNotifications_ClearRequests();
  CollectFirstWonBox();
  const int32_t box = Word(kChestScreen, kChestWord);
  std::vector<std::pair<int32_t, int32_t>> seen;  // (step, rewards left) as they changed
  auto note = [&] {
    const std::pair<int32_t, int32_t> now{Step(), Word(kChestScreen, kRewardsLeftWord)};
    if (now.first != 0 && (seen.empty() || seen.back() != now)) seen.push_back(now);
  };
  ASSERT_TRUE(rig.RunUntil([&] { note(); return Step() == kClosed || (GetParam() == backendpeer::ChestReply::kFailure &&
                                                                       Word(kChestScreen, kChestWord) == -1); },
                           shope2e::kBudgetMs));
  // The chest's lights come from its model: the ambient node's intensity (percent) and
  // colour; the model has no "main" node, so that light is white (at the flash's rest
  // intensity, 2, since the screen's first update).
  const BoxTypeRow* type = tvBox_TypeOf(box);
  const std::string model = type ? tvStr_Text(&type->modelId) : "";
  const modelwriter::ChestSpec& chest =
      model == modelwriter::kGoldChest.path ? modelwriter::kGoldChest : modelwriter::kWoodenChest;
  EXPECT_NEAR(LightIntensity(37649), chest.ambient.intensity / 100.0f, 1e-4f);
  const uint32_t ambient = LightColour(37649);
  const float channels[] = {chest.ambient.red, chest.ambient.green, chest.ambient.blue};
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(static_cast<int>(ambient >> (16 - 8 * k) & 0xFF), std::lround(channels[k] * 255.0f), 1) << k;
  EXPECT_EQ(LightColour(37652), 0xFFFFFFu);
  EXPECT_FLOAT_EQ(LightIntensity(37652), 2.0f);
  if (GetParam() == backendpeer::ChestReply::kFailure) {
    // The refusal's message on the second badge; nothing is revealed.
    rig.RunUntil([&] { note(); return false; }, 1000);
    EXPECT_EQ(coldstart::ObjectText(30609), tvGameText(322));
    for (const auto& [step, left] : seen) EXPECT_EQ(step, kChestLand);
    return;
  }
  EXPECT_TRUE(coldstart::WritePicture("chest-closed.png"));
  std::string where;
  bool badgeTitleAfter = false;  // the badge's titles still shown on a later card
  const bool reached = rig.RunUntil(
      [&] {
        note();
        if (Step() == kBalls || !rig.StateActive(kChestScreen)) return true;
        if (rig.Frames() % 30 == 0) Touch();
        note();
        if (Step() > kBadge && tvObj_IsVisible(30669) > 0.0f) badgeTitleAfter = true;
        if (Step() == kClubs && Word(kChestScreen, kRewardsLeftWord) == 1)
          where = coldstart::ObjectText(30599) + "|" + coldstart::ObjectText(30577);
        return false;
      },
      shope2e::kBudgetMs * 2);
  ASSERT_TRUE(reached);
  // Rewards left: badge, coins, gems, two clubs and the ball (no clan points), one down per card.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {kClosed, 6}, {kOpening, 6}, {kBadge, 5}, {kCoins, 4}, {kGems, 3}, {kClubs, 2}, {kClubs, 1}, {kBalls, 0}};
  std::vector<std::pair<int32_t, int32_t>> after(std::find(seen.begin(), seen.end(), expected[0]), seen.end());
  if (after.size() > expected.size()) after.resize(expected.size());
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(badgeTitleAfter);
  EXPECT_EQ(std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.first == kClanPoints; }), seen.end());
  // The second card was club 12's, named in the title, its two cards of the two it needs.
  const ClubRow* second = tvGameData.clubs.Get(12);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(where, std::string(tvGameText(second->textId)) + "|2/2");
  // The chests-waiting notification the collect asked for.
  bool asked = false;
  for (const host::NotificationRequest& r : host::LocalNotifications_Requests())
    asked = asked || (!r.cancel && r.text == tvGameText(141));
  EXPECT_TRUE(asked);
}

INSTANTIATE_TEST_SUITE_P(Replies, ChestEndToEnd,
                         ::testing::Values(backendpeer::ChestReply::kRewards, backendpeer::ChestReply::kFailure));

}  // namespace
