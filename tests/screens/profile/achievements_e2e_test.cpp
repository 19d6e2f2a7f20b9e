// End to end: the shop fixture's player, holding the sample's achievements with one ready to
// collect, logs in against the local backend peer and opens the achievements pop-up; the
// drawn collect button of the ready row, pressed, sends one User/CollectAchievement, the gem
// total rises by the row's reward, the row leaves the list and its gems burst to the counter.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "HOST/application.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "backendpeer/replies_achievements.h"
#include "blockfix/probes.h"
#include "datawriter/datawriter.h"
#include "game/data/achievements.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "gui/button.h"
#include "net/backend/backend.h"
#include "screens/profile/achievements.h"
#include "screens/profile/profile.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using P = blockfix::Probes;
namespace ac = achievements;
constexpr int64_t kReadyReward = 15;  // the sample's achievement 2

// The table positions the list shows.
std::vector<int32_t> Listed() {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < P::Word(kAchievementList, ac::kListed); ++i)
    out.push_back(P::Word(kAchievementList, ac::kItems + i));
  return out;
}

// The shown row object that holds a listed position, 0 when none.
int32_t RowShowing(int32_t item) {
  for (int32_t k = 0; k < ac::kSampleRows; ++k) {
    const int32_t row = ac::kFirstRow + k * ac::kRowStride;
    if (P::Shown(row) && P::Word(row, ac::kRowItemWord) == item) return row;
  }
  return 0;
}

// The player at the menus with the pop-up open; the peer's collects fail when asked.
::testing::AssertionResult OpenWithAchievements(coldstart::Rig& rig, const testkit::LogCapture& log, bool failing) {
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  const auto served = shope2e::StartAtMenus(rig, log, [failing](coldstart::Rig& r) {
    shope2e::ServeShop(r);
    backendpeer::ServeAchievements(r.peer, failing);
  });
  if (!served) return served;
  if (tvUser.achievements[backendpeer::kFixtureReadyAchievement].status != 2)
    return ::testing::AssertionFailure() << "the login's user data holds no ready achievement";
  coldstart::Rig::OpenPopup(kAchievements);
  if (!rig.RunUntil([&] { return rig.StateActive(kAchievements); }, shope2e::kBudgetMs))
    return ::testing::AssertionFailure() << "no pop-up: " << coldstart::MissingStates({kAchievements});
  for (int32_t f = 0; f < 40; ++f) rig.Frame();  // the panel's opening
  return ::testing::AssertionSuccess();
}

TEST(AchievementsE2e, CollectingTheReadyRowRaisesTheGemsAndBurstsThemToTheCounter) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  const int64_t gems = datawriter::shopfix::kGems;
  ASSERT_TRUE(OpenWithAchievements(rig, log, false));
  ASSERT_GT(tvAchievements.achievements.count, backendpeer::kFixtureReadyAchievement);
  ASSERT_EQ(tvUser.gems, gems);
  // Group 1's second tier (the first is collected) and group 2's first; group 3's waits
  // for progress.
  ASSERT_EQ(Listed(), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(P::Text(ac::kCounter), "01/06");
  const int32_t row = RowShowing(0);
  ASSERT_NE(row, 0);
  ASSERT_TRUE(P::Shown(row + ac::kRowCollect));
  EXPECT_EQ(P::Text(row + ac::kRowProgress), "50/50");
  EXPECT_TRUE(coldstart::WritePicture("achievements.png"));

  // The sample's touch tree is the menus' layer root (7369) and what hangs under it, ids
  // below the pop-ups': the button is pressed through its words, as the player's tap ends.
  ASSERT_TRUE(rig.Click(row + ac::kRowCollect));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("User/CollectAchievement").size() == 1; },
                           shope2e::kBudgetMs));
  ASSERT_TRUE(rig.RunUntil([&] { return P::Word(kAchievements, ac::kCollecting) == 0; }, shope2e::kBudgetMs));
  EXPECT_EQ(rig.peer.CallsOf("User/CollectAchievement")[0].data, "{\"Id\":2}");
  EXPECT_EQ(tvUser.gems, gems + kReadyReward);
  EXPECT_EQ(tvUser.achievements[backendpeer::kFixtureReadyAchievement].status, 3);
  EXPECT_EQ(P::Word(kAchievements, ac::kBurstGems), kReadyReward);
  // Collected, the row leaves; its next tier takes its place.
  EXPECT_EQ(Listed(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(P::Text(ac::kCounter), "02/06");
  // The burst's pieces set off towards the gem counter.
  EXPECT_TRUE(rig.RunUntil([] { return tvRewardCounters.pendingGems > 0; }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 20; ++f) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("achievements_collected.png"));
  EXPECT_EQ(rig.peer.CallsOf("User/CollectAchievement").size(), 1u);
}

TEST(AchievementsE2e, AFailedCollectLeavesGemsListAndCounterAsTheyWere) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  ASSERT_TRUE(OpenWithAchievements(rig, log, true));
  const int64_t gems = tvUser.gems;
  const int32_t row = RowShowing(0);
  ASSERT_NE(row, 0);
  ASSERT_TRUE(rig.Click(row + ac::kRowCollect));
  ASSERT_TRUE(rig.RunUntil([&] { return P::Word(kAchievements, ac::kCollecting) == 0; }, shope2e::kBudgetMs));
  // The poller asks for the user again; wait for that answer too.
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 10; ++f) rig.Frame();
  EXPECT_EQ(rig.peer.CallsOf("User/CollectAchievement").size(), 1u);
  EXPECT_EQ(tvUser.gems, gems);
  EXPECT_EQ(tvUser.achievements[backendpeer::kFixtureReadyAchievement].status, 2);
  EXPECT_EQ(P::Word(kAchievements, ac::kBurstGems), 0);
  EXPECT_EQ(Listed(), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(P::Text(ac::kCounter), "01/06");
  EXPECT_EQ(P::Word(row + ac::kRowCollect, kBtnDisabled), 1) << "blocked until the list is built again";
}

}  // namespace
