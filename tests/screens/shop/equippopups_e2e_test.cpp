// End to end: the clubs fixture's player, logged in against the local backend peer. The
// club overview of the boostable club offers the boost, whose action opens the club info
// over it: the rule of the common rarity that the peer served (20 cards for an hour), and
// its button goes on to the upgrade pop-up with the club. The featured equipment shows the
// fixture's clubs 73-77, and a tapped card opens that club's overview over it. Every tap is
// the player's finger where the button is drawn.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "backendpeer/replies_clubs.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "game/data/colourhelpers.h"
#include "gui/style.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/equippopups.h"
#include "screens/shop/shoppanels.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
namespace fix = datawriter::clubfix;

class EquipPopupsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.bundleFonts = true;
    // The run's landscape screen, which the sample's pop-ups are laid out for.
    rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
    const auto serve = [](coldstart::Rig& r) {
      backendpeer::ServeClubFixture(r.peer, static_cast<int64_t>(::time(nullptr)));
    };
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, serve));
    for (int i = 0; i < 120; ++i) rig.Frame();  // the home's panels are in, as under a player's tap
  }
  static int32_t& Word(int32_t id, int32_t word) {
    return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word];
  }
  void WaitFor(int32_t state) {
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(state); }, shope2e::kBudgetMs))
        << coldstart::MissingStates({state});
  }
  void Settle() {
    for (int i = 0; i < 40; ++i) rig.Frame();  // the bodies' slide and scale are over
  }

  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(EquipPopupsEndToEnd, TheBoostOpensTheClubInfoAndTheFeaturedClubsOpenTheirOverviews) {
  Word(kClubOverviewId, clubview::kWClub) = static_cast<int32_t>(fix::kBoostable);
  coldstart::Rig::OpenPopup(kClubOverviewId);
  WaitFor(kClubOverviewId);
  Settle();
  // The overview's buttons (an earlier pop-up) have no behaviour of their own yet: its
  // action is pressed through its clicked word.
  ASSERT_TRUE(rig.Click(clubview::kActionButton));
  WaitFor(kClubInfoId);
  Settle();
  EXPECT_TRUE(rig.StateActive(kClubOverviewId)) << "the club info opens over the overview";
  EXPECT_NE(tvObj_IsShown(clubinfo::kRoot), 0.0f);
  EXPECT_EQ(Word(kClubInfoId, clubinfo::kWClub), fix::kBoostable);
  EXPECT_EQ(Word(clubinfo::kCard, clubcard::kClubId), fix::kBoostable);
  EXPECT_EQ(coldstart::ObjectText(clubinfo::kName), "Ember");
  EXPECT_EQ(coldstart::ObjectText(clubinfo::kTitle), "Club boost");
  // The common rarity: fix::kBoostCards (20) cards, fix::kBoostSeconds (one hour).
  EXPECT_EQ(coldstart::ObjectText(clubinfo::kRuleCount), "20 cards");
  EXPECT_EQ(coldstart::ObjectText(clubinfo::kRuleDuration), std::string(InlineIconText(3)) + "1 hr");
  EXPECT_TRUE(coldstart::WritePicture("clubinfo.png"));

  ASSERT_TRUE(rig.Tap(clubinfo::kUpgrade));
  WaitFor(kClubUpgradeId);
  EXPECT_EQ(Word(kClubUpgradeId, clubupgrade::kWClub), fix::kBoostable);
  EXPECT_FALSE(rig.StateActive(kClubInfoId));
  EXPECT_TRUE(rig.StateActive(kClubOverviewId));

  // The featured equipment, in the same run: a second rig in one program draws its menus
  // into no picture.
  coldstart::Rig::OpenPopup(0);
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kClubOverviewId); }, shope2e::kBudgetMs));
  coldstart::Rig::OpenPopup(kFeaturedEquipmentId);
  WaitFor(kFeaturedEquipmentId);
  Settle();
  EXPECT_NE(tvObj_IsShown(featured::kRoot), 0.0f);
  EXPECT_EQ(coldstart::ObjectText(featured::kTitle), "Featured equipment");
  for (int32_t k = 0; k < 5; ++k) {
    const int32_t card = featured::kCards[k];
    EXPECT_EQ(Word(card, clubcard::kClubId), fix::kFirstUncovered + k) << k;
    // The card's frames (its record's words 43 and 44) wear the club's rarity.
    const ClubRow* club = tvGameData.clubs.Get(fix::kFirstUncovered + k);
    ASSERT_NE(club, nullptr);
    EXPECT_EQ(Word(card, clubcard::kRarityB), card + 13) << k;
    EXPECT_EQ(tvObj_GetImageColour(card + 13, 0), tvObj_GetImageColour(GetRarityPrototypeB(club->rarity), 0)) << k;
    EXPECT_EQ(tvObj_GetImageColour(card + 14, 0), tvObj_GetImageColour(GetRarityPrototypeC(club->rarity), 0)) << k;
  }
  EXPECT_TRUE(coldstart::WritePicture("featured.png"));

  ASSERT_TRUE(rig.Tap(Word(featured::kCards[3], clubcard::kButton)));
  WaitFor(kClubOverviewId);
  EXPECT_EQ(Word(kClubOverviewId, clubview::kWClub), fix::kFirstUncovered + 3);
  EXPECT_TRUE(rig.StateActive(kFeaturedEquipmentId)) << "the overview opens over it";
}

}  // namespace
