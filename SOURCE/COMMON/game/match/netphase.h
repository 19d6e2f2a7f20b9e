#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/str.h"

// The match network's values (the realtime match script and the slots write them; the
// match, the HUD and the pop-ups read them by these roles).
struct MatchNetValues {
  float localPlayerIndex = -1.0f;  // the room's local player number - 1; -1 outside a room
  float serverPhase;               // key 0 of the last event 64
  float serverTimer;               // key 1 of the last event 64
  float netPhase;                  // the matchmaking phase
  float localStatus;               // sent as key 1
  float opponentStatus;            // key 1 of the opponent's last event 80
  float localDetail;               // sent as key 2
  float opponentDetail;            // key 2 of the opponent's last event 80
  float opponentPresent;           // set by the match
  float integritySwitch;           // 0: event integrity values are written and tested
};
extern MatchNetValues tvMatchNetValues;
// A match network value as a whole number (its readers' one reading): a value that is not
// finite or lies beyond +-2e9, as a peer's may, reads 0.
inline int32_t tvMatchNet_Whole(float v) {
  return std::isfinite(v) && v <= 2.0e9f && v >= -2.0e9f ? static_cast<int32_t>(v) : 0;
}

// The matchmaking phase (netPhase; 0: no match under way).
int32_t tvMatchNet_Phase();
void tvMatchNet_SetPhase(int32_t phase);
// Whether slot 0 is in the match's room as the match network knows it (a local player
// index); a local match joins none. Tests set it.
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

// ---- The match network state (the block of 843, UpdateMatchNetwork) ----
// Other states address some words of it by number (realtime:: in game/data/ids.h): 1, 6,
// 328/329 + 99 x player, 604, 605, 612, 616, 619. The struct keeps them in place.

// One player's profile as the room's set-up event carries it (97 words, then the player's
// chat slot words 328/329 + 99 x player).
struct MatchProfileRecord {
  char name[128];
  char facebookId[128];
  DynString equipmentText, statsText, ballsText, fourthText, badgesText, clanLookText;
  int32_t totalTrophies, divisionId, profileValue;
  int32_t status113Word;  // the player's end-of-hole word (event 80 key 88/89)
  int32_t pairTextId, pairHighest;  // the pair exchanged as keys 90-93
  int32_t spare[15];
};
static_assert(sizeof(MatchProfileRecord) == 97 * 4);

// The match's settings from event 64 (keys 5, 20-25, 60-76, 80-116).
struct MatchSettings {
  int32_t eventFilter;     // key 5
  int32_t key20, key23, key24;
  int32_t holeId;          // key 25
  float wind[2];           // keys 60, 61
  int32_t keys62to76[15];  // ints and float bits as the keys carry them
  int32_t firstBlock[18];  // keys 80-97
  int32_t secondBlock[17]; // keys 100-116
};
static_assert(sizeof(MatchSettings) == 57 * 4);

// The 37 aim words (852 sends them as keys 170-206; 853 keeps the opponent's).
struct AimSnapshot {
  int32_t words[37];
};
constexpr int32_t kAimBallWord = 16, kAimBagWord = 18, kAimPairsWord = 20;

// One player's part of 843's block: the profile, then the player's chat slot words.
struct MatchPlayerBlock {
  MatchProfileRecord profile;
  int32_t chatId, chatTime;  // words 328/329 + 99 x player
};
static_assert(sizeof(MatchPlayerBlock) == 99 * 4);

struct MatchNetState {
  float tickAccumulator;       // 0
  int32_t localShotReady;      // 1 (the match's shot end sets it)
  int32_t resultAcknowledged;  // 2
  int32_t turnOwner;           // 3: key 62
  int32_t eventFilterValue;    // 4: key 5, sent back as key 5
  int32_t spareReplayMode;     // 5: spare (replay mode is tvMatch.replayActive)
  int32_t key6Word;            // 6: the opponent's playoff hole (the hole's end reads it)
  int32_t replayRunning;       // 7: the replay plays on; cleared when its stream ends
  int32_t useTcp;              // 8
  int32_t disconnectRequest;   // 9
  int32_t matchAttempt;        // 10
  int32_t tournamentMatch;     // 11
  int32_t waitingCountdown;    // 12
  int32_t noticeChanged, noticeHandedOn;  // 13, 14
  int32_t shotReceivedCount, opponentShotMark, giveUp, resultReady, shotWaitTicks;  // 15-19
  int32_t status111Word, keptPreviousStatus, resumeWord;  // 20-22
  int32_t serverFlag;          // 23: key 2 of event 64
  int32_t lastNoticeId;        // 24
  int32_t excludedHoleCount;   // 25
  int32_t excludedHoles[16];   // 26-41
  int32_t rejoinActor;         // 42: the stored "roomactor"
  int32_t resumeFlag;          // 43
  int32_t spare44;             // 44
  int32_t spareReplayTick;     // 45: spare (the replay cursor, 1561, keeps the playback)
  int32_t spareReplayItem;     // 46: spare, -1
  int32_t lastAimPair[2];      // 47, 48: the replayed opponent aim's last words 11 and 17
  int32_t opponentKey8or9;     // 49: the opponent's value of event 64 key 8 or 9
  char roomName[256];          // 50-113: the joined room, also the room a rejoin asks for
  DynString noticeList;        // 114-115
  char rejoinRegion[64];       // 116-131: the stored "roomregion"
  int32_t shotData[96];        // 132-227: the local shot (keys 110-157), then the opponent's
  int32_t spare228[3];         // 228-230
  MatchPlayerBlock players[2];  // 231-329, 330-428
  MatchSettings settings;       // 429-485
  int32_t shotEnd[13];          // 486-498: keys 170-182
  int32_t holeEnd[7];           // 499-505: keys 190-196
  int32_t tourRow, matchKind;   // 506, 507: keys 21, 22
  // 508-510: 848's match badge list of the local player (a tracked handle) and its count,
  // and the opponent's division, kept for the match screens.
  int32_t ownBadgeList, ownBadgeCount, opponentDivision;
  int32_t shownBag[2];          // 511, 512: 853's bag shown per player
  int32_t holeFlag;             // 513: key 25's derived flag (key 23 above 1 in mode 213, else above 0)
  int32_t spare514[90];         // 514-603
  int32_t mirrorOn, mirrorFlag;  // 604, 605
  int32_t spare606[6];          // 606-611
  int32_t opponentKey6or7;      // 612: the opponent's value of event 64 key 6 or 7
  int32_t spare613[3];          // 613-615
  int32_t realtimeStart;        // 616
  int32_t spare617[2];          // 617, 618
  int32_t mirrorSpinDot;        // 619
  int32_t outgoingProfile[11];  // 620-630: 845's identity (3), two 64-bit (4), two ints, two flags
  int32_t exchangeReceived[2];  // 631, 632
  int32_t spare633[7];          // 633-639
};
static_assert(sizeof(MatchNetState) == 640 * 4);
static_assert(offsetof(MatchNetState, players[0].chatId) == 328 * 4);
static_assert(offsetof(MatchNetState, players[1].chatTime) == (329 + 99) * 4);
static_assert(offsetof(MatchNetState, mirrorOn) == 604 * 4);
static_assert(offsetof(MatchNetState, opponentKey6or7) == 612 * 4);
static_assert(offsetof(MatchNetState, realtimeStart) == 616 * 4);
static_assert(offsetof(MatchNetState, mirrorSpinDot) == 619 * 4);
// 843's block as the struct (null before the catalogue declared it).
MatchNetState* tvMatchNet_State();
