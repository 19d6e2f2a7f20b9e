// The golden-shot event clock (1128).
#include "screens/home/home.h"

#include <cstring>

namespace {
GoldenShotTimerState* Record() {
  return reinterpret_cast<GoldenShotTimerState*>(tvHandler_StateAtLeast(kGoldenShotTimerId, sizeof(GoldenShotTimerState) / 4));
}
}  // namespace

GoldenShotTimerState* GoldenShotTimerRecord() { return Record(); }
void GoldenShotTimer() {}

