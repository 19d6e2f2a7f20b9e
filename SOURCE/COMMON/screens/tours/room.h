#pragma once
#include <cstdint>

// The match start room (1257): the player's card, the opponent picture roll while the
// realtime layer searches, the opponent's card, the fees flying into the pot and the pot's
// count up to the prize before the match state takes over. Its group 1262, the search-steps
// panel 1258, the picture roll 1261 and the panel 1256 run beside it.
namespace matchroom {
constexpr int32_t kRoom = 1256 + 1, kRoomPanel = 1256, kSearchSteps = 1258, kPictureRoll = 1261, kRoomGroup = 1262;
constexpr int32_t kPopButton = 1253, kLabel = 1254;

// The room's block.
enum RoomWord : int32_t {
  kLeft = 10,           // the room was left (cancel, error, lost connection): once per visit
  kOpponentShown = 11,  // both players were found in the room
  kResumedRoom = 12,    // the game rejoined a stored room; cleared on leaving
  kPotReveal = 20,      // OpenCloseTween, its progress in word 25
  kPotRevealProgress = 25,
  kPotCounter = 28,
  kPotTarget = 29,
  kPotLastTarget = 30,
  kFeeShown = 31,
  kFeeLastShown = 32,
  kFeeTarget = 33,
  kPotCounting = 34,
  kBounceWindow = 35,  // TimeWindow, progress in word 43
  kBounceClock = 44,
  kVisited = 46,
  kRollOffset = 47,  // float
  kRollSpeed = 48,   // float
  kRollMode = 49,    // 1 speeding up, 2 slowing down, 0 stopped
  kRollIndex = 50,   // 0-5
  kSlowDownRequest = 52,
  kBadgeRowA = 53,
  kBadgeRowB = 54,
  kCardWindow = 55,  // TimeWindow of the opponent card
  kCardClock = 64,
  kCardFlag = 66,
  kEntryTime = 67,
  kRoomWords = 68,
};

// The roll block (1261): a flag per candidate picture slot (1: its picture is loaded).
constexpr int32_t kRollCandidates = 6, kRollWords = 10 + kRollCandidates;
constexpr int32_t kRollCandidateCell = 50;  // profile picture cell of candidate 0

// The picture roll's one step: the speed eases (x1.1 up to 100 while speeding up, x0.9 down
// to 3 while slowing down), the offset moves by it and every 288 units the index moves on;
// slowing down below 10 stops the roll (offset 0, mode 0). True when it stopped this step.
struct Roll {
  float offset = 0.0f, speed = 30.0f;
  int32_t mode = 1, index = 0;
};
bool StepRoll(Roll& roll);

// The opponent's text as the room shows it: cut at a whole UTF-8 character.
constexpr int32_t kOpponentTextBytes = 64;
}  // namespace matchroom

// ShowOpponentPictureRoll (1261): the three visible slots show candidates k, k+1, k+2.
void ShowOpponentPictureRoll(int32_t index);
