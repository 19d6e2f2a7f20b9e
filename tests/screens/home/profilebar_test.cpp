// The profile bar panel (1116) over the home screen in the menu-screen rig.
#include "screenrig/screenrig.h"

#include "engine/settings.h"
#include "game/data/divisions.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/obj.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "net/backend/startup.h"
#include "screens/home/home.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using screenrig::Rig;

constexpr uint32_t kImageTexRect = 128;  // left, top, right, bottom
// The texture rectangle's right edge: the whole texture (1) or the first picture cell.
float RectRight(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), kImageTexRect + 8); }

constexpr int32_t kHomePanel = 1115, kFriendsScreen = 1266, kHomeTab = 27934, kDefaultPicture = 822;

class ProfileBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    savedWidth = tvSettings.canvasWidth;
    savedHeight = tvSettings.canvasHeight;
    // The default picture shows the fixture's one texture.
    defaultTexture = tvTex_FindByName(Rig::kRibbonTexture);
    ASSERT_GE(defaultTexture, 0);
    tvObj_SetImage(kDefaultPicture, defaultTexture);
    // Division 2 has the fixture's ribbon.
    tvDivisions.divisions.rows.resize(3);
    tvDivisions.divisions.count = 3;
    tvStr_Assign(&tvDivisions.divisions.rows[2].ribbonPath, Rig::kRibbonTexture);
    league.divisionId = 2;
  }
  void TearDown() override {
    tvSettings.canvasWidth = savedWidth;
    tvSettings.canvasHeight = savedHeight;
    tvUser.facebookId[0] = '\0';
    tvUser.totalTrophies = 0;
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvUser.currentLeague = -1;
    tvGlobalValue_Set(52, 0);
    tvDivision_Reset();
  }
  // Opens the bar in place of the home screen, as its panel switches.
  void Open() {
    tvState_RequestSwitch(kHomePanel, kProfileBarId);
    for (int32_t f = 0; f < 10 && !Rig::Active(kProfileBarId); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kProfileBarId));
  }
  // Back to the home screen through the screen host.
  void Home() {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, kHomeScreenId);
    for (int32_t f = 0; f < 120 && !(Rig::Active(kHomeScreenId) && !Rig::Active(kFriendsScreen)); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kHomeScreenId));
  }
  Rig rig;
  float savedWidth = 0, savedHeight = 0;
  int32_t defaultTexture = -1;
  LeagueRow league{};
};

// Enter: the picture by the length of the social id, trophies, ribbons by the division,
// and the friend screen the login deferred, served only while global 52 is 1.
TEST_F(ProfileBar, EnterShowsThePlayerAndServesTheDeferredFriendScreen) {
  struct Case {
    const char* socialId;
    bool inLeague, deferred;
    float friendsOn;
    bool ownPicture;  // else the default one, on both pictures
    bool requested;
  };
  const Case cases[] = {
      {"12", true, true, 1, false, true},
      {"", false, true, 0, false, false},
      {"123", true, true, 0, true, false},
      {"1234567890123", false, false, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("id '") + c.socialId + "' flag " + std::to_string(c.deferred) + " global " +
                 std::to_string(c.friendsOn));
    std::strcpy(tvUser.facebookId, c.socialId);
    tvUser.totalTrophies = 1234;
    tvUser.leagues = c.inLeague ? &league : nullptr;
    tvUser.leagueCount = c.inLeague ? 1 : 0;
    tvUser.currentLeague = c.inLeague ? 0 : -1;
    tvGlobalValue_Set(52, c.friendsOn);
    for (int32_t id : {7611, 27841, 7614, 27844}) tvObj_SetImage(id, -1);
    for (int32_t id : {7611, 27841}) tvObj_SetImageTexRect(id, 0, 0, 0, 0);
    Rig::SetWord(kProfileBarId, kProfileBarFriendScreenWord, c.deferred ? 1 : 0);
    Rig::SetWord(kHomeScreenId, kDeferInvite, 1);
    Rig::SetWord(kFriendsScreen, 10, 0);
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    Rig::SetWord(kHomeTab, 7, 4);

    Open();
    EXPECT_TRUE(Rig::Shown(7381));
    EXPECT_EQ(Rig::Word(kTabStripId, kTabStripSelectedWord), 4);
    // The own picture is cell 0 of the picture atlas (which the rig does not load).
    for (int32_t id : {7611, 27841}) {
      EXPECT_EQ(RectRight(id), c.ownPicture ? 0.125f : 1.0f) << id;
      if (!c.ownPicture) EXPECT_EQ(tvObj_GetImage(id), defaultTexture) << id;
    }
    for (int32_t id : {7615, 27845}) EXPECT_EQ(Rig::Text(id), "1234") << id;
    const int32_t ribbon = c.inLeague ? defaultTexture : -1;
    for (int32_t id : {7614, 27844}) EXPECT_EQ(tvObj_GetImage(id), ribbon) << id;
    EXPECT_EQ(Rig::Word(kProfileBarId, kProfileBarFriendScreenWord), 0);
    const int32_t request = Rig::Word(kScreenHostId, kHostRequestedPanel);
    const int32_t accepted = Rig::Word(kScreenHostId, kPendAccepted);
    EXPECT_EQ(request == kFriendsScreen || accepted == kFriendsScreen, c.requested);
    EXPECT_EQ(Rig::Word(kFriendsScreen, 10), c.requested ? 19 : 0);
    EXPECT_EQ(Rig::Word(kHomeScreenId, kDeferInvite), c.requested ? 0 : 1);

    Rig::SetWord(kHomeScreenId, kDeferInvite, 0);  // the home screen would serve it on entry
    Home();
  }
}

// Update: laid out on the first pass and again after the screen changes size, from the
// safe-area insets and the bars' heights (7599 120, 7600 30, 7622 40, 7738 150).
TEST_F(ProfileBar, PlacesItsBarsByTheScreen) {
  Rig::SetWord(kSafeAreaId, kSafeInsetLeft, 44);
  Rig::SetWord(kSafeAreaId, kSafeInsetBottom, 20);
  Open();
  for (float H : {1136.0f, 1400.0f}) {
    SCOPED_TRACE(H);
    tvSettings.canvasWidth = 640;
    tvSettings.canvasHeight = H;
    rig.Frame();
    EXPECT_FLOAT_EQ(tvPlace_Y(7599), 44 - H / 2);
    EXPECT_FLOAT_EQ(tvPlace_Y(7600), H * 0.15f);
    for (int32_t id : {7627, 7800, 7810}) EXPECT_FLOAT_EQ(tvPlace_Y(id), 190) << id;
    for (int32_t id : {7738, 7396}) EXPECT_FLOAT_EQ(tvPlace_Y(id), H * 0.25f - 20) << id;
    EXPECT_FLOAT_EQ(tvPlace_Y(7744), 210);
  }
}

// Exit: the badge rows it keeps are deleted.
TEST_F(ProfileBar, ExitDeletesTheBadgeRows) {
  Open();
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(Rig::Word(kProfileBarId, kProfileBarRowWord + i), -1) << "no badges";
  const int32_t rows[] = {tvObj_New(1, 7610), tvObj_New(1, 27840)};
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_GT(rows[i], 0);
    Rig::SetWord(kProfileBarId, kProfileBarRowWord + i, rows[i]);
  }
  tvState_RequestSwitch(kHomePanel, kHomeScreenId);
  rig.Frame();
  ASSERT_FALSE(Rig::Active(kProfileBarId));
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tvObj_Exists(rows[i]), 0) << i;
    EXPECT_EQ(Rig::Word(kProfileBarId, kProfileBarRowWord + i), -1) << i;
  }
}

// A division outside the table draws division 1's ribbon; a short path or a missing
// texture leaves the image alone.
TEST_F(ProfileBar, DivisionRibbonsFallBackToTheFirstDivision) {
  auto& rows = tvDivisions.divisions.rows;
  rows.resize(4);
  tvDivisions.divisions.count = 4;
  tvStr_Assign(&rows[1].ribbonPath, Rig::kRibbonTexture);
  tvStr_Assign(&rows[2].ribbonPath, "ab");
  tvStr_Assign(&rows[3].ribbonPath, "tex/rig/missing.png");
  struct Case {
    int32_t division;
    bool drawn;
  } const cases[] = {{0, true}, {-5, true}, {1, true}, {4, true}, {99, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    tvObj_SetImage(7614, -1);
    SetDivisionRibbon(7614, c.division);
    EXPECT_EQ(tvObj_GetImage(7614), c.drawn ? defaultTexture : -1) << c.division;
  }
}

}  // namespace
