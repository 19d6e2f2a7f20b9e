#pragma once
#include <cstdint>

// The shot module's services that the backend client calls. Least forms until the shot
// module lands: no sent-shot text yet, and a rebuild counter for the bag's club slots.
const char* tvShot_SentText();
void BuildBagClubSlots();
int32_t tvShot_BagRebuildCount();
