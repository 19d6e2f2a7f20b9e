#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "game/data/vecproj.h"

// The match states: the game-logic states that play a turn, from the banners through the
// camera flights and the aiming to the launch, with the functions beside them that hold a
// slot of the handler table. The tree they run in is the GUI definition's (ARCHITECTURE.md,
// "The match tree"). Other subsystems reach them through their ids.

namespace matchid {
// Functions with a slot.
constexpr int32_t kSetUpMatchPlayers = 847, kUpdateGoldenShotRings = 2146, kSetUpGoldenShotRings = 2147,
                  kAimSwipeCurve = 2169, kInvertAimSwipeCurve = 2170, kUpdateOverpowerBonus = 2188,
                  kStartBallBasket = 2287, kComputeGreenViewCamera = 2832, kRunPuttTuningPanel = 2296;
// States.
constexpr int32_t kMatchContainer = 2132, kMatchGroup = 2133, kRound = 2134, kRoundPrompt = 2135,
                  kGoldenHoleSelect = 2136, kHoleLoad = 2137,
                  kPlayerSetUp = 2138, kTeeOff = 2139, kHoleView = 2140, kTurnSetUp = 2141,
                  kClosestIntro = 2142, kInHoleAim = 2143, kGoldenAttempt = 2144;
constexpr int32_t kGoldenFlyIn = 2148, kGoldenTitle = 2149, kTurnBanner = 2150, kGoldenBanner = 2151,
                  kSituationBanner = 2152, kTurn = 2153, kViewControl = 2154, kAimInput = 2155,
                  kCameraIdle = 2156, kCameraToBall = 2157, kCameraToPoint = 2158, kCameraToPreset = 2159,
                  kCameraReturn = 2160, kCameraToGreenView = 2163, kAimViewHold = 2164, kPreAim = 2165,
                  kAimPrompt = 2166, kAiming = 2167, kShotStart = 2171, kPullMarkerPopIn = 2173,
                  kTurnPaused = 2174, kDragBall = 2175, kDragAimPoint = 2176, kDragCamera = 2177,
                  kPinchCamera = 2178, kAimHud = 2180, kAimAutoRange = 2181, kAimIdle = 2182,
                  kAimFollowTarget = 2183, kAimClubSwitch = 2184, kAimClampToRange = 2185,
                  kValidateGoldenShot = 2189, kIntroCamAnim = 2190, kBallInFlight = 2191,
                  kShotEnded = 2202, kNextTurn = 2204, kFadeThenSwitch = 2211, kHoleFinished = 2212,
                  kNextHole = 2213, kMatchResult = 2215, kHoleAssetLoad = 2251;
// The golden-shot continuation and the leave state, the match's one way out.
constexpr int32_t kGoldenContinue = 2250, kLeaveMatch = 2251;
// The flight cameras under 2191 (flightcams.cpp, cinecams.cpp).
constexpr int32_t kFlightCamLaunch = 2192, kFlightCamFollow = 2193, kFlightCamLanding = 2194, kFlightCamPutt = 2195,
                  kCineCamOpening = 2196, kCineCamLanding = 2197, kCineCamHold = 2198, kCineCamRoll = 2199,
                  kCineCamFinal = 2200, kPathCamReplay = 2201, kPlacePathCamKeys = 2844;
// Holders without a handler of their own (the tree's groups).
constexpr int32_t kTurnHolder = 2168, kAimHolder = 2172, kHolder2179 = 2179, kHolder2186 = 2186;
// The connection-lost panel and the match-making pop-up the turn reads.
constexpr int32_t kConnectionLostPanel = 1897, kMatchMakingPopup = 1802;
}  // namespace matchid

// Words of the turn's (2153) block.
namespace turnword {
enum Word : int32_t {
  kClockShown = 10,
  kLength = 11,     // s, at the turn's start
  kLocal = 12,      // s, the local countdown
  kOpponent = 13,   // s, realtime matches
  kShown = 14,      // s, the remaining time shown
  kVoice = 15,      // ticking sound, -1 none
  kFull = 17,       // s, the ring's reference
  kWords = 18,
};
}  // namespace turnword

// Words of one state's block that other states write.
namespace matchword {
constexpr int32_t kPullMarkerTarget = 10;   // of 2173: its tween target, 1 open, 0 closed
constexpr int32_t kPresetTarget = 16;       // of 2159: position (16-18), then rotation (19-21)
constexpr int32_t kBallRefresh = 16;        // of 2153: the ball shops' refresh request
constexpr int32_t kGoldenTitleNext = 10;    // of 2149: the event screen's choice, -1 none
constexpr int32_t kHoleViewHighlight = 11;  // of 2140: highlight target of the holed preview
constexpr int32_t kSetUpDisabled = 0;       // of 847: nonzero disables it
constexpr int32_t kNeedleValue = 25;        // of 2167: the needle value at release
constexpr int32_t kPerfectZone = 69;        // of 2167
constexpr int32_t kRoundStartCoins = 21;     // and 22, of 2134: the wallet's coins at match start (64 bits)
constexpr int32_t kRoundStartClanPoints = 11;  // of 2134: the user's clan points at match start
}  // namespace matchword

// ---- Set-up and intro ----
// Whether a match runs: the match container is in a pass and has a match state as its
// current sub-state. (The match group 2133 runs beside the container at all times.)
bool tvMatch_Running();
void SetUpMatchPlayers();
// The match's badges from the set-up record: ParseMatchBadges, above this layer, by id.
constexpr int32_t kParseMatchBadgesId = 848;

// ---- Golden-shot rings ----
void SetUpGoldenShotRings();
void UpdateGoldenShotRings();
// The prize a landing at (x, y) wins: the first ring that holds it (ring 0, the cup, when
// holed; another when its radius is at least the flat distance to the pin); -1 none.
int32_t GoldenShotPrizeForLanding(float x, float y, int32_t holed);
// The result code a golden-shot attempt is validated with: 2 for shot type 0; else 3 for
// an event without its special flag and a count of 1 or more; else the shot type.
int32_t GoldenShotResultCode(int32_t shotType, int32_t eventSpecial, int32_t eventCount);

// ---- Aiming ----
// The values that turn a pull-back into power and the needle's pace, read on the aiming
// state's enter; full-power distance is the club's full range.
struct SwingTuning {
  float pullZero;      // pull-back length at zero power
  float markerLength;  // pull-back marker length
  float pullFull;      // pull-back length at full power
  float distanceZero;  // distance at zero power
  float distanceFull;  // distance at full power
  float needleSpeedScale;
  float amplitudeScale;
};
extern SwingTuning tvSwingTuning;
float AimSwipeCurve(float angle, float limit, float c);
float InvertAimSwipeCurve(float x, float limit, float c);
// The aiming view's height: the one the camera stands at behind the ball and the floor of
// the camera's flights and pans.
float AimViewHeight();
// The camera pose behind the ball at the aiming view's height, looking along the flat
// aim direction (2157, 2164, 2165, 2167).
ObjectTransform BehindBallPose();
// That pose on the shot camera, the aim lines set up and the markers at rest (the pre-aim's
// enter; the aim view hold's, "as in the pre-aim").
void PlaceCameraBehindBallWithMarkers(bool boosted);

// The kind a release launches its shot with: 51 when the last preview passed within the
// near-pin distance, else 115 (the scripted players launch as the release does).
namespace aimstate {
int32_t ReleaseKind();
}  // namespace aimstate

// ---- Turn ----
// The ball basket with the balls left in the ball's current pack (ballbasket.cpp).
void StartBallBasket(int32_t ballId, int32_t ballsHeld, int32_t showFlag);

// ---- Camera flights ----
void ComputeGreenViewCamera(Vec3* out);

// ---- Flight cameras ----
// Makes the key markers under the replay path 2839 match the keys under 2840 and places
// each at the path point of its key's time.
void PlacePathCamKeys();

// ---- Aim HUD ----
void UpdateOverpowerBonus();

// ---- View control ----
void RunPuttTuningPanel();

// Every declaration of the match states, for the game's catalogue.
void MatchStates_Decls(std::vector<HandlerDecl>& out);
