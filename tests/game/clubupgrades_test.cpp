// The user's clubs counted by upgrade state for the equipment screens.
#include "game/data/clubupgrades.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/popup.h"
#include "game/data/user.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>

namespace {

TEST(ClubUpgrades, CountsAndTheClubWithMostCards) {
  testkit::InitEngineServices();
  tvStr_CreateHeap();
  tvGameData_Reset();
  // Rarity 1 tops out at level 3 and boosts with 10 cards; club 1 is a starter and
  // club 4 of rarity 6: neither counts.
  ASSERT_EQ(tvDoc_LoadText(0, R"({
    "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":10},{"id":6,"MaxUpgradeLevel":3}],
    "Club":[{"id":1,"Default":1,"Rarity":1,"WageringTier":1},{"id":2,"Rarity":1,"WageringTier":1},
            {"id":3,"Rarity":1,"WageringTier":1},{"id":4,"Rarity":6,"WageringTier":1},
            {"id":5,"Rarity":1,"WageringTier":1},{"id":6,"Rarity":1,"WageringTier":1},{"id":7,"Rarity":1}],
    "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":5,"Rarity":1}],
    "ClubData":[{"id":1,"Club":3,"ClubUpgradeLevel":4},{"id":2,"Club":6,"ClubUpgradeLevel":4},
                {"id":3,"Club":1,"ClubUpgradeLevel":2},{"id":4,"Club":7,"ClubUpgradeLevel":4}]})"),
            1);
  LoadEquipmentTables();
  tvDoc_Close(0);
  OwnedClubList owned[] = {
      {1, 1, 50, 0},        // a starter
      {2, 1, 6, 0},         // upgradeable: 6 cards, 5 needed
      {5, 1, 8, 0},         // upgradeable with more cards
      {3, 3, 4, 0},         // at the maximum, short of a boost, a level 4 exists
      {6, 3, 12, 0},        // boostable
      {4, 1, 99, 0},        // rarity 6
      {7, 2, 1, INT32_MAX}, // boosted until later: locked
      {7, INT32_MAX, 20, 0},
  };
  tvUser.ownedClubs = owned;
  tvUser.ownedClubCount = static_cast<int32_t>(std::size(owned));
  CountClubUpgrades();
  const ClubUpgradeCounts& c = tvClubUpgradeCounts;
  EXPECT_EQ(c.upgradeable, 2);
  EXPECT_EQ(c.upgradeableClub, 5);
  EXPECT_EQ(c.maxLevel, 1);
  EXPECT_EQ(c.maxLevelClub, 3);
  EXPECT_EQ(c.boostable, 1);
  EXPECT_EQ(c.boostableClub, 6);
  EXPECT_EQ(c.locked, 1);

  // The shop's pending reward: kind 0 names the boostable club, else the one at the
  // maximum level; kind 1 only a boostable one.
  struct Notice {
    const char* what;
    int32_t kind, owned;
    int32_t club, message;
  } notices[] = {
      {"none pending", -1, 8, -1, -1},
      {"kind 0, a boostable club", 0, 8, 6, 1097},
      {"kind 0, none boostable", 0, 4, 3, 1103},
      {"kind 1, a boostable club", 1, 8, 6, 1108},
      {"kind 1, none boostable", 1, 4, -1, -1},
  };
  for (const Notice& n : notices) {
    SCOPED_TRACE(n.what);
    tvUser.ownedClubCount = n.owned;  // the first four hold no boostable club
    tvPendingClubReward = n.kind;
    tvPendingPopup = {};
    ShowPendingRewardNotice();
    EXPECT_EQ(tvRewardNotice.club, n.club);
    EXPECT_EQ(tvRewardNotice.message, n.club >= 0 ? n.message : -1);
    EXPECT_EQ(tvPendingPopup.stateId, n.club >= 0 ? kRewardNoticePopupId : 0);
    EXPECT_EQ(tvPendingPopup.argument, n.club >= 0 ? n.club : 0);
  }
  tvPendingClubReward = -1;
  tvPendingPopup = {};

  tvUser.ownedClubCount = 0;
  CountClubUpgrades();
  EXPECT_EQ(c.upgradeable, 0);
  EXPECT_EQ(c.boostableClub, -1);
  tvUser.ownedClubs = nullptr;
  tvGameData_Reset();
  tvStr_ResetHeap();
}

}  // namespace
