/*
 * Sorts the user's clubs into upgrade states and uses the result to announce a pending reward. The
 * count walks the owned clubs, joins each with its club, rarity and level rows, and fills the
 * shared counts. The notice refreshes those counts first, then picks a club from them, stores it
 * with its message and requests the pop-up.
 */
#include "game/data/clubupgrades.h"

#include "engine/handler.h"
#include "gui/ids.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/popup.h"
#include "game/data/user.h"

ClubUpgradeCounts tvClubUpgradeCounts;
int32_t tvPendingClubReward = -1;
RewardNotice tvRewardNotice = {-1, -1};

namespace {

// The first club with the most cards stays.
void CuCount(int32_t* count, int32_t* club, int32_t* best, const OwnedClubList& owned) {
  ++*count;
  // The test for a negative club lets the first one in even with 0 cards, which would not beat the
  // starting best of 0.
  if (*club < 0 || owned.quantity > *best) *club = owned.clubId, *best = owned.quantity;
}

}  // namespace

void CountClubUpgrades() {
  HandlerScope scope(kCountClubUpgradesId);
  ClubUpgradeCounts& c = tvClubUpgradeCounts;
  c = {0, 0, 0, 0, -1, -1, -1};
  int32_t most[3] = {0, 0, 0};
  const GameDataTables& g = tvGameData;
  const int32_t now = GetServerTime();
  for (int32_t i = 0; tvUser.ownedClubs && i < tvUser.ownedClubCount; ++i) {
    const OwnedClubList& owned = tvUser.ownedClubs[i];
    if (owned.boostEndsAt > now) {
      ++c.locked;
      continue;
    }
    ClubRow club{};
    if (const ClubRow* r = g.clubs.Get(owned.clubId)) club = *r;
    // A club without a row stays zeroed and passes this test, going on with rarity 0.
    if (club.isDefault != 0 || club.rarity == 6) continue;
    RarityRow rarity{};
    if (const RarityRow* r = g.rarities.Get(club.rarity)) rarity = *r;
    const int32_t max = rarity.maxUpgradeLevel, boost = rarity.boostClubsQuantity;
    // Levels are the server's and may sit at the int range: there is no next one then.
    const int32_t next = owned.level < INT32_MAX ? owned.level + 1 : owned.level;
    const bool nextData = next != owned.level && FindClubDataRow(owned.clubId, next) >= 0;
    // With max 10 and boost 50, level 10 with 30 cards counts as maxLevel and with 60 as
    // boostable, if data for level 11 exists. Level 4 is upgradeable once its cards cover the row
    // for level 5.
    if (owned.level < max || owned.quantity < boost) {
      if (owned.level == max && nextData) CuCount(&c.maxLevel, &c.maxLevelClub, &most[2], owned);
      if (owned.level < max) {
        int32_t row = FindClubUpgradeLevelRow(club.rarity, next, club.wageringTier);
        const ClubUpgradeLevelRow* u = g.clubUpgradeLevels.Get(row);
        if (u && u->quantityToUpgrade <= owned.quantity) CuCount(&c.upgradeable, &c.upgradeableClub, &most[0], owned);
      }
    } else if (nextData) {
      CuCount(&c.boostable, &c.boostableClub, &most[1], owned);
    }
  }
}

void ShowPendingRewardNotice() {
  HandlerScope scope(kShowPendingRewardNoticeId);
  RewardNotice& n = tvRewardNotice;
  n = {-1, -1};
  const int32_t kind = tvPendingClubReward;
  if (kind == -1) return;
  CountClubUpgrades();
  const ClubUpgradeCounts& c = tvClubUpgradeCounts;
  RewardNotice chosen{-1, -1};
  if (kind == 0)
    chosen = c.boostableClub >= 0 ? RewardNotice{c.boostableClub, 1097} : RewardNotice{c.maxLevelClub, 1103};
  else if (kind == 1)
    chosen = {c.boostableClub, 1108};
  // Other kinds and missing clubs end here, with the notice still cleared from above.
  if (chosen.club < 0) return;
  n = chosen;
  // The reward pop-up opens over the shop screen unless another screen already waits.
  if (int32_t* menu = tvHandler_StateAtLeast(kPopupContainerStateId, kHostRequestedPanel + 1))
    if (menu[kHostRequestedPanel] <= 0) menu[kHostRequestedPanel] = 1376;  // -1 or 0: no request
  tvPopup_Request(kRewardNoticePopupId, n.club);
}
