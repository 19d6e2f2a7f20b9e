#pragma once
#include <cstdint>

// The small views the tournament screens share: a stage badge's look, the first stage's
// three round markers, the user's outlook in a stage, the tie-break between two board
// rows and an outcome's text colours.
enum TournamentViewId : int32_t {
  kShowRoundMarkersId = 1613, kShowStageBadgeLookId = 1614, kShowStageBadgeShadowLookId = 1615,
  kShowTieBreakComparisonId = 1616, kShowStandingOutlookId = 1617, kSetOutcomeTextColoursId = 1618,
};

void ShowStageBadgeLook(int32_t badge, int32_t stageIndex);
void ShowStageBadgeShadowLook(int32_t badge, int32_t stageIndex);
// stageState above 0: the stage is past; below 0: not begun; 0: round is the current one.
void ShowRoundMarkers(int32_t group, int32_t stageState, int32_t round);
// -1 out, 0 neutral, 1 through; the marks (-1: none) show for -1 and 1.
int32_t ShowStandingOutlook(int32_t text, int32_t downMark, int32_t upMark, int32_t stageId);
// 1-7 the deciding criterion, -1 a tie.
int32_t ShowTieBreakComparison(int32_t popup, int32_t upperRow, int32_t lowerRow, int32_t stageIndex, int32_t channel);
void SetOutcomeTextColours(int32_t text, int32_t outcome);
