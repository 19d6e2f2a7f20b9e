#pragma once
#include <cstdint>

#include "engine/mem.h"

// Lists of rows kept by a 32-bit tracked-block handle (a state block's word holds the
// handle, never a pointer): the global reset frees the blocks and zeroes the words together.

template <class T>
T* ListRows(uint32_t handle) {
  return static_cast<T*>(tvMem_TrackedBlock(handle));
}
template <class T>
T* ListRows(int32_t handleWord) {
  return ListRows<T>(static_cast<uint32_t>(handleWord));
}
// The rows the list's block holds; 0 without a block.
template <class T>
int32_t ListCapacity(uint32_t handle) {
  const void* block = tvMem_TrackedBlock(handle);
  return block ? static_cast<int32_t>(tvMem_BlockSize(block) / sizeof(T)) : 0;
}
template <class T>
int32_t ListCapacity(int32_t handleWord) {
  return ListCapacity<T>(static_cast<uint32_t>(handleWord));
}
// Makes the list of *handle hold at least rows rows (at least one), new rows zeroed;
// the rows, or null (log line naming what, list unchanged) when there is no memory.
void* GrowListBytes(uint32_t* handle, int32_t rows, uint32_t rowBytes, const char* what);
template <class T>
T* GrowList(uint32_t* handle, int32_t rows, const char* what) {
  return static_cast<T*>(GrowListBytes(handle, rows, sizeof(T), what));
}
// The same for a list kept as a word of a state block (a handle stored in an int32).
template <class T>
T* GrowList(int32_t* handleWord, int32_t rows, const char* what) {
  uint32_t handle = static_cast<uint32_t>(*handleWord);
  T* rowsOut = GrowList<T>(&handle, rows, what);
  *handleWord = static_cast<int32_t>(handle);
  return rowsOut;
}
