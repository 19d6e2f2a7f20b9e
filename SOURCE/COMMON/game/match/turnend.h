#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "game/data/matchplayer.h"

// The rules a hole's end is decided by (ARCHITECTURE.md, "A hole's end"), apart from the
// objects the states 2202-2215 move: whose turn follows, who won the hole, which playoff
// hole comes next and the rematch's room name. The states call them; so do the tests and
// the fuzz target. Every value from the other side or the tables is checked here.

namespace turnend {
// States the shot end and the hole end hand over to.
constexpr int32_t kTeeOff = 2139, kRings = 2205, kHoleFinished = 2212, kNextHole = 2213, kShotShare = 2248,
                  kShareVideoPrompt = 2203, kResultOrbit = 2214, kLeave = 2251, kHoleIntro = 2137;
// The leave state's parameter (word 12 of 2251's block): the screen after the match.
constexpr int32_t kLeaveParamWord = 12, kLeaveHome = 1118, kLeaveRematch = 1257;
// HoleWinnerIndex: word 13 of 2215's block.
constexpr int32_t kWinnerWord = 13;
}  // namespace turnend

// Leaves the match through the leave state 2251, which opens the screen given after it.
void LeaveMatchFor(int32_t screen);

// The turn table of 2204 in a local match: p has just played, o plays next unless the hole
// is over. 2212 (hole finished) or 2139 (o's shot).
int32_t NextTurnState(int32_t distanceMode, const MatchPlayerRecord& p, const MatchPlayerRecord& o);

// 2204's update in a realtime match: which of its five rules applies (0: none this update).
struct RealtimeTurnView {
  float opponentCode;   // the opponent's match-phase code
  float playMode;       // the local phase code
  int32_t playback, companion;
  int32_t turnSent, turnReceived;  // the realtime exchange's two turn counters
  int32_t opponentHole, loadedHole;
};
int32_t RealtimeTurnRule(const RealtimeTurnView& v);

// The winner of a local hole (-1: a tie, which leads to the playoff). A forfeit gives the
// hole to the player other than the current one. In stroke play a holed player beats one
// not holed and fewer strokes beat more among equals; equal strokes tie. In distance mode
// the nearest to the pin wins (a holed player is 0 away); an equal distance ties.
int32_t LocalHoleWinner(std::span<const MatchPlayerRecord> players, int32_t current, int32_t forfeit,
                        int32_t distanceMode, const float pin[3]);
// The server's winner index as the result takes it: -1, 0 or 1; anything else is -1.
int32_t RealtimeHoleWinner(int32_t index);

// The playoff's candidates: the holes of par 3 or less of the tour's first course (its
// first slot holding a course id of 1 or more), at most kMatchHoleList; returns the count.
int32_t PlayoffCandidates(int32_t tour, std::span<int32_t> out);
// A playoff hole picked at random among the candidates; without one, the hole just played.
int32_t PickPlayoffHole(int32_t tour, int32_t lastHole);
// The hole is a Hole row named by one of the tour's courses.
bool TourHasHole(int32_t tour, int32_t hole);

// The rematch counter of a room name (2215's word 54): 1 + the three digits after "REM"
// when the name ends in "REM" and three digits, else 1.
int32_t RematchCounter(const char* name);
// The rematch's room name: fewer than 2 characters give UpdatedAt + "REM001"; a name
// ending in "REM" and three digits gets the counter in their place; any other gets "REM001"
// appended. The name is cut at a whole UTF-8 character so that the result fits the
// room-name text.
std::string RematchRoomName(const char* name, int32_t counter, int32_t updatedAt);

// What the rematch offer of the result state is decided by.
struct RematchView {
  float clock, lastStart;  // the reveal clock and the last panel's start (s)
  int32_t closed;          // the opponent closed the rematch
  int32_t localAsked;      // the local player's rematch flag
  int32_t realtime, friendAccepted, resumedRoom, forfeit, matchType;
  float stopTime;          // global value 68: a server time at which play stops (0 none)
  int32_t now;             // the server time
  float minSecondsLeft;    // SettingsTable value 19
  int32_t tourFound, localDataTime, contentChangedAt, maintenance;  // the match's tour row
  float rematchLimit;      // global value 236
  int32_t counter;         // the rematch counter (2215's word 54)
  int32_t lookupPending;   // a Lookup/GetGlobalData call is outstanding
};
// All twelve conditions hold: the offer may show. The tour's local data must be at least
// as late as its content change time.
bool RematchOffered(const RematchView& v);

// The fewest decimals, 2 to 6, at which the two distances read differently (6 when they
// never do); 2 when they are equal.
int32_t DistanceDecimals(float a, float b);
