#pragma once
#include <cstdint>

// Seventeen small growable pools of 16-byte entries that handlers index by number.
// Main thread only.

constexpr int32_t kEntryPools = 17;

// {0, -1, next free index, 0} while free.
struct PoolEntry {
  int32_t value;
  int32_t owner;
  int32_t nextFree;
  int32_t spare;
};
static_assert(sizeof(PoolEntry) == 16, "an entry is 16 bytes");

struct EntryPool {
  int32_t count;
  PoolEntry* entries;  // null: no array (the three words below are then -1, or 0 after a free)
  int32_t word1;
  int32_t word2;
  int32_t freeHead;
};
extern EntryPool tvEntryPools[kEntryPools];

// Grows pool number pool to count entries (kept contents; the new ones first on the
// free list, in order); count 0 frees it. RuntimeError 99 for a pool number outside
// 0..16, 101 for a count below the current one.
void tvPool_Resize(int32_t pool, int32_t count);
// Frees pools 0 to 15 (pool 16 is kept).
void tvPool_FreeAll();
