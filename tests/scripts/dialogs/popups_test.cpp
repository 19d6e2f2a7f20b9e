// The message, tutorial hint, reconnect and waiting pop-ups (37807-37870): the forms of
// the block, the message's line-break reset and the block run from its rows with taps.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace blockfix::described;

// The waiting button's parts follow its id directly: face 37866, shadow 37867, lift 37868, cap
// 37869 and label 37870.
constexpr int32_t kFirst = 37807, kLast = 37870, kMessage = 37816, kWaitButton = 37865;

// Unlike the frames of the match notices, these two fit round their parent and not their owner.
const TplElement kFrame4 = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8),
                 kFrame20 = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40);
const TplElement kTitle = Text(208, 230), kBody = Text(209, 235);
// The same fit as the other panel parts plus a height for when it is shown. Fit takes no such
// argument, so the lambda sets it and the record can stay const.
const TplElement kPanelTop = [] {
  TplElement e = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
  e.heightWhenShown = 160.0f;
  return e;
}();
const TplElement kPanelPart = Fit(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
// Lies 6 below the owner's top while the cap starts 2 above it. The 8 between them equals the
// lift's travel. It shows while the owner is not pressed.
const TplElement kShadow = [] {
  TplElement e = Fit(TplFit::kRect, TplRef::kOwner, -2, 6, 4, 4);
  e.show = TplShow::kOwnerNotPressed;
  return e;
}();
const TplElement kCap = Fit(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
// Inset by 16 on each side, so a button 300 wide leaves the text 268.
const TplElement kWaitLabel = Fit(TplFit::kTextBox, TplRef::kOwner, 16, 16, -32, -32);
// Moves along y between 0 and 8, where the springs of the match notices change the scale.
const TplPress kLift{TplPressKind::kSpringY, 0.0f, 8.0f};

TEST(DialogPopups, InstalledCatalogueHoldsTheFormsOfTheBlock) {
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), kFirst, kLast);
  blockfix::Catalogue catalogue;
  // The forms name 26 ids. 37816 is left out on purpose: its handler is a function of its own,
  // checked separately below.
  catalogue.forms = {
      blockfix::Expect("texts", TplKind::kElement, &kEmpty, {37807, 37826, 37836, 37843, 37849, 37850}),
      blockfix::Expect("frames", TplKind::kElement, &kFrame4, {37810, 37824, 37847}),
      blockfix::Expect("glows", TplKind::kElement, &kFrame20, {37811, 37825, 37848}),
      blockfix::Expect("styled", TplKind::kElement, &kText208, {37815}),
      blockfix::Expect("panel top", TplKind::kElement, &kPanelTop, {37855}),
      blockfix::Expect("panel parts", TplKind::kElement, &kPanelPart, {37856, 37857, 37858}),
      blockfix::Expect("title", TplKind::kElement, &kTitle, {37859}),
      blockfix::Expect("body", TplKind::kElement, &kBody, {37860, 37861}),
      blockfix::Expect("button", TplKind::kButton, &kPush, {kWaitButton}),
      blockfix::Expect("face", TplKind::kPress, &kFace, {37866}),
      blockfix::Expect("shadow", TplKind::kElement, &kShadow, {37867}),
      blockfix::Expect("lift", TplKind::kPress, &kLift, {37868}),
      blockfix::Expect("cap", TplKind::kElement, &kCap, {37869}),
      blockfix::Expect("label", TplKind::kElement, &kWaitLabel, {37870}),
  };
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
  // 26 ids from the forms plus the line-break reset. The count is fatal because a wrong total
  // makes the search below meaningless.
  ASSERT_EQ(decls.size(), 27u) << "the forms and the line-break reset, no id twice";
  const auto reset = std::find_if(decls.begin(), decls.end(), [](const HandlerDecl& d) { return d.id == kMessage; });
  // Guards the dereference of the iterator that follows.
  ASSERT_NE(reset, decls.end());
  EXPECT_EQ(reset->fn, MessageLineBreakReset);
  // Three words, the same size as a plain element's state.
  EXPECT_EQ(reset->stateBytes, 12u);
}

TEST(DialogPopups, RunsAHundredFramesOfTapsAndTheMessageKeepsLineBreakModeZero) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  const int32_t holders[] = {37800};
  const auto block = std::find_if(DialogBlocks().begin(), DialogBlocks().end(), [](const TplBlock& b) { return b.first == kFirst; });
  // Must hold before the iterator is dereferenced to make a span of this one block.
  ASSERT_NE(block, DialogBlocks().end());
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(std::span<const TplBlock>(&*block, 1), holders);
  ASSERT_EQ(shaped.refused, 0);
  // Has to happen before LoadBlock, which makes the objects from these rows. Without it the
  // message would not be a text and the type check below would fail.
  for (blockfix::ObjectRow& r : shaped.rows)
    if (r.id == kMessage) r.type = kObjText;  // the plain row gives no type: the message is a text
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  // The result is a text naming the difference, so an empty one means that the defaults hold.
  EXPECT_EQ(blockfix::DefaultsDiffer(shaped.decls), "");
  driver.Create();
  GuiObject* message = tvGui_Object(kMessage);
  ASSERT_NE(message, nullptr);
  // The loop writes straight into the record at an offset that belongs to texts, so the type is
  // made sure of first.
  ASSERT_EQ(message->type, kObjText);
  int clicks = 0;
  driver.SetBetween([&] { clicks += blockfix::Driver::Words(kWaitButton)[kBtnClicked]; });
  // Nothing but the tap moves the frame count on, so the loop ends only because Tap runs frames.
  while (driver.FrameCount() < 100) {
    // Another screen sets mode 2 or 1 before the message shows; the next update puts 0 back.
    tvGui_Bytes(message)[objfield::kTextWrapMode] = static_cast<uint8_t>(1 + driver.FrameCount() % 2);
    // The mode just written is 1 on an even frame count and 2 on an odd one. The tap's frames then
    // give the reset its chance to run.
    driver.Tap(kWaitButton, 3);
    EXPECT_EQ(tvGui_Bytes(message)[objfield::kTextWrapMode], 0) << "frame " << driver.FrameCount();
  }
  // It is enough that the button reacts at all; exact counts are not the point here.
  EXPECT_GT(clicks, 0);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
  EXPECT_FALSE(log.Contains("button runtime"));
  // An empty text means that the reset brought back the default state from overwritten blocks, not
  // merely from what the run had left.
  EXPECT_EQ(driver.ResetFromScribbled(shaped.decls), "") << "the reset restores every default";
}

}  // namespace
