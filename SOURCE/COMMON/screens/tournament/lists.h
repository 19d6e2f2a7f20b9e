#pragma once
#include <cstdint>

// The tournament screens' recycled lists: one list over a row of constants per object id
// (kTournamentPrizeList and kPrizesTabList prizes, kStagesList and kStageAdvanceList
// stages, kStandingsList and kRoundStandingsList standings). Its screen calls it on every
// pass but create; it reads the pass word.
void RunTournamentList(int32_t list);

// Words of a list's block (the list object's own). Other code writes kListRefresh: a set
// refresh word rebuilds the list on its next pass. Floats: height, margin, gap, the
// tie-break clock and the pulse.
enum TournamentListWord : int32_t {
  kListRows = 0, kListHeight = 1, kListMargin = 2, kListScroll = 3, kListRefresh = 4, kListRowCount = 6,
  kListFirst = 7, kListBoundary = 8, kListPrizeRows = 9 /* handle: sorted prize table rows */, kListGap = 10,
  kListOwnRow = 11, kListBoundaryCount = 12, kListBelow = 13, kListStageId = 14, kListTieWindow = 16,
  kListTieClock = 25, kListTieDuration = 26, kListTieWanted = 27, kListTieRow = 28, kListPulse = 29,
  kListPulseLength = 30, kListPulseRest = 31, kListPrizeCount = 32, kListTournament = 33, kListChannel = 34,
  kListStageIndex = 35, kListWaiting = 36, kListRowIds = 40, kListMarkerIds = 56, kListWords = 72,
};
constexpr int32_t kListMaxRowObjects = 16;  // row objects past these are not used
// A text object's vertical text offset: its record's word 31 (tvPlace_StoreField).
constexpr uint32_t kTextOffsetYField = 31 * 4;

// The clan tournament member card (1904, screens/tournament/membercard.h): a copy of the
// pressed standings row from word 15 of its block (its own words come before), then the
// row's picture slot.
constexpr int32_t kPlayerProfilePopup = 1904, kProfileRowWord = 15, kProfileSlotWord = 15 + 272 / 4;

// 0-based prize row shown at list position p when `shown` positions share `prizes`
// sorted prize rows: the top ten one to one, the rest spread over the remaining rows;
// clamped to the last prize row; -1 when there is none.
int32_t TournamentPrizeRowAt(int32_t p, int32_t shown, int32_t prizes);

// The first row to draw for a scroll offset (negative downwards) when rows at or after
// `boundary` sit `gap` further down: every row in view is drawn.
int32_t TournamentListFirstRow(float scroll, float margin, float height, float gap, int32_t boundary);
