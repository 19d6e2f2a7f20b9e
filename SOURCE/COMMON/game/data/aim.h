#pragma once
#include <cstdint>

// The target geometry of a hole: the pin, the aim point of the current shot, and the
// landing point of a full shot with a club. Distances are from the current player's ball.

struct TargetGeometry {
  float point[3];
  float offset[3];     // point - ball
  float direction[3];  // unit offset; (0, 0, 1) for a zero offset
  float distance;
  float flatPoint[3];  // (point x, point y, ball z)
  float flatOffset[3];
  float flatDirection[3];
  float flatDistance;
};
static_assert(sizeof(TargetGeometry) == 20 * 4);

struct AimTarget {
  TargetGeometry geometry;
  int32_t matchWords[10];  // the match states'
  float heightDifference;  // aim z - ball z
  int32_t matchWord;
  float heading;  // degrees
};
static_assert(sizeof(AimTarget) == 33 * 4);

struct PinTarget {
  TargetGeometry geometry;
  float cupRadius;  // 0.11 x the simulation's world scale
  float secondRadius;
};
extern AimTarget tvAimTarget;
extern PinTarget tvPinTarget;

// The simulation's world scale.
constexpr float kWorldScale = 1.666667f;

constexpr int32_t kSetAimTargetId = 436, kAimAtPinId = 437, kComputeShotTargetPointId = 438,
                  kSetPinPositionId = 440, kUpdateAimDistanceTextId = 441;

// Pin index 0-3 from the hole model's "pin01" ("pin"), "pin02".."pin04"; above 3 its first node.
void SetPinPosition(int32_t index);
// The course collision loader's pin selector for the same pin: the number of the node that
// SetPinPosition takes (1-4 for pin01-pin04, 0 for the plain "pin"), -1 outside 0-3. The
// hole model must be on its object.
int32_t tvAim_PinSelector(int32_t index);
void SetAimTarget(float x, float y, float z);
void AimAtPin();
void UpdateAimDistanceText();
// The distance text of the last update ("%.1fm").
const char* tvAim_DistanceText();
// out: where a full shot with the club lands when aimed at (x, y, z), on the ground.
void ComputeShotTargetPoint(float out[3], float x, float y, float z, int32_t club, int32_t clubDataRow,
                            int32_t overpower);
// Fills geometry from a point and the current player's ball.
void tvAim_FillGeometry(TargetGeometry* geometry, float x, float y, float z);
