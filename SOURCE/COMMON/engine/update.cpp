/*
 * Runs content updates on a worker thread: it finds the server's folder, reads environment values
 * and manifest, compares that manifest with the installed one, downloads differing packs and
 * stages a filtered manifest for them. One atomic state word serves both directions: callers store
 * a request, the worker replaces it with working states and finally a result code. tvUpdate_Start
 * must have made the worker before a request is served. Stop and abort raise flags that a run
 * tests between steps, then wait for the worker's answer. The environment table and the target
 * name each have their own mutex.
 */
#include "engine/update.h"

#include "engine/loader.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "engine/mem.h"
#include "engine/net.h"
#include "engine/plat.h"
#include "engine/sys.h"
#include "engine/thread.h"
#include "engine/util.h"
#include "engine/xfile.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Both the longest doze of the worker between looks at the state word and the sleep step of
// tvUpdate_Stop and tvUpdate_Abort while they wait.
constexpr int kUpdatePollMs = 10;
// The fixed buffers of a run; a pack or a manifest must fit in them.
constexpr uint32_t kPackBufferBytes = 8u << 20;
// FetchText keeps one byte for the NUL, so a manifest may have at most 6 MiB - 1 bytes.
constexpr uint32_t kManifestBufferBytes = 6u << 20;
constexpr uint32_t kEnvTextBytes = 4096;
constexpr uint32_t kQuickManifestBytes = 1024;
constexpr uint32_t kFolderFileBytes = 512;
constexpr int32_t kMaxEnvEntries = 100;
constexpr int32_t kPackTries = 3;
constexpr int32_t kEnvTries = 3;
constexpr int32_t kFolderBytes = 256;
constexpr int32_t kBaseBytes = 512;
// Free space below this (the 64-bit count shifted right by 23 is 0) stops a run.
constexpr int kFreeSpaceShift = 23;

// Working states of the state word.
enum : int32_t {
  // The numbers do not follow the order of a run: a full run with downloads passes 6, 7, 8, 10,
  // 21, 5 and 2.
  kStateCheckNetwork = 6,
  kStateFolder = 7,
  kStateEnvironment = 8,
  kStateManifest = 10,
  kStateCompare = 21,
  kStateCheckPacks = 5,
  kStateDownload = 2,
};
// Requests share the state word with working states and result codes, so the numbers must stay
// distinct: a result equal to one of these three would start another run.
enum : int32_t { kRequestCheck = 1, kRequestDownload = 11, kRequestQuick = 20 };

DownloadProgress g_updateProgress;
std::atomic<int32_t> g_updateState{0};
std::atomic<int32_t> g_updateAbort{0};
std::atomic<float> g_updateSizeMb{0};
std::atomic<float> g_serverData{0}, g_serverBuild{0};
// Indexed by pack number and all 0 at start, so until a flag is set only pack 0 counts as wanted.
std::atomic<uint8_t> g_bundleWanted[256];

std::atomic<int32_t> g_updateStarted{0};
// Set by tvUpdate_Start before the thread exists and cleared by the worker as its last write,
// which is what tvUpdate_Stop waits for.
std::atomic<int32_t> g_updateRunning{0};
// Ends the thread, while g_updateAbort ends just the current run; a run gives up on either.
std::atomic<int32_t> g_updateStop{0};

// The environment table; the updater replaces it, the main thread reads it.
struct EnvEntry {
  std::string name, value;
};
std::mutex g_envMutex;
std::vector<EnvEntry> g_envEntries;
std::mutex g_targetMutex;
char g_envTarget[kFolderBytes] = {};

bool StopRequested() { return g_updateAbort.load() != 0 || g_updateStop.load() != 0; }

// Without a NUL, find gives npos and substr keeps the whole text.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

size_t FindNoCase(std::string_view text, std::string_view pattern, size_t from = 0) {
  if (pattern.size() > text.size()) return std::string_view::npos;
  for (size_t i = from; i + pattern.size() <= text.size(); ++i)
    if (strncasecmp(text.data() + i, pattern.data(), pattern.size()) == 0) return i;
  return std::string_view::npos;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A folder name goes into every address of the run: a relative path of plain characters.
bool PlainFolder(std::string_view folder) {
  // At most 255 characters, so that the NUL still fits a folder buffer. An empty name passes and
  // makes the base itself the root.
  if (folder.size() >= static_cast<size_t>(kFolderBytes) || (!folder.empty() && folder[0] == '/')) return false;
  // Two dots in a row are refused wherever they stand, so "a..b" fails as well as "../x".
  if (folder.find("..") != std::string_view::npos) return false;
  for (char c : folder)
    if (!isalnum(static_cast<unsigned char>(c)) && !strchr("._-~/", c)) return false;
  return true;
}

// Pack 0 needs no flag. Numbers outside 0..255 are unwanted, and the range test comes first so
// that they never index the table.
bool Wanted(int32_t pack) { return pack == 0 || (pack > 0 && pack < 256 && g_bundleWanted[pack].load() != 0); }

// The decimal number after the element's "bun=" and its quote, -1 without one.
int32_t PackNumberOf(std::string_view element) {
  size_t at = element.find("bun=");
  // The 5 steps over "bun=" and the quote after it: in bun="12" the digits start at offset 5 and
  // give 12. The test keeps the start within the element.
  if (at == std::string_view::npos || at + 5 > element.size()) return -1;
  int64_t value = 0;
  size_t i = at + 5;
  bool digits = false;
  // The bound on value ends the loop at 999999 at the latest, so a long run of digits cannot
  // overflow.
  for (; i < element.size() && isdigit(static_cast<unsigned char>(element[i])) && value < 100000; ++i, digits = true)
    value = value * 10 + (element[i] - '0');
  return digits ? static_cast<int32_t>(value) : -1;
}

// Appends the wanted elements that begin with tag, from from on (not past limit); returns
// where the copying stopped.
size_t FilterElements(std::string_view text, std::string_view tag, size_t from, size_t limit, std::string* out,
                      int32_t* skipped) {
  size_t cursor = from;
  for (size_t at = text.find(tag, from); at != std::string_view::npos && at < limit; at = text.find(tag, cursor)) {
    size_t end = text.find("/>", at);
    // An element that is not closed before the limit ends the copying, with the cursor still
    // behind the last whole element.
    if (end == std::string_view::npos || end >= limit) break;
    end += 2;
    int32_t pack = PackNumberOf(text.substr(at, end - at));
    // Only counted here; Wanted is false for these numbers, so the element is left out below.
    if (pack < 0 || pack > 255) ++*skipped;
    if (Wanted(pack)) {
      out->push_back(' ');
      out->append(text.substr(at, end - at));
      out->append("\r\n");
    }
    // Moves over unwanted elements too: the caller goes on copying from the returned place and
    // must not pick them up again.
    cursor = end;
  }
  return cursor;
}

// Pack 3 with index 7 gives x003-007.bin; a number above 999 takes more digits and is not cut.
std::string PackName(int32_t pack, int32_t index) {
  char name[32];
  snprintf(name, sizeof name, "x%03d-%03d.bin", pack, index);
  return name;
}

// Least significant byte first on every machine: the bytes 78 56 34 12 give 0x12345678.
uint32_t ReadWord(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// A pack already saved under name with the entry's size and checksum. Packs are saved to
// the documents folder, so only a copy there counts; none yet is no error.
bool PackPresent(const std::string& name, const UpdateWork& entry) {
  uint32_t size = 0;
  auto* bytes = static_cast<uint8_t*>(tvXFile_AllocDocuments(name.c_str(), &size));
  if (!bytes) return false;
  // The size is rounded up to a multiple of 4, so a file of 1001 bytes matches an entry of 1004.
  // The checksum leaves out the first 8 bytes, and testing size >= 8 first keeps size - 8 from
  // wrapping.
  bool valid = size >= 8 && ((uint64_t{size} + 3) & ~uint64_t{3}) == entry.size &&
               tvUtil_Crc32(bytes + 8, size - 8) == entry.checksum;
  tvMem_Free(bytes);
  return valid;
}

// base + "/" + rest, with one "/" between (the settings and folder lines may end in one
// or not).
std::string JoinPath(std::string_view base, std::string_view rest) {
  std::string out(base);
  // An empty base gets no slash, so rest comes back unchanged.
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(rest);
  return out;
}

// 2^23 is 8388608: a count of 8388607 is low, 8388608 is not.
bool FreeSpaceLow() { return (Plat_GetFreeDiskSpace() >> kFreeSpaceShift) == 0; }

void ReadSetting(const char* key, char* buffer, size_t capacity) {
  // Emptied first, so a lookup that writes nothing leaves an empty string.
  buffer[0] = 0;
  Plat_GetSetting(key, buffer, capacity);
}

// Fetches base + rest into buffer (at most capacity - 1 bytes, NUL after them); the count.
uint32_t FetchText(const std::string& url, char* buffer, uint32_t capacity, int32_t tries) {
  // Cleared before the address check, so a refusal leaves an empty text as well.
  memset(buffer, 0, capacity);
  if (!tvNet_UrlAllowed(url.c_str())) {
    tvLog_Printf("update: address refused (https only): %s", url.c_str());
    return 0;
  }
  return tvNet_GetToBuffer(url.c_str(), buffer, capacity - 1, tries);
}

// Owns both parsed manifests, so the early returns of the compare step free them too.
struct ParsedManifests {
  ManifestRecord* current = nullptr;
  ManifestRecord* server = nullptr;
  ~ParsedManifests() {
    if (current) tvManifest_Free(current);
    if (server) tvManifest_Free(server);
  }
};

// Steps 10-12 of a run: checks the packs already there, downloads the rest, stages the
// manifest. The result code.
int32_t HandlePacks(std::vector<UpdateWork>& work, const std::string& base, const char* serverText) {
  std::vector<UpdateWork> downloads;
  uint64_t total = 0;
  if (!work.empty()) {
    // The main thread's loader poll flushes the loader once it reads 0; the flush itself
    // frees slots that only the main thread may touch.
    tvLoader.enable.store(0);
    g_updateState.store(kStateCheckPacks);
    g_updateProgress.progress.store(0);
    for (size_t i = 0; i < work.size(); ++i) {
      // The share of the list already checked: at index 5 of 20 this stores 0.25.
      g_updateProgress.progress.store(static_cast<float>(i) / static_cast<float>(work.size()));
      const UpdateWork& entry = work[i];
      if (entry.action == kUpdateDropPack) {
        Plat_FileDelete(("update__" + std::string(entry.name)).c_str());
        continue;
      }
      // A changed pack goes to a toinst__ name, so the update__ file of the same pack is not
      // overwritten by the download.
      std::string local = (entry.action == kUpdateChangedPack ? "toinst__" : "update__") + std::string(entry.name);
      // Lets a run continue where an earlier one was cut off: packs it saved with the right size
      // and checksum are not fetched again.
      if (PackPresent(local, entry)) continue;
      downloads.push_back(entry);
      total += entry.downloadSize;
    }
  }
  if (!downloads.empty()) {
    g_updateProgress.progress.store(0);
    g_updateState.store(kStateDownload);
    g_updateSizeMb.store(static_cast<float>(static_cast<double>(total) / 1048576.0));
    g_updateProgress.received.store(0);
    // tvUpdate_AddProgress divides by this 32-bit count, so a larger total is clamped to
    // UINT32_MAX and cannot wrap to a small one.
    g_updateProgress.expected.store(static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX)));
    std::vector<uint8_t> buffer(kPackBufferBytes);
    for (const UpdateWork& entry : downloads) {
      // Tested once before each pack; packs saved so far stay and are found by PackPresent in the
      // next run.
      if (StopRequested()) return kUpdateNothing;
      if (entry.size > kPackBufferBytes) {
        tvLog_Printf("update: pack %s of %u bytes exceeds the %u-byte buffer", entry.name, entry.size, kPackBufferBytes);
        return kUpdatePackFetch;
      }
      // The save below writes entry.size bytes, which can be more than the n fetched. Clearing
      // makes that tail zeros instead of bytes from the pack before.
      std::fill(buffer.begin(), buffer.end(), 0);
      std::string url = base + entry.name;
      uint32_t n = tvNet_UrlAllowed(url.c_str()) ? tvNet_GetToBuffer(url.c_str(), buffer.data(), kPackBufferBytes, kPackTries) : 0;
      if (n == 0) {
        tvLog_Printf("update: pack %s could not be fetched", entry.name);
        return kUpdatePackFetch;
      }
      // Fewer than 8 bytes cannot hold the two leading words, and n - 8 below would wrap.
      if (n < 8 || std::all_of(buffer.begin(), buffer.begin() + n, [](uint8_t b) { return b == 0; })) {
        tvLog_Printf("update: pack %s is empty (%u bytes)", entry.name, n);
        return kUpdateEmptyPack;
      }
      // The second word of the pack holds the CRC-32 of everything from offset 8 on.
      if (tvUtil_Crc32(buffer.data() + 8, n - 8) != ReadWord(buffer.data() + 4)) {
        tvLog_Printf("update: pack %s fails its checksum", entry.name);
        return kUpdatePackChecksum;
      }
      if (FreeSpaceLow()) return kUpdateNoSpace;
      std::string local = (entry.action == kUpdateChangedPack ? "toinst__" : "update__") + std::string(entry.name);
      if (Plat_SaveFile(local.c_str(), buffer.data(), entry.size) != 1) {
        // Removes whatever part of the file was written before the failure.
        Plat_FileDelete(local.c_str());
        tvLog_Printf("update: pack %s could not be saved", entry.name);
        return kUpdateSaveFailed;
      }
    }
  }
  g_updateProgress.progress.store(1);
  int32_t result = kUpdateNothing;
  // Tests work and not downloads: a list of drops, or of packs already present, needs its new
  // manifest staged as well.
  if (!work.empty()) {
    std::string staged = tvUpdate_StagedManifestText(serverText);
    // Packs staged without their manifest would never be installed: report the failure.
    if (staged.empty() || Plat_SaveFile("toinstmanifest.xml", staged.data(), static_cast<int64_t>(staged.size())) != 1) {
      tvLog_Printf("update: the staged manifest could not be saved");
      Plat_FileDelete("toinstmanifest.xml");
      result = kUpdateSaveFailed;
    } else {
      result = kUpdateStaged;
    }
  }
  g_updateSizeMb.store(0);
  return result;
}

// One run for the request kind; the result code.
int32_t RunUpdate(int32_t kind) {
  char bases[2][kBaseBytes];
  ReadSetting("update.cdn_primary", bases[0], sizeof bases[0]);
  ReadSetting("update.cdn_fallback", bases[1], sizeof bases[1]);
  char overrideFolder[kFolderBytes];
  ReadSetting("update.override_folder", overrideFolder, sizeof overrideFolder);
  char target[kFolderBytes];
  {
    std::lock_guard<std::mutex> lock(g_targetMutex);
    // Copied once under the lock, so a target set during a run counts from the next run on.
    memcpy(target, g_envTarget, sizeof target);
  }
  const int letter = Plat_GetPlatformLetter();
  tvFileTable.contentChanged = 0;

  // Folder discovery, on the fallback base when the primary one gives no folder file.
  char folder[kFolderBytes] = {};
  int32_t base = 0;
  int32_t currentBuild = 0, currentData = 0;
  // Runs at most twice: base goes from 0 to 1 once, and a second failure returns. Versions,
  // network and free space are looked at again in the second pass.
  for (;;) {
    int32_t bundleBuild = 0, bundleData = 0;
    tvManifest_ReadVersions("currmanifest.xml", &currentBuild, &currentData);
    tvManifest_ReadVersions("origmanifest.xml", &bundleBuild, &bundleData);
    tvManifestVersions.currentBuild.store(currentBuild);
    tvManifestVersions.currentData.store(currentData);
    tvManifestVersions.bundleBuild.store(bundleBuild);
    tvManifestVersions.bundleData.store(bundleData);
    // Cleared so that a run that ends early does not leave the versions of the run before on show.
    g_serverData.store(0);
    g_serverBuild.store(0);
    g_updateState.store(kStateCheckNetwork);
    if (!Plat_IsNetworkReachable()) return kUpdateNoNetwork;
    if (StopRequested()) return kUpdateNothing;
    if (FreeSpaceLow()) return kUpdateNoSpace;
    g_updateState.store(kStateFolder);
    // An override needs no folder file. The loop ends in its first pass, so the run stays on the
    // primary base.
    if (overrideFolder[0]) {
      if (!PlainFolder(overrideFolder)) {
        tvLog_Printf("update: override folder refused (not a plain relative path)");
        return kUpdateNoFolderLine;
      }
      snprintf(folder, sizeof folder, "%s", overrideFolder);
      break;
    }
    char text[kFolderFileBytes];
    uint32_t n = 0;
    if (bases[base][0]) {
      // The staging target tries its own file first and takes the common one from the same base
      // when that gives nothing.
      if (strcmp(target, "GAMETARGET_STAGING") == 0)
        n = FetchText(JoinPath(bases[base], "foldername_STAGING.txt"), text, sizeof text, 1);
      if (n == 0) n = FetchText(JoinPath(bases[base], "foldername.txt"), text, sizeof text, 1);
    }
    if (n > 0) {
      int32_t found = tvUpdate_FolderFromText(std::string_view(text, n), letter, folder);
      // A folder file that arrived but has no usable line ends the run; the fallback base is for a
      // file that could not be fetched.
      if (found != 0) return found;
      break;
    }
    tvLog_Printf("update: no folder file from CDN base %d", base + 1);
    if (base == 0 && bases[1][0]) {
      base = 1;
      continue;
    }
    return kUpdateNoFolderFile;
  }
  std::string root = JoinPath(bases[base], folder);
  // With the slash in place, file and pack names can be appended to root directly.
  if (root.back() != '/') root.push_back('/');

  if (StopRequested()) return kUpdateNothing;
  g_updateState.store(kStateEnvironment);
  {
    std::vector<char> env(kEnvTextBytes);
    uint32_t n = FetchText(root + "envvars.txt", env.data(), kEnvTextBytes, kEnvTries);
    if (n > 0)
      tvUpdate_ParseEnvText(std::string_view(env.data(), n));
    else
      tvLog_Printf("update: no envvars.txt; the environment values stay as they were");
  }

  if (kind == kRequestQuick) {
    char quick[kQuickManifestBytes];
    uint32_t n = FetchText(root + "quikmanifest.xml", quick, sizeof quick, 1);
    // After a failed fetch n is 0 and the empty view does not pass, so both server versions stay
    // 0.
    if (tvUpdate_LooksLikeManifest(std::string_view(quick, n))) {
      g_serverData.store(static_cast<float>(tvManifest_TextDataVersion(quick)));
      g_serverBuild.store(static_cast<float>(tvManifest_TextBuildVersion(quick)));
    }
    return kUpdateNothing;
  }

  g_updateState.store(kStateManifest);
  std::vector<char> manifest(kManifestBufferBytes);
  uint32_t n = FetchText(root + "origmanifest.xml", manifest.data(), kManifestBufferBytes, 1);
  if (n == 0) return kUpdateNoManifest;
  if (!tvUpdate_LooksLikeManifest(std::string_view(manifest.data(), n))) {
    tvLog_Printf("update: the server's origmanifest.xml is not a manifest (%u bytes)", n);
    return kUpdateNotManifest;
  }
  const int32_t serverData = tvManifest_TextDataVersion(manifest.data());
  const int32_t serverBuild = tvManifest_TextBuildVersion(manifest.data());
  g_serverData.store(static_cast<float>(serverData));
  g_serverBuild.store(static_cast<float>(serverBuild));
  // Comes before the data comparison, so the need for a newer build is reported even when the data
  // version is already current.
  if (currentBuild < serverBuild) return kUpdateNeedsNewerBuild;
  // With data version 120 on both sides a check ends here, while a download request goes on to
  // compare the packs one by one.
  if (kind != kRequestDownload && currentData >= serverData) return kUpdateNothing;

  // Set past the version checks, so a run that ends before them leaves the flag as it was cleared
  // at the start.
  tvFileTable.contentChanged = 1;
  std::vector<UpdateWork> work;
  {
    ParsedManifests parsed;
    uint32_t size = 0;
    char* current = static_cast<char*>(tvXFile_Alloc("currmanifest.xml", &size));
    g_updateState.store(kStateCompare);
    // A null result is accepted: the work list then sees no installed packs and takes the wanted
    // server packs as new.
    parsed.current = tvManifest_Parse(current, 0);
    tvMem_Free(current);
    parsed.server = tvManifest_Parse(manifest.data(), 1);
    if (!parsed.server) return kUpdateNotManifest;
    if (parsed.server->computedChecksum != parsed.server->storedChecksum) {
      tvLog_Printf("update: the server manifest's chkman %08x does not match its text (%08x)",
                   parsed.server->storedChecksum, parsed.server->computedChecksum);
      return kUpdateManifestChecksum;
    }
    // Each work entry has its own copy of name, size and checksum, so the list stays usable after
    // both manifests are freed at the end of this block.
    tvUpdate_BuildWorkList(parsed.current, parsed.server, &work);
  }
  return HandlePacks(work, root, manifest.data());
}

void Update_ThreadMain(void*) {
  tvThread_SignalStarted(&g_updateStarted);
  uint32_t seen = tvThread_RingCount();
  while (g_updateStop.load() == 0) {
    tvThread_Doze(kUpdatePollMs, seen);
    // Read before the state word is looked at: a request posted after this raises the count, and
    // the next doze returns at once.
    seen = tvThread_RingCount();
    // Answers an abort, whether it came during a run or between runs, with the state 0 that
    // tvUpdate_Abort waits for.
    if (g_updateAbort.load() != 0) {
      g_updateAbort.store(0);
      g_updateState.store(0);
      continue;
    }
    int32_t kind = g_updateState.load();
    // Result codes stay in the word after a run, so everything but a request is passed over.
    if (kind != kRequestCheck && kind != kRequestDownload && kind != kRequestQuick) continue;
    int32_t result = RunUpdate(kind);
    // An abort's run ends with 0, which the loop's next pass writes.
    if (g_updateAbort.load() == 0) g_updateState.store(result);
  }
  g_updateRunning.store(0);
}

}  // namespace

void tvUpdate_Start() {
  if (g_updateRunning.load() != 0) return;
  // All three flags are set before the thread is made: the start flag must be 0 for the wait, and
  // setting the running flag later could overwrite the 0 of a worker that has already ended.
  g_updateStop.store(0);
  g_updateStarted.store(0);
  g_updateRunning.store(1);
  if (!tvThread_CreateAndWaitStarted(Update_ThreadMain, nullptr, &g_updateStarted)) {
    g_updateRunning.store(0);
    tvLog_Printf("update: no updater thread");
  }
}

void tvUpdate_Stop() {
  if (g_updateRunning.load() == 0) return;
  // The ring cuts a doze short; a run in progress ends at its next StopRequested test, so this
  // call can last as long as the step under way.
  g_updateStop.store(1);
  tvThread_Ring();
  while (g_updateRunning.load() != 0) tvSys_SleepMs(kUpdatePollMs);
  g_updateStop.store(0);
}

void tvUpdate_Abort() {
  if (g_updateState.load() == 0) return;
  // Without a worker nobody would write the 0 that the loop below waits for, so it is written
  // here.
  if (g_updateRunning.load() == 0) {
    g_updateState.store(0);
    return;
  }
  g_updateAbort.store(1);
  tvThread_Ring();
  while (g_updateState.load() != 0) tvSys_SleepMs(kUpdatePollMs);
  g_updateAbort.store(0);
}

void tvUpdate_SetBundleWanted(int32_t pack, int32_t value) {
  if (pack < 0 || pack > 255) {
    tvLog_Printf("update: bundle %d outside 0..255 ignored", pack);
    return;
  }
  g_bundleWanted[pack].store(value != 0 ? 1 : 0);
}

int32_t tvUpdate_BundleWanted(int32_t pack) { return Wanted(pack) ? 1 : 0; }

const char* tvUpdate_GetEnvValue(const char* name) {
  if (!name) return "";
  std::lock_guard<std::mutex> lock(g_envMutex);
  for (const EnvEntry& e : g_envEntries)
    if (strcasecmp(e.name.c_str(), name) == 0) return e.value.c_str();
  return "";
}

void tvUpdate_SetEnvValue(const char* name, const char* value) {
  if (!name || !*name) return;
  std::lock_guard<std::mutex> lock(g_envMutex);
  // Replacing comes before the capacity test, so a name already in the table can still be changed
  // when the table is full.
  for (EnvEntry& e : g_envEntries)
    if (strcasecmp(e.name.c_str(), name) == 0) {
      e.value = value ? value : "";
      return;
    }
  if (static_cast<int32_t>(g_envEntries.size()) >= kMaxEnvEntries) {
    tvLog_Printf("update: environment table full, %s not kept", name);
    return;
  }
  g_envEntries.push_back({name, value ? value : ""});
}

void tvUpdate_ClearEnvValues() {
  std::lock_guard<std::mutex> lock(g_envMutex);
  g_envEntries.clear();
}

void tvUpdate_SetEnvironmentTarget(const char* name) {
  std::lock_guard<std::mutex> lock(g_targetMutex);
  // A name is cut to 255 characters and a NUL; null clears the target.
  snprintf(g_envTarget, sizeof g_envTarget, "%s", name ? name : "");
}

float tvUpdate_ServerDataVersion() { return g_serverData.load(); }
float tvUpdate_ServerBuildVersion() { return g_serverBuild.load(); }

DownloadProgress& tvUpdate_Progress() { return g_updateProgress; }

void tvUpdate_AddProgress(uint32_t count) {
  // fetch_add returns the count from before the addition, so count is added once more to get the
  // new sum.
  uint32_t received = g_updateProgress.received.fetch_add(count) + count;
  uint32_t expected = g_updateProgress.expected.load();
  if (expected == 0) return;
  // 64-bit: received x 100 overflows 32 bits from 43 MB on.
  uint64_t percent = std::min<uint64_t>(uint64_t{received} * 100 / expected, 100);
  // Moves in whole percents: 1500000 of 4000000 bytes is 37.5, cut to 37 and stored as 0.37.
  g_updateProgress.progress.store(static_cast<float>(percent) / 100.0f);
}

int32_t tvUpdateBuiltInContent = 0;
int32_t tvUpdatePackReloadRequest = 0;

int32_t tvUpdate_SetState(int32_t state) {
  // Progress is reset before the request becomes visible, and the ring comes last so that the
  // woken worker finds the request. The call does not wait for the run.
  g_updateProgress.progress.store(0);
  g_updateState.store(state);
  tvThread_Ring();
  return 0;
}
int32_t tvUpdate_GetState() { return g_updateState.load(); }
float tvUpdate_DownloadSizeMb() { return g_updateSizeMb.load(); }
void tvUpdate_SetDownloadSizeMb(float megabytes) { g_updateSizeMb.store(megabytes); }

// Packs are the same when bun and ind agree. Say the current list has (1,0) and (2,0), the
// server's has (1,0) with another chk and (3,0), and packs 1 and 3 are wanted: the result is
// x001-000 changed, x003-000 new and x002-000 dropped, in that order.
void tvUpdate_BuildWorkList(ManifestRecord* current, const ManifestRecord* server, std::vector<UpdateWork>* work) {
  if (!work) return;
  work->clear();
  auto add = [&](const ManifestBin& bin, int32_t action) {
    UpdateWork entry{};
    snprintf(entry.name, sizeof entry.name, "%s", PackName(bin.bun, bin.ind).c_str());
    entry.action = action;
    entry.checksum = bin.chk;
    entry.size = bin.siz;
    entry.downloadSize = bin.siz;
    work->push_back(entry);
  };
  // A missing manifest counts as an empty list on either side.
  const int32_t currentCount = current && current->bins ? current->binCount : 0;
  // The marks live in the current manifest's own records, so those of an earlier comparison must
  // go first.
  for (int32_t i = 0; i < currentCount; ++i) current->bins[i].matched = 0;
  const int32_t serverCount = server && server->bins ? server->binCount : 0;
  for (int32_t s = 0; s < serverCount; ++s) {
    const ManifestBin& bin = server->bins[s];
    if (bin.bun < 0 || bin.bun > 255) {
      tvLog_Printf("update: server pack number %d outside 0..255 skipped", bin.bun);
      continue;
    }
    ManifestBin* found = nullptr;
    for (int32_t c = 0; c < currentCount && !found; ++c)
      if (current->bins[c].bun == bin.bun && current->bins[c].ind == bin.ind) found = &current->bins[c];
    if (found) {
      // Matched also when unwanted, so that its installed copy stays.
      found->matched = 1;
      if (found->chk != bin.chk && Wanted(bin.bun)) add(bin, kUpdateChangedPack);
    } else if (Wanted(bin.bun)) {
      add(bin, kUpdateNewPack);
    }
  }
  for (int32_t c = 0; c < currentCount; ++c) {
    const ManifestBin& bin = current->bins[c];
    if (bin.matched) continue;
    if (bin.bun < 0 || bin.bun > 255) {
      tvLog_Printf("update: current pack number %d outside 0..255 skipped", bin.bun);
      continue;
    }
    // Wanted is not asked here: a pack the server no longer lists is dropped either way.
    add(bin, kUpdateDropPack);
  }
}

int32_t tvUpdate_FolderFromText(std::string_view text, int letter, std::span<char> folder) {
  if (!folder.empty()) folder[0] = 0;
  text = UpToNul(text);
  char key[16];
  snprintf(key, sizeof key, "foldername%c=", static_cast<char>(letter));
  size_t at = FindNoCase(text, key);
  if (at == std::string_view::npos) {
    tvLog_Printf("update: the folder file has no line for %c", static_cast<char>(letter));
    return kUpdateNoFolderLine;
  }
  // 12 is the length of "foldername", the letter and "=": for the letter A, "foldernameA=live/7"
  // gives "live/7".
  std::string_view name = text.substr(at + 12);
  name = name.substr(0, name.find_first_of("\r\n"));
  // Only the whole word counts; "unavailable2" would be taken as a folder name.
  if (name.size() == 11 && StartsNoCase(name, "unavailable")) return kUpdateUnavailable;
  // The name and its NUL must fit the caller's span, which may be shorter than a folder buffer; an
  // empty span is refused here as well.
  if (!PlainFolder(name) || name.size() >= folder.size()) {
    tvLog_Printf("update: folder name refused (not a plain relative path of at most %d characters)", kFolderBytes - 1);
    return kUpdateNoFolderLine;
  }
  memcpy(folder.data(), name.data(), name.size());
  folder[name.size()] = 0;
  return 0;
}

int32_t tvUpdate_ParseEnvText(std::string_view text) {
  text = UpToNul(text);
  // A web page sent in place of the file could hold "=" signs and would replace the table;
  // returning here leaves the table as it was.
  if (StartsNoCase(text, "<!DOC") || StartsNoCase(text, "<HTML")) {
    tvLog_Printf("update: envvars.txt is an error page, ignored");
    return -1;
  }
  if (text.size() > kEnvTextBytes - 1) {
    tvLog_Printf("update: envvars.txt cut to %u bytes", kEnvTextBytes - 1);
    text = text.substr(0, kEnvTextBytes - 1);
  }
  std::vector<EnvEntry> entries;
  int32_t dropped = 0;
  while (!text.empty()) {
    // Either character ends a line, so "A=1", CR, LF, "B=2" gives an empty line in between, which
    // is skipped below.
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Splits at the first "=", so "K=a=b" has the value "a=b". Blanks are kept on both sides.
    size_t eq = line.find('=');
    if (line.empty() || eq == std::string_view::npos || eq == 0) continue;
    if (static_cast<int32_t>(entries.size()) >= kMaxEnvEntries) {
      ++dropped;
      continue;
    }
    entries.push_back({std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
  }
  if (dropped > 0) tvLog_Printf("update: envvars.txt has more than %d entries, %d ignored", kMaxEnvEntries, dropped);
  const auto count = static_cast<int32_t>(entries.size());
  std::lock_guard<std::mutex> lock(g_envMutex);
  // The finished list replaces the whole table under the lock: a reader finds the old or the new
  // one, and values set by tvUpdate_SetEnvValue go unless the text has them too.
  g_envEntries = std::move(entries);
  return count;
}

bool tvUpdate_LooksLikeManifest(std::string_view text) {
  text = UpToNul(text);
  if (text.size() < 15 || !StartsNoCase(text, "<manifest")) return false;
  // The closing tag has 11 characters and must begin within the last 15, which leaves room for up
  // to 4 more, such as two CR LF pairs. The length test above keeps size - 15 from wrapping.
  return text.find("</manifest>", text.size() - 15) != std::string_view::npos;
}

std::string tvUpdate_StagedManifestText(std::string_view server) {
  server = UpToNul(server);
  const size_t items = server.find("<itm ");
  // Matches from the space in front of the first bin element, because FilterElements writes its
  // own space before each one it copies.
  size_t head = server.find(" <bin ");
  // Bin elements behind the first itm do not count as the pack list; the head then ends at the
  // items.
  if (head == std::string_view::npos || (items != std::string_view::npos && head > items)) head = items;
  // With neither kind of element the result is empty, which HandlePacks reports as a failed save.
  if (head == std::string_view::npos) return {};
  std::string out(server.substr(0, head));
  int32_t skipped = 0;
  size_t limit = items == std::string_view::npos ? server.size() : items;
  size_t cursor = FilterElements(server, "<bin ", head, limit, &out, &skipped);
  if (items != std::string_view::npos) {
    // Carries over the text between the last pack element and the first item, which belongs to
    // neither list.
    out.append(server.substr(cursor, items - cursor));
    FilterElements(server, "<itm ", items, server.size(), &out, &skipped);
  }
  // The text behind the last item is not copied, so the closing tags are written anew.
  out.append("</items>\r\n</manifest>");
  if (skipped > 0) tvLog_Printf("update: %d manifest elements with a pack number outside 0..255 left out", skipped);
  // The staged manifest is verified when it is installed.
  size_t at = out.find("chkman=");
  // The digits start 8 characters on, after "chkman=" and the quote, and end at 16. Exactly 8 are
  // overwritten in place, so the length stays the same; this comes last because the checksum needs
  // the finished text.
  if (at != std::string::npos && at + 16 <= out.size()) {
    char digits[9];
    snprintf(digits, sizeof digits, "%08x", tvManifest_Checksum(out.c_str()));
    memcpy(&out[at + 8], digits, 8);
  }
  return out;
}
