// The in-match lists' blocks (club and ball panel, ball lists A and B, club details):
// what the game catalogue installs against the blocks' descriptions, the card records'
// and badges' defaults after a reset, a fixture per screen driven by touches, and the
// behaviours the blocks single out (the dimmed strip item, its highlight, the list's
// pan view, the attribute slots' group).
#include "blockfix/ballcard.h"
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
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
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::TableShape;
using tplform::Fitted;
using tplform::FittedText;
using tplform::Framed;

// ---- Expected records, written from the blocks' descriptions ---------------------------
// The forms the checker compares, member by member, with the installed records.
constexpr TplRef kParent = TplRef::kParent, kOwner = TplRef::kOwner;
// With no member set, this form stands for an element record that leaves its members at their
// defaults. Want groups ids by the address of the form, so objects as different as an image (3678)
// and a text (3679) share this one constant.
constexpr TplElement kWantEmpty{};
// These five button forms set one number and leave the other members at their defaults, so that
// number is all that tells them apart in a comparison.
constexpr TplButton kWantGroup{2429};
constexpr TplButton kWantPush{2433};
constexpr TplButton kWantListPush{2436};
constexpr TplButton kWantOutside{2441};
constexpr TplButton kWantBack{2442};
constexpr TplPress kWantSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
// Same spring as above with the last flag turned on. The strip item 3673 carries it, and the
// dimming test relies on that flag's effect on the item's face.
constexpr TplPress kWantSpringTint{TplPressKind::kSpringScale, 1.0f, 1.1f, true};
constexpr TplPress kWantFace{TplPressKind::kFace};
// In the frames the last four numbers go in pairs: -4 with 8 leaves a margin of 4 on both sides of
// the reference, and -20 with 40 leaves 20. A changed offset needs its size changed too, or the
// frame sits off centre.
constexpr TplElement kWant182 = Framed(182, 90, kParent, -4, -4, 8, 8);
constexpr TplElement kWant168 = Framed(168, 91, kParent, -20, -20, 40, 40);
constexpr TplElement kWant144 = Framed(144, 102, kOwner, -4, -4, 8, 8);
constexpr TplElement kWant145 = Framed(145, 103, kOwner, -20, -20, 40, 40);
constexpr TplElement kWant136Owner = Framed(136, 102, kOwner, -4, -4, 8, 8);
constexpr TplElement kWant137Owner = Framed(137, 103, kOwner, -20, -20, 40, 40);
constexpr TplElement kWantShineOwner = Framed(147, 105, kOwner, -4, -4, 8, 20, TplHeight::kHalfOwner);
// The members to set are nested inside look, so a lambda called on the spot fills them in and the
// result can still be a compile-time constant.
constexpr TplElement kWantCounted230 = [] {
  TplElement e{};
  e.look.countCreated = true;
  e.look.textColours = 230;
  return e;
}();
constexpr TplElement kWantOwnerFit1 = Fitted(TplFit::kRect, kOwner, -1, -1, 2, 2, TplGate::kOwner);
constexpr TplTween kWantFadeB = [] {
  TplTween t{TplTweenKind::kFadePressedOrSelected};
  t.fitToOwner = true;
  return t;
}();
// The flag picks the axis and the number is the content's extent along it: the strip pans along x
// over 4000, the lists along y over 2000. ListViewKeepsItsContentUntilTheListWritesIt reads both
// back from the live views.
constexpr TplScroll kWantPanX{TplScrollKind::kPanZoom, true, 4000.0f};
constexpr TplScroll kWantPanY{TplScrollKind::kPanZoom, false, 2000.0f};
// The ball card's.
constexpr TplTween kWantBadge{TplTweenKind::kSlide, TplTweenSource::kOwner, 36, -80, -130};
// The card's frames pass -1 as their first number where the panel's pass 182, 168, 144 and 145;
// the second number and the margins stay the same.
constexpr TplElement kWant90 = Framed(-1, 90, kParent, -4, -4, 8, 8);
constexpr TplElement kWant91 = Framed(-1, 91, kParent, -20, -20, 40, 40);
constexpr TplElement kWantCaption = Fitted(TplFit::kTextBox, kParent, 8, 8, -16, -16);
constexpr TplElement kWant102 = Framed(-1, 102, kOwner, -4, -4, 8, 8);
constexpr TplElement kWant103 = Framed(-1, 103, kOwner, -20, -20, 40, 40);
// The reference is relative to the object's own id. The icon sits at offset 17 of a card, so it
// links to offset 15: in list A's first card 3701 refers to 3699. Moving either object within the
// card breaks the link.
constexpr TplElement kWantMasked = tplform::Linked(TplRef::kSelfMinus2);
constexpr TplElement kWantText208 = tplform::Styled(208);
constexpr TplElement kWantOutGroup = Fitted(TplFit::kRectB, kOwner, -4, 232, 8, -232);
// The card's three light frames repeat the panel's with the parent as reference in place of the
// owner. The shine's height rule changes along with it, from half the owner to half the reference.
constexpr TplElement kWant136Parent = Framed(136, 102, kParent, -4, -4, 8, 8);
constexpr TplElement kWant137Parent = Framed(137, 103, kParent, -20, -20, 40, 40);
constexpr TplElement kWantShineParent = Framed(147, 105, kParent, -4, -4, 8, 20, TplHeight::kHalfReference);
constexpr TplElement kWantOutText = FittedText(208, 220, kParent, 8, 8, -16, -16, TplGate::kOwner);
constexpr TplElement kWantFit1 = Fitted(TplFit::kRect, kParent, -1, -1, 2, 2);
constexpr TplElement kWantClip = Fitted(TplFit::kClip, kParent, 0, 0, 0, 0);
constexpr TplElement kWantCardFit = Fitted(TplFit::kRect, TplRef::kGreatGrandparent, -1, -1, 2, 2);
constexpr TplElement kWantHalfInset =
    Fitted(TplFit::kRect, kParent, 6, 6, -12, -2, TplGate::kStandard, TplHeight::kHalfReference);
constexpr TplElement kWantFit3 = Fitted(TplFit::kRect, kParent, -3, -3, 6, 6);
constexpr TplElement kWantStockText = Fitted(TplFit::kTextBox, kParent, 0, 0, 0, 0, TplGate::kNewOwner);
// The details'.
constexpr TplElement kWantImage90 = tplform::StyledImage(90);
constexpr TplElement kWantText230 = tplform::Styled(208, 230);

// ---- A block's catalogue: one form per record, with the ids that carry it -------------
struct Want {
  // Keyed by the address of the expected form, so the forms must outlive the Want; the constants
  // above have static storage. Iteration follows the addresses, not the order of the Add calls.
  std::map<const void*, blockfix::Form> forms;
  // The ids of all forms together, kept apart from the forms so that a test can compare them in
  // one step with the ids that have a handler.
  std::set<int32_t> ids;
  std::vector<blockfix::CopyGroup> groups;
  // The first call for a form fixes its name and kind; a later call with the same pointer just
  // adds ids to it. Two behaviours that should be reported under different names therefore need
  // separate constants, even when their members are equal.
  void Add(const char* name, TplKind kind, const void* params, std::vector<int32_t> at) {
    auto [it, fresh] = forms.try_emplace(params);
    if (fresh) it->second = blockfix::Expect(name, kind, params, {});
    for (int32_t id : at) {
      // An id can carry one form only, so a second insertion means the description contradicts
      // itself. The expectation fails the test but lets the remaining ids go in.
      EXPECT_TRUE(ids.insert(id).second) << "expected twice: " << id;
      it->second.ids.push_back(id);
    }
    // Taken from the whole id list, not from this call's part, so the count stays right when a
    // form is filled over several calls.
    it->second.count = static_cast<int32_t>(it->second.ids.size());
  }
  blockfix::Catalogue ToCatalogue() const {
    blockfix::Catalogue c;
    for (const auto& [p, f] : forms) c.forms.push_back(f);
    c.groups = groups;
    return c;
  }
};

// The panel's description. Ids in 3636 to 3683 that are missing here, such as 3643 or 3674, must
// have no handler, because the test compares the id sets for equality. List A's frame (3681 to
// 3683) belongs to this block, which is why CardsWant adds a frame for list B alone.
Want PanelWant() {
  Want w;
  w.Add("outside tap", TplKind::kButton, &kWantOutside, {3639});
  w.Add("frame 182", TplKind::kElement, &kWant182, {3640});
  w.Add("frame 168", TplKind::kElement, &kWant168, {3641});
  w.Add("back button", TplKind::kButton, &kWantBack, {3644});
  w.Add("spring", TplKind::kPress, &kWantSpring, {3645, 3653});
  w.Add("face", TplKind::kPress, &kWantFace, {3646, 3655});
  w.Add("frame 144", TplKind::kElement, &kWant144, {3648});
  w.Add("frame 145", TplKind::kElement, &kWant145, {3649});
  w.Add("list push", TplKind::kButton, &kWantListPush, {3652, 3672});
  w.Add("light inner", TplKind::kElement, &kWant136Owner, {3657});
  w.Add("light outer", TplKind::kElement, &kWant137Owner, {3658});
  w.Add("light shine", TplKind::kElement, &kWantShineOwner, {3659});
  w.Add("counted label", TplKind::kElement, &kWantCounted230, {3660});
  w.Add("group", TplKind::kButton, &kWantGroup, {3665, 3669, 3683});
  w.Add("push", TplKind::kButton, &kWantPush, {3667, 3681});
  w.Add("strip view", TplKind::kScroll, &kWantPanX, {3668});
  w.Add("dimmed spring", TplKind::kPress, &kWantSpringTint, {3673});
  w.Add("owner fit", TplKind::kElement, &kWantOwnerFit1, {3675});
  w.Add("highlight", TplKind::kTween, &kWantFadeB, {3676});
  w.Add("empty", TplKind::kElement, &kWantEmpty, {3678, 3679});
  w.Add("list view", TplKind::kScroll, &kWantPanY, {3682});
  return w;
}

// The card: each behaviour with its offset in list A and in list B.
struct CardPart {
  // Used as the form's name in the checker's catalogue, so a mismatch is reported by the part of
  // the card and not by an id.
  const char* name;
  int32_t a, b;
  TplKind kind;
  const void* params;
};
// Up to offset 19 the two lists agree. After that the sections swap places: the out-of-stock part
// is at 20 to 24 in A and 31 to 35 in B (11 later), the bar part at 28 to 35 in A and 23 to 30 in
// B (5 earlier). A part added to one section needs both offsets worked out separately.
const CardPart kCardParts[] = {
    {"card button", 2, 2, TplKind::kButton, &kWantListPush},
    {"spring", 3, 3, TplKind::kPress, &kWantSpring},
    {"face", 4, 4, TplKind::kPress, &kWantFace},
    {"badge", 7, 7, TplKind::kTween, &kWantBadge},
    {"frame 90", 9, 9, TplKind::kElement, &kWant90},
    {"frame 91", 10, 10, TplKind::kElement, &kWant91},
    {"caption", 11, 11, TplKind::kElement, &kWantCaption},
    {"frame 102", 12, 12, TplKind::kElement, &kWant102},
    {"frame 103", 13, 13, TplKind::kElement, &kWant103},
    {"icon", 17, 17, TplKind::kElement, &kWantMasked},
    {"name", 19, 19, TplKind::kElement, &kWantText208},
    {"out-of-stock group", 20, 31, TplKind::kElement, &kWantOutGroup},
    {"out-of-stock inner", 21, 32, TplKind::kElement, &kWant136Parent},
    {"out-of-stock outer", 22, 33, TplKind::kElement, &kWant137Parent},
    {"out-of-stock shine", 23, 34, TplKind::kElement, &kWantShineParent},
    {"out-of-stock text", 24, 35, TplKind::kElement, &kWantOutText},
    {"bar fit", 28, 23, TplKind::kElement, &kWantFit1},
    {"bar clip", 30, 25, TplKind::kElement, &kWantClip},
    {"card fit", 31, 26, TplKind::kElement, &kWantCardFit},
    {"bar inset", 32, 27, TplKind::kElement, &kWantHalfInset},
    {"bar glow", 33, 28, TplKind::kElement, &kWantFit3},
    {"stock text", 34, 29, TplKind::kElement, &kWantStockText},
    {"pack count", 35, 30, TplKind::kElement, &kWantEmpty},
};

struct List {
  const char* name;
  // The base is the id of the first card's root, which holds that card's record; the offsets in
  // kCardParts count from it.
  int32_t base, copies;
  bool isB;
  int32_t first, last;
};
// A card takes 36 consecutive ids, offsets 0 to 35, so card k's part at offset p has the id base +
// 36 k + p.
constexpr int32_t kStride = 36;
// 24 cards of 36 ids make 864, so the cards run from 3684 to 3684 + 864 - 1 = 4547.
const List kListA{"ball list A", 3684, 24, false, 3684, 4547};
// The cards start at 4626, four ids after the block does, because the list's own touch area, view
// and group come first. 16 cards of 36 ids end at 4626 + 576 - 1 = 5201.
const List kListB{"ball list B", 4626, 16, true, 4622, 5201};

// Spreads the one-card description over all the copies. List A's badge, offset 7, gives 3691 for
// card 0, 3727 for card 1 and so on, all under a single form.
Want CardsWant(const List& l) {
  Want w;
  for (const CardPart& p : kCardParts) {
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < l.copies; ++k) ids.push_back(l.base + kStride * k + (l.isB ? p.b : p.a));
    w.Add(p.name, p.kind, p.params, ids);
  }
  // Besides the single forms, the checker is told where the copies start and how many ids a copy
  // spans, here the full stride.
  blockfix::CopyGroup g{l.name, {}, kStride};
  for (int32_t k = 0; k < l.copies; ++k) g.bases.push_back(l.base + kStride * k);
  w.groups.push_back(g);
  // List B brings its own touch area, scrolling view and row group. List A's are part of the panel
  // block, and adding them here would expect handlers outside A's range.
  if (l.isB) {
    w.Add("push", TplKind::kButton, &kWantPush, {4622});
    w.Add("list view", TplKind::kScroll, &kWantPanY, {4624});
    w.Add("group", TplKind::kButton, &kWantGroup, {4625});
  }
  return w;
}
// BlockCase holds a function without parameters, so these two bind the list.
Want ListAWant() { return CardsWant(kListA); }
Want ListBWant() { return CardsWant(kListB); }

// The slots' ids step by 6: button 4598, spring 4599, face 4600 and name 4602 recur at 4604 and
// 4610. The id in between, 4601, is the icon, which has no handler.
Want DetailsWant() {
  Want w;
  w.Add("panel image", TplKind::kElement, &kWantImage90, {4552});
  w.Add("club name", TplKind::kElement, &kWantEmpty, {4558});
  w.Add("bar labels", TplKind::kElement, &kWantText230, {4568, 4577, 4594});
  w.Add("slot group", TplKind::kButton, &kWantGroup, {4596});
  w.Add("slot buttons", TplKind::kButton, &kWantPush, {4598, 4604, 4610});
  w.Add("slot springs", TplKind::kPress, &kWantSpring, {4599, 4605, 4611});
  w.Add("slot faces", TplKind::kPress, &kWantFace, {4600, 4606, 4612});
  w.Add("slot names", TplKind::kElement, &kWantText208, {4602, 4608, 4614});
  w.Add("outside tap", TplKind::kButton, &kWantOutside, {4618});
  w.Add("frame 182", TplKind::kElement, &kWant182, {4619});
  w.Add("frame 168", TplKind::kElement, &kWant168, {4620});
  // A copy spans 5 ids although the slots are 6 apart: the sixth, 4603 or 4609, is the group node
  // of the next slot and not part of the copied row.
  w.groups.push_back({"attribute slots", {4598, 4604, 4610}, 5});
  return w;
}

struct BlockCase {
  const char* name;
  int32_t first, last;
  // A function and not a finished Want, because Add contains test expectations and must run while
  // a test is running.
  Want (*want)();
  std::vector<int32_t> records;  // ids with a state block and no handler
};
// The ids of the card records: copy 0's root, then one every 36 ids. They are expected as
// declarations with state but no handler.
std::vector<int32_t> Roots(const List& l) {
  std::vector<int32_t> r;
  for (int32_t k = 0; k < l.copies; ++k) r.push_back(l.base + kStride * k);
  return r;
}

// Builds the game's catalogue on the first call and copies the declarations into a static vector,
// so the returned span stays valid for later calls, whatever becomes of the storage the build
// handed back.
std::span<const HandlerDecl> GameDecls() {
  static const std::vector<HandlerDecl> decls = [] {
    std::span<const HandlerDecl> all = GameCatalogue_Build({});
    return std::vector<HandlerDecl>(all.begin(), all.end());
  }();
  return decls;
}

// For each block this takes the game's declarations within the id range, splits them into handlers
// and bare records, and checks three things: the handlers match their forms, their ids are exactly
// the described ones, and the records sit exactly at the card roots.
TEST(MatchLists, EachBlockInstallsItsDescribedHandlers) {
  // Opened before the first call of GameDecls, so that a declaration refused while the catalogue
  // is being built is still caught by the check at the end.
  testkit::LogCapture log;
  const BlockCase blocks[] = {
      {"club and ball panel", 3636, 3683, PanelWant, {}},
      {"ball list A", 3684, 4551, ListAWant, Roots(kListA)},
      {"club details", 4552, 4621, DetailsWant, {}},
      {"ball list B", 4622, 5201, ListBWant, Roots(kListB)},
  };
  for (const BlockCase& b : blocks) {
    Want want = b.want();
    std::vector<HandlerDecl> mine = blockfix::DeclsIn(GameDecls(), b.first, b.last);
    std::vector<HandlerDecl> handlers;
    std::set<int32_t> installed, records;
    for (const HandlerDecl& d : mine) {
      // A declaration without a function only reserves state. It must stay out of the handlers,
      // where the checker would look for a form for it.
      if (d.fn) handlers.push_back(d), installed.insert(d.id);
      else records.insert(d.id);
    }
    blockfix::Report report = blockfix::Check(want.ToCatalogue(), handlers, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << b.name << "\n" << report.Text();
    // Every other id of the range is an object without a handler; the roots hold records.
    EXPECT_EQ(installed, want.ids) << b.name;
    // Compared as sets, so a missing root and an unexpected record both fail. Blocks without cards
    // expect an empty set.
    EXPECT_EQ(records, std::set<int32_t>(b.records.begin(), b.records.end())) << b.name;
    for (const HandlerDecl& d : mine) {
      if (!d.fn) {
        // A card record is 26 words of 4 bytes, 104 in all. The reset test below writes and
        // compares the same 26 words, so the two must change together.
        EXPECT_EQ(d.stateBytes, 26u * 4) << "card record " << d.id;
      }
    }
  }
  EXPECT_FALSE(log.Contains("refused"));
}

// ---- Fixtures: each screen's tables over objects shaped as its tree --------------------
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kFace = 19;

// A table with one shape per row offset; its top objects (parent -1) hang under `under`.
// FromTable writes a copy group's objects as copied rows, so one fix-up serves every copy.
struct Shaped {
  const TplTable* table;
  std::vector<TableShape> shapes;
  // An object id, set as the parent of the table's top objects once the rows exist.
  int32_t under;
};
struct Screen {
  // Rows and declarations of all the screen's tables in one block, ready for Driver::LoadBlock.
  blockfix::TableBlock block;
  std::vector<int32_t> areas;  // every touch area, copies included
};

// Turns several tables into one loadable screen: first the holder object, then each table's rows
// hung under their parent, and last the plain objects, which bring no declarations. A row may come
// before its parent's: in the details 4596 is added ahead of 4595.
Screen Assemble(int32_t holder, const std::vector<Shaped>& shaped, const std::vector<blockfix::ObjectRow>& plain) {
  Screen s;
  // An empty table with a holder id yields the holder's row alone. The real tables are then
  // converted with holder 0, so the holder is created once even if several tables hang under it.
  if (holder) {
    const TplTable none{"holder", {0, 0, 0}, nullptr, 0};
    EXPECT_TRUE(blockfix::FromTable(none, {}, holder, &s.block));
  }
  for (const Shaped& p : shaped) {
    blockfix::TableBlock b;
    EXPECT_TRUE(blockfix::FromTable(*p.table, p.shapes, 0, &b)) << p.table->name;
    for (blockfix::ObjectRow& row : b.rows) {
      // Parent 0 marks a top object here, since the conversion above was given no holder. The swap
      // must come before the rows are merged into the screen.
      if (row.parent == 0) row.parent = p.under;
      // A copied row stands for several objects, so its ids are written out: the slot button's row
      // with 3 copies and stride 6 gives 4598, 4604 and 4610.
      if (row.type == kTouch)
        for (int32_t c = 0; c < row.copies; ++c) s.areas.push_back(row.id + c * row.stride);
    }
    s.block.rows.insert(s.block.rows.end(), b.rows.begin(), b.rows.end());
    s.block.decls.insert(s.block.decls.end(), b.decls.begin(), b.decls.end());
  }
  s.block.rows.insert(s.block.rows.end(), plain.begin(), plain.end());
  return s;
}
TableShape At(int32_t id, uint8_t type, int32_t parent, blockfix::Rect r = {}) { return {id, type, parent, r}; }
// For objects that belong to the tree but have no handler, and so do not come from a table.
blockfix::ObjectRow Plain(int32_t id, uint8_t type, int32_t parent, blockfix::Rect r = {}) {
  return {id, type, parent, blockfix::Role::kPlain, r};
}

// The panel 3636: body 3637 with the outside-tap catcher and its frames, the back button,
// the ball button (a light card), the labels, the strip (clip 3664, group 3665, the view's
// owner 3667 with the view 3668 and the items' group 3669 holding item 3672), and ball
// list A's frame (touch area 3681, view 3682, rows' parent 3683).
std::vector<TableShape> PanelShapes() {
  // Objects listed without a rectangle are mainly nodes, transforms, faces and the frames whose
  // handlers fit them to a parent or owner. The touch areas need real rectangles, because the
  // driver's taps and drags aim at them.
  return {
      At(3637, kXform, -1),
      At(3638, kImage, 3637, {100, 100, 1800, 1300}),
      At(3639, kTouch, 3637, {0, 0, 80, 80}),
      At(3640, kImage, 3639),
      At(3641, kImage, 3639),
      At(3643, kNode, 3637),
      At(3644, kTouch, 3643, {120, 120, 160, 100}),
      At(3645, kXform, 3644),
      At(3646, kFace, 3645),
      At(3648, kImage, 3644),
      At(3649, kImage, 3644),
      At(3651, kNode, 3637),
      At(3652, kTouch, 3651, {320, 120, 300, 100}),
      At(3653, kXform, 3652),
      At(3654, kNode, 3653),
      At(3655, kFace, 3654),
      At(3657, kImage, 3652),
      At(3658, kImage, 3652),
      At(3659, kImage, 3652),
      At(3660, kText, 3652, {330, 130, 280, 80}),
      At(3661, kText, 3637, {700, 130, 300, 80}),
      At(3662, kText, 3637, {1000, 130, 300, 80}),
      At(3663, kXform, 3637),
      At(3664, kImage, 3663, {100, 260, 1800, 200}),
      At(3665, kNode, 3663),
      At(3666, kXform, 3665),
      At(3667, kTouch, 3666, {100, 260, 1800, 200}),
      At(3668, kXform, 3667),
      At(3669, kNode, 3668),
      At(3671, kXform, 3669),
      At(3672, kTouch, 3671, {120, 280, 160, 160}),
      At(3673, kXform, 3672),
      At(3674, kFace, 3673),
      At(3675, kImage, 3672),
      At(3676, kImage, 3672),
      At(3678, kImage, 3672, {130, 290, 140, 140}),
      At(3679, kText, 3672, {130, 400, 140, 30}),
      At(3681, kTouch, 3637, {100, 500, 1100, 800}),
      At(3682, kXform, 3681),
      At(3683, kNode, 3682),
  };
}

Screen PanelScreen() { return Assemble(3636, {{&MatchPanelTables()[0], PanelShapes(), 3636}}, {}); }

// The cards hang under 3683, the node inside the panel's scrolling view, so this screen needs the
// panel's table as well and its touch areas include the panel's.
Screen ListAScreen() {
  return Assemble(3636,
                  {{&MatchPanelTables()[0], PanelShapes(), 3636},
                   {&MatchBallListATables()[0], blockfix::BallCardShapes(false, 45), 3683}},
                  {});
}

Screen ListBScreen() {
  std::span<const TplTable> t = MatchBallListBTables();
  // Object 4623 has no handler and is therefore added as a plain row between the tables' own ids.
  return Assemble(4621,
                  {{&t[0], {At(4622, kTouch, -1, {100, 500, 1100, 800}), At(4624, kXform, 4622), At(4625, kNode, 4624)},
                    4621},
                   {&t[1], blockfix::BallCardShapes(true, 65), 4625}},
                  {Plain(4623, kNode, 4622)});
}

// The details: panel image, the club's icon and name, three labelled bars, the slot group
// 4596 with three slots (group node, button, spring, face, icon, name), and the
// outside-tap catcher with its frames.
Screen DetailsScreen() {
  std::span<const TplTable> t = MatchDetailsTables();
  std::vector<TableShape> singles = {
      At(4552, kImage, -1, {100, 100, 800, 600}),
      At(4558, kText, -1, {120, 120, 300, 60}),
      At(4568, kText, -1, {120, 200, 300, 40}),
      At(4577, kText, -1, {120, 260, 300, 40}),
      At(4594, kText, -1, {120, 320, 300, 40}),
      At(4596, kNode, 4595),
      At(4618, kTouch, 4617, {0, 0, 60, 60}),
      At(4619, kImage, 4618),
      At(4620, kImage, 4618),
  };
  // Ids and parents in this table are offsets from the slot button: the face, 2, hangs under the
  // spring, 1, which hangs under the button, 0. Parent -1 makes the button a top object, placed
  // under 4597 and, for the copies, under the matching group node.
  std::vector<TableShape> slot = {
      {0, kTouch, -1, {120, 400, 100, 100}, false, 150, 0},
      {1, kXform, 0},
      {2, kFace, 1},
      {3, kImage, 0},
      {4, kText, 0},
  };
  // The slot groups, one before each slot button: copied as the slots are.
  blockfix::ObjectRow groups = Plain(4597, kNode, 4596);
  // Gives the nodes 4597, 4603 and 4609, in step with the buttons 4598, 4604 and 4610, so that
  // copy k of the button has copy k of the node as its parent.
  groups.copies = 3, groups.stride = 6;
  std::vector<blockfix::ObjectRow> plain = {Plain(4595, kNode, 4551), groups, Plain(4615, kNode, 4551),
                                            Plain(4616, kNode, 4615), Plain(4617, kXform, 4616)};
  return Assemble(4551, {{&t[0], singles, 4551}, {&t[1], slot, 4597}}, plain);
}

struct ScreenCase {
  const char* name;
  Screen (*build)();
};
const ScreenCase kScreens[] = {
    {"club and ball panel", PanelScreen},
    {"ball list A", ListAScreen},
    {"club details", DetailsScreen},
    {"ball list B", ListBScreen},
};

// A smoke run over whole screens: taps and drags go round the touch areas, and afterwards there
// must be clicks but no runtime errors and no refusals. The run ends with a reset over scribbled
// state.
TEST(MatchLists, EachScreenRunsAHundredFramesOfTouchesAndResets) {
  for (const ScreenCase& c : kScreens) {
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    Screen s = c.build();
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls)) << c.name;
    driver.Create();
    ASSERT_FALSE(s.areas.empty()) << c.name;
    int32_t clicks = 0;
    // The hook looks at all touch areas, not just the one being tapped, so the total shows whether
    // any button on the screen reported a click.
    driver.SetBetween([&] {
      for (int32_t a : s.areas) clicks += blockfix::Driver::Words(a)[kBtnClicked] == 1;
    });
    // The area and the gesture advance at different rates, so the areas meet varied input: gesture
    // 0 taps the first area with length 1, gesture 4 is a drag, gesture 8 a tap with length 9. The
    // frame count is tested between gestures, so the last one may run past 100.
    for (size_t i = 0; driver.FrameCount() < 100; ++i) {
      int32_t area = s.areas[i % s.areas.size()];
      if (i % 5 == 4) {
        driver.Drag(area, 0, -120, 4);
      } else {
        driver.Tap(area, 1 + static_cast<int32_t>(i % 9));
      }
    }
    EXPECT_GT(clicks, 0) << c.name;
    EXPECT_TRUE(errors.Codes().empty()) << c.name << ": runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime")) << c.name;
    EXPECT_FALSE(log.Contains("refused")) << c.name;
    // The result is a text, empty when all is restored, so a failure prints what differed.
    EXPECT_EQ(driver.ResetFromScribbled(s.block.decls), "") << c.name << ": the reset restores every default";
  }
}

// A definition from an update pack may give the objects other types than the blocks
// expect, or leave some out: every image, text and transform turned into a plain node and
// the cards' mask sources missing. The steps that need them skip with the built-ins' log
// line; the buttons keep their clicks.
TEST(MatchLists, ObjectsOfOtherTypesOrMissingAreSkippedNotFatal) {
  struct Case {
    const char* name;
    Screen (*build)();
    // The chosen ids are the back button, the first card's button of list A (3684 + 2), the middle
    // slot, and the last card's button of list B (4626 + 2 + 36 * 15 = 5168).
    int32_t button;  // a button to click after
  } cases[] = {{"club and ball panel", PanelScreen, 3644},
               {"ball list A", ListAScreen, 3686},
               {"club details", DetailsScreen, 4604},
               {"ball list B", ListBScreen, 4628 + 36 * 15}};
  for (const Case& c : cases) {
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    Screen s = c.build();
    std::vector<blockfix::ObjectRow> rows;
    for (blockfix::ObjectRow row : s.block.rows) {
      // Touch areas and plain nodes keep their types. Without the touch areas there would be
      // nothing to tap, and the clicks checked below could not happen.
      if (row.type == kImage || row.type == kText || row.type == kXform || row.type == kFace) row.type = kNode;
      // Offset 15 is what the icon at offset 17 links to. Leaving out the one copied row removes
      // the object from all the cards of the list.
      bool maskSource = row.id == kListA.base + 15 || row.id == kListB.base + 15;  // copied rows
      if (!maskSource) rows.push_back(row);
    }
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(rows, s.block.decls)) << c.name;
    driver.Create();
    for (int32_t area : s.areas) driver.Tap(area, 8);
    driver.Frames(5);
    // Type 1 is kNode, the type the rows were turned into above.
    EXPECT_TRUE(log.Contains("is of type 1, not")) << c.name << ": the built-ins name the skipped step";
    // Counting starts after the round of taps over all areas, so the single click expected below
    // comes from the last tap alone.
    int clicks = 0;
    driver.SetBetween([&] { clicks += blockfix::Driver::Words(c.button)[kBtnClicked] == 1; });
    driver.Tap(c.button, 8);
    EXPECT_EQ(clicks, 1) << c.name;
    // The built-ins report the wrong types as runtime errors and go on.
    EXPECT_FALSE(errors.Codes().empty()) << c.name;
  }
}

// The card records and badges after a reset, written out from the record's description:
// copy k's ids are copy 0's plus 36 k, each list's ids at its own offsets.
TEST(MatchLists, CardRecordsAndBadgesResetToTheirDefaults) {
  // Scribbles over the records and badges of every card, resets, and compares word by word with
  // values worked out from the card's root.
  struct RecordCase {
    const List* list;
    Screen (*build)();
    std::map<int32_t, int32_t> partAt;  // record word -> offset
  } cases[] = {
      {&kListA, ListAScreen,
       {{2, 2}, {3, 5}, {5, 25}, {7, 19}, {8, 11}, {10, 35}, {11, 12}, {12, 13}, {14, 16}, {17, 26},
        {18, 27}, {19, 29}, {20, 31}, {22, 34}, {23, 20}, {24, 24}}},
      {&kListB, ListBScreen,
       {{2, 2}, {3, 5}, {5, 20}, {7, 19}, {8, 11}, {10, 30}, {11, 12}, {12, 13}, {14, 16}, {17, 21},
        {18, 22}, {19, 24}, {20, 26}, {22, 29}, {23, 31}, {24, 35}}},
  };
  for (const RecordCase& c : cases) {
    Screen s = c.build();
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls)) << c.list->name;
    driver.Create();
    driver.Frames(3);
    for (int32_t k = 0; k < c.list->copies; ++k) {
      int32_t root = c.list->base + kStride * k;
      // 77 is not a default of any word checked here, so a word the reset fails to write shows up
      // in the comparison. The badge's state is 17 words, at offset 7 from the root.
      std::fill(blockfix::Driver::Words(root), blockfix::Driver::Words(root) + 26, 77);
      std::fill(blockfix::Driver::Words(root + 7), blockfix::Driver::Words(root + 7) + 17, 77);
    }
    driver.Reset();
    for (int32_t k = 0; k < c.list->copies; ++k) {
      int32_t root = c.list->base + kStride * k;
      // Words not named in partAt must be 0, apart from word 0, which is -1. The others hold
      // object ids: for card 1 of list A the root is 3720, so word 5 must be 3745 and word 24 must
      // be 3744.
      std::vector<int32_t> want(26, 0);
      want[0] = -1;
      for (auto [word, offset] : c.partAt) want[word] = root + offset;
      const int32_t* have = blockfix::Driver::Words(root);
      ASSERT_NE(have, nullptr) << root;
      EXPECT_EQ(std::vector<int32_t>(have, have + 26), want) << c.list->name << " card " << k;
      std::vector<int32_t> badge(17, 0);
      badge[2] = 1;
      // State is compared as whole words, so the float is expected by its bit pattern.
      badge[14] = std::bit_cast<int32_t>(0.25f);
      // The badge refers back to its own card's root, so this value differs from copy to copy.
      badge[16] = root;
      const int32_t* b = blockfix::Driver::Words(root + 7);
      ASSERT_NE(b, nullptr) << root + 7;
      EXPECT_EQ(std::vector<int32_t>(b, b + 17), badge) << c.list->name << " badge " << k;
    }
  }
}

// ---- Behaviours the panel and the details single out ----------------------------------
constexpr uint32_t kColour = 108;

// Drives one strip item through disabled, enabled, selected and unselected, watching its face for
// the tint and its highlight for the alpha.
TEST(MatchLists, StripItemDimsWhileDisabledAndItsHighlightHoldsWhileSelected) {
  testkit::ErrorCapture errors;
  Screen s = PanelScreen();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls));
  driver.Create();
  int32_t disabled = 0, selected = 0;
  // The hook writes the flags again on each call, so they hold for as long as the variables do,
  // whatever the handlers store there in between. The steps below just change the variables and
  // run frames.
  driver.SetBetween([&] {
    int32_t* item = blockfix::Driver::Words(3672);
    item[kBtnDisabled] = item[kBtnBlocked] = disabled;
    item[kBtnSelected] = selected;
  });
  auto tint = [] { return tvObj_GetLayerD(3674, 0); };
  // The highlight's alpha is the top byte of its 32-bit colour, so the result lies between 0 and
  // 255.
  auto glow = [] { return tvObj_Field<uint32_t>(tvGui_Object(3676), kColour) >> 24; };
  driver.Frames(2);
  EXPECT_FLOAT_EQ(tint(), 1.0f);
  EXPECT_EQ(glow(), 0u);
  disabled = 1;
  driver.Frames(2);
  EXPECT_NEAR(tint(), 128.0f / 255.0f, 1e-6f) << "alpha 128 while the item looks disabled";
  disabled = 0;
  driver.Frames(2);
  EXPECT_FLOAT_EQ(tint(), 1.0f);
  selected = 1;
  // Checked on every one of the 60 frames, since a highlight that began to fade while still
  // selected could pass a check made once at the end.
  for (int i = 0; i < 60; ++i) {
    driver.Frame();
    EXPECT_EQ(glow(), 255u) << "full while selected, frame " << i;
  }
  selected = 0;
  driver.Frames(30);
  EXPECT_EQ(glow(), 0u) << "faded once the selection dropped";
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
}

// Checks the view's starting values for both axes, then that its content size stays put through an
// owner resize and drags, and finally that values written from outside are kept.
TEST(MatchLists, ListViewKeepsItsContentUntilTheListWritesIt) {
  Screen s = ListAScreen();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls));
  driver.Create();
  driver.Frames(3);
  using D = blockfix::Driver;
  // y form: pans along y only, content as wide as the owner and 2000 high.
  EXPECT_EQ(D::Words(3682)[3], 0);
  // Words 3 and 4 are the pan switches for x and y: 0 and 1 here, 1 and 0 for the strip below.
  EXPECT_EQ(D::Words(3682)[4], 1);
  // Words 6 and 7 are the view's size, equal to the 1100 by 800 rectangle given to touch area
  // 3681; words 8 and 9 are the content's size.
  EXPECT_EQ(D::Float(3682, 6), 1100.0f);
  EXPECT_EQ(D::Float(3682, 7), 800.0f);
  EXPECT_EQ(D::Float(3682, 8), 1100.0f);
  EXPECT_EQ(D::Float(3682, 9), 2000.0f);
  EXPECT_EQ(D::Float(3682, 41), 1.0f);
  EXPECT_EQ(D::Float(3682, 44), 1.0f);
  // x form of the strip: pans along x only over 4000.
  EXPECT_EQ(D::Words(3668)[3], 1);
  EXPECT_EQ(D::Words(3668)[4], 0);
  EXPECT_EQ(D::Float(3668, 8), 4000.0f);
  // The owner's size changing or the view being dragged leaves the content as it was.
  tvObj_SetField<float>(tvGui_Bytes(tvGui_Object(3681)), 80, 500.0f);
  // The drag and the 60 frames after it give the handler many passes in which it could recompute
  // the content from the changed owner.
  driver.Drag(3681, 0, -300, 10);
  driver.Frames(60);
  EXPECT_EQ(D::Float(3682, 9), 2000.0f);
  EXPECT_EQ(D::Float(3682, 8), 1100.0f);
  // Once the list writes the view height and the content height, the view keeps them.
  auto setF = [](int32_t word, float v) { D::Words(3682)[word] = std::bit_cast<int32_t>(v); };
  setF(7, 700.0f);
  setF(9, 1292.0f);
  // A second drag, so that the written sizes are tested while the view is moving and not just at
  // rest.
  driver.Drag(3681, 0, -200, 10);
  driver.Frames(30);
  EXPECT_EQ(D::Float(3682, 7), 700.0f);
  EXPECT_EQ(D::Float(3682, 9), 1292.0f);
}

// Taps slots with some or all of them shown and follows word 55 of the group 4596, which holds the
// tapped slot's number for one pass and -1 otherwise.
TEST(MatchLists, SlotGroupReportsTheTappedSlotAndRemembersNoSelection) {
  Screen s = DetailsScreen();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls));
  driver.Create();
  driver.Frames(2);
  // Slot 2 alone first (a ball with only its second attribute: the other groups hidden),
  // then all three shown.
  struct Tap {
    // The radio number is the slot's place among the three, counted from 0: 4598 is 0, 4604 is 1
    // and 4610 is 2.
    int32_t button, radio;
    bool alone;
  } taps[] = {{4604, 1, true}, {4604, 1, false}, {4598, 0, false}, {4610, 2, false}};
  for (const Tap& t : taps) {
    // Hides the groups of the first and third slot. Slot 4604 must still have number 1 and not 0,
    // so the numbering may not depend on which slots are visible.
    tvObj_Show(4597, t.alone ? 0.0f : 1.0f);
    tvObj_Show(4609, t.alone ? 0.0f : 1.0f);
    driver.Frames(2);
    EXPECT_EQ(blockfix::Driver::Words(t.button)[kBtnRadioValue], t.radio) << "linked in tree order";
    std::vector<int32_t> seen;
    driver.SetBetween([&] { seen.push_back(blockfix::Driver::Words(4596)[55]); });
    driver.Tap(t.button);
    driver.Frames(2);
    // The hook holds a reference to seen, which ends with this round of the loop, while the next
    // round runs frames before it sets a new hook. It must be cleared here.
    driver.SetBetween({});
    std::vector<int32_t> clicked;
    for (int32_t v : seen)
      if (v != -1) clicked.push_back(v);
    // Comparing the whole list checks both the number and that it was reported just once; a value
    // held for two passes would give two entries.
    EXPECT_EQ(clicked, std::vector<int32_t>{t.radio}) << "slot " << t.button << ": one pass reports it";
    EXPECT_EQ(seen.back(), -1) << "no click remembered on the next pass";
    EXPECT_EQ(blockfix::Driver::Words(4596)[kBtnGroup], 0) << "not a radio group";
    // After a tap none of the slots may stay selected, not even the one that was tapped.
    for (int32_t b : {4598, 4604, 4610}) EXPECT_EQ(blockfix::Driver::Words(b)[kBtnSelected], 0) << b;
  }
}

}  // namespace
