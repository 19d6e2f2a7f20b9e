// The home screen's backend calls: the special-offer chooser, the reusable entry of the
// active offers, the buy-back tour restored from the client data, the support FAQ's tags
// by payer level, and the local peer's answers to the home screen's collects.
#include "HOST/analytics.h"
#include "HOST/supportdesk.h"
#include "backendpeer/replies_wallet.h"
#include "game/match/rewardburst.h"
#include "gui/ids.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"
#include "game/data/user.h"
#include "gui/env.h"
#include "net/backend/homecalls.h"
#include "pollerkit.h"

#include <climits>
#include <string>
#include <vector>

namespace {

// Each test fills the global offer, user and client-data tables, runs the backend code and
// compares what it left there. Offer rows are set relative to one reading of the server time, so a
// case can say how long ago an offer began and how soon it ends. The first four tests loop over a
// table of cases and put shared state back at the start of each round, because the globals outlive
// a case. The last one queues service calls to the local peer and runs the pollers until the
// waiting call id is cleared.
struct BundleSpec {
  int32_t id, startAgo, endIn, tourLevel;
};

class HomeOffers : public pollerkit::PollerTest {
 protected:
  void SetUp() override {
    PollerTest::SetUp();
    tvSettings.debugFlag = 0;
    // Ten games clear the chooser's minimum of 4, so only a case that lowers the count is stopped
    // by it.
    tvUser.stats.totalGames = 10;
    now = GetServerTime();
  }
  void TearDown() override {
    // These values are global, so a remote list or a test environment's name left set would change
    // what a later chooser call reads.
    for (const char* key : {"SpecialOffer", "SpecialOffer_QA"}) host::Analytics::SetFetchedValue(key, "0");
    tvStr_Assign(&tvGlobalSideTexts.text1, "");
    tvEnv_SetSelectedName("");
    PollerTest::TearDown();
  }
  // An id is the index of its row, so specs may use 0 to 19. A negative startAgo puts the start in
  // the future and a negative endIn puts the end in the past: {9, -5, 100, 0} starts at now + 5.
  // Ids without a spec keep a blank row.
  void Bundles(const std::vector<BundleSpec>& specs) {
    tvPayments.bundles.rows.assign(20, BundleRow{});
    tvPayments.bundles.count = 20;
    for (const BundleSpec& b : specs) {
      BundleRow& r = tvPayments.bundles.rows[static_cast<size_t>(b.id)];
      r.start = now - b.startAgo;
      r.end = now + b.endIn;
      r.tourLevel = b.tourLevel;
    }
  }
  // Slots past the new count keep their old contents, so readers must stop at activeBundleCount.
  static void Entries(const std::vector<ActiveBundle>& entries) {
    tvClientData.activeBundleCount = static_cast<int32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) tvClientData.ActiveBundles[i] = entries[i];
  }
  // Keeps the order of the list, so a comparison also catches an entry in the wrong place.
  static std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < tvClientData.activeBundleCount; ++i) ids.push_back(tvClientData.ActiveBundles[i].bundleId);
    return ids;
  }
  int32_t now = 0;
};

TEST_F(HomeOffers, ChooserTakesTheLatestLiveOfferNotShownBefore) {
  struct Case {
    const char* name;
    int32_t games;
    const char* remote;
    const char* env;
    const char* remoteQa;
    const char* global133;
    std::vector<ActiveBundle> before;
    // Zero when no offer is chosen.
    int32_t result;
  } cases[] = {
      {"later start wins", 10, "5,6", "", "0", "", {}, 6},
      {"a tie keeps the first", 10, "7,5", "", "0", "", {}, 7},
      {"fewer than 4 games", 3, "5,6", "", "0", "", {}, 0},
      {"the remote number 0 reads nothing", 10, "0,6", "", "0", "", {}, 0},
      {"misses, ended and future rows are skipped", 10, "99999999999,-3,0,19,8,9,x", "", "0", "", {}, 0},
      {"one already shown is not chosen", 10, "5,6", "", "0", "", {{6, 1000, 0}}, 5},
      {"one pending again is", 10, "5,6", "", "0", "", {{6, 0, 0}}, 6},
      {"test environments read the QA value", 10, "0", "LOCAL-2", "6", "", {}, 6},
      {"and global 133, UAT in any case", 10, "0", "uat", "0", "5", {}, 5},
      {"others read neither", 10, "0", "PROD", "6", "5", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvClientData_Reset();
    // Offers 5 and 7 both start at now - 100 and 6 at now - 50, so "5,6" gives 6 while "7,5" gives
    // 7, the first listed. Offer 8 ended a second ago and 9 starts in five seconds, so neither may
    // be chosen.
    Bundles({{5, 100, 100, 0}, {6, 50, 100, 0}, {7, 100, 100, 0}, {8, 100, -1, 0}, {9, -5, 100, 0}});
    Entries(c.before);
    tvUser.stats.totalGames = c.games;
    host::Analytics::SetFetchedValue("SpecialOffer", c.remote);
    host::Analytics::SetFetchedValue("SpecialOffer_QA", c.remoteQa);
    tvStr_Assign(&tvGlobalSideTexts.text1, c.global133);
    tvEnv_SetSelectedName(c.env);
    EXPECT_EQ(ActivateSpecialOffers(), c.result);
    // The chosen offer waits with stamp 0, the others seen now are stamped.
    for (int32_t i = 0; i < tvClientData.activeBundleCount; ++i) {
      const ActiveBundle& b = tvClientData.ActiveBundles[i];
      // An earlier entry with stamp 0 was still pending and does not count as shown. With {6,
      // 1000, 0} beforehand, 6 keeps its 1000 and 5, now chosen, has 0.
      bool wasShown = false;
      for (const ActiveBundle& o : c.before) wasShown |= o.bundleId == b.bundleId && o.bundleTimeStamp != 0;
      EXPECT_EQ(b.bundleTimeStamp, b.bundleId == c.result ? 0 : wasShown ? 1000 : now) << b.bundleId;
    }
    // The loop above checks nothing on an empty list, so the count is tested here: too few games
    // must leave no entries behind.
    if (c.games < 4) EXPECT_EQ(tvClientData.activeBundleCount, 0);
  }
}

TEST_F(HomeOffers, TourOffersReuseTheirEntryAndIdsStayUnique) {
  struct Case {
    const char* name;
    std::vector<ActiveBundle> before;
    int32_t id, stamp;
    int32_t index;
    std::vector<int32_t> ids;
    int32_t stampAfter;  // the returned entry's
  } cases[] = {
      {"a tour offer takes the last tour entry", {{3, 1, 0}, {5, 1, 0}, {4, 1, 0}}, 11, 50, 2, {3, 5, 11}, 50},
      {"an ordinary offer is appended", {{3, 1, 0}}, 5, 0, 1, {3, 5}, 0},
      {"a tour offer without a tour entry is appended", {{5, 1, 0}, {12, 1, 0}}, 4, 0, 2, {5, 12, 4}, 0},
      {"a known id keeps its entry: no second copy", {{3, 1, 0}, {4, 1, 0}}, 4, 30, 1, {3, 4}, 30},
      {"a stamp below 11 is not kept", {{5, 100, 0}}, 5, 10, 0, {5}, 100},
      {"id 0 is refused", {{3, 1, 0}}, 0, 50, -1, {3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvClientData_Reset();
    // The last value is the tour level, and a level above 0 makes a tour offer. Row 12 stays blank
    // and counts as ordinary. In the first case the list 3, 5, 4 has its last tour entry at index
    // 2, where offer 11 replaces 4.
    Bundles({{3, 0, 10, 1}, {4, 0, 10, 2}, {11, 0, 10, 1}, {5, 0, 10, 0}});
    Entries(c.before);
    // An index past the old list means an append, and one inside it that held another id means a
    // replacement; both count as new. The refused id 0 expects -1 and is neither, so
    // newestOfferSeen must stay 0.
    const bool isNew = c.index >= static_cast<int32_t>(c.before.size()) ||
                       (c.index >= 0 && c.before[static_cast<size_t>(c.index)].bundleId != c.id);
    EXPECT_EQ(AddActiveBundle(c.id, c.stamp), c.index);
    EXPECT_EQ(Ids(), c.ids);
    if (c.index >= 0) EXPECT_EQ(tvClientData.ActiveBundles[c.index].bundleTimeStamp, c.stampAfter);
    EXPECT_EQ(tvClientData.newestOfferSeen, isNew ? c.id : 0);
  }
}

TEST_F(HomeOffers, BuyBackTourReturnsWhileItsOfferLasts) {
  struct Case {
    const char* name;
    // Seconds before now, then the offer's length. The fee must have been bought before the offer,
    // and the offer must not be over: made 3601 seconds ago with a duration of 3600, it ended one
    // second ago.
    int32_t purchasedAgo, offerAgo, duration;
    int32_t tour;
  } cases[] = {
      {"all three hold", 7200, 60, 3600, 7},
      {"fee bought since the offer", 30, 60, 3600, 0},
      {"fee bought at the offer", 60, 60, 3600, 0},
      {"no duration", 7200, 60, 0, 0},
      {"the window has passed", 7200, 3601, 3600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A tour restored by an earlier case would otherwise still be there where 0 is expected.
    tvUser.buyBackTour = 0;
    tvUser.tourFeePurchasedAt = now - c.purchasedAgo;
    std::string model = R"({"mvtai":{"b":{"2bf102e5-0c5d-4c75-ad83-50da62024ed3":{"m":{"duration":)" +
                        std::to_string(c.duration) + "}}}}}";
    ASSERT_TRUE(tvDoc_LoadText(0, model.c_str()));
    // The duration has to be in place before LoadClientData, because the tour is checked right
    // after that call. It must also outlast the closing of the document.
    ApplyCustomizationModel(0);
    tvDoc_Close(0);
    LoadClientData(("{\"bbSt\":7,\"bbEp\":" + std::to_string(now - c.offerAgo) + "}").c_str());
    EXPECT_EQ(tvUser.buyBackTour, c.tour);
    // The stored tour number is kept even when the tour is not given back.
    EXPECT_EQ(tvClientData.bbSt, 7);
  }
  // An offer time near the end of the range does not wrap into the past.
  tvUser.buyBackTour = 0;
  // The last case's duration of 3600 and its older fee purchase still apply. INT32_MAX - 1 + 3600
  // does not fit in 32 bits, so a 32-bit sum would put the end in the past.
  LoadClientData(("{\"bbSt\":3,\"bbEp\":" + std::to_string(INT32_MAX - 1) + "}").c_str());
  EXPECT_EQ(tvUser.buyBackTour, 3);
  // A negative tour is no offer.
  tvUser.buyBackTour = 0;
  // The offer time is the one that has just restored tour 3, so the sign alone decides.
  LoadClientData(("{\"bbSt\":-4,\"bbEp\":" + std::to_string(INT32_MAX - 1) + "}").c_str());
  EXPECT_EQ(tvUser.buyBackTour, 0);
}

// The numbers sit at edges: 100 spent is level 5 and 101 is level 4; 19 games make a new player
// and 20 do not. An id of 0 or -1 opens the whole FAQ, even with single set. A non-payer gets no
// level or amount, whatever was spent.
TEST_F(HomeOffers, SupportFaqTagsThePlayer) {
  struct Case {
    int32_t payer, spent, games, faqId, single;
    const char* call;
    std::vector<std::string> tags;
    const char* level;  // the payer_level field, "" when absent
  } cases[] = {
      {1, 5001, 40, 434, 1, "SupportDesk.showSingleFaq[434]", {"payer", "payer level 1", "spent 5001"}, "1"},
      {1, 1000, 40, 57, 0, "SupportDesk.showFaqSection[57]", {"payer", "payer level 3", "spent 1000"}, "3"},
      {1, 100, 19, -1, 0, "SupportDesk.showFaqs", {"payer", "payer level 5", "spent 100", "new player"}, "5"},
      {1, 101, 20, 0, 1, "SupportDesk.showFaqs", {"payer", "payer level 4", "spent 101"}, "4"},
      {0, 9000, 5, 69, 0, "SupportDesk.showFaqSection[69]", {"non-payer", "new player"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    host::ClearRecordedCalls();
    tvUser.isPayer = c.payer;
    tvUser.stats.totalGames = c.games;
    tvPollers.spentAmount = c.spent;
    OpenSupportFaq(c.faqId, "name", c.single);
    std::vector<std::string> calls = host::RecordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    // With position 0, rfind can match only at the start, so this is a prefix test. The bracket
    // ends the call's name and leaves the arguments open.
    EXPECT_EQ(calls[0].rfind(std::string(c.call) + "(", 0), 0u) << calls[0];
    host::SupportDesk::FaqOptions shown = host::SupportDesk::LastFaqOptions();
    EXPECT_EQ(shown.tags, c.tags);
    std::string level;
    // Without such a field the level stays empty, as the non-payer case expects.
    for (const auto& f : shown.customIssueFields)
      if (f.key == "payer_level") level = f.value;
    EXPECT_EQ(level, c.level);
  }
}

// The home screen's calls answered by the local peer, read by their pollers frame by frame.
class HomeCollects : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPopupContainerStateId, 16}, {kEventHubStateId, 16}, {rewardid::kSpawnBallBurst, 2 * kBallBurstSlots}};
  }
};
class HomePeer : public pollerkit::WithPeer<HomeCollects> {
 protected:
  // Both readers run on each pass, so one loop serves the cases that wait for user data and those
  // that wait for the wallet.
  void Poll() override {
    tvBackend_RunFrontEndPollers();
    PollUserDataReply();
  }
};

TEST_F(HomePeer, CollectsRefillTheWalletAndRestartTheirSource) {
  struct Case {
    const char* service;
    const char* data;
    bool userPoller;  // read as user data (876), else by the wallet poller (883)
    // The 123456789012 coins of the last case do not fit in 32 bits, so a cut value would show.
    int64_t coins, gems;
  } cases[] = {
      {"User/CollectFreeBox", "", false, backendpeer::kHomeCollectCoins, backendpeer::kHomeCollectGems},
      {"User/CollectPinChest", "", false, backendpeer::kHomeCollectCoins, backendpeer::kHomeCollectGems},
      {"User/CollectWonBox", "\"Id\":1", false, backendpeer::kHomeCollectCoins, backendpeer::kHomeCollectGems},
      {"User/GetGoldenShotHole", "\"ShotType\":2,\"Difficulty\":1", true, 123456789012, 335},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    tvUser.coins = 1;
    tvUser.gems = 1;
    // The 5 here and the 4 below are markers: a service that does not restart the free box or
    // empty the pins must leave them as they are.
    tvUser.freeBoxTimestamp = 5;
    tvUser.pinCount = 4;
    const int64_t before = GetServerTime();
    // The poller finds its reply through this id and sets it to 0 when done, which is what the
    // frame loop waits for.
    int32_t* id = c.userPoller ? &tvUserPoll.callId : &PollerState<WalletReplyState>(kWalletReplyId)->callId;
    *id = QueueServiceCall(c.service, c.data, 1);
    ASSERT_TRUE(Frames([&] { return *id == 0; }));
    EXPECT_EQ(peer.CallsOf(c.service).size(), 1u);
    EXPECT_EQ(tvUser.coins, c.coins);
    EXPECT_EQ(tvUser.gems, c.gems);
    const bool freeBox = std::string(c.service) == "User/CollectFreeBox";
    const bool pins = std::string(c.service) == "User/CollectPinChest";
    if (freeBox) EXPECT_GE(tvUser.freeBoxTimestamp, before);
    EXPECT_EQ(tvUser.freeBoxTimestamp == 5, !freeBox);
    EXPECT_EQ(tvUser.pinCount, pins ? 0 : 4);
    // The reply is handled at or after the time read before the call, so a day from that time is a
    // lower bound.
    if (pins) EXPECT_GE(tvUser.pinChestAvailableAt, before + 86400);
  }
}

}  // namespace
