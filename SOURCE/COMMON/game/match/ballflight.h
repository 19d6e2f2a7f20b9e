#pragma once
#include <cstdint>

// The ball in flight (2191): what it shows the HUD scripts each update and what they ask of
// it. The block's words are in flightblock.h.

struct FlightReadouts {
  // Written every update.
  float before[3];      // the player's position before the update
  float frame, frames;  // frame index (capped at the last frame) and frame count
  float after[3];       // the player's position after the update
  float surface;        // of the current frame
  float triangle;       // the frame's contact triangle
  float ballState;      // the frame's BallState
  float velocity[3];
  // The replay controls, each put back to 0 once used.
  int32_t rewind, stepForward, skip, restart;
  int32_t paused;            // nonzero: the clock stays where it was before the camera phase ran
  float replayStep = 1.0f / 60.0f;  // seconds a rewind or a step forward moves the clock
  int32_t slowView;          // the slow-view flag of the realtime values, flipped by button 3145
};
extern FlightReadouts tvFlightReadouts;

// Objects and pop-ups the flight addresses.
namespace flightobj {
constexpr int32_t kTrailTint = 2697, kTrailMesh = 2698, kSecondaryTrail = 2699, kLaunchShown = 2971,
                  kMarkerGroup = 3100, kMarker = 3101, kMarkerTurn = 3102, kMarkerScale = 3103, kMarkerText = 3104,
                  kReticleA = 2902, kReticleB = 2897, kImpactAnchor = 2682, kPinBase = 2628, kPinTilt = 2629,
                  kPinCounter = 2630, kSlowViewButton = 3145;
constexpr int32_t kSplashSand = 2686, kSplashWaterA = 2688, kSplashWaterB = 2684;
constexpr int32_t kHoleInEmitters[2] = {2945, 2647};
constexpr int32_t kFireworkEmitters[3] = {2645, 2941, 2943};
constexpr int32_t kParEmitter = 2941;
// Landing and hole-result pop-ups under 2318.
constexpr int32_t kPopupTutorialHoled = 2319, kPopupHoleInOne = 2320, kPopupAlbatross = 2321, kPopupEagle = 2322,
                  kPopupBirdie = 2323, kPopupPar = 2324, kPopupBogey = 2325, kPopupDoubleBogey = 2326,
                  kPopupTripleBogey = 2327, kPopupFairway = 2328, kPopupOther = 2329, kPopupObject = 2330,
                  kPopupBunker = 2331, kPopupGreen = 2332, kPopupWater = 2333, kPopupFringe = 2334,
                  kPopupSurface7 = 2336, kPopupHeavyRough = 2335;
}  // namespace flightobj

// The hole-result pop-up for strokes against par (0: none); a tutorial stage running
// shows 2319 whatever the strokes.
int32_t FlightHoleResultPopup(int32_t strokes, int32_t par, bool tutorial);
// The landing pop-up for the last frame's surface (0: none).
int32_t FlightLandingPopup(int32_t surface, bool objectContact, bool putt, bool golden);
