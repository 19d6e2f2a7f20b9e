#include "game/match/netphase.h"

#include "engine/handler.h"
#include "game/data/ids.h"

MatchNetExchange tvMatchNetExchange{};
MatchNetValues tvMatchNetValues{};

namespace {
int32_t g_matchNetPhase = 0;
int32_t g_matchNetInRoom = 0;
}

int32_t tvMatchNet_Phase() { return g_matchNetPhase; }
void tvMatchNet_SetPhase(int32_t phase) { g_matchNetPhase = phase; }
void UpdateMatchNetwork() {}
int32_t tvMatchNet_InRoom() { return g_matchNetInRoom; }
void tvMatchNet_SetInRoom(int32_t joined) { g_matchNetInRoom = joined != 0 ? 1 : 0; }
void tvMatchNet_Reset() {
  g_matchNetPhase = 0;
  g_matchNetInRoom = 0;
  tvMatchNetValues = MatchNetValues{};
  tvMatchNetExchange = MatchNetExchange{};
}

MatchNetState* tvMatchNet_State() {
  return reinterpret_cast<MatchNetState*>(tvHandler_StateAtLeast(realtime::kMatchUpdate, sizeof(MatchNetState) / 4));
}
