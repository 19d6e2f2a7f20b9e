#pragma once
#include <cstdint>

// The realtime match's network phase (0: no match under way). A least form until the
// match network lands; tests set it.
int32_t tvMatchNet_Phase();
void tvMatchNet_SetPhase(int32_t phase);
// The realtime match's per-frame network work, run by the match network state; a least
// form (nothing to do without a match) until the match network lands.
void UpdateMatchNetwork();
// Whether the realtime room of the match is still joined (a local match joins none). A
// least form until the match network lands: the room's join and leave set it.
int32_t tvMatchNet_InRoom();
void tvMatchNet_SetInRoom(int32_t joined);

// What the realtime exchange hands the hole's end, in its least form: the match network
// fills it once it lands; a local match leaves it as a reset leaves it. The opponent's
// phase code and clock are the room's (tvRoomResume).
constexpr int32_t kRoomNameBytes = 256, kRoomRegionBytes = 64;
struct MatchNetExchange {
  int32_t turnSent, turnReceived;  // the two turn counters; they differ while a shot is on its way
  int32_t playoffHole;             // the opponent's playoff hole (a peer's value)
  int32_t winnerIndex;             // the server's winner of the hole (a peer's value)
  int32_t rematch[2];              // each seat's rematch flag
  int32_t rematchClosing;          // the opponent's rematch-closing value (key 196 of its phase-113 message)
  int32_t userDataAnswered;        // the hole's user-data refresh was answered
  int32_t resend;                  // ... and asks for the requests again
  int32_t resumedRoom;             // the game rejoined a stored room at start-up (word 12 of 1257)
  int32_t historyOrigin;           // the game-history origin code
  char roomName[kRoomNameBytes];   // the room-name text
  char region[kRoomRegionBytes];   // the region text
  char slotRoomName[kRoomNameBytes], slotRegion[kRoomRegionBytes];  // connection slot 0's
};
extern MatchNetExchange tvMatchNetExchange;
void tvMatchNet_Reset();
