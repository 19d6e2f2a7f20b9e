#pragma once
#include <cstdint>

// The shot-replay test: a stored validated shot ("shotsaved.txt", its VALIDATA record) is
// simulated again on its hole, written to "shotvalidated.txt", and the log says whether
// the flight ends in the recorded state at the recorded position, bit for bit.

// The record's fields; floats from their stored bit patterns.
struct SavedShot {
  int32_t holeId, surface, ballId, clubDataRow, frameCount, finalState;
  float target[3], player[3];
  float spinAngle, userSpin;
  float wind[3];
  float finalPosition[3];
};

// Reads "shotsaved.txt" (a bundle or documents file) into out: false, quietly, when it is
// missing; false with a log line when it holds no "validata" object.
bool tvShotReplay_Read(SavedShot* out);

// The replay's steps on the record's inputs: load its hole, drop the ball onto the course,
// load the physics of its lie and simulate the shot (kind 51) with its saved text.
void tvShotReplay_Simulate(const SavedShot& shot);

struct ShotReplayResult {
  int32_t frameCount, finalState;
  float finalPosition[3];
  int32_t matched;
};
// Replays the shot on its hole and logs the outcome; false when there was nothing to replay.
bool tvShotReplay_Run(ShotReplayResult* result);
