#include "game/sim/contacts.h"

#include <cmath>

#include "engine/handler.h"
#include "engine/maths.h"
#include "game/data/aim.h"
#include "gui/calc.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/shotphysics.h"

// Every float step here is part of the replay contract with the server: f32, products
// rounded before sums, vector sums through the tvCalc_ helpers.

int32_t tvLieSurfaceFlag;
NearestPinPoint tvNearestPinPoint;

namespace {
// State block of CollideBallWithFlagstick.
float g_flagstickPin[3];
// A flagstick touch is looked for one sixtieth of a second ahead, whatever the step.
constexpr float kFlagstickLookAhead = 0.016667f;
}  // namespace

int32_t GetBallLieSurface() {
  HandlerScope scope(kGetBallLieSurfaceId);
  const CollisionHitRecord& hit = CollisionHit;
  // The hole rows carry no pin, so the pin is the course's Pin node ((0, 0) without one).
  const float dx = hit.px - tvCollisionGrid.pinX, dy = hit.py - tvCollisionGrid.pinY;
  int32_t surface;
  if (tvCalc_VecDot(dx, dy, 0.0f, dx, dy, 0.0f) < 0.01f) {
    surface = 2;
  } else {
    surface = tvCalc_Truncate(hit.surfaceId);
    if (surface < 1 || surface > 13) surface = 7;
  }
  // No hole row has an object-lie exemption: it reads as 0, so any flagged ground other
  // than water (10) and out of bounds (11) keeps its flag.
  constexpr int32_t kExemption = 0;
  const int32_t flag = tvCalc_Truncate(hit.surfaceFlag);
  tvLieSurfaceFlag = kExemption <= 0 && flag != 0 && surface != 10 && surface != 11 ? flag : 0;
  return surface;
}

float SampleCupGroundHeight(float dx, float dy) {
  HandlerScope scope(kSampleCupGroundHeightId);
  const float* pin = tvPinTarget.geometry.point;
  const float x = pin[0] + dx, y = pin[1] + dy;
  CollideSegmentWithCourse(x, y, pin[2] + 1.0f, x, y, pin[2] - 1.0f, 1);
  return CollisionHit.pz;
}

float IntersectSegmentWithPole2D(float ax, float ay, float bx, float by, float cx, float cy, float radius) {
  HandlerScope scope(kIntersectSegmentWithPole2DId);
  const float abx = bx - ax, aby = by - ay, acx = cx - ax, acy = cy - ay;
  const float ab2 = tvCalc_VecDot(abx, aby, 0.0f, abx, aby, 0.0f);
  const float r2 = radius * radius;
  // A point that does not move touches the pole only where it stands.
  if (ab2 == 0.0f) {
    return tvCalc_VecDot(acx, acy, 0.0f, acx, acy, 0.0f) < r2 ? 0.0f : -1.0f;
  }
  const float m = tvCalc_VecDot(abx, aby, 0.0f, acx, acy, 0.0f) / ab2;
  if (m < 0.0f) return -1.0f;
  const float mx = abx * m, my = aby * m;
  const float ex = (ax + mx) - cx, ey = (ay + my) - cy;
  if (!(tvCalc_VecDot(ex, ey, 0.0f, ex, ey, 0.0f) < r2)) return -1.0f;
  if (m > 1.0f) {
    const float fx = bx - cx, fy = by - cy;
    if (!(tvCalc_VecDot(fx, fy, 0.0f, fx, fy, 0.0f) < r2)) return -1.0f;
  }
  const float mLength2 = tvCalc_VecDot(mx, my, 0.0f, mx, my, 0.0f);
  const float inside = (r2 - tvCalc_VecDot(acx, acy, 0.0f, acx, acy, 0.0f)) + mLength2;
  return (tvCalc_Sqrt(mLength2) - tvCalc_Sqrt(tvCalc_Max(inside, 0.0f))) / tvCalc_Sqrt(ab2);
}

int32_t CollideBallWithFlagstick(float position[3], float velocity[3]) {
  HandlerScope scope(kCollideBallWithFlagstickId);
  ShotPhysics& p = tvShotPhysics;
  for (int32_t k = 0; k < 3; ++k) g_flagstickPin[k] = tvPinTarget.geometry.point[k];
  const float* pin = g_flagstickPin;
  if (!(position[2] < pin[2] + 2.0f)) return 0;
  Vec3 step, b;
  tvCalc_VecScale(&step, velocity[0], velocity[1], velocity[2], kFlagstickLookAhead);
  tvCalc_VecAdd(&b, position[0], position[1], position[2], step.x, step.y, step.z);
  const float w = p.ballRadius + 0.05f;
  const float ax = position[0], ay = position[1];
  if ((ax < pin[0] - w && b.x < pin[0] - w) || (ax > pin[0] + w && b.x > pin[0] + w)) return 0;
  if ((ay < pin[1] - w && b.y < pin[1] - w) || (ay > pin[1] + w && b.y > pin[1] + w)) return 0;
  const float t = IntersectSegmentWithPole2D(ax, ay, b.x, b.y, pin[0], pin[1], w);
  // Only -1 means no touch: a ball that starts within the pole's reach gives a negative
  // fraction and touches behind its start.
  if (t == -1.0f || std::isnan(t)) return 0;
  Vec3 e, m, turn;
  tvCalc_VecScale(&e, step.x, step.y, step.z, t);
  tvCalc_VecAdd(&e, position[0], position[1], position[2], e.x, e.y, e.z);
  tvCalc_VecNormalise(&m, e.x - pin[0], e.y - pin[1], 0.0f);
  const float k = tvCalc_VecDot(velocity[0], velocity[1], velocity[2], m.x, m.y, m.z);
  // Reversed with a fifth of the normal speed kept.
  tvCalc_VecScale(&turn, m.x, m.y, m.z, k * -1.2f);
  Vec3 v;
  tvCalc_VecAdd(&v, velocity[0], velocity[1], velocity[2], turn.x, turn.y, turn.z);
  velocity[0] = v.x, velocity[1] = v.y, velocity[2] = v.z;
  if (p.flagstickFrame == -1) {
    p.flagstickPoint[0] = e.x, p.flagstickPoint[1] = e.y, p.flagstickPoint[2] = e.z;
    Vec3 impulse;
    tvCalc_VecScale(&impulse, m.x, m.y, m.z, k);
    p.flagstickImpulse[0] = impulse.x, p.flagstickImpulse[1] = impulse.y, p.flagstickImpulse[2] = impulse.z;
  }
  position[0] = e.x, position[1] = e.y, position[2] = e.z;
  return 1;
}

float DistanceToLine2D(float px, float py, float lx, float ly, float dx, float dy) {
  HandlerScope scope(kDistanceToLine2DId);
  const float d2 = tvCalc_VecDot(dx, dy, 0.0f, dx, dy, 0.0f);
  const float ox = px - lx, oy = py - ly;
  const float t = d2 == 0.0f ? 0.0f : tvCalc_VecDot(ox, oy, 0.0f, dx, dy, 0.0f) / d2;
  const float cx = lx + dx * t, cy = ly + dy * t;
  return tvCalc_VecLength(px - cx, py - cy, 0.0f);
}

void FindFlightPointNearestPin() {
  HandlerScope scope(kFindFlightPointNearestPinId);
  NearestPinPoint& n = tvNearestPinPoint;
  const ShotPhysics& p = tvShotPhysics;
  const float* pin = tvPinTarget.geometry.point;
  n.distance = 99999.0f;
  n.frame = 0.0f;
  const int32_t count = p.frameCount < kFlightMaxFrames ? p.frameCount : kFlightMaxFrames;
  for (int32_t k = 0; k + 1 < count; ++k) {
    const float* a = p.frames[k].start;
    const float* b = p.frames[k + 1].start;
    const float abx = b[0] - a[0], aby = b[1] - a[1];
    const float ab2 = tvCalc_VecDot(abx, aby, 0.0f, abx, aby, 0.0f);
    float l = ab2 == 0.0f ? 0.0f : tvCalc_VecDot(pin[0] - a[0], pin[1] - a[1], 0.0f, abx, aby, 0.0f) / ab2;
    float x, y, frame;
    if (l < 0.0f) {
      x = a[0], y = a[1], frame = static_cast<float>(k);
    } else if (l > 1.0f) {
      x = b[0], y = b[1], frame = static_cast<float>(k + 1);
    } else {
      x = a[0] + abx * l, y = a[1] + aby * l, frame = static_cast<float>(k) + l;
    }
    const float d = tvCalc_VecLength(x - pin[0], y - pin[1], 0.0f);
    if (d < n.distance) {
      n.frame = frame, n.distance = d, n.x = x, n.y = y;
    }
  }
}
