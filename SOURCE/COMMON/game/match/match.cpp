/*
 * Reads and writes the clan chat flag in the round state's block; a write is dropped while that
 * block is missing or too short.
 */
#include "game/match/match.h"

#include "engine/handler.h"

void ClearMatchWords() {}

int32_t MatchClanChatFlag() {
  const int32_t* round = tvHandler_StateAtLeast(kRoundStateId, kRoundClanChatWord + 1);
  return round ? round[kRoundClanChatWord] : 0;
}

void SetMatchClanChatFlag(int32_t on) {
  if (int32_t* round = tvHandler_StateAtLeast(kRoundStateId, kRoundClanChatWord + 1)) round[kRoundClanChatWord] = on;
}
