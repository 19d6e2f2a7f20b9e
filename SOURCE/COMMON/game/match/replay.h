#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// Stored shots played again: the replay data's loader, the cursor the match sync reads
// every 0.1 s, the shot spans, and the shooter's set-up when the round starts. Called
// directly and by id (the shot pollers, the match flow, the match sync, the hole).

namespace replayid {
constexpr int32_t kLoad = 1561, kFindSpan = 1562, kStop = 1563, kPlaceShooter = 1564, kRestart = 1565;
constexpr int32_t kFetchFile = 1576, kStateUpdate = 1566;
}  // namespace replayid

constexpr int32_t kReplayShots = 7;  // shot numbers 1..7
// The play mode (tvMatchNetValues.localStatus) while a stored shot plays.
constexpr float kReplayPlayMode = 106.0f;
// The share screen after a replay (2248) and its word naming the screen the replay leaves for.
constexpr int32_t kReplayShareScreen = 2248, kReplayShareLeaveWord = 14;

// 1561's block, word for word; one per process, read by the match sync.
struct ReplayCursor {
  int32_t cursor;            // 0: the shotdata item playing (node of document slot 3), -1 none
  uint32_t textBlock;        // 1: the wrapped shotdata text's block (a handle; 0 none)
  int32_t row;               // 2: the stored shot row
  float ballStart[3];        // 3-5
  int32_t startItem;         // 6
  int32_t runningSequence;   // 7: advanced by the match sync
  int32_t shotDistance;      // 8: sequence units from the start item to the shot item
  int32_t startSequence;     // 9
  float shotValues[3];       // 10-12: keys 46-48 (or 176-178)
  int32_t spanLimit;         // 13: global 157, seconds
  int32_t spanMode;          // 14: global 158, non-zero: shot-span mode
  int32_t firstAnchor[kReplayShots];  // 15-21: "Sequence" nodes, 0 none
  int32_t lastAnchor[kReplayShots];   // 22-28
  int32_t span, savedSpan;   // 29, 30
};
static_assert(sizeof(ReplayCursor) == 31 * 4);

// 1561's block (null before the handler table has it).
ReplayCursor* tvReplay_Cursor();
// A stored shot plays: the replay flag is on (the match sync moves its play mode on).
bool tvReplay_Playing();
// A replay is loaded (the cursor names an item).
bool tvReplay_Loaded();
// One 0.1 s step of playback for the match sync: the running sequence grows by one and the
// cursor moves on once it reaches the next item's "Sequence" (in shot-span mode it jumps to
// the next span at a span's end). False once the stream has ended or nothing is loaded.
bool tvReplay_Advance();

// Decodes shot row `row`'s packed texts into the spare equipment rows and the message
// stream, prepares the cursor and the match and switches the match flow to the shot's
// hole. Every text is decoded before anything changes: one that does not decode or unpack
// changes nothing (log line 445), and no ball data changes nothing either (444). Once they
// decode, the previous replay stops and the spare rows are written; a stream with no start
// point, no shot or a Sequence that does not grow then leaves no replay loaded. Both ways
// the match flow returns to the screen the replay started from (tvReplay_ReturnScreen).
void LoadReplayShotData(int32_t row);
// The screen a replay returns to: the one its round keeps (2248's word 14), else the front
// end's screen, else home.
int32_t tvReplay_ReturnScreen();
void StopReplayPlayback();
int32_t FindReplayShotSpan(int32_t anchor);
void PlaceReplayShooter();
void RestartReplayPlayback();

// 1561 (the cursor's block; by id it loads the cursor's row), 1562, 1563 and 1565.
void Replay_Decls(std::vector<HandlerDecl>& out);
