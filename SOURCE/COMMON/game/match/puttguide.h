#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/sim/shotphysics.h"

// The putting guide: the container 2291 of the HUD draws what the aiming's simulated flight
// says (a ribbon along the path, two projected paths, a fade ring, distance markers, an
// overshoot warning, a power meter, ring and sonar, and a ground decal at the aim target).
// 2297-2301, 2303, 2304, 2306-2308 are handlers it calls itself; 2302, 2305 and 2309 are
// states under it. The flight record is outside input: its frame count is taken within
// 0..2,048 and non-finite positions read 0.

namespace guideid {
constexpr int32_t kGuide = hud::kPuttingGuide;  // 2291
constexpr int32_t kInitRibbonMesh = 2297, kPathRibbon = 2298, kProjectedA = 2299, kProjectedB = 2300,
                  kPowerWarning = 2301, kDistanceMarkers = 2302, kPowerRing = 2303, kPowerSonar = 2304,
                  kGridProjector = 2305, kPathFadeRing = 2306, kPuttMeter = 2307, kMeterPulse = 2308,
                  kPathReset = 2309;
// Meshes.
constexpr int32_t kRibbonMesh = 2887, kProjectionMeshA = 38218, kProjectionMeshB = 38220, kRingMesh = 38223,
                  kSonarMesh = 38226;
// Objects.
constexpr int32_t kDecalImage = 2880, kWarningGlow = 6127, kMarkerGroup = 2845, kFadeRing = 38227,
                  kFadeRingColour = 38229, kMeterMarker = 38234, kMeterEnd = 38235, kMeterLine = 38236,
                  kPulseMarker = 38237, kPulseLine = 38238, kPowerRingNode = 38221, kSonarNode = 38224,
                  kAimArrow = 2970, kWidthNode = 2966, kGuideText = 6129;
constexpr int32_t kShownWithGuide[] = {2885, kRibbonMesh, 2877, 2890, 2895, 6125, 38213};
// The grid projector's render target, objects and view set-up.
constexpr int32_t kGridTarget = 16455, kGridSide = 4096, kGridPlace = 38214, kGridBox = 38215, kGridCamera = 38230,
                  kGridLight = 38232, kGridImage = 5800, kGridViewSetup = 345, kGridSwitchWord = 36;
// The ribbon mesh: a strip of 2,051 quads (two vertices a frame).
constexpr int32_t kRibbonQuads = 2051, kRibbonVertices = 2 * (kRibbonQuads + 1), kRibbonIndices = 6 * kRibbonQuads;
constexpr int32_t kMaxMarkers = 10;
}  // namespace guideid

// The container's block (the container layout with its own last words).
enum GuideWord : int32_t {
  kGuideTween = 10,    // OpenCloseTween (10-16)
  kGuideWindow = 17,   // TimeWindow (17-25)
  kGuideClosing = 26,
  kGuideHold = 27,     // raised and lowered in pairs by other panels
  kGuideFade = 28,     // float, written by the aiming states
  kGuideOpen = 29,     // open request
  kGuideWarning = 30,  // the power-warning switch: aiming, until the release
  kGuideBuild = 31,    // the path-build target, 0 or 1
  kGuideWords = 32,
};
static_assert(kGuideHold == hud::kGuideHoldWord && kGuideFade == hud::kGuideFadeWord && kGuideOpen == hud::kGuideOpenWord &&
              kGuideWarning == hud::kGuideWarningWord && kGuideBuild == hud::kGuideBuildWord);

// A ribbon's record (2298-2300): the frames it was built from and what the build keeps.
struct PathRibbonBlock {
  int32_t frameCount;  // 0..kFlightMaxFrames
  float position[kFlightMaxFrames][3];
  float distance[kFlightMaxFrames];
  float fadeIn;         // the fade-in length from the start
  float visibleEnd;     // D1
  float fadeOutStart;   // D2
  int32_t rimFrame;     // the first frame rolling on the rim, -1 none
  float largest;        // the largest horizontal distance from the first frame
  float build;          // moves toward the guide's path-build target
  float scroll;         // wraps in [0, 1)
};

// The overshoot warning (2301): targets and smoothed values; the smoothed near is the
// warning level the other parts tint with.
struct PowerWarningBlock {
  float nearTarget, farTarget, nearLevel, farLevel;
};

void InitRibbonMesh(int32_t mesh);
void BuildPathRibbon(int32_t mesh, int32_t rebuild, float width);
// 2299 on mesh 38218 or 2300 on mesh 38220.
void BuildProjectedPath(int32_t id, float width);
void UpdatePowerWarning(int32_t on);
void UpdatePathFadeRing(float alpha);
void UpdatePuttMeter(float alpha);
void UpdatePuttMeterPulse(float alpha);
void UpdatePowerRing(float alpha);
void UpdatePowerSonar(float alpha);
// The smoothed near value of 2301, 0..1.
float GuideWarningLevel();

void PuttGuideStates_Decls(std::vector<HandlerDecl>& out);
