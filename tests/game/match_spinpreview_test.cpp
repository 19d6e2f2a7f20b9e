// The spin panel's preview picture on the match rig: only preview mode makes the render
// targets, the image slot and the preview view's drawing, and the exit frees exactly what
// the enter made, whatever the mode has become; the caption names the tour as an argument
// of its game text.
#include "game/match/spinpreview.h"

#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "matchrig/matchrig.h"
#include "render/gl.h"
#include "render/softimage.h"
#include "render/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace spinpreview;
using matchrig::Rig;

bool TargetLive(int32_t target) { return tvDynTextures[target - kDynTexIdBase].live != 0; }
bool SlotMade() { return tvImageSlots[kImageSlot].pixels != nullptr; }

class SpinPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig_.Start()); }
  void TearDown() override { tvImage_Free(kImageSlot); }
  static void SetMode(int32_t on) { Rig::SetWord(kShotSettings, kPreviewModeWord, on); }
  static int32_t View() { return Rig::Word(kViewSetup, 0); }
  Rig rig_;
};

TEST_F(SpinPreviewTest, OnlyPreviewModeMakesThePictureAndExitFreesExactlyThat) {
  ASSERT_GE(View(), 0);
  ASSERT_LT(View(), kViewCount);
  struct Case {
    int32_t modeAtEnter, modeAtExit;
  } cases[] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  for (const Case& c : cases) {
    // Another owner's picture in slot 1 before a mode that makes none must survive.
    if (!c.modeAtEnter) tvImage_Create(kImageSlot, 8, 8);
    SetMode(c.modeAtEnter);
    SpinPreviewMade made{};
    SpinPreview_Enter(&made);
    const bool preview = c.modeAtEnter != 0;
    EXPECT_EQ(TargetLive(kSceneTarget), preview) << c.modeAtEnter;
    EXPECT_EQ(TargetLive(kPictureTarget), preview);
    EXPECT_EQ(tvImageSlots[kImageSlot].width, preview ? kSide : 8);
    EXPECT_EQ(tvViews[View()].readbackSlot, preview ? kImageSlot : 0);
    SetMode(c.modeAtExit);
    SpinPreview_Exit(&made);
    EXPECT_FALSE(TargetLive(kSceneTarget)) << c.modeAtEnter << " " << c.modeAtExit;
    EXPECT_FALSE(TargetLive(kPictureTarget));
    EXPECT_EQ(SlotMade(), !preview) << "the slot is freed only by the enter that made it";
    EXPECT_EQ(tvViews[View()].readbackSlot, 0);
    EXPECT_EQ(tvViews[View()].clearDepth, 0);
    tvImage_Free(kImageSlot);
  }
}

// The tour's name is an argument: its format signs show as they are.
TEST_F(SpinPreviewTest, TheCaptionNamesTheTourAsAnArgument) {
  TourRow* tour = tvTours.tours.Get(1);
  ASSERT_NE(tour, nullptr);
  tvMatch.tour = 1;
  std::vector<std::string> texts(3000);
  texts[2835] = "Hidden spin at %s";
  texts[2836] = "No spin at %s";
  tour->textId = 2900;
  texts[2900] = "Pebble %s%n 100%";
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  const LocalizedTextTable saved = tvLocalizedTexts;
  tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
  SetMode(1);
  for (const auto& [hidden, caption] : {std::pair{1, "Hidden spin at Pebble %s%n 100%"}, {2, "No spin at Pebble %s%n 100%"}}) {
    tour->hiddenSpin = hidden;
    SpinPreviewMade made{};
    SpinPreview_Enter(&made);
    EXPECT_EQ(Rig::Text(kCaption), caption);
    SpinPreview_Exit(&made);
  }
  tvLocalizedTexts = saved;
}

}  // namespace
