#pragma once
#include <cstdint>

// The shot module's services that the backend client calls: the stored "SentShotData"
// line, and (a least form until the bag builder lands) a rebuild counter for the bag's
// club slots.

// The stored line of the last live shot; null when none is stored.
const char* tvShot_SentText();
void BuildBagClubSlots();
int32_t tvShot_BagRebuildCount();
