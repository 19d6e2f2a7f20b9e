/*
 * Enlarges a tracked list block when it is too small and updates the caller's handle after
 * success.
 */
#include "engine/trackedlist.h"

#include "engine/log.h"

void* GrowListBytes(uint32_t* handle, int32_t rows, uint32_t rowBytes, const char* what) {
  if (rows < 1) rows = 1;
  void* block = tvMem_TrackedBlock(*handle);
  uint64_t bytes = uint64_t{rowBytes} * static_cast<uint64_t>(rows);
  if (block && tvMem_BlockSize(block) >= bytes) return block;
  // Sizes above 2^31 - 1 bytes are refused before the 32-bit cast could cut them.
  uint32_t grown = bytes <= 0x7FFFFFFFu ? tvMem_ReallocTrackedHandle(*handle, static_cast<uint32_t>(bytes)) : 0;
  if (grown == 0) {
    tvLog_Printf("error - no memory for %d rows of the %s list", rows, what);
    return nullptr;
  }
  *handle = grown;
  return tvMem_TrackedBlock(grown);
}
