// The box pop-ups in the pop-up layer: the box purchase (1854, in the purchase frame 1853)
// with its two layouts, prices and shortfalls and the information rows, and the won box
// (1867) with its one-at-a-time unlock and the instant opening priced by the time left.
#include "../popupfixture.h"

#include "HOST/clock.h"
#include "engine/doc.h"
#include "game/data/boxes.h"
#include "game/data/colouranim.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "net/backend/homecalls.h"
#include "net/backend/wallet.h"
#include "screens/shop/boxcontents.h"
#include "testkit/callanswer.h"

#include <string>
#include <vector>

namespace {
using namespace popupfixture;

constexpr int32_t kNow = 1'700'000'000;
constexpr int32_t kBoxOpening = 1809, kBoxOpeningPopup = 1810, kPurchase = 1540, kInfo = 1856, kInfoPanel = 1855;
constexpr int32_t kPanel = 33102, kBuy = 33272, kPrice = 33279;
// Layout A's rows and texts.
constexpr int32_t kEpicA = 33109, kRareA = 33129, kRandomInfoA = 33149, kBallA = 33175, kBall2A = 33188,
                  kRarityA = 33106, kRandomBonusA = 33166, kBallNameA = 33178, kBallCountA = 33179;
// Layout B's.
constexpr int32_t kRarityB = 33219, kRareB = 33234, kEpicB = 33222, kBallB = 33246, kBall2B = 33250,
                  kBallTextB = 33249, kBall2TextB = 33253, kTotalBonusB = 33217;
// The won box pop-up's.
constexpr int32_t kWonPanel = 33479, kWonPrice = 33575, kWonTime = 33563, kUnlock = 33547, kCollectGroup = 33556,
                  kCollect = 33567, kTimerGroup = 33557, kWaitGroup = 33564, kWonClose = 33534;

std::vector<PfObject> BoxObjects() {
  std::vector<PfObject> o;
  for (int32_t t : {33108, 33120, 33121, 33128, 33140, 33141, 33148, 33165, 33166, 33167, 33174, 33178, 33179, 33186,
                    33191, 33198, 33216, 33217, 33218, 33221, 33232, 33233, 33244, 33245, 33249, 33253, 33266, 33268,
                    33269})
    o.push_back({t, kObjText, 0});
  for (int32_t r : {33105, 33106, kEpicA, kRareA, kRandomInfoA, kBallA, kBall2A, kRarityB, kEpicB, kRareB, kBallB,
                    kBall2B, 33255})
    o.push_back({r, kObjTransform, 0});
  for (int32_t i : {33177, 33187, 33190, 33199, 33248, 33252, 33256}) o.push_back({i, kObjImage, 0});
  o.push_back({kBuy, 1, 0});
  // The won box pop-up.
  for (int32_t t : {33494, 33495, 33496, 33499, 33510, 33511, 33522, 33523, 33529, 33543, 33545, 33554, 33555,
                    33562, kWonTime, 33565, 33574, kWonPrice})
    o.push_back({t, kObjText, 0});
  for (int32_t r : {33478, 33497, 33500, 33512, 33524, 33546, kCollectGroup, kTimerGroup, kWaitGroup})
    o.push_back({r, kObjTransform, 0});
  for (int32_t i : {kWonPanel, 33528, 33532}) o.push_back({i, kObjImage, 0});
  o.push_back({kUnlock, 1, 0});
  std::sort(o.begin(), o.end(), [](const PfObject& a, const PfObject& b) { return a.id < b.id; });
  return o;
}

// Box rows by id: 1 priced in gems (120, and 50 coins the purchase must not touch), 2 in
// coins (300), 3 without rarity rows, 4 with both guaranteed balls and both rarity rows,
// 5 names a box type without a row.
constexpr const char* kTables = R"({"Box":[
 {"id":1,"BoxType":1,"MinWageringTier":1,"WageringTier":1,"PriceHard":120,"PriceSoft":50,"RandomClubs":3,
  "RareClubs":1,"EpicClubs":0,"TotalBalls":0.5,"CommonBalls":2},
 {"id":2,"BoxType":1,"MinWageringTier":1,"WageringTier":2,"PriceSoft":300,"RandomClubs":4,"TotalBalls":3.7,"RareBalls":1},
 {"id":3,"BoxType":1,"WageringTier":1,"PriceSoft":10,"RandomClubs":2,"CommonBalls":1,"TotalBalls":1},
 {"id":4,"BoxType":1,"WageringTier":1,"PriceHard":5,"RandomClubs":1,"RareClubs":2,"EpicClubs":1,
  "GuaranteedBallTypeId":1,"GuaranteedBallQuantity":1,"GuaranteedBallTypeId2":2,"GuaranteedBallQuantity2":6},
 {"id":5,"BoxType":9,"WageringTier":1,"PriceSoft":1,"GuaranteedBallTypeId":77,"GuaranteedBallQuantity":2}],
 "BoxType":[{"id":1,"UnlockTimeSeconds":3600,"IconId":"tex/none/chestGold.tga","TextId":500}]})";

class Boxes : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    pfExtraObjects = BoxObjects();
    pfExtraButtons = {kBuy, 33123, 33143, 33169, 33181, 33193, kWonClose, kUnlock, kCollect};
    pfStandIns.clear();
    BoxPopups_Decls(pfStandIns);
    pfStandIns.push_back({kInfo, tvState_RunCurrentChildren, nullptr, 48 * 4});  // its words 10 and 43
  }
  void SetUp() override {
    PopupFixture::SetUp();
    host::WallClock_UseFake(kNow);
    tvServerClockOffset = 0;
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadBoxTables();
    ASSERT_EQ(tvBoxes.boxes.count, 6);
    texts.assign(2000, nullptr);
    texts[500] = "Gold box";
    texts[927] = "+%d";
    texts[1741] = "%d balls";
    texts[1742] = "a chance of a ball";
    texts[1743] = "%d clubs";
    texts[666] = "%d cards";
    texts[667] = "%d epic";
    texts[668] = "%d rare";
    texts[101] = "Red ball";
    texts[102] = "%d Blue balls";
    saved = tvLocalizedTexts;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    // Balls 1 and 2; 2 has no icon of its own.
    tvGameData.balls.rows.assign(3, BallRow{});
    tvGameData.balls.count = 3;
    tvGameData.balls.rows[1].textIdSingular = 101;
    tvGameData.balls.rows[2].textIdPlural = 102;
    tvGlobalValue_Set(215, 0.0f);
    const float curve[] = {0, 3600, 86400, 172800, 1, 20, 300, 500};  // G6..G13
    for (int32_t i = 0; i < 8; ++i) tvGlobalValue_Set(6 + i, curve[i]);
    tvUser.coins = 1000;
    tvUser.gems = 1000;
    for (WonBoxSlot& s : tvUser.wonBoxes) s = {};
    tvUser.tutorialBoxStage = 0;
    Word(kPurchase, 3) = 0;
  }
  void TearDown() override {
    CloseAll();
    tvDoc_Close(0);
    tvBox_Reset();
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvDivisions.divisions = {};
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvLocalizedTexts = saved;
    host::WallClock_UseReal();
    PopupFixture::TearDown();
  }
  void CloseAll() { RequestPopup(0, 60); }
  void Open(int32_t box, bool buy) {
    Word(kBoxPurchaseId, boxpurchase::kBox) = box;
    Word(kBoxPurchaseId, boxpurchase::kBuyFlag) = buy ? 1 : 0;
    RequestPopup(kBoxPurchaseId, 3);
  }
  void OpenSlot(int32_t slot) {
    Word(kWonBoxPopupId, wonboxpopup::kSlot) = slot;
    RequestPopup(kWonBoxPopupId, 3);
  }
  static float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  static int32_t Requested() { return Word(kHost, kHostRequestedPanel); }

  std::vector<const char*> texts;
  LocalizedTextTable saved{};
  std::vector<LeagueRow> leagues;
};

TEST(BoxPrice, ShortfallIsInTheShownCurrencyOnly) {
  struct Case {
    int32_t hard, soft;
    int64_t coins, gems, missing;
  };
  const Case cases[] = {
      {120, 0, 0, 100, 20},      {120, 500, 0, 120, 0},  // gems shown: the coins are not asked for
      {0, 300, 280, 0, 20},      {0, 300, 300, 0, 0},    // equal is enough
      {-5, 300, 0, 0, 300},      {0, -7, 0, 0, 0},       // a price below 0 is no price
      {120, 0, 0, int64_t{1} << 40, 0},                   // wallets beyond 32 bits
  };
  for (const Case& c : cases) {
    BoxRow box{};
    box.priceHard = c.hard;
    box.priceSoft = c.soft;
    EXPECT_EQ(BoxShortfall(box, c.coins, c.gems), c.missing) << c.hard << "/" << c.soft;
  }
  EXPECT_EQ(DivisionBonusCards(0.5f, 3), 2);  // 1.5 rounds up
  EXPECT_EQ(DivisionBonusCards(0.0f, 3), 0);
  EXPECT_EQ(DivisionBonusCards(0.5f, 1), 1);
}

TEST_F(Boxes, ShortfallShowsTheMissingAmountAndSendsNothing) {
  struct Case {
    int32_t box;
    int64_t coins, gems;
    int32_t missing, currency;
  };
  const Case cases[] = {{1, 0, 100, 20, 1}, {2, 280, 5000, 20, 0}};
  for (const Case& c : cases) {
    tvUser.coins = c.coins;
    tvUser.gems = c.gems;
    Open(c.box, true);
    Click(kBuy, 1);
    EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kMissing), c.missing) << c.box;
    EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kGems), c.currency) << c.box;
    EXPECT_EQ(Requested(), matchoptions::kCurrency);
    EXPECT_EQ(Calls().find("PurchaseBox"), std::string::npos);
    EXPECT_EQ(tvUser.coins, c.coins);
    EXPECT_EQ(tvUser.gems, c.gems);
    CloseAll();
  }
}

// The wallet changes when the purchase's reply comes in: to the reply's totals, its gains
// counted from the wallet less the price (box 2, bought for 300 coins, gave 40); a failed
// call leaves it as it was.
TEST_F(Boxes, ABoxIsSentInTheCurrencyItShowsAndTheWalletWaitsForTheReply) {
  struct Case {
    int32_t box;
    int32_t status;
    const char* reply;
    int64_t coinsAfter, gemsAfter;
    int32_t coinGain;
    const char* price;
  };
  // Box 1 shows 120 gems (its 50 coins are not charged); box 2 300 coins. Equal is enough.
  const Case cases[] = {
      {1, 200, R"({"User":{"Wallet":{"Coins":{"Total":50},"Gems":{"Total":0}}}})", 50, 0, 0, "120"},
      {2, 200, R"({"User":{"Wallet":{"Coins":{"Total":40},"Gems":{"Total":120}}}})", 40, 120, 40, "300"},
      {2, 500, "", 300, 120, 0, "300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " answered " + std::to_string(c.status));
    tvBackend_Reset();
    tvUser.coins = c.box == 1 ? 50 : 300;
    tvUser.gems = 120;
    const int64_t coins = tvUser.coins, gems = tvUser.gems;
    Word(kWalletReplyId, 1) = 0;  // the coin gain: a failed reply leaves it
    Word(kBoxOpening, 10) = 0;
    Open(c.box, true);
    EXPECT_EQ(Text(kPrice).rfind(c.price, 0), 0u) << Text(kPrice);
    Click(kBuy, 1);
    EXPECT_NE(Calls().find("PurchaseBox"), std::string::npos);
    EXPECT_NE(Calls().find("{\"Id\":" + std::to_string(c.box) + "}"), std::string::npos) << Calls();
    EXPECT_EQ(Word(kBoxOpening, 10), c.box);
    EXPECT_EQ(Word(kPurchase, 3), -1);
    EXPECT_EQ(Requested(), kBoxOpeningPopup);
    const int32_t call = Word(kWalletReplyId, 0);
    ASSERT_GT(call, 0) << "the wallet poller waits for the purchase";
    Step(2);
    EXPECT_EQ(tvUser.coins, coins) << "nothing is taken before the reply";
    EXPECT_EQ(tvUser.gems, gems);
    testkit::AnswerCall(call, c.status, c.reply);
    ApplyUserWalletReply();
    EXPECT_EQ(tvUser.coins, c.coinsAfter);
    EXPECT_EQ(tvUser.gems, c.gemsAfter);
    EXPECT_EQ(Word(kWalletReplyId, 1), c.coinGain);
    EXPECT_EQ(tvWalletCharge.callId, 0) << "the charge goes with its reply";
    CloseAll();
  }
}

TEST_F(Boxes, LayoutsRowsAndHeights) {
  struct Case {
    const char* name;
    float layout;  // Global 215
    int32_t box;
    bool buy;
    float height;
    std::vector<int32_t> shown, hidden;
    std::vector<std::pair<int32_t, float>> ys;
  };
  const Case cases[] = {
      // A: random clubs, one rare row (m = 1: +260), the balls (+210).
      {"A, a rare row", 1, 1, false, 640 + 260 + 210, {kRarityA, kRareA, kBallA}, {kEpicA, kBall2A, kBuy},
       {{kRareA, -45}, {kRandomInfoA, 135}, {kBallA, 335}}},
      // A without rarity rows: the ball row at -25; the buy button adds 140.
      {"A, no rarity", 1, 3, true, 640 + 210 + 140, {kBallA, kBuy}, {kRarityA, kEpicA, kRareA, kBall2A}, {{kBallA, -25}}},
      {"A, everything", 1, 4, false, 640 + 440 + 210 + 210, {kEpicA, kRareA, kBallA, kBall2A}, {},
       {{kEpicA, -45}, {kRareA, 135}, {kRandomInfoA, 315}, {kBallA, 515}}},
      // B: the rarity group (+320) and its rows apart, the two guaranteed balls (+210 each).
      {"B, everything", 0, 4, false, 640 + 320 + 420, {kRarityB, kRareB, kEpicB, kBallB, kBall2B}, {},
       {{kRareB, -70}, {kEpicB, 70}, {kBallB, 380}, {kBall2B, 590}}},
      {"B, a rare row", 0, 1, true, 640 + 320 + 140, {kRarityB, kRareB}, {kEpicB, kBallB, kBall2B}, {{kRareB, 0}}},
      {"B, nothing but clubs", 0, 2, false, 640, {}, {kRarityB, kBallB, kBall2B}, {}},
  };
  for (const Case& c : cases) {
    tvGlobalValue_Set(215, c.layout);
    Open(c.box, c.buy);
    ASSERT_TRUE(Active(kBoxPurchaseId)) << c.name;
    EXPECT_FLOAT_EQ(tvPlace_Height(kPanel), c.height) << c.name;
    EXPECT_FLOAT_EQ(PosY(33101), -c.height / 2.0f) << c.name;  // the frame centres it
    for (int32_t id : c.shown) EXPECT_TRUE(Visible(id)) << c.name << " " << id;
    for (int32_t id : c.hidden) EXPECT_FALSE(Visible(id)) << c.name << " " << id;
    for (const auto& [id, y] : c.ys) EXPECT_FLOAT_EQ(PosY(id), y) << c.name << " " << id;
    CloseAll();
    EXPECT_EQ(Word(kBoxPurchaseId, boxpurchase::kBuyFlag), 0) << c.name;  // one-shot
  }
}

TEST_F(Boxes, BallCountBonusAndGuaranteedBallTexts) {
  // Division with BonusCards 1.5: 3 random clubs show +2 (1.5 rounds up).
  tvDivisions.divisions.rows.assign(2, DivisionRow{});
  tvDivisions.divisions.count = 2;
  tvDivisions.divisions.rows[1].bonusCards = 1.5f;
  leagues.assign(1, LeagueRow{});
  leagues[0].divisionId = 1;
  tvUser.leagues = leagues.data();
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  tvGlobalValue_Set(215, 1.0f);
  Open(1, false);
  EXPECT_TRUE(Visible(kRandomBonusA));
  EXPECT_EQ(Text(kRandomBonusA), "+2");
  EXPECT_EQ(Text(kBallNameA), "a chance of a ball");  // TotalBalls 0.5, no guaranteed ball
  CloseAll();
  Open(2, false);
  EXPECT_EQ(Text(kBallNameA), "3 balls");  // TotalBalls 3.7
  CloseAll();
  Open(4, false);  // a guaranteed ball, no random ones: the count hidden
  EXPECT_EQ(Text(kBallNameA), "Red ball");
  EXPECT_FALSE(Visible(kBallCountA));
  CloseAll();
  tvGlobalValue_Set(215, 0.0f);
  Open(4, false);
  EXPECT_EQ(Text(kBallTextB), "Red ball");
  EXPECT_EQ(Text(kBall2TextB), "6 Blue balls");
  EXPECT_EQ(Text(kTotalBonusB), "+2");  // 4 clubs in all: 2
  CloseAll();
  tvUser.leagues = nullptr;  // no division: no bonus
  tvUser.leagueCount = 0;
  Open(4, false);
  EXPECT_FALSE(Visible(kTotalBonusB));
}

TEST_F(Boxes, BadBoxesCloseAndMissingRowsFallBack) {
  for (int32_t box : {0, -1, 6, 99}) {
    Open(box, true);
    EXPECT_FALSE(Active(kBoxPurchaseId)) << box;
    CloseAll();
  }
  tvGlobalValue_Set(215, 0.0f);
  Open(5, true);  // no BoxType row, a ball not in the Ball table
  EXPECT_TRUE(Active(kBoxPurchaseId));
  EXPECT_EQ(Text(kBallTextB), "");
  EXPECT_EQ(Text(33270), "");
}

TEST_F(Boxes, InformationRowsOpenTheirCategoryAndReopenOnceThePanelClosed) {
  tvGlobalValue_Set(215, 1.0f);
  struct Case {
    int32_t button, category;
  };
  const Case cases[] = {{33123, 3}, {33143, 2}, {33169, 0}, {33181, -1}, {33193, -2}};
  for (const Case& c : cases) {
    Open(4, false);
    Word(kInfo, 43) = 99;
    Click(c.button, 1);
    EXPECT_EQ(Requested(), kInfo) << c.button;
    EXPECT_EQ(Word(kInfo, 43), c.category) << c.button;
    EXPECT_EQ(Word(kInfo, 10), 4);
    CloseAll();
  }
  // Row 2 (rare) asked for from the information pop-up: taken once its panel is closed.
  Open(4, false);
  Word(kInfoPanel, 12) = 1;
  Word(kBoxPurchaseId, boxpurchase::kInfoRow) = 2;
  Word(kInfo, 43) = 99;
  Step(2);
  EXPECT_EQ(Word(kInfo, 43), 99);
  Word(kInfoPanel, 12) = 0;
  Step(1);
  EXPECT_EQ(Word(kInfo, 43), 2);
  EXPECT_EQ(Word(kBoxPurchaseId, boxpurchase::kInfoRow), -1);
}

// ---- The won box ----

TEST_F(Boxes, WonBoxOffersUnlockOnlyWhileNoSlotUnlocksAndTheLaterSlotCounts) {
  tvUser.wonBoxes[0] = {1, kNow - 100, 11};
  tvUser.wonBoxes[1] = {1, 0, 12};
  tvUser.wonBoxes[2] = {1, kNow - 10, 13};
  EXPECT_EQ(WonBoxUnlockingSlot(kNow), 2);
  OpenSlot(2);
  EXPECT_FALSE(Visible(kUnlock));
  EXPECT_TRUE(Visible(kCollectGroup));
  EXPECT_TRUE(Visible(kTimerGroup));
  EXPECT_FALSE(Visible(kWaitGroup));
  EXPECT_FLOAT_EQ(tvPlace_Height(kWonPanel), 640 + 320 + 140);  // its rare row, no guaranteed ball
  CloseAll();
  OpenSlot(1);  // another slot unlocks: the waiting one offers only the instant opening
  EXPECT_FALSE(Visible(kTimerGroup));
  EXPECT_TRUE(Visible(kWaitGroup));
  Click(kUnlock, 1);
  EXPECT_EQ(Calls().find("UnlockWonBox"), std::string::npos);
  CloseAll();
  tvUser.wonBoxes[0] = tvUser.wonBoxes[2] = {};
  OpenSlot(1);
  EXPECT_TRUE(Visible(kUnlock));
  EXPECT_FALSE(Visible(kCollectGroup));
  Click(kUnlock, 1);
  EXPECT_NE(Calls().find("UnlockWonBox"), std::string::npos);
  EXPECT_NE(Calls().find("{\"Id\":12}"), std::string::npos);
  EXPECT_EQ(tvUser.wonBoxes[1].unlockStartedAt, kNow);
  EXPECT_EQ(Word(kWalletReplyId, 103), 11);  // the box-unlocked reminder of type 1
}

TEST_F(Boxes, InstantOpeningPriceFollowsTheTimeLeftOncePerServerSecond) {
  struct Case {
    int32_t left, gems;
  };
  // G6..G13 = 0, 3,600, 86,400, 172,800 s and 1, 20, 300, 500 gems.
  const Case cases[] = {{1800, 10}, {1, 1}, {3600, 20}, {0, 0}, {172800, 500}};
  for (const Case& c : cases) EXPECT_EQ(MapValueThroughGlobalCurve(c.left), c.gems) << c.left;
  tvUser.wonBoxes[0] = {1, kNow - 1800, 21};  // 1,800 s of 3,600 left
  OpenSlot(0);
  EXPECT_EQ(Text(kWonPrice).rfind("10", 0), 0u) << Text(kWonPrice);
  const std::string time = Text(kWonTime);
  Step(10);  // the same second: nothing changes
  EXPECT_EQ(Text(kWonPrice).rfind("10", 0), 0u);
  host::WallClock_Advance(1800 - 1);  // 1 s left
  Step(1);
  EXPECT_EQ(Text(kWonPrice).rfind("1", 0), 0u);
  EXPECT_EQ(Text(kWonPrice).rfind("10", 0), std::string::npos);
  EXPECT_NE(Text(kWonTime), time);
  host::WallClock_Advance(1);  // done: the pop-up closes
  Step(1);
  EXPECT_EQ(Requested(), 0);
  EXPECT_EQ(Word(kWonBoxPopupId, wonboxpopup::kUnlocking), -1);
}

TEST_F(Boxes, InstantOpeningHandsOverOrShowsTheShortfall) {
  tvUser.wonBoxes[3] = {1, kNow - 1800, 31};
  tvUser.gems = 9;  // 10 needed
  OpenSlot(3);
  Click(kCollect, 1);
  EXPECT_EQ(Requested(), matchoptions::kCurrency);
  EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kMissing), 1);
  EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kGems), 1);
  EXPECT_EQ(Calls().find("InstantCollectWonBox"), std::string::npos);
  EXPECT_EQ(tvUser.wonBoxes[3].boxId, 1);
  CloseAll();
  tvUser.gems = 25;
  tvHomeCalls_Reset();
  OpenSlot(3);
  Click(kCollect, 1);
  EXPECT_NE(Calls().find("InstantCollectWonBox"), std::string::npos);
  EXPECT_NE(Calls().find("{\"Id\":31}"), std::string::npos);
  EXPECT_EQ(tvHomeCalls.notificationCalls, 1);  // the unlock reminder withdrawn
  EXPECT_EQ(tvUser.gems, 25) << "the gems wait for the reply";
  const int32_t call = Word(kWalletReplyId, 0);
  ASSERT_GT(call, 0);
  EXPECT_EQ(tvUser.wonBoxes[3].boxId, 0);
  EXPECT_EQ(Word(kBoxOpening, 10), 1);
  EXPECT_EQ(Word(kPurchase, 3), -1);
  EXPECT_EQ(Requested(), kBoxOpeningPopup);
  EXPECT_EQ(Word(kWalletReplyId, 103), 1);
  // On its way out the pop-up neither closes the layer over the chest opening nor buys again.
  Step(1);
  EXPECT_NE(Requested(), 0);
  Word(kCollect, kBtnClicked) = 1;
  Step(3);
  EXPECT_EQ(tvUser.gems, 25);
  const std::string calls = Calls();
  EXPECT_EQ(calls.find("InstantCollectWonBox"), calls.rfind("InstantCollectWonBox"));
  testkit::AnswerCall(call, 200, R"({"User":{"Wallet":{"Gems":{"Total":15}}}})");
  ApplyUserWalletReply();
  EXPECT_EQ(tvUser.gems, 15) << "the reply's gems";
}
}  // namespace
