// The bundles of the store: the store's bundle panel (its order, page turns, arrows and
// counter, expiry, price and content packs) and the bundle offer pop-up (its cards,
// titles, countdown, closing and promoted purchase), in the menu-screen rig.
#include "screenrig/screenrig.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/store.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/boxes.h"
#include "game/data/layoutmods.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "screens/shop/bundles.h"
#include "screens/shop/store.h"
#include "scripts/templates/itemrecord.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;
namespace bp = bundlepanel;
namespace bo = bundleoffer;

// Object id of the pager's first page. The next page starts 118 further on, and the tests reach
// parts by offset from a page's base: kPage0 + 117 is the first page's price text, kPage0 + 118 +
// 117 the second's.
constexpr int32_t kPage0 = 11423;
constexpr int32_t kDay = 86400;

// One content of a bundle in short form. Cases fill it by position, so the field order matters; a
// 0 or a null icon leaves that part out, as in {0, 0, 5, 0, 0, nullptr} for five gems.
struct Item {
  int32_t box, coins, gems, ball, ballQuantity;
  const char* icon;
};

// The tables, the client data and the settings are globals, so SetUp puts them in a known state
// and TearDown undoes it. Tests add bundles with Bundle, AddItem and Activate before the first
// Panel(true), which builds the list from them.
class Bundles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tvLocalizedTexts;
    // Entries that are not filled in stay null. The table set below only points into this vector,
    // so the vector must not be resized while a test runs.
    texts.assign(2000, nullptr);
    texts[14] = "Coins";
    texts[15] = "Gems";
    texts[282] = "No price";
    texts[291] = "Coins 1";
    texts[293] = "Coins 4";
    texts[722] = "Gem store";
    texts[725] = "Gems 4";
    texts[1014] = "Ends in";
    texts[1018] = "Once only";
    texts[1418] = "%i/%i";
    texts[500] = "Starter";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    // Bundle() uses the id as the row index without a check, so ids must stay below 12. An id such
    // as 99 can therefore stand for a bundle that has no row.
    tvPayments.bundles.rows.assign(12, BundleRow{});
    tvPayments.bundles.count = 12;
    // Items and payments start with one blank row at index 0, so the first row a test adds has
    // index 1.
    tvPayments.bundleItems.rows.assign(1, BundleItemRow{});
    tvPayments.bundleItems.count = 1;
    tvPayments.payments.rows.assign(1, PaymentRow{});
    tvPayments.payments.count = 1;
    tvClientData.activeBundleCount = 0;
    tvCustomBundles = {};
    tvSettings.canvasWidth = 1136;
    tvSettings.canvasHeight = 640;
    host::Store::Reset();
    ASSERT_TRUE(rig.Start());
    // Read after the rig has started, since the tests give starts and ends relative to the rig's
    // clock.
    now = Rig::Now();
  }
  // The rows' strings are freed by hand while the rows still exist: the next SetUp assigns blank
  // rows over them, and the pointers would be lost.
  void TearDown() override {
    for (BundleRow& r : tvPayments.bundles.rows)
      for (DynString* s : {&r.name, &r.logoPath, &r.backgroundPath}) tvStr_Free(s);
    for (BundleItemRow& r : tvPayments.bundleItems.rows) tvStr_Free(&r.icon);
    for (PaymentRow& r : tvPayments.payments.rows) tvStr_Free(&r.productId);
    tvPayment_Reset();
    tvClientData.activeBundleCount = 0;
    tvCustomBundles = {};
    tvSettings.debugFlag = 0;
    host::Store::Reset();
    tvLocalizedTexts = saved;
  }

  // A bundle on offer for a day from its start, sold as product "bundle<id>".
  void Bundle(int32_t id, int32_t group = 0, int32_t duration = kDay) {
    BundleRow& r = tvPayments.bundles.rows[static_cast<size_t>(id)];
    tvStr_Assign(&r.name, ("Bundle \"" + std::to_string(id) + "\"").c_str());
    r.displayDuration = duration;
    // Thirty days is far beyond the default display time of one day, so the display time decides
    // the end unless a test lowers this value.
    r.end = now + 30 * kDay;
    r.textIdTitle = 500;
    r.group = group;
    r.multipurchase = 1;
    PaymentRow p{};
    // The payment's id is its own index in the table, taken before the push: 1 for the first one
    // added, after the blank row 0.
    p.id = tvPayments.payments.count;
    tvStr_Assign(&p.productId, ("bundle" + std::to_string(id)).c_str());
    p.bundleId = id;
    tvPayments.payments.rows.push_back(p);
    tvPayments.payments.count = static_cast<int32_t>(tvPayments.payments.rows.size());
  }
  // Returns the new row's index. The panel and the pop-up keep such indexes in their item words,
  // so tests compare them with this result.
  int32_t AddItem(int32_t bundle, Item i) {
    BundleItemRow r{};
    r.bundleId = bundle;
    r.boxId = r.boxIdMax = i.box;
    r.coins = i.coins;
    r.gems = i.gems;
    r.ball = i.ball;
    r.ballQuantity = i.ballQuantity;
    if (i.icon) tvStr_Assign(&r.icon, i.icon);
    tvPayments.bundleItems.rows.push_back(r);
    tvPayments.bundleItems.count = static_cast<int32_t>(tvPayments.bundleItems.rows.size());
    return tvPayments.bundleItems.count - 1;
  }
  // Appends without a bounds check. The order of the calls is the list order, which decides
  // between bundles that started at the same second.
  static void Activate(int32_t id, int32_t start) {
    ActiveBundle& a = tvClientData.ActiveBundles[tvClientData.activeBundleCount++];
    a = {id, start, 0};
  }
  // Plays the store's whole exchange: the products are added, then requested, and then the host
  // answers with prices, "$1.99" for bundle 1. A bundle left out of the list has no price.
  static void Products(const std::vector<int32_t>& bundles) {
    for (int32_t b : bundles) Plat_StoreAddProduct(nullptr, ("bundle" + std::to_string(b)).c_str());
    Plat_StoreRequestProducts(nullptr);
    std::vector<host::Store::Product> products;
    for (int32_t b : bundles) {
      host::Store::Product p;
      p.identifier = "bundle" + std::to_string(b);
      p.price = "$" + std::to_string(b) + ".99";
      p.currencyCode = "USD";
      p.countryCode = "US";
      products.push_back(p);
    }
    host::Store::AnswerProducts(products);
  }

  // The store's pass over its bundle section; the first builds the list as an enter does.
  // The pager's view is 600 high.
  float Panel(bool enter = false) {
    // The pager's height is part of the returned bottom, so it is set before each pass. Before a
    // pager exists there is nothing to set.
    if (ScrollState* s = tvScroll_OfPanel(bp::kPager)) s->view[1] = 600.0f;
    const int32_t phase = HandlerPhase;
    // The phase is a global that the rig's own frames use too, so the enter phase lasts for this
    // one call and the old value is put back.
    if (enter) HandlerPhase = kPhaseEnter;
    const float bottom = UpdateStoreBundlePanel(100.0f);
    HandlerPhase = phase;
    return bottom;
  }
  // Reads the list out of the panel's state words: the count first, then that many bundle ids from
  // kList on.
  static std::vector<int32_t> Shown() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < Rig::Word(kStoreBundlePanelId, bp::kCount); ++i)
      out.push_back(Rig::Word(kStoreBundlePanelId, bp::kList + i));
    return out;
  }
  static ScrollState* Pager() { return tvScroll_OfPanel(bp::kPager); }
  // The pager settles where it was sent.
  static void Settle() {
    // Position, applied offset and target are made equal and the state goes back to 0, so a test
    // needs no frames for the movement. The counter follows at the next Panel().
    ScrollState* s = Pager();
    s->position[0] = s->applied[0] = s->target[0];
    s->state[0] = 0.0f;
  }
  static int32_t TargetPage() {
    // Pages to the right have negative offsets: with a page width of W, page 2 has the target -2W,
    // which gives 2. Rounding absorbs float error. Pages count from 0 here, while the counter text
    // counts from 1.
    return static_cast<int32_t>(std::lround(-Pager()->target[0] / Rig::Float(kStoreBundlePanelId, bp::kPageWidth)));
  }
  // A click is a flag in the button's word 6 and stays up until Release, so each pass in between
  // sees it. Tests run one pass between the two for a single click.
  static void Click(int32_t button) { Rig::SetWord(button, 6, 1); }
  static void Release(int32_t button) { Rig::SetWord(button, 6, 0); }
  // Keeps the payment calls alone, so other host calls recorded in the same pass do not disturb an
  // exact comparison.
  static std::vector<std::string> StoreCalls() {
    std::vector<std::string> out;
    for (const std::string& c : host::RecordedCalls())
      if (c.rfind("Store.addPayment", 0) == 0) out.push_back(c);
    return out;
  }

  LocalizedTextTable saved{};
  // Owns the array behind tvLocalizedTexts. TearDown puts the saved table back before this vector
  // goes away.
  std::vector<const char*> texts;
  Rig rig;
  int32_t now = 0;
};

// ---- What the panel and the pop-up share ----

TEST_F(Bundles, ItemsShowBoxThenGemsThenBallAndTakeTitlesByIconName) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    std::vector<int32_t> order;  // by position in items
  };
  // The expected orders are those of swaps, not of a stable sort. In the first case the box at 3
  // changes places with the coins at 0, giving 3, 1, 2, 0; then the gems change places with the
  // ball at slot 1, giving 3, 2, 1, 0.
  const Case cases[] = {
      {"coins, ball, gems, box", {{0, 10, 0, 0, 0, nullptr}, {0, 0, 0, 3, 2, nullptr}, {0, 0, 5, 0, 0, nullptr}, {1, 0, 0, 0, 0, nullptr}},
       {3, 2, 1, 0}},
      {"box, gems, two balls", {{1, 0, 0, 0, 0, nullptr}, {0, 0, 0, 3, 2, nullptr}, {0, 0, 5, 0, 0, nullptr}, {0, 0, 0, 4, 1, nullptr}},
       {0, 2, 1, 3}},
      {"no box: gems first", {{0, 10, 0, 0, 0, nullptr}, {0, 0, 0, 3, 1, nullptr}, {0, 0, 5, 0, 0, nullptr}}, {2, 1, 0}},
  };
  int32_t bundle = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a bundle of its own, because the items of earlier cases stay in the table and
    // are told apart by bundle id alone.
    Bundle(bundle);
    std::vector<int32_t> rows;
    for (const Item& i : c.items) rows.push_back(AddItem(bundle, i));
    int32_t out[10] = {};
    ASSERT_EQ(OrderBundleItems(bundle, out), static_cast<int32_t>(c.items.size()));
    for (size_t k = 0; k < c.order.size(); ++k) EXPECT_EQ(out[k], rows[static_cast<size_t>(c.order[k])]) << k;
    ++bundle;
  }
  // Only as many as the caller holds, the box still first.
  int32_t two[2] = {};
  // Bundle 1 is the first case, whose box is the last of four items. It must still reach the first
  // slot when there is room for two, so the search may not stop at the caller's limit.
  EXPECT_EQ(OrderBundleItems(1, two), 2);
  EXPECT_EQ(tvPayments.bundleItems.rows[static_cast<size_t>(two[0])].boxId, 1);

  struct Title {
    Item item;
    int32_t text;
  };
  // Folder and letter case do not matter for the gem store icon. The coin titles go by the digit
  // just before the extension: coins_4 takes the text of 4, while coins_41 takes the text of 1.
  // Without a matching name the plain coins or gems text is used, and a ball has no title here.
  const Title titles[] = {
      {{0, 0, 5, 0, 0, "tex/GEMSSTOREICON.TGA"}, 722},  {{0, 0, 5, 0, 0, "gems4.tga"}, 725},
      {{0, 0, 5, 0, 0, "gems1.tga"}, 15},               {{0, 0, 5, 0, 0, nullptr}, 15},
      {{0, 5, 0, 0, 0, "coins_4.tga"}, 293},            {{0, 5, 0, 0, 0, "coins_41.tga"}, 291},
      {{0, 5, 0, 0, 0, "coins.tga"}, 14},               {{0, 0, 0, 3, 1, "ball4.tga"}, 0},
  };
  for (const Title& t : titles) {
    BundleItemRow r{};
    r.coins = t.item.coins;
    r.gems = t.item.gems;
    r.ball = t.item.ball;
    if (t.item.icon) tvStr_Assign(&r.icon, t.item.icon);
    EXPECT_EQ(BundleItemTitleText(r), t.text) << (t.item.icon ? t.item.icon : "(none)");
    tvStr_Free(&r.icon);
  }
}

TEST_F(Bundles, EndTimeTakesTheEarlierOfDisplayTimeAndEpochEnd) {
  struct Case {
    const char* name;
    int32_t duration, end, startAgo;
    int32_t left;
  };
  const Case cases[] = {
      {"an hour from 100 s ago, epoch end in 10 minutes", 3600, 600, 100, 600},
      {"an hour from 100 s ago, epoch end far", 3600, 10 * kDay, 100, 3500},
      {"epoch end 1 does not limit", 3600, 1, 100, 3500},
      {"no display time: epoch end", 0, 600, 100, 600},
      {"no display time, epoch end 0: over", 0, 0, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BundleRow r{};
    r.displayDuration = c.duration;
    // Ends of 0 and 1 go in as they are, because they are special values; larger ones are seconds
    // from now. In the first case the display time ends 3600 - 100 = 3500 s from now and the epoch
    // in 600 s, so 600 wins.
    r.end = c.end <= 1 ? c.end : now + c.end;
    const int32_t left = BundleSecondsLeft(r, now - c.startAgo, now);
    // An ended bundle may report a negative number of seconds, so it is raised to 0 before the
    // comparison.
    EXPECT_EQ(std::max(left, 0), c.left);
  }
  // Times far apart do not wrap.
  BundleRow r{};
  r.displayDuration = INT32_MAX;
  // The sum is 4294967294, which needs 64 bits. Less INT32_MIN it is 6442450942, and the seconds
  // left are then held at INT32_MAX instead of wrapping to a negative value that would read as
  // expired.
  EXPECT_EQ(BundleEndTime(r, INT32_MAX), int64_t{INT32_MAX} * 2);
  EXPECT_EQ(BundleSecondsLeft(r, INT32_MAX, INT32_MIN), INT32_MAX);
}

// ---- The store's panel ----

TEST_F(Bundles, PanelOrdersCustomThenNewestAndDropsExpiredOrUnknownBundles) {
  for (int32_t id = 1; id <= 6; ++id) Bundle(id);
  Activate(1, now - 500);
  Activate(2, now - 100);    // newest of the rest
  Activate(99, now - 50);    // no Bundle row
  Activate(3, now - kDay);   // its day is over
  Activate(4, now - 300);
  Activate(5, now - 900);    // named by the custom order
  Activate(6, now - 300);    // ties with 4: list order
  tvCustomBundles.indexes[0] = 5;
  tvCustomBundles.indexes[1] = 77;  // not active
  tvCustomBundles.indexes[2] = 1;
  tvCustomBundles.count = 3;
  rig.ClearCalls();
  const float bottom = Panel(true);
  // The custom order gives 5 and 1 and passes over 77. The rest follow by start, newest first: 2
  // at 100 s ago, then 4 and 6, both at 300 s. Bundle 3 has used up its day and 99 has no row, so
  // neither appears.
  EXPECT_EQ(Shown(), (std::vector<int32_t>{5, 1, 2, 4, 6}));
  EXPECT_TRUE(Rig::Shown(bp::kPanel));
  EXPECT_TRUE(Rig::Shown(bp::kNavigation));
  EXPECT_FLOAT_EQ(bottom, 100.0f + 300.0f + 600.0f) << "top + height + the pager's height";
  // Entering sends one shown event per listed bundle, in list order; dropped bundles send none.
  // The name contains quotes, which must arrive escaped in the JSON.
  const std::vector<std::string> events = rig.Events(84);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0],
            "{\"itemName\":\"Bundle \\\"5\\\"\",\"itemId\":\"5\",\"triggerTypeCode\":3,\"triggerType\":\"Store Panel\"}");
  // A pass that is no enter sends nothing.
  rig.ClearCalls();
  Panel();
  EXPECT_TRUE(rig.Events(84).empty());

  // One bundle: no navigation, a lower panel; none: the panel hides and the chests move up.
  tvClientData.activeBundleCount = 1;
  // Outside an enter the list is kept from pass to pass, so the refresh word asks for the rebuild
  // that picks up the new count.
  Rig::SetWord(kStoreBundlePanelId, bp::kRefresh, 1);
  EXPECT_FLOAT_EQ(Panel(), 100.0f + 140.0f + 600.0f);
  EXPECT_FALSE(Rig::Shown(bp::kNavigation));
  tvClientData.activeBundleCount = 0;
  Rig::SetWord(kStoreBundlePanelId, bp::kRefresh, 1);
  // With no bundles the section takes no height and the bottom lies 60 above the given top of 100.
  EXPECT_FLOAT_EQ(Panel(), 40.0f);
  EXPECT_FALSE(Rig::Shown(bp::kPanel));
}

TEST_F(Bundles, PagesTurnEvery15SecondsKeepingTheExcessAndSkipTheCustomGroup) {
  for (int32_t id = 1; id <= 4; ++id) Bundle(id, id == 2 || id == 3 ? 7 : 0);
  for (int32_t id = 1; id <= 4; ++id) Activate(id, now - 100 * id);  // newest first: 1, 2, 3, 4
  Panel(true);
  ASSERT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(Rig::Text(bp::kCounter), "1/4");
  EXPECT_FALSE(Rig::Shown(bp::kLeftArrow)) << "no way back from the first page";

  // The pass adds one frame of 1/60 s: 14.99 + 0.0167 = 15.0067, which crosses 15 and leaves about
  // 0.0067 on the timer.
  Rig::SetFloat(kStoreBundlePanelId, bp::kTimer, 14.99f);
  Panel();
  EXPECT_EQ(TargetPage(), 1);
  EXPECT_FLOAT_EQ(Pager()->state[0], 4.0f) << "the pager settles";
  EXPECT_NEAR(Rig::Float(kStoreBundlePanelId, bp::kTimer), 14.99f + 1.0f / 60.0f - 15.0f, 1e-3f)
      << "what ran over counts towards the next turn";
  Settle();
  Panel();
  EXPECT_EQ(Rig::Text(bp::kCounter), "2/4");

  // Page 2 (bundle 2) is of the custom group: with the skip flag the timed turn passes 3.
  tvCustomBundles.group = 7;
  // The page index is 1 here, bundle 2 of group 7. Index 2 holds bundle 3 of the same group, so
  // the turn goes on to index 3, shown as 4/4.
  Rig::SetWord(kStoreBundlePanelId, bp::kSkipSameGroup, 1);
  Rig::SetFloat(kStoreBundlePanelId, bp::kTimer, 15.0f);
  Panel();
  EXPECT_EQ(TargetPage(), 3);
  Settle();
  Panel();
  EXPECT_EQ(Rig::Text(bp::kCounter), "4/4");
  // An open pop-up holds the pages.
  Rig::SetWord(kBundleOfferId, bo::kBundle, 1);
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, kBundleOfferId);
  rig.Frames(2);
  ASSERT_EQ(Rig::Current(kPopupContainerStateId), kBundleOfferId);
  Rig::SetFloat(kStoreBundlePanelId, bp::kTimer, 15.0f);
  // Cleared first because a turn would set it to 4; staying at 0 shows that none began. The timer
  // stands still as well, neither counting on nor starting again from 0.
  Pager()->state[0] = 0.0f;
  Panel();
  EXPECT_EQ(Pager()->state[0], 0.0f) << "no turn";
  EXPECT_FLOAT_EQ(Rig::Float(kStoreBundlePanelId, bp::kTimer), 15.0f);
  Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  rig.Frames(2);
  // From the last page it wraps to the first; a drag holds the timer at 0.
  Rig::SetFloat(kStoreBundlePanelId, bp::kTimer, 15.0f);
  Panel();
  EXPECT_EQ(TargetPage(), 0);
  // State 2 is the dragged pager. The timer was at 15 and due for a turn, but the drag takes it
  // back to 0, so a full 15 seconds must pass after the drag.
  Pager()->state[0] = 2.0f;
  Rig::SetFloat(kStoreBundlePanelId, bp::kTimer, 15.0f);
  Panel();
  EXPECT_FLOAT_EQ(Rig::Float(kStoreBundlePanelId, bp::kTimer), 0.0f);
}

TEST_F(Bundles, ArrowsTurnBothWaysAndEnableByPage) {
  for (int32_t id = 1; id <= 3; ++id) {
    Bundle(id);
    Activate(id, now - 100 * id);
  }
  Panel(true);
  struct Step {
    int32_t button, page;
    bool leftOn, rightOn;
    const char* counter;
  };
  // The steps build on each other from page 0, so their order matters. The left arrow is hidden on
  // the first page, yet a click put directly on its button still works and wraps to page 2.
  const Step steps[] = {
      {bp::kRightButton, 1, true, true, "2/3"},
      {bp::kRightButton, 2, true, false, "3/3"},
      {bp::kLeftButton, 1, true, true, "2/3"},
      {bp::kLeftButton, 0, false, true, "1/3"},
      {bp::kLeftButton, 2, true, false, "3/3"},  // wraps to the last
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.counter);
    Click(s.button);
    Panel();
    Release(s.button);
    EXPECT_EQ(TargetPage(), s.page);
    Settle();
    Pager()->state[0] = 4.0f;  // still moving: the arrows follow the page
    Panel();
    Pager()->state[0] = 0.0f;
    EXPECT_EQ(Rig::Text(bp::kCounter), s.counter);
    // Word 2 of a button is 1 when it is disabled and 0 when it takes taps. It must be right in
    // this same pass, while the arrows' visibility gets twenty more passes to follow.
    EXPECT_EQ(Rig::Word(bp::kLeftButton, 2), s.leftOn ? 0 : 1);
    EXPECT_EQ(Rig::Word(bp::kRightButton, 2), s.rightOn ? 0 : 1);
    for (int32_t f = 0; f < 20; ++f) Panel();
    EXPECT_EQ(Rig::Shown(bp::kLeftArrow), s.leftOn);
    EXPECT_EQ(Rig::Shown(bp::kRightArrow), s.rightOn);
  }
}

TEST_F(Bundles, AnExpiredBundleLeavesAtTheNextPassAndAMissingPriceShowsItsText) {
  Bundle(1);
  Bundle(2, 0, 3600);
  Activate(1, now - 100);
  Activate(2, now - 3599);  // one second left
  Products({1});             // bundle 2 has no price
  Panel(true);
  ASSERT_EQ(Shown(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Rig::Text(kPage0 + 117), "$1.99");
  EXPECT_EQ(Rig::Text(kPage0 + 118 + 117), "No price");
  // The display time is one day and the bundle started 100 s ago, so the day less 100 s is left;
  // the end thirty days off plays no part.
  EXPECT_EQ(Rig::Text(kPage0 + 88), std::string("Ends in ") + FormatDurationText(kDay - 100, 2));
  // This uses up the last second. The next pass still works on the old list and notes the end, and
  // the pass after it rebuilds, so a bundle takes two passes to go.
  rig.AdvanceSeconds(1);
  Panel();
  EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2})) << "still listed in the pass that saw it end";
  Panel();
  EXPECT_EQ(Shown(), (std::vector<int32_t>{1}));
  EXPECT_FALSE(Rig::Shown(bp::kNavigation));
  EXPECT_FALSE(Rig::Shown(kPage0 + 118)) << "its page closes up";
}

TEST_F(Bundles, BuyButtonBuysTheBundlesProductWithItsBoxAndItemsOpenTheirPopups) {
  Bundle(1);
  const int32_t ball = AddItem(1, {0, 0, 0, 3, 2, nullptr});
  AddItem(1, {0, 50, 0, 0, 0, "coins_1.tga"});
  Activate(1, now - 100);
  // The box to return to after a purchase comes from the bundle's items. This bundle has no box
  // item, so the default chest is used, as the last check shows.
  tvPayments.bundles.rows[1].defaultChestId = 12;
  Products({1});
  Panel(true);
  // Cards: the ball first (no box, no gems), then the coins; only the ball takes taps.
  EXPECT_EQ(Rig::Word(kPage0, bp::page::kItems), ball);
  // The cards of a page lie 11 ids apart, at 17, 28 and 39. Within a card, +2 is the button and +9
  // the title.
  EXPECT_EQ(Rig::Word(kPage0 + 17 + 2, 2), 0);
  EXPECT_EQ(Rig::Word(kPage0 + 28 + 2, 2), 1);
  EXPECT_EQ(Rig::Text(kPage0 + 28 + 9), "Coins 1");
  EXPECT_FALSE(Rig::Shown(kPage0 + 39)) << "cards past the items hide";
  Click(kPage0 + 17 + 2);
  Panel();
  Release(kPage0 + 17 + 2);
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), 1849);

  host::ClearRecordedCalls();
  Click(kPage0 + 110);
  Panel();
  Release(kPage0 + 110);
  EXPECT_EQ(StoreCalls(), (std::vector<std::string>{"Store.addPayment(bundle1)"}));
  EXPECT_EQ(Rig::Word(kPurchaseStateId, purchase::kState), kPurchaseWaitingState);
  EXPECT_EQ(Rig::Word(kPurchaseStateId, purchase::kReturn), 12) << "no box item: the default chest";
}

TEST_F(Bundles, AContentPackStartsItsDownloadAndItsArrivalRebuilds) {
  Bundle(1);
  tvPayments.bundles.rows[1].cdnBundleId = 42;
  Activate(1, now - 100);
  // The update is put in a running state before the first pass, so the pack counts as wanted but
  // not arrived and the panel keeps watching for it.
  tvUpdate_SetState(1);
  Panel(true);
  EXPECT_TRUE(BundleRequested(42));
  EXPECT_EQ(tvUpdate_BundleWanted(42), 1);
  EXPECT_EQ(Rig::Word(kStoreBundlePanelId, bp::kWatch), 1);
  Panel();
  EXPECT_EQ(Rig::Word(kStoreBundlePanelId, bp::kWatch), 1) << "still downloading";
  tvUpdate_SetState(kUpdateStaged);
  // The pass that finds the pack staged stops the watch and only asks for a rebuild; the list
  // itself is built in a later pass.
  Panel();
  EXPECT_EQ(Rig::Word(kStoreBundlePanelId, bp::kWatch), 0);
  EXPECT_EQ(Rig::Word(kStoreBundlePanelId, bp::kRefresh), 1) << "the list is built again";
  EXPECT_TRUE(BundleOwned(42));
  // The update state is a global that TearDown does not touch, so the test puts it back itself.
  tvUpdate_SetState(0);
}

TEST_F(Bundles, DebugExpiryOnlyWithTheDebugFlagInDeveloperBuilds) {
  Bundle(1);
  Activate(1, now - 100);
  Products({1});
  Panel(true);
  // The button stays down through both passes below, so the debug flag is what differs between
  // them. The purchase state is cleared in between, because the first pass already began a
  // purchase.
  Click(kPage0 + 110);
  Panel();
  EXPECT_EQ(tvClientData.ActiveBundles[0].bundleTimeStamp, now - 100) << "no debug flag: the bundle stays";
  Rig::SetWord(kPurchaseStateId, purchase::kState, 0);
  tvSettings.debugFlag = 1;
  Panel();
  Release(kPage0 + 110);
#ifdef TV_DEBUG_TOOLS
  // The start is moved to second 10 of the clock's epoch. Start plus one day then lies far in the
  // past, so the bundle counts as expired.
  EXPECT_EQ(tvClientData.ActiveBundles[0].bundleTimeStamp, 10);
#else
  EXPECT_EQ(tvClientData.ActiveBundles[0].bundleTimeStamp, now - 100) << "release builds have no debug expiry";
#endif
}

// ---- The bundle offer pop-up ----

class BundleOffer : public Bundles {
 protected:
  // The bundle id has to be in place before the container is asked for the pop-up, which reads it
  // on opening. Two frames let the container act on the request; whether the pop-up stayed is left
  // to the caller, as an expired offer does not.
  void Open(int32_t bundle) {
    Rig::SetWord(kBundleOfferId, bo::kBundle, bundle);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, kBundleOfferId);
    rig.Frames(2);
  }
  static int32_t Card(int32_t k) { return bo::kRow0 + bo::kRowStride * k; }
};

TEST_F(BundleOffer, CardsShowBoxGemsBallAtThreeQuartersSpaced215) {
  Bundle(1);
  // Box 1 gets a row in the box table because one of the cards shows it. The table is not part of
  // the fixture, so the test resets it at its end.
  tvBoxes.boxes.rows.assign(2, BoxRow{});
  tvBoxes.boxes.count = 2;
  tvBoxes.boxes.rows[1].id = 1;
  const int32_t ballA = AddItem(1, {0, 0, 0, 3, 2, nullptr});
  const int32_t gems = AddItem(1, {0, 0, 40, 0, 0, "tex/gemsStoreIcon.tga"});
  const int32_t ballB = AddItem(1, {0, 0, 0, 4, 1, nullptr});
  const int32_t box = AddItem(1, {1, 0, 0, 0, 0, nullptr});
  Activate(1, now - 100);
  rig.ClearCalls();
  Open(1);
  ASSERT_EQ(Rig::Current(kPopupContainerStateId), kBundleOfferId);
  EXPECT_TRUE(Rig::Shown(bo::kRoot));
  // Swaps: the box changes places with the first ball, the gems stay second.
  const int32_t order[] = {box, gems, ballB, ballA};
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Rig::Word(kBundleOfferId, bo::kItems + k), order[k]);
    EXPECT_TRUE(Rig::Shown(Card(k)));
    float x = 0, y = 0;
    Rig::Position(Card(k) + 1, &x, &y);
    // The row of cards is 860 wide, so four cards get 860 / 4 = 215 each. The first centre is half
    // of that in whole numbers, 107, and the fourth is at 107 + 3 * 215 = 752.
    EXPECT_FLOAT_EQ(x, 107.0f + 215.0f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(Rig::Scale(Card(k) + 1), 0.75f);
    EXPECT_EQ(Rig::Word(Card(k) + 2, 2), k == 1 ? 1 : 0) << "only box and ball cards take taps";
  }
  EXPECT_FALSE(Rig::Shown(Card(4)));
  EXPECT_EQ(Rig::Text(Card(1) + 9), "Gem store");
  EXPECT_EQ(Rig::Text(bo::kNote), "Once only");
  const std::vector<std::string> events = rig.Events(84);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("\"triggerTypeCode\":1,\"triggerType\":\"Automatic\""), std::string::npos);

  // The box card opens the box pop-up read-only.
  Click(Card(0) + 2);
  rig.Frame();
  Release(Card(0) + 2);
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), 1854);
  tvBox_Reset();
}

// Eight contents fill the six rows, with a log line; the rows' records keep their parts and
// their refill request. A long name is sent whole in the shown event, never cut off.
TEST_F(BundleOffer, EightContentsShowSixWithALogLineAndALongNameIsSentWhole) {
  Bundle(1);
  const std::string name = std::string(700, 'n') + "\"end";
  tvStr_Assign(&tvPayments.bundles.rows[1].name, name.c_str());
  // The amounts run from 10 to 17, so no two contents are alike.
  for (int32_t k = 0; k < 8; ++k) AddItem(1, {0, 0, 10 + k, 0, 0, nullptr});
  Activate(1, now - 100);
  rig.ClearCalls();
  // The capture has to exist before the pop-up opens, since the line is logged while the cards are
  // filled.
  testkit::LogCapture log;
  Open(1);
  ASSERT_EQ(Rig::Current(kPopupContainerStateId), kBundleOfferId);
  EXPECT_TRUE(log.Contains("bundle offer: bundle 1 has 8 contents or more, 6 shown"));
  for (int32_t k = 0; k < bo::kRowCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(Rig::Shown(Card(k)));
    float x = 0, y = 0;
    Rig::Position(Card(k) + 1, &x, &y);
    // With six cards the width is cut to 143 and the first centre to 71, half of 143 in whole
    // numbers. The sixth is at 71 + 5 * 143 = 786.
    EXPECT_FLOAT_EQ(x, 71.0f + 143.0f * static_cast<float>(k)) << "860 / 6 = 143 wide";
    EXPECT_EQ(Rig::Word(Card(k), itemcard::kButton), Card(k) + 2);
    EXPECT_EQ(Rig::Word(Card(k), itemcard::kFrame), Card(k) + 5);
    EXPECT_EQ(Rig::Word(Card(k), itemcard::kRefill), 0);
  }
  const std::vector<std::string> events = rig.Events(84);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "{\"itemName\":\"" + std::string(700, 'n') +
                           "\\\"end\",\"itemId\":\"1\",\"triggerTypeCode\":1,\"triggerType\":\"Automatic\"}");
}

TEST_F(BundleOffer, CountdownShowsTheEarlierEndAndAnExpiredOfferClosesUnlessBought) {
  Bundle(1, 0, 3600);
  // The display time alone would leave 3600 - 100 = 3500 s. The epoch end at 600 s comes first, so
  // the countdown has to show 600.
  tvPayments.bundles.rows[1].end = now + 600;
  Activate(1, now - 100);
  Open(1);
  ASSERT_EQ(Rig::Current(kPopupContainerStateId), kBundleOfferId);
  EXPECT_EQ(Rig::Text(bo::kCountdown), std::string("Ends in ") + FormatDurationText(600, 2));
  EXPECT_EQ(FormatDurationText(600, 2), FormatDurationText(10 * 60, 2));

  // Bought: the popup stays past the end while the store has the payment.
  Products({1});
  Click(bo::kBuy);
  rig.Frame();
  Release(bo::kBuy);
  EXPECT_EQ(Rig::Word(kBundleOfferId, bo::kPurchaseStarted), 1);
  // This brings the clock to the epoch end. The started purchase is now all that keeps the pop-up
  // open, as clearing its word below shows.
  rig.AdvanceSeconds(600);
  rig.Frames(3);
  EXPECT_EQ(Rig::Current(kPopupContainerStateId), kBundleOfferId);
  // Not bought: it closes.
  Rig::SetWord(kBundleOfferId, bo::kPurchaseStarted, 0);
  rig.Frames(3);
  EXPECT_NE(Rig::Current(kPopupContainerStateId), kBundleOfferId);

  // An offer already over, or never really started, never shows.
  for (int32_t start : {now - 3600 - 1, 500}) {
    tvClientData.ActiveBundles[0].bundleTimeStamp = start;
    Open(1);
    rig.Frames(2);
    EXPECT_NE(Rig::Current(kPopupContainerStateId), kBundleOfferId) << start;
  }
}

TEST_F(BundleOffer, APromotedPurchaseStartsOnceThePanelIsOpen) {
  Bundle(1);
  AddItem(1, {0, 0, 5, 0, 0, nullptr});
  Activate(1, now - 100);
  Products({1});
  Open(1);
  ASSERT_EQ(Rig::Current(kPopupContainerStateId), kBundleOfferId);
  host::ClearRecordedCalls();
  // Word 16 of this state asks for the promoted purchase. It has to survive the opening frames and
  // is cleared when the purchase starts, so the three frames below give one payment and not three.
  Rig::SetWord(1014, 16, 1);
  Rig::SetWord(bo::kPanelState, 12, 1);  // still opening
  rig.Frame();
  EXPECT_TRUE(StoreCalls().empty());
  Rig::SetWord(bo::kPanelState, 12, 2);
  rig.Frames(3);
  EXPECT_EQ(StoreCalls(), (std::vector<std::string>{"Store.addPayment(bundle1)"}));
  // The bundle has neither a box item nor a default chest, so the last fallback applies. With a
  // default chest of 12 the same word would hold 12.
  EXPECT_EQ(Rig::Word(kPurchaseStateId, purchase::kReturn), 70) << "no box anywhere: box 70";
  EXPECT_EQ(Rig::Word(1014, 16), 0);
}

// A logo names its texture: the logo layout, placed by the bundle's LayoutMods row of type
// 17, with its badge from type 19; without one, the title layout.
TEST_F(BundleOffer, ALogoAndItsLayoutModsOrTheTitleLayout) {
  Bundle(1);
  Bundle(2);
  tvStr_Assign(&tvPayments.bundles.rows[1].logoPath, "tex/rig/bundles/logo.tga");
  tvStr_Assign(&tvPayments.bundles.rows[2].logoPath, "tex/rig/missing.tga");
  Activate(1, now - 100);
  Activate(2, now - 100);
  // Both rows belong to bundle 1: type 17 puts the logo at 30, 40 with scale 2, and type 19 puts
  // the badge at 5, 6. Bundle 2 has no row and its logo's file is missing, so its logo path alone
  // does not give it the logo layout.
  ASSERT_EQ(tvDoc_LoadText(0, R"({"LayoutMods":[)"
                              R"({"id":1,"ObjectTypeID":17,"Bundle":1,"scale":2,"PosXY":"30,40"},)"
                              R"({"id":2,"ObjectTypeID":19,"Bundle":1,"Filepath":"tex/rig/bundles/gems.tga","PosXY":"5,6"}]})"),
            1);
  // The rows are read from the document in slot 0, so it stays open until this call is done, and
  // they must be loaded before a pop-up opens.
  LoadLayoutMods();
  tvDoc_Close(0);
  struct Case {
    int32_t bundle;
    bool logo;
    float ringY;
  };
  for (const Case& c : {Case{1, true, -2.0f}, Case{2, false, -192.0f}}) {
    SCOPED_TRACE(c.bundle);
    Open(c.bundle);
    ASSERT_EQ(Rig::Current(kPopupContainerStateId), kBundleOfferId);
    EXPECT_EQ(Rig::Shown(bo::kLogoGroup), c.logo);
    EXPECT_EQ(Rig::Shown(bo::kTitleGroup), !c.logo);
    EXPECT_EQ(Rig::Text(c.logo ? bo::kLogoTitle : bo::kTitle), "Starter");
    EXPECT_EQ(Rig::Shown(bo::kBadge), c.logo);
    float x = 0, y = 0;
    Rig::Position(bo::kRingGroup, &x, &y);
    EXPECT_FLOAT_EQ(y, c.ringY);
    if (c.logo) {
      Rig::Position(bo::kLogoNode, &x, &y);
      EXPECT_FLOAT_EQ(x, 30.0f);
      EXPECT_FLOAT_EQ(y, 40.0f);
      EXPECT_FLOAT_EQ(Rig::Scale(bo::kLogoNode), 2.0f);
      Rig::Position(bo::kBadge, &x, &y);
      EXPECT_FLOAT_EQ(x, 5.0f);
      EXPECT_EQ(Rig::Text(bo::kSubtitle), "");
    }
    // Closes the pop-up, so the next case opens it afresh and chooses its layout again.
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig.Frames(2);
  }
  tvLayoutMod_Reset();
}

// The buy reports the impulse purchase, and its attribution event only when the host's
// setting holds a token (none by default).
TEST_F(BundleOffer, TheImpulsePurchaseTokenIsAHostSetting) {
  Bundle(1);
  Activate(1, now - 100);
  Products({1});
  for (const char* token : {"", "ip1abc"}) {
    SCOPED_TRACE(token);
    host::Settings_Set("attribution.impulse_purchase_token", token);
    // The first round leaves a purchase waiting. The state is cleared so the second round's buy
    // can start one of its own.
    Rig::SetWord(kPurchaseStateId, purchase::kState, 0);
    Open(1);
    host::ClearRecordedCalls();
    Click(bo::kBuy);
    rig.Frame();
    Release(bo::kBuy);
    // Copied before counting, so both counts look at the same calls. The recorder writes <set> in
    // place of the token, and the prefix therefore matches whatever token the host holds.
    const std::vector<std::string> calls = host::RecordedCalls();
    const auto count = [&](const std::string& prefix) {
      return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("Attribution.trackEvent(token=<set>)"), token[0] ? 1 : 0);
    EXPECT_EQ(count("Store.addPayment"), 1);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
    rig.Frames(2);
  }
  // Host settings outlive the test, so the token is taken out again for the tests that follow.
  host::Settings_Set("attribution.impulse_purchase_token", "");
}

}  // namespace
