#pragma once
#include <atomic>
#include <cstdint>

#include "engine/update.h"

// The engine's HTTP helpers over the platform's blocking requests: a GET into a buffer,
// a GET into a Documents file, the download worker that fetches one requested URL at a
// time into a Documents file, and the POST step of the backend's request workers.
// Everything here but the request and status calls blocks: call it from worker threads.

inline constexpr int32_t kDownloadUrlBytes = 256;
inline constexpr int32_t kDownloadNameBytes = 256;

// A GET with up to tries requests; copies at most capacity bytes of the reply into
// buffer, adds them to the progress and returns their count; 0 on failure.
uint32_t tvNet_GetToBuffer(const char* url, void* buffer, uint32_t capacity, int32_t tries);
// A GET (3 tries) whose reply becomes the Documents file fileName (its folders made as
// needed): the count written, or -1 when the fetch or the write failed.
int64_t tvNet_GetToFile(const char* fileName, const char* url);

// Whether url may be fetched or posted to: https (the host verifies the peer), or http
// to 127.0.0.1 when the setting "backend.allow_loopback_http" is 1 (local peers of tests
// and the run command).
bool tvNet_UrlAllowed(const char* url);

// The download worker's request slot.
enum DownloadStatus : int32_t { kDownloadFailed = -1, kDownloadPending = 0, kDownloadDone = 1 };
// Waits up to 6 s (100 ms steps) while an earlier request is still pending, then makes
// this the request, whatever became of the earlier one. A URL or name that does not fit
// its 256 bytes is refused (logged) and the slot is left as it was.
void tvNet_RequestDownload(const char* url, const char* fileName);
// kDownloadPending while pending or running, kDownloadDone once the file is written,
// kDownloadFailed after a failed attempt. A failed fetch is tried again after a pause;
// a file that cannot be written ends the request.
int32_t tvNet_GetDownloadStatus();
int32_t tvNet_IsDownloadDone();  // non-zero once the last request's file is written

// The picture of a social-network id or an "http" address as width x height RGBA pixels
// in a new main-pool block (the caller frees it; null without memory); the default
// picture when it cannot be had. fetched (when given) is 1 only for the picture itself.
// Blocks.
uint8_t* tvNet_FetchImage(int32_t width, int32_t height, const char* address, int32_t* fetched = nullptr);

// Starts the download worker (through tvThread_CreateAndWaitStarted) unless it runs;
// false when no thread could be made.
bool tvNet_StartDownloadWorker();
// Asks the worker to end and waits for it (at most a request's time-outs).
void tvNet_StopDownloadWorker();
// The worker's body: every 10 ms, fetches the pending request, if any.
void tvNet_DownloadThread(void* argument);

// A request channel of the backend client, shared by the main thread and its worker.
// The main thread writes body, length and fullUrl before it sets busy (release); the
// worker writes rawReply and result before it sets done (release); each side reads the
// other's fields only after an acquire load of the word it waits for.
struct WebRequest {
  int32_t ready = 0;
  int32_t packed = 0;      // 1: zlib + scrambled octet-stream both ways; 0: JSON text as is
  int32_t skipPrefix = 0;  // 1: a packed body leaves out the text's first two characters
  void* body = nullptr;    // main-pool block
  int64_t bodyLength = 0;
  uint32_t bodyCapacity = 0;
  void* rawReply = nullptr;  // main-pool block, replaced by every post
  int64_t rawLength = 0;
  void* inflateBuffer = nullptr;
  uint32_t inflateCapacity = 0;
  char baseUrl[256] = {};
  char fullUrl[260] = {};
  void* thread = nullptr;  // the worker's ThreadRecord
  std::atomic<int32_t> busy{0};
  std::atomic<int32_t> done{0};
  std::atomic<int32_t> result{0};  // 1 reply received, 2 failed, 0 not yet
  char key[64] = {};               // the scrambling key; empty: no scrambling
  char* replyText = nullptr;       // block-table text handed out by TakeWebReply
  int64_t replyLength = 0;
};
// Frees the previous raw reply, posts the body to fullUrl and keeps the reply; an error
// or an empty reply is result 2. Then busy = 0 and done = 1.
void tvNet_PostRequest(WebRequest* request);
