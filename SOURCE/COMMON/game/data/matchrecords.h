#pragma once
#include <cstdint>

// The records the match states read and write beside the player records: the match set-up
// record that matchmaking and the resume code fill, the room's resume data, the replay
// record, and the HUD values the states set for the HUD panels. Cleared with the player
// records (tvMatchPlayers_Reset).

// One player's entry of the set-up record (7 words).
struct MatchSetupEntry {
  float strokeValue;
  int32_t holeStrokes;
  int32_t holed;
  float start[3];
  int32_t ballId;  // -1: none
};
static_assert(sizeof(MatchSetupEntry) == 7 * 4);

// A player's profile entry: name at byte 0, picture URL at 128, level at 236.
struct MatchProfileEntry {
  char name[128];
  char pictureUrl[108];
  int32_t level;
  uint8_t rest[156];
};
static_assert(sizeof(MatchProfileEntry) == 396);

struct MatchSetupRecord {
  int32_t word0, word1;
  float raisedValue;  // word 2: raised by 0.09 at each release
  int32_t word3to6[4];
  int32_t starter;    // word 7: the player who starts
  MatchSetupEntry players[2];  // words 8-21
  int32_t word22, word23;
  float pendingTarget[2];  // words 24, 25: target x, y of a pending shot
  int32_t pendingSeat;     // word 26
  MatchProfileEntry profiles[2];
  int32_t resumeShotPending;  // ResumeShotPending
};
static_assert(sizeof(MatchSetupRecord) == 27 * 4 + 2 * 396 + 4);
extern MatchSetupRecord tvMatchSetup;

// What the realtime room carries for a resumed match and the opponent's phase data.
struct RoomResumeData {
  int32_t resumeCode;     // 106: the room resumes a match
  int32_t pendingFlag;    // the room's pending flag
  int32_t opponentPhase;  // the opponent's status (event 80 key 1); phase codes are serverPhase's
  float opponentClockMs;  // second value of the opponent's phase data
  float shotsValues[2];   // the two shots values of a closest-to-the-pin resume
};
extern RoomResumeData tvRoomResume;

// The replay record: written in live play every update, read back while PlayMode is 106.
struct ReplayRecord {
  // Live side.
  int32_t cameraMode;  // 1-7: which camera state wrote the pose
  float cameraPose[6];  // position x, y, z, rotation x, y, z
  float aimPoint[3];    // the dragged aim point
  float pullLength, pullAngle;
  int32_t touchState;
  float needlePhase;
  int32_t ballId;
  // Played back.
  int32_t recordedCameraMode;
  float recordedPose[6];
  int32_t presetSwitch;    // the replay's preset switch
  int32_t hasSwing;        // a recorded swing exists
  int32_t swingReached;    // ... and has been reached
  float recordedPhase;     // its needle phase
  float replayedAim[2];    // the replayed shot's aim x, y
  int32_t kindValue;       // 6: a replayed kind-6 aim (word 9 of state 853's block)
};
extern ReplayRecord tvReplay;

// HUD values without a panel word of their own.
struct MatchHudValues {
  float fade = 1.0f;      // the aiming HUD's fade
  int32_t blocking;       // pop-ups and menus block the swing area
  float dragLock = -1.0f; // negative: no lock on the pull-back
  int32_t help;           // the view hint shows
  int32_t panelHold;      // the panels hold back the golden-shot title's switch
  int32_t skip;           // the intro camera animation is skipped
  int32_t aimCameraFlag;  // the camera flights' HUD flag (TurnPromptMode and not a slot-0 club)
  int32_t viewLockShown, guideShown;
  int32_t ballPanelValue;  // the club and ball panel's value the aim-point drag reads
};
extern MatchHudValues tvMatchHud;

// The prizes a golden-shot event of difficulty 1 or 2 leaves out (the backend's global
// data fills them); at most 10 ids of a list are read.
struct GoldenExcludedList {
  int32_t count;
  int32_t ids[10];
};
struct GoldenExcludedPrizes {
  GoldenExcludedList lists[2];  // difficulty 1, difficulty 2
};
extern GoldenExcludedPrizes tvGoldenExcluded;

// The match sync record: the two players' social id texts and trophy values that the
// realtime match exchanges and an offline set-up fills in itself.
constexpr int32_t kMatchSyncIdBytes = 64;
struct MatchSyncRecord {
  char playerIds[2][kMatchSyncIdBytes];
  int32_t trophies[2];
};
extern MatchSyncRecord tvMatchSync;

void tvMatchRecords_Reset();
