// The wallet and reward pollers: 64-bit gains, the gained lists and their bounds, the
// collect's presentation and its follow-up reward list, and a collect against the peer.
#include "net/backend/wallet.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_wallet.h"
#include "engine/net.h"
#include "engine/sys.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "gui/ids.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"
#include "pollerkit.h"

#include <chrono>
#include <climits>
#include <functional>

namespace {

using backendpeer::RewardListBuilder;
using backendpeer::WalletUserBuilder;

// Purchase and Collect each queue a call, supply its answer and run the reader straight away, so
// these tests need neither a frame loop nor a peer. Results are read back from the pollers' state
// blocks and from the globals tvUser, tvRewards and tvHomeCalls.
class Wallet : public pollerkit::PollerTest {
 protected:
  // The burst block is two runs of kBallBurstSlots words: ball ids from word 0, then the
  // quantities in the same order.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPopupContainerStateId, 16}, {kEventHubStateId, 16}, {rewardid::kSpawnBallBurst, 2 * kBallBurstSlots}};
  }
  void SetUp() override {
    PollerTest::SetUp();
    // tvRewards is global and the tests compare its counters and flags with exact values, so each
    // test has to start from zero.
    tvRewards = {};
  }
  // The state is looked up by id on each use and dereferenced unchecked, so its block must exist
  // before the first call.
  static WalletReplyState& W() { return *PollerState<WalletReplyState>(kWalletReplyId); }
  static RewardsReplyState& R() { return *PollerState<RewardsReplyState>(kRewardsReplyId); }

  // A purchase answered with reply and read by 883.
  static void Purchase(int32_t status, const std::string& reply) {
    // The id goes into the state before the answer is given, because the reader finds its reply
    // through callId. It is 0 again once the reply is read.
    W().callId = Queue("User/PurchaseBox");
    Answer(W().callId, status, reply);
    ApplyUserWalletReply();
  }
  // A collect answered with reply and read by 913 in mode 1; the follow-up call's id.
  static int32_t Collect(int32_t status, const std::string& reply) {
    R().callId = Queue("User/CollectReward");
    // Mode 1 makes the poller read the reply as a collect. It then requests the reward list, puts
    // that call's id in callId and returns mode to 0, which means a list reply is awaited.
    R().mode = 1;
    Answer(R().callId, status, reply);
    PollRewardsReply();
    return R().callId;
  }
  // Replaces the player's clubs with rows. The list is grown before the copy so that the rows fit,
  // and the count is set last. The return type is void because ASSERT_TRUE cannot be used in a
  // function that returns a value.
  static void OwnClubs(std::vector<OwnedClubList> rows) {
    int32_t n = static_cast<int32_t>(rows.size());
    ASSERT_TRUE(tvBackend_GrowList(&tvUser.ownedClubs, &tvUser.ownedClubCapacity, &n, "clubs"));
    std::copy(rows.begin(), rows.end(), tvUser.ownedClubs);
    tvUser.ownedClubCount = n;
  }
  static void OwnBalls(std::vector<OwnedBallList> rows) {
    int32_t n = static_cast<int32_t>(rows.size());
    ASSERT_TRUE(tvBackend_GrowList(&tvUser.ownedBalls, &tvUser.ownedBallCapacity, &n, "balls"));
    std::copy(rows.begin(), rows.end(), tvUser.ownedBalls);
    tvUser.ownedBallCount = n;
  }
};

TEST_F(Wallet, GainsAreNewMinusStoredIn64BitsAndTheTotalIsReplaced) {
  // The first two cases cross the signed and unsigned 32-bit limits. From 1000 to 3000001000 the
  // rise is 3000000000, which is held at INT32_MAX. A fall from 500 to 400 gives a gain of 0,
  // though the total still becomes 400. In the last case even the 64-bit difference would
  // overflow.
  const struct {
    int64_t stored, total;
    int32_t gain;
  } cases[] = {
      {2147483600, 2147483700, 100},
      {4294967000, 4294967400, 400},
      {1000, 3000001000, INT32_MAX},
      {500, 400, 0},
      {INT64_MIN + 1, INT64_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    tvUser.coins = c.stored;
    // Set again for each case, since the reply before it left 120 stored and the gain would then
    // be 0 instead of 20.
    tvUser.gems = 100;
    Purchase(200, WalletUserBuilder().Coins(c.total).Gems(120).Json());
    EXPECT_EQ(W().coinGain, c.gain);
    EXPECT_EQ(tvUser.coins, c.total);
    EXPECT_EQ(W().gemGain, 20);
    EXPECT_EQ(W().failed, 0);
    EXPECT_EQ(W().callId, 0);
  }
  tvUser.gems = 100;
  Purchase(200, WalletUserBuilder().Gems(90).Json());
  EXPECT_EQ(W().gemGain, 0);
  EXPECT_EQ(tvUser.gems, 90);
  EXPECT_EQ(W().coinGain, 0);  // no coins in the reply: no gain, the total kept
  EXPECT_EQ(tvUser.coins, INT64_MAX);
}

TEST_F(Wallet, AFailedOrUnreadableReplyChangesNothingAndAsksForTheUserAgain) {
  // A server error, a negative status, JSON cut short and an array where an object is expected
  // must all end the same way.
  for (auto [status, reply] : {std::pair<int32_t, std::string>{500, ""}, {-1, ""}, {200, "{\"User\":"}, {200, "[1]"}}) {
    SCOPED_TRACE(reply);
    tvUser.coins = 10;
    // A pending kind shows that a failure clears it without making the notification.
    W().notificationKind = 2;
    int32_t notes = tvHomeCalls.notificationCalls;
    // The closing quote is part of the search text, so that User/GetRewards is not counted as
    // User/Get.
    int32_t asks = Count(Calls(), "\"User/Get\"");
    Purchase(status, reply);
    EXPECT_EQ(W().failed, 1);
    EXPECT_EQ(W().notificationKind, 0);
    EXPECT_EQ(W().callId, 0);
    EXPECT_EQ(tvUser.coins, 10);
    EXPECT_EQ(tvHomeCalls.notificationCalls, notes);
    EXPECT_EQ(Count(Calls(), "\"User/Get\""), asks + 1);
  }
  // The same pending kind with a good reply is the contrast: one notification is made and the kind
  // is cleared afterwards.
  W().notificationKind = 2;
  int32_t notes = tvHomeCalls.notificationCalls;
  Purchase(200, WalletUserBuilder().Coins(20).Json());
  EXPECT_EQ(W().failed, 0);
  EXPECT_EQ(W().notificationKind, 0);
  EXPECT_EQ(tvHomeCalls.notificationCalls, notes + 1);
  EXPECT_EQ(tvPollers.shopChanged, 1);
}

TEST_F(Wallet, ClubAndBallRisesAreListedAndNewOnesTakeEmptyRows) {
  OwnClubs({{11, 3, 7, 0}, {12, 2, 5, 0}});
  OwnBalls({{21, 9}});
  tvUser.newItemCount = 0;
  Purchase(200, WalletUserBuilder()
                    .Club(11, 3, 9)   // rises by 2
                    .Club(12, 2, 4)   // quantities never fall here
                    .Club(13, 1, 0)   // new with nothing: no row, no entry
                    .Club(14, 1, 3)   // new: the first empty row
                    .Ball(21, 12)     // rises by 3
                    .Ball(22, 2)      // new
                    .Json());
  WalletReplyState& w = W();
  // Only club 14 counts as added. Club 11 was already owned, and club 13 came with no cards.
  EXPECT_EQ(w.clubsAdded, 1);
  ASSERT_EQ(w.gainedClubCount, 2);
  EXPECT_EQ(std::vector<int32_t>(w.gainedClubIds, w.gainedClubIds + 2), (std::vector<int32_t>{11, 14}));
  EXPECT_EQ(std::vector<int32_t>(w.gainedClubCards, w.gainedClubCards + 2), (std::vector<int32_t>{2, 3}));
  // These are row indexes into ownedClubs, parallel to the ids and cards: club 11 keeps row 0 and
  // club 14 takes row 2, the first free one after the two owned.
  EXPECT_EQ(std::vector<int32_t>(w.gainedClubRows, w.gainedClubRows + 2), (std::vector<int32_t>{0, 2}));
  // The count follows the four clubs in the reply, although club 13 takes no row. Row 3 therefore
  // stays empty with id 0, and code walking the list must expect such rows.
  ASSERT_EQ(tvUser.ownedClubCount, 4);
  EXPECT_EQ(tvUser.ownedClubs[1].quantity, 5);
  EXPECT_EQ(tvUser.ownedClubs[2].clubId, 14);
  EXPECT_EQ(tvUser.ownedClubs[2].level, 1);
  EXPECT_EQ(tvUser.ownedClubs[3].clubId, 0);
  ASSERT_EQ(w.gainedBallCount, 2);
  EXPECT_EQ(w.gainedBallIds[1], 22);
  EXPECT_EQ(w.gainedBallQuantities[0], 3);
  EXPECT_EQ(w.gainedBallQuantities[1], 2);
  EXPECT_EQ(w.gainedBallRows[1], 1);
  EXPECT_EQ(tvUser.ownedBalls[0].quantity, 12);
  // Two club rows and one new ball.
  EXPECT_EQ(tvUser.newItemCount, 3);
}

// The equipment screens' counters: a rise that reaches the next level's cards, and one
// that reaches the rarity's threshold with a club data row past the top level.
TEST_F(Wallet, RisesThatReachTheNextLevelOrTheThresholdRaiseTheClubCounters) {
  GameDataTables& g = tvGameData;
  g.clubs.rows.assign(20, ClubRow{});
  g.clubs.count = 20;
  g.clubs.rows[11].rarity = 2;
  g.clubs.rows[11].wageringTier = 1;
  g.rarities.rows.assign(3, RarityRow{});
  g.rarities.count = 3;
  // The 9 is the threshold the cases below cross. Reaching 5 raises nothing, as the case from 2 to
  // 5 shows.
  g.rarities.rows[2] = {0, 5, 9, 0};
  // The 8 is the card count that makes the level 3 club upgradable: going from 7 to 8 raises that
  // counter, while going from 8 to 9 does not.
  g.clubUpgradeLevels.rows.assign(1, ClubUpgradeLevelRow{4, 1, 8, 2, 100});
  g.clubUpgradeLevels.count = 1;
  g.clubData.rows.assign(1, ClubDataRow{});
  g.clubData.rows[0].club = 11;
  g.clubData.rows[0].upgradeLevel = 6;
  g.clubData.count = 1;
  // A counter rises only when the quantity crosses its limit, not whenever it is above it. From 7
  // to 9 crosses both 8 and 9, so both rise; from 9 to 12 starts at or past both, so neither does.
  const struct {
    int32_t old, now, upgradable, threshold;
  } cases[] = {{7, 9, 1, 1}, {7, 8, 1, 0}, {8, 9, 0, 1}, {9, 12, 0, 0}, {2, 5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old * 100 + c.now);
    // The owned row and the counters are put back for each case, because the reply before it
    // stored its own quantity and may have raised a counter.
    OwnClubs({{11, 3, c.old, 0}});
    tvRewards = {};
    Purchase(200, WalletUserBuilder().Club(11, 3, c.now).Json());
    EXPECT_EQ(tvRewards.upgradableClubs, c.upgradable);
    EXPECT_EQ(tvRewards.thresholdClubs, c.threshold);
    EXPECT_EQ(tvUser.ownedClubs[0].quantity, c.now);
  }
  // The tables are global, so they are emptied here to keep these rows from changing the counters
  // in later tests. The counts are held apart from the rows and need their own reset.
  g.clubs.rows.clear();
  g.rarities.rows.clear();
  g.clubUpgradeLevels.rows.clear();
  g.clubData.rows.clear();
  g.clubs.count = g.rarities.count = g.clubUpgradeLevels.count = g.clubData.count = 0;
}

TEST_F(Wallet, GainedListsStopAt32AndTheRestChangeNoRow) {
  WalletUserBuilder reply;
  for (int id = 1; id <= 40; ++id) reply.Ball(id, 5).Club(100 + id, 1, 2);
  Purchase(200, reply.Json());
  // The lists hold 32 entries. Balls 33 to 40 must leave the stored rows alone: if they were
  // stored without being listed, their gain would be lost to the next reply.
  EXPECT_EQ(W().gainedBallCount, 32);
  EXPECT_EQ(W().gainedClubCount, 32);
  ASSERT_EQ(tvUser.ownedBallCount, 40);
  EXPECT_EQ(tvUser.ownedBalls[31].ballId, 32);
  EXPECT_EQ(tvUser.ownedBalls[32].ballId, 0);
  EXPECT_EQ(tvUser.ownedClubs[32].clubId, 0);
  // The next reply lists the rest.
  Purchase(200, reply.Json());
  // Balls 1 to 32 now match what is stored and gain nothing, so only the 8 left over are listed,
  // starting with 33.
  EXPECT_EQ(W().gainedBallCount, 8);
  EXPECT_EQ(W().gainedBallIds[0], 33);
}

TEST_F(Wallet, BadgesWonBoxesAndChestTimesFollowTheUserDataReaders) {
  testkit::LogCapture log;
  Purchase(200, WalletUserBuilder().Badge(1, 2, 3, 4, 5, 6).FreeBoxTimestamp(1700000000).PinChest(1700000100, 3).Json());
  // This is the index of the first badge that was not there before, so 0 means the first badge is
  // new and -1 means none is.
  EXPECT_EQ(W().firstNewBadge, 0);
  EXPECT_EQ(tvUser.freeBoxTimestamp, 1700000000);
  EXPECT_EQ(tvUser.pinCount, 3);
  Purchase(200, WalletUserBuilder().Badge(1, 2, 3, 4, 5, 6).Badge(7, 1, 1, 1, 1, 1).Badge(8, 1, 1, 1, 1, 1).Json());
  // Badge 0 is already known from the reply before, so the first new one of the three is at index
  // 1.
  EXPECT_EQ(W().firstNewBadge, 1);
  ASSERT_EQ(tvUser.badgeCount, 3);
  EXPECT_EQ(tvUser.badges[0].stageId, 6);
  Purchase(200, WalletUserBuilder().Badge(1, 2, 3, 4, 5, 6).Json());
  EXPECT_EQ(W().firstNewBadge, -1);
  EXPECT_EQ(tvRewards.wonBoxesChanged, 0);
  WalletUserBuilder boxes;
  // Five boxes are sent where four fit. The first four are kept in order, so index 3 holds box 4,
  // and the fifth is only logged.
  for (int i = 1; i <= 5; ++i) boxes.WonBox(i, 0, i);
  Purchase(200, boxes.Json());
  EXPECT_EQ(tvRewards.wonBoxesChanged, 1);
  EXPECT_EQ(tvUser.wonBoxes[3].boxId, 4);
  EXPECT_TRUE(log.Contains("more than 4 won boxes"));
}

TEST_F(Wallet, ACollectShowsASummaryForTwoKindsAndFliesOneGainToItsCounter) {
  // Two clubs make a summary even with no other kind of gain, whereas a single club shows nothing
  // at all. Coins, gems or one ball alone each have their own burst.
  const struct {
    int32_t coin, gem, clubs, balls;
    CollectShow show;
  } cases[] = {
      {500, 0, 0, 1, CollectShow::kSummary},   {500, 20, 0, 0, CollectShow::kSummary},
      {0, 0, 2, 0, CollectShow::kSummary},     {500, 0, 0, 0, CollectShow::kCoinBurst},
      {0, 20, 0, 0, CollectShow::kGemBurst},   {0, 0, 0, 1, CollectShow::kBallBurst},
      {0, 0, 1, 0, CollectShow::kNothing},     {0, 0, 0, 0, CollectShow::kNothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseCollectShow(c.coin, c.gem, c.clubs, c.balls), c.show) << c.coin << " " << c.gem << " " << c.clubs;

  // Coins and a ball: the summary pop-up, 883's words hold the gains.
  OwnBalls({{21, 9}});
  tvUser.coins = 1000;
  tvRewards.sourceKind = 6;
  Collect(200, WalletUserBuilder().Coins(1500).Ball(21, 11).Json());
  EXPECT_EQ(Word(kPopupContainerStateId, kHostRequestedPanel), kRewardsSummaryPopup);
  EXPECT_EQ(tvRewards.summarySourceKind, 6);
  // The collect's gain is kept in its own state and also copied to the wallet's state, so both
  // have to read 1500 - 1000 = 500.
  EXPECT_EQ(R().coinGain, 500);
  EXPECT_EQ(W().coinGain, 500);
  EXPECT_EQ(W().gainedBallCount, 1);
  EXPECT_EQ(W().gainedBallIds[0], 21);
  EXPECT_EQ(W().gainedBallQuantities[0], 2);
  EXPECT_EQ(W().firstNewBadge, -1);

  // One club alone: neither the pop-up nor a burst.
  Block(kPopupContainerStateId)[kHostRequestedPanel] = 0;
  Collect(200, WalletUserBuilder().Club(31, 1, 2).Json());
  EXPECT_EQ(R().gainedClubCount, 1);
  EXPECT_EQ(W().gainedClubIds[0], 31);
  EXPECT_EQ(Word(kPopupContainerStateId, kHostRequestedPanel), 0);
  EXPECT_EQ(Word(rewardid::kSpawnBallBurst, 0), 0);

  // One ball alone: the ten-ball burst's block holds it.
  Collect(200, WalletUserBuilder().Ball(21, 14).Json());
  EXPECT_EQ(Word(kPopupContainerStateId, kHostRequestedPanel), 0);
  EXPECT_EQ(Word(rewardid::kSpawnBallBurst, 0), 21);
  // The first collect left 11 of ball 21 stored, so a reply of 14 gives a burst of 3.
  EXPECT_EQ(Word(rewardid::kSpawnBallBurst, kBallBurstSlots), 3);
}

TEST_F(Wallet, ACollectGoodOrFailedSendsOneRewardListAndTheListSendsNothingMore) {
  tvUser.coins = 100;
  // The good status comes again after the failure to show that a failed collect does not stop the
  // next one.
  for (int32_t status : {200, 500, 200}) {
    SCOPED_TRACE(status);
    int32_t lists = Count(Calls(), "User/GetRewards");
    int32_t asks = Count(Calls(), "\"User/Get\"");
    int32_t next = Collect(status, status == 200 ? WalletUserBuilder().Coins(200).Json() : "");
    EXPECT_EQ(Count(Calls(), "User/GetRewards"), lists + 1);
    EXPECT_EQ(Count(Calls(), "\"User/Get\""), asks + (status == 200 ? 0 : 1));
    EXPECT_EQ(R().failed, status == 200 ? 0 : 1);
    // Even a failed collect must leave a live call here, since the list reply below is answered
    // through this id.
    ASSERT_GT(next, 0);
    EXPECT_EQ(R().mode, 0);
    // Cleared after the collect, so that the 1 checked at the end can only come from reading the
    // list.
    Block(kEventHubStateId)[kEventHubRefreshWord] = 0;
    testkit::LogCapture log;
    Answer(next, 200, backendpeer::FixtureRewardList());
    PollRewardsReply();
    // The second poll finds no call outstanding and must neither send another request nor disturb
    // the rows just read.
    PollRewardsReply();
    EXPECT_EQ(Count(Calls(), "User/GetRewards"), lists + 1);
    EXPECT_EQ(R().callId, 0);
    ASSERT_EQ(R().rewardCount, 3);
    EXPECT_TRUE(log.Contains("rewards: 3 in the list"));
    const RewardRow& last = ListRows<RewardRow>(R().rewards)[2];
    EXPECT_EQ(last.rewardId, 903);
    EXPECT_EQ(last.typeId, 21);
    EXPECT_EQ(last.awardedAt, 1700000300);
    EXPECT_EQ(Word(kEventHubStateId, kEventHubRefreshWord), 1);
  }
}

TEST_F(Wallet, AnEmptyOrAbsentRewardListKeepsOneRowAndRaisesTheHubFlag) {
  // An empty array, a missing key and a value of the wrong type are all read as a list without
  // rewards.
  for (const char* reply : {"{\"Rewards\":[]}", "{}", "{\"Rewards\":7}"}) {
    SCOPED_TRACE(reply);
    // A stale count, so that the 0 expected below proves the reader reset it.
    R().rewardCount = 5;
    Block(kEventHubStateId)[kEventHubRefreshWord] = 0;
    R().callId = RequestRewardsList();
    Answer(R().callId, 200, reply);
    PollRewardsReply();
    EXPECT_EQ(R().rewardCount, 0);
    // Room for one row is kept even at a count of 0, so the storage is there although no row is
    // valid.
    EXPECT_GE(ListCapacity<RewardRow>(R().rewards), 1);
    EXPECT_EQ(Word(kEventHubStateId, kEventHubRefreshWord), 1);
  }
  // While a call is out, asking again sends nothing.
  int32_t id = RequestRewardsList();
  EXPECT_EQ(RequestRewardsList(), id);
  // Three requests from the loop and one from the pair above; the second of that pair got the
  // outstanding id back.
  EXPECT_EQ(Count(Calls(), "User/GetRewards"), 4);
}

// A collect against the local peer, frame by frame as the front end runs the pollers.
class WalletPeer : public pollerkit::WithPeer<Wallet> {};

TEST_F(WalletPeer, ACollectCreditsTheCoinsAndBringsTheFixtureRewardList) {
  // A total far beyond 32 bits, so the 500 coins are credited correctly only if the whole path
  // keeps 64 bits.
  tvUser.coins = 123456789012;
  testkit::LogCapture log;
  R().callId = QueueServiceCall("User/CollectReward", "\"Id\":901", 1);
  R().mode = 1;
  // Both parts are needed. Mode drops to 0 as soon as the collect is read, but callId then holds
  // the list request, and only when that is read too is the exchange over.
  Frames([&] { return R().mode == 0 && R().callId == 0; });
  EXPECT_EQ(R().failed, 0);
  // The gain is still here after the list reply, so reading the list does not clear it.
  EXPECT_EQ(R().coinGain, 500);
  EXPECT_EQ(tvUser.coins, 123456789512);
  EXPECT_EQ(R().rewardCount, 3);
  EXPECT_TRUE(log.Contains("rewards: 3 in the list"));
  EXPECT_EQ(peer.CallsOf("User/CollectReward").size(), 1u);
  EXPECT_EQ(peer.CallsOf("User/GetRewards").size(), 1u);

  // A failed collect: the user data is asked for and the list comes again.
  peer.PushFor("User/CollectReward", {backendpeer::Script::Kind::CallCode, 500, "down", {}, ""});
  R().callId = QueueServiceCall("User/CollectReward", "\"Id\":902", 1);
  R().mode = 1;
  Frames([&] { return R().mode == 0 && R().callId == 0; });
  EXPECT_EQ(R().failed, 0);  // the list that followed was good
  // The peer's totals run on from the first collect: one list for each of the two collects, but a
  // single User/Get, caused by the failure.
  EXPECT_EQ(peer.CallsOf("User/GetRewards").size(), 2u);
  EXPECT_EQ(peer.CallsOf("User/Get").size(), 1u);
}

// A chest opened against the peer's chest answers: the home fixture's player gains 500
// coins, 20 gems, 3 cards of club 11 and 2 of the new club 12, 5 balls of 21 and a first
// badge; the refused open marks the reply failed and changes nothing.
TEST_F(WalletPeer, AChestOpensWithItsRewardsOrFailsWithNothing) {
  struct Case {
    backendpeer::ChestReply reply;
    int32_t failed, coinGain, gemGain, clubs, balls, badge;
  } const cases[] = {{backendpeer::ChestReply::kRewards, 0, 500, 20, 2, 1, 0},
                     {backendpeer::ChestReply::kFailure, 1, 0, 0, 0, 0, -1}};
  for (const Case& c : cases) {
    // The player is restored for each case, because the rewarded chest changes the coins, gems,
    // badges and owned rows the next case starts from.
    tvUser.coins = 123456789012;
    tvUser.gems = 345;
    tvUser.badgeCount = 0;
    OwnClubs({{11, 3, 7, 0}});
    OwnBalls({{21, 9}});
    backendpeer::ChestAnswers(peer, c.reply);
    W() = {};
    // A zeroed state would read as badge 0 being new, so "none" has to be set by hand for the
    // refused open to be checked against -1.
    W().firstNewBadge = -1;
    W().callId = QueueServiceCall("User/CollectWonBox", "\"Id\":1", 1);
    // The condition runs the wallet reader itself on each check, and callId falls to 0 once the
    // chest's answer has been read.
    Frames([&] {
      ApplyUserWalletReply();
      return W().callId == 0;
    });
    const WalletReplyState& w = W();
    const int kase = c.failed;
    EXPECT_EQ(w.failed, c.failed) << kase;
    EXPECT_EQ(w.coinGain, c.coinGain) << kase;
    EXPECT_EQ(w.gemGain, c.gemGain) << kase;
    // Fatal on a mismatch, because the vectors below read two entries from the gained lists.
    ASSERT_EQ(w.gainedClubCount, c.clubs) << kase;
    EXPECT_EQ(w.gainedBallCount, c.balls) << kase;
    EXPECT_EQ(w.firstNewBadge, c.badge) << kase;
    if (c.clubs == 2) {
      EXPECT_EQ(std::vector<int32_t>(w.gainedClubIds, w.gainedClubIds + 2), (std::vector<int32_t>{11, 12}));
      // The 3 is what club 11 gained over its 7 stored cards, not its new total; club 12 was not
      // owned, so all 2 of its cards count.
      EXPECT_EQ(std::vector<int32_t>(w.gainedClubCards, w.gainedClubCards + 2), (std::vector<int32_t>{3, 2}));
      EXPECT_EQ(w.gainedBallQuantities[0], 5);
      EXPECT_EQ(tvUser.badges[0].tournamentId, backendpeer::kChestBadgeTournament);
    } else {
      EXPECT_EQ(tvUser.coins, 123456789012) << "a refused open changes nothing";
    }
  }
}

}  // namespace
