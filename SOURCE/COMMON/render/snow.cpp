/*
 * Draws falling snow as one mesh of camera-facing quads whose positions are worked out on the CPU.
 * The view pass checks the switches and the view, makes sure a mesh exists for the current
 * spacing, rewrites the vertices, queues the upload and draws. A flake's place follows from its
 * stored random pair, the settings' time and wind and the camera, so no motion is carried from
 * frame to frame. The settings and the mesh are file-wide state, and a non-null pairs pointer is
 * what marks the mesh as built.
 */
#include "render/snow.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/random.h"
#include "render/mdlfile.h"
#include "render/mesh.h"
#include "render/rstate.h"
#include "render/tex.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static tvSnowSettings snowSettings;

namespace {

struct SnowMesh {
  int32_t n = 0;
  float spacing = 0.0f;   // the spacing it was built with
  float* pairs = nullptr;  // n x n (phase, size)
  MeshBuffer buffer{};
  bool texturesFound = false;
};
SnowMesh g_snow;
float g_snowSine[256];

float SnowFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Spacing at least 0.1; the flake count per side from 1 to 100.
float SnowSpacing() { return std::max(SnowFinite(snowSettings.spacing), 0.1f); }
// The cap of 1000 comes before the cast so that a huge quotient still fits an integer. The
// defaults give 32 / 0.4 = 80 flakes a side, so 6,400 quads.
int32_t SnowSide(float s) {
  const float n = SnowFinite(snowSettings.extent) / s;
  return std::clamp(static_cast<int32_t>(std::min(n, 1000.0f)), 1, 100);
}

// A negative offset means that the format lacks the attribute; the position is written without
// such a test, so the format must have one.
void SnowVertex(uint8_t* v, const MeshVertexLayout& lay, const float p[3], uint32_t colour, float u, float w) {
  memcpy(v + lay.offset[kVtxAttrPosition], p, 12);
  if (lay.offset[kVtxAttrColour] >= 0) memcpy(v + lay.offset[kVtxAttrColour], &colour, 4);
  if (lay.offset[kVtxAttrTex1] >= 0) {
    const float uv[2] = {u, w};
    memcpy(v + lay.offset[kVtxAttrTex1], uv, 8);
  }
}

}  // namespace

tvSnowSettings& tvSnow_Settings() { return snowSettings; }
void tvSnow_Free();

void tvSnow_SetDefaults() {
  // A view reset takes the mesh too; the next snow frame builds it for the new values.
  tvSnow_Free();
  snowSettings = tvSnowSettings{};
  // The fresh settings hold -1 for both textures, so the names must be looked up again.
  g_snow.texturesFound = false;
}

int32_t tvSnow_Side() { return g_snow.n; }
const MeshBuffer* tvSnow_Mesh() { return g_snow.pairs ? &g_snow.buffer : nullptr; }

// With the default ramp from -2 to 10 a flake at distance 4 gets t = 6 / 12 and alpha 127, and one
// at 10 or beyond gets 255, so near flakes are the fainter ones.
int32_t tvSnow_FlakeAlpha(float dist) {
  if (!std::isfinite(dist)) return 0;
  const tvSnowSettings& st = snowSettings;
  const float rampStart = SnowFinite(st.rampStart), ramp = SnowFinite(st.rampEnd) - rampStart;
  // Equal ramp ends give a step at the start distance.
  const float t = ramp != 0.0f ? std::clamp((dist - rampStart) / ramp, 0.0f, 1.0f) : (dist >= rampStart ? 1.0f : 0.0f);
  return std::clamp(static_cast<int32_t>(SnowFinite(st.alphaMultiplier) * t * 255.0f), 0, 255);
}

void tvSnow_Free() {
  tvMesh_FreeArrays(&g_snow.buffer);
  g_snow.buffer = MeshBuffer{};
  tvMem_Free(g_snow.pairs);
  g_snow.pairs = nullptr;
  g_snow.n = 0;
  g_snow.spacing = 0.0f;
}

void tvSnow_ForgetMesh() {
  g_snow.buffer = MeshBuffer{};
  g_snow.pairs = nullptr;
  g_snow.n = 0;
  g_snow.spacing = 0.0f;
}

// Indices, texture coordinates and white colours are written here; positions stay at zero until
// tvSnow_Update moves the quads.
void tvSnow_Build() {
  tvSnow_Free();
  const float s = SnowSpacing();
  const int32_t n = SnowSide(s);
  MemPool* pool = tvMdl_Pool();
  const int32_t quads = n * n;
  // One turn in 256 steps: adding 64 to an index gives the cosine.
  for (int32_t i = 0; i < 256; ++i) g_snowSine[i] = std::sin(static_cast<float>(i) * 2.0f * 3.14159265f / 256.0f);
  MeshBuffer& b = g_snow.buffer;
  // The format comes first because its stride sizes the vertex block.
  const int32_t stride = tvMeshBuf_SetFormat(&b, kVtxPosition | kVtxTex1 | kVtxColour);
  g_snow.pairs = static_cast<float*>(tvMem_Alloc(pool, static_cast<uint32_t>(quads * 2 * 4)));
  b.vertices = tvMem_Alloc(pool, static_cast<uint32_t>(quads * 4 * stride));
  b.indices = static_cast<uint16_t*>(tvMem_Alloc(pool, static_cast<uint32_t>(quads * 6 * 2)));
  // After a failure pairs is null and n is still 0 from tvSnow_Free, so nothing is drawn and the
  // next tvSnow_Ensure tries again.
  if (!g_snow.pairs || !b.vertices || !b.indices) {
    tvLog_Printf("SNOW no room for %d x %d flakes", n, n);
    tvMem_Free(b.vertices);
    tvMem_Free(b.indices);
    b = MeshBuffer{};
    tvMem_Free(g_snow.pairs);
    g_snow.pairs = nullptr;
    return;
  }
  // The first number is the flake's phase in the fall, the second its place between size0 and
  // size1.
  for (int32_t k = 0; k < quads; ++k) {
    g_snow.pairs[2 * k] = tvRand2_Float();
    g_snow.pairs[2 * k + 1] = tvRand2_Float();
  }
  b.vertexCount = quads * 4;
  b.indexCount = quads * 6;
  b.firstIndex = 0;
  b.endIndex = quads * 6;
  static constexpr uint16_t kQuad[6] = {0, 1, 2, 3, 2, 1};
  const MeshVertexLayout lay = tvMesh_VertexLayout(b.flags);
  auto* v = static_cast<uint8_t*>(b.vertices);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const int32_t q = i * n + j;
      // At the limit of 100 a side the highest index is 39,999, which fits 16 bits.
      for (int32_t k = 0; k < 6; ++k) b.indices[q * 6 + k] = static_cast<uint16_t>(q * 4 + kQuad[k]);
      for (int32_t k = 0; k < 4; ++k) {
        const float p[3] = {0, 0, 0};
        // The parity of column and row picks one quarter of the texture: an odd j with an even i
        // takes u from 0.5 to 1 and w from 0 to 0.5.
        const float u = static_cast<float>(j & 1) * 0.5f + ((k & 1) ? 0.5f : 0.0f);
        const float w = static_cast<float>(i & 1) * 0.5f + ((k & 2) ? 0.5f : 0.0f);
        SnowVertex(v + static_cast<size_t>(q * 4 + k) * stride, lay, p, 0xFFFFFFFFu, u, w);
      }
    }
  g_snow.n = n;
  // The raw setting is kept, not the limited spacing, because tvSnow_Ensure compares it with the
  // raw setting. A change of extent alone does not rebuild the mesh.
  g_snow.spacing = snowSettings.spacing;
  tvMesh_AllocBuffers(&b);
}

void tvSnow_Ensure() {
  if (g_snow.pairs && g_snow.spacing != snowSettings.spacing) tvSnow_Free();
  if (!g_snow.pairs) tvSnow_Build();
}

void tvSnow_Update() {
  tvSnow_Ensure();
  if (!g_snow.pairs) return;
  const tvSnowSettings& st = snowSettings;
  const int32_t view = std::clamp(st.view, 0, kViewCount - 1);
  const float* cm = tvViews[view].cameraMatrix;
  const float p[3] = {cm[12], cm[13], cm[14]};
  const float right[3] = {cm[0], cm[1], cm[2]}, up[3] = {cm[4], cm[5], cm[6]}, f[3] = {cm[8], cm[9], cm[10]};
  const float s = SnowSpacing();
  const int32_t n = g_snow.n;
  const float L = s * static_cast<float>(n);
  const float windX = SnowFinite(st.windX) * SnowFinite(st.windMultiplier);
  const float windY = SnowFinite(st.windY) * SnowFinite(st.windMultiplier);
  const float drift = SnowFinite(st.drift);
  // Height of the field's centre, half a field length ahead of the camera.
  const float c = p[2] + L * 0.5f * f[2];
  auto cell = [](float v) { return static_cast<int32_t>(std::floor(std::clamp(v, -1.0e8f, 1.0e8f))); };
  // Flakes are shifted by -wind * drift * z below, so the same shift at height c is added here to
  // keep the field centred ahead of the camera.
  const int32_t cx = cell((p[0] + L * 0.5f * f[0] + windX * drift * c) / s);
  const int32_t cy = cell((p[1] + L * 0.5f * f[1] + drift * windY * c) / s);
  const float S = SnowFinite(st.time) * SnowFinite(st.fallSpeed) / L;
  const float size0 = SnowFinite(st.size0), size1 = SnowFinite(st.size1);
  MeshBuffer& b = g_snow.buffer;
  const MeshVertexLayout lay = tvMesh_VertexLayout(b.flags);
  auto* out = static_cast<uint8_t*>(b.vertices);
  auto angle = [](float v) { return static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)) & 255; };
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const int64_t bias = 1000LL * n;
      // The pair is chosen by the world cell, not the mesh slot, so a flake keeps its phase and
      // size when the camera moves on by a cell. The bias is a multiple of n and lets negative
      // cells wrap too.
      const int32_t ex = static_cast<int32_t>(((cx + j) + bias) % n), ey = static_cast<int32_t>(((cy + i) + bias) % n);
      const int32_t e = std::clamp(ex, 0, n - 1) + n * std::clamp(ey, 0, n - 1);
      const float V = g_snow.pairs[2 * e], U = g_snow.pairs[2 * e + 1];
      // The floor term adds whole field lengths until z lies within L / 2 of c. With L = 32, c =
      // 10 and V - S = -1.25 it is floor(2.0625) = 2, so z = 32 * 0.75 = 24.
      const float z = L * (V - S + std::floor(c / L - (V - S) + 0.5f));
      // Spin is tied to height: at frequency 0.5 a flake makes one turn in two units of fall. The
      // mask in angle wraps negative values as well.
      const int32_t a = angle(SnowFinite(st.spinFrequency) * z * 256.0f);
      const int32_t bb = angle(SnowFinite(st.swayFrequency) * L * (V + S) * 256.0f);
      const float ca = g_snowSine[(a + 64) & 255], sa = g_snowSine[a];
      const float cb = g_snowSine[(bb + 64) & 255], sb = g_snowSine[bb];
      const float h = size0 + U * (size1 - size0);
      float A[3], B[3];
      // A and B are the camera's right and up axes turned by the spin angle and scaled to the
      // half-size, which makes the quad face the camera.
      for (int32_t k = 0; k < 3; ++k) {
        A[k] = h * (ca * right[k] + sa * up[k]);
        B[k] = h * (ca * up[k] - sa * right[k]);
      }
      const float centre[3] = {
          s * (static_cast<float>(cx + j) - static_cast<float>(n) * 0.5f) - windX * drift * z + SnowFinite(st.swayAmplitude) * sb,
          s * (static_cast<float>(cy + i) - static_cast<float>(n) * 0.5f) - drift * windY * z + SnowFinite(st.swayAmplitude) * cb,
          z};
      const float dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
      const int32_t alpha = tvSnow_FlakeAlpha(std::sqrt(dx * dx + dy * dy + dz * dz));
      const uint32_t colour = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu;
      const int32_t q = i * n + j;
      // The corner order matches the texture coordinates of tvSnow_Build: bit 0 of k goes along A,
      // bit 1 along B.
      const float sign[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (int32_t k = 0; k < 4; ++k) {
        const float pos[3] = {centre[0] + sign[k][0] * A[0] + sign[k][1] * B[0],
                              centre[1] + sign[k][0] * A[1] + sign[k][1] * B[1],
                              centre[2] + sign[k][0] * A[2] + sign[k][1] * B[2]};
        uint8_t* v = out + static_cast<size_t>(q * 4 + k) * b.stride;
        memcpy(v + lay.offset[kVtxAttrPosition], pos, 12);
        if (lay.offset[kVtxAttrColour] >= 0) memcpy(v + lay.offset[kVtxAttrColour], &colour, 4);
      }
    }
  b.verticesCurrent = 0;
  tvMesh_QueueUpload(&b);
  tvSnow_Draw();
}

void tvSnow_Draw() {
  if (!g_snow.pairs) return;
  tvSnow_TouchTextures();
  tvRender_SetShaderKind(10);
  tvRender_SetBlendMode(1);
  tvRender_SetAlphaTest(0);
  tvRender_SetTexFilter(0, 1);
  tvRender_SetClampU(0, 1);
  tvRender_SetClampV(0, 1);
  tvRender_SetCullMode(0);
  tvRender_SetTexture(0, snowSettings.snowTexture);
  tvRender_SetTexture(7, snowSettings.cubeTexture);
  // The vertices are already in world space.
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  tvRender_SetModelMatrix(kIdentity);
  tvMesh_Draw(&g_snow.buffer);
}

void tvSnow_TouchTextures() {
  tvSnowSettings& s = snowSettings;
  // The flag is set before the lookup, so a missing file is searched for and logged once, not at
  // each draw.
  if (!g_snow.texturesFound) {
    g_snow.texturesFound = true;
    s.snowTexture = tvTex_SlotForName("files/tex/tileable/snow.tga");
    s.cubeTexture = tvTex_SlotForName("files/mdl/textures/cubemap_template.tga");
    if (s.snowTexture < 0) tvLog_Printf("SNOW no snow texture: flakes draw with the default");
  }
  tvTex_MarkUsed(s.snowTexture);
  tvTex_MarkUsed(s.cubeTexture);
}

void tvSnow_ViewPass() {
  const tvSnowSettings& s = snowSettings;
  if (!s.on || s.disabled || tvViewCurrent != s.view) return;
  // The redraw request after a drawn pass keeps the flakes moving while nothing else changes.
  tvSnow_Update();
  tvFrame_RequestRedraw();
}
