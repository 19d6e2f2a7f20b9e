#include "game/match/netphase.h"

MatchNetExchange tvMatchNetExchange{};

namespace {
int32_t g_matchNetPhase = 0;
}

int32_t tvMatchNet_Phase() { return g_matchNetPhase; }
void tvMatchNet_SetPhase(int32_t phase) { g_matchNetPhase = phase; }
void UpdateMatchNetwork() {}
void tvMatchNet_Reset() {
  g_matchNetPhase = 0;
  tvMatchNetExchange = MatchNetExchange{};
}
