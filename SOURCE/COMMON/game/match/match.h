#pragma once
#include <cstdint>

// Clears the match's shot words and further match words on a restart.
void ClearMatchWords();

// The round state's block: word 12 is the match's clan chat flag, set at match start for a
// player in a clan; while it is set the round drives the clan chat.
constexpr int32_t kRoundStateId = 2134;
constexpr int32_t kRoundClanChatWord = 12;
// The flag; 0 while the round state has no block.
int32_t MatchClanChatFlag();
void SetMatchClanChatFlag(int32_t on);
