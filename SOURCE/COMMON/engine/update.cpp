#include "engine/update.h"

#include <algorithm>

namespace {
DownloadProgress g_updateProgress;
}  // namespace

void tvUpdate_Start() {}
void tvUpdate_Abort() {}

DownloadProgress& tvUpdate_Progress() { return g_updateProgress; }

void tvUpdate_AddProgress(uint32_t count) {
  uint32_t received = g_updateProgress.received.fetch_add(count) + count;
  uint32_t expected = g_updateProgress.expected.load();
  if (expected == 0) return;
  // 64-bit: received x 100 overflows 32 bits from 43 MB on.
  uint64_t percent = std::min<uint64_t>(uint64_t{received} * 100 / expected, 100);
  g_updateProgress.progress.store(static_cast<float>(percent) / 100.0f);
}

int32_t tvUpdateBuiltInContent = 0;
int32_t tvUpdatePackReloadRequest = 0;

namespace {
std::atomic<int32_t> g_updateJob{0};
std::atomic<float> g_updateSizeMb{0};
}  // namespace

void tvUpdate_SetState(int32_t job) { g_updateJob.store(job); }
int32_t tvUpdate_RequestedJob() { return g_updateJob.load(); }
float tvUpdate_DownloadSizeMb() { return g_updateSizeMb.load(); }
void tvUpdate_SetDownloadSizeMb(float megabytes) { g_updateSizeMb.store(megabytes); }
