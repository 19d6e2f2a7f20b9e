// The tournament details screen (16587-17376: rules panel, frame and carousel, tab bar,
// summary and sweep panel, rule icons, prize list, entry button and countdown) and the hub
// prize page (17661-18144): the installed catalogue against the forms written out here, the
// reset's records, each screen run from its rows with taps, and the tabs, sheens
// and rule icons by their own numbers.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourrecords.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;
using namespace blockfix::described;

// Each form with the number of handlers of ids 15065-19957 that carry its parameter set,
// every block of those ids together.
struct Form {
  TplKind kind;
  // Points at a constant that outlives the tables. blockfix::Expect turns kind and record into the
  // handler function to look for, and the parameters are compared with what the record holds, so
  // two forms that differ in one number count as two.
  const void* record;
  // An upper bound over all blocks together, so a form used in several blocks repeats the same
  // number in each of them: kText208 has 333 wherever it appears.
  int32_t allCount;
  // Must hold at least one id, because the first one also names the form in the failure messages.
  std::vector<int32_t> ids;
};

// ---- The forms, written here and not taken from the tables ---------------------------------
const TplElement kOwner4 = Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8),
                 kParent4 = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8),
                 kParent20 = Framed(-1, 91, TplRef::kParent, -20, -20, 40, 40),
                 kOwner20 = Framed(-1, 91, TplRef::kOwner, -20, -20, 40, 40),
                 kParentGlow = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40),
                 kParentGlow104 = Framed(168, 104, TplRef::kParent, -20, -20, 40, 40),
                 kOwnerGlow = Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40),
                 kLightInner = Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kLightOuter = Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40);
// The inner and outer frames come in pairs. In each, the offset is -n and the size grows by 2n, so
// the frame stays centred on its reference: -2 with 4 reaches 2 beyond every edge, -10 with 20
// reaches 10.
const TplElement kCell158 = Framed(158, 110, TplRef::kParent, -2, -2, 4, 4),
                 kCell159 = Framed(159, 111, TplRef::kParent, -10, -10, 20, 20),
                 kCell155 = Framed(155, 110, TplRef::kParent, -2, -2, 4, 4),
                 kCell156 = Framed(156, 111, TplRef::kParent, -10, -10, 20, 20),
                 kCell152 = Framed(152, 110, TplRef::kParent, -2, -2, 4, 4),
                 kCell153 = Framed(153, 111, TplRef::kParent, -10, -10, 20, 20);
// The first two labels differ only in the gate. They are still separate parameter sets with their
// own counts, 4 and 11, so one cannot stand in for the other.
const TplElement kLabelOwnerGate = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220, TplGate::kOwner),
                 kLabel220 = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220),
                 kLabel208 = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, -1),
                 kInset32 = Fit(TplFit::kTextBox, TplRef::kOwner, 32, 32, -64, -64),
                 kBubbleText = Fit(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
const TplElement kBox2 = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4),
                 kBox13 = Fit(TplFit::kRect, TplRef::kParent, -13, -13, 26, 26);
// The same rectangle as kBox2 with an ancestor gate added. The gate's model is set on the finished
// element, and without it the form would not match the installed parameters.
const TplElement kBoxWithBar = [] {
  TplElement e = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4, TplGate::kAncestor);
  e.look.ancestorGateModel = 2497;
  return e;
}();
// Also the rectangle of kBox2, except that the height mode is half the reference. The offsets
// alone would not tell the two forms apart.
const TplElement kBoxHalf = [] {
  TplElement e = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
  e.layout.height = TplHeight::kHalfReference;
  return e;
}();
// The reference depends on how deep the image hangs below the frame that masks it. kMaskFour
// reaches four levels up, which is why ChainSheens has to rebuild exactly that depth before a
// screen with sheens can run.
const TplElement kMaskGrand = Masked(TplRef::kGrandparent), kMaskFour = Masked(TplRef::kGreatGreatGrandparent),
                 kMaskOnGrand = Masked(TplRef::kParent, Fit(TplFit::kRect, TplRef::kGrandparent, 0, 0, 0, 0)),
                 kMaskOnOwner = Masked(TplRef::kParent, Fit(TplFit::kRect, TplRef::kOwner, 0, 0, 0, 0));
// Opposite conditions on the same owner: each tab carries kShow at offset 1 and kHide at offset 5,
// so its selected and unselected looks swap when the selection changes.
const TplElement kShow = Showing(TplShow::kOwnerSelected), kHide = Showing(TplShow::kOwnerUnselected);
const TplElement kTabLabel = [] {
  TplElement e = TextBox(TplRef::kOwner, 16, 8, -32, -48, 208, -1);
  e.textSelection = TplTextSelection::kColours;
  return e;
}();
const TplButton kRadio{2430}, kCard{2436, 2452};
// The last two numbers are the tab's height at rest and when grown. The TabBar tests measure both,
// 128 and 160, on the running tabs.
const TplButton kTab{2433, -1, TplGrow::kAnimate, false, 36, 128.0f, 160.0f};
const TplPress kGlow{TplPressKind::kFaceGlow};
const TplValue kFill{TplValueKind::kProgressFill};
// The two sheens differ only in their last number, the start time on the sheen's clock: 0 for the
// tab bar and 0.5 s for the details panel. The sheen test uses the same two starts.
const TplMotion kSheen0{TplMotionKind::kLoopSlideY, 0, 0, 1.0f, 0.0f},
    kSheen5{TplMotionKind::kLoopSlideY, 0, 0, 1.0f, 0.5f}, kHolder{TplMotionKind::kSpringSlideY};
const TplScroll kScroller{TplScrollKind::kKineticX};

using blockfix::At;
using blockfix::Run;
// Takes the first list by value, so the caller's list stays as it was. Order is kept and
// duplicates are not removed.
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// First id, stride and count: 16667, 16716, 16765 and 16814. The last card's 49 ids end at 16862,
// which is also the end of its block.
const std::vector<int32_t> kCards = Run(16667, 49, 4);
// Written out because the spacing is uneven: three steps of 13 and then one of 15, since the two
// frames 16918 and 16919 sit between the fourth and the fifth tab.
const std::vector<int32_t> kTabs = {16867, 16880, 16893, 16906, 16921};
const std::vector<int32_t> kIconRows = Run(17014, 6, 6);
// Both lists use rows of 47 ids. The sixth details row starts at 17312 and ends at 17358, the last
// id of the prize list block.
const std::vector<int32_t> kDetailRows = Run(17077, 47, 6), kHubRows = Run(17673, 47, 10);
// Lets the rows of both lists be checked as copies of one another, and not only within their own
// list.
const std::vector<int32_t> kPrizeRows = Join(kDetailRows, kHubRows);

struct Block {
  const char* name;
  // Both ends belong to the block: 16658, for example, is the last id of the rules panel and is
  // listed in one of its forms.
  int32_t first, last;
  // Together these must name every id of the block that has a handler, once each, because the test
  // compares the number of listed ids with the number of handlers found.
  std::vector<Form> forms;
  // Runs of ids that must be copies of each other: the first id of each copy and how many ids from
  // there on are compared. Empty where a block has no repeated part.
  std::vector<blockfix::CopyGroup> groups;
};

// Builds the expected tables afresh on each call. At(rows, {offsets}) expands a form to the same
// offsets in every copy, so At(kCards, {8, 31}) stands for eight ids, two in each of the four
// cards.
std::vector<Block> Blocks() {
  return {
      {"rules panel",
       16587,
       16658,
       {{TplKind::kButton, &kGroup, 58, {16587, 16588}},
        {TplKind::kElement, &kParent4, 46, {16592, 16606, 16636}},
        {TplKind::kElement, &kParentGlow, 31, {16593}},
        {TplKind::kElement, &kText221, 22,
         {16597, 16602, 16603, 16612, 16613, 16614, 16615, 16616, 16617, 16626, 16627, 16630, 16631, 16633, 16640}},
        {TplKind::kElement, &kText208, 333, {16600, 16610, 16611}},
        {TplKind::kElement, &kMaskGrand, 17, {16608, 16638}},
        {TplKind::kElement, &kParentGlow104, 24, {16609, 16639}},
        {TplKind::kElement, &kEmpty, 195, {16620, 16621, 16622, 16623, 16658}},
        {TplKind::kButton, &kPush, 45, {16642, 16651}},
        {TplKind::kPress, &kSpring, 129, {16643, 16652}},
        {TplKind::kPress, &kFace, 200, {16644, 16653}},
        {TplKind::kElement, &kLightInner, 15, {16646}},
        {TplKind::kElement, &kLightOuter, 15, {16647}},
        {TplKind::kElement, &kShine, 19, {16648}},
        {TplKind::kElement, &kLabelOwnerGate, 4, {16649}},
        {TplKind::kElement, &kOwner4, 65, {16655}},
        {TplKind::kElement, &kOwnerGlow, 54, {16656}},
        {TplKind::kElement, &kLabel208, 1, {16657}}},
       {}},
      {"details frame and carousel",
       16659,
       16862,
       {{TplKind::kButton, &kGroup, 58, {16659, 16662, 16666}},
        {TplKind::kButton, &kPush, 45, {16664}},
        {TplKind::kScroll, &kScroller, 2, {16665}},
        {TplKind::kButton, &kCard, 20, At(kCards, {2})},
        {TplKind::kPress, &kSpring, 129, At(kCards, {3})},
        {TplKind::kPress, &kGlow, 12, At(kCards, {4})},
        {TplKind::kElement, &kParent4, 46, At(kCards, {8, 31})},
        {TplKind::kElement, &kMaskOnGrand, 4, At(kCards, {9})},
        {TplKind::kElement, &kParent20, 4, At(kCards, {10})},
        {TplKind::kElement, &kEmpty, 195, At(kCards, {11, 19, 28, 45, 46})},
        {TplKind::kValue, &kFill, 20, At(kCards, {12})},
        {TplKind::kElement, &kBox2, 12, At(kCards, {14})},
        {TplKind::kElement, &kBox13, 12, At(kCards, {15})},
        {TplKind::kElement, &kBoxWithBar, 12, At(kCards, {17})},
        {TplKind::kElement, &kBoxHalf, 12, At(kCards, {18})},
        {TplKind::kElement, &kOwner4, 65, At(kCards, {20})},
        {TplKind::kElement, &kMaskOnOwner, 4, At(kCards, {21})},
        {TplKind::kElement, &kOwner20, 12, At(kCards, {22})},
        {TplKind::kElement, &kText208, 333, At(kCards, {25, 37, 38, 39, 40, 43, 44})},
        {TplKind::kElement, &kMaskGrand, 17, At(kCards, {33})},
        {TplKind::kElement, &kParentGlow104, 24, At(kCards, {34})}},
       {{"cards", kCards, 49}}},
      {"details tab bar",
       16863,
       16950,
       {{TplKind::kElement, &kEmpty, 195, {16863}},
        {TplKind::kButton, &kGroup, 58, {16865}},
        {TplKind::kButton, &kTab, 11, kTabs},
        {TplKind::kElement, &kShow, 35, At(kTabs, {1})},
        {TplKind::kElement, &kTabOnInner, 11, At(kTabs, {2})},
        {TplKind::kElement, &kTabOnOuter, 35, At(kTabs, {3})},
        {TplKind::kPress, &kFace, 200, At(kTabs, {4})},
        {TplKind::kElement, &kHide, 35, At(kTabs, {5})},
        {TplKind::kElement, &kTabOffInner, 11, At(kTabs, {6})},
        {TplKind::kElement, &kTabOffOuter, 35, At(kTabs, {7})},
        {TplKind::kMotion, &kHolder, 6, At(kTabs, {8})},
        {TplKind::kElement, &kTabLabel, 8, At(kTabs, {11})},
        {TplKind::kElement, &kTabPlateInner, 3, {16918}},
        {TplKind::kElement, &kTabPlateOuter, 11, {16919}},
        {TplKind::kElement, &kTabPageInner, 3, {16934}},
        {TplKind::kElement, &kTabPageOuter, 11, {16935}},
        {TplKind::kElement, &kParent4, 46, {16938}},
        {TplKind::kElement, &kMaskGrand, 17, {16940}},
        {TplKind::kMotion, &kSheen0, 2, {16942, 16947}},
        {TplKind::kElement, &kMaskFour, 4, {16944, 16949}},
        {TplKind::kElement, &kParentGlow104, 24, {16945}}},
       // Offset 12 of the fourth tab is one of the frames: the copies match up to 11.
       {{"tabs", kTabs, 12}}},
      {"details panel",
       16951,
       17012,
       {{TplKind::kElement, &kText208, 333,
         {16951, 16952, 16958, 16965, 16970, 16975, 16980, 16985, 16990, 17008, 17009, 17010, 17011}},
        {TplKind::kElement, &kEmpty, 195, {16959}},
        {TplKind::kElement, &kParent4, 46, {16996}},
        {TplKind::kElement, &kMaskGrand, 17, {16998}},
        {TplKind::kMotion, &kSheen5, 2, {17000, 17005}},
        {TplKind::kElement, &kMaskFour, 4, {17002, 17007}},
        {TplKind::kElement, &kParentGlow104, 24, {17003}}},
       {}},
      {"rule icons",
       17013,
       17062,
       {{TplKind::kButton, &kGroup, 58, {17013}},
        {TplKind::kButton, &kRadio, 54, At(kIconRows, {1})},
        {TplKind::kPress, &kSpring, 129, At(kIconRows, {2})},
        {TplKind::kPress, &kFace, 200, At(kIconRows, {3})},
        {TplKind::kElement, &kText208, 333, At(kIconRows, {5})},
        {TplKind::kElement, &kParent4, 46, {17060}},
        {TplKind::kElement, &kParentGlow, 31, {17061}},
        {TplKind::kElement, &kBubbleText, 1, {17062}}},
       {{"icon rows", kIconRows, 6}}},
      {"prize list",
       17066,
       17358,
       {{TplKind::kElement, &kEmpty, 195, {17066, 17070, 17071}},
        {TplKind::kElement, &kText208, 333, Join({17067}, At(kDetailRows, {34, 37, 40, 41, 42, 43, 44, 46}))},
        {TplKind::kButton, &kPush, 45, {17072}},
        {TplKind::kElement, &kInset32, 6, {17073}},
        {TplKind::kScroll, &kPan, 9, {17075}},
        {TplKind::kButton, &kGroup, 58, {17076}},
        {TplKind::kButton, &kList, 141, At(kDetailRows, {2})},
        {TplKind::kPress, &kFace, 200, At(kDetailRows, {3})},
        {TplKind::kElement, &kOwner4, 65, At(kDetailRows, {4})},
        {TplKind::kElement, &kOwnerGlow, 54, At(kDetailRows, {5})},
        {TplKind::kElement, &kCell158, 37, At(kDetailRows, {11, 28})},
        {TplKind::kElement, &kCell159, 37, At(kDetailRows, {12, 29})},
        {TplKind::kElement, &kCell155, 37, At(kDetailRows, {15, 23})},
        {TplKind::kElement, &kCell156, 37, At(kDetailRows, {16, 24})},
        {TplKind::kElement, &kCell152, 21, At(kDetailRows, {18})},
        {TplKind::kElement, &kCell153, 21, At(kDetailRows, {19})}},
       {{"prize rows", kDetailRows, 47}}},
      {"entry button and countdown",
       17361,
       17376,
       {{TplKind::kButton, &kPush, 45, {17362}},
        {TplKind::kPress, &kSpring, 129, {17363}},
        {TplKind::kPress, &kFace, 200, {17364}},
        {TplKind::kElement, &kLightInner, 15, {17366}},
        {TplKind::kElement, &kLightOuter, 15, {17367}},
        {TplKind::kElement, &kShine, 19, {17368}},
        {TplKind::kElement, &kLabel220, 11, {17369}},
        {TplKind::kElement, &kText208, 333, {17376}}},
       {}},
      {"hub prize page",
       17661,
       18144,
       {{TplKind::kElement, &kEmpty, 195, {17663, 17664, 17665, 17666, 17667}},
        {TplKind::kButton, &kPush, 45, {17668}},
        {TplKind::kElement, &kInset32, 6, {17669}},
        {TplKind::kScroll, &kPan, 9, {17671}},
        {TplKind::kButton, &kGroup, 58, {17672}},
        {TplKind::kButton, &kList, 141, At(kHubRows, {2})},
        {TplKind::kPress, &kFace, 200, At(kHubRows, {3})},
        {TplKind::kElement, &kOwner4, 65, At(kHubRows, {4})},
        {TplKind::kElement, &kOwnerGlow, 54, At(kHubRows, {5})},
        {TplKind::kElement, &kCell158, 37, At(kHubRows, {11, 28})},
        {TplKind::kElement, &kCell159, 37, At(kHubRows, {12, 29})},
        {TplKind::kElement, &kCell155, 37, At(kHubRows, {15, 23})},
        {TplKind::kElement, &kCell156, 37, At(kHubRows, {16, 24})},
        {TplKind::kElement, &kCell152, 21, At(kHubRows, {18})},
        {TplKind::kElement, &kCell153, 21, At(kHubRows, {19})},
        {TplKind::kElement, &kText208, 333, At(kHubRows, {34, 37, 40, 41, 42, 43, 44, 46})}},
       // The details list's rows are the same table: one group over both lists.
       {{"prize rows of both lists", kPrizeRows, 47}}},
  };
}

// Linear search that gives the first declaration with the id, or null if there is none. The
// pointer leads into the span's storage and is valid only as long as that is.
const HandlerDecl* DeclOf(std::span<const HandlerDecl> all, int32_t id) {
  for (const HandlerDecl& d : all)
    if (d.id == id) return &d;
  return nullptr;
}

TEST(TournamentDetailsTables, TheCatalogueHoldsEachPartsFormsOnceWithIdenticalCopies) {
  // Has to exist before the catalogue is built, or a refusal logged during the build would be
  // missed.
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  std::map<const void*, int32_t> allCounts;
  std::vector<const Form*> everyForm;
  // Kept in a named variable because everyForm stores pointers into it, and the second loop still
  // reads them after the first has finished.
  const std::vector<Block> blocks = Blocks();
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.name);
    std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, block.first, block.last);
    blockfix::Catalogue catalogue;
    size_t listed = 0;
    for (const Form& f : block.forms) {
      // The first id serves as the form's label, so a failure report can be traced back to its
      // line in the table.
      catalogue.forms.push_back(blockfix::Expect(std::to_string(f.ids.front()), f.kind, f.record, f.ids));
      listed += f.ids.size();
      everyForm.push_back(&f);
    }
    // Groups may reach past the block (the prize rows of both lists): check them over all.
    blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << report.Text();
    // A second catalogue with groups and no forms, so that the check over all ids tests only
    // whether the copies agree. The hub block needs this: its group also names the details rows
    // from 17077 on, outside 17661-18144.
    blockfix::Catalogue groups;
    groups.groups = block.groups;
    report = blockfix::Check(groups, all, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << report.Text();
    // Only declarations with a function count. Since the forms have already been matched, a larger
    // number here means that some id of the block has a handler no form mentions.
    size_t handlers = 0;
    for (const HandlerDecl& d : decls) handlers += d.fn ? 1 : 0;
    EXPECT_EQ(handlers, listed) << "no handler beyond the forms";
  }
  // Over the ids present in 15065-19957, no parameter set has more handlers than that.
  for (const Form* f : everyForm) {
    // Called without a label or ids, only to learn which function belongs to this kind and record.
    const blockfix::Form expected = blockfix::Expect("", f->kind, f->record, {});
    int32_t installed = 0;
    for (const HandlerDecl& d : blockfix::DeclsIn(all, 15065, 19957))
      installed += d.fn == expected.fn && d.params && blockfix::SameLibraryParams(d.fn, d.params, f->record) ? 1 : 0;
    // The range may hold fewer handlers than the full count, but never more. The lower bound is
    // the form's own ids, which must all be installed.
    EXPECT_LE(installed, f->allCount) << "form of " << f->ids.front();
    EXPECT_GE(installed, static_cast<int32_t>(f->ids.size())) << "form of " << f->ids.front();
  }
}

// ---- The reset: card records, bars, prize rows and the countdown group ----------------------
std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  const HandlerDecl* d = DeclOf(all, id);
  // An unknown id gives an empty block, so the comparison with the expected words fails and
  // reports it without reading through a null pointer.
  if (!d) return {};
  // State is counted in bytes and compared in 32-bit words. Starting from zero means that a word
  // the defaults do not write reads as 0.
  std::vector<int32_t> block(d->stateBytes / 4, 0);
  // The id is passed along, so the defaults can depend on which copy they fill, as the part ids of
  // the cards and prize rows do.
  if (d->defaultsAt) d->defaultsAt(block.data(), id, d->defaultsData);
  return block;
}

TEST(TournamentDetailsTables, TheResetGivesEveryRecordItsPartIds) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  // The first card's parts by id; the others are the same 49 ids on.
  const std::map<int32_t, int32_t> firstCard = {
      {1, 16669},  {2, 16709},  {3, 16688},  {4, 16676},  {5, 16692},  {6, 16711},  {7, 16712},
      {8, 16710},  {9, 16704},  {10, 16705}, {11, 16706}, {12, 16707}, {13, 16678}, {14, 16702},
      {16, 16713}, {17, 16693}, {18, 16695}, {21, 16686}, {22, 16679},
  };
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t card = 16667 + 49 * k;
    SCOPED_TRACE(card);
    // The whole record is compared, not just the listed words. Words missing from the map, such as
    // 15, 19 and 20, must therefore be 0, and a stray write to them fails the test.
    std::vector<int32_t> want(27, 0);
    want[0] = -1;
    // Moves the first card's ids on by whole cards: word 1 is 16669 for the first card, 16718 for
    // the second and 16816 for the fourth.
    for (const auto& [word, id] : firstCard) want[static_cast<size_t>(word)] = id + 49 * k;
    EXPECT_EQ(ResetBlock(all, card), want);
    // The bar: 16679 (16680, 16683) for the first card.
    std::vector<int32_t> bar(8, 0);
    bar[2] = 1;
    // The block is compared as integers, so the float goes in by its bit pattern. A plain
    // conversion would store the integer -1, which has different bits.
    bar[3] = std::bit_cast<int32_t>(-1.0f);
    bar[5] = 16680 + 49 * k;
    bar[6] = 16683 + 49 * k;
    bar[7] = 1;
    // The bar is offset 12 of its card, the same id that carries the kFill form, and its two part
    // ids are offsets 13 and 16.
    EXPECT_EQ(ResetBlock(all, 16679 + 49 * k), bar);
  }
  // The hub's first row's parts by id; every row of both lists the same
  // offsets from its own row object.
  const int32_t hubFirst[] = {17714, 17719, 17715, 17716, 17717, 17677, 17704, 17705,
                              17706, 17707, 17708, 17709, 17710, 17713, 17675};
  for (int32_t row : kPrizeRows) {
    SCOPED_TRACE(row);
    std::vector<int32_t> want(17, 0);
    want[0] = -1;
    // Turns the hub's ids into offsets and adds the row's own id. Word 1 is 17714 - 17673 = 41,
    // which gives 17118 for the row at 17077. Word 16 is left at 0.
    for (int32_t w = 1; w <= 15; ++w) want[static_cast<size_t>(w)] = hubFirst[w - 1] - 17673 + row;
    EXPECT_EQ(ResetBlock(all, row), want);
  }
  // The countdown group has just these three words, and comparing whole vectors checks its size as
  // well as the ids.
  EXPECT_EQ(ResetBlock(all, 17371), (std::vector<int32_t>{17374, 17376, 17372}));
  // A tab's defaults hold no ids, so all five share one expected block: 73 words with only word 10
  // set.
  for (int32_t tab : kTabs) {
    std::vector<int32_t> want(73, 0);
    want[10] = 1;
    EXPECT_EQ(ResetBlock(all, tab), want) << tab;
  }
  // The pan views and the scroller carry their states behind the element words.
  EXPECT_EQ(ResetBlock(all, 17075).size(), tourrecord::kPanWords);
  // Only the size is checked for the scrolling views. Too small a block would leave no room for
  // the scroll state that follows the element words.
  EXPECT_EQ(ResetBlock(all, 17671).size(), tourrecord::kPanWords);
  EXPECT_EQ(ResetBlock(all, 16665).size(), tourrecord::carousel::kScrollerWords);
}

// ---- Each screen from its rows -------------------------------------------------------------
// The sheens and sweeps draw through the frame image four levels up (`masked`): under it a
// node, the sliding transform, a node and the sheen's image, twice, with the glow frame
// between. The shaper hangs them all under their owner's content.
void ChainSheens(std::vector<ObjectRow>& rows, int32_t masked) {
  // Moves a row that already exists to a new parent and leaves its other fields alone. If the id
  // has no row yet, it appends one with just the id, type and parent.
  auto put = [&rows](int32_t id, uint8_t type, int32_t parent) {
    for (ObjectRow& r : rows)
      if (r.id == id) {
        r.parent = parent;
        return;
      }
    rows.push_back({.id = id, .type = type, .parent = parent});
  };
  // Two chains of four ids with the glow frame's id between them. For 16940 they are 16941-16944
  // and 16946-16949, and the glow is 16945.
  for (int32_t second : {0, 5}) {
    const int32_t under = masked + second;
    // Both chains hang from the masked frame itself. In the second pass `under` is the glow
    // frame's id, so using it as the parent would put the chain one level too deep.
    put(under + 1, kObjNode, second ? masked : under);
    put(under + 2, kObjTransform, under + 1);
    put(under + 3, kObjNode, under + 2);
    // From here the fourth ancestor is the masked frame: for 16944 the way up is 16943, 16942,
    // 16941, 16940. kMaskFour depends on this depth.
    put(under + 4, kObjImage, under + 3);
  }
  put(masked + 5, kObjImage, masked);
  // New rows were appended at the end, so the list is sorted to bring parents and children into id
  // order.
  std::sort(rows.begin(), rows.end(), [](const ObjectRow& a, const ObjectRow& b) { return a.id < b.id; });
}

blockfix::ShapedBlocks Shaped(std::span<const TplBlock> blocks) {
  // One holder per block, all with the same id, 16500, which the tap round is later given as well.
  const std::vector<int32_t> holders(blocks.size(), 16500);
  blockfix::ShapedBlocks s = blockfix::ShapeBlocks(blocks, holders);
  for (const TplBlock& b : blocks) {
    // Only the tab bar and the details panel have sheens. The second argument is the masked image
    // of each block, which is the kMaskGrand id in its table.
    if (b.first == 16863) ChainSheens(s.rows, 16940);
    if (b.first == 16951) ChainSheens(s.rows, 16998);
  }
  return s;
}

TEST(TournamentDetailsTables, EachScreenRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  const std::span<const TplBlock> blocks = TournamentBlocks();
  // Blocks() describes eight blocks. With fewer installed, the loop below could skip some of them
  // and still pass.
  ASSERT_GE(blocks.size(), 8u);
  for (const TplBlock& b : blocks) {
    if (b.first < 16587 || (b.first > 17376 && b.first != 17661)) continue;  // the hub's other blocks
    SCOPED_TRACE(b.name);
    // Each block is shaped and run by itself with a new driver, so no state carries over from one
    // screen to the next.
    const TplBlock one[] = {b};
    blockfix::ShapedBlocks s = Shaped(one);
    ASSERT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, 16500);
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    // Every button a tap reached clicks, but the groups, which never do.
    EXPECT_EQ(blockfix::ClickFaults(round, false), "");
    for (const blockfix::TappedButton& t : round.buttons) {
      // Groups are left out because they do not click, and buttons without a tap because they had
      // no chance to.
      if (t.behaviour != blockfix::kBehaviourGroup && t.taps > 0) {
        EXPECT_GT(t.clicks, 0) << t.id;
      }
    }
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// ---- The tab bar under a stub driver -----------------------------------------------------
class TabBar : public ::testing::Test {
 protected:
  void SetUp() override {
    const TplBlock* bar = nullptr;
    for (const TplBlock& b : TournamentBlocks())
      if (b.first == 16863) bar = &b;
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the bar
    // being loaded.
    ASSERT_NE(bar, nullptr);
    shaped_ = Shaped(std::span<const TplBlock>(bar, 1));
    ASSERT_TRUE(driver_.LoadBlock(shaped_.rows, shaped_.decls));
    // Runs after loading, since it needs the rows and handlers to be in place.
    driver_.Create();
  }
  // Selects the tab in its group as the details state does (by its radio value).
  static void Select(int32_t tab) {
    // Writes the selection through the group, with no touch involved, so a test can tell growth by
    // selection from growth by pressing.
    tvButton_SetGroupSelection(Driver::Words(tab)[kBtnParent], Driver::Words(tab)[kBtnRadioValue]);
  }
  static float Height(int32_t tab) { return tvPlace_Height(tab); }
  // The holder is offset 8 of the tab, the transform that carries the kHolder motion. Four bytes
  // past the position's first float is its y.
  static float HolderY(int32_t tab) { return tvObj_Field<float>(tvGui_Object(tab + 8), objfield::kXformPosition + 4); }
  // Declared before driver_ and therefore destroyed after it, so the rows and declarations last as
  // long as the driver that was given them.
  blockfix::ShapedBlocks shaped_;
  Driver driver_;
};

// The frame that selects a tab turns its tween round; 0.25 s (15 frames of 1/60 s) later
// it is at 160 and not before. The one selected before shrinks back to 128 alike.
TEST_F(TabBar, ASelectedTabGrowsTo160InAQuarterSecondWhileTheOthersShrinkBack) {
  testkit::ErrorCapture errors;
  const int32_t a = 16906, b = 16893;
  for (int32_t tab : kTabs) EXPECT_EQ(Height(tab), 128.0f) << tab;
  // The hook runs as part of the frame, which puts the selection at the point where the screen's
  // own state would make it. It is cleared after one frame so that the tab is selected only once.
  driver_.SetBetween([a] { Select(a); });
  driver_.Frame();
  driver_.SetBetween(nullptr);
  // Stops one frame short of 15 to show that the tween is still under way. The single frame that
  // follows completes 15/60 = 0.25 s and must land exactly on 160.
  driver_.Frames(14);
  EXPECT_GT(Height(a), 128.0f);
  EXPECT_LT(Height(a), 160.0f);
  driver_.Frames(1);
  EXPECT_EQ(Height(a), 160.0f);
  driver_.Frames(5);
  EXPECT_EQ(Height(a), 160.0f) << "a selected tab stays open";
  // One change of selection drives both tweens: the old tab shrinks while the new one grows, and
  // both must finish on the same frame.
  driver_.SetBetween([b] { Select(b); });
  driver_.Frame();
  driver_.SetBetween(nullptr);
  driver_.Frames(14);
  EXPECT_GT(Height(a), 128.0f);
  EXPECT_LT(Height(b), 160.0f);
  driver_.Frames(1);
  EXPECT_EQ(Height(a), 128.0f);
  EXPECT_EQ(Height(b), 160.0f);
  // The tabs that were never selected must not have moved at all.
  for (int32_t tab : {16867, 16880, 16921}) EXPECT_EQ(Height(tab), 128.0f) << tab;
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

TEST_F(TabBar, APressedUnselectedTabGrowsWhileHeldAndShrinksAfterRelease) {
  testkit::ErrorCapture errors;
  const int32_t tab = 16921;
  driver_.Hold(tab, 8);
  const float held = Height(tab);
  EXPECT_GT(held, 128.0f);
  // Shows that holding alone made the tab grow, as it has not been selected.
  EXPECT_EQ(Driver::Words(tab)[kBtnSelected], 0);
  driver_.Up();
  driver_.Frames(3);  // the release, then the tween turns round
  // Two successive frames are compared, because right after the release the height may still have
  // been rising and the value while held would be a poor reference.
  const float released = Height(tab);
  driver_.Frames(1);
  EXPECT_LT(Height(tab), released) << "shrinking once released";
  // More than the 15 frames of a full tween, so the tab is back at rest from whatever height it
  // had reached. Nothing here selects it after the release.
  driver_.Frames(20);
  EXPECT_EQ(Height(tab), 128.0f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// The holder springs toward -h/2 of its tab: no step in a frame of 0 steps, and a frame of
// 3 steps lands where three frames of 1 do.
TEST_F(TabBar, TheHolderSpringsOneStepPerGameStepTowardMinusHalfTheHeight) {
  const int32_t tab = 16906;
  // Five seconds, long enough for the spring to settle exactly on its target. The comparison
  // allows no tolerance.
  driver_.Frames(300);
  EXPECT_EQ(HolderY(tab), -64.0f) << "at rest on -128 / 2";
  driver_.SetBetween([tab] { Select(tab); });
  driver_.Frame();
  driver_.SetBetween(nullptr);
  // More than the 15 frames the tab needs to reach 160. From here on the height, and with it the
  // spring's target, is constant, so only the number of steps can make a difference.
  driver_.Frames(20);
  const float start = HolderY(tab);
  // Keeps the holder's state words so that the same motion can be run twice. Its y lives in the
  // object and is restored separately.
  const std::vector<int32_t> saved(Driver::Words(tab + 8), Driver::Words(tab + 8) + 4);
  // Set inside the frame through the hook, so that the motion sees 0 steps when it runs.
  driver_.SetBetween([] { tvFrame.stepTime = 0.0f; });
  driver_.Frame();
  EXPECT_EQ(HolderY(tab), start) << "nothing in a frame of 0 steps";
  // Must be cleared first, or the hook would go on setting the step time to 0 and the holder would
  // stay where it is.
  driver_.SetBetween(nullptr);
  driver_.Frames(3, 1);
  const float threeOnes = HolderY(tab);
  // Guards the comparison below, which would also hold if the holder had not moved in either run.
  EXPECT_NE(threeOnes, start);
  // Place and state words both have to go back. With only one of them restored, the second run
  // would start from a different motion.
  tvObj_SetPosY(tab + 8, start);
  std::copy(saved.begin(), saved.end(), Driver::Words(tab + 8));
  driver_.Frame(3);
  EXPECT_EQ(HolderY(tab), threeOnes);
  driver_.Frames(300);
  EXPECT_EQ(HolderY(tab), -80.0f) << "at rest on -160 / 2";
}

// ---- The sheens: 1024 -> -1024 over 1.5 s of their clock from their start ----------------------
// The clock runs in both passes: two frame times a frame.
TEST(TournamentDetailsTables, SheensWaitForTheirStartSlideAndRestartWhenShownAgain) {
  testkit::ErrorCapture errors;
  for (const TplBlock& b : TournamentBlocks()) {
    if (b.first != 16863 && b.first != 16951) continue;
    // The first of the two sheens in each block. The other runs the same motion from the same
    // start.
    const int32_t sheen = b.first == 16863 ? 16942 : 17000;
    const float start = b.first == 16863 ? 0.0f : 0.5f;
    SCOPED_TRACE(sheen);
    const TplBlock one[] = {b};
    blockfix::ShapedBlocks s = Shaped(one);
    Driver driver;
    ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
    auto y = [sheen] { return tvObj_Field<float>(tvGui_Object(sheen), objfield::kXformPosition + 4); };
    // A marker that is neither end of the slide, so any write to the place shows up. It is set
    // before Create so that the handlers find it as the authored position.
    tvObj_SetPosY(sheen, 77.0f);
    driver.Create();
    // The clock advances twice per frame, so at 60 frames a second one frame is worth 1/30 s.
    const float perFrame = 2.0f / 60.0f;
    auto clock = [sheen] { return Driver::Float(sheen, 3); };
    // Until the clock passes the start the authored place stays (start 0: moved at once).
    while (clock() + perFrame <= start) {
      driver.Frame();
      EXPECT_EQ(y(), 77.0f) << clock();
    }
    while (clock() < start + 0.75f) driver.Frame();
    // Half of the 1.5 s has passed, so the sheen must lie strictly between its two ends.
    EXPECT_LT(y(), 1024.0f);
    EXPECT_GT(y(), -1024.0f);
    while (clock() < start + 1.5f + perFrame) driver.Frame();
    // The wait goes one frame past the end of the slide, since the clock moves in steps of 1/30 s
    // and need not hit start + 1.5 exactly.
    EXPECT_EQ(y(), -1024.0f);
    // Until the wrap at 16 s it stays; then back to 1024 until the start passes again.
    while (clock() < 15.9f) driver.Frame();
    EXPECT_EQ(y(), -1024.0f);
    while (clock() >= 1.0f) driver.Frame();
    driver.Frame();  // the pass after the wrap reads the wrapped clock
    // With a start of 0 the sheen is already sliding again after the wrap, so an exact 1024 can
    // only be expected of the one that waits.
    if (start > 0) {
      EXPECT_EQ(y(), 1024.0f);
    }
    // Shown again mid-slide: the clock restarts at 0 and the sheen is back at 1024.
    while (clock() < start + 0.75f) driver.Frame();
    // Hides the node above the sheen and not the sheen itself, so the restart has to follow from
    // the ancestor's visibility.
    const int32_t parent = tvObj_GetParent(sheen);
    tvObj_Show(parent, 0.0f);
    driver.Frames(2);
    tvObj_Show(parent, 1.0f);
    driver.Frame();
    // At most two frames' worth, about 0.067 s, which is possible only if the clock went back to
    // 0, as it stood at start + 0.75 or later before.
    EXPECT_LE(clock(), 2 * perFrame);
    if (start > 0) {
      EXPECT_EQ(y(), 1024.0f);
    } else {
      // Without a waiting time the sheen may already have moved a little in the frame that shows
      // it, so the test asks only that it is near the top.
      EXPECT_GT(y(), 1000.0f);
    }
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// ---- The rule icons report their row through 17013's words 55 and 56 ------------------------
TEST(TournamentDetailsTables, ATappedRuleIconReportsItsRowThroughTheContainer) {
  testkit::ErrorCapture errors;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  constexpr int32_t kHolder = 16500, kContainer = 17013;
  std::vector<ObjectRow> rows = {
      {.id = kHolder, .type = kObjTouch, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
      {.id = kContainer, .type = kObjTouch, .parent = kHolder, .role = Role::kButton, .rect = {0, 0, 1200, 200}},
  };
  // The holder has no catalogue entry in use here, so it gets a plain group button written by
  // hand. The container uses its installed declaration, which must exist.
  std::vector<HandlerDecl> decls = {{kHolder, tvTpl_Button, &kGroup, kButtonStateWords * 4}, *DeclOf(all, kContainer)};
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t r = 17014 + 6 * k;
    rows.push_back({.id = r, .type = kObjNode, .parent = kContainer});
    // Icons are 150 wide and 190 apart, which leaves gaps of 40 so that a tap reaches only one.
    // The sixth spans 970 to 1120, inside the container's 1200.
    rows.push_back({.id = r + 1, .type = kObjTouch, .parent = r, .role = Role::kButton,
                    .rect = {20.0f + 190.0f * static_cast<float>(k), 20, 150, 150}});
    rows.push_back({.id = r + 2, .type = kObjTransform, .parent = r + 1, .role = Role::kElement});
    rows.push_back({.id = r + 3, .type = kObjMaterial, .parent = r + 2, .role = Role::kElement});
    rows.push_back({.id = r + 4, .type = kObjImage, .parent = r + 3});
    rows.push_back({.id = r + 5, .type = kObjText, .parent = r, .role = Role::kElement});
    // Offsets 0 and 4, the node and the image, have no handler in the rule icon forms, so only
    // these four are installed.
    for (int32_t o : {1, 2, 3, 5}) decls.push_back(*DeclOf(all, r + o));
  }
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(rows, decls));
  driver.Create();
  // Out of order on purpose of the check: a value that merely counted taps or kept the last row
  // would not match.
  for (int32_t k : {3, 0, 5, 1, 4, 2}) {
    SCOPED_TRACE(k);
    int32_t value = -1, id = -1;
    // Reads the container within the frames of the tap, because the reported value does not stay:
    // it is -1 again in a frame without a tap. Looking only after Tap returns could miss it.
    driver.SetBetween([&] {
      if (Driver::Words(kContainer)[kBtnClickedValue] >= 0) {
        value = Driver::Words(kContainer)[kBtnClickedValue];
        id = Driver::Words(kContainer)[kBtnClickedId];
      }
    });
    driver.Tap(17014 + 6 * k + 1);
    // The value is the icon's place in the row and the id is the button's own: for k = 3 they are
    // 3 and 17014 + 18 + 1 = 17033.
    EXPECT_EQ(value, k);
    EXPECT_EQ(id, 17014 + 6 * k + 1);
  }
  // The last hook refers to variables of the loop body that no longer exist, so it must be removed
  // before another frame runs.
  driver.SetBetween(nullptr);
  driver.Frame();
  EXPECT_EQ(Driver::Words(kContainer)[kBtnClickedValue], -1) << "no tap, no row";
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
