// Fuzzes the ball in flight (2191) with flight records as a peer's shot or a damaged replay
// could leave them: on the match rig each input writes tvShotPhysics (a frame count that may
// lie outside 0..2,048, any duration, bounce entries anywhere, the holed, cup-bottom, rim and
// flagstick frames anywhere, surfaces and speeds of any value), the match's kind and the
// golden-shot ring set, enters 2191 and plays up to 300 updates (while the input lasts) with
// the flight clock and the replay controls it gives. After each the ball and the block's
// words must be sane.
//
// Input (testkit::ByteCursor; zeros past its end): the record's header, the ring set, then
// per frame of the record a point, surface, speed and ball state, then per update a clock
// step and a control byte.
#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/match/ballflight.h"
#include "game/match/flightblock.h"
#include "game/match/matchstates.h"
#include "game/match/rings.h"
#include "game/sim/flighttrail.h"
#include "game/sim/shotphysics.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

void FlightFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kFlightFuzzUpdates = 300;
matchrig::Rig* g_flightRig = nullptr;
MatchPlayerRecord g_flightPlayers[2];

// A frame number: mostly within a 2,048-frame record or just outside it, sometimes any word.
int32_t FlightFuzzFrame(testkit::ByteCursor& in) {
  const uint8_t mode = in.Byte();
  if (mode == 255) return in.Word();
  if (mode == 254) return -1;
  const int32_t v = static_cast<int32_t>(in.Byte()) << 8 | in.Byte();
  return v % 2100 - 20;
}

bool Finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

void ReadRecord(testkit::ByteCursor& in) {
  ShotPhysics& s = tvShotPhysics;
  s.frameCount = FlightFuzzFrame(in);
  s.duration = in.Byte() & 1 ? in.Float() : static_cast<float>(std::clamp(s.frameCount, 1, 2048) - 1) / 60.0f;
  s.bounceCount = in.Small();
  for (int32_t& b : s.bounceList) b = FlightFuzzFrame(in);
  s.holedFrame = FlightFuzzFrame(in);
  s.cupBottomFrame = FlightFuzzFrame(in);
  s.rimExitFrame = FlightFuzzFrame(in);
  s.rimRollFrame = FlightFuzzFrame(in);
  s.flagstickFrame = FlightFuzzFrame(in);
  for (float& v : s.flagstickImpulse) v = in.Float();
  for (float& v : s.flagstickPoint) v = in.Float();
  s.objectContact = in.Small();
  s.finalFlatDistance = in.Float();
  s.ballRadius = in.Byte() & 1 ? in.Float() : 0.05f;
}

// The ring set as its set-up leaves it: any count shown (the reader clamps it), each shown
// ring one of the set's ring slots, radii from the table.
void ReadRings(testkit::ByteCursor& in) {
  int32_t* r = tvHandler_StateAtLeast(matchid::kUpdateGoldenShotRings, kRingSetWords);
  if (!r) return;
  r[ringword::kShown] = in.Small();
  for (int32_t k = 0; k < kMaxRings; ++k) {
    r[ringword::kOrder + k] = in.Byte() % kMaxRings;
    r[ringword::kRadius + k] = std::bit_cast<int32_t>(static_cast<float>(in.Byte()) * 0.5f);
  }
}

// The frames: a walk from the tee, so that positions stay near the course.
void ReadFrames(testkit::ByteCursor& in) {
  ShotPhysics& s = tvShotPhysics;
  const float* tee = g_flightPlayers[0].position;
  const int32_t n = std::clamp(s.frameCount, 0, kFlightMaxFrames);
  float x = tee[0], y = tee[1], z = tee[2];
  for (int32_t i = 0; i < n; ++i) {
    FlightFrame& f = s.frames[i];
    f = {};
    f.start[0] = x, f.start[1] = y, f.start[2] = z;
    x += static_cast<float>(static_cast<int8_t>(in.Byte())) * 0.01f;
    y += static_cast<float>(static_cast<int8_t>(in.Byte())) * 0.01f;
    z += static_cast<float>(static_cast<int8_t>(in.Byte())) * 0.01f;
    f.end[0] = x, f.end[1] = y, f.end[2] = z;
    f.surface = in.Small();
    f.speed = in.Byte() == 255 ? in.Float() : static_cast<float>(in.Byte());
    f.state = in.Small();
    f.triangle = in.Small();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_flightRig = new matchrig::Rig();
  FlightFuzzCheck(g_flightRig->Start());
  InitBallTrailMesh(flightobj::kTrailMesh, -1);
  InitBallTrailMesh(flightobj::kSecondaryTrail, -1);
  g_flightPlayers[0] = tvMatchPlayers[0];
  g_flightPlayers[1] = tvMatchPlayers[1];
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  matchrig::Rig& rig = *g_flightRig;
  testkit::ByteCursor in{data, size};
  rig.ClearLog();
  // A fresh shot: the last input's states closed, the players as the start left them.
  tvState_RequestSwitch(matchid::kMatchContainer, 0);
  tvState_RequestSwitch(hud::kLandingGroup, 0);
  rig.Frame();
  tvMatchPlayers[0] = g_flightPlayers[0];
  tvMatchPlayers[1] = g_flightPlayers[1];
  const uint8_t kind = in.Byte();
  tvMatch.matchType = kind & 1 ? 6 : 1;
  tvMatch.distanceMode = kind >> 1 & 1;
  tvMatch.tutorialStage = kind & 4 ? 2 : -1;
  tvMatch.replayActive = kind >> 3 & 1;
  tvMatchPlayers[0].holeStrokes = static_cast<int8_t>(in.Byte());
  SelectClubSlot(kind & 16 ? matchrig::kPutterSlot : matchrig::kDriverSlot);
  ReadRecord(in);
  ReadRings(in);
  ReadFrames(in);
  tvFlightReadouts = {};

  rig.Enter(matchid::kBallInFlight);
  float clock = 0.0f;
  // Past the input's end the clock would stand still: nothing more to see.
  for (int32_t update = 0; update < kFlightFuzzUpdates && in.left > 0 && matchrig::Rig::Active(matchid::kBallInFlight);
       ++update) {
    const uint8_t step = in.Byte(), control = in.Byte();
    // Mostly a frame or a few forward, sometimes back, sometimes any clock.
    clock = step == 255 ? in.Float() : clock + static_cast<float>(static_cast<int8_t>(step)) / 60.0f;
    if (!std::isfinite(clock)) clock = 0.0f;
    SetFlightClock(clock);
    tvFlightReadouts.rewind = control & 1;
    tvFlightReadouts.stepForward = control >> 1 & 1;
    tvFlightReadouts.restart = control >> 2 & 1;
    tvFlightReadouts.paused = control >> 3 & 1;
    tvFlightReadouts.skip = control == 0xF0;
    rig.Frame();
    if (const int32_t* w = FlightWords(); w && matchrig::Rig::Active(matchid::kBallInFlight)) {
      FlightFuzzCheck(w[flightword::kFrame] >= 0 && w[flightword::kFrame] < kFlightMaxFrames);
      FlightFuzzCheck(w[flightword::kNextBounce] >= 0 && w[flightword::kNextBounce] <= kFlightBounceSlots);
      FlightFuzzCheck(w[flightword::kFireworksLeft] >= 0);
    }
    FlightFuzzCheck(Finite3(tvMatchPlayers[0].position));
    FlightFuzzCheck(tvFlightReadouts.frame >= 0.0f && tvFlightReadouts.frame < kFlightMaxFrames);
  }
  FlightFuzzCheck(matchrig::Rig::Active(matchid::kMatchContainer));
  return 0;
}
