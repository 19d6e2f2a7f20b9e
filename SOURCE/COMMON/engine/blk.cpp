/*
 * Keeps live blocks in a fixed table searched linearly, with a count and byte total updated
 * alongside the entries. Allocation claims the first free entry. Entries never move, so a handle
 * lasts until its block is freed.
 */
#include "engine/blk.h"

#include "engine/mem.h"
#include "engine/check.h"

MemBlockTable tvBlkTable = {};

void* tvBlk_Alloc(uint32_t size) {
  if (size > kBlkMaxBytes) {
    tvCheck_Raise(RuntimeError::BlockTooLarge);
    return nullptr;
  }
  MemBlockEntry* free = nullptr;
  for (MemBlockEntry& e : tvBlkTable.entries)
    if (!e.block) {
      free = &e;
      break;
    }
  if (!free) {
    tvCheck_Raise(RuntimeError::BlockSlotsFull);
    return nullptr;
  }
  // Allocated before the entry is written, so a full pool leaves the table unchanged.
  void* block = tvMem_Alloc(tvMem_MainPool(), size);
  if (!block) return nullptr;
  *free = MemBlockEntry{block, size};
  ++tvBlkTable.count;
  tvBlkTable.totalBytes += size;
  return block;
}

void tvBlk_Free(void* block) {
  for (MemBlockEntry& e : tvBlkTable.entries) {
    // Free entries hold null too, so a null argument must not match one.
    if (!block || e.block != block) continue;
    tvBlkTable.totalBytes -= e.size;
    --tvBlkTable.count;
    e = MemBlockEntry{nullptr, 0};
    tvMem_Free(block);
    return;
  }
  tvCheck_Raise(RuntimeError::NotABlock);
}

void tvBlk_FreeAll() {
  for (MemBlockEntry& e : tvBlkTable.entries) {
    if (e.block) tvMem_Free(e.block);
    e = MemBlockEntry{nullptr, 0};
  }
  tvBlkTable.count = 0;
  tvBlkTable.totalBytes = 0;
}

uint32_t tvBlk_Handle(const void* block) {
  if (!block) return 0;
  for (int32_t i = 0; i < kBlkSlots; ++i)
    if (tvBlkTable.entries[i].block == block) return static_cast<uint32_t>(i + 1);
  return 0;
}

void* tvBlk_OfHandle(uint32_t handle) {
  // Handle 1 is entry 0; 1024 is entry 1023.
  return handle >= 1 && handle <= static_cast<uint32_t>(kBlkSlots) ? tvBlkTable.entries[handle - 1].block : nullptr;
}
