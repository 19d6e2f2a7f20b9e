#pragma once
#include <cstdint>

#include "engine/loader.h"
#include "render/tex.h"

// Background texture loader: four worker threads decode the build's texture files into
// pixel memory ahead of time, within a memory budget; the renderer uploads the slots that
// are ready. The main thread starts preloading when the game allows it, polls it every
// frame and flushes it before the file table or the textures change.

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
// The renderer's busy flag: true while the texture loader has loads queued. Takes the lock.
bool RendererBusyFlag();
// Frees a slot's decoded pixels and clears its loader bytes. Takes the lock.
void tvLoader_Release(int32_t slot);
