// The golden-shot event clock (1128): which phase the event is in and the whole minutes left
// until its next edge, with an 8 s cycle clock for the ring while time runs.
#include "screens/home/home.h"

#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/motion.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace goldenshot {
constexpr int32_t kUrgentSeconds = 43'200;
constexpr float kCycleSeconds = 8.0f;

GoldenShotTimerState* Record() {
  return reinterpret_cast<GoldenShotTimerState*>(tvHandler_StateAtLeast(kGoldenShotTimerId, sizeof(GoldenShotTimerState) / 4));
}


// A global in whole seconds (0 when absent or not a number). The event start is a server
// time (global 161); the end is global 162, kept as a whole number.
int32_t GlobalSeconds(int32_t id) {
  return static_cast<int32_t>(std::clamp<int64_t>(tvGlobalValue_Seconds(id), INT32_MIN, INT32_MAX));
}
}  // namespace goldenshot

GoldenShotTimerState* GoldenShotTimerRecord() { return goldenshot::Record(); }

bool GoldenShotUnlocked() {
  float mode = 0, games = 0;
  tvGlobalValue_Find(151, &mode);
  tvGlobalValue_Find(191, &games);
  return mode > 0 && games < static_cast<float>(tvUser.stats.totalGames);
}

void GoldenShotTimer() {
  namespace gs = goldenshot;
  HandlerScope scope(kGoldenShotTimerId);
  GoldenShotTimerState* s = gs::Record();
  if (!s) return;
  s->start = gs::GlobalSeconds(161);
  s->end = tvGlobalSideTexts.int162;
  s->graceEnd = SaturateInt32(int64_t{s->end} + gs::GlobalSeconds(253));
  s->changed = 0;
  const int32_t now = GetServerTime();
  if (now != s->lastSecond) {
    s->lastSecond = now;
    if (s->start == 0) {
      s->phase = 0;
    } else if (now < s->start) {
      s->phase = 1, s->target = s->start;
    } else if (now < s->end) {
      s->phase = 2, s->target = s->end;
    } else if (now < s->graceEnd && tvUser.goldenShotCredits > 0) {
      s->phase = 3, s->target = s->graceEnd;
    } else {
      s->phase = 4;
    }
    // Whole minutes, rounded up.
    const int64_t left = int64_t{s->target} - now;
    s->remaining = s->phase >= 1 && s->phase <= 3 ? SaturateInt32((left + 59) / 60 * 60) : 0;
  }
  if (s->remaining != s->lastRemaining || s->phase != s->lastPhase) {
    s->lastRemaining = s->remaining;
    s->lastPhase = s->phase;
    s->changed = 1;
    s->urgent = (s->phase == 2 || s->phase == 3) && s->remaining < gs::kUrgentSeconds ? 1 : 0;
  }
  if (s->remaining == 0) return;
  float clock = GetTimeInCycle(s->cycleClock, gs::kCycleSeconds);
  if (s->changed) clock = std::round(clock);
  s->cycleClock = clock;
  s->cycleQuarter = clock * 0.25f;
}
