/*
 * Works out which clubs, balls and club-data rows a shot can use, and reads back the stored shot
 * line. BuildBagClubSlots fills tvActiveBag from the user's selected locker, then from the default
 * clubs. RefreshClubDataIndices works on a player's match record instead, and passes new rows on
 * to surface physics that are already loaded. Both take their rows from tvGameData.
 */
#include "game/sim/shotbag.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "engine/log.h"
#include "game/sim/defaultclub.h"
#include "game/sim/shotresult.h"
#include "game/sim/surfacephysics.h"

#include <algorithm>

#include <cstring>

namespace {
// The pointer tvShot_SentText returns leads here, so its text lasts until the next call overwrites
// it.
char g_sentText[8192];
}  // namespace

const char* tvShot_SentText() {
  // A cleared line is stored as "": no shot to send.
  if (!Plat_GetStoredString("SentShotData", g_sentText, sizeof g_sentText) || strlen(g_sentText) < 2) return nullptr;
  return g_sentText;
}

void BuildBagClubSlots() {
  HandlerScope scope(kBuildBagClubSlotsId);
  ActiveBag& bag = tvActiveBag;
  const GameDataTables& g = tvGameData;
  for (int32_t s = 0; s < kMatchBagSlots; ++s) bag.clubs[s] = bag.owned[s] = -1;
  const int32_t current = tvUser.selectedLocker;
  // A locker index outside 0 to 4 gives no locker: the ball stays -1 and the slots are left to the
  // default clubs.
  const Locker* locker = current >= 0 && current < 5 ? &tvUser.lockers[current] : nullptr;
  bag.selectedBall = locker ? locker->ballSetId : -1;
  // The smaller of the stated count and the rows really held, so that direct indexing stays inside
  // the vector.
  const int32_t clubRows = tvGameData.clubs.count < static_cast<int32_t>(g.clubs.rows.size())
                               ? tvGameData.clubs.count
                               : static_cast<int32_t>(g.clubs.rows.size());
  for (int32_t k = 0; locker && k < 8; ++k) {
    const int32_t c = locker->clubSetIds[k];
    if (c < 1 || c >= clubRows) continue;
    const int32_t type = g.clubs.rows[static_cast<size_t>(c)].clubType;
    const ClubTypeRow* t = type < g.clubTypes.count ? g.clubTypes.Get(type) : nullptr;
    const int32_t slot = t ? t->bagSlot : -1;
    if (slot < 0 || slot >= kMatchBagSlots) continue;
    bag.clubs[slot] = c;
    bag.owned[slot] = FindOwnedClubIndex(c);
  }
  const int32_t enabled = static_cast<int32_t>(g.enabledClubTypesBySlot.size());
  for (int32_t s = 0; s < kMatchBagSlots && s < enabled; ++s) {
    const int32_t type = g.enabledClubTypesBySlot[static_cast<size_t>(s)];
    // Only a slot the locker left empty takes a default; its owned index stays -1.
    if (bag.clubs[s] != -1 || type <= 0) continue;
    for (int32_t id = 0; id < clubRows; ++id) {
      const ClubRow& c = g.clubs.rows[static_cast<size_t>(id)];
      if (c.isDefault != 1 || c.clubType != type) continue;
      bag.clubs[s] = id;
      break;
    }
  }
}

void RefreshClubDataIndices(int32_t player) {
  HandlerScope scope(kRefreshClubDataIndicesId);
  if (player < 0 || player > 1) {
    tvLog_Printf("club data of player %i: no such player", player);
    return;
  }
  MatchPlayerRecord& p = tvMatchPlayers[player];
  const GameTable<ClubDataRow>& data = tvGameData.clubData;
  const int32_t rows = std::min(data.count, static_cast<int32_t>(data.rows.size()));
  const int32_t slots = std::clamp(p.clubCount, 0, kMatchBagSlots);
  for (int32_t s = 0; s < slots; ++s) {
    const int32_t club = p.clubs[s], level = p.levels[s];
    if (club < 0) continue;  // an empty slot
    int32_t found = -1;
    // The search starts at row 1, so row 0 is never a match, and found doubles as the stop
    // condition.
    for (int32_t r = 1; r < rows && found < 0; ++r) {
      const ClubDataRow& row = data.rows[static_cast<size_t>(r)];
      if (row.club == club && row.upgradeLevel == level) found = r;
    }
    if (found < 0) {
      tvLog_Printf("no data for club %i at level %i", club, level);
      continue;
    }
    p.clubData[s] = found;
  }
  // Physics already loaded for the current player's shot follow the new rows; the other
  // player's bag waits for their turn.
  const SurfacePhysicsCache cache = tvSurfacePhysicsCache;
  // A cached surface below 1 means no physics are loaded, which is also how LaunchShot marks the
  // cache.
  if (cache.surface < 1 || player != (tvMatch.currentPlayer & 1)) return;
  const int32_t slot = p.currentSlot;
  // With no valid slot selected, the row already in use is loaded again.
  const int32_t row = slot >= 0 && slot < kMatchBagSlots ? p.clubData[slot] : cache.clubDataRow;
  LoadSurfacePhysics(cache.surface, row, p.selectedBall);
  SelectDefaultClub();
  ComputePowerMeterZones();
}
