/*
 * Loads the GPU with many draws of one small mesh whenever a flagged view is drawn, and turns the
 * time between those frames into a speed figure. Each probe takes its timing step first, builds
 * the mesh on first use, then sends the draws through the normal commit path with the issue
 * callback swapped for its own.
 */
#include "render/view.h"

#include "engine/frame.h"
#include "engine/mem.h"
#include "engine/random.h"
#include "engine/sys.h"
#include "render/commit.h"
#include "render/gl.h"
#include "render/meshbuf.h"
#include "render/rstate.h"

#include <cstring>

SpeedProbeState tvSpeedProbe = {};

namespace {
constexpr int32_t kProbeQuads = 256, kProbeSide = 16;
constexpr float kProbeQuadSize = 8.0f;
constexpr int32_t kProbeDraws = 1000;

MeshBuffer g_probeMesh = {};
// Set before the build, so a failed build is not repeated every frame; only a release allows
// another try.
bool g_probeMeshTried = false;

struct ProbeVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
// The array is uploaded as raw bytes, so the struct must match the format's stride.
static_assert(sizeof(ProbeVertex) == 24);

// 16 x 16 quads of 8 units, each a grey level brighter than the one before.
bool ProbeBuildMesh() {
  MeshBuffer& m = g_probeMesh;
  m = MeshBuffer{};
  if (tvMeshBuf_SetFormat(&m, kVtxPosition | kVtxColour | kVtxTex1) != static_cast<int32_t>(sizeof(ProbeVertex)))
    return false;
  // Four corners per quad: 256 quads need 1,024 vertices.
  m.vertexCount = 4 * kProbeQuads;
  m.indexCount = 6 * kProbeQuads;
  m.endIndex = m.indexCount;
  auto* v = static_cast<ProbeVertex*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(m.vertexCount * sizeof(ProbeVertex))));
  m.indices = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(m.indexCount * sizeof(uint16_t))));
  m.vertices = v;
  // If either allocation fails both are given up, and the reset leaves no stale pointer for a
  // later release.
  if (!v || !m.indices) {
    tvMem_Free(v), tvMem_Free(m.indices);
    m = MeshBuffer{};
    return false;
  }
  for (int32_t q = 0; q < kProbeQuads; ++q) {
    // Quad 17 is column 1, row 1: it starts at (8, 8) with colour 0xFF111111.
    float x = (q % kProbeSide) * kProbeQuadSize, y = (q / kProbeSide) * kProbeQuadSize;
    uint32_t grey = 0xFF000000u | (0x010101u * static_cast<uint32_t>(q));
    for (int32_t k = 0; k < 4; ++k)
      v[4 * q + k] = {x + (k & 1) * kProbeQuadSize, y + (k >> 1) * kProbeQuadSize, 0, grey, float(k & 1), float(k >> 1)};
    auto b = static_cast<uint16_t>(4 * q);
    uint16_t* o = m.indices + 6 * q;
    // Two triangles with the same winding share the diagonal between corners 1 and 2. The highest
    // index, 1,023, fits 16 bits.
    o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b + 3, o[4] = b + 2, o[5] = b + 1;
  }
  tvGpu_CreateMeshBuffers(&m);
  tvGpu_UploadMeshBuffers(&m);
  return m.gl != nullptr;
}

void ProbeIssue(void*) { tvGpu_DrawMeshBuffers(&g_probeMesh); }
}  // namespace

void tvView_SpeedProbeTick(uint32_t frame, int64_t micros) {
  // A second call with the same frame number also breaks the run, so a figure comes only when one
  // view probes per frame.
  SpeedProbeState& p = tvSpeedProbe;
  // Only an unbroken run of frames measures anything.
  p.frames = frame == p.lastFrame + 1 ? p.frames + 1 : 0;
  if (p.frames == 0) p.ringAt = 0;
  // The first intervals of a run are dropped. Recording covers counts 5 to 20, so the ring's 16
  // entries are all fresh when the first sum is taken.
  if (p.frames >= 5) {
    p.ring[p.ringAt] = micros - p.lastMicros;
    p.ringAt = (p.ringAt + 1) % kSpeedProbeRing;
  }
  if (p.frames >= 20) {
    int64_t sum = 0;
    for (int64_t d : p.ring) sum += d;
    // Sixteen frames of 10,000 us sum to 160,000 and give 100, the average frames per second.
    if (sum > 0) p.measuredSpeed = 16000000.0f / static_cast<float>(sum);
  }
  p.lastFrame = frame;
  p.lastMicros = micros;
}

void tvView_SpeedProbe() {
  tvView_SpeedProbeTick(tvFrame.renderFrame, tvSys_Micros());
  if (!g_probeMeshTried) {
    g_probeMeshTried = true;
    ProbeBuildMesh();
  }
  if (!g_probeMesh.gl) return;
  tvGL_BindScreen(&tvGlDevice);
  tvRenderState.units[0].slot = static_cast<int16_t>(tvRender_DefaultTextureId());
  tvRender_SetBlendMode(1);
  tvRender_SetShaderKind(15);
  tvRender_SetAlphaTest(1);
  DrawIssueFn oldIssue;
  void* oldUser;
  // Saved and put back after the loop, or later draws would issue the probe's mesh.
  tvRender_GetDrawIssue(&oldIssue, &oldUser);
  tvRender_SetDrawIssue(ProbeIssue, nullptr);
  const float w = tvView_ScreenWidth(), h = tvView_ScreenHeight();
  for (int32_t n = 0; n < kProbeDraws; ++n) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[12] = tvRand_Float() * w, m[13] = tvRand_Float() * h, m[14] = tvRand_Float() * 4.0f;
    tvRender_SetModelMatrix(m);
    tvRender_CommitDraw(1);
    ++tvSpeedProbe.draws;
  }
  tvRender_SetDrawIssue(oldIssue, oldUser);
}

void tvView_ReleaseSpeedProbe() {
  MeshBuffer& m = g_probeMesh;
  if (m.gl) {
    // Needs m.gl, so that is freed only afterwards.
    tvGpu_DeleteMeshBuffers(&m);
    tvMem_Free(m.gl);
  }
  tvMem_Free(m.vertices);
  tvMem_Free(m.indices);
  m = MeshBuffer{};
  g_probeMeshTried = false;
}
