// The store page's frame and club offer cards (10703-11076), the store panels
// (11077-11397), the bundle carousel (11398-11776) and the chest list's heading
// (11777-11782): the installed catalogue against the forms their descriptions give, the
// reset's records, each block run from its rows with taps, the store's header with one
// offer card under a stub offers script, the two scrolled layers' set-up and the bands'
// heights.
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
#include "gui/scroll.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/store/store.h"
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
const TplElement kPlate90 = FramedBy(-1, 90, TplRef::kParent, 4), kGlow91 = FramedBy(-1, 91, TplRef::kParent, 20),
                 kGlow104 = FramedBy(168, 104, TplRef::kParent, 20), kInner102 = FramedBy(-1, 102, TplRef::kOwner, 4),
                 kOuter103 = FramedBy(-1, 103, TplRef::kOwner, 20), kInner139 = FramedBy(139, 102, TplRef::kParent, 4),
                 kOuter140 = FramedBy(140, 103, TplRef::kParent, 20), kLight136 = FramedBy(136, 102, TplRef::kOwner, 4),
                 kLight137 = FramedBy(137, 103, TplRef::kOwner, 20), kRowFrame = FramedBy(169, 90, TplRef::kOwner, 4),
                 kRowGlow = FramedBy(168, 91, TplRef::kOwner, 20), kArrowFrame = FramedBy(138, 110, TplRef::kOwner, 2),
                 kArrowGlow = FramedBy(168, 92, TplRef::kOwner, 10);
// The four numbers are added to the reference's x, y, width and height, so -1, -1, 2, 2 stands one
// unit outside the parent on each side and -3, -3, 6, 6 three units. The size change has to be
// twice the offset, or the frame sits off centre.
const TplElement kOutline = Fit(TplFit::kRect, TplRef::kParent, -1, -1, 2, 2),
                 kInnerFrame = Fit(TplFit::kRect, TplRef::kParent, -3, -3, 6, 6);
// Under the half-height rule the last number is not the height change itself: the change is -2
// less half the reference's height. A plate 480 high gives -2 - 240 = -242 and so a bar 238 high.
const TplElement kBarInset =
    Fit(TplFit::kRect, TplRef::kParent, 6, 6, -12, -2, TplGate::kStandard, TplHeight::kHalfReference);
// Four units out at the sides, while the height changes by 20 less half the parent's: on a plate
// of 256 x 480 the shine is 264 wide and 260 high.
const TplElement kCardShine = FramedBy(147, 105, TplRef::kParent, 4, TplHeight::kHalfReference);
// The owner gate makes this box refit when the card changes and ignore its own word 2. The label
// below has no gate named and does answer to its own word 2; the refit test depends on that
// difference.
const TplElement kPrice = Fit(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16, TplGate::kOwner);
const TplElement kLabel = TextBox(TplRef::kParent, 8, 12, -16, -24, 208, 221),
                 kButtonLabel = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220);
// Two references are at work: the mask names the parent, but the rectangle is taken unchanged from
// the grandparent.
const TplElement kPicture = Masked(TplRef::kParent, Fit(TplFit::kRect, TplRef::kGrandparent, 0, 0, 0, 0));
const TplElement kMaskParent = Masked(TplRef::kParent), kMaskGrand = Masked(TplRef::kGrandparent);
const TplElement kText226 = Text(208, 226), kText230 = Text(208, 230), kText231 = Text(208, 231);
const TplButton kCard{2436, 2449};
// Both kinds take their sizes at initialise and leave later movement to the screen's script. The
// page's 1000 is expected in word 13 of its record; the carousel gives no length here, and the
// layer test expects 2000 in its word 12.
const TplScroll kPageLayer{TplScrollKind::kKineticYInitOnly, false, 1000.0f},
    kCarouselLayer{TplScrollKind::kKineticXInitOnly};

using blockfix::Run;
// The result is grouped by id, then by offset: Plus({11077, 11184}, {3, 16}) gives 11080, 11093,
// 11187, 11200.
std::vector<int32_t> Plus(const std::vector<int32_t>& ids, std::initializer_list<int32_t> offsets) {
  std::vector<int32_t> out;
  for (int32_t id : ids)
    for (int32_t o : offsets) out.push_back(id + o);
  return out;
}
// Takes its first list by value so that the shared constants passed in stay as they are. It
// neither sorts nor drops repeats, so an id given twice would be listed twice.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Six cards of 60 ids, 10717 to 11017; the last ends at 11076, exactly where the block does.
const std::vector<int32_t> kCards = Run(10717, 60, 6);
// Panels at 11077, 11184 and 11291; the last one's 107 ids end at 11397.
const std::vector<int32_t> kPanels = Run(11077, 107, 3);
// Pages at 11423, 11541 and 11659, the last ending at 11776. The ids from 11398 to 11422 before
// them hold the arrows and the frame around the pages.
const std::vector<int32_t> kPages = Run(11423, 118, 3);
// Each panel has six rows 11 ids apart, the first of them `first` ids into the panel. Panel 11077
// with first 23 gives 11100, 11111 and so on to 11155.
std::vector<int32_t> ContentRows(const std::vector<int32_t>& panels, int32_t first) {
  std::vector<int32_t> out;
  for (int32_t p : panels)
    for (int32_t k = 0; k < 6; ++k) out.push_back(p + first + 11 * k);
  return out;
}
// Eighteen rows in each list. Only the offset of the first row differs, 23 in a panel and 17 in a
// page; the parts inside a row keep the same offsets in both.
const std::vector<int32_t> kPanelRows = ContentRows(kPanels, 23), kPageRows = ContentRows(kPages, 17);
const std::vector<int32_t> kAllRows = Join(kPanelRows, kPageRows);
// The large buttons: the panels' at +99, the pages' buy buttons at +110.
const std::vector<int32_t> kLarge = Join(Plus(kPanels, {99}), Plus(kPages, {110}));

using Form = blockfix::ListedForm;
// What one stretch of the catalogue should hold, with both end ids included. The handler count is
// written separately from the forms, so an id left out of both the forms and the catalogue still
// shows up as a wrong total.
struct Block {
  const char* name;
  int32_t first, last;
  size_t handlers;  // as the descriptions count them
  std::vector<Form> forms;
  std::vector<blockfix::CopyGroup> groups;
};

// Each form pairs a kind and a parameter block with the ids that should use it. The blocks are
// pointed to, not copied, so they have to be constants that outlive the returned vectors.
std::vector<Block> Blocks() {
  // Content rows: the same seven handlers in the panels and the pages.
  const std::vector<Form> rows = {
      {TplKind::kButton, &kCard, Plus(kAllRows, {2})},        {TplKind::kPress, &kDimmed, Plus(kAllRows, {3})},
      {TplKind::kElement, &kRowFrame, Plus(kAllRows, {5})},   {TplKind::kElement, &kRowGlow, Plus(kAllRows, {6})},
      {TplKind::kElement, &kText221, Plus(kAllRows, {9, 10})},
  };
  // One panel comes to 62 handlers: 20 of its own, plus six rows of seven. The row button's face
  // at +4 is listed here and the other six parts of a row come from `rows`.
  std::vector<Form> panels = {
      {TplKind::kButton, &kGroup, kPanels},
      {TplKind::kButton, &kPush, Plus(kPanels, {99})},
      {TplKind::kPress, &kFace, Join(Plus(kPanelRows, {4}), Plus(kPanels, {101}))},
      {TplKind::kPress, &kSpring, Plus(kPanels, {100})},
      {TplKind::kElement, &kPlate90, Plus(kPanels, {3, 16})},
      {TplKind::kElement, &kPicture, Plus(kPanels, {4})},
      {TplKind::kElement, &kGlow91, Plus(kPanels, {5})},
      {TplKind::kElement, &kText230, Plus(kPanels, {7, 13, 21, 92})},
      {TplKind::kElement, &kText231, Plus(kPanels, {12})},
      {TplKind::kElement, &kMaskGrand, Plus(kPanels, {18})},
      {TplKind::kElement, &kGlow104, Plus(kPanels, {19})},
      {TplKind::kElement, &kText226, Plus(kPanels, {97})},
      {TplKind::kElement, &kLight136, Plus(kPanels, {103})},
      {TplKind::kElement, &kLight137, Plus(kPanels, {104})},
      {TplKind::kElement, &kShine, Plus(kPanels, {105})},
      {TplKind::kElement, &kButtonLabel, Plus(kPanels, {106})},
  };
  // The total of 200 is 14 outside the pages (five for each of two arrows, then 11418, 11420,
  // 11421 and 11422) plus three pages of 62.
  std::vector<Form> carousel = {
      {TplKind::kButton, &kPush, Join({11401, 11410, 11420}, Plus(kPages, {110}))},
      {TplKind::kButton, &kGroup, Join({11422}, Plus(kPages, {2}))},
      {TplKind::kPress, &kFace, Join({11402, 11411}, Join(Plus(kPageRows, {4}), Plus(kPages, {112})))},
      {TplKind::kElement, &kArrowFrame, {11404, 11413}},
      {TplKind::kElement, &kArrowGlow, {11405, 11414}},
      {TplKind::kElement, &kShine, Join({11406, 11415}, Plus(kPages, {116}))},
      {TplKind::kElement, &kEmpty, {11418}},
      {TplKind::kScroll, &kCarouselLayer, {11421}},
      {TplKind::kPress, &kSpring, Plus(kPages, {111})},
      {TplKind::kElement, &kPlate90, Plus(kPages, {5, 10})},
      {TplKind::kElement, &kPicture, Plus(kPages, {6})},
      {TplKind::kElement, &kGlow91, Plus(kPages, {7})},
      {TplKind::kElement, &kMaskGrand, Plus(kPages, {12})},
      {TplKind::kElement, &kGlow104, Plus(kPages, {13})},
      {TplKind::kElement, &kText230, Plus(kPages, {15, 86, 88, 93})},
      {TplKind::kElement, &kText226, Plus(kPages, {100})},
      {TplKind::kElement, &kText231, Plus(kPages, {101})},
      {TplKind::kElement, &kLight136, Plus(kPages, {114})},
      {TplKind::kElement, &kLight137, Plus(kPages, {115})},
      {TplKind::kElement, &kButtonLabel, Plus(kPages, {117})},
  };
  // The shared row forms name ids from two blocks, but each block is checked over its own range,
  // so every form is split into two with the same kind and parameters.
  for (Form f : rows) {
    Form p = f, c = f;
    p.ids.clear(), c.ids.clear();
    // 11398 is the carousel's first id, so row button 11102 goes to the panels and 11442 to the
    // carousel.
    for (int32_t id : f.ids) (id < 11398 ? p : c).ids.push_back(id);
    panels.push_back(p);
    carousel.push_back(c);
  }
  // The number that closes a copy group is not the step between its copies: the arrows start nine
  // ids apart, at 11401 and 11410, yet their group says 6, which reaches the shine at 11406.
  return {
      {"store header and offer rows",
       10703,
       11076,
       7 + 6 * 23,
       {{TplKind::kButton, &kGroup, {10703, 10716}},
        {TplKind::kButton, &kBack, {10704}},
        {TplKind::kButton, &kPush, {10708}},
        {TplKind::kScroll, &kPageLayer, {10709}},
        {TplKind::kElement, &kEmpty, Join({10713, 10715}, Plus(kCards, {31, 42, 58}))},
        {TplKind::kButton, &kCard, Plus(kCards, {2})},
        {TplKind::kPress, &kDimmed, Plus(kCards, {3})},
        {TplKind::kPress, &kFace, Plus(kCards, {4})},
        {TplKind::kElement, &kPlate90, Plus(kCards, {9})},
        {TplKind::kElement, &kGlow91, Plus(kCards, {10})},
        {TplKind::kElement, &kLabel, Plus(kCards, {11})},
        {TplKind::kElement, &kInner102, Plus(kCards, {13})},
        {TplKind::kElement, &kOuter103, Plus(kCards, {14})},
        {TplKind::kElement, &kMaskParent, Plus(kCards, {17})},
        {TplKind::kElement, &kText208, Plus(kCards, {19, 59})},
        {TplKind::kElement, &kOutline, Plus(kCards, {23, 24})},
        {TplKind::kElement, &kBarInset, Plus(kCards, {29})},
        {TplKind::kElement, &kInnerFrame, Plus(kCards, {30})},
        {TplKind::kElement, &kText221, Plus(kCards, {40})},
        {TplKind::kElement, &kInner139, Plus(kCards, {49})},
        {TplKind::kElement, &kOuter140, Plus(kCards, {50})},
        {TplKind::kElement, &kCardShine, Plus(kCards, {51})},
        {TplKind::kElement, &kPrice, Plus(kCards, {52})}},
       {{"offer cards", kCards, 60}}},
      {"store panels", 11077, 11397, 3 * 62, panels, {{"panels", kPanels, 107}, {"content rows", kPanelRows, 11}}},
      {"bundle carousel",
       11398,
       11776,
       200,
       carousel,
       {{"pages", kPages, 118}, {"content rows", kPageRows, 11}, {"arrows", {11401, 11410}, 6}}},
      {"chest list heading",
       11777,
       11782,
       3,
       {{TplKind::kElement, &kEmpty, {11779, 11781}}, {TplKind::kButton, &kGroup, {11782}}},
       {}},
  };
}

// The log is captured before the catalogue is built, because a refused table is reported while
// building and would otherwise show only as missing handlers.
TEST(StorePageTables, TheCatalogueHoldsEachPartsFormsOnceWithIdenticalCopies) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused")) << "no table and no stand-in holds one of these ids twice";
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    // Three comparisons work together: the report covers the forms and copy groups, handlers
    // against listed catches an extra handler inside the range, and listed against the hand count
    // catches a slip in the forms above.
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block.first, block.last, block.forms, block.groups);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    EXPECT_EQ(check.handlers, check.listed) << "no handler beyond the forms";
    EXPECT_EQ(check.listed, block.handlers);
  }
}

// ---- The reset: the records ---------------------------------------------------------------
std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  // Runs one declaration's own defaults function on a fresh block, with no tables installed, so
  // the result is just what a reset writes for that id.
  for (const HandlerDecl& d : all) {
    if (d.id != id) continue;
    // The declaration gives its size in bytes and the block is in 32-bit words. It starts as
    // zeros, so a word the defaults leave alone reads as 0 in the comparison.
    std::vector<int32_t> block(d.stateBytes / 4, 0);
    if (d.defaultsAt) d.defaultsAt(block.data(), id, d.defaultsData);
    return block;
  }
  // An id with no declaration gives an empty vector, which cannot equal any of the expected
  // records, so a missing record fails its test.
  return {};
}

TEST(StorePageTables, TheResetGivesEveryRecordItsDefaults) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // The club card record as the offers' table lists it: word -> offset from the card.
  const std::map<int32_t, int32_t> card = {
      {29, 2},  {32, 5},  {33, 53}, {34, 20}, {35, 41}, {36, 43}, {37, 44}, {38, 46}, {39, 19}, {40, 11}, {41, 58},
      {42, 40}, {43, 13}, {44, 14}, {46, 16}, {47, 25}, {49, 30}, {50, 34}, {51, 35}, {54, 21}, {55, 22}, {56, 26},
      {57, 27}, {58, 28}, {59, 31}, {60, 32}, {61, 38}, {62, 12}, {63, 39}, {64, 37}, {65, 33}, {66, 59}, {67, 52}};
  for (int32_t r : kCards) {
    // A card record has 69 words. Those not in the map must stay 0, as word 45 does, apart from -1
    // in word 0 and 1 in word 68. For card 10777, word 29 is 10779 and word 67 is 10829.
    std::vector<int32_t> want(69, 0);
    want[0] = -1;
    want[68] = 1;
    for (const auto& [word, offset] : card) want[static_cast<size_t>(word)] = r + offset;
    EXPECT_EQ(ResetBlock(all, r), want) << r;
  }
  for (int32_t s : kAllRows) {
    // Row 11100 should give -1, 11102, 11109, 11110, 0, 11108, 11105 and three zeros: 11102 is its
    // button, 11109 and 11110 its two texts and 11105 its frame.
    const std::vector<int32_t> want = {-1, s + 2, s + 9, s + 10, 0, s + 8, s + 5, 0, 0, 0};
    EXPECT_EQ(ResetBlock(all, s), want) << s;
  }
  // The offer panel record: 25 words, six content words and the refill flag after them.
  for (int32_t b : kPages) {
    // Word 0 is -1 and the next 17 are ids of the page's own parts; word 10 of page 11423, for
    // example, is its buy button 11533. The last seven words start at 0.
    const std::vector<int32_t> want = {-1,      b + 16, b + 6,   b + 100, b + 101, b + 15, b + 88, b + 93, b + 86,
                                       b + 117, b + 110, b + 96, b + 102, b + 104, b + 107, b + 95, b + 108, b + 91,
                                       0,       0,      0,       0,       0,       0,      0};
    EXPECT_EQ(ResetBlock(all, b), want) << b;
  }
  // The scrolled layers start at rest: word 2 and nothing else.
  for (int32_t layer : {10709, 11421}) {
    // 39 words: three in front, then the scroll state, which the stub script further down also
    // reads from word 3. No size is among the defaults; the sizes arrive at initialise.
    std::vector<int32_t> want(39, 0);
    want[2] = 1;
    EXPECT_EQ(ResetBlock(all, layer), want) << layer;
  }
}

// ---- Each block from its rows ----------------------------------------------------------------
TEST(StorePageTables, EachBlockRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  // A block counts only if it lies wholly inside the range, so the store's other blocks are passed
  // over.
  std::vector<TplBlock> blocks;
  for (const TplBlock& b : StoreBlocks())
    if (b.first >= 10703 && b.last <= 11782) blocks.push_back(b);
  // Stops the test here if a block is missing or split, since the loop below would otherwise just
  // run fewer rounds and still pass.
  ASSERT_EQ(blocks.size(), 4u);
  for (const TplBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    const TplBlock one[] = {b};
    // A made-up holder whose id lies below the tested range, so it cannot collide with an object
    // of the block.
    const int32_t holders[] = {10000};
    blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
    ASSERT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0]);
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    // With no button in the round there would be nothing to click and the click check would pass
    // without testing anything.
    ASSERT_FALSE(round.buttons.empty());
    EXPECT_EQ(blockfix::ClickFaults(round, false), "");
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// ---- The header and one offer card under a stub offers script ----------------------------------
const HandlerDecl* DeclOf(std::span<const HandlerDecl> all, int32_t id) {
  // Gives the first match as a pointer into the caller's span, so it is good only while the
  // catalogue behind that span is. An unknown id gives nullptr.
  for (const HandlerDecl& d : all)
    if (d.id == id) return &d;
  return nullptr;
}
// The position is stored as consecutive floats with x first, so y lies four bytes further on.
float Y(int32_t node) { return tvObj_Field<float>(tvGui_Object(node), objfield::kXformPosition + 4); }

// Loads the store header and the first card, 10717, with their real catalogue handlers. The hook
// set in SetUp stands in for the offers script, and tests steer it through sizeCard_ and dimmed_
// instead of replacing it, unless they need a one-off write.
class OfferCard : public ::testing::Test {
 protected:
  // From kNode on, the card's ids are 10717 plus the offsets used in the forms: label +11, inset
  // bar +29, shine +51, price +52. The plate, +8, has no form of its own and serves as the others'
  // reference.
  static constexpr int32_t kHolder = 10000, kPanel = 10703, kDrag = 10708, kLayer = 10709, kContainer = 10716,
                           kRow = 10717, kNode = 10718, kButton = 10719, kSpring = 10720, kFace = 10721, kPlate = 10725,
                           kLabel = 10728, kInset = 10746, kShine = 10768, kPriceText = 10769;
  void SetUp() override {
    all_ = GameCatalogue_Build({});
    rows_ = {
        {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
        {.id = kPanel, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
        {.id = 10704, .type = kObjTouch, .parent = kPanel, .role = Role::kButton, .rect = {1900, 0, 100, 100}},
        {.id = kDrag, .type = kObjTouch, .parent = kPanel, .role = Role::kButton, .rect = {0, 0, 640, 1136}},
        {.id = kLayer, .type = kObjTransform, .parent = kDrag, .role = Role::kElement},
        {.id = 10713, .type = kObjText, .parent = kLayer, .role = Role::kElement},
        {.id = 10715, .type = kObjText, .parent = kLayer, .role = Role::kElement},
        {.id = kContainer, .type = kObjTouch, .parent = kLayer, .role = Role::kButton, .rect = {0, 0, 1, 1}},
        {.id = kRow, .type = kObjTransform, .parent = kContainer},
        {.id = kNode, .type = kObjTransform, .parent = kRow},
        {.id = kButton, .type = kObjTouch, .parent = kNode, .role = Role::kButton, .rect = {400, 600, 100, 100}},
        {.id = kSpring, .type = kObjTransform, .parent = kButton, .role = Role::kElement},
        {.id = kFace, .type = kObjMaterial, .parent = kSpring, .role = Role::kElement},
        {.id = kPlate, .type = kObjImage, .parent = kButton, .rect = {100, 100, 100, 100}},
    };
    // The holder gets a plain group button handler so that the panel has a button above it; the
    // rest of the declarations come from the catalogue.
    std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4}};
    for (const HandlerDecl& d : blockfix::DeclsIn(all_, 10703, 10716)) decls.push_back(d);
    for (const HandlerDecl& d : blockfix::DeclsIn(all_, kRow, kRow + 59)) {
      decls.push_back(d);
      // Parts up to kFace already have a row above, and a declaration with no function is only a
      // record, so neither needs an object here. The other parts hang under the plate, which makes
      // the plate their parent and the card button their owner.
      if (d.id <= kFace || d.fn == nullptr) continue;
      // These ids carry text or empty forms and are made as text objects; the remaining ones
      // become images.
      const bool text = d.id == kLabel || d.id == kPriceText || d.id == 10736 || d.id == 10748 || d.id == 10757 ||
                        d.id == 10759 || d.id == 10775 || d.id == 10776;
      rows_.push_back({.id = d.id, .type = static_cast<uint8_t>(text ? kObjText : kObjImage), .parent = kPlate,
                       .role = Role::kElement, .rect = {0, 0, 10, 10}});
    }
    ASSERT_TRUE(driver_.LoadBlock(rows_, decls));
    // The stub offers script: the card 256 x 480, its plate the same, and the page's layer
    // dragged by the store screen's two calls.
    driver_.SetBetween([this] {
      // The sizes are written again each frame while sizeCard_ is set, so a test that resizes the
      // plate has to clear the flag first or the hook undoes its change.
      if (sizeCard_) {
        for (int32_t id : {kButton, kPlate}) tvPlace_SetWidth(id, 256.0f), tvPlace_SetHeight(id, 480.0f);
      }
      Driver::Words(kButton)[kBtnBlocked] = dimmed_;
      int32_t* w = Driver::Words(kLayer);
      // The first three words belong to the handler, so the scroll state starts at word 3.
      auto* s = reinterpret_cast<ScrollState*>(w + 3);
      // The drag area's touch is read once and handed to both calls, so the two see the same
      // answer within a frame. They differ only in the last argument, 0 and then 1.
      const int32_t held = tvButton_HasDragTouch(kDrag, 1);
      tvScroll_UpdateY(kLayer, kDrag, s, held, held, 0);
      tvScroll_UpdateY(kLayer, kDrag, s, held, held, 1);
    });
  }
  std::span<const HandlerDecl> all_;
  std::vector<ObjectRow> rows_;
  Driver driver_;
  bool sizeCard_ = true;
  // Copied as it stands into the button's blocked word, so a test can try values other than 0 and
  // 1.
  int32_t dimmed_ = 0;
};

TEST_F(OfferCard, FramesFollowTheCardWhileTheLayerIsDragged) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(3);
  // Under a plate 480 high: dh -242 (6, 6, -12) and -220 (-4, -4, 8).
  EXPECT_EQ(tvPlace_Height(kInset), 480.0f - 242.0f);
  EXPECT_EQ(tvPlace_Width(kInset), 256.0f - 12.0f);
  EXPECT_EQ(tvPlace_Height(kShine), 480.0f - 220.0f);
  EXPECT_EQ(tvPlace_Width(kShine), 256.0f + 8.0f);
  EXPECT_EQ(tvPlace_Width(kPriceText), 256.0f - 16.0f);
  const float before = Y(kLayer);
  // The drag moves the layer and with it the card, but not the card's size, so the two heights
  // checked afterwards must still be 238 and 260.
  driver_.Drag(kDrag, 0, -300, 10);
  driver_.Frames(5);
  EXPECT_NE(Y(kLayer), before) << "the store's calls move the layer";
  EXPECT_EQ(tvPlace_Height(kInset), 238.0f);
  EXPECT_EQ(tvPlace_Height(kShine), 260.0f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

TEST_F(OfferCard, TheSpringsFirstChildDimsWhileTheCardLooksDisabled) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(2);
  EXPECT_FLOAT_EQ(tvObj_GetLayerD(kFace, 0), 1.0f);
  dimmed_ = 1;
  // One frame is enough in both directions, so the dimming is a switch and not a fade.
  driver_.Frames(1);
  EXPECT_NEAR(tvObj_GetLayerD(kFace, 0), 128.0f / 255.0f, 1e-6f);
  dimmed_ = 7;  // any non-zero word
  driver_.Frames(1);
  EXPECT_NEAR(tvObj_GetLayerD(kFace, 0), 128.0f / 255.0f, 1e-6f);
  dimmed_ = 0;
  driver_.Frames(1);
  EXPECT_FLOAT_EQ(tvObj_GetLayerD(kFace, 0), 1.0f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// The steps build on each other in one run: each opens a single gate and leaves the sizes that the
// next step starts from.
TEST_F(OfferCard, ThePriceRefitsOnlyWhenTheCardChangesAndAHiddenRowRefitsWhenShown) {
  testkit::ErrorCapture errors;
  driver_.Create();
  driver_.Frames(3);
  // From here the plate keeps the size the test gives it. The price still holds 256 - 16 = 240
  // from the first three frames.
  sizeCard_ = false;
  // A plate that shrinks with the card unchanged moves nothing.
  tvPlace_SetHeight(kPlate, 300.0f);
  tvPlace_SetWidth(kPlate, 200.0f);
  driver_.Frames(2);
  EXPECT_EQ(tvPlace_Width(kPriceText), 240.0f);
  EXPECT_EQ(tvPlace_Height(kInset), 238.0f);
  // Its own word 2 opens the label's gate, not the price's.
  bool once = true;
  // The flag limits the write to one frame, so a refit seen afterwards comes from this one mark.
  driver_.SetBetween([&] {
    if (!once) return;
    once = false;
    Driver::Words(kPriceText)[2] = 1;
    Driver::Words(kLabel)[2] = 1;
  });
  driver_.Frames(1);
  EXPECT_EQ(tvPlace_Width(kPriceText), 240.0f) << "the price ignores its own word 2";
  // The label did refit, to 184, in the same frame, so the price stayed at 240 because of its gate
  // and not because nothing ran.
  EXPECT_EQ(tvPlace_Width(kLabel), 200.0f - 16.0f);
  // Owner word 10 (the offers script's refill marks it so, as does showing the card).
  once = true;
  driver_.SetBetween([&] {
    if (!once) return;
    once = false;
    Driver::Words(kButton)[kBtnChanged] = 1;
  });
  driver_.Frames(1);
  EXPECT_EQ(tvPlace_Width(kPriceText), 200.0f - 16.0f);
  // Owner word 28: the card's area moved.
  driver_.SetBetween([] {});
  tvPlace_SetWidth(kPlate, 180.0f);
  // The button's new width is what moves the owner's area. The price still measures the plate, so
  // it becomes 180 - 16 = 164 and not 120 - 16.
  tvPlace_SetWidth(kButton, 120.0f);
  driver_.Frames(2);
  EXPECT_EQ(tvPlace_Width(kPriceText), 180.0f - 16.0f);
  // Hidden, resized, shown again: the row refits on the frame it shows.
  tvObj_Show(kRow, 0.0f);
  // Lets the hidden state take effect before the plate is resized, so the new size is met only
  // while the row is out of sight.
  driver_.Frames(2);
  tvPlace_SetHeight(kPlate, 400.0f);
  tvPlace_SetWidth(kPlate, 256.0f);
  driver_.Frames(2);
  tvObj_Show(kRow, 1.0f);
  driver_.Frames(1);
  // A plate 400 high gives -2 - 200 = -202, so the bar is 198 high.
  EXPECT_EQ(tvPlace_Height(kInset), 400.0f - 202.0f);
  EXPECT_EQ(tvPlace_Width(kPriceText), 256.0f - 16.0f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// ---- The scrolled layers: set up once from their drag areas ---------------------------------
TEST(StorePageTables, TheLayersTakeTheirDragAreasSizeAtInitialiseOnly) {
  testkit::ErrorCapture errors;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  const struct {
    const char* what;
    // Factors on the drag areas' sizes, not sizes: 1 keeps 640 x 1136 and 1920 x 600, and 0 makes
    // all four sides 0.
    float width, height;
  } cases[] = {{"drag areas 640 x 1136 and 1920 x 600", 1, 1}, {"drag areas of size 0", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int32_t kHolder = 10000;
    const float pw = 640 * c.width, ph = 1136 * c.height, cw = 1920 * c.width, ch = 600 * c.height;
    const std::vector<ObjectRow> rows = {
        {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
        {.id = 10708, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {0, 0, pw, ph}},
        {.id = 10709, .type = kObjTransform, .parent = 10708, .role = Role::kElement},
        {.id = 11420, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {0, 0, cw, ch}},
        {.id = 11421, .type = kObjTransform, .parent = 11420, .role = Role::kElement},
    };
    std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4}};
    for (int32_t id : {10708, 10709, 11420, 11421}) decls.push_back(*DeclOf(all, id));
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(rows, decls));
    driver.Create();
    // Reads the words as floats and keeps them by word number, so a mismatch prints which word is
    // wrong.
    auto words = [](int32_t layer) {
      std::map<int32_t, float> out;
      for (int32_t w : {3, 4, 9, 10, 12, 13, 15, 16}) out[w] = Driver::Float(layer, w);
      return out;
    };
    // Words 3 and 4 are swapped between the vertical page and the horizontal carousel. Words 9 and
    // 10 take the drag area's size. Of 12 and 13, the one along the movement is fixed, 1000 or
    // 2000, and the other follows the area: 640 for the page, 600 for the carousel.
    const std::map<int32_t, float> page = {{3, 0}, {4, 1}, {9, pw}, {10, ph}, {12, pw}, {13, 1000}, {15, 0}, {16, 0}};
    const std::map<int32_t, float> carousel = {{3, 1},      {4, 0},  {9, cw},   {10, ch},
                                               {12, 2000}, {13, ch}, {15, 100}, {16, 0}};
    EXPECT_EQ(words(10709), page);
    EXPECT_EQ(words(11421), carousel);
    // Later sizes reach them only through the store's own writes.
    tvPlace_SetWidth(10708, 300.0f);
    tvPlace_SetHeight(11420, 77.0f);
    // No script calls the scroll update in this test, so even real drags must leave the eight
    // words as they were.
    driver.Drag(11420, -200, 0, 5);
    driver.Drag(10708, 0, -200, 5);
    driver.Frames(3);
    EXPECT_EQ(words(10709), page);
    EXPECT_EQ(words(11421), carousel);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// ---- The bands over the large buttons and arrows: dh = trunc(20 - owner height / 2) ------------
TEST(StorePageTables, BandsTakeHalfTheirOwnersHeightPlusTwenty) {
  testkit::ErrorCapture errors;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // The owners are the two arrows, a page's buy button (11533 = 11423 + 110) and a panel's large
  // button (11176 = 11077 + 99).
  const struct {
    int32_t band, owner;
    // The change is cut toward zero, which matters at odd heights: 41 gives 20 - 20.5 = -0.5 and
    // so 0, and 45 gives -2.5 and so -2. Rounding down would give -1 and -3.
    float height, grows;  // worked by hand
  } cases[] = {
      {11406, 11401, 41, 0},   {11406, 11401, 45, -2},  {11406, 11401, 40, 0},  {11406, 11401, 0, 20},
      {11415, 11410, 45, -2},  {11539, 11533, 41, 0},   {11182, 11176, 100, -30}, {11182, 11176, 101, -30},
      {11182, 11176, 30, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.band) + " at " + std::to_string(c.height));
    constexpr int32_t kHolder = 10000;
    const std::vector<ObjectRow> rows = {
        {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
        {.id = c.owner, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {100, 100, 300, c.height}},
        {.id = c.band, .type = kObjImage, .parent = c.owner, .role = Role::kElement},
    };
    const HandlerDecl* band = DeclOf(all, c.band);
    const HandlerDecl* owner = DeclOf(all, c.owner);
    ASSERT_NE(band, nullptr);
    ASSERT_NE(owner, nullptr);
    const std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4}, *owner, *band};
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(rows, decls));
    driver.Create();
    driver.Frames(2);
    EXPECT_EQ(tvPlace_Height(c.band), c.height + c.grows);
    // The width has no half rule: 300 plus four units on either side.
    EXPECT_EQ(tvPlace_Width(c.band), 308.0f);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
