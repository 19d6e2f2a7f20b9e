#include "game/sim/flight.h"

#include "engine/handler.h"
#include "game/sim/shotphysics.h"

FlightState tvFlightState;
LaunchSolverState tvLaunchSolver;

// Least form until the simulation lands: the ball stays where it lies, one frame at rest.
void SimulateBallFlight(float targetX, float targetY, float targetZ, float ballX, float ballY, float ballZ,
                        int32_t surface, float spinAngle, float, int32_t, int32_t, int32_t, float, float, float,
                        float, int32_t) {
  HandlerScope scope(kSimulateBallFlightId);
  ShotPhysics& p = tvShotPhysics;
  p.target[0] = targetX, p.target[1] = targetY, p.target[2] = targetZ;
  p.spinAngle = spinAngle;
  FlightFrame& f = p.frames[0];
  f = {};
  f.start[0] = f.end[0] = ballX, f.start[1] = f.end[1] = ballY, f.start[2] = f.end[2] = ballZ;
  f.surface = surface;
  p.frameCount = 1;
  p.duration = 0;
}

void tvFlight_ClearOnceOnly() { tvFlightState.onceOnly = 0; }

void SolveLaunchSpeed(float out[3], float, float, float, int32_t, float) {
  HandlerScope scope(kSolveLaunchSpeedId);
  out[0] = out[1] = out[2] = 0;
}

float SolvePuttSpeed(float, int32_t, int32_t) {
  HandlerScope scope(kSolvePuttSpeedId);
  return 0;
}

void SaveShotText(const char*) { HandlerScope scope(kSaveShotTextId); }

void tvFlight_Reset() {
  tvFlightState = {};
  tvLaunchSolver = {};
}
