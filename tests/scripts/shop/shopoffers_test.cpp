// The bundle offer pop-up (30429-30554), the golden shot screen with its prize ladder
// (30709-31014) and the golden shot pop-up (34423-34454): the installed catalogue against
// the forms their descriptions give, under the names their blocks cite; the content rows'
// item card records after a reset; each block run from its rows with taps; and the few
// elements whose own numbers matter (the rays' fixed mask, the small spring, the pictures
// that cover their grandparents).
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/probes.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;
using namespace blockfix::described;

// ---- The forms as the descriptions state them, written here and not taken from the tables ----
// A text box inset d1 across and d2 down inside the owner.
TplElement InsetText(int16_t d1, int16_t d2, int16_t style, int16_t colours) {
  // The size shrinks by twice the inset, so the margin is equal on both sides: d1 = 20 and d2 = 10
  // give -40 and -20. The products are computed as int, hence the casts back to int16_t.
  return TextBox(TplRef::kOwner, d1, d2, static_cast<int16_t>(-2 * d1), static_cast<int16_t>(-2 * d2), style, colours);
}
// Masked by its parent, fitted to its grandparent with no margins.
TplElement Picture(TplPass pass) {
  // Mask and size come from different ancestors: the parent clips the picture while the
  // grandparent sets its rectangle, so the picture can be larger than what shows.
  TplElement e = Masked(TplRef::kParent, Fit(TplFit::kRect, TplRef::kGrandparent, 0, 0, 0, 0));
  // The pass is the only thing that tells the two pictures apart: 30434 takes kUpdate and 34428
  // takes kEveryPass.
  e.layout.pass = pass;
  return e;
}

// Spelled out with four numbers because only the last one is non-zero; the one-margin form used
// below can't state that.
const TplElement kTopFrame = Framed(-1, 90, TplRef::kParent, 0, 0, 0, -4);  // the bundle's top frame
// These frames are measured from the parent. The reference is part of the form, so kFrame90 here
// and kOwner90 below stay separate records although their numbers agree.
const TplElement kFrame90 = FramedBy(-1, 90, TplRef::kParent, 4), kFrame91 = FramedBy(-1, 91, TplRef::kParent, 20),
                 kGlow168 = FramedBy(168, 91, TplRef::kParent, 20),
                 kGlow104 = FramedBy(168, 104, TplRef::kParent, 20), kFrame167 = FramedBy(167, 90, TplRef::kParent, 4);
// Frames round the owner come in pairs, the inner one with margin 4 and the outer one with margin
// 20.
const TplElement kRowInner = FramedBy(169, 90, TplRef::kOwner, 4), kRowOuter = FramedBy(168, 91, TplRef::kOwner, 20),
                 kOwner90 = FramedBy(-1, 90, TplRef::kOwner, 4), kOwner102 = FramedBy(-1, 102, TplRef::kOwner, 4),
                 kOwner103 = FramedBy(-1, 103, TplRef::kOwner, 20), kInner136 = FramedBy(136, 102, TplRef::kOwner, 4),
                 kOuter137 = FramedBy(137, 103, TplRef::kOwner, 20), kInner139 = FramedBy(139, 102, TplRef::kOwner, 4),
                 kOuter140 = FramedBy(140, 103, TplRef::kOwner, 20), kInner144 = FramedBy(144, 102, TplRef::kOwner, 4),
                 kOuter145 = FramedBy(145, 103, TplRef::kOwner, 20);
const TplElement kText230 = Text(208, 230), kText226 = Text(208, 226), kText231 = Text(208, 231),
                 kText220 = Text(208, 220), kText209 = Text(209, -1), kText237 = Text(209, 237);
// With the insets doubled by InsetText, the first three shrink by 40 and 20, the pack label by 32
// both ways.
const TplElement kPrice = InsetText(20, 10, 208, 220), kHelpLabel = InsetText(20, 10, 208, -1),
                 kPlayLabel = InsetText(20, 10, 208, 221), kPackLabel = InsetText(16, 16, 208, 220);
// kMaskGrand depends on where the element hangs; kMaskWindow names object 30743 itself, so moving
// the element in the tree leaves its mask alone.
const TplElement kMaskGrand = Masked({TplRef::kGrandparent, 0}), kMaskWindow = Masked({TplRef::kFixed, 30743});
const TplElement kPictureUpdate = Picture(TplPass::kUpdate), kPictureEveryPass = Picture(TplPass::kEveryPass);
// All three follow the parent. For a parent 100 wide the plate is 92 wide and starts 4 in, the rim
// is 104 wide and starts 2 outside, and the name is 68 wide and starts 16 in.
const TplElement kRowPlate = Fit(TplFit::kRect, TplRef::kParent, 4, 4, -8, -8),
                 kRowRim = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4),
                 kRowName = Fit(TplFit::kTextBox, TplRef::kParent, 16, 16, -32, -32);
const TplButton kPushSound{2433, 2449}, kListSound{2436, 2449};
// Resting scale first, held scale second. Only 30970 uses this record; the other scale springs
// listed below share kSpring.
const TplPress kSpring105{TplPressKind::kSpringScale, 1.0f, 1.05f};

// Gives, for each base in turn, count ids starting at base + offset and stride apart. With the
// default count of 1 it only shifts each base by the offset.
std::vector<int32_t> Ids(std::initializer_list<int32_t> bases, int32_t offset, int32_t count = 1, int32_t stride = 0) {
  std::vector<int32_t> ids;
  for (int32_t b : bases)
    for (int32_t k = 0; k < count; ++k) ids.push_back(b + offset + stride * k);
  return ids;
}
// The same part of all six content rows, which start 11 ids apart: Rows(2) is 30447, 30458 and so
// on up to 30502.
std::vector<int32_t> Rows(int32_t offset) { return Ids({30445}, offset, 6, 11); }
// The same part of all ten ladder rows, which start 21 ids apart: Ladder(7) runs from 30760 to
// 30949.
std::vector<int32_t> Ladder(int32_t offset) { return Ids({30753}, offset, 10, 21); }
// Takes a by value and appends to that copy. The first id of a stays in front, which matters
// because the front id labels the form in the checker.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A form with the name and variant its block cites.
struct NamedForm {
  // Name and variant are looked up together in the family of the enclosing block; an empty variant
  // is a lookup key like any other.
  const char* name;
  const char* variant;
  TplKind kind;
  // Not owned, and its type is erased: kind must match the struct it points at. It refers to
  // constants that outlive every test.
  const void* record;
  // Must not be empty, as the test reads the front id.
  std::vector<int32_t> ids;
};
struct Block {
  const char* name;
  int16_t family;
  // Both ends belong to the block: 30554, the last id of the bundle, carries the price label.
  int32_t first, last;
  // Written as a sum, apart from the lists, so that an id dropped from or added to a list shows
  // up. For the bundle, 14 single elements, 7 in each of 6 rows and 13 for the two buttons make
  // 69.
  size_t handlers;  // as the description counts them
  std::vector<NamedForm> forms;
  // Runs of ids that repeat the same forms. The last number fits the length of one copy: 2 for the
  // spring and face at 34439 and 34440, 1 for a lone shine.
  std::vector<blockfix::CopyGroup> groups;
};

// When a form's ids change, the block's handler sum has to change with them. In the ladder,
// offsets 1, 2, 7, 11, 13, 14, 15 and 17 are the 8 handlers of a row, three of them springs.
std::vector<Block> Blocks() {
  return {
      {"bundle offer pop-up",
       221,
       30429,
       30554,
       14 + 6 * 7 + 13,
       {{"ButtonElement", "", TplKind::kButton, &kGroup, {30429}},
        {"FramedElement", "", TplKind::kElement, &kTopFrame, {30432}},
        {"FramedElement", "", TplKind::kElement, &kFrame90, {30433, 30438}},
        {"FramedElement", "", TplKind::kElement, &kFrame91, {30435}},
        {"FramedElement", "", TplKind::kElement, &kGlow104, {30441}},
        {"LinkedImage", "fitted", TplKind::kElement, &kPictureUpdate, {30434}},
        {"LinkedImage", "", TplKind::kElement, &kMaskGrand, {30440}},
        {"StyledText", "", TplKind::kElement, &kText230, {30443, 30514, 30516, 30521}},
        {"StyledText", "", TplKind::kElement, &kText226, {30528}},
        {"StyledText", "", TplKind::kElement, &kText231, {30529}},
        {"ButtonElement", "", TplKind::kButton, &kListSound, Rows(2)},
        {"DimmedPressSpring", "", TplKind::kPress, &kDimmed, Rows(3)},
        {"ButtonFace", "plain", TplKind::kPress, &kFace, Join(Rows(4), {30540, 30549})},
        {"FramedElement", "", TplKind::kElement, &kRowInner, Rows(5)},
        {"FramedElement", "", TplKind::kElement, &kRowOuter, Rows(6)},
        {"StyledText", "", TplKind::kElement, &kText221, Join(Rows(9), Rows(10))},
        {"ButtonElement", "", TplKind::kButton, &kBack, {30538}},
        {"ButtonElement", "", TplKind::kButton, &kPush, {30547}},
        {"PressSpring", "scale", TplKind::kPress, &kSpring, {30539, 30548}},
        {"FramedElement", "", TplKind::kElement, &kInner144, {30542}},
        {"FramedElement", "", TplKind::kElement, &kOuter145, {30543}},
        {"FramedElement", "", TplKind::kElement, &kInner136, {30551}},
        {"FramedElement", "", TplKind::kElement, &kOuter137, {30552}},
        {"FramedElement", "", TplKind::kElement, &kShine, {30544, 30553}},
        {"FittedText", "", TplKind::kElement, &kPrice, {30554}}},
       {{"content rows", Ids({30445}, 0, 6, 11), 11}}},
      {"golden shot screen and prize ladder",
       221,
       30709,
       31014,
       62 + 10 * 8,
       {{"ButtonElement", "", TplKind::kButton, &kGroup, {30709, 30752}},
        {"ButtonElement", "", TplKind::kButton, &kPush, Join({30733, 30968, 30987, 30996, 31005}, Ladder(1))},
        {"ButtonElement", "", TplKind::kButton, &kBack, {30978}},
        {"PressSpring", "scale", TplKind::kPress, &kSpring,
         Join(Join(Join({30734, 30979, 30988, 30997, 31006}, Ladder(7)), Ladder(11)), Ladder(17))},
        {"PressSpring", "scale", TplKind::kPress, &kSpring105, {30970}},
        {"ButtonFace", "plain", TplKind::kPress, &kFace, Join({30735, 30969, 30980, 30989, 30998, 31007}, Ladder(2))},
        {"FramedElement", "", TplKind::kElement, &kFrame167, {30722}},
        {"FramedElement", "", TplKind::kElement, &kGlow168, {30723, 30963}},
        {"FramedElement", "", TplKind::kElement, &kFrame90, {30743}},
        {"FramedElement", "", TplKind::kElement, &kOwner90, {30737}},
        {"FramedElement", "", TplKind::kElement, &kRowOuter, {30738}},
        {"FramedElement", "", TplKind::kElement, &kOwner102, {30972}},
        {"FramedElement", "", TplKind::kElement, &kOwner103, {30973}},
        {"FramedElement", "", TplKind::kElement, &kInner139, {30982}},
        {"FramedElement", "", TplKind::kElement, &kOuter140, {30983}},
        {"FramedElement", "", TplKind::kElement, &kInner136, {30991, 31000, 31009}},
        {"FramedElement", "", TplKind::kElement, &kOuter137, {30992, 31001, 31010}},
        {"FramedElement", "", TplKind::kElement, &kShine, {30974, 30984, 30993, 31002, 31011}},
        {"FittedText", "", TplKind::kElement, &kHelpLabel, {30739}},
        {"FittedText", "", TplKind::kElement, &kPlayLabel, {30985}},
        {"FittedText", "", TplKind::kElement, &kPackLabel, {30994, 31003, 31012}},
        {"LinkedImage", "", TplKind::kElement, &kMaskGrand, {30745, 30746}},
        {"LinkedImage", "fixed", TplKind::kElement, &kMaskWindow, {30749, 30751}},
        {"StyledText", "", TplKind::kElement, &kText209, {30714}},
        {"StyledText", "", TplKind::kElement, &kText237, {30715}},
        {"StyledText", "", TplKind::kElement, &kText208, {30740, 30964, 30966, 31013, 31014}},
        {"StyledText", "", TplKind::kElement, &kText220, {30976}},
        {"StyledText", "", TplKind::kElement, &kText230, {30729, 30731}},
        {"EmptyElement", "", TplKind::kElement, &kEmpty, {30726, 30727}},
        {"FittedElement", "rectangle", TplKind::kElement, &kRowPlate, Ladder(13)},
        {"FittedElement", "rectangle", TplKind::kElement, &kRowRim, Ladder(14)},
        {"FittedElement", "text box", TplKind::kElement, &kRowName, Ladder(15)}},
       {{"ladder rows", Ids({30753}, 0, 10, 21), 21}, {"light buttons", {30987, 30996, 31005}, 8}}},
      {"golden shot pop-up",
       231,
       34423,
       34454,
       20,
       {{"ButtonElement", "", TplKind::kButton, &kGroup, {34423}},
        {"ButtonElement", "", TplKind::kButton, &kBack, {34438}},
        {"ButtonElement", "", TplKind::kButton, &kPushSound, {34447}},
        {"PressSpring", "spring", TplKind::kPress, &kSpring, {34439, 34448}},
        {"ButtonFace", "", TplKind::kPress, &kFace, {34440, 34449}},
        {"FramedElement", "", TplKind::kElement, &kInner144, {34442}},
        {"FramedElement", "", TplKind::kElement, &kOuter145, {34443}},
        {"FramedElement", "", TplKind::kElement, &kInner136, {34451}},
        {"FramedElement", "", TplKind::kElement, &kOuter137, {34452}},
        {"FramedElement", "", TplKind::kElement, &kShine, {34444, 34453}},
        {"FramedElement", "", TplKind::kElement, &kFrame90, {34427}},
        {"FramedElement", "", TplKind::kElement, &kGlow168, {34429}},
        {"LinkedImage", "fitted", TplKind::kElement, &kPictureEveryPass, {34428}},
        {"StyledText", "", TplKind::kElement, &kText220, {34430, 34435, 34436, 34454}}},
       {{"spring and face", {34439, 34448}, 2}, {"shine", {34444, 34453}, 1}}},
  };
}

TEST(ShopOffers, TheCatalogueHoldsEachBlocksFormsOnceUnderTheirCitedNames) {
  // Has to exist before the catalogue is built, or a refusal logged during the build would go
  // unseen.
  testkit::LogCapture log;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, block.first, block.last);
    blockfix::Catalogue catalogue;
    size_t listed = 0;
    for (const NamedForm& f : block.forms) {
      // The name must resolve to a template of the same kind as the form. A missing name ends the
      // whole test, since the pointer is read on the next line.
      const TplName* n = tvTpl_FindName(block.family, f.name, f.variant);
      ASSERT_NE(n, nullptr) << f.name << " / " << f.variant;
      EXPECT_EQ(n->kind, f.kind) << f.name << " is expressed by the library's own template";
      // The form's first id serves as its label in the report, so a failure can be traced to its
      // row in Blocks().
      catalogue.forms.push_back(blockfix::Expect(std::to_string(f.ids.front()), f.kind, f.record, f.ids));
      listed += f.ids.size();
    }
    catalogue.groups = block.groups;
    const blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << report.Text();
    // Checks the lists above against the stated sum; the comparison with the catalogue's own
    // handlers follows separately.
    EXPECT_EQ(listed, block.handlers);
    size_t handlers = 0;
    // Declarations without a function only reserve a record, such as those of the content rows, so
    // the size of decls would count too many.
    for (const HandlerDecl& d : decls) handlers += d.fn ? 1 : 0;
    EXPECT_EQ(handlers, listed) << "no handler beyond the forms, none of a driver's stand-ins";
    for (const HandlerDecl& d : decls) {
      // State size in 32-bit words: a button has 66 (264 bytes), a record without a handler 10 (40
      // bytes) and an element 3 (12 bytes). The 0 for a press means its size is not checked here.
      const uint32_t words = d.fn == tvTpl_Button ? 66 : d.fn == nullptr ? 10 : d.fn == tvTpl_Press ? 0 : 3;
      if (words) {
        EXPECT_EQ(d.stateBytes, words * 4) << d.id;
      }
    }
  }
}

// Runs one declaration's defaults into a fresh block, without loading objects or a driver, and
// returns the words.
std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  for (const HandlerDecl& d : all) {
    if (d.id != id) continue;
    // Starts from zeros, so words the defaults writer leaves alone read as 0, and a declaration
    // without a writer gives all zeros.
    std::vector<int32_t> block(d.stateBytes / 4, 0);
    if (d.defaultsAt) d.defaultsAt(block.data(), id, d.defaultsData);
    return block;
  }
  // An empty result stands for an id that is not declared, which the test below uses to show that
  // the rows end.
  return {};
}

// The content row item's 10-word record: -1, the button (+2), label (+9), amount (+10), 0,
// icon (+8), frame (+5), then zeros up to the refill request.
TEST(ShopOffers, TheResetGivesEachContentRowItsItemCardRecord) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  for (int32_t k = 0; k < 6; ++k) {
    // Rows start at 30445, 30456 and so on up to 30500.
    const int32_t r = 30445 + 11 * k;
    // The parts stand in record order, not id order. The first row reads -1, 30447, 30454, 30455,
    // 0, 30453, 30450 and three zeros.
    EXPECT_EQ(ResetBlock(all, r), (std::vector<int32_t>{-1, r + 2, r + 9, r + 10, 0, r + 8, r + 5, 0, 0, 0})) << r;
  }
  // 30511 is where a seventh row would start.
  EXPECT_TRUE(ResetBlock(all, 30445 + 66).empty()) << "six rows, no seventh record";
}

// ---- Each block from its rows ----------------------------------------------------------------
std::vector<TplBlock> OfferBlocks() {
  // Keeps the order of ShopBlocks(). Tests below take index 1 as the golden shot screen, so a new
  // order there would hand them another block.
  std::vector<TplBlock> out;
  for (const TplBlock& b : ShopBlocks())
    if (b.first == 30429 || b.first == 30709 || b.first == 34423) out.push_back(b);
  return out;
}
// The shaper hangs the 3D view 30746 under the help button; as the screen has it, the view
// sits beside 30745 under images, so that its grandparent mask is an image.
blockfix::ShapedBlocks ShapeOne(const TplBlock& b) {
  const TplBlock one[] = {b};
  // One holder for the one block, with an id outside all three ranges. The tap round below is
  // given the same id.
  const int32_t holders[] = {30000};
  blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
  // Only the golden shot screen has this row; the other two blocks pass through unchanged.
  for (ObjectRow& r : s.rows)
    if (r.id == 30746) r.parent = 30744;
  return s;
}

TEST(ShopOffers, EachBlockRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  const std::vector<TplBlock> blocks = OfferBlocks();
  // The filter drops what it doesn't match without a word, so a block whose first id changed would
  // otherwise simply go untested.
  ASSERT_EQ(blocks.size(), 3u);
  for (const TplBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    blockfix::ShapedBlocks s = ShapeOne(b);
    ASSERT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, 30000);
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    // Without buttons there would be no clicks to judge, and the click check could pass on
    // nothing.
    ASSERT_FALSE(round.buttons.empty());
    EXPECT_EQ(blockfix::ClickFaults(round, true), "");
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    // This line is logged when a mask link is skipped, so its absence shows that the shaped tree
    // holds the mask objects the block needs.
    EXPECT_FALSE(round.Logged("no mask object"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// Reads the link from the live object, so the id must be loaded first; before Create it still
// shows the value from loading.
int32_t Mask(int32_t id) { return tvObj_Field<int32_t>(tvGui_Object(id), appearfield::kImageMask); }

// The rays take the view's window 30743 as their mask wherever the definition hangs them:
// under a transform of the help button, or under an image (which a parent mask would take).
TEST(ShopOffers, TheRaysAreMaskedByTheWindowWhateverTheirParents) {
  // 0 leaves the tree as shaped; 30744 rehangs 30749 under that image. 30751 keeps its place in
  // both rounds.
  for (int32_t parent : {0, 30744}) {
    SCOPED_TRACE(parent);
    testkit::ErrorCapture errors;
    blockfix::ShapedBlocks s = ShapeOne(OfferBlocks()[1]);
    for (ObjectRow& r : s.rows)
      if (parent != 0 && r.id == 30749) r.parent = parent;
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
    driver.Create();
    for (int32_t rays : {30749, 30751}) {
      // If the window were the parent, a parent mask would give the same id and the mask check
      // would prove nothing.
      EXPECT_NE(tvObj_GetParent(rays), 30743) << rays;
      if (parent == 0) {
        // The same guard against a grandparent mask, made only for the tree as shaped.
        EXPECT_NE(tvObj_GetParent(tvObj_GetParent(rays)), 30743) << rays;
      }
      EXPECT_EQ(Mask(rays), 30743) << rays;
      EXPECT_EQ(tvGui_Bytes(tvGui_Object(rays))[appearfield::kMaskMode], 1) << rays;
    }
    if (parent != 0) {
      // Confirms that the changed row reached the loaded tree, so the second round really tests
      // another parent.
      EXPECT_EQ(tvObj_GetParent(30749), parent);
    }
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
  }
}

// A definition that ends before the mask object the rays' record names (an id past its
// table): the rays keep their mask, with a log line, and nothing reports an error.
TEST(ShopOffers, AMaskObjectMissingFromTheDefinitionSkipsTheLinkWithALogLine) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  // The three helper ids lie below the block's first id, 30709; only the rays use their real id,
  // because their declaration is taken from the catalogue.
  constexpr int32_t kHolder = 30700, kOwner = 30701, kParent = 30702, kRays = 30749;
  const std::vector<ObjectRow> rows = {
      {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
      {.id = kOwner, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {50, 50, 900, 700}},
      {.id = kParent, .type = kObjImage, .parent = kOwner, .rect = {100, 120, 600, 400}},
      {.id = kRays, .type = kObjImage, .parent = kParent, .role = Role::kElement},
  };
  std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4},
                                    {kOwner, tvTpl_Button, &kGroup, kButtonStateWords * 4}};
  // Declared outside the loop because the declaration will point at it for as long as the driver
  // runs.
  TplElement record{};
  for (const HandlerDecl& d : all) {
    if (d.id != kRays) continue;
    // A copy, so that changing the mask id below leaves the catalogue's own record as it was for
    // other tests.
    record = *static_cast<const TplElement*>(d.params);
    decls.push_back(d);
  }
  // Two buttons plus exactly one match for the rays; this also makes the rays the last entry,
  // which decls.back() relies on.
  ASSERT_EQ(decls.size(), 3u);
  // The link must already be of the fixed kind, as only its id is replaced.
  ASSERT_EQ(record.look.mask, (TplTarget{TplRef::kFixed, kGoldenShotMask}));
  record.look.mask.id = 40000;
  decls.back().params = &record;
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(rows, decls));
  // Proves that the id is absent once the rows are loaded, so the skip is what gets tested.
  ASSERT_EQ(tvGui_Object(40000), nullptr);
  // Taken before Create, because that is when the link would be written.
  const int32_t before = Mask(kRays);
  driver.Create();
  // Further frames would expose a message repeated on each pass, which the count of 1 below rules
  // out.
  driver.Frames(3);
  EXPECT_EQ(Mask(kRays), before);
  EXPECT_EQ(log.Count("element 30749: no mask object"), 1) << "once, at initialise";
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// The club sets button's spring shows 1.05 while held and lands back on 1.0; the play
// button's beside it shows 1.1.
TEST(ShopOffers, TheClubSetsSpringGrowsToOneOhFiveWhileHeld) {
  testkit::ErrorCapture errors;
  blockfix::ShapedBlocks s = ShapeOne(OfferBlocks()[1]);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(2);
  // Two neighbouring buttons with different springs: 30970 has its own record, 30979 the shared
  // one. Reading both shows that the smaller scale belongs to one spring alone.
  const struct {
    int32_t button, spring;
    float pressed;
  } cases[] = {{30968, 30970, 1.05f}, {30978, 30979, 1.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spring);
    EXPECT_FLOAT_EQ(blockfix::Probes::Scale(c.spring), 1.0f);
    driver.Hold(c.button, 4);
    // Makes sure the button took the press; otherwise the scale below would be read from a button
    // at rest.
    ASSERT_EQ(Driver::Words(c.button)[kBtnPressed], 1);
    EXPECT_FLOAT_EQ(blockfix::Probes::Scale(c.spring), c.pressed);
    driver.Up();
    // Time for the spring to settle. The comparison allows only rounding error, so it must land on
    // 1.0, and the next case starts with nothing held.
    driver.Frames(120);
    EXPECT_FLOAT_EQ(blockfix::Probes::Scale(c.spring), 1.0f);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// A picture alone under an owner button: its grandparent an image at (100, 120, 600, 400),
// its parent an image inside that. Both pictures cover the grandparent exactly; when the
// parent appears again after the grandparent moved, the pop-up's picture has refitted by the
// end of the input pass, the bundle's only in the update.
TEST(ShopOffers, ThePopupPictureRefitsInTheInputPassAndCoversItsGrandparentExactly) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // inInput says whether the picture has already refitted when the input pass ends.
  const struct {
    int32_t picture;
    bool inInput;
  } cases[] = {{34428, true}, {30434, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    testkit::ErrorCapture errors;
    // Four ids just below the picture, 34424 to 34427 for the pop-up. They fall inside the real
    // block, but only the picture's declaration is taken from the catalogue, so they act as plain
    // helpers here.
    const int32_t kHolder = c.picture - 4, kOwner = c.picture - 3, kGrand = c.picture - 2, kParent = c.picture - 1;
    // The picture starts at 10 by 10, far from its target, so a fit that never ran can't pass for
    // a correct one.
    const std::vector<ObjectRow> rows = {
        {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
        {.id = kOwner, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {50, 50, 900, 700}},
        {.id = kGrand, .type = kObjImage, .parent = kOwner, .rect = {100, 120, 600, 400}},
        {.id = kParent, .type = kObjImage, .parent = kGrand, .rect = {150, 160, 300, 200}},
        {.id = c.picture, .type = kObjImage, .parent = kParent, .role = Role::kElement, .rect = {0, 0, 10, 10}},
    };
    std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4},
                                      {kOwner, tvTpl_Button, &kGroup, kButtonStateWords * 4}};
    for (const HandlerDecl& d : all)
      if (d.id == c.picture) decls.push_back(d);
    // The catalogue must declare the picture exactly once.
    ASSERT_EQ(decls.size(), 3u);
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(rows, decls));
    driver.Create();
    driver.Frames(2);
    // Position and size as one value, compared exactly; the whole numbers used here have exact
    // float forms.
    auto rect = [](int32_t id) {
      return std::vector<float>{tvPlace_X(id), tvPlace_Y(id), tvPlace_Width(id), tvPlace_Height(id)};
    };
    EXPECT_EQ(rect(c.picture), (std::vector<float>{100, 120, 600, 400}));
    EXPECT_EQ(Mask(c.picture), kParent);

    // Hidden, the grandparent moves; nothing refits while the parent stays hidden.
    tvObj_Show(kParent, 0.0f);
    driver.Frames(2);
    // Only x and width change, so the expected rectangle keeps y at 120 and height at 400.
    tvPlace_SetX(kGrand, 140.0f);
    tvPlace_SetWidth(kGrand, 500.0f);
    driver.Frames(2);
    // The old rectangle must survive the move, or the refit measured below could have happened
    // before the parent appeared.
    EXPECT_EQ(rect(c.picture), (std::vector<float>{100, 120, 600, 400}));
    tvObj_Show(kParent, 1.0f);
    std::vector<float> afterInput;
    // Runs between the input pass and the update, and captures the rectangle as the first of the
    // two left it.
    driver.SetBetween([&] { afterInput = rect(c.picture); });
    // Exactly one frame: after a second one both pictures would have refitted before the callback,
    // and the difference between the passes would be lost.
    driver.Frame();
    const std::vector<float> moved = {140, 120, 500, 400};
    // Works both ways: the pop-up's picture must have moved by now, and the bundle's must not
    // have.
    EXPECT_EQ(afterInput == moved, c.inInput);
    // By the end of the same frame both pictures agree, whichever pass did the work.
    EXPECT_EQ(rect(c.picture), moved);
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
  }
}

}  // namespace
