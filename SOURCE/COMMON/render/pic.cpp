/*
 * Fetches pictures by address on a loader thread and shows them in the cells of one atlas texture,
 * keeping packed 16-bit copies in a cache. A request either takes its picture from the cache and
 * uploads it directly, or leaves the address for the loader, which fetches it, caches it and posts
 * an upload. The request lock guards the cells' addresses and generations, the cache lock the
 * cached pictures, and neither is taken while the other is held. tvPic_Init must run before any
 * request, as it creates both locks and starts the thread.
 */
#include "render/pic.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "engine/net.h"
#include "engine/sys.h"
#include "engine/thread.h"
#include "engine/util.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/render.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>
#include <strings.h>

PicState tvPic;

namespace {

LockHandle* g_picRequestLock = nullptr;
LockHandle* g_picCacheLock = nullptr;
MemPool* g_picPool = nullptr;
ThreadRecord* g_picThread = nullptr;

constexpr int32_t kPicBlockBytes = kPicSide * kPicSide * 2;
constexpr int32_t kPicStopPolls = 200;  // 10 ms each: a stop never waits more than 2 s

void PicCopyAddress(char* dst, const char* src) {
  // strncpy writes no terminator when the source fills the space, so the last byte is set by hand;
  // longer addresses are cut.
  strncpy(dst, src, kPicAddress - 1);
  dst[kPicAddress - 1] = 0;
}

// Under the cache lock: the record holding the address, or -1.
int32_t PicFindLocked(const char* address) {
  for (int32_t i = 0; i < kPicCache; ++i)
    if (tvPic.cache[i].pixels && strcasecmp(tvPic.cache[i].address, address) == 0) return i;
  return -1;
}

// Under the cache lock: the record with data and the smallest stamp, or -1.
int32_t PicOldestLocked() {
  int32_t best = -1;
  for (int32_t i = 0; i < kPicCache; ++i)
    if (tvPic.cache[i].pixels && (best < 0 || tvPic.cache[i].stamp < tvPic.cache[best].stamp)) best = i;
  return best;
}

// The loader's fetch unless a test gives another: the picture over the network.
bool PicFetchNetwork(const char* address, uint8_t* rgba) {
  int32_t fetched = 0;
  uint8_t* pixels = tvNet_FetchImage(kPicSide, kPicSide, address, &fetched);
  if (!pixels) return false;
  // Copied whatever fetched says, so the caller also gets the picture drawn in place of a failed
  // fetch; the return value tells the two apart.
  memcpy(rgba, pixels, kPicSide * kPicSide * 4);
  tvMem_Free(pixels);
  return fetched != 0;
}

// Clearing the record matters as much as freeing the block: non-null pixels are what mark a record
// as in use.
void PicEvictLocked(int32_t i) {
  tvMem_Free(tvPic.cache[i].pixels);
  tvPic.cache[i] = PicCacheRecord{};
}

// Packs the fetched picture into the cache (loader thread).
void PicStore(const char* address, const uint8_t* rgba) {
  LockGuard guard(g_picCacheLock);
  int32_t slot = -1;
  for (int32_t i = 0; i < kPicCache && slot < 0; ++i)
    if (!tvPic.cache[i].pixels) slot = i;
  if (slot < 0) {
    slot = PicOldestLocked();
    if (slot >= 0) PicEvictLocked(slot);
  }
  if (slot < 0) return;
  void* block = nullptr;
  // The pool can be full even with a free record, so the oldest pictures go one by one until a
  // block fits. With none left to evict, the picture stays uncached, though PicPass can still show
  // it.
  while (!(block = g_picPool ? tvMem_Alloc(g_picPool, kPicBlockBytes) : nullptr)) {
    int32_t victim = PicOldestLocked();
    if (victim < 0) {
      tvLog_Printf("No fbimages and no mem");
      return;
    }
    PicEvictLocked(victim);
  }
  auto* px = static_cast<uint16_t*>(block);
  for (int32_t i = 0; i < kPicSide * kPicSide; ++i) px[i] = tvPic_Pack565(rgba + i * 4);
  PicCacheRecord& r = tvPic.cache[slot];
  PicCopyAddress(r.address, address);
  r.pixels = px;
  r.stamp = tvPic.useCounter++;
}

void PicPass() {
  for (int32_t n = 0; n < kPicCells && tvPic.enabled.load(); ++n) {
    char address[kPicAddress];
    int32_t generation;
    {
      LockGuard guard(g_picRequestLock);
      PicRequest& q = tvPic.requests[n];
      if (!q.requested[0] || strcasecmp(q.requested, q.shown) == 0) continue;
      // shown is set before the fetch starts, so a repeated request for the address returns early
      // in tvPic_Request. The address and generation are copied out because the fetch runs without
      // the lock; holding it would block requesters for the whole transfer.
      PicCopyAddress(q.shown, q.requested);
      q.requested[0] = 0;
      PicCopyAddress(address, q.shown);
      generation = q.generation;
    }
    auto* rgba = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), kPicSide * kPicSide * 4));
    if (!rgba) continue;
    PicFetch fetch = tvPic.fetch.load();
    // A failed fetch shows what the fetch drew in its place (blank or the default
    // picture) but is not cached: the next request for the address tries again.
    memset(rgba, 0, kPicSide * kPicSide * 4);
    // The picture is cached before the generation is compared, so one that has gone stale for its
    // cell can still serve a later request.
    if (fetch && fetch(address, rgba)) PicStore(address, rgba);
    bool current;
    {
      LockGuard guard(g_picRequestLock);
      current = tvPic.requests[n].generation == generation;
    }
    // A newer request for the cell wins: the stale picture is not shown.
    bool queued = false;
    while (current && tvPic.enabled.load() && !tvPic.quit.load()) {
      // Cells lie in groups of 8: cell 10 gets the offsets 1 x kPicSide and 2 x kPicSide. A
      // refused post is tried again after a millisecond until the loader is disabled or told to
      // quit.
      if (tvDynTex_PostUpload(kPicAtlasTexture, (n / 8) * kPicSide, (n % 8) * kPicSide, rgba, kPicSide, kPicSide)) {
        queued = true;
        break;
      }
      tvSys_SleepMs(1);
    }
    // A queued picture is no longer this function's to free; a stale or refused one is.
    if (!queued) tvMem_Free(rgba);
  }
}

void PicLoaderThread(void*) {
  tvThread_SignalStarted(&tvPic.startFlag);
  tvThread_OnStart(tvThread_Current());
  tvPic.enabled.store(1);
  while (!tvPic.quit.load()) {
    tvSys_SleepMs(10);
    if (!tvPic.enabled.load()) continue;
    // Stays 1 until pending has been recounted; tvPic_StopLoader waits on it before it clears
    // pending itself.
    tvPic.inPass.store(1);
    PicPass();
    {
      // A request that came in behind the pass's reach keeps the loader busy for the next.
      LockGuard guard(g_picRequestLock);
      bool waiting = false;
      for (int32_t n = 0; n < kPicCells && !waiting; ++n)
        waiting = tvPic.requests[n].requested[0] && strcasecmp(tvPic.requests[n].requested, tvPic.requests[n].shown) != 0;
      tvPic.pending.store(waiting && tvPic.enabled.load() ? 1 : 0);
    }
    tvPic.inPass.store(0);
  }
  // The loop's last act: tvPic_Shutdown polls this flag instead of joining the thread.
  tvPic.exited.store(1);
}

}  // namespace

uint16_t tvPic_Pack565(const uint8_t* p) {
  uint32_t word;
  memcpy(&word, p, 4);  // red in the low byte, as the engine's colour words
  return tvColour_To565(word);
}

void tvPic_Unpack565(uint16_t v, uint8_t* p) {
  const uint32_t word = tvColour_From565(v);
  memcpy(p, &word, 4);
}

// PicPass loads the pointer again for each picture, so a change applies from the next fetch on.
// Null brings the network fetch back.
void tvPic_SetFetch(PicFetch fetch) { tvPic.fetch.store(fetch ? fetch : PicFetchNetwork); }

void tvPic_Init() {
  if (g_picThread) return;
  if (!tvPic.fetch.load()) tvPic.fetch.store(PicFetchNetwork);
  g_picRequestLock = tvThread_CreateLock();
  g_picCacheLock = tvThread_CreateLock();
  if (!g_picPool) g_picPool = tvMem_CreatePool(1024, kPicCache * (kPicBlockBytes + 64) + 65536, PoolMode::PoolOnly, "NewTMFBIm");
  tvMem_ForgetOnShutdown(&g_picPool);
  // Reset before the thread starts: a quit left at 1 by an earlier shutdown would end the new
  // loader's loop at once.
  tvPic.quit.store(0);
  tvPic.exited.store(0);
  tvPic.startFlag.store(0);
  g_picThread = tvThread_CreateAndWaitStarted(PicLoaderThread, nullptr, &tvPic.startFlag);
}

void tvPic_Shutdown() {
  if (!g_picThread) return;
  tvPic.quit.store(1);
  for (int32_t i = 0; i < kPicStopPolls && !tvPic.exited.load(); ++i) tvSys_SleepMs(10);
  g_picThread = nullptr;
}

void tvPic_CreateAtlas() {
  if (tvDynTextures[kPicAtlasTexture].live || eglGetCurrentContext() == EGL_NO_CONTEXT) return;
  int32_t side = 1024;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The side drops below 1,024 only when the driver reports a smaller limit; a query that leaves
  // maxSize at 0 changes nothing.
  if (maxSize > 0 && maxSize < side) side = maxSize;
  if (tvDynTex_Create(kPicAtlasTexture, side, side, 32, 0)) tvPic.atlasBytes = side * side * 4;
}

void tvPic_DestroyAtlas() {
  if (!tvDynTextures[kPicAtlasTexture].live) return;
  tvDynTex_Destroy(kPicAtlasTexture);
  tvPic.atlasBytes = 0;
}

void tvPic_RequestSlot(int32_t cell, const char* address, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (cell < 0 || cell >= kPicCells) return;  // only cells 0-63 exist
  {
    LockGuard guard(g_picRequestLock);
    // Makes a picture still being fetched for the cell stale: PicPass compares generations before
    // it posts.
    ++tvPic.requests[cell].generation;
  }
  tvPic_Request(cell, x, y, width, height, address);
}

void tvPic_Request(int32_t cell, int32_t x, int32_t y, int32_t width, int32_t height, const char* address) {
  if (!address || !address[0] || cell < 0 || cell >= kPicCells) return;
  {
    LockGuard guard(g_picRequestLock);
    // shown also holds an address that the loader is still fetching, so a repeat in that time ends
    // here.
    if (strcasecmp(tvPic.requests[cell].shown, address) == 0) return;
  }
  auto* rgba = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), kPicSide * kPicSide * 4));
  bool cached = false;
  {
    LockGuard guard(g_picCacheLock);
    int32_t i = PicFindLocked(address);
    // Without memory for the unpacked copy, a cached picture is treated as a miss and goes to the
    // loader.
    if (i >= 0 && rgba) {
      cached = true;
      for (int32_t p = 0; p < kPicSide * kPicSide; ++p) tvPic_Unpack565(tvPic.cache[i].pixels[p], rgba + p * 4);
      // The counter is read but not advanced: at 5, stored pictures have stamps up to 4, so 5 puts
      // this one among the newest and the last to be evicted.
      tvPic.cache[i].stamp = tvPic.useCounter;
      ++tvPic.hits;
    }
  }
  if (!cached) {
    tvMem_Free(rgba);
    tvDynTex_ClearRectTiled(kPicAtlasTexture, x, y, x + width, y + height);
    LockGuard guard(g_picRequestLock);
    PicCopyAddress(tvPic.requests[cell].requested, address);
    // PicPass skips a request equal to shown, so shown is cleared to have the address picked up.
    tvPic.requests[cell].shown[0] = 0;
    // Set under the request lock, which the loader also holds while it recounts, so the recount
    // cannot overwrite it with an outdated 0.
    tvPic.pending.store(1);
    return;
  }
  {
    LockGuard guard(g_picRequestLock);
    PicRequest& q = tvPic.requests[cell];
    // The address is already waiting for the loader, so the cell is left to it and this copy is
    // dropped.
    if (strcasecmp(q.requested, address) == 0) {
      tvMem_Free(rgba);
      return;
    }
    // With requested equal to shown, PicPass passes over the cell.
    PicCopyAddress(q.requested, address);
    PicCopyAddress(q.shown, address);
  }
  if (tvDynTextures[kPicAtlasTexture].live)
    tvGL_UpdateTextureRect(&tvGlDevice, kPicAtlasTexture, x, y, rgba, kPicSide, kPicSide);
  tvMem_Free(rgba);
}

void tvPic_EnableLoader() { tvPic.enabled.store(1); }

int32_t tvPic_IsLoading() { return tvPic.pending.load(); }

void tvPic_StopLoader() {
  // Comes first, so that a running pass stops at its next cell and gives up retrying its post.
  tvPic.enabled.store(0);
  for (int32_t i = 0; tvPic.pending.load(); ++i) {
    tvDynTex_DropQueuedUpload(kPicAtlasTexture);
    // A disabled loader runs no pass that would clear the flag: nothing is in flight.
    if (!tvPic.inPass.load() || i >= kPicStopPolls) {
      tvPic.pending.store(0);
      break;
    }
    tvSys_SleepMs(10);
  }
  // Once more after the loop, because the loader may have posted a picture since the last drop.
  tvDynTex_DropQueuedUpload(kPicAtlasTexture);
  LockGuard guard(g_picRequestLock);
  // Forgetting shown lets the same addresses be requested again after a restart.
  for (PicRequest& q : tvPic.requests) q = PicRequest{};
}

// The frame step's hooks of the picture loader.
void tvFBImage_Start() { tvPic_Init(); }
void tvFBImage_CreateTexture() { tvPic_CreateAtlas(); }
void tvFBImage_DestroyTexture() { tvPic_DestroyAtlas(); }
void tvFBImage_Setup() { tvPic_EnableLoader(); }
void tvFBImage_Stop() { tvPic_StopLoader(); }
