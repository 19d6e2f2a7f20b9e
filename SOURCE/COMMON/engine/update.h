#pragma once
#include <atomic>
#include <cstdint>

// The content updater: a worker thread that checks the CDN for newer data, downloads the
// update packs that changed and stages them with a new manifest; it also fetches the
// environment values. The game drives it through one state word.

// State word: 0 idle; requests 1 (check and download), 11 (download without comparing data
// versions), 20 (quick check); working 6, 7, 8, 10, 21, 5, 2; then the result (0, 4, < 0).
enum UpdateResult : int32_t {
  kUpdateNothing = 0,
  kUpdateStaged = 4,
  kUpdateNeedsNewerBuild = -1,
  kUpdateSaveFailed = -2,
  kUpdateNoManifest = -3,
  kUpdateNoNetwork = -4,
  kUpdateNoFolderLine = -5,
  kUpdateNotManifest = -6,
  kUpdatePackChecksum = -7,
  kUpdatePackFetch = -8,
  kUpdateNoSpace = -10,
  kUpdateNoFolderFile = -11,
  kUpdateUnavailable = -12,
  kUpdateManifestChecksum = -13,
  kUpdateEmptyPack = -14,
};

void tvUpdate_Start();
// Ends the thread and waits for it (tests, shutdown).
void tvUpdate_Stop();
// progress = 0, state word = state. Returns 0.
int32_t tvUpdate_SetState(int32_t state);
int32_t tvUpdate_GetState();
void tvUpdate_SetBundleWanted(int32_t pack, int32_t value);
int32_t tvUpdate_BundleWanted(int32_t pack);
// When the state word is non-zero: raise the abort flag and wait until the thread zeroes it.
void tvUpdate_Abort();
// The environment value of name (case-insensitive), or "".
const char* tvUpdate_GetEnvValue(const char* name);
// Sets or adds an environment value (tests, and the game's own overrides).
void tvUpdate_SetEnvValue(const char* name, const char* value);
void tvUpdate_ClearEnvValues();
// The quick check's server versions.
float tvUpdate_ServerDataVersion();
float tvUpdate_ServerBuildVersion();

// Progress of the updater's downloads; shared with the music extraction.
struct DownloadProgress {
  std::atomic<uint32_t> received{0};
  std::atomic<uint32_t> expected{0};
  std::atomic<float> progress{0};  // 0..1
};
DownloadProgress& tvUpdate_Progress();
// received += count; with an expected count, progress = min(received / expected, 1).
void tvUpdate_AddProgress(uint32_t count);
float tvUpdate_DownloadSizeMb();
void tvUpdate_SetDownloadSizeMb(float megabytes);
// Set when the game runs from its built-in content only (no pack downloads).
extern int32_t tvUpdateBuiltInContent;
// Asks the engine to reload the packs at its next step.
extern int32_t tvUpdatePackReloadRequest;
