#pragma once
#include <cstdint>

// The pop-up before each tournament game (1934): the next game of the stage, the hole, the
// fee and prize, Play, and a sliding bag panel with the bag strip, the bag's club cards
// and the ball-set grid (1936).

enum GameStartWord : int32_t {
  kStartTournament = 10,  // the selected tournament's row
  kStartTour = 11,        // its Tour row: the fee Play checks
  kStartPanelOpen = 12,
  kStartRefillCards = 13,
  kStartTab = 14,         // 0 clubs, 1 balls
  kStartBubbleWanted = 15,
  kStartBubbleTime = 16,  // float seconds
  kStartBubbleLength = 17,
  kStartBubbleWindow = 18,  // a TimeWindow, 18-26
  kStartSlideTime = 27,     // float seconds, 0 .. 0.375
  kStartSlideWindow = 28,   // a TimeWindow, 28-36
  kStartWords = 37,
};

enum StartBallGridWord : int32_t {
  kSetsOffset = 0,  // minus the scroll y
  kSetsColumns = 1,
  kSetsRows = 2,
  kSetsListed = 3,
  kSetsPool = 4,      // the cells are kept beside the block: 0
  kSetsPoolSize = 5,
  kSetsRebuild = 6,   // the user data reader sets it too
  kSetsRebuildRequest = 7,  // waits until no user-data call is pending
  kSetsScrollToEquipped = 8,  // waits until no equipment call is pending
  kSetsWords = 9,
};

// One pass of the grid: scroll the pan view whose block keeps the scroll state, view the
// touch area whose height is the view's, content the parent of the cells.
void UpdateTournamentBallGrid(int32_t scroll, int32_t view, int32_t content);
