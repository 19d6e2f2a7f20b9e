// The tournament hub's tables (17377-17660, 18373-18400): the tab bar, the standings view,
// its rows, tie-break pop-up and tie markers, and the footer. The installed catalogue
// against the forms their descriptions give, the reset of the standings rows, each block
// run from its rows with taps, and the refits, counts and clicks the standings screen
// relies on.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/templates/templates.h"
#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourrecords.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using namespace blockfix::described;

// ---- The forms as the descriptions state them, written here and not taken from the tables ----
const TplElement kSelectedShow = Showing(TplShow::kOwnerSelected), kUnselectedShow = Showing(TplShow::kOwnerUnselected);
const TplElement kTabName = [] {
  TplElement e = Text(208, -1, Fit(TplFit::kTextBox, TplRef::kOwner, 16, 8, -32, -48));
  e.textSelection = TplTextSelection::kColours;
  return e;
}();
const TplElement kNotice = Fit(TplFit::kTextBox, TplRef::kOwner, 32, 32, -64, -64);
const TplElement kRowBackground = Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8),
                 kRowFrame = Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40),
                 kPopupInner = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8),
                 kPopupOuter = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40),
                 kInner139 = Framed(139, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kOuter140 = Framed(140, 103, TplRef::kOwner, -20, -20, 40, 40),
                 kInner136 = Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kOuter137 = Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40);
const TplElement kLabel221 = Text(208, 221, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner)),
                 kLabel220 = Text(208, 220, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20)),
                 kMarkerSign = Text(208, -1, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner));
const TplButton kFirstFooter{2433, 2451}, kTab{2433, -1, TplGrow::kAnimate, false, 36, 128.0f, 160.0f};
const TplMotion kHolder{TplMotionKind::kSpringSlideY};

using blockfix::Run;
constexpr int32_t kFirstRow = 17452, kRowStride = 17, kFirstMarker = 17611, kMarkerStride = 6;
const std::vector<int32_t> kRows = Run(kFirstRow, kRowStride, 8), kMarkers = Run(kFirstMarker, kMarkerStride, 8);
std::vector<int32_t> Plus(const std::vector<int32_t>& ids, int32_t offset) {
  std::vector<int32_t> out;
  for (int32_t id : ids) out.push_back(id + offset);
  return out;
}

using Form = blockfix::ListedForm;
using Block = blockfix::ListedBlock;

std::vector<Block> Blocks() {
  const std::vector<int32_t> tabs = {17386, 17401, 17413};
  return {
      {"hub tab bar",
       17377,
       17428,
       {{TplKind::kButton, &kGroup, {17377, 17382, 17384}},
        {TplKind::kButton, &kTab, tabs},
        {TplKind::kElement, &kSelectedShow, Plus(tabs, 1)},
        {TplKind::kElement, &kTabOnInner, Plus(tabs, 4)},
        {TplKind::kElement, &kTabOnOuter, Plus(tabs, 5)},
        {TplKind::kPress, &kFace, Plus(tabs, 6)},
        {TplKind::kElement, &kUnselectedShow, Plus(tabs, 7)},
        {TplKind::kElement, &kTabOffInner, Plus(tabs, 8)},
        {TplKind::kElement, &kTabOffOuter, Plus(tabs, 9)},
        {TplKind::kMotion, &kHolder, {17396}},
        {TplKind::kElement, &kTabName, {17399, 17411, 17423}},
        {TplKind::kElement, &kTabPlateInner, {17424}},
        {TplKind::kElement, &kTabPlateOuter, {17425}},
        {TplKind::kElement, &kTabPageInner, {17427}},
        {TplKind::kElement, &kTabPageOuter, {17428}}},
       {{"tabs up to their frames", tabs, 10}, {"prize and stage tabs", {17401, 17413}, 11}}},
      {"hub standings view",
       17429,
       17450,
       {{TplKind::kElement, &kEmpty, {17431, 17432, 17433, 17434}},
        {TplKind::kButton, &kPush, {17435}},
        {TplKind::kElement, &kNotice, {17436}},
        {TplKind::kScroll, &kPan, {17438}},
        {TplKind::kElement, &kCounted, {17441}},
        {TplKind::kElement, &kStyle90, {17443, 17444}},
        {TplKind::kElement, &kText208, {17449, 17450}}},
       {}},
      {"standings list",
       17451,
       17587,
       {{TplKind::kButton, &kGroup, {17451}},
        {TplKind::kButton, &kList, Plus(kRows, 2)},
        {TplKind::kPress, &kFace, Plus(kRows, 3)},
        {TplKind::kElement, &kRowBackground, Plus(kRows, 4)},
        {TplKind::kElement, &kRowFrame, Plus(kRows, 5)},
        {TplKind::kElement, &kText208, Plus(kRows, 9)},
        {TplKind::kElement, &kEmpty, [] {
           std::vector<int32_t> ids = Plus(kRows, 10), more = Plus(kRows, 13);
           ids.insert(ids.end(), more.begin(), more.end());
           return ids;
         }()}},
       {{"rows", kRows, kRowStride}}},
      {"tie-break pop-up",
       17588,
       17609,
       {{TplKind::kElement, &kPopupInner, {17591}},
        {TplKind::kElement, &kPopupOuter, {17592}},
        {TplKind::kElement, &kEmpty, Run(17593, 1, 8)},
        {TplKind::kButton, &kPush, {17602}},
        {TplKind::kPress, &kSpring, {17603}},
        {TplKind::kPress, &kFace, {17604}},
        {TplKind::kElement, &kInner139, {17606}},
        {TplKind::kElement, &kOuter140, {17607}},
        {TplKind::kElement, &kShine, {17608}},
        {TplKind::kElement, &kLabel221, {17609}}},
       {}},
      {"tie markers",
       17610,
       17660,
       {{TplKind::kButton, &kGroup, {17610}},
        {TplKind::kButton, &kList, Plus(kMarkers, 1)},
        {TplKind::kPress, &kFace, Plus(kMarkers, 2)},
        {TplKind::kElement, &kMarkerSign, Plus(kMarkers, 5)}},
       {{"markers", kMarkers, kMarkerStride}}},
      {"hub footer",
       18373,
       18400,
       {{TplKind::kButton, &kFirstFooter, {18373}},
        {TplKind::kPress, &kSpring, {18374, 18384, 18393}},
        {TplKind::kPress, &kFace, {18375, 18385, 18394}},
        {TplKind::kElement, &kInner139, {18377}},
        {TplKind::kElement, &kOuter140, {18378}},
        {TplKind::kElement, &kShine, {18379, 18389, 18398}},
        {TplKind::kElement, &kLabel221, {18380}},
        {TplKind::kElement, &kText208, {18381}},
        {TplKind::kButton, &kPush, {18383, 18392}},
        {TplKind::kElement, &kInner136, {18387, 18396}},
        {TplKind::kElement, &kOuter137, {18388, 18397}},
        {TplKind::kElement, &kLabel220, {18390, 18399}},
        {TplKind::kElement, &kEmpty, {18400}}},
       {{"play and rules buttons", {18383, 18392}, 8}}},
  };
}

TEST(HubTables, TheCatalogueHoldsEachBlocksFormsOnceWithIdenticalCopies) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    // The row objects have a block and no handler.
    EXPECT_EQ(check.handlers, check.listed) << "no handler beyond the forms";
  }
}

// ---- The reset ------------------------------------------------------------------------------
std::vector<int32_t> ResetBlock(std::span<const HandlerDecl> all, int32_t id) {
  for (const HandlerDecl& d : all) {
    if (d.id != id) continue;
    std::vector<int32_t> block(d.stateBytes / 4, 0);
    if (d.defaultsAt) d.defaultsAt(block.data(), id, d.defaultsData);
    return block;
  }
  return {};
}

// Row 0 as its description lists it, the others 17 ids on each; the pan view keeps only
// the element's just-shown word.
TEST(HubTables, TheResetGivesEveryStandingsRowItsPartsAndThePanViewItsWords) {
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  const std::array<int32_t, 13> row0 = {-1, 17461, 17462, 17464, 17463, 17465, 17460, 17456, 17467, 0, 17454, 0, 0};
  for (int32_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    std::vector<int32_t> want(row0.begin(), row0.end());
    for (int32_t w : {1, 2, 3, 4, 5, 6, 7, 8, 10}) want[static_cast<size_t>(w)] += 17 * k;
    EXPECT_EQ(ResetBlock(all, kFirstRow + 17 * k), want);
  }
  std::vector<int32_t> pan(tourrecord::kPanWords, 0);
  pan[2] = 1;
  EXPECT_EQ(ResetBlock(all, 17438), pan);
  EXPECT_EQ(pan.size(), 3 + sizeof(PanZoomState) / 4);
}

// ---- Each block from its rows ----------------------------------------------------------------
std::vector<TplBlock> HubBlocks() {
  std::vector<TplBlock> out;
  for (const TplBlock& b : TournamentBlocks())
    if ((b.first >= 17377 && b.last <= 17660) || (b.first >= 18373 && b.last <= 18400)) out.push_back(b);
  return out;
}
const TplBlock& HubBlock(int32_t first) {
  static const std::vector<TplBlock> blocks = HubBlocks();
  for (const TplBlock& b : blocks)
    if (b.first == first) return b;
  static const TplBlock none{"none", 0, 0, nullptr};
  ADD_FAILURE() << "no block at " << first;
  return none;
}
blockfix::ShapedBlocks Shaped(int32_t first) {
  const TplBlock one[] = {HubBlock(first)};
  const int32_t holders[] = {first - 1};
  return blockfix::ShapeBlocks(one, holders);
}

TEST(HubTables, EachBlockRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  const std::vector<TplBlock> blocks = HubBlocks();
  ASSERT_EQ(blocks.size(), 6u);
  for (const TplBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    blockfix::ShapedBlocks s = Shaped(b.first);
    ASSERT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, b.first - 1);
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    ASSERT_FALSE(round.buttons.empty());
    // What a player can press clicks (the tabs included); the groups never do.
    EXPECT_EQ(blockfix::ClickFaults(round, true), "");
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
  }
}

// ---- What the standings screen relies on --------------------------------------------------------
// A text's box: record words 30-33.
std::array<float, 4> TextBox(int32_t id) {
  std::array<float, 4> box{};
  for (uint32_t i = 0; i < 4; ++i) box[i] = tvObj_Field<float>(tvGui_Object(id), (30 + i) * 4);
  return box;
}
void SetTextBox(int32_t id, float v) {
  for (uint32_t i = 0; i < 4; ++i) tvObj_SetField<float>(tvGui_Object(id), (30 + i) * 4, v);
}

// The row's frames follow the row button when the screen moves it between the passes (in
// that frame) and when the row is shown again (on their own word 2), and keep a rectangle
// the screen gave them otherwise.
TEST(HubTables, AStandingsRowRefitsWhenMovedAndWhenShownAgain) {
  testkit::ErrorCapture errors;
  blockfix::ShapedBlocks s = Shaped(17451);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(2);
  const int32_t button = kRows[3] + 2, background = kRows[3] + 4, frame = kRows[3] + 5;
  const float height = tvPlace_Height(button);
  ASSERT_GT(height, 0.0f);
  EXPECT_EQ(tvPlace_Height(background), height + 8);
  EXPECT_EQ(tvPlace_Height(frame), height + 40);

  // Kept while nothing changes.
  tvPlace_SetHeight(background, 1);
  driver.Frames(3);
  EXPECT_EQ(tvPlace_Height(background), 1.0f);

  // Moved to its place by the screen: refitted in the same frame's update pass.
  const float y = tvPlace_Y(button), frameY = tvPlace_Y(frame);
  bool once = true;
  driver.SetBetween([&] {
    if (once) tvPlace_SetY(button, y + 160);
    once = false;
  });
  driver.Frame();
  EXPECT_EQ(tvPlace_Y(frame), frameY + 160);
  EXPECT_EQ(tvPlace_Height(background), height + 8);

  // Hidden, then shown again by the screen between the passes.
  const int32_t parent = tvObj_GetParent(background);
  tvPlace_SetHeight(background, 1);
  tvObj_Show(parent, 0.0f);
  driver.SetBetween({});
  driver.Frames(2);
  EXPECT_EQ(tvPlace_Height(background), 1.0f);
  once = true;
  driver.SetBetween([&] {
    if (once) tvObj_Show(parent, 1.0f);
    once = false;
  });
  driver.Frame();
  EXPECT_EQ(tvPlace_Height(background), height + 8) << "shown again: refitted in that frame";
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// The "=" follows its marker button only when the button is marked changed (word 10) or its
// rectangle changed (word 28); its own just-shown word alone does not refit it.
TEST(HubTables, AMarkerTextRefitsOnlyOnItsOwnersWords28And10) {
  testkit::ErrorCapture errors;
  blockfix::ShapedBlocks s = Shaped(17610);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(2);
  const int32_t owner = kMarkers[2] + 1, text = kMarkers[2] + 5;
  const float w = tvPlace_Width(owner), h = tvPlace_Height(owner);
  ASSERT_GT(w, 40.0f);
  auto fitted = [&] {
    const std::array<float, 4> b = TextBox(text);
    return b[2] == w - 40 && b[3] == h - 20;
  };
  EXPECT_TRUE(fitted());

  // Its own just-shown word, raised before the update pass, does not count.
  SetTextBox(text, 3);
  bool raise = true;
  driver.SetBetween([&] {
    if (raise) Driver::Words(text)[2] = 1;
    raise = false;
  });
  driver.Frames(2);
  EXPECT_EQ(TextBox(text), (std::array<float, 4>{3, 3, 3, 3}));

  std::function<void()> change[] = {[&] { Driver::Words(owner)[10] = 1; },
                                    [&] { tvPlace_SetWidth(owner, w + 10); }};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "word 10" : "word 28");
    SetTextBox(text, 3);
    bool once = true;
    driver.SetBetween([&] {
      if (once) change[i]();
      once = false;
    });
    driver.Frame();
    EXPECT_EQ(TextBox(text)[2], tvPlace_Width(owner) - 40);
    EXPECT_EQ(TextBox(text)[3], h - 20);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// Word 2 (the page's "no more matches") blocks the play button's clicks; word 3 alone (not
// entered yet) only dims it, and the tap still reaches the page.
TEST(HubTables, ThePlayButtonIgnoresClicksWhileWord2AndTakesThemWithWord3) {
  testkit::ErrorCapture errors;
  blockfix::ShapedBlocks s = Shaped(18373);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(2);
  constexpr int32_t kPlay = 18383;
  int32_t clicks = 0;
  driver.SetBetween([&] { clicks += Driver::Words(kPlay)[kBtnClicked]; });
  const struct {
    int32_t word2, word3;
    bool clicks;
  } cases[] = {{1, 1, false}, {1, 0, false}, {0, 1, true}, {0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.word2) + " " + std::to_string(c.word3));
    Driver::Words(kPlay)[2] = c.word2;
    Driver::Words(kPlay)[3] = c.word3;
    clicks = 0;
    driver.Tap(kPlay, 3);
    driver.Frames(2);
    EXPECT_EQ(clicks > 0, c.clicks);
  }
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// 17441 counts once when its tree is built, not on frames or when shown again. The view's
// table builds the round result's copy too, whose 18428 counts once as well.
TEST(HubTables, TheViewCountsOneCreationPerBuild) {
  testkit::ErrorCapture errors;
  blockfix::ShapedBlocks s = Shaped(17429);
  const int32_t counters = static_cast<int32_t>(std::count_if(s.decls.begin(), s.decls.end(), [](const HandlerDecl& d) {
    return d.id == 17441 || d.id == 17441 + 987;
  }));
  ASSERT_EQ(counters, 2);
  int32_t n = 0;
  const HandlerDecl* count = CountElementCreated_Decls(&n);
  s.decls.insert(s.decls.end(), count, count + n);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls, kCountElementCreatedId + 1));
  const int32_t* created = Driver::Words(kCountElementCreatedId);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created[0], 0);
  driver.Create();
  EXPECT_EQ(created[0], counters);
  const int32_t parent = tvObj_GetParent(17441);
  driver.Frames(10);
  tvObj_Show(parent, 0.0f);
  driver.Frames(2);
  tvObj_Show(parent, 1.0f);
  driver.Frames(10);
  EXPECT_EQ(created[0], counters);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

// A tab held grows while held and shrinks back after release; the selected tab grows to 160
// along curve 36 and the first tab's picture holder springs toward -height / 2.
TEST(HubTables, TabsGrowWhileSelectedOrHeldAndTheHolderFollows) {
  testkit::ErrorCapture errors;
  blockfix::ShapedBlocks s = Shaped(17377);
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(s.rows, s.decls));
  driver.Create();
  driver.Frames(2);
  for (int32_t tab : {17386, 17401, 17413}) EXPECT_EQ(tvPlace_Height(tab), 128.0f) << tab;

  driver.Hold(17401, 30);
  EXPECT_EQ(tvPlace_Height(17401), 160.0f) << "held past 0.25 s";
  driver.Up();
  driver.Frames(30);
  EXPECT_EQ(tvPlace_Height(17401), 128.0f) << "back after release";

  tvButton_SetSelectedExclusive(17386, 1);
  driver.Frames(30);
  EXPECT_EQ(tvPlace_Height(17386), 160.0f);
  EXPECT_EQ(tvPlace_Height(17401), 128.0f);
  EXPECT_EQ(tvPlace_Height(17413), 128.0f);
  // The spring settles exactly on its target.
  driver.Frames(120);
  EXPECT_EQ(tvObj_Field<float>(tvGui_Object(17396), 21 * 4), -80.0f);  // position y
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
}

}  // namespace
