// Request channels: a worker thread per channel posts the body that the main thread
// built (zlib, then XOR-scrambled with the key shared with the server) and hands the
// reply back through the busy, done and result words. The file-fetch worker does the
// same for one GET through its state word.
#include "engine/plat.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/net.h"
#include "engine/pack.h"
#include "engine/sys.h"
#include "engine/thread.h"
#include "engine/blk.h"
#include "net/backend/backend.h"

#include <atomic>
#include <cstring>
#include <strings.h>

WebRequest tvMainChannel;
WebRequest tvSecondChannel;

namespace {

constexpr int32_t kChannelPollMs = 10;

std::atomic<int32_t> g_chanStop{0};
// StartWebThreads sets this to the number of workers before it starts them, and each worker takes
// one off as it leaves its loop; tvBackend_StopWorkers waits for 0.
std::atomic<int32_t> g_chanRunning{0};
std::atomic<int32_t> g_chanStarted[3];
bool g_chanWorkersStarted = false;

// The state word says who may touch the other fields. StartFileFetch writes url only while it is
// idle, the worker reads url and writes data and length after it sees a request, and
// TakeFetchedFile empties them once it reads ready, then returns the state to idle.
struct FileFetch {
  std::atomic<int32_t> state{kFetchIdle};
  char url[1024] = {};
  void* data = nullptr;  // main-pool block, written by the worker before state 3
  int64_t length = 0;
};
FileFetch g_fetch;

// Replaces the channel's block by one of capacity bytes; false when the pool has no room.
bool ResizeChannelBlock(void** block, uint32_t* capacity, uint32_t want) {
  if (*block && *capacity == want) return true;
  // The old block goes first, so two blocks are not held at once and nothing of its contents
  // survives a change of size. When the allocation fails, capacity becomes 0 and the block null,
  // and the next call tries again.
  tvMem_Free(*block);
  *block = tvMem_Alloc(tvMem_MainPool(), want);
  *capacity = *block ? want : 0;
  return *block != nullptr;
}

// The request is over before it started: the poll reports a failure.
void FailAtOnce(WebRequest* channel) {
  channel->bodyLength = 0;
  channel->result.store(2, std::memory_order_relaxed);
  channel->busy.store(0, std::memory_order_relaxed);
  // done goes last with release order, so a poll that reads it with acquire also sees result 2 and
  // busy 0.
  channel->done.store(1, std::memory_order_release);
}

char* CopyToBlockText(const void* bytes, int64_t length) {
  // The block is four bytes longer than the text: a reply of 10 bytes takes a block of 14 with the
  // zero at index 10. A length of 0 gives an empty string, not null. The caller owns the block.
  if (length < 0 || length > static_cast<int64_t>(kBlkMaxBytes) - 4) {
    tvLog_Printf("error - reply of %lld bytes is too long", static_cast<long long>(length));
    return nullptr;
  }
  char* text = static_cast<char*>(tvBlk_Alloc(static_cast<uint32_t>(length + 4)));
  if (!text) return nullptr;
  if (length > 0) memcpy(text, bytes, static_cast<size_t>(length));
  text[length] = 0;
  return text;
}

}  // namespace

void InitWebRequest(WebRequest* channel, int32_t skipPrefix) {
  ResizeChannelBlock(&channel->body, &channel->bodyCapacity, kBodyStartBytes);
  ResizeChannelBlock(&channel->inflateBuffer, &channel->inflateCapacity, kInflateStartBytes);
  channel->skipPrefix = skipPrefix;
  char key[sizeof channel->key];
  Plat_GetSetting("backend.scramble_key", key, sizeof key);
  memcpy(channel->key, key, sizeof key);
  channel->ready = channel->body && channel->inflateBuffer ? 1 : 0;
}

void FreeWebRequest(WebRequest* channel) {
  while (channel->busy.load(std::memory_order_acquire) != 0) tvSys_SleepMs(kChannelPollMs);
  tvMem_Free(channel->body);
  tvMem_Free(channel->rawReply);
  tvMem_Free(channel->inflateBuffer);
  // replyText comes from tvBlk_Alloc by way of CopyToBlockText, so it goes back through tvBlk_Free
  // and not through tvMem_Free like the three buffers.
  if (channel->replyText) tvBlk_Free(channel->replyText);
  channel->body = channel->rawReply = channel->inflateBuffer = nullptr;
  channel->replyText = nullptr;
  channel->bodyCapacity = channel->inflateCapacity = 0;
  channel->bodyLength = channel->rawLength = channel->replyLength = 0;
  channel->ready = 0;
  channel->busy.store(0);
  channel->done.store(0);
  channel->result.store(0);
}

void tvBackend_LoadKey() {
  for (WebRequest* channel : {&tvMainChannel, &tvSecondChannel})
    Plat_GetSetting("backend.scramble_key", channel->key, sizeof channel->key);
}

bool tvBackend_UrlAllowed(const char* url) { return tvNet_UrlAllowed(url); }

bool SetRequestBaseUrl(WebRequest* channel, const char* url) {
  if (!url) return false;
  if (*url && !tvBackend_UrlAllowed(url)) {
    tvLog_Printf("error - server address refused (https only)");
    return false;
  }
  if (strlen(url) >= sizeof channel->baseUrl) {
    tvLog_Printf("error - server address of %zu characters refused", strlen(url));
    return false;
  }
  strcpy(channel->baseUrl, url);
  return true;
}

void SetRequestPath(WebRequest* channel, const char* path) {
  size_t base = strlen(channel->baseUrl);
  // The base ends in "/" and paths start with one.
  if (base > 0 && channel->baseUrl[base - 1] == '/' && path && path[0] == '/') ++path;
  // snprintf returns the length the whole address would need, so a result equal to the buffer size
  // already means a cut address. Such an address is emptied rather than posted in part.
  int n = snprintf(channel->fullUrl, sizeof channel->fullUrl, "%s%s", channel->baseUrl, path ? path : "");
  if (n < 0 || n >= static_cast<int>(sizeof channel->fullUrl)) {
    tvLog_Printf("error - request address too long");
    channel->fullUrl[0] = 0;
  }
}

// Puts the channel's current base before the path of the present address, which starts at the
// first slash after the host. An address without "//" or without a path stays as it is.
void RebaseRequestUrl(WebRequest* channel) {
  const char* scheme = strstr(channel->fullUrl, "//");
  const char* path = scheme ? strchr(scheme + 2, '/') : nullptr;
  if (!path) return;
  // SetRequestPath prints into fullUrl, and snprintf must not read from the buffer it writes, so
  // the path is copied out first.
  char kept[sizeof channel->fullUrl];
  snprintf(kept, sizeof kept, "%s", path);
  SetRequestPath(channel, kept);
}

void SelectSecondChannelBase(int32_t useGateway) {
  SetRequestBaseUrl(&tvSecondChannel, EnvironmentBuffer(useGateway == 1 ? "WEBQ" : "WEBP"));
  RebaseRequestUrl(&tvSecondChannel);
}

// StartWebRequest and PollWebRequest both read this flag, one to pack the body and one to unpack
// the reply, so it must not change while a request is out.
void SetRequestPacked(WebRequest* channel, int32_t flag) { channel->packed = flag; }

// The key repeats along the data: with a key of 3 characters, bytes 0, 3 and 6 meet key[0]. A
// second pass restores the bytes, so the same method serves both directions, and dest may equal
// src.
void ScrambleBody(const WebRequest* channel, uint8_t* dest, const uint8_t* src, int64_t length) {
  size_t k = strnlen(channel->key, sizeof channel->key);
  // With no key characters j would run past the key, as ++j never equals 0; the bytes are passed
  // on unchanged instead.
  if (k == 0) {
    if (dest != src && length > 0) memmove(dest, src, static_cast<size_t>(length));
    return;
  }
  const uint8_t* key = reinterpret_cast<const uint8_t*>(channel->key);
  size_t j = 0;
  for (int64_t i = 0; i < length; ++i) {
    dest[i] = src[i] ^ key[j];
    if (++j == k) j = 0;
  }
}

void StartWebRequest(WebRequest* channel, const char* text) {
  if (!channel->ready || !text) {
    tvHandler_RaiseError(104, 0, 0);
    return;
  }
  if (channel->busy.load(std::memory_order_acquire) != 0) {
    tvLog_Printf("error - request channel busy, request refused");
    return;
  }
  // Both words are cleared before busy is set, since the worker posts only when busy is 1 and done
  // is 0.
  channel->done.store(0, std::memory_order_relaxed);
  channel->result.store(0, std::memory_order_relaxed);
  size_t textLength = strlen(text);
  if (channel->packed) {
    const char* source = text;
    size_t length = textLength;
    // The packed body leaves out the first two characters of the text, so "xyabc" is compressed as
    // "abc"; a text of one character gives an empty source. The plain branch sends the text whole.
    if (channel->skipPrefix) {
      size_t skip = length < 2 ? length : 2;
      source += skip;
      length -= skip;
    }
    uint32_t capacity = kBodyStartBytes;
    int32_t status = kPackBufError;
    uint64_t packed = 0;
    while (true) {
      if (!ResizeChannelBlock(&channel->body, &channel->bodyCapacity, capacity)) break;
      // packed carries the room in and the compressed size out, so it is set again on each round.
      // Too little room doubles the block and compresses again from the source, until
      // kBodyMaxBytes is reached.
      packed = capacity;
      status = tvPack_Compress(channel->body, &packed, source, length, kPackMethodZlib, kPackLevelBest);
      if (status != kPackBufError || capacity >= kBodyMaxBytes) break;
      capacity *= 2;
    }
    if (status != kPackOk) {
      tvLog_Printf("error - request body does not compress (%d), nothing sent", static_cast<int>(status));
      FailAtOnce(channel);
      return;
    }
    channel->bodyLength = static_cast<int64_t>(packed);
    uint8_t* body = static_cast<uint8_t*>(channel->body);
    ScrambleBody(channel, body, body, channel->bodyLength);
  } else {
    if (textLength + 8 > UINT32_MAX / 2 ||
        !ResizeChannelBlock(&channel->body, &channel->bodyCapacity, static_cast<uint32_t>(textLength + 8))) {
      tvLog_Printf("error - no room for a request body of %zu bytes", textLength);
      FailAtOnce(channel);
      return;
    }
    memcpy(channel->body, text, textLength + 1);
    channel->bodyLength = static_cast<int64_t>(textLength);
  }
  // The release store publishes body and bodyLength to the worker, which reads busy with acquire;
  // nothing of the body may be written after it.
  channel->busy.store(1, std::memory_order_release);
  tvThread_Ring();
}

// Returns 0 while there is no answer, -1 for a failure and 1 for a reply. Each answer is handed
// out once, because done is cleared here. A 1 does not promise text: replyText is null when the
// reply was too long or memory ran out.
int32_t PollWebRequest(WebRequest* channel) {
  if (channel->done.load(std::memory_order_acquire) == 0) return 0;
  channel->busy.store(0, std::memory_order_relaxed);
  channel->done.store(0, std::memory_order_relaxed);
  if (channel->result.load(std::memory_order_relaxed) != 1) return -1;
  if (channel->replyText) tvBlk_Free(channel->replyText);
  channel->replyText = nullptr;
  channel->replyLength = 0;
  if (!channel->packed) {
    channel->replyText = CopyToBlockText(channel->rawReply, channel->rawLength);
    if (channel->replyText) channel->replyLength = channel->rawLength;
    return 1;
  }
  uint8_t* raw = static_cast<uint8_t*>(channel->rawReply);
  ScrambleBody(channel, raw, raw, channel->rawLength);
  uint32_t capacity = kInflateStartBytes;
  int32_t status = kPackBufError;
  uint64_t size = 0;
  while (true) {
    if (!ResizeChannelBlock(&channel->inflateBuffer, &channel->inflateCapacity, capacity)) break;
    size = capacity;
    status = tvPack_Decompress(channel->inflateBuffer, &size, raw, static_cast<uint64_t>(channel->rawLength));
    if (status != kPackBufError) break;
    if (capacity >= kInflateMaxBytes) {
      tvLog_Printf("error - reply inflates past %u bytes, dropped", kInflateMaxBytes);
      break;
    }
    capacity *= 2;
  }
  if (status == kPackOk) {
    channel->replyText = CopyToBlockText(channel->inflateBuffer, static_cast<int64_t>(size));
    if (channel->replyText) channel->replyLength = static_cast<int64_t>(size);
  } else if (status != kPackBufError) {
    // Not a compressed stream (an error page, say): the bytes as received.
    ScrambleBody(channel, raw, raw, channel->rawLength);
    channel->replyText = CopyToBlockText(raw, channel->rawLength);
    if (channel->replyText) channel->replyLength = channel->rawLength;
  }
  // A large reply must not keep its buffer for good, so the block returns to its starting size.
  // This comes after CopyToBlockText, as the resize frees the inflated text.
  if (channel->inflateCapacity != kInflateStartBytes)
    ResizeChannelBlock(&channel->inflateBuffer, &channel->inflateCapacity, kInflateStartBytes);
  return 1;
}

// Ownership passes to the caller, who releases the text with tvBlk_Free. Clearing replyText keeps
// the next successful poll from freeing it; text left here is freed by that poll.
char* TakeWebReply(WebRequest* channel) {
  char* text = channel->replyText;
  channel->replyText = nullptr;
  channel->replyLength = 0;
  return text;
}

void WebRequestThread(void* argument) {
  auto* channel = static_cast<WebRequest*>(argument);
  int32_t index = channel == &tvMainChannel ? 0 : 1;
  tvThread_SignalStarted(&g_chanStarted[index]);
  uint32_t seen = tvThread_RingCount();
  while (g_chanStop.load(std::memory_order_acquire) == 0) {
    tvThread_Doze(kChannelPollMs, seen);
    // The count is taken before busy is read, so a ring that comes during a post is not yet in
    // seen when the next doze begins.
    seen = tvThread_RingCount();
    if (channel->busy.load(std::memory_order_acquire) == 1 && channel->done.load(std::memory_order_relaxed) == 0)
      tvNet_PostRequest(channel);
  }
  g_chanRunning.fetch_sub(1);
}

void StartFileFetch(const char* url) {
  if (!url || g_fetch.state.load(std::memory_order_acquire) != kFetchIdle) return;
  if (strlen(url) >= sizeof g_fetch.url) {
    tvLog_Printf("error - file address too long, fetch refused");
    return;
  }
  strcpy(g_fetch.url, url);
  g_fetch.state.store(kFetchRequested, std::memory_order_release);
  tvThread_Ring();
}

int32_t GetFileFetchState() { return g_fetch.state.load(std::memory_order_acquire); }

void* TakeFetchedFile(int64_t* length) {
  int32_t state = g_fetch.state.load(std::memory_order_acquire);
  if (length) *length = 0;
  // Taking a failed fetch returns null and puts the state back to idle; without this
  // StartFileFetch would refuse each later address.
  if (state == kFetchFailed) g_fetch.state.store(kFetchIdle, std::memory_order_release);
  if (state != kFetchReady) return nullptr;
  void* data = g_fetch.data;
  if (length) *length = g_fetch.length;
  g_fetch.data = nullptr;
  g_fetch.length = 0;
  g_fetch.state.store(kFetchIdle, std::memory_order_release);
  return data;
}

void FileFetchThread(void*) {
  tvThread_SignalStarted(&g_chanStarted[2]);
  uint32_t seen = tvThread_RingCount();
  while (g_chanStop.load(std::memory_order_acquire) == 0) {
    tvThread_Doze(kChannelPollMs, seen);
    seen = tvThread_RingCount();
    if (g_fetch.state.load(std::memory_order_acquire) != kFetchRequested) continue;
    g_fetch.state.store(kFetchRunning, std::memory_order_relaxed);
    void* buffer = tvMem_Alloc(tvMem_MainPool(), kFetchMaxBytes);
    uint32_t count = buffer ? tvNet_GetToBuffer(g_fetch.url, buffer, kFetchMaxBytes, 3) : 0;
    // The file moves into a block of its own size plus a zero byte, so the kFetchMaxBytes buffer
    // can go at once. A count of 0 ends as kFetchFailed.
    void* data = count > 0 ? tvMem_Alloc(tvMem_MainPool(), count + 1) : nullptr;
    if (data) {
      memcpy(data, buffer, count);
      static_cast<char*>(data)[count] = 0;
    }
    tvMem_Free(buffer);
    g_fetch.data = data;
    g_fetch.length = data ? count : 0;
    g_fetch.state.store(data ? kFetchReady : kFetchFailed, std::memory_order_release);
  }
  g_chanRunning.fetch_sub(1);
}

void StartWebThreads() {
  if (g_chanWorkersStarted) return;
  g_chanStop.store(0);
  for (auto& flag : g_chanStarted) flag.store(0);
  // The full number is set before any worker runs, so a worker that leaves early cannot take the
  // count below 0; those that did not start are taken off afterwards. With one missing, 3 becomes
  // 2.
  g_chanRunning.store(3);
  int32_t missing = 0;
  if (!tvThread_CreateAndWaitStarted(&WebRequestThread, &tvMainChannel, &g_chanStarted[0])) ++missing;
  if (!tvThread_CreateAndWaitStarted(&WebRequestThread, &tvSecondChannel, &g_chanStarted[1])) ++missing;
  if (!tvThread_CreateAndWaitStarted(&FileFetchThread, nullptr, &g_chanStarted[2])) ++missing;
  g_chanRunning.fetch_sub(missing);
  tvNet_StartDownloadWorker();
  InitWebRequest(&tvMainChannel, 1);
  InitWebRequest(&tvSecondChannel, 1);
  tvMainChannel.packed = tvSecondChannel.packed = 1;
  g_chanWorkersStarted = true;
}

void tvBackend_StopWorkers() {
  if (!g_chanWorkersStarted) return;
  g_chanStop.store(1, std::memory_order_release);
  tvThread_Ring();
  while (g_chanRunning.load() > 0) tvSys_SleepMs(kChannelPollMs);
  tvNet_StopDownloadWorker();
  g_chanWorkersStarted = false;
  // A file that nobody took is released here. The workers have left their loops by now, so g_fetch
  // can be changed without regard to its state.
  if (g_fetch.data) tvMem_Free(g_fetch.data);
  g_fetch.data = nullptr;
  g_fetch.state.store(kFetchIdle);
}
