// The purchase pop-up (33099-33279) and the won box pop-up (33476-33575): the installed
// catalogue against the forms their descriptions give, and each pop-up run from its own
// rows with taps on every button, then reset to its defaults.
#include "blockfix/checker.h"
#include "blockfix/described.h"
#include "blockfix/driver.h"
#include "blockfix/listed.h"
#include "blockfix/shaper.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace blockfix::described;

// The records as the descriptions state them, written here and not taken from the tables.
const TplElement kCaption = Text(208, 220, Fit(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20));
// Neither of these is fitted to a text box, which sets kText220 apart from kCaption although both
// use 208 and 220.
const TplElement kBonus = Text(208, 225), kText220 = Text(208, 220);
// The two panels differ in their first argument alone, 182 against -1, so a panel listed under the
// wrong pop-up fails the check.
const TplElement kPanel182 = FramedBy(182, 90, TplRef::kParent, 4), kPanel90 = FramedBy(-1, 90, TplRef::kParent, 4),
                 kGlow168 = FramedBy(168, 91, TplRef::kParent, 20);
// Each outer frame takes the numbers of its inner one plus one and a margin of 10 instead of 2:
// 158 and 110 become 159 and 111. The frames are sized from the parent.
const TplElement kEpicIn = FramedBy(158, 110, TplRef::kParent, 2), kEpicOut = FramedBy(159, 111, TplRef::kParent, 10),
                 kRareIn = FramedBy(155, 110, TplRef::kParent, 2), kRareOut = FramedBy(156, 111, TplRef::kParent, 10),
                 kCommonIn = FramedBy(152, 110, TplRef::kParent, 2), kCommonOut = FramedBy(153, 111, TplRef::kParent, 10);
// The same inner and outer pairing for button faces, but sized from the owner and with margins of
// 4 and 20.
const TplElement kIn144 = FramedBy(144, 102, TplRef::kOwner, 4), kOut145 = FramedBy(145, 103, TplRef::kOwner, 20),
                 kIn136 = FramedBy(136, 102, TplRef::kOwner, 4), kOut137 = FramedBy(137, 103, TplRef::kOwner, 20),
                 kIn139 = FramedBy(139, 102, TplRef::kOwner, 4), kOut140 = FramedBy(140, 103, TplRef::kOwner, 20);
// Both buttons share 2433 and differ in the second number, so swapping them is caught by the form
// check.
const TplButton kInfo{2433, 2452}, kUnlock{2433, 2449};

using Form = blockfix::ListedForm;
// The expected content of one pop-up. The first and last ids must equal those of an installed
// block, and the forms must account for the handlers between them, since the test compares the
// totals.
struct Block {
  const char* name;
  int32_t first, last;
  std::vector<Form> forms;
  // Sets of roots whose following ids must be identical. The info buttons compare 6 ids each, so
  // the first covers 33123 to 33128.
  std::vector<blockfix::CopyGroup> groups;
  std::vector<int32_t> buttons;  // what a player taps
};

std::vector<Block> Blocks() {
  // Button 33272 uses the same form as the five info buttons but stays out of their copy group.
  // Its fifth id, 33276, is a frame where theirs, such as 33127, is empty. The forms point at the
  // constants above, which outlive the returned list.
  return {
      {"purchase pop-up",
       33099,
       33279,
       {{TplKind::kButton, &kGroup, {33099}},
        {TplKind::kElement, &kPanel182, {33103}},
        {TplKind::kElement, &kGlow168, {33104}},
        {TplKind::kElement, &kStyle90, {33107, 33110, 33130, 33150, 33176, 33189, 33202, 33220, 33247, 33251}},
        {TplKind::kElement, &kText208, {33108, 33120, 33140, 33164, 33165, 33167, 33178, 33187, 33191, 33199,
                                     33216, 33218, 33221, 33232, 33244, 33249, 33253, 33267, 33268, 33270}},
        {TplKind::kElement, &kEpicIn, {33114, 33118, 33155, 33207, 33226, 33230}},
        {TplKind::kElement, &kEpicOut, {33115, 33119, 33156, 33208, 33227, 33231}},
        {TplKind::kElement, &kBonus, {33121, 33141, 33166, 33179, 33217, 33233, 33245}},
        {TplKind::kButton, &kInfo, {33123, 33143, 33169, 33181, 33193, 33272}},
        {TplKind::kPress, &kSpring, {33124, 33144, 33170, 33182, 33194, 33259, 33273}},
        {TplKind::kPress, &kFace, {33125, 33145, 33171, 33183, 33195, 33260, 33274}},
        {TplKind::kElement, &kEmpty, {33127, 33147, 33173, 33185, 33197}},
        {TplKind::kElement, &kCaption, {33128, 33148, 33174, 33186, 33198, 33279}},
        {TplKind::kElement, &kRareIn, {33134, 33138, 33159, 33211, 33238, 33242}},
        {TplKind::kElement, &kRareOut, {33135, 33139, 33160, 33212, 33239, 33243}},
        {TplKind::kElement, &kCommonIn, {33162, 33214}},
        {TplKind::kElement, &kCommonOut, {33163, 33215}},
        {TplKind::kButton, &kBack, {33258}},
        {TplKind::kElement, &kIn144, {33262}},
        {TplKind::kElement, &kOut145, {33263}},
        {TplKind::kElement, &kShine, {33264, 33278}},
        {TplKind::kElement, &kIn136, {33276}},
        {TplKind::kElement, &kOut137, {33277}}},
       {{"info buttons", {33123, 33143, 33169, 33181, 33193}, 6}},
       {33123, 33143, 33169, 33181, 33193, 33258, 33272}},
      {"won box pop-up",
       33476,
       33575,
       {{TplKind::kButton, &kGroup, {33476}},
        {TplKind::kElement, &kPanel90, {33480}},
        {TplKind::kElement, &kGlow168, {33481}},
        {TplKind::kElement, &kStyle90, {33484, 33498, 33525}},
        {TplKind::kElement, &kCommonIn, {33488, 33492}},
        {TplKind::kElement, &kCommonOut, {33489, 33493}},
        {TplKind::kElement, &kText208, {33494, 33496, 33499, 33510, 33522, 33529, 33543, 33545}},
        {TplKind::kElement, &kBonus, {33495, 33511, 33523}},
        {TplKind::kElement, &kEpicIn, {33504, 33508}},
        {TplKind::kElement, &kEpicOut, {33505, 33509}},
        {TplKind::kElement, &kRareIn, {33516, 33520}},
        {TplKind::kElement, &kRareOut, {33517, 33521}},
        {TplKind::kButton, &kBack, {33534}},
        {TplKind::kPress, &kSpring, {33535, 33548, 33568}},
        {TplKind::kPress, &kFace, {33536, 33549, 33569}},
        {TplKind::kElement, &kIn144, {33538}},
        {TplKind::kElement, &kOut145, {33539}},
        {TplKind::kElement, &kShine, {33540, 33553, 33573}},
        {TplKind::kButton, &kUnlock, {33547}},
        {TplKind::kElement, &kIn136, {33551}},
        {TplKind::kElement, &kOut137, {33552}},
        {TplKind::kElement, &kText220, {33554, 33555}},
        {TplKind::kElement, &kEmpty, {33562, 33563, 33565}},
        {TplKind::kButton, &kPush, {33567}},
        {TplKind::kElement, &kIn139, {33571}},
        {TplKind::kElement, &kOut140, {33572}},
        {TplKind::kElement, &kText221, {33574, 33575}}},
       {},
       {33534, 33547, 33567}},
  };
}

// Finds the installed block by an exact match of both ends, so a block that has grown or shrunk by
// one id is not accepted. The reference points into the list behind ShopBlocks, and begin and end
// come from separate calls, so that list must be the same one on each call.
const TplBlock& Installed(const Block& b) {
  const auto it = std::find_if(ShopBlocks().begin(), ShopBlocks().end(), [&b](const TplBlock& t) {
    return t.first == b.first && t.last == b.last;
  });
  EXPECT_NE(it, ShopBlocks().end()) << b.name;
  return *it;
}

// Builds the whole catalogue once, then holds the id range of each pop-up against its listed forms
// and checks the size of the state blocks.
TEST(BoxPopups, InstalledCatalogueHoldsTheFormsOfEachPopup) {
  std::span<const HandlerDecl> all = GameCatalogue_Build({});
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    const blockfix::ListedCheck check = blockfix::CheckListed(all, block.first, block.last, block.forms, block.groups);
    EXPECT_TRUE(check.report.Passed()) << check.report.Text();
    EXPECT_EQ(check.decls.size(), check.listed) << "no handler beyond the forms, no id twice";
    for (const HandlerDecl& d : check.decls) {
      // Expected state sizes by handler: a button has 66 words, or 264 bytes, and an element has 3
      // words, or 12 bytes. The 0 for a press means that its size is not checked, not that it must
      // be empty.
      const uint32_t words = d.fn == tvTpl_Button ? 66 : d.fn == tvTpl_Press ? 0 : 3;
      if (words) {
        EXPECT_EQ(d.stateBytes, words * 4) << d.id;
      }
    }
  }
}

// Each pop-up shaped from its rows alone, created and run for 100 frames of taps on its
// buttons (every one clicks), then scribbled over and reset.
TEST(BoxPopups, EachPopupRunsAHundredFramesOfTapsAndResetsToItsDefaults) {
  for (const Block& block : Blocks()) {
    SCOPED_TRACE(block.name);
    // Both captures are made anew for each pop-up, so an error is charged to the block named in
    // the trace.
    testkit::ErrorCapture errors;
    testkit::LogCapture log;
    // The holder is the id just before the block, 33098 or 33475, so it cannot collide with an id
    // of the pop-up itself.
    const int32_t holders[] = {block.first - 1};
    blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(std::span<const TplBlock>(&Installed(block), 1), holders);
    ASSERT_EQ(shaped.refused, 0);
    blockfix::Driver driver;
    ASSERT_TRUE(driver.LoadBlock(shaped.rows, shaped.decls));
    // Compared before creation, while the state still holds what loading wrote and no handler has
    // run.
    EXPECT_EQ(blockfix::DefaultsDiffer(shaped.decls), "");
    driver.Create();
    std::vector<int> clicks(block.buttons.size());
    // The clicks are read in the callback and not after Frame, because a tap runs frames of its
    // own and a click can come and go inside them.
    driver.SetBetween([&] {
      for (size_t b = 0; b < block.buttons.size(); ++b)
        clicks[b] += blockfix::Driver::Words(block.buttons[b])[kBtnClicked];
    });
    // The loop goes by the driver's frame count, since the taps advance it as well. A round over
    // all the buttons is finished once begun, so the run may end somewhat past 100 frames.
    while (driver.FrameCount() < 100) {
      for (int32_t b : block.buttons) driver.Tap(b, 2);
      driver.Frame();
    }
    // How many rounds fit depends on the number of buttons, so the test asks for at least one
    // click on each and not for an exact count.
    for (size_t b = 0; b < block.buttons.size(); ++b) EXPECT_GT(clicks[b], 0) << block.buttons[b];
    EXPECT_TRUE(errors.Codes().empty()) << "runtime error " << errors.Last();
    EXPECT_FALSE(log.Contains("button runtime"));
    // The reset comes last because it overwrites the state that the run has built up. It is
    // compared with the same declarations that were checked after loading.
    EXPECT_EQ(driver.ResetFromScribbled(shaped.decls), "") << "the reset restores every default";
  }
}

}  // namespace
