// A frame of an aiming turn on the match rig (the turn 2153 with the aim HUD 2180, the aim
// input 2155, the view control 2154 and the aiming 2167 with the putter, whose moving
// finger launches a kind-8 preview each frame) against that preview's flight simulated
// alone, and a frame in which nothing changes against the 16,667 us tick.
#include "game/data/aim.h"
#include "game/data/equipment.h"
#include "game/data/matchplayer.h"
#include "game/data/wind.h"
#include "game/match/matchstates.h"
#include "game/sim/flight.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "matchrig/matchrig.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

matchrig::Rig* g_rig = nullptr;
// The turn's clock (the countdown and the time shown) wound back now and then, so that the
// benchmark's frames stay within one turn.
constexpr int32_t kClockWords[] = {turnword::kLocal, turnword::kShown};
void WindClock(int64_t frame) {
  if (frame % 600 == 0)
    for (int32_t word : kClockWords) matchrig::Rig::SetFloat(matchid::kTurn, word, 30.0f);
}
float g_x = 0, g_y = 0, g_dx = 0, g_dy = 0;
matchrig::Launch g_previews[2]{};
int32_t g_havePreviews = 0;  // bit k: the preview of pull k was seen

// The turn at the aiming with the putter, a finger on the swing area pulled a little.
bool Setup() {
  if (g_rig) return true;
  g_rig = new matchrig::Rig();
  if (!g_rig->Start()) return false;
  SelectClubSlot(matchrig::kPutterSlot);
  const MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];
  ApplyEquipmentModifiers(p.clubData[matchrig::kPutterSlot], p.selectedBall, static_cast<int32_t>(p.lieSurface), 1);
  g_rig->Enter(matchid::kCameraReturn);
  // The aim HUD follows the aim point, as the turn's set-up leaves it.
  tvState_RequestSwitch(matchid::kAimHud, matchid::kAimFollowTarget);
  tvState_RequestSwitch(0, matchid::kPreAim);
  g_rig->Frame();
  float bx = 0, by = 0;
  if (!matchrig::Rig::TouchPoint(guiwriter::matchtree::kSwingArea, &g_x, &g_y) ||
      !matchrig::Rig::TouchPoint(guiwriter::matchtree::kBallArea, &bx, &by))
    return false;
  const float len = std::hypot(g_x - bx, g_y - by);
  g_dx = (g_x - bx) / len * 4.0f, g_dy = (g_y - by) / len * 4.0f;
  // The touch on the swing area starts the aiming, as in play.
  g_rig->Fingers({{g_x, g_y}});
  g_rig->Frames(4);
  if (!matchrig::Rig::Active(matchid::kAiming)) return false;
  // The two pulls the aiming frames alternate between, and the preview each launches.
  for (int32_t k = 0; k < 2; ++k) {
    g_rig->ClearLaunches();
    g_rig->Fingers({{g_x + g_dx * static_cast<float>(1 + k), g_y + g_dy * static_cast<float>(1 + k)}});
    g_rig->Frame();
    for (const matchrig::Launch& l : g_rig->Launches())
      if (l.kind == 8) g_previews[k] = l, g_havePreviews += k == 0 ? 1 : 0, g_havePreviews += k == 1 ? 2 : 0;
  }
  return true;
}

void BM_AimingFrameWithPreview(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the rig did not start");
    return;
  }
  int32_t step = 0;
  g_rig->ClearLaunches();
  int64_t frame = 0;
  for (auto _ : state) {
    WindClock(frame++);
    // Back and forth by one step: the power changes every frame.
    step ^= 1;
    g_rig->Fingers({{g_x + g_dx * static_cast<float>(1 + step), g_y + g_dy * static_cast<float>(1 + step)}});
    g_rig->Frame();
  }
  state.counters["aiming"] = matchrig::Rig::Active(matchid::kAiming) ? 1 : 0;
  state.counters["previews_per_frame"] =
      static_cast<double>(g_rig->Launches().size()) / static_cast<double>(state.iterations());
  g_rig->ClearLaunches();
  state.counters["tick_us"] = 16667;
}
BENCHMARK(BM_AimingFrameWithPreview)->Unit(benchmark::kMicrosecond);

void BM_PreviewFlightAlone(benchmark::State& state) {
  if (!Setup() || g_havePreviews != 3) {
    state.SkipWithError("no kind-8 preview in the aiming frame");
    return;
  }
  const MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];
  const int32_t clubDataRow = p.clubData[p.currentSlot];
  int32_t step = 0;
  for (auto _ : state) {
    // The same two previews, in turn, as the aiming frames launch them.
    step ^= 1;
    const ShotInput& s = g_previews[step].input;
    SimulateBallFlight(s.target[0], s.target[1], s.target[2], s.ball[0], s.ball[1], s.ball[2],
                       static_cast<int32_t>(s.lieSurface), s.spinAngle, s.userSpin, s.ballId, clubDataRow, 8,
                       tvWind.direction[0], tvWind.direction[1], tvWind.direction[2], s.sideSpin, 0);
  }
}
BENCHMARK(BM_PreviewFlightAlone)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutChange(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the rig did not start");
    return;
  }
  g_rig->Fingers({{g_x + g_dx, g_y + g_dy}});
  g_rig->Frames(2);
  g_rig->ClearLaunches();
  int64_t frame = 0;
  for (auto _ : state) {
    WindClock(frame++);
    g_rig->Frame();
  }
  state.counters["aiming"] = matchrig::Rig::Active(matchid::kAiming) ? 1 : 0;
  state.counters["launches"] = static_cast<double>(g_rig->Launches().size());
  state.counters["tick_us"] = 16667;
}
BENCHMARK(BM_FrameWithoutChange)->Unit(benchmark::kMicrosecond);

}  // namespace
