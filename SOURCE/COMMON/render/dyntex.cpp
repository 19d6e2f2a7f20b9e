#include "render/dyntex.h"

#include "render/gl.h"
#include "render/render.h"

#include "engine/mem.h"
#include "gui/check.h"

#include <algorithm>
#include <mutex>

namespace {
constexpr int32_t kDynTexMaxSide = 4096;
}

int32_t tvDynTex_Create(int32_t n, int32_t width, int32_t height, int32_t renderTarget) {
  if (n < 0 || n >= kDynTextures || width <= 0 || height <= 0 || width > kDynTexMaxSide || height > kDynTexMaxSide)
    return 0;
  DynTexture& d = tvDynTextures[n];
  if (d.live) tvDynTex_Destroy(n);
  d.tex = GlTexture{};
  d.tex.width = static_cast<uint16_t>(width);
  d.tex.height = static_cast<uint16_t>(height);
  d.tex.byteEstimate = width * height * 4;
  d.pixelBits = 32;
  tvGL_CreateDynamicTexture(&tvGlDevice, n, width, height, renderTarget);
  d.live = 1;
  return 1;
}

void tvDynTex_Destroy(int32_t n) {
  if (n < 0 || n >= kDynTextures) return;
  DynTexture& d = tvDynTextures[n];
  if (d.tex.framebuffer) tvGL_DeleteRenderTarget(&tvGlDevice, n);
  else tvGL_DeleteTexture(&tvGlDevice, &d.tex);
  d.tex = GlTexture{};
  d.live = 0;
}

int32_t tvTex_CreateTarget(int32_t targetId, int32_t width, int32_t height, int32_t) {
  if (!(targetId & kDynTexIdBase)) return 0;
  return tvDynTex_Create(targetId & ~kDynTexIdBase, width, height, 1);
}

namespace {
bool DynTexLive(int32_t n) { return n >= 0 && n < kDynTextures && tvDynTextures[n].live; }
}  // namespace

// The GUI's texture checks ask here whether a dynamic texture is live.
void tvDynTex_Init() { tvCheck_SetQueries(CheckQueries{DynTexLive, nullptr, nullptr}); }

void tvDynTex_DestroyAll() {
  for (int32_t n = 0; n < kDynTextures; ++n)
    if (tvDynTextures[n].live) tvDynTex_Destroy(n);
}

void tvDynTex_ClearRect(int32_t n, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (n < 0 || n >= kDynTextures || !tvDynTextures[n].live) return;
  const GlTexture& t = tvDynTextures[n].tex;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min<int32_t>(x1, t.width), y1 = std::min<int32_t>(y1, t.height);
  if (x1 <= x0 || y1 <= y0) return;
  constexpr int32_t kTile = 256;
  void* blank = tvMem_Alloc(tvMem_MainPool(), kTile * kTile * 4);
  if (!blank) return;
  for (int32_t y = y0; y < y1; y += kTile)
    for (int32_t x = x0; x < x1; x += kTile)
      tvGL_UpdateTextureRect(&tvGlDevice, n, x, y, static_cast<const uint8_t*>(blank), std::min(kTile, x1 - x),
                             std::min(kTile, y1 - y));
  tvMem_Free(blank);
}

namespace {
struct DynTexPosted {
  std::mutex lock;
  bool busy = false;
  int32_t n = 0, x = 0, y = 0, width = 0, height = 0;
  uint8_t* pixels = nullptr;
};
DynTexPosted g_dynTexPosted;
}  // namespace

bool tvDynTex_QueueUpload(int32_t n, int32_t x, int32_t y, uint8_t* pixels, int32_t width, int32_t height) {
  std::lock_guard<std::mutex> guard(g_dynTexPosted.lock);
  if (g_dynTexPosted.busy) return false;
  g_dynTexPosted.busy = true;
  g_dynTexPosted.n = n, g_dynTexPosted.x = x, g_dynTexPosted.y = y;
  g_dynTexPosted.width = width, g_dynTexPosted.height = height;
  g_dynTexPosted.pixels = pixels;
  return true;
}

void tvDynTex_DropQueuedUpload(int32_t n) {
  std::lock_guard<std::mutex> guard(g_dynTexPosted.lock);
  if (!g_dynTexPosted.busy || g_dynTexPosted.n != n) return;
  tvMem_Free(g_dynTexPosted.pixels);
  g_dynTexPosted.pixels = nullptr;
  g_dynTexPosted.busy = false;
}

void tvDynTex_FlushPosted() {
  std::lock_guard<std::mutex> guard(g_dynTexPosted.lock);
  if (!g_dynTexPosted.busy) return;
  const DynTexPosted& p = g_dynTexPosted;
  const DynTexture& d = tvDynTextures[p.n];
  if (d.live && p.x >= 0 && p.y >= 0 && p.x + p.width <= d.tex.width && p.y + p.height <= d.tex.height)
    tvGL_UpdateTextureRect(&tvGlDevice, p.n, p.x, p.y, p.pixels, p.width, p.height);
  tvMem_Free(g_dynTexPosted.pixels);
  g_dynTexPosted.pixels = nullptr;
  g_dynTexPosted.busy = false;
}
