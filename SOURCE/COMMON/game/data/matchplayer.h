#pragma once
#include <cstdint>
#include <string>

#include "engine/str.h"

// The match's two player records (and a spare the clan look may address) with the
// equipment each player brings: bag, levels, club data rows and a ball inventory.

struct ClanLook {
  int32_t divisionId, background, foreground, foregroundColour, backgroundColour, style;
};
static_assert(sizeof(ClanLook) == 24);

constexpr int32_t kMatchBagSlots = 8;
constexpr int32_t kMatchBallEntries = 150;
constexpr int32_t kMatchLentBallEntry = 99;

struct BallInventoryEntry {
  int32_t ballId;  // 0: a free entry
  int32_t quantity;
};

struct MatchPlayerRecord {
  int32_t playerCount;  // record 0 only
  DynString name;
  int32_t holed, matchStrokes, holeStrokes;
  float lieSurface;  // a SurfaceTypes id
  int32_t reserved[3];
  float position[3];
  int32_t ballObject, ballChild1, ballChild2, ballModel;
  int32_t effectActor;  // 0 or less: none
  int32_t markerObject, shadowObject;
  int32_t clubLimit;  // club ids from here up are refused
  int32_t slotCount, clubCount;
  int32_t clubs[kMatchBagSlots];     // Club id per bag slot, -1: empty
  int32_t levels[kMatchBagSlots];
  int32_t clubData[kMatchBagSlots];  // ClubData row per bag slot
  int32_t currentSlot;               // -1 forces a new club choice
  int32_t selectedBall;
  int32_t ballInPlay;      // -1: the next shot takes a new ball
  int32_t inventoryIndex;  // -1 none; an entry of the inventory
  BallInventoryEntry inventory[kMatchBallEntries];
  DynString clanId, clanName;
  ClanLook look;
  int32_t clanCip, clanAib;
};
static_assert(sizeof(MatchPlayerRecord) == 363 * 4);
extern MatchPlayerRecord tvMatchPlayers[3];

// The best shot of the hole (category 0: none).
struct BestShotRecord {
  int32_t player = -1, local = 0, strokes = -1, holeId = 0, category = 0;
  float distance = 0.0f;
};

// Match values the equipment and the shot launch read (the match states own them; this is
// their least form).
struct MatchValues {
  int32_t currentPlayer, turnPlayer;
  int32_t realtimeMatch, replayActive, localSeat;
  int32_t matchType;    // 6: golden-shot event, 7: the fixed-bag match
  int32_t holesPlayed;  // holes of this match played so far
  int32_t ballKept;     // the ball in play carries over to this match
  int32_t trailEffects;
  int32_t bagSource;    // the user-data word: -1 in an ordinary match (default flag 1), else 2
  // Shot launching.
  int32_t previousShot;  // nonzero while a previous shot is played again
  int32_t replaySave;    // nonzero when the shot is to be saved for replay
  int32_t receivedShot;  // 1 once a received shot was launched
  int32_t shotMarker;    // 0 when a hole starts; the match set-up and the realtime sync write it
  int32_t flagstickOut;  // a replayed putt came within reach of the pin
  // The aiming state's shot input (the spin chosen lives in the spin panel's block,
  // hud::kSpinSideWord and kSpinVerticalWord of 2267).
  float aimSwing;
  int32_t matchMode;  // non-zero: attribute effect 18 applies (the golden-shot and event set-ups write it)
  int32_t holeId;  // the Hole row being played
  int32_t tour;    // the match's Tour row (0: none)
  int32_t flightCamera;  // 1 while a flight-camera state follows the ball
  // The run factor: the match flow states set 1.0 (one toggles it with 0.0); the ball
  // trails' emitters follow it one frame late.
  float runFactor = 1.0f;
  int32_t leaveRequest;  // 1 once the player confirmed leaving; the match flow finishes it
  int32_t quitMatch;     // 1: the match ends without the flow's own finish
  // The match states' globals.
  // The local phase code (106 plays a received shot back) is the match network's
  // localStatus (tvMatchNetValues, game/match/netphase.h): one value, sent as key 1.
  int32_t turnPromptMode;  // 1 while the local user plays the turn and no replay runs
  int32_t difficulty;      // of a golden-shot event
  int32_t distanceMode;    // 1 in a closest-to-the-pin playoff
  int32_t tutorialStage = -1;  // -1: no tutorial runs
  int32_t previewNearPin;  // the latest preview passed the pin within the near-pin distance
  int32_t aimEnabled = 1;  // 0: the pull-back gives no power (outside replays)
  int32_t turnActive, shotFired;
  int32_t clockOff;        // the match plays without the shot clock
  int32_t viewLock;        // the view buttons' lock, read by the flight cameras
  int32_t replayViewReady; // set when the aiming view is reached during a replay
  int32_t boughtBall;      // the stored "boughtball" was set at match start
  int32_t teeSet;          // word 37 of the match's tour row
  int32_t shotType;        // of a golden-shot hole
  int32_t nextStateId;     // NextStateId: where the fade 2211 goes
  int32_t ringCount;       // rings of the golden-shot hole and their prize rows
  int32_t ringPrizeRows[10];
  // The golden-shot attempt's validation values.
  int32_t goldenValid, goldenResult, goldenHoleId, goldenPrizeId, goldenDifficulty;
  int32_t goldenTally[3];  // the golden-shot tally per difficulty, shown by the event title
  int32_t goldenTallyPending;  // holed attempts not yet added to the tally
  int32_t lastHoleResult;  // the result of the last hole played; the match set-ups reset it
  // The hole values, reset whenever a hole is set up.
  int32_t forfeit;  // the current player gave up the hole
  BestShotRecord bestShot;
  int32_t bestShotSpare;
  int32_t guideOn, guideMaxPower, guidePlume;  // the putting guide's switches of the tour
  float guideValue = 0.5f;
  int32_t teeLevel;
  // The flight's playback.
  float flightTimeScale = 1.0f;  // FlightTimeScale: the flight camera's slow motion
  int32_t storedView, storedViewCompanion;  // the flight shown plays back the other player's shot
  int32_t validationSkip;  // a golden-shot attempt's flight does not watch its validation
  float holeClockSpeed = 1.0f;  // the hole clock's seconds per second of play (the hole view sets 1)
  // The match's hole list (the holes to play; a playoff appends its hole) and the holes whose
  // scene was shown, at most kMatchHoleList each.
  int32_t holeListCount;
  int32_t holeList[64];
  int32_t playedHoleCount;
  int32_t playedHoles[64];
  int32_t roundMode;   // 2: a golden-shot event's round
  int32_t presetHole;  // the golden-shot event plays the current hole (difficulty 0)
  // The realtime match's values that its network script reads and writes by role.
  int32_t netTier;              // the player's current tier
  int32_t netMatchCount;        // matches the player has played
  int32_t netTutorialBase;      // the match count when the tutorial began
  int32_t netNewPlayer;         // the new-player value (1, 2: early matches search wider)
  int32_t netFailReason;        // MatchmakingFailReason: 0 none, 1-5 why matchmaking ended
  int32_t netPrivateMatch;      // the private-match value (0: none; 999 joins by name)
  char netPrivateRoom[64];      // the private room's name
  int32_t netRejoinValue;       // the room join's rejoin value
  char netRegion[64];           // the stored region text
  int32_t netTournamentId, netTournamentIndex;
  int32_t netNoticeFlags[2];    // waiting notices 1 and 2
  int32_t netNoticeCondition;   // notice flag 1 rather than 2 while the server flag is 0
  float netNoticeTimer;
  int32_t netWaitingWord;       // the turn waits on the local player
  int32_t netTurnCounter;
  int32_t netNotice, netNoticeNumber, netNoticeHold;  // the server's notices handed on
  int32_t netEndValue;          // -6: the server ended the match
  int32_t netEndNoticeId;       // the pop-up that says why
  int32_t netEndReason;         // 2: the server's end phases are not shown again
  int32_t netDisconnected, netLongPause, netTooSlow;
  int32_t netShotClock;         // not 0 while the shot clock runs
  int32_t netHoleOver, netRemainingCount, netTurnReady, netResultWord;
  int32_t netRunning;           // the hole is being played
  int32_t netTimeoutFlag, netShotWord, netStatus111Word, netRepeatCounter, netFinalWord;
  int32_t netPreviousStatus;    // the status before a set-up re-read
  int32_t netResumeNotice, netShownFlag, netConfirmation;
  int32_t netLocalFlagWord;     // sent as key 6
  int32_t netPlayerWords[2];    // keys 80/81, sent by seat
  int32_t netStatus113Word;     // sent as key 88/89
  float netStatus109Value;
  int32_t netOpponentStage;     // the opponent's display stage (3 aiming, 5 shot received)
  int32_t netHoldWord, netAimFilter;
  int32_t netShotResult[13];    // keys 51-63 of the local result, in key order (floats as bits)
};
constexpr int32_t kMatchHoleList = 64;
extern MatchValues tvMatch;

// The opponent data that arrives with a realtime room, per seat: texts of a peer.
struct RoomPlayerData {
  std::string clubSets;  // {"ClubSets":[{"Id","Level"}],"SelectedBallSetId"}
  std::string balls;     // [{"Id","Quantity"}]
  std::string look;      // a JSON-escaped clan look document
};
extern RoomPlayerData tvRoomPlayers[3];

// The user's current bag: club per bag slot (0 or less: empty), its OwnedClubList index
// (-1: not owned) and the selected ball.
struct ActiveBag {
  int32_t clubs[kMatchBagSlots];
  int32_t owned[kMatchBagSlots];
  int32_t selectedBall;
};
extern ActiveBag tvActiveBag;

constexpr int32_t kInitPlayerEquipmentId = 521, kParsePlayerClanLookId = 522, kPickClubSlotForShotId = 523,
                  kSwitchClubForDistanceId = 524, kSelectClubSlotId = 525,
                  kSetPlayerBagClubId = 526, kEquipBallForPlayerId = 527, kConsumeBallForShotId = 528;

// Appends a hole to the match's hole list; false (nothing changed) when it is full.
inline bool tvMatch_AppendHole(MatchValues& m, int32_t hole) {
  if (m.holeListCount < 0 || m.holeListCount >= kMatchHoleList) return false;
  m.holeList[m.holeListCount++] = hole;
  return true;
}

// The current player's record; null when the match value names none of the three.
MatchPlayerRecord* tvMatch_CurrentRecord();
// The default ball ("Global" value 41).
int32_t tvMatch_DefaultBall();
// Fills both players' counters and, on the first hole, their equipment. Word 0 of its
// block (when it has one) becomes 1.
void InitPlayerEquipment();
void ParsePlayerClanLook(int32_t player);
void SelectClubSlot(int32_t slot);
// The current player's bag slot for the current aim: direction -1 a shorter club, +1 a
// longer one, 0 the first club whose landing distance the current club's range holds.
int32_t PickClubSlotForShot(int32_t direction);
void SwitchClubForDistance(int32_t direction);
void SetPlayerBagClub(int32_t player, int32_t slot, int32_t club);
void EquipBallForPlayer(int32_t player, int32_t ball);
// The model a ball shows (the preset ball's while one is set); -1 for a ball outside the
// Ball table or a model the GUI does not list.
int32_t BallModelOf(int32_t ball);
void ConsumeBallForShot(int32_t player);
// Clears the records, the match values and the room texts (restart, tests).
void tvMatchPlayers_Reset();
