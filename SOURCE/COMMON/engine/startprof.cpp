/*
 * Splits the time from tvStartProf_Enable to the first drawn frame among nested stages held on a
 * small stack. Entering a stage, leaving one and drawing the frame each charge the time since the
 * last mark to the innermost open stage, so no interval counts twice. These calls do nothing on
 * threads other than the enabling one. The drawn frame ends the recording and logs the split,
 * which tvStartProf_Result can then return.
 */
#include "engine/startprof.h"

#include "engine/log.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr int32_t kStartStages = static_cast<int32_t>(StartStage::kCount);
constexpr int32_t kStartStackDepth = 8;
constexpr const char* kStartStageNames[kStartStages] = {"EGL set-up", "engine set-up",  "bundle mount", "GUI load",
                                                        "game step",  "table load", "shader warm-up", "first frame"};

struct StartProfState {
  std::atomic<bool> recording{false};
  std::thread::id thread;
  int64_t origin = 0;
  int64_t mark = 0;  // when time was last charged to a stage
  int32_t stack[kStartStackDepth] = {};
  int32_t depth = 0;
  int32_t overflow = 0;  // entries past the stack's depth, matched by their leaves
  bool done = false;
  StartProfile result{};
};
StartProfState g_startProf;

int64_t StartNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool StartOnThread() {
  // The flag is read first: seeing it true also makes the thread id stored before it visible.
  return g_startProf.recording.load(std::memory_order_acquire) && g_startProf.thread == std::this_thread::get_id();
}

// Charges the time since the last mark to the innermost open stage.
void StartCharge(int64_t now) {
  StartProfState& p = g_startProf;
  // An outer stage open from 0 to 100 with an inner one from 30 to 50 gets 30 + 50 = 80, the inner
  // one 20. With no stage open the time is charged to none and ends up in otherMicros.
  if (p.depth > 0) p.result.stageMicros[p.stack[p.depth - 1]] += now - p.mark;
  p.mark = now;
}

void StartLogMs(const char* name, int64_t micros) {
  tvLog_Printf("startup profile:   %-15s %9.2f ms", name, static_cast<double>(micros) / 1000.0);
}
}  // namespace

void tvStartProf_Reset() {
  StartProfState& p = g_startProf;
  p.recording.store(false);
  p.depth = 0;
  p.overflow = 0;
  p.done = false;
  p.result = StartProfile{};
  p.result.eglReadyMicros = -1;
}

void tvStartProf_Enable() {
  tvStartProf_Reset();
  StartProfState& p = g_startProf;
  p.thread = std::this_thread::get_id();
  p.origin = p.mark = StartNow();
  // Set last, once the thread and the clock's origin are in place.
  p.recording.store(true);
}

bool tvStartProf_Recording() { return StartOnThread(); }

void tvStartProf_Enter(StartStage stage) {
  if (!StartOnThread()) return;
  StartProfState& p = g_startProf;
  int32_t s = static_cast<int32_t>(stage);
  if (s < 0 || s >= kStartStages || p.depth >= kStartStackDepth) {
    // The clock is not charged here, so with eight stages open a ninth entry's time stays with the
    // eighth.
    ++p.overflow;
    return;
  }
  StartCharge(StartNow());
  p.stack[p.depth++] = s;
}

void tvStartProf_Leave() {
  if (!StartOnThread()) return;
  StartProfState& p = g_startProf;
  if (p.overflow > 0) {
    --p.overflow;
    return;
  }
  if (p.depth <= 0) return;
  int64_t now = StartNow();
  // Must come before the pop, since the charge goes to the top of the stack.
  StartCharge(now);
  if (p.stack[--p.depth] == static_cast<int32_t>(StartStage::kEgl)) p.result.eglReadyMicros = now - p.origin;
}

void tvStartProf_FrameDrawn() {
  if (!StartOnThread()) return;
  StartProfState& p = g_startProf;
  int64_t now = StartNow();
  StartCharge(now);
  // A second call now returns at the thread check, so the block is logged once.
  p.recording.store(false);
  p.done = true;
  StartProfile& r = p.result;
  r.totalMicros = now - p.origin;
  int64_t staged = 0;
  for (int64_t m : r.stageMicros) staged += m;
  r.otherMicros = r.totalMicros - staged;

  tvLog_Printf("startup profile: first frame drawn %.2f ms after the start", static_cast<double>(r.totalMicros) / 1000.0);
  for (int32_t s = 0; s < kStartStages; ++s) StartLogMs(kStartStageNames[s], r.stageMicros[s]);
  StartLogMs("other", r.otherMicros);
  if (r.eglReadyMicros >= 0)
    tvLog_Printf("startup profile: first frame drawn %.2f ms after EGL was up",
                 static_cast<double>(r.totalMicros - r.eglReadyMicros) / 1000.0);
  else
    tvLog_Printf("startup profile: no EGL set-up seen");
}

bool tvStartProf_Result(StartProfile* out) {
  if (!g_startProf.done) return false;
  *out = g_startProf.result;
  return true;
}
