/*
 * Decodes texture files on worker threads ahead of use and holds the pixels in the texture slots,
 * within a memory budget. The main thread's poll fills a request list in priority order and clears
 * the stop flag. Each worker then claims a slot under the loader lock, decodes it unlocked, and
 * locks again to publish the result. The pending count, busy mask and memory total tie the two
 * sides together and change under that lock. A flush raises the stop flag, waits for the busy mask
 * to empty, and only then frees the slots.
 */
#include "render/loader.h"

#include "engine/settings.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/sys.h"
#include "engine/thread.h"
#include "engine/xfile.h"
#include "render/image.h"

#include <cstring>
#include <strings.h>

namespace {

// Every texture is requested, these folders first; the last prefix catches the rest.
constexpr const char* kPreloadPrefixes[] = {
    "files/tex/cache/icons/clubs/",         "files/tex/cache/icons/balls",
    "files/tex/cache/icons/menubar/",       "files/tex/cache/icons/achievements/",
    "files/tex/cache/icons/ballattributes/", "files/tex/cache/icons/boxes/",
    "files/tex/cache/icons/division/",      "files/tex/cache/icons/store/",
    "files/tex/cache/icons/symbols/",       "files/tex/cache/menu/",
    "files/tex/cache/general/",             "files/tex/cache/hud/",
    "files/tex/tileable/",                  "files/tex/clanicons/",
    "files/tex/cache/icons/rules/",         "files/tex/cache/icons/flags/",
    "files/tex/cache/icons/language/",      "files/tex/cache/icons/chat/",
    "files/tex/cache/icons/clandivisions/", "files/tex/cache/icons/tours/",
    "files/tex/cache/icons/",               "files/tex/badges/",
    "files/tex/templates/",                 "files/tex",
};

constexpr int kFlushPollMs = 20;
// Request entries are 16-bit slot numbers.
constexpr int32_t kMaxRequestableSlot = 0xFFFF;

const LoaderTexDoor kRendererDoor = {tvTex_DecodeFile, tvTex_PrepareUpload, tvTex_AfterDecode, tvImage_PackRle};
// Atomic because workers load it while another thread may store it.
std::atomic<const LoaderTexDoor*> g_door{&kRendererDoor};

// Both switches must be nonzero. tvLoader_Start zeroes enable, so polling starts nothing until it
// is set again.
bool Allowed() { return tvLoader.preload.load() != 0.0f && tvLoader.enable.load() != 0.0f; }

// Under the loader lock.
void RequestLocked(const char* prefix) {
  LoaderRecord& L = tvLoader;
  size_t n = strlen(prefix);
  int32_t slots = tvTextures.count < kMaxRequestableSlot ? tvTextures.count : kMaxRequestableSlot;
  for (int32_t i = 0; i < slots && L.requestCount < kLoaderMaxRequests; ++i) {
    TextureSlot& s = tvTextures.slots[i];
    // Skipping slots already requested keeps each at its earliest place: a file under icons/clubs/
    // also matches icons/ and files/tex, but is queued once.
    if (s.requested.load() || s.inProgress.load() || s.pixels) continue;
    const char* name = tvXFile_EntryName(s.fileIndex);
    if (!name || strncasecmp(name, prefix, n) != 0) continue;
    L.requests[L.requestCount++] = static_cast<uint16_t>(i);
    s.requested.store(1);
    s.inProgress.store(0);
    ++L.pending;
  }
}

// Under the loader lock: every request not yet taken by a worker is dropped.
void CancelRequestsLocked() {
  LoaderRecord& L = tvLoader;
  for (int32_t i = 0; i < tvTextures.capacity; ++i) {
    TextureSlot& s = tvTextures.slots[i];
    // A slot in progress keeps its pending count, because the worker holding it subtracts that
    // itself.
    if (s.requested.load() && !s.inProgress.load()) --L.pending;
    s.requested.store(0);
  }
}

// One texture per call: take a request, decode it outside the lock, store the pixels.
void ServeOneRequest(int32_t worker) {
  LoaderRecord& L = tvLoader;
  // Worker 0 owns bit 1, worker 2 owns bit 4.
  const uint32_t bit = 1u << worker;
  int32_t slot = -1;
  uint64_t expected = 0;
  const char* name = nullptr;
  {
    LockGuard guard(L.lock);
    // A flush may have begun since the caller looked at the stop flag.
    if (L.stop.load()) return;
    // Scanning from the front each time makes list order the priority. Served or cancelled entries
    // stay in the list and are passed over because their requested flag is clear.
    for (int32_t k = 0; k < L.requestCount && slot < 0; ++k) {
      TextureSlot* s = tvTex_SlotRecord(L.requests[k]);
      if (s && !s->pixels && s->requested.load() && !s->inProgress.load()) slot = L.requests[k];
    }
    if (slot < 0) return;
    TextureSlot& s = tvTextures.slots[slot];
    // Claimed under the lock, so no other worker can pick the same slot.
    s.inProgress.store(1);
    L.busyMask.fetch_or(bit);
    name = tvXFile_EntryName(s.fileIndex);
    if (name) {
      const FileEntry& e = tvFileTable.entries[s.fileIndex];
      // Estimate at four bytes per pixel: a 512 x 256 entry reserves 524,288 bytes. Without a name
      // it stays 0 and the request ends in the failure path below.
      expected = static_cast<uint64_t>(e.width) * e.height * 4;
    }
    // The first texture that does not fit ends the whole preload, even if smaller ones further
    // down would still fit.
    if (L.memoryInUse + expected > tvSettings.texturePreloadBudget) {
      CancelRequestsLocked();
      s.inProgress.store(0);
      L.busyMask.fetch_and(~bit);
      // The cancel skipped this slot because it was marked in progress, so its count is dropped
      // here.
      --L.pending;
      return;
    }
    // Reserved before decoding, so that workers running in parallel cannot each count the same
    // free budget.
    L.memoryInUse += expected;
    L.totalBytes += expected;
  }

  // The file table and the slot array stay put while a busy bit is set (the flush waits).
  const LoaderTexDoor* door = g_door.load();
  TexDecodeResult result{};
  int32_t decoded = 0;
  {
    MemScratch scratch;  // the file's bytes and the decoded pixels are temporary
    uint32_t size = 0;
    void* file = name ? tvXFile_NewAlloc(name, &size) : nullptr;
    if (file) {
      decoded = door->decode(&tvTextures, static_cast<const uint8_t*>(file), size, &result, name);
      tvMem_Free(file);
    }
  }
  // The sizes are signed; a negative one cast straight to 64 bits would become a huge count.
  uint64_t pixelCount = result.width > 0 && result.height > 0
                            ? static_cast<uint64_t>(result.width) * static_cast<uint64_t>(result.height)
                            : 0;
  uint8_t* converted = nullptr;
  uint32_t convertedSize = 0;
  // The limit keeps four bytes per pixel within 32 bits: 65536 x 16384 is 1,073,741,824 pixels,
  // one more than allowed.
  bool ok = decoded && result.pixels && pixelCount > 0 && pixelCount <= UINT32_MAX / 4 &&
            door->prepareUpload(&tvTextures, name, result.pixels, static_cast<uint32_t>(pixelCount), &convertedSize,
                                &converted);
  tvMem_Free(result.pixels);
  uint8_t rle = 0;
  // The packer takes whole 32-bit pixels, so any other size stays plain, as it does when no block
  // comes back.
  if (ok && door->packRle && convertedSize % 4 == 0) {
    // Packed, a block of flat colour costs a fraction of its pixels while it waits.
    uint8_t* block = nullptr;
    uint32_t blockSize = 0;
    door->packRle(reinterpret_cast<const uint32_t*>(converted), static_cast<int32_t>(convertedSize / 4), &block,
                  &blockSize);
    if (block) {
      tvMem_Free(converted);
      converted = block;
      convertedSize = blockSize;
      rle = 1;
    }
  }
  if (decoded) door->afterDecode(slot);

  LockGuard guard(L.lock);
  TextureSlot& s = tvTextures.slots[slot];
  --L.pending;
  // The reservation gives way to the real size: 524,288 reserved and 20,000 stored leaves 20,000
  // in use. A failed load leaves nothing.
  L.memoryInUse -= expected;
  if (ok) {
    ++L.loaded;
    s.decoded = result;
    // The copied result still points at the decode buffer freed above. Both pointers now name one
    // buffer, which tvLoader_Release frees once.
    s.decoded.pixels = converted;
    s.pixels = converted;
    s.pixelBytes = convertedSize;
    s.pixelsRle = rle;
    L.memoryInUse += convertedSize;
    // Set after the pixel fields, so a reader that sees the flag finds them filled in.
    s.ready.store(1);
    L.refresh.store(1);
  } else {
    tvMem_Free(converted);
  }
  s.requested.store(0);
  s.inProgress.store(0);
  L.busyMask.fetch_and(~bit);
}

// Workers never exit; the stop flag only leaves them idling in one-millisecond sleeps.
void WorkerMain(void* argument) {
  auto worker = static_cast<int32_t>(reinterpret_cast<intptr_t>(argument));
  tvThread_OnStart(tvThread_Current());
  tvThread_SignalStarted(&tvLoader.started[worker]);
  for (;;) {
    tvSys_SleepMs(1);
    if (!tvLoader.stop.load()) ServeOneRequest(worker);
  }
}

}  // namespace

void tvLoader_SetTexDoor(const LoaderTexDoor* door) { g_door.store(door ? door : &kRendererDoor); }

void tvLoader_Start() {
  LoaderRecord& L = tvLoader;
  L.enable.store(0);
  // The lock must exist before the first worker runs, since serving a request takes it.
  if (!L.lock) L.lock = tvThread_CreateLock();
  tvXFile_SetLoaderFlush(tvLoader_Flush);
  for (int32_t n = 0; n < kLoaderThreads; ++n)
    if (!L.threads[n])
      L.threads[n] = tvThread_CreateAndWaitStarted(WorkerMain, reinterpret_cast<void*>(static_cast<intptr_t>(n)),
                                                   &L.started[n]);
}

void tvLoader_Poll() {
  LoaderRecord& L = tvLoader;
  switch (L.state.load()) {
    case kLoaderIdle:
      if (!Allowed()) return;
      {
        LockGuard guard(L.lock);
        if (tvSettings.texturePreloadBudget != 0) {
          L.requestCount = 0;
          for (const char* prefix : kPreloadPrefixes) RequestLocked(prefix);
        }
        // Cleared once the list is complete, so workers begin with the highest priority.
        L.stop.store(0);
      }
      L.state.store(kLoaderPreloading);
      return;
    case kLoaderPreloading: {
      bool done;
      {
        LockGuard guard(L.lock);
        done = L.pending == 0 && L.busyMask.load() == 0;
      }
      if (done) {
        L.state.store(kLoaderFinished);
        L.stop.store(1);
      }
      if (!Allowed()) tvLoader_Flush();
      return;
    }
    case kLoaderFinished:
      if (!Allowed()) tvLoader_Flush();
      return;
    default:
      return;
  }
}

// Must not run on a worker that is serving a request: it would wait for its own busy bit forever.
void tvLoader_Flush() {
  LoaderRecord& L = tvLoader;
  L.state.store(kLoaderFlushing);
  L.stop.store(1);
  for (;;) {
    uint32_t busy;
    {
      // Workers check the stop flag and set their bit under this lock, so a zero mask means that
      // none can claim a slot afterwards. The sleep is outside it because workers need the lock to
      // finish.
      LockGuard guard(L.lock);
      busy = L.busyMask.load();
    }
    if (busy == 0) break;
    tvSys_SleepMs(kFlushPollMs);
  }
  for (int32_t i = 0; i < tvTextures.capacity; ++i) tvLoader_Release(i);
  {
    LockGuard guard(L.lock);
    // tvLoader_Release clears request flags without touching this count, so requests never taken
    // are written off here.
    L.pending = 0;
    L.loaded = 0;
    L.totalBytes = 0;
  }
  L.refresh.store(1);
  L.state.store(kLoaderIdle);
}

void tvLoader_ClearRequests() {
  LockGuard guard(tvLoader.lock);
  tvLoader.requestCount = 0;
  tvLoader.pending = 0;
}

void tvLoader_RequestPrefix(const char* prefix) {
  if (!prefix) return;
  LockGuard guard(tvLoader.lock);
  RequestLocked(prefix);
}

bool RendererBusyFlag() {
  LockGuard guard(tvLoader.lock);
  return tvLoader.pending > 0;
}

void tvLoader_Release(int32_t slot) {
  TextureSlot* s = tvTex_SlotRecord(slot);
  if (!s) return;
  LoaderRecord& L = tvLoader;
  LockGuard guard(L.lock);
  if (s->pixels) {
    // Clamped because the total is unsigned: releasing 4,096 bytes with 1,000 counted gives 0
    // instead of wrapping.
    L.memoryInUse -= s->pixelBytes <= L.memoryInUse ? s->pixelBytes : L.memoryInUse;
    --L.loaded;
    tvMem_Free(s->pixels);
  }
  s->pixels = nullptr;
  s->pixelBytes = 0;
  s->pixelsRle = 0;
  s->decoded = TexDecodeResult{};
  s->requested.store(0);
  s->inProgress.store(0);
  // Nothing is left to upload.
  s->ready.store(0);
  L.refresh.store(1);
}
