// The match layer's panel blocks (root and prompt panels, result, shot share, chest
// reward, HUD bars): what the game catalogue installs against the blocks' descriptions,
// the layer's catalogue of forms, a fixture per screen driven by touches, and the
// behaviours the blocks single out.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"

#include "engine/handler.h"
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
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::TableShape;

// ---- Expected records, as the blocks' descriptions state them -------------------------
// The forms the checker compares, member by member, with the installed records.
constexpr TplElement kWantEmpty{};
constexpr TplButton kWantGroup{2429};
constexpr TplButton kWantPush{2433};
constexpr TplButton kWantListPush{2436};
constexpr TplButton kWantOutside{2441};
constexpr TplButton kWantPushBack{2442};
// The two numbers are the scale at rest and the scale while pressed. The spring test below reads
// them back from the transform: 1.1 after a long hold, 1.0 again after release.
constexpr TplPress kWantSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
constexpr TplPress kWantSpringLarge{TplPressKind::kSpringScale, 1.0f, 1.25f};
// Has the same scales as kWantSpring and differs only in the last member. The layer catalogue
// compares records by value, so the flag alone makes this a form of its own.
constexpr TplPress kWantSpringTint{TplPressKind::kSpringScale, 1.0f, 1.1f, true};
constexpr TplPress kWantFace{TplPressKind::kFace};

using tplform::Fitted;
using tplform::FittedText;
using tplform::Framed;
constexpr TplRef kParent = TplRef::kParent, kOwner = TplRef::kOwner;
constexpr TplHeight kHalfRef = TplHeight::kHalfReference, kHalfOwner = TplHeight::kHalfOwner;

// The last four numbers are added to the reference's x, y, width and height. Here -4 and +8 push
// the frame out by 4 units on every side: over an area at x 900 and 400 wide, it starts at 896 and
// is 408 wide. The parent and owner versions are separate records, because the checker treats the
// reference as part of the form.
constexpr TplElement kWant136Parent = Framed(136, 102, kParent, -4, -4, 8, 8);
constexpr TplElement kWant136Owner = Framed(136, 102, kOwner, -4, -4, 8, 8);
constexpr TplElement kWant137Parent = Framed(137, 103, kParent, -20, -20, 40, 40);
constexpr TplElement kWant137Owner = Framed(137, 103, kOwner, -20, -20, 40, 40);
constexpr TplElement kWant139Small = Framed(139, 102, kOwner, -4, -4, 8, 8);
constexpr TplElement kWant139Large = Framed(139, 106, kOwner, -8, -8, 16, 16);
constexpr TplElement kWant140Small = Framed(140, 103, kOwner, -20, -20, 40, 40);
constexpr TplElement kWant140Large = Framed(140, 107, kOwner, -40, -40, 80, 80);
constexpr TplElement kWant144 = Framed(144, 102, kOwner, -4, -4, 8, 8);
constexpr TplElement kWant145 = Framed(145, 103, kOwner, -20, -20, 40, 40);
// With a half-height mode the last number is not the whole height change: half the reference's
// height is subtracted from it, and the result is cut toward zero. For a reference 100 high the
// change is 20 - 50 = -30, so the shine is 70 high.
constexpr TplElement kWantShineParent = Framed(147, 105, kParent, -4, -4, 8, 20, kHalfRef);
constexpr TplElement kWantShineOwner = Framed(147, 105, kOwner, -4, -4, 8, 20, kHalfOwner);
constexpr TplElement kWantShineLarge = Framed(147, 109, kOwner, -8, -8, 16, 40, kHalfOwner);
constexpr TplElement kWant167 = Framed(167, 90, kParent, -4, -4, 8, 8);
constexpr TplElement kWant168 = Framed(168, 91, kParent, -20, -20, 40, 40);
constexpr TplElement kWant168B = Framed(168, 104, kParent, -20, -20, 40, 40);
constexpr TplElement kWant182 = Framed(182, 90, kParent, -4, -4, 8, 8);
constexpr TplElement kWant90 = Framed(-1, 90, kParent, -4, -4, 8, 8);
constexpr TplElement kWant91 = Framed(-1, 91, kParent, -20, -20, 40, 40);
constexpr TplElement kWant102 = Framed(-1, 102, kOwner, -4, -4, 8, 8);
constexpr TplElement kWant103 = Framed(-1, 103, kOwner, -20, -20, 40, 40);
constexpr TplElement kWantFit1 = Fitted(TplFit::kRect, kParent, -1, -1, 2, 2);
constexpr TplElement kWantFit2 = Fitted(TplFit::kRect, kParent, -2, -2, 4, 4);
constexpr TplElement kWantFit3 = Fitted(TplFit::kRect, kParent, -3, -3, 6, 6);
constexpr TplElement kWantInset4 = Fitted(TplFit::kRect, kParent, 4, 4, -8, -8);
// The same half-height rule with a negative constant: the change is -(2 + h/2). For a parent 45
// high it is -24.5, cut to -24, which leaves 21.
constexpr TplElement kWantHalfInset =
    Fitted(TplFit::kRect, kParent, 6, 6, -12, -2, TplGate::kStandard, TplHeight::kHalfReference);
constexpr TplElement kWantGreatGrandparent = Fitted(TplFit::kRect, TplRef::kGreatGrandparent, -1, -1, 2, 2);
constexpr TplElement kWantOwnerFit1 = Fitted(TplFit::kRect, kOwner, -1, -1, 2, 2, TplGate::kOwner);
constexpr TplElement kWantRectB = Fitted(TplFit::kRectB, kOwner, -4, 232, 8, -232);
constexpr TplElement kWantTextBox8 = Fitted(TplFit::kTextBox, kParent, 8, 8, -16, -16);
constexpr TplElement kWantTextBoxShown = Fitted(TplFit::kTextBox, kParent, 0, 0, 0, 0, TplGate::kNewOwner);
constexpr TplElement kWantOwnerTextBox = Fitted(TplFit::kTextBox, kOwner, 20, 10, -40, -20, TplGate::kOwner);
constexpr TplElement kWantClip = Fitted(TplFit::kClip, kParent, 0, 0, 0, 0);
constexpr TplElement kWantText208 = tplform::Styled(208);
constexpr TplElement kWantText230 = tplform::Styled(208, 230);
constexpr TplElement kWantText237 = tplform::Styled(209, 237);
constexpr TplElement kWantText220Parent = FittedText(208, 220, kParent, 8, 8, -16, -16, TplGate::kOwner);
constexpr TplElement kWantText220Owner = FittedText(208, 220, kOwner, 16, 16, -32, -32, TplGate::kOwner);
constexpr TplElement kWantText221Owner = FittedText(208, 221, kOwner, 20, 10, -40, -20, TplGate::kOwner);
constexpr TplElement kWantImage90 = tplform::StyledImage(90);
constexpr TplElement kWantLinkedMinus2 = tplform::Linked(TplRef::kSelfMinus2);
constexpr TplElement kWantLinkedGrandparent = tplform::Linked(TplRef::kGrandparent);
// Builds a picture that is linked to its parent but placed on its grandparent's rectangle with no
// offsets, so picture and grandparent must end up with the same x. The pass is left as the
// parameter because it is the one thing in which the shot picture and the chest picture differ.
constexpr TplElement LinkedFitted(TplPass pass) {
  TplElement e = tplform::Linked(kParent);
  e.layout = {TplFit::kRect, {TplRef::kGrandparent, 0}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kStandard, pass};
  return e;
}
constexpr TplElement kWantLinkedUpdate = LinkedFitted(TplPass::kUpdate);
constexpr TplElement kWantLinkedEveryPass = LinkedFitted(TplPass::kEveryPass);
constexpr TplTween kWantSlide{TplTweenKind::kSlide, TplTweenSource::kOwner, 36, -80, -130};
constexpr TplTween kWantFadeA{TplTweenKind::kFadePressed};
// The lambda is called on the spot, which keeps the record constexpr while one member is set by
// name after the kind.
constexpr TplTween kWantFadeB = [] {
  TplTween t{TplTweenKind::kFadePressedOrSelected};
  t.fitToOwner = true;
  return t;
}();
// Starts from an empty element, so every member not set here stays at its default and is compared
// as such. A colours value of -1 gives the plain form; 230 gives the other form in the layer
// catalogue.
constexpr TplElement Counted(int16_t colours) {
  TplElement e{};
  e.look.countCreated = true;
  e.look.textColours = colours;
  return e;
}
constexpr TplElement kWantCounted = Counted(-1);
constexpr TplElement kWantCounted230 = Counted(230);
constexpr TplScroll kWantPanX{TplScrollKind::kPanZoom, true, 4000.0f};
constexpr TplScroll kWantPanY{TplScrollKind::kPanZoom, false, 2000.0f};

// ---- A block's expected handlers: every id with its template and record ----------------
struct Want {
  TplKind kind;
  // Points at one of the kWant constants above, which live as long as the program. The address
  // also serves as the identity of the form when the ids are grouped, so ids of the same form must
  // be given the same constant, not an equal copy.
  const void* params;
  std::string form;
};

// Collects what one block should install, id by id, and turns it into the checker's catalogue. The
// block functions below fill it through Add, Push, CardButton and Group; the test then reads it
// through ToCatalogue and Ids.
class Expected {
 public:
  void Add(const std::string& form, TplKind kind, const void* params, std::vector<int32_t> ids) {
    for (int32_t id : ids) {
      // An id listed twice fails the test, but the first entry stays in the map, since emplace
      // does not overwrite. A slip in these lists therefore shows up here rather than as a
      // puzzling difference in the checker's report.
      EXPECT_TRUE(at_.emplace(id, Want{kind, params, form}).second) << "expected twice: " << id;
    }
  }
  // A push button takes three consecutive ids: the touch area at b, its spring at b + 1 and its
  // face at b + 2. For 3126 that is 3126, 3127 and 3128.
  void Push(int32_t b, const TplButton* behaviour = &kWantPush) {
    Add("push button", TplKind::kButton, behaviour, {b});
    Add("spring 1.0, 1.1", TplKind::kPress, &kWantSpring, {b + 1});
    Add("face", TplKind::kPress, &kWantFace, {b + 2});
  }
  // The sizes differ in their frame records. The light card uses the 136 and 137 frames and shares
  // the smaller shine with the small card; the large card has wider frames and a shine of its own.
  enum class Card { kSmall, kLarge, kLight };
  // A card button; label: its offset, with the label's record (null: the card's own).
  void CardButton(Card c, int32_t b, int32_t labelOffset = 7, const TplElement* label = nullptr) {
    // A card is a push button with four more handlers. Nothing is expected at b + 3, so an
    // installed handler there would fail the comparison of ids. For 3379 the ids are 3379 to 3381
    // and 3383 to 3386.
    Push(b);
    const char* name = c == Card::kSmall ? "small card" : c == Card::kLarge ? "large card" : "light card";
    const TplElement* inner = c == Card::kSmall ? &kWant139Small : c == Card::kLarge ? &kWant139Large : &kWant136Owner;
    const TplElement* outer = c == Card::kSmall ? &kWant140Small : c == Card::kLarge ? &kWant140Large : &kWant137Owner;
    const TplElement* shine = c == Card::kLarge ? &kWantShineLarge : &kWantShineOwner;
    // Without a record from the caller, the label gets the text form that goes with its card:
    // 208/220 for the light card, 208/221 for the other two.
    if (!label) label = c == Card::kLight ? &kWantText220Owner : &kWantText221Owner;
    Add(std::string(name) + " inner frame", TplKind::kElement, inner, {b + 4});
    Add(std::string(name) + " outer frame", TplKind::kElement, outer, {b + 5});
    Add(std::string(name) + " shine", TplKind::kElement, shine, {b + 6});
    Add(std::string(name) + " label", TplKind::kElement, label, {b + labelOffset});
  }
  // Declares that the runs of span ids starting at the given bases are copies of one another. This
  // adds no handlers; the ids inside the runs must still be listed through the other methods.
  void Group(const std::string& name, std::vector<int32_t> bases, int32_t span) {
    groups_.push_back({name, std::move(bases), span});
  }
  // One form per record: the ids that carry it.
  blockfix::Catalogue ToCatalogue() const {
    // Keyed by the record's address, so ids added under different names but with the same record
    // fall into one form. In the HUD block the banner button 3629 shares kWantPush with the four
    // push buttons, which gives one form with five ids.
    std::map<const void*, blockfix::Form> forms;
    for (const auto& [id, w] : at_) {
      auto [it, fresh] = forms.try_emplace(w.params);
      // The name comes from the first id met. As the ids are walked in ascending order, the lowest
      // one decides: 3561 names the HUD form "push button", and the name "banner button" given for
      // 3629 does not reach the report.
      if (fresh) it->second = blockfix::Expect(w.form, w.kind, w.params, {});
      it->second.ids.push_back(id);
      // The count is brought up to date with each id, so it always equals the length of the list.
      // Expect was given an empty list above.
      it->second.count = static_cast<int32_t>(it->second.ids.size());
    }
    blockfix::Catalogue c;
    // The forms come out in order of address, not of id, so nothing should depend on their
    // sequence in the catalogue.
    for (auto& [p, f] : forms) c.forms.push_back(f);
    c.groups = groups_;
    return c;
  }
  // The plain set of expected ids, which the test compares with the installed ones to catch both
  // missing and surplus handlers.
  std::set<int32_t> Ids() const {
    std::set<int32_t> ids;
    for (const auto& [id, w] : at_) ids.insert(id);
    return ids;
  }

 private:
  std::map<int32_t, Want> at_;
  std::vector<blockfix::CopyGroup> groups_;
};

using Card = Expected::Card;

// The card's label here is not the small card's own record but the owner text box also used by
// 3152. Both records have the offsets 20, 10, -40, -20; the one used here carries no text style.
// That is why the layer catalogue counts two owner text boxes.
Expected RootExpected() {
  Expected e;
  e.Add("group", TplKind::kButton, &kWantGroup, {3106, 3121});
  for (int32_t b : {3126, 3136, 3145}) e.Push(b);
  e.Add("empty", TplKind::kElement, &kWantEmpty, {3148, 3149, 3150, 3153, 3168});
  e.Add("owner text box", TplKind::kElement, &kWantOwnerTextBox, {3152});
  e.CardButton(Card::kSmall, 3157, 7, &kWantOwnerTextBox);
  // The bases are unevenly spaced, 10 and then 9 apart, so they are listed one by one. The span of
  // 3 covers the area, spring and face of each button.
  e.Group("prompt push buttons", {3126, 3136, 3145}, 3);
  return e;
}

// Besides the many text objects, this block has two sides of three ids each, 3231 to 3233 and 3268
// to 3270, which carry the same records in the same order. The small card at 3388 puts its label
// on 3395, the last id of the block.
Expected ResultExpected() {
  Expected e;
  e.Add("frame 167", TplKind::kElement, &kWant167, {3179});
  e.Add("frame 168", TplKind::kElement, &kWant168, {3180});
  e.Add("empty", TplKind::kElement, &kWantEmpty,
        {3182, 3184, 3194, 3198, 3210, 3213, 3225, 3247, 3250, 3262, 3278, 3281, 3289, 3292, 3299, 3302, 3308,
         3314, 3320, 3326, 3353, 3354, 3364, 3374});
  e.Add("inset 4", TplKind::kElement, &kWantInset4, {3231, 3268});
  e.Add("fit 2", TplKind::kElement, &kWantFit2, {3232, 3269});
  e.Add("text box 8", TplKind::kElement, &kWantTextBox8, {3233, 3270});
  e.Add("text 208", TplKind::kElement, &kWantText208, {3331, 3335, 3342});
  e.Add("counted", TplKind::kElement, &kWantCounted, {3334, 3338, 3345});
  e.Add("text 208/230", TplKind::kElement, &kWantText230, {3348});
  e.CardButton(Card::kLarge, 3379);
  e.CardButton(Card::kSmall, 3388);
  e.Group("players' sides", {3231, 3268}, 3);
  return e;
}

Expected ShareExpected() {
  Expected e;
  e.Add("group", TplKind::kButton, &kWantGroup, {3397});
  e.Add("frame 90", TplKind::kElement, &kWant90, {3400, 3422});
  e.Add("shot picture", TplKind::kElement, &kWantLinkedUpdate, {3401});
  e.Add("frame 91", TplKind::kElement, &kWant91, {3402});
  e.Add("empty", TplKind::kElement, &kWantEmpty, {3412, 3427});
  e.Add("text 208/230", TplKind::kElement, &kWantText230, {3419, 3429});
  e.Add("linked grandparent", TplKind::kElement, &kWantLinkedGrandparent, {3424});
  e.Add("frame 168/104", TplKind::kElement, &kWant168B, {3425});
  e.CardButton(Card::kLight, 3431);
  // This card's label sits ten ids after the base, at 3450 instead of 3447. The fixture in
  // ShareScreen has to use the same offset, or the label's handler would have no fitting object.
  e.CardButton(Card::kLight, 3440, 10);
  e.CardButton(Card::kLarge, 3452);
  return e;
}

Expected ChestExpected() {
  Expected e;
  e.Add("group", TplKind::kButton, &kWantGroup, {3461});
  e.Add("frame 90", TplKind::kElement, &kWant90, {3464, 3470, 3478, 3497});
  e.Add("frame 91", TplKind::kElement, &kWant91, {3465, 3471});
  e.Add("text 209/237", TplKind::kElement, &kWantText237, {3474});
  e.Add("text 208", TplKind::kElement, &kWantText208, {3475});
  e.Add("chest picture", TplKind::kElement, &kWantLinkedEveryPass, {3479});
  e.Add("frame 168", TplKind::kElement, &kWant168, {3480});
  e.Add("text 208/230", TplKind::kElement, &kWantText230, {3492, 3493, 3494, 3504});
  e.Add("linked grandparent", TplKind::kElement, &kWantLinkedGrandparent, {3499});
  e.Add("frame 168/104", TplKind::kElement, &kWant168B, {3500});
  e.Add("empty", TplKind::kElement, &kWantEmpty, {3502});
  for (int32_t b : {3506, 3515, 3524}) e.CardButton(Card::kLight, b);
  e.CardButton(Card::kLarge, 3533);
  // The three bases are 9 apart, but the span is 8: the label at offset 7 is the last handler of a
  // card.
  e.Group("light card buttons", {3506, 3515, 3524}, 8);
  return e;
}

// The group declared at the end spans 26 ids from 3561 and from 3589. It therefore covers more
// than the first push button: the empty elements 3570, 3574 and 3578 pair with 3598, 3602 and
// 3606, and the push button 3583 pairs with 3611.
Expected HudBarExpected() {
  Expected e;
  e.Add("text 208", TplKind::kElement, &kWantText208, {3547});
  e.Add("empty", TplKind::kElement, &kWantEmpty, {3558, 3570, 3574, 3578, 3598, 3602, 3606, 3622});
  for (int32_t b : {3561, 3583, 3589, 3611}) e.Push(b);
  e.Add("banner button", TplKind::kButton, &kWantPush, {3629});
  e.Add("spring 1.0, 1.25", TplKind::kPress, &kWantSpringLarge, {3630});
  e.Add("flash", TplKind::kTween, &kWantFadeA, {3633});
  e.Add("text 208/230", TplKind::kElement, &kWantText230, {3635});
  // The second player's bar is the first's, 28 ids above.
  e.Group("players' bars", {3561, 3589}, 26);
  return e;
}

struct BlockCase {
  const char* name;
  int32_t first, last;
  Expected (*expected)();
};
// Both ends of a range are inclusive, and each range starts right after the one before it, so
// together they cover 3106 to 3635 without a gap. A handler installed anywhere in between falls to
// one of the blocks.
const BlockCase kBlocks[] = {
    {"root and prompt panels", 3106, 3171, RootExpected},
    {"match result", 3172, 3395, ResultExpected},
    {"shot share panel", 3396, 3459, ShareExpected},
    {"chest reward panel", 3460, 3540, ChestExpected},
    {"HUD bars and banners", 3541, 3635, HudBarExpected},
};

// The catalogue is built once and copied into a static vector, so the returned span stays valid
// for the whole run and the tests can share it.
std::span<const HandlerDecl> GameDecls() {
  static const std::vector<HandlerDecl> decls = [] {
    std::span<const HandlerDecl> all = GameCatalogue_Build({});
    return std::vector<HandlerDecl>(all.begin(), all.end());
  }();
  return decls;
}

TEST(MatchPanels, EachBlockInstallsItsDescribedHandlers) {
  // The capture is opened before the catalogue is first asked for. As that build happens once per
  // process, another test may already have triggered it; the loop over MatchBlocks below builds
  // the tables again, so refusals are logged here either way.
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameDecls();
  for (const BlockCase& b : kBlocks) {
    Expected want = b.expected();
    std::vector<HandlerDecl> mine = blockfix::DeclsIn(all, b.first, b.last);
    blockfix::Report report = blockfix::Check(want.ToCatalogue(), mine, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << b.name << "\n" << report.Text();
    // Every other id of the range is an object without a handler.
    std::set<int32_t> installed;
    for (const HandlerDecl& d : mine) installed.insert(d.id);
    // Compares whole sets, so the test fails for an expected id without a declaration as well as
    // for a declaration nobody expects.
    EXPECT_EQ(installed, want.Ids()) << b.name;
  }
  // The blocks' tables all install: none refused, and their ranges are the blocks'.
  for (const TplBlock& b : MatchBlocks()) {
    for (const TplTable& t : b.tables()) {
      // A fresh vector for each table, so that the range check and its message concern this
      // table's ids alone.
      std::vector<HandlerDecl> out;
      EXPECT_TRUE(tvTpl_BuildDecls(t, out)) << t.name;
      for (const HandlerDecl& d : out) EXPECT_TRUE(d.id >= b.first && d.id <= b.last) << t.name << " " << d.id;
    }
  }
  EXPECT_FALSE(log.Contains("refused")) << "a match table was refused";
}

// ---- The layer's catalogue of forms over ids 3106-5201 -------------------------------
struct CatalogueForm {
  const char* name;
  TplKind kind;
  const void* params;
  // The number of ids with this form over the whole range 3106 to 5201, in-match lists included.
  // Some forms are already complete in the blocks above: 139/106 has its three ids from the large
  // cards at 3379, 3452 and 3533.
  int32_t count;
};
// No two rows may describe the same template with equal records. The lookup stops at the first
// match, so the second row would count nothing and fail once the counts must hold in full.
const CatalogueForm kLayerForms[] = {
    {"EmptyElement", TplKind::kElement, &kWantEmpty, 83},
    {"ButtonElement 2429", TplKind::kButton, &kWantGroup, 9},
    {"ButtonElement 2433", TplKind::kButton, &kWantPush, 24},
    {"ButtonElement 2436", TplKind::kButton, &kWantListPush, 42},
    {"ButtonElement 2441", TplKind::kButton, &kWantOutside, 2},
    {"ButtonElement 2442", TplKind::kButton, &kWantPushBack, 1},
    {"PressSpring 1.0, 1.1", TplKind::kPress, &kWantSpring, 62},
    {"PressSpring 1.0, 1.25", TplKind::kPress, &kWantSpringLarge, 1},
    {"PressSpring with disabled tint", TplKind::kPress, &kWantSpringTint, 1},
    {"ButtonFace", TplKind::kPress, &kWantFace, 62},
    {"Framed 136/102 parent", TplKind::kElement, &kWant136Parent, 40},
    {"Framed 136/102 owner", TplKind::kElement, &kWant136Owner, 6},
    {"Framed 137/103 parent", TplKind::kElement, &kWant137Parent, 40},
    {"Framed 137/103 owner", TplKind::kElement, &kWant137Owner, 6},
    {"Framed 139/102 owner", TplKind::kElement, &kWant139Small, 2},
    {"Framed 139/106 owner", TplKind::kElement, &kWant139Large, 3},
    {"Framed 140/103 owner", TplKind::kElement, &kWant140Small, 2},
    {"Framed 140/107 owner", TplKind::kElement, &kWant140Large, 3},
    {"Framed 144/102 owner", TplKind::kElement, &kWant144, 1},
    {"Framed 145/103 owner", TplKind::kElement, &kWant145, 1},
    {"Framed 147/105 parent 20 - h/2", TplKind::kElement, &kWantShineParent, 40},
    {"Framed 147/105 owner 20 - h/2", TplKind::kElement, &kWantShineOwner, 8},
    {"Framed 147/109 owner 40 - h/2", TplKind::kElement, &kWantShineLarge, 3},
    {"Framed 167/90 parent", TplKind::kElement, &kWant167, 1},
    {"Framed 168/91 parent", TplKind::kElement, &kWant168, 4},
    {"Framed 168/104 parent", TplKind::kElement, &kWant168B, 2},
    {"Framed 182/90 parent", TplKind::kElement, &kWant182, 2},
    {"Framed 90 parent", TplKind::kElement, &kWant90, 46},
    {"Framed 91 parent", TplKind::kElement, &kWant91, 43},
    {"Framed 102 owner", TplKind::kElement, &kWant102, 40},
    {"Framed 103 owner", TplKind::kElement, &kWant103, 40},
    {"Fitted parent -1, -1, 2, 2", TplKind::kElement, &kWantFit1, 40},
    {"Fitted parent -2, -2, 4, 4", TplKind::kElement, &kWantFit2, 2},
    {"Fitted parent -3, -3, 6, 6", TplKind::kElement, &kWantFit3, 40},
    {"Fitted parent 4, 4, -8, -8", TplKind::kElement, &kWantInset4, 2},
    {"Fitted parent 6, 6, -12, -(2 + h/2)", TplKind::kElement, &kWantHalfInset, 40},
    {"Fitted great-grandparent -1, -1, 2, 2", TplKind::kElement, &kWantGreatGrandparent, 40},
    {"Fitted owner -1, -1, 2, 2 owner gate", TplKind::kElement, &kWantOwnerFit1, 1},
    {"FittedB owner -4, 232, 8, -232", TplKind::kElement, &kWantRectB, 40},
    {"Fitted text box parent 8, 8, -16, -16", TplKind::kElement, &kWantTextBox8, 42},
    {"Fitted text box parent shown gate", TplKind::kElement, &kWantTextBoxShown, 40},
    {"Fitted text box owner 20, 10, -40, -20", TplKind::kElement, &kWantOwnerTextBox, 2},
    {"Fitted clip parent", TplKind::kElement, &kWantClip, 40},
    {"StyledText 208", TplKind::kElement, &kWantText208, 48},
    {"StyledText 208/230", TplKind::kElement, &kWantText230, 11},
    {"StyledText 209/237", TplKind::kElement, &kWantText237, 1},
    {"StyledText 208/220 parent box", TplKind::kElement, &kWantText220Parent, 40},
    {"StyledText 208/220 owner box", TplKind::kElement, &kWantText220Owner, 5},
    {"StyledText 208/221 owner box", TplKind::kElement, &kWantText221Owner, 4},
    {"StyledImage 90", TplKind::kElement, &kWantImage90, 1},
    {"LinkedImage own id - 2", TplKind::kElement, &kWantLinkedMinus2, 40},
    {"LinkedImage grandparent", TplKind::kElement, &kWantLinkedGrandparent, 2},
    {"LinkedImage fitted, update pass", TplKind::kElement, &kWantLinkedUpdate, 1},
    {"LinkedImage fitted, every pass", TplKind::kElement, &kWantLinkedEveryPass, 1},
    {"ShowHideTween slide", TplKind::kTween, &kWantSlide, 40},
    {"FadeTween form A", TplKind::kTween, &kWantFadeA, 1},
    {"FadeTween form B", TplKind::kTween, &kWantFadeB, 1},
    {"CountedElement plain", TplKind::kElement, &kWantCounted, 3},
    {"CountedElement colours 230", TplKind::kElement, &kWantCounted230, 1},
    {"PanZoomView x 4000", TplKind::kScroll, &kWantPanX, 1},
    {"PanZoomView y 2000", TplKind::kScroll, &kWantPanY, 2},
};

TEST(MatchPanels, LayerCatalogueOfFormsHoldsOverTheIdsPresent) {
  std::vector<HandlerDecl> layer = blockfix::DeclsIn(GameDecls(), 3106, 5201);
  // The in-match lists (3636-5201) come later; once they have handlers the counts hold in full.
  bool complete = !blockfix::DeclsIn(layer, 3636, 5201).empty();
  // Keyed by the address of the row, which is stable because the table is a static array.
  std::map<const CatalogueForm*, int32_t> seen;
  for (const HandlerDecl& d : layer) {
    // A declaration without a function has no template to look up, so it is left out of the
    // counts.
    if (!d.fn) continue;
    const CatalogueForm* match = nullptr;
    for (const CatalogueForm& f : kLayerForms) {
      // The function is compared first, because a record can only be compared by value under the
      // template it belongs to. The installed record is a different object from the constant here,
      // so addresses would not do.
      if (tvTpl_Function(f.kind, f.params) == d.fn && blockfix::SameLibraryParams(d.fn, d.params, f.params)) {
        match = &f;
        break;
      }
    }
    EXPECT_NE(match, nullptr) << "id " << d.id << " is of no form of the catalogue";
    if (match) ++seen[match];
  }
  int32_t total = 0;
  for (const CatalogueForm& f : kLayerForms) {
    int32_t n = seen.count(&f) ? seen[&f] : 0;
    total += n;
    // While the lists have no handlers, a form may fall short of its count but may not exceed it.
    // An extra handler of a known form is thus caught even before the layer is complete.
    if (complete) EXPECT_EQ(n, f.count) << f.name;
    else EXPECT_LE(n, f.count) << f.name;
  }
  // Upper bounds alone would also hold for an empty layer, so at least one handler must have been
  // matched.
  EXPECT_GT(total, 0);
}

// ---- Block fixtures: each screen's tables over objects shaped as its tree -------------
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMaterial = 19;

// The shapes of one table; its copies' top objects (parent -1) hang under topParent(base).
struct Shaped {
  const TplTable* table;
  std::vector<TableShape> shapes;
  // Receives the first id of a copy, so copies of one table can hang under different parents. The
  // chest cards use base - 1: 3506 goes under 3505, 3515 under 3514.
  std::function<int32_t(int32_t base)> topParent;
};

// A push button: its touch area, the spring's transform and the face's layered material.
// Listed copies move by their index times the shift, so that their areas do not overlap.
std::vector<TableShape> PushShapes(blockfix::Rect area, float shiftX = 0, float shiftY = 0) {
  // The third number is the parent, given as an offset inside the copy: the transform hangs under
  // the touch area and the face under the transform. -1 marks the top object, whose parent
  // Assemble fills in.
  return {{0, kTouch, -1, area, false, shiftX, shiftY}, {1, kXform, 0}, {2, kMaterial, 1}};
}
std::vector<TableShape> CardShapes(blockfix::Rect area, int32_t labelOffset = 7, float shiftX = 0) {
  std::vector<TableShape> s = PushShapes(area, shiftX);
  // The frames hang under the transform at offset 1, while the records of a card refer to the
  // owner, the touch area at offset 0. Parent and owner are thus different objects, which the test
  // of the gates relies on.
  for (int32_t off : {4, 5, 6}) s.push_back({off, kImage, 1});
  s.push_back({labelOffset, kText, 1});
  return s;
}
std::function<int32_t(int32_t)> Under(int32_t id) {
  // The id is captured by value, so the returned function stays usable after this call; the base
  // it is given is ignored.
  return [id](int32_t) { return id; };
}

struct Screen {
  blockfix::TableBlock block;
  std::vector<int32_t> areas;  // touch-area buttons to tap
};

// Writes the shaped tables, the screen's plain objects and its holder button (0: none).
Screen Assemble(int32_t holder, const std::vector<Shaped>& shaped, const std::vector<blockfix::ObjectRow>& plain) {
  Screen s;
  if (holder) {
    // A table with no entries, passed only so that FromTable produces the holder. The holder is
    // added before the loop below and so is not among the buttons to tap.
    const TplTable none{"holder", {0, 0, 0}, nullptr, 0};
    blockfix::TableBlock h;
    EXPECT_TRUE(blockfix::FromTable(none, {}, holder, &h));
    s.block = h;
  }
  for (const Shaped& p : shaped) {
    blockfix::TableBlock b;
    EXPECT_TRUE(blockfix::FromTable(*p.table, p.shapes, 0, &b)) << p.table->name;
    const TplGroup& g = p.table->group;
    for (size_t j = 0; j < b.rows.size(); ++j) {
      // The rows come copy by copy, with one row per shape. With three shapes, rows 0 to 2 belong
      // to copy 0 and row 4 belongs to copy 1.
      size_t k = j / p.shapes.size();
      // A group either lists its bases or spaces them evenly from the first one. For the prompt
      // buttons, copy 1 has the base 3136.
      int32_t base = g.bases ? g.bases[k] : g.base + static_cast<int32_t>(k) * g.stride;
      blockfix::ObjectRow& row = b.rows[j];
      // FromTable was called with holder 0, so a parent of 0 marks a top object of the copy. Rows
      // that already have a parent inside the table are left alone.
      if (row.parent == 0) row.parent = p.topParent(base);
      if (row.type == kTouch) s.areas.push_back(row.id);
    }
    s.block.rows.insert(s.block.rows.end(), b.rows.begin(), b.rows.end());
    s.block.decls.insert(s.block.decls.end(), b.decls.begin(), b.decls.end());
  }
  // The plain objects go in last, although some table rows name them as parents: 3179 hangs under
  // 3178, for example. A row may therefore refer to a parent that comes later in the list.
  s.block.rows.insert(s.block.rows.end(), plain.begin(), plain.end());
  return s;
}

// Single-id tables: shapes by id (offsets are ids), parents by id.
TableShape At(int32_t id, uint8_t type, int32_t parent, blockfix::Rect r = {}) {
  return {id, type, parent, r};
}

blockfix::ObjectRow Plain(int32_t id, uint8_t type, int32_t parent, blockfix::Rect r = {}) {
  return {id, type, parent, blockfix::Role::kPlain, r};
}

// This screen has no holder, as its own group 3106 is the root: Under(0) leaves its parent at 0.
// The three prompt buttons start at x 100, 350 and 600, and the last ends at 800, clear of the
// card at 900.
Screen RootScreen() {
  std::span<const TplTable> t = MatchRootTables();
  return Assemble(0,
                  {{&t[0],
                    {At(3106, kNode, -1), At(3121, kNode, 3106), At(3148, kImage, 3145), At(3149, kImage, 3145),
                     At(3150, kImage, 3145), At(3152, kText, 3145), At(3153, kText, 3145), At(3168, kText, 3121)},
                    Under(0)},
                   {&t[1], PushShapes({100, 1200, 200, 90}, 250), Under(3121)},
                   {&t[2], CardShapes({900, 1200, 400, 100}), Under(3121)}},
                  {});
}

// The height of 45 for both cards is relied on by the test of computed heights below: half of it
// is not a whole number, so the rounding shows. The two sides hang under the plain images 3230 and
// 3267, one id before their bases.
Screen ResultScreen() {
  std::span<const TplTable> t = MatchResultTables();
  std::vector<TableShape> singles = {At(3179, kImage, 3178), At(3180, kImage, 3178)};
  for (int32_t id : {3182, 3184, 3194, 3198, 3210, 3213, 3225, 3247, 3250, 3262, 3278, 3281, 3289, 3292, 3299,
                     3302, 3308, 3314, 3320, 3326, 3331, 3334, 3335, 3338, 3342, 3345, 3348, 3353, 3354, 3364, 3374})
    singles.push_back(At(id, kText, -1));
  std::vector<TableShape> side = {{0, kImage, -1}, {1, kImage, -1}, {2, kText, -1}};
  return Assemble(3172,
                  {{&t[0], singles, Under(3172)},
                   {&t[1], side, [](int32_t base) { return base - 1; }},
                   {&t[2], CardShapes({100, 1200, 400, 45}), Under(3172)},
                   {&t[3], CardShapes({700, 1200, 400, 45}), Under(3172)}},
                  {Plain(3178, kImage, 3172, {100, 100, 200, 200}), Plain(3230, kImage, 3172, {300, 300, 400, 90}),
                   Plain(3267, kImage, 3172, {800, 300, 400, 90})});
}

// The picture's parent 3399 starts at x 120 and its grandparent 3398 at x 100. The rectangles must
// differ, or the test of the passes could not tell which one the picture was fitted to.
Screen ShareScreen() {
  std::span<const TplTable> t = MatchShareTables();
  return Assemble(3396,
                  {{&t[0],
                    {At(3397, kNode, -1), At(3400, kImage, 3399), At(3401, kImage, 3399), At(3402, kImage, 3399),
                     At(3412, kText, 3397), At(3419, kText, 3397), At(3422, kImage, 3421), At(3424, kImage, 3423),
                     At(3425, kImage, 3421), At(3427, kText, 3397), At(3429, kText, 3397)},
                    Under(3396)},
                   {&t[1], CardShapes({100, 1200, 400, 100}), Under(3397)},
                   {&t[2], CardShapes({600, 1200, 400, 100}, 10), Under(3397)},
                   {&t[3], CardShapes({1100, 1200, 400, 100}), Under(3397)}},
                  {Plain(3398, kImage, 3397, {100, 100, 600, 400}), Plain(3399, kImage, 3398, {120, 120, 560, 360}),
                   Plain(3421, kImage, 3397, {800, 100, 200, 200}), Plain(3423, kImage, 3421, {810, 110, 180, 180})});
}

Screen ChestScreen() {
  std::span<const TplTable> t = MatchChestTables();
  std::vector<TableShape> singles = {
      At(3461, kNode, -1),   At(3464, kImage, 3463), At(3465, kImage, 3463), At(3470, kImage, 3469),
      At(3471, kImage, 3469), At(3474, kText, 3461), At(3475, kText, 3461),  At(3478, kImage, 3477),
      At(3479, kImage, 3478), At(3480, kImage, 3477), At(3492, kText, 3461), At(3493, kText, 3461),
      At(3494, kText, 3461),  At(3497, kImage, 3496), At(3499, kImage, 3498), At(3500, kImage, 3496),
      At(3502, kText, 3461),  At(3504, kText, 3461)};
  // The light cards start at x 100, 550 and 1000, so the third reaches to 1400 and overlaps the
  // large card's 1100 to 1500 across. The large card therefore sits higher, at y 1000 to 1100
  // against 1200.
  return Assemble(3460,
                  {{&t[0], singles, Under(3460)},
                   {&t[1], CardShapes({100, 1200, 400, 100}, 7, 450), [](int32_t base) { return base - 1; }},
                   {&t[2], CardShapes({1100, 1000, 400, 100}), [](int32_t base) { return base - 1; }}},
                  {Plain(3463, kImage, 3461, {100, 100, 200, 200}), Plain(3469, kImage, 3461, {400, 100, 200, 200}),
                   Plain(3477, kImage, 3461, {700, 100, 300, 300}), Plain(3496, kImage, 3461, {1100, 100, 200, 200}),
                   Plain(3498, kImage, 3496, {1110, 110, 180, 180}), Plain(3505, kNode, 3461),
                   Plain(3514, kNode, 3461), Plain(3523, kNode, 3461), Plain(3532, kNode, 3461)});
}

// The four bar buttons are stacked 150 apart with a height of 80, and the banner button stands
// apart at x 1600, so a touch meant for one area does not land on another.
Screen HudBarScreen() {
  std::span<const TplTable> t = MatchHudBarTables();
  return Assemble(3541,
                  {{&t[0],
                    {At(3547, kText, -1), At(3558, kText, -1), At(3570, kText, -1), At(3574, kText, -1),
                     At(3578, kText, -1), At(3598, kText, -1), At(3602, kText, -1), At(3606, kText, -1),
                     At(3622, kText, -1), At(3629, kTouch, -1, {1600, 100, 300, 100}), At(3630, kXform, 3629),
                     At(3633, kImage, 3630), At(3635, kText, -1)},
                    Under(3541)},
                   {&t[1], PushShapes({100, 100, 200, 80}, 0, 150), Under(3541)}},
                  {});
}

struct ScreenCase {
  const char* name;
  Screen (*build)();
};
const ScreenCase kScreens[] = {
    {"prompt panels", RootScreen}, {"match result", ResultScreen}, {"shot share", ShareScreen},
    {"chest reward", ChestScreen}, {"HUD bars", HudBarScreen},
};

// Runs each screen with captures and a driver of its own, so that an error, a log line or leftover
// state is charged to the screen that caused it.
TEST(MatchPanels, EachScreenRunsAHundredFramesOfTouchesAndResets) {
  for (const ScreenCase& c : kScreens) {
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    Screen s = c.build();
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls)) << c.name;
    // Checked before Create, while no handler has run yet: the state must still equal the declared
    // defaults. An empty string means no difference.
    EXPECT_EQ(blockfix::DefaultsDiffer(s.block.decls), "") << c.name;
    driver.Create();
    // An assertion that stops the test, because the loop below takes a remainder by the number of
    // areas and would divide by zero.
    ASSERT_FALSE(s.areas.empty()) << c.name;
    std::map<int32_t, int> clicks;
    // The callback runs after the input pass and before the update pass of a frame, when a click
    // shows as 1 in the button's words. Each comparison adds 0 or 1 to that button's count.
    driver.SetBetween([&] {
      for (int32_t a : s.areas) clicks[a] += blockfix::Driver::Words(a)[kBtnClicked] == 1;
    });
    // The loop is bounded by frames rather than by steps, since a tap and a hold take different
    // numbers of frames. The last step may run somewhat past 100.
    for (size_t i = 0; driver.FrameCount() < 100; ++i) {
      int32_t area = s.areas[i % s.areas.size()];
      // Every fifth step holds the button for six frames instead of tapping it. With five areas,
      // as on the HUD screen, this always falls on the last one listed, whose clicks must then
      // come from holding and releasing alone.
      if (i % 5 == 4) {
        driver.Hold(area, 6);
        driver.Up();
        driver.Frame();
      } else {
        driver.Tap(area);
      }
    }
    for (int32_t a : s.areas) EXPECT_GT(clicks[a], 0) << c.name << ": button " << a << " never clicked";
    EXPECT_TRUE(errors.Codes().empty()) << c.name << ": runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime")) << c.name;
    EXPECT_FALSE(log.Contains("refused")) << c.name;
    EXPECT_EQ(driver.ResetFromScribbled(s.block.decls), "") << c.name << ": the reset restores every default";
  }
}

// A definition from an update pack may give the objects other types than the blocks
// expect: every image, text and transform turned into a plain node. The steps that need
// a type skip through the checked built-ins; the screens keep running.
TEST(MatchPanels, ObjectsOfOtherTypesAreSkippedNotFatal) {
  for (const ScreenCase& c : kScreens) {
    testkit::LogCapture log;
    Screen s = c.build();
    // Touch areas are left out on purpose: the test still needs buttons that can be tapped, to
    // show that input works while the other steps are skipped.
    for (blockfix::ObjectRow& row : s.block.rows)
      if (row.type == kImage || row.type == kText || row.type == kXform || row.type == kMaterial) row.type = kNode;
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls)) << c.name;
    driver.Create();
    for (int32_t area : s.areas) driver.Tap(area);
    driver.Frames(5);
    EXPECT_GE(driver.FrameCount(), static_cast<int32_t>(2 * s.areas.size())) << c.name;
    EXPECT_TRUE(log.Contains("is of type 1, not")) << c.name << ": the built-ins name the skipped step";
    // Clicks still reach the states: the areas kept their type.
    int clicks = 0;
    // Installed only now, so the taps above are not counted. A single tap must then show the
    // clicked state in exactly one frame.
    driver.SetBetween([&] { clicks += blockfix::Driver::Words(s.areas.front())[kBtnClicked] == 1; });
    driver.Tap(s.areas.front());
    EXPECT_EQ(clicks, 1) << c.name;
  }
}

// ---- What the blocks single out ------------------------------------------------------
float RectField(int32_t id, uint32_t at) { return tvObj_Field<float>(tvGui_Object(id), at); }
void SetRectField(int32_t id, uint32_t at, float v) { tvObj_SetField<float>(tvGui_Bytes(tvGui_Object(id)), at, v); }
// Byte offsets into an object's record. Text objects keep their x at a different place from images
// and touch areas, so the label is read through kTextX. The top byte of the colour is the alpha.
constexpr uint32_t kX = 68, kY = 72, kH = 80, kTextX = 120, kColour = 108;
float Scale(int32_t id) { return RectField(id, objfield::kXformScale); }

TEST(MatchPanels, SpringsSwellToTheirSizeAndTheFlashFollowsThePress) {
  Screen s = HudBarScreen();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls));
  driver.Create();
  driver.Frame();
  // Held long enough to settle: the banner's spring at 1.25, the bars' at 1.1.
  struct Spring {
    int32_t button, spring;
    float pressed;
  } springs[] = {{3629, 3630, 1.25f}, {3561, 3562, 1.1f}, {3589, 3590, 1.1f}, {3611, 3612, 1.1f}};
  // The buttons are tested one after another, each held for 90 frames and left for 90 more, so a
  // spring has settled before the next button is pressed.
  for (const Spring& sp : springs) {
    driver.Hold(sp.button, 90);
    EXPECT_NEAR(Scale(sp.spring), sp.pressed, 0.005f) << sp.spring;
    driver.Up();
    driver.Frames(90);
    EXPECT_NEAR(Scale(sp.spring), 1.0f, 0.005f) << sp.spring;
  }

  // The flash: opaque while the banner button is held, fading out over 0.375 s after.
  auto alpha = [] { return tvObj_Field<uint32_t>(tvGui_Object(3633), kColour) >> 24; };
  // The banner button was the first one held in the loop above, and far more than 24 frames have
  // passed since its release, so its earlier flash must have faded out completely.
  EXPECT_EQ(alpha(), 0u);
  driver.Hold(3629, 10);
  EXPECT_EQ(alpha(), 255u);
  driver.Up();
  std::vector<uint32_t> fading;
  for (int i = 0; i < 24; ++i) {
    driver.Frame();
    fading.push_back(alpha());
  }
  // 0.375 s is 22.5 ticks: still showing after 20, gone by 24.
  EXPECT_TRUE(std::is_sorted(fading.rbegin(), fading.rend())) << "the alpha only falls";
  // Index 10 is the eleventh frame after release. A linear fade would stand at 1 - 11/22.5, about
  // 130 of 255; the wide limits only require it to be near the middle, not at either end.
  EXPECT_GT(fading[10], 64u);
  EXPECT_LT(fading[10], 192u);
  EXPECT_GT(fading[19], 0u);
  EXPECT_EQ(fading[23], 0u);
}

// Which elements refit when their parent is shown again, and on which pass.
TEST(MatchPanels, GatesAndPassesOfTheRefits) {
  // The card label 3164 follows only its owner 3157; the frames 3161-3163 also their parent.
  {
    Screen s = RootScreen();
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls));
    driver.Create();
    driver.Frame();
    struct Fit {
      int32_t id;
      uint32_t field;
      float fitted;  // the area's x + dx
    } fits[] = {{3161, kX, 896}, {3162, kX, 880}, {3163, kX, 896}, {3164, kTextX, 920}};
    for (const Fit& f : fits) {
      // The card's area starts at x 900, so the frames are at 900 - 4 and 900 - 20 and the label
      // at 900 + 20. Exact comparison works because floats hold these whole numbers exactly.
      EXPECT_EQ(RectField(f.id, f.field), f.fitted) << f.id;
      // Plants a wrong x, so that a later refit can be seen: an element that is not refitted keeps
      // the 5.
      SetRectField(f.id, f.field, 5.0f);
    }
    // 3158 is the card's spring transform, the parent of the three frames and the label. It is
    // hidden for a whole frame, so that showing it counts as a change.
    tvObj_Show(3158, 0.0f);
    driver.Frame();
    tvObj_Show(3158, 1.0f);
    driver.Frame();
    for (const Fit& f : fits)
      EXPECT_EQ(RectField(f.id, f.field), f.id == 3164 ? 5.0f : f.fitted) << f.id << " after its parent was shown";
    // Moving the owner by 10 must refit all four, including the label that still holds the planted
    // 5. Their x values become 906, 890, 906 and 930.
    SetRectField(3157, kX, 910.0f);
    driver.Frame();
    for (const Fit& f : fits) EXPECT_EQ(RectField(f.id, f.field), f.fitted + 10) << f.id << " after its owner moved";
  }
  // The chest picture refits on the input pass as well; the shot picture only on update.
  struct Pass {
    const char* name;
    Screen (*build)();
    int32_t picture, parent, grandparent;
    bool onInput;
  } passes[] = {{"shot picture", ShareScreen, 3401, 3399, 3398, false},
                {"chest picture", ChestScreen, 3479, 3478, 3477, true}};
  for (const Pass& p : passes) {
    Screen s = p.build();
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls)) << p.name;
    driver.Create();
    driver.Frame();
    EXPECT_EQ(RectField(p.picture, kX), RectField(p.grandparent, kX)) << p.name;
    tvObj_Show(p.parent, 0.0f);
    driver.Frame();
    // The grandparent moves after the hidden frame, and no frame runs before the parent is shown
    // again. The picture therefore enters the next frame with its old x, and that frame's passes
    // have to bring it to 50.
    SetRectField(p.grandparent, kX, 50.0f);
    tvObj_Show(p.parent, 1.0f);
    // Starts at a value other than 50, so a callback that did not run cannot be mistaken for a fit
    // on the input pass.
    float afterInput = -1;
    driver.SetBetween([&] { afterInput = RectField(p.picture, kX); });
    driver.Frame();
    // Compares two truth values: the picture must have moved by now if its record asks for every
    // pass, and must not have moved if it asks for the update pass only.
    EXPECT_EQ(afterInput == 50.0f, p.onInput) << p.name << ": x after the input pass " << afterInput;
    EXPECT_EQ(RectField(p.picture, kX), 50.0f) << p.name << ": fitted by the update pass";
  }
}

TEST(MatchPanels, ComputedHeightsTruncateTowardZero) {
  // 20 - 22.5 is -2.5, which is cut to -2; rounding down would give -3. The positive case two
  // lines on, 17.5 to 17, could not tell the two apart.
  EXPECT_EQ(tvTpl_HalfHeight(20, 45.0f), -2) << "20 - 22.5";
  EXPECT_EQ(tvTpl_HalfHeight(-2, 45.0f), -24) << "-(2 + 22.5)";
  EXPECT_EQ(tvTpl_HalfHeight(40, 45.0f), 17) << "40 - 22.5";
  // The card buttons of the result screen have 45-unit areas: shine = 45 + dh.
  Screen s = ResultScreen();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.block.rows, s.block.decls));
  driver.Create();
  driver.Frame();
  // 3394 is the shine of the small card at 3388. Its height is 45 - 2 = 43, and the check on y
  // after it expects 1200 - 4 = 1196.
  EXPECT_EQ(RectField(3394, kH), 43.0f) << "small card shine";
  EXPECT_EQ(RectField(3394, kY), 1196.0f);
  // 3385 is the shine of the large card at 3379. Its constant is 40 instead of 20, so the height
  // grows: 45 + 17 = 62. The y is 1200 - 8 = 1192.
  EXPECT_EQ(RectField(3385, kH), 62.0f) << "large card shine";
  EXPECT_EQ(RectField(3385, kY), 1192.0f);
}

}  // namespace
