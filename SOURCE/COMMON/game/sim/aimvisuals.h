#pragma once
#include <cstdint>

struct HandlerDecl;

// The 3D aim markers round the ball while the player pulls back: the pull-back marker, the
// chevron dots, the aim line ribbon (meshes 3066 and 3068) and the ball's ground decal.

constexpr int32_t kUpdateAimDecalId = 493, kInitAimLineMeshesId = 494, kUpdateAimMarkersId = 495;

// Objects of the GUI definition.
constexpr int32_t kAimLineMesh = 3066, kAimLineMesh2 = 3068, kAimPullMarker = 3069, kAimPullTilt = 3071,
                  kAimPullSpin = 3072, kAimMarkerHead = 3075, kAimFacing = 3021, kAimFacingGlow = 3022,
                  kAimMarkerBase = 3025, kAimChevrons = 3028, kAimBallMarker = 2959, kAimLineImage = 77,
                  kAimLineImageBoosted = 78;
constexpr int32_t kAimDots[5] = {3031, 3039, 3044, 3049, 3054};
constexpr int32_t kAimDotGlows[5] = {3032, 3040, 3045, 3050, 3055};
constexpr int32_t kAimLinePairs = 10, kAimLineVertices = 20, kAimLineIndices = 54;

// State words of UpdateAimMarkers.
constexpr int32_t kAimStateFraction = 0, kAimStateScroll = 4, kAimStateQuantised = 5, kAimStateWords = 6;

// Whether the pull-back marker turns to the aim heading. The match HUD owns this switch;
// until it sets it the marker is never turned.
extern int32_t tvAimMarkerHeadingOn;

void UpdateAimDecal(int32_t player);
void InitAimLineMeshes(int32_t boosted);
// mode and base are taken for the callers' sake and not read.
void UpdateAimMarkers(int32_t mode, float vx, float vy, float vz, float baseX, float baseY, float baseZ, float f,
                      float o, int32_t boosted);

// The aim line's width at pull-back fraction f where its width curve gives curve.
float AimLineWidth(float f, float curve);

const HandlerDecl* AimVisuals_Decls(int32_t* count);
