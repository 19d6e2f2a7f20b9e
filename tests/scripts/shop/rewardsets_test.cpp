// The reward reveal (30555-30708) and the club set cards (31015-31299): the catalogue's
// rows with identical card copies and every card record after a reset, each block shaped
// under touches, the bar shines' derived height, the count text's gate, and the club card
// fill on a record whose parts are missing.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "game/data/colourhelpers.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/style.h"
#include "screens/catalogue/catalogue.h"
#include "screens/shop/clubcard.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/clubrecord.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::Expect;
using blockfix::ObjectRow;
using blockfix::Role;
using tplform::Fitted;
using tplform::Framed;

// Object kinds for the hand-built ObjectRow lists further down. A text object is kText and a
// button's touch area is kTouch, so the rows and the handlers attached to them must agree.
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
// Both ends belong to the block: 30708 and 31299 are themselves listed in the catalogues. The
// first ids also serve as the keys by which Blocks picks its entries out of ShopBlocks.
constexpr int32_t kRevealFirst = 30555, kRevealLast = 30708, kSetFirst = 31015, kSetLast = 31299;

// The record ids of the five club cards: 31033, 31082, 31131, 31180 and 31229. The step of 49 is
// the id distance between copies, so a part at offset n of one card sits at offset n of the
// others.
std::vector<int32_t> CardBases() {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < 5; ++k) ids.push_back(31033 + 49 * k);
  return ids;
}
// Gives the same part of the five cards, appended after the ids passed in. At(3, {31280}) yields
// 31280, 31036, 31085, 31134, 31183, 31232. Calls nest to join several offsets in one form, so
// At(24, At(23)) holds ten ids.
std::vector<int32_t> At(int32_t offset, std::vector<int32_t> extra = {}) {
  for (int32_t b : CardBases()) extra.push_back(b + offset);
  return extra;
}
// Selects by first id, so a block whose range starts elsewhere would silently drop out here. The
// reset test asserts that exactly two come back, which catches that.
std::vector<TplBlock> Blocks() {
  std::vector<TplBlock> out;
  for (const TplBlock& b : ShopBlocks())
    if (b.first == kRevealFirst || b.first == kSetFirst) out.push_back(b);
  return out;
}

// ---- Conformance -----------------------------------------------------------------------
// The records as the description states them, written out here again.
constexpr TplButton kGroup{2429}, kList{2436}, kClose{2442}, kBonus{2433, 2449};
// The constants from here on are written by hand and not taken from the tables under test. Reading
// them from there would make the conformance check compare the tables with themselves.
constexpr TplPress kSpring{TplPressKind::kSpringScale, 1.0f, 1.1f}, kFace{TplPressKind::kFace};
constexpr TplElement kEmpty{};
constexpr TplElement kStyle90 = tplform::StyledImage(90);
constexpr TplElement kText208 = tplform::Styled(208), kText219 = tplform::Styled(-1, 219);
// The last four numbers are changes to the reference rectangle's x, y, width and height. Moving
// the corner by -4 and adding 8 to the size grows the rectangle by 4 on each side; -20 with 40
// grows it by 20.
constexpr TplElement kParent4 = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kParent20 = Framed(-1, 91, TplRef::kParent, -20, -20, 40, 40);
// Differs from kParent20 only in its first argument, 168 instead of -1, so the two need separate
// forms although their geometry is the same.
constexpr TplElement kGlow20 = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40);
constexpr TplElement kOwner4 = Framed(-1, 102, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kOwner20 = Framed(-1, 103, TplRef::kOwner, -20, -20, 40, 40);
// Order matters: RevealCatalogue pairs entry i with the i-th id of its own tile list. The entries
// alternate between a frame 2 larger on each side and one 10 larger.
constexpr TplElement kTiles[6] = {
    Framed(152, 110, TplRef::kParent, -2, -2, 4, 4), Framed(153, 111, TplRef::kParent, -10, -10, 20, 20),
    Framed(155, 110, TplRef::kParent, -2, -2, 4, 4), Framed(156, 111, TplRef::kParent, -10, -10, 20, 20),
    Framed(158, 110, TplRef::kParent, -2, -2, 4, 4), Framed(159, 111, TplRef::kParent, -10, -10, 20, 20)};
constexpr TplElement kFit1 = Fitted(TplFit::kRect, TplRef::kParent, -1, -1, 2, 2);
constexpr TplElement kFit3 = Fitted(TplFit::kRect, TplRef::kParent, -3, -3, 6, 6);
// The 6, 6 and -12 inset the shine from the left, top and right. The -2 is only part of the height
// change, because kHalfReference also takes off half of the parent's height;
// BarShinesTakeTheUpperHalfOfTheirParentLessEight works through the numbers.
constexpr TplElement kShine =
    Fitted(TplFit::kRect, TplRef::kParent, 6, 6, -12, -2, TplGate::kStandard, TplHeight::kHalfReference);
// Same one-unit margin as kFit1, but measured from an ancestor three levels up, so the object tree
// above the element matters as much as the offsets.
constexpr TplElement kGreat1 = Fitted(TplFit::kRect, TplRef::kGreatGrandparent, -1, -1, 2, 2);
constexpr TplElement kClip = Fitted(TplFit::kClip, TplRef::kParent, 0, 0, 0, 0);
constexpr TplElement kBox8 = Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
// Takes the grandparent's rectangle unchanged, but under the kNewOrShown gate instead of
// kStandard. A change of the button's area alone therefore does not refit it, which
// TheCountTextRefitsWhenItsButtonIsNewOrItAppearsNotWhenTheButtonMoves checks step by step.
constexpr TplElement kCount = Fitted(TplFit::kTextBox, TplRef::kGrandparent, 0, 0, 0, 0, TplGate::kNewOrShown);
constexpr TplElement kLinked = tplform::Linked(TplRef::kParent);
constexpr TplElement kPlate = Framed(182, 90, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kBackInner = Framed(144, 102, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kBackOuter = Framed(145, 103, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplElement kBackShine = Framed(147, 105, TplRef::kOwner, -4, -4, 8, 20, TplHeight::kHalfOwner);

// Groups the reveal's handler ids by the record they should carry. The ids add up to 48, the
// handler count the install test expects, so adding or removing a handler means changing both
// places.
blockfix::Catalogue RevealCatalogue() {
  blockfix::Catalogue c{{
      Expect("root", TplKind::kButton, &kGroup, {30555}),
      Expect("tile button", TplKind::kButton, &kList, {30620}),
      Expect("bonus button", TplKind::kButton, &kBonus, {30679}),
      Expect("springs", TplKind::kPress, &kSpring, {30621, 30680}),
      Expect("face", TplKind::kPress, &kFace, {30681}),
      Expect("style 90", TplKind::kElement, &kStyle90, {30565}),
      Expect("parent frames 4", TplKind::kElement, &kParent4, {30627, 30706}),
      Expect("parent frame 20", TplKind::kElement, &kParent20, {30628}),
      Expect("parent glow 20", TplKind::kElement, &kGlow20, {30707}),
      Expect("owner frame 4", TplKind::kElement, &kOwner4, {30630}),
      Expect("owner frame 20", TplKind::kElement, &kOwner20, {30631}),
      Expect("fits 1", TplKind::kElement, &kFit1, {30570, 30571, 30640}),
      Expect("fits 3", TplKind::kElement, &kFit3, {30575, 30645}),
      Expect("bar shines", TplKind::kElement, &kShine, {30574, 30644}),
      Expect("great-grandparent fit", TplKind::kElement, &kGreat1, {30643}),
      Expect("clip", TplKind::kElement, &kClip, {30642}),
      Expect("text boxes", TplKind::kElement, &kBox8, {30629, 30708}),
      Expect("count text", TplKind::kElement, &kCount, {30577}),
      Expect("linked", TplKind::kElement, &kLinked, {30634}),
      Expect("texts 208", TplKind::kElement, &kText208, {30601, 30636, 30696}),
      Expect("text 219", TplKind::kElement, &kText219, {30603}),
      Expect("empty", TplKind::kElement, &kEmpty,
             {30593, 30599, 30604, 30607, 30609, 30614, 30646, 30651, 30659, 30661, 30668, 30677}),
  }};
  // The ids are spelled out because their spacing is uneven: 30687, 30688, 30690 and 30691 are
  // followed by 30694 and 30695. A separate form per id is needed since the six records differ.
  const int32_t tiles[6] = {30687, 30688, 30690, 30691, 30694, 30695};
  for (int32_t i = 0; i < 6; ++i)
    c.forms.push_back(Expect("tile frame " + std::to_string(tiles[i]), TplKind::kElement, &kTiles[i], {tiles[i]}));
  return c;
}

// The ids fall into three parts: 11 for the header, 17 offsets repeated over five cards, and 11
// for the single card from 31280 on, 107 in all. That last card is listed by literal ids because
// it is not one of the 49-spaced copies.
blockfix::Catalogue SetCatalogue() {
  blockfix::Catalogue c{{
      Expect("groups", TplKind::kButton, &kGroup, {31015, 31032}),
      Expect("back", TplKind::kButton, &kClose, {31024}),
      Expect("card buttons", TplKind::kButton, &kList, At(3, {31280})),
      Expect("springs", TplKind::kPress, &kSpring, At(4, {31025, 31281})),
      Expect("faces", TplKind::kPress, &kFace, At(5, {31026, 31282})),
      Expect("plate", TplKind::kElement, &kPlate, {31019}),
      Expect("glow", TplKind::kElement, &kGlow20, {31020}),
      Expect("back frames", TplKind::kElement, &kBackInner, {31028}),
      Expect("back glow", TplKind::kElement, &kBackOuter, {31029}),
      Expect("back shine", TplKind::kElement, &kBackShine, {31030}),
      Expect("parent frames 4", TplKind::kElement, &kParent4, At(10, {31287})),
      Expect("parent frames 20", TplKind::kElement, &kParent20, At(11, {31288})),
      Expect("text boxes", TplKind::kElement, &kBox8, At(12, {31289})),
      Expect("owner frames 4", TplKind::kElement, &kOwner4, At(13, {31290})),
      Expect("owner frames 20", TplKind::kElement, &kOwner20, At(14, {31291})),
      Expect("linked", TplKind::kElement, &kLinked, At(17, {31295})),
      Expect("texts 208", TplKind::kElement, &kText208, At(19, {31297})),
      Expect("fits 1", TplKind::kElement, &kFit1, At(24, At(23))),
      Expect("bar shines", TplKind::kElement, &kShine, At(29)),
      Expect("fits 3", TplKind::kElement, &kFit3, At(30)),
      Expect("empty", TplKind::kElement, &kEmpty, At(48, At(40, At(31, {31022, 31299})))),
  }};
  // Besides the per-id forms, this asks for the five cards to be compared as copies of one
  // another. The 49 must stay equal to the step in CardBases; the highest offset used by a form is
  // 48.
  c.groups.push_back({"club cards", CardBases(), 49});
  return c;
}

TEST(RewardSetBlocks, InstallEveryHandlerOnceWithIdenticalCardCopies) {
  testkit::LogCapture log;
  // The log capture has to exist before this call, since a refused table is reported while the
  // catalogue is being built.
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused")) << "no table of the catalogue refused";
  // What one block must install. The records set holds the ids allowed to be declared without a
  // handler, because they only reserve state words; another handlerless id fails the test.
  struct Range {
    int32_t first, last;
    blockfix::Catalogue catalogue;
    std::set<int32_t> records;
    size_t handlers;
  };
  std::vector<int32_t> bases = CardBases();
  // The reveal's 48 handlers; the header's 11, five cards of 17 and the ball set card's 11.
  const Range ranges[] = {{kRevealFirst, kRevealLast, RevealCatalogue(), {30617}, 48},
                          {kSetFirst, kSetLast, SetCatalogue(), {bases.begin(), bases.end()}, 11 + 5 * 17 + 11}};
  // Kept outside the loop so that the button checks at the end can look up ids from both ranges.
  // An id that was never declared reads as 0 words and so fails those checks.
  std::map<int32_t, uint32_t> words;
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.first);
    std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, r.first, r.last);
    blockfix::Report report = blockfix::Check(r.catalogue, decls, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << report.Text();
    std::set<int32_t> ids;
    size_t handlers = 0, formIds = 0;
    // Counts the ids over all forms. Comparing this total with the handler count ties the
    // hand-written lists to the declarations: 11 + 5 * 17 + 11 = 107 for the sets.
    for (const blockfix::Form& f : r.catalogue.forms) formIds += f.ids.size();
    for (const HandlerDecl& d : decls) {
      EXPECT_TRUE(ids.insert(d.id).second) << d.id << " twice";
      // State is declared in bytes but checked in four-byte words, so a card record of 69 words
      // stands for 276 bytes and a card button of 78 words for 312.
      words[d.id] = d.stateBytes / 4;
      if (d.fn) ++handlers;
      else EXPECT_TRUE(r.records.count(d.id)) << d.id << " declared without a handler";
    }
    EXPECT_EQ(handlers, r.handlers);
    EXPECT_EQ(formIds, r.handlers) << "every handler is in a form";
    for (int32_t record : r.records) EXPECT_EQ(words[record], 69u) << record;
  }
  // Card buttons keep 78 words, the other buttons 66.
  for (int32_t id : {30620, 31036, 31085, 31134, 31183, 31232, 31280}) EXPECT_EQ(words[id], 78u) << id;
  // These are the ids of the kGroup, kBonus and kClose forms, while the 78-word ones above are
  // those of the kList forms.
  for (int32_t id : {30555, 30679, 31015, 31024, 31032}) EXPECT_EQ(words[id], 66u) << id;
}

// ---- Records after a reset ------------------------------------------------------------------
// Each card's part words as the description lists them: (word, id).
using Parts = std::vector<std::pair<int32_t, int32_t>>;
// The reveal's card is written out with literal ids because its parts do not follow the club
// cards' offsets. The club cards are computed from their base: for 31082, word 29 holds 31085 and
// word 33 holds 31123.
std::map<int32_t, Parts> ExpectedRecords() {
  std::map<int32_t, Parts> out;
  out[30617] = {{36, 30662}, {43, 30630}, {44, 30631}, {46, 30633}, {47, 30643}, {49, 30645},
                {50, 30648}, {54, 30638}, {55, 30639}, {59, 30646}, {60, 30647}, {61, 30650}};
  for (int32_t r : CardBases())
    out[r] = {{29, r + 3},  {32, r + 6},  {33, r + 41}, {34, r + 20}, {43, r + 13}, {44, r + 14}, {46, r + 16},
              {47, r + 25}, {49, r + 30}, {50, r + 34}, {51, r + 35}, {63, r + 39}, {64, r + 37}, {65, r + 33}};
  return out;
}
// Compares the live words with the expected ones and stops at the first difference, naming card,
// word and the value found. It needs both blocks loaded, since the list spans 30617 and the five
// club cards.
std::string RecordsDiffer() {
  for (const auto& [card, parts] : ExpectedRecords()) {
    // Words not named in the part list must be 0, apart from word 0 at -1 and word 68 at 1.
    // Unlisted words are compared too, so a stray default is noticed.
    std::array<int32_t, 69> want{};
    want[0] = -1;
    want[68] = 1;
    for (auto [word, id] : parts) want[static_cast<size_t>(word)] = id;
    const int32_t* w = Driver::Words(card);
    if (!w) return "no record at " + std::to_string(card);
    for (int32_t i = 0; i < 69; ++i)
      if (w[i] != want[static_cast<size_t>(i)])
        return "card " + std::to_string(card) + " word " + std::to_string(i) + ": " + std::to_string(w[i]);
  }
  return "";
}

// Works in two stages: first each block alone in a fresh driver under a round of touches, then
// both together so that the card records of the two can be compared after one reset.
TEST(RewardSetBlocks, EachBlockRunsAHundredFramesOfTouchesAndTheResetRestoresEveryRecord) {
  for (const TplBlock& b : Blocks()) {
    SCOPED_TRACE(b.name);
    const TplBlock one[] = {b};
    const int32_t holders[] = {3000};
    blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
    EXPECT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0], blockfix::TapRoundDrag{0, -150});
    // Fatal checks, because without a loaded block or with no buttons found the remaining
    // expectations could pass without having exercised anything.
    ASSERT_TRUE(round.loaded);
    ASSERT_FALSE(round.buttons.empty());
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
  const std::vector<TplBlock> blocks = Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  // Both blocks hang from the same holder, one entry per block in the same order as the block
  // list.
  const int32_t holders[] = {3000, 3000};
  blockfix::ShapedBlocks s = blockfix::ShapeBlocks(blocks, holders);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(5);
  // The order matters: the state is scribbled over and reset first, and only then are the records
  // read. Otherwise RecordsDiffer would see the words left by the five frames and not the restored
  // defaults.
  EXPECT_EQ(driver.ResetFromScribbled(s.decls), "");
  EXPECT_EQ(RecordsDiffer(), "");
}

// ---- Under stub drivers ------------------------------------------------------------------
std::vector<HandlerDecl> DeclsOf(std::span<const TplTable> tables, std::set<int32_t> ids) {
  // Builds the declarations of the whole tables and then keeps the wanted ids, so the tests run
  // the real handlers on a small object tree.
  std::vector<HandlerDecl> all, out;
  for (const TplTable& t : tables) EXPECT_TRUE(tvTpl_BuildDecls(t, all));
  for (const HandlerDecl& d : all)
    if (ids.count(d.id)) out.push_back(d);
  // An id missing from the tables or declared twice changes the count and shows up here. It is an
  // EXPECT because googletest's fatal ASSERT macros work only in functions returning void.
  EXPECT_EQ(out.size(), ids.size());
  return out;
}

TEST(RewardReveal, BarShinesTakeTheUpperHalfOfTheirParentLessEight) {
  // dh = -(2 + h / 2) cut toward zero: the shine is h + dh high, 6 in from three sides.
  struct Case {
    float parentHeight, height;
  };
  // For a parent of 45, 2 + 22.5 = 24.5 is cut to 24 and leaves 21. For 1, 2.5 is cut to 2 and
  // leaves -1. For 0 the result is -2, so small parents give negative heights and no clamp at zero
  // is expected.
  const Case cases[] = {{0, -2}, {1, -1}, {40, 18}, {45, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentHeight);
    testkit::ErrorCapture errors;
    // Two separate chains, one under the root button and one under the tile button, check both
    // shines. The shines have no rectangle of their own, so the values read later must come from
    // the layout pass.
    const std::vector<ObjectRow> rows = {{30555, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                         {30573, kImage, 30555, Role::kPlain, {100, 200, 400, c.parentHeight}},
                                         {30574, kImage, 30573, Role::kElement},
                                         {30620, kTouch, 30555, Role::kButton, {600, 600, 300, 400}},
                                         {30641, kImage, 30620, Role::kPlain, {700, 900, 200, c.parentHeight}},
                                         {30644, kImage, 30641, Role::kElement}};
    Driver d;
    ASSERT_TRUE(d.LoadBlock(rows, DeclsOf(ShopRewardRevealTables(), {30555, 30574, 30620, 30644})));
    d.Create();
    d.Frame();
    EXPECT_EQ(tvPlace_Height(30574), c.height);
    EXPECT_EQ(tvPlace_Height(30644), c.height);
    // Follows from the parent at 100, 200 with width 400: 100 + 6, 200 + 6 and 400 - 12. The
    // second shine's parent is 200 wide, hence 188.
    EXPECT_EQ(tvPlace_X(30574), 106.0f);
    EXPECT_EQ(tvPlace_Y(30574), 206.0f);
    EXPECT_EQ(tvPlace_Width(30574), 388.0f);
    EXPECT_EQ(tvPlace_Width(30644), 188.0f);
    EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
  }
}

TEST(RewardReveal, TheCountTextRefitsWhenItsButtonIsNewOrItAppearsNotWhenTheButtonMoves) {
  testkit::ErrorCapture errors;
  // The text's grandparent is the bar, with the bubble between them having no rectangle of its
  // own. The bar's width is therefore what the text box takes on when it refits.
  constexpr int32_t kBar = 30569, kBubble = 30576, kCountText = 30577;
  const std::vector<ObjectRow> rows = {{30555, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                       {kBar, kImage, 30555, Role::kPlain, {100, 100, 300, 40}},
                                       {kBubble, kXform, kBar, Role::kPlain},
                                       {kCountText, kText, kBubble, Role::kElement}};
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, DeclsOf(ShopRewardRevealTables(), {30555, kCountText})));
  d.Create();
  d.Frame();
  // Fatal because the first two steps expect the width to stay at 300, which means something only
  // if the first layout produced it.
  ASSERT_EQ(tvPlace_Width(kCountText), 300.0f) << "laid out in its first pass";
  struct Step {
    const char* what;
    float barWidth;
    bool moved, isNew, reshown;
    float width;  // the text box's after the frame
  };
  // The steps build on one another. The bar is already 360 wide in the first two while the text
  // keeps 300; the new mark then lets it catch up. In the last one the width moves on to 420
  // through the reappearance alone.
  const Step steps[] = {
      {"the bar grows, the button's rectangle changed", 360, true, false, false, 300},
      {"nothing set", 360, false, false, false, 300},
      {"the button marked new", 360, false, true, false, 360},
      {"the bar grows again, then the text's parent appears", 420, false, false, true, 420},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    d.SetBetween([&] {
      tvPlace_SetWidth(kBar, s.barWidth);
      // The flag is written straight into the root button's state, without moving the button, so
      // that this one signal is tested apart from the others.
      if (s.moved) Driver::Words(30555)[kBtnAreaMoved] = 1;
      if (s.isNew) Driver::Words(30555)[kBtnChanged] = 1;
    });
    // The parent has to stay hidden for a whole frame before it is shown again; showing it at once
    // would leave no frame in which the text was absent. The text itself is never hidden directly.
    if (s.reshown) {
      tvObj_Show(kBubble, 0.0f);
      d.Frame();
      tvObj_Show(kBubble, 1.0f);
    }
    d.Frame();
    EXPECT_EQ(tvPlace_Width(kCountText), s.width);
  }
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

// ---- The card fill on the tables' records --------------------------------------------------
TEST(ClubSetCards, TheFillSkipsPartsThatAreZeroOrNameNoObject) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  // Card 0 with only its button and its two rarity frames: every other part word names an
  // id the definition does not have; one is cleared to 0.
  constexpr int32_t r = 31033;
  // The record r is a plain node between the group and the card button. Parts such as r + 41 have
  // no row here, so the record names ids that do not exist in the tree.
  const std::vector<ObjectRow> rows = {{31032, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                       {r, kNode, 31032},
                                       {r + 3, kTouch, r, Role::kButton, {100, 100, 238, 300}},
                                       {r + 13, kImage, r + 3, Role::kElement},
                                       {r + 14, kImage, r + 3, Role::kElement}};
  Driver d;
  // The record's id must be included although it has no handler, because its declaration supplies
  // the state words that the fill reads and writes.
  ASSERT_TRUE(d.LoadBlock(rows, DeclsOf(ShopClubSetTables(), {31032, r, r + 3, r + 13, r + 14})));
  d.Create();
  int32_t* card = Driver::Words(r);
  ASSERT_NE(card, nullptr);
  // Cleared after Create, so that it overrides the record's default. This covers the zero case,
  // while the other absent parts keep a nonzero id that names no object.
  card[clubcard::kIcon] = 0;
  ClubStats stats{};
  stats.clubId = 73;
  stats.rarity = 6;
  stats.ownedIndex = -1;
  FillClubCard(card, stats, 1);
  UpdateClubCard(card);
  // Runs the frame elements' own handlers after the fill, so the colours checked below must also
  // survive later frames.
  d.Frames(3);
  EXPECT_EQ(card[clubcard::kClubId], 73);
  EXPECT_EQ(card[clubcard::kButton], r + 3) << "the fill keeps the part ids";
  // The cover's id must remain in the record even though no such object exists: an absent part is
  // skipped, not erased from the record.
  EXPECT_EQ(card[clubcard::kCover], r + 41);
  // The frames the record names take the rarity's colours.
  EXPECT_EQ(tvObj_GetImageColour(r + 13, 0), blockfix::PrototypeColour(GetRarityPrototypeB(6), 0));
  EXPECT_EQ(tvObj_GetImageColour(r + 14, 0), blockfix::PrototypeColour(GetRarityPrototypeC(6), 0));
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

}  // namespace
