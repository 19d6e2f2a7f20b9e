#pragma once
#include <cstdint>
#include <vector>

#include "game/data/user.h"

// Golf scorecards built from template objects: one round of a clan tournament and the
// round a clan message posts. Both build new objects under parent and return the new
// container (-1 when nothing could be built); neither keeps state between calls.

constexpr int32_t kBuildRoundScorecardId = 1906, kBuildMessageScorecardId = 1920;

// What the clan tournament screens keep per clan tournament for its scorecards: the
// user's entry in tvUser.tournaments, the current round, the attempt id chosen per round
// and each round's TournamentStage row.
struct ClanTournamentScoreView {
  int32_t entryIndex, currentRound;
  int32_t chosenAttempt[kTournamentStages];
  int32_t stageRows[kTournamentStages];
};
extern std::vector<ClanTournamentScoreView> tvClanTournamentScoreViews;
// The clan tournament the clan screens show (an index of the views; 0 until a screen
// chooses another).
extern int32_t tvClanTournamentSelected;
// The user's own attempt of a stage that its scorecard shows: the first with a state
// (else the last), stepped back to one that started.
const TournamentRound* OwnTournamentAttempt(const TournamentStage& st);

// ownRecords != 0 reads the user's own entry, 0 the member entry of the last other-user
// tournaments reply (908).
int32_t BuildRoundScorecard(int32_t ownRecords, int32_t round, int32_t parent, int32_t clanTournament);
// The clan chat's message at messageIndex.
int32_t BuildMessageScorecard(int32_t, int32_t, int32_t parent, int32_t messageIndex);
