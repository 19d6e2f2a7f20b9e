// End to end: a cold start against the local backend peer logs in the home screen's
// player (a free box waiting, a pin chest, four won-box slots, two active offers in the
// client data, live offers in the shop's table) and reaches the menu root and the home
// screen with all of it read; a free box is collected and the top bar rolls to the
// reply's wallet; boxes won in a match fly in; the screen after a match follows its table.
#include "coldstart/coldstart.h"

#include "HOST/analytics.h"
#include "HOST/userdefaults.h"
#include "blockfix/probes.h"
#include "backendpeer/replies_wallet.h"
#include "game/data/matchplayer.h"
#include "game/data/payments.h"
#include "game/match/matchstates.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "game/data/user.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/wallet.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"
#include "testkit/wallclock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

namespace {

using P = blockfix::Probes;

constexpr int32_t kMenuRoot = 1114;
constexpr int64_t kFreeBoxPeriod = 14400;
constexpr int32_t kFreeBoxButton = 7686, kBoxOpening = 1809;
constexpr int32_t kCoinIcon = 27798;
// Real time for a wait of some hundred frames: the counters roll 5 % of the gap a tick, and
// an instrumented build on a loaded machine may take 30 ms a frame.
constexpr int kBudgetMs = 60'000;
// The fixture player's wallet at login.
constexpr int64_t kLoginCoins = 123456789012, kLoginGems = 345;

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    now = static_cast<int64_t>(::time(nullptr));
    rig.peer.SetUserJson(backendpeer::HomeFixtureUser(now, now - kFreeBoxPeriod));
    rig.peer.SetDataTable("Bundle", backendpeer::HomeFixtureBundles(now));
    // The free box's period (global 19), the pins a chest needs (global 27) and the least
    // time between two prompts after a match (global 71).
    rig.peer.SetGlobalData(
        R"({"Global":[{"id":4,"Value":1},{"id":19,"Value":14400},{"id":27,"Value":5},{"id":71,"Value":600}]})");
    // The free box's button is not in the sample: a block stands for it.
    rig.extraDecls.push_back({kFreeBoxButton, nullptr, nullptr, kButtonStateWords * 4});
    rig.Restart();
  }
  // Login, then the menu root, then the home screen.
  // (The state table holds the last game's states until the new one runs its first frame.)
  void ReachHome() {
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, 30'000))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_TRUE(rig.RunUntil([&] { return P::Word(kHomeScreenId, 2) == kPhaseUpdate; }, kBudgetMs)) << "no home screen";
  }
  void TearDown() override {
    for (const char* key : {"MFSFlow", "FBNag"}) Plat_SetStoredString(key, "");
    tvMatch.matchType = 0;
    tvMatch.realtimeMatch = 0;
  }
  // The top bar's counters at the wallet.
  bool CountersAt(int64_t coins, int64_t gems) {
    return rig.RunUntil([&] { return CurrencyBar_DisplayedCoins() == coins && CurrencyBar_DisplayedGems() == gems; },
                        kBudgetMs);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  int64_t now = 0;
};

TEST_F(FrontEnd, LoginReachesTheHomeScreenWithTheFixturePlayer) {
  ReachHome();
  const int login = rig.Find("call User/Login");
  ASSERT_GE(login, 0);
  EXPECT_EQ(log.Count("menu root: entered"), 1);
  EXPECT_TRUE(rig.StateActive(kMenuRoot));

  // The login's user data, as the home screen reads it.
  EXPECT_EQ(tvUser.freeBoxTimestamp, now - kFreeBoxPeriod);
  EXPECT_EQ(tvUser.pinCount, 3);
  EXPECT_EQ(tvUser.pinChestAvailableAt, now - 60);
  const int32_t boxes[4] = {5, 6, 0, 7};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(tvUser.wonBoxes[i].boxId, boxes[i]) << i;
  EXPECT_EQ(tvUser.wonBoxes[1].unlockStartedAt, now - 100);
  EXPECT_EQ(tvUser.stats.totalGames, 42);
  ASSERT_EQ(tvClientData.activeBundleCount, 2);
  EXPECT_EQ(tvClientData.ActiveBundles[0].bundleId, 5);
  EXPECT_EQ(tvClientData.ActiveBundles[1].bundleId, 6);
  ASSERT_NE(tvUser.multibuyLevels, nullptr);
  EXPECT_EQ(tvUser.multibuyLevels[6], 1);
  // The shop's table with its windows and multi-buy groups.
  const BundleRow* weekend = tvPayments.bundles.Get(6);
  ASSERT_NE(weekend, nullptr);
  EXPECT_EQ(weekend->start, now - 600);
  EXPECT_EQ(weekend->group, 1);
  EXPECT_EQ(weekend->multipurchase, 2);

  // The chooser over the fixture's offers: 5 was shown before, 6 waits and started later.
  host::Analytics::SetFetchedValue("SpecialOffer", "5,6,7");
  EXPECT_EQ(ActivateSpecialOffers(), 6);
  host::Analytics::SetFetchedValue("SpecialOffer", "0");
}

TEST_F(FrontEnd, AFreeBoxTapCollectsOneBoxAndTheCountersRollToTheReply) {
  ReachHome();
  ASSERT_TRUE(rig.RunUntil([] { return P::Word(kHomeScreenId, kHomeBoxState) == 1; }, kBudgetMs)) << "one box waits";
  ASSERT_TRUE(CountersAt(kLoginCoins, kLoginGems));
  const int64_t tapAt = GetServerTime();

  P::SetWord(kFreeBoxButton, kBtnClicked, 1);
  rig.Frame();
  P::SetWord(kFreeBoxButton, kBtnClicked, 0);
  const int32_t id = P::Word(kWalletReplyId, 0);
  ASSERT_GT(id, 0) << "the wallet poller follows the collect";
  EXPECT_EQ(tvBackend.callSlots.slots[id].wantReply, 1);
  EXPECT_EQ(P::Word(kBoxOpening, 10), 84);
  EXPECT_EQ(P::Word(kWalletReplyId, 103), 2) << "only one box was waiting";
  // The layer opens the chest screen it was asked for.
  EXPECT_TRUE(rig.RunUntil([&] { return rig.StateActive(kBoxOpening); }, kBudgetMs));
  EXPECT_EQ(log.Count("state 1732: no state 1810 in the definition"), 0);

  // The reply's wallet: the counters roll to it through values between, and pulse.
  std::set<int64_t> shown;
  float swell = 0.0f;
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        shown.insert(CurrencyBar_DisplayedCoins());
        swell = std::max(swell, P::Scale(kCoinIcon));
        return CurrencyBar_DisplayedCoins() == backendpeer::kHomeCollectCoins &&
               CurrencyBar_DisplayedGems() == backendpeer::kHomeCollectGems;
      },
      kBudgetMs));
  const auto calls = rig.peer.CallsOf("User/CollectFreeBox");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "{}") << "the collect carries no data";
  EXPECT_EQ(tvUser.coins, backendpeer::kHomeCollectCoins);
  EXPECT_GE(tvUser.freeBoxTimestamp, tapAt);
  EXPECT_GT(shown.size(), 3u) << "rolled, not jumped";
  EXPECT_GT(swell, 1.25f) << "the rise pulses: the coin icon swells";
  rig.Frame();
  EXPECT_EQ(P::Word(kHomeScreenId, kHomeBoxState), 0) << "the box starts again";
}

TEST_F(FrontEnd, BoxesWonInAMatchFlyInAndTheNextScreenFollowsTheTable) {
  ReachHome();
  // Slots 0 and 3 hold boxes just won: the row starts over (no bounce period).
  P::SetWord(kWonBoxStateId, kWonBoxArrivalWord + 0, 1);
  P::SetWord(kWonBoxStateId, kWonBoxArrivalWord + 3, 1);
  P::SetFloat(kWonBoxStateId, 2, 0.0f);
  float at[2] = {-1.0f, -1.0f};
  for (int32_t f = 0; f < 120; ++f) {
    rig.Frame();
    const float clock = P::Float(kWonBoxStateId, 25);
    for (int32_t k = 0; k < 2; ++k)
      if (at[k] < 0 && P::Word(kWonBoxStateId, kWonBoxArrivalWord + (k ? 3 : 0)) >= 2) at[k] = clock;
  }
  const float step = static_cast<float>(coldstart::kTickMicros) / 1e6f;
  EXPECT_NEAR(at[0], 0.5f + step, 1.5f * step);
  EXPECT_NEAR(at[1], 0.75f + step, 1.5f * step);

  // After a match: the coins won fly into the top bar; the first prompt comes at once, the
  // next one once the interval (600 s) has passed. The wall clock stands still but for the
  // seconds each case moves it on.
  testkit::HeldWallClock wall;
  struct Case {
    const char* name;
    int32_t seconds;  // the clock moved on first
    int32_t mode, online;
    int32_t screen;
  } cases[] = {
      {"the fixed-bag match", 0, 7, 1, 1346},
      {"no prompt yet: the connect prompt", 0, 1, 1, 1366},
      {"too early for another: home", 600, 1, 1, kHomeScreenId},
      {"past the interval: the prompt again", 1, 1, 1, 1366},
      {"a tournament match, too early: its screen", 0, 5, 1, 1599},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wall.Advance(c.seconds);
    tvMatch.matchType = c.mode;
    tvMatch.realtimeMatch = c.online;
    tvUser.coins = 5000;
    P::SetWord(matchid::kRound, matchword::kRoundStartCoins, 4750);
    P::SetWord(matchid::kRound, matchword::kRoundStartCoins + 1, 0);
    P::SetWord(kCurrencyBarId, kBarBurstWord, 0);
    EXPECT_EQ(ChooseScreenAfterMatch(), c.screen);
    EXPECT_EQ(P::Word(kCurrencyBarId, kBarBurstWord), c.mode == 7 ? 0 : 250);
  }
  char asked[16];
  Plat_GetStoredString("FBNag", asked, sizeof asked);
  EXPECT_STREQ(asked, "2");
}

}  // namespace
