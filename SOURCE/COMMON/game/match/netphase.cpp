/*
 * Holds the match network's two global records and thin accessors over them: the phase and the
 * room membership are kept as floats, and callers see whole numbers.
 */
#include "game/match/netphase.h"

#include "engine/handler.h"
#include "game/data/ids.h"

MatchNetExchange tvMatchNetExchange{};
MatchNetValues tvMatchNetValues{};

int32_t tvMatchNet_Phase() { return static_cast<int32_t>(tvMatchNetValues.netPhase); }
void tvMatchNet_SetPhase(int32_t phase) { tvMatchNetValues.netPhase = static_cast<float>(phase); }
// Only the sign counts: any index from 0 up reads as joined, -1 as outside.
int32_t tvMatchNet_InRoom() { return tvMatchNetValues.localPlayerIndex >= 0.0f ? 1 : 0; }
void tvMatchNet_SetInRoom(int32_t joined) { tvMatchNetValues.localPlayerIndex = joined != 0 ? 0.0f : -1.0f; }
void tvMatchNet_Reset() {
  tvMatchNetValues = MatchNetValues{};
  tvMatchNetExchange = MatchNetExchange{};
}

MatchNetState* tvMatchNet_State() {
  return reinterpret_cast<MatchNetState*>(tvHandler_StateAtLeast(realtime::kMatchUpdate, sizeof(MatchNetState) / 4));
}
