// The start-up layer block (37915-38101): its rows as the description gives them, the
// test account rows identical per offset, the loading bar's percentage, clip and frame
// following the bar only when it changed or their parent was shown, the press highlight,
// the debug-only rows, and the block run from its own tables with touches.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"
#include "blockfix/minigui.h"

#include "engine/handler.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFirst = 37915, kLast = 38101, kHolder = 37896;
// Listed one by one because the step is not constant: a plain row takes 6 ids, and the four
// shifted ones take 7.
constexpr int32_t kRows[] = {37918, 37924, 37930, 37937, 37944, 37951, 37958, 37964, 37970, 37976, 37982,
                             37988, 37994, 38000, 38006, 38012, 38018, 38024, 38030, 38036, 38042};
// Two different frames: kBarFrame belongs to the bar itself, while kFrame is fitted round it and
// hangs under the clip.
constexpr int32_t kBar = 38064, kBarFrame = 38065, kBarFill = 38067, kClip = 38068, kFrame = 38069, kPercent = 38071;
// The bar's row and object 2497 are both given this code, which is how the percentage finds its
// bar. The two must stay equal.
constexpr int16_t kBarClassCode = 77;

// These four rows have an extra node without a handler between the button and its spring, so what
// follows lies one id further on.
bool Shifted(int32_t b) { return b == 37930 || b == 37937 || b == 37944 || b == 37951; }
// Row 37918 has its spring at 37919, and the shifted row 37930 at 37932.
int32_t Spring(int32_t b) { return b + (Shifted(b) ? 2 : 1); }

// Null stands for an id without a handler; some checks below expect just that.
const HandlerDecl* DeclAt(const std::vector<HandlerDecl>& decls, int32_t id) {
  auto it = std::find_if(decls.begin(), decls.end(), [id](const HandlerDecl& d) { return d.id == id; });
  return it == decls.end() ? nullptr : &*it;
}

TEST(Startup, CatalogueHoldsOneHandlerAnIdAndRowsIdenticalPerOffset) {
  std::vector<HandlerDecl> all(GameCatalogue_Build({}).begin(), GameCatalogue_Build({}).end());
  // Counted over the whole catalogue and not just this block, so an id claimed again by another
  // block is found too.
  std::map<int32_t, int> seen;
  for (const HandlerDecl& d : all) ++seen[d.id];
  for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << "id " << id << " declared twice";
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(all, kFirst, kLast);

  // The root is the library's passive button now, no stand-in block.
  const HandlerDecl* root = DeclAt(decls, kFirst);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->fn, tvTpl_Function(TplKind::kButton, &tplform::kGroup));
  EXPECT_EQ(static_cast<const TplButton*>(root->params)->behaviour, 2429);
  EXPECT_EQ(root->stateBytes, 66u * 4);

  // The 21 rows: button, spring, frame, highlight, label, the same handlers at every row.
  const int32_t members[] = {0, 1, 2, 3, 4};
  // Numbers the parts of a row, not id offsets; the lambda turns them into ids.
  for (int32_t m : members) {
    // Part 0 is the button and the others count on from the spring. Part 3, the highlight, is
    // 37921 in row 37918 but 37934 in the shifted row 37930.
    auto idOf = [m](int32_t b) { return m == 0 ? b : Spring(b) + m - 1; };
    const HandlerDecl* first = DeclAt(decls, idOf(kRows[0]));
    ASSERT_NE(first, nullptr) << m;
    for (int32_t b : kRows) {
      const HandlerDecl* d = DeclAt(decls, idOf(b));
      ASSERT_NE(d, nullptr) << idOf(b);
      EXPECT_EQ(d->fn, first->fn) << idOf(b);
      // Compares addresses: the rows must share one record, which is stricter than having equal
      // contents.
      EXPECT_EQ(d->params, first->params) << idOf(b);
      EXPECT_EQ(d->stateBytes, first->stateBytes) << idOf(b);
    }
  }
  for (int32_t b : kRows) {
    if (Shifted(b)) EXPECT_EQ(DeclAt(decls, b + 1), nullptr) << b + 1 << " has no handler";
    EXPECT_EQ(DeclAt(decls, b - 1), nullptr) << "the row root " << b - 1 << " has none";
  }
  // Needs no null check, since the loop above has already asserted every part of the first row.
  const auto* button = static_cast<const TplButton*>(DeclAt(decls, kRows[0])->params);
  EXPECT_EQ(button->behaviour, 2433);
  EXPECT_TRUE(button->debugOnly);
  const auto* highlight = static_cast<const TplTween*>(DeclAt(decls, Spring(kRows[0]) + 2)->params);
  EXPECT_EQ(highlight->kind, TplTweenKind::kFadePressed);
  EXPECT_TRUE(highlight->fitToOwner);
  ASSERT_NE(tvTpl_FindName(231, "PressHighlight", ""), nullptr);

  // Bar and panel handlers; 21 x 5 rows, root, 6 bar rows, 10 panel rows, 9 labelled.
  EXPECT_EQ(DeclAt(decls, kClip)->fn, &StartupBarClip);
  // The three bar handlers are functions of their own, so they are checked by address and, after
  // that, by their names in the library.
  EXPECT_EQ(DeclAt(decls, kFrame)->fn, &StartupBarFrame);
  EXPECT_EQ(DeclAt(decls, kPercent)->fn, &StartupBarPercentage);
  for (const char* name : {"BarClip", "BarFrame", "BarPercentage"})
    EXPECT_NE(tvTpl_FindName(231, name, ""), nullptr) << name;
  // Comes to 131. Together with the checks by id it catches a handler that was added without being
  // described.
  EXPECT_EQ(decls.size(), 21u * 5 + 1 + 6 + 10 + 9);
  EXPECT_EQ(static_cast<const TplButton*>(DeclAt(decls, 38094)->params)->clickSound, 2449);
}

// The cases pin down the edges: 0.999 is cut to 99 and not rounded up to 100, values outside 0 to
// 1 are clamped, infinity gives 100 and a value that is no number gives 0.
TEST(Startup, PercentageTruncatesAndClampsTheBarValue) {
  struct Case {
    float value;
    int32_t percent;
  } cases[] = {{0.55f, 55}, {0.999f, 99}, {1.0f, 100}, {0.0f, 0}, {1.5f, 100}, {-0.2f, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 100}};
  for (const Case& c : cases) EXPECT_EQ(StartupBarPercent(c.value), c.percent) << c.value;
}

// The layer's tree: rows under the root, the bar (of the class the bar elements look
// for) with its frame, back, fill, clip, frame and percentage, and the panel.
constexpr uint8_t kNode = kObjNode, kXform = kObjTransform, kImage = kObjImage, kText = kObjText,
                  kTouch = kObjTouch, kFaceType = kObjMaterial, kClipType = kObjClip;
const blockfix::TableShape kRootShapes[] = {{kFirst, kTouch, -1, {0, 0, 1920, 1080}}};
// No parent within the unit, so kFirst at the end names the root as the outer parent. Rows are 40
// high and step by 45, which leaves 5 between neighbours.
const blockfix::TableShape kRowShapes[] = {
    {0, kTouch, -1, {100, 40, 400, 40}, false, 0, 45, kFirst},
    {1, kXform, 0},
    {2, kImage, 1},
    {3, kImage, 1},
    {4, kText, 1},
};
// Offset 1 is the extra node. The spring hangs directly under the button all the same, and the
// other parts under the spring at offset 2.
const blockfix::TableShape kShiftedRowShapes[] = {
    {0, kTouch, -1, {600, 40, 400, 40}, false, 0, 45, kFirst},
    {1, kNode, 0},
    {2, kXform, 0},
    {3, kImage, 2},
    {4, kImage, 2},
    {5, kText, 2},
};
// The parents matter to the run below: kFrame lies under kClip and kPercent under kBar, so showing
// the clip again concerns the frame alone. The fill starts with width 0 and gets its width from
// the bar's value.
const blockfix::TableShape kBarShapes[] = {
    {kBar, kImage, -1, {700, 1000, 400, 40}, false, 0, 0, kFirst, kBarClassCode},
    {kBarFrame, kImage, kBar, {700, 1000, 400, 40}},
    {38066, kImage, kBarFrame},
    {kBarFill, kImage, kBar, {700, 1000, 0, 40}},
    {kClip, kClipType, kBar},
    {kFrame, kImage, kClip},
    {kPercent, kText, kBar},
    {38073, kText, -1, {700, 900, 400, 40}, false, 0, 0, kFirst},
};
const blockfix::TableShape kPanelShapes[] = {
    {38074, kTouch, -1, {1200, 100, 600, 800}, false, 0, 0, kFirst},
    {38078, kImage, 38074},
    {38080, kText, 38074},
    {38094, kTouch, 38074, {1300, 700, 300, 80}},
    {38095, kXform, 38094},
    {38096, kFaceType, 38095},
    {38098, kImage, 38095},
    {38099, kImage, 38095},
    {38100, kImage, 38095},
    {38101, kText, 38095},
};
// Three handlers to a unit. The step of 120 puts the buttons at y 200, 320 and 440, clear of the
// panel's own button at 700.
const blockfix::TableShape kLabelledShapes[] = {
    {0, kTouch, -1, {1300, 200, 300, 80}, false, 0, 120, 38074},
    {1, kFaceType, 0},
    {2, kText, 0},
};

blockfix::TableBlock StartupBlock() {
  std::span<const TplTable> tables = DialogStartupTables();
  EXPECT_EQ(tables.size(), 6u);
  // Paired with the tables by position, so this list must keep the order in which
  // DialogStartupTables gives them.
  const std::span<const blockfix::TableShape> shapes[] = {kRootShapes, kRowShapes, kShiftedRowShapes,
                                                          kBarShapes, kPanelShapes, kLabelledShapes};
  std::vector<blockfix::ShapedTable> shaped;
  // Bounded by both lengths, so that a wrong number of tables is reported by the check above and
  // not read past the end.
  for (size_t k = 0; k < tables.size() && k < std::size(shapes); ++k) shaped.push_back({&tables[k], shapes[k]});
  blockfix::TableBlock block;
  EXPECT_TRUE(blockfix::FromTables(shaped, kHolder, &block));
  // Object 2497 gives the bar's class.
  block.rows.insert(block.rows.begin(), blockfix::ObjectRow{2497, kNode, 0, blockfix::Role::kPlain, {}, 1, 0, true,
                                                            0, 0, kBarClassCode});
  return block;
}

// The text is copied into a std::string before the DynString is freed, since the pointer from
// tvStr_Text leads into it.
std::string Text(int32_t id) {
  DynString s{};
  tvObj_GetTextStr(&s, id);
  std::string out = tvStr_Text(&s);
  tvStr_Free(&s);
  return out;
}
float Field(int32_t id, uint32_t offset) { return tvObj_Field<float>(tvGui_Object(id), offset); }
// Alpha is the top byte of the first colour word, from 0 to 255.
uint32_t Alpha(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), 108) >> 24; }
// State blocks are arrays of 32-bit integers, so the float's bits are stored unchanged in word 4;
// a plain assignment would turn 0.55 into 0.
void SetValue(float v) { blockfix::Driver::Words(kBar)[4] = std::bit_cast<int32_t>(v); }
constexpr uint32_t kRectX = 68;

class StartupBlockRun : public ::testing::Test {
 protected:
  // The flag is global. Clearing it here also covers a test that left early through a fatal check,
  // which would otherwise hand debug mode to the next one.
  void TearDown() override { tvSettings.debugFlag = 0; }
};

TEST_F(StartupBlockRun, BarShowsItsPercentageAndFollowsOnlyOnChangeOrAShownParent) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  tvSettings.debugFlag = 1;
  blockfix::TableBlock block = StartupBlock();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  EXPECT_EQ(driver.Tops(), std::vector<int32_t>{kHolder});
  // The bar's ProgressState and the highlights' fade after the reset.
  const int32_t* bar = blockfix::Driver::Words(kBar);
  EXPECT_EQ(bar[2], 1);
  EXPECT_EQ(std::bit_cast<float>(bar[3]), -1.0f);
  // Words 5 and 6 hold the ids of the bar's own frame and fill.
  EXPECT_EQ(bar[5], kBarFrame);
  EXPECT_EQ(bar[6], kBarFill);
  EXPECT_EQ(bar[7], 1);
  const int32_t* fade = blockfix::Driver::Words(Spring(kRows[0]) + 2);
  EXPECT_EQ(fade[2], 1);
  // The fade time in seconds, which the highlight test below counts down frame by frame.
  EXPECT_EQ(std::bit_cast<float>(fade[14]), 0.375f);
  driver.Create();
  // Checked after Create, as the state then holds the id of the bar that was found.
  EXPECT_EQ(blockfix::Driver::Words(kPercent)[3], kBar) << "the bar found by its class";

  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.5f, "50%"}, {0.55f, "55%"}, {0.999f, "99%"}, {1.0f, "100%"}};
  for (const Case& c : cases) {
    SetValue(c.value);
    driver.Frame();
    EXPECT_EQ(Text(kPercent), c.text) << c.value;
    // The bar's frame starts at x 700, and 700 - 6 = 694.
    EXPECT_EQ(Field(kFrame, kRectX), 694.0f) << "the frame round the bar's frame, 6 out";
  }

  // A value that is no number fills and reads as 0, once.
  SetValue(std::numeric_limits<float>::quiet_NaN());
  driver.Frame();
  EXPECT_EQ(Text(kPercent), "0%");
  EXPECT_EQ(Field(kBarFill, 76), 0.0f) << "the fill's width";
  driver.Frame();
  // A number that is not a number differs even from itself, so a plain comparison of old and new
  // value would report a change in every update. Word 7, the changed mark, must therefore fall to
  // 0 in the second frame.
  EXPECT_EQ(blockfix::Driver::Words(kBar)[7], 0) << "settled at 0, not changed every update";
  SetValue(1.0f);
  driver.Frame();
  // The full width of the bar.
  EXPECT_EQ(Field(kBarFill, 76), 400.0f);

  // Nothing changed: the frame and the text keep what they show.
  tvObj_SetField<float>(tvGui_Bytes(tvGui_Object(kFrame)), kRectX, 5.0f);
  // Like the 5 written into the frame, a marker that no update would produce, so any rewrite
  // shows.
  tvObj_SetTextC(kPercent, "x");
  driver.Frames(3);
  EXPECT_EQ(Field(kFrame, kRectX), 5.0f);
  EXPECT_EQ(Text(kPercent), "x");
  // The bar's value changes: both follow in that update.
  SetValue(0.65f);
  driver.Frame();
  EXPECT_EQ(Field(kFrame, kRectX), 694.0f);
  EXPECT_EQ(Text(kPercent), "65%");
  // The frame's parent shown again: the frame refits, the percentage (other parent) not.
  tvObj_SetField<float>(tvGui_Bytes(tvGui_Object(kFrame)), kRectX, 5.0f);
  tvObj_SetTextC(kPercent, "x");
  tvObj_Show(kClip, 0.0f);
  // Runs a frame while the clip is hidden; without it the clip would not be seen to become shown
  // again.
  driver.Frame();
  tvObj_Show(kClip, 1.0f);
  driver.Frame();
  EXPECT_EQ(Field(kFrame, kRectX), 694.0f);
  // The percentage hangs under the bar and not the clip, so its marker stays.
  EXPECT_EQ(Text(kPercent), "x");
  EXPECT_TRUE(errors.Codes().empty());
  EXPECT_FALSE(log.Contains("no ancestor"));
}

TEST_F(StartupBlockRun, HighlightShowsInThePressAndFadesOutAfterRelease) {
  tvSettings.debugFlag = 1;
  blockfix::TableBlock block = StartupBlock();
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
  driver.Create();
  driver.Frames(2);
  // One plain row and one shifted row, so that both layouts are tried.
  for (int32_t b : {kRows[0], kRows[3]}) {
    // Gives 37921 for the first row and 37941 for row 37937.
    const int32_t light = Spring(b) + 2;
    EXPECT_EQ(Alpha(light), 0u) << b;
    driver.Hold(b, 1);
    EXPECT_EQ(blockfix::Driver::Words(b)[kBtnPressed], 1) << b;
    EXPECT_EQ(Alpha(light), 255u) << b << ": full in the pressing update";
    driver.Up();
    float t = 0;
    uint32_t last = 255;
    // The small margin absorbs the rounding in the summed frame times, which could otherwise cost
    // one frame more than the fade has.
    while (t < 0.375f - 1e-4f) {
      driver.Frame();
      t += driver.FrameTime();
      // Less or equal, because the alpha is a whole number and may stay the same from one frame to
      // the next.
      EXPECT_LE(Alpha(light), last) << b;
      last = Alpha(light);
    }
    EXPECT_GT(t, 0.3f);
    driver.Frame();
    EXPECT_EQ(Alpha(light), 0u) << b << ": gone 0.375 s after release";
  }
}

TEST_F(StartupBlockRun, HundredFramesOfTouchesAndTheResetRestoresEveryBlock) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  // Runs the whole block twice, with the flag on and then off. Block and driver are made anew in
  // each pass, after the flag is set.
  for (float debug : {1.0f, 0.0f}) {
    tvSettings.debugFlag = debug;
    blockfix::TableBlock block = StartupBlock();
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(block.rows, block.decls));
    driver.Create();
    std::map<int32_t, int> clicks;
    // Three test rows, the third of them (37930) shifted, then the three labelled buttons and the
    // panel's own button.
    const std::vector<int32_t> buttons = {kRows[0], kRows[2], kRows[20], 38082, 38086, 38090, 38094};
    driver.SetBetween([&] {
      for (int32_t b : buttons) clicks[b] += blockfix::Driver::Words(b)[kBtnClicked];
    });
    for (int round = 0; driver.FrameCount() < 100; ++round) {
      for (int32_t b : buttons) driver.Tap(b);
      // Goes through 0.0, 0.1 and so on to 1.0 and starts again, so the bar elements have a change
      // to follow in every round.
      SetValue(static_cast<float>(round % 11) / 10.0f);
      driver.Frame();
    }
    for (int32_t b : buttons) {
      // The test rows lie below the bar's first id, 38064, and the panel's buttons above it.
      bool row = b < 38064;
      if (row && debug == 0) {
        EXPECT_EQ(clicks[b], 0) << b << ": no test row acts outside debug builds";
        EXPECT_EQ(tvObj_IsShown(b), 0.0f) << b;
      } else {
        EXPECT_GT(clicks[b], 0) << b;
      }
    }
    EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
    // Done in both passes, so the reset is also proved with the test rows hidden.
    EXPECT_EQ(driver.ResetFromScribbled(block.decls), "");
  }
  EXPECT_FALSE(log.Contains("button runtime"));
}

}  // namespace
