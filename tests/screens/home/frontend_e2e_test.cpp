// End to end: a cold start against the local backend peer logs in the home screen's
// player (a free box waiting, a pin chest, four won-box slots, two active offers in the
// client data, live offers in the shop's table) and reaches the menu root and the home
// screen with all of it read.
#include "coldstart/coldstart.h"

#include "HOST/analytics.h"
#include "backendpeer/replies_wallet.h"
#include "game/data/payments.h"
#include "game/data/user.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "screens/home/home.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

constexpr int32_t kMenuRoot = 1114;
constexpr int64_t kFreeBoxPeriod = 14400;

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    now = static_cast<int64_t>(::time(nullptr));
    rig.peer.SetUserJson(backendpeer::HomeFixtureUser(now, now - kFreeBoxPeriod));
    rig.peer.SetDataTable("Bundle", backendpeer::HomeFixtureBundles(now));
    // The free box's period (global 19) and the pins a chest needs (global 27).
    rig.peer.SetGlobalData(R"({"Global":[{"id":4,"Value":1},{"id":19,"Value":14400},{"id":27,"Value":5}]})");
    rig.Restart();
  }
  // Login, then the menu root, then the home screen.
  void ReachHome() {
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHomeScreenId) || !rig.AlertMessage().empty(); }, 30'000))
        << "no home screen; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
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

}  // namespace
