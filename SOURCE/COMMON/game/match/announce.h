#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The announcement pop-ups: a caption badge that spins, pops or flies in, holds and shrinks
// away, often with a voice line. Each of the 34 members is a state under one of three
// parents (2312 shot praise, 2318 landing, 2337 turn messages) and closes its parent when
// its time is up; opening another member under the same parent replaces it. One handler,
// AnnouncementPopup, runs them all from a row each.

namespace announce {

// GUI objects every member uses.
constexpr int32_t kCaptionPanel = 6120;  // its text is the caption, drawn into the caption texture
constexpr int32_t kPopupRoot = 6121;     // kept at the canvas centre; flights start from the pin less its place
constexpr int32_t kBadge = 6122;         // scaled, turned and (flying members) moved
constexpr int32_t kBadgeImage = 6124;    // shows the caption texture
constexpr int32_t kCaptionTexture = 0x4000 | 65;  // 16449: the item preview's render target
constexpr int32_t kCaptionFrame = 38135;  // the item preview's frame: the framed caption's size
// Where the parents park the badge on enter, and where a flight ends.
constexpr float kBadgeRestY = -300.0f;

// Curves the entries and the shrink evaluate.
constexpr int32_t kCurveGrow = 36, kCurveSpin = 39, kCurveFlyPath = 43, kCurveFlyGrow = 45, kCurveFlyArc = 63;

// Words of a member's block.
enum AnnounceWord : int32_t {
  kAnTime = 10,        // float: seconds since enter (or the second stage's start)
  kAnEnd = 11,         // float: when it closes
  kAnFirstWindow = 12, // TimeWindow of the entry (12-20)
  kAnSecondWindow = 21,  // TimeWindow of the shrink (21-29)
  kAnFlyStart = 30,    // float x 3: a flight's start offset
  kAnFlyEnd = 33,      // float x 3: a flight's end offset
  kAnPlayer = 30,      // 2340: the player named (0 or 1), written by its opener
  kAnStage = 30,       // 2341: 0 in the first stage, 1 in the second
  kAnWords = 36,
};

enum class Entry : uint8_t { kSpinIn, kPopIn, kFlyIn, kFlyInFromQuarter };
enum class Caption : uint8_t { kText, kTurn, kNamedPlayer };

// A sound of the start-up bank with its start delay, volume and pitch.
struct AnnounceSound {
  int32_t slot;  // -1: none
  float delay, volume, pitch;
};

struct AnnouncementRow {
  int32_t id, parent;
  float end;        // seconds shown
  Caption caption;
  int32_t text;     // the caption's game text (the format for 2338 and 2340: see Caption)
  float firstStart; // S1: the entry's window (0.75 s)
  Entry entry;
  float secondStart;  // S2: the shrink's window (0.25 s)
  AnnounceSound swoosh;
  int32_t voices[3];  // bank slots, one chosen at random; -1: fewer
  float voiceDelay;
  bool shrinkByGrowCurve;  // 2322 shrinks back along the grow curve
};

// The member's row; null for an id that is none.
const AnnouncementRow* Announcement_Row(int32_t id);

}  // namespace announce

// The members' handler, and the parents' (2318, 2337; 2312 is the HUD panels', whose least
// form runs it until then).
void AnnouncementPopup(int32_t id, const void* row);
void AnnouncementParent(int32_t id, const void*);
void AnnouncementStates_Decls(std::vector<HandlerDecl>& out);
