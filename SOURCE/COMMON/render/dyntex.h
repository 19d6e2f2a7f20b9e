#pragma once
#include <cstdint>

// Dynamic textures and render targets: ids 0x4000 + 0..127 of tvDynTextures. Pixels
// handed to any write are 32 bits (bytes R, G, B, A), rows packed; 16-bit textures are
// converted by the upload. Writes and GL calls run on the main thread; other threads
// hand pixels over through the posted upload and the camera frame, under the texture lock.

// Bytes of all live dynamic textures, and of those created counted apart (main thread).
struct DynTexTotals {
  int64_t bytes;
  int64_t countedApartBytes;
};
extern DynTexTotals tvDynTexTotals;

// Fills slot n (replacing a live one) with a width x height texture of 16 or 32 bits per
// pixel and adds its bytes (w x h x 2 or x 4) to the totals. 0 for a bad slot, size or
// bit count.
int32_t tvDynTex_Create(int32_t n, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t countedApart);
// Makes live 32-bit texture n (not a render target) width x height, its texels kept at
// their places and the new ones blank; its bytes in the totals follow. 0 (nothing
// changed) for a slot that is not live, a smaller or too large size, or a failed copy.
int32_t tvDynTex_Grow(int32_t n, int32_t width, int32_t height);
// When live: takes its bytes off the totals, deletes its GL objects, clears the live flag.
void tvDynTex_Destroy(int32_t n);
// Render-target slot by id (0x4000 + n): a 32-bit texture with a framebuffer.
int32_t tvTex_CreateTarget(int32_t targetId, int32_t width, int32_t height, int32_t flag);
// Writes a rectangle of pixels (rows of width) at (x, y), clipped at the texture's right
// and bottom edges; nothing for a slot that is not live or a rectangle that clips away.
void tvDynTex_UpdateRect(int32_t n, int32_t x, int32_t y, const uint8_t* pixels, int32_t width, int32_t height);
// Blanks (x0, y0)-(x1, y1) in tiles of at most 256 x 256 (staging stays at 256 KB).
void tvDynTex_ClearRectTiled(int32_t n, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// One posted upload at a time, from any thread: false (nothing taken) while one is
// pending. On success the pixels (a main-pool block of width x height RGBA) belong to the
// slot until tvDynTex_FlushPosted has written and freed them on the main thread.
bool tvDynTex_PostUpload(int32_t n, int32_t x, int32_t y, uint8_t* pixels, int32_t width, int32_t height);
// Read without the lock by posters waiting for the place to come free.
bool tvDynTex_UploadPending();
// Bytes of the pending upload (0 when none).
int64_t tvDynTex_PendingBytes();
// Frees a posted upload for texture n that the main thread has not taken.
void tvDynTex_DropQueuedUpload(int32_t n);

// Camera frames: the camera thread posts a copy of each frame; once one has arrived the
// main thread writes the latest whole into dynamic texture 35 every frame.
constexpr int32_t kCamFrameTexture = 35;
void tvCamFrame_Post(const uint8_t* pixels, int32_t width, int32_t height);
// Size of the last posted frame (0 x 0 before the first), for the scanner view.
void tvCamFrame_Size(float* width, float* height);
// Drops the frame copy and the arrived flag (a restart).
void tvCamFrame_Reset();
