#pragma once
#include <cstdint>

// RoundResultContext: words of the round result's block (kRoundResult), read by the
// standings, prize and stage-advance screens after it.
enum RoundResultWord : int32_t {
  kResultTournament = 10, kResultStageId = 11, kResultRoundState = 12, kResultReturnScreen = 13, kResultTour = 14,
  kResultStageIndex = 15, kResultRound = 16, kResultStartedAt = 17, kResultNextChannel = 18, kResultWords = 19,
};
// The prize screen's block: the return screen put aside while the stage advance runs.
constexpr int32_t kPrizeAsideWord = 10;
// A texture by path on an object, sized to it; the object hides when there is none.
void ShowTourImage(int32_t object, const char* path);
