#pragma once
#include <cstdint>
#include <span>

// One shot's inputs, the launch that simulates it, and the text records that carry a shot
// to the store, the server and the opponent.

struct SecondaryAttributeRef {
  int32_t id, effect;
  float rating;
};

// 48 words.
struct ShotInput {
  float target[3];
  float ball[3];
  float lieSurface;  // SurfaceTypes id held as a float
  float lieWords[3];  // the player record's words after the lie; carried, not read
  int32_t clubId;
  float spinAngle;
  float swing;  // the aiming state's swing value
  float userSpin;
  float spinScale;
  int32_t ballId;
  float unused;  // nothing sets it
  float sideSpin;
  int32_t accuracy, maxSpin, minSpin, curve, maxRange, defaultArcAngle;
  int32_t shotMarker;
  float needleSpeedMod;
  SecondaryAttributeRef attributes[5];  // SecondaryAttribute1-3, HiddenAttribute1-2
  float pathBounceLength;
  float wind[2];
  float frameRateLow, frameRateHigh, frameRateAverage;
  int32_t bagNumber;  // index + 1
};
static_assert(sizeof(ShotInput) == 48 * 4);

// The live shot, the previous shot (from the server) and the received shot (opponent or
// replay).
extern ShotInput tvLiveShot, tvPreviousShot, tvReceivedShot;

constexpr int32_t kLaunchShotId = 467, kSentShotDataId = 475, kReplaySentShotDataId = 476,
                  kClearSentShotDataId = 477, kWriteShotPathTextId = 478, kWriteFlightJsonId = 479,
                  kBuildShotResultSyncId = 498;

void LaunchShot(float targetX, float targetY, float targetZ, int32_t kind);
// A shot from outside (the opponent, a store): its non-finite floats read 0.
void tvShot_ZeroNonFinite(ShotInput& shot);
// The spin the next live shot takes (its user spin and side spin): the spin panel keeps it
// in its container's block (hud::kSpinSideWord, kSpinVerticalWord of 2267); this sets it.
void ChooseSpin(float side, float vertical);
// Told of every launch once its flight is simulated: the kind, the shot input it flew with
// and the target asked for. Null in the game; the match rig and the swing run watch with it.
using LaunchObserver = void (*)(int32_t kind, const ShotInput& shot, float targetX, float targetY, float targetZ);
extern LaunchObserver tvLaunchObserver;
void SentShotData();
int32_t ReplaySentShotData();
void ClearSentShotData();
// With a buffer the text is written into it through the engine's append cursor (reset
// first; tvStr_GetAppendOffset gives the length after); without one (an empty span),
// into a 1 MiB block saved as "shotvalid.txt". A text that does not fit is cut, with a
// log line.
void WriteShotPathText(std::span<char> out);
void WriteFlightJson(std::span<char> out);

// The shot result record of a realtime match.
struct ShotResultPlayer {
  int32_t kept[2];
  int32_t holed;
  float position[3];
  int32_t outcome;
};
struct ShotResultRecord {
  float pin[3];
  ShotResultPlayer players[2];
};
extern ShotResultRecord tvShotResult;
void BuildShotResultSync();
// The handlers of the shot functions the realtime match network calls by id.
struct HandlerDecl;
const HandlerDecl* ShotSync_Decls(int32_t* count);
