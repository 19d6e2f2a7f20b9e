#pragma once
#include <atomic>
#include <cstdint>

// The frame profile (brassfell --profile-frames): the game's own CPU per tick, split by
// stage, apart from the time the tick spends in the GL driver, as the median and the 95th
// percentile over the run. Own time is the recording thread's CPU clock, so other threads
// and other programs on the machine do not count; the driver's share is wall time, since
// a swap or a finish mostly waits. Off unless the program turns it on; then only the
// thread that turned it on records, and only inside ticks.
// A stage entered while another is open is taken out of the outer one; time in a tick
// outside every stage is the engine's, so the own stages add up to the tick's own total.

enum class FrameStage : int32_t {
  kEngine,  // the tick's runtime: input, sound, network service, timers, loader, textures
  kGui,     // the GUI walk: state scripts, handlers, touch hit test, tree update, tweens
  kScene,   // the 3D scene's update: emitters and particles, views, model objects
  kDraw,    // the draw walk that issues GL calls
  kDriver,  // swap, flush, finish, readback: wall time, its CPU kept out of the own stages
  kCount
};
constexpr int32_t kFrameStages = static_cast<int32_t>(FrameStage::kCount);

namespace frameprof {
extern std::atomic<bool> on;
}
// Starts recording on the calling thread (the program's entry, before the first tick).
void tvFrameProf_Enable();
inline bool tvFrameProf_On() { return frameprof::on.load(std::memory_order_relaxed); }
void tvFrameProf_BeginTick();
void tvFrameProf_EndTick();
void tvFrameProf_Enter(FrameStage stage);
void tvFrameProf_Leave();
// Logs the block over the ticks recorded since the last block (the program's end calls
// it; a long run logs one on its own every kFrameProfWindow ticks).
void tvFrameProf_Log();
constexpr int32_t kFrameProfWindow = 1 << 16;

// One stage for a scope; a relaxed load and nothing more when the profile is off.
struct FrameStageScope {
  explicit FrameStageScope(FrameStage stage) : on(tvFrameProf_On()) {
    if (on) tvFrameProf_Enter(stage);
  }
  ~FrameStageScope() {
    if (on) tvFrameProf_Leave();
  }
  FrameStageScope(const FrameStageScope&) = delete;
  FrameStageScope& operator=(const FrameStageScope&) = delete;
  bool on;
};

// The last logged block, for tests. Nanoseconds; the own total is the sum of the four own
// stages tick by tick, and ownSum / stageSum are those sums over the block's ticks.
struct FrameProfile {
  int64_t ticks;
  int64_t medianNanos[kFrameStages];
  int64_t p95Nanos[kFrameStages];
  int64_t sumNanos[kFrameStages];
  int64_t ownMedianNanos, ownP95Nanos, ownSumNanos;
};
bool tvFrameProf_Result(FrameProfile* out);
// Forget everything and turn the profile off (tests).
void tvFrameProf_Reset();
