// The tutorial overlay's block: its installed rows against the overlay's element list,
// a fixture of the overlay driven by touches, the accept button's band and spring and
// the legal page's label insets.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/fromtable.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using blockfix::Expect;
using blockfix::TableShape;
constexpr int32_t kFirst = 5630, kLast = 5706;
constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kMaterial = 19;

// The overlay's elements as the overlay's list gives them.
const TplElement kFrame4 = tplform::Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8);
// The last four numbers are added to the reference's x, y, width and height, so -20 and 40 give a
// border of 20 on all sides. Around the 300 by 200 box at (1200, 100) that is 340 by 240 at (1180,
// 80).
const TplElement kFrame20 = tplform::Framed(168, 91, TplRef::kParent, -20, -20, 40, 40);
const TplElement kEmpty{};
const TplButton kAccept{2433, 2449};
const TplButton kPush{2433};
const TplButton kContainer{2429};
const TplPress kSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
const TplPress kFace{TplPressKind::kFace};
const TplElement kAcceptInner = tplform::Framed(136, 106, TplRef::kOwner, -8, -8, 16, 16);
const TplElement kAcceptOuter = tplform::Framed(137, 107, TplRef::kOwner, -40, -40, 80, 80);
// The height is the button's own plus 40 minus half of it, while x, y and width use fixed amounts.
// A 100 high button gets a band of 100 + 40 - 50 = 90.
const TplElement kAcceptBand = tplform::Framed(147, 109, TplRef::kOwner, -8, -8, 16, 40, TplHeight::kHalfOwner);
const TplElement kAcceptLabel = tplform::FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
// The two -1 values mean no style is copied, so the text keeps the font and colour it was created
// with. Only its box is fitted, 40 in from the sides and 8 from top and bottom.
const TplElement kBoxText = tplform::FittedText(-1, -1, TplRef::kParent, 40, 8, -80, -16);
const TplElement kInset = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
const TplElement kLegalText = tplform::Styled(210, 236);
const TplElement kLegalLabel = tplform::FittedText(210, 236, TplRef::kOwner, 20, 10, -40, -20);
// Differs from the other document labels in its y offset and in a height that grows by 30 instead
// of shrinking by 20.
const TplElement kPrivacyLabel = tplform::FittedText(210, 236, TplRef::kOwner, 20, 20, -40, 30);
const TplElement kFourthText = tplform::FittedText(-1, -1, TplRef::kParent, 8, 8, -16, -16);

// The expected side of the check, 35 ids in all. The second list is empty because the overlay has
// no repeated rows, unlike the putt panel.
blockfix::Catalogue OverlayCatalogue() {
  return {{
      Expect("frame 4 round the parent", TplKind::kElement, &kFrame4, {5633, 5650, 5656, 5662, 5704}),
      Expect("frame 20 round the parent", TplKind::kElement, &kFrame20, {5634, 5651, 5657, 5663, 5705}),
      Expect("message texts", TplKind::kElement, &kEmpty, {5635, 5636}),
      Expect("accept button", TplKind::kButton, &kAccept, {5638}),
      Expect("accept spring", TplKind::kPress, &kSpring, {5639}),
      Expect("faces", TplKind::kPress, &kFace, {5640, 5678, 5682, 5686}),
      Expect("accept inner frame", TplKind::kElement, &kAcceptInner, {5642}),
      Expect("accept outer frame", TplKind::kElement, &kAcceptOuter, {5643}),
      Expect("accept band", TplKind::kElement, &kAcceptBand, {5644}),
      Expect("accept label", TplKind::kElement, &kAcceptLabel, {5645}),
      Expect("box texts", TplKind::kElement, &kBoxText, {5652, 5658, 5664}),
      Expect("legal page container", TplKind::kButton, &kContainer, {5669}),
      Expect("legal inset", TplKind::kElement, &kInset, {5673}),
      Expect("legal text", TplKind::kElement, &kLegalText, {5675}),
      Expect("document buttons", TplKind::kButton, &kPush, {5677, 5681, 5685}),
      Expect("document labels", TplKind::kElement, &kLegalLabel, {5679, 5683}),
      Expect("privacy label", TplKind::kElement, &kPrivacyLabel, {5687}),
      Expect("fourth box text", TplKind::kElement, &kFourthText, {5706}),
  }, {}};
}

TEST(TutorialOverlay, InstalledRowsAreTheOverlaysList) {
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), kFirst, kLast);
  EXPECT_EQ(decls.size(), 35u);
  // The library's templates are enough here: the overlay consists of buttons, presses and plain
  // elements, with no controllers of its own to register.
  blockfix::Report report = blockfix::Check(OverlayCatalogue(), decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
}

// The overlay's tree: the holder stands for the match layer's button above the overlay.
const TableShape kOverlayShapes[] = {
    {5631, kNode, -1},
    {5632, kImage, 5631, {100, 100, 1016, 640}},
    {5633, kImage, 5632},
    {5634, kImage, 5632},
    {5635, kText, 5631},
    {5636, kText, 5631},
    {5637, kXform, -1},
    {5638, kTouch, 5637, {300, 800, 400, 100}},
    {5639, kXform, 5638},
    {5640, kMaterial, 5639},
    {5642, kImage, 5638},
    {5643, kImage, 5638},
    {5644, kImage, 5638},
    {5645, kText, 5638},
    {5649, kImage, -1, {1200, 100, 300, 200}},
    {5650, kImage, 5649},
    {5651, kImage, 5649},
    {5652, kText, 5649},
    {5655, kImage, -1, {1200, 400, 300, 200}},
    {5656, kImage, 5655},
    {5657, kImage, 5655},
    {5658, kText, 5655},
    {5661, kImage, -1, {1200, 700, 300, 200}},
    {5662, kImage, 5661},
    {5663, kImage, 5661},
    {5664, kText, 5661},
    {5669, kNode, -1},
    {5672, kImage, 5669, {100, 900, 1200, 80}},
    {5673, kImage, 5672},
    {5675, kText, 5669},
    {5677, kTouch, 5669, {100, 1000, 300, 80}},
    {5678, kMaterial, 5677},
    {5679, kText, 5677},
    {5681, kTouch, 5669, {500, 1000, 300, 80}},
    {5682, kMaterial, 5681},
    {5683, kText, 5681},
    {5685, kTouch, 5669, {900, 1000, 300, 80}},
    {5686, kMaterial, 5685},
    {5687, kText, 5685},
    {5703, kImage, -1, {1600, 100, 300, 200}},
    {5704, kImage, 5703},
    {5705, kImage, 5703},
    {5706, kText, 5703},
};

// Loads the overlay's single table onto the tree above. Objects that only serve as parents, such
// as 5632 or 5637, have shapes but no expected row; they give the fitted elements something to
// measure against.
class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MatchTutorialTables().size(), 1u);
    ASSERT_TRUE(blockfix::FromTable(MatchTutorialTables()[0], kOverlayShapes, kFirst, &block_));
    ASSERT_TRUE(driver_.LoadBlock(block_.rows, block_.decls));
  }
  // The reset's values: buttons new (word 10), elements just shown (word 2), all else 0.
  bool DefaultsHold() const { return blockfix::AtRest(block_.decls); }
  static float Scale(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformScale); }
  // The text box is four floats from byte 120 on: k 0 to 3 picks x, y, width and height, so the
  // width is at 128.
  static float TextBox(int32_t id, int32_t k) { return tvObj_Field<float>(tvGui_Object(id), 120 + 4 * k); }

  blockfix::TableBlock block_;
  blockfix::Driver driver_;
};

TEST_F(Overlay, AHundredFramesOfTouchesRunCleanAndAResetRestoresTheDefaults) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  EXPECT_TRUE(DefaultsHold());
  driver_.Create();
  EXPECT_EQ(blockfix::Driver::Words(5638)[kBtnClickSound], 2449);
  EXPECT_NE(blockfix::Driver::Words(5677)[kBtnClickSound], 2449) << "only the accept button has it";
  // The order matters, because the checks below index the click counts by position. 5685 is
  // fourth, and the container comes last as the one that must stay at zero.
  constexpr int32_t kButtons[] = {5638, 5677, 5681, 5685, 5669};
  int clicks[5] = {};
  driver_.SetBetween([&clicks, &kButtons] {
    for (int i = 0; i < 5; ++i) clicks[i] += blockfix::Driver::Words(kButtons[i])[kBtnClicked] == 1;
  });
  int rounds = 0;
  for (; driver_.FrameCount() < 100; ++rounds) {
    for (int32_t b : {5638, 5677, 5681, 5685}) driver_.Tap(b);
    driver_.Drag(5681, 900, 0, 4);  // slides off: no click
    // A second click for 5685 in each round, on top of its tap, hence twice the rounds below. The
    // drag before it starts on 5681 and moves across 5685, and must add a click to neither.
    driver_.Hold(5685, 6);
    driver_.Up();
    driver_.Frame();
  }
  EXPECT_EQ(clicks[0], rounds);
  EXPECT_EQ(clicks[1], rounds);
  EXPECT_EQ(clicks[2], rounds);
  EXPECT_EQ(clicks[3], 2 * rounds);
  EXPECT_EQ(clicks[4], 0) << "the container takes no input";
  EXPECT_TRUE(errors.Codes().empty());
  EXPECT_FALSE(log.Contains("template")) << "no skipped step";
  EXPECT_FALSE(log.Contains("button runtime"));
  driver_.Reset();
  EXPECT_TRUE(DefaultsHold());
}

TEST_F(Overlay, AcceptBandFollowsTheButtonsHeightAndItsSpringThePress) {
  driver_.Create();
  // Height change 40 - h / 2 truncated toward zero: 40 high gives +20, 81 high gives 0.
  struct Case {
    float height, band;
  } cases[] = {{40, 60}, {81, 81}, {100, 90}, {80, 80}};
  // The 81 case tells truncation from rounding down: 40 - 40.5 is -0.5, which truncates to 0 and
  // leaves 81, while rounding down would give 80. The band's top and width must not move with the
  // height: 800 - 8 = 792 and 400 + 16 = 416.
  for (const Case& c : cases) {
    tvPlace_SetHeight(5638, c.height);
    driver_.Frame();
    EXPECT_EQ(tvPlace_Height(5644), c.band) << c.height;
    EXPECT_EQ(tvPlace_Y(5644), 792.0f) << c.height;
    EXPECT_EQ(tvPlace_Width(5644), 416.0f) << c.height;
  }
  driver_.Frames(2);
  EXPECT_EQ(Scale(5639), 1.0f);
  driver_.Hold(5638, 3);
  EXPECT_EQ(Scale(5639), 1.1f) << "sprung while pressed";
  // The finger is still down from the first hold. A spring that multiplied its scale again would
  // show 1.21 here instead of staying at 1.1.
  driver_.Hold(5638, 3);
  EXPECT_EQ(Scale(5639), 1.1f);
  driver_.Up();
  driver_.Frames(2);
  // Only asks that the return has begun, without fixing its curve. The 120 further frames give it
  // time to settle, and it must then end on exactly 1.
  EXPECT_LT(Scale(5639), 1.1f) << "springs back on release";
  driver_.Frames(120);
  EXPECT_EQ(Scale(5639), 1.0f);
}

TEST_F(Overlay, LegalLabelsAreInsetAndThePrivacyLabelReachesPastItsButton) {
  driver_.Create();
  // Each box is the button's or parent's rectangle plus the element's four amounts. For 5679 that
  // is 100 + 20, 1000 + 10, 300 - 40 and 80 - 20.
  struct Case {
    int32_t label;
    float x, y, w, h;
  } cases[] = {
      {5679, 120, 1010, 260, 60},   // inset 20 in x, 10 in y
      {5683, 520, 1010, 260, 60},
      {5687, 920, 1020, 260, 110},  // ends at 1130: 50 past the button's 1080
      {5645, 320, 810, 360, 80},    // the accept label, owner gate
      {5652, 1240, 108, 220, 184},  // box texts fit their parents
      {5706, 1608, 108, 284, 184},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextBox(c.label, 0), c.x) << c.label;
    EXPECT_EQ(TextBox(c.label, 1), c.y) << c.label;
    EXPECT_EQ(TextBox(c.label, 2), c.w) << c.label;
    EXPECT_EQ(TextBox(c.label, 3), c.h) << c.label;
  }
  // Styled once: the legal texts carry text style 210's font and colours 236's pair.
  for (int32_t text : {5675, 5679, 5683, 5687}) {
    const GuiObject* o = tvGui_Object(text);
    EXPECT_EQ(tvObj_Field<int8_t>(o, objfield::kTextFont), blockfix::PrototypeFont(210)) << text;
    EXPECT_EQ(tvObj_Field<uint32_t>(o, objfield::kTextColour), blockfix::PrototypeTextColour(236, 0)) << text;
  }
  // The box texts copy no style.
  EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(5652), objfield::kTextColour),
            tvObj_Field<uint32_t>(tvGui_Object(5635), objfield::kTextColour));
}

}  // namespace
