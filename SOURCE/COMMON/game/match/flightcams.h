#pragma once
#include <bit>
#include <cstdint>

#include "engine/maths.h"
#include "gui/tween.h"

// What the flight cameras (2192-2201) share: the flight record as they read it, the flight
// clock, the shot camera node and the game camera's field of view. The record comes from
// the simulation or from a peer, so every count, frame and time is kept inside the record
// and finite before it is used.

// Frames 0..2048 and a finite duration of 0 or more.
int32_t FlightCam_FrameCount();
float FlightCam_Duration();
// The start of a frame (clamped into the record); zeros without frames.
Vec3 FlightCam_FramePos(int32_t frame);
int32_t FlightCam_LastSurface();
// The ball at a flight time (GetFlightPositionAt of time / duration; the launch for a
// flight without duration).
Vec3 FlightCam_BallAt(float seconds);
// FlightClock, finite; and its advance.
float FlightCam_Clock();
void FlightCam_Advance(float seconds);
// The engine steps of this frame and the seconds of one.
int32_t FlightCam_Steps();
float FlightCam_StepTime();
// The view-hold flag: the phases still run the clock but leave the camera and the lens.
bool FlightCam_Held();
// 2833 takes the pose unless the view is held.
void FlightCam_Place(Vec3 position, Vec3 angles);
// A point snapped to the ground plus the clearance.
Vec3 FlightCam_Snap(Vec3 p, float clearance);
// Angles (pitch, 0, heading) that look from a point toward another.
Vec3 FlightCam_LookAngles(Vec3 from, Vec3 to);
// The game camera's field of view unless the view is held.
void FlightCam_SetFov(float degrees);
// An even chance.
bool FlightCam_Coin();
// The slow motion never stops the clock: a curve that reaches 0 would hold the flight.
float FlightCam_TimeScale(float scale);

// A phase's block words: floats, three-float vectors and its TimeWindow.
inline float FlightCam_WordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
inline void FlightCam_SetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
inline Vec3 FlightCam_WordV(const int32_t* w, int32_t i) {
  return {FlightCam_WordF(w, i), FlightCam_WordF(w, i + 1), FlightCam_WordF(w, i + 2)};
}
inline void FlightCam_SetWordV(int32_t* w, int32_t i, Vec3 v) {
  FlightCam_SetWordF(w, i, v.x);
  FlightCam_SetWordF(w, i + 1, v.y);
  FlightCam_SetWordF(w, i + 2, v.z);
}
