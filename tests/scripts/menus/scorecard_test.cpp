// The tournament scorecard pop-up (28013-28096): the installed catalogue against the forms its
// description gives, the block run from its own tables with taps on every button, and the
// three tabs as the pop-up's state selects them through the tab group.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/listed.h"
#include "blockfix/minigui.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/menus/menus.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using namespace blockfix::described;

// ---- The forms as the description states them, written here and not taken from the tables ----
const TplButton kTab{2433, -1, TplGrow::kSnapWhenNew, false, 36, 128.0f, 160.0f};  // a new tab stands at its end height
const TplElement kSelectedOnly = Showing(TplShow::kOwnerSelected), kUnselectedOnly = Showing(TplShow::kOwnerUnselected);
const TplElement kTabTitle = [] {
  TplElement e = Fit(TplFit::kTextBox, TplRef::kOwner, 16, 8, -32, -48);
  e.look.textStyle = 208;
  e.textSelection = TplTextSelection::kColours;
  return e;
}();
const TplElement kShareLabel = [] {
  TplElement e = Fit(TplFit::kTextBox, TplRef::kOwner, 16, 16, -32, -32, TplGate::kOwner);
  e.look.textStyle = 208;
  e.look.textColours = 220;
  return e;
}();
const TplElement kPlate = Framed(182, 90, TplRef::kParent, -4, -4, 8, 8),
                 kPlateGlow = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40),
                 kCloseInner = Framed(144, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kCloseOuter = Framed(145, 103, TplRef::kOwner, -20, -20, 40, 40),
                 kShareInner = Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8),
                 kShareOuter = Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40);

constexpr int32_t kFirst = 28013, kLast = 28096;
const std::vector<int32_t> kTabs = blockfix::Run(28044, 12, 3);

TEST(Scorecard, TheCatalogueHoldsEachFormOnceWithIdenticalTabs) {
  testkit::LogCapture log;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  const blockfix::ListedBlock block{
      "tournament scorecard pop-up",
      kFirst,
      kLast,
      {{TplKind::kButton, &kGroup, {28013, 28042}},
       {TplKind::kButton, &kPush, {28022, 28037, 28089}},
       {TplKind::kButton, &kBack, {28028}},
       {TplKind::kButton, &kTab, kTabs},
       {TplKind::kElement, &kSelectedOnly, blockfix::Run(28044, 12, 3, 1)},
       {TplKind::kElement, &kUnselectedOnly, blockfix::Run(28044, 12, 3, 7)},
       {TplKind::kElement, &kTabTitle, {28054, 28066, 28078}},
       {TplKind::kPress, &kSpring, {28023, 28029, 28038, 28090}},
       {TplKind::kPress, &kFace, {28024, 28030, 28050, 28062, 28074, 28091}},
       {TplKind::kElement, &kPlate, {28018}},
       {TplKind::kElement, &kPlateGlow, {28019}},
       {TplKind::kElement, &kCloseInner, {28032}},
       {TplKind::kElement, &kCloseOuter, {28033}},
       {TplKind::kElement, &kShine, {28034, 28095}},
       {TplKind::kElement, &kTabOnInner, {28048, 28060, 28072}},
       {TplKind::kElement, &kTabOnOuter, {28049, 28061, 28073}},
       {TplKind::kElement, &kTabOffInner, {28052, 28064, 28076}},
       {TplKind::kElement, &kTabOffOuter, {28053, 28065, 28077}},
       {TplKind::kElement, &kTabPlateInner, {28079}},
       {TplKind::kElement, &kTabPlateOuter, {28080}},
       {TplKind::kElement, &kTabPageInner, {28082}},
       {TplKind::kElement, &kTabPageOuter, {28083}},
       {TplKind::kElement, &kShareInner, {28093}},
       {TplKind::kElement, &kShareOuter, {28094}},
       {TplKind::kElement, &kShareLabel, {28096}},
       {TplKind::kElement, &kStyle90, {28085}},
       {TplKind::kElement, &kEmpty, {28020, 28026, 28087}}},
      {{"tabs", kTabs, 11}}};  // base + 11 of the last tab is the tab row's plate
  const blockfix::ListedCheck check = blockfix::CheckListed(all, block);
  EXPECT_TRUE(check.report.Passed()) << check.report.Text();
  EXPECT_EQ(check.listed, 57u) << "the pop-up's 57 handlers";
  EXPECT_EQ(check.handlers, check.listed) << "no handler beyond the forms";
  std::set<int32_t> ids;
  for (const HandlerDecl& d : check.decls) EXPECT_TRUE(ids.insert(d.id).second) << d.id << " declared twice";
  // A tab's block holds its height tween after the button words (66 to 72).
  for (const HandlerDecl& d : check.decls)
    if (d.id == kTabs[0]) EXPECT_GE(d.stateBytes, 73u * 4);
}

// ---- The block from its own tables ---------------------------------------------------------
// The pop-up's root over the canvas holds the scaled body 28014; every button a touch area whose
// spring's transform holds its face, frames and label. A tab holds its selected mark (+1, over
// the selected frames +4, +5), its face, its unselected mark (+7, over +8, +9) and its title.
constexpr int32_t kHolder = 28012;
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText, kTouch = kObjTouch,
                  kFaceType = kObjMaterial;
const blockfix::TableShape kSingleShapes[] = {
    {28013, kTouch, -1, {0, 0, 1600, 1600}},
    {28014, kXform, 28013},
    {28017, kImage, 28014, {200, 100, 1200, 1400}},
    {28018, kImage, 28017},
    {28019, kImage, 28017},
    {28020, kText, 28014, {300, 130, 600, 60}},
    {28022, kTouch, 28014, {300, 200, 500, 80}},
    {28023, kXform, 28022},
    {28024, kFaceType, 28023},
    {28026, kText, 28023, {320, 210, 400, 60}},
    {28037, kTouch, 28014, {220, 300, 60, 60}},
    {28038, kXform, 28037},
    {28039, kImage, 28038, {220, 300, 60, 60}},
    {28042, kTouch, 28014, {200, 400, 1200, 200}},
    {28079, kImage, 28042},
    {28080, kImage, 28042},
    {28081, kImage, 28014, {200, 600, 1200, 800}},
    {28082, kImage, 28081},
    {28083, kImage, 28081},
    {28085, kImage, 28081, {220, 620, 1160, 700}},
    {28086, kXform, 28081},
    {28087, kText, 28014, {300, 560, 400, 40}},
    {28088, kXform, 28014},
};
const blockfix::TableShape kCloseShapes[] = {
    {0, kTouch, -1, {1300, 120, 100, 100}, false, 0, 0, 28014},
    {1, kXform, 0},
    {2, kFaceType, 1},
    {4, kImage, 1},
    {5, kImage, 1},
    {6, kImage, 1},
};
const blockfix::TableShape kTabShapes[] = {
    {0, kTouch, -1, {220, 420, 360, 128}, false, 400, 0, kScorecardTabGroup},
    {1, kNode, 0},
    {4, kImage, 1},
    {5, kImage, 1},
    {6, kFaceType, 0},
    {7, kNode, 0},
    {8, kImage, 7},
    {9, kImage, 7},
    {10, kText, 0},
};
const blockfix::TableShape kShareShapes[] = {
    {0, kTouch, -1, {600, 1420, 420, 90}, false, 0, 0, 28088},
    {1, kXform, 0},
    {2, kFaceType, 1},
    {4, kImage, 1},
    {5, kImage, 1},
    {6, kImage, 1},
    {7, kText, 1},
};

blockfix::TableBlock ScorecardBlock() {
  std::span<const TplTable> tables = MenuScorecardTables();
  EXPECT_EQ(tables.size(), 4u);
  std::vector<blockfix::ShapedTable> shaped;
  for (const TplTable& t : tables) {
    std::span<const blockfix::TableShape> shapes = kSingleShapes;
    if (t.group.base == kScorecardClose) shapes = kCloseShapes;
    else if (t.group.base == kScorecardTabBase) shapes = kTabShapes;
    else if (t.group.base == kScorecardShare) shapes = kShareShapes;
    shaped.push_back({&t, shapes});
  }
  blockfix::TableBlock block;
  EXPECT_TRUE(blockfix::FromTables(shaped, kHolder, &block));
  return block;
}

uint32_t Word(int32_t id, uint32_t offset) { return tvObj_Field<uint32_t>(tvGui_Object(id), offset); }
float Field(int32_t id, uint32_t offset) { return tvObj_Field<float>(tvGui_Object(id), offset); }
constexpr uint32_t kColour0 = 108, kStyle0 = 176, kTextColour0 = 192;

TEST(Scorecard, BlockRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  blockfix::TableBlock block = ScorecardBlock();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  EXPECT_EQ(driver.Tops(), std::vector<int32_t>{kHolder});
  EXPECT_EQ(blockfix::DefaultsDiffer(block.decls), "");
  driver.Create();

  std::map<int32_t, int> clicks;
  const std::vector<int32_t> pushes = {kScorecardClanButton, kScorecardClose, kScorecardProfile, kScorecardShare,
                                       kTabs[0], kTabs[1], kTabs[2]};
  driver.SetBetween([&] {
    for (int32_t b : pushes) clicks[b] += Driver::Words(b)[kBtnClicked];
    for (int32_t g : {kScorecardRoot, kScorecardTabGroup}) clicks[g] += Driver::Words(g)[kBtnClicked];
  });
  std::map<int32_t, int> taps;
  while (driver.FrameCount() < blockfix::kTapRoundFrames)
    for (int32_t b : pushes) driver.Tap(b), ++taps[b];
  for (int32_t b : pushes) EXPECT_EQ(clicks[b], taps[b]) << b;
  EXPECT_EQ(clicks[kScorecardRoot] + clicks[kScorecardTabGroup], 0) << "the groups never click";
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
  EXPECT_FALSE(log.Contains("button runtime"));
  EXPECT_FALSE(log.Contains("skip"));
  EXPECT_EQ(driver.ResetFromScribbled(block.decls), "") << "the reset restores every default";
}

// The state selects a part's tab through the group, as it does on entering and on a click: the
// selected tab grows 128 -> 160 over 0.25 s and shows the lit frames and the selected title
// colours, the others stay 128 with the unlit frames. A tab marked changed stands at its end
// height in that frame.
TEST(Scorecard, TheGroupsSelectionGrowsAndLightsOneTab) {
  testkit::ErrorCapture errors;
  blockfix::TableBlock block = ScorecardBlock();
  Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  driver.Create();
  driver.Frames(2);
  for (int32_t tab : kTabs) EXPECT_EQ(tvPlace_Height(tab), 128.0f) << tab;

  auto shows = [&](int32_t selected) {
    for (int32_t tab : kTabs) {
      SCOPED_TRACE(tab);
      const bool on = tab == selected;
      EXPECT_EQ(tvObj_IsShown(tab + 1), on ? 1.0f : 0.0f);
      EXPECT_EQ(tvObj_IsShown(tab + 7), on ? 0.0f : 1.0f);
      EXPECT_EQ(Word(tab + 10, kTextColour0), blockfix::PrototypeTextColour(on ? 224 : 225, 0));
    }
  };
  // The frames under each mark carry their own looks whichever is shown.
  const struct {
    int32_t offset, colours, style;
  } frames[] = {{4, 184, 93}, {5, 168, 94}, {8, 185, 95}, {9, 172, 96}};
  for (const auto& f : frames) {
    EXPECT_EQ(Word(kTabs[1] + f.offset, kColour0), blockfix::PrototypeColour(f.colours, 0)) << f.offset;
    EXPECT_EQ(Field(kTabs[1] + f.offset, kStyle0), blockfix::PrototypeStyleWord(f.style, 0)) << f.offset;
  }

  int32_t select = -1;
  driver.SetBetween([&] {
    if (select >= 0) tvButton_SetGroupSelection(kScorecardTabGroup, select);
    select = -1;
  });
  select = 1;
  driver.Frame();  // selected: the tween starts opening
  float last = tvPlace_Height(kTabs[1]);
  for (int32_t f = 0; f < 14; ++f) {  // 14 of the 15 ticks of 0.25 s
    driver.Frame();
    const float h = tvPlace_Height(kTabs[1]);
    EXPECT_GT(h, last) << "frame " << f;
    last = h;
  }
  EXPECT_LT(last, 160.0f) << "not yet 0.25 s";
  driver.Frames(2);
  EXPECT_EQ(tvPlace_Height(kTabs[1]), 160.0f);
  EXPECT_EQ(tvPlace_Height(kTabs[0]), 128.0f);
  EXPECT_EQ(tvPlace_Height(kTabs[2]), 128.0f);
  shows(kTabs[1]);

  // The next part: the old tab shrinks back, the new one is marked changed and jumps.
  driver.SetBetween([&] {
    if (select < 0) return;
    tvButton_SetGroupSelection(kScorecardTabGroup, select);
    Driver::Words(kTabs[select])[kBtnChanged] = 1;
    select = -1;
  });
  select = 2;
  driver.Frame();
  EXPECT_EQ(tvPlace_Height(kTabs[2]), 160.0f) << "marked changed: at its end height at once";
  driver.Frames(20);
  EXPECT_EQ(tvPlace_Height(kTabs[1]), 128.0f);
  EXPECT_EQ(tvPlace_Height(kTabs[2]), 160.0f);
  shows(kTabs[2]);
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

}  // namespace
