#pragma once
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ManifestRecord;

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

// Settings read at the start of each run: "update.cdn_primary" and "update.cdn_fallback"
// (base addresses ending in "/": https, or http to 127.0.0.1 where the backend allows it),
// "update.override_folder" (when set, no folder file is fetched).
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
// The selected backend environment's name: "GAMETARGET_STAGING" fetches the staging folder
// file first. The GUI's environment selection passes it down.
void tvUpdate_SetEnvironmentTarget(const char* name);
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

// The steps of a run that only read texts, apart so that they can be driven without a
// network. Texts are cut at their first NUL.

// One update pack to handle.
enum UpdateAction : int32_t { kUpdateNewPack = 1, kUpdateChangedPack = 2, kUpdateDropPack = 3 };
struct UpdateWork {
  char name[32];  // "x%03d-%03d.bin": pack number, pack index
  int32_t action;
  uint32_t checksum;
  uint32_t size;
  uint32_t downloadSize;
};
// The server manifest against the current one (both parsed): changed and new packs of
// wanted bundles (0 always), then the current packs the server no longer lists. Marks the
// current bins it matched. Pack numbers outside 0..255 are skipped with a log line.
void tvUpdate_BuildWorkList(ManifestRecord* current, const ManifestRecord* server, std::vector<UpdateWork>* work);
// The folder name on the folder file's line for letter ("foldername<letter>=", any case):
// 0 with the name in folder; kUpdateNoFolderLine without a line (or with a name that is
// not a plain relative path that fits); kUpdateUnavailable for "unavailable".
int32_t tvUpdate_FolderFromText(std::string_view text, int letter, std::span<char> folder);
// Replaces the environment table by the entries of an "envvars.txt" text (100 at most,
// 4,095 bytes at most); an error page leaves it as it is. Returns the entries kept, or -1
// for an error page.
int32_t tvUpdate_ParseEnvText(std::string_view text);
// At least 15 bytes, "<manifest" first (any case), "</manifest>" within the last 15.
bool tvUpdate_LooksLikeManifest(std::string_view text);
// The manifest to stage from the server's text: only the bins and items of wanted
// bundles, with its own "chkman". Empty when the text has no "<itm " or "<bin " element.
std::string tvUpdate_StagedManifestText(std::string_view server);
