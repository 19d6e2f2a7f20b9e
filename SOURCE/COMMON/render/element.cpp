#include "render/element.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "render/rcache.h"
#include "gui/text.h"
#include "render/textdraw.h"
#include "render/dyntex.h"
#include "render/geom.h"
#include "render/gl.h"
#include "render/rectpack.h"
#include "render/render.h"
#include "render/rstate.h"
#include "gui/scene.h"
#include "render/tex.h"
#include "render/textbuf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
const GuiObject* ElImage(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  return o && o->type == kObjImage ? o : nullptr;
}

// Packed 0xAARRGGBB to the vertex's byte order R, G, B, A.
uint32_t ElVertexColour(uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

uint8_t ElLerp(uint32_t a, uint32_t b, float t, int shift) {
  float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
  return static_cast<uint8_t>(x + (y - x) * t + 0.5f);
}

// Bilinear blend of the four corner colours, each channel separately.
uint32_t ElBlend(const uint32_t c[4], float s, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t top = ElLerp(c[0], c[1], s, shift), bottom = ElLerp(c[2], c[3], s, shift);
    out |= static_cast<uint32_t>(ElLerp(top, bottom, t, 0)) << shift;
  }
  return out;
}

// Texture size of a texture slot id (render targets by their dynamic texture).
bool ElTextureSize(int32_t slot, float& w, float& h) {
  w = h = 16.0f;
  if (slot == -1) return false;
  if (slot & kDynTexIdBase) {
    const DynTexture& d = tvDynTextures[(slot & ~kDynTexIdBase) % kDynTextures];
    w = d.tex.width, h = d.tex.height;
    return d.live;
  }
  if (slot < 0 || slot >= tvTextures.count) return false;
  const TextureSlot& t = tvTextures.slots[slot];
  // An atlas resident's own texture is a stand-in; its image keeps the slot's size.
  float tw = t.gl.width && !t.atlas ? t.gl.width : t.width, th = t.gl.height && !t.atlas ? t.gl.height : t.height;
  if (tw > 0 && th > 0) w = tw, h = th;
  return true;
}

// Cuts of one side of a nine-slice: the inner lines at the borders, with the middle band
// left out when the side is shorter than its two borders.
int32_t ElSliceCuts(float length, float border, float cuts[4]) {
  if (length < 2.0f * border) {
    float half = static_cast<float>(static_cast<int32_t>(length / 2.0f));
    cuts[0] = 0, cuts[1] = half, cuts[2] = length;
    return 2;
  }
  cuts[0] = 0, cuts[1] = border, cuts[2] = length - border, cuts[3] = length;
  return 3;
}

// Texture fraction at side `end` (0 start, 1 end) of cell `cell` of a sliced side.
float ElSliceTex(int32_t cells, int32_t cell, int32_t end) {
  static constexpr float kThree[4] = {0.0f, 0.25f, 0.75f, 1.0f};
  if (cells == 3) return kThree[cell + end];
  if (cells == 2) return cell == 0 ? (end ? 0.25f : 0.0f) : (end ? 1.0f : 0.75f);
  return static_cast<float>(end);
}

struct ElCorner {
  float x, y, u, v;
};

// A texture that lives in the image page is drawn from there: the corners' texture
// coordinates move into its rectangle, inset by the two texels of gap and border.
bool ElAtlasRemap(int32_t& slot, ElCorner c[4]) {
  ImageAtlasPlace place;
  if (!tvAtlas_ImagePlace(slot, &place)) return false;
  float u0 = place.x0 / place.width, du = (place.x1 - place.x0) / place.width;
  float v0 = place.y0 / place.height, dv = (place.y1 - place.y0) / place.height;
  for (int k = 0; k < 4; ++k) c[k].u = u0 + c[k].u * du, c[k].v = v0 + c[k].v * dv;
  slot = place.textureId;
  return true;
}

// Second texture coordinates from a mask object: world positions into the mask's frame,
// then across its rectangle into its texture rectangle.
struct ElMaskMap {
  bool on = false;
  const Mat44* toMask = nullptr;
  float x0 = 0, y0 = 0, w = 1, h = 1;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // Draw mode 2: the second coordinates run across the element's own quad between these
  // corners (TL, TR, BL, BR), whatever its frame's matrix.
  bool ownQuad = false;
  float cu[4] = {0, 1, 0, 1}, cv[4] = {0, 0, 1, 1};
};

// Second coordinates over the quad: the mask's free UV corners when it has them, else 0..1.
ElMaskMap ElOwnQuadMap(const GuiObject* mask) {
  using namespace imgfield;
  ElMaskMap m;
  m.ownQuad = true;
  if (tvObj_Field<uint8_t>(mask, kFreeUv))
    for (int k = 0; k < 4; ++k)
      m.cu[k] = tvObj_Field<float>(mask, kCornerUvs + 8 * k), m.cv[k] = tvObj_Field<float>(mask, kCornerUvs + 8 * k + 4);
  return m;
}

// False when the mask's frame has a zero axis (it has no inverse).
bool ElMaskFrom(const GuiObject* mask, ElMaskMap& m) {
  using namespace imgfield;
  const Mat43* world = tvScene_GetWorldMatrix(mask->frameLink);
  for (int axis = 0; axis < 3; ++axis)
    if (world->m[3 * axis] == 0 && world->m[3 * axis + 1] == 0 && world->m[3 * axis + 2] == 0) return false;
  m.on = true;
  m.toMask = tvScene_GetInverseWorldMatrix(mask->frameLink);
  float w = tvObj_Field<float>(mask, kRect + 8), h = tvObj_Field<float>(mask, kRect + 12);
  m.x0 = tvObj_Field<float>(mask, kRect) - w * static_cast<float>(tvObj_Field<uint8_t>(mask, kAnchorX)) * 0.5f;
  m.y0 = tvObj_Field<float>(mask, kRect + 4) - h * static_cast<float>(tvObj_Field<uint8_t>(mask, kAnchorY)) * 0.5f;
  m.w = w != 0 ? w : 1, m.h = h != 0 ? h : 1;
  if (tvObj_Field<uint8_t>(mask, kUvRect)) {
    m.u0 = tvObj_Field<float>(mask, kUv), m.v0 = tvObj_Field<float>(mask, kUv + 4);
    m.u1 = tvObj_Field<float>(mask, kUv + 8), m.v1 = tvObj_Field<float>(mask, kUv + 12);
  }
  return true;
}

void ElMaskUv(const ElMaskMap& m, RCacheVertex& q) {
  if (!m.on) return;
  const float* t = m.toMask->m;
  float mx = q.x * t[0] + q.y * t[4] + q.z * t[8] + t[12];
  float my = q.x * t[1] + q.y * t[5] + q.z * t[9] + t[13];
  q.u2 = m.u0 + (mx - m.x0) / m.w * (m.u1 - m.u0);
  q.v2 = m.v0 + (my - m.y0) / m.h * (m.v1 - m.v0);
}

float ElDistance(const ElCorner& a, const ElCorner& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Side lengths a nine-slice cuts: the rectangle's, or the shorter of a free quad's two
// opposite edges.
void ElSliceSides(const ElCorner c[4], bool freeQuad, float& w, float& h) {
  if (!freeQuad) {
    w = std::fabs(c[3].x - c[0].x), h = std::fabs(c[3].y - c[0].y);
    return;
  }
  w = std::min(ElDistance(c[0], c[1]), ElDistance(c[2], c[3]));
  h = std::min(ElDistance(c[0], c[2]), ElDistance(c[1], c[3]));
}

// The grid line at cut `at` of a free quad's side of length `length`, between its first
// edge (p0-p1) and its last (q0-q1): the edge itself at the ends, else the nearer edge
// moved inwards by the cut's distance from it.
void ElFreeLine(const ElCorner& p0, const ElCorner& p1, const ElCorner& q0, const ElCorner& q1, const float centre[2],
                float at, float length, bool first, bool last, float out0[2], float out1[2]) {
  const ElCorner& a0 = (first || (!last && at <= length * 0.5f)) ? p0 : q0;
  const ElCorner& a1 = &a0 == &p0 ? p1 : q1;
  const float e0[2] = {a0.x, a0.y}, e1[2] = {a1.x, a1.y};
  float d = first || last ? 0.0f : (&a0 == &p0 ? at : length - at);
  tvGeom_NineSliceInset(e0, e1, centre, d, out0, out1);
}

void ElEmitGrid(const GuiObject* o, const Mat43* world, const ElCorner c[4], const uint32_t colours[4], bool nine,
                bool freeQuad, float texW, float texH, const ElMaskMap& mask) {
  // Cuts of each side as distances from the top-left corner; a rectangle may be mirrored
  // (negative size), a free quad's sides are lengths.
  float w = c[3].x - c[0].x, h = c[3].y - c[0].y;
  float sideW, sideH;
  ElSliceSides(c, freeQuad, sideW, sideH);
  if (freeQuad) w = sideW, h = sideH;
  float xs[4] = {0, w}, ys[4] = {0, h};
  int32_t nx = 1, ny = 1;
  if (nine) {
    // Border texels: a quarter of the texture side, times the element's border scale.
    float scale = tvObj_Field<float>(o, imgfield::kBorderScale);
    nx = ElSliceCuts(sideW, texW * 0.25f * scale, xs);
    ny = ElSliceCuts(sideH, texH * 0.25f * scale, ys);
    if (w < 0) for (float& x : xs) x = -x;
    if (h < 0) for (float& y : ys) y = -y;
  }
  // Local grid points: offsets from the top-left corner, or on a free quad the crossings
  // of lines parallel to its edges.
  float grid[4][4][2];
  const float centre[2] = {(c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f, (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f};
  for (int32_t j = 0; j <= ny; ++j)
    for (int32_t i = 0; i <= nx; ++i) {
      float* p = grid[j][i];
      if (!freeQuad) {
        p[0] = c[0].x + xs[i], p[1] = c[0].y + ys[j];
        continue;
      }
      float col0[2], col1[2], row0[2], row1[2];
      ElFreeLine(c[0], c[2], c[1], c[3], centre, xs[i], sideW, i == 0, i == nx, col0, col1);
      ElFreeLine(c[0], c[1], c[2], c[3], centre, ys[j], sideH, j == 0, j == ny, row0, row1);
      tvGeom_IntersectLines(col0, col1, row0, row1, p);
    }
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) {
      RCacheVertex q[4];
      for (int32_t k = 0; k < 4; ++k) {
        float lx = xs[i + (k & 1)], ly = ys[j + (k >> 1)];
        float s = w != 0 ? lx / w : 0, t = h != 0 ? ly / h : 0;
        // The texture coordinates run bilinearly between the four corners.
        float u = (c[0].u * (1 - s) + c[1].u * s) * (1 - t) + (c[2].u * (1 - s) + c[3].u * s) * t;
        float v = (c[0].v * (1 - s) + c[1].v * s) * (1 - t) + (c[2].v * (1 - s) + c[3].v * s) * t;
        if (nine) {
          // Border cells keep the texture's border bands; a left-out middle drops its band.
          float tu = ElSliceTex(nx, i, k & 1), tv = ElSliceTex(ny, j, k >> 1);
          u = (c[0].u * (1 - tu) + c[1].u * tu) * (1 - tv) + (c[2].u * (1 - tu) + c[3].u * tu) * tv;
          v = (c[0].v * (1 - tu) + c[1].v * tu) * (1 - tv) + (c[2].v * (1 - tu) + c[3].v * tu) * tv;
        }
        const float* p = grid[j + (k >> 1)][i + (k & 1)];
        float px = p[0], py = p[1];
        q[k].x = px * world->m[0] + py * world->m[3] + world->m[9];
        q[k].y = px * world->m[1] + py * world->m[4] + world->m[10];
        q[k].z = px * world->m[2] + py * world->m[5] + world->m[11];
        q[k].colour = ElVertexColour(ElBlend(colours, s, t));
        q[k].u = u, q[k].v = v, q[k].u2 = q[k].v2 = 0.0f;
        if (mask.ownQuad) {
          q[k].u2 = (mask.cu[0] * (1 - s) + mask.cu[1] * s) * (1 - t) + (mask.cu[2] * (1 - s) + mask.cu[3] * s) * t;
          q[k].v2 = (mask.cv[0] * (1 - s) + mask.cv[1] * s) * (1 - t) + (mask.cv[2] * (1 - s) + mask.cv[3] * s) * t;
        }
        ElMaskUv(mask, q[k]);
      }
      tvRCache_AddQuad(q);
    }
}

// True when the world matrix that places `id` (a transform node, or another object's frame
// node) was invalidated after a recording made in render frame `recorded`. The stamp of an
// invalidation is never past the current frame; a later one comes from the file.
bool ElMovedSince(int32_t id, uint32_t recorded) {
  const GuiObject* n = id > 0 ? tvGui_Object(id) : nullptr;
  if (!n) return false;
  const int32_t node = n->type == kObjTransform ? id : n->frameLink;
  if (node <= 0) return false;
  const uint32_t stamp = tvScene_GetMatrixStamp(node);
  return stamp > recorded && stamp <= tvFrame.renderFrame;
}

constexpr uint16_t kElClampS = 1, kElClampT = 2, kElLinear = 1u << 2;
constexpr int16_t kElGlyphPageSlot = static_cast<int16_t>(kDynTexIdBase | kAtlasGlyphPage);

// Records text quads (pixels, corners TL, TR, BR, BL) from index `from` to `to` through the
// element's frame; returns the quads the recording took.
int32_t ElTextQuads(const TextQuad* quads, int32_t from, int32_t to, float unitsPerPixel, const Mat43* world,
                    const ElMaskMap& fill) {
  int32_t before = tvRCache.recordQuads;
  static constexpr int32_t kCorner[4] = {0, 1, 3, 2};  // to the cache's TL, TR, BL, BR
  for (int32_t i = from; i < to; ++i) {
    const TextQuad& t = quads[i];
    RCacheVertex q[4];
    for (int32_t k = 0; k < 4; ++k) {
      int32_t c = kCorner[k];
      float px = t.x[c] * unitsPerPixel, py = t.y[c] * unitsPerPixel;
      q[k].x = px * world->m[0] + py * world->m[3] + world->m[9];
      q[k].y = px * world->m[1] + py * world->m[4] + world->m[10];
      q[k].z = px * world->m[2] + py * world->m[5] + world->m[11];
      q[k].colour = ElVertexColour(k < 2 ? t.colourTop : t.colourBottom);
      q[k].u = (k & 1) ? t.u1 : t.u0;
      q[k].v = (k & 2) ? t.v1 : t.v0;
      q[k].u2 = q[k].v2 = 0.0f;
      ElMaskUv(fill, q[k]);
    }
    tvRCache_AddQuad(q);
  }
  return tvRCache.recordQuads - before;
}

// Texture slot of an inline quad: the glyph page, an inline image, or none (-1, drawn
// untextured) for lines.
int16_t ElInlineSlot(int32_t texture) {
  if (texture == (kAtlasGlyphPage | kDynTexIdBase)) return kElGlyphPageSlot;
  return static_cast<int16_t>(texture >= 0 ? tvTex_GuiTextureSlot(texture) : -1);
}

// The text's glyph quads (outline pass first, then the main pass) under one split draw on
// the glyph page, then its inline quads (colour glyphs, images, underlines and strokes)
// with one draw per run of the same texture. Returns the raster step it drew at.
int32_t ElBuildText(int32_t id) {
  TextSystem* ts = tvTextSys;
  TextElement e;
  if (!ts || !tvText_ReadElement(id, &e)) return 0;
  GuiObject* o = tvGui_Object(id);
  const int32_t slot = tvObj_GetCacheSlot(id);
  const int32_t* kept = slot >= 0 ? &tvRCache.slots[slot].ownerValue : nullptr;
  const int32_t step =
      tvText_ChooseRasterStep(id, tvText_RasterStep(ts, &e, tvScene_GetWorldMatrix(o->frameLink)), kept);
  // A glyph list kept at another raster size names none of the glyphs drawn now.
  if (!kept || *kept != step) tvTextBuf_Free(o);
  ts->rasterScale = tvText_RasterScaleOfStep(step);
  if (!tvText_PrepareGlyphs(ts, &e)) tvObj_SetChangedFlag(o, 1);  // atlas full: again next frame
  tvText_DrawObject(ts, id);
  ts->rasterScale = 1.0f;

  ElMaskMap fill;
  RCacheUnit fillUnit{-1, 0};
  const GuiObject* fillImage = e.fillImage >= 0 ? ElImage(e.fillImage) : nullptr;
  if (fillImage) {
    using namespace imgfield;
    if (!ElMaskFrom(fillImage, fill)) tvObj_SetChangedFlag(o, 1);
    fillUnit.slot = static_cast<int16_t>(tvTex_GuiTextureSlot(tvObj_Field<int16_t>(fillImage, kTexture)));
    fillUnit.flags = static_cast<uint16_t>(kElClampS | kElClampT | (tvObj_Field<uint8_t>(fillImage, kFilter) ? kElLinear : 0));
  }
  const Mat43* world = tvScene_GetWorldMatrix(o->frameLink);
  float upp = ts->pixelsPerUnit > 0 ? 1.0f / ts->pixelsPerUnit : 1.0f;
  int32_t outline = std::min(ts->outlineCount, ts->glyphCount);
  int32_t firstTaken = ElTextQuads(ts->glyphQuads, 0, outline, upp, world, fill);
  int32_t mainTaken = ElTextQuads(ts->glyphQuads, outline, ts->glyphCount, upp, world, fill);
  if (firstTaken + mainTaken > 0) {
    RCacheSplitCmd split{};
    split.blend = ts->mainBlend;
    split.shaderKind = ts->mainShader;
    split.firstBlend = ts->outlineBlend;
    split.firstShaderKind = ts->outlineShader;
    split.unit0 = split.firstUnit0 = {kElGlyphPageSlot, static_cast<uint16_t>(kElClampS | kElClampT | kElLinear)};
    split.unit1 = fillUnit;
    split.firstQuads = firstTaken;
    split.totalQuads = firstTaken + mainTaken;
    tvRCache_AddSplitDraw(split);
  }
  for (int32_t i = 0; i < ts->inlineCount;) {
    int32_t texture = ts->inlineQuads[i].texture, end = i + 1;
    while (end < ts->inlineCount && ts->inlineQuads[end].texture == texture) ++end;
    RCacheDrawCmd cmd{};
    cmd.firstQuad = tvRCache.recordQuads;
    cmd.quadCount = ElTextQuads(ts->inlineQuads, i, end, upp, world, ElMaskMap{});
    cmd.blend = 1;
    cmd.shaderKind = texture == -1 ? 5 : 2;  // lines: vertex colour only
    cmd.unit0 = {ElInlineSlot(texture), static_cast<uint16_t>(kElClampS | kElClampT | kElLinear)};
    cmd.unit1 = {-1, 0};
    if (cmd.quadCount > 0) tvRCache_AddDraw(cmd);
    i = end;
  }
  return step;
}
}  // namespace

int32_t tvRCache_SpriteChanged(int32_t id) {
  using namespace imgfield;
  const GuiObject* o = ElImage(id);
  if (!o) return 0;
  int32_t bytes = 0;
  const uint8_t* kept = tvRCache_Params(tvObj_GetCacheSlot(id), &bytes);
  if (!kept || bytes != 4 * kDrawWordCount) return 1;
  return memcmp(kept, reinterpret_cast<const uint8_t*>(o) + kDrawWords, 4 * kDrawWordCount) != 0;
}

int32_t tvRCache_TextChanged(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o || o->type != kObjText) return 0;
  int32_t bytes = 0;
  const uint8_t* kept = tvRCache_Params(tvObj_GetCacheSlot(id), &bytes);
  if (!kept || bytes != 88) return 1;
  return memcmp(kept, reinterpret_cast<const uint8_t*>(o) + 120, 88) != 0;
}

int32_t tvRCache_SpriteQuadCount(int32_t id) {
  using namespace imgfield;
  const GuiObject* o = ElImage(id);
  if (!o) return 0;
  const GuiObject* mask = ElImage(tvObj_Field<int32_t>(o, kMask));
  if (!mask) mask = o;
  float w = tvObj_Field<float>(o, kRect + 8), h = tvObj_Field<float>(o, kRect + 12);
  if (!tvObj_Field<uint8_t>(o, kStencil) && (w == 0 || h == 0)) return 0;
  const GuiObject* src = ElImage(tvObj_Field<int32_t>(o, kSource));
  if (!src) src = o;
  float tw, th;
  int32_t slot = tvTex_GuiTextureSlot(tvObj_Field<int16_t>(src, kTexture));
  if (!tvObj_Field<uint8_t>(mask, kNineSlice) || !ElTextureSize(slot, tw, th)) return 1;
  ElCorner c[4] = {};
  bool freeQuad = tvObj_Field<uint8_t>(mask, kFreeQuad) != 0;
  for (int k = 0; k < 4; ++k) {
    if (freeQuad)
      c[k].x = tvObj_Field<float>(mask, kCorners + 8 * k), c[k].y = tvObj_Field<float>(mask, kCorners + 8 * k + 4);
    else
      c[k].x = (k & 1) ? w : 0, c[k].y = (k >> 1) ? h : 0;
  }
  float sideW, sideH, cuts[4];
  ElSliceSides(c, freeQuad, sideW, sideH);
  float scale = tvObj_Field<float>(o, kBorderScale);
  return ElSliceCuts(sideW, tw * 0.25f * scale, cuts) * ElSliceCuts(sideH, th * 0.25f * scale, cuts);
}

void tvRCache_BuildSpriteIfSized(int32_t id) {
  using namespace imgfield;
  const GuiObject* o = ElImage(id);
  if (!o) return;
  float w = tvObj_Field<float>(o, kRect + 8), h = tvObj_Field<float>(o, kRect + 12);
  if (tvObj_Field<uint8_t>(o, kStencil) || (w != 0 && h != 0)) tvRCache_BuildSprite(id);
}

void tvRCache_BuildSprite(int32_t id) {
  using namespace imgfield;
  const GuiObject* o = ElImage(id);
  if (!o) return;
  const GuiObject* src = ElImage(tvObj_Field<int32_t>(o, kSource));
  if (!src) src = o;
  int32_t maskId = tvObj_Field<int32_t>(o, kMask);
  const GuiObject* mask = ElImage(maskId);
  const bool hasMask = mask != nullptr;
  if (!mask) mask = o;

  // State of the draw command.
  RCacheDrawCmd cmd{};
  int32_t slot = tvTex_GuiTextureSlot(tvObj_Field<int16_t>(src, kTexture));
  float texW, texH;
  // Slot -1 stays: the GL binds its white texel for it, whether or not the build's blank
  // texture is known or resident yet.
  bool realTexture = ElTextureSize(slot, texW, texH);
  int32_t drawMode = tvObj_Field<uint8_t>(src, kDrawMode);
  int32_t kind = tvRender_ShaderKindForDrawMode(drawMode);
  uint16_t filter = tvObj_Field<uint8_t>(o, kFilter) ? (1u << 2) : 0u;
  cmd.unit0 = {static_cast<int16_t>(slot),
               static_cast<uint16_t>(filter | (tvObj_Field<uint8_t>(src, kRepeatU) ? 0 : 1) |
                                     (tvObj_Field<uint8_t>(src, kRepeatV) ? 0 : 2))};
  cmd.unit1 = {-1, filter};
  if (drawMode == 0 && hasMask) {
    kind = 8;
    cmd.unit1.slot = static_cast<int16_t>(tvTex_GuiTextureSlot(tvObj_Field<int16_t>(mask, kTexture)));
  } else if (drawMode == 2) {
    // The second map is sampled over the whole quad: clamped, so its edges do not wrap.
    cmd.unit1 = {static_cast<int16_t>(tvTex_GuiTextureSlot(tvObj_Field<int16_t>(src, kTexture2))),
                 static_cast<uint16_t>(filter | 3)};
  }
  cmd.shaderKind = static_cast<uint8_t>(kind);
  cmd.blend = tvObj_Field<uint8_t>(o, kBlend);
  cmd.alphaTest = tvObj_Field<uint8_t>(o, kAlphaTest);
  cmd.stencil = tvObj_Field<uint8_t>(o, kStencil);
  cmd.cull = tvObj_Field<uint8_t>(o, kCullEnable) ? tvObj_Field<uint8_t>(src, kCull) : 0;

  // Corners: free ones from the mask object, or the anchored rectangle.
  ElCorner c[4];
  bool freeQuad = tvObj_Field<uint8_t>(mask, kFreeQuad) != 0;
  if (freeQuad) {
    for (int k = 0; k < 4; ++k)
      c[k].x = tvObj_Field<float>(mask, kCorners + 8 * k), c[k].y = tvObj_Field<float>(mask, kCorners + 8 * k + 4);
  } else {
    float x = tvObj_Field<float>(o, kRect), y = tvObj_Field<float>(o, kRect + 4);
    float w = tvObj_Field<float>(o, kRect + 8), h = tvObj_Field<float>(o, kRect + 12);
    float x0 = x - w * static_cast<float>(tvObj_Field<uint8_t>(o, kAnchorX)) * 0.5f;
    float y0 = y - h * static_cast<float>(tvObj_Field<uint8_t>(o, kAnchorY)) * 0.5f;
    c[0].x = c[2].x = x0, c[1].x = c[3].x = x0 + w;
    c[0].y = c[1].y = y0, c[2].y = c[3].y = y0 + h;
  }
  if (tvObj_Field<uint8_t>(mask, kFreeUv)) {
    for (int k = 0; k < 4; ++k)
      c[k].u = tvObj_Field<float>(mask, kCornerUvs + 8 * k), c[k].v = tvObj_Field<float>(mask, kCornerUvs + 8 * k + 4);
  } else {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tvObj_Field<uint8_t>(mask, kUvRect)) {
      u0 = tvObj_Field<float>(mask, kUv), v0 = tvObj_Field<float>(mask, kUv + 4);
      u1 = tvObj_Field<float>(mask, kUv + 8), v1 = tvObj_Field<float>(mask, kUv + 12);
    }
    int32_t code = tvObj_Field<int32_t>(mask, kOrientation) & 7;
    if (code >= 4) std::swap(u0, u1), code -= 4;
    // Corner assignment per orientation (top-left, top-right, bottom-left, bottom-right).
    const float table[4][4][2] = {{{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}},
                                  {{u0, v1}, {u0, v0}, {u1, v1}, {u1, v0}},
                                  {{u1, v1}, {u0, v1}, {u1, v0}, {u0, v0}},
                                  {{u1, v0}, {u1, v1}, {u0, v0}, {u0, v1}}};
    for (int k = 0; k < 4; ++k) c[k].u = table[code][k][0], c[k].v = table[code][k][1];
  }
  uint32_t colours[4];
  colours[0] = tvObj_Field<uint32_t>(o, kColour);
  bool gradient = tvObj_Field<uint8_t>(o, kGradient) != 0;
  colours[1] = gradient ? tvObj_Field<uint32_t>(o, kColourTR) : colours[0];
  colours[2] = gradient ? tvObj_Field<uint32_t>(o, kColourBL) : colours[0];
  colours[3] = gradient ? tvObj_Field<uint32_t>(o, kColourBR) : colours[0];

  int32_t drawSlot = cmd.unit0.slot;
  if (ElAtlasRemap(drawSlot, c)) cmd.unit0 = {static_cast<int16_t>(drawSlot), static_cast<uint16_t>(filter | 3)};
  bool nine = tvObj_Field<uint8_t>(mask, kNineSlice) && realTexture;
  const Mat43* world = tvScene_GetWorldMatrix(o->frameLink);
  int32_t before = tvRCache.recordQuads;
  ElMaskMap maskMap;
  if (drawMode == 2) {
    maskMap = ElOwnQuadMap(mask);
  } else if (hasMask && !ElMaskFrom(mask, maskMap)) {
    // No inverse this frame: zero coordinates, and built again next frame.
    tvObj_SetChangedFlag(tvGui_Object(id), 1);
  }
  ElEmitGrid(o, world, c, colours, nine, freeQuad, texW, texH, maskMap);
  cmd.firstQuad = before;
  cmd.quadCount = tvRCache.recordQuads - before;
  if (cmd.quadCount > 0) tvRCache_AddDraw(cmd);
}

void tvRCache_BuildObject(int32_t id) {
  using namespace imgfield;
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o || (o->type != kObjImage && o->type != kObjText)) return;
  tvRCache_BeginRecord(id);
  int32_t rasterStep = 0;  // kept as the slot's owner value
  if (o->type == kObjImage) {
    tvRCache_AddParams(kObjImage, reinterpret_cast<const uint8_t*>(o) + kDrawWords, 4 * kDrawWordCount);
    tvRCache_BeginQuads();
    tvRCache_BuildSpriteIfSized(id);
  } else {
    tvScene_MarkDirty();
    const char* text = tvObj_Text(o);
    if (text && strlen(text) > 10000) tvLog_Printf("nnng error");
    tvRCache_AddParams(kObjText, reinterpret_cast<const uint8_t*>(o) + 120, 88);
    tvRCache_BeginQuads();
    rasterStep = ElBuildText(id);
  }
  int32_t slot = tvRCache_FinishRecord();
  if (slot >= 0) tvRCache_SetOwner(slot, rasterStep, id);
  else tvObj_SetField<int16_t>(o, objfield::kCacheEntry, -1);
}

void tvRCache_ValidateObject(int32_t id) {
  using namespace imgfield;
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o || (o->type != kObjImage && o->type != kObjText)) return;
  const int32_t slot = tvObj_GetCacheSlot(id);
  if (slot >= 0) {
    // The quads are in world space: a move, scale or scroll of any node above the element
    // stamps its frame, and the element is recorded again where it now stands.
    const uint32_t recorded = tvRCache.slots[slot].stamp;
    bool changed = ElMovedSince(o->frameLink, recorded);
    if (o->type == kObjImage) {
      changed = tvRCache_SpriteChanged(id) != 0 || changed;
      uint8_t* raw = reinterpret_cast<uint8_t*>(o);
      if (raw[kDirty]) raw[kDirty] = 0, changed = true;
      int32_t maskId = tvObj_Field<int32_t>(o, kMask);
      if (maskId > 0 && ElImage(maskId)) {
        int32_t maskSlot = tvObj_GetCacheSlot(maskId);
        if (tvObj_IsChanged(tvGui_Object(maskId)) ||
            (maskSlot >= 0 && tvRCache.slots[maskSlot].stamp == tvFrame.renderFrame))
          changed = true;
      }
      if (tvObj_Field<uint8_t>(o, kFollow))
        for (int32_t other : {maskId, tvObj_Field<int32_t>(o, kSource)})
          if (ElMovedSince(other, recorded)) changed = true;
    } else {
      if (tvRCache_TextChanged(id)) changed = true;
      TextElement e;
      if (TextSystem* ts = tvTextSys; ts && tvText_ReadElement(id, &e)) {
        // A fill image maps the glyphs' world positions into its own frame.
        if (e.fillImage > 0 && ElImage(e.fillImage) && ElMovedSince(e.fillImage, recorded)) changed = true;
        // Keeps the glyphs' atlas rectangles stamped while the text stays on screen, at the
        // raster size it is drawn at; a new size rebuilds it.
        const int32_t* kept = &tvRCache.slots[slot].ownerValue;
        const int32_t step =
            tvText_ChooseRasterStep(id, tvText_RasterStep(ts, &e, tvScene_GetWorldMatrix(o->frameLink)), kept);
        ts->rasterScale = tvText_RasterScaleOfStep(step);
        if (step != *kept || !tvText_PrepareGlyphs(ts, &e)) changed = true;
        ts->rasterScale = 1.0f;
      }
    }
    if (changed) tvObj_SetChangedFlag(o, 1);
  }
  if (tvObj_IsChanged(o)) {
    tvObj_SetChangedFlag(o, 0);
    tvRCache_BuildObject(id);
    tvFrame_RequestRedraw();
    return;
  }
  if (tvObj_GetCacheSlot(id) < 0) tvRCache_BuildObject(id);
}
