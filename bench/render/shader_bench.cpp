// Shader generation plus compile and link per warm-up key, and the whole warm-up, on the
// headless Mesa context.
#include "HOST/egl.h"
#include "HOST/paths.h"
#include "engine/mem.h"
#include "render/gl.h"
#include "render/shader.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "benchgl.h"

namespace {

bool ShaderBenchSetUp() { return RenderBenchGlSetUp(64u * 1024u * 1024u); }

// Generation alone: header, body and the line filter, both stages.
void BM_ShaderGenerate(benchmark::State& state) {
  if (!ShaderBenchSetUp()) return state.SkipWithError("no GL context");
  uint32_t key[6];
  tvShader_ParseKeyText(kShaderWarmUpKeys_[state.range(0)], key);
  for (auto _ : state) {
    char* v = tvShader_BuildSource(3, key, kShaderStageVertex);
    char* f = tvShader_BuildSource(3, key, kShaderStageFragment);
    benchmark::DoNotOptimize(v);
    tvMem_Free(v);
    tvMem_Free(f);
  }
}
BENCHMARK(BM_ShaderGenerate)->Arg(0)->Arg(21)->Arg(61)->Unit(benchmark::kMicrosecond);

// Generation, compile and link of one program (index 1,000, deleted after each build).
void BM_ShaderBuildProgram(benchmark::State& state) {
  if (!ShaderBenchSetUp()) return state.SkipWithError("no GL context");
  uint32_t key[6];
  tvShader_ParseKeyText(kShaderWarmUpKeys_[state.range(0)], key);
  for (auto _ : state) {
    tvGL_BuildProgram(&tvGlDevice, key, 1000, 3);
    glFinish();
    glDeleteProgram(tvGlShader.programs[1000].name);
    tvGlShader.programs[1000].name = 0;
  }
}
BENCHMARK(BM_ShaderBuildProgram)->Arg(0)->Arg(21)->Arg(61)->Unit(benchmark::kMillisecond);

// The whole warm-up: 62 keys from an empty cache.
void BM_ShaderWarmUpAll(benchmark::State& state) {
  if (!ShaderBenchSetUp()) return state.SkipWithError("no GL context");
  for (auto _ : state) {
    tvShaderCache.resetRequested = 1;
    tvShader_ResetCache();
    for (int32_t i = 0; i < kShaderWarmUpKeys; ++i) tvShader_WarmUp();
    glFinish();
  }
}
BENCHMARK(BM_ShaderWarmUpAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
