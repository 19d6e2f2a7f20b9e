/*
 * Measures where the time of a tick goes by charging clock differences to a stack of open stages.
 * Between begin and end of a tick, each enter or leave first charges the CPU time since the last
 * mark to the stage that was innermost until then, and only then changes the stack. Driver time is
 * kept apart and taken from the wall clock. A finished tick becomes one sample, and a full window
 * or an explicit call turns the samples into medians, 95th percentiles and sums, which are logged
 * and kept for the result query.
 */
#include "engine/frameprof.h"

#include "engine/log.h"

#include <algorithm>
#include <array>
#include <thread>
#include <time.h>
#include <vector>

namespace frameprof {
std::atomic<bool> on{false};
}

namespace {
constexpr int32_t kFrameStackDepth = 8;
constexpr int32_t kFrameDriver = static_cast<int32_t>(FrameStage::kDriver);
constexpr int32_t kFrameEngine = static_cast<int32_t>(FrameStage::kEngine);
constexpr const char* kFrameStageNames[kFrameStages] = {"engine", "GUI walk", "scene", "drawing calls",
                                                        "GL driver (wall)"};
constexpr int64_t kFrameTickNanos = 16'667'000;

using FrameSample = std::array<int64_t, kFrameStages>;

struct FrameProfState {
  std::thread::id thread;
  bool inTick = false;
  int64_t cpuMark = 0;      // when own time was last charged to a stage
  int64_t driverSince = 0;  // wall clock at the outermost driver entry
  int32_t driverDepth = 0;
  int32_t stack[kFrameStackDepth] = {};
  int32_t depth = 0;
  int32_t overflow = 0;  // entries past the stack's depth, matched by their leaves
  FrameSample tick{};
  std::vector<FrameSample> samples;
  bool logged = false;
  FrameProfile result{};
};
FrameProfState g_frameProf;

int64_t FrameClock(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
int64_t FrameCpuNow() { return FrameClock(CLOCK_THREAD_CPUTIME_ID); }
int64_t FrameWallNow() { return FrameClock(CLOCK_MONOTONIC); }

bool FrameRecording() {
  // Enter, leave and end share this test, so calls from other threads or between ticks change
  // nothing.
  return tvFrameProf_On() && g_frameProf.inTick && g_frameProf.thread == std::this_thread::get_id();
}

// Charges the own CPU since the last mark to the innermost open stage; inside the driver
// it is the driver's, which is counted by the wall clock instead.
void FrameCharge(int64_t now) {
  // Example: GUI entered at 2 ms of CPU time, scene at 5, scene left at 9, GUI left at 10. The
  // engine gets 2 ms, the GUI 3 + 1 and the scene 4.
  FrameProfState& p = g_frameProf;
  const int32_t s = p.depth > 0 ? p.stack[p.depth - 1] : kFrameEngine;
  if (s != kFrameDriver) p.tick[s] += now - p.cpuMark;
  // The mark moves even for the driver; otherwise its CPU time would fall to the next stage
  // charged.
  p.cpuMark = now;
}

// Nearest rank: the smallest value with at least fraction of the values at or below it.
int64_t FrameRank(std::vector<int64_t>& v, double fraction) {
  if (v.empty()) return 0;
  // The added fraction rounds up: 3 values at 0.5 give 2.499999, so rank 2 and index 1. With 4
  // values the rank is also 2, the lower of the middle pair.
  size_t rank = static_cast<size_t>(fraction * static_cast<double>(v.size()) + 0.999999);
  rank = std::clamp<size_t>(rank, 1, v.size()) - 1;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(rank), v.end());
  return v[rank];
}

double FrameMs(int64_t nanos) { return static_cast<double>(nanos) / 1e6; }
}  // namespace

void tvFrameProf_Reset() {
  FrameProfState& p = g_frameProf;
  frameprof::on.store(false);
  p.inTick = false;
  p.depth = p.overflow = p.driverDepth = 0;
  p.samples.clear();
  p.samples.shrink_to_fit();
  p.logged = false;
  p.result = FrameProfile{};
}

void tvFrameProf_Enable() {
  tvFrameProf_Reset();
  FrameProfState& p = g_frameProf;
  p.thread = std::this_thread::get_id();
  // Reserving the whole window up front keeps the pushes at tick ends from reallocating.
  p.samples.reserve(static_cast<size_t>(kFrameProfWindow));
  frameprof::on.store(true);
}

void tvFrameProf_BeginTick() {
  FrameProfState& p = g_frameProf;
  if (!tvFrameProf_On() || p.thread != std::this_thread::get_id()) return;
  p.inTick = true;
  // Stages still open from an earlier tick are forgotten here, and a tick that was begun but not
  // ended is discarded.
  p.depth = p.overflow = p.driverDepth = 0;
  p.tick = FrameSample{};
  p.cpuMark = FrameCpuNow();
}

void tvFrameProf_EndTick() {
  if (!FrameRecording()) return;
  FrameProfState& p = g_frameProf;
  FrameCharge(FrameCpuNow());
  // A driver stage still open at the end gets its wall time up to now, as no leave will add it.
  if (p.driverDepth > 0) p.tick[kFrameDriver] += FrameWallNow() - p.driverSince;
  p.inTick = false;
  p.samples.push_back(p.tick);
  // The tick is already closed, so the cost of logging is charged to no stage.
  if (static_cast<int32_t>(p.samples.size()) >= kFrameProfWindow) tvFrameProf_Log();
}

void tvFrameProf_Enter(FrameStage stage) {
  if (!FrameRecording()) return;
  FrameProfState& p = g_frameProf;
  const int32_t s = static_cast<int32_t>(stage);
  if (s < 0 || s >= kFrameStages || p.depth >= kFrameStackDepth) {
    // At full depth the time of a further entry stays with the eighth stage.
    ++p.overflow;
    return;
  }
  FrameCharge(FrameCpuNow());
  // Only the outermost driver entry starts the wall clock, so nested ones are not counted twice.
  if (s == kFrameDriver && p.driverDepth++ == 0) p.driverSince = FrameWallNow();
  p.stack[p.depth++] = s;
}

void tvFrameProf_Leave() {
  if (!FrameRecording()) return;
  FrameProfState& p = g_frameProf;
  if (p.overflow > 0) {
    --p.overflow;
    return;
  }
  // A stage entered before the tick began was not recorded, so its leave can arrive with nothing
  // open.
  if (p.depth <= 0) return;
  FrameCharge(FrameCpuNow());
  if (p.stack[--p.depth] == kFrameDriver && --p.driverDepth == 0)
    p.tick[kFrameDriver] += FrameWallNow() - p.driverSince;
}

void tvFrameProf_Log() {
  FrameProfState& p = g_frameProf;
  // With no new ticks the previous result stays, for instance when the run ends right after an
  // automatic block.
  if (p.samples.empty()) return;
  FrameProfile& r = p.result;
  r = FrameProfile{};
  r.ticks = static_cast<int64_t>(p.samples.size());
  std::vector<int64_t> column(p.samples.size());
  for (int32_t s = 0; s < kFrameStages; ++s) {
    for (size_t i = 0; i < p.samples.size(); ++i) {
      column[i] = p.samples[i][s];
      r.sumNanos[s] += column[i];
    }
    // Ranking reorders the column, which is harmless: the second rank needs the same values in no
    // particular order, and the column is refilled for the next stage.
    r.medianNanos[s] = FrameRank(column, 0.5);
    r.p95Nanos[s] = FrameRank(column, 0.95);
  }
  for (size_t i = 0; i < p.samples.size(); ++i) {
    // Totals are formed per tick before ranking, since medians do not add up. Two stages with
    // ticks (1, 9), (2, 2) and (9, 1) each have median 2, yet the median total is 10.
    column[i] = 0;
    for (int32_t s = 0; s < kFrameStages; ++s)
      if (s != kFrameDriver) column[i] += p.samples[i][s];
    r.ownSumNanos += column[i];
  }
  r.ownMedianNanos = FrameRank(column, 0.5);
  r.ownP95Nanos = FrameRank(column, 0.95);
  // Clearing keeps the capacity, so the next block fills the same storage.
  p.samples.clear();
  p.logged = true;

  tvLog_Printf("frame profile: %lld ticks; own CPU per tick: median %.3f ms (%.1f %% of the 16,667 us tick), "
               "95th percentile %.3f ms",
               static_cast<long long>(r.ticks), FrameMs(r.ownMedianNanos),
               100.0 * static_cast<double>(r.ownMedianNanos) / static_cast<double>(kFrameTickNanos),
               FrameMs(r.ownP95Nanos));
  tvLog_Printf("frame profile:   %-18s %9s %9s %9s", "stage (ms a tick)", "median", "p95", "mean");
  const double n = static_cast<double>(r.ticks);
  for (int32_t s = 0; s < kFrameStages; ++s)
    tvLog_Printf("frame profile:   %-18s %9.3f %9.3f %9.3f", kFrameStageNames[s],
                 FrameMs(r.medianNanos[s]), FrameMs(r.p95Nanos[s]), FrameMs(r.sumNanos[s]) / n);
  tvLog_Printf("frame profile:   %-18s %9.3f %9.3f %9.3f", "own total", FrameMs(r.ownMedianNanos), FrameMs(r.ownP95Nanos),
               FrameMs(r.ownSumNanos) / n);
}

bool tvFrameProf_Result(FrameProfile* out) {
  // Until a block has been logged, out is left untouched.
  if (!g_frameProf.logged) return false;
  *out = g_frameProf.result;
  return true;
}
