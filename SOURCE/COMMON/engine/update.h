#pragma once
#include <atomic>
#include <cstdint>

// Content updater, and the progress of its downloads.
void tvUpdate_Start();
void tvUpdate_Abort();

// Progress of the content updater's downloads; the updater sets the expected count.
struct DownloadProgress {
  std::atomic<uint32_t> received{0};
  std::atomic<uint32_t> expected{0};
  std::atomic<float> progress{0};  // 0..1
};
DownloadProgress& tvUpdate_Progress();
// received += count; with an expected count, progress = min(received / expected, 1).
void tvUpdate_AddProgress(uint32_t count);
