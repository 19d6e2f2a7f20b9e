/*
 * Manages a fixed table of GL textures that the program writes at run time, keeping the byte
 * totals in step with every create, grow and destroy. Pixels from other threads wait in one of two
 * holders under a single lock: the posted upload, written once and then freed, and the camera
 * frame, kept and written again on each upload call. Both reach the GL layer through
 * tvDynTex_UpdateRect, which clips them to the texture. tvDynTex_Init also lets the GUI checks ask
 * about a slot's liveness and size.
 */
#include "render/dyntex.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/thread.h"
#include "gui/check.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/render.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cstring>

// countedApartBytes is a part of bytes, not an addition to it: a texture counted apart enters both
// sums.
DynTexTotals tvDynTexTotals;

namespace {
constexpr int32_t kDynTexMaxSide = 4096;
constexpr int32_t kDynTexTile = 256;

// The texture lock; made on first use so that no caller ever runs without it.
LockHandle* DynTexLock() {
  // C++ initialises a function-local static once, even when two threads make the first call
  // together.
  static LockHandle* lock = tvThread_CreateLock();
  return lock;
}

// Reads the size from the slot's record, so callers must take the old figure before they change or
// clear it. At 4096 x 4096 and 32 bits this gives 67,108,864 bytes.
int64_t DynTexBytes(const DynTexture& d) {
  return static_cast<int64_t>(d.tex.width) * d.tex.height * (d.pixelBits == 16 ? 2 : 4);
}

bool DynTexLive(int32_t n) { return n >= 0 && n < kDynTextures && tvDynTextures[n].live; }

bool DynTexSize(int32_t n, int32_t* width, int32_t* height) {
  if (!DynTexLive(n)) return false;
  *width = tvDynTextures[n].tex.width;
  *height = tvDynTextures[n].tex.height;
  return true;
}

int32_t DynTexCreate(int32_t n, int32_t width, int32_t height, int32_t bits, int32_t countedApart,
                     int32_t renderTarget) {
  // Refused arguments return before the slot is touched, so a live texture there survives a bad
  // request.
  if (n < 0 || n >= kDynTextures || width <= 0 || height <= 0 || width > kDynTexMaxSide ||
      height > kDynTexMaxSide || (bits != 16 && bits != 32))
    return 0;
  DynTexture& d = tvDynTextures[n];
  // Must run while the record still holds the old size and countedApart flag, since the totals are
  // lowered by those.
  if (d.live) tvDynTex_Destroy(n);
  d.tex = GlTexture{};
  d.tex.width = static_cast<uint16_t>(width);
  d.tex.height = static_cast<uint16_t>(height);
  d.tex.byteEstimate = width * height * (bits / 8);
  d.pixelBits = static_cast<uint8_t>(bits);
  d.countedApart = countedApart ? 1 : 0;
  {
    MemScratch scratch;
    tvGL_CreateDynamicTexture(&tvGlDevice, n, width, height, renderTarget);
    if (bits == 16 && d.tex.name) {
      // Storage of the uploads' 4-4-4-4 rows (tvGL_UpdateTextureRect converts to it).
      TVGL(glBindTexture, GL_TEXTURE_2D, d.tex.name);
      TVGL(glTexImage2D, GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, nullptr);
      d.tex.pixelBits = 16;
      d.tex.bitsPerPixel = 16;
    }
  }
  d.live = 1;
  tvDynTexTotals.bytes += DynTexBytes(d);
  if (d.countedApart) tvDynTexTotals.countedApartBytes += DynTexBytes(d);
  return 1;
}

// The posted upload: the flag is read by waiting posters without the lock.
struct DynTexPosted {
  // Changed only under the lock, and stored last both when posting and when releasing, so the
  // other fields are settled by the time it flips.
  std::atomic<bool> pending{false};
  int32_t n = 0, x = 0, y = 0, width = 0, height = 0;
  uint8_t* pixels = nullptr;
  int64_t bytes = 0;
};
DynTexPosted g_dynTexPosted;

// Owns its pixel copy. The arrived flag stays set until a reset, which is why the same frame can
// be uploaded repeatedly.
struct DynTexCamFrame {
  uint8_t* pixels = nullptr;
  int32_t width = 0, height = 0;
  float widthF = 0, heightF = 0;
  bool arrived = false;
};
DynTexCamFrame g_dynTexCam;
}  // namespace

int32_t tvDynTex_Create(int32_t n, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t countedApart) {
  return DynTexCreate(n, width, height, bitsPerPixel, countedApart, 0);
}

int32_t tvDynTex_Grow(int32_t n, int32_t width, int32_t height) {
  if (!DynTexLive(n) || width > kDynTexMaxSide || height > kDynTexMaxSide) return 0;
  DynTexture& d = tvDynTextures[n];
  // Either side may stay equal, but neither may shrink.
  if (d.pixelBits != 32 || d.tex.framebuffer || width < d.tex.width || height < d.tex.height) return 0;
  const int64_t before = DynTexBytes(d);
  {
    MemScratch scratch;
    // A failed copy leaves before the record changes, so size and totals still describe the old
    // texture.
    if (!tvGL_GrowDynamicTexture(&tvGlDevice, n, width, height)) return 0;
  }
  d.tex.width = static_cast<uint16_t>(width);
  d.tex.height = static_cast<uint16_t>(height);
  d.tex.byteEstimate = width * height * 4;
  // Only the difference is added: 256 x 256 grown to 512 x 256 goes from 262,144 to 524,288 bytes,
  // so the total rises by 262,144.
  tvDynTexTotals.bytes += DynTexBytes(d) - before;
  if (d.countedApart) tvDynTexTotals.countedApartBytes += DynTexBytes(d) - before;
  return 1;
}

void tvDynTex_Destroy(int32_t n) {
  if (!DynTexLive(n)) return;
  DynTexture& d = tvDynTextures[n];
  // The totals come first because clearing the record below loses the size they need.
  tvDynTexTotals.bytes -= DynTexBytes(d);
  if (d.countedApart) tvDynTexTotals.countedApartBytes -= DynTexBytes(d);
  if (d.tex.framebuffer) tvGL_DeleteRenderTarget(&tvGlDevice, n);
  else tvGL_DeleteTexture(&tvGlDevice, &d.tex);
  d.tex = GlTexture{};
  d.live = 0;
  d.countedApart = 0;
}

int32_t tvTex_CreateTarget(int32_t targetId, int32_t width, int32_t height, int32_t) {
  // The id must carry the base bit; 0x4005 becomes slot 5, and the range check is left to
  // DynTexCreate.
  if (!(targetId & kDynTexIdBase)) return 0;
  return DynTexCreate(targetId & ~kDynTexIdBase, width, height, 32, 0, 1);
}

// The GUI's texture checks ask here whether a dynamic texture is live.
void tvDynTex_Init() {
  DynTexLock();
  tvCheck_SetQueries(CheckQueries{DynTexLive, nullptr, nullptr, DynTexSize});
}

void tvDynTex_DestroyAll() {
  for (int32_t n = 0; n < kDynTextures; ++n) tvDynTex_Destroy(n);
}

void tvDynTex_UpdateRect(int32_t n, int32_t x, int32_t y, const uint8_t* pixels, int32_t width, int32_t height) {
  if (!DynTexLive(n) || !pixels || width <= 0 || height <= 0) return;
  const GlTexture& t = tvDynTextures[n].tex;
  // Left and top edges outside the texture would be a GL error: nothing is written.
  if (x < 0 || y < 0) return;
  // The sum is 64-bit so that a large x plus width cannot overflow. With a texture 256 wide, x =
  // 200 and width = 100 leave 56 columns; x = 300 gives -44, which is dropped below.
  const int32_t cw = std::min<int64_t>(int64_t{x} + width, t.width) - x;
  const int32_t ch = std::min<int64_t>(int64_t{y} + height, t.height) - y;
  if (cw == width && ch == height) {
    tvGL_UpdateTextureRect(&tvGlDevice, n, x, y, pixels, width, height);
    return;
  }
  if (cw <= 0 || ch <= 0) return;
  // The clipped part as rows of its own width (ES 2 has no unpack row length).
  auto* part = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(cw) * static_cast<uint32_t>(ch) * 4));
  if (!part) return;
  // The source steps by the full width and the copy by cw: for 100 clipped to 56, each row copies
  // 224 bytes and skips 176.
  for (int32_t row = 0; row < ch; ++row)
    memcpy(part + static_cast<size_t>(row) * cw * 4, pixels + static_cast<size_t>(row) * width * 4,
           static_cast<size_t>(cw) * 4);
  tvGL_UpdateTextureRect(&tvGlDevice, n, x, y, part, cw, ch);
  tvMem_Free(part);
}

void tvDynTex_ClearRectTiled(int32_t n, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!DynTexLive(n)) return;
  // tvDynTex_UpdateRect refuses a negative origin, so left and top are clamped here; right and
  // bottom overhang is left to its clipping.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  const int32_t w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  for (int32_t ty = 0; ty < h; ty += kDynTexTile)
    for (int32_t tx = 0; tx < w; tx += kDynTexTile) {
      // Edge tiles shrink to what remains: 600 x 300 becomes columns of 256, 256 and 88 in rows of
      // 256 and 44, six tiles.
      const int32_t tw = std::min(kDynTexTile, w - tx), th = std::min(kDynTexTile, h - ty);
      const uint32_t bytes = static_cast<uint32_t>(tw) * static_cast<uint32_t>(th) * 4;
      auto* tile = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), bytes));
      if (!tile) return;
      // Blank, not whatever the pool held before: callers clear with it.
      memset(tile, 0, bytes);
      tvDynTex_UpdateRect(n, x0 + tx, y0 + ty, tile, tw, th);
      tvMem_Free(tile);
    }
}

// On false the caller still owns the pixels.
bool tvDynTex_PostUpload(int32_t n, int32_t x, int32_t y, uint8_t* pixels, int32_t width, int32_t height) {
  if (!pixels || width <= 0 || height <= 0) return false;
  LockGuard guard(DynTexLock());
  DynTexPosted& p = g_dynTexPosted;
  // Tested under the lock, so two posters cannot both find the place free.
  if (p.pending.load()) return false;
  p.n = n, p.x = x, p.y = y, p.width = width, p.height = height;
  p.pixels = pixels;
  p.bytes += int64_t{width} * height * 4;
  p.pending.store(true);
  return true;
}

// Only a hint: another thread may post first, so the result of tvDynTex_PostUpload decides.
bool tvDynTex_UploadPending() { return g_dynTexPosted.pending.load(); }

int64_t tvDynTex_PendingBytes() {
  LockGuard guard(DynTexLock());
  return g_dynTexPosted.bytes;
}

namespace {
// Under the texture lock.
void DynTexReleasePosted() {
  DynTexPosted& p = g_dynTexPosted;
  tvMem_Free(p.pixels);
  p.pixels = nullptr;
  // Takes off exactly what the post added, so the posted width and height must stay unchanged
  // until here.
  p.bytes -= int64_t{p.width} * p.height * 4;
  p.pending.store(false);
}
}  // namespace

void tvDynTex_DropQueuedUpload(int32_t n) {
  LockGuard guard(DynTexLock());
  // An upload waiting for a different texture is left in place.
  if (g_dynTexPosted.pending.load() && g_dynTexPosted.n == n) DynTexReleasePosted();
}

void tvDynTex_FlushPosted() {
  // Spares calls with nothing posted from taking the lock; the test is repeated under it because a
  // drop may come in between.
  if (!g_dynTexPosted.pending.load()) return;
  LockGuard guard(DynTexLock());
  DynTexPosted& p = g_dynTexPosted;
  if (!p.pending.load()) return;
  // The lock is held through the write so that a drop cannot free the pixels meanwhile. If the
  // slot is not live nothing is written, yet the pixels are still freed and the place reopens.
  tvDynTex_UpdateRect(p.n, p.x, p.y, p.pixels, p.width, p.height);
  DynTexReleasePosted();
  tvFrame_RequestRedraw();
}

void tvCamFrame_Post(const uint8_t* pixels, int32_t width, int32_t height) {
  if (!pixels || width <= 0 || height <= 0 || width > kDynTexMaxSide || height > kDynTexMaxSide) {
    tvLog_Printf("Camera frame %dx%d refused", width, height);
    return;
  }
  const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4;
  auto* copy = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), bytes));
  if (!copy) return;
  // Copied before the lock is taken, so the main thread waits only for the swap. The caller keeps
  // its own buffer.
  memcpy(copy, pixels, bytes);
  LockGuard guard(DynTexLock());
  DynTexCamFrame& c = g_dynTexCam;
  // An older frame is replaced whether or not it was uploaded; the lock keeps it from being freed
  // during an upload.
  tvMem_Free(c.pixels);
  c.pixels = copy;
  c.width = width, c.height = height;
  c.widthF = static_cast<float>(width), c.heightF = static_cast<float>(height);
  c.arrived = true;
}

void tvCamFrame_Size(float* width, float* height) {
  // Width and height are read under one lock, so they belong to the same frame.
  LockGuard guard(DynTexLock());
  *width = g_dynTexCam.widthF;
  *height = g_dynTexCam.heightF;
}

void tvCamFrame_Upload() {
  LockGuard guard(DynTexLock());
  const DynTexCamFrame& c = g_dynTexCam;
  if (!c.arrived) return;
  tvDynTex_UpdateRect(kCamFrameTexture, 0, 0, c.pixels, c.width, c.height);
  tvFrame_RequestRedraw();
}

void tvCamFrame_Reset() {
  LockGuard guard(DynTexLock());
  tvMem_Free(g_dynTexCam.pixels);
  // Also returns the size to 0 x 0 and stops uploads until the next post.
  g_dynTexCam = DynTexCamFrame{};
}
