#pragma once
#include <cstdint>

// Motion helpers of the game that the GUI's springs and followers step with.

// The next velocity of a damped spring: exactly target - position when the position is
// strictly within epsilon of the target and the velocity strictly within epsilon of 0
// (so that position += velocity lands on the target), else
// (velocity + (target - position) x stiffness) x (1 - damping).
float StepSpringVelocity(float position, float target, float stiffness, float damping, float velocity,
                         float epsilon);
// The follower unchanged when value lies within band of it (bounds included), else
// value + (follower - value) x factor.
float FollowWithDeadZone(float value, float follower, float factor, float band);

constexpr int32_t kFollowWithDeadZoneId = 772, kStepSpringVelocityId = 774, kGetTimeInCycleId = 776;
// A looping clock: t advanced by the time of this step (the root state's word 1) and,
// once it reaches period, wrapped into [0, period). A non-finite t restarts at 0; a period
// of 0 or below never wraps.
float GetTimeInCycle(float t, float period);
