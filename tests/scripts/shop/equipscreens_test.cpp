// The club card screen with its stat rows and the ball-set screen with its in-match pop-up
// (32535-33098): the installed catalogue against the forms their descriptions give, the
// reset of the card record, the bars and the purchase row items, each screen run from its
// own rows with taps, the bars' first layout and clamping, and the purchase rows' dimming.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/listed.h"
#include "blockfix/probes.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Probes;
using blockfix::Role;
using namespace blockfix::described;

// ---- The records as the descriptions state them, written here and not taken from the tables.
const TplButton kAction{2433, 2452};
// The value, element and button records from here on are what CheckListed compares the installed
// handlers with. They are typed in by hand, so a wrong number in the installed tables shows up as
// a mismatch instead of being copied into the expectation.
const TplValue kColumn{TplValueKind::kCentreTwoRows}, kGap{TplValueKind::kGapOffset}, kBar{TplValueKind::kSegmentBar};
const TplElement kPlate183 = FramedBy(183, 90, TplRef::kParent, 4), kPlate182 = FramedBy(182, 90, TplRef::kParent, 4),
                 kPlate = FramedBy(-1, 90, TplRef::kParent, 4), kGlow91 = FramedBy(168, 91, TplRef::kParent, 20),
                 kGlow104 = FramedBy(168, 104, TplRef::kParent, 20), kFrame91 = FramedBy(-1, 91, TplRef::kParent, 20);
const TplElement kCardInner = FramedBy(-1, 102, TplRef::kOwner, 4), kCardOuter = FramedBy(-1, 103, TplRef::kOwner, 20);
const TplElement kInner136 = FramedBy(136, 102, TplRef::kOwner, 4), kOuter137 = FramedBy(137, 103, TplRef::kOwner, 20),
                 kInner144 = FramedBy(144, 102, TplRef::kOwner, 4), kOuter145 = FramedBy(145, 103, TplRef::kOwner, 20),
                 kInner146 = FramedBy(146, 90, TplRef::kOwner, 4), kOwner168 = FramedBy(168, 91, TplRef::kOwner, 20),
                 kRowFrame = FramedBy(169, 90, TplRef::kOwner, 4);
// The last number of a frame is its margin on each side of the reference. With 4, a price panel
// 300 wide gives an inner frame of 300 + 2 * 4 = 308, which the price refit test at the end
// measures on a live row.
const TplElement kPriceInner = FramedBy(136, 102, TplRef::kParent, 4),
                 kPriceOuter = FramedBy(137, 103, TplRef::kParent, 20),
                 kPriceShine = FramedBy(147, 105, TplRef::kParent, 4, TplHeight::kHalfReference);
// The four numbers are the x and y offsets followed by what is added to the width and height. So
// -2, -2, 4, 4 overhangs the reference by 2 on each side, while 8, 8, -16, -16 sits 8 inside it.
const TplElement kOwnerFit2 = Fit(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4),
                 kFit1 = Fit(TplFit::kRect, TplRef::kParent, -1, -1, 2, 2),
                 kGreatFit1 = Fit(TplFit::kRect, TplRef::kGreatGrandparent, -1, -1, 2, 2),
                 kFit3 = Fit(TplFit::kRect, TplRef::kParent, -3, -3, 6, 6),
                 kBarShine = Fit(TplFit::kRect, TplRef::kParent, 6, 6, -12, -2, TplGate::kStandard, TplHeight::kHalfReference),
                 kParentClip = Fit(TplFit::kClip, TplRef::kParent, 0, 0, 0, 0),
                 kOwnerClip = Fit(TplFit::kClip, TplRef::kOwner, 0, 0, 0, 0),
                 kBoxParent8 = Fit(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16),
                 kBoxParent0 = Fit(TplFit::kTextBox, TplRef::kParent, 0, 0, 0, 0),
                 kBoxOwner = Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20);
const TplElement kText230 = Text(208, 230), kGain = Text(-1, 219);
// Both are text boxes inset from their reference, but the price has the owner gate. In a panel 200
// wide the price is 200 - 16 = 184 wide, and it refits when its row's button reports a change, not
// when its own word 2 is set.
const TplElement kSelectCaption = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220),
                 kPrice = TextBox(TplRef::kParent, 8, 8, -16, -16, 208, 220, TplGate::kOwner);
const TplElement kLinkedParent = Masked(TplRef::kParent), kLinkedGrandparent = Masked(TplRef::kGrandparent);

using Form = blockfix::ListedForm;
// One id range of the catalogue with the forms expected in it. A handler inside the range that is
// neither in a form nor among the row items makes the catalogue test fail, so a new handler has to
// be entered here as well.
struct Block {
  const char* name;
  // Both ends are inclusive: 32653 closes the first block and is itself listed among its empty
  // elements.
  int32_t first, last;
  std::vector<Form> forms;
  std::vector<int32_t> items;  // row items: a block and defaults, no handler
};

// Ids of a row's handler at offsets from the copies' bases.
std::vector<int32_t> At(std::initializer_list<int32_t> bases, std::initializer_list<int32_t> offsets) {
  // Adds each offset to each base. At({32654, 32670}, {12, 15}) gives 32666, 32669, 32682 and
  // 32685. The sort makes the result independent of the order in which bases and offsets are
  // passed.
  std::vector<int32_t> ids;
  for (int32_t b : bases)
    for (int32_t o : offsets) ids.push_back(b + o);
  std::sort(ids.begin(), ids.end());
  return ids;
}
// Joins the ids of repeated rows with single ids that have the same form. The extra ids go at the
// end and nothing is sorted again, so the ascending order that At gives does not hold for the
// joined list.
std::vector<int32_t> Plus(std::vector<int32_t> a, std::initializer_list<int32_t> b) {
  a.insert(a.end(), b);
  return a;
}

// The bases lie 16 apart, and 32718 + 16 = 32734 is the sixth bar. That one is left out because
// its parts sit at other offsets, so Blocks and kLastBar give its ids by hand.
const std::initializer_list<int32_t> kStatRows = {32654, 32670, 32686, 32702, 32718};
// Purchase rows take 22 ids each on both screens: 32777 + 22 = 32799 and 32950 + 22 = 32972. An
// offset therefore has to stay between 0 and 21, or it would name a part of the next row.
const std::initializer_list<int32_t> kScreenRows = {32777, 32799, 32821}, kPopupRows = {32950, 32972, 32994};
// Perk rows take 7 ids each, so the offsets used with these bases run from 0 to 6.
const std::initializer_list<int32_t> kScreenPerks = {32847, 32854, 32861}, kPopupPerks = {33020, 33027, 33034};

// The blocks stand in ascending id order, and the catalogue test pairs them by position with its
// array of handler counts. Adding, removing or moving a block means changing that array in the
// same way.
std::vector<Block> Blocks() {
  return {
      {"club card screen",
       32535,
       32653,
       {{TplKind::kButton, &kGroup, {32535}},
        {TplKind::kValue, &kColumn, {32538}},
        {TplKind::kElement, &kPlate183, {32541}},
        {TplKind::kElement, &kGlow91, {32542, 32556}},
        {TplKind::kValue, &kGap, {32543}},
        {TplKind::kElement, &kText230, {32544}},
        {TplKind::kButton, &kBack, {32546}},
        {TplKind::kPress, &kSpring, {32547, 32569, 32629}},
        {TplKind::kPress, &kFace, {32548, 32630}},
        {TplKind::kElement, &kOwnerFit2, {32550, 32551}},
        {TplKind::kElement, &kPlate182, {32555}},
        {TplKind::kElement, &kPlate, {32560, 32575, 32648}},
        {TplKind::kElement, &kLinkedGrandparent, {32562, 32650}},
        {TplKind::kElement, &kGlow104, {32563, 32651}},
        {TplKind::kButton, &kList, {32568}},
        {TplKind::kElement, &kFrame91, {32576}},
        {TplKind::kElement, &kBoxParent8, {32577}},
        {TplKind::kElement, &kCardInner, {32579}},
        {TplKind::kElement, &kCardOuter, {32580}},
        {TplKind::kElement, &kLinkedParent, {32583}},
        {TplKind::kElement, &kText208, {32585}},
        {TplKind::kElement, &kFit1, {32589, 32590, 32640, 32641}},
        {TplKind::kElement, &kBarShine, {32595, 32643}},
        {TplKind::kElement, &kFit3, {32596, 32644}},
        {TplKind::kElement, &kEmpty, {32597, 32607, 32615, 32618, 32624, 32625, 32626, 32637, 32653}},
        {TplKind::kButton, &kAction, {32628}},
        {TplKind::kElement, &kInner136, {32632}},
        {TplKind::kElement, &kOuter137, {32633}},
        {TplKind::kElement, &kShine, {32634}},
        {TplKind::kElement, &kBoxOwner, {32635}},
        {TplKind::kElement, &kBoxParent0, {32645}}},
       {32565}},
      {"club card stat rows",
       32654,
       32749,
       {{TplKind::kValue, &kBar, Plus(At(kStatRows, {0}), {32734})},
        {TplKind::kButton, &kGroup, Plus(At(kStatRows, {1}), {32735})},
        {TplKind::kElement, &kEmpty, Plus(At(kStatRows, {12, 15}), {32748})},
        {TplKind::kElement, &kGain, Plus(At(kStatRows, {13}), {32749})}},
       {}},
      {"ball-set screen",
       32750,
       32921,
       {{TplKind::kButton, &kGroup, {32750, 32776, 32846}},
        {TplKind::kElement, &kPlate182, {32754}},
        {TplKind::kElement, &kGlow91, {32755, 32914}},
        {TplKind::kElement, &kText221, Plus(At(kScreenRows, {17, 18, 21}), {32757, 32901})},
        {TplKind::kButton, &kBack, {32759}},
        {TplKind::kPress, &kSpring, Plus(At(kScreenPerks, {2}), {32760, 32894})},
        {TplKind::kPress, &kFace, Plus(At(kScreenPerks, {3}), {32761, 32895, 32781, 32803, 32825})},
        {TplKind::kElement, &kInner144, {32763}},
        {TplKind::kElement, &kOuter145, {32764}},
        {TplKind::kElement, &kShine, {32765, 32899}},
        {TplKind::kElement, &kStyle90, {32768, 32844}},
        {TplKind::kButton, &kPush, Plus(At(kScreenPerks, {1}), {32893})},
        {TplKind::kElement, &kText208, Plus(At(kScreenPerks, {5}), {32889, 32890, 32891})},
        {TplKind::kElement, &kEmpty, At(kScreenPerks, {6})},
        {TplKind::kElement, &kFit1, {32883}},
        {TplKind::kElement, &kParentClip, {32885}},
        {TplKind::kElement, &kGreatFit1, {32886}},
        {TplKind::kElement, &kBarShine, {32887}},
        {TplKind::kElement, &kFit3, {32888}},
        {TplKind::kElement, &kInner136, {32897}},
        {TplKind::kElement, &kOuter137, {32898}},
        {TplKind::kElement, &kSelectCaption, {32900}},
        {TplKind::kElement, &kPlate, {32913}},
        {TplKind::kElement, &kBoxParent8, {32915}},
        // The purchase rows.
        {TplKind::kButton, &kAction, At(kScreenRows, {2})},
        {TplKind::kPress, &kDimmed, At(kScreenRows, {3})},
        {TplKind::kElement, &kRowFrame, At(kScreenRows, {5})},
        {TplKind::kElement, &kOwnerClip, At(kScreenRows, {6})},
        {TplKind::kElement, &kOwner168, At(kScreenRows, {10})},
        {TplKind::kElement, &kPriceInner, At(kScreenRows, {13})},
        {TplKind::kElement, &kPriceOuter, At(kScreenRows, {14})},
        {TplKind::kElement, &kPriceShine, At(kScreenRows, {15})},
        {TplKind::kElement, &kPrice, At(kScreenRows, {16})}},
       {32777, 32799, 32821}},
      {"in-match ball-set pop-up panel",
       32922,
       32935,
       {{TplKind::kButton, &kGroup, {32922}},
        {TplKind::kElement, &kPlate182, {32926}},
        {TplKind::kElement, &kGlow91, {32927}},
        {TplKind::kElement, &kText221, {32929}},
        {TplKind::kButton, &kBack, {32931}},
        {TplKind::kPress, &kSpring, {32932}},
        {TplKind::kPress, &kFace, {32933}},
        {TplKind::kElement, &kInner144, {32935}}},
       {}},
      {"in-match ball-set pop-up elements",
       32936,
       33098,
       {{TplKind::kElement, &kOuter145, {32936}},
        {TplKind::kElement, &kShine, {32937, 33069}},
        {TplKind::kButton, &kBack, {32940}},
        {TplKind::kPress, &kSpring, Plus(At(kPopupPerks, {2}), {32941, 33064})},
        {TplKind::kPress, &kFace, Plus(At(kPopupPerks, {3}), {32942, 33065, 32954, 32976, 32998})},
        {TplKind::kElement, &kInner146, {32944}},
        {TplKind::kElement, &kOwner168, Plus(At(kPopupRows, {10}), {32945})},
        {TplKind::kElement, &kStyle90, {32948, 33017}},
        {TplKind::kButton, &kGroup, {32949, 33019}},
        {TplKind::kElement, &kText221, Plus(At(kPopupRows, {17, 18, 21}), {33071})},
        {TplKind::kButton, &kPush, Plus(At(kPopupPerks, {1}), {33063})},
        {TplKind::kElement, &kText208, Plus(At(kPopupPerks, {5}), {33059, 33060, 33061})},
        {TplKind::kElement, &kEmpty, Plus(At(kPopupPerks, {6}), {33077})},
        {TplKind::kElement, &kFit1, {33053}},
        {TplKind::kElement, &kParentClip, {33055}},
        {TplKind::kElement, &kGreatFit1, {33056}},
        {TplKind::kElement, &kBarShine, {33057}},
        {TplKind::kElement, &kFit3, {33058}},
        {TplKind::kElement, &kInner136, {33067}},
        {TplKind::kElement, &kOuter137, {33068}},
        {TplKind::kElement, &kSelectCaption, {33070}},
        {TplKind::kElement, &kPlate, {33090}},
        {TplKind::kElement, &kGlow91, {33091}},
        {TplKind::kElement, &kBoxParent8, {33092}},
        {TplKind::kButton, &kAction, At(kPopupRows, {2})},
        {TplKind::kPress, &kDimmed, At(kPopupRows, {3})},
        {TplKind::kElement, &kRowFrame, At(kPopupRows, {5})},
        {TplKind::kElement, &kOwnerClip, At(kPopupRows, {6})},
        {TplKind::kElement, &kPriceInner, At(kPopupRows, {13})},
        {TplKind::kElement, &kPriceOuter, At(kPopupRows, {14})},
        {TplKind::kElement, &kPriceShine, At(kPopupRows, {15})},
        {TplKind::kElement, &kPrice, At(kPopupRows, {16})}},
       {32950, 32972, 32994}},
  };
}

// Copies: the stat rows 1-5, the purchase rows of both screens as one group, the perk rows.
std::vector<blockfix::CopyGroup> Groups() {
  // The number after the bases is how many ids one copy spans, not the distance between all bases:
  // the step from 32821 to 32950 is 129, yet each purchase row still covers 22 ids. Putting both
  // screens into one group makes the pop-up's rows match the ball-set screen's rows too.
  return {{"stat rows", kStatRows, 16},
          {"purchase rows", {32777, 32799, 32821, 32950, 32972, 32994}, 22},
          {"perk rows", {32847, 32854, 32861, 33020, 33027, 33034}, 7}};
}

// The blocks of the shop list that these screens hold, from the club card screen's first.
std::span<const TplBlock> EquipBlocks(int32_t first, int32_t count) {
  // Skips blocks until one starts at or after the wanted id, which relies on the shop list being
  // sorted by first id. An id inside a block yields the block after it, so callers pass exact
  // block starts and a count that the rest of the list can supply.
  std::span<const TplBlock> all = ShopBlocks();
  size_t k = 0;
  while (k < all.size() && all[k].first < first) ++k;
  return all.subspan(k, static_cast<size_t>(count));
}

// Checks the installed handlers twice: block by block against the forms, then over the whole id
// range for repeated rows that must be alike.
TEST(EquipScreens, InstalledCatalogueHoldsTheFormsOfEachBlockAndIdenticalCopies) {
  testkit::LogCapture log;
  // The log capture has to exist before the catalogue is built, since the next check looks for a
  // refusal logged during the build.
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  // Handlers per block in the order of Blocks(), row items not counted. The stat rows' 29 are 6
  // bars, 6 groups, 11 empty elements and 6 gain texts.
  const size_t handlers[] = {53, 29, 87, 8, 85};
  size_t b = 0;
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block.first, block.last, block.forms, {});
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    EXPECT_EQ(check.listed, handlers[b++]);
    // Row items have a declaration but no handler, so they come on top of the listed count. The
    // club card screen has 53 handlers and the one item 32565, which makes 54 declarations.
    EXPECT_EQ(check.decls.size(), check.listed + block.items.size()) << "no handler beyond the forms, no id twice";
    for (const HandlerDecl& d : check.decls) {
      // Declarations with a function were covered by the forms above. What is left has none and
      // must be one of the block's named row items, so a handler that lost its function is caught
      // here.
      if (d.fn) continue;
      EXPECT_NE(std::find(block.items.begin(), block.items.end(), d.id), block.items.end()) << d.id;
    }
  }
  // The copies are compared over the whole range in one go, because the purchase and perk groups
  // have members in two different blocks and a check of a single block would see half of them.
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, 32535, 33098);
  blockfix::Catalogue copies{{}, Groups()};
  blockfix::Report report = blockfix::Check(copies, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
  // The pop-up's block starts at its root: 32916-32921 stay with the ball-set screen.
  ASSERT_EQ(EquipBlocks(32922, 1).front().first, 32922);
  EXPECT_EQ(EquipBlocks(32750, 1).front().last, 32921);
}

// ---- Fixtures shaped from the rows ---------------------------------------------------
constexpr int32_t kHolder = 32510;

// Bar parts by row: row 1 from the Part's table (+16 a row), row 6 its own.
struct BarParts {
  // A part is found by its state word less 12, so word 19 is parts[7]. Zero stands for a part the
  // bar does not have, as in words 16 and 21 of the first five rows.
  int32_t bar, parts[13];  // words 12-24
};
// Builds the expected parts of row k, counted from 0, by moving row 0's ids up by 16 * k. For k =
// 1 the bar is 32670 and its frame 32655 becomes 32671.
BarParts RowBar(int32_t k) {
  BarParts b{32654 + 16 * k, {32655, 32656, 32657, 32658, 0, 32659, 32662, 32663, 32660, 0, 32661, 32664, 32665}};
  // Zero entries must stay zero. Shifting them too would turn a missing part into id 16 or 32, and
  // the reset test would then expect an object the row does not own.
  for (int32_t& p : b.parts)
    if (p) p += 16 * k;
  return b;
}
// The ids follow the order of the state words and not their own: word 18 holds 32744 while word 20
// holds 32741. Words 16 and 21, empty in the other rows, are 32739 and 32742 here.
const BarParts kLastBar{32734,
                        {32735, 32736, 32737, 32738, 32739, 32740, 32744, 32745, 32741, 32742, 32743, 32746, 32747}};
std::vector<BarParts> AllBars() {
  std::vector<BarParts> bars;
  for (int32_t k = 0; k < 5; ++k) bars.push_back(RowBar(k));
  bars.push_back(kLastBar);
  return bars;
}

// Adds objects the shaper leaves out (a price panel) in id order.
void Insert(blockfix::ShapedBlocks& shaped, ObjectRow row) {
  // Finds the first row with a greater id and inserts before it, which keeps the list ascending.
  // If no id is greater, the search returns the end and the row is appended.
  auto at = std::find_if(shaped.rows.begin(), shaped.rows.end(), [&row](const ObjectRow& r) { return r.id > row.id; });
  shaped.rows.insert(at, row);
}
// Only the parent field changes and the row keeps its place in the list. An id that is not in the
// list changes nothing and gives no sign of it.
void Reparent(blockfix::ShapedBlocks& shaped, int32_t id, int32_t parent) {
  for (ObjectRow& r : shaped.rows)
    if (r.id == id) r.parent = parent;
}
// Shapes the objects of the given blocks from their handler rows and then adds the price panels.
// Tests that need a working row go through here, since the price text and its frames measure
// themselves against the panel.
blockfix::ShapedBlocks Shape(int32_t first, int32_t count) {
  std::span<const TplBlock> blocks = EquipBlocks(first, count);
  // The shaper gets one holder per block. The same id serves for all of them, so the blocks of one
  // screen hang under a common object.
  std::vector<int32_t> holders(blocks.size(), kHolder);
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(blocks, holders);
  // The shaper places the bars' parts: images under their frames.
  // The purchase rows' price panels: an image under the row's spring that the price
  // text and its frames fit to.
  for (int32_t row : {32777, 32799, 32821, 32950, 32972, 32994}) {
    auto at = [row](const ObjectRow& r) { return r.id == row; };
    // All six purchase rows are tried for each screen, and those whose root was not shaped are
    // passed over. The club card screen skips all six, the other two screens keep three each.
    if (std::none_of(shaped.rows.begin(), shaped.rows.end(), at)) continue;
    // The panel is row + 12 under row + 3, for example 32962 under 32953. Its width of 200 is the
    // figure the price test starts from, so changing it here changes the widths expected there.
    Insert(shaped, {row + 12, kObjImage, row + 3, Role::kPlain, {0, 0, 200, 80}});
    // The three price frames and the price text fit to their parent. Without the new parent they
    // would take their size from another object and the panel would have no effect on them.
    for (int32_t o : {13, 14, 15, 16}) Reparent(shaped, row + o, row + 12);
  }
  return shaped;
}

struct Screen {
  const char* name;
  // The id must be the exact start of the screen's first block; the count says how many
  // neighbouring blocks make up the screen. The club card screen needs two, its own and that of
  // the stat rows.
  int32_t first, blocks;
};
// The purchase row test picks entries 1 and 2 by index, so the two screens with purchase rows have
// to keep these places.
const Screen kScreens[] = {
    {"club card screen", 32535, 2}, {"ball-set screen", 32750, 1}, {"ball-set pop-up", 32922, 2}};

// Each screen shaped from its rows, reset from scribbles to its defaults, created and run
// for 100 frames of taps on every button.
TEST(EquipScreens, EachScreenResetsToItsDefaultsAndRunsAHundredFramesOfTaps) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    // Both captures are created anew for each screen, so an error or a log line from one screen is
    // not counted against the next.
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    blockfix::ShapedBlocks shaped = Shape(s.first, s.blocks);
    ASSERT_EQ(shaped.refused, 0);
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
    // The reset is checked before Create, while no update has yet changed the state. An empty
    // string means that no default differed.
    EXPECT_EQ(driver.ResetFromScribbled(shaped.decls), "") << "the reset restores every default";
    driver.Create();
    std::vector<int32_t> buttons;
    for (const HandlerDecl& d : shaped.decls)
      if (d.fn == tvTpl_Button && d.id != kHolder) buttons.push_back(d.id);
    ASSERT_FALSE(buttons.empty());
    std::map<int32_t, int32_t> clicks;
    driver.SetBetween([&] {
      // The clicked word is added up between frames instead of read once at the end, because a tap
      // shows in it only briefly. The sum keeps clicks from early rounds.
      for (int32_t b : buttons) clicks[b] += Driver::Words(b)[kBtnClicked];
    });
    // The frame count is tested after a whole round of taps, so each button gets the same number
    // of taps and the run may go somewhat past 100 frames.
    while (driver.FrameCount() < 100)
      for (int32_t b : buttons) driver.Tap(b, 1);
    for (int32_t b : buttons) {
      // Buttons whose first word is 2429 are tapped like the others but need not report a click.
      // For the rest, at least one of the taps must have counted.
      const int32_t behaviour = Driver::Words(b)[0];
      if (behaviour != 2429) {
        EXPECT_GT(clicks[b], 0) << b;
      }
    }
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime"));
  }
}

// After a reset: the card record, every bar and every purchase row item hold the part ids
// the Parts list, the bars their unapplied values and relayout request.
TEST(EquipScreens, TheResetGivesTheCardRecordBarsAndRowItemsTheirParts) {
  struct Screenful {
    int32_t first, blocks;
  };
  for (const Screenful& s : {Screenful{32535, 2}, Screenful{32750, 1}, Screenful{32922, 2}}) {
    blockfix::ShapedBlocks shaped = Shape(s.first, s.blocks);
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
    // There is no Create here on purpose. Its first update would already replace the applied -1.0
    // values with 0 and clear the relayout word, so the reset values could no longer be seen.
    driver.Reset();
    if (s.first == 32535) {
      const int32_t* card = Driver::Words(kClubScreenCard);
      ASSERT_NE(card, nullptr);
      ASSERT_EQ(tvHandler_StateWords(kClubScreenCard), 69u);
      const std::map<int32_t, int32_t> parts = {
          {0, -1},     {29, 32568}, {32, 32571}, {33, 32608}, {35, 32617}, {36, 32619}, {37, 32620}, {38, 32622},
          {39, 32585}, {40, 32577}, {41, 32615}, {42, 32607}, {43, 32579}, {44, 32580}, {46, 32582}, {47, 32591},
          {49, 32596}, {50, 32601}, {51, 32602}, {54, 32587}, {55, 32588}, {56, 32592}, {57, 32593}, {58, 32594},
          {59, 32597}, {60, 32599}, {61, 32605}, {62, 32578}, {63, 32606}, {64, 32604}, {65, 32600}, {68, 1}};
      // Words missing from the map are expected to be 0, so the loop also catches a part id
      // written to the wrong word, not just a missing one.
      for (int32_t w = 0; w < 69; ++w) {
        auto it = parts.find(w);
        EXPECT_EQ(card[w], it == parts.end() ? 0 : it->second) << "word " << w;
      }
      for (const BarParts& b : AllBars()) {
        SCOPED_TRACE(b.bar);
        ASSERT_EQ(tvHandler_StateWords(b.bar), 26u);
        EXPECT_EQ(Probes::Word(b.bar, 2), 1);
        // The applied values start at -1.0, outside the range a bar can show, while the requested
        // values start at 0. The two differ, so the first update is bound to lay the bar out.
        for (int32_t w : {3, 5, 7, 9}) EXPECT_EQ(Probes::Float(b.bar, w), -1.0f) << w;
        for (int32_t w : {4, 6, 8, 10, 11}) EXPECT_EQ(Probes::Word(b.bar, w), 0) << w;
        for (int32_t w = 12; w <= 24; ++w) EXPECT_EQ(Probes::Word(b.bar, w), b.parts[w - 12]) << w;
        EXPECT_EQ(Probes::Word(b.bar, 25), 1);
      }
    }
    if (s.first == 32535) continue;
    const int32_t firstRow = s.first == 32750 ? 32777 : 32950;
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t r = firstRow + 22 * k;
      SCOPED_TRACE(r);
      ASSERT_EQ(tvHandler_StateWords(r), 9u);
      // button, packs, balls, price, icon, frame, (no handler), third text
      const int32_t want[9] = {-1, r + 2, r + 17, r + 18, r + 16, r + 9, r + 5, r + 19, r + 21};
      // For the row at 32777 the words are -1, 32779, 32794, 32795, 32793, 32786, 32782, 32796 and
      // 32798. The offsets are the same on both screens; only the base differs.
      for (int32_t w = 0; w < 9; ++w) EXPECT_EQ(Probes::Word(r, w), want[w]) << w;
    }
    // The Part's own numbers for the first rows.
    EXPECT_EQ(Probes::Word(firstRow, 4), firstRow == 32777 ? 32793 : 32966);
    // This is the third row, 2 * 22 = 44 after the first: 32821 + 21 = 32842 on the screen and
    // 32994 + 21 = 33015 in the pop-up. The literal numbers guard against a mistake in the offsets
    // used above.
    EXPECT_EQ(Probes::Word(firstRow + 44, 8), firstRow == 32777 ? 32842 : 33015);
  }
}

// ---- The stat bars -------------------------------------------------------------------
class StatBars : public ::testing::Test {
 protected:
  // Create runs the first update before the callback is set, so the tests start with bars that are
  // already laid out empty. Queued values are then put in between frames and the queue is emptied,
  // so each one is written a single time.
  void SetUp() override {
    shaped_ = Shape(32535, 2);
    ASSERT_TRUE(driver_.LoadBlock(shaped_.rows, shaped_.decls));
    driver_.Create();
    driver_.SetBetween([this] {
      for (auto& [id, word, value] : writes_) Probes::SetFloat(id, word, value);
      writes_.clear();
    });
  }
  // Only queues the value. The bar's word changes when the next frame runs, so a test has to call
  // Frame before it reads the result.
  void Write(int32_t bar, int32_t word, float value) { writes_.push_back({bar, word, value}); }
  static float Width(int32_t id) { return tvPlace_Width(id); }
  struct Pending {
    int32_t id, word;
    float value;
  };
  // Members are built in this order and destroyed in reverse, so the error capture is in place
  // before the driver exists and is still there when the driver goes.
  testkit::ErrorCapture errors_;
  blockfix::ShapedBlocks shaped_;
  Driver driver_;
  std::vector<Pending> writes_;
};

TEST_F(StatBars, TheFirstUpdateLaysEveryBarOutEmpty) {
  // The create step's update pass is the first: 0 requested against -1.0 applied.
  for (const BarParts& b : AllBars()) {
    SCOPED_TRACE(b.bar);
    for (int32_t w : {3, 5, 7, 9}) EXPECT_EQ(Probes::Float(b.bar, w), 0.0f) << w;
    EXPECT_EQ(Probes::Word(b.bar, 25), 0) << "laid out";
    EXPECT_FALSE(Probes::Shown(b.parts[19 - 12])) << "first-value fill";
    EXPECT_FALSE(Probes::Shown(b.parts[18 - 12])) << "second-value fill";
    // The shade has no element handler among the stat rows' forms, so its width comes from the
    // bar's own layout. A frame 200 wide would give a shade of 188.
    EXPECT_EQ(Width(b.parts[23 - 12]), Width(b.parts[0]) - 12.0f) << "the shade fitted to the frame";
  }
  EXPECT_TRUE(errors_.Codes().empty()) << errors_.Last();
}

TEST_F(StatBars, ValuesAreClampedUnchangedValuesMoveNothingAndTheMissingPartsAreSkipped) {
  driver_.Frames(3);
  for (const BarParts& b : AllBars()) {
    SCOPED_TRACE(b.bar);
    const int32_t first = b.parts[19 - 12];
    const float frameW = Width(b.parts[0]);
    // A frame of width 0 would let the full and half width checks below pass without showing
    // anything, so the test stops here in that case.
    ASSERT_GT(frameW, 0.0f);
    // 1.7 shows as a full bar, and the requested word keeps the clamped value.
    Write(b.bar, 4, 1.7f);
    driver_.Frame();
    EXPECT_EQ(Probes::Float(b.bar, 3), 1.0f);
    EXPECT_EQ(Probes::Float(b.bar, 4), 1.0f);
    EXPECT_TRUE(Probes::Shown(first));
    EXPECT_EQ(Width(first), frameW);
    // The same value written again, with no relayout request, touches no part.
    tvPlace_SetWidth(first, 7.0f);
    // The fill was just set to a width of 7, which no layout would give it. If it is still 7 two
    // frames later, the bar compared requested and applied values and left its parts alone.
    Write(b.bar, 4, 1.0f);
    driver_.Frames(2);
    EXPECT_EQ(Width(first), 7.0f);
    // A new value lays the bar out again.
    Write(b.bar, 4, 0.5f);
    driver_.Frame();
    EXPECT_EQ(Width(first), frameW * 0.5f);
  }
  // Third values and the boost flag: row 6 shows its masked copies; rows 1-5 have none and
  // touch no object in their place.
  for (const BarParts& b : AllBars()) {
    // Word 8 requests the third value and word 11 is the boost flag. The writes for all six bars
    // wait in the queue and go in together at the single frame after the loop.
    Write(b.bar, 8, 0.75f);
    Write(b.bar, 11, 1.0f);
  }
  driver_.Frame();
  EXPECT_TRUE(Probes::Shown(kLastBar.parts[16 - 12]));
  EXPECT_EQ(Width(kLastBar.parts[16 - 12]), Width(kLastBar.parts[0]) * 0.75f);
  // The missing parts must still be 0. Whether the bar tried to use object 0 in their place shows
  // in the error check at the end of the test.
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_EQ(Probes::Word(RowBar(k).bar, 16), 0);
    EXPECT_EQ(Probes::Word(RowBar(k).bar, 21), 0);
  }
  EXPECT_TRUE(errors_.Codes().empty()) << errors_.Last();
}

// ---- Purchase rows -----------------------------------------------------------------
TEST(PurchaseRows, ADisabledRowDimsYetClicksAndIsOpaqueTheUpdateAfterItClears) {
  for (const Screen& s : {kScreens[1], kScreens[2]}) {
    SCOPED_TRACE(s.name);
    testkit::ErrorCapture errors;
    blockfix::ShapedBlocks shaped = Shape(s.first, s.blocks);
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
    driver.Create();
    const int32_t firstRow = s.first == 32750 ? 32777 : 32950;
    for (int32_t k = 0; k < 3; ++k) {
      // The face is row + 4, for example 32781 with its button at 32779. Its alpha is what tells
      // whether the row is dimmed.
      const int32_t button = firstRow + 22 * k + 2, face = button + 2;
      SCOPED_TRACE(button);
      int32_t disabled = 1, clicks = 0;
      // The callback refers to variables of this loop pass, so changing disabled below takes
      // effect at the next frame. Each pass installs a new callback before it runs a frame; the
      // old one must not run once its variables are gone.
      driver.SetBetween([&] {
        Probes::SetWord(button, kBtnBlocked, disabled);  // word 3
        clicks += Probes::Word(button, kBtnClicked);
      });
      driver.Frame();
      // A dimmed face has an alpha of 128 / 255, about 0.502. The same value is expected after the
      // tap, so pressing the row does not lift the dimming.
      EXPECT_FLOAT_EQ(Probes::Alpha(face), 128.0f / 255.0f);
      driver.Tap(button, 2);
      EXPECT_EQ(clicks, 1) << "the row still takes the tap";
      EXPECT_FLOAT_EQ(Probes::Alpha(face), 128.0f / 255.0f);
      disabled = 0;
      driver.Frame();
      // One frame after the flag is cleared the face is fully opaque again, which shows that there
      // is no fade to wait for.
      EXPECT_FLOAT_EQ(Probes::Alpha(face), 1.0f);
    }
    EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  }
}

TEST(PurchaseRows, ThePriceRefitsWithItsRowButtonNotOnItsOwnJustShownWord) {
  blockfix::ShapedBlocks shaped = Shape(32922, 2);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  driver.Create();
  driver.Frames(2);
  for (int32_t price : {32966, 32988, 33010}) {
    SCOPED_TRACE(price);
    // Counted from the price at row + 16, the panel is row + 12, the button row + 2 and the inner
    // frame row + 13. For 32966 that is 32962, 32952 and 32963.
    const int32_t panel = price - 4, button = price - 14, frame = price - 3;
    ASSERT_EQ(tvPlace_Width(price), 200.0f - 16.0f);
    tvPlace_SetWidth(panel, 300.0f);
    int32_t ownShown = 1, ownerNew = 0;
    // The words are written again between frames as long as the callback stands, so the state
    // under test is in place when the update runs and does not depend on what the previous frame
    // left there.
    driver.SetBetween([&] {
      Probes::SetWord(price, 2, ownShown);
      Probes::SetWord(frame, 2, ownShown);
      if (ownerNew) Probes::SetWord(button, kBtnChanged, 1);
    });
    driver.Frame();
    EXPECT_EQ(tvPlace_Width(price), 200.0f - 16.0f) << "its own word 2 alone";
    // The frame has the same parent as the price but the full gate, so its own word 2 is enough to
    // make it follow the panel to 308. This proves the panel did change while the price stayed at
    // 184.
    EXPECT_EQ(tvPlace_Width(frame), 300.0f + 8.0f) << "the frame beside it takes the full gate";
    ownShown = 0;
    ownerNew = 1;
    driver.Frame();
    // Now the price's own word is 0 and the button reports a change, and the price goes to 300 -
    // 16 = 284. Together with the first half this ties the refit to the button alone.
    EXPECT_EQ(tvPlace_Width(price), 300.0f - 16.0f);
    // The callback refers to variables of this pass, so it is removed before they go out of scope.
    driver.SetBetween(nullptr);
  }
}

}  // namespace
