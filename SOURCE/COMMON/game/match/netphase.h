#pragma once
#include <cstdint>

// The realtime match's network phase (0: no match under way). A least form until the
// match network lands; tests set it.
int32_t tvMatchNet_Phase();
void tvMatchNet_SetPhase(int32_t phase);
// The realtime match's per-frame network work, run by the match network state; a least
// form (nothing to do without a match) until the match network lands.
void UpdateMatchNetwork();
// Whether the realtime room of the match is still joined (a local match joins none). A
// least form until the match network lands: the room's join and leave set it.
int32_t tvMatchNet_InRoom();
void tvMatchNet_SetInRoom(int32_t joined);
