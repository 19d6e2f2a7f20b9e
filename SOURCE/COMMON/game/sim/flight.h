#pragma once
#include <cstdint>

// The ball flight: one call simulates a whole shot into tvShotPhysics before any of it is
// shown. Deterministic: f32 throughout, no fused multiply-adds, vector sums in the order
// y, x, z; the server replays validated shots through the same steps.

constexpr int32_t kSolveLaunchSpeedId = 464, kSolvePuttSpeedId = 465, kSimulateBallFlightId = 468,
                  kSaveShotTextId = 474;

// Floats except surface (SurfaceTypes id of the lie), ball id, club data row (ClubData
// index), kind (ShotKindBits) and save flag (nonzero: build the saved shot text).
void SimulateBallFlight(float targetX, float targetY, float targetZ, float ballX, float ballY, float ballZ,
                        int32_t surface, float spinAngle, float userSpin, int32_t ballId, int32_t clubDataRow,
                        int32_t kind, float windX, float windY, float windZ, float sideSpin, int32_t saveFlag);

// State block of SimulateBallFlight: the saved shot text and the once-only flag that a
// real shot sets. Callers clear the flag before each new real shot.
struct FlightState {
  char* savedText;  // tvBlk block tagged "saveShotBuffer2", or null
  int32_t onceOnly;
};
extern FlightState tvFlightState;
void tvFlight_ClearOnceOnly();

// The playback read-outs of the GUI scripts: the frame shown and the frame count, reset by
// every flight.
struct FlightPlayback {
  float frame, frames;
};
extern FlightPlayback tvFlightPlayback;
// The golf simulation's game state word, which the match states write: 2 while the ball
// flies. The ball effects read it with the playback frame for the ball's speed.
inline constexpr int32_t kGolfStateBallFlying = 2;
extern int32_t tvGolfGameState;

// State block of SolveLaunchSpeed.
struct LaunchSolverState {
  float landingX;
  int32_t steps;
  int32_t trialSteps;  // steps of the final trial trajectory
};
extern LaunchSolverState tvLaunchSolver;
// out = (launch speed, horizontal correction, vertical correction).
void SolveLaunchSpeed(float out[3], float flatDistance, float rise, float loftAngle, int32_t continueFlag,
                      float floorHeight);
float SolvePuttSpeed(float flatDistance, int32_t clubDataRow, int32_t ballId);
// Writes the saved shot text with its terminating zero through the engine's file save.
void SaveShotText(const char* fileName);

// Frees the saved text and clears the state blocks (tests).
void tvFlight_Reset();
// A restart frees every memory block at once: the saved text is forgotten, not freed.
void tvFlight_ForgetSavedText();
