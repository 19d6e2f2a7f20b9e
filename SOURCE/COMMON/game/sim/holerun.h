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

// The swing run, after the hole run with "debug.swing_run = 1" in the host settings (never
// in the shipped ones): once the match container runs it sets up two players on the tee,
// the first with the bag's driver (slot 1), asks for the turn banner 2150, asks for the
// pre-aim 2165 once the camera rests (2156) as the in-hole turn set-up does, and, when the
// pre-aim or the aiming runs, pulls back and to the right from the swing area 3023 through
// the engine's touch input (holding half-way, when it logs "swing run: mid-pull") and lets
// go. The log shows each match state entered and left, every real launch's shot input (its
// club and spin angle among them) and the flight's end (2191 logs it).
void SwingRun_Step();

// A turn on the sample hole, from the set-up record's two players: their equipment and
// records, each on the ground under its start, player 0 to play with the bag slot's club
// (its attribute values applied), the aim on the pin and the aiming camera framed on both.
// The swing run and the match rig share it.
void SetUpSampleTurn(int32_t slot);
// The middle of a touch area's hits on an 8-unit grid of the canvas, through the view's
// pick; false when nothing of it is hit.
bool TouchAreaCentre(int32_t area, int32_t view, float* x, float* y);
