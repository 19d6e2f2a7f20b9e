/*
 * Computes one step of GUI motion at a time; callers keep the position, velocity, follower or
 * clock between calls.
 */
#include "gui/motion.h"

#include "engine/handler.h"
#include "gui/tween.h"

#include <cmath>

float StepSpringVelocity(float position, float target, float stiffness, float damping, float velocity,
                         float epsilon) {
  HandlerScope scope(kStepSpringVelocityId);
  if (position > target - epsilon && position < target + epsilon && velocity > -epsilon && velocity < epsilon)
    return target - position;
  return (velocity + (target - position) * stiffness) * (1.0f - damping);
}

float FollowWithDeadZone(float value, float follower, float factor, float band) {
  HandlerScope scope(kFollowWithDeadZoneId);
  if (value >= follower - band && value <= follower + band) return follower;
  // factor is the share of the gap kept: value 10, follower 0, factor 0.75 gives 2.5.
  return value + (follower - value) * factor;
}

float GetTimeInCycle(float t, float period) {
  HandlerScope scope(kGetTimeInCycleId);
  float r = (std::isfinite(t) ? t : 0.0f) + tvTween_ElapsedTime();
  // Drops all whole periods at once: r 7.5 with period 2 gives 1.5.
  if (period > 0.0f && r >= period) r = (r / period - std::floor(r / period)) * period;
  return r;
}
