// The chat corner (6135-6458) and the in-match clan chat window (6459-7333): every id with
// its template and parameters as the game catalogue installs them, the cell and row
// records after a reset, block fixtures of both screens, the pickers' cell frames and
// pans, 7283's height-to-y and the owner-gated labels.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/social/social.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;
using blockfix::TableShape;

// Object types for the rows and shapes below. A part's type has to suit its handler: the clip
// forms sit on kClip objects, the face forms on kMaterial, the pan views on kXform.
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kClip = 6, kMaterial = 19;

// The cells fill the gaps between the single ids: the last icon cell ends at 6173 + 150 + 9 =
// 6332, below 6335, and the last phrase cell at 6338 + 110 + 9 = 6457, just below 6458.
constexpr int32_t kIconBase = 6173, kIcons = 16, kPhraseBase = 6338, kPhrases = 12, kCellStride = 10;
// Ten rows of 80 ids run from 6478 to 7277, directly before the single id 7278.
constexpr int32_t kRowBase = 6478, kRows = 10, kRowStride = 80;
// Gives the id of one part in cell k: Icon(3, 2) is 6173 + 30 + 2 = 6205, the button of the fourth
// icon cell. Phrase and Row count the same way from their own bases.
int32_t Icon(int32_t k, int32_t offset) { return kIconBase + kCellStride * k + offset; }
int32_t Phrase(int32_t k, int32_t offset) { return kPhraseBase + kCellStride * k + offset; }
int32_t Row(int32_t k, int32_t offset) { return kRowBase + kRowStride * k + offset; }

// ---- The records the element lists state, written here from their text ----------------
// The forms the checker compares, member by member, with the installed records.
const TplButton kExpPush{2433}, kExpPushBack{2442}, kExpGroup{2429}, kExpListPush{2436};
// The same look as the plain list push plus a second id, 2449. The two are kept apart so that a
// button which has lost or gained that id fails the check.
const TplButton kExpListPushSound{2436, 2449};
const TplPress kExpSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
const TplPress kExpFace{TplPressKind::kFace};
const TplSizer kExpThreePartBar{};
// The flag chooses the direction, true for sideways and false for up and down; 2000 is the
// content's length along it until a layout writes the real one.
const TplScroll kExpPanX{TplScrollKind::kPanZoom, true, 2000.0f};
const TplScroll kExpPanY{TplScrollKind::kPanZoom, false, 2000.0f};
const TplElement kExpEmpty{};
// The last four numbers are added to the reference rectangle's x, y, width and height. With -4,
// -4, 8, 8 a 200 x 200 parent gets a 208 x 208 frame that stands out by 4 on each side.
const TplElement kExpFrame90Parent = tplform::Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8);
const TplElement kExpHalo168Parent = tplform::Framed(168, 91, TplRef::kParent, -20, -20, 40, 40);
const TplElement kExpFrame182Parent = tplform::Framed(182, 90, TplRef::kParent, -4, -4, 8, 8);
const TplElement kExpAreaFrame = tplform::Framed(-1, 90, TplRef::kParent, -2, -2, 4, 4);
const TplElement kExpCellInner = tplform::Framed(128, 102, TplRef::kOwner, -4, -4, 8, 8);
const TplElement kExpCellGlow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
// Takes half the owner's height and then adds 20, so a 200-high cell gets a frame of 120 and a
// 110-high cell one of 75. The width still grows by 8.
const TplElement kExpStretched = tplform::Framed(147, 105, TplRef::kOwner, -4, -4, 8, 20, TplHeight::kHalfOwner);
const TplElement kExpInner136 = tplform::Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8);
const TplElement kExpOuter137 = tplform::Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40);
const TplElement kExpBubble90 = tplform::Framed(-1, 90, TplRef::kOwner, -2, -2, 4, 4);
const TplElement kExpBubble91 = tplform::Framed(-1, 91, TplRef::kOwner, -2, -2, 4, 4);
const TplElement kExpOwnerFill = tplform::Fitted(TplFit::kRect, TplRef::kOwner, 0, 0, 0, 0);
const TplElement kExpOwnerFit2 = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
// Positive offsets with negative sizes go inwards: the clip starts 4 inside the owner and is 8
// narrower and lower, which leaves a margin of 4 all round.
const TplElement kExpClipIn4 = tplform::Fitted(TplFit::kClip, TplRef::kOwner, 4, 4, -8, -8);
const TplElement kExpClipOwner = tplform::Fitted(TplFit::kClip, TplRef::kOwner, 0, 0, 0, 0);
const TplElement kExpPhrase = tplform::FittedText(-1, -1, TplRef::kOwner, 20, 10, -40, -20);
const TplElement kExpStatus = tplform::FittedText(-1, -1, TplRef::kOwner, 32, 32, -64, -64);
const TplElement kExpBubbleText = tplform::FittedText(-1, -1, TplRef::kParent, 8, 8, -16, -16);
// The inset is that of the phrase label, but the gate differs: this label refits when its owner is
// marked changed and not merely because it is shown again. GateOwnerLabels below tests that
// difference.
const TplElement kExpLabel = tplform::FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
const TplElement kExpText230 = tplform::Styled(208, 230);
const TplElement kExpText210 = tplform::Styled(210);
const TplElement kExpImage90 = tplform::StyledImage(90);

// Walks copy by copy and takes each offset within it; `at` is Icon, Phrase or Row. Ids(Icon, 2,
// {2, 3}) gives 6175, 6176, 6185, 6186.
std::vector<int32_t> Ids(int32_t (*at)(int32_t, int32_t), int32_t copies, std::initializer_list<int32_t> offsets) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < copies; ++k)
    for (int32_t off : offsets) ids.push_back(at(k, off));
  return ids;
}
// Both pickers build their cells alike, so one offset stands for 28 ids, 16 icons followed by 12
// phrases. The phrase label at offset 9 is the exception and is listed through Ids.
std::vector<int32_t> Cells(std::initializer_list<int32_t> offsets, bool phrasesToo = true) {
  std::vector<int32_t> ids = Ids(Icon, kIcons, offsets);
  if (phrasesToo) {
    std::vector<int32_t> p = Ids(Phrase, kPhrases, offsets);
    ids.insert(ids.end(), p.begin(), p.end());
  }
  return ids;
}
std::vector<int32_t> Rows(std::initializer_list<int32_t> offsets) { return Ids(Row, kRows, offsets); }
// Takes the first list by value and adds to that copy, so a caller's list stays as it was.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<int32_t> Bases(int32_t base, int32_t stride, int32_t count) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < count; ++k) ids.push_back(base + stride * k);
  return ids;
}

// Every handler id of the chat corner under the form it should have. Each id stands in one form
// only, because the test compares the number of distinct ids with the number of handlers: 22
// single ids and the parts of the cells.
std::vector<blockfix::Form> CornerForms() {
  using blockfix::Expect;
  return {
      Expect("frame 90 round the parent", TplKind::kElement, &kExpFrame90Parent, {6135}),
      Expect("halo 168/91 round the parent", TplKind::kElement, &kExpHalo168Parent, {6136}),
      Expect("empty", TplKind::kElement, &kExpEmpty, {6137, 6141, 6142}),
      Expect("push 2433", TplKind::kButton, &kExpPush, {6146, 6159, 6170, 6335}),
      Expect("close 2442", TplKind::kButton, &kExpPushBack, {6160}),
      Expect("container 2429", TplKind::kButton, &kExpGroup, {6172, 6337}),
      Expect("cell button 2436", TplKind::kButton, &kExpListPush, Cells({2})),
      Expect("spring 1.1", TplKind::kPress, &kExpSpring, Join({6147, 6161}, Cells({3}))),
      Expect("face", TplKind::kPress, &kExpFace, Join({6148, 6162}, Cells({4}))),
      Expect("unread badge", TplKind::kSizer, &kExpThreePartBar, {6152}),
      Expect("fill the owner", TplKind::kElement, &kExpOwnerFill, {6164, 6165, 6458}),
      Expect("pan view horizontal 2000", TplKind::kScroll, &kExpPanX, {6171, 6336}),
      Expect("cell frame 128/102", TplKind::kElement, &kExpCellInner, Cells({6})),
      Expect("cell glow 168/91", TplKind::kElement, &kExpCellGlow, Cells({7})),
      Expect("cell stretched frame 147/105", TplKind::kElement, &kExpStretched, Cells({8})),
      Expect("phrase label", TplKind::kElement, &kExpPhrase, Ids(Phrase, kPhrases, {9})),
  };
}

// The same for the clan chat window. An offset inside Rows stands for ten ids, and a form shared
// by single ids and rows joins the two lists.
std::vector<blockfix::Form> WindowForms() {
  using blockfix::Expect;
  // 7283 runs a function of its own and has no library template, so its form is written out with
  // its count of 1 and the function that must be installed.
  blockfix::Form heightToY{"owner height to y", 1, {7283}, OwnerHeightToY, nullptr};
  return {
      Expect("clip 4 inside the owner", TplKind::kElement, &kExpClipIn4, {6459}),
      Expect("fit 2 round the owner", TplKind::kElement, &kExpOwnerFit2, {6460}),
      Expect("push 2433", TplKind::kButton, &kExpPush, {6469, 6473}),
      Expect("panel frame 182/90", TplKind::kElement, &kExpFrame182Parent, {6470}),
      Expect("halo 168/91 round the parent", TplKind::kElement, &kExpHalo168Parent, {6471, 7294, 7323}),
      Expect("message area frame", TplKind::kElement, &kExpAreaFrame, {6474}),
      Expect("clip the owner", TplKind::kElement, &kExpClipOwner, {6475}),
      Expect("scroll view vertical 2000", TplKind::kScroll, &kExpPanY, {6476}),
      Expect("list content 2429", TplKind::kButton, &kExpGroup, {6477}),
      Expect("empty", TplKind::kElement, &kExpEmpty,
             Join({7278, 7280}, Rows({7, 20, 21, 22, 24, 27, 28, 31, 32, 43, 49, 65, 66}))),
      Expect("status text", TplKind::kElement, &kExpStatus, {7281}),
      heightToY,
      Expect("frame 90 round the parent", TplKind::kElement, &kExpFrame90Parent, {7293, 7322}),
      Expect("list push 2436", TplKind::kButton, &kExpListPush, Join({7296, 7305}, Rows({4}))),
      Expect("list push 2436 with sound", TplKind::kButton, &kExpListPushSound, Join({7326}, Rows({51, 55, 68}))),
      Expect("spring 1.1", TplKind::kPress, &kExpSpring, Join({7297, 7306, 7328}, Rows({70}))),
      Expect("face", TplKind::kPress, &kExpFace, Join({7298, 7307, 7327}, Rows({5, 52, 56, 69}))),
      Expect("frame 136/102", TplKind::kElement, &kExpInner136, Join({7300, 7309, 7330}, Rows({72}))),
      Expect("frame 137/103", TplKind::kElement, &kExpOuter137, Join({7301, 7310, 7331}, Rows({73}))),
      Expect("stretched frame 147/105", TplKind::kElement, &kExpStretched, Join({7302, 7311, 7332}, Rows({74}))),
      Expect("button label 208/220", TplKind::kElement, &kExpLabel, Join({7303, 7312, 7333}, Rows({75}))),
      Expect("bubble text", TplKind::kElement, &kExpBubbleText, {7324}),
      Expect("bubble background", TplKind::kElement, &kExpOwnerFill, Rows({6})),
      Expect("bubble 90", TplKind::kElement, &kExpBubble90, Rows({8, 10})),
      Expect("bubble frame 91", TplKind::kElement, &kExpBubble91, Rows({9})),
      Expect("text 208/230", TplKind::kElement, &kExpText230, Rows({25, 38})),
      Expect("heading 210", TplKind::kElement, &kExpText210, Rows({39})),
      Expect("card panel 90", TplKind::kElement, &kExpImage90, Rows({42})),
  };
}

// What one block must contain. The handler count and the records are given apart from the forms,
// so a mistake in a form list shows up as a mismatch between the two.
struct BlockCase {
  const char* name;
  int32_t first, last;
  // A function and not a finished list, so the test gets fresh forms that it may move from.
  std::vector<blockfix::Form> (*forms)();
  std::vector<blockfix::CopyGroup> groups;
  size_t handlers;       // as the Part counts them
  std::set<int32_t> records;
  uint32_t recordBytes;  // each record's block
};

// Checks both directions for each block: every listed id must carry its form, and every declared
// id must be either listed or a known record. The first part is the checker's work, the second the
// loop's.
TEST(SocialChat, CatalogueInstallsEveryIdWithItsTemplateAndParameters) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused")) << "no table of the catalogue refused";
  std::vector<int32_t> iconBases = Bases(kIconBase, kCellStride, kIcons);
  std::vector<int32_t> phraseBases = Bases(kPhraseBase, kCellStride, kPhrases);
  std::vector<int32_t> rowBases = Bases(kRowBase, kRowStride, kRows);
  // Both kinds of cell keep a record of the same size, 16 bytes, so their 28 roots can go into one
  // set.
  std::set<int32_t> cellRoots(iconBases.begin(), iconBases.end());
  cellRoots.insert(phraseBases.begin(), phraseBases.end());
  const BlockCase cases[] = {
      // 22 single ids, 6 handlers in each icon cell and 7 in each phrase cell.
      {"chat corner", 6135, 6458, CornerForms,
       {{"icon cells", iconBases, kCellStride}, {"phrase cells", phraseBases, kCellStride}},
       22 + 6 * 16 + 7 * 12, cellRoots, 4 * 4},
      // 40 single ids and 34 handlers in each of the ten rows.
      {"clan chat window", 6459, 7333, WindowForms, {{"chat rows", rowBases, kRowStride}}, 40 + 34 * 10,
       std::set<int32_t>(rowBases.begin(), rowBases.end()), 49 * 4},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, c.first, c.last);
    blockfix::Catalogue catalogue;
    std::set<int32_t> listed;
    for (blockfix::Form& f : c.forms()) {
      // The ids have to be read before the next line moves the form away. Being a set, `listed`
      // comes out smaller than the handler count if an id stands in two forms.
      listed.insert(f.ids.begin(), f.ids.end());
      catalogue.forms.push_back(std::move(f));
    }
    catalogue.groups = c.groups;
    blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << report.Text();
    // For the chat corner this is 22 + 96 + 84 = 202 ids, for the window 40 + 340 = 380.
    EXPECT_EQ(listed.size(), c.handlers);

    // Nothing else: the other declarations are the records, without a handler.
    size_t handlers = 0;
    for (const HandlerDecl& d : decls) {
      if (d.fn) {
        ++handlers;
        EXPECT_TRUE(listed.count(d.id)) << d.id << " has a handler the element list does not give";
        continue;
      }
      // An ASSERT, because the expected size on the next line has a meaning only for a known
      // record.
      ASSERT_TRUE(c.records.count(d.id)) << d.id << " declared without a handler";
      EXPECT_EQ(d.stateBytes, c.recordBytes) << d.id;
    }
    EXPECT_EQ(handlers, c.handlers);
    // Handlers and records together must account for every declaration in the range: 202 + 28 =
    // 230 and 380 + 10 = 390.
    EXPECT_EQ(decls.size(), c.handlers + c.records.size());
  }
}

// ---- Block fixtures --------------------------------------------------------------------
// The match layer's root: a touch area over the canvas, the owner of the loose elements.
constexpr int32_t kLayerRoot = 3106;
// Gives the layer root a real button state, so that elements placed directly under it find a
// button as their owner.
const TplRow kChatTestRootRow{kLayerRoot, TplKind::kButton, &kExpGroup, kButtonStateWords};

// A tree under construction: the pieces are added to both lists together, and LoadBlock takes them
// as a pair.
struct Screen {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};

// Finds a table by name, so that a new table in the list does not shift the others. If there is
// none it records a failure and returns null, which AddPiece and the bad-input test check for.
const TplTable* Table(std::span<const TplTable> tables, const char* name) {
  for (const TplTable& t : tables)
    if (strcmp(t.name, name) == 0) return &t;
  ADD_FAILURE() << "no table " << name;
  return nullptr;
}

// A table's objects; those shaped with parent -1 go under `under`.
void AddPiece(Screen* s, const TplTable* t, std::span<const TableShape> shapes, int32_t under) {
  ASSERT_NE(t, nullptr);
  blockfix::TableBlock block;
  // A fatal check in a helper ends only the helper, so the screen would be left without this
  // piece; the table's name in the message tells which one it was.
  ASSERT_TRUE(blockfix::FromTable(*t, shapes, 0, &block)) << t->name;
  for (ObjectRow& r : block.rows) {
    // Shapes given the parent -1 come back with parent 0, meaning none of their own table. They
    // are hung under `under`, so the same cell shapes serve both pickers.
    if (r.parent == 0) r.parent = under;
    s->rows.push_back(r);
  }
  s->decls.insert(s->decls.end(), block.decls.begin(), block.decls.end());
}

Screen NewScreen() {
  Screen s;
  s.rows.push_back({kLayerRoot, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}});
  // The function returns a value, and the fatal checks of the test library work only in void
  // functions, hence EXPECT.
  EXPECT_TRUE(tvTpl_BuildDecls({"layer root", {}, &kChatTestRootRow, 1}, s.decls));
  return s;
}
// For objects that belong to no table: they get a place in the tree and a rectangle but no
// handler.
ObjectRow Plain(int32_t id, uint8_t type, int32_t parent, blockfix::Rect r = {}) {
  return {id, type, parent, Role::kPlain, r};
}
// Shortens the shape lists below. An id without a rectangle is left empty, since its handler or
// its parent settles its place.
TableShape At(int32_t id, uint8_t type, int32_t parent, blockfix::Rect r = {}) { return {id, type, parent, r}; }

// The chat corner: the frames round a plain image 6134; the clan-chat button under its
// group 6143 and sliding node 6145 with the badge 6152 (two images and the count text);
// the quick-chat button 6159, opened as the picker panel, with the close button and the
// two pickers: window button, pan view (a transform), container, cells.
const TableShape kCornerShapes[] = {
    At(6135, kImage, 6134), At(6136, kImage, 6134), At(6137, kNode, -1), At(6141, kNode, -1), At(6142, kNode, -1),
    At(6143, kXform, -1), At(6145, kXform, 6143), At(6146, kTouch, 6145, {1800, 100, 180, 190}),
    At(6147, kXform, 6146), At(6148, kMaterial, 6147), At(6151, kNode, 6146),
    At(6152, kImage, 6146, {1900, 90, 60, 40}), At(6153, kImage, 6152, {1900, 90, 40, 40}),
    At(6154, kImage, 6152, {1940, 90, 20, 40}), At(6155, kText, 6152, {1905, 95, 30, 30}),
    At(6156, kXform, -1), At(6157, kXform, 6156), At(6158, kXform, 6157),
    At(6159, kTouch, 6158, {100, 700, 1800, 720}), At(6160, kTouch, 6159, {1780, 710, 100, 100}),
    At(6161, kXform, 6160), At(6162, kMaterial, 6161), At(6164, kImage, 6160), At(6165, kImage, 6160),
    At(6170, kTouch, 6159, {150, 820, 1600, 264}), At(6171, kXform, 6170),
    At(6172, kTouch, 6171, {150, 820, 4672, 264}),
    At(6335, kTouch, 6159, {150, 1100, 1600, 300}), At(6336, kXform, 6335),
    At(6337, kTouch, 6336, {150, 1100, 1760, 300}), At(6458, kImage, 6335),
};
// A cell: root, the node the layout moves, button with spring and face, a content node
// with the three frames and the icon or the phrase label. Copy k stands at column k.
std::vector<TableShape> CellShapes(blockfix::Rect button, float shiftX, uint8_t content) {
  // The ids here are offsets within a cell, and so are the parents. Only the button needs a
  // rectangle, because the frames fit themselves to it; copy k's button stands at x + shiftX * k,
  // for icon 3 at 182 + 3 * 232 = 878.
  return {{0, kNode, -1},  {1, kXform, 0},  {2, kTouch, 1, button, false, shiftX, 0},
          {3, kXform, 2},  {4, kMaterial, 3}, {5, kNode, 2},
          {6, kImage, 5},  {7, kImage, 5},  {8, kImage, 5},
          {9, content, 5}};
}

// Puts the corner together from the root, one plain image and three tables. The cells come last
// and go under 6172 and 6337, the containers inside the pan views, so they move with a pan.
Screen CornerScreen() {
  Screen s = NewScreen();
  // 6134 has no row in the chat tables, but 6135 and 6136 frame their parent, so it has to exist
  // with a rectangle of its own.
  s.rows.push_back(Plain(6134, kImage, kLayerRoot, {1700, 60, 300, 260}));
  std::span<const TplTable> t = SocialChatCornerTables();
  AddPiece(&s, Table(t, "chat buttons and picker panel"), kCornerShapes, kLayerRoot);
  // Item i at x = 132 + 232 i from the content's left (cells 200 x 200, gaps 32).
  std::vector<TableShape> icon = CellShapes({182, 852, 200, 200}, 232, kImage);
  std::vector<TableShape> phrase = CellShapes({182, 1120, 400, 110}, 432, kText);
  AddPiece(&s, Table(t, "icon strip cells"), icon, 6172);
  AddPiece(&s, Table(t, "quick-message cells"), phrase, 6337);
  return s;
}

// The clan chat window: root 6467, slide node, panel 6469 with its frames, the message
// area 6473 with frame, clip, scroll view, list content and ten rows, the unread divider,
// texts and 7283 (under a node 7282 that can be hidden alone); the pop-up 7284 with its
// two buttons (their frames and labels under a node that can be hidden alone) and the
// information bubble 7313.
const TableShape kWindowShapes[] = {
    At(6459, kClip, -1), At(6460, kImage, -1),
    At(6467, kNode, -1), At(6468, kXform, 6467), At(6469, kTouch, 6468, {200, 300, 1600, 1150}),
    At(6470, kImage, 6469), At(6471, kImage, 6469), At(6472, kXform, 6469),
    At(6473, kTouch, 6469, {220, 400, 1560, 900}), At(6474, kImage, 6473), At(6475, kClip, 6473),
    At(6476, kXform, 6473), At(6477, kTouch, 6476, {220, 400, 1560, 2000}),
    At(7278, kNode, 6473), At(7279, kImage, 6473), At(7280, kText, 6473), At(7281, kText, 6473),
    At(7282, kNode, 6473), At(7283, kImage, 7282, {240, 0, 100, 20}),
    At(7284, kXform, 6469), At(7285, kImage, 7284, {240, 1440, 700, 90}),
    At(7293, kImage, 7285), At(7294, kImage, 7285), At(7295, kXform, 7285),
    At(7296, kTouch, 7295, {260, 1450, 300, 70}), At(7297, kXform, 7296), At(7298, kMaterial, 7297),
    At(7299, kNode, 7296), At(7300, kImage, 7299), At(7301, kImage, 7299), At(7302, kImage, 7299),
    At(7303, kText, 7299), At(7304, kXform, 7285), At(7305, kTouch, 7304, {600, 1450, 300, 70}),
    At(7306, kXform, 7305), At(7307, kMaterial, 7306), At(7309, kImage, 7305), At(7310, kImage, 7305),
    At(7311, kImage, 7305), At(7312, kText, 7305),
    At(7313, kXform, 6469), At(7314, kImage, 7313, {1000, 1440, 760, 90}), At(7322, kImage, 7314),
    At(7323, kImage, 7314), At(7324, kText, 7314), At(7325, kXform, 7314),
    At(7326, kTouch, 7325, {1040, 1450, 300, 70}), At(7327, kMaterial, 7326), At(7328, kXform, 7326),
    At(7330, kImage, 7326), At(7331, kImage, 7326), At(7332, kImage, 7326), At(7333, kText, 7326),
};
// A message row: record, row transform, side node, bubble node, the row button with its
// parts; the kind-8 information button (51) and the unused one (55) under their y nodes,
// the kind-7 card button (68) under its node. Row k stands 100 lower than row k - 1.
std::vector<TableShape> RowShapes() {
  // Rows stand 100 apart while the row button is 90 high, so a tap on one never lands on its
  // neighbour: row 0 covers y 420 to 510 and row 1 starts at 520.
  constexpr float kDown = 100;
  std::vector<TableShape> s = {{0, kNode, -1}, {1, kXform, 0}, {2, kXform, 1}, {3, kXform, 2},
                               {4, kTouch, 3, {240, 420, 1200, 90}, false, 0, kDown}, {5, kMaterial, 4}};
  // The parts that hang straight from the row button at offset 4 and need no rectangle. Those with
  // children or a touch area are added one by one below.
  const std::pair<int32_t, uint8_t> parts[] = {
      {6, kImage},  {7, kNode},   {8, kImage},  {9, kImage},  {10, kImage}, {11, kImage}, {12, kImage},
      {15, kText},  {16, kText},  {17, kNode},  {18, kText},  {19, kImage}, {20, kText},  {21, kText},
      {22, kText},  {23, kNode},  {24, kImage}, {25, kText},  {27, kText},  {28, kText},  {29, kImage},
      {31, kText},  {32, kText},  {33, kImage}, {38, kText},  {39, kText},  {40, kNode},  {42, kImage},
      {43, kImage}, {44, kNode},  {49, kText}};
  for (auto [off, type] : parts) s.push_back({off, type, 4});
  s.push_back({50, kXform, 4});
  s.push_back({51, kTouch, 50, {1460, 430, 60, 60}, false, 0, kDown});
  s.push_back({52, kMaterial, 51});
  s.push_back({53, kImage, 50});
  s.push_back({54, kXform, 4});
  s.push_back({55, kTouch, 54, {1540, 430, 60, 60}, false, 0, kDown});
  s.push_back({56, kMaterial, 55});
  s.push_back({57, kImage, 54});
  for (auto [off, type] : {std::pair<int32_t, uint8_t>{61, kImage}, {62, kImage}, {65, kText}, {66, kText}})
    s.push_back({off, type, 4});
  s.push_back({67, kNode, 4});
  s.push_back({68, kTouch, 67, {1620, 425, 140, 80}, false, 0, kDown});
  for (auto [off, type] : {std::pair<int32_t, uint8_t>{69, kMaterial}, {70, kXform}, {72, kImage}, {73, kImage},
                           {74, kImage}, {75, kText}})
    s.push_back({off, type, 68});
  for (auto [off, type] : {std::pair<int32_t, uint8_t>{76, kNode}, {77, kImage}, {79, kImage}}) s.push_back({off, type, 4});
  return s;
}

// The window's own objects come first and the rows go under its list content 6477, so that
// dragging the list moves them.
Screen WindowScreen() {
  Screen s = NewScreen();
  std::span<const TplTable> t = SocialClanChatTables();
  AddPiece(&s, Table(t, "clan chat window"), kWindowShapes, kLayerRoot);
  std::vector<TableShape> row = RowShapes();
  AddPiece(&s, Table(t, "clan chat rows"), row, 6477);
  return s;
}


// The cell states and chat rows as the Parts give them: copy k = copy 0 + stride x k.
std::string CellsDiffer() {
  for (auto [base, copies] : {std::pair{kIconBase, kIcons}, std::pair{kPhraseBase, kPhrases}})
    for (int32_t k = 0; k < copies; ++k) {
      int32_t root = base + kCellStride * k;
      const int32_t* r = Driver::Words(root);
      if (!r) return "no cell state at " + std::to_string(root);
      // A reset cell holds no item (-1), its button, its content object and a zero. For icon 3,
      // whose root is 6203, that is -1, 6205, 6212, 0.
      if (std::vector<int32_t>(r, r + 4) != std::vector<int32_t>{-1, root + 2, root + 9, 0})
        return "cell state " + std::to_string(root);
    }
  return "";
}
std::string RowsDiffer() {
  // Record word -> row offset, as the row table lists them.
  const std::pair<int32_t, int32_t> parts[] = {
      {1, 4},   {2, 3},   {3, 76},  {4, 11},  {5, 17},  {6, 19},  {7, 61},  {8, 18},  {9, 20},
      {10, 21}, {11, 22}, {12, 15}, {13, 16}, {14, 65}, {15, 66}, {16, 6},  {17, 10}, {18, 8},
      {19, 77}, {20, 79}, {21, 62}, {22, 12}, {23, 23}, {24, 24}, {25, 27}, {26, 28}, {27, 29},
      {28, 31}, {29, 32}, {30, 33}, {31, 67}, {32, 68}, {33, 38}, {34, 75}, {35, 39}, {36, 40},
      {37, 44}, {39, 42}, {40, 49}, {41, 43}, {42, 50}, {43, 53}, {44, 51}, {45, 54}, {46, 57}};
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t* r = Driver::Words(Row(k, 0));
    if (!r) return "no chat row state " + std::to_string(k);
    // Starting from zeros means that words the list does not name, here 47 and 48, are checked as
    // well: they must be zero after a reset.
    std::vector<int32_t> want(49, 0);
    want[0] = -1;
    // Each part id is counted from its own row. Word 44 of row 1 must hold 6478 + 80 + 51 = 6609;
    // a value of 6529 would mean that it still points into row 0.
    for (auto [word, offset] : parts) want[static_cast<size_t>(word)] = Row(k, offset);
    if (std::vector<int32_t>(r, r + 49) != want) return "chat row " + std::to_string(k);
  }
  return "";
}

// One screen with the touches that suit it and the check for its own kind of record, so that a
// single loop can run both screens.
struct ScreenCase {
  const char* name;
  Screen (*build)();
  std::vector<int32_t> taps;   // touch areas tapped in turn (held past 0.1 s for the list pushes)
  std::vector<int32_t> drags;  // drags that pan
  std::string (*records)();
};

// For each screen: load it, check the untouched defaults, tap and drag for at least a hundred
// frames, then reset and check the defaults again. The click counts prove that the touches reached
// the buttons.
TEST(SocialChat, EachScreenRunsAHundredFramesOfTouchesAndResetsToItsDefaults) {
  const ScreenCase cases[] = {
      {"chat corner", CornerScreen, {6146, 6160, Icon(0, 2), Icon(3, 2), Phrase(0, 2), Phrase(2, 2)},
       {Icon(1, 2), Phrase(1, 2)}, CellsDiffer},
      {"clan chat window", WindowScreen, {Row(0, 4), Row(1, 51), Row(2, 68), Row(0, 55), 7296, 7305, 7326},
       {Row(1, 4)}, RowsDiffer},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    Screen s = c.build();
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
    // Checked before Create and before any frame, while the state is still as loaded; a later
    // check could not tell a wrong default from a handler's work.
    EXPECT_EQ(blockfix::DefaultsDiffer(s.decls), "");
    EXPECT_EQ(c.records(), "");
    driver.Create();
    std::map<int32_t, int> clicks;
    driver.SetBetween([&] {
      // Runs once per frame and looks at every tapped button, since a click is reported only in
      // passing and would be gone by the time Tap returns.
      for (int32_t a : c.taps) clicks[a] += Driver::Words(a)[kBtnClicked] == 1;
    });
    // The limit is read between rounds and not inside one, so the last round always finishes and
    // the count may end above 100.
    while (driver.FrameCount() < 100) {
      for (int32_t a : c.taps) driver.Tap(a, 10);
      for (int32_t a : c.drags) driver.Drag(a, -300, -200, 4);
      // A touch in the corner of the canvas, away from the buttons of the block, checks that the
      // button code also copes with a press that none of them takes.
      driver.Down(5, 5);  // on no button of the block
      driver.Frame();
      driver.Up();
      driver.Frame();
    }
    // Without this a tree whose buttons are covered or misplaced would pass, because touches that
    // hit nothing also cause no errors.
    for (int32_t a : c.taps) EXPECT_GT(clicks[a], 0) << "button " << a << " never clicked";
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime"));
    EXPECT_FALSE(log.Contains("refused"));
    // The taps have changed the state by now, so a default that the reset leaves out shows up here
    // even if it was right at loading.
    EXPECT_EQ(driver.ResetFromScribbled(s.decls), "") << "the reset restores every default";
    EXPECT_EQ(c.records(), "");
  }
}

// ---- What the pickers single out -------------------------------------------------------
constexpr uint32_t kX = 68, kY = 72, kW = 76, kH = 80, kTextBoxX = 120;
// Reads a float at a byte offset of the object itself, not of its handler's state. The offsets
// above are for touch areas and images; a text object keeps its box elsewhere, hence kTextBoxX.
float RectField(int32_t id, uint32_t at) { return tvObj_Field<float>(tvGui_Object(id), at); }
// Writes past the handlers, as a layout would, so a test can see whether a handler then puts its
// own value back.
void SetRectField(int32_t id, uint32_t at, float v) { tvObj_SetField<float>(tvGui_Bytes(tvGui_Object(id)), at, v); }

// Looks at values no tap would reveal: how the two pan views start out, how the frames fit cells
// of two sizes, and whether they follow a cell that is resized.
TEST(SocialChat, PickerPanViewsStartHorizontalOverTwoThousandAndCellFramesFollowTheCell) {
  testkit::ErrorCapture errors;
  Screen s = CornerScreen();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(2);
  struct Pan {
    int32_t view, window;
    float w, h;
  } pans[] = {{6171, 6170, 1600, 264}, {6336, 6335, 1600, 300}};
  for (const Pan& p : pans) {
    // The pan state starts at word 3 of the view's block, behind words of the handler's own.
    const auto* st = reinterpret_cast<const PanZoomState*>(Driver::Words(p.view) + 3);
    // Sideways only: the view's size is taken from its window, for example 1600 x 264 from 6170,
    // the content is 2000 wide at first, and its height equals the window's so that nothing moves
    // up or down.
    EXPECT_EQ(st->panX, 1) << p.view;
    EXPECT_EQ(st->panY, 0) << p.view;
    EXPECT_FLOAT_EQ(st->viewW, p.w) << p.view;
    EXPECT_FLOAT_EQ(st->viewH, p.h) << p.view;
    EXPECT_FLOAT_EQ(st->contentW, 2000.0f) << p.view << ": until the layout writes it";
    EXPECT_FLOAT_EQ(st->contentH, p.h) << p.view;
  }

  // The stretched frame: 4 above, 8 wider, half the cell's height plus 20: a delta of -80
  // on the 200-high icon cells and -35 on the 110-high phrase cells.
  struct Cell {
    const char* what;
    int32_t button;
    float height, delta;
  } cells[] = {{"icon cell 0", Icon(0, 2), 200, -80}, {"icon cell 15", Icon(15, 2), 200, -80},
               {"phrase cell 0", Phrase(0, 2), 110, -35}, {"phrase cell 11", Phrase(11, 2), 110, -35}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.what);
    // Counted from the button at offset 2, so + 6 is the stretched frame at offset 8, and + 4 and
    // + 5 below are the inner frame at 6 and the glow at 7.
    int32_t frame = c.button + 6;
    EXPECT_FLOAT_EQ(RectField(frame, kH), c.height + c.delta);
    EXPECT_FLOAT_EQ(RectField(frame, kY), RectField(c.button, kY) - 4);
    EXPECT_FLOAT_EQ(RectField(frame, kW), RectField(c.button, kW) + 8);
    EXPECT_FLOAT_EQ(RectField(c.button + 4, kW), RectField(c.button, kW) + 8) << "inner frame";
    EXPECT_FLOAT_EQ(RectField(c.button + 5, kW), RectField(c.button, kW) + 40) << "glow";
  }
  EXPECT_FLOAT_EQ(RectField(Phrase(3, 9), kTextBoxX), RectField(Phrase(3, 2), kX) + 20) << "label inset";

  // The layout gives a cell a new size and marks its button changed: the frames refit in
  // the same update pass (a 120-high cell: 60 + 20).
  driver.SetBetween([] {
    // Size and changed word are written in the same gap between two passes. The frames refit in
    // the pass that follows, so a single frame is enough to see the new height.
    SetRectField(Icon(2, 2), kH, 120);
    Driver::Words(Icon(2, 2))[kBtnChanged] = 1;
  });
  driver.Frame();
  driver.SetBetween(nullptr);
  EXPECT_FLOAT_EQ(RectField(Icon(2, 8), kH), 80.0f);
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
}

// A drag that starts on a cell looks like a press at first. Once it becomes a pan, neither the
// cell nor the container may report a click, and the next real tap must work again.
TEST(SocialChat, ADragThatTurnsIntoAPanClicksNothing) {
  struct Case {
    const char* what;
    int32_t cell, view, container;
    // Three frames make a fast flick and twenty a slow pull, so the press is still short in one
    // case and has lasted for a while in the other.
    int32_t frames;  // over which the drag moves 400 to the left
    // The cell has to be visible after the content moved left by about 400: icon 3 goes from x 878
    // to about 478, inside the window that spans 150 to 1750.
    int32_t after;   // a cell still in the window after the pan
  } cases[] = {
      {"icon strip, quick drag", Icon(1, 2), 6171, 6172, 3, Icon(3, 2)},
      {"icon strip, slow drag", Icon(1, 2), 6171, 6172, 20, Icon(3, 2)},
      {"phrase grid", Phrase(1, 2), 6336, 6337, 6, Phrase(2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ErrorCapture errors;
    Screen s = CornerScreen();
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
    driver.Create();
    driver.Frames(2);
    int32_t clicks = 0, picked = 0;
    driver.SetBetween([&] {
      // Every cell is counted and not just the one dragged, as the finger passes over others on
      // its way.
      for (int32_t k = 0; k < kIcons; ++k) clicks += Driver::Words(Icon(k, 2))[kBtnClicked] != 0;
      for (int32_t k = 0; k < kPhrases; ++k) clicks += Driver::Words(Phrase(k, 2))[kBtnClicked] != 0;
      // The container reports the picked item separately from the cells; a value below zero means
      // none.
      picked += Driver::Words(c.container)[kBtnClickedValue] >= 0;
    });
    float before = tvObj_Field<float>(tvGui_Object(c.view), objfield::kXformPosition);
    driver.Drag(c.cell, -400, 0, c.frames);
    driver.Frames(3);
    // Checked before the click counts: had the drag not moved the content, the absence of clicks
    // would prove nothing about panning.
    EXPECT_LT(tvObj_Field<float>(tvGui_Object(c.view), objfield::kXformPosition), before) << "the content panned";
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(picked, 0) << "the container reports no item";
    // A plain tap afterwards still clicks: the lock was the pan's.
    driver.Frames(60);
    driver.Tap(c.after, 10);
    // The counter still runs from the start of the test, so exactly 1 also says that the tap
    // clicked one cell and no other.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
  }
}

// ---- 7283 and the owner-gated labels ----------------------------------------------------
TEST(SocialChat, HeightToYTakesTheOwnersHeightOnlyWhenTheOwnerChangedOrItWasJustShown) {
  testkit::ErrorCapture errors;
  Screen s = WindowScreen();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frame();
  // 6473 is 900 high, and 7283 takes that height as its y; the row gave it 0, so the value can
  // only come from the handler.
  EXPECT_FLOAT_EQ(RectField(7283, kY), 900.0f) << "the first update pass sets it";

  struct Case {
    const char* what;
    // Each action touches one possible trigger and nothing else, so a failing case names the
    // trigger at fault.
    std::function<void()> act;  // between the passes of one frame
    float y;                    // 7283's y after that frame
  } cases[] = {
      {"nothing changed", [] {}, 5.0f},
      {"owner marked changed (word 10)", [] { Driver::Words(6473)[kBtnChanged] = 1; }, 900.0f},
      {"owner's touch area resized (word 28)", [] { SetRectField(6473, kH, 733.9f); }, 733.0f},
      {"other words of the owner", [] { Driver::Words(6473)[kBtnSelected] = 1; }, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the 733.9 of an earlier case, and the two frames after it let the handler take note
    // of the change before the y is moved away.
    SetRectField(6473, kH, 900);
    driver.Frames(2);
    // 5 matches none of the heights used, so it marks a y that the handler has not written. In the
    // resized case 733.9 becomes 733, as the height is cut to a whole number.
    SetRectField(7283, kY, 5.0f);  // moved elsewhere
    driver.Frames(2);
    // An ASSERT, since the action below proves something only if the y stays put without it.
    ASSERT_FLOAT_EQ(RectField(7283, kY), 5.0f) << "kept while nothing changes";
    driver.SetBetween(c.act);
    driver.Frame();
    driver.SetBetween(nullptr);
    EXPECT_FLOAT_EQ(RectField(7283, kY), c.y);
  }

  // Its own parent hidden and shown again: the just-shown word alone sets it.
  SetRectField(6473, kH, 640);
  // Lets the new height be taken over while 7283 is still shown. When it reappears the owner's
  // change is long past, so only the showing itself can be what sets the y.
  driver.Frames(2);
  // 7282 is the parent of 7283 alone, so the owner 6473 stays visible and is not itself shown
  // anew.
  tvObj_Show(7282, 0);
  driver.Frames(2);
  SetRectField(7283, kY, 5.0f);
  driver.Frames(2);
  EXPECT_FLOAT_EQ(RectField(7283, kY), 5.0f) << "hidden: not run";
  tvObj_Show(7282, 1);
  driver.Frame();
  // One frame is enough: the handler runs in the first pass after its parent reappears and writes
  // 640 over the 5.
  EXPECT_FLOAT_EQ(RectField(7283, kY), 640.0f);
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
}

// A label and a frame of the same button are hidden and spoilt together, then shown again. They
// differ only in their gate, so the one that comes back with its old value shows what the gate
// does.
TEST(SocialChat, GateOwnerLabelsKeepTheirRectangleOnAPlainReshow) {
  testkit::ErrorCapture errors;
  Screen s = WindowScreen();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(2);
  const float labelX = RectField(7303, kTextBoxX), frameX = RectField(7300, kX);
  EXPECT_FLOAT_EQ(labelX, 260.0f + 20) << "the label's box inset in its button";
  EXPECT_FLOAT_EQ(frameX, 260.0f - 4);

  // Hidden under a node of the button, spoilt, shown again: only the default gate refits.
  tvObj_Show(7299, 0);
  // Both parts sit under 7299, a node inside the button. Hiding the button itself would count as a
  // change of the owner and would refit the label too.
  driver.Frames(2);
  // 1 is far from 280 and 256, where the label and the frame belong, so it is clear afterwards
  // which of them was fitted again.
  SetRectField(7303, kTextBoxX, 1.0f);
  SetRectField(7300, kX, 1.0f);
  tvObj_Show(7299, 1);
  driver.Frames(2);
  EXPECT_FLOAT_EQ(RectField(7303, kTextBoxX), 1.0f) << "gate owner: kept";
  EXPECT_FLOAT_EQ(RectField(7300, kX), frameX) << "the frame beside it refits";

  // The button marked changed: the label refits too.
  driver.SetBetween([] { Driver::Words(7296)[kBtnChanged] = 1; });
  driver.Frame();
  driver.SetBetween(nullptr);
  // The label is not stuck: as soon as its button is marked changed it goes back to 280 in the
  // same frame.
  EXPECT_FLOAT_EQ(RectField(7303, kTextBoxX), labelX);
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
}

// ---- Bad input -----------------------------------------------------------------------------
// 7283 with a block too small or without an owner block, and an owner of another type.
TEST(SocialChat, TooSmallBlocksAreRefusedAndMissingOwnersSkip) {
  testkit::LogCapture log;
  const TplTable* window = Table(SocialClanChatTables(), "clan chat window");
  const TplTable* rows = Table(SocialClanChatTables(), "clan chat rows");
  ASSERT_TRUE(window && rows);
  // One row of one table is damaged per case. `words` replaces the size of its block, and `logged`
  // is the reason that must appear in the log, so being refused for some other cause does not
  // count.
  struct Case {
    const char* what;
    const TplTable* table;
    int32_t offset;  // the row damaged
    uint16_t words;
    // 7283 keeps a default beyond word 1, which would be complained about as well. Dropping it
    // leaves the block's size as the only thing wrong.
    bool dropDefaults;
    const char* logged;
  } cases[] = {
      {"7283 under its three words", window, 7283, 2, true, "has a 2-word block, its template needs 3"},
      {"7283 with its default beyond the block", window, 7283, 2, false, "default outside its 2-word block"},
      {"a chat row record too small for its part ids", rows, 0, 46, false, "default outside its 46-word block"},
      {"a cell record too small", Table(SocialChatCornerTables(), "icon strip cells"), 0, 2, false,
       "default outside its 2-word block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the lines of the case before, whose message could otherwise satisfy this one; two of
    // the cases expect similar wording.
    log.Clear();
    // The rows are copied so that the game's own table stays whole. `damaged` has to outlive `t`,
    // which only points into it.
    std::vector<TplRow> damaged(c.table->rows, c.table->rows + c.table->rowCount);
    for (TplRow& r : damaged)
      if (r.offset == c.offset) {
        // The sizes are picked to fall just short. A chat row's last part id sits in word 46, and
        // a block of 46 words ends at word 45; a cell's content id sits in word 2, and two words
        // end at 1.
        r.stateWords = c.words;
        if (c.dropDefaults) r.defaults = nullptr, r.defaultCount = 0;
      }
    const TplTable t{"damaged", c.table->group, damaged.data(), static_cast<int32_t>(damaged.size())};
    std::vector<HandlerDecl> out;
    EXPECT_FALSE(tvTpl_BuildDecls(t, out));
    // A refused table leaves nothing behind: the rows before the damaged one are not installed on
    // their own.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines().back());
  }

  // Run outside any button (no owner block) or on the wrong event: it touches nothing.
  testkit::ErrorCapture errors;
  Screen s = WindowScreen();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frame();
  SetRectField(7283, kY, 5.0f);
  // With word 2 set the handler has a reason to act in every call below, so if the y stays at 5 it
  // is the owner or the event that held it back.
  Driver::Words(7283)[2] = 1;
  // The handler is called directly here, so the test sets the owner and event that the runtime
  // would supply. Both are global and are put back at the end.
  int32_t savedOwner = ElementOwner, savedEvent = ElementEvent;
  // In turn: no owner, an owner that is a plain node and no button, and the right owner with two
  // events that are not the update.
  for (auto [owner, event] : {std::pair{-1, 1}, std::pair{7282, 1}, std::pair{6473, 0}, std::pair{6473, -1}}) {
    ElementOwner = owner, ElementEvent = event;
    OwnerHeightToY(7283, nullptr);
    EXPECT_FLOAT_EQ(RectField(7283, kY), 5.0f) << "owner " << owner << " event " << event;
  }
  ElementOwner = 6473, ElementEvent = 1;
  OwnerHeightToY(7283, nullptr);
  // The same call with the right owner and event writes 900, which shows that the four calls
  // before were held back by their arguments and not by some missing state.
  EXPECT_FLOAT_EQ(RectField(7283, kY), 900.0f) << "and with its owner it does";
  ElementOwner = savedOwner, ElementEvent = savedEvent;
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
}

// The fuzz seeds' shapes, made from the rows alone: both blocks under one holder load and
// run a few frames of taps without an error.
TEST(SocialChat, ShapedFromTheRowsAloneTheBlocksRun) {
  testkit::ErrorCapture errors;
  constexpr int32_t kHolder = 3100;
  // One holder for each block in the list, so a block added later is covered without a change
  // here. The bag screen's blocks are part of that list and are loaded along with the chat.
  std::vector<int32_t> holders(SocialBlocks().size(), kHolder);
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(SocialBlocks(), holders);
  EXPECT_EQ(shaped.refused, 0);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  driver.Create();
  // Picks buttons of different kinds: a single push, the close button, cells of both pickers, a
  // row's own button with its card button, and those of the pop-up and the bubble.
  for (int32_t b : {6146, 6160, Icon(0, 2), Phrase(5, 2), Row(3, 4), Row(3, 68), 7296, 7326}) driver.Tap(b, 8);
  driver.Frames(10);
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

}  // namespace
