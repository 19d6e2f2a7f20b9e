// Fuzzes the flight cameras: on the match rig (the sample hole, the match tree), each input
// is a flight record of any shape played under the flight state 2191 through one camera
// phase (2192-2201) for at most 300 frames. Counts, event frames, bounce entries and times
// may be anything (negative, past the record, not finite), frames sit anywhere. After the
// frames the flight clock, the time scale and the shot camera must be finite and the match
// container must still run.
//
// Input (testkit::ByteCursor): the phase (a byte, modulo 10 after 2192), the view-hold and
// stored-view flags (a byte's bits), the clock (a float); then the record's frame count,
// duration, first-contact frame and time, descent time, holed and cup-bottom frames, bounce
// count, landing miss, apex and object-contact flag, the 32 bounce entries; then per frame
// a position (three floats), a surface and a ball state, until the input ends. Past its
// end the input reads zeros.
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/matchplayer.h"
#include "game/match/flightblock.h"
#include "game/match/matchstates.h"
#include "game/sim/cameras.h"
#include "game/sim/shotphysics.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cmath>
#include <cstdint>

namespace {

void FlightCamFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kFlightCamFuzzFrames = 300;
matchrig::Rig* g_camRig = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_camRig = new matchrig::Rig();
  FlightCamFuzzCheck(g_camRig->Start());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  matchrig::Rig& rig = *g_camRig;
  testkit::ByteCursor in{data, size};
  rig.ClearLog();
  const int32_t phase = matchid::kFlightCamLaunch + in.Byte() % 10;
  const uint8_t flags = in.Byte();
  tvMatch.viewLock = flags & 1;
  tvMatch.storedView = (flags >> 1) & 1;
  const float clock = in.Float();

  ShotPhysics& p = tvShotPhysics;
  const int32_t frames = in.Small();
  p.frameCount = frames >= -8 && frames <= 246 ? frames * 16 : frames;  // -128..3,936 in steps, or any word
  p.duration = in.Float();
  p.firstContactFrame = in.Small();
  p.firstContactTime = in.Float();
  p.descentTime = in.Float();
  p.holedFrame = in.Small();
  p.cupBottomFrame = in.Small();
  p.bounceCount = in.Small();
  p.landingMiss = in.Float();
  p.apex = in.Float();
  p.objectContact = in.Small();
  for (int32_t& b : p.bounceList) b = in.Small();
  for (FlightFrame& f : p.frames) {
    f = FlightFrame{};
    if (in.left == 0) continue;
    for (float& v : f.start) v = in.Float();
    f.surface = static_cast<int8_t>(in.Byte());
    f.state = in.Byte() % 9;
  }

  // The flight and the phase entered afresh: no phase of the last input runs again.
  tvState_RequestSwitch(matchid::kBallInFlight, 0);
  tvState_RequestSwitch(matchid::kMatchContainer, 0);
  rig.Frame();
  rig.Enter(matchid::kBallInFlight);
  SetFlightClock(clock);
  tvState_RequestSwitch(matchid::kBallInFlight, phase);
  for (int32_t f = 0; f < kFlightCamFuzzFrames && matchrig::Rig::Active(matchid::kBallInFlight); ++f) rig.Frame();

  const ObjectTransform cam = ShotCamera_Pose();
  for (float v : cam.position) FlightCamFuzzCheck(std::isfinite(v));
  FlightCamFuzzCheck(std::isfinite(tvMatch.flightTimeScale));
  // A clock given as not finite is the input's; the phases never make one.
  if (std::isfinite(clock)) FlightCamFuzzCheck(std::isfinite(FlightClock()));
  FlightCamFuzzCheck(matchrig::Rig::Active(matchid::kMatchContainer));
  // The camera put back where the rig left it, for the next input.
  tvMatch.viewLock = tvMatch.storedView = 0;
  ShotCamera_SetPose(tvShotCamera.aimPose);
  return 0;
}
