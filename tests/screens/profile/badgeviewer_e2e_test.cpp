// End to end: the sample's player at the menus opens the badge viewer as a profile's badge
// list does (the badge into 1765's words, then the pop-up layer asked for it). The badge's
// set and models come from the sample: the main file's Badges and BadgeSet rows, the GUI's
// viewer objects and the four badge model files; closing lets the models go.
#include "coldstart/coldstart.h"

#include "engine/handler.h"
#include "game/data/badges.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "render/anim.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "screens/profile/badgelists.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace badgelists;

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;
constexpr int32_t kRibbonModel = 29505, kIconModel = 29522, kCloseButton = 29511;

class BadgeViewerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
  }
  static bool NodeShown(int32_t object, const char* node) {
    const int32_t at = tvModel_FindNode(object, node);
    return at >= 0 && (tvModel_Node(at)->flags & kNodeHidden) == 0;
  }

  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(BadgeViewerEndToEnd, TheSampleBadgeRollsInOnItsModelsAndLetsThemGo) {
  // Badge 1: set 1, trimmed, with a ribbon tip.
  ASSERT_NE(BadgeSetOf(1), nullptr) << "the sample main file's badge tables were read";
  OpenBadgeViewer(UserBadge{1, 1, 2, 40, 0, 0}, 1);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kBadgeViewer) && rig.StateActive(kBadgeModelPanel); },
                           kBudgetMs));
  rig.Frame();
  EXPECT_NE(tvGui_Object(kViewerRoot)->visible, 0);
  const int32_t ribbon = tvMdl_FindByName("MDL/BadgeRibbon/BadgeRibbon.bdl");
  ASSERT_GE(ribbon, 0);
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kRibbonModel), objfield::kModelIndex), ribbon);
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(kIconModel), objfield::kModelIndex),
            tvMdl_FindByName("MDL/BadgeIcon/BadgeIcon.bdl"));
  // The models were read: their nodes stand, as the set asks.
  EXPECT_TRUE(NodeShown(kRibbonModel, "ribbonTrim"));
  EXPECT_TRUE(NodeShown(kRibbonModel, "ribbonTip"));
  EXPECT_FALSE(NodeShown(kRibbonModel, "dummys"));
  EXPECT_EQ(tvModel_Node(tvModel_FindNode(kIconModel, "icon"))->materials[0], kBadgeIconMaterial);
  // No stage: no placement line.
  EXPECT_STREQ(tvObj_Text(tvGui_Object(29495)), "");
  // The ribbon rolls down, then idles.
  EXPECT_GE(tvAnim_CountPlaying(kRibbonModel), 1);

  ASSERT_TRUE(rig.Click(kCloseButton));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kBadgeViewer); }, kBudgetMs));
  EXPECT_EQ(tvGui_Object(kViewerRoot)->visible, 0);
  // Released: the model objects have no nodes left.
  EXPECT_LT(tvModel_FindNode(kRibbonModel, "ribbon"), 0);
}

}  // namespace
