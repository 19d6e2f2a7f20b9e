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

// The updater's job requests and its size of the running download (megabytes). Least
// forms: the request is kept for the updater to take; the size is set by it.
void tvUpdate_SetState(int32_t job);
int32_t tvUpdate_RequestedJob();
float tvUpdate_DownloadSizeMb();
void tvUpdate_SetDownloadSizeMb(float megabytes);
// Set when the game runs from its built-in content only (no pack downloads).
extern int32_t tvUpdateBuiltInContent;
// Asks the engine to reload the packs at its next step.
extern int32_t tvUpdatePackReloadRequest;
