// End to end: the sample player logs in against the local backend peer and taps the top
// bar's player card: the own profile shows the player's name. Then another player's
// profile opens as a leaderboard row opens it: the peer's fixture player, whose "Stats"
// came as an escaped JSON text inside a string, shows its name and its stats drawn.
#include "coldstart/coldstart.h"

#include "HOST/application.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "backendpeer/replies_profile.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "screens/profile/profile.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Real time for some hundred frames of an instrumented build on a loaded machine.
constexpr int kBudgetMs = 60'000;
constexpr int32_t kPlayerCard = 7602, kRoot = 29031, kName = 29061, kGames = 29155, kWinPerc = 29161,
                  kDrive = 29164, kBirdies = 29182, kClanName = 29067;

// A tap of the player's finger at an object's middle, in the window's points.
constexpr float kWindowPointsAcross = 568;
void Tap(coldstart::Rig& rig, int32_t node) {
  Vec3 at{};
  tvObj_GetWorldPos(&at, node);
  const float scale = tvAppState.pixelWidth / kWindowPointsAcross;
  const host::Touch touch{tvInput_FromCanvasX(at.x) / scale, tvInput_FromCanvasY(at.y) / scale};
  host::App_Touches(host::TouchPhase::Began, {touch});
  rig.Frame();
  rig.Frame();
  host::App_Touches(host::TouchPhase::Ended, {touch});
  rig.Frame();
}

int32_t Current(int32_t state) {
  const int32_t* w = tvHandler_StateAtLeast(state, 9);
  return w ? w[8] : -1;
}

TEST(ProfileE2e, OwnProfileFromThePlayerCardThenAnotherPlayersStats) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  // The player card opens the profile while global 67 is 1.
  rig.peer.SetGlobalData(R"({"Global":[{"id":4,"Value":1},{"id":67,"Value":1}]})");
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, kBudgetMs));
  for (int i = 0; i < 30; ++i) rig.Frame();  // the top bar slides in

  ASSERT_NE(tvObj_IsShown(kPlayerCard), 0.0f) << "the player card is drawn";
  Tap(rig, kPlayerCard + 1);  // the card's face, a node at its middle
  const int32_t requested = stateblock::Word(1732, 13);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kOwnProfile); }, kBudgetMs))
      << coldstart::MissingStates({kOwnProfilePanel, kOwnProfile}) << " requested " << requested << " global 67 "
      << stateblock::Global(67) << " top bar " << stateblock::Word(1715, 2);
  for (int i = 0; i < 40; ++i) rig.Frame();  // the panel opens
  const std::string ownName = tvStr_Text(&tvUser.name);
  ASSERT_FALSE(ownName.empty());
  EXPECT_EQ(coldstart::ObjectText(kName), ownName);
  EXPECT_NE(tvObj_IsShown(kRoot), 0.0f);
  EXPECT_TRUE(coldstart::WritePicture("profile_own.png"));

  // A leaderboard row's way in: the id into the pop-up's words, then the call.
  int32_t* player = tvHandler_StateAtLeast(kPlayerProfile, kPlayerIdWord + 2);
  ASSERT_NE(player, nullptr);
  tvStr_Assign(reinterpret_cast<DynString*>(player + kPlayerIdWord), backendpeer::kStatsPlayerId);
  OpenPlayerProfile(backendpeer::kStatsPlayerId, 0);
  ASSERT_TRUE(rig.RunUntil([&] { return coldstart::ObjectText(kName) == backendpeer::kStatsPlayerName; }, kBudgetMs))
      << "name " << coldstart::ObjectText(kName) << ", pop-up " << Current(1734);
  for (int i = 0; i < 40; ++i) rig.Frame();
  EXPECT_TRUE(rig.StateActive(kPlayerProfile));
  EXPECT_EQ(coldstart::ObjectText(kGames), std::to_string(backendpeer::kStatsPlayerGames));
  EXPECT_EQ(coldstart::ObjectText(kWinPerc), "66%");
  EXPECT_EQ(coldstart::ObjectText(kDrive).rfind("245.00", 0), 0u) << coldstart::ObjectText(kDrive);
  EXPECT_EQ(coldstart::ObjectText(kBirdies), "-") << "the fixture sends no birdies";
  EXPECT_EQ(coldstart::ObjectText(kClanName), "Stats Club");
  EXPECT_NE(tvObj_IsShown(kRoot), 0.0f);
  EXPECT_TRUE(coldstart::WritePicture("profile_other.png"));
}

}  // namespace
