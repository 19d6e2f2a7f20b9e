#pragma once
#include <cstddef>
#include <cstdint>

// Named memory pools, each one system allocation carved into blocks by 12-byte
// headers, plus zero-filled system blocks for scratch sections. Every pool
// operation runs under the one pool lock, so pools may be used from any thread.

struct MemPool;

enum class PoolMode : int32_t { ScratchAware = 0, PoolOnly = 1 };

// Zero-filled system allocation; the process ends with exit code 999 when it fails.
void* tvMem_SysAlloc(size_t size);
// Creates the system-block table, the "Main pool" (engine settings give its size and
// header count) and the pool lock.
void tvMem_Init();
// Null (with a log line) when the system cannot supply the pool, when size cannot hold
// the record and the headers, when headers is 0 or above 65,535, or when the 16 registry
// slots are taken.
MemPool* tvMem_CreatePool(uint32_t headers, uint32_t size, PoolMode mode, const char* name);
// Every block of the pool is gone at once; the data area reads 0xCF until allocated.
void tvMem_ResetPool(MemPool* pool);
// Unregisters the pool and returns it to the system with every block in it; null is ignored.
void tvMem_DestroyPool(MemPool* pool);
MemPool* tvMem_MainPool();
// Returns every pool and every live system block to the system and forgets them, the
// main pool included; tvMem_Init starts afresh. For an engine shutdown (and tests):
// nothing may still hold a pool or a block, except the caches named below.
void tvMem_Shutdown();
// What the shutdown tells a higher layer that kept something of the pools (16 entries in
// all; adding one again is a no-op): a kept pool pointer it sets to null, so that its
// owner makes the pool afresh instead of using freed memory, or a function it runs after
// the pools are gone (the model pool and its node table).
void tvMem_ForgetOnShutdown(MemPool** cache);
void tvMem_AddShutdownHook(void (*hook)());

// Zero-filled block of at least size bytes (rounded up to 8, 0 gives 8); null with two
// log lines on failure. A null pool (no main pool yet) gives a system block; once a main
// pool exists the first such request logs one line.
void* tvMem_Alloc(MemPool* pool, uint32_t size);
// As tvMem_Alloc without the zero-fill, for a block whose every byte the caller writes
// before reading it (a parse's output): large blocks are then not filled twice.
void* tvMem_AllocUnfilled(MemPool* pool, uint32_t size);
// Pool blocks go back to their pool, anything else is taken for a system block.
void tvMem_Free(void* block);
uint32_t tvMem_BlockSize(const void* block);
// A failed reallocation keeps the old block and returns null.
void* tvMem_Realloc(MemPool* pool, void* block, uint32_t size);
// As tvMem_Realloc, and keeps the main pool's tracked-block list (freed by the global reset).
void* tvMem_ReallocTracked(MemPool* pool, void* block, uint32_t size);
void tvMem_FreeTracked();
// Tracked blocks by 32-bit handle, for records whose 32-bit words name a list: the handle
// (0 none) stays the same across reallocations and names nothing after the global reset.
uint32_t tvMem_TrackedHandle(const void* block);
void* tvMem_TrackedBlock(uint32_t handle);
// Reallocates the main-pool block of handle (0: a new one) to size bytes, the new bytes
// zeroed; its handle (the same for a listed block), or 0 with the old block kept.
uint32_t tvMem_ReallocTrackedHandle(uint32_t handle, uint32_t size);

// Scratch sections are per calling thread: inside one, main-pool allocations of that
// thread are system blocks, so large temporary work does not fragment the pool.
void tvMem_BeginScratch();
void tvMem_EndScratch();
// A system block of size bytes (a main-pool allocation inside its own scratch section).
void* tvMem_AllocTemp(uint32_t size);

// RAII scratch section.
struct MemScratch {
  MemScratch() { tvMem_BeginScratch(); }
  ~MemScratch() { tvMem_EndScratch(); }
  MemScratch(const MemScratch&) = delete;
  MemScratch& operator=(const MemScratch&) = delete;
};

// A consistent snapshot of a pool's accounting (taken under the pool lock).
struct MemPoolStats {
  const char* name = nullptr;
  const uint8_t* data = nullptr;  // start of the data area
  uint32_t dataSize = 0;
  int32_t totalSize = 0;
  uint32_t headerCount = 0;
  uint32_t freeBytes = 0;
  uint32_t largestFree = 0;
  uint32_t freeBlocks = 0;
  uint32_t headersInUse = 0;
  uint32_t maxHeadersInUse = 0;
  uint32_t lowestFree = 0;
  PoolMode mode = PoolMode::PoolOnly;
};
MemPoolStats tvMem_PoolStats(const MemPool* pool);
// Whether block lies in the pool's data area. Unlike the stats it shows no data, so the
// owed fill stays owed (null pool: false).
bool tvMem_PoolHolds(const MemPool* pool, const void* block);

// Walks a pool's address order, size list, hash and unused list under the pool lock;
// null when they agree with each other and with the counts, else what is wrong.
const char* tvMem_CheckPool(const MemPool* pool);

// Registry-wide counts (taken under the pool lock).
struct MemTotals {
  int32_t pools = 0;           // registered pools
  int64_t poolBytes = 0;       // system bytes held by pools
  int32_t systemBlocks = 0;    // live system blocks
  int64_t systemBytes = 0;     // their requested sizes
  int32_t trackedBlocks = 0;   // tracked main-pool blocks
  int32_t trackedHighest = 0;  // highest tracked count so far
};
MemTotals tvMem_Totals();
