// The round result's tables (18401-18680, 18863-18897): the pop-up's root and borders, the
// round standings (the hub's standings module again, 987 ids higher), the stage banner and the
// tournament screens' back, coin and continue elements. The installed catalogue against the
// forms their descriptions give, the reset, each screen run from a fixture of its tables with
// taps, and the continue highlight's computed height.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/listed.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/templates/templates.h"
#include "scripts/tournament/tourblocks.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace blockfix::described;

// ---- The forms as the descriptions state them, written here and not taken from the tables ----
// The pop-up and the banner.
const TplElement kBorder4 = Framed(182, 90, TplRef::kParent, -4, -4, 8, 8),
                 kBorder20 = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40),
                 kBannerFrame = Framed(-1, 90, TplRef::kGrandparent, -4, -4, 8, 8);
const TplElement kTourPicture = Masked(TplRef::kGrandparent);
// The standings module (the hub's standings view, list, tie-break pop-up and markers).
const TplElement kNotice = Fit(TplFit::kTextBox, TplRef::kOwner, 32, 32, -64, -64);
const TplElement kRowBackground = Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8),
                 kRowFrame = Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40),
                 kPopupInner = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8),
                 kInner139 = Framed(139, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kOuter140 = Framed(140, 103, TplRef::kOwner, -20, -20, 40, 40);
const TplElement kLabel221 = Text(208, 221, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner)),
                 kMarkerSign = Text(208, -1, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner));
// The screen elements: back and continue buttons.
const TplElement kBackFrame = Framed(146, 90, TplRef::kOwner, -4, -4, 8, 8),
                 kBackShadow = Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40),
                 kContinueFrame = Framed(136, 106, TplRef::kOwner, -8, -8, 16, 16),
                 kContinueShadow = Framed(137, 107, TplRef::kOwner, -40, -40, 80, 80),
                 kContinueHighlight = Framed(147, 109, TplRef::kOwner, -8, -8, 16, 40, TplHeight::kHalfOwner),
                 kContinueLabel =
                     Text(208, 220, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner));

using blockfix::At;
using blockfix::Run;
constexpr int32_t kHubModule = 17429, kModule = 18416,
                  kModuleSpan = 230;  // 18416-18645
constexpr int32_t kFirstRow = 18439, kRowStride = 17, kFirstMarker = 18598, kMarkerStride = 6;
const std::vector<int32_t> kRows = Run(kFirstRow, kRowStride, 8), kMarkers = Run(kFirstMarker, kMarkerStride, 8);
std::vector<int32_t> Join(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Form = blockfix::ListedForm;
using Block = blockfix::ListedBlock;

std::vector<Block> Blocks() {
  return {
      {"round result pop-up",
       18401,
       18415,
       {{TplKind::kButton, &kGroup, {18401, 18403}},
        {TplKind::kElement, &kBorder4, {18406}},
        {TplKind::kElement, &kBorder20, {18407}},
        {TplKind::kElement, &kEmpty, {18413, 18414, 18415}}},
       {}},
      {"round standings",
       kModule,
       kModule + kModuleSpan - 1,
       {{TplKind::kElement, &kEmpty, Join(Join({18418, 18419, 18420, 18421}, At(kRows, {10, 13})), Run(18580, 1, 8))},
        {TplKind::kButton, &kPush, {18422, 18589}},
        {TplKind::kElement, &kNotice, {18423}},
        {TplKind::kScroll, &kPan, {18425}},
        {TplKind::kElement, &kCounted, {18428}},
        {TplKind::kElement, &kStyle90, {18430, 18431}},
        {TplKind::kElement, &kText208, Join({18436, 18437}, At(kRows, {9}))},
        {TplKind::kButton, &kGroup, {18438, 18597}},
        {TplKind::kButton, &kList, Join(At(kRows, {2}), At(kMarkers, {1}))},
        {TplKind::kPress, &kFace, Join(Join(At(kRows, {3}), At(kMarkers, {2})), {18591})},
        {TplKind::kElement, &kRowBackground, At(kRows, {4})},
        {TplKind::kElement, &kRowFrame, At(kRows, {5})},
        {TplKind::kElement, &kPopupInner, {18578}},
        {TplKind::kElement, &kBorder20, {18579}},
        {TplKind::kPress, &kSpring, {18590}},
        {TplKind::kElement, &kInner139, {18593}},
        {TplKind::kElement, &kOuter140, {18594}},
        {TplKind::kElement, &kShine, {18595}},
        {TplKind::kElement, &kLabel221, {18596}},
        {TplKind::kElement, &kMarkerSign, At(kMarkers, {5})}},
       {{"rows", kRows, kRowStride}, {"markers", kMarkers, kMarkerStride}}},
      {"stage banner",
       18648,
       18680,
       {{TplKind::kElement, &kBannerFrame, {18651}},
        {TplKind::kElement, &kTourPicture, {18653}},
        {TplKind::kElement, &kBorder20, {18654}},
        {TplKind::kElement, &kEmpty, {18662, 18667, 18672, 18680}},
        {TplKind::kElement, &kText208, {18676}}},
       {}},
      {"tournament screen elements",
       18863,
       18897,
       {{TplKind::kButton, &kBack, {18875}},
        {TplKind::kPress, &kSpring, {18876, 18891}},
        {TplKind::kPress, &kFace, {18877, 18892}},
        {TplKind::kElement, &kBackFrame, {18879}},
        {TplKind::kElement, &kBackShadow, {18880}},
        {TplKind::kElement, &kEmpty, {18885}},
        {TplKind::kButton, &kPush, {18890}},
        {TplKind::kElement, &kContinueFrame, {18894}},
        {TplKind::kElement, &kContinueShadow, {18895}},
        {TplKind::kElement, &kContinueHighlight, {18896}},
        {TplKind::kElement, &kContinueLabel, {18897}}},
       {}},
  };
}

TEST(ResultTables, TheCatalogueHoldsEachBlocksFormsOnceWithIdenticalCopies) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    EXPECT_EQ(check.handlers, check.listed) << "no handler beyond the forms";
    std::set<int32_t> ids;
    for (const HandlerDecl& d : check.decls) EXPECT_TRUE(ids.insert(d.id).second) << d.id << " installed twice";
  }
  const blockfix::ListedCheck parts = blockfix::CheckListed(all, Blocks()[3]);
  EXPECT_EQ(parts.handlers, 13u);

  // The hub's module and the round's are one build: every offset the same handler, record,
  // block and defaults, the row and marker records included.
  blockfix::Catalogue modules;
  modules.groups.push_back({"standings modules", {kHubModule, kModule}, kModuleSpan});
  const blockfix::Report same = blockfix::Check(modules, blockfix::DeclsIn(all, kHubModule, kModule + kModuleSpan - 1),
                                                blockfix::LibraryTemplates());
  EXPECT_TRUE(same.Passed()) << same.Text();
  EXPECT_GE(blockfix::DeclsIn(all, kModule, kModule + kModuleSpan - 1).size(), 100u) << "the round's copy is installed";
}

// ---- The reset ------------------------------------------------------------------------------
std::vector<int32_t> ResetBlock(const HandlerDecl& d) {
  std::vector<int32_t> block(d.stateBytes / 4, 0);
  if (d.defaultsAt) d.defaultsAt(block.data(), d.id, d.defaultsData);
  return block;
}

// Buttons new (word 10), every element, press and view just shown (word 2), and each round
// standings row its record: row 0 of the hub's as its description lists it, 987 ids on and 17
// more a row.
TEST(ResultTables, AfterTheResetEveryRecordHoldsItsDefaults) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  const std::array<int32_t, 13> hubRow0 = {-1, 17461, 17462, 17464, 17463, 17465, 17460, 17456, 17467, 0, 17454, 0, 0};
  std::map<int32_t, std::vector<int32_t>> rows;
  for (int32_t k = 0; k < 8; ++k) {
    std::vector<int32_t> want(hubRow0.begin(), hubRow0.end());
    for (int32_t w : {1, 2, 3, 4, 5, 6, 7, 8, 10}) want[static_cast<size_t>(w)] += 987 + 17 * k;
    rows[kFirstRow + 17 * k] = want;
  }
  size_t seen = 0, rowsSeen = 0, listed = 0;
  for (const Block& block : Blocks()) {
    for (const Form& f : block.forms) listed += f.ids.size();
    for (const HandlerDecl& d : blockfix::DeclsIn(all, block.first, block.last)) {
      SCOPED_TRACE(d.id);
      ++seen;
      const std::vector<int32_t> got = ResetBlock(d);
      if (rows.count(d.id)) {
        ++rowsSeen;
        EXPECT_EQ(got, rows[d.id]);
        continue;
      }
      ASSERT_NE(d.fn, nullptr) << "only the row records have no handler";
      std::vector<int32_t> want(got.size(), 0);
      want[d.fn == tvTpl_Button ? 10u : 2u] = 1;
      EXPECT_EQ(got, want);
    }
  }
  EXPECT_EQ(rowsSeen, 8u);
  EXPECT_EQ(seen, listed + 8) << "every handler and the eight row records";
}

// ---- Each screen from a fixture of its tables
// --------------------------------------------------
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText, kTouch = kObjTouch,
                  kFaceType = kObjMaterial;
using Shape = blockfix::TableShape;

// The pop-up: the root over the inner container, the pop-in frame and its bordered panel.
const Shape kPopupShapes[] = {
    {18401, kTouch, -1, {200, 100, 1200, 900}},
    {18402, kNode, 18401},
    {18403, kTouch, 18402, {300, 200, 1000, 700}},
    {18404, kXform, 18403},
    {18405, kImage, 18404, {300, 200, 1000, 700}},
    {18406, kImage, 18405},
    {18407, kImage, 18405},
    {18413, kText, 18403},
    {18414, kText, 18403},
    {18415, kText, 18403},
};
// The banner: accents, the outer frame two levels under the banner's panel, the tour picture
// masked by that panel and framed by its own holder.
const Shape kBannerShapes[] = {
    {18648, kNode, -1},
    {18649, kImage, 18648, {100, 100, 600, 300}},
    {18650, kImage, 18649, {100, 100, 600, 300}},
    {18651, kImage, 18650},
    {18652, kImage, 18649, {120, 120, 200, 200}},
    {18653, kImage, 18652, {120, 120, 200, 200}},
    {18654, kImage, 18652},
    {18662, kText, 18648},
    {18667, kText, 18648},
    {18672, kText, 18648},
    {18676, kText, 18648},
    {18680, kText, 18648},
};
const Shape kPartShapes[] = {
    {18875, kTouch, -1, {40, 40, 100, 90}},
    {18876, kXform, 18875},
    {18877, kFaceType, 18876},
    {18879, kImage, 18876},
    {18880, kImage, 18876},
    {18885, kText, -1},
};
// A continue button of height h, its parts under its spring.
std::array<Shape, 7> ContinueShapes(float h) {
  return {{{0, kTouch, -1, {600, 700, 300, h}},
           {1, kXform, 0},
           {2, kFaceType, 1},
           {4, kImage, 1},
           {5, kImage, 1},
           {6, kImage, 1},
           {7, kText, 1}}};
}
const std::array<Shape, 7> kContinueShapes = ContinueShapes(80);

// The standings module: both copies side by side (copy k moved k x 1000 to the right, its rows
// and markers k x 60 down of the one before).
const Shape kViewShapes[] = {
    {0, kNode, -1}, {2, kText, 0},   {3, kText, 0},
    {4, kText, 0},  {5, kText, 0},   {6, kTouch, 0, {40, 40, 400, 700}, false, 1000},
    {7, kText, 6},  {8, kNode, 6},   {9, kXform, 8},
    {12, kNode, 9}, {14, kImage, 9}, {15, kImage, 9},
    {20, kText, 9}, {21, kText, 9},
};
const Shape kListShapes[] = {{22, kTouch, -1, {450, 1100, 40, 40}, false, 1000}};
const Shape kRowShapes[] = {
    {0, kNode, -1},    {1, kXform, 0}, {2, kTouch, 1, {500, 40, 300, 50}, false, 0, 60},
    {3, kFaceType, 2}, {4, kImage, 2}, {5, kImage, 2},
    {9, kText, 2},     {10, kText, 2}, {13, kText, 2},
};
const Shape kTieBreakShapes[] = {
    {159, kXform, -1},  {160, kNode, 159},     {161, kImage, 160, {1500, 300, 300, 200}},
    {162, kImage, 161}, {163, kImage, 161},    {164, kText, 160},
    {165, kText, 160},  {166, kText, 160},     {167, kText, 160},
    {168, kText, 160},  {169, kText, 160},     {170, kText, 160},
    {171, kText, 160},  {172, kNode, 160},     {173, kTouch, 172, {1500, 600, 200, 60}, false, 0, 200},
    {174, kXform, 173}, {175, kFaceType, 174}, {177, kImage, 174},
    {178, kImage, 174}, {179, kImage, 174},    {180, kText, 174},
};
const Shape kMarkerListShapes[] = {{181, kTouch, -1, {1000, 1100, 40, 40}, false, 600}};
const Shape kMarkerShapes[] = {
    {0, kXform, -1}, {1, kTouch, 0, {900, 40, 80, 50}, false, 0, 60}, {2, kFaceType, 1}, {3, kNode, 1}, {4, kNode, 3},
    {5, kText, 4},
};

const TplBlock& BlockAt(int32_t first) {
  for (const TplBlock& b : TournamentBlocks())
    if (b.first == first) return b;
  static const TplBlock none{"none", 0, 0, [] { return std::span<const TplTable>(); }};
  ADD_FAILURE() << "no block at " << first;
  return none;
}
// The block's tables with their shapes, or the hub module's for the round standings.
std::vector<blockfix::ShapedTable> ShapedTables(int32_t first) {
  std::vector<blockfix::ShapedTable> out;
  auto add = [&out](int32_t block, std::initializer_list<std::span<const Shape>> shapes) {
    const TplBlock& b = BlockAt(block);
    auto s = shapes.begin();
    for (const TplTable& t : b.tables()) {
      EXPECT_NE(s, shapes.end()) << b.name << ": a table without shapes";
      if (s == shapes.end()) return;
      out.push_back({&t, *s++});
    }
  };
  switch (first) {
    case 18401:
      add(18401, {kPopupShapes});
      break;
    case 18648:
      add(18648, {kBannerShapes});
      break;
    case 18863:
      add(18863, {kPartShapes, kContinueShapes});
      break;
    case kModule:
      EXPECT_TRUE(BlockAt(kModule).tables().empty()) << "the round standings come with the hub's module tables";
      add(17429, {kViewShapes});
      add(17451, {kListShapes, kRowShapes});
      add(17588, {kTieBreakShapes});
      add(17610, {kMarkerListShapes, kMarkerShapes});
      break;
    default:
      ADD_FAILURE() << first;
  }
  return out;
}
constexpr int32_t kHolder = 17000;  // below every block here; none uses it

TEST(ResultTables, EachScreenRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  for (int32_t first : {18401, kModule, 18648, 18863}) {
    SCOPED_TRACE(first);
    blockfix::TableBlock block;
    ASSERT_TRUE(blockfix::FromTables(ShapedTables(first), kHolder, &block));
    blockfix::ShapedBlocks shaped;
    shaped.rows = block.rows;
    shaped.decls = block.decls;
    blockfix::Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, shaped, kHolder);
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    // Every push, list and back button a tap reached clicks; the groups never do.
    EXPECT_EQ(blockfix::ClickFaults(round, true), "");
    size_t tapped = 0;
    for (const blockfix::TappedButton& t : round.buttons) {
      if (t.behaviour == blockfix::kBehaviourGroup || t.taps == 0) continue;
      ++tapped;
      EXPECT_GT(t.clicks, 0) << t.id;
    }
    // The pop-up's root and container are groups; the banner has no button.
    if (first == kModule || first == 18863) EXPECT_GT(tapped, 0u);
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_FALSE(round.Logged("skip"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// The continue highlight's height: the owner's height through the fit plus 40 - h / 2 with h
// its word 24, truncated toward zero: 48 high gives 48 + 16, 100 high 100 - 10, 45 high 45 +
// 17, and a button taller than 80 gets a highlight shorter than itself.
TEST(ResultTables, TheContinueHighlightFollowsHalfItsButtonsHeight) {
  testkit::ErrorCapture errors;
  constexpr int32_t kContinue = 18890, kHighlight = 18896;
  const struct { float h, dh; } cases[] = {{48, 16}, {100, -10}, {81, 0}, {45, 17}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.h);
    const std::array<Shape, 7> shapes = ContinueShapes(c.h);
    std::vector<blockfix::ShapedTable> tables;
    for (const TplTable& t : TournamentScreenPartTables())
      tables.push_back(
          {&t, t.group.base == kContinue ? std::span<const Shape>(shapes) : std::span<const Shape>(kPartShapes)});
    blockfix::TableBlock block;
    ASSERT_TRUE(blockfix::FromTables(tables, kHolder, &block));
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
    driver.Create();
    driver.Frames(2);
    EXPECT_EQ(tvPlace_Height(kHighlight), c.h + c.dh);
    // The owner resized by a screen: refitted to the new height in that frame.
    driver.SetBetween([&] { tvPlace_SetHeight(kContinue, 2 * c.h); });
    driver.Frame();
    driver.SetBetween({});
    const float h2 = 2 * c.h;
    EXPECT_EQ(tvPlace_Height(kHighlight), h2 + static_cast<float>(static_cast<int32_t>(40 - h2 / 2)));
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
