#pragma once
#include <cstddef>
#include <cstdint>

#include "game/data/vecproj.h"

// The aiming state's block (2167), word by word as the other match states and the replay
// read it, and the pure pieces of the aiming that tests reach.
struct AimingBlock {
  int32_t runtime[10];
  float aimDir[3];     // 10-12: flat aim direction at entry
  float pull;          // 13: pull-back length
  float power;         // 14: 0..1
  float distance;      // 15
  float prevPower;     // 16: last update's power, for the previews' change test
  float prevAngle;     // 17
  int32_t released;    // 18: the release has launched
  float shotPoint[3];  // 19-21
  float needleSpeed;   // 22: cycles per second
  float phase;         // 23: 0..1
  int32_t word24;
  float needle;        // 25: needle value
  float angle;         // 26: direction angle (degrees)
  int32_t voice;       // 27: the pull sound's voice, -1 none
  float volume;        // 28
  float clock;         // 29: wobble clock (s)
  int32_t word30;
  float wobbleAmplitude, wobbleFrequency;  // 31, 32
  float overFraction;                      // 33
  float ground[3];                         // 34-36: ground point under the finger
  float pullFraction;                      // 37
  float markerVector[3];                   // 38-40
  int32_t word41, word42;
  float constants[3];  // 43-45: 0.5, 0, 0.25
  int32_t word46;
  float miss[3];       // 47-49: miss offset of the shot
  float touches[15];   // 50-64: last five touches (x, y, held), newest first
  int32_t word65, word66, word67;
  float amplitude;     // 68: 0..100
  float perfectZone;   // 69: 18 x perfect tolerance
  int32_t inCentre;    // 70: phase in [0.25, 0.75)
  float replayTimer;   // 71
  float replayTarget;  // 72
  float markerBase[3];  // 73-75
  float markerWorld, markerScreen;  // 76, 77: distances of 3025 and 3069
  int32_t emittersStarted;          // 78
  float prevPhase;                  // 79
  int32_t word80, word81, word82;
  float nearest, nearestFlat;  // 83, 84: nearest preview pass by the pin
  float overSwing;             // 85: overpower fraction x swing factor
  int32_t cameraFollow;        // 86
  int32_t word87, word88, word89;
  float reachable;  // 90: largest sideways angle reachable on screen
  float limit;      // 91: sideways angle limit
  ObjectTransform pose;  // 92-100: the aiming camera pose
  float ball[3];         // 101-103
  float ballScreen[3];   // 104-106
};
constexpr int32_t kAimingWords = 107;
static_assert(sizeof(AimingBlock) == kAimingWords * 4);
static_assert(offsetof(AimingBlock, needle) == 25 * 4 && offsetof(AimingBlock, perfectZone) == 69 * 4);
static_assert(offsetof(AimingBlock, touches) == 50 * 4 && offsetof(AimingBlock, prevPhase) == 79 * 4);
static_assert(offsetof(AimingBlock, reachable) == 90 * 4 && offsetof(AimingBlock, ballScreen) == 104 * 4);

// The swing tuning from the host settings ("swing.*"). Full power reaches the club's full
// range plus the share "swing.overpower_reach" (default all) of its overpower, so that the
// top of the pull is the overpower that widens and speeds the needle.
void LoadSwingTuning(float fullRange, float overpower);
// The rating text of a release: the needle value n, the perfect zone and tolerance; 0 none.
int32_t ShotRatingText(float n, float zone, float tolerance, bool slot0Type);
