// The home layer (7369-7841): the catalogue's rows with identical slot copies, the won box
// slot records after a reset, the shaped layer under touches, the pager under touches, 7668's derived height, the sweeps, the debug button's
// gate and the home texts through the checked formatter.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "blockfix/tapround.h"

#include "engine/handler.h"
#include "engine/settings.h"
#include "game/data/globalvalues.h"
#include "guiwriter/guiwriter.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scroll.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/social/social.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;

constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kTouch = 5, kClip = 6;

std::vector<int32_t> Bases(int32_t base, int32_t stride, int32_t count) {
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < count; ++k) ids.push_back(base + stride * k);
  return ids;
}

// ---- Conformance over every range ------------------------------------------------------
const TplScroll kExpPager{TplScrollKind::kKineticX, false, 5000.0f, 150.0f, 7758, 500.0f};
const TplElement kExpBarShine = tplform::Fitted(TplFit::kRect, TplRef::kGreatGrandparent, 6, 6, -12, -2,
                                                TplGate::kStandard, TplHeight::kHalfReference);
const TplMotion kExpSweep{TplMotionKind::kCycleSweep, 0, 0, 1.0f, 1.0f, 1.5f, 8.0f};
const TplMotion kExpClockSweep{TplMotionKind::kCycleSweep, 1118, 115, 1.0f, 0.5f, 1.5f, 8.0f};
const TplButton kExpPushSound{2433, 2449}, kExpGroup{2429};
const TplElement kExpCounted = tplform::Styled(-1, 221);

struct RangeCase {
  const char* name;
  int32_t first, last;
  size_t handlers;
  std::vector<blockfix::CopyGroup> groups;
  std::vector<blockfix::Form> forms;
  std::set<int32_t> records;
};

TEST(HomeLayer, InstallsItsHandlersOnceWithIdenticalSlotCopies) {
  testkit::LogCapture log;
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused")) << "no table of the catalogue refused";
  std::vector<int32_t> slots = Bases(kWonBoxSlotBase, kWonBoxSlotStride, kWonBoxSlots);
  using blockfix::Expect;
  const RangeCase cases[] = {
      {"home layer", 7369, 7841, 72 + 25 * 4, {{"won box slots", slots, 47}},
       {Expect("pager", TplKind::kScroll, &kExpPager, {7757}),
        Expect("bar shine", TplKind::kElement, &kExpBarShine, {7668}),
        Expect("sweep", TplKind::kMotion, &kExpSweep, {7633}),
        Expect("home clock sweeps", TplKind::kMotion, &kExpClockSweep, {7823, 7827}),
        Expect("counted text", TplKind::kElement, &kExpCounted, {7597, 7402 + 38, 7449 + 38, 7496 + 38, 7543 + 38}),
        Expect("slot buttons", TplKind::kButton, &kExpPushSound, {7404, 7451, 7498, 7545, 7646, 7686, 7745}),
        Expect("containers", TplKind::kButton, &kExpGroup, {7369, 7380, 7391, 7394, 7401, 7598, 7758})},
       std::set<int32_t>(slots.begin(), slots.end())},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, c.first, c.last);
    blockfix::Catalogue catalogue{c.forms, c.groups};
    for (blockfix::Form& f : catalogue.forms) f.count = static_cast<int32_t>(f.ids.size());
    blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
    EXPECT_TRUE(report.Passed()) << report.Text();
    size_t handlers = 0;
    std::set<int32_t> ids;
    for (const HandlerDecl& d : decls) {
      EXPECT_TRUE(ids.insert(d.id).second) << d.id << " twice";
      if (d.fn) ++handlers;
      else EXPECT_TRUE(c.records.count(d.id)) << d.id << " declared without a handler";
    }
    EXPECT_EQ(handlers, c.handlers);
  }
  // The debug menu button is a push button whose template the gate wraps.
  std::vector<HandlerDecl> debug = blockfix::DeclsIn(all, kHomeDebugButton, kHomeDebugButton);
  ASSERT_EQ(debug.size(), 1u);
  EXPECT_EQ(debug[0].fn, HomeDebugButton);
  EXPECT_EQ(debug[0].params, &tplform::kPush);
}

// ---- Shaped screens under touches --------------------------------------------------------
std::string SlotsDiffer() {
  // Record word -> slot offset, as the slot table gives them.
  const std::pair<int32_t, int32_t> parts[] = {{3, 2},   {4, 6},   {5, 24},  {6, 7},   {7, 11},
                                               {8, 15},  {9, 26},  {10, 31}, {11, 39}, {12, 20},
                                               {13, 22}, {14, 19}, {15, 21}, {16, 12}, {17, 44},
                                               {18, 17}, {19, 18}, {20, 10}, {21, 38}, {22, 42}};
  for (int32_t k = 0; k < kWonBoxSlots; ++k) {
    int32_t root = kWonBoxSlotBase + kWonBoxSlotStride * k;
    const int32_t* r = Driver::Words(root);
    if (!r || tvHandler_StateWords(root) != kWonBoxSlotWords) return "no slot record at " + std::to_string(root);
    std::vector<int32_t> want(kWonBoxSlotWords, 0);
    for (auto [word, offset] : parts) want[static_cast<size_t>(word)] = root + offset;
    if (std::vector<int32_t>(r, r + kWonBoxSlotWords) != want) return "slot record " + std::to_string(k);
  }
  return "";
}

TEST(HomeLayer, RunsAHundredFramesOfTouchesAndResetsEveryRecord) {
  struct ScreenCase {
    const char* name;
    std::span<const TplBlock> blocks;
    int32_t first;
  };
  const ScreenCase cases[] = {
      {"home layer", SocialBlocks(), kHomeLayerRoot},
  };
  tvSettings.debugFlag = 1;
  tvGlobalValue_Set(55, 1);
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TplBlock> one;
    for (const TplBlock& b : c.blocks)
      if (b.first == c.first) one.push_back(b);
    ASSERT_EQ(one.size(), 1u);
    const int32_t holders[] = {3000};
    blockfix::ShapedBlocks s = blockfix::ShapeBlocks(one, holders);
    EXPECT_EQ(s.refused, 0);
    Driver driver;
    const blockfix::TapRound round = blockfix::RunTapRound(driver, s, holders[0], blockfix::TapRoundDrag{-200, 0});
    ASSERT_TRUE(round.loaded);
    EXPECT_EQ(round.defaults, "");
    EXPECT_TRUE(round.errors.empty()) << testing::PrintToString(round.errors);
    EXPECT_FALSE(round.Logged("button runtime"));
    EXPECT_EQ(round.reset, "") << "the reset restores every default";
    if (c.first == kHomeLayerRoot) {
      EXPECT_EQ(SlotsDiffer(), "");
    }
  }
  tvSettings.debugFlag = 0;
  tvGlobalValue_Clear();
}

// ---- The pager ----------------------------------------------------------------------------
// Root 7369 over the canvas; the swipe area 7756 (1,000 x 600) holding the pager 7757 (a
// transform) and the page strip 7758; three pages (transforms) each with a button as first
// child; the home state 1118 as a plain block whose clock the sweeps read.
constexpr int32_t kPages[] = {7760, 7762, 7764};
const TplRow kPageButtonRow{0, TplKind::kButton, &tplform::kPush, tplform::kButtonWords};

struct PagerFixture {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};

std::vector<HandlerDecl> HomeDecls(const std::set<int32_t>& ids) {
  std::vector<HandlerDecl> all, out;
  for (const TplTable& t : SocialHomeTables()) tvTpl_BuildDecls(t, all);
  for (const HandlerDecl& d : all)
    if (ids.count(d.id)) out.push_back(d);
  return out;
}

PagerFixture Pager(int32_t pages) {
  PagerFixture f;
  f.rows = {{7369, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
            {7756, kTouch, 7369, Role::kButton, {0, 0, 1000, 600}},
            {7757, kXform, 7756, Role::kElement},
            {7758, kTouch, 7757, Role::kButton, {0, 0, 5000, 600}}};
  f.decls = HomeDecls({7369, 7756, 7757, 7758});
  std::vector<int32_t> buttons;
  for (int32_t i = 0; i < pages; ++i) {
    f.rows.push_back({kPages[i] - 1, kXform, 7758, Role::kPlain});
    f.rows.push_back({kPages[i], kTouch, kPages[i] - 1, Role::kButton, {100, 100, 300, 300}});
    buttons.push_back(kPages[i]);
  }
  const TplTable pagesTable{"pages", {0, 0, 0, buttons.data(), pages}, &kPageButtonRow, 1};
  EXPECT_TRUE(tvTpl_BuildDecls(pagesTable, f.decls));
  return f;
}

float Shown() {
  const GuiObject* o = tvGui_Object(kHomePager);
  return o ? tvObj_Field<float>(o, objfield::kXformPosition) : NAN;
}
float Velocity() { return Driver::Float(kHomePager, 3 + 18); }
int32_t Locked() { return Driver::Words(kHomeSwipeArea)[kBtnChildrenDisabled]; }
// Frames until the strip rests (or the limit).
void Settle(Driver& d, int32_t limit = 600) {
  for (int32_t i = 0; i < limit; ++i) {
    float before = Shown();
    d.Frame();
    if (Shown() == before && Velocity() == 0 && Driver::Float(kHomePager, 3 + 3) == 0) return;
  }
}

TEST(HomeLayer, ThePagerDragsFlingsAndLandsOnPages) {
  testkit::ErrorCapture errors;
  PagerFixture f = Pager(3);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
  d.Create();
  d.Frames(2);
  // Viewport from the swipe area, content and page widths written, pages laid out.
  EXPECT_EQ(Driver::Float(kHomePager, 3 + 6), 1000.0f);
  EXPECT_EQ(Driver::Float(kHomePager, 3 + 9), 5000.0f);
  EXPECT_EQ(Driver::Float(kHomePager, 3 + 12), 500.0f);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(kPages[i] - 1), objfield::kXformPosition), 500.0f * i);
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(kPages[i]), 76), 250.0f);
  }

  // Under 12 units: no drag, the page's button clicks.
  int32_t clicks = 0;
  d.SetBetween([&] { clicks += Driver::Words(kPages[0])[kBtnClicked] == 1; });
  float x, y;
  Driver::WorldCentre(kPages[0], &x, &y);
  d.Down(x, y);
  d.Frame();
  d.Move(x - 10, y);
  d.Frame();
  EXPECT_EQ(Locked(), 0);
  d.Up();
  d.Frame();
  EXPECT_EQ(clicks, 1);
  Settle(d);
  EXPECT_NEAR(Shown(), 0.0f, 0.1f);

  // A drag locks the pages' buttons and sets word 53; slow release lands on the nearest page.
  clicks = 0;
  d.Down(x, y);
  d.Frame();
  bool lockedWhileDragging = true;
  for (int32_t i = 1; i <= 30; ++i) {
    d.Move(x - 10.0f * i, y);
    d.Frame();
    if (i > 2) lockedWhileDragging = lockedWhileDragging && Locked() == 1;
  }
  EXPECT_TRUE(lockedWhileDragging);
  d.Frame();  // held still: the release is slow
  d.Up();
  d.Frame();
  EXPECT_EQ(Locked(), 0);
  EXPECT_EQ(clicks, 0) << "a dragged page's button does not click";
  Settle(d);
  EXPECT_NEAR(Shown(), -500.0f, 0.01f) << "-300 rounds to the page at -500";

  // A fling goes at least one page on, and rests on a page.
  d.Drag(7756, -150, 0, 2);
  Settle(d);
  EXPECT_LE(Shown(), -999.99f);
  EXPECT_NEAR(std::remainder(Shown(), 500.0f), 0.0f, 0.01f);

  // Fewer than ten pages: flings still reach viewport width - 5,000 and stop there.
  for (int32_t i = 0; i < 12; ++i) {
    d.Drag(7756, -300, 0, 2);
    Settle(d);
  }
  EXPECT_EQ(Shown(), 1000.0f - 5000.0f);

  // A new touch stops a fling at once.
  d.Drag(7756, 300, 0, 2);
  d.Frames(3);
  float moving = Shown();
  Driver::WorldCentre(7756, &x, &y);
  d.Down(x, y);
  d.Frames(2);
  float held = Shown();
  d.Frames(5);
  EXPECT_NE(moving, -4000.0f);
  EXPECT_EQ(Shown(), held) << "the touch holds the strip";
  d.Up();
  Settle(d);

  // Word 10 of the swipe area stops the motion.
  d.Drag(7756, 300, 0, 2);
  d.Frame();
  d.SetBetween([] { Driver::Words(kHomeSwipeArea)[kBtnChanged] = 1; });
  d.Frame();
  d.SetBetween(nullptr);
  EXPECT_EQ(Velocity(), 0.0f) << "the changed swipe area stops the strip";
  EXPECT_EQ(Driver::Float(kHomePager, 3 + 3), 0.0f) << "at rest";
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

TEST(HomeLayer, PullingTheFirstPageAThousandShowsFiveHundredAndSpringsBack) {
  PagerFixture f = Pager(3);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(f.rows, f.decls));
  d.Create();
  d.Frames(2);
  float x, y;
  Driver::WorldCentre(7756, &x, &y);
  d.Down(x - 400, y);
  d.Frame();
  for (int32_t i = 1; i <= 20; ++i) {
    d.Move(x - 400 + 50.0f * i, y);
    d.Frame();
  }
  d.Frames(2);
  EXPECT_NEAR(Shown(), 500.0f, 1.0f);
  d.Up();
  Settle(d);
  EXPECT_NEAR(Shown(), 0.0f, 0.1f) << "sprung back within 0.1";
}

// ---- 7668, the sweeps ---------------------------------------------------------------------
constexpr uint32_t kUvTop = 132, kRectY = 72, kRectH = 80;

TEST(HomeLayer, BarShineUnderA35HighGreatGrandparentGetsMinus19) {
  // The pin chest button 7646 owns the bar: frame 7663 (35 high), fill 7665, clip 7666, 7668.
  std::vector<ObjectRow> rows = {{7369, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                 {7646, kTouch, 7369, Role::kButton, {100, 100, 400, 200}},
                                 {7663, kImage, 7646, Role::kPlain, {120, 150, 300, 35}},
                                 {7665, kImage, 7663, Role::kPlain, {120, 150, 100, 35}},
                                 {7666, kClip, 7665, Role::kElement},
                                 {7668, kImage, 7666, Role::kElement}};
  std::vector<HandlerDecl> decls = HomeDecls({7369, 7646, 7666, 7668});
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  d.Create();
  d.Frames(2);
  const GuiObject* o = tvGui_Object(7668);
  EXPECT_EQ(tvObj_Field<float>(o, kRectH), 35.0f - 19.0f);
  EXPECT_EQ(tvObj_Field<float>(o, kRectY), 156.0f);
}

TEST(HomeLayer, SweepsRunInTheirWindowAndTheHomeSweepsTogether) {
  // 7633 under 7632 under an image; 7823 and 7827 likewise; 1118 holds the home clock.
  std::vector<ObjectRow> rows = {{1118, kNode, 0, Role::kPlain},
                                 {7369, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                 {7631, kImage, 7369, Role::kPlain, {0, 0, 100, 100}},
                                 {7632, kImage, 7631, Role::kElement},
                                 {7633, kImage, 7632, Role::kElement},
                                 {7821, kImage, 7369, Role::kPlain, {0, 0, 100, 100}},
                                 {7822, kImage, 7821, Role::kElement},
                                 {7823, kImage, 7822, Role::kElement},
                                 {7825, kImage, 7369, Role::kPlain, {0, 0, 100, 100}},
                                 {7826, kImage, 7825, Role::kElement},
                                 {7827, kImage, 7826, Role::kElement}};
  std::vector<HandlerDecl> decls = HomeDecls({7369, 7632, 7633, 7822, 7823, 7826, 7827});
  decls.push_back({kHomeStateId, nullptr, nullptr, 117 * 4});
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  // The home state's least clock: advanced by the frame time, wrapping at 8 s.
  d.SetBetween([&] {
    float* w = reinterpret_cast<float*>(Driver::Words(kHomeStateId));
    w[kHomeClockWord + 1] = 8.0f;
    w[kHomeClockWord] = std::fmod(w[kHomeClockWord] + d.FrameTime(), 8.0f);
  });
  d.Create();
  auto top = [](int32_t id) { return tvObj_Field<float>(tvGui_Object(id), kUvTop); };
  float sweepAt[3] = {NAN, NAN, NAN};  // 7633 at 0.9 s, 1.75 s, 2.6 s
  bool together = true, homeInWindow = false;
  for (int32_t i = 1; i <= 60 * 10; ++i) {
    d.Frame();
    float t = i / 60.0f;
    together = together && top(7823) == top(7827);
    if (std::fabs(t - 0.9f) < 0.5f / 60) sweepAt[0] = top(7633);
    if (std::fabs(t - 1.75f) < 0.5f / 60) sweepAt[1] = top(7633);
    if (std::fabs(t - 2.6f) < 0.5f / 60) sweepAt[2] = top(7633);
    if (std::fabs(t - 1.25f) < 0.5f / 60) homeInWindow = top(7823) > 0.4f && top(7823) < 0.6f;
  }
  EXPECT_EQ(sweepAt[0], 0.0f);
  EXPECT_NEAR(sweepAt[1], 0.5f, 0.03f);
  EXPECT_EQ(sweepAt[2], 1.0f);
  EXPECT_TRUE(together);
  EXPECT_TRUE(homeInWindow) << "the home sweeps run from 0.5 s to 2.0 s of the home clock";
}

// ---- The debug button and the home texts ------------------------------------------------
TEST(HomeLayer, DebugButtonShowsOnlyInDebugBuildsWithGlobal55) {
  std::vector<ObjectRow> rows = {{7369, kTouch, 0, Role::kButton, {0, 0, 2048, 1536}},
                                 {7628, kTouch, 7369, Role::kButton, {100, 100, 200, 100}}};
  std::vector<HandlerDecl> decls = HomeDecls({7369, 7628});
  struct Case {
    float debug, global55;
    bool shown;
  };
  for (Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}, Case{0, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.debug << " " << c.global55);
    tvSettings.debugFlag = c.debug;
    tvGlobalValue_Set(55, c.global55);
    Driver d;
    ASSERT_TRUE(d.LoadBlock(rows, decls));
    d.Create();
    int32_t clicks = 0;
    d.SetBetween([&] { clicks += Driver::Words(7628)[kBtnClicked] == 1; });
    d.Tap(7628, 2);
    EXPECT_EQ(tvObj_IsShown(7628) != 0, c.shown);
    EXPECT_EQ(Home_DebugMenuAllowed(), c.shown);
    EXPECT_EQ(clicks, c.shown ? 1 : 0);
  }
  tvSettings.debugFlag = 0;
  tvGlobalValue_Clear();
}

TEST(HomeLayer, HomeTextsGoThroughTheCheckedFormatter) {
  testkit::LogCapture log;
  char out[128];
  struct Case {
    int32_t (*format)(std::span<char>);
    const char* want;
  };
  const Case cases[] = {
      {[](std::span<char> o) { return Home_FormatTimeText(o, "Ready in %s", "2h 5m"); }, "Ready in 2h 5m"},
      {[](std::span<char> o) { return Home_FormatTimeText(o, "Ready in %d%n", "2h"); }, "Ready in %d%n"},
      {[](std::span<char> o) { return Home_FormatPinHint(o, "Collect %i more of %i pins", 3, 10); },
       "Collect 3 more of 10 pins"},
      {[](std::span<char> o) { return Home_FormatPinHint(o, "Collect %s more", 3, 10); }, "Collect %s more"},
      {[](std::span<char> o) { return Home_FormatClansOpen(o, "Clans open in %s", "Silver"); }, "Clans open in Silver"},
      {[](std::span<char> o) { return Home_FormatClansOpen(o, "Clans open %s %s", "Silver"); }, "Clans open %s %s"},
  };
  for (const Case& c : cases) {
    c.format(std::span<char>(out));
    EXPECT_STREQ(out, c.want);
  }
}

// The sample definition's home layer under the game's catalogue: every handler finds an
// object of its template's type (no runtime error, no skipped step), taps on the slots and
// the large button click, and a drag on the swipe area lands the pager on the next page.
TEST(HomeLayer, SampleLayerRunsUnderTheGameCatalogue) {
  namespace hl = guiwriter::homelayer;
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  const std::vector<uint8_t> gui = guiwriter::SampleScreen().Build();
  Driver d;
  ASSERT_TRUE(d.Load(gui, GameCatalogue_Build({}), {hl::kLayerRoot}));
  for (int32_t id : {hl::kMenusRoot, hl::kMenuContainer, hl::kHomeMenuContainer, hl::kHomeContainer})
    tvObj_Show(id, 1.0f);
  // The front end's screens share the layer root after the home layer: hidden, as their
  // states keep them until shown.
  const GuiObject* root = tvGui_Object(hl::kLayerRoot);
  ASSERT_NE(root, nullptr);
  for (int32_t c = root->firstChild; c > 0; c = tvGui_Object(c)->nextSibling)
    if (c > hl::kLastId) tvObj_Show(c, 0.0f);
  d.Create();
  d.Frames(2);
  const std::vector<int32_t> buttons = {7404, 7451, 7498, 7545, hl::kLargeButton};
  int32_t clicks = 0;
  d.SetBetween([&] {
    for (int32_t b : buttons) clicks += Driver::Words(b)[kBtnClicked];
  });
  for (int32_t b : buttons) d.Tap(b, 2);
  EXPECT_EQ(clicks, static_cast<int32_t>(buttons.size())) << "every tap clicks";
  EXPECT_EQ(Driver::Float(kHomePager, 3 + 6), 500.0f) << "the viewport is the swipe area's width";
  d.Drag(kHomeSwipeArea, -300, 0, 60);  // a slow release: the nearest page
  Settle(d);
  EXPECT_NEAR(Shown(), -500.0f, 0.01f);
  // The screens after the home layer, built without their states, meet sample objects of
  // other types (not-an-image, 14) at creation; nothing else may fail.
  for (auto code : errors.Codes()) EXPECT_EQ(static_cast<int32_t>(code), 14) << "runtime error " << errors.Last();
  // The screens' objects have blocks only where their screens declare them: the home
  // layer's own must all run.
  for (const std::string& line : log.Lines()) {
    const size_t at = line.find("button runtime: object ");
    if (at == std::string::npos) continue;
    const int32_t id = std::atoi(line.c_str() + at + 23);
    EXPECT_TRUE(id > hl::kLastId || id == 7808) << line;  // 7808: an unplaced text, no block
  }
  EXPECT_FALSE(log.Contains("skip"));
}

}  // namespace
