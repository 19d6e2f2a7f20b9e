/*
 * Resizes numbered entry arrays whose free entries are chained by index, so growth has to thread
 * the new entries onto that chain; the chain holds indexes because a resize may move the array.
 */
#include "gui/pool.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "gui/check.h"

EntryPool tvEntryPools[kEntryPools] = {};

void tvPool_Resize(int32_t pool, int32_t count) {
  if (pool < 0 || pool >= kEntryPools) {
    tvCheck_Raise(RuntimeError::PoolNumber);
    return;
  }
  EntryPool& p = tvEntryPools[pool];
  if (count == 0) {
    if (p.entries) tvMem_Free(p.entries);
    p = EntryPool{0, nullptr, 0, 0, 0};
    return;
  }
  if (count < p.count) {
    tvCheck_Raise(RuntimeError::PoolShrink);
    return;
  }
  // A freed pool has head 0, which is a valid index, so the head must become -1 before a new entry
  // links to it.
  if (!p.entries) p = EntryPool{0, nullptr, -1, -1, -1};
  // The array's byte size must fit the pool's 32-bit block sizes.
  if (static_cast<uint64_t>(count) * sizeof(PoolEntry) > UINT32_MAX) {
    tvLog_Printf("tvPool_Resize: %d entries refused", static_cast<int>(count));
    return;
  }
  auto* grown = static_cast<PoolEntry*>(
      tvMem_Realloc(tvMem_MainPool(), p.entries, static_cast<uint32_t>(count * sizeof(PoolEntry))));
  if (!grown) return;  // the old array stays as it was
  int32_t old = p.count;
  for (int32_t i = old; i < count; ++i) grown[i] = PoolEntry{0, -1, i + 1, 0};
  if (count > old) {
    // Growing from 4 to 6 with head 2 gives the chain 4, 5, 2 and head 4.
    grown[count - 1].nextFree = p.freeHead;
    p.freeHead = old;
  }
  p.entries = grown;
  p.count = count;
}

void tvPool_FreeAll() {
  for (int32_t pool = 0; pool < kEntryPools - 1; ++pool) tvPool_Resize(pool, 0);
}
