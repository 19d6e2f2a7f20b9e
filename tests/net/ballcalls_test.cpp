// The ball calls against the local peer: both forms of User/PurchaseBall charged in the
// ball's currency and read back into the wallet and the owned balls, member sets the peer
// refuses, and the ball set selection read into the bag.
#include "net/backend/ballcalls.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_balls.h"
#include "backendpeer/replies_shop.h"
#include "datawriter/datawriter.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "pollerkit.h"

#include <ctime>
#include <string>

namespace {

class BallCalls : public pollerkit::WithPeer<pollerkit::PollerTest> {
 protected:
  void SetUp() override {
    WithPeer::SetUp();
    // The sample's balls the senders check: 2 (100 coins a pack of 10), 4 (20 gems a pack of 5).
    tvGameData.balls.rows.assign(23, BallRow{});
    tvGameData.balls.count = 23;
  }
  void TearDown() override {
    tvGameData_Reset();
    WithPeer::TearDown();
  }
  // The user data poller runs beside the front end's pollers, as the menu root runs it.
  void Poll() override {
    PollUserDataReply();
    tvBackend_RunFrontEndPollers();
  }
  bool Read() {
    return Frames([] { return tvUserPoll.callId == 0; });
  }
  static int32_t Owned(int32_t ball) {
    for (int32_t i = 0; i < tvUser.ownedBallCount; ++i)
      if (tvUser.ownedBalls[i].ballId == ball) return tvUser.ownedBalls[i].quantity;
    return -1;
  }
};

TEST_F(BallCalls, BothPurchaseFormsAreChargedInTheBallsCurrencyAndRead) {
  // The peer's own fixture user: 123456789012 coins, 345 gems and 9 of ball 21.
  constexpr int64_t kCoins = 123456789012, kGems = 345;
  struct Case {
    const char* name;
    int32_t (*send)();
    const char* body;
    int64_t gems, coins;
    int32_t ball, count;
  } cases[] = {
      {"three packs of a gem ball", [] { return SendPurchaseBall(4, 3, 2, false); },
       "{\"Id\":4,\"Quantity\":3,\"BallPurchaseType\":2}", kGems - 60, kCoins, 4, 15},
      {"in a match", [] { return SendPurchaseBall(4, 1, 2, true); },
       "{\"Id\":4,\"Quantity\":1,\"BallPurchaseType\":2,\"InMatch\":true}", kGems - 20, kCoins, 4, 5},
      {"a store pack of a coin ball", [] { return SendPurchaseBallPack(2); }, "{\"Id\":2,\"PackQuantity\":1}",
       kGems, kCoins - 100, 2, 10},
      {"more of the user's own ball", [] { return SendPurchaseBallPack(21); }, "{\"Id\":21,\"PackQuantity\":1}",
       kGems, kCoins, 21, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = peer.CallsOf("User/PurchaseBall").size();
    const int32_t id = c.send();
    ASSERT_GT(id, 0);
    EXPECT_EQ(tvUserPoll.callId, id);
    ASSERT_TRUE(Read());
    EXPECT_EQ(tvUserPoll.failed, 0);
    ASSERT_EQ(peer.CallsOf("User/PurchaseBall").size(), before + 1);
    EXPECT_EQ(peer.CallsOf("User/PurchaseBall").back().rawData, c.body);
    EXPECT_EQ(tvUser.gems, c.gems);
    EXPECT_EQ(tvUser.coins, c.coins);
    EXPECT_EQ(Owned(c.ball), c.count);
  }
}

// The peer charges a row as the ball set pop-ups price it: a set with both prices in its
// gems alone, a single ball Cost1Ball gems; a wallet short in that currency is refused.
TEST(BallPeer, ARowIsChargedInTheOneCurrencyItShows) {
  backendpeer::BallShop shop;
  shop.gems = 60;
  shop.prices[5] = {5, 100, 20, 3};  // a pack of 5: 100 coins or 20 gems; a ball 3 gems
  const struct {
    const char* data;
    int code;
    const char* wallet;
  } cases[] = {
      {R"({"Id":5,"Quantity":3,"BallPurchaseType":2})", 200, R"("Coins":{"Total":0},"Gems":{"Total":0})"},
      {R"({"Id":5,"Quantity":1,"BallPurchaseType":1})", 200, R"("Coins":{"Total":0},"Gems":{"Total":57})"},
      {R"({"Id":5,"Quantity":4,"BallPurchaseType":2})", 400, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    backendpeer::Call call;
    call.data = c.data;
    int code = 200;
    std::string message;
    const std::string answer = backendpeer::PurchaseBallAnswer(shop, call, &code, &message);
    EXPECT_EQ(code, c.code) << message;
    if (c.wallet) EXPECT_NE(answer.find(c.wallet), std::string::npos) << answer;
  }
}

TEST_F(BallCalls, TheShopFixtureChargesItsOwnPlayer) {
  namespace shop = datawriter::shopfix;
  backendpeer::ServeShopFixture(peer, static_cast<int64_t>(::time(nullptr)));
  ASSERT_GT(SendPurchaseBall(4, 2, 2, false), 0);
  ASSERT_TRUE(Read());
  EXPECT_EQ(tvUser.gems, shop::kGems - 40);
  EXPECT_EQ(tvUser.coins, shop::kCoins);
  EXPECT_EQ(Owned(4), 10);
  ASSERT_GT(SendPurchaseBallPack(backendpeer::kShopFixtureBall), 0);
  ASSERT_TRUE(Read());
  EXPECT_EQ(tvUser.coins, shop::kCoins - 100);
  EXPECT_EQ(Owned(backendpeer::kShopFixtureBall), backendpeer::kShopFixtureBallCount + 10);
}

TEST_F(BallCalls, ThePeerRefusesAnyOtherMemberSet) {
  const char* bodies[] = {
      "\"Id\":4,\"Quantity\":1",                                           // no type
      "\"Id\":4,\"Quantity\":1,\"BallPurchaseType\":2,\"PackQuantity\":1",  // both forms at once
      "\"Id\":4,\"PackQuantity\":2",                                       // a pack is one pack
      "\"Id\":4,\"Quantity\":1,\"BallPurchaseType\":2,\"InMatch\":false",
      "\"Id\":4,\"Quantity\":2,\"BallPurchaseType\":1",  // a single ball is one ball
      "\"Id\":99,\"PackQuantity\":1",                    // no such ball
      "\"Id\":4,\"Quantity\":100,\"BallPurchaseType\":2",  // 2,000 gems: more than the wallet
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const int32_t id = Queue("User/PurchaseBall", body);
    ASSERT_TRUE(Frames([id] { return GetCallStatus(id) != 0; }));
    EXPECT_EQ(GetCallStatus(id), 400);
    ReleaseCallSlot(id);
  }
}

TEST_F(BallCalls, TheSelectionPutsTheSetInTheBag) {
  ASSERT_TRUE(SendSelectBallSet(22, 0));
  EXPECT_EQ(tvPollers.equipmentCount, 1);
  ASSERT_TRUE(Frames([] { return tvPollers.equipmentCount == 0; }));
  EXPECT_EQ(peer.CallsOf("User/SelectBallSet").back().rawData, "{\"BallSetId\":22,\"BagId\":1}");
  EXPECT_EQ(tvUser.lockers[0].ballSetId, 22);
  // Out of range: nothing is sent.
  EXPECT_FALSE(SendSelectBallSet(22, 5));
  EXPECT_FALSE(SendSelectBallSet(23, 0));
  EXPECT_FALSE(SendPurchaseBall(0, 1, 1, false));
  EXPECT_EQ(peer.CallsOf("User/SelectBallSet").size(), 1u);
}

}  // namespace
