#include "engine/update.h"

#include <algorithm>

namespace {
DownloadProgress g_updateProgress;
}  // namespace

// Least forms until the updater thread comes.
void tvUpdate_Start() {}
void tvUpdate_Stop() {}
void tvUpdate_Abort() {}
void tvUpdate_SetBundleWanted(int32_t, int32_t) {}
int32_t tvUpdate_BundleWanted(int32_t pack) { return pack == 0; }
const char* tvUpdate_GetEnvValue(const char*) { return ""; }
void tvUpdate_SetEnvValue(const char*, const char*) {}
void tvUpdate_ClearEnvValues() {}
float tvUpdate_ServerDataVersion() { return 0; }
float tvUpdate_ServerBuildVersion() { return 0; }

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

int32_t tvUpdate_SetState(int32_t state) {
  g_updateProgress.progress.store(0);
  g_updateJob.store(state);
  return 0;
}
int32_t tvUpdate_GetState() { return g_updateJob.load(); }
float tvUpdate_DownloadSizeMb() { return g_updateSizeMb.load(); }
void tvUpdate_SetDownloadSizeMb(float megabytes) { g_updateSizeMb.store(megabytes); }
