// The bag screens' ball-set grids: the grid core with the bag's two geometries over the
// card blocks (28 under 9834, 16 under 32013), the card fill's pack maths and texts, and
// the cards' tag and count text as the grid refills them.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "screens/catalogue/catalogue.h"
#include "screens/shop/baggrid.h"
#include "scripts/shop/shop.h"
#include "scripts/social/social.h"
#include "scripts/store/store.h"
#include "scripts/templates/bagforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;
using namespace ballgridid;

// Object types for the rows in Build. The grid's container is a kTouch with the button role, just
// like the card's own button.
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
// Ids one card copy takes: offsets 0 to 30 from its root. On the balls page the last copy starts
// at 32014 + 31 * 15 = 32479 and ends at 32509.
constexpr int32_t kStride = 31;
constexpr float kBarW = 200.0f, kBarH = 35.0f, kViewH = 800.0f;

// One grid under test with the number of card copies it recycles and the function that yields the
// template tables its cards' handlers are built from.
struct Grid {
  const char* name;
  BagBallGrid grid;
  int32_t cards;
  std::vector<TplTable> (*tables)();
};
// The bag list's handlers are spread over two sets of tables, so both are joined here; Build drops
// the ids it doesn't need.
std::vector<TplTable> ListTables() {
  std::vector<TplTable> t(SocialBagBallSetTables().begin(), SocialBagBallSetTables().end());
  t.insert(t.end(), StoreBagRowTables().begin(), StoreBagRowTables().end());
  return t;
}
std::vector<TplTable> SetsTables() { return {ShopBagBallSetTables().begin(), ShopBagBallSetTables().end()}; }
// Tests pick a grid by index, 0 for the bag list and 1 for the balls page. Start's callback keeps
// a reference to the entry, which holds because the array lives as long as the program.
const Grid kGrids[] = {{"bag list", kBagListGrid, 28, ListTables}, {"balls page", kBagSetsGrid, 16, SetsTables}};

// First id of card copy k; the copies follow the container's id without a gap.
int32_t Root(const Grid& g, int32_t k) { return g.grid.container + 1 + kStride * k; }

// The container, view and frame; every card with its transform, button, tag and the parts
// its record names, the bar frame 35 high holding the fill, the shine and the count text.
struct Fixture {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};
// Describes copy 0 and lets the count and stride in each row stand for the other copies. Offsets
// and parents must match the ids the templates expect, since the handlers find their parts by id.
Fixture Build(const Grid& g) {
  Fixture f;
  const int32_t r = Root(g, 0), n = g.cards;
  // Offset and parent are both counted from the card's root; a negative parent hangs the part on
  // the grid's container instead.
  auto part = [&](int32_t offset, uint8_t type, int32_t parent, Role role = Role::kPlain, blockfix::Rect rect = {}) {
    f.rows.push_back({r + offset, type, parent < 0 ? g.grid.container : r + parent, role, rect, n, kStride});
  };
  f.rows.push_back({g.grid.container, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}});
  f.rows.push_back({g.grid.view, kNode, 0});
  f.rows.push_back({g.grid.frame, kNode, 0});
  part(0, kNode, -1);
  part(1, kXform, 0);
  part(2, kTouch, 1, Role::kButton, {0, 0, 238, 340});
  part(5, kNode, 2);
  part(7, kXform, 2, Role::kElement);
  part(11, kText, 2);
  for (int32_t o : {12, 13, 16}) part(o, kImage, 2, Role::kPlain, {0, 0, 10, 10});
  part(19, kText, 2);
  part(20, kNode, 2);
  part(21, kNode, 2);
  // The bar is the parent of the fill, the shine and the count text, so its size is what their
  // expected widths, heights and positions are worked out from.
  part(22, kImage, 21, Role::kPlain, {0, 0, kBarW, kBarH});
  part(24, kImage, 22, Role::kPlain, {0, 0, 10, kBarH});
  part(26, kNode, 22);
  part(27, kImage, 22, Role::kElement, {0, 0, 10, 10});
  part(29, kText, 22, Role::kElement, {0, 0, 10, 10});
  part(30, kText, 2, Role::kElement);
  std::vector<HandlerDecl> all;
  for (const TplTable& t : g.tables()) EXPECT_TRUE(tvTpl_BuildDecls(t, all));
  for (const HandlerDecl& d : all) {
    // Below r this remainder means nothing, which is why the test that follows checks the id range
    // before it looks at the offset.
    const int32_t offset = (d.id - r) % kStride;
    // Keeps the handlers of the root, button, tag, shine, count text and status text, and leaves
    // the other parts as plain objects.
    if (d.id >= r && d.id < r + kStride * n && (offset == 0 || offset == 2 || offset == 7 || offset == 27 || offset == 29 || offset == 30))
      f.decls.push_back(d);
  }
  // Six handlers per copy: 168 for the bag list, 96 for the balls page. A table that lost or
  // doubled a card fails here rather than later in a layout check.
  EXPECT_EQ(f.decls.size(), static_cast<size_t>(6 * n));
  // The container, view and frame get no handlers, just state words, because the tests and the
  // grid read and write those words directly.
  f.decls.push_back({g.grid.container, nullptr, nullptr, kButtonStateWords * 4});
  // Three words come before the pan state; Pan skips the same three, so the two must change
  // together.
  f.decls.push_back({g.grid.view, nullptr, nullptr, (3 + 51) * 4});
  f.decls.push_back({g.grid.frame, nullptr, nullptr, kButtonStateWords * 4});
  return f;
}

// Item i gets id 100 + i, with a pack size of 10 and nothing owned. No set has id 0, so a selected
// or default id of 0 matches none.
std::vector<BagBallSet> Sets(int32_t n) {
  std::vector<BagBallSet> s(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] = {100 + i, 0, nullptr, 10, 0};
  return s;
}

// Holds the inputs that the grid update reads on every frame. A test changes a member and runs a
// frame to see the effect.
class BagGridTest : public ::testing::Test {
 protected:
  // Swaps the global text table for one owned by the fixture. The table points into texts_, so a
  // later write to an entry shows at once, but resizing the vector would leave the table dangling.
  void SetUp() override {
    saved_ = tvLocalizedTexts;
    texts_.assign(1000, "");
    texts_[kTextCaption] = "caption";
    texts_[kTextOnePack] = "one pack";
    texts_[kTextPacks] = "%i packs";
    texts_[kTextDefault] = "default";
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
  }
  // The global table must not outlive texts_, which goes away with the fixture.
  void TearDown() override { tvLocalizedTexts = saved_; }
  // Loaded and created; the grid runs between the passes of every frame.
  void Start(const Grid& g, Driver& d, const Fixture& f, std::span<const std::string> textures = {}) {
    ASSERT_TRUE(d.LoadBlock(f.rows, f.decls, 0, textures));
    d.Create();
    // The view height goes in after creation and before the first frame, so the first update
    // already lays out against 800.
    Pan(g)->viewH = kViewH;
    Driver::Words(g.grid.frame)[kBtnSavedHeight] = static_cast<int32_t>(kViewH);
    // The lambda reads the members when it runs, not when it is set, so changes to the sets,
    // selection or default reach the grid on the next frame.
    d.SetBetween([this, &g] { BagBallGrid_Update(g.grid, state_, sets_, selected_, defaultSet_); });
    d.Frame();
  }
  // A live pointer into the view's words: writing through it scrolls the grid.
  static PanZoomState* Pan(const Grid& g) { return reinterpret_cast<PanZoomState*>(Driver::Words(g.grid.view) + 3); }
  static int32_t* Card(const Grid& g, int32_t k) { return Driver::Words(Root(g, k)); }
  static int32_t* Button(const Grid& g, int32_t k) { return Driver::Words(Root(g, k) + 2); }
  // Copies are handed out from the last one down and reused after a full round. With 28 cards item
  // 0 is on copy 27, item 27 on copy 0 and item 28 on copy 27 again.
  static int32_t CopyOf(const Grid& g, int32_t t) { return g.cards - 1 - t % g.cards; }
  static bool Shown(int32_t id) { return tvObj_IsShown(id) != 0.0f; }
  // A missing text reads as empty, since a std::string can't be built from null.
  static std::string Text(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  static float Y(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
  std::vector<const char*> texts_;
  LocalizedTextTable saved_{};
  // Carried from one update to the next, so a test clears it before it starts a new driver with
  // fresh cards.
  BagBallGridState state_;
  std::vector<BagBallSet> sets_;
  int32_t selected_ = 0, defaultSet_ = 0;
};

// The balls page's cards install once each, 16 identical copies of the bag screen's card,
// and the reset gives every record its parts and every tag its duration and root.
TEST(BagBallSetCards, InstallSixteenIdenticalCopiesWithTheirRecords) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  // Both ends belong to the range: root of the first copy to offset 30 of the last.
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, 32014, 32509);
  std::vector<int32_t> cards, tags;
  for (int32_t k = 0; k < 16; ++k) cards.push_back(32014 + kStride * k), tags.push_back(32021 + kStride * k);
  const TplTween ownerTag{TplTweenKind::kSlide, TplTweenSource::kOwner, 36, -80, -130};
  blockfix::Catalogue catalogue{{blockfix::Expect("tags", TplKind::kTween, &ownerTag, tags)},
                                {{"ball-set cards", cards, kStride}}};
  for (blockfix::Form& form : catalogue.forms) form.count = static_cast<int32_t>(form.ids.size());
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
  size_t handlers = 0;
  for (const HandlerDecl& d : decls) handlers += d.fn ? 1 : 0;
  EXPECT_EQ(handlers, 16u * 18u);
  EXPECT_EQ(decls.size(), 16u * 19u) << "the card items are the only ids without a handler";
  EXPECT_EQ(decls.front().id, 32014);
  EXPECT_EQ(decls.back().id, 32509);

  const Grid& g = kGrids[1];
  Fixture f = Build(g);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
  // The words below are read before any frame has run, so they show what the reset left and not
  // what a grid update filled in.
  EXPECT_EQ(d.ResetFromScribbled(f.decls), "");
  for (int32_t r : cards) {
    const int32_t* w = Driver::Words(r);
    // Pairs of word index and expected value. Part ids are absolute, so a copy that pointed at
    // another copy's parts would fail here.
    const int32_t want[][2] = {{0, -1},       {2, r + 2},   {3, r + 5},   {5, r + 20},  {7, r + 19},
                               {8, r + 11},   {10, r + 30}, {11, r + 12}, {12, r + 13}, {14, r + 16},
                               {17, r + 21},  {18, r + 22}, {19, r + 24}, {20, r + 26}, {22, r + 29}};
    for (const auto& [word, value] : want) EXPECT_EQ(w[word], value) << r << " word " << word;
    EXPECT_EQ(Driver::Words(r + 7)[2], 1);
    // The tag's slide time in seconds, the same 0.25 that the selection test measures in frames.
    EXPECT_FLOAT_EQ(Driver::Float(r + 7, 14), 0.25f);
    EXPECT_EQ(Driver::Words(r + 7)[16], r);
  }
}

TEST_F(BagGridTest, FewerSetsHideTheRestAndScrollingOneRowRefillsOnlyTheTopRowsCards) {
  for (const Grid& g : kGrids) {
    SCOPED_TRACE(g.name);
    testkit::ErrorCapture errors;
    {
      state_ = {};
      sets_ = Sets(3);
      Fixture f = Build(g);
      Driver d;
      Start(g, d, f);
      // Items 0 to cards - 1 land on each copy exactly once, so this covers all the cards: three
      // shown, the others hidden.
      for (int32_t t = 0; t < g.cards; ++t) EXPECT_EQ(Shown(Root(g, CopyOf(g, t))), t < 3) << t;
      // Three sets fill one row of four. Where the base plus that row's 404 is less than the view,
      // the content stays at the view's height of 800.
      EXPECT_FLOAT_EQ(Pan(g)->contentH, std::max(kViewH, g.grid.geometry.contentBase + 404.0f));
    }
    state_ = {};
    sets_ = Sets(60);
    Fixture f = Build(g);
    Driver d;
    Start(g, d, f);
    // 60 sets at four to a row.
    const int32_t rows = 15;
    EXPECT_FLOAT_EQ(Pan(g)->contentH, g.grid.geometry.contentBase + 404.0f * rows);
    // The first fill has set these flags; clearing them leaves just the changes made by the
    // scrolled update to be counted.
    for (int32_t k = 0; k < g.cards; ++k) Button(g, k)[kBtnChanged] = 0;
    // One row down: items 4 .. cards + 3; the four cards of items 0-3 take items cards .. cards + 3.
    *Pan(g) = SetScrollPosition(*Pan(g), 0, -404.0f, 0);
    // Replaces Start's callback to count right after the update, before the rest of the frame can
    // touch the flags.
    d.SetBetween([&] {
      BagBallGrid_Update(g.grid, state_, sets_, selected_, defaultSet_);
      int32_t changed = 0;
      for (int32_t k = 0; k < g.cards; ++k) changed += Button(g, k)[kBtnChanged];
      EXPECT_EQ(changed, 4);
    });
    d.Frame();
    for (int32_t t = g.cards; t < g.cards + 4; ++t) {
      const int32_t k = CopyOf(g, t);
      EXPECT_EQ(k, CopyOf(g, t - g.cards));
      EXPECT_EQ(Card(g, k)[kCardItem], t);
      EXPECT_TRUE(Shown(Root(g, k)));
      const float x = tvObj_Field<float>(tvGui_Object(Root(g, k) + 1), objfield::kXformPosition);
      // Columns are 254 apart and centred on 0: -381, -127, 127 and 381.
      EXPECT_FLOAT_EQ(x, 254.0f * static_cast<float>(t % 4) - 381.0f);
      EXPECT_FLOAT_EQ(Y(Root(g, k) + 1), g.grid.geometry.firstRowY + 404.0f * static_cast<float>(t / 4));
    }
    EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  }
}

TEST_F(BagGridTest, ScrollToTheSelectedSetCentresItsRowWithinTheContent) {
  const Grid& g = kGrids[1];
  struct Case {
    int32_t index;
    // Half the view less half a row less the row's offset, 188 + 404 * row, held between 0 and
    // view minus content. Item 5 in row 1 gives 400 - 202 - 592 = -394. Item 0 would give 10 and
    // is held at 0; item 59 would give -5646 and stops at -5344.
    float y;
  };
  // 60 sets: 15 rows, content 188 + 404 x 14 + 300 = 6144, view 800.
  const Case cases[] = {{0, 0.0f}, {5, 400.0f - 202.0f - 592.0f}, {30, 400.0f - 202.0f - (188.0f + 404.0f * 7)},
                        {59, -(6144.0f - 800.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    state_ = {};
    sets_ = Sets(60);
    selected_ = 100 + c.index;
    Fixture f = Build(g);
    Driver d;
    Start(g, d, f);
    state_.scrollToSelected = true;
    // Called directly rather than through a frame, so the scroll position and the cleared request
    // are seen before any handler runs.
    BagBallGrid_Update(g.grid, state_, sets_, selected_, defaultSet_);
    EXPECT_FLOAT_EQ(Pan(g)->applied[1], c.y);
    EXPECT_FALSE(state_.scrollToSelected);
    d.Frame();
    const int32_t k = CopyOf(g, c.index);
    EXPECT_TRUE(Shown(Root(g, k)));
    // Item 30, for example, is on copy 15 - 30 % 16 = 1, and that card must know it holds the
    // selected set.
    EXPECT_EQ(Card(g, k)[kCardInPlay], 1);
  }
  selected_ = 0;
}

TEST_F(BagGridTest, TheFillShowsPackMathsAndItsTexts) {
  struct Case {
    const char* name;
    int32_t owned, pack;
    bool isDefault;
    const char* packsText;
    std::string status, count;
    float fill;
  };
  // The expected values follow packs = (owned - 1) / pack for owned above 0, with the rest in the
  // bar. 25 of 10 gives 2 packs and 5/10, while 10 of 10 gives 0 packs and a full 10/10 rather
  // than one pack and an empty bar. The default set's text replaces the pack text but leaves the
  // count alone.
  const Case cases[] = {
      {"not owned", 0, 10, false, "%i packs", "0 packs", "0/10", 0.0f},
      {"25 of 10", 25, 10, false, "%i packs", "2 packs", "5/10", 0.5f},
      {"11 of 10: one pack", 11, 10, false, "%i packs", "one pack", "1/10", 0.1f},
      {"10 of 10", 10, 10, false, "%i packs", "0 packs", "10/10", 1.0f},
      {"default set", 3, 10, true, "%i packs", "default", "3/10", 0.3f},
      {"pack size 0 counts as 1", 3, 0, false, "%i packs", "2 packs", "1/1", 1.0f},
      {"owned below 0 reads 0", -7, 5, false, "%i packs", "0 packs", "0/5", 0.0f},
      {"a text whose conversion doesn't match", 25, 10, false, "%s packs", "%s packs", "5/10", 0.5f},
  };
  const Grid& g = kGrids[1];
  testkit::ErrorCapture errors;
  state_ = {};
  sets_ = Sets(1);
  Fixture f = Build(g);
  Driver d;
  // Just these two textures are loaded, so any other icon name is unknown to the lookup.
  const std::string textures[] = {"tex/balls/ruby.tga", kFallbackIcon};
  Start(g, d, f, textures);
  const int32_t k = CopyOf(g, 0), r = Root(g, k);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texts_[kTextPacks] = c.packsText;
    sets_[0].owned = c.owned;
    sets_[0].packSize = c.pack;
    defaultSet_ = c.isDefault ? sets_[0].id : 0;
    // The card keeps the same item through all the cases, so it has to be marked for the new
    // numbers to be filled in.
    Card(g, k)[kCardRefill] = 1;
    d.Frame();
    EXPECT_EQ(Text(r + 30), c.status);
    EXPECT_EQ(Text(r + 29), c.count);
    EXPECT_EQ(Text(r + 11), "caption");
    EXPECT_TRUE(Shown(r + 21));
    // The fill's width is its share of the 200 wide bar, 20 for 1/10. Its position stays at -100,
    // -17.5 whatever the share, so it grows from one fixed edge.
    EXPECT_NEAR(tvPlace_Width(r + 24), kBarW * c.fill, 1e-3f);
    EXPECT_FLOAT_EQ(tvPlace_X(r + 24), -kBarW / 2);
    EXPECT_FLOAT_EQ(tvPlace_Y(r + 24), -kBarH / 2);
  }
  // The icon by name; an unknown or missing name takes the default texture.
  const char* icons[] = {"tex/balls/ruby.tga", "tex/none/such.tga", nullptr};
  int32_t images[3];
  for (int32_t i = 0; i < 3; ++i) {
    sets_[0].icon = icons[i];
    Card(g, k)[kCardRefill] = 1;
    d.Frame();
    images[i] = tvObj_GetImage(r + 16);
  }
  EXPECT_GE(images[0], 0);
  EXPECT_GE(images[1], 0);
  // Without this, a lookup that gave the default texture for every name would pass.
  EXPECT_NE(images[0], images[1]);
  EXPECT_EQ(images[2], images[1]);
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  defaultSet_ = 0;
}

TEST_F(BagGridTest, ARefilledCardsTagJumpsANewSelectionSlidesAndTheCountTextRefitsOnlyWhenMarked) {
  const Grid& g = kGrids[0];
  testkit::ErrorCapture errors;
  state_ = {};
  sets_ = Sets(60);
  selected_ = 0;
  Fixture f = Build(g);
  Driver d;
  Start(g, d, f);
  d.Frames(2);
  const int32_t k0 = CopyOf(g, 0), r0 = Root(g, k0);
  // The shine under the 35 high bar: 6 in, height 35 - (2 + 17) = 16.
  EXPECT_FLOAT_EQ(tvPlace_Height(r0 + 27), kBarH - 19.0f);
  EXPECT_FLOAT_EQ(tvPlace_Width(r0 + 29), kBarW);
  EXPECT_FALSE(Shown(r0 + 7));

  // A new selection slides in over 0.25 s.
  selected_ = 100;
  d.Frame();
  const float start = Y(r0 + 7);
  // One frame in, the tag must still be on its way; a jump would already read -130.
  EXPECT_GT(start, -130.0f);
  // Counts the frame that started the slide. The limit of 60 ends the loop if the tag never gets
  // there, and the time check then fails.
  int32_t frames = 1;
  while (Y(r0 + 7) != -130.0f && frames < 60) d.Frame(), ++frames;
  EXPECT_NEAR(frames * d.FrameTime(), 0.25f, 2.5f * d.FrameTime());

  // The count text keeps its box while its card merely runs, and refits when marked.
  tvPlace_SetWidth(r0 + 22, 150.0f);
  // The bar is now 150 wide, but two ordinary frames must leave the text at the old 200.
  d.Frames(2);
  EXPECT_FLOAT_EQ(tvPlace_Width(r0 + 29), kBarW);
  Card(g, k0)[kCardRefill] = 1;
  d.Frame();
  EXPECT_FLOAT_EQ(tvPlace_Width(r0 + 29), 150.0f);

  // A card handed on to the selected set jumps to its tag's end in that frame.
  const int32_t t = g.cards;  // goes to item 0's card after one row: that is item 28 -> card k of item 0
  // Item 29 has id 129 and takes copy 27 - 29 % 28 = 26, which held item 1 until the scroll. Item
  // 1 wasn't selected, so the tag can't be at its end from before.
  selected_ = 100 + t + 1;
  *Pan(g) = SetScrollPosition(*Pan(g), 0, -404.0f, 0);
  // A single frame has to do both the refill and the jump; a slide would still be above -130 here,
  // as the earlier check shows.
  d.Frame();
  const int32_t k = CopyOf(g, t + 1);
  EXPECT_EQ(Card(g, k)[kCardItem], t + 1);
  EXPECT_TRUE(Shown(Root(g, k) + 7));
  EXPECT_FLOAT_EQ(Y(Root(g, k) + 7), -130.0f);
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  selected_ = 0;
}

}  // namespace
