#pragma once
#include <cstdint>

// Memory blocks that handlers allocate and free by built-in, tracked in one table so
// that a restart can free them all. Main thread only.

constexpr int32_t kBlkSlots = 1024;
constexpr uint32_t kBlkMaxBytes = 16777216;

struct MemBlockEntry {
  void* block;  // null: the entry is free
  uint32_t size;
};
struct MemBlockTable {
  MemBlockEntry entries[kBlkSlots];
  int32_t count;
  uint64_t totalBytes;
};
extern MemBlockTable tvBlkTable;

// A new zero-filled main-pool block; null with RuntimeError 75 above 16 MiB, 76 when
// every entry is taken, and null (nothing recorded) when the pool has no room.
void* tvBlk_Alloc(uint32_t size);
// RuntimeError 77 for a pointer that is not a live block (null included).
void tvBlk_Free(void* block);
void tvBlk_FreeAll();
// A live block's 32-bit handle (its table entry + 1), for state words that keep a block
// across frames; 0 for null or a pointer that is not a live block.
uint32_t tvBlk_Handle(const void* block);
// The block of a handle; null for 0, a handle outside the table or a free entry.
void* tvBlk_OfHandle(uint32_t handle);
