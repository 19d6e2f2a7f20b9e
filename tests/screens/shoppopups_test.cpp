/*
 * Drives the shop's pop-ups through the shared pop-up fixture and checks what they leave in the
 * gui objects and state words. A test requests a pop-up, runs a number of steps, reads scales,
 * layer colours, texts or button blocks, and closes it again. The tables, bag and offer are filled
 * before anything opens, because several pop-ups close themselves when the thing they show is
 * missing. The checks cover the opening and closing transition, the greying of a covered panel,
 * the bundle offer's wait for its order and its store check, the spinner's angle and the purchase
 * frame's layout.
 */
#include "popupfixture.h"

#include "HOST/settings.h"
#include "HOST/store.h"
#include "IPH/IOSClasses/AppStore.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/purchaseflow.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/tween.h"
#include "net/backend/startup.h"

#include <cstring>
#include <string>

namespace {
using namespace popupfixture;

constexpr int32_t kDetails = 1872, kDetailsDim = 33673;
// Panel and pop-up are separate ids: the pop-up is what a test requests, the panel carries the
// transition and the covered flag.
constexpr int32_t kSpinnerPanel = 1869, kSpinner = 1870, kWheel = 34708, kSpinnerText = 34706, kSpinnerDim = 34700;
constexpr int32_t kBundlePanel = 1864, kBundle = 1865, kBundleBody = 30430;

// Layer colours are four floats from 0 to 1, red first; alpha is the fourth, 12 bytes further on.
// In the same way, y is 4 bytes and z 8 bytes into a vector.
float LayerRed(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), appearfield::kLayerFloats); }
float LayerAlpha(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), appearfield::kLayerFloats + 12); }
float ScaleX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformScale); }
float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
float RotZ(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformRotation + 8); }
bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }
// A pop-up without a button has id 0 and reads as 0, so the comparison with the baseline holds for
// it too.
int32_t ButtonBlock(int32_t id) { return id > 0 ? tvHandler_StateById(id)[kButtonBlockWord] : 0; }

// Fixture that gives the pop-ups one club, one box, one ball set and one card offer, each with
// number 1, so that any of them can stay open.
class ShopPopupsTest : public PopupFixture {
 protected:
  // The club overview closes on a club outside the Club table: it shows club 1.
  void SetUp() override {
    PopupFixture::SetUp();
    // The Club row goes into document slot 0, which must be loaded before the equipment tables are
    // read from it; TearDown closes the slot.
    ASSERT_EQ(tvDoc_LoadText(0, R"({"Club":[{"id":1,"ClubType":1,"Rarity":1}]})"), 1);
    LoadEquipmentTables();
    Word(1845, 10) = 1;
    // The box contents information closes on a box outside the Box table: it explains box 1.
    tvBoxes.boxes.rows.assign(2, BoxRow{});
    tvBoxes.boxes.count = 2;
    tvBoxes.boxes.rows[1].id = 1;
    Word(1856, 10) = 1;
    Word(1872, 10) = 1;  // the details compare it with the bag's club, club 1 too
    tvGameData.balls.rows.assign(2, BallRow{});  // the ball set pop-ups show ball 1
    tvGameData.balls.count = 2;
    Word(1849, 10) = 1;
    Word(1851, 11) = 1;
    tvUser.selectedLocker = 0;
    tvUser.lockers[0].clubSetIds[0] = 1;
    tvPollers.offers[0] = {1, 1, 10, 1};  // the card offer shows club 1 too
    tvPollers.offerCount = 1;
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvGameData_Reset();
    tvBox_Reset();
    // A fatal failure leaves a test early with its order id still set; clearing it here keeps
    // later bundle offers from waiting.
    tvCustomBundleCallId = 0;
    tvUser.lockers[0].clubSetIds[0] = 0;
    tvPollers.offers[0] = {};
    tvPollers.offerCount = 0;
    PopupFixture::TearDown();
  }
  // Requests no pop-up and runs 60 steps, a second at the rate the tests count in, enough for the
  // closing transitions to finish.
  void CloseAll() { RequestPopup(0, 60); }
};

TEST_F(ShopPopupsTest, EachPanelOpensBlocksNothingOpenAndClosesToBaseline) {
  for (const ShopPopupRow& r : kShopPopups) {
    SCOPED_TRACE(r.panel);
    // Taken while the pop-up is closed, so the same value serves for the open state and after
    // closing.
    const int32_t baseline = ButtonBlock(r.button);
    RequestPopup(r.popup, 40);
    ASSERT_TRUE(Active(r.popup));
    EXPECT_EQ(tvPanel_Transition(r.panel).state, kTweenOpen);
    EXPECT_EQ(ButtonBlock(r.button), baseline);  // open and on top: its buttons work
    CloseAll();
    EXPECT_FALSE(Active(r.panel));
    EXPECT_EQ(Current(kHost), 0);
    EXPECT_EQ(ButtonBlock(r.button), baseline);
  }
}

TEST_F(ShopPopupsTest, BodiesGrowOpenAndShrinkClosedAndRevealsFadeIn) {
  // Pop-up, scaled body, the layer that fades in (0 none).
  const struct {
    int32_t popup, body, fade;
  } cases[] = {{1823, 34192, 34187}, {1845, 32536, 0}, {1856, 35409, 0},
               {1863, 33281, 0},     {1872, 33672, 0}, {1821, 30562, 30557}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.popup);
    RequestPopup(c.popup, 10);
    // Read after 10 steps, while the opening is still running; the steps below finish it.
    const float early = ScaleX(c.body);
    Step(40);
    EXPECT_FLOAT_EQ(ScaleX(c.body), 1.0f);
    if (c.fade > 0) {
      EXPECT_FLOAT_EQ(LayerAlpha(c.fade), 1.0f);
    }
    CloseAll();
    EXPECT_FLOAT_EQ(ScaleX(c.body), 0.0f);
    if (c.fade > 0) {
      EXPECT_FLOAT_EQ(LayerAlpha(c.fade), 0.0f);
    }
    if (c.popup == 1821) {
      EXPECT_FLOAT_EQ(early, 1.0f);  // the reveal's card is whole while opening
    } else {
      EXPECT_LT(early, 1.0f);
    }
  }
}

TEST_F(ShopPopupsTest, CoveredPanelGreysTo127WithinAQuarterSecondAndBack) {
  RequestPopup(kSpinner, 40);
  EXPECT_FLOAT_EQ(LayerRed(kSpinnerDim), 1.0f);
  // One step is enough to register the second pop-up above the spinner; the quarter second of
  // greying is counted from here.
  RequestPopup(kDetails, 1);  // registered: the cover time starts
  Step(15);                   // 0.25 s
  ASSERT_TRUE(Active(kDetails));
  EXPECT_EQ(tvPanel_Transition(kSpinnerPanel).covered, 1);
  // The colour goes from 1 to 127 / 255, about 0.498, and not to black.
  EXPECT_NEAR(LayerRed(kSpinnerDim), 127.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(LayerRed(kDetailsDim), 1.0f);  // the top one stays white
  // Takes away the top pop-up alone, so the spinner beneath must stay active and turn white again.
  LowerScreenTransitionCounts(kHost, 1);
  Step(40);
  EXPECT_FALSE(Active(kDetails));
  EXPECT_TRUE(Active(kSpinner));
  EXPECT_FLOAT_EQ(LayerRed(kSpinnerDim), 1.0f);
  CloseAll();
}

TEST_F(ShopPopupsTest, BundleOfferWaitsForTheBundleOrder) {
  // Any non-zero id stands for an order still being answered.
  tvCustomBundleCallId = 7;
  RequestPopup(kBundle, 40);
  ASSERT_TRUE(Active(kBundle));
  // Points into the panel's state, so the same pointer shows the opening's clock at each later
  // check. It stays at 0 while the order is pending and moves on the first step after.
  const auto* open = reinterpret_cast<const TimeWindow*>(tvHandler_StateById(kBundlePanel) + kPanelOpenWindow);
  EXPECT_EQ(open->time, 0.0f);
  EXPECT_FLOAT_EQ(ScaleX(kBundleBody), 1.0f);  // never moved: the fixture's start scale
  tvCustomBundleCallId = 0;
  Step(1);
  EXPECT_GT(open->time, 0.0f);
  Step(40);
  EXPECT_FLOAT_EQ(ScaleX(kBundleBody), 1.0f);
  // Closed, it waits again on its next opening.
  CloseAll();
  tvCustomBundleCallId = 7;
  RequestPopup(kBundle, 10);
  // The clock ran in the first opening, so 0 here shows that it starts over and waits again.
  EXPECT_EQ(open->time, 0.0f);
  CloseAll();
}

TEST_F(ShopPopupsTest, BundleOfferChecksTheStoreOnEnterKeepingItsCountryOnce) {
  // The shared store objects, the purchase flow and the stored country outlive a test, so each is
  // put to its empty state first.
  AppStore::ResetShared();
  host::Store::Reset();
  tvPurchaseFlow = {};
  Plat_SetStoredString("CountryCode", "");
  auto stored = [] {
    // The buffer starts zeroed, so it reads as an empty string if nothing is written to it.
    char text[16] = {};
    Plat_GetStoredString("CountryCode", text, sizeof text);
    return std::string(text);
  };
  // No product answer yet: the store is not ready, nothing is kept.
  RequestPopup(kBundle, 3);
  EXPECT_EQ(stored(), "");
  CloseAll();
  Plat_StoreAddProduct(nullptr, "gems1");
  Plat_StoreRequestProducts(nullptr);
  // The answer makes the store ready and carries the country, DE, next to the currency and the
  // locale.
  host::Store::AnswerProducts({{"gems1", "1,00 EUR", 1.0, "Gems", "A pile", "EUR", "DE", "de_DE"}});
  RequestPopup(kBundle, 3);
  EXPECT_EQ(stored(), "DE");
  CloseAll();
  // The store would still answer DE, so finding this value afterwards shows that a country already
  // stored is not overwritten.
  Plat_SetStoredString("CountryCode", "kept");
  RequestPopup(kBundle, 3);
  EXPECT_EQ(stored(), "kept");
  CloseAll();
  // Each refusal: no payments, a purchase waiting for the store.
  const struct {
    const char* canPay;
    int32_t purchaseState, unavailable;
  } cases[] = {{"1", 0, 0}, {"0", 0, 1}, {"1", kPurchaseWaitingState, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.canPay << " " << c.purchaseState);
    host::Settings_Set("store.can_make_payments", c.canPay);
    // The state sits in word 0 of the purchase block and is set after the payment setting, so the
    // third case is refused for the waiting purchase alone.
    Word(kPurchaseStateId, 0) = c.purchaseState;
    EXPECT_EQ(CheckStoreReady(0), c.unavailable);
  }
  host::Settings_Set("store.can_make_payments", "1");
  Word(kPurchaseStateId, 0) = 0;
  AppStore::ResetShared();
  host::Store::Reset();
}

TEST_F(ShopPopupsTest, SpinnerTurnsSixDegreesAnUpdateAndKeepsItsAngle) {
  // Cleared first, so the ones found after closing were written by this spinner.
  Word(1361, 10) = Word(1369, 2) = 0;
  RequestPopup(kSpinner, 3);
  ASSERT_TRUE(Active(kSpinner));
  EXPECT_TRUE(Visible(34698));
  EXPECT_EQ(std::string(tvObj_Text(tvGui_Object(kSpinnerText))), tvGameText(323));
  EXPECT_TRUE(Visible(kWheel));
  for (int32_t hidden : {34710, 34717, 34724}) EXPECT_FALSE(Visible(hidden));
  Step(10);
  const int32_t count = Word(kSpinner, 10);
  EXPECT_GT(count, 0);
  // The angle comes from the update count and wraps after 60 updates: 10 give 60 degrees, 60 give
  // 0 and 61 give 6.
  EXPECT_FLOAT_EQ(RotZ(kWheel), static_cast<float>(6 * count % 360));
  CloseAll();
  EXPECT_FALSE(Active(kSpinner));
  EXPECT_FALSE(Visible(34698));
  EXPECT_EQ(Word(1361, 10), 1);  // the coin screens refresh
  EXPECT_EQ(Word(1369, 2), 1);
  const int32_t closed = Word(kSpinner, 10);  // it turned on while closing
  RequestPopup(kSpinner, 3);
  const int32_t again = Word(kSpinner, 10);
  EXPECT_GT(again, closed);
  // The count goes on from where closing left it, by no more than the three steps run, so the
  // wheel does not jump back to its start angle.
  EXPECT_LE(again, closed + 3);
  EXPECT_FLOAT_EQ(RotZ(kWheel), static_cast<float>(6 * again % 360));
  CloseAll();
}
TEST_F(ShopPopupsTest, PurchaseFrameClearsItsTextsAndClosesOnItsButton) {
  // Old texts and a shown object are set up first; otherwise the clearing and hiding below could
  // pass without anything having been done.
  for (int32_t text : {33267, 33270, 33279}) tvObj_SetText(text, "old", 1);
  tvObj_Show(33200, 1.0f);
  RequestPopup(1853, 3);
  ASSERT_TRUE(Active(1853));
  for (int32_t text : {33267, 33270, 33279}) EXPECT_STREQ(tvObj_Text(tvGui_Object(text)), "");
  EXPECT_TRUE(Visible(33099));
  EXPECT_FALSE(Visible(33200));
  // The click word is held for one step, then lowered so the closing is asked for once.
  Word(33258, kBtnClicked) = 1;
  Step();
  Word(33258, kBtnClicked) = 0;
  Step(40);
  EXPECT_FALSE(Active(1853));
  EXPECT_EQ(Current(kHost), 0);
  EXPECT_FALSE(Visible(33099));
}

TEST_F(ShopPopupsTest, PurchaseFramePlacesHolderAndFooterByTheHeightItsContentSetOnEnter) {
  // The height the content reports on entering. The holder's -150 is half of it upwards; the later
  // height of 350 would give -175, so the check tells which of the two was used.
  pfContentHeight = 300.0f;
  RequestPopup(1854, 3);
  ASSERT_TRUE(Active(1854));
  EXPECT_FLOAT_EQ(tvPlace_Height(33102), 350.0f);  // the content has grown since
  EXPECT_FLOAT_EQ(PosY(33101), -150.0f);
  EXPECT_FLOAT_EQ(PosY(33271), 200.0f);
  CloseAll();
}
}  // namespace
