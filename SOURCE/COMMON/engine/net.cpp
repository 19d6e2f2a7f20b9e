/*
 * Fetches URLs through the platform's blocking HTTP calls into buffers, files or pictures, and
 * posts backend requests. For downloads, a requester puts one URL and file name into g_slot under
 * its lock; the worker copies them out, fetches without the lock and reports through the slot's
 * status. A generation number lets the worker drop the outcome of a request that was replaced
 * meanwhile. Starting and stopping the worker is serialised by g_workerMutex, with g_stop asking
 * it to end and g_running telling when it has.
 */
#include "engine/net.h"

#include "engine/plat.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/sys.h"
#include "engine/thread.h"
#include "engine/xfile.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <mutex>

namespace {

constexpr int kFileTries = 3;
constexpr int kPollMs = 10;
constexpr int kStartWaitSteps = 60;
constexpr int kStartWaitMs = 100;
// After a failed fetch: a pause before the next attempt, so an unreachable host is not
// asked a hundred times a second.
constexpr int kRetryPauseMs = 1000;

// The two failures stay apart because the worker retries a failed fetch but gives up on a failed
// write.
enum class Fetch { Written, FetchFailed, WriteFailed };

// The request slot; the requester and the worker meet here under the lock.
struct Slot {
  std::mutex mutex;
  char url[kDownloadUrlBytes] = {};  // empty: nothing pending
  char name[kDownloadNameBytes] = {};
  uint64_t generation = 0;  // tells a new request from the one in flight
  std::atomic<int32_t> status{kDownloadPending};
};
Slot g_slot;

std::mutex g_workerMutex;
std::atomic<int32_t> g_started{0};
std::atomic<bool> g_running{false};
std::atomic<bool> g_stop{false};

Fetch FetchToFile(const char* fileName, const char* url, int64_t* written) {
  *written = 0;
  void* reply = nullptr;
  int64_t length = 0;
  if (Plat_HttpGetRetry(url, &reply, &length, kFileTries) != 0 || !reply) return Fetch::FetchFailed;
  tvXFile_MakeDirs(fileName);
  PlatFileHandle handle = 0;
  Fetch result = Fetch::WriteFailed;
  if (Plat_FileOpenWrite(fileName, &handle)) {
    *written = length > 0 ? Plat_FileWrite(&handle, reply, length) : 0;
    Plat_FileClose(&handle);
    // A short write is a failure; an empty reply gives 0 == 0 and counts as written.
    if (*written == length) result = Fetch::Written;
  }
  tvMem_Free(reply);
  if (result == Fetch::WriteFailed) tvLog_Printf("download: cannot write %s", fileName);
  return result;
}

bool Pending() {
  std::lock_guard<std::mutex> lock(g_slot.mutex);
  return g_slot.url[0] != 0;
}

}  // namespace

bool tvNet_UrlAllowed(const char* url) {
  if (!url) return false;
  if (strncasecmp(url, "https://", 8) == 0) return true;
  // The prefix is 7 + 9 = 16 characters, and the next one must end the host, so a longer host that
  // merely starts alike does not match.
  if (strncasecmp(url, "http://127.0.0.1", 16) == 0 && (url[16] == ':' || url[16] == '/' || url[16] == 0)) {
    char allow[8];
    Plat_GetSetting("backend.allow_loopback_http", allow, sizeof allow);
    return strcmp(allow, "1") == 0;
  }
  return false;
}

uint32_t tvNet_GetToBuffer(const char* url, void* buffer, uint32_t capacity, int32_t tries) {
  void* reply = nullptr;
  int64_t length = 0;
  if (Plat_HttpGetRetry(url, &reply, &length, tries) != 0 || !reply) return 0;
  // The minimum is taken in 64 bits before narrowing: a 5000-byte reply with capacity 4096 copies
  // 4096, and a null buffer copies nothing.
  auto count = static_cast<uint32_t>(std::min<int64_t>(length, buffer ? capacity : 0));
  if (count > 0) memcpy(buffer, reply, count);
  tvMem_Free(reply);
  tvUpdate_AddProgress(count);
  return count;
}

uint8_t* tvNet_FetchImage(int32_t width, int32_t height, const char* address, int32_t* fetched) {
  if (fetched) *fetched = 0;
  // Multiplied in 64 bits so the check itself cannot overflow; the limit of 2^26 pixels (8192 x
  // 8192) keeps the int byte count below at 2^28 or less.
  if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 26)) return nullptr;
  auto* pixels = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(width * height * 4)));
  if (!pixels) return nullptr;
  const int got = FetchProfilePicturePixels(address, width, height, pixels);
  if (fetched) *fetched = got;
  return pixels;
}

int64_t tvNet_GetToFile(const char* fileName, const char* url) {
  if (!fileName || !url) return -1;
  int64_t written = 0;
  return FetchToFile(fileName, url, &written) == Fetch::Written ? written : -1;
}

void tvNet_RequestDownload(const char* url, const char* fileName) {
  if (!url || !fileName || !*url) return;
  size_t urlLength = strlen(url), nameLength = strlen(fileName);
  if (urlLength >= kDownloadUrlBytes || nameLength >= kDownloadNameBytes) {
    // A cut URL or name would fetch or write something else.
    tvLog_Printf("download refused: the URL (%zu bytes) or the name (%zu bytes) is too long", urlLength, nameLength);
    return;
  }
  // Pending holds the lock only for each look, so the worker can finish the earlier request while
  // this sleeps.
  for (int i = 0; i < kStartWaitSteps && Pending(); ++i) tvSys_SleepMs(kStartWaitMs);
  std::lock_guard<std::mutex> lock(g_slot.mutex);
  memcpy(g_slot.url, url, urlLength + 1);
  memcpy(g_slot.name, fileName, nameLength + 1);
  // Makes the worker discard the outcome of a fetch in flight, and frees the new request from the
  // old one's retry pause.
  ++g_slot.generation;
  g_slot.status.store(kDownloadPending);
}

int32_t tvNet_GetDownloadStatus() { return g_slot.status.load(); }
int32_t tvNet_IsDownloadDone() { return g_slot.status.load() == kDownloadDone ? 1 : 0; }

void tvNet_DownloadThread(void* argument) {
  tvThread_OnStart(tvThread_Current());
  tvThread_SignalStarted(static_cast<std::atomic<int32_t>*>(argument));
  int pauseMs = 0;
  // The first request has generation 1, so 0 matches none.
  uint64_t failedGeneration = 0;
  while (!g_stop.load()) {
    tvSys_SleepMs(kPollMs);
    // Local copies let a requester replace the slot during a long fetch.
    char url[kDownloadUrlBytes], name[kDownloadNameBytes];
    uint64_t generation;
    {
      std::lock_guard<std::mutex> lock(g_slot.mutex);
      if (!g_slot.url[0]) continue;
      generation = g_slot.generation;
      memcpy(url, g_slot.url, sizeof url);
      memcpy(name, g_slot.name, sizeof name);
    }
    // Counts down one poll per pass, 1000 / 10 = 100 passes, while still noticing a stop or a new
    // request.
    if (generation == failedGeneration && pauseMs > 0) {
      pauseMs -= kPollMs;
      continue;
    }
    int64_t written = 0;
    Fetch result = FetchToFile(name, url, &written);
    std::lock_guard<std::mutex> lock(g_slot.mutex);
    if (g_slot.generation != generation) continue;  // replaced while it ran
    switch (result) {
      case Fetch::Written:
        g_slot.url[0] = 0;
        g_slot.status.store(kDownloadDone);
        break;
      case Fetch::WriteFailed:
        g_slot.url[0] = 0;  // trying again would not write it either
        g_slot.status.store(kDownloadFailed);
        break;
      case Fetch::FetchFailed:
        // The URL stays in the slot, so the request remains pending and is retried although its
        // status reads failed.
        g_slot.status.store(kDownloadFailed);
        failedGeneration = generation;
        pauseMs = kRetryPauseMs;
        break;
    }
  }
  g_running.store(false);
}

bool tvNet_StartDownloadWorker() {
  std::lock_guard<std::mutex> lock(g_workerMutex);
  if (g_running.load()) return true;
  // Reset before the thread exists: a leftover stop flag would end the new worker at once.
  g_stop.store(false);
  g_started.store(0);
  g_running.store(true);
  if (!tvThread_CreateAndWaitStarted(&tvNet_DownloadThread, &g_started, &g_started)) {
    g_running.store(false);
    return false;
  }
  return true;
}

void tvNet_StopDownloadWorker() {
  // Held through the wait, so a concurrent start cannot clear g_stop before the worker has seen
  // it.
  std::lock_guard<std::mutex> lock(g_workerMutex);
  g_stop.store(true);
  while (g_running.load()) tvSys_SleepMs(kPollMs);
}

void tvNet_PostRequest(WebRequest* request) {
  if (!request) return;
  request->result.store(0, std::memory_order_relaxed);
  tvMem_Free(request->rawReply);
  request->rawReply = nullptr;
  request->rawLength = 0;
  void* reply = nullptr;
  int64_t length = 0;
  int code = Plat_HttpPost(request->fullUrl, request->body, request->bodyLength, &reply, &length, request->packed);
  if (code != 0 || length <= 0) {
    tvMem_Free(reply);  // an empty reply is no answer
    request->result.store(2, std::memory_order_relaxed);
  } else {
    request->rawReply = reply;
    request->rawLength = length;
    request->result.store(1, std::memory_order_relaxed);
  }
  // Both words publish the reply: the poll waits on done, a shutdown on busy.
  request->busy.store(0, std::memory_order_release);
  // Release makes the reply fields and the relaxed result visible to a thread that loads done with
  // acquire; it then sees busy at 0 too.
  request->done.store(1, std::memory_order_release);
}
