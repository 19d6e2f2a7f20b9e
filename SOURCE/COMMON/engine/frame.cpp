/*
 * Keeps the requests that shape the next frame in one shared record and paces the installed
 * network hook to one call per tick.
 */
#include "engine/frame.h"

#include "engine/sys.h"

FrameState tvFrame;

namespace {
void (*g_networkService)() = nullptr;
}  // namespace

void tvFrame_SetNetworkService(void (*service)()) { g_networkService = service; }

void tvFrame_RequestRedraw() {
  // A request made while drawing is non-zero is dropped, not kept for later.
  if (tvFrame.drawing == 0) tvFrame.redrawRequested = 1;
}

void tvFrame_RequestSingleStep() { tvFrame.singleStepRequest = 1; }

int32_t tvFrame_TakeSteps(int32_t rawSteps) {
  if (tvFrame.singleStepRequest != 0) {
    tvFrame.singleStepRequest = 0;
    return 1;
  }
  // Raw counts of 0, 4 and 25 give 1, 4 and 10.
  return rawSteps < 1 ? 1 : rawSteps < kMaxSteps ? rawSteps : kMaxSteps;
}

void tvFrame_ServiceNetwork() {
  int64_t now = tvSys_Clock();
  // If the clock stepped back, the old reference would hold the service off until time caught up.
  if (now < tvFrame.networkReference) tvFrame.networkReference = now;
  // The count test lets the very first call through, however small the clock still is.
  if (now - tvFrame.networkReference < kTickMicros && tvFrame.networkServiced > 0) return;
  tvFrame.networkReference = now;
  ++tvFrame.networkServiced;
  if (g_networkService) g_networkService();
}
