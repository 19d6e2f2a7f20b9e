// The sign-in prompt's close button, second part (35398-35406), and the box details pop-up
// (35408-35448): the installed catalogue against the forms the description gives, each run
// from its own rows with taps, the shines' derived heights, the label's owner gate and the
// glow 35420 that follows its parent.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace blockfix::described;

constexpr int32_t kClose = 35393, kGlow = 35398, kShineA = 35399, kLabel = 35400, kShineB = 35406;
constexpr int32_t kRoot = 35408, kPanel = 35418, kPanelFrame = 35419, kPanelGlow = 35420;

// TplGate::kOwner here is what the label test below relies on: the label refits when its owner
// changes, not when its parent is shown again.
const TplElement kLabelForm = TextBox(TplRef::kOwner, 20, 10, -40, -20, 208, 220, TplGate::kOwner);
// The last number is the margin added on each side, so a box grows by twice that: margin 4 round a
// 600 wide panel gives 608, and margin 20 round that gives 648. kGlow168 alone measures from its
// parent, the others from their owner.
const TplElement kOut137 = FramedBy(137, 103, TplRef::kOwner, 20), kIn144 = FramedBy(144, 102, TplRef::kOwner, 4),
                 kOut145 = FramedBy(145, 103, TplRef::kOwner, 20), kFrame90 = FramedBy(-1, 90, TplRef::kOwner, 4),
                 kGlow168 = FramedBy(168, 91, TplRef::kParent, 20);
const TplButton kPanelPush{2433, 2452};

// Finds a block by the id it starts with. The result refers to the table's own entry, which
// callers wrap in a one-element span.
const TplBlock& BlockAt(int32_t first) {
  const auto it = std::find_if(DialogBlocks().begin(), DialogBlocks().end(),
                               [first](const TplBlock& b) { return b.first == first; });
  EXPECT_NE(it, DialogBlocks().end()) << first;
  return *it;
}

TEST(BoxDetails, InstalledCatalogueHoldsTheFormsOfBothBlocks) {
  // The id range spans both blocks, so a stray handler between them is picked up too and upsets
  // the count below.
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), 35398, 35448);
  blockfix::Catalogue catalogue;
  catalogue.forms = {
      blockfix::Expect("outer glow", TplKind::kElement, &kOut137, {kGlow}),
      blockfix::Expect("shines", TplKind::kElement, &kShine, {kShineA, kShineB}),
      blockfix::Expect("label", TplKind::kElement, &kLabelForm, {kLabel}),
      blockfix::Expect("spring", TplKind::kPress, &kSpring, {35401}),
      blockfix::Expect("face", TplKind::kPress, &kFace, {35402}),
      blockfix::Expect("inner frame", TplKind::kElement, &kIn144, {35404}),
      blockfix::Expect("second glow", TplKind::kElement, &kOut145, {35405}),
      blockfix::Expect("root", TplKind::kButton, &kGroup, {kRoot}),
      blockfix::Expect("panel", TplKind::kButton, &kPanelPush, {kPanel}),
      blockfix::Expect("panel frame", TplKind::kElement, &kFrame90, {kPanelFrame}),
      blockfix::Expect("panel glow", TplKind::kElement, &kGlow168, {kPanelGlow}),
      blockfix::Expect("texts", TplKind::kElement, &kEmpty,
                       {35423, 35425, 35427, 35430, 35432, 35434, 35438, 35440, 35444, 35446, 35448}),
  };
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
  // The forms name 8 ids in the first block and 15 in the second, 11 of them texts.
  EXPECT_EQ(decls.size(), 23u) << "no handler beyond the forms, no id twice";
  for (const HandlerDecl& d : decls) {
    // Zero means the size is not checked, not that it must be zero. A button must hold 66 words,
    // which is 264 bytes, and an element 3 words, which is 12.
    const uint32_t words = d.fn == tvTpl_Button ? 66 : d.fn == tvTpl_Press ? 0 : 3;
    if (words) {
      EXPECT_EQ(d.stateBytes, words * 4) << d.id;
    }
  }
}

// Both blocks shaped from their rows (the close button's part under a stand-in for 35393),
// created and run for 100 frames of taps, then scribbled over and reset.
TEST(BoxDetails, EachBlockRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  // The close button is both holder and tap target of the first block, while the second block is
  // tapped on a button of its own.
  const struct {
    int32_t first, holder, tapped;
  } blocks[] = {{35398, kClose, kClose}, {kRoot, 35407, kPanel}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.first);
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    const int32_t holders[] = {b.holder};
    blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(std::span<const TplBlock>(&BlockAt(b.first), 1), holders);
    ASSERT_EQ(shaped.refused, 0);
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
    // Compared before Create and the taps, which may change the state.
    EXPECT_EQ(blockfix::DefaultsDiffer(shaped.decls), "");
    driver.Create();
    int clicks = 0;
    // Clicks are added up during the run, because the word read after the loop would show only its
    // last state.
    driver.SetBetween([&] { clicks += blockfix::Driver::Words(b.tapped)[kBtnClicked]; });
    // Bounded by the driver's own frame count, so the hundred holds however many frames one pass
    // takes.
    while (driver.FrameCount() < 100) {
      driver.Tap(b.tapped, 2);
      driver.Frame();
    }
    if (b.tapped == kPanel) {
      EXPECT_GT(clicks, 0);
    }
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime"));
    // Comes last because it overwrites the state that the checks above depend on.
    EXPECT_EQ(driver.ResetFromScribbled(shaped.decls), "") << "the reset restores every default";
  }
}

// The close button's part with its glow, shine and label under a plain node (35397 here),
// so that the node's showing stands apart from the owner's changes.
class CloseButtonPart : public ::testing::Test {
 protected:
  static constexpr int32_t kNode = 35397;
  void SetUp() override {
    const int32_t holders[] = {kClose};
    shaped_ = blockfix::ShapeBlocks(std::span<const TplBlock>(&BlockAt(35398), 1), holders);
    ASSERT_EQ(shaped_.refused, 0);
    // Only the parent changes; the owner stays the close button. That split lets a test tell a
    // refit caused by the parent from one caused by the owner.
    for (blockfix::ObjectRow& r : shaped_.rows)
      if (r.id == kClose) r.rect = {200, 300, 240, 60};
      else if (r.id == kGlow || r.id == kShineA || r.id == kLabel) r.parent = kNode;
    shaped_.rows.push_back({kNode, kObjTransform, kClose});
    // The node was appended last, but its id belongs between the close button's and those of its
    // new children.
    std::sort(shaped_.rows.begin(), shaped_.rows.end(),
              [](const blockfix::ObjectRow& a, const blockfix::ObjectRow& b) { return a.id < b.id; });
    ASSERT_TRUE(driver_.LoadBlock(shaped_.rows, shaped_.decls));
    driver_.Create();
    driver_.Frames(2);
  }
  // 999 is a marker that a refit overwrites. Placed means something only after Misplace, since an
  // element never misplaced also reads as placed.
  static void Misplace(int32_t id) { tvPlace_SetX(id, 999.0f); }
  static bool Placed(int32_t id) { return tvPlace_X(id) != 999.0f; }

  // Declared before the driver, so the capture is built first and destroyed last and covers the
  // driver's whole life.
  testkit::ErrorCapture errors_;
  blockfix::ShapedBlocks shaped_;
  blockfix::Driver driver_;
};

TEST_F(CloseButtonPart, ShinesGrowByTwentyLessHalfTheOwnersHeightTruncated) {
  // Truncation is toward zero: at height 45, 20 - 22.5 = -2.5 becomes -2, giving a shine 43 high,
  // where rounding down would give -3. At 41, -0.5 becomes 0.
  const struct {
    int32_t height, growth;
  } cases[] = {{0, 20}, {10, 15}, {41, 0}, {45, -2}};
  for (const auto& c : cases) {
    tvPlace_SetHeight(kClose, static_cast<float>(c.height));
    driver_.Frame();
    // Shows that the owner took the new height in this one frame, the same frame in which the
    // shines must follow.
    EXPECT_EQ(blockfix::Driver::Words(kClose)[kBtnSavedHeight], c.height);
    for (int32_t shine : {kShineA, kShineB})
      EXPECT_EQ(tvPlace_Height(shine), static_cast<float>(c.height + c.growth))
          << "shine " << shine << " at owner height " << c.height;
  }
  EXPECT_TRUE(errors_.Codes().empty()) << errors_.Last();
}

TEST_F(CloseButtonPart, TheLabelRefitsOnlyForItsOwnerNotWhenItsParentIsShownAgain) {
  tvObj_Show(kNode, 0.0f);
  // This frame lets the handlers see the node hidden; without it, hiding and showing would cancel
  // out unnoticed.
  driver_.Frame();
  Misplace(kLabel);
  Misplace(kGlow);
  tvObj_Show(kNode, 1.0f);
  driver_.Frame();
  EXPECT_TRUE(Placed(kGlow)) << "the glow refits when its parent is shown again";
  EXPECT_FALSE(Placed(kLabel)) << "the label keeps its box";
  // Only y changes, from the fixture's 300, yet Placed looks at x, so passing shows that the whole
  // box is fitted again.
  tvPlace_SetY(kClose, 320.0f);  // the owner moves: both follow
  driver_.Frame();
  EXPECT_TRUE(Placed(kLabel));
  EXPECT_TRUE(errors_.Codes().empty()) << errors_.Last();
}

// Here the glow hangs under the panel's frame 35419, which stands 4 units out of the panel
// button: the glow takes the frame's rectangle, not its owner's, whenever it refits.
TEST(BoxDetails, ThePanelGlowFollowsItsParentNotThePanelButton) {
  testkit::ErrorCapture errors;
  const int32_t holders[] = {35407};
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(std::span<const TplBlock>(&BlockAt(kRoot), 1), holders);
  ASSERT_EQ(shaped.refused, 0);
  for (blockfix::ObjectRow& r : shaped.rows) {
    if (r.id == kPanel) r.rect = {100, 100, 600, 400};
    if (r.id == kPanelFrame) r.parent = kPanel;
    if (r.id == kPanelGlow) r.parent = kPanelFrame;
  }
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  driver.Create();
  // The first width equals the one in the rows and tests the initial fit; the second tests a refit
  // after growth.
  for (const float width : {600.0f, 700.0f}) {
    SCOPED_TRACE(width);
    tvPlace_SetWidth(kPanel, width);  // the owner grows: the frame follows it, the glow the frame
    // Two frames leave room for the chain, as the glow can settle only once the frame has its new
    // size.
    driver.Frames(2);
    // Asserted because the checks below measure the glow against this frame.
    ASSERT_EQ(tvPlace_Width(kPanelFrame), width + 8.0f);
    EXPECT_EQ(tvPlace_X(kPanelGlow), tvPlace_X(kPanelFrame) - 20.0f);
    EXPECT_EQ(tvPlace_Y(kPanelGlow), tvPlace_Y(kPanelFrame) - 20.0f);
    // At 700 the frame is 708 and the glow 748; a glow fitted to the panel button would be 740.
    // The height stays 400 + 8 + 40 = 448.
    EXPECT_EQ(tvPlace_Width(kPanelGlow), width + 48.0f);
    EXPECT_EQ(tvPlace_Height(kPanelGlow), 448.0f);
  }
  EXPECT_TRUE(errors.Codes().empty()) << errors.Last();
}

}  // namespace
