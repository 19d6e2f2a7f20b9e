// The main menu bar and modal layer (27850-28011): the 50 handlers against the forms the
// description gives, the tab and further buttons identical per offset, and the block run
// from its rows with taps on every button.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "guiwriter/guiwriter.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/menus/menus.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace blockfix::described;

// Both ends belong to the range. The test expects exactly 50 declarations between them, so a
// handler added to or taken from this range changes that count.
constexpr int32_t kFirst = 27850, kLast = 28011;
// These ids are also bases: a button's spring sits at +1 and its face at +2, so 27884 brings in
// 27885 and 27886.
const std::vector<int32_t> kButtons = {27884, 27905, 27934, 27939, 27956, 27981, 27986, 27991, 27996, 28001};
// Labels need a list of their own because their distance from the button varies: 27884 to 27901 is
// 17, 27905 to 27930 is 25.
const std::vector<int32_t> kLabels = {27901, 27930, 27952, 27977};

// Keeps the order and length of the bases. Offset(kLabels, 2) gives 27903, 27932, 27954 and 27979.
std::vector<int32_t> Offset(const std::vector<int32_t>& bases, int32_t offset) {
  std::vector<int32_t> ids;
  for (int32_t b : bases) ids.push_back(b + offset);
  return ids;
}
// The bar's springs press to 1.125, not the standard 1.1.
const TplPress kBarSpring{TplPressKind::kSpringScale, 1.0f, 1.125f};
// The size grows by twice the offset, so a frame stands out equally on both sides: 4 with 8 here,
// 20 with 40 for the glow.
const TplElement kFrame4 = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8),
                 kFrame20 = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40);
// The same rule turned inwards: 8 in from each edge takes 16 off the width and the height.
const TplElement kLabel = Fit(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
const TplSizer kBadge{};

// The forms below name 3 + 10 + 10 + 10 + 4 + 4 + 4 + 5 = 50 ids, the same number the test then
// asks of the range, so an unlisted handler shows up as a 51st.
TEST(MenuBar, FiftyHandlersInTheFormsOfTheBlockWithCopiesIdenticalPerOffset) {
  std::vector<HandlerDecl> decls = blockfix::DeclsIn(GameCatalogue_Build({}), kFirst, kLast);
  blockfix::Catalogue catalogue;
  catalogue.forms = {
      blockfix::Expect("groups", TplKind::kButton, &kGroup, {27850, 27882, 28005}),
      blockfix::Expect("buttons", TplKind::kButton, &kPush, kButtons),
      blockfix::Expect("springs", TplKind::kPress, &kBarSpring, Offset(kButtons, 1)),
      blockfix::Expect("faces", TplKind::kPress, &kFace, Offset(kButtons, 2)),
      blockfix::Expect("label frames", TplKind::kElement, &kFrame4, kLabels),
      blockfix::Expect("label glows", TplKind::kElement, &kFrame20, Offset(kLabels, 1)),
      blockfix::Expect("labels", TplKind::kElement, &kLabel, Offset(kLabels, 2)),
      blockfix::Expect("badges", TplKind::kSizer, &kBadge, {27888, 27909, 27913, 27917, 27964}),
  };
  // The 3 covers the base and the two ids after it: button, spring and face in one group, frame,
  // glow and text in the other.
  catalogue.groups = {{"tab and further buttons", kButtons, 3}, {"tab labels", kLabels, 3}};
  blockfix::Report report = blockfix::Check(catalogue, decls, blockfix::LibraryTemplates());
  EXPECT_TRUE(report.Passed()) << report.Text();
  EXPECT_EQ(decls.size(), 50u) << "no handler beyond the forms, no id twice";
}

TEST(MenuBar, RunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  // The holder must not collide with an id of the block, and 27800 lies below its first id, 27850.
  const int32_t holders[] = {27800};
  std::vector<TplBlock> bar;
  for (const TplBlock& b : MenuBlocks())
    if (b.first == 27850) bar.push_back(b);
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(bar, holders);
  ASSERT_EQ(shaped.refused, 0);
  blockfix::Driver driver;
  ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
  EXPECT_EQ(blockfix::DefaultsDiffer(shaped.decls), "");
  driver.Create();
  // One counter per button, at the same index as in kButtons.
  std::vector<int> clicks(kButtons.size());
  // The click words are read inside each frame, through this callback, since a click may be gone
  // by the time a whole tap has returned.
  driver.SetBetween([&] {
    for (size_t b = 0; b < kButtons.size(); ++b) clicks[b] += blockfix::Driver::Words(kButtons[b])[kBtnClicked];
  });
  float swell = 0;
  // The count is looked at only between rounds, so the run may pass 100 frames but no round is cut
  // short.
  while (driver.FrameCount() < 100) {
    for (int32_t b : kButtons) driver.Tap(b, 2);
    driver.Hold(kButtons[driver.FrameCount() % kButtons.size()], 5);
    swell = std::max(swell, tvObj_Field<float>(tvGui_Object(kButtons[driver.FrameCount() % kButtons.size()] + 1),
                                               objfield::kXformScale));
    // Hold leaves the touch down, so it has to be lifted before the next round taps another
    // button.
    driver.Up();
    driver.Frame();
  }
  for (size_t b = 0; b < kButtons.size(); ++b) EXPECT_GT(clicks[b], 0) << kButtons[b];
  EXPECT_GT(swell, 1.0f);
  EXPECT_LE(swell, 1.125f);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
  EXPECT_FALSE(log.Contains("button runtime"));
  EXPECT_EQ(driver.ResetFromScribbled(shaped.decls), "") << "the reset restores every default";
}

// The sample definition's bar, modal layer and message box under the game's catalogue:
// every handler finds an object of its template's type, so the trees run without a
// runtime error or a skipped step.
TEST(MenuBar, SampleTreesRunUnderTheGameCatalogue) {
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  const std::vector<uint8_t> gui = guiwriter::SampleScreen().Build();
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  blockfix::Driver driver;
  // Three separate trees are loaded together, so each needs its own top here and is shown on its
  // own below.
  const std::vector<int32_t> tops = {guiwriter::modallayer::kBarGroup, guiwriter::modallayer::kLayerRoot,
                                     guiwriter::modallayer::kBoxRoot};
  ASSERT_TRUE(driver.Load(gui, all, tops));
  for (int32_t top : tops) tvObj_Show(top, 1.0f);
  // The bar hangs in the menus' tree, and its state shows its placed node.
  for (int32_t shown : {guiwriter::homelayer::kMenusRoot, guiwriter::modallayer::kBarPlace}) tvObj_Show(shown, 1.0f);
  driver.Create();
  int tabClicks = 0, boxClicks = 0;
  driver.SetBetween([&] {
    for (int32_t b : kButtons) tabClicks += blockfix::Driver::Words(b)[kBtnClicked];
    boxClicks += blockfix::Driver::Words(guiwriter::modallayer::kBoxMain)[kBtnClicked];
  });
  // The round counter moves on only after a full pass over the buttons, so it equals the number of
  // taps each one received.
  int rounds = 0;
  for (; driver.FrameCount() < 100; ++rounds) {
    for (int32_t b : kButtons) driver.Tap(b, 2);
    driver.Tap(guiwriter::modallayer::kBoxMain, 3);
  }
  // An exact count catches both a lost click and one seen in two frames: 2 rounds over 10 buttons
  // must give 20.
  EXPECT_EQ(tabClicks, rounds * static_cast<int>(kButtons.size())) << "every tap on a tab clicks";
  EXPECT_EQ(boxClicks, rounds);
  EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
  EXPECT_FALSE(log.Contains("button runtime"));
  EXPECT_FALSE(log.Contains("skip"));
}

}  // namespace
