#pragma once
#include <cstdint>

#include "game/data/tours.h"

// Each channel's schedule record (TournamentScheduleRecord, game/data/tours.h), its stage
// timer and the hole of the user's next tournament match.
constexpr int32_t kPickTournamentHoleId = 1609, kStageTimerId = 1612;

// Refreshes the channel's record from the countdowns and the server clock; 0 does nothing.
void UpdateTournamentScheduleRecord(int32_t tournamentId, int32_t channel);
// Draws a stage's ring, text and glow; the group's block names them (words 0-2, 0 or below:
// none). force redraws although nothing changed.
void ShowTournamentStageTimer(int32_t timerGroup, int32_t stageId, int32_t force, int32_t channel);

// The hole choice in 1609's block: word 0 the hole, word 20 found (1: a hole was chosen),
// word 21 the entry's record index, word 22 the channel.
enum HolePickWord : int32_t { kPickHole = 0, kPickFound = 20, kPickRecord = 21, kPickChannel = 22, kPickWords = 23 };
void PickTournamentHole(int32_t channel);
