#include "gui/motion.h"

float StepSpringVelocity(float position, float target, float stiffness, float damping, float velocity,
                         float epsilon) {
  if (position > target - epsilon && position < target + epsilon && velocity > -epsilon && velocity < epsilon)
    return target - position;
  return (velocity + (target - position) * stiffness) * (1.0f - damping);
}

float FollowWithDeadZone(float value, float follower, float factor, float band) {
  if (value >= follower - band && value <= follower + band) return follower;
  return value + (follower - value) * factor;
}
