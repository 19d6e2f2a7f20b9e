// Least forms of the home screens' calls made after the login (homecalls.h).
#include "net/backend/homecalls.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "game/data/tours.h"
#include "game/data/user.h"

#include <iterator>

HomeCallRecords tvHomeCalls;

void tvHomeCalls_Reset() { tvHomeCalls = {}; }

void ScheduleLocalNotification(int32_t, int32_t) { ++tvHomeCalls.notificationCalls; }

int32_t HandlePromotedPurchase() { return -1; }

void ShrinkUserTournamentSlots() {
  void* kept = tvMem_ReallocTracked(tvMem_MainPool(), tvUser.tournamentTypes, sizeof(TournamentTypeSlot));
  if (!kept) return;  // the list stays as it was
  tvUser.tournamentTypes = static_cast<TournamentTypeSlot*>(kept);
  if (tvUser.tournamentTypeCount < 1) tvUser.tournamentTypes[0] = {-1, 0, -1, -1, -1, -1};
  tvUser.tournamentTypeCount = 1;
}

int32_t FindTournamentPopupEntry() {
  for (int32_t type = 1; type < tvTours.types.count; ++type) {
    const TournamentTypeRow* row = tvTours.types.Get(type);
    if (!row || row->enabled == 0) continue;
    const int32_t k = row->channel;  // the type's slot
    if (k >= 0 && k < tvUser.tournamentTypeCount && tvUser.tournamentTypes[k].entryIndex >= 0) return type;
  }
  return -1;
}
