#include "engine/mem.h"

#include "engine/settings.h"
#include "engine/log.h"
#include "engine/sys.h"
#include "engine/thread.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint32_t kInUse = 1;         // bit 0 of a header's offset
constexpr uint32_t kMaxHeaders = 65535;  // indexes are 16-bit and 0xFFFF means none
constexpr uint32_t kSpareHeaders = 4;    // a split needs up to two, four are kept spare
constexpr int kPoolSlots = 16;
constexpr uint32_t kSystemTableSize = 1024;
constexpr int kTrackedSlots = 1024;
constexpr uint32_t kLargestRequest = 0xFFFFFFF8u;  // the largest size that rounds within 32 bits
constexpr int kClasses = 32;

// One block of a pool, free or in use.
struct BlockHeader {
  uint32_t offset;    // from the start of the data area, a multiple of 8; bit 0 = in use
  uint16_t next;      // address order; also the link of the unused-header list
  uint16_t prev;      // address order
  uint16_t sizeNext;  // size list, smallest first (free blocks only)
  uint16_t hashNext;  // same hash bucket
};
static_assert(sizeof(BlockHeader) == 12, "block headers are 12 bytes");

}  // namespace

// The word after the header pointer and the 32 + 32 words after the hash heads index
// the size list by size class, so that a walk starts at the class of the size it looks
// for: which classes have free blocks, and the first (0xFFFF = none) and last header of
// each class in the list. A reset empties them.
struct MemPool {
  BlockHeader* headers;
  uint32_t classMask;  // bit c set while size class c has free blocks
  // Bytes of the data area, from its start, that have been filled with 0xCF or handed
  // out since the pool was made. Beyond them the fill is owed: it is paid when a block
  // reaches there or the data area is shown (tvMem_PoolStats), so a large pool costs
  // nothing at start-up for the part it never uses. Allocations take the front of a free
  // block, so the mark moves up one block at a time.
  uint32_t filled;
  uint8_t* data;
  char name[32];
  uint16_t hashHeads[256];
  uint16_t classHeads[kClasses];
  int32_t classTails[kClasses];  // meaningful only while the class has a first
  int32_t totalSize;
  uint32_t dataSize;
  uint32_t headerCount;
  uint32_t freeBytes;
  uint32_t largestFree;
  uint32_t firstHeader;
  uint32_t unusedHead;
  uint32_t sizeHead;
  uint32_t freeBlocks;
  uint32_t headersInUse;
  uint32_t maxHeadersInUse;
  uint32_t lowestFree;
  uint32_t guardSize;
  PoolMode mode;
};

namespace {

struct MemPoolSlots {
  MemPool* pools[kPoolSlots];
  int32_t systemBlocks;  // live system blocks, listed or not
  std::atomic<MemPool*> main;  // read on every allocation without the lock
  int64_t poolBytes;
  int64_t systemBytes;
};

// Main-pool blocks that the global reset frees.
struct MemContext {
  void* tracked[kTrackedSlots];
  int32_t count;
  int32_t highest;
};

// All four are changed under the pool lock only.
MemPoolSlots g_slots;
MemContext g_context;
// What a shutdown tells the subsystems above that kept something of the pools: a pool
// pointer to clear, or a function to run once the pools are gone.
struct ShutdownEntry {
  MemPool** cache;
  void (*hook)();
};
ShutdownEntry g_shutdownEntries[kPoolSlots];
// One line for the first null-pool allocation once a main pool exists.
std::atomic<bool> g_nullPoolSaid{false};

// The live system blocks, an open-addressed set of their pointers: a free finds its
// block here before it reads the block's head, so a pointer that is no block of ours is
// never read. It starts at 1,024 slots and doubles, so every system block is listed.
struct SystemBlockSet {
  void** slots = nullptr;
  uint32_t capacity = 0;  // a power of two
  uint32_t used = 0;      // live entries plus tombstones
};
SystemBlockSet g_systemSet;
void* const kSystemTombstone = &g_systemSet;  // never a block's address

// Made on first use, so pools created before tvMem_Init are guarded as well.
LockHandle* PoolLock() {
  static LockHandle* const lock = tvThread_CreateLock();
  return lock;
}

constexpr uint32_t AlignUp8(uint64_t n) { return static_cast<uint32_t>((n + 7u) & ~uint64_t{7}); }

// Offset of the data area from the start of the pool's system allocation; the data area
// starts 8-aligned so that blocks are.
uint64_t DataStart(uint32_t headers) {
  return (uint64_t{sizeof(MemPool)} + uint64_t{headers} * sizeof(BlockHeader) + 7u) & ~uint64_t{7};
}

inline uint32_t Off(const BlockHeader& h) { return h.offset & ~kInUse; }
inline bool InUse(const BlockHeader& h) { return (h.offset & kInUse) != 0; }
inline uint32_t Bucket(uint32_t offset) { return (offset / 4) & 255u; }

inline uint32_t SizeOf(const MemPool* p, uint32_t i) {
  const BlockHeader* h = p->headers;
  uint32_t end = h[i].next == kNone ? p->dataSize : Off(h[h[i].next]);
  return end - Off(h[i]);
}

void HashInsert(MemPool* p, uint32_t i) {
  uint32_t b = Bucket(Off(p->headers[i]));
  p->headers[i].hashNext = p->hashHeads[b];
  p->hashHeads[b] = static_cast<uint16_t>(i);
}

void HashRemove(MemPool* p, uint32_t i) {
  BlockHeader* h = p->headers;
  uint16_t* link = &p->hashHeads[Bucket(Off(h[i]))];
  while (*link != kNone && *link != i) link = &h[*link].hashNext;
  if (*link == i) *link = h[i].hashNext;
  h[i].hashNext = kNone;
}

uint32_t HashFind(const MemPool* p, uint32_t offset) {
  const BlockHeader* h = p->headers;
  for (uint32_t i = p->hashHeads[Bucket(offset)]; i != kNone; i = h[i].hashNext)
    if (Off(h[i]) == offset) return i;
  return kNone;
}

// Size classes: 8..15 bytes is class 0; 16 bytes to 4 KiB, where most blocks are, two
// classes per power of two (1..16); then one per power of two, all from 64 MiB up in 31.
inline int Class(uint32_t size) {
  if (size < 16) return 0;
  int k = static_cast<int>(std::bit_width(size)) - 1;  // 2^k <= size < 2^(k + 1)
  if (k < 12) return 1 + (k - 4) * 2 + static_cast<int>((size >> (k - 1)) & 1u);
  return std::min(kClasses - 1, 17 + (k - 12));
}

// The last header of the size list below class c (kNone when no smaller block is free).
uint32_t ClassEntry(const MemPool* p, int c) {
  uint32_t below = p->classMask & ((1u << c) - 1u);
  if (!below) return kNone;
  return static_cast<uint32_t>(p->classTails[std::bit_width(below) - 1]);
}

inline uint32_t After(const MemPool* p, uint32_t i) { return i == kNone ? p->sizeHead : p->headers[i].sizeNext; }

// The size list is ordered by size, smallest first, and keeps largestFree equal to the
// size of its last element.
void SizeInsert(MemPool* p, uint32_t i, uint32_t size) {
  BlockHeader* h = p->headers;
  int c = Class(size);
  uint32_t entry = ClassEntry(p, c);
  uint32_t prev = entry, j = After(p, entry);
  while (j != kNone && SizeOf(p, j) < size) {
    prev = j;
    j = h[j].sizeNext;
  }
  h[i].sizeNext = static_cast<uint16_t>(j);
  if (prev == kNone)
    p->sizeHead = i;
  else
    h[prev].sizeNext = static_cast<uint16_t>(i);
  if (p->classHeads[c] == kNone) {
    p->classHeads[c] = static_cast<uint16_t>(i);
    p->classTails[c] = static_cast<int32_t>(i);
    p->classMask |= 1u << c;
  } else {
    if (prev == entry) p->classHeads[c] = static_cast<uint16_t>(i);
    if (prev == static_cast<uint32_t>(p->classTails[c])) p->classTails[c] = static_cast<int32_t>(i);
  }
  if (j == kNone) p->largestFree = size;
}

// prev is i's predecessor in the size list (kNone when i is the head); size is i's.
void SizeUnlink(MemPool* p, uint32_t prev, uint32_t i, uint32_t size) {
  BlockHeader* h = p->headers;
  int c = Class(size);
  uint32_t next = h[i].sizeNext;
  if (prev == kNone)
    p->sizeHead = next;
  else
    h[prev].sizeNext = static_cast<uint16_t>(next);
  bool first = p->classHeads[c] == i, last = static_cast<uint32_t>(p->classTails[c]) == i;
  if (first && last) {
    p->classHeads[c] = kNone;
    p->classTails[c] = 0;
    p->classMask &= ~(1u << c);
  } else if (first) {
    p->classHeads[c] = static_cast<uint16_t>(next);  // the class goes on after i
  } else if (last) {
    p->classTails[c] = static_cast<int32_t>(prev);  // the class began before i
  }
  if (next == kNone) p->largestFree = prev == kNone ? 0 : SizeOf(p, prev);
  h[i].sizeNext = kNone;
}

void SizeRemove(MemPool* p, uint32_t i) {
  const BlockHeader* h = p->headers;
  uint32_t size = SizeOf(p, i);
  uint32_t prev = ClassEntry(p, Class(size)), j = After(p, prev);
  while (j != kNone && j != i) {
    prev = j;
    j = h[j].sizeNext;
  }
  if (j == i) SizeUnlink(p, prev, i, size);
}

// Takes header i out of the address order and back to the unused list.
void ReleaseHeader(MemPool* p, uint32_t i) {
  BlockHeader* h = p->headers;
  HashRemove(p, i);
  if (h[i].prev != kNone) h[h[i].prev].next = h[i].next;
  if (h[i].next != kNone) h[h[i].next].prev = h[i].prev;
  if (p->firstHeader == i) p->firstHeader = h[i].next;
  h[i] = BlockHeader{0, static_cast<uint16_t>(p->unusedHead), kNone, kNone, kNone};
  p->unusedHead = i;
  --p->headersInUse;
}

// Best fit through the size list; null when no free block or header is left. The caller
// zeroes the block after releasing the lock.
uint8_t* PoolAllocLocked(MemPool* p, uint32_t size) {
  if (p->headersInUse + kSpareHeaders >= p->headerCount) return nullptr;
  if (size > p->largestFree) return nullptr;
  BlockHeader* h = p->headers;
  // Smaller classes hold only smaller blocks, so the walk can start at the request's
  // class and still finds the smallest block that fits. Offsets and sizes are multiples
  // of 8, so that block fits without a gap before it.
  uint32_t prev = ClassEntry(p, Class(size)), i = After(p, prev), blockSize = 0;
  while (i != kNone) {
    blockSize = SizeOf(p, i);
    if (blockSize >= size) break;
    prev = i;
    i = h[i].sizeNext;
  }
  if (i == kNone) return nullptr;
  uint32_t offset = Off(h[i]);
  uint32_t rest = blockSize - size;
  if (rest > 0) {
    uint32_t r = p->unusedHead;
    p->unusedHead = h[r].next;
    // The rest of a block usually sorts where the block was (splitting the large free
    // block at the end of a pool): then it takes the block's place in the size list.
    int c = Class(blockSize);
    bool inPlace = Class(rest) == c && (prev == kNone || SizeOf(p, prev) < rest);
    if (inPlace) {
      h[r].sizeNext = h[i].sizeNext;
      if (prev == kNone)
        p->sizeHead = r;
      else
        h[prev].sizeNext = static_cast<uint16_t>(r);
      if (p->classHeads[c] == i) p->classHeads[c] = static_cast<uint16_t>(r);
      if (static_cast<uint32_t>(p->classTails[c]) == i) p->classTails[c] = static_cast<int32_t>(r);
      if (h[r].sizeNext == kNone) p->largestFree = rest;
      h[i].sizeNext = kNone;
    } else {
      SizeUnlink(p, prev, i, blockSize);
    }
    // Linked in address order before the rest is sized or sorted.
    h[r].offset = offset + size;
    h[r].next = h[i].next;
    h[r].prev = static_cast<uint16_t>(i);
    h[r].hashNext = kNone;
    if (h[i].next != kNone) h[h[i].next].prev = static_cast<uint16_t>(r);
    h[i].next = static_cast<uint16_t>(r);
    HashInsert(p, r);
    if (!inPlace) SizeInsert(p, r, rest);
    ++p->headersInUse;
    p->maxHeadersInUse = std::max(p->maxHeadersInUse, p->headersInUse);
  } else {
    SizeUnlink(p, prev, i, blockSize);
    --p->freeBlocks;
  }
  // The offset stays, so the header stays in its hash bucket.
  h[i].offset = offset | kInUse;
  p->freeBytes -= size;
  p->lowestFree = std::min(p->lowestFree, p->freeBytes);
  // The block itself is zeroed by the caller; a gap before it is free and owed its fill.
  if (offset + size > p->filled) {
    if (offset > p->filled) memset(p->data + p->filled, 0xCF, offset - p->filled);
    p->filled = offset + size;
  }
  return p->data + offset;
}

enum class FreeOutcome { Freed, FoundByWalk, NotFound, AlreadyFree };

FreeOutcome PoolFreeLocked(MemPool* p, uint32_t offset) {
  BlockHeader* h = p->headers;
  FreeOutcome outcome = FreeOutcome::Freed;
  uint32_t i = HashFind(p, offset);
  if (i == kNone) {
    outcome = FreeOutcome::FoundByWalk;
    for (i = p->firstHeader; i != kNone && Off(h[i]) != offset; i = h[i].next) {
    }
    if (i == kNone) return FreeOutcome::NotFound;
  }
  // Putting a free block into the size list twice would make the list a loop.
  if (!InUse(h[i])) return FreeOutcome::AlreadyFree;
  uint32_t size = SizeOf(p, i);
  h[i].offset = offset;
  uint32_t start = i;
  uint32_t merged = 0;
  uint32_t before = h[i].prev;
  if (before != kNone && !InUse(h[before])) {
    SizeRemove(p, before);
    ReleaseHeader(p, i);
    start = before;
    ++merged;
  }
  uint32_t after = h[start].next;
  if (after != kNone && !InUse(h[after])) {
    SizeRemove(p, after);
    ReleaseHeader(p, after);
    ++merged;
  }
  SizeInsert(p, start, SizeOf(p, start));
  p->freeBlocks = p->freeBlocks + 1 - merged;
  p->freeBytes += size;
  return outcome;
}

MemPool* FindPoolLocked(const uint8_t* block) {
  for (MemPool* p : g_slots.pools)
    if (p && block >= p->data && block < p->data + p->dataSize) return p;
  return nullptr;
}

// The owed fill of the data area past the mark.
void FillRestLocked(MemPool* p) {
  memset(p->data + p->filled, 0xCF, p->dataSize - p->filled);
  p->filled = p->dataSize;
}

void ResetLocked(MemPool* p) {
  memset(p->data, 0xCF, p->filled);
  BlockHeader* h = p->headers;
  h[0] = BlockHeader{0, kNone, kNone, kNone, kNone};
  for (uint32_t i = 1; i < p->headerCount; ++i)
    h[i] = BlockHeader{0, static_cast<uint16_t>(i + 1 < p->headerCount ? i + 1 : kNone), kNone, kNone, kNone};
  p->unusedHead = p->headerCount > 1 ? 1 : kNone;
  p->firstHeader = 0;
  p->freeBytes = p->largestFree = p->lowestFree = p->dataSize;
  p->freeBlocks = 1;
  p->headersInUse = 1;
  p->maxHeadersInUse = std::max(p->maxHeadersInUse, 1u);
  std::fill(std::begin(p->hashHeads), std::end(p->hashHeads), kNone);
  std::fill(std::begin(p->classHeads), std::end(p->classHeads), kNone);
  std::fill(std::begin(p->classTails), std::end(p->classTails), 0);
  p->classMask = 0;
  HashInsert(p, 0);
  p->sizeHead = kNone;
  SizeInsert(p, 0, p->dataSize);
}

struct SystemHead {
  uint32_t size;      // the requested size
  int32_t distance;   // back to the start of the system allocation: -8, or -12 when it was 4-aligned
};

inline uint32_t SystemSlotOf(const void* block, uint32_t capacity) {
  auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) >> 3;
  return static_cast<uint32_t>((v * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

// Under the pool lock. The slot holding block, or the capacity when it is not listed.
uint32_t SystemFindLocked(const void* block) {
  const SystemBlockSet& t = g_systemSet;
  if (!t.slots || !block) return t.capacity;
  for (uint32_t i = SystemSlotOf(block, t.capacity), n = 0; n < t.capacity; i = (i + 1) & (t.capacity - 1), ++n) {
    if (!t.slots[i]) break;
    if (t.slots[i] == block) return i;
  }
  return t.capacity;
}

void SystemInsertRaw(SystemBlockSet& t, void* block) {
  uint32_t i = SystemSlotOf(block, t.capacity);
  while (t.slots[i] && t.slots[i] != kSystemTombstone) i = (i + 1) & (t.capacity - 1);
  if (!t.slots[i]) ++t.used;
  t.slots[i] = block;
}

// Under the pool lock; keeps the set at most three quarters full, tombstones included.
void SystemInsertLocked(void* block) {
  SystemBlockSet& t = g_systemSet;
  if (!t.slots || (t.used + 1) * 4 > t.capacity * 3) {
    uint32_t live = 0;
    for (uint32_t i = 0; i < t.capacity; ++i) live += t.slots[i] && t.slots[i] != kSystemTombstone;
    uint32_t capacity = t.capacity ? t.capacity : kSystemTableSize;
    while ((live + 1) * 2 > capacity) capacity *= 2;
    SystemBlockSet grown{static_cast<void**>(tvMem_SysAlloc(sizeof(void*) * capacity)), capacity, 0};
    for (uint32_t i = 0; i < t.capacity; ++i)
      if (t.slots[i] && t.slots[i] != kSystemTombstone) SystemInsertRaw(grown, t.slots[i]);
    free(t.slots);
    t = grown;
  }
  SystemInsertRaw(t, block);
}

SystemHead ReadSystemHead(const void* block) {
  SystemHead head;
  memcpy(&head.size, static_cast<const uint8_t*>(block) - 8, 4);
  memcpy(&head.distance, static_cast<const uint8_t*>(block) - 4, 4);
  return head;
}

void* SysAllocUnfilled(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) {
    tvLog_Printf("System allocation of %zu bytes failed", size);
    exit(999);
  }
  return p;
}

void* AllocSystemBlock(uint32_t size, bool fill = true) {
  auto* base = static_cast<uint8_t*>(fill ? tvMem_SysAlloc(size_t{size} + 12) : SysAllocUnfilled(size_t{size} + 12));
  uint8_t* block = base + 8;
  if (reinterpret_cast<uintptr_t>(block) & 7u) block = base + 12;
  SystemHead head{size, static_cast<int32_t>(base - block)};
  memcpy(block - 8, &head.size, 4);
  memcpy(block - 4, &head.distance, 4);
  LockGuard guard(PoolLock());
  SystemInsertLocked(block);
  ++g_slots.systemBlocks;
  g_slots.systemBytes += size;
  return block;
}

// A pointer that is neither a pool block nor a listed system block (never allocated
// here, or freed already) is logged and left alone.
void FreeSystemBlock(uint8_t* block) {
  SystemHead head{};
  bool listed;
  {
    LockGuard guard(PoolLock());
    uint32_t i = SystemFindLocked(block);
    listed = i < g_systemSet.capacity;
    if (listed) {
      head = ReadSystemHead(block);
      g_systemSet.slots[i] = kSystemTombstone;
      --g_slots.systemBlocks;
      g_slots.systemBytes -= head.size;
    }
  }
  if (!listed) {
    tvLog_Printf("Cant free %p: not a live pool or system block", static_cast<void*>(block));
    return;
  }
  free(block + head.distance);
}

void LogPoolFailure(const char* name, uint32_t size, uint32_t freeBytes, uint32_t largest, uint32_t inUse,
                    uint32_t count) {
  // The name is data: it goes through "%s", never as a format.
  tvLog_Printf("%s", name);
  tvLog_Printf("Pool %s scr=%d Ask =%d free=%d larg=%d usedhdrs %d/%d", name,
               static_cast<int>(tvThread_Current()->scratchCount.load(std::memory_order_relaxed)),
               static_cast<int>(size), static_cast<int>(freeBytes), static_cast<int>(largest),
               static_cast<int>(inUse), static_cast<int>(count));
}

// Null when the pool cannot serve size (already rounded); logs nothing.
void* TryPool(MemPool* p, uint32_t size, bool fill = true) {
  uint8_t* block;
  {
    LockGuard guard(PoolLock());
    block = PoolAllocLocked(p, size);
  }
  // Zeroing outside the lock: the block is the caller's from here on.
  if (block && fill) memset(block, 0, size);
  return block;
}

// Puts fresh into the tracked slot of old (so that a handle names the list across its
// reallocations), or into the first free slot when old is not listed.
void TrackReplace(void* old, void* fresh) {
  bool listed = false;
  {
    LockGuard guard(PoolLock());
    MemContext& c = g_context;
    if (old)
      for (void*& slot : c.tracked)
        if (slot == old) {
          slot = listed ? nullptr : fresh;
          if (listed) --c.count;
          listed = true;
        }
    if (!listed)
      for (void*& slot : c.tracked)
        if (!slot) {
          slot = fresh;
          ++c.count;
          c.highest = std::max(c.highest, c.count);
          listed = true;
          break;
        }
  }
  if (!listed) tvLog_Printf("Tracked block list full, block not tracked");
}

void* Reallocate(MemPool* pool, void* block, uint32_t size, bool track) {
  void* fresh = tvMem_Alloc(pool, size);
  if (!fresh) return nullptr;  // the caller keeps the old block
  if (block) memcpy(fresh, block, std::min(tvMem_BlockSize(block), size));
  // The list is updated before the old block is freed, so another thread cannot be
  // given the old address while it is still listed.
  if (track) TrackReplace(block, fresh);
  tvMem_Free(block);
  return fresh;
}

}  // namespace

void* tvMem_SysAlloc(size_t size) {
  void* p = calloc(1, size ? size : 1);
  if (!p) {
    tvLog_Printf("System allocation of %zu bytes failed", size);
    exit(999);
  }
  return p;
}

void tvMem_Init() {
  uint32_t headers = tvSettings.mainPoolHeaders;
  if (headers > kMaxHeaders) {
    tvLog_Printf("Too many headers defined for 16-bit mode");
    headers = kMaxHeaders;
  }
  {
    LockGuard guard(PoolLock());
    if (g_slots.main) return;
    if (!g_systemSet.slots) {
      g_systemSet.slots = static_cast<void**>(tvMem_SysAlloc(sizeof(void*) * kSystemTableSize));
      g_systemSet.capacity = kSystemTableSize;
    }
  }
  g_slots.main.store(tvMem_CreatePool(headers, tvSettings.mainPoolSize, PoolMode::ScratchAware, "Main pool"));
}

MemPool* tvMem_CreatePool(uint32_t headers, uint32_t size, PoolMode mode, const char* name) {
  if (!name) name = "";
  // Header 0 describes the first free block, so a pool without headers cannot exist.
  if (headers == 0) {
    tvLog_Printf("No headers in mempool %s", name);
    return nullptr;
  }
  if (headers > kMaxHeaders) {
    tvLog_Printf("Too many headers defined for 16-bit mode");
    return nullptr;
  }
  uint64_t start = DataStart(headers);
  if (size < start) {
    tvLog_Printf("pool not big enough %d < %d", static_cast<int>(size), static_cast<int>(start));
    return nullptr;
  }
  size_t bytes = size;
  auto* base = static_cast<uint8_t*>(tvSys_SysAlloc(&bytes));
  if (!base) {
    tvLog_Printf("Cant allocate initial pool");
    return nullptr;
  }
  auto* pool = reinterpret_cast<MemPool*>(base);
  memset(pool, 0, sizeof(MemPool));
  pool->headers = reinterpret_cast<BlockHeader*>(base + sizeof(MemPool));
  pool->data = base + start;
  snprintf(pool->name, sizeof pool->name, "%s", name);
  pool->mode = mode;
  pool->guardSize = 0;
  pool->totalSize = static_cast<int32_t>(size);
  pool->dataSize = static_cast<uint32_t>(size - start);
  pool->headerCount = headers;
  ResetLocked(pool);  // not yet visible to other threads
  bool registered = false;
  {
    LockGuard guard(PoolLock());
    for (MemPool*& slot : g_slots.pools)
      if (!slot) {
        slot = pool;
        registered = true;
        g_slots.poolBytes += size;
        break;
      }
  }
  if (!registered) {
    // Unregistered, its blocks would be taken for system blocks when freed.
    tvLog_Printf("No pool slots left");
    free(base);
    return nullptr;
  }
  return pool;
}

void tvMem_ResetPool(MemPool* pool) {
  if (!pool) return;
  LockGuard guard(PoolLock());
  ResetLocked(pool);
}

void tvMem_DestroyPool(MemPool* pool) {
  if (!pool) return;
  bool found = false;
  {
    LockGuard guard(PoolLock());
    for (MemPool*& slot : g_slots.pools)
      if (slot == pool) {
        slot = nullptr;
        g_slots.poolBytes -= pool->totalSize;
        found = true;
      }
    if (g_slots.main.load() == pool) g_slots.main.store(nullptr);
  }
  // The record starts the pool's allocation.
  if (found) free(pool);
}

MemPool* tvMem_MainPool() { return g_slots.main.load(); }

namespace {
// Adds an entry once (again is a no-op); the registry has kPoolSlots places.
void AddShutdownEntry(ShutdownEntry entry) {
  LockGuard guard(PoolLock());
  for (const ShutdownEntry& e : g_shutdownEntries)
    if (e.cache == entry.cache && e.hook == entry.hook) return;
  for (ShutdownEntry& e : g_shutdownEntries)
    if (!e.cache && !e.hook) {
      e = entry;
      return;
    }
  tvLog_Printf("No memory shutdown slots left");
}
}  // namespace

void tvMem_AddShutdownHook(void (*hook)()) {
  if (hook) AddShutdownEntry({nullptr, hook});
}

void tvMem_ForgetOnShutdown(MemPool** cache) {
  if (cache) AddShutdownEntry({cache, nullptr});
}

void tvMem_Shutdown() {
  std::vector<void*> release;
  std::vector<void (*)()> hooks;
  {
    LockGuard guard(PoolLock());
    for (MemPool*& slot : g_slots.pools) {
      if (slot) release.push_back(slot);  // the record starts the pool's allocation
      slot = nullptr;
    }
    for (uint32_t i = 0; i < g_systemSet.capacity; ++i) {
      void* block = g_systemSet.slots[i];
      if (block && block != kSystemTombstone) {
        int32_t distance;
        memcpy(&distance, static_cast<uint8_t*>(block) - 4, 4);
        release.push_back(static_cast<uint8_t*>(block) + distance);
      }
    }
    free(g_systemSet.slots);
    g_systemSet = SystemBlockSet{};
    g_slots.main.store(nullptr);
    for (const ShutdownEntry& e : g_shutdownEntries) {
      if (e.cache) *e.cache = nullptr;
      if (e.hook) hooks.push_back(e.hook);
    }
    g_nullPoolSaid.store(false);
    g_slots.systemBlocks = 0;
    g_slots.poolBytes = g_slots.systemBytes = 0;
    g_context = MemContext{};
  }
  for (void* p : release) free(p);
  for (void (*hook)() : hooks) hook();
}

namespace {

void* MemAllocate(MemPool* pool, uint32_t size, bool fill) {
  if (size > kLargestRequest) {
    tvLog_Printf("%s", pool ? pool->name : "no pool");
    tvLog_Printf("Request of %u bytes is too large", size);
    return nullptr;
  }
  size = size == 0 ? 8 : AlignUp8(size);
  if (!pool) {
    // Before the main pool a system block is the plan; after it, a subsystem whose own
    // pool failed to be made is falling back, which should be seen.
    if (g_slots.main.load() && !g_nullPoolSaid.exchange(true))
      tvLog_Printf("Allocation of %u bytes without a pool: a system block", size);
    return AllocSystemBlock(size, fill);
  }
  if (pool->mode == PoolMode::ScratchAware) {
    // A system block never fails: the process ends instead.
    if (tvThread_Current()->scratchCount.load(std::memory_order_relaxed) > 0) return AllocSystemBlock(size, fill);
    if (void* block = TryPool(pool, size, fill)) return block;
    return AllocSystemBlock(size, fill);
  }
  if (void* block = TryPool(pool, size, fill)) return block;
  uint32_t freeBytes, largest, inUse, count;
  {
    LockGuard guard(PoolLock());
    freeBytes = pool->freeBytes;
    largest = pool->largestFree;
    inUse = pool->headersInUse;
    count = pool->headerCount;
  }
  LogPoolFailure(pool->name, size, freeBytes, largest, inUse, count);
  return nullptr;
}

}  // namespace

void* tvMem_Alloc(MemPool* pool, uint32_t size) { return MemAllocate(pool, size, true); }
void* tvMem_AllocUnfilled(MemPool* pool, uint32_t size) { return MemAllocate(pool, size, false); }

void tvMem_Free(void* block) {
  if (!block) return;
  auto* p = static_cast<uint8_t*>(block);
  MemPool* pool;
  FreeOutcome outcome = FreeOutcome::Freed;
  {
    LockGuard guard(PoolLock());
    pool = FindPoolLocked(p);
    if (pool) outcome = PoolFreeLocked(pool, static_cast<uint32_t>(p - pool->data));
  }
  if (!pool) {
    FreeSystemBlock(p);
    return;
  }
  switch (outcome) {
    case FreeOutcome::Freed:
      break;
    case FreeOutcome::FoundByWalk:
      tvLog_Printf("Cant find pointer in hash list");
      break;
    case FreeOutcome::NotFound:
      tvLog_Printf("Cant find pointer in hash list");
      tvLog_Printf("Trying to free bad index number, Cannot find block pointer");
      break;
    case FreeOutcome::AlreadyFree:
      tvLog_Printf("Trying to free a block that is already free in pool %s", pool->name);
      break;
  }
}

uint32_t tvMem_BlockSize(const void* block) {
  if (!block) return 0;
  auto* p = static_cast<const uint8_t*>(block);
  {
    LockGuard guard(PoolLock());
    if (MemPool* pool = FindPoolLocked(p)) {
      uint32_t i = HashFind(pool, static_cast<uint32_t>(p - pool->data));
      return i != kNone && InUse(pool->headers[i]) ? SizeOf(pool, i) : 0;
    }
    if (SystemFindLocked(block) < g_systemSet.capacity) return ReadSystemHead(block).size;
  }
  return 0;
}

void* tvMem_Realloc(MemPool* pool, void* block, uint32_t size) { return Reallocate(pool, block, size, false); }

void* tvMem_ReallocTracked(MemPool* pool, void* block, uint32_t size) {
  return Reallocate(pool, block, size, pool == tvMem_MainPool());
}

uint32_t tvMem_TrackedHandle(const void* block) {
  if (!block) return 0;
  LockGuard guard(PoolLock());
  for (int i = 0; i < kTrackedSlots; ++i)
    if (g_context.tracked[i] == block) return static_cast<uint32_t>(i + 1);
  return 0;
}

void* tvMem_TrackedBlock(uint32_t handle) {
  if (handle == 0 || handle > static_cast<uint32_t>(kTrackedSlots)) return nullptr;
  LockGuard guard(PoolLock());
  return g_context.tracked[handle - 1];
}

uint32_t tvMem_ReallocTrackedHandle(uint32_t handle, uint32_t size) {
  void* old = tvMem_TrackedBlock(handle);
  if (handle != 0 && !old) return 0;  // a handle that names no block is not a list to grow
  void* fresh = tvMem_ReallocTracked(tvMem_MainPool(), old, size);
  if (!fresh) return 0;
  uint32_t freshHandle = tvMem_TrackedHandle(fresh);
  // Only a new list can miss a slot (a listed one takes its old slot): nothing holds it.
  if (freshHandle == 0) tvMem_Free(fresh);
  return freshHandle;
}

void tvMem_FreeTracked() {
  void* blocks[kTrackedSlots];
  {
    LockGuard guard(PoolLock());
    for (int i = 0; i < kTrackedSlots; ++i) {
      blocks[i] = g_context.tracked[i];
      if (blocks[i]) {
        g_context.tracked[i] = nullptr;
        --g_context.count;
      }
    }
  }
  // Freed outside the lock: tvMem_Free takes it itself.
  for (void* block : blocks) tvMem_Free(block);
}

void tvMem_BeginScratch() { tvThread_Current()->scratchCount.fetch_add(1, std::memory_order_relaxed); }

void tvMem_EndScratch() {
  if (tvThread_Current()->scratchCount.fetch_sub(1, std::memory_order_relaxed) <= 0)
    tvLog_Printf("Scratch Count < 0");
}

void* tvMem_AllocTemp(uint32_t size) {
  MemScratch scratch;
  return tvMem_Alloc(tvMem_MainPool(), size);
}

MemPoolStats tvMem_PoolStats(const MemPool* pool) {
  MemPoolStats s;
  if (!pool) return s;
  LockGuard guard(PoolLock());
  // The data area is shown: it must read as the fill says.
  FillRestLocked(const_cast<MemPool*>(pool));
  s.name = pool->name;
  s.data = pool->data;
  s.dataSize = pool->dataSize;
  s.totalSize = pool->totalSize;
  s.headerCount = pool->headerCount;
  s.freeBytes = pool->freeBytes;
  s.largestFree = pool->largestFree;
  s.freeBlocks = pool->freeBlocks;
  s.headersInUse = pool->headersInUse;
  s.maxHeadersInUse = pool->maxHeadersInUse;
  s.lowestFree = pool->lowestFree;
  s.mode = pool->mode;
  return s;
}

bool tvMem_PoolHolds(const MemPool* pool, const void* block) {
  if (!pool) return false;
  auto* b = static_cast<const uint8_t*>(block);
  return b >= pool->data && b < pool->data + pool->dataSize;
}

const char* tvMem_CheckPool(const MemPool* p) {
  if (!p) return "null pool";
  LockGuard guard(PoolLock());
  const BlockHeader* h = p->headers;
  const uint32_t n = p->headerCount;
  uint32_t blocks = 0, freeBlocks = 0, freeBytes = 0, total = 0, expected = 0;
  bool lastFree = false;
  for (uint32_t i = p->firstHeader, prev = kNone; i != kNone; prev = i, i = h[i].next) {
    if (i >= n || ++blocks > n) return "address order leaves the header array or loops";
    if (h[i].prev != prev) return "address order links disagree";
    if (Off(h[i]) != expected || Off(h[i]) % 8 != 0) return "blocks do not tile the data area";
    uint32_t size = SizeOf(p, i);
    if (h[i].next != kNone && Off(h[h[i].next]) <= Off(h[i])) return "offsets do not increase";
    expected += size;
    total += size;
    if (!InUse(h[i])) {
      if (lastFree) return "two free blocks side by side";
      ++freeBlocks;
      freeBytes += size;
    }
    lastFree = !InUse(h[i]);
    if (HashFind(p, Off(h[i])) != i) return "a block is missing from its hash bucket";
  }
  if (total != p->dataSize) return "blocks do not cover the data area";
  if (blocks != p->headersInUse) return "headers in use disagree with the blocks";
  if (freeBlocks != p->freeBlocks) return "free-block count disagrees";
  if (freeBytes != p->freeBytes) return "free bytes disagree";
  uint32_t hashed = 0;
  for (uint16_t head : p->hashHeads)
    for (uint32_t i = head; i != kNone; i = h[i].hashNext)
      if (i >= n || ++hashed > blocks) return "hash holds headers that describe no block";
  if (hashed != blocks) return "hash and blocks disagree";
  uint32_t listed = 0, last = 0;
  for (uint32_t i = p->sizeHead; i != kNone; i = h[i].sizeNext) {
    if (i >= n || ++listed > freeBlocks) return "size list holds more than the free blocks";
    if (InUse(h[i])) return "a block in use is in the size list";
    if (SizeOf(p, i) < last) return "size list out of order";
    last = SizeOf(p, i);
  }
  if (listed != freeBlocks) return "size list misses free blocks";
  for (int c = 0, seen = 0; c < kClasses; ++c) {
    uint32_t first = kNone, lastInClass = kNone;
    for (uint32_t i = p->sizeHead; i != kNone; i = h[i].sizeNext)
      if (Class(SizeOf(p, i)) == c) {
        if (first == kNone) first = i;
        lastInClass = i;
        ++seen;
      }
    if (p->classHeads[c] != first) return "size class index has a wrong first block";
    if (((p->classMask >> c) & 1u) != (first != kNone)) return "size class mask disagrees";
    if (first != kNone && static_cast<uint32_t>(p->classTails[c]) != lastInClass)
      return "size class index has a wrong last block";
    if (c == kClasses - 1 && static_cast<uint32_t>(seen) != freeBlocks) return "size classes miss free blocks";
  }
  if (last != p->largestFree) return "largest free block disagrees with the size list";
  uint32_t unused = 0;
  for (uint32_t i = p->unusedHead; i != kNone; i = h[i].next)
    if (i >= n || ++unused > n) return "unused list leaves the header array or loops";
  if (unused + blocks != n) return "unused and used headers do not add up";
  if (p->maxHeadersInUse < p->headersInUse) return "highest headers in use is below the count";
  if (p->lowestFree > p->freeBytes) return "lowest free bytes is above the free bytes";
  return nullptr;
}

MemTotals tvMem_Totals() {
  MemTotals t;
  LockGuard guard(PoolLock());
  for (MemPool* p : g_slots.pools) t.pools += p != nullptr;
  t.poolBytes = g_slots.poolBytes;
  t.systemBlocks = g_slots.systemBlocks;
  t.systemBytes = g_slots.systemBytes;
  t.trackedBlocks = g_context.count;
  t.trackedHighest = g_context.highest;
  return t;
}
