#pragma once
#include <cstdint>

#include "engine/maths.h"

struct HandlerDecl;

// Reads of the flight record at a normalised time t (0 at launch, 1 at the last frame) and
// the two ribbon meshes that draw the ball's trail. Times outside 0..1 are clamped, a
// non-finite t reads as 0, and a record with no frames reads as all zeros.

constexpr int32_t kInitBallTrailMeshId = 480, kBuildBallTrailMeshId = 481, kBuildSecondaryTrailMeshId = 482,
                  kSetMeshAlphaId = 483, kPathColourRampId = 484, kFindFrameClosestToPinId = 485,
                  kGetFlightPositionAtId = 486, kGetFlightDistanceAtId = 487, kGetFlightSurfaceAtId = 488,
                  kGetFlightDirectionAtId = 489, kCeilId = 719, kDivideFId = 727;

// Trail meshes: one vertex pair per sample joined by quads.
constexpr int32_t kTrailPairs = 2052, kTrailVertices = 2 * kTrailPairs, kTrailIndices = 6 * (kTrailPairs - 1);
constexpr int32_t kTrailTintObject = 2697, kTrailWidthCurve = 71;

void GetFlightPositionAt(Vec3* out, float t);
void GetFlightDirectionAt(Vec3* out, float t);  // P[b] - P[a], not normalised
float GetFlightDistanceAt(float t);
int32_t GetFlightSurfaceAt(float t);  // 2 on the first frame of a hole's first stroke
// The first frame dropping into the cup in first..end-1, else the closest to the pin.
int32_t FindFrameClosestToPin(int32_t first, int32_t end);

void InitBallTrailMesh(int32_t mesh, int32_t texture);
// A mesh of kTrailPairs vertex pairs joined by quads, with its clamp and blend bytes: the
// trails' and the putting guide's ribbons.
void InitQuadStripMesh(int32_t mesh, uint8_t clamp, uint8_t blend);
void BuildBallTrailMesh(int32_t mesh, int32_t step, float width, float window, uint32_t colour, float time,
                        int32_t ramp);
void BuildSecondaryTrailMesh(int32_t mesh, int32_t step, float width, float window, float time);
void SetMeshAlpha(int32_t mesh, int32_t count, float alpha);
uint32_t PathColourRamp(float x);
float Ceil(float x);
float DivideF(float a, float b);

const HandlerDecl* FlightTrail_Decls(int32_t* count);
