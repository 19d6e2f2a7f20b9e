/*
 * Renders glyphs, keeps them in a hashed cache and packs them, together with small images, into
 * two atlas pages that grow on demand. An entry from tvGlyph_AllocEntry is filled by
 * tvGlyph_Rasterize, which gets room from tvAtlas_AllocRect and uploads the bitmap. The shared
 * tvAtlas pairs packer 0 with the image page and packer 1 with the glyph page, and its owner
 * tables lead from a rectangle back to its glyph entry or texture slot, so eviction can clear both
 * sides. Growing a page or emptying it drops the cached quads, whose texture coordinates would be
 * stale.
 */
#include "render/glyph.h"

#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/font.h"
#include "render/rcache.h"
#include "gui/text.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/glyphbmp.h"
#include "render/image.h"
#include "render/rectpack.h"
#include "render/tex.h"
#include "render/textbuf.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

AtlasPages tvAtlas{};

namespace {

// The kernel outlives a text system reset: it is freed with the fonts.
uint16_t* gGlyphKernel = nullptr;
// -1 stands for no kernel built yet.
float gGlyphKernelRadius = -1.0f;
int32_t gGlyphKernelSide = 0;

// tvGlyph_Release recomputes the bucket from the entry, so font, code and both keys must not
// change while an entry is linked.
uint32_t GlyphBucket(uint32_t code, int32_t font, int32_t sizeKey, int32_t outlineKey) {
  return tvHash_Byte(code ^ static_cast<uint32_t>(font) ^ static_cast<uint32_t>(sizeKey) ^
                     static_cast<uint32_t>(outlineKey));
}

int32_t GlyphCurrentFrame() { return static_cast<int32_t>(tvFrame.renderFrame); }

void GlyphBuildKernel(float radius) {
  tvFont_SetFreeHook(tvGlyph_FreeKernel);
  int32_t c = static_cast<int32_t>(std::ceil(radius));
  int32_t side = 2 * c + 1;
  if (gGlyphKernel) tvMem_Free(gGlyphKernel);
  gGlyphKernel = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(side * side * 2)));
  // The radius is stored even if the allocation failed; tvGlyph_MakeOutline also tests the
  // pointer, so the next outline tries again.
  gGlyphKernelRadius = radius;
  gGlyphKernelSide = gGlyphKernel ? side : 0;
  if (!gGlyphKernel) return;
  // In 1/16 pixel: the disc has radius 16x + 8, a cell's sub-samples sit at their centres.
  const int64_t r = static_cast<int64_t>(16.0f * radius + 8.0f);
  // Each weight counts how many of a cell's 256 sub-samples fall inside the disc, so it runs from
  // 0 to 256 and needs 16 bits. Radius 1 gives a 3x3 kernel with r = 24: the centre cell gets 256
  // and its right neighbour 253.
  for (int32_t y = -c; y <= c; ++y)
    for (int32_t x = -c; x <= c; ++x) {
      int32_t inside = 0;
      for (int32_t sy = 0; sy < 16; ++sy)
        for (int32_t sx = 0; sx < 16; ++sx) {
          int64_t dx = x * 16 - 8 + sx, dy = y * 16 - 8 + sy;
          inside += dx * dx + dy * dy <= r * r;
        }
      gGlyphKernel[(y + c) * side + (x + c)] = static_cast<uint16_t>(inside);
    }
}

}  // namespace

void tvGlyph_FreeKernel() {
  if (gGlyphKernel) tvMem_Free(gGlyphKernel);
  gGlyphKernel = nullptr;
  gGlyphKernelRadius = -1.0f;
  gGlyphKernelSide = 0;
}

// Sizes are compared by their integer keys, so two sizes with the same key share an entry. Returns
// -1 on a miss. A hit does not touch the atlas rectangle; the caller has to do that to keep it
// recent.
int32_t tvGlyph_Find(TextSystem* ts, int32_t font, uint32_t code, float size, float outline) {
  GlyphCache& g = ts->glyphs;
  int32_t sk = tvGlyph_Key(size), ok = tvGlyph_Key(outline);
  for (int32_t i = g.heads[GlyphBucket(code, font, sk, ok)]; i >= 0; i = g.entries[i].next) {
    const GlyphEntry& e = g.entries[i];
    if (e.font == static_cast<uint8_t>(font) && e.code == code && e.sizeKey == sk && e.outlineKey == ok) return i;
  }
  return -1;
}

void tvGlyph_GetInfo(TextSystem* ts, GlyphInfo* out, int32_t entry) {
  // Cleared before the range check, so a bad entry number gives an all-zero result.
  memset(out, 0, sizeof *out);
  if (entry < 0 || entry >= kGlyphEntries) return;
  const GlyphEntry& e = ts->glyphs.entries[entry];
  out->code = e.code;
  out->left = e.left;
  out->right = e.right;
  out->width = e.width;
  out->bodyX = e.bodyX;
  out->bodyY = e.bodyY;
  out->bodyWidth = e.bodyWidth;
  out->outlinedWidth = e.outlinedWidth;
  out->rows = e.rows;
  out->outlinedRows = e.outlinedRows;
  out->baseline[0] = e.baseline[0];
  out->baseline[1] = e.baseline[1];
}

// Unlinks the entry from its hash chain and puts it on the free list. The atlas rectangle is not
// freed: that is the caller's part, and its number must be read first because it is reset here.
void tvGlyph_Release(TextSystem* ts, int32_t entry) {
  GlyphCache& g = ts->glyphs;
  if (entry < 0 || entry >= kGlyphEntries || !g.entries[entry].inUse) return;
  GlyphEntry& e = g.entries[entry];
  int32_t b = static_cast<int32_t>(GlyphBucket(e.code, e.font, e.sizeKey, e.outlineKey));
  int32_t prev = -1, at = g.heads[b];
  while (at >= 0 && at != entry) prev = at, at = g.entries[at].next;
  if (at != entry) {
    tvLog_Printf("FTChar Error A cant find %d\r\n", entry);
    return;
  }
  if (prev < 0) g.heads[b] = e.next;
  else g.entries[prev].next = e.next;
  memset(&e, 0, sizeof e);
  // Zero is a valid rectangle number, so the cleared field needs an explicit -1.
  e.atlasRect = -1;
  e.next = static_cast<int16_t>(g.freeHead);
  g.freeHead = entry;
}

int32_t tvGlyph_AllocEntry(TextSystem* ts) {
  GlyphCache& g = ts->glyphs;
  if (g.freeHead < 0) {
    RectPacker* p = tvAtlas.packers[1];
    int32_t frame = GlyphCurrentFrame();
    for (int32_t i = 0; i < kGlyphEntries; ++i) {
      GlyphEntry& e = g.entries[i];
      if (!e.inUse) continue;
      int32_t rect = e.atlasRect;
      // An entry without a valid rectangle counts as very old and is always given up.
      int32_t stamp = p && rect >= 0 && rect < p->capacity ? p->rects[rect].stamp : -0x7FFFFFFF;
      // Glyphs stamped in this frame or the one before stay: in frame 100, stamps 99 and 100 are
      // kept and 98 is released.
      if (stamp >= frame - 1) continue;
      tvGlyph_Release(ts, i);
      if (p && rect >= 0) tvAtlas_FreeRect(p, rect);
    }
    tvRCache_ReleaseAll();
  }
  int32_t i = g.freeHead;
  // Still empty when every entry is in recent use; callers must handle -1.
  if (i < 0) return -1;
  g.freeHead = g.entries[i].next;
  // The entry is off the free list but not in a hash chain yet, and inUse is not set here. The
  // caller has to do both before tvGlyph_Rasterize, whose failure path goes through
  // tvGlyph_Release.
  g.entries[i].next = -1;
  return i;
}

// Widens strokes to the right: each output pixel is the maximum of the source pixels j - n to j.
// With n = 1 the row 0 200 0 becomes 0 200 200 0. The result is width + n wide and belongs to the
// caller, who also keeps src.
uint8_t* tvGlyph_Embolden(const uint8_t* src, int32_t width, int32_t rows, int32_t n) {
  int32_t w = width + n;
  auto* out = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(std::max(1, w * rows))));
  if (!out) return nullptr;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t j = 0; j < w; ++j) {
      uint8_t m = 0;
      for (int32_t k = j - n; k <= j && m < 255; ++k)
        if (k >= 0 && k < width) m = std::max(m, src[y * width + k]);
      out[y * w + j] = m;
    }
  return out;
}

// Spreads the coverage by the kernel: each output pixel takes the largest product of a nearby
// source pixel and its weight. The result is ceil(radius) pixels larger on every side and belongs
// to the caller.
uint8_t* tvGlyph_MakeOutline(TextSystem* ts, int32_t width, int32_t rows, const uint8_t* coverage, float radius) {
  // Only one kernel is kept and the radius must match exactly, so alternating between two outline
  // widths rebuilds it each time.
  if (radius != gGlyphKernelRadius || !gGlyphKernel) GlyphBuildKernel(radius);
  ts->glyphs.kernelRadius = radius;
  int32_t c = static_cast<int32_t>(std::ceil(radius));
  int32_t ow = width + 2 * c, oh = rows + 2 * c;
  auto* out = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(std::max(1, ow * oh))));
  if (!out || !gGlyphKernel) return out;
  int32_t side = gGlyphKernelSide;
  int32_t minX = width, minY = rows, maxX = -1, maxY = -1;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (coverage[y * width + x]) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  // A glyph without ink, such as a space, has nothing to spread.
  if (maxX < 0) return out;
  // Output (ox, oy) sits over source (ox - c, oy - c); only the box widened by the
  // kernel can be reached.
  int32_t x0 = std::max(0, minX), x1 = std::min(ow - 1, maxX + 2 * c + 1);
  // A source pixel at x reaches outputs x to x + 2c, since ox = sx + 2c - kx; the same holds for
  // y.
  int32_t y0 = std::max(0, minY), y1 = std::min(oh - 1, maxY + 2 * c + 1);
  for (int32_t oy = y0; oy <= y1; ++oy)
    for (int32_t ox = x0; ox <= x1; ++ox) {
      uint32_t best = 0;
      for (int32_t ky = 0; ky < side && best <= 254; ++ky) {
        int32_t sy = oy - c + (ky - c);
        if (sy < 0 || sy >= rows) continue;
        for (int32_t kx = 0; kx < side; ++kx) {
          int32_t sx = ox - c + (kx - c);
          if (sx < 0 || sx >= width) continue;
          // Weights are out of 256, so the shift scales back to a byte: 200 under weight 253 gives
          // 50600 >> 8 = 197. Full coverage under a full weight gives 255, which nothing can beat,
          // so both kernel loops stop there.
          uint32_t v = (static_cast<uint32_t>(coverage[sy * width + sx]) * gGlyphKernel[ky * side + kx]) >> 8;
          if (v > best) best = v;
          if (best > 254) break;
        }
      }
      out[oy * ow + ox] = static_cast<uint8_t>(std::min(best, 255u));
    }
  return out;
}

// The entry must already be in use and linked into its hash chain. There is no return value: on
// failure the entry is released, and its number must not be used afterwards.
void tvGlyph_Rasterize(TextSystem* ts, int32_t entry, int32_t font, uint32_t code, float size, float outline) {
  GlyphEntry& e = ts->glyphs.entries[entry];
  FontDesc* desc = tvFont_Get(font);
  GlyphBitmapItem item{};
  // A stored bitmap already contains the emboldening and the outline, so those steps run only
  // after a fresh render. Either way px is owned here and freed near the end.
  uint8_t* px = tvGlyphBmp_Find(font, code, size, outline, &item);
  int32_t w, rows, advance, left, top, colour;
  if (px) {
    w = item.width, rows = item.rows, advance = item.advance, left = item.left, top = item.top, colour = item.colour;
  } else {
    GlyphBitmap bm;
    tvFont_RenderGlyph(&bm, desc, code, size);
    ++ts->glyphs.rasterized;
    colour = bm.colour;
    w = bm.width, rows = bm.rows, advance = bm.advance, left = bm.left, top = bm.top;
    px = bm.pixels;
    // Strength scales with the size and rounds up: 0.05 at size 30 is 1.5 and gives 2 pixels.
    // Colour glyphs are never thickened or outlined.
    int32_t n = desc && !colour ? static_cast<int32_t>(std::ceil(desc->strength * size)) : 0;
    if (px && n >= 1) {
      uint8_t* bold = tvGlyph_Embolden(px, w, rows, n);
      tvMem_Free(px);
      px = bold;
      w += n;
    }
    if (px && !colour && outline != 0.0f) {
      int32_t c = static_cast<int32_t>(std::ceil(outline));
      uint8_t* ring = tvGlyph_MakeOutline(ts, w, rows, px, outline);
      int32_t stride = w + 2 * c;
      // Body and ring share one buffer with the ring's stride: the body at the top left, two spare
      // rows, then the ring. For w = 10, rows = 12 and c = 2 the stride is 14, the ring starts at
      // row 14 and the whole takes 30 rows, 420 bytes.
      auto* both = static_cast<uint8_t*>(
          tvMem_Alloc(tvMem_MainPool(), tvGlyphBmp_BitmapBytes(w, rows, 0, outline)));
      if (both && ring) {
        for (int32_t y = 0; y < rows; ++y) memcpy(both + y * stride, px + y * w, static_cast<size_t>(w));
        memcpy(both + (rows + 2) * stride, ring, static_cast<size_t>(stride * (rows + 2 * c)));
      }
      if (ring) tvMem_Free(ring);
      tvMem_Free(px);
      px = both;
    }
    if (px) {
      item.code = code;
      item.font = static_cast<uint8_t>(font);
      item.colour = static_cast<uint8_t>(colour);
      item.width = static_cast<int16_t>(w), item.rows = static_cast<int16_t>(rows);
      item.advance = static_cast<int16_t>(advance), item.left = static_cast<int16_t>(left);
      item.top = static_cast<int16_t>(top);
      tvGlyphBmp_Store(&item, size, outline, px);
    }
  }
  int32_t c = !colour && outline != 0.0f ? static_cast<int32_t>(std::ceil(outline)) : 0;
  bool outlined = c > 0;
  int32_t W = w + 2 * c, H = outlined ? rows + 2 * c + 2 : rows;
  e.colour = colour;
  e.left = static_cast<int16_t>(left);
  // Left, width and right add up to the advance. Emboldening widens w but not the advance, so the
  // right bearing shrinks by n.
  e.right = static_cast<int16_t>(advance - w - left);
  e.width = static_cast<int16_t>(w);
  e.bodyX = e.bodyY = 0;
  e.bodyWidth = static_cast<int16_t>(w);
  e.outlinedWidth = static_cast<int16_t>(outlined ? w + 2 * c : 0);
  e.rows = static_cast<int16_t>(rows);
  e.outlinedRows = static_cast<int16_t>(outlined ? rows + 2 * c : 0);
  float baselinefrac = desc ? desc->baselinefrac : 0.0f;
  e.baseline[0] = e.baseline[1] = static_cast<int16_t>(static_cast<int32_t>(baselinefrac * size - top));
  // Has to be -1 before room is requested: the request may evict glyphs, and eviction releases an
  // entry only if it still points at the victim.
  e.atlasRect = -1;
  int32_t bw = W + 2, bh = H + 2;
  auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bw * bh * 4)));
  if (block && px && w > 0 && rows > 0) {
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        uint8_t* t = block + ((y + 1) * bw + (x + 1)) * 4;
        if (colour) {
          if (y >= rows || x >= w) continue;
          const uint8_t* s = px + (y * w + x) * 4;
          // Swaps the first and third channel, turning BGRA pixels into the RGBA order of the
          // page.
          t[0] = s[2], t[1] = s[1], t[2] = s[0], t[3] = s[3];
          continue;
        }
        // Plain glyphs are not stored as a picture: red holds the body coverage, green the outline
        // coverage, and alpha is 255.
        t[3] = 255;
        int32_t gy = y - c, gx = x - c;
        // The body is shifted by c to sit centred in its ring. Its source stride is W when
        // outlined, because it then lies in the shared buffer, and w otherwise.
        if (gy >= 0 && gy < rows && gx >= 0 && gx < w) t[0] = px[gy * (outlined ? W : w) + gx];
        if (outlined && y < rows + 2 * c) t[1] = px[(rows + 2 + y) * W + x];
      }
  }
  if (px) tvMem_Free(px);
  // The block has a one-pixel border and the allocator adds a one-pixel gap: a plain 10x12 glyph
  // makes a 12x14 block in a 14x16 rectangle, with its ink starting at x0 + 2, y0 + 2.
  int32_t rect = block ? tvAtlas_AllocRect(bw, bh, 2) : -1;
  if (rect < 0) {
    tvGlyph_Release(ts, entry);
    if (block) tvMem_Free(block);
    return;
  }
  e.atlasRect = rect;
  RectPacker* p = tvAtlas.packers[1];
  // The allocator leaves the owner at -1; without this link eviction would reuse the rectangle
  // while the entry still pointed to it.
  tvAtlas.owner[1][rect] = entry;
  if (tvDynTextures[kAtlasGlyphPage].live)
    tvGL_UpdateTextureRect(&tvGlDevice, kAtlasGlyphPage, p->rects[rect].x0 + 1, p->rects[rect].y0 + 1, block, bw, bh);
  tvMem_Free(block);
}

// ---- Atlas pages.

namespace {

// Doubles page k's height (up to the full height) for a rectangle of w x h that found no
// room; false when it cannot fit or the page cannot grow.
bool AtlasGrow(int32_t k, int32_t w, int32_t h) {
  RectPacker* p = tvAtlas.packers[k];
  const int32_t height = tvAtlas.pageHeight[k];
  // Tested against the full height, so a rectangle that could never fit does not make the page
  // grow. Each success raises the height, which ends the retry loops of the callers at fullHeight.
  if (!p || height >= tvAtlas.fullHeight || w > tvAtlas.width || h > tvAtlas.fullHeight) return false;
  const int32_t next = std::min(tvAtlas.fullHeight, height * 2);
  const int32_t slot = k == 0 ? kAtlasImagePage : kAtlasGlyphPage;
  // The packer is asked first: a texture grown for a page that then cannot grow would be
  // copied again on every refused rectangle.
  if (!tvRectPack_CanGrowPage(p, 0, next)) return false;
  if (tvDynTextures[slot].live && !tvDynTex_Grow(slot, tvAtlas.width, next)) return false;
  if (!tvRectPack_GrowPage(p, 0, next)) return false;
  tvAtlas.pageHeight[k] = next;
  // tvAtlas.height follows the glyph page only; pageHeight holds both.
  if (k == 1) tvAtlas.height = next;
  // Cached quads carry texture coordinates of the old height.
  tvRCache_ReleaseAll();
  tvLog_Printf("Atlas page %d grows to %d x %d", slot, tvAtlas.width, next);
  return true;
}

// The texture table's door into the image page. A rectangle is handed out only from free
// room: the table probes with it, so it must never push other images out.
int32_t GlyphDoorAlloc(int32_t w, int32_t h) {
  RectPacker* p = tvAtlas.packers[0];
  if (!p || w <= 0 || h <= 0) return -1;
  int32_t r = tvRectPack_Alloc(p, w + 2, h + 2);
  while (r < 0 && AtlasGrow(0, w + 2, h + 2)) r = tvRectPack_Alloc(p, w + 2, h + 2);
  if (r < 0 || r >= kAtlasRects) return -1;
  tvRectPack_SetRectState(p, r, kRectUsed);
  tvRectPack_Touch(p, r);
  tvAtlas.ownerKind[0][r] = kAtlasOwnerImage;
  tvAtlas.owner[0][r] = -1;  // the table keeps the rectangle in its slot
  return r;
}

void GlyphDoorFree(int32_t rect) { tvAtlas_FreeRect(tvAtlas.packers[0], rect); }

void GlyphDoorTouch(int32_t rect) {
  RectPacker* p = tvAtlas.packers[0];
  if (p && rect >= 0 && rect < p->capacity) tvRectPack_Touch(p, rect);
}

// The image with a one-pixel border repeating its edges, at (x0 + 1, y0 + 1) of the rectangle.
void GlyphDoorCopy(int32_t rect, const ImageData* image) {
  RectPacker* p = tvAtlas.packers[0];
  if (!p || rect < 0 || rect >= p->capacity || !image || !image->pixels) return;
  int32_t w = image->width, h = image->height, bw = w + 2, bh = h + 2;
  const PackRect& r = p->rects[rect];
  // The rectangle must hold the image, its border and the gap, so the size passed to
  // GlyphDoorAlloc has to include the border already. A 30x30 image is requested as 32x32, gets
  // 34x34 and passes; requested as 30x30 it would be refused here.
  if (w <= 0 || h <= 0 || bw + 2 > r.x1 - r.x0 || bh + 2 > r.y1 - r.y0) return;
  auto* copy = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bw * bh * 4)));
  if (!copy) return;
  for (int32_t y = 0; y < bh; ++y) {
    // Clamping repeats the edge: for h = 3 the five rows come from 0, 0, 1, 2, 2.
    int32_t sy = std::clamp(y - 1, 0, h - 1);
    for (int32_t x = 0; x < bw; ++x)
      memcpy(copy + (y * bw + x) * 4, image->pixels + (sy * w + std::clamp(x - 1, 0, w - 1)) * 4, 4);
  }
  if (tvDynTextures[kAtlasImagePage].live)
    tvGL_UpdateTextureRect(&tvGlDevice, kAtlasImagePage, r.x0 + 1, r.y0 + 1, copy, bw, bh);
  tvMem_Free(copy);
}

const TexAtlasDoor kGlyphAtlasDoor = {GlyphDoorAlloc, GlyphDoorFree, GlyphDoorCopy, GlyphDoorTouch};

}  // namespace

// Kinds count from 1, packers from 0. Any other kind gives null, which tvAtlas_AllocRect turns
// into -1.
RectPacker* tvAtlas_Packer(int32_t kind) { return kind == 1 ? tvAtlas.packers[0] : kind == 2 ? tvAtlas.packers[1] : nullptr; }

// Can be called again: a page whose texture is live keeps its packer and contents, and only its
// height is read back.
void tvGlyph_CreateAtlases() {
  int32_t maxTex = tvSettings.maxTextureSize > 0 ? static_cast<int32_t>(tvSettings.maxTextureSize) : 2048;
  // The width is capped at 2048 and the full height is half of it: a limit of 4096 gives
  // 2048x1024, a limit of 1024 gives 1024x512.
  int32_t width = std::min(maxTex, 2048), full = width / 2;
  // A blank page costs its whole size at creation; most screens use a strip of it.
  int32_t height = std::max(1, std::min(full, kAtlasFirstHeight));
  tvAtlas.width = width;
  tvAtlas.fullHeight = full;
  // Without a GL context the packers are still made, so layout works with no textures. A later
  // call replaces those packers, because their pages are not live.
  bool gl = eglGetCurrentContext() != EGL_NO_CONTEXT;
  for (int32_t k = 0; k < 2; ++k) {
    int32_t slot = k == 0 ? kAtlasImagePage : kAtlasGlyphPage;
    if (tvDynTextures[slot].live) {
      tvAtlas.pageHeight[k] = tvDynTextures[slot].tex.height;
      continue;
    }
    tvAtlas.pageHeight[k] = height;
    if (gl) tvDynTex_Create(slot, width, height, 32, 0);
    if (tvAtlas.packers[k]) tvRectPack_Destroy(tvAtlas.packers[k]);
    tvAtlas.packers[k] = tvRectPack_Create(kAtlasRects, 1, 0x4000 | slot, width, height);
    if (tvAtlas.packers[k]) tvRectPack_Reset(tvAtlas.packers[k]);
    memset(tvAtlas.ownerKind[k], 0, sizeof tvAtlas.ownerKind[k]);
  }
  tvAtlas.height = tvAtlas.pageHeight[1];
  // Small textures share the image page once it can be drawn from.
  if (tvAtlas.packers[0] && tvDynTextures[kAtlasImagePage].live) tvTex_SetAtlasDoor(&kGlyphAtlasDoor);
}

void tvGlyph_FreeAtlases() {
  // The door is closed first, while the page and packer its functions work on still exist.
  tvTex_SetAtlasDoor(nullptr);
  if (tvDynTextures[kAtlasImagePage].live) tvDynTex_Destroy(kAtlasImagePage);
  for (RectPacker*& p : tvAtlas.packers) {
    if (p) tvRectPack_Destroy(p);
    p = nullptr;
  }
}

void tvGlyph_ClearAtlasGlyphs() {
  RectPacker* p = tvAtlas.packers[1];
  if (!p) return;
  // next is read after the clear, so tvRectPack_ClearRect must leave the used list intact.
  for (int32_t i = p->head[kRectUsed]; i >= 0; i = p->rects[i].next)
    if (tvAtlas.ownerKind[1][i] == kAtlasOwnerGlyph) tvRectPack_ClearRect(p, i);
}

void tvGlyph_Flush() {
  // Textures in the image page leave it before its packer forgets their rectangles.
  tvTex_SetAtlasDoor(nullptr);
  // Walks the packer's used list and the owner kinds, so it has to run before both are reset
  // below.
  tvGlyph_ClearAtlasGlyphs();
  tvGlyph_Reset();
  tvRCache_ReleaseAll();
  for (int32_t k = 0; k < 2; ++k) {
    if (tvAtlas.packers[k]) tvRectPack_Reset(tvAtlas.packers[k]);
    memset(tvAtlas.ownerKind[k], 0, sizeof tvAtlas.ownerKind[k]);
  }
  tvTextBuf_DropAll();
  if (tvAtlas.packers[0] && tvDynTextures[kAtlasImagePage].live) tvTex_SetAtlasDoor(&kGlyphAtlasDoor);
}

// Only sets the flag; rectangles and entries stay valid until it is acted on.
void tvGlyph_RequestFlush() { tvFrame.glyphFlushPending = 1; }

// Tries free room, then a taller page, then emptying the page. Emptying may release any glyph or
// image on it, so callers must not rely on entry numbers or places fetched before the call.
int32_t tvAtlas_AllocRect(int32_t w, int32_t h, int32_t kind) {
  RectPacker* p = tvAtlas_Packer(kind);
  if (!p) return -1;
  int32_t r = tvRectPack_Alloc(p, w + 2, h + 2);
  // Room from a taller page first: a full-height page would have kept what eviction drops.
  while (r < 0 && AtlasGrow(kind - 1, w + 2, h + 2)) r = tvRectPack_Alloc(p, w + 2, h + 2);
  if (r < 0) {
    // Eviction empties the whole page rather than making just enough room. If the single try after
    // it fails too, the result is -1.
    tvAtlas_EvictAll(p);
    tvRectPack_Rebalance(p);
    r = tvRectPack_Alloc(p, w + 2, h + 2);
  }
  if (r < 0 || r >= kAtlasRects) return -1;
  tvRectPack_SetRectState(p, r, kRectUsed);
  tvRectPack_Touch(p, r);
  // The kind doubles as the owner kind, so its values must agree with the kAtlasOwner constants
  // that tvAtlas_EvictOne switches on.
  tvAtlas.ownerKind[kind - 1][r] = static_cast<uint8_t>(kind);
  tvAtlas.owner[kind - 1][r] = -1;
  return r;
}

// Clears only the packer's side and the owner kind. Whoever pointed at the rectangle must drop its
// own reference, as tvAtlas_RemoveImage does for a slot.
void tvAtlas_FreeRect(RectPacker* p, int32_t rect) {
  if (!p || rect < 0 || rect >= p->capacity) return;
  tvRectPack_ClearRect(p, rect);
  tvRectPack_SetRectState(p, rect, kRectFree);
  int32_t k = p == tvAtlas.packers[0] ? 0 : 1;
  tvAtlas.ownerKind[k][rect] = 0;
  tvRectPack_MergeFree(rect, p);
}

int32_t tvAtlas_EvictOne(RectPacker* p) {
  int32_t victim = tvRectPack_PickVictim(p);
  if (victim < 0) return 0;
  int32_t k = p == tvAtlas.packers[0] ? 0 : 1;
  switch (tvAtlas.ownerKind[k][victim]) {
    case kAtlasOwnerGlyph:
      if (tvTextSys) {
        int32_t entry = tvAtlas.owner[k][victim];
        // The owner number can be out of date because an entry may have been released and reused,
        // so it is released only if it still points at this rectangle.
        if (entry >= 0 && entry < kGlyphEntries && tvTextSys->glyphs.entries[entry].atlasRect == victim)
          tvGlyph_Release(tvTextSys, entry);
      }
      break;
    case kAtlasOwnerImage: {
      // Rectangles handed out through the texture door are known by their slot only.
      int32_t owner = tvAtlas.owner[k][victim];
      // A door rectangle has owner -1, so the whole texture table is searched for the slot that
      // holds it.
      for (int32_t i = 0; owner < 0 && i < tvTextures.count; ++i)
        if (tvTextures.slots[i].atlas && tvTextures.slots[i].atlasRect == victim) owner = i;
      // The image loads again (into the atlas or on its own) when it is next drawn.
      if (TextureSlot* t = tvTex_SlotRecord(owner)) {
        // The slot gives up the rectangle before it is unloaded; the rectangle itself is freed
        // once, after the switch.
        t->atlas = 0;
        t->atlasRect = -1;
        tvTex_Unload(owner);
      }
      tvRCache_ReleaseAll();
      break;
    }
    default:
      tvLog_Printf("Shouldnt happen 1356\r\n");
      break;
  }
  tvAtlas_FreeRect(p, victim);
  return 1;
}

void tvAtlas_EvictAll(RectPacker* p) {
  // Each round frees one rectangle, and the loop ends when the packer offers no further victim.
  while (tvAtlas_EvictOne(p)) {
  }
  // Text buffers and cached quads may still refer to the places just emptied, so both are dropped
  // in one go after the loop.
  tvTextBuf_DropAll();
  tvRCache_ReleaseAll();
}

// Takes a rectangle that is already allocated, with room for the image plus two pixels on each
// side. Unlike the door, it records the slot as owner, so eviction finds it without a search.
void tvAtlas_PlaceImage(int32_t slot, int32_t rect) {
  TextureSlot* t = tvTex_SlotRecord(slot);
  RectPacker* p = tvAtlas.packers[0];
  if (!t || !p || rect < 0 || rect >= p->capacity) return;
  int32_t w = t->decoded.width, h = t->decoded.height;
  const uint8_t* src = t->pixels;
  if (!src || w <= 0 || h <= 0) return;
  tvRectPack_SetRectState(p, rect, kRectUsed);
  tvRectPack_Touch(p, rect);
  tvAtlas.ownerKind[0][rect] = kAtlasOwnerImage;
  tvAtlas.owner[0][rect] = slot;
  t->atlasRect = rect;
  t->atlas = 1;
  int32_t bw = w + 2, bh = h + 2;
  auto* copy = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bw * bh * 4)));
  if (!copy) return;
  // The border repeats the edge so that filtering at the edge does not bleed in.
  for (int32_t y = 0; y < bh; ++y) {
    int32_t sy = std::clamp(y - 1, 0, h - 1);
    for (int32_t x = 0; x < bw; ++x) {
      int32_t sx = std::clamp(x - 1, 0, w - 1);
      memcpy(copy + (y * bw + x) * 4, src + (sy * w + sx) * 4, 4);
    }
  }
  tvMem_Free(t->pixels);
  // From here t->pixels is the bordered copy, two pixels wider and taller than decoded.width and
  // decoded.height. Placing the slot again without decoding afresh would read it with the wrong
  // row length.
  t->pixels = copy;
  t->pixelBytes = static_cast<uint32_t>(bw * bh * 4);
  if (tvDynTextures[kAtlasImagePage].live)
    tvGL_UpdateTextureRect(&tvGlDevice, kAtlasImagePage, p->rects[rect].x0 + 1, p->rects[rect].y0 + 1, copy, bw, bh);
}

bool tvAtlas_ImagePlace(int32_t slot, ImageAtlasPlace* out) {
  // Dynamic texture ids are turned away first, since they do not index tvTextures.slots.
  if (slot < 0 || (slot & kDynTexIdBase) || slot >= tvTextures.count) return false;
  const TextureSlot& t = tvTextures.slots[slot];
  RectPacker* p = tvAtlas_Packer(1);
  const DynTexture& page = tvDynTextures[kAtlasImagePage];
  if (!t.atlas || t.atlasRect < 0 || !p || t.atlasRect >= p->capacity || !page.live) return false;
  if (page.tex.width <= 0 || page.tex.height <= 0) return false;
  // A 30x20 image in a 34x24 rectangle at (100, 0) is reported as x 102 to 132 and y 2 to 22. The
  // page size goes along with it and changes when the page grows, so a place should not be kept
  // across allocations.
  const PackRect& r = p->rects[t.atlasRect];
  // One texel of gap, then the repeated border (GlyphDoorCopy), on every side.
  *out = ImageAtlasPlace{r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2, static_cast<float>(page.tex.width),
                         static_cast<float>(page.tex.height), kDynTexIdBase | kAtlasImagePage};
  return true;
}

void tvAtlas_RemoveImage(int32_t slot) {
  TextureSlot* t = tvTex_SlotRecord(slot);
  if (!t || t->atlasRect < 0) return;
  tvAtlas_FreeRect(tvAtlas.packers[0], t->atlasRect);
  // Cached quads may still show the image, and its room can go to another one from now on.
  tvRCache_ReleaseAll();
  t->atlasRect = -1;
  t->atlas = 0;
}

// Only sets the flag; no texture is reloaded inside this call.
void tvTex_RequestReload() { tvFrame.textureReloadPending = 1; }
