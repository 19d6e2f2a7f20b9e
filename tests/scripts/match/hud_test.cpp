// The match HUD's element tables (5204-5629): every id with its template and parameters as
// installed by the game catalogue, block fixtures of the club picker, spin control and the
// bubbles, notice and share group, the club picker under a stand-in of its driving state,
// and the spin button's springs and fade.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/minigui.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/match/matchblocks.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;
using blockfix::TableShape;

// Object type codes for the shape tables below. AddPiece hands them on through FromTable, so each
// must agree with the type its id has in the game's GUI.
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kFace = 19;

// Card ids run in steps of 29 from 5230, so the last card begins at 5230 + 7 * 29 = 5433 and its
// highest part, offset 28, is 5461. That stays below 5463, where the tab bar begins.
constexpr int32_t kCardBase = 5230, kCardStride = 29, kCards = 8;
constexpr int32_t kTabBase = 5469, kTabStride = 10, kTabs = 5;
// Neither helper checks its arguments: k counts from 0, and an offset of a full stride lands in
// the next card or tab. Card(3, 2) is 5230 + 87 + 2 = 5319.
int32_t Card(int32_t k, int32_t offset) { return kCardBase + kCardStride * k + offset; }
int32_t Tab(int32_t k, int32_t offset) { return kTabBase + kTabStride * k + offset; }

// ---- The records the element list states, written here from its text ------------------
// The forms the checker compares, member by member, with the installed records.
const TplButton kExpOutsideTap{2441}, kExpPushBack{2442}, kExpGroup{2429}, kExpPush{2433}, kExpListPush{2436};
// The second number is the rest scale and the third the pressed scale: the spin button test sees
// its springs at 1.25 while held and back at 1.0 once settled.
const TplPress kExpSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
const TplPress kExpSpringLarge{TplPressKind::kSpringScale, 1.0f, 1.25f};
const TplPress kExpFace{TplPressKind::kFace};
const TplPress kExpGlow{TplPressKind::kFaceGlow};
// The last four numbers are added to the reference's x, y, width and height. Round a head image at
// x 224 and 1600 wide, this frame starts at 220 and is 1608 wide: 4 on each side, so the size
// grows by twice the margin.
const TplElement kExpFrame183 = tplform::Framed(183, 90, TplRef::kParent, -4, -4, 8, 8);
const TplElement kExpFrame182 = tplform::Framed(182, 90, TplRef::kParent, -4, -4, 8, 8);
const TplElement kExpGlow20 = tplform::Framed(168, 91, TplRef::kParent, -20, -20, 40, 40);
const TplElement kExpGlow20B = tplform::Framed(168, 104, TplRef::kParent, -20, -20, 40, 40);
const TplElement kExpFrame4 = tplform::Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8);
const TplElement kExpFrame20 = tplform::Framed(-1, 91, TplRef::kParent, -20, -20, 40, 40);
// These two measure from the owner and not from the parent as the pair above does, so they need
// forms of their own even though the margins 4 and 20 are the same.
const TplElement kExpCardInner = tplform::Framed(-1, 102, TplRef::kOwner, -4, -4, 8, 8);
const TplElement kExpCardOuter = tplform::Framed(-1, 103, TplRef::kOwner, -20, -20, 40, 40);
const TplElement kExpTabFrame = tplform::Framed(138, 110, TplRef::kOwner, -2, -2, 4, 4);
const TplElement kExpTabGlow = tplform::Framed(168, 92, TplRef::kOwner, -10, -10, 20, 20);
// Positive offsets with negative sizes pull the text inward. In the bubble image 5577 at 1200, 300
// and 500 by 200, the text gets 1208, 308 and 484 by 184.
const TplElement kExpParentText = tplform::FittedText(-1, -1, TplRef::kParent, 8, 8, -16, -16);
const TplElement kExpTabLabel = tplform::FittedText(208, 220, TplRef::kOwner, -2, -2, 4, 4, TplGate::kOwner);
const TplElement kExpBallName = tplform::FittedText(-1, -1, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
const TplElement kExpTitle = tplform::Styled(208, 230);
const TplElement kExpText208 = tplform::Styled(208);
const TplElement kExpOwnerFit2 = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
const TplElement kExpParentFit4In = tplform::Fitted(TplFit::kRect, TplRef::kParent, 4, 4, -8, -8);
const TplElement kExpParentFit2 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
const TplElement kExpLinkedParent = tplform::Linked(TplRef::kParent);
const TplElement kExpLinkedGrandparent = tplform::Linked(TplRef::kGrandparent);
// Left at its defaults on purpose of the comparison: the installed record of 5530 has to match a
// default-constructed element in the members that are checked.
const TplElement kExpEmpty{};
// The tag rests at y -80 while its card is not in use and slides to -130 when it is. 1383 is the
// row model whose class the card roots share, and that is how a tag finds the record of its own
// card.
const TplTween kExpTag{TplTweenKind::kSlide, TplTweenSource::kRow, 36, -80.0f, -130.0f, 0.0f, 1383};
const TplTween kExpFade{TplTweenKind::kFadePressed};
const TplValue kExpColumn{TplValueKind::kCentreTwoRows};
const TplValue kExpHalfGap{TplValueKind::kGapOffset};

// Gives the same part of every card, in card order: Cards(2) is 5232, 5261 and so on up to 5435.
std::vector<int32_t> Cards(int32_t offset) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < kCards; ++k) ids.push_back(Card(k, offset));
  return ids;
}
// The tab counterpart of Cards: Tabs(2) is 5471, 5481, 5491, 5501, 5511.
std::vector<int32_t> Tabs(int32_t offset) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < kTabs; ++k) ids.push_back(Tab(k, offset));
  return ids;
}
// The first list is taken by value and extended, so the caller's vectors stay as they were and
// calls can be nested. Duplicates are kept; the test's count of distinct ids would show them.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Several forms may carry the same element name. The catalogue test sums their counts under that
// name, so the spelling must match a key of its table of totals exactly.
struct ExpectedForm {
  const char* element;  // the template the element list names
  blockfix::Form form;
};

// The expected side of the catalogue test: each form pairs one parameter record with every id that
// should carry it.
std::vector<ExpectedForm> HudForms() {
  using blockfix::Expect;
  // An id belongs in exactly one form. A handler added to or dropped from the tables has to change
  // here, in the totals per template and in the three places that expect 165. The spring 1.1 form
  // shows how lists add up: 2 single ids, 8 cards and 5 tabs make 15, and the two 1.25 springs
  // bring PressSpring to 17.
  return {
      {"FramedElement", Expect("frame 183/90 round the parent", TplKind::kElement, &kExpFrame183, {5212})},
      {"FramedElement", Expect("frame 168/91 round the parent", TplKind::kElement, &kExpGlow20, {5213, 5227, 5529, 5579})},
      {"FramedElement", Expect("frame 182/90 round the parent", TplKind::kElement, &kExpFrame182, {5226})},
      {"FramedElement", Expect("frame 90 round the parent", TplKind::kElement, &kExpFrame4, Join({5464, 5528, 5578}, Cards(9)))},
      {"FramedElement", Expect("frame 168/104 round the parent", TplKind::kElement, &kExpGlow20B, {5467})},
      {"FramedElement", Expect("card frame 91", TplKind::kElement, &kExpFrame20, Cards(10))},
      {"FramedElement", Expect("card frame 102 round the card", TplKind::kElement, &kExpCardInner, Cards(13))},
      {"FramedElement", Expect("card frame 103 round the card", TplKind::kElement, &kExpCardOuter, Cards(14))},
      {"FramedElement", Expect("tab frame 138/110", TplKind::kElement, &kExpTabFrame, Tabs(6))},
      {"FramedElement", Expect("tab frame 168/92", TplKind::kElement, &kExpTabGlow, Tabs(7))},
      {"ButtonElement", Expect("touch catcher 2441", TplKind::kButton, &kExpOutsideTap, {5207})},
      {"ButtonElement", Expect("close 2442", TplKind::kButton, &kExpPushBack, {5217})},
      {"ButtonElement", Expect("no input 2429", TplKind::kButton, &kExpGroup, {5225, 5229, 5468, 5629})},
      {"ButtonElement", Expect("card 2436", TplKind::kButton, &kExpListPush, Cards(2))},
      {"ButtonElement", Expect("push 2433", TplKind::kButton, &kExpPush, Join({5536, 5553, 5623}, Tabs(2)))},
      {"PressSpring", Expect("spring 1.1", TplKind::kPress, &kExpSpring, Join(Join({5218, 5624}, Cards(3)), Tabs(4)))},
      {"PressSpring", Expect("spring 1.25", TplKind::kPress, &kExpSpringLarge, {5539, 5542})},
      {"ButtonFace", Expect("face", TplKind::kPress, &kExpFace, Join({5219, 5625}, Tabs(5)))},
      {"ButtonFace", Expect("face glow", TplKind::kPress, &kExpGlow, Cards(4))},
      {"FittedText", Expect("text in the parent 8, 8, -16, -16", TplKind::kElement, &kExpParentText,
                            Join({5580, 5590, 5606}, Cards(11)))},
      {"FittedText", Expect("tab number", TplKind::kElement, &kExpTabLabel, Tabs(8))},
      {"FittedText", Expect("ball name", TplKind::kElement, &kExpBallName, {5568})},
      {"StyledText", Expect("title 208/230", TplKind::kElement, &kExpTitle, {5204, 5215})},
      {"StyledText", Expect("text 208", TplKind::kElement, &kExpText208, Join({5618}, Cards(19)))},
      {"FittedElement", Expect("fit to the owner -2", TplKind::kElement, &kExpOwnerFit2, {5221, 5222})},
      {"FittedElement", Expect("fit in the parent 4", TplKind::kElement, &kExpParentFit4In, {5588, 5593, 5604, 5609})},
      {"FittedElement", Expect("fit to the parent -2", TplKind::kElement, &kExpParentFit2, {5589, 5594, 5605, 5610})},
      {"LinkedImage", Expect("linked to the parent", TplKind::kElement, &kExpLinkedParent, Cards(17))},
      {"LinkedImage", Expect("linked to the grandparent", TplKind::kElement, &kExpLinkedGrandparent, {5466})},
      {"ShowHideTween", Expect("in-use tag, slide row", TplKind::kTween, &kExpTag, Cards(7))},
      {"EmptyElement", Expect("bag bubble text", TplKind::kElement, &kExpEmpty, {5530})},
      {"CentredColumn", Expect("centred column", TplKind::kValue, &kExpColumn, {5209})},
      {"FadeTween", Expect("fade while pressed", TplKind::kTween, &kExpFade, {5541})},
      {"half-gap offset", Expect("half-gap offset", TplKind::kValue, &kExpHalfGap, {5214})},
  };
}

TEST(MatchHud, CatalogueInstallsEveryIdWithItsTemplateAndParameters) {
  // Must exist before the catalogue is built, because the check for "refused" reads what was
  // logged during the build.
  testkit::LogCapture log;
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), 5204, 5629);
  EXPECT_FALSE(log.Contains("refused")) << "no table of the catalogue refused";

  blockfix::Catalogue catalogue;
  std::map<std::string, int32_t> byTemplate;
  std::set<int32_t> listed;
  // The form is moved into the catalogue as the last step. Its count and ids are read first, since
  // they can't be relied on after the move.
  for (ExpectedForm& e : HudForms()) {
    byTemplate[e.element] += e.form.count;
    listed.insert(e.form.ids.begin(), e.form.ids.end());
    catalogue.forms.push_back(std::move(e.form));
  }
  std::vector<int32_t> cardBases = Cards(0), tabBases = Tabs(0);
  catalogue.groups = {{"club cards", cardBases, kCardStride}, {"bag tabs", tabBases, kTabStride}};
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();

  // Totals kept apart from the id lists, so an id lost from both a game table and its form still
  // fails here. They add up to 165.
  const std::map<std::string, int32_t> counts = {
      {"FramedElement", 52}, {"ButtonElement", 22}, {"PressSpring", 17},  {"FittedText", 17},
      {"ButtonFace", 15},    {"StyledText", 11},    {"FittedElement", 10}, {"LinkedImage", 9},
      {"ShowHideTween", 8},  {"EmptyElement", 1},   {"CentredColumn", 1},  {"FadeTween", 1},
      {"half-gap offset", 1},
  };
  EXPECT_EQ(byTemplate, counts);
  // A set drops repeats, so 165 distinct ids against totals that also sum to 165 proves that no id
  // stands in two forms.
  EXPECT_EQ(listed.size(), 165u);

  // Nothing else runs here: the only other declarations are the row records, without a
  // handler, at each card's and tab's first id.
  std::set<int32_t> records(cardBases.begin(), cardBases.end());
  records.insert(tabBases.begin(), tabBases.end());
  int32_t handlers = 0;
  for (const HandlerDecl& d : decls) {
    // Each declaration falls in one of two groups: with a function it must be listed in a form,
    // without one it must be a record root. Anything else in the id range fails with its id in the
    // message.
    if (d.fn) {
      ++handlers;
      EXPECT_TRUE(listed.count(d.id)) << d.id << " has a handler the element list does not give";
      continue;
    }
    ASSERT_TRUE(records.count(d.id)) << d.id << " declared without a handler";
    // Card records have 69 words (276 bytes) and tab records 7 (28 bytes). The id alone tells them
    // apart, because every card id lies below the first tab id 5469.
    EXPECT_EQ(d.stateBytes, d.id < kTabBase ? 69u * 4 : 7u * 4) << d.id;
    ASSERT_NE(d.defaultsAt, nullptr) << d.id;
  }
  EXPECT_EQ(handlers, 165);
  // 165 handlers and 13 records make 178 declarations, so one declared twice would also be caught
  // here.
  EXPECT_EQ(decls.size(), 165u + records.size());
}

// ---- Block fixtures --------------------------------------------------------------------
// The layer's root stands above every widget; the card roots share the class of 1383.
constexpr int32_t kLayerRoot = 3106, kRowModel = 1383;
// The same code has to be on 1383 in NewWidget and on the card roots in their shape table. If the
// two differ, the tags find no row above them and stay at the y of their definition.
constexpr int16_t kRowClass = 41;

// Looks a table up by its exact name. An unknown name marks the test as failed but does not stop
// it, so callers must check for null before using the result.
const TplTable* HudTable(const char* name) {
  for (const TplTable& t : MatchHudTables())
    if (strcmp(t.name, name) == 0) return &t;
  ADD_FAILURE() << "no table " << name;
  return nullptr;
}

struct Widget {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};

// A piece of a widget: a table's objects, those shaped with parent -1 placed under `under`.
void AddPiece(Widget* w, const char* table, std::span<const TableShape> shapes, int32_t under) {
  // ASSERT leaves only this function, and gtest allows it only where nothing is returned, hence
  // the output parameter. After a failed piece the builder carries on with a widget that lacks it,
  // and the test is already marked failed.
  const TplTable* t = HudTable(table);
  ASSERT_NE(t, nullptr);
  blockfix::TableBlock block;
  ASSERT_TRUE(blockfix::FromTable(*t, shapes, 0, &block)) << table;
  for (ObjectRow& r : block.rows) {
    // FromTable leaves 0 as the parent of the shapes given with -1. Those rows are the roots of
    // the piece and get hung under the given object; the others keep the parent they have inside
    // the piece.
    if (r.parent == 0) r.parent = under;
    w->rows.push_back(r);
  }
  w->decls.insert(w->decls.end(), block.decls.begin(), block.decls.end());
}

// Gives the layer root a button block with the 2429 record, the one HudForms lists as taking no
// input, so the root itself is not a target of the taps.
const TplRow kHudTestRootRow{kLayerRoot, TplKind::kButton, &kExpGroup, kButtonStateWords};

// The base every fixture starts from: the row model, the layer root and the shared placement
// blocks. It checks with EXPECT because a function that returns a value can't use ASSERT.
Widget NewWidget() {
  Widget w;
  w.rows.push_back({kRowModel, kNode, 0, Role::kPlain, {}, 1, 0, false, 0, 0, kRowClass});
  w.rows.push_back({kLayerRoot, kNode, 0, Role::kButton});
  EXPECT_TRUE(tvTpl_BuildDecls({"layer root", {}, &kHudTestRootRow, 1}, w.decls));
  // The shared two-row gap (word 0 of 2504).
  int32_t n = 0;
  // Brings in block 2504, whose word 0 is the row gap. Without it the column and the half-gap
  // offset skip their step, as the test near the end shows.
  const HandlerDecl* place = tvPlace_Decls(&n);
  w.decls.insert(w.decls.end(), place, place + n);
  return w;
}

// The club picker: panel root 5205 holding the touch catcher 5207 and the body 5208: the
// centred column 5209 (row A 5210: head image 5211 with its frames, the half-gap offset
// 5214 with the title, the close button 5217; row B 5223: body image 5224, the framed
// panel 5225 holding the cards' parent 5229 and the tab bar under 5463), and the bag
// bubble 5519.
const TableShape kPickerShapes[] = {
    {5205, kXform, -1},
    {5207, kTouch, 5205, {224, 200, 1600, 1300}},
    {5208, kXform, 5207},
    {5209, kXform, 5208},
    {5210, kXform, 5209},
    {5211, kImage, 5210, {224, 900, 600, 100}},
    {5212, kImage, 5211},
    {5213, kImage, 5211},
    {5214, kXform, 5210},
    {5215, kText, 5214, {300, 910, 400, 80}},
    {5216, kNode, 5210},
    {5217, kTouch, 5216, {1700, 900, 100, 100}},
    {5218, kXform, 5217},
    {5219, kFace, 5218},
    {5221, kImage, 5217},
    {5222, kImage, 5217},
    {5223, kXform, 5209},
    {5224, kImage, 5223, {224, 1020, 1600, 880}},
    {5225, kTouch, 5223, {224, 1020, 1600, 880}},
    {5226, kImage, 5225},
    {5227, kImage, 5225},
    {5228, kNode, 5225},
    {5229, kNode, 5228},
    {5463, kImage, 5225, {524, 1800, 1000, 100}},
    {5464, kImage, 5463},
    {5465, kImage, 5463, {524, 1800, 1000, 100}},
    {5466, kImage, 5465},
    {5467, kImage, 5463},
    {5468, kNode, 5463},
    {5519, kXform, 5208},
    {5527, kTouch, 5519, {800, 1000, 400, 150}},  // the bubble's touch area, no button
    {5528, kImage, 5527},
    {5529, kImage, 5527},
    {5530, kText, 5527, {810, 1010, 380, 130}},
};
// A card: record root (the row class), the card button with spring, glow face, frames and
// the in-use tag (a transform over an image with its frames and text), the linked image
// and the club's name.
const TableShape kCardShapes[] = {
    {.offset = 0, .type = kNode, .parent = -1, .classCode = kRowClass},
    {2, kTouch, 0, {240, 1040, 180, 400}, false, 195, 0},
    {3, kXform, 2},
    {4, kFace, 3},
    {6, kXform, 2},
    {7, kXform, 6},
    {8, kImage, 7, {250, 1050, 160, 60}, false, 195, 0},
    {9, kImage, 8},
    {10, kImage, 8},
    {11, kText, 8},
    {13, kImage, 2},
    {14, kImage, 2},
    {16, kImage, 2, {250, 1200, 160, 160}, false, 195, 0},
    {17, kImage, 16},
    {18, kNode, 2},
    {19, kText, 18, {250, 1380, 160, 40}, false, 195, 0},
};
// A tab: record root, transform node, the tab button with marker, spring, face, frames,
// number and lock.
const TableShape kTabShapes[] = {
    {0, kNode, -1},
    {1, kXform, 0},
    {2, kTouch, 1, {550, 1810, 140, 80}, false, 190, 0},
    {3, kImage, 2},
    {4, kXform, 2},
    {5, kFace, 4},
    {6, kImage, 2},
    {7, kImage, 2},
    {8, kText, 2},
    {9, kImage, 2},
};

// The picker comes first because the other two pieces hang from its rows: the card roots go under
// 5229 and the tab roots under 5468. Cards stand 195 apart and tabs 190, as their shapes give.
Widget PickerWidget() {
  Widget w = NewWidget();
  // Written in id order: the pieces interleave, so the picker's rows go in around them.
  AddPiece(&w, "club picker", kPickerShapes, kLayerRoot);
  AddPiece(&w, "club cards", kCardShapes, 5229);
  AddPiece(&w, "bag tabs", kTabShapes, 5468);
  return w;
}

// The spin control: group root 5531 sliding 5534 with the spin button 5536 (its two
// springs and the fade), the pad 5543 with the dragged pad button 5553 and the ball's name.
const TableShape kSpinShapes[] = {
    {5531, kXform, -1},
    {5534, kXform, 5531},
    {5536, kTouch, 5534, {1800, 100, 200, 200}},
    {5537, kXform, 5536},
    {5538, kText, 5537, {1810, 110, 180, 40}},
    {5539, kXform, 5536},
    {5540, kImage, 5539, {1800, 100, 200, 200}},
    {5541, kImage, 5536, {1800, 100, 200, 200}},
    {5542, kXform, 5536},
    {5543, kXform, 5531},
    {5553, kTouch, 5543, {1400, 400, 400, 400}},
    {5557, kXform, 5553},
    {5568, kText, 5553},
};

// One piece is enough here: the spin button 5536 and the pad button 5553 share the root 5531, so
// both can be touched in one run.
Widget SpinWidget() {
  Widget w = NewWidget();
  AddPiece(&w, "ball spin control", kSpinShapes, kLayerRoot);
  return w;
}

// The ball picker's title, the spin hint bubble, the two quick-chat bubbles (text group
// and icon group each), the corner notice and the share group.
const TableShape kTitleShapes[] = {{5204, kText, -1, {100, 100, 400, 60}}};
// Four separate roots with parent -1 (5569, 5584, 5600 and 5616), each of which AddPiece puts
// under the layer root. Children without a rectangle get their place from the fitted and framed
// elements at run time.
const TableShape kBubbleShapes[] = {
    {5569, kXform, -1},
    {5577, kImage, 5569, {1200, 300, 500, 200}},
    {5578, kImage, 5577},
    {5579, kImage, 5577},
    {5580, kText, 5577},
    {5584, kXform, -1},
    {5585, kXform, 5584},
    {5587, kImage, 5585, {100, 600, 400, 160}},
    {5588, kImage, 5587},
    {5589, kImage, 5587},
    {5590, kText, 5587},
    {5591, kNode, 5585},
    {5592, kImage, 5591, {100, 800, 160, 160}},
    {5593, kImage, 5592},
    {5594, kImage, 5592},
    {5600, kXform, -1},
    {5601, kXform, 5600},
    {5603, kImage, 5601, {1500, 600, 400, 160}},
    {5604, kImage, 5603},
    {5605, kImage, 5603},
    {5606, kText, 5603},
    {5607, kNode, 5601},
    {5608, kImage, 5607, {1500, 800, 160, 160}},
    {5609, kImage, 5608},
    {5610, kImage, 5608},
    {5616, kXform, -1},
    {5617, kImage, 5616, {1600, 1300, 400, 100}},
    {5618, kText, 5616, {1610, 1310, 380, 80}},
};
// 5629 is a plain node although HudForms gives it the 2429 button: it has a button block but no
// touch area. The same holds for 5229 and 5468 in the picker.
const TableShape kShareShapes[] = {
    {5619, kXform, -1},
    {5621, kXform, 5619},
    {5623, kTouch, 5621, {1700, 1100, 240, 160}},
    {5624, kXform, 5623},
    {5625, kFace, 5624},
    {5628, kText, 5623, {1710, 1110, 220, 40}},
    {5629, kNode, 5619},
};

// Three tables loaded under one layer root, so they run in the same frames. Only the share button
// 5623 is a touch area, and it is the one the test taps and drags.
Widget BubbleWidget() {
  Widget w = NewWidget();
  AddPiece(&w, "ball picker title", kTitleShapes, kLayerRoot);
  AddPiece(&w, "hint and quick-chat bubbles, corner notice", kBubbleShapes, kLayerRoot);
  AddPiece(&w, "share group", kShareShapes, kLayerRoot);
  return w;
}


// Every declared block as the reset leaves it.
std::map<int32_t, std::vector<int32_t>> Blocks(const std::vector<HandlerDecl>& decls) {
  // Copies the words, so a snapshot keeps its values while the frames go on changing the live
  // blocks. Ids without a block are left out, and stateBytes is divided by 4 to count words.
  std::map<int32_t, std::vector<int32_t>> out;
  for (const HandlerDecl& d : decls)
    if (const int32_t* w = Driver::Words(d.id)) out[d.id].assign(w, w + d.stateBytes / 4);
  return out;
}

// The readers below use the object without a null check, so the id has to belong to the GUI loaded
// at that moment.
const GuiObject* Obj(int32_t id) { return tvGui_Object(id); }
// The position is a row of floats and y is the second, hence the 4 bytes added. It is the
// transform's own offset and not a place on the screen.
float PosY(int32_t id) { return tvObj_Field<float>(Obj(id), objfield::kXformPosition + 4); }
float ScaleX(int32_t id) { return tvObj_Field<float>(Obj(id), objfield::kXformScale); }
float ScaleY(int32_t id) { return tvObj_Field<float>(Obj(id), objfield::kXformScale + 4); }
// Words 0 to 3 are x, y, width and height as floats, starting at byte 68. RectWord(5212, 2) is
// therefore the width of that frame, read from byte 76.
float RectWord(int32_t id, int32_t word) { return tvObj_Field<float>(Obj(id), 68 + 4 * static_cast<uint32_t>(word)); }
bool Visible(int32_t id) { return Obj(id)->visible != 0; }
// The colour is one 32-bit word with alpha in its top 8 bits, so the result runs from 0,
// transparent, to 255, opaque.
uint32_t Alpha(int32_t id) { return tvObj_Field<uint32_t>(Obj(id), 108) >> 24; }

// The card and tab records as the element list gives them.
void ExpectRecords() {
  // Pairs of record word and part offset. Word 29 with offset 2 means that card 1 keeps the id
  // 5259 + 2 = 5261 there, its own button.
  const std::vector<std::pair<int32_t, int32_t>> cardParts = {
      {29, 2},  {32, 5},  {34, 20}, {39, 19}, {40, 11}, {43, 13}, {44, 14}, {46, 16},
      {50, 23}, {51, 24}, {60, 21}, {61, 27}, {62, 12}, {63, 28}, {64, 26}, {65, 22},
  };
  for (int32_t k = 0; k < kCards; ++k) {
    const int32_t* r = Driver::Words(Card(k, 0));
    ASSERT_NE(r, nullptr);
    // Every word not named must be 0, which includes word 11, the in-use word. Word 0 starts at -1
    // and word 68 at 1.
    std::vector<int32_t> expected(69, 0);
    expected[0] = -1;
    expected[68] = 1;
    for (auto [word, offset] : cardParts) expected[static_cast<size_t>(word)] = Card(k, offset);
    EXPECT_EQ(std::vector<int32_t>(r, r + 69), expected) << "card " << k;
  }
  for (int32_t k = 0; k < kTabs; ++k) {
    const int32_t* r = Driver::Words(Tab(k, 0));
    ASSERT_NE(r, nullptr);
    // A tab record has no gaps: after the -1 come six part ids. For tab 2, whose root is 5489,
    // they are 5490, 5491, 5497, 5495, 5498 and 5492.
    EXPECT_EQ(std::vector<int32_t>(r, r + 7),
              (std::vector<int32_t>{-1, Tab(k, 1), Tab(k, 2), Tab(k, 8), Tab(k, 6), Tab(k, 9), Tab(k, 3)}))
        << "tab " << k;
  }
}

// One run of the hundred-frame test. The taps list must not be empty, since its first area is also
// the one held down; records is set only for the picker, the widget that has cards and tabs.
struct WidgetCase {
  const char* name;
  Widget (*build)();
  std::vector<int32_t> taps;  // touch areas tapped in turn
  std::vector<int32_t> drags;
  bool records;
};

TEST(MatchHud, EachWidgetRunsAHundredFramesOfTouchesAndResetsToItsDefaults) {
  const WidgetCase cases[] = {
      {"club picker", PickerWidget, {5217, Card(0, 2), Card(7, 2), Tab(1, 2), Tab(4, 2), 5527, 5225}, {Card(3, 2)}, true},
      {"spin control", SpinWidget, {5536, 5553}, {5553}, false},
      {"bubbles, notice, share", BubbleWidget, {5623}, {5623}, false},
  };
  for (const WidgetCase& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    Widget w = c.build();
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(w.rows, w.decls));
    EXPECT_EQ(driver.Tops(), std::vector<int32_t>{kLayerRoot});
    // Taken after loading and before Create and the first frame, so it holds the defaults that the
    // reset has to bring back.
    const auto defaults = Blocks(w.decls);
    if (c.records) ExpectRecords();

    driver.Create();
    int32_t clicks = 0;
    // Counts clicks between frames, when the words of the last frame can be read. An area whose id
    // has no block is passed over; 5527 is such a plain touch area.
    driver.SetBetween([&] {
      for (int32_t area : c.taps)
        if (const int32_t* b = Driver::Words(area)) clicks += b[kBtnClicked] == 1;
    });
    // The count is looked at only between rounds, and a round takes several frames, so the last
    // round may run past 100.
    while (driver.FrameCount() < 100) {
      for (int32_t area : c.taps) driver.Tap(area);
      for (int32_t area : c.drags) driver.Drag(area, 300, 40, 3);
      driver.Hold(c.taps.front(), 4);
      driver.Up();
      driver.Down(10, 10);  // outside every area
      driver.Frame();
      driver.Up();
      driver.Frame();
    }
    // Guards against an empty run: without a single click the checks for errors below would say
    // little about touches.
    EXPECT_GT(clicks, 0);
    EXPECT_TRUE(errors.Codes().empty()) << "first runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime")) << "no refused id or link";
    // Without a change the comparison after the reset would hold even if the reset did nothing.
    EXPECT_NE(Blocks(w.decls), defaults) << "the frames changed some words";

    driver.Reset();
    EXPECT_EQ(Blocks(w.decls), defaults) << "the reset restores every default";
    if (c.records) ExpectRecords();
  }
}

// ---- The club picker under its driving state -------------------------------------------
// Stands for the picker's states: shows or hides the panel root, keeps each card's in-use
// word (row word 11), greys an unowned tab (its button's word 3) and records the tab
// clicks the bar reports.
struct PickerStub {
  // The tests set these fields between frames, and the stub applies them each time the driver
  // calls it. With -1 in inUse or unowned no index matches, so no card or tab is marked.
  bool shown = true;
  int32_t inUse = -1;     // the card whose club is in use
  int32_t unowned = -1;   // a tab whose bag the player does not own
  std::vector<std::pair<int32_t, int32_t>> tabClicks;  // (bar word 55, bar word 56)
  int32_t unownedClicks = 0;

  void operator()() {
    // All of this is written anew on every call. A test that wrote the in-use or blocked words
    // directly would lose its value at the next frame, so it must change the stub's fields
    // instead.
    tvObj_Show(5205, shown ? 1.0f : 0.0f);
    for (int32_t k = 0; k < kCards; ++k) Driver::Words(Card(k, 0))[11] = k == inUse ? 1 : 0;
    for (int32_t k = 0; k < kTabs; ++k) {
      int32_t* tab = Driver::Words(Tab(k, 2));
      // The tab's index is its radio value, which the bar then reports as the clicked value. A
      // click on tab 3 is thus recorded as 3 with the button id 5501.
      tab[kBtnRadioValue] = k;
      tab[kBtnBlocked] = k == unowned ? 1 : 0;
      if (k == unowned) unownedClicks += tab[kBtnClicked] == 1;
    }
    const int32_t* bar = Driver::Words(5468);
    // A negative clicked value means that the bar has no click to report in this frame.
    if (bar[kBtnClickedValue] >= 0) tabClicks.emplace_back(bar[kBtnClickedValue], bar[kBtnClickedId]);
  }
};

// The transform at offset 7, which carries the slide and the visibility. The tag's image, frames
// and text hang below it and move along.
int32_t Tag(int32_t k) { return Card(k, 7); }
// Blocks are made of 32-bit integers, so the float is stored by its bits; a plain conversion would
// leave 200 as an integer and not as 200.0f.
void SetGap(float gap) { Driver::Words(2504)[0] = std::bit_cast<int32_t>(gap); }

TEST(MatchHud, ClubPickerShownAgainLaysOutAtOnceWithTheCurrentGap) {
  testkit::ErrorCapture errors;
  Widget w = PickerWidget();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(w.rows, w.decls));
  PickerStub stub;
  stub.inUse = 2;
  // Passed by reference: the driver would otherwise run a copy of the stub, and changes made to
  // its fields later in the test would have no effect.
  driver.SetBetween(std::ref(stub));
  driver.Create();
  // The slide takes 0.25 s, or 15 frames, so after 30 the tag of card 2 has reached its end.
  driver.Frames(30);
  EXPECT_FLOAT_EQ(PosY(Tag(2)), -130.0f);

  struct Showing {
    const char* what;
    float gap;      // written while the panel is hidden; 0 leaves it
    int32_t inUse;  // the card in use when it shows again
  } showings[] = {
      {"the default gap", 0, 5},
      {"a gap another user of the column wrote", 200.0f, 1},
      {"and back", 130.0f, 1},
  };
  for (const Showing& s : showings) {
    SCOPED_TRACE(s.what);
    stub.shown = false;
    // Gives the stub time to hide the panel before anything is disturbed; otherwise a last layout
    // could undo the values written below.
    driver.Frames(3);
    if (s.gap > 0) SetGap(s.gap);
    // Read back after the optional write, so the first showing uses whatever default the block
    // holds and the expectations below follow from it.
    float gap = Driver::Float(2504, 0);
    stub.inUse = s.inUse;
    // Meanwhile a script moved the close button and spoilt the frames' places.
    tvPlace_SetX(5217, 1650.0f + s.gap / 10);
    // Wrong places for two frames, the column and the width of the head. Had they stayed correct
    // while hidden, the checks after showing would pass without any new layout.
    tvPlace_SetX(5212, 5.0f);
    tvPlace_SetX(Card(4, 13), 5.0f);
    tvPlace_SetY(5209, 0.0f);
    tvPlace_SetWidth(5211, 600.0f);
    driver.Frames(3);
    EXPECT_FLOAT_EQ(RectWord(5212, 0), 5.0f) << "hidden: nothing laid out";

    stub.shown = true;
    driver.Frame();  // the frame that shows it
    // 880 is the height of row B. With a gap of 130 the column goes to -0.5 * 1010 = -505, and
    // with 200 to -540.
    EXPECT_FLOAT_EQ(PosY(5209), -0.5f * (880.0f + gap)) << "the column centred";
    EXPECT_FLOAT_EQ(PosY(5210), 0.0f);
    EXPECT_FLOAT_EQ(PosY(5223), gap);
    EXPECT_FLOAT_EQ(RectWord(5211, 2), 1600.0f) << "row A's first child takes row B's width";
    EXPECT_FLOAT_EQ(PosY(5214), 0.5f * gap);
    EXPECT_FLOAT_EQ(RectWord(5212, 0), 220.0f) << "frame round the head";
    EXPECT_FLOAT_EQ(RectWord(5212, 2), 1608.0f) << "with the head's new width";
    // The frame has to see the width of 1600 set in this same frame: 1600 + 8 = 1608. If it ran
    // before the column it would still measure the spoilt 600 and come out at 608.
    EXPECT_FLOAT_EQ(RectWord(5221, 0), tvPlace_X(5217) - 2) << "follows the moved close button";
    // Card 4 has its button at 240 + 4 * 195 = 1020, and the inner frame starts 4 to the left, at
    // 1016.
    EXPECT_FLOAT_EQ(RectWord(Card(4, 13), 0), 240.0f + 4 * 195 - 4);
    for (int32_t k = 0; k < kCards; ++k) {
      // The card in use changed while the panel was hidden, yet the tags must stand at their ends
      // in the first visible frame and not slide there.
      EXPECT_FLOAT_EQ(PosY(Tag(k)), k == s.inUse ? -130.0f : -80.0f) << "tag " << k << " at its end";
      EXPECT_EQ(Visible(Tag(k)), k == s.inUse) << "tag " << k;
    }
  }
  EXPECT_TRUE(errors.Codes().empty());
}

TEST(MatchHud, ClubPickerTagsSlideAndAnUnownedTabStillClicks) {
  testkit::ErrorCapture errors;
  Widget w = PickerWidget();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(w.rows, w.decls));
  PickerStub stub;
  stub.inUse = 5;
  driver.SetBetween(std::ref(stub));
  driver.Create();
  driver.Frames(30);

  // Card 1 turns in use, card 5 leaves: 0.25 s is 15 frames of 1/60 s; the window sees
  // the time before the frame's step, so a change shows one frame later.
  stub.inUse = 1;
  std::vector<float> in, out;
  std::vector<bool> inShown, outShown;
  for (int i = 0; i < 20; ++i) {
    driver.Frame();
    in.push_back(PosY(Tag(1))), out.push_back(PosY(Tag(5)));
    inShown.push_back(Visible(Tag(1))), outShown.push_back(Visible(Tag(5)));
  }
  // Index 0 still shows the old state and index i about i / 60 s of the slide, which puts the end
  // near index 15. Indices 14 and 15 are not checked, so rounding at that edge can't decide the
  // test.
  EXPECT_FLOAT_EQ(in[0], -80.0f);
  EXPECT_FALSE(inShown[0]);
  EXPECT_LT(in[1], -80.0f) << "starts sliding";
  EXPECT_TRUE(inShown[1]) << "shown as soon as it moves";
  EXPECT_GT(in[13], -130.0f) << "still sliding before 0.25 s";
  EXPECT_FLOAT_EQ(in[16], -130.0f) << "there after 0.25 s";
  EXPECT_FLOAT_EQ(in[19], -130.0f);
  // The two tags run in opposite directions over the same frames: y falls from -80 towards -130 on
  // card 1 and rises from -130 towards -80 on card 5, strictly in each step.
  for (int i = 1; i < 14; ++i) {
    EXPECT_LT(in[i], in[i - 1]) << i;
    EXPECT_GT(out[i], out[i - 1]) << i;
    EXPECT_TRUE(inShown[i]) << i;
    EXPECT_TRUE(outShown[i]) << "the old tag shows until it is back, frame " << i;
  }
  EXPECT_FLOAT_EQ(out[16], -80.0f);
  EXPECT_FALSE(outShown[16]) << "hidden once back";
  EXPECT_FALSE(outShown[19]);

  // An unowned tab greys (face layer 0 on its disabled texture) and still reports its click.
  stub.unowned = 3;
  // The stub has to write the blocked word before the face can react to it, so one frame alone
  // might still show the old face.
  driver.Frames(2);
  auto greyed = [](int32_t k) { return tvObj_Field<int32_t>(Obj(Tab(k, 5)), appearfield::kLayerTex2); };
  EXPECT_EQ(greyed(3), 1);
  EXPECT_EQ(greyed(2), 0);
  stub.tabClicks.clear();
  driver.Tap(Tab(3, 2));
  driver.Tap(Tab(0, 2));
  // Two tabs are tapped but only tab 3 is unowned, so the stub's own count is 1 while the bar
  // reports both, in the order of the taps.
  EXPECT_EQ(stub.unownedClicks, 1);
  EXPECT_EQ(stub.tabClicks, (std::vector<std::pair<int32_t, int32_t>>{{3, Tab(3, 2)}, {0, Tab(0, 2)}}));
  stub.unowned = -1;
  driver.Frames(2);
  EXPECT_EQ(greyed(3), 0) << "owned again: the face clears";
  EXPECT_TRUE(errors.Codes().empty());
}

// ---- The spin button -------------------------------------------------------------------
TEST(MatchHud, SpinButtonSwellsBothSpringsAndFadesItsHighlight) {
  testkit::ErrorCapture errors;
  Widget w = SpinWidget();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(w.rows, w.decls));
  driver.Create();
  driver.Frames(5);
  EXPECT_EQ(Alpha(5541), 0u) << "transparent at rest";

  driver.Hold(5536, 2);
  // Stops here if the press did not register, because the scales and alpha below would then fail
  // for another reason.
  ASSERT_EQ(Driver::Words(5536)[kBtnPressed], 1);
  // 5539 and 5542 are separate transforms under the same button and must swell alike, in both
  // directions. The 1.1 springs elsewhere use the same kind with a smaller scale.
  for (int32_t spring : {5539, 5542}) {
    EXPECT_FLOAT_EQ(ScaleX(spring), 1.25f) << spring << " at once";
    EXPECT_FLOAT_EQ(ScaleY(spring), 1.25f) << spring;
  }
  EXPECT_EQ(Alpha(5541), 255u) << "opaque while pressed";
  // Half a second is longer than the whole fade, so a fade that started on the press and not on
  // the release would show here.
  driver.Frames(30);
  EXPECT_EQ(Alpha(5541), 255u) << "held: stays opaque";
  EXPECT_FLOAT_EQ(ScaleX(5539), 1.25f);

  driver.Up();
  std::vector<uint32_t> alpha;
  for (int i = 0; i < 30; ++i) {
    driver.Frame();
    alpha.push_back(Alpha(5541));
  }
  // 0.375 s is 22.5 frames: the last visible frame comes before 24.
  auto gone = std::find(alpha.begin(), alpha.end(), 0u) - alpha.begin();
  EXPECT_GE(gone, 20) << "fades over 0.375 s, not at once";
  EXPECT_LE(gone, 24);
  // Alpha must drop in every frame up to that point. From 255 over about 22 frames it loses some
  // 11 per frame on average, enough to show in whole steps.
  for (long i = 1; i < gone; ++i) EXPECT_LT(alpha[static_cast<size_t>(i)], alpha[static_cast<size_t>(i - 1)]) << i;
  EXPECT_LT(ScaleX(5539), 1.25f) << "springs back after release";
  // With the 30 frames recorded above, this leaves the springs 2.5 s from the release to settle on
  // 1.0.
  driver.Frames(120);
  for (int32_t spring : {5539, 5542}) EXPECT_FLOAT_EQ(ScaleX(spring), 1.0f) << spring << " settles on its rest";
  EXPECT_TRUE(errors.Codes().empty());
}

// ---- Bad definitions ---------------------------------------------------------------------
// A GUI without the row class above the tags or without the gap block: the steps that need
// them are skipped and nothing else breaks.
TEST(MatchHud, MissingRowClassOrGapBlockSkipsOnlyTheirSteps) {
  // Each case takes away one of the two things and keeps the other, so a step that depends on the
  // wrong one shows up in the expectations.
  struct Case {
    const char* what;
    bool rowClass, gapBlock;
  } cases[] = {{"no row class", false, true}, {"no gap block", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ErrorCapture errors;
    Widget w = PickerWidget();
    // 1383 keeps its class while every other row loses it, so the tags still know which class to
    // look for but meet no object that has it.
    if (!c.rowClass)
      for (ObjectRow& r : w.rows)
        if (r.id != kRowModel) r.classCode = 0;
    if (!c.gapBlock)
      w.decls.erase(std::remove_if(w.decls.begin(), w.decls.end(), [](const HandlerDecl& d) { return d.id == 2504; }),
                    w.decls.end());
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(w.rows, w.decls));
    PickerStub stub;
    stub.inUse = 2;
    driver.SetBetween(std::ref(stub));
    driver.Create();
    driver.Frames(20);
    // Without a row above it a tag stays where the definition put it.
    EXPECT_FLOAT_EQ(PosY(Tag(2)), c.rowClass ? -130.0f : 0.0f);
    // The default gap is 130, so the title's offset is 65 and row B stands at 130. Without the
    // block both keep the 0 of their definition.
    EXPECT_FLOAT_EQ(PosY(5214), c.gapBlock ? 65.0f : 0.0f);
    EXPECT_FLOAT_EQ(PosY(5223), c.gapBlock ? 130.0f : 0.0f);
    // Without the gap the whole column step is skipped, including the one that widens the head.
    // The frame then measures the head's own 600 and gets 608.
    EXPECT_FLOAT_EQ(RectWord(5212, 2), c.gapBlock ? 1608.0f : 608.0f) << "the frames lay out all the same";
    EXPECT_TRUE(errors.Codes().empty());
  }
}

TEST(MatchHud, TablesTooSmallOrTwiceAreRefused) {
  testkit::LogCapture log;
  const TplTable* cards = HudTable("club cards");
  ASSERT_NE(cards, nullptr);
  // A copy of the card table's rows to damage. The installed table is shared by the other tests
  // and stays untouched.
  std::vector<TplRow> rows(cards->rows, cards->rows + cards->rowCount);
  struct Case {
    const char* what;
    std::function<void(std::vector<TplRow>&)> damage;
    const char* logged;
  } cases[] = {
      {"the tag's block too small", [](auto& r) { r[4].stateWords = 15; }, "needs 17"},
      {"the record too small for its part ids", [](auto& r) { r[0].stateWords = 60; }, "default outside its 60-word block"},
  };
  // Every case starts from intact rows and an empty log, so the message found belongs to that one
  // change. The rows are picked by position: 0 is the record and 4 the tag, as the declared card
  // offsets begin 0, 2, 3, 4, 7. In a 60-word record the part ids for words 60 to 65 no longer
  // have a place.
  for (const Case& c : cases) {
    log.Clear();
    std::vector<TplRow> damaged = rows;
    c.damage(damaged);
    const TplTable t{"damaged cards", cards->group, damaged.data(), static_cast<int32_t>(damaged.size())};
    std::vector<HandlerDecl> out;
    EXPECT_FALSE(tvTpl_BuildDecls(t, out)) << c.what;
    // A refused table must leave nothing behind, not even the rows that came before the bad one.
    EXPECT_TRUE(out.empty()) << c.what;
    EXPECT_TRUE(log.Contains(c.logged)) << c.what << "\n" << (log.Lines().empty() ? "" : log.Lines().back());
  }
  // The block's tables over themselves: every id twice.
  std::vector<HandlerDecl> out;
  // Both loops fill the same list. The first pass shows that the tables share no id among
  // themselves; in the second, each id is already there and each table is refused.
  for (const TplTable& t : MatchHudTables()) EXPECT_TRUE(tvTpl_BuildDecls(t, out)) << t.name;
  for (const TplTable& t : MatchHudTables()) EXPECT_FALSE(tvTpl_BuildDecls(t, out)) << t.name;
  // One message per table and not per repeated id.
  EXPECT_EQ(log.Count("twice"), static_cast<int>(MatchHudTables().size()));
}

}  // namespace
