// The equipment block's bag screen (31300-32013, 32512-32534): the catalogue's rows with
// identical copies and every record after a reset, each block shaped under touches, a
// club row's growth, pops and in-bag slide, and the bag slots' refresher.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/style.h"
#include "screens/catalogue/catalogue.h"
#include "net/backend/backend.h"
#include "screens/shop/bagdrivers.h"
#include "screens/shop/bagstrip.h"
#include "screens/shop/clubcard.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;

// These are the type codes that go in the second field of an ObjectRow. In the fixtures below,
// buttons are kTouch rows, while the slide and the pops are kXform rows.
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;

// Gives the id of the same member in each of the copies. A base of 31359, a stride of 72 and a
// count of 8 yield 31359, 31431 and so on up to 31863. A count of zero yields an empty list.
std::vector<int32_t> Bases(int32_t base, int32_t stride, int32_t count) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < count; ++k) ids.push_back(base + stride * k);
  return ids;
}
// Shifts a list of copy roots to one member of the copies, so root 31359 with offset 2 becomes
// 31361.
std::vector<int32_t> At(const std::vector<int32_t>& bases, int32_t offset) {
  std::vector<int32_t> ids;
  for (int32_t b : bases) ids.push_back(b + offset);
  return ids;
}
std::vector<TplBlock> BagBlocks() {
  std::vector<TplBlock> out;
  // The block starting at 32512 lies outside the root-to-card-parent range, so it is picked by its
  // first id. The other blocks must lie wholly inside the range.
  for (const TplBlock& b : ShopBlocks())
    if ((b.first >= kBagRoot && b.last <= kBagBallCardParent) || b.first == 32512) out.push_back(b);
  return out;
}

// ---- Conformance ---------------------------------------------------------------------
// The records as the description states them, written out here again.
const TplButton kExpRow{2436, -1, TplGrow::kRow, false, 36, 300.0f, 476.0f, false, 0.375f};
const TplButton kExpToggle{2433, -1, TplGrow::kAnimate, false, 36, 128.0f, 160.0f};
// The two pops differ only in the last field, the start of their window. At 0.0625 and 0.125 on
// the owning button's clock, A appears before B.
const TplTween kExpPopA{TplTweenKind::kScale, TplTweenSource::kOwner, 36, -80, -130, 0.0625f};
const TplTween kExpPopB{TplTweenKind::kScale, TplTweenSource::kOwner, 36, -80, -130, 0.125f};
// Unlike the pops, the slide takes its source from the row and not from its owner button. 1383 is
// the model whose class identifies that row among the slide's ancestors.
const TplTween kExpRowTag{TplTweenKind::kSlide, TplTweenSource::kRow, 36, -80, -130, 0, 1383};
const TplScroll kExpView{TplScrollKind::kPanZoom, false, 4000.0f};

// Checks the built catalogue three ways: forms and copies through the checker, then unique ids and
// handler totals, then the size of selected state blocks.
TEST(BagRowBlocks, InstallEveryHandlerOnceWithIdenticalCopies) {
  // The capture has to stand before the catalogue is built, because a refused table is reported in
  // the log during the build.
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused")) << "no table of the catalogue refused";
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, kBagRoot, kBagBallCardParent);
  for (const HandlerDecl& d : blockfix::DeclsIn(all, 32512, 32534)) decls.push_back(d);
  std::vector<int32_t> rows = Bases(kClubRowBase, kClubRowStride, kClubRows);
  std::vector<int32_t> slots = Bases(kBagSlotBase, kBagSlotStride, kBagSlots);
  const std::vector<int32_t> tabs = {kBagClubsTabButton, kBagBallsTabButton};
  using blockfix::Expect;
  // The first list ties each expected record to the ids that must carry it. The second names the
  // copies that must match one another, with the roots and the number of ids compared from each
  // root.
  blockfix::Catalogue catalogue{
      {Expect("expanding rows", TplKind::kButton, &kExpRow, At(rows, 2)),
       Expect("pops A", TplKind::kTween, &kExpPopA, At(rows, 54)),
       Expect("pops B", TplKind::kTween, &kExpPopB, At(rows, 63)),
       Expect("in-bag slides", TplKind::kTween, &kExpRowTag, At(rows, 7)),
       Expect("toggle tabs", TplKind::kButton, &kExpToggle, tabs),
       Expect("pan view", TplKind::kScroll, &kExpView, {kBagBallsView})},
      {{"toggle tabs", tabs, 11}, {"club rows", rows, 72}, {"bag slots", slots, 10}}};
  // Taking the count from the id list keeps the two in step when ids are added or removed above.
  for (blockfix::Form& f : catalogue.forms) f.count = static_cast<int32_t>(f.ids.size());
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();

  // Row and slot roots are state records, so they are the ids allowed to be declared without a
  // handler. A missing handler on any other id fails below.
  std::set<int32_t> records(rows.begin(), rows.end());
  records.insert(slots.begin(), slots.end());
  std::set<int32_t> ids;
  size_t handlers = 0;
  for (const HandlerDecl& d : decls) {
    EXPECT_TRUE(ids.insert(d.id).second) << d.id << " twice";
    if (d.fn) ++handlers;
    else EXPECT_TRUE(records.count(d.id)) << d.id << " declared without a handler";
  }
  // Header 22 + tabs 2 x 9, rows 8 x 35, holder 4 + slots 5 x 6 + bubble 10, play panel 17.
  EXPECT_EQ(handlers, 40u + 280u + 44u + 17u);
  // Sizes are given in 32-bit words. An id that is not declared gives -1, which cannot match an
  // expected size.
  auto words = [&](int32_t id) {
    for (const HandlerDecl& d : decls)
      if (d.id == id) return static_cast<int32_t>(d.stateBytes / 4);
    return -1;
  };
  // The last entry is the button of the eighth row, 31361 + 504 = 31865, and it must be as large
  // as the first row's button.
  const std::pair<int32_t, int32_t> sizes[] = {{31359, 69}, {31361, 78}, {31366, 17}, {31413, 16}, {31422, 16},
                                               {31937, 7},  {31328, 73}, {31340, 73}, {31361 + 72 * 7, 78}};
  for (auto [id, n] : sizes) EXPECT_EQ(words(id), n) << id;
}

// ---- Every block shaped, under touches, and its reset --------------------------------------
std::string RecordsDiffer() {
  // Returns the name of the first record that is off, or an empty string when all match. The
  // expected words are built from each row's own root, so a row holding another row's ids is
  // caught: for 31359 they are 31361, 31414, 31423 and 31430.
  for (int32_t root : Bases(kClubRowBase, kClubRowStride, kClubRows)) {
    const int32_t* r = Driver::Words(root);
    if (!r || r[0] != -1 || r[clubcard::kButton] != root + 2 || r[clubcard::kActionA] != root + 55 ||
        r[clubcard::kActionB] != root + 64 || r[clubcard::kLabelB] != root + 71 ||
        r[clubcard::kRefresh] != 1 || r[clubcard::kEquipped] != 0)
      return "club row " + std::to_string(root);
    const int32_t* slide = Driver::Words(root + 7);
    // Word 16 must be back at the model id 1383. Creation replaces it with the id of the row item
    // that was found, so a reset that left it alone would show here.
    if (slide[2] != 1 || Driver::Float(root + 7, 14) != 0.25f || slide[16] != 1383) return "slide " + std::to_string(root);
    // The pops share the slide's word 2 and its quarter-second duration in word 14, but their
    // blocks are 16 words long and have no word 16 to compare.
    for (int32_t pop : {root + 54, root + 63})
      if (Driver::Words(pop)[2] != 1 || Driver::Float(pop, 14) != 0.25f) return "pop " + std::to_string(pop);
    // A button marked changed goes straight to its end state in its next update, so after a reset
    // the row takes its height without animating.
    if (Driver::Words(root + 2)[kBtnChanged] != 1) return "row button " + std::to_string(root);
  }
  for (int32_t root : Bases(kBagSlotBase, kBagSlotStride, kBagSlots)) {
    const int32_t* r = Driver::Words(root);
    // Word 0 is -1 and the next six words are ids of the slot's own members. The order matters,
    // since the words are compared one by one.
    const std::array<int32_t, 7> want = {-1, root + 1, root + 2, root + 8, root + 6, root + 9, root + 3};
    if (!r || !std::equal(want.begin(), want.end(), r)) return "bag slot " + std::to_string(root);
  }
  return "";
}

TEST(BagRowBlocks, EachBlockRunsAHundredFramesOfTouchesAndTheResetRestoresEveryRecord) {
  std::vector<TplBlock> blocks = BagBlocks();
  ASSERT_EQ(blocks.size(), 4u);
  // The balls page's ball-set cards run the same way.
  std::vector<TplBlock> touched = blocks;
  // The ball-set card block joins the touched list alone. The combined run further down keeps to
  // the four bag blocks, to match its four holders.
  for (const TplBlock& b : ShopBlocks())
    if (b.first == kShopBallSetCardBase) touched.push_back(b);
  ASSERT_EQ(touched.size(), 5u);
  for (const TplBlock& b : touched) {
    SCOPED_TRACE(b.name);
    // Shaping takes a list of blocks and a holder for each, so a single block is passed as a list
    // of one. Running the blocks singly ties a failure to the block named in the trace.
    const TplBlock one[] = {b};
    const int32_t holders[] = {3000};
    blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
    EXPECT_EQ(s.refused, 0);
    Driver driver;
    // The drag of 0, -150 adds vertical movement to the taps, which exercises the scrolling parts
    // as well as the buttons.
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0], blockfix::TapRoundDrag{0, -150});
    ASSERT_TRUE(round.loaded);
    ASSERT_FALSE(round.buttons.empty());
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
  // One holder per bag block, all with the same id, so the four blocks stand side by side in one
  // driver.
  const int32_t holders[] = {3000, 3000, 3000, 3000};
  blockfix::ShapedBlocks s = blockfix::ShapeBlocks(blocks, holders);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(5);
  // The first check compares the reset with the declared defaults, the second with the values
  // written out in RecordsDiffer. A default that is wrong in its declaration passes the first and
  // fails the second.
  EXPECT_EQ(driver.ResetFromScribbled(s.decls), "");
  EXPECT_EQ(RecordsDiffer(), "");
}

// ---- A club row: growth, pops and the in-bag slide -------------------------------------------
// The row list 31358 over the canvas holding row 0: its item (of the row class, as object
// 1383 is), the row button (300 high), the slide and the two pops as the button's elements.
constexpr int32_t kRowModel = 1383;
// What counts is that the model and the row item carry the same class, since the slide finds its
// row by that match.
constexpr int16_t kRowClass = 41;
constexpr int32_t kRow = kClubRowBase, kRowBtn = kRow + 2, kSlide = kRow + 7, kPopA = kRow + 54, kPopB = kRow + 63;

struct RowFixture {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};
// Builds one row with the real handlers on a small set of objects. With rowClass false the row
// item gets class 0, so the slide's search through its ancestors finds no match.
RowFixture Row(bool rowClass) {
  RowFixture f;
  f.rows = {{kRowModel, kNode, 0, Role::kPlain, {}, 1, 0, false, 0, 0, kRowClass},
            {kBagClubRowParent, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
            {kRow, kNode, kBagClubRowParent, Role::kPlain, {}, 1, 0, false, 0, 0, rowClass ? kRowClass : int16_t{0}},
            {kRowBtn, kTouch, kRow, Role::kButton, {100, 100, 238, 300}},
            {kSlide, kXform, kRowBtn, Role::kElement},
            {kPopA, kXform, kRowBtn, Role::kElement},
            {kPopB, kXform, kRowBtn, Role::kElement}};
  std::vector<HandlerDecl> all;
  for (std::span<const TplTable> list : {ShopBagHeaderTables(), ShopBagClubRowTables()})
    for (const TplTable& t : list) EXPECT_TRUE(tvTpl_BuildDecls(t, all));
  // Keeps the declarations whose objects exist in the fixture. There are seven objects but six
  // declarations, because the model 1383 is there just to supply the class.
  for (const HandlerDecl& d : all)
    if (d.id == kBagClubRowParent || d.id == kRow || d.id == kRowBtn || d.id == kSlide || d.id == kPopA ||
        d.id == kPopB)
      f.decls.push_back(d);
  EXPECT_EQ(f.decls.size(), 6u);
  return f;
}
float Height() { return tvPlace_Height(kRowBtn); }
float Scale(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformScale); }
// The position starts with a four-byte x, so y lies 4 bytes further on.
float Y(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }
bool Shown(int32_t id) { return tvObj_IsShown(id) != 0.0f; }
std::string TextOf(int32_t id) {
  // The text is copied into the std::string before the DynString is freed, so the result does not
  // depend on the freed buffer.
  DynString shown{};
  tvObj_GetTextStr(&shown, id);
  std::string out = tvStr_Text(&shown);
  tvStr_Free(&shown);
  return out;
}

// Follows one row through a full opening, a reversal part of the way back, a full closing and an
// immediate opening.
TEST(ClubRow, GrowsTo476AndPopsItsButtonsInTurnAndReversesWithoutAJump) {
  testkit::ErrorCapture errors;
  RowFixture f = Row(true);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
  d.Create();
  d.Frames(2);
  EXPECT_EQ(Height(), 300.0f);
  EXPECT_FALSE(Shown(kPopA) || Shown(kPopB));

  int32_t selected = 1;
  // The lambda holds selected by reference, so the assignments further down flip the button from
  // the next frame on without a new callback.
  d.SetBetween([&] { Driver::Words(kRowBtn)[kBtnSelected] = selected; });
  // A value of -1 means the pop has not been seen yet, so just the first visible frame records its
  // clock.
  float t = 0, last = 300.0f, firstA = -1, firstB = -1;
  bool rising = true;
  while (t < 0.5f) {
    d.Frame();
    float clock = Driver::Float(kRowBtn, 75) - d.FrameTime();  // the clock this update used
    if (Shown(kPopA) && firstA < 0) firstA = clock;
    if (Shown(kPopB) && firstB < 0) firstB = clock;
    rising = rising && Height() >= last;
    last = Height();
    t += d.FrameTime();
  }
  EXPECT_TRUE(rising);
  EXPECT_EQ(Height(), 476.0f);
  // The pop may first show up to two frames after its window opens. With frames of 1/60 s, A must
  // appear between 0.0625 and about 0.096 s.
  EXPECT_GT(firstA, 0.0625f);
  EXPECT_LT(firstA, 0.0625f + 2 * d.FrameTime());
  EXPECT_GT(firstB, 0.125f);
  EXPECT_LT(firstB, 0.125f + 2 * d.FrameTime());
  EXPECT_EQ(Scale(kPopA), 1.0f);
  EXPECT_EQ(Scale(kPopB), 1.0f);
  EXPECT_FALSE(Shown(kSlide)) << "the selection never moves the in-bag slide";

  // Half-way back, then selected again: no frame jumps.
  selected = 0;
  // With frames of 1/60 s, 16 of them take about 0.267 s off the 0.375 s growth. That leaves about
  // 0.108 s, which is below B's start at 0.125 and above A's at 0.0625.
  d.Frames(16);
  float mid = Height();
  EXPECT_GT(mid, 300.0f);
  EXPECT_LT(mid, 476.0f);
  EXPECT_FALSE(Shown(kPopB)) << "B shrinks first";
  EXPECT_TRUE(Shown(kPopA));
  selected = 1;
  float previous = mid, largest = 0;
  for (int32_t i = 0; i < 30; ++i) {
    d.Frame();
    // The largest change in one frame is kept. The whole travel is 176, so a limit of 30 allows
    // for quick easing but not for a leap across most of it.
    largest = std::max(largest, std::fabs(Height() - previous));
    previous = Height();
  }
  EXPECT_LT(largest, 30.0f) << "the height runs back from where it stood";
  EXPECT_EQ(Height(), 476.0f);
  selected = 0;
  d.Frames(30);
  EXPECT_EQ(Height(), 300.0f);
  EXPECT_FALSE(Shown(kPopA) || Shown(kPopB));

  // Selected while marked changed: the end state in that update.
  d.SetBetween([] {
    // Both words are set before the same update. Selected alone would start the 0.375 s growth,
    // while the changed mark makes the height and both pops reach their ends in one frame.
    Driver::Words(kRowBtn)[kBtnSelected] = 1;
    Driver::Words(kRowBtn)[kBtnChanged] = 1;
  });
  d.Frame();
  d.SetBetween(nullptr);
  EXPECT_EQ(Height(), 476.0f);
  EXPECT_TRUE(Shown(kPopA) && Shown(kPopB));
  EXPECT_EQ(Scale(kPopA), 1.0f);
  EXPECT_EQ(Scale(kPopB), 1.0f);
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

TEST(ClubRow, TheInBagSlideFindsItsRowItemAndFollowsWord11Only) {
  testkit::ErrorCapture errors;
  {
    RowFixture f = Row(true);
    Driver d;
    ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
    d.Create();
    // The block was loaded with the model id 1383 here, and creation has swapped it for the
    // ancestor that shares the model's class.
    EXPECT_EQ(Driver::Words(kSlide)[16], kRow) << "the row item, found through the row class";
    d.Frames(2);
    // Stats taken while club 7 sat in bag slot 2; the bag no longer holds it.
    ClubStats stats{};
    // The stats say that club 7 is equipped in slot 2 while the locker is emptied. The two
    // disagree on purpose, to show which one decides.
    stats.clubId = 7;
    stats.bagSlot = 2;
    stats.equipped = 1;
    stats.ownedIndex = -1;
    tvUser.selectedLocker = 0;
    tvUser.lockers[0] = {};
    int32_t* r = Driver::Words(kRow);
    d.SetBetween([&] {
      // The fill takes the stale stats, then the refresh works out the equipped word from the
      // locker. The order matters, because the expected 0 is the refresh's answer and not the
      // fill's.
      EXPECT_TRUE(BagSlotCard_Fill(kRow, stats));
      UpdateClubCard(r);
      Driver::Words(kRowBtn)[kBtnSelected] = 1;
    });
    d.Frame();
    // Without this the callback would fill the row from the stale stats again on each later frame.
    d.SetBetween(nullptr);
    // The fixture's row has only the slide's parts: the fill's type checks on the others
    // are not this test's business.
    errors.Clear();
    d.Frames(30);
    EXPECT_EQ(r[clubcard::kEquipped], 0);
    EXPECT_FALSE(Shown(kSlide)) << "neither a stats word nor the selection shows it";
    // Slot 2 of the selected locker now holds the club named in the stats, so the refresh sets the
    // equipped word. Seventeen frames of 1/60 s last about 0.283 s, enough for the 0.25 s slide to
    // reach -130.
    tvUser.lockers[0].clubSetIds[2] = 7;
    UpdateClubCard(r);
    d.Frames(17);
    EXPECT_TRUE(Shown(kSlide));
    EXPECT_EQ(Y(kSlide), -130.0f);
    // Emptying the slot and refreshing clears the equipped word, and the slide runs back until it
    // is hidden.
    tvUser.lockers[0].clubSetIds[2] = 0;
    UpdateClubCard(r);
    d.Frames(17);
    EXPECT_FALSE(Shown(kSlide));
  }
  // No ancestor of the row class: the slide skips its step and nothing else breaks.
  testkit::LogCapture log;
  RowFixture f = Row(false);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
  d.Create();
  // The equipped word is set by hand, so a slide that had found this row would move. Its y staying
  // at 0 shows that the step was skipped.
  Driver::Words(kRow)[clubcard::kEquipped] = 1;
  d.Frames(20);
  EXPECT_EQ(Y(kSlide), 0.0f);
  EXPECT_EQ(Height(), 300.0f);
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

// ---- The bag slots ---------------------------------------------------------------------------
TEST(BagSlots, StandCentred104ApartAndRecolourOnlyWhenALayoutIsAsked) {
  testkit::ErrorCapture errors;
  std::vector<ObjectRow> rows = {{kBagSlotGroup, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}}};
  // Takes the row by value and turns it into a pattern for all the slots, so one line describes
  // the same member of five slots.
  auto copy = [](ObjectRow r) {
    r.copies = kBagSlots;
    r.stride = kBagSlotStride;
    return r;
  };
  rows.push_back(copy({kBagSlotBase, kNode, kBagSlotGroup, Role::kPlain}));
  // The starting x of 1024 differs from all the expected places, so the positions checked below
  // must have been written by the strip.
  rows.push_back(copy({kBagSlotBase + 1, kXform, kBagSlotBase, Role::kPlain, {1024, 200, 0, 0}}));
  rows.push_back(copy({kBagSlotBase + 2, kTouch, kBagSlotBase + 1, Role::kButton, {-40, 0, 80, 80}}));
  rows.push_back(copy({kBagSlotBase + 3, kImage, kBagSlotBase + 2, Role::kPlain, {0, 0, 10, 10}}));
  rows.push_back(copy({kBagSlotBase + 6, kImage, kBagSlotBase + 2, Role::kElement, {0, 0, 10, 10}}));
  rows.push_back(copy({kBagSlotBase + 8, kText, kBagSlotBase + 2, Role::kElement, {0, 0, 10, 10}}));
  rows.push_back(copy({kBagSlotBase + 9, kImage, kBagSlotBase + 2, Role::kPlain, {0, 0, 10, 10}}));
  std::vector<HandlerDecl> all, decls;
  for (const TplTable& t : ShopBagSlotTables()) ASSERT_TRUE(tvTpl_BuildDecls(t, all));
  // Handlers are kept for the record, the button and the two elements of a slot. The members at 1,
  // 3 and 9 are plain objects that the strip moves or shows.
  std::set<int32_t> wanted = {kBagSlotGroup};
  for (int32_t b : Bases(kBagSlotBase, kBagSlotStride, kBagSlots))
    for (int32_t o : {0, 2, 6, 8}) wanted.insert(b + o);
  for (const HandlerDecl& d : all)
    if (wanted.count(d.id)) decls.push_back(d);
  // The strip's own declarations are added after the filter, which would have dropped them. Its
  // layout and count words are read below through kBagStripStateId.
  BagStrip_Decls(decls);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  d.Create();
  bool entering = true;
  tvUser.selectedLocker = 1;
  // A load of 3 leaves slots 0 to 2 open and locks 3 and 4, while locker 1 is the current one.
  tvClientData.MaxBagLoad = 3;
  std::array<int32_t, kBagSlots> clicks{};
  d.SetBetween([&] {
    // The strip runs in its screen's pass, whose phase it reads.
    const int32_t phase = HandlerPhase;
    HandlerPhase = entering ? kPhaseEnter : kPhaseUpdate;
    UpdateBagSelectorStrip(kBagSlotGroup);
    // The phase is put back so that the driver's own pass goes on with the value it had set.
    HandlerPhase = phase;
    entering = false;
    // The click word is sampled after each strip pass and summed, so clicks made during the frames
    // that a tap runs by itself are counted too.
    for (int32_t i = 0; i < kBagSlots; ++i) clicks[i] += Driver::Words(kBagSlotBase + kBagSlotStride * i + 2)[kBtnClicked];
  });
  d.Frame();
  // The first pass has carried out the layout and cleared the request.
  EXPECT_EQ(Driver::Words(kBagStripStateId)[kStripLayout], 0);
  EXPECT_EQ(Driver::Words(kBagStripStateId)[kStripCount], kBagSlots);
  // Slot i stands at (i - 2) * 104, which puts the middle slot at 0 and the outer ones at -208 and
  // 208.
  const float xs[] = {-208, -104, 0, 104, 208};
  auto slot = [](int32_t i) { return kBagSlotBase + kBagSlotStride * i; };
  for (int32_t i = 0; i < kBagSlots; ++i) {
    SCOPED_TRACE(i);
    int32_t b = slot(i);
    const bool locked = i >= 3, isCurrent = i == 1;
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(b + 1), objfield::kXformPosition), xs[i]);
    EXPECT_EQ(Driver::Words(b + 2)[kBtnBlocked], locked ? 1 : 0);
    EXPECT_EQ(Shown(b + 9), locked);
    EXPECT_EQ(Shown(b + 8), !locked);
    EXPECT_EQ(Shown(b + 3), isCurrent);
    // The colour is compared with what ids 138 and 141 report and not with fixed numbers. Slots 1,
    // 3 and 4 match 138, slots 0 and 2 match 141.
    EXPECT_EQ(tvObj_GetImageColour(b + 6, 0), tvObj_GetImageColour(isCurrent || locked ? 138 : 141, 0));
    EXPECT_EQ(TextOf(b + 8), std::to_string(i + 1));
  }
  // A locked slot still reports its click.
  d.Tap(slot(4) + 2, 2);
  EXPECT_EQ(clicks[4], 1);
  // Another bag made current is not shown until a layout is asked.
  tvUser.selectedLocker = 2;
  d.Frame();
  EXPECT_TRUE(Shown(slot(1) + 3));
  // Asking for a layout makes the next pass read the current locker again. The mark moves from
  // slot 1 to slot 2, and slot 1 takes the colour of an open slot.
  Driver::Words(kBagStripStateId)[kStripLayout] = 1;
  d.Frame();
  EXPECT_FALSE(Shown(slot(1) + 3));
  EXPECT_TRUE(Shown(slot(2) + 3));
  EXPECT_EQ(tvObj_GetImageColour(slot(1) + 6, 0), tvObj_GetImageColour(141, 0));
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
  // These globals outlive the test, so they are set back for the tests that follow in the same
  // process.
  tvUser.selectedLocker = 0;
  tvClientData.MaxBagLoad = 1;
}

}  // namespace
