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
