// The result screens after a match (standings 22223-22401, tournament points 22402-22434,
// tournament standings 22435-22587), the tour buy-back offer (22588-22632) and the
// tournament entry screen (22634-22664): the installed catalogue against the forms their
// descriptions give, the records the reset presets, each screen run from its own tables
// with taps, and the continue button's click as the screen states read it.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/replays_divisions_clansearch/rdcblocks.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using blockfix::At;
using blockfix::Driver;
using blockfix::Run;
using blockfix::TableShape;
using namespace blockfix::described;

// ---- The forms as the descriptions state them, written here and not taken from the tables ----
const TplElement kPanelFrame = Framed(182, 90, TplRef::kParent, -4, -4, 8, 8),
                 kPanelGlow = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40),
                 kRowBackground = Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8),
                 kRowGlow = Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40),
                 kParent4 = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8),
                 kParent20 = Framed(-1, 91, TplRef::kParent, -20, -20, 40, 40),
                 kParentGlow104 = Framed(168, 104, TplRef::kParent, -20, -20, 40, 40);
// The first number is the text style, the second its colours. Most of these share style 208 and
// differ only in colour, so a mixed-up id shows as a wrong colour number.
const TplElement kTitle = Text(208, 221), kScore209 = Text(209, 237),
                 kHeading = Text(208, 231), kText230 = Text(208, 230), kPrice = Text(208, 220);
// The continue button's frames and caption.
const TplElement kContinueInner = Framed(136, 106, TplRef::kOwner, -8, -8, 16, 16),
                 kContinueOuter = Framed(137, 107, TplRef::kOwner, -40, -40, 80, 80),
                 kContinueShine = Framed(147, 109, TplRef::kOwner, -8, -8, 16, 40, TplHeight::kHalfOwner),
                 kContinueCaption =
                     Text(208, 220, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner));
// The buy and close buttons' frames.
const TplElement kBuyInner = Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kBuyOuter = Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40),
                 kCloseInner = Framed(144, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kCloseOuter = Framed(145, 103, TplRef::kOwner, -20, -20, 40, 40);
// Three ways to name a mask: the parent, the grandparent, or a fixed object id for a mask that is
// no ancestor. The emblem is also fitted to its grandparent: 22595 is masked by 22594 and takes
// the rectangle of 22593.
const TplElement kEmblem = Masked({TplRef::kParent, 0}, Fit(TplFit::kRect, TplRef::kGrandparent, 0, 0, 0, 0)),
                 kMaskGrandparent = Masked({TplRef::kGrandparent, 0}),
                 kMaskPicture = Masked({TplRef::kFixed, 22640});

// A form as its block cites it: the template's name (family 201) and the record.
struct Named {
  // Looked up in the test, which also holds the kind found under this name against the kind
  // written beside it.
  const char* name;
  TplKind kind;
  // The pointer carries no type, so kind must say what it points to. It is kept without a copy, so
  // the record has to outlive the form; the ones used here are constants at file scope.
  const void* record;
  std::vector<int32_t> ids;
};
// Works on its own copy of a and puts b behind it. Repeated ids are kept, so an id given on both
// sides would be listed twice.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// First ids of the four continue buttons, each followed by seven more ids of the same assembly.
// The buy-back offer is not among them, as its button has a different make-up.
constexpr int32_t kContinues[] = {22388, 22427, 22574, 22657};
// Arguments are the first id, the stride and the number of rows. The standings rows start at
// 22251, 22272 and so on to 22356; the result rows at 22454, 22472 and so on to 22544.
const std::vector<int32_t> kStandingsRows = Run(22251, 21, 6), kResultRows = Run(22454, 18, 6);

// What one screen must hold: its id range with both ends included, the forms with the ids that use
// them, and the runs of ids that must be copies of each other. Groups stay empty where a screen
// has no repeated rows.
struct Block {
  const char* name;
  int32_t first, last;
  std::vector<Named> forms;
  std::vector<blockfix::CopyGroup> groups;
};

// The continue button at b: its spring and face at +1 and +2, frames at +4 to +6, caption +7.
std::vector<Named> Continue(int32_t b, std::vector<int32_t> springs = {}, std::vector<int32_t> faces = {}) {
  // A screen's other springs and faces use the same records, so they are joined to this button's
  // ids instead of being listed as a second form. For 22388 the springs are 22389 and then the one
  // at +9 of each row, beginning with 22260.
  return {{"ButtonElement", TplKind::kButton, &kPush, {b}},
          {"PressSpring", TplKind::kPress, &kSpring, Join({b + 1}, springs)},
          {"ButtonFace", TplKind::kPress, &kFace, Join({b + 2}, faces)},
          {"FramedElement", TplKind::kElement, &kContinueInner, {b + 4}},
          {"FramedElement", TplKind::kElement, &kContinueOuter, {b + 5}},
          {"FramedElement", TplKind::kElement, &kContinueShine, {b + 6}},
          {"StyledText", TplKind::kElement, &kContinueCaption, {b + 7}}};
}
// Puts the continue button's forms behind those of the screen, so that a block is written as one
// list.
std::vector<Named> With(std::vector<Named> a, const std::vector<Named>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds the expectations for the five screens. At turns row bases into ids: for the standings
// rows At(s, {3, 8}) stands for 12 ids, 22254 and 22259 in the first row. An id belongs in one
// form only, because the listed ids are counted against the installed handlers.
std::vector<Block> Blocks() {
  // Short names for the two row lists, s for the match standings and t for the tournament results.
  const std::vector<int32_t>& s = kStandingsRows;
  const std::vector<int32_t>& t = kResultRows;
  return {
      {"post-match standings",
       22223,
       22401,
       With({{"ButtonElement", TplKind::kButton, &kGroup, {22223, 22250}},
             {"FramedElement", TplKind::kElement, &kPanelFrame, {22227}},
             {"FramedElement", TplKind::kElement, &kPanelGlow, {22228}},
             {"FramedElement", TplKind::kElement, &kStyle90, {22233, 22234, 22235, 22236}},
             {"StyledText", TplKind::kElement, &kText208, Join({22241, 22245, 22249, 22401}, At(s, {12}))},
             {"StyledText", TplKind::kElement, &kTitle, {22386}},
             {"ButtonElement", TplKind::kButton, &kList, At(s, {3, 8})},
             {"FramedElement", TplKind::kElement, &kRowBackground, At(s, {5})},
             {"FramedElement", TplKind::kElement, &kRowGlow, At(s, {6})},
             {"EmptyElement", TplKind::kElement, &kEmpty, At(s, {16})}},
            Continue(22388, At(s, {9}), At(s, {4, 10}))),
       {{"player rows", s, 21}}},
      {"tournament points pop-up",
       22402,
       22434,
       With({{"ButtonElement", TplKind::kButton, &kGroup, {22402}},
             {"FramedElement", TplKind::kElement, &kParent4, {22406}},
             {"StyledText", TplKind::kElement, &kScore209, {22415, 22418, 22421}}},
            Continue(22427)),
       {}},
      {"tournament result standings",
       22435,
       22587,
       With({{"ButtonElement", TplKind::kButton, &kGroup, {22435, 22453}},
             {"FramedElement", TplKind::kElement, &kPanelFrame, {22439}},
             {"FramedElement", TplKind::kElement, &kPanelGlow, {22440}},
             {"FramedElement", TplKind::kElement, &kStyle90, {22445, 22446}},
             {"StyledText", TplKind::kElement, &kText208, Join({22451, 22452, 22587}, At(t, {10}))},
             {"EmptyElement", TplKind::kElement, &kEmpty, Join({22572}, At(t, {11, 14}))},
             {"ButtonElement", TplKind::kButton, &kList, At(t, {3})},
             {"FramedElement", TplKind::kElement, &kRowBackground, At(t, {5})},
             {"FramedElement", TplKind::kElement, &kRowGlow, At(t, {6})}},
            Continue(22574, {}, At(t, {4}))),
       {{"player rows", t, 18}}},
      {"tour buy-back offer",
       22588,
       22632,
       {{"ButtonElement", TplKind::kButton, &kGroup, {22588}},
        {"FramedElement", TplKind::kElement, &kParent4, {22594, 22599}},
        {"LinkedImage", TplKind::kElement, &kEmblem, {22595}},
        {"FramedElement", TplKind::kElement, &kParent20, {22596}},
        {"LinkedImage", TplKind::kElement, &kMaskGrandparent, {22601}},
        {"FramedElement", TplKind::kElement, &kParentGlow104, {22602}},
        {"StyledText", TplKind::kElement, &kHeading, {22605}},
        {"StyledText", TplKind::kElement, &kText230, {22606, 22608, 22609, 22611}},
        {"EmptyElement", TplKind::kElement, &kEmpty, {22614}},
        {"ButtonElement", TplKind::kButton, &kPush, {22616}},
        {"PressSpring", TplKind::kPress, &kSpring, {22617, 22627}},
        {"ButtonFace", TplKind::kPress, &kFace, {22618, 22628}},
        {"FramedElement", TplKind::kElement, &kBuyInner, {22620}},
        {"FramedElement", TplKind::kElement, &kBuyOuter, {22621}},
        {"FramedElement", TplKind::kElement, &kShine, {22622, 22632}},
        {"StyledText", TplKind::kElement, &kPrice, {22623, 22624}},
        {"ButtonElement", TplKind::kButton, &kBack, {22626}},
        {"FramedElement", TplKind::kElement, &kCloseInner, {22630}},
        {"FramedElement", TplKind::kElement, &kCloseOuter, {22631}}},
       {}},
      {"tournament entry screen",
       22634,
       22664,
       With({{"ButtonElement", TplKind::kButton, &kGroup, {22634}},
             {"LinkedImage", TplKind::kElement, &kMaskPicture, {22643}},
             {"EmptyElement", TplKind::kElement, &kEmpty, {22647, 22649, 22654}}},
            Continue(22657)),
       {}},
  };
}

// Works from the outside in: first no id twice over the five screens, then each screen against its
// own forms, and last the continue buttons across screens, which no single block could compare.
TEST(ResultTables, TheCatalogueHoldsEachBlocksFormsOnceWithIdenticalCopies) {
  testkit::LogCapture log;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  // No id of these screens is declared twice, by the tables or by a screen beside them.
  std::map<int32_t, int> declared;
  // A new id starts at zero in the map, so after this pass each entry holds how often that id was
  // declared. The range runs from the first id of the standings to the last of the entry screen.
  for (const HandlerDecl& d : all)
    if (d.id >= 22223 && d.id <= 22664) ++declared[d.id];
  for (const auto& [id, n] : declared) EXPECT_EQ(n, 1) << id;

  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    // Starts without forms. They are added one by one below, once their names have been found.
    blockfix::ListedBlock listed{block.name, block.first, block.last, {}, block.groups};
    for (const Named& f : block.forms) {
      // The result is read on the following lines, so a name that is not found must end the test
      // here.
      const TplName* n = tvTpl_FindName(201, f.name, "");
      ASSERT_NE(n, nullptr) << f.name;
      // The record travels as an untyped pointer, so this comparison guards against a name and a
      // record of different kinds.
      EXPECT_EQ(n->kind, f.kind) << f.name << " " << f.ids.front();
      listed.forms.push_back({f.kind, f.record, f.ids});
    }
    // Takes the whole catalogue, since the block itself carries the range to look at.
    const blockfix::ListedCheck check = blockfix::CheckListed(all, listed);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    // The forms show that the listed ids are right; equal counts show that nothing else is
    // installed between them.
    EXPECT_EQ(check.handlers, check.listed) << "no handler beyond the forms";
  }

  // The four continue buttons are one assembly.
  blockfix::Catalogue continues;
  // No forms are given, so this looks only at the copies: the 8 ids from each base on, such as
  // 22388 to 22395, must match those of the other three buttons.
  continues.groups = {{"continue buttons", {std::begin(kContinues), std::end(kContinues)}, 8}};
  // The range has to span the screens, because the buttons lie between 22388 and 22664.
  const blockfix::Report report =
      blockfix::Check(continues, blockfix::DeclsIn(all, 22223, 22664), blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
}

// ---- The reset ------------------------------------------------------------------------------
std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  // The search stops at the first declaration with this id.
  for (const HandlerDecl& d : all) {
    if (d.id != id) continue;
    // stateBytes counts bytes and the block is made of 4-byte words. They start at zero, so a word
    // the defaults do not write is read as 0.
    std::vector<int32_t> block(d.stateBytes / 4, 0);
    // A handler may come without a defaults function, and its block then stays zero.
    if (d.defaultsAt) d.defaultsAt(block.data(), id, d.defaultsData);
    return block;
  }
  // An id that is not declared gives an empty list, which differs from each expected block below
  // and so fails the comparison.
  return {};
}

// The first row of each list as its record table lists it, the others one stride on; the
// countdown groups name their ring, text and glow.
TEST(ResultTables, TheResetGivesEveryRowAndCountdownItsParts) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // Only the first row's words are written out. The words of later rows are worked out from them
  // with the stride.
  struct List {
    std::vector<int32_t> rows;
    int32_t stride;
    std::vector<int32_t> first;
  };
  // Word 0 is -1 in each row and a 0 marks a word without an id. The other words are ids inside
  // the row: 22263 is the part at +12 of row 22251.
  const List lists[] = {
      {kStandingsRows, 21, {-1, 22263, 22264, 22266, 22265, 22267, 0, 22256, 22270, 0, 22259, 22262, 22268, 22254}},
      {kResultRows, 18, {-1, 22464, 22465, 22467, 22466, 22468, 22463, 22459, 22470, 0, 22457}},
  };
  for (const List& l : lists)
    for (size_t k = 0; k < l.rows.size(); ++k) {
      SCOPED_TRACE(l.rows[k]);
      // A fresh copy for each row, so that the shifts of one row do not add to those of the next.
      std::vector<int32_t> want = l.first;
      // Begins at 1 to leave the -1 in place, and passes over zeros, which are no ids. In the
      // second standings row 22263 becomes 22284, and in the third 22305.
      for (size_t w = 1; w < want.size(); ++w)
        if (want[w] != 0) want[w] += l.stride * static_cast<int32_t>(k);
      // Comparing whole lists also checks the size of the state: 14 words for a standings row, 11
      // for a result row.
      EXPECT_EQ(ResetBlock(all, l.rows[k]), want);
    }
  // Both countdowns name their parts at the same distances, +3, +5 and +1 from the group: 22399,
  // 22401 and 22397 here, 22585, 22587 and 22583 for the group at 22582.
  EXPECT_EQ(ResetBlock(all, 22396), (std::vector<int32_t>{22399, 22401, 22397}));
  EXPECT_EQ(ResetBlock(all, 22582), (std::vector<int32_t>{22585, 22587, 22583}));
}

// ---- Each screen from its own tables ------------------------------------------------------------
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText, kTouch = kObjTouch,
                  kMaterial = kObjMaterial;

// The continue button under parent: its touch area, the spring's node with the face, the
// frames and the caption under it.
std::vector<TableShape> ContinueShapes(int32_t parent) {
  // The touch area hangs under an object outside this table, so it uses parentId with a full id.
  // The other entries use parent, an offset within the table. Nothing stands at +3, and the touch
  // area is the only one given a rectangle.
  return {{.offset = 0, .type = kTouch, .rect = {350, 1200, 300, 100}, .parentId = parent},
          {.offset = 1, .type = kXform, .parent = 0},
          {.offset = 2, .type = kMaterial, .parent = 1},
          {.offset = 4, .type = kImage, .parent = 1},
          {.offset = 5, .type = kImage, .parent = 1},
          {.offset = 6, .type = kImage, .parent = 1},
          {.offset = 7, .type = kText, .parent = 1}};
}
// The view is 960 high to take six rows 160 apart. A row's touch area is 140 high and starts at
// 220, so the last one runs from 1020 to 1160, just where the view ends.
const blockfix::Rect kScreen{0, 0, 1000, 1400}, kPanel{100, 100, 800, 1200}, kView{100, 200, 800, 960};

// These objects are not copies of a group, so offset and parent hold full ids. The list area 22250
// is what the rows hang under, and the body 22224 carries the continue button; both come from
// tables of their own.
const std::vector<TableShape> kStandingsShapes = {
    {.offset = 22223, .type = kTouch, .rect = kScreen},
    {.offset = 22224, .type = kXform, .parent = 22223},
    {.offset = 22226, .type = kImage, .parent = 22224, .rect = kPanel},
    {.offset = 22227, .type = kImage, .parent = 22226},
    {.offset = 22228, .type = kImage, .parent = 22226},
    {.offset = 22230, .type = kImage, .parent = 22224, .rect = kView},
    {.offset = 22231, .type = kXform, .parent = 22230},
    {.offset = 22232, .type = kImage, .parent = 22231},
    {.offset = 22233, .type = kImage, .parent = 22231},
    {.offset = 22234, .type = kImage, .parent = 22231},
    {.offset = 22235, .type = kImage, .parent = 22231},
    {.offset = 22236, .type = kImage, .parent = 22231},
    {.offset = 22237, .type = kImage, .parent = 22231},
    {.offset = 22238, .type = kXform, .parent = 22231},
    {.offset = 22241, .type = kText, .parent = 22238},
    {.offset = 22242, .type = kXform, .parent = 22231},
    {.offset = 22245, .type = kText, .parent = 22242},
    {.offset = 22246, .type = kXform, .parent = 22231},
    {.offset = 22249, .type = kText, .parent = 22246},
    {.offset = 22250, .type = kTouch, .parent = 22231, .rect = kView},
    {.offset = 22382, .type = kImage, .parent = 22224},
    {.offset = 22386, .type = kText, .parent = 22224},
    {.offset = 22396, .type = kNode, .parent = 22224},
    {.offset = 22397, .type = kMaterial, .parent = 22396},
    {.offset = 22399, .type = kImage, .parent = 22396},
    {.offset = 22401, .type = kText, .parent = 22396},
};
// A standings row: its root under the list, the body that moves, the row button with its
// face and frames, the second button with its spring and face, and the texts and pictures.
const std::vector<TableShape> kStandingsRowShapes = {
    {.offset = 0, .type = kNode, .parentId = 22250},
    {.offset = 1, .type = kXform, .parent = 0},
    {.offset = 2, .type = kMaterial, .parent = 1},
    {.offset = 3, .type = kTouch, .parent = 1, .rect = {120, 220, 500, 140}, .shiftY = 160},
    {.offset = 4, .type = kMaterial, .parent = 3},
    {.offset = 5, .type = kImage, .parent = 3},
    {.offset = 6, .type = kImage, .parent = 3},
    {.offset = 7, .type = kNode, .parent = 1},
    {.offset = 8, .type = kTouch, .parent = 1, .rect = {700, 240, 120, 100}, .shiftY = 160},
    {.offset = 9, .type = kXform, .parent = 8},
    {.offset = 10, .type = kMaterial, .parent = 9},
    {.offset = 11, .type = kImage, .parent = 1},
    {.offset = 12, .type = kText, .parent = 1},
    {.offset = 13, .type = kText, .parent = 1},
    {.offset = 14, .type = kNode, .parent = 1},
    {.offset = 15, .type = kText, .parent = 1},
    {.offset = 16, .type = kText, .parent = 1},
    {.offset = 17, .type = kImage, .parent = 1},
    {.offset = 19, .type = kImage, .parent = 1},
};
// The smallest of the screens: a root, a body, a panel with its frame and three score texts. The
// continue button is added to the body 22403 from its own table.
const std::vector<TableShape> kPointsShapes = {
    {.offset = 22402, .type = kTouch, .rect = kScreen},
    {.offset = 22403, .type = kXform, .parent = 22402},
    {.offset = 22405, .type = kImage, .parent = 22403, .rect = kPanel},
    {.offset = 22406, .type = kImage, .parent = 22405},
    {.offset = 22415, .type = kText, .parent = 22403},
    {.offset = 22418, .type = kText, .parent = 22403},
    {.offset = 22421, .type = kText, .parent = 22403},
};
// Built like the match standings, with 22453 as the list area for the rows and 22436 as the body
// that carries the continue button.
const std::vector<TableShape> kResultShapes = {
    {.offset = 22435, .type = kTouch, .rect = kScreen},
    {.offset = 22436, .type = kXform, .parent = 22435},
    {.offset = 22438, .type = kImage, .parent = 22436, .rect = kPanel},
    {.offset = 22439, .type = kImage, .parent = 22438},
    {.offset = 22440, .type = kImage, .parent = 22438},
    {.offset = 22442, .type = kImage, .parent = 22436, .rect = kView},
    {.offset = 22443, .type = kXform, .parent = 22442},
    {.offset = 22444, .type = kImage, .parent = 22443},
    {.offset = 22445, .type = kImage, .parent = 22443},
    {.offset = 22446, .type = kImage, .parent = 22443},
    {.offset = 22447, .type = kImage, .parent = 22443},
    {.offset = 22448, .type = kXform, .parent = 22443},
    {.offset = 22451, .type = kText, .parent = 22443},
    {.offset = 22452, .type = kText, .parent = 22443},
    {.offset = 22453, .type = kTouch, .parent = 22443, .rect = kView},
    {.offset = 22567, .type = kImage, .parent = 22436},
    {.offset = 22568, .type = kImage, .parent = 22436},
    {.offset = 22570, .type = kMaterial, .parent = 22436},
    {.offset = 22572, .type = kText, .parent = 22436},
    {.offset = 22582, .type = kNode, .parent = 22436},
    {.offset = 22583, .type = kMaterial, .parent = 22582},
    {.offset = 22585, .type = kImage, .parent = 22582},
    {.offset = 22587, .type = kText, .parent = 22582},
};
// A row here has a single button, 700 wide, where a standings row has two. The vertical shift of
// 160 moves each copy clear of the one above it: the first covers 220 to 360, the second 380 to
// 520.
const std::vector<TableShape> kResultRowShapes = {
    {.offset = 0, .type = kNode, .parentId = 22453},
    {.offset = 1, .type = kXform, .parent = 0},
    {.offset = 2, .type = kMaterial, .parent = 1},
    {.offset = 3, .type = kTouch, .parent = 1, .rect = {120, 220, 700, 140}, .shiftY = 160},
    {.offset = 4, .type = kMaterial, .parent = 3},
    {.offset = 5, .type = kImage, .parent = 3},
    {.offset = 6, .type = kImage, .parent = 3},
    {.offset = 9, .type = kText, .parent = 1},
    {.offset = 10, .type = kText, .parent = 1},
    {.offset = 11, .type = kText, .parent = 1},
    {.offset = 12, .type = kNode, .parent = 1},
    {.offset = 13, .type = kText, .parent = 1},
    {.offset = 14, .type = kText, .parent = 1},
    {.offset = 16, .type = kImage, .parent = 1},
};
// The emblem's mask is its parent in a frame holder; the second picture's mask its
// grandparent.
const std::vector<TableShape> kBuyBackShapes = {
    {.offset = 22588, .type = kTouch, .rect = kScreen},
    {.offset = 22589, .type = kXform, .parent = 22588},
    {.offset = 22593, .type = kImage, .parent = 22589, .rect = {100, 100, 400, 400}},
    {.offset = 22594, .type = kImage, .parent = 22593},
    {.offset = 22595, .type = kImage, .parent = 22594},
    {.offset = 22596, .type = kImage, .parent = 22593},
    {.offset = 22598, .type = kImage, .parent = 22589, .rect = {500, 100, 400, 400}},
    {.offset = 22599, .type = kImage, .parent = 22598},
    {.offset = 22600, .type = kImage, .parent = 22599},
    {.offset = 22601, .type = kImage, .parent = 22600},
    {.offset = 22602, .type = kImage, .parent = 22598},
    {.offset = 22605, .type = kText, .parent = 22589},
    {.offset = 22606, .type = kText, .parent = 22589},
    {.offset = 22608, .type = kText, .parent = 22589},
    {.offset = 22609, .type = kText, .parent = 22589},
    {.offset = 22611, .type = kText, .parent = 22589},
    {.offset = 22613, .type = kImage, .parent = 22589},
    {.offset = 22614, .type = kText, .parent = 22589},
    {.offset = 22616, .type = kTouch, .parent = 22589, .rect = {150, 1100, 400, 100}},
    {.offset = 22617, .type = kXform, .parent = 22616},
    {.offset = 22618, .type = kMaterial, .parent = 22617},
    {.offset = 22620, .type = kImage, .parent = 22617},
    {.offset = 22621, .type = kImage, .parent = 22617},
    {.offset = 22622, .type = kImage, .parent = 22617},
    {.offset = 22623, .type = kText, .parent = 22617},
    {.offset = 22624, .type = kText, .parent = 22617},
    {.offset = 22626, .type = kTouch, .parent = 22589, .rect = {800, 120, 100, 100}},
    {.offset = 22627, .type = kXform, .parent = 22626},
    {.offset = 22628, .type = kMaterial, .parent = 22627},
    {.offset = 22630, .type = kImage, .parent = 22627},
    {.offset = 22631, .type = kImage, .parent = 22627},
    {.offset = 22632, .type = kImage, .parent = 22627},
};
// The tour picture 22640 masks 22643, which sits elsewhere in the tree.
const std::vector<TableShape> kEntryShapes = {
    {.offset = 22634, .type = kTouch, .rect = kScreen},
    {.offset = 22635, .type = kXform, .parent = 22634},
    {.offset = 22636, .type = kMaterial, .parent = 22635},
    {.offset = 22638, .type = kXform, .parent = 22635},
    {.offset = 22640, .type = kImage, .parent = 22638, .rect = {300, 200, 400, 400}},
    {.offset = 22642, .type = kXform, .parent = 22638},
    {.offset = 22643, .type = kImage, .parent = 22642, .rect = {300, 200, 400, 400}},
    {.offset = 22645, .type = kImage, .parent = 22638},
    {.offset = 22646, .type = kXform, .parent = 22635},
    {.offset = 22647, .type = kText, .parent = 22646},
    {.offset = 22648, .type = kXform, .parent = 22635},
    {.offset = 22649, .type = kText, .parent = 22648},
    {.offset = 22651, .type = kXform, .parent = 22635},
    {.offset = 22653, .type = kImage, .parent = 22651},
    {.offset = 22654, .type = kText, .parent = 22651},
    {.offset = 22655, .type = kXform, .parent = 22634},
    {.offset = 22656, .type = kXform, .parent = 22655},
};
// One set of shapes placed under four different bodies. On the entry screen the button hangs under
// 22656, in a branch beside the one that holds the pictures and texts. These lists must stand
// above kScreens, which takes their addresses.
const std::vector<TableShape> kStandingsContinue = ContinueShapes(22224), kPointsContinue = ContinueShapes(22403),
                              kResultContinue = ContinueShapes(22436), kEntryContinue = ContinueShapes(22656);

// Ties a screen's tables to the shapes written for them. The shapes are held by pointer, so they
// must outlive the entry.
struct Screen {
  const char* name;
  // A function and not a ready list, so the tables are fetched only when a test builds the screen.
  std::span<const TplTable> (*tables)();
  std::vector<const std::vector<TableShape>*> shapes;  // one per table, in the tables' order
  // The object that the screen's root is placed under. It has to be free only within its own
  // screen, as each one is loaded alone: 22400 falls in the range of the standings, but serves the
  // points pop-up.
  int32_t holder;
};
// The order counts: the continue button test picks its two screens by their places, 0 and 2.
const Screen kScreens[] = {
    {"post-match standings", PostMatchStandingsTables, {&kStandingsShapes, &kStandingsRowShapes, &kStandingsContinue},
     22200},
    {"tournament points pop-up", TournamentPointsTables, {&kPointsShapes, &kPointsContinue}, 22400},
    {"tournament result standings", TournamentResultTables, {&kResultShapes, &kResultRowShapes, &kResultContinue},
     22430},
    {"tour buy-back offer", TourBuyBackTables, {&kBuyBackShapes}, 22580},
    {"tournament entry screen", TournamentEntryTables, {&kEntryShapes, &kEntryContinue}, 22630},
};

// Pairs each table with the shapes at the same place in the list and builds the rows and
// declarations the driver loads. A failure is noted but a block is still returned, so callers must
// test what they get.
blockfix::TableBlock FromScreen(const Screen& screen) {
  const std::span<const TplTable> tables = screen.tables();
  std::vector<blockfix::ShapedTable> shaped;
  // A function that returns a value cannot use the ASSERT forms, so an unequal number is only
  // noted here.
  EXPECT_EQ(tables.size(), screen.shapes.size()) << screen.name;
  // Stops at the shorter of the two lists, so after a mismatch neither is read past its end.
  for (size_t t = 0; t < tables.size() && t < screen.shapes.size(); ++t) shaped.push_back({&tables[t], *screen.shapes[t]});
  blockfix::TableBlock block;
  EXPECT_TRUE(blockfix::FromTables(shaped, screen.holder, &block)) << screen.name;
  return block;
}

// Finds buttons by their handler function, so the roots and list containers are included as well.
// The holder is left out because it is not part of the screen.
std::vector<int32_t> Buttons(const blockfix::TableBlock& block, int32_t holder) {
  std::vector<int32_t> out;
  for (const HandlerDecl& d : block.decls)
    if (d.fn == tvTpl_Button && d.id != holder) out.push_back(d.id);
  return out;
}

// Runs the five screens one after another, each with its own driver and its own error and log
// captures, so that a failure is put down to the right screen.
TEST(ResultTables, EachScreenRunsAHundredFramesOfTapsWithoutARuntimeError) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    blockfix::TableBlock block = FromScreen(screen);
    // With no declarations the checks that follow would have nothing to look at.
    ASSERT_FALSE(block.decls.empty());
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
    // Compared before the first frame, while no handler has yet changed its state.
    EXPECT_EQ(blockfix::DefaultsDiffer(block.decls), "") << "the reset's defaults";
    driver.Create();
    const std::vector<int32_t> buttons = Buttons(block, screen.holder);
    // An empty list would also keep the loop below from ever ending, since only the taps in it
    // move the frame count on.
    ASSERT_FALSE(buttons.empty());
    std::map<int32_t, int> clicks;
    // Adds one for each frame in which the click word is set, whatever number it holds.
    driver.SetBetween([&] {
      for (int32_t b : buttons) clicks[b] += Driver::Words(b)[kBtnClicked] != 0 ? 1 : 0;
    });
    // A round over the buttons is always finished, so each one is tapped at least once even on a
    // screen with many rows.
    while (driver.FrameCount() < 100)
      for (int32_t b : buttons) driver.Tap(b);
    // The push and close buttons click; the roots and list containers never do.
    for (int32_t b : buttons) {
      // The behaviour is read from the button's running state. Buttons with a number other than
      // the three named here, if there are any, are tapped but their clicks are not judged.
      const int32_t behaviour = Driver::Words(b)[kBtnBehaviour];
      if (behaviour == 2433 || behaviour == 2442) {
        // Asks for at least one click and not for one per tap.
        EXPECT_GT(clicks[b], 0) << b;
      } else if (behaviour == 2429) {
        EXPECT_EQ(clicks[b], 0) << b;
      }
    }
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime"));
    // Left to the end, because the click and behaviour words read above belong to the state that
    // this resets.
    EXPECT_EQ(driver.ResetFromScribbled(block.decls), "") << "the reset restores every default";
  }
}

// The blocks as the benchmark and the fuzzer's seeds shape them from their rows alone (the
// entry screen's fixed mask included): the tap round runs clean and resets to the defaults.
TEST(ResultTables, EachBlockShapedFromItsRowsRunsTheTapRound) {
  // Here the objects come from the rows of the blocks, not from the shapes written above, so a
  // block is tested even if no shape list was made for it.
  for (const TplBlock& b : ReplaysDivisionsBlocks()) {
    SCOPED_TRACE(b.name);
    const TplBlock one[] = {b};
    // The id just before the block's first one lies outside its range, so it can serve as the
    // holder. The tap round below must be given the same id.
    const int32_t holders[] = {b.first - 1};
    const blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(one, holders);
    // A refused block would leave nothing sound to run, so the test ends before loading it.
    ASSERT_EQ(shaped.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, shaped, b.first - 1);
    // The other results describe a run that took place, so they count only after a successful
    // load.
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    EXPECT_EQ(blockfix::ClickFaults(round, true), "");
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_EQ(round.reset, "");
  }
}

// The standings screens' continue buttons: a press springs the button and a release clicks
// it in the input pass, where the screen state, run between the passes, reads it once.
TEST(ResultTables, AContinueClickIsReadByTheScreenInTheFrameOfTheRelease) {
  // The two standings screens, taken by their places in kScreens, each with its root and its
  // continue button.
  const struct {
    const Screen* screen;
    int32_t root, button;
  } cases[] = {{&kScreens[0], 22223, 22388}, {&kScreens[2], 22435, 22574}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    testkit::ErrorCapture errors;
    blockfix::TableBlock block = FromScreen(*c.screen);
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
    driver.Create();
    // Two frames let the screen settle before the touch, and they pass before the click counter is
    // attached.
    driver.Frames(2);
    EXPECT_EQ(Driver::Words(c.root)[0], 2429) << "the root takes no input of its own";
    int32_t clicks = 0;
    // This callback stands in for the screen state: it looks at the click word once per frame,
    // between the passes.
    driver.SetBetween([&] { clicks += Driver::Words(c.button)[kBtnClicked] != 0 ? 1 : 0; });
    // Keeps the touch down for three frames without letting go, so the pressed look and the count
    // of zero can be checked.
    driver.Hold(c.button, 3);
    EXPECT_NE(Driver::Words(c.button)[kBtnPressed], 0);
    EXPECT_EQ(clicks, 0) << "held: no click yet";
    // The spring is the object after the button, 22389 for 22388. Its scale has reached 1.1 by the
    // end of the hold.
    EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(c.button + 1), objfield::kXformScale), 1.1f);
    // The release takes effect only when the next frame runs, so the count is checked after that
    // one frame and no later.
    driver.Up();
    driver.Frame();
    EXPECT_EQ(clicks, 1) << "one click, read between the passes of the release's frame";
    // Three more frames must add nothing. A click word that stayed set would be read again, and
    // the screen would act on one click several times.
    driver.Frames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
  }
}

}  // namespace
