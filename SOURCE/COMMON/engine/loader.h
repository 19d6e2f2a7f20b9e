#pragma once
#include <atomic>
#include <cstdint>

struct LockHandle;
struct ThreadRecord;

// The background texture loader's record (its work is the renderer's, render/loader.h):
// kept in the kernel beside the file table's hashes so that the built-ins that allow
// preloading and the renderer's uploads share it without reaching up.

enum : int32_t {
  kLoaderIdle = 0,
  kLoaderPreloading = 1,
  kLoaderFlushing = 2,
  kLoaderFinished = 3,
};

constexpr int32_t kLoaderThreads = 4;
constexpr int32_t kLoaderMaxRequests = 2048;

// The loader's record. Counters, the request list and the slots' loader bytes change only
// under the lock; the flags are atomic because other threads read them without it.
struct LoaderRecord {
  LockHandle* lock;
  std::atomic<float> enable{0};   // 0: the game does not allow preloading
  std::atomic<float> preload{0};  // the preload setting; 0 = off
  std::atomic<int32_t> state{kLoaderIdle};
  int32_t pending;                // requests not yet served
  int32_t loaded;
  uint64_t memoryInUse;           // bytes of decoded pixels held
  std::atomic<int32_t> stop{0};
  std::atomic<uint32_t> busyMask{0};  // bit n while worker n decodes
  uint64_t totalBytes;
  std::atomic<int32_t> refresh{0};    // a slot's pixels changed; read by the renderer
  ThreadRecord* threads[kLoaderThreads];
  std::atomic<int32_t> started[kLoaderThreads];
  uint16_t requests[kLoaderMaxRequests];
  int32_t requestCount;
};
extern LoaderRecord tvLoader;

// The file table's hash: h = h * 7 XOR b for each byte taken as signed (32-bit).
uint32_t tvHash_Name(const char* text);
// Bucket of a file-table hash: (h ^ h>>7 ^ h>>14 ^ h>>21) & 255.
uint32_t tvHash_Byte(uint32_t h);
// The name indexes' hash over ASCII-lower-cased bytes.
uint32_t tvHash_NameNoCase(const char* text);
