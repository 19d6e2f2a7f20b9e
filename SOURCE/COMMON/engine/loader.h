#pragma once
#include <atomic>
#include <cstdint>

#include "render/tex.h"

struct LockHandle;
struct ThreadRecord;

// Background texture loader: four worker threads decode the build's texture files into
// pixel memory ahead of time, within a memory budget; the renderer uploads the slots that
// are ready. The main thread starts preloading when the game allows it, polls it every
// frame and flushes it before the file table or the textures change.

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

// The texture services a worker calls; tests put a fake in their place.
struct LoaderTexDoor {
  int32_t (*decode)(TextureTable* table, const uint8_t* bytes, uint32_t size, TexDecodeResult* out,
                    const char* name);
  int32_t (*prepareUpload)(TextureTable* table, const char* name, const uint8_t* pixels, uint32_t pixelCount,
                           uint32_t* convertedSize, uint8_t** converted);
  void (*afterDecode)(int32_t slot);
  // Run-length packs the converted pixels into the slot's block (tvImage_PackRle); null
  // keeps them plain.
  void (*packRle)(const uint32_t* pixels, int32_t count, uint8_t** block, uint32_t* size);
};
// Null restores the renderer's services. Only while the loader is flushed.
void tvLoader_SetTexDoor(const LoaderTexDoor* door);

// Creates the lock and starts the four workers (once).
void tvLoader_Start();
// Once per frame: starts, watches and ends preloading.
void tvLoader_Poll();
// Stops the workers, waits until none is decoding and drops every decoded pixel buffer.
void tvLoader_Flush();
// Forgets the request list (the restart does this after a flush).
void tvLoader_ClearRequests();
// Requests every slot whose file name begins with prefix (any case) and that is neither
// requested, in progress nor decoded. Takes the lock.
void tvLoader_RequestPrefix(const char* prefix);
// Frees a slot's decoded pixels and clears its loader bytes. Takes the lock.
void tvLoader_Release(int32_t slot);

// The file table's hash: h = h * 7 XOR b for each byte taken as signed (32-bit).
uint32_t tvHash_Name(const char* text);
// Bucket of a file-table hash: (h ^ h>>7 ^ h>>14 ^ h>>21) & 255.
uint32_t tvHash_Byte(uint32_t h);
// The name indexes' hash over ASCII-lower-cased bytes.
uint32_t tvHash_NameNoCase(const char* text);
