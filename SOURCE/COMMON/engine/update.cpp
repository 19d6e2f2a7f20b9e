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
