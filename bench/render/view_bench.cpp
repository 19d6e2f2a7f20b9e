// The draw queue's radix sort at its 16,000-item limit, and one view pass over a screen
// of sprites replayed from the render cache (CPU time per frame; the tick is 16,667 us).
#include "HOST/egl.h"
#include "HOST/paths.h"
#include "engine/afterload.h"
#include "engine/frame.h"
#include "gui/gui.h"
#include "gui/rcache.h"
#include "guiwriter/guiwriter.h"
#include "render/draw.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/rstate.h"
#include "render/shader.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "benchgl.h"

#include <random>

namespace {

bool ViewBenchSetUp() { return RenderBenchGlSetUp(256u * 1024u * 1024u); }

void BenchNoDraw(const DrawItem&) {}

// Queue 16,000 items at random depths, then sort and run them (the draws do nothing).
void BM_SortedQueueFlush16000(benchmark::State& state) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> depth(-500.0f, 5000.0f);
  tvView_ResetAll();
  tvViewCurrent = 0;
  tvViews[0].viewMatrix[10] = tvViews[0].viewMatrix[15] = 1.0f;
  tvDraw_SetItemHook(BenchNoDraw);
  for (auto _ : state) {
    state.PauseTiming();
    tvDraw_ResetSorted();
    for (int32_t i = 0; i < kDrawSortedMax; ++i) tvDraw_QueueAt(i, 0, 0, depth(random), 0);
    state.ResumeTiming();
    tvDraw_FlushSorted();
  }
  tvDraw_SetItemHook(nullptr);
  tvViewCurrent = -1;
  state.SetItemsProcessed(state.iterations() * kDrawSortedMax);
}
BENCHMARK(BM_SortedQueueFlush16000)->Unit(benchmark::kMicrosecond);

// A screen of n sprites in a grid on one texture; every frame updates the views and
// draws them, replaying each sprite's cache slot (recorded in the first frame).
void BM_ViewPassSprites(benchmark::State& state) {
  if (!ViewBenchSetUp()) return state.SkipWithError("no GL context");
  const int32_t n = static_cast<int32_t>(state.range(0));
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);
  for (int32_t i = 0; i < n; ++i) {
    int32_t id = d.Add(3, 1);
    d.Set(id, "x", static_cast<float>(16 + (i % 30) * 20));
    d.Set(id, "y", static_cast<float>(16 + (i / 30) * 20));
    d.Set(id, "width", 16);
    d.Set(id, "height", 16);
    d.SetInt(id, "texture", 0x4001);
  }
  if (!testkit::LoadGui(d.Build())) return state.SkipWithError("GUI did not load");
  tvGui_AfterLoad();
  GLuint fbo, colour;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, 640, 480);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  tvGlDevice.mainFramebuffer = fbo;
  tvGlScreen.width = 640, tvGlScreen.height = 480;
  tvRCache_Init();
  tvRender_InitState();
  tvDynTex_Create(1, 8, 8, 32, 0);
  tvView_ResetAll();
  tvView_SetRoot(0, 0, 1);
  tvView_SetClearColour(0, 1);
  auto frame = [] {
    tvRender_ResetFrameState();
    tvView_UpdateAll();
    tvView_DrawAll();
    ++tvFrame.renderFrame;
  };
  frame();
  glFinish();
  for (auto _ : state) frame();
  glFinish();
  state.counters["records"] = tvRCache.records;
  tvRCache_ReleaseAll();
  tvView_ResetAll();
  tvDynTex_Destroy(1);
  tvGui_Unload();
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &colour);
  tvGlDevice.mainFramebuffer = 0;
}
BENCHMARK(BM_ViewPassSprites)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
