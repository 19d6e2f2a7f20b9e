// Cost of one draw commit on the headless Mesa context: the same state again (one
// comparison per group, no GL call), only the model matrix changed (model and MVP
// uploads), and the latter with a small dynamic mesh drawn. Per draw, against the
// 16,667 us frame tick.
#include "HOST/egl.h"
#include "HOST/paths.h"
#include "engine/mem.h"
#include "render/mesh.h"
#include "render/commit.h"
#include "render/gl.h"
#include "render/rstate.h"
#include "render/shader.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "benchgl.h"

#include <cstring>

namespace {

bool CommitBenchSetUp() { return RenderBenchGlSetUp(64u * 1024u * 1024u); }

// A GUI-like draw: shader kind 2, blend on, identity matrices, no texture.
void CommitBenchState() {
  tvRender_InitState();
  RenderState& rs = tvRenderState;
  for (float* m : {rs.projection, rs.view, rs.camera, rs.model}) {
    memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
  }
  for (float& c : rs.mulCol) c = 1.0f;
  for (TexUnitRecord& u : rs.units) u.slot = -1;
  tvRender_SetShaderKind(2);
  tvRender_SetBlendMode(1);
  tvRender_ResetFrameState();
  tvRender_SetDrawIssue(nullptr, nullptr);
  tvRender_CommitDraw(1);
}

void BM_CommitSameState(benchmark::State& state) {
  if (!CommitBenchSetUp()) return state.SkipWithError("no GL context");
  CommitBenchState();
  for (auto _ : state) tvRender_CommitDraw(1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitSameState)->Unit(benchmark::kNanosecond);

void BM_CommitModelChanged(benchmark::State& state) {
  if (!CommitBenchSetUp()) return state.SkipWithError("no GL context");
  CommitBenchState();
  float x = 0;
  for (auto _ : state) {
    tvRenderState.model[12] = (x += 1.0f);
    tvRender_CommitDraw(1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitModelChanged)->Unit(benchmark::kNanosecond);

// The same with a two-triangle mesh drawn through the mesh buffer service.
void BM_MeshDrawModelChanged(benchmark::State& state) {
  if (!CommitBenchSetUp()) return state.SkipWithError("no GL context");
  CommitBenchState();
  MeshBuffer mesh{};
  tvMeshBuf_SetFormat(&mesh, kMeshDefaultFormat);
  mesh.vertexCount = 4;
  mesh.indexCount = 6;
  mesh.vertices = tvMem_Alloc(tvMem_MainPool(), 4 * 24);
  mesh.indices = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), 12));
  memset(mesh.vertices, 0, 4 * 24);
  const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
  memcpy(mesh.indices, quad, sizeof quad);
  mesh.endIndex = 6;
  tvMesh_AllocBuffers(&mesh);
  tvMesh_QueueUpload(&mesh);
  float x = 0;
  for (auto _ : state) {
    tvRenderState.model[12] = (x += 1.0f);
    tvMesh_Draw(&mesh);
  }
  glFinish();
  state.SetItemsProcessed(state.iterations());
  tvMesh_FreeArrays(&mesh);
}
BENCHMARK(BM_MeshDrawModelChanged)->Unit(benchmark::kNanosecond);

}  // namespace
