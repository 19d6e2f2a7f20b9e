// The store page in the menu-screen rig: the daily offers while the shop answers and as the
// day runs out, the sections' heights and cells, coin pack badges, jump targets, the drag
// between page and bundle pager, the refresh a bought card asks for and the open events.
#include "screenrig/screenrig.h"

#include "HOST/store.h"
#include "engine/plat.h"

#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/stateblock.h"
#include "game/data/trophies.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/scroll.h"
#include "net/backend/backend.h"
#include "screens/shop/store.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// Objects of a grid cell are reached as the first cell's id plus the stride times the cell's index
// plus a fixed offset, so the second offer's price text is 10717 + 60 + 52 = 10829. A changed
// layout shifts the offsets in the tests as well as these bases.
constexpr int32_t kOfferRow = 10717, kOfferStride = 60;
// Coin packs step by the list stride and chests by their own: coin cell 3 starts at 12167 + 3 * 22
// = 12233, chest cell 2 at 11783 + 2 * 18 = 11819.
constexpr int32_t kCoinRow = 12167, kListStride = 22, kChestRow = 11783, kChestStride = 18;
constexpr int32_t kBallRow = 11895;
constexpr int32_t kCountdown = 10715, kScroller = 10709;

// State blocks are arrays of 32-bit integers, and the bottom edge is kept in one as the bits of a
// float. Reading it as an integer would give the bit pattern, so it is cast back here; counts and
// heights are plain integers and are read with Rig::Word.
float SectionFloat(int32_t section, int32_t word) { return std::bit_cast<float>(Rig::Word(section, word)); }

// Fixture that puts a small text table and Club table into the game's globals before the rig
// starts, then drives the page by writing state words and running frames. Open enters the page,
// Answer plays the shop's reply, and Click and Opens tap a button but differ in how soon they let
// the caller look.
class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text table is a global that outlives the fixture, so the current one is kept for
    // TearDown to put back.
    saved = tvLocalizedTexts;
    texts.assign(1000, nullptr);
    texts[1] = " gems";
    texts[819] = "+%d%%";
    texts[923] = "Free";
    texts[924] = "Not owned";
    texts[947] = "Fetching offers";
    texts[949] = "New offers in %s";
    texts[976] = "Ball set";
    texts[600] = "Pack of coins";
    // The table gets a pointer into the vector, not a copy: a test may replace an entry in place
    // and the page sees it, but resizing the vector after this would leave the table pointing at
    // freed memory.
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    // Clubs 5, 6 and 7 are in the Club table.
    tvGameData.clubs.rows.assign(10, ClubRow{});
    // Rows are indexed by club id, so ten rows cover ids 0 to 9 and a club such as 99 lies outside
    // the table.
    tvGameData.clubs.count = 10;
    for (int32_t id : {5, 6, 7}) tvGameData.clubs.rows[static_cast<size_t>(id)].enabled = 1;
    // The rig starts last, after the texts and clubs are in place. A failure here is fatal in
    // SetUp, so the test body does not run.
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override {
    tvGameData.clubs = {};
    tvGameData.balls = {};
    tvPayment_Reset();
    tvBox_Reset();
    tvTrophy_Reset();
    // Without this the global table would keep pointing into the vector that dies with the
    // fixture.
    tvLocalizedTexts = saved;
  }
  // The trigger and the jump target must be in their words before the screen is requested, because
  // the page uses them as it opens. The loop stops on the first frame the store is active, with
  // 120 frames as the limit. The assertion ends only this helper, so a caller carries on after a
  // failed opening.
  void Open(int32_t trigger = 0, int32_t jump = 0) {
    Rig::SetWord(kStoreId, 15, trigger);
    Rig::SetWord(kStoreId, 16, jump);
    stateblock::RequestScreen(kStoreId);
    for (int32_t f = 0; f < 120 && !Rig::Active(kStoreId); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kStoreId));
  }
  // The shop's answer as its poller leaves it.
  void Answer(std::vector<ShopClubCardOffer> offers, int32_t dayEnds) {
    // Opening the page leaves a non-zero call id while the request is out; zero marks it as
    // answered.
    tvPollers.shopCallId = 0;
    tvPollers.offerCount = static_cast<int32_t>(offers.size());
    // Offers are written straight into the poller's array with no check here, so a test must not
    // pass more than the array holds.
    for (size_t i = 0; i < offers.size(); ++i) tvPollers.offers[i] = offers[i];
    tvPollers.thisDayEnds = dayEnds;
    // Raised after the offers and the day's end are written, so the frame below finds a complete
    // answer.
    tvPollers.shopChanged = 1;
    rig.Frame();
  }
  // Holds the click word for exactly one frame, so the tap counts once, then runs three more
  // frames for what it requested to happen.
  void Click(int32_t button) {
    Rig::SetWord(button, 6, 1);
    rig.Frame();
    Rig::SetWord(button, 6, 0);
    rig.Frames(3);
  }
  static int32_t Popup() { return Rig::Current(kPopupContainerStateId); }
  // A tap whose pop-up runs inside the purchase frame's panel: open on the frame after the
  // tap's (the rig keeps that panel open for one frame only).
  bool Opens(int32_t button, int32_t popup) {
    // The same one-frame tap as Click, but followed by a single frame: after Click's three, a
    // pop-up that lives for one frame would already be gone.
    Rig::SetWord(button, 6, 1);
    rig.Frame();
    Rig::SetWord(button, 6, 0);
    rig.Frame();
    return Rig::Active(popup);
  }

  LocalizedTextTable saved{};
  // Owns the pointer array behind the global text table while a test runs.
  std::vector<const char*> texts;
  Rig rig;
};

TEST_F(Store, OffersWaitForTheShopThenShowThreeOfSixAndCountDown) {
  // Entering the page sends the shop request by itself; no answer is given until Answer is called,
  // so the checks below see the waiting state.
  Open();
  EXPECT_EQ(rig.CallsOf("User/GetShop").size(), 1u);
  EXPECT_NE(tvPollers.shopCallId, 0);
  EXPECT_EQ(Rig::Text(kCountdown), "Fetching offers");
  EXPECT_EQ(Rig::Word(kStoreDailyOffersId, storesection::kCount), 0);
  for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(Rig::Shown(kOfferRow + kOfferStride * i)) << i;
  EXPECT_EQ(Rig::Word(kStoreDailyOffersId, storesection::kHeight), 824) << "no offer still keeps one row: 344 + 480";

  // Six kept, three shown; one names a club the table lacks, one is free.
  const int32_t ends = Rig::Now() + 3600;
  // In each offer the third value is the price and the fourth the club. The last three name club
  // 7, which is in the table, so the limit of three is what hides them and not a missing club.
  Answer({{1, 1, 120, 5}, {1, 1, 0, 6}, {1, 1, 1500, 99}, {1, 1, 40, 7}, {1, 1, 40, 7}, {1, 1, 40, 7}}, ends);
  EXPECT_EQ(Rig::Word(kStoreDailyOffersId, storesection::kCount), 3);
  EXPECT_TRUE(Rig::Shown(kOfferRow));
  EXPECT_TRUE(Rig::Shown(kOfferRow + kOfferStride));
  EXPECT_FALSE(Rig::Shown(kOfferRow + 2 * kOfferStride)) << "club 99 is not in the Club table";
  for (int32_t i = 3; i < 6; ++i) EXPECT_FALSE(Rig::Shown(kOfferRow + kOfferStride * i)) << i;
  // The number is followed by text 1, " gems", which carries its own leading space.
  EXPECT_EQ(Rig::Text(kOfferRow + 52), "120 gems");
  EXPECT_EQ(Rig::Text(kOfferRow + 40), "Not owned");
  EXPECT_EQ(Rig::Text(kOfferRow + kOfferStride + 52), "") << "a free offer shows no price";
  EXPECT_EQ(Rig::Text(kOfferRow + kOfferStride + 58), "Free");
  EXPECT_TRUE(Rig::Shown(kOfferRow + kOfferStride + 53));
  EXPECT_FALSE(Rig::Shown(kOfferRow + 53));
  float x = 0, y = 0;
  // The second offer sits in the middle column, at x 0, and the first one column to the left, at
  // -320. The 192 + 152 in the y value is the same 344 that the section's height starts from.
  Rig::Position(kOfferRow + kOfferStride + 1, &x, &y);
  EXPECT_FLOAT_EQ(x, 0.0f);
  EXPECT_FLOAT_EQ(y, 584.0f) << "192 + 152 + 480 / 2";
  Rig::Position(kOfferRow + 1, &x, &y);
  EXPECT_FLOAT_EQ(x, -320.0f);

  // The countdown: the day's end + 60 s, never below zero; a minute after the day ends the
  // shop is asked again.
  rig.Frame();
  EXPECT_EQ(Rig::Text(kCountdown), std::string("New offers in ") + FormatDurationText(ends + 60 - Rig::Now(), 2));
  // Drops the request made on opening, so the checks below count new ones.
  rig.ClearCalls();
  // The countdown runs to 3600 + 60 = 3660 seconds after the answer; moving on 3659 leaves 1, the
  // last second before the shop is asked again.
  rig.AdvanceSeconds(3600 + 59);
  rig.Frame();
  EXPECT_EQ(Rig::Text(kCountdown), std::string("New offers in ") + FormatDurationText(1, 2));
  EXPECT_TRUE(rig.CallsOf("User/GetShop").empty());
  // The remaining second brings the countdown to zero, which sends the request and turns the text
  // back to the fetching one.
  rig.AdvanceSeconds(1);
  rig.Frame();
  EXPECT_EQ(rig.CallsOf("User/GetShop").size(), 1u) << "a minute after the day's end";
  EXPECT_EQ(Rig::Text(kCountdown), "Fetching offers");
  rig.Frames(3);
  EXPECT_EQ(rig.CallsOf("User/GetShop").size(), 1u) << "asked once while it is pending";
}

TEST_F(Store, OfferTapsOpenThePopupAndABoughtCardRefreshesTheOffers) {
  Open();
  // The first offer costs 120 gems and the second is free, so the two taps below differ only in
  // whether there is something to sell.
  Answer({{1, 1, 120, 5}, {1, 1, 0, 6}}, Rig::Now() + 3600);
  Click(kOfferRow + kOfferStride + 2);
  EXPECT_NE(Popup(), 1863) << "a free offer is not sold";
  Click(kOfferRow + 2);
  EXPECT_EQ(Popup(), 1863);
  EXPECT_EQ(Rig::Word(1863, 14), 0);

  // Takes back the pop-up request, so the price checks run without the card offer on top.
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  // A new price without a shop answer shows only after the card offer's refresh word.
  tvPollers.offers[0].price = 250;
  rig.Frame();
  EXPECT_EQ(Rig::Text(kOfferRow + 52), "120 gems");
  // The page clears this word once it has filled the cells again, so one write gives one refresh.
  Rig::SetWord(kStoreDailyOffersId, 12, 1);
  rig.Frame();
  EXPECT_EQ(Rig::Text(kOfferRow + 52), "250 gems");
  EXPECT_EQ(Rig::Word(kStoreDailyOffersId, 12), 0);
}

TEST_F(Store, SectionsReserveARowAndPlaceCellsInThreeColumns) {
  // Four coin packs, two of them at the base rate of 10 coins a gem; no balls.
  tvPayments.storeItems.rows.assign(5, StoreItemRow{});
  tvPayments.storeItems.count = 5;
  // Values are the name's text id, the gems to pay and the coins received. The rates are 100 / 10
  // = 10, 200 / 20 = 10, 125 / 10 = 12.5 and 400 / 30 = 13.33 coins a gem.
  const StoreItemRow packs[] = {{600, 10, 100}, {600, 20, 200}, {600, 10, 125}, {600, 30, 400}};
  for (int32_t i = 0; i < 4; ++i) tvPayments.storeItems.rows[static_cast<size_t>(i + 1)] = packs[i];
  Open();
  EXPECT_EQ(Rig::Word(kStoreBallSetsId, storesection::kHeight), 704) << "0 items: one row of 480 under a header of 224";
  EXPECT_EQ(Rig::Word(kStoreBallSetsId, storesection::kRows), 1);
  EXPECT_FALSE(Rig::Shown(kBallRow));
  EXPECT_EQ(Rig::Word(kStoreCoinPacksId, storesection::kCount), 4);
  // Four packs in three columns need two rows of 480 with a gap of 64 between them, under the
  // header of 224: 1248 in total.
  EXPECT_EQ(Rig::Word(kStoreCoinPacksId, storesection::kHeight), 224 + 2 * 480 + 64);
  EXPECT_EQ(Rig::Word(kStoreChestsId, storesection::kCount), 3) << "always the band's three chests";
  // Each section begins at the bottom of the one above plus its gap.
  EXPECT_FLOAT_EQ(SectionFloat(kStoreBallSetsId, storesection::kBottom) - 704.0f,
                  SectionFloat(kStoreChestsId, storesection::kBottom) + 30.0f);
  EXPECT_FLOAT_EQ(SectionFloat(kStoreCoinPacksId, storesection::kBottom) - (224 + 2 * 480 + 64),
                  SectionFloat(kStoreGemPacksId, storesection::kBottom) + 30.0f);
  struct Cell {
    int32_t index;
    float x, y;
  };
  // The centre of the first row is 224 + 480 / 2 = 464. Cell 3 wraps to the left column of the
  // second row, at 464 + 480 + 64 = 1008.
  for (const Cell& c : {Cell{0, -320, 464}, Cell{2, 320, 464}, Cell{3, -320, 1008}}) {
    float x = 0, y = 0;
    Rig::Position(kCoinRow + kListStride * c.index + 1, &x, &y);
    EXPECT_FLOAT_EQ(x, c.x) << c.index;
    EXPECT_FLOAT_EQ(y, c.y) << c.index;
  }
  EXPECT_TRUE(Rig::Shown(kCoinRow + kListStride * 3));
  EXPECT_FALSE(Rig::Shown(kCoinRow + kListStride * 4));
  EXPECT_EQ(Rig::Text(kCoinRow + 17), "Pack of coins");
  // Badges: equal rates none; 12.5 a gem is +25 %; 13.33 a gem is +33 %.
  struct Badge {
    int32_t index;
    const char* text;
  };
  for (const Badge& b : {Badge{0, nullptr}, Badge{1, nullptr}, Badge{2, "+25%"}, Badge{3, "+33%"}}) {
    const int32_t row = kCoinRow + kListStride * b.index;
    EXPECT_EQ(Rig::Shown(row + 19), b.text != nullptr) << b.index;
    if (b.text) EXPECT_EQ(Rig::Text(row + 21), b.text) << b.index;
  }
  EXPECT_TRUE(Opens(kCoinRow + kListStride * 2 + 2, 1861)) << "the coin pack, inside the purchase frame's panel";
  // Cell 2 was tapped, and with the blank row 0 in front its pack is row 3.
  EXPECT_EQ(Rig::Word(1861, 10), 3) << "the StoreItem row";
}

// The bonus is a plain function of two packs, so this runs without the rig. It compares the pack's
// coins per gem with the base pack's and gives the surplus in percent.
TEST(StoreSection, CoinPackBonusRoundsHalfUpInWholeNumbers) {
  struct Case {
    int32_t coins, gems, baseCoins, baseGems, bonus;
  };
  // Against a base of 10 coins a gem, 1005 for 100 is 0.5 % more and rounds up to 1, while 1004 is
  // 0.4 % more and gives 0. A zero in the base coins or in the pack's gems gives no bonus instead
  // of a division by zero. The two large cases need products wider than 32 bits; the last one's
  // percentage does not fit an int32_t and stops at its maximum.
  const Case cases[] = {
      {100, 10, 100, 10, 0},     {200, 20, 100, 10, 0},  {125, 10, 100, 10, 25},       {1005, 100, 100, 10, 1},
      {1004, 100, 100, 10, 0},   {100, 10, 0, 10, 0},    {100, 0, 100, 10, 0},
      {2000000000, 2000000000, 1, 1, 0},
      {2000000000, 1, 1, 1, 2147483647},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CoinPackBonus(c.coins, c.gems, c.baseCoins, c.baseGems), c.bonus) << c.coins << "/" << c.gems;
  // An empty section still counts one row, which is why sections without items keep their height;
  // the fourth item is the first to need a second row.
  EXPECT_EQ(StoreSectionRows(0), 1);
  EXPECT_EQ(StoreSectionRows(3), 1);
  EXPECT_EQ(StoreSectionRows(4), 2);
}

TEST_F(Store, ChestsComeFromTheBandAndAMissingBoxShowsTheWoodenChest) {
  tvTrophies.bands.rows.assign(2, TrophyBandRow{});
  tvTrophies.bands.count = 2;
  // The second to fourth values name the boxes of the three chest cells in order: 1, 77 and 2. Box
  // 77 has no row, so the middle cell is the missing one.
  tvTrophies.bands.rows[1] = {0, 1, 77, 2, 1};
  tvBoxes.boxes.rows.assign(3, BoxRow{});
  tvBoxes.boxes.count = 3;
  tvBoxes.boxes.rows[1] = BoxRow{.id = 1, .boxType = 0, .priceHard = 1200};
  // With no hard price the cell shows the soft one, 5000.
  tvBoxes.boxes.rows[2] = BoxRow{.id = 2, .boxType = 0, .priceHard = 0, .priceSoft = 5000};
  Open();
  EXPECT_EQ(Rig::Text(kChestRow + 15), std::string(FormatNumberWithSeparators(1200)));
  EXPECT_EQ(Rig::Text(kChestRow + 2 * kChestStride + 15), std::string(FormatNumberWithSeparators(5000)));
  EXPECT_EQ(Rig::Text(kChestRow + kChestStride + 15), "") << "box 77 is not in the Box table";
  EXPECT_EQ(tvObj_GetImage(kChestRow + kChestStride + 9), tvTex_FindByName("tex/cache/icons/boxes/chestWood.tga"));
  Click(kChestRow + kChestStride + 2);
  EXPECT_FALSE(Rig::Active(1854)) << "nothing to sell for a box the table lacks";
  // The tap's frame writes the words and asks the layer, whose next frame opens the box
  // inside the purchase frame's panel.
  Rig::SetWord(kChestRow + 2 * kChestStride + 2, 6, 1);
  rig.Frame();
  Rig::SetWord(kChestRow + 2 * kChestStride + 2, 6, 0);
  rig.Frame();
  EXPECT_TRUE(Rig::Active(1854));
  EXPECT_EQ(Rig::Word(1854, 10), 2);
  EXPECT_EQ(Rig::Word(1854, 11), 1);
}

TEST_F(Store, JumpTargetsScrollToTheirSection) {
  for (int32_t target : {0, 1, 2}) {
    SCOPED_TRACE(target);
    Open(0, target);
    // The scroller's block begins with three words of its own and the ScrollState follows them, so
    // the block must hold both and the pointer skips the first three.
    const float* s = reinterpret_cast<const float*>(tvHandler_StateAtLeast(kScroller, 3 + kScrollStateWords)) + 3;
    const ScrollState& scroll = *reinterpret_cast<const ScrollState*>(s);
    const float range = SectionFloat(kStoreCoinPacksId, storesection::kBottom) + 500.0f;
    EXPECT_FLOAT_EQ(scroll.content[1], range);
    // Scroll offsets grow negative on the way down. View height minus content height is the
    // furthest the page can go, so taking the larger value below stops a jump at the end of the
    // content: with a view of 1000 and content of 3000, nothing goes past -2000.
    const float floor = scroll.view[1] - range;
    const float bottom = SectionFloat(target == 1 ? kStoreBallSetsId : kStoreGemPacksId, storesection::kBottom);
    const float header = static_cast<float>(Rig::Word(325, 2));
    const float want = target == 0 ? std::max(floor, 0.0f) : std::max(floor, 226.0f + header - bottom);
    EXPECT_FLOAT_EQ(scroll.applied[1], want);
    EXPECT_EQ(Rig::Word(kStoreId, 16), 0) << "the target is cleared";
    // Leaves the store before the next target. Open returns at once if the store is still active,
    // and the new jump would then not be taken up by a fresh opening.
    stateblock::RequestScreen(1118);
    rig.Frames(40);
  }
}

TEST_F(Store, OpeningSendsTheStoreEventTwiceWithTheTrigger) {
  struct Case {
    int32_t trigger;
    const char* description;
  };
  for (const Case& c : {Case{13, "NotEnoughMoneyError"}, Case{49, "CLAN_CREATION"}, Case{7, "Store"}}) {
    SCOPED_TRACE(c.trigger);
    // The full list of events is compared below, so those of the previous trigger must be gone.
    rig.ClearCalls();
    Open(c.trigger);
    // Both events share everything after the currency code, 10 in the first and 3 in the second;
    // the comparison also fixes their order and number.
    const std::string tail = ",\"screenVariant\":\"main menu button\",\"triggerTypeCode\":" +
                             std::to_string(c.trigger) +
                             ",\"triggerTypeDescription\":\"" + c.description + "\"}";
    const std::vector<std::string> want = {"{\"currencyTypeCode\":10" + tail, "{\"currencyTypeCode\":3" + tail};
    EXPECT_EQ(rig.Events(127), want);
    stateblock::RequestScreen(1118);
    rig.Frames(40);
    EXPECT_FALSE(Rig::Active(kStoreId));
    EXPECT_EQ(tvStoreOpen, 0);
  }
}

TEST_F(Store, BackButtonGoesHome) {
  Open();
  EXPECT_EQ(tvStoreOpen, 1);
  Click(10704);
  rig.Frames(60);
  EXPECT_TRUE(Rig::Active(1118));
  EXPECT_FALSE(Rig::Active(kStoreId));
  EXPECT_EQ(tvStoreOpen, 0);
}

}  // namespace

namespace {
// The rig runs no button trees: a drag area holds the touch by its armed word, as the
// button runtime leaves it when the touch went down on it.
TEST_F(Store, ADragLocksToThePageOrToThePagerByItsLargerTravel) {
  Open();
  // The bundle pager's block has the same layout as the page scroller's: three own words, then the
  // ScrollState.
  auto* pager = reinterpret_cast<ScrollState*>(tvHandler_StateAtLeast(11421, 3 + kScrollStateWords) + 3);
  constexpr int32_t kArmed = 37;
  // pagerPages makes the pager's content wider than its view; onPager says whether the touch also
  // went down on the pager's drag area. The lock values are the words expected after the drag.
  struct Case {
    const char* name;
    bool pagerPages, onPager;
    float dx, dy;
    int32_t lockV, lockH;
  };
  // A sideways drag locks only when it began on the pager and the pager has a second bundle to go
  // to. In the last case 8 by 8 is about 11.3 in a straight line and 8 on either axis, short of 12
  // both ways.
  const Case cases[] = {
      {"down, page only", false, false, 0, 40, 1, 0},
      {"sideways, page only", false, false, 40, 0, 0, 0},
      {"sideways on the pager of one bundle", false, true, 40, 4, 0, 0},
      {"down across two bundles", true, true, 4, 40, 1, 0},
      {"sideways across two bundles", true, true, 40, 4, 0, 1},
      {"short of 12 units", true, true, 8, 8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pager->view[0] = 640.0f;
    pager->content[0] = c.pagerPages ? 1280.0f : 640.0f;
    rig.Driver().Down(100, 100);
    // The travel comes in four equal steps, one frame apart: a drag of 40 is seen at 10, 20, 30
    // and 40 units, so the lock has to be taken during the drag and still be there at its end.
    for (int32_t k = 1; k <= 4; ++k) {
      Rig::SetWord(10708, kArmed, 1);
      Rig::SetWord(11420, kArmed, c.onPager ? 1 : 0);
      rig.Driver().Move(100 + c.dx * k / 4, 100 + c.dy * k / 4);
      rig.Frame();
    }
    EXPECT_EQ(Rig::Word(kStoreId, 17), c.lockV);
    EXPECT_EQ(Rig::Word(kStoreId, 18), c.lockH);
    if (c.lockV) EXPECT_EQ(Rig::Word(kStoreId, 20), 0) << "the pager lets go of a vertical drag";
    if (c.lockH) EXPECT_EQ(Rig::Word(kStoreId, 19), 0) << "the page lets go of a sideways drag";
    rig.Driver().Up();
    Rig::SetWord(10708, kArmed, 0);
    Rig::SetWord(11420, kArmed, 0);
    rig.Frames(2);
    // Both locks and both holds must clear on release, or the next case would start with the last
    // one's direction.
    for (int32_t word : {17, 18, 19, 20}) EXPECT_EQ(Rig::Word(kStoreId, word), 0) << "no touch down: " << word;
  }
}
}  // namespace

namespace {
// Gem packs take the store's title and price once it has them, and keep what they showed
// while it has none.
TEST_F(Store, GemPacksShowTheStoresTitleAndPriceWhenItHasThem) {
  constexpr int32_t kGemRow = 12031;
  // Row 0 is blank again, and row 2 gives no gems, so just row 1 becomes a cell.
  tvPayments.payments.rows.assign(3, PaymentRow{});
  tvPayments.payments.count = 3;
  tvPayments.payments.rows[1].id = 1;
  tvPayments.payments.rows[2].id = 2;
  tvPayments.payments.rows[1].gems = 500;
  // The product id is what ties this row to the store's product below. The string is assigned here
  // and freed at the end of the test.
  tvStr_Assign(&tvPayments.payments.rows[1].productId, "gems.pile");
  tvPayments.payments.rows[2].gems = 0;  // not a gem pack
  // Marker texts put in before the page opens: finding them unchanged shows the page did not write
  // the title or price, not even as an empty text.
  tvObj_SetTextC(kGemRow + 17, "before");
  tvObj_SetTextC(kGemRow + 16, "before");
  Open();
  EXPECT_EQ(Rig::Word(kStoreGemPacksId, storesection::kCount), 1);
  EXPECT_EQ(Rig::Text(kGemRow + 17), "before") << "no store title yet";
  EXPECT_EQ(Rig::Text(kGemRow + 16), "before") << "no store price yet";
  EXPECT_EQ(Rig::Text(kGemRow + 18), std::string(FormatNumberWithSeparators(500)));
  Plat_StoreInit(nullptr);
  // The product has to be added and requested before the store's answer is played, and the answer
  // must carry the same identifier.
  Plat_StoreAddProduct(nullptr, "gems.pile");
  Plat_StoreRequestProducts(nullptr);
  host::Store::Product pile;
  pile.identifier = "gems.pile";
  pile.price = "$4.99";
  pile.priceValue = 4.99;
  pile.title = "Pile of gems";
  host::Store::AnswerProducts({pile});
  Rig::SetWord(kStoreGemPacksId, storesection::kRefresh, 1);
  rig.Frame();
  EXPECT_EQ(Rig::Text(kGemRow + 17), "Pile of gems");
  EXPECT_EQ(Rig::Text(kGemRow + 16), "$4.99");
  EXPECT_TRUE(Opens(kGemRow + 2, 1860)) << "the gem pack, inside the purchase frame's panel";
  EXPECT_EQ(Rig::Word(1860, 10), 1) << "the Payments row";
  // The host's store is shared state outside the fixture, so its products must not stay for later
  // tests.
  host::Store::Reset();
  tvStr_Free(&tvPayments.payments.rows[1].productId);
}
}  // namespace

namespace {
// The chests' sideways pager (no screen calls it): three pages 256 apart after a margin of
// 96, each naming Box type 4, the rest hidden.
TEST_F(Store, TheChestPagerLaysThreePagesSideways) {
  // Box types are indexed by number, so type 4 needs five rows.
  tvBoxes.boxTypes.rows.assign(5, BoxTypeRow{});
  tvBoxes.boxTypes.count = 5;
  tvBoxes.boxTypes.rows[4].textId = 600;
  Open();
  auto* page = reinterpret_cast<ScrollState*>(tvHandler_StateAtLeast(kScroller, 3 + kScrollStateWords) + 3);
  page->view[0] = 1920.0f;
  page->applied[0] = 0.0f;
  // The handler reads the phase from a global, so it is set by hand for entering and then for
  // updating.
  for (int32_t phase : {kPhaseEnter, kPhaseUpdate}) {
    HandlerPhase = phase;
    tvHandler_CallById(kStoreChestPagerId);
  }
  HandlerPhase = kPhaseUpdate;
  for (int32_t p = 0; p < 6; ++p) {
    const int32_t row = kChestRow + kChestStride * p;
    EXPECT_EQ(Rig::Shown(row), p < 3) << p;
    if (p >= 3) continue;
    EXPECT_EQ(Rig::Word(row, 0), p);
    EXPECT_EQ(Rig::Text(row + 16), "Pack of coins") << "text 600, Box type 4's";
    float x = 0, y = 0;
    Rig::Position(row + 1, &x, &y);
    // The pages land at 96, 352 and 608.
    EXPECT_FLOAT_EQ(x, 96.0f + 256.0f * static_cast<float>(p));
  }
}
}  // namespace

namespace {
// Text 819 is the language table's: one whole-number conversion gives the bonus; a text
// whose conversions do not match one integer shows as it stands, and the badge still shows.
TEST_F(Store, ACoinBonusTextThatDoesNotTakeOneIntegerShowsAsItStands) {
  tvPayments.storeItems.rows.assign(3, StoreItemRow{});
  tvPayments.storeItems.count = 3;
  // The first pack is the base, 10 coins a gem; the second gives 15, so its bonus is 50 %.
  tvPayments.storeItems.rows[1] = {600, 10, 100};
  tvPayments.storeItems.rows[2] = {600, 10, 150};
  // The three middle texts would be undefined behaviour if handed to a printf call with one
  // integer: a string pointer expected, a second argument lacking, and a conversion that writes
  // through a pointer.
  const char* const formats[][2] = {{"+%d%% more", "+50% more"},
                                    {"+%s%%", "+%s%%"},
                                    {"%d and %d", "%d and %d"},
                                    {"%n%d", "%n%d"},
                                    {"bonus", "bonus"}};
  for (const auto& [format, shown] : formats) {
    SCOPED_TRACE(format);
    // Changes the entry in place; the global table points at this same array.
    texts[819] = format;
    Open();
    Rig::SetWord(kStoreCoinPacksId, storesection::kRefresh, 1);
    rig.Frame();
    EXPECT_TRUE(Rig::Shown(kCoinRow + kListStride + 19));
    EXPECT_EQ(Rig::Text(kCoinRow + kListStride + 21), shown);
    stateblock::RequestScreen(1118);
    rig.Frames(40);
  }
}
}  // namespace
