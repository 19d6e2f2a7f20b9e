// The colour, sizing and animation helpers of the screens and match states.
#include "game/data/colouranim.h"

#include "engine/handler.h"
#include "engine/maths.h"
#include "game/data/colourhelpers.h"
#include "game/data/globalvalues.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "gui/texdim.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Objects: 0 root, 1 node (root state), 2 image, 3 node with children 4, 5, 6; then
// nodes up to the handlers' slots.
constexpr int32_t kImage = 2, kParent = 3, kFirstChild = 4;

// Fixture for helpers that take handler state, global values and gui objects from engine-wide
// tables. Object ids are just the order of the Add calls, so kImage, kParent and kFirstChild hold
// only while that order is kept.
class ColourAnim : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    int32_t n = 0;
    const HandlerDecl* d = ColourAnim_Decls(&n);
    decls_.assign(d, d + n);
    decls_.push_back({kRootStateId, nullptr, nullptr, 4 * 4});
    tvHandler_RemoveTables();
    // The catalogue is given a bare pointer, so the vector is a member that outlives SetUp and
    // gains no entry after this call.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    g.Add(kObjNode, 0);
    g.Add(kObjImage, 0);
    g.Add(kObjNode, 0);
    for (int32_t i = 0; i < 3; ++i) g.Add(kObjNode, kParent);
    while (g.Count() <= kMapValueThroughGlobalCurveId) g.Add(kObjNode, 0);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    // Every texture is 200 x 100.
    tvGui_SetTextureSizeQuery([](float* out, int32_t) {
      out[0] = 200.0f, out[1] = 100.0f, out[2] = 0.0f;
    });
  }
  void TearDown() override {
    tvGui_SetTextureSizeQuery(nullptr);
    tvGlobalValue_Clear();
    tvGui_Unload();
    tvHandler_RemoveTables();
  }
  // State words are int32_t, so the float goes in by its bits; a plain assignment would cut 0.25
  // to 0.
  static void SetStepTime(float t) { tvHandler_StateById(kRootStateId)[kRootStepTime] = std::bit_cast<int32_t>(t); }
  std::vector<HandlerDecl> decls_;
};

// Some results worked out: from 0 to 10 at rate 0.01 the counter's step is 0.1, raised to 1. The
// spring returns the remaining distance, 1.05 - 1.0 = 0.05, so adding it lands on the target. Pure
// red turns grey at 0.299 x 255 = 76, or 0x4C, with its alpha of 0x80 kept.
TEST_F(ColourAnim, HelpersGiveTheirDocumentedResults) {
  // The bit index is y * width + x, so (3, 3) at width 4 is bit 15, the lowest bit of the second
  // byte.
  uint8_t bits[2] = {0x80, 0x01};  // bit 0 and bit 15 set, most significant first
  struct Case {
    const char* name;
    // A callable, not a value, because the cost cases read global values that are set only below
    // the table. Double holds each 32-bit colour and 2^39 exactly.
    std::function<double()> got;
    double want;
  } cases[] = {
      {"rarity 1 takes the plain look", [] { return GetRarityPrototypeA(1); }, 151},
      {"rarity 5", [] { return GetRarityPrototypeA(5); }, 163},
      {"rarity 6 takes the plain look", [] { return GetRarityPrototypeA(6); }, 151},
      {"rarity 3, look C", [] { return GetRarityPrototypeC(3); }, 159},
      {"counter 0 -> 10 at 0.01 moves the minimum", [] { return static_cast<double>(StepCounterTowards64(0, 10, 0.01f)); }, 1},
      {"counter 1,000 -> 0 at 0.5", [] { return static_cast<double>(StepCounterTowards64(1000, 0, 0.5f)); }, 500},
      {"counter past 32 bits", [] { return static_cast<double>(StepCounterTowards64(0, 1ull << 40, 0.5f)); }, 549755813888.0},
      {"counter rate past 1 stops on the target",
       [] { return static_cast<double>(StepCounterTowards64(10, 0, 3.0f)); }, 0},
      {"spring snaps onto the target", [] { return StepSpringVelocity(1.0f, 1.05f, 0.1f, 0.2f, 0.01f, 0.1f); }, 0.05f},
      {"cost 0", [] { return MapValueThroughGlobalCurve(0); }, 0},
      {"cost negative", [] { return MapValueThroughGlobalCurve(-5); }, 0},
      {"cost below 1 still 1", [] { return MapValueThroughGlobalCurve(1); }, 1},
      {"bitmap (0, 0) is the first byte's top bit", [&] { return TestBitmapBit(bits, 0, 0, 4, 4); }, 1},
      {"bitmap (1, 0)", [&] { return TestBitmapBit(bits, 1, 0, 4, 4); }, 0},
      {"bitmap (3, 3) is bit 15", [&] { return TestBitmapBit(bits, 3, 3, 4, 4); }, 1},
      {"bitmap outside the width", [&] { return TestBitmapBit(bits, 4, 0, 4, 4); }, 0},
      {"bitmap below the first row", [&] { return TestBitmapBit(bits, 0, -1, 4, 4); }, 0},
      {"log 2 of 8", [] { return IntLogBase(2, 8); }, 3},
      {"log 10 of 999", [] { return IntLogBase(10, 999); }, 2},
      {"pitch up an octave", [] { return ScalePitchBySemitones(440.0f, 12.0f); }, 880},
      {"soft expand undoes compress", [] { return SoftExpand(SoftCompress(-3.0f, 0.25f), 0.25f); }, -3},
      {"greyscale", [] { return GreyscaleColour(0x80FF0000u, 1.0f); }, 0x804C4C4Cu},
      {"tint at t 0 keeps the base", [] { return TintColour(0x40102030u, 0xFFFFFFFFu, 0.0f); }, 0x40102030u},
      {"tint at t 1 saturates", [] { return TintColour(0x40102030u, 0xFFFFFFFFu, 1.0f); }, 0x40FFFFFFu},
      {"ramp at 0 is red", [] { return QualityColourRamp(0.0f); }, 0xFFFF261Bu},
      {"ramp at 1 is blue", [] { return QualityColourRamp(1.0f); }, 0xFF00A0FFu},
      {"ramp at 0.74 runs past yellow, clamped", [] { return QualityColourRamp(0.74f); }, 0xFFCEFF00u},
      {"ramp at 0.76 is past the switch", [] { return QualityColourRamp(0.76f); }, 0xFF82E420u},
      {"even", [] { return IsEvenNumber(-4); }, 1},
      {"odd", [] { return IsEvenNumber(7); }, 0},
  };
  // Ids 6 to 9 are the curve's marks, 10 to 13 its outputs. The first output, 0.2, is below 1, so
  // a cost of 1 there shows the lower limit.
  tvGlobalValue_Set(6, 10), tvGlobalValue_Set(7, 20), tvGlobalValue_Set(8, 30), tvGlobalValue_Set(9, 40);
  tvGlobalValue_Set(10, 0.2f), tvGlobalValue_Set(11, 5), tvGlobalValue_Set(12, 8), tvGlobalValue_Set(13, 9);
  for (const Case& c : cases) EXPECT_NEAR(c.got(), c.want, 1e-4) << c.name;
}

TEST_F(ColourAnim, TimeInCycleWrapsWithTheStepTime) {
  struct Case {
    // 1.9 + 0.2 = 2.1 passes the period of 2 and wraps to 0.1. A period of 0 does not wrap, and a
    // NaN time counts as 0, so both give the bare step of 0.5.
    float t, period, step, want;
  } cases[] = {{1.9f, 2.0f, 1.0f / 60.0f, 1.9166667f}, {1.9f, 2.0f, 0.2f, 0.1f}, {0.0f, 0.0f, 0.5f, 0.5f},
               {NAN, 2.0f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    SetStepTime(c.step);
    EXPECT_NEAR(GetTimeInCycle(c.t, c.period), c.want, 1e-5f) << c.t << " " << c.step;
  }
  SetStepTime(0.25f);
  StartEffectTimer(0.0f, 0.5f);
  const int32_t* w = tvHandler_StateById(kStepEffectTimerId);
  // The full duration, 0.5, is still seen for one step; the step after it puts the time back to 0.
  for (float want : {0.25f, 0.5f, 0.0f}) {
    StepEffectTimer();
    EXPECT_EQ(std::bit_cast<float>(w[1]), want);
  }
  EXPECT_EQ(std::bit_cast<float>(w[0]), 0.0f) << "stopped at its duration";
}

TEST_F(ColourAnim, ImagesAreFittedAndChildrenShownOneAtATime) {
  struct Case {
    // A larger box leaves the image at its own 200 x 100. For 100 x 25 the scales are 0.5 and
    // 0.25; the smaller one wins on both axes, giving 50 x 25.
    float maxWidth, maxHeight, width, height;
  } cases[] = {{400, 300, 200, 100}, {100, 25, 50, 25}};
  for (const Case& c : cases) {
    FitImageInBox(kImage, c.maxWidth, c.maxHeight);
    EXPECT_EQ(tvPlace_Width(kImage), c.width);
    EXPECT_EQ(tvPlace_Height(kImage), c.height);
  }
  // The children count from 0, so 2 is the last one and 3 matches none, which hides them all.
  for (int32_t n : {2, 3}) {
    ShowOnlyChild(kParent, n);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(tvGui_Object(kFirstChild + k)->visible != 0, k == n) << n << " " << k;
  }
  SetImageGradientColours(kImage, 0, 0xFF0000FFu, 0xFFFF0000u);
  uint32_t quad[4];
  GetImageColours(quad, kImage);
  EXPECT_EQ(std::vector<uint32_t>(quad, quad + 4), (std::vector<uint32_t>{0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u}));
}

TEST_F(ColourAnim, CurveAndLogSurviveBadValues) {
  testkit::LogCapture log;
  EXPECT_EQ(IntLogBase(1, 100), 0);
  EXPECT_EQ(IntLogBase(0, 100), 0);
  EXPECT_TRUE(log.Contains("base 1 is below 2"));
  struct Case {
    const char* name;
    // Marks first, then outputs. A segment of no width gives the output at its start instead of
    // dividing by zero: with marks 8 and 9 both 30, n = 100 gives 8. In the second case n = 15 is
    // halfway from 10 to 20, so 3 + 0.5 x (5 - 3) = 4.
    float g[8];  // ids 6..13
    int32_t n, want;
  } cases[] = {
      {"marks 6 and 7 coincide", {10, 10, 30, 40, 3, 5, 8, 9}, 5, 3},
      {"marks 7 and 8 coincide", {10, 20, 20, 40, 3, 5, 8, 9}, 15, 4},
      {"marks 8 and 9 coincide: the flat end", {10, 20, 30, 30, 3, 5, 8, 9}, 100, 8},
      {"a NaN output reads 0: cost 1", {10, 20, 30, 40, NAN, NAN, 8, 9}, 5, 1},
      {"all marks 0: last segment's start", {0, 0, 0, 0, 3, 5, 7, 9}, 5, 7},
  };
  for (const Case& c : cases) {
    // All eight ids are written for each case, so nothing carries over from the one before.
    for (int32_t k = 0; k < 8; ++k) tvGlobalValue_Set(6 + k, c.g[k]);
    EXPECT_EQ(MapValueThroughGlobalCurve(c.n), c.want) << c.name;
  }
}

}  // namespace
