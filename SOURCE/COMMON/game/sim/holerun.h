#pragma once
#include <cstdint>

// The hole-scene run: with "debug.hole_scene = N" in the host settings (never in the shipped
// ones) the root state requests hole N's models, sets its scene up once they are in, puts
// the ball on the tee and the aim on the pin, frames both with the fixed aiming view and
// logs what it set, so a headless run's screenshot shows the hole.
void HoleRun_Step();
// Whether the run is on (its setting read on the first step); the sample screen then
// keeps its background out of the way.
bool HoleRun_Active();
// Forgets the run's progress (a restart, tests).
void HoleRun_Reset();
