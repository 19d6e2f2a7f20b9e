#pragma once
#include <cstdint>

// The helpers of the ball's contacts that other code calls: the lie surface, the ground
// beside the pin, the flagstick and the flight point nearest the pin. DropPointToGround is
// in ground.h. The contact steps themselves are the flight's own.

constexpr int32_t kSampleCupGroundHeightId = 469, kDistanceToLine2DId = 470, kFindFlightPointNearestPinId = 471,
                  kCollideBallWithFlagstickId = 472, kIntersectSegmentWithPole2DId = 473,
                  kGetBallLieSurfaceId = 492;

// The surface type at the last query's hit (2 within 0.1 of the pin); keeps the hit's
// surface flag in tvLieSurfaceFlag.
int32_t GetBallLieSurface();
extern int32_t tvLieSurfaceFlag;
float SampleCupGroundHeight(float dx, float dy);
// Both in and out; 1 when the ball touched the flagstick this step.
int32_t CollideBallWithFlagstick(float position[3], float velocity[3]);
// The fraction along a->b at which the point first comes within radius of the centre, or -1.
float IntersectSegmentWithPole2D(float ax, float ay, float bx, float by, float cx, float cy, float radius);
float DistanceToLine2D(float px, float py, float lx, float ly, float dx, float dy);

struct NearestPinPoint {
  float frame;     // whole part the frame, fraction along its segment
  float distance;  // 99,999 when none
  float x, y;
};
extern NearestPinPoint tvNearestPinPoint;
void FindFlightPointNearestPin();
