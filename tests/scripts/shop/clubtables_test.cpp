// The club card offer pop-up (33280-33475), the club screen and club set detail
// (33671-34083), the club upgrade pop-up (34084-34183) and the club upgrade screen
// (34184-34422): the installed catalogue against the forms their descriptions give, the
// reset's card records, bars and unlock frames, each screen run from its rows with taps, and
// the few cases where an element's own numbers matter (the card bar's inset, the shines, the
// half-screen title, the card image's mask and the unlock frames' colours).
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;
using namespace blockfix::described;

// ---- The forms as the descriptions state them, written here and not taken from the tables ----
TplElement FromWord3(int16_t style, int16_t d) {
  // Passing -1 where the fixed forms give an id such as 136 names no frame here, and the flag
  // below makes the element take its colours from the id in its own word 3. The reset puts 139 or
  // 140 there, and a screen can write another id later.
  TplElement e = FramedBy(-1, style, TplRef::kOwner, d);
  e.look.coloursFromOwnWord3 = true;
  return e;
}
// These frames measure against the parent, except the last, which is kPlate90 measured one level
// further up. Inner plates carry 4 and glows 20. kGlow104 differs from kGlow168 in its style
// alone, so an element listed under the wrong one of the two still gets a plausible form; check
// the style when moving an id between them.
const TplElement kPanel183 = FramedBy(183, 90, TplRef::kParent, 4), kPlate182 = FramedBy(182, 90, TplRef::kParent, 4),
                 kGlow168 = FramedBy(168, 91, TplRef::kParent, 20), kGlow104 = FramedBy(168, 104, TplRef::kParent, 20),
                 kPlate90 = FramedBy(-1, 90, TplRef::kParent, 4), kPlate91 = FramedBy(-1, 91, TplRef::kParent, 20),
                 kGrandPlate = FramedBy(-1, 90, TplRef::kGrandparent, 4);
// The same 4 and 20 pairing as the plates above, but measured against the owning button. The
// styles stay 102 and 103 in the three pairs; what changes is the first number: -1, then 136 with
// 137, then 139 with 140. The inner and outer of a pair belong together and sit on neighbouring
// ids.
const TplElement kInner102 = FramedBy(-1, 102, TplRef::kOwner, 4), kOuter103 = FramedBy(-1, 103, TplRef::kOwner, 20),
                 kInner136 = FramedBy(136, 102, TplRef::kOwner, 4), kOuter137 = FramedBy(137, 103, TplRef::kOwner, 20),
                 kInner139 = FramedBy(139, 102, TplRef::kOwner, 4), kOuter140 = FramedBy(140, 103, TplRef::kOwner, 20);
// The rectangle starts 6 in from the parent and is 12 narrower, which leaves 6 on both sides. Its
// height is not the parent's less 2 but half of it less 2: a parent of 40 gives 20 - 2 = 18. For
// an odd 45 the whole half, 22, is taken away and then 2 more, which leaves 21. A lambda builds it
// because the height rule is set after Fit has returned, and the constant can still be const.
const TplElement kInset = [] {
  TplElement e = Fit(TplFit::kRect, TplRef::kParent, 6, 6, -12, -2);
  e.layout.height = TplHeight::kHalfReference;
  return e;
}();
// The four numbers are the shift in x and y, then the change in width and height. Size changes by
// twice the shift with the opposite sign, which keeps the result centred: -2, -2, 4, 4 stands 2
// outside its reference on each side, and 8, 8, -16, -16 lies 8 inside it. Change one pair without
// the other and the frame drifts to one side.
const TplElement kEdge = Fit(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4), kOutline = Fit(TplFit::kRect, TplRef::kParent, -1, -1, 2, 2),
                 kInnerFrame = Fit(TplFit::kRect, TplRef::kParent, -3, -3, 6, 6),
                 kCardText = Fit(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16),
                 kCountText = Fit(TplFit::kTextBox, TplRef::kParent, 0, 0, 0, 0),
                 kPriceLabel = Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20);
// The captions use the box of kPriceLabel, 20 in from the sides and 10 from top and bottom, and
// add two text numbers. kLabel220 is kCaption220 with -1 in place of 208. kTypeText is inset 8 by
// 12, so it is not interchangeable with kCardText, which is inset 8 by 8.
const TplElement kTitle = Text(208, 230), kGain = Text(-1, 219),
                 kTypeText = TextBox(TplRef::kParent, 8, 12, -16, -24, 208, 221),
                 kCaption220 = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220),
                 kCaption221 = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 221),
                 kLabel220 = TextBox(TplRef::kOwner, 20, 10, -40, -20, -1, 220);
// The two differ in how far up the tree the mask is taken from, so an image that gains or loses a
// wrapper level has to change form as well.
const TplElement kMaskParent = Masked(TplRef::kParent), kMaskGrand = Masked(TplRef::kGrandparent);
// Same styles and distances as kInner102 and kOuter103, with the colours read from word 3, so a
// level's colours can be swapped without a new form.
const TplElement kUnlockInner = FromWord3(102, 4), kUnlockOuter = FromWord3(103, 20);
// Both share the first number and differ in the second, so a button listed under the wrong one
// fails on that number alone.
const TplButton kClick{2433, 2452}, kSound{2433, 2449};
const TplValue kBar{TplValueKind::kSegmentBar}, kColumn{TplValueKind::kCentreTwoRows}, kGap{TplValueKind::kGapOffset},
    kHalfY{TplValueKind::kHalfScreenY};

using blockfix::Run;
// The first list is taken by value, so the append works on a copy and the shared constants passed
// in stay as they are. Nothing is sorted or dropped: an id given twice stays in the list twice.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Form = blockfix::ListedForm;
// One part of the shop's id range with what is expected in it: which ids carry which form, and
// which runs of ids repeat one another.
struct Block {
  const char* name;
  int32_t first, last;
  // 0 means the description gives no total, and the catalogue test then skips that comparison. The
  // upgrade pop-up has one: its lists below add up to 47 ids, so adding an id there means changing
  // this number too.
  size_t handlers;  // as the description counts them
  std::vector<Form> forms;
  std::vector<blockfix::CopyGroup> groups;
};

// The detail screen's rows: bars 33889 + 15k and 33982 + 15k, rows 6 and 12 apart.
const std::vector<int32_t> kDetailBars = Join(Join(Run(33889, 15, 5), {33964}), Join(Run(33982, 15, 5), {34057}));
// The ten bars of the shorter kind: 33889 to 33949 and 33982 to 34042, in steps of 15. In these
// the bar's parts end at bar + 11, which puts the empty element at + 12 and the gain text at + 13.
const std::vector<int32_t> kDetailShort = Join(Run(33889, 15, 5), Run(33982, 15, 5));
// Rows 6 and 12. Their bars have two parts more, so the parts end at bar + 13 and the empty
// element and the gain text move to + 14 and + 15. That is why the two kinds need separate lists.
const std::vector<int32_t> kDetailLong = {33964, 34057};
// Turns a list of row starts into the list of one part across those rows. With the offer's starts
// 33357, 33373 and so on to 33421, an offset of 2 gives the bar frames 33359, 33375 up to 33423.
std::vector<int32_t> Plus(const std::vector<int32_t>& ids, int32_t offset) {
  std::vector<int32_t> out;
  for (int32_t id : ids) out.push_back(id + offset);
  return out;
}

// The forms hold addresses of the constants above, which live as long as the program, so the
// blocks can be returned by value. In a Run call the arguments are start, step, count and an
// optional offset: Run(34306, 16, 3, 5) is 34311, 34327, 34343.
std::vector<Block> Blocks() {
  // Starts of the five repeated stat rows: the row itself at + 0, its bar at + 1 and the bar's
  // frame at + 2. The sixth row has a longer bar and a different layout, so its ids (33436, 33439
  // and others) are written out in the forms.
  const std::vector<int32_t> offerRows = Run(33357, 16, 5);
  // The same layout as the offer's rows but 17 apart, and here the gain text is at + 13 and the
  // empty element at + 15. The sixth row, starting at 34287, is again listed by hand.
  const std::vector<int32_t> upgradeRows = Run(34202, 17, 5);
  return {
      {"club card offer pop-up",
       33280,
       33475,
       0,
       {{TplKind::kButton, &kGroup, Join({33280, 33439}, Plus(offerRows, 2))},
        {TplKind::kValue, &kColumn, {33283}},
        {TplKind::kElement, &kPanel183, {33286}},
        {TplKind::kElement, &kGlow168, {33287, 33301}},
        {TplKind::kValue, &kGap, {33288}},
        {TplKind::kElement, &kTitle, {33289, 33475}},
        {TplKind::kButton, &kBack, {33291}},
        {TplKind::kPress, &kSpring, {33292, 33308, 33458, 33468}},
        {TplKind::kPress, &kFace, {33293, 33459, 33469}},
        {TplKind::kElement, &kEdge, {33295, 33296}},
        {TplKind::kElement, &kPlate182, {33300}},
        {TplKind::kButton, &kList, {33307}},
        {TplKind::kElement, &kPlate90, {33314, 33355}},
        {TplKind::kElement, &kPlate91, {33315}},
        {TplKind::kElement, &kTypeText, {33316}},
        {TplKind::kElement, &kInner102, {33318}},
        {TplKind::kElement, &kOuter103, {33319}},
        {TplKind::kElement, &kMaskParent, {33322}},
        {TplKind::kElement, &kText208, {33324, 33352}},
        {TplKind::kElement, &kOutline, {33328, 33329}},
        {TplKind::kElement, &kInset, {33334}},
        {TplKind::kElement, &kInnerFrame, {33335}},
        {TplKind::kElement, &kEmpty, Join(Join({33336, 33347, 33437, 33452, 33455, 33465}, offerRows), Plus(offerRows, 13))},
        {TplKind::kElement, &kText221, {33345, 33456}},
        {TplKind::kValue, &kBar, Join(Plus(offerRows, 1), {33436})},
        {TplKind::kElement, &kGain, Join(Plus(offerRows, 14), {33453})},
        {TplKind::kButton, &kClick, {33457, 33467}},
        {TplKind::kElement, &kInner136, {33461}},
        {TplKind::kElement, &kOuter137, {33462}},
        {TplKind::kElement, &kShine, {33463, 33473}},
        {TplKind::kElement, &kCaption220, {33464}},
        {TplKind::kElement, &kInner139, {33471}},
        {TplKind::kElement, &kOuter140, {33472}},
        {TplKind::kElement, &kCaption221, {33474}}},
       {{"stat rows", offerRows, 15}}},
      {"club screen and club set detail",
       33671,
       34083,
       0,
       {{TplKind::kButton, &kGroup, Join({33671}, Plus(kDetailBars, 1))},
        {TplKind::kValue, &kColumn, {33674}},
        {TplKind::kElement, &kPanel183, {33677}},
        {TplKind::kElement, &kGlow168, {33678, 33694}},
        {TplKind::kValue, &kGap, {33679}},
        {TplKind::kElement, &kTitle, {33680}},
        {TplKind::kButton, &kBack, {33682}},
        {TplKind::kPress, &kSpring, {33683, 33707, 33765, 33793, 33851, 34075}},
        {TplKind::kPress, &kFace, {33684, 33766, 33852, 34076}},
        {TplKind::kElement, &kEdge, {33686, 33687}},
        {TplKind::kElement, &kPlate182, {33691}},
        {TplKind::kElement, &kGrandPlate, {33693}},
        {TplKind::kElement, &kPlate90, {33698, 33713, 33784, 33799, 33870}},
        {TplKind::kElement, &kMaskGrand, {33700, 33786, 33872}},
        {TplKind::kElement, &kGlow104, {33701, 33787, 33873}},
        {TplKind::kButton, &kList, {33706, 33792}},
        {TplKind::kElement, &kPlate91, {33714, 33800}},
        {TplKind::kElement, &kCardText, {33715, 33801}},
        {TplKind::kElement, &kInner102, {33717, 33803}},
        {TplKind::kElement, &kOuter103, {33718, 33804}},
        {TplKind::kElement, &kMaskParent, {33721, 33807}},
        {TplKind::kElement, &kText208, {33723, 33809}},
        {TplKind::kElement, &kOutline, {33727, 33728, 33776, 33777, 33813, 33814, 33862, 33863}},
        {TplKind::kElement, &kInset, {33733, 33779, 33819, 33865}},
        {TplKind::kElement, &kInnerFrame, {33734, 33780, 33820, 33866}},
        {TplKind::kElement, &kEmpty,
         Join(Join({33735, 33744, 33752, 33754, 33760, 33761, 33762, 33773, 33821, 33830, 33838, 33840, 33846, 33847,
                    33848, 33859, 33876, 33878, 33880, 33882, 33884, 33886, 34083},
                   Plus(kDetailShort, 12)),
              Plus(kDetailLong, 14))},
        {TplKind::kButton, &kClick, {33764, 33850}},
        {TplKind::kButton, &kSound, {34074}},
        {TplKind::kElement, &kInner136, {33768, 33854, 34078}},
        {TplKind::kElement, &kOuter137, {33769, 33855, 34079}},
        {TplKind::kElement, &kShine, {33770, 33856, 34080}},
        {TplKind::kElement, &kPriceLabel, {33771, 33857}},
        {TplKind::kElement, &kLabel220, {34081}},
        {TplKind::kElement, &kCountText, {33781, 33867}},
        {TplKind::kValue, &kBar, kDetailBars},
        {TplKind::kElement, &kGain, Join(Plus(kDetailShort, 13), Plus(kDetailLong, 15))}},
       {{"detail rows 1-5", Run(33889, 15, 5), 15},
        {"detail rows 7-11", Run(33982, 15, 5), 15},
        {"detail rows 6 and 12", kDetailLong, 16},
        {"upgrade buttons", {33764, 33850}, 8},
        {"cards", {33703, 33789}, 32},
        {"count bars", {33776, 33862}, 6}}},
      {"club upgrade pop-up",
       34084,
       34183,
       47,
       {{TplKind::kButton, &kGroup, {34084}},
        {TplKind::kValue, &kColumn, {34086}},
        {TplKind::kElement, &kPanel183, {34089}},
        {TplKind::kElement, &kPlate182, {34104}},
        {TplKind::kElement, &kGlow168, {34090, 34105}},
        {TplKind::kValue, &kHalfY, {34091}},
        {TplKind::kElement, &kTitle, {34092}},
        {TplKind::kElement, &kText208, {34093, 34128}},
        {TplKind::kButton, &kBack, {34095}},
        {TplKind::kPress, &kSpring, {34096, 34112, 34177}},
        {TplKind::kPress, &kFace, {34097, 34178}},
        {TplKind::kElement, &kEdge, {34099, 34100}},
        {TplKind::kButton, &kList, {34111, 34165}},
        {TplKind::kElement, &kPlate90, {34118, 34166}},
        {TplKind::kElement, &kPlate91, {34119}},
        {TplKind::kElement, &kCardText, {34120}},
        {TplKind::kElement, &kInner102, {34122}},
        {TplKind::kElement, &kOuter103, {34123}},
        {TplKind::kElement, &kMaskParent, {34126}},
        {TplKind::kElement, &kMaskGrand, {34168}},
        {TplKind::kElement, &kGlow104, {34169}},
        {TplKind::kElement, &kOutline, {34132, 34133}},
        {TplKind::kElement, &kInset, {34138}},
        {TplKind::kElement, &kInnerFrame, {34139}},
        {TplKind::kElement, &kEmpty, {34140, 34149, 34157, 34159, 34170, 34171, 34172, 34173, 34174}},
        {TplKind::kButton, &kClick, {34176}},
        {TplKind::kElement, &kInner136, {34180}},
        {TplKind::kElement, &kOuter137, {34181}},
        {TplKind::kElement, &kShine, {34182}},
        {TplKind::kElement, &kLabel220, {34183}}},
       {}},
      {"club upgrade screen",
       34184,
       34422,
       0,
       {{TplKind::kButton, &kGroup, Join({34184, 34289}, Plus(upgradeRows, 2))},
        {TplKind::kButton, &kPush, Run(34306, 16, 3, 1)},
        {TplKind::kButton, &kList, {34361}},
        {TplKind::kPress, &kSpring, Join(Run(34306, 16, 3, 2), {34362})},
        {TplKind::kPress, &kFace, Run(34306, 16, 3, 3)},
        {TplKind::kElement, &kUnlockInner, Run(34306, 16, 3, 5)},
        {TplKind::kElement, &kUnlockOuter, Run(34306, 16, 3, 6)},
        {TplKind::kElement, &kShine, Run(34306, 16, 3, 7)},
        {TplKind::kValue, &kBar, Join(Plus(upgradeRows, 1), {34288})},
        {TplKind::kElement, &kText208, {34199, 34377}},
        {TplKind::kElement, &kGain, Join(Plus(upgradeRows, 13), {34302})},
        {TplKind::kElement, &kPlate90, {34367}},
        {TplKind::kElement, &kPlate91, {34368}},
        {TplKind::kElement, &kInner102, {34371}},
        {TplKind::kElement, &kOuter103, {34372}},
        {TplKind::kElement, &kCardText, {34369}},
        {TplKind::kElement, &kOutline, {34386, 34387}},
        {TplKind::kElement, &kInset, {34392}},
        {TplKind::kElement, &kInnerFrame, {34393}},
        {TplKind::kElement, &kMaskParent, {34375}},
        {TplKind::kElement, &kEmpty,
         Join(Join(Join({34197, 34287, 34304, 34394, 34413, 34420, 34422}, upgradeRows), Plus(upgradeRows, 15)),
              Run(34306, 16, 3, 15))}},
       {{"stat rows", upgradeRows, 17}, {"unlock rows", Run(34306, 16, 3), 16}}},
  };
}

// Goes through the four blocks and compares the built catalogue with the lists in both directions:
// each listed id must have its form, and no handler may exist that the lists do not name, apart
// from 34380.
TEST(ClubTables, TheCatalogueHoldsEachPartsFormsOnceWithIdenticalCopies) {
  // Has to exist before the build, since a refusal is reported to the log while the catalogue is
  // being put together.
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    // Returns the differences as a report and, beside it, two counts: the handlers found in the
    // range and the ids the forms list. The report covers what is listed; the counts catch what is
    // not.
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block.first, block.last, block.forms, block.groups);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    // 34380 is the one handler of its own; the card records have a block and no handler.
    const bool ownHandler = block.first == 34184;
    EXPECT_EQ(check.handlers, check.listed + (ownHandler ? 1 : 0)) << "no handler beyond the forms";
    if (block.handlers) {
      EXPECT_EQ(check.listed, block.handlers);
    }
  }
  // The detail's 33744-34083 counts 120 handlers.
  size_t detail = 0;
  // Declarations without a function are passed over, because a card record reserves state in the
  // same id range but runs nothing.
  for (const HandlerDecl& d : blockfix::DeclsIn(all, 33744, 34083)) detail += d.fn ? 1 : 0;
  EXPECT_EQ(detail, 120u);
  const std::vector<HandlerDecl> own = blockfix::DeclsIn(all, 34380, 34380);
  // Exactly one also rules out a second declaration under the same id. It is an ASSERT because the
  // next lines index the first element.
  ASSERT_EQ(own.size(), 1u);
  EXPECT_NE(own[0].fn, nullptr);
  // Three words of four bytes.
  EXPECT_EQ(own[0].stateBytes, 12u);
}

// ---- The reset: card records, bars and unlock frames -------------------------------------
std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  // Rebuilds an element's state as the reset would leave it, without a running screen: a zeroed
  // block of stateBytes / 4 words, which the declaration's own writer then fills in. With no
  // writer the block stays zero. An unknown id gives an empty vector, which cannot equal the 69,
  // 26 or 4 words the test expects, so a missing declaration fails instead of passing unnoticed.
  for (const HandlerDecl& d : all) {
    if (d.id != id) continue;
    std::vector<int32_t> block(d.stateBytes / 4, 0);
    if (d.defaultsAt) d.defaultsAt(block.data(), id, d.defaultsData);
    return block;
  }
  return {};
}

// Card records as the descriptions list them: word -> part id.
using Parts = std::map<int32_t, int32_t>;
// Words left out of the map are expected to be 0. This card has no part in words 33 and 41, which
// the other two tables fill, and is the one with a part in word 66.
const Parts kOfferCard = {{29, 33307}, {32, 33310}, {34, 33325}, {35, 33346}, {36, 33348}, {37, 33349}, {38, 33351}, {39, 33324},
                          {40, 33316}, {42, 33345}, {43, 33318}, {44, 33319}, {46, 33321}, {47, 33330}, {49, 33335}, {50, 33339},
                          {51, 33340}, {54, 33326}, {55, 33327}, {56, 33331}, {57, 33332}, {58, 33333}, {59, 33336}, {60, 33337},
                          {61, 33343}, {62, 33317}, {63, 33344}, {64, 33342}, {65, 33338}, {66, 33352}};
// Ids do not rise with the words, so the table cannot be worked out from a start and a step. Words
// 57 and 58 cross here (33732, then 33731), while in the offer's card they run upwards (33332,
// 33333).
const Parts kClubCard = {{29, 33706}, {32, 33709}, {33, 33745}, {34, 33724}, {35, 33753}, {36, 33755}, {37, 33756}, {38, 33758},
                         {39, 33723}, {40, 33715}, {41, 33752}, {42, 33744}, {43, 33717}, {44, 33718}, {46, 33720}, {47, 33729},
                         {49, 33734}, {50, 33738}, {51, 33739}, {54, 33725}, {55, 33726}, {56, 33730}, {57, 33732}, {58, 33731},
                         {59, 33735}, {60, 33736}, {61, 33742}, {62, 33716}, {63, 33743}, {64, 33741}, {65, 33737}};
// This card has nothing in words 35 to 38. Word 43 names 34371, the element the card image takes
// as its mask when the tree is built; the mask tests further down depend on that entry.
const Parts kUpgradeCard = {{29, 34361}, {32, 34363}, {33, 34414}, {34, 34383}, {39, 34377}, {40, 34369}, {41, 34420},
                            {42, 34413}, {43, 34371}, {44, 34372}, {46, 34374}, {47, 34388}, {49, 34393}, {50, 34407},
                            {51, 34408}, {54, 34384}, {55, 34385}, {56, 34389}, {57, 34390}, {58, 34391}, {59, 34394},
                            {60, 34405}, {61, 34411}, {62, 34370}, {63, 34412}, {64, 34410}, {65, 34406}};
// The decided cards: 33703's parts at the same offsets from their own record.
Parts Moved(const Parts& from, int32_t by) {
  // Shifts the ids and leaves the word numbers alone. For the card at 33789 the shift is 86, so
  // word 29 goes from 33706 to 33792. Words without a part are not in the map, so they stay 0 and
  // never turn into a bare 86.
  Parts out;
  for (const auto& [word, id] : from) out[word] = id + by;
  return out;
}

// A bar's words 12-24 as the descriptions give them (0: no such part).
struct BarParts {
  // parts[i] stands for word 12 + i, so parts[0] is the frame in word 12 and parts[12] is word 24.
  // Code that has a word number must subtract 12 first.
  int32_t bar;
  int32_t parts[13];
};
// The ids that follow a frame, in the words 23.204's table puts them in: short bars skip
// words 16 and 21.
constexpr int32_t kShortOrder[] = {13, 14, 15, 17, 20, 22, 18, 19, 23, 24};
// Twelve words against the short order's ten, with 16 and 21 put back in. In both orders 18 and 19
// come after 22, so the ids do not follow the word numbers.
constexpr int32_t kLongOrder[] = {13, 14, 15, 16, 17, 20, 21, 22, 18, 19, 23, 24};
// Hands out consecutive ids after the frame in the order above. For the short bar 33889 with frame
// 33890, words 13, 14 and 15 get 33891 to 33893, word 17 gets 33894, word 20 gets 33895, word 22
// gets 33896, words 18 and 19 get 33897 and 33898, and words 23 and 24 end at 33900. Words 16 and
// 21 keep the 0 of the initialiser.
BarParts Following(int32_t bar, int32_t frame, bool longBar) {
  BarParts b{bar, {}};
  b.parts[0] = frame;
  int32_t next = frame + 1;
  if (longBar)
    for (int32_t w : kLongOrder) b.parts[w - 12] = next++;
  else
    for (int32_t w : kShortOrder) b.parts[w - 12] = next++;
  return b;
}
// Collects the 24 bars of the three screens that have them: six for the offer, six for the upgrade
// screen and twelve for the detail. The order carries no meaning except that the offer's first row
// must stay at index 0, since the loop below copies it.
std::vector<BarParts> Bars() {
  std::vector<BarParts> bars = {
      // The offer's first row and its sixth, as its table lists them.
      {33358, {33359, 33360, 33361, 33362, 0, 33363, 33366, 33367, 33364, 0, 33365, 33368, 33369}},
      {33436, {33439, 33440, 33441, 33442, 33443, 33444, 33448, 33449, 33445, 33446, 33447, 33450, 33451}},
      // The upgrade screen's six.
      {34203, {34204, 34205, 34206, 34207, 0, 34208, 34211, 34212, 34209, 0, 34210, 34213, 34214}},
      {34220, {34221, 34222, 34223, 34224, 0, 34225, 34228, 34229, 34226, 0, 34227, 34230, 34231}},
      {34237, {34238, 34239, 34240, 34241, 0, 34242, 34245, 34246, 34243, 0, 34244, 34247, 34248}},
      {34254, {34255, 34256, 34257, 34258, 0, 34259, 34262, 34263, 34260, 0, 34261, 34264, 34265}},
      {34271, {34272, 34273, 34274, 34275, 0, 34276, 34279, 34280, 34277, 0, 34278, 34281, 34282}},
      {34288, {34289, 34290, 34291, 34292, 34293, 34294, 34298, 34299, 34295, 34296, 34297, 34300, 34301}},
  };
  // The offer's rows 2-5 repeat the first 16 ids on.
  for (int32_t k = 1; k < 5; ++k) {
    // A copy and not a reference: push_back may move the vector's storage, and the first row must
    // stay unchanged for the next pass.
    BarParts b = bars[0];
    b.bar += 16 * k;
    // 0 means there is no such part, so it must not be shifted. For k = 2 the bar becomes 33390
    // and its frame 33391, while words 16 and 21 remain 0 and do not turn into 32.
    for (int32_t& p : b.parts) p = p ? p + 16 * k : 0;
    bars.push_back(b);
  }
  // The detail's twelve: the ids between the frame and the value text.
  for (int32_t bar : kDetailShort) bars.push_back(Following(bar, bar + 1, false));
  for (int32_t bar : kDetailLong) bars.push_back(Following(bar, bar + 1, true));
  return bars;
}

// Compares whole blocks, not just the listed words, so a default that lands in a word nobody names
// fails as well.
TEST(ClubTables, TheResetGivesEveryCardRecordBarAndUnlockFrameItsDefaults) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  const struct {
    int32_t card;
    Parts parts;
  } cards[] = {{33304, kOfferCard}, {33703, kClubCard}, {33789, Moved(kClubCard, 33789 - 33703)},
               {34108, Moved(kClubCard, 34108 - 33703)}, {34358, kUpgradeCard}};
  for (const auto& c : cards) {
    SCOPED_TRACE(c.card);
    // A card record is 69 words. Beyond the part ids only the first and last are not 0: word 0 is
    // -1 and word 68 is 1.
    std::vector<int32_t> want(69, 0);
    want[0] = -1;
    want[68] = 1;
    for (const auto& [word, id] : c.parts) want[static_cast<size_t>(word)] = id;
    EXPECT_EQ(ResetBlock(all, c.card), want);
  }
  // The decided cards' parts are their own screens' card elements.
  EXPECT_EQ(Moved(kClubCard, 33789 - 33703).at(29), 33792);
  EXPECT_EQ(Moved(kClubCard, 34108 - 33703).at(40), 34120);

  const std::vector<BarParts> bars = Bars();
  // Guards the loop below: a row dropped from Bars() would otherwise mean fewer checks and still a
  // pass.
  ASSERT_EQ(bars.size(), 24u);
  for (const BarParts& b : bars) {
    SCOPED_TRACE(b.bar);
    std::vector<int32_t> want(26, 0);
    want[2] = 1;
    // The block is compared as integers, so the float is stored by its bit pattern; a plain cast
    // would give the integer -1, which is a different word.
    for (int32_t w : {3, 5, 7, 9}) want[static_cast<size_t>(w)] = std::bit_cast<int32_t>(-1.0f);
    for (int32_t w = 12; w <= 24; ++w) want[static_cast<size_t>(w)] = b.parts[w - 12];
    // Word 25 is a relayout counter. Starting at 1 it is still pending after the reset, and the
    // first update brings it to 0.
    want[25] = 1;
    EXPECT_EQ(ResetBlock(all, b.bar), want);
  }
  for (int32_t g : {34306, 34322, 34338}) {
    // Four words, of which word 3 names the colours: 139 for the inner frame at + 5 and 140 for
    // the outer one at + 6. Word 2 is 1 in both.
    EXPECT_EQ(ResetBlock(all, g + 5), (std::vector<int32_t>{0, 0, 1, 139})) << g;
    EXPECT_EQ(ResetBlock(all, g + 6), (std::vector<int32_t>{0, 0, 1, 140})) << g;
  }
}

// ---- Each screen from its rows -------------------------------------------------------------
// The shaper types the blocks' own functions as texts: 34380 is an image.
blockfix::ShapedBlocks Shaped(std::span<const TplBlock> blocks, std::span<const int32_t> holders) {
  // The type is corrected on the finished rows, before a driver loads them. The mask tests read an
  // image's fields from 34380, so it has to be created as an image in each test that shapes this
  // block.
  blockfix::ShapedBlocks s = blockfix::ShapeBlocks(blocks, holders);
  for (ObjectRow& r : s.rows)
    if (r.id == 34380) r.type = kObjImage;
  return s;
}
std::vector<TplBlock> ClubBlocks() {
  // Selects by the first id of the block: 33280 for the offer, and 33671, 34084 and 34184 from the
  // range. Both ends of the range count, so the upgrade screen at 34184 is included.
  std::vector<TplBlock> out;
  for (const TplBlock& b : ShopBlocks())
    if (b.first == 33280 || (b.first >= 33671 && b.first <= 34184)) out.push_back(b);
  return out;
}

TEST(ClubTables, EachScreenRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  const std::vector<TplBlock> blocks = ClubBlocks();
  // A shop block added with a first id inside the range would change this count, and the tests
  // would then cover more than the four screens they were written for.
  ASSERT_EQ(blocks.size(), 4u);
  for (const TplBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    // The screens run one at a time, each under a new driver, so state left by one cannot help or
    // disturb the next.
    const TplBlock one[] = {b};
    // The holder is the parent the block hangs from. 33000 lies below the first of these blocks,
    // so it cannot collide with an id in them.
    const int32_t holders[] = {33000};
    blockfix::ShapedBlocks s = Shaped(one, holders);
    ASSERT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0]);
    ASSERT_TRUE(round.loaded);
    // The round reports differences as text, and an empty string means none. Defaults are compared
    // at the start and the reset at the end, after the taps have changed the state.
    EXPECT_EQ(round.defaults, "");
    // Without a button there would be nothing to tap, and the click check below would have nothing
    // to complain about.
    ASSERT_FALSE(round.buttons.empty());
    // What a player can press clicks; the bars' frames and the groups never do.
    EXPECT_EQ(blockfix::ClickFaults(round, true), "");
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// The 24 bars of these screens shaped together: the first update lays each out empty
// (requested 0 against the -1.0 of the reset); a value written unchanged without word 25
// moves nothing; a value past 1 shows as 1.
TEST(ClubTables, BarsLayOutEmptyFirstAndFollowOnlyChangedValues) {
  testkit::ErrorCapture errors;
  const std::vector<TplBlock> blocks = ClubBlocks();
  // One holder per block, all with the same id, because the four blocks are loaded side by side
  // here.
  const std::vector<int32_t> holders(blocks.size(), 33000);
  blockfix::ShapedBlocks s = Shaped(blocks, holders);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  // Creation alone does not lay the bars out; this one frame does, and the checks below rely on
  // exactly one having run.
  driver.Frames(1);
  const std::vector<BarParts> bars = Bars();
  for (const BarParts& b : bars) {
    SCOPED_TRACE(b.bar);
    for (int32_t w : {3, 5, 7, 9}) EXPECT_EQ(Driver::Float(b.bar, w), 0.0f) << w;
    EXPECT_EQ(Driver::Words(b.bar)[25], 0) << "the relayout counter spent";
  }
  // One bar: its first-value fill (word 19) sized by value 1.
  const int32_t bar = 34203, fill = 34212;
  // Measures the fill anew at each call, since the width changes between frames. 34212 is the id
  // that bar 34203 has in word 19.
  auto width = [fill] { return tvPlace_Width(fill); };
  int32_t* w = Driver::Words(bar);
  // Word 4 is the requested value and word 3 the one on show. Word 25 is left at 0 on purpose: the
  // change in word 4 alone has to be enough to move the fill.
  w[4] = std::bit_cast<int32_t>(0.5f);
  driver.Frames(1);
  const float half = width();
  EXPECT_EQ(Driver::Float(bar, 3), 0.5f);
  driver.Frames(2);
  EXPECT_EQ(width(), half) << "unchanged values move nothing";
  // Out of range on purpose. The limit is applied to the request as well, so word 4 reads back as
  // 1.0 and not 1.7, and the next update sees no difference between the two words.
  w[4] = std::bit_cast<int32_t>(1.7f);
  driver.Frames(1);
  EXPECT_EQ(Driver::Float(bar, 3), 1.0f);
  EXPECT_EQ(Driver::Float(bar, 4), 1.0f);
  EXPECT_GT(width(), half);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// ---- Cases by their own numbers, under stub drivers ------------------------------------------
const HandlerDecl* DeclOf(std::span<const HandlerDecl> all, int32_t id) {
  // Returns a pointer into the given span, so it is good only as long as the catalogue's storage,
  // and null when the id is not there.
  for (const HandlerDecl& d : all)
    if (d.id == id) return &d;
  return nullptr;
}

// Each element alone under one owner button at (100, 100), its parent an image there.
TEST(ClubTables, InsetsAndShinesTakeTheirHeightsFromTheirOwnNumbers) {
  testkit::ErrorCapture errors;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // The shine stands 20 above half its owner's height, so the change is 20 less the whole half. An
  // owner of 10 gives 20 - 5 = 15 and a shine of 25; 41 gives 20 - 20 = 0; 45 gives 20 - 22 = -2
  // and a shine of 43. At 0 the shine is still 20 high.
  const struct {
    const char* what;
    int32_t element;  // fitted to its parent (the inset) or its owner (the shines)
    bool toOwner;
    float height;     // the reference's height
    float grows;      // dh, worked by hand
  } cases[] = {
      {"card bar inset, parent 40", 34392, false, 40, -22},  {"card bar inset, parent 45", 34392, false, 45, -24},
      {"unlock shine, owner 0", 34313, true, 0, 20},       {"unlock shine, owner 10", 34313, true, 10, 15},
      {"unlock shine, owner 41", 34313, true, 41, 0},      {"unlock shine, owner 45", 34313, true, 45, -2},
      {"detail price shine, owner 45", 33770, true, 45, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int32_t kHolder = 33000, kOwner = 33001, kParent = 33002;
    const HandlerDecl* d = DeclOf(all, c.element);
    ASSERT_NE(d, nullptr);
    // The reference not under test gets a height of its own, so measuring the wrong one shows. An
    // inset in a parent of 40 should be 18 high, but would be 48 if it used the owner's 100; a
    // shine on an owner of 45 should be 43, but would be 35 if it used the parent's 30.
    const float ownerHeight = c.toOwner ? c.height : 100;
    const std::vector<ObjectRow> rows = {
        {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
        {.id = kOwner, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {100, 100, 300, ownerHeight}},
        {.id = kParent, .type = kObjImage, .parent = kOwner, .rect = {120, 110, 200, c.toOwner ? 30 : c.height}},
        {.id = c.element, .type = kObjImage, .parent = kParent, .role = Role::kElement},
    };
    // Only the two buttons and the element under test have handlers. The parent image has none, so
    // its rectangle stays as the row gives it. The element's declaration is copied from the
    // catalogue, which means its real numbers are used.
    std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4},
                                      {kOwner, tvTpl_Button, &kGroup, kButtonStateWords * 4},
                                      *d};
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(rows, decls));
    driver.Create();
    driver.Frames(2);
    const float reference = c.toOwner ? ownerHeight : c.height;
    EXPECT_EQ(tvPlace_Height(c.element), reference + c.grows);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// 34091 sits at half the layout height (130) in the update in which its parent appears, and
// keeps a later move until its parent appears again.
TEST(ClubTables, TheUpgradePopupTitleMovesToSixtyFiveOnlyInTheFrameItsParentAppears) {
  testkit::ErrorCapture errors;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // The panel, parent and title keep their ids from the pop-up, because the title's handler comes
  // from the catalogue and is tied to 34091.
  constexpr int32_t kHolder = 33000, kPanel = 34084, kParent = 34087, kTitleNode = 34091;
  const std::vector<ObjectRow> rows = {
      {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
      {.id = kPanel, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {100, 100, 800, 600}},
      {.id = kParent, .type = kObjTransform, .parent = kPanel},
      {.id = kTitleNode, .type = kObjTransform, .parent = kParent, .role = Role::kElement},
  };
  std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4},
                                    *DeclOf(all, kPanel), *DeclOf(all, kTitleNode)};
  int32_t count = 0;
  const HandlerDecl* place = tvPlace_Decls(&count);
  // The call above returns a pointer and a count, and the declarations are copied behind the
  // test's own so that one list goes to the driver.
  decls.insert(decls.end(), place, place + count);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(rows, decls));
  // Looks the object up at each call, so it reads the current position. The position is a run of
  // floats and the second, 4 bytes in, is y.
  auto y = [] { return tvObj_Field<float>(tvGui_Object(kTitleNode), objfield::kXformPosition + 4); };
  driver.Create();
  driver.Frames(1);
  EXPECT_EQ(y(), 65.0f);
  // Any value other than 65 would do: if the handler wrote the position on each update, the 10
  // would be gone after the three frames.
  tvObj_SetPosY(kTitleNode, 10.0f);
  driver.Frames(3);
  EXPECT_EQ(y(), 10.0f) << "nothing moves it while its parent stays shown";
  tvObj_Show(kParent, 0.0f);
  driver.Frames(2);
  // A new value while the parent is hidden, so that the return to 65 can be told apart both from
  // the first placement and from the earlier 10.
  tvObj_SetPosY(kTitleNode, 12.0f);
  // Shown again: the handler sees it in the update pass of that frame.
  bool moved = false;
  // The callback runs inside the frame ahead of the update pass and records what the title's y is
  // at that moment. It must still be 12 there, and 65 once the frame is complete.
  driver.SetBetween([&] { moved = y() == 65.0f; });
  tvObj_Show(kParent, 1.0f);
  driver.Frame();
  EXPECT_FALSE(moved) << "not before the update pass";
  EXPECT_EQ(y(), 65.0f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// ---- The upgrade screen's card image and unlock frames: what initialise read stays -----------
class UpgradeScreen : public ::testing::Test {
 protected:
  // Loads the screen without creating it. Each test calls Create itself, because what happens at
  // that moment, and what no longer happens after it, is the thing being tested.
  void SetUp() override {
    const TplBlock* upgrade = nullptr;
    for (const TplBlock& b : ShopBlocks())
      if (b.first == 34184) upgrade = &b;
    ASSERT_NE(upgrade, nullptr);
    const int32_t holders[] = {33000};
    shaped_ = Shaped(std::span<const TplBlock>(upgrade, 1), holders);
    ASSERT_TRUE(driver_.LoadBlock(shaped_.rows, shaped_.decls));
  }
  static int32_t Mask(int32_t id) { return tvObj_Field<int32_t>(tvGui_Object(id), appearfield::kImageMask); }
  // Reads the colour as one packed 32-bit value, the same form in which PrototypeColour returns
  // what it is compared with.
  static uint32_t Colour(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), 108); }
  // kOtherImage: the card's other frame, an image the record may name instead.
  static constexpr int32_t kCard = 34358, kMasked = 34380, kRarityFrame = 34371, kOtherImage = 34372;
  // Declared before driver_, so it is destroyed after it: the rows and declarations outlive the
  // driver that loaded them.
  blockfix::ShapedBlocks shaped_;
  Driver driver_;
};

TEST_F(UpgradeScreen, TheCardImageKeepsTheMaskWord43NamedAtInitialise) {
  testkit::ErrorCapture errors;
  driver_.Create();
  // 34371 comes from the card record: it is the default of word 43, not a number held by the
  // image.
  EXPECT_EQ(Mask(kMasked), kRarityFrame);
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(kMasked))[appearfield::kMaskMode], 1);
  // A later word moves nothing until the tree is built again.
  Driver::Words(kCard)[43] = kOtherImage;
  driver_.Frames(3);
  EXPECT_EQ(Mask(kMasked), kRarityFrame);
  // Building again does not put the records back to their defaults. The word written above
  // survives and is the one read now, which the loop below also uses.
  driver_.Create();
  EXPECT_EQ(Mask(kMasked), kOtherImage);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
  // An id that is no image element, or none at all, leaves the mask as it was.
  for (int32_t named : {34377 /* a text */, 0, -1}) {
    SCOPED_TRACE(named);
    // The three ids are tried in turn on the same tree. None of them is accepted, so the mask
    // stays at the last good one, 34372, and does not fall back to the default 34371.
    Driver::Words(kCard)[43] = named;
    driver_.Create();
    EXPECT_EQ(Mask(kMasked), kOtherImage);
  }
}

// A card record too small to hold word 43 (an update pack's definition) links nothing.
TEST(ClubTables, ACardRecordWithoutWord43LeavesTheCardImageUnmasked) {
  testkit::ErrorCapture errors;
  const TplBlock* upgrade = nullptr;
  for (const TplBlock& b : ShopBlocks())
    if (b.first == 34184) upgrade = &b;
  ASSERT_NE(upgrade, nullptr);
  const int32_t holders[] = {33000};
  blockfix::ShapedBlocks s = Shaped(std::span<const TplBlock>(upgrade, 1), holders);
  // 43 words are numbered 0 to 42, so word 43 is the first one past the end. The defaults writer
  // has to go as well, since it fills a record of 69 words and would write beyond the shortened
  // one. Both changes must be made before the block is loaded.
  for (HandlerDecl& d : s.decls)
    if (d.id == 34358) d.stateBytes = 43 * 4, d.defaultsAt = nullptr;
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  // Read after loading and before creation, so the comparison shows what initialise did to the
  // field whatever its starting value is.
  const int32_t before = tvObj_Field<int32_t>(tvGui_Object(34380), appearfield::kImageMask);
  driver.Create();
  EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(34380), appearfield::kImageMask), before);
  // The mask mode is set even though no mask was linked, so the two steps do not depend on each
  // other.
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(34380))[appearfield::kMaskMode], 1);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

TEST_F(UpgradeScreen, TheUnlockFramesCopyTheColoursTheirWord3NamesOnlyWhenBuilt) {
  testkit::ErrorCapture errors;
  driver_.Create();
  for (int32_t g : {34306, 34322, 34338}) {
    // With the defaults untouched the colours are those of 139 and 140, which shows that word 3
    // was read and that the -1 in the form did not stand in the way.
    EXPECT_EQ(Colour(g + 5), blockfix::PrototypeColour(139, 0)) << g;
    EXPECT_EQ(Colour(g + 6), blockfix::PrototypeColour(140, 0)) << g;
  }
  // The screen names the reached level's colours: they show on the next build only.
  Driver::Words(34311)[3] = 142;
  // 34311 and 34312 are the inner and outer frame of the first row, 34306 + 5 and + 6. They are
  // written as a pair because each frame reads its own word 3.
  Driver::Words(34312)[3] = 143;
  driver_.Frames(3);
  EXPECT_EQ(Colour(34311), blockfix::PrototypeColour(139, 0));
  // The second build keeps the words written above and reads them again, so the new colours appear
  // now. A screen that changes a level's colours has to write the words before it builds.
  driver_.Create();
  EXPECT_EQ(Colour(34311), blockfix::PrototypeColour(142, 0));
  EXPECT_EQ(Colour(34312), blockfix::PrototypeColour(143, 0));
  // 34327 is the inner frame of the second row, 34322 + 5, whose word 3 was not written.
  EXPECT_EQ(Colour(34327), blockfix::PrototypeColour(139, 0)) << "the other rows keep theirs";
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
