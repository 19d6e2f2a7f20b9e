// The golden-shot prize screen end to end: the game started cold against the local backend
// peer, a golden shot asked for from the home screen, the match's title (2149) opens the
// prize screen (1876) over the hole. Without credits it offers the packs: a tap on the
// first buys Payments row 42 through the host's store, the peer validates it and the
// attempt plays (2151). With credits the play button plays; leave leaves through 2251 for
// the golden-shot screen (1341).
#include "coldstart/coldstart.h"

#include "backendpeer/replies_wallet.h"
#include "datawriter/datawriter.h"
#include "HOST/application.h"
#include "HOST/recorder.h"
#include "HOST/store.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/purchaseflow.h"
#include "game/data/user.h"
#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/homecalls.h"
#include "screens/shop/goldenprizes.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {
namespace gp = goldenprizes;
namespace sm = datawriter::samplematch;
constexpr int32_t kContainer = 2132, kHome = 1118, kBoxContents = 1854;
constexpr int kBudgetMs = 60'000;

class GoldenPrizesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.extraSettings.emplace_back("http.max_timeout_ms", "1500");
    rig.sceneHole = true;  // the golden-shot hole is the sample's scene hole
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHome); }, kBudgetMs)) << EventText();
    // The store answers the products request of the post-login set-up.
    std::vector<host::Store::Product> products;
    for (const char* id : sm::kGoldenPackProducts)
      products.push_back({id, "$1.99", 1.99, "Credits", "Golden credits", "USD", "GB", "en_GB"});
    host::Store::AnswerProducts(products);
    ASSERT_GT(Plat_StoreHasProductData(nullptr), 0);
    rig.ClearEvents();
  }
  std::string EventText() const {
    const StateRecord* container = tvState_Record(kContainer);
    std::string out = "match state " + std::to_string(container ? container->current : -1) + "; events: ";
    for (const std::string& e : rig.Events()) out += e + "; ";
    const std::vector<std::string> lines = log.Lines();
    out += "\nlog:\n";
    for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
  }
  // A golden shot from the home screen up to the prize screen open and revealing; credits
  // held at `credits` until it opens.
  void OpenPrizes(int32_t credits, const char* picture = nullptr) {
    // The scene hole offered at difficulty 2, whose ring set is the sample's premium one.
    backendpeer::GoldenShotHoleSpec hole;
    hole.difficulty = 2;
    rig.peer.SetAnswer("User/GetGoldenShotHole", backendpeer::WalletUserBuilder()
                                                     .UserDataMembers(backendpeer::GoldenShotHolesMembers({hole}))
                                                     .Json());
    RequestGoldenShotHole(2, 2);  // the scene hole's premium rings are its difficulty-2 set
    ASSERT_TRUE(rig.RunUntil(
        [&] {
          tvUser.goldenShotCredits = credits;
          tvUser.goldenShotFreePremiumCredits = 0;
          return tvState_IsActive(kGoldenShotPrizesId);
        },
        kBudgetMs))
        << EventText();
    // Open (the panel's half second) and mid-reveal.
    ASSERT_TRUE(rig.RunUntil([] { return Clock() >= 0.75f; }, kBudgetMs));
    if (picture) ASSERT_TRUE(coldstart::WritePicture(picture));
    for (int i = 0; i < 30; ++i) rig.Frame();
  }
  static float Clock() {
    const int32_t* w = tvHandler_StateAtLeast(kGoldenShotPrizesId, gp::kWords);
    return w ? std::bit_cast<float>(w[gp::kClock]) : 0.0f;
  }
  static bool Shown(int32_t id) { return tvGui_Object(id) && tvGui_Object(id)->visible != 0; }
  // A button pressed: the player's finger where it is drawn.
  void Press(int32_t button) {
    ASSERT_TRUE(rig.Tap(button)) << button << " is no touch area";
    rig.Frame();
  }
  bool Reached(int32_t state) {
    return rig.RunUntil([&] { return tvState_IsActive(state) || rig.Find("state " + std::to_string(state)) >= 0; },
                        kBudgetMs);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

// Layout B: the first pack's button buys Payments row 42 through the store; the peer
// validates the receipt and the attempt plays.
TEST_F(GoldenPrizesE2e, WithoutCreditsAPackIsBoughtValidatedAndPlayed) {
  OpenPrizes(0, "golden_prizes.png");
  ASSERT_TRUE(Shown(gp::kBuyA)) << "layout B";
  EXPECT_FALSE(Shown(gp::kPlay));
  EXPECT_NE(coldstart::ObjectText(gp::kPriceA).find("$1.99"), std::string::npos) << coldstart::ObjectText(gp::kPriceA);
  host::ClearRecordedCalls();
  // The developer builds' buy plays without paying while the debug flag is set: the player's
  // build has none.
  const float debugFlag = tvSettings.debugFlag;
  tvSettings.debugFlag = 0.0f;
  Press(gp::kBuyA);
  tvSettings.debugFlag = debugFlag;
  size_t added = 0;
  for (const std::string& c : host::RecordedCalls())
    added += c == std::string("Store.addPayment(") + sm::kGoldenPackProducts[0] + ")";
  ASSERT_EQ(added, 1u) << EventText();
  const std::string receipt = "golden-receipt";
  host::Store::DeliverTransactions({{host::Store::TransactionState::Purchased, sm::kGoldenPackProducts[0], "", "g-1",
                                     std::vector<uint8_t>(receipt.begin(), receipt.end())}});
  ASSERT_TRUE(Reached(matchid::kGoldenBanner)) << EventText();
  const std::vector<backendpeer::Call> calls = rig.peer.CallsOf("User/ValidateTransaction");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].rawData.find("\"Difficulty\":2"), std::string::npos) << calls[0].rawData;
  EXPECT_TRUE(rig.RunUntil([] { return !tvState_IsActive(kGoldenShotPrizesId); }, kBudgetMs)) << "the pop-up closes";
}

// Layout C: the play button plays the attempt.
TEST_F(GoldenPrizesE2e, WithCreditsPlayPlays) {
  OpenPrizes(2);
  ASSERT_TRUE(Shown(gp::kPlay)) << "layout C";
  EXPECT_FALSE(Shown(gp::kBuyA));
  Press(gp::kPlay);
  ASSERT_TRUE(Reached(matchid::kGoldenBanner)) << EventText();
  EXPECT_TRUE(rig.RunUntil([] { return !tvState_IsActive(kGoldenShotPrizesId); }, kBudgetMs)) << "the pop-up closes";
}

// A ring's tap shows its prize box (1854) over the screen, which stays.
TEST_F(GoldenPrizesE2e, ARingTapShowsItsPrizeBox) {
  OpenPrizes(2);
  for (int i = 0; i < 60; ++i) rig.Frame();  // the reveal is over
  ASSERT_FALSE(tvState_IsActive(kBoxContents));
  Press(gp::kRingButton + gp::kRingStride * 1);
  ASSERT_TRUE(rig.RunUntil([] { return tvState_IsActive(kBoxContents); }, kBudgetMs)) << EventText();
  EXPECT_TRUE(tvState_IsActive(kGoldenShotPrizesId));
}

// Leave: the match leaves through 2251 for the golden-shot screen (1341).
TEST_F(GoldenPrizesE2e, LeaveReturnsToTheGoldenShotScreen) {
  OpenPrizes(2);
  Press(gp::kLeave);
  ASSERT_TRUE(Reached(matchid::kLeaveMatch)) << EventText();
  EXPECT_EQ(tvHandler_StateAtLeast(matchid::kLeaveMatch, leaveword::kWords)[leaveword::kScreen], 1341);
  EXPECT_TRUE(rig.RunUntil([] { return !tvState_IsActive(kGoldenShotPrizesId); }, kBudgetMs)) << "the pop-up closes";
}
}  // namespace
