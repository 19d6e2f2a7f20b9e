#pragma once
#include <cstdint>

// The shot module's services that the backend client calls: the stored "SentShotData"
// line and the user's active bag.

// The stored line of the last live shot; null when none is stored.
const char* tvShot_SentText();

constexpr int32_t kBuildBagClubSlotsId = 504;
// Rebuilds tvActiveBag from the user's current bag: each club in its type's bag slot (a
// later club of one type wins), its OwnedClubList index, the bag's ball; a slot left empty
// takes the first default club of its enabled type, not owned.
void BuildBagClubSlots();

constexpr int32_t kRefreshClubDataIndicesId = 2273;
// For each bag slot below the player's club count, the club-data row of the slot's club at
// its level (the first such row); an empty slot is skipped, a club without a row keeps
// its row with a log line. Once a hole's surface is loaded and the player is the current
// one, the surface physics follow the current club and ball, the default club is picked
// again and the power meter zones are worked out anew.
void RefreshClubDataIndices(int32_t player);
