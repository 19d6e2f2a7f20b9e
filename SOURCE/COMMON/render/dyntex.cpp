#include "render/dyntex.h"

#include "render/gl.h"
#include "render/render.h"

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

void tvDynTex_Init() {}

void tvDynTex_DestroyAll() {
  for (int32_t n = 0; n < kDynTextures; ++n)
    if (tvDynTextures[n].live) tvDynTex_Destroy(n);
}
