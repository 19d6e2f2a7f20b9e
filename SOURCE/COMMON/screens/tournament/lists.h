#pragma once
#include <cstdint>

// The tournament screens' recycled lists: one list over a row of constants per object id
// (kTournamentPrizeList and kPrizesTabList prizes, kStagesList and kStageAdvanceList
// stages, kStandingsList and kRoundStandingsList standings). Its screen calls it on every
// pass but create; it reads the pass word.
void RunTournamentList(int32_t list);
// Words of a list's block (the list object's own) that other code writes: a set refresh
// word rebuilds the list on its next pass.
enum TournamentListWord : int32_t { kListRows = 0, kListRefresh = 4 };
