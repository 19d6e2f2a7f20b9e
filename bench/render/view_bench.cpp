// The draw queue's radix sort at its 16,000-item limit, and one view pass over a screen
// of sprites, and of sprites and texts, replayed from the render cache (CPU time per
// frame; the tick is 16,667 us).
#include "HOST/egl.h"
#include "HOST/paths.h"
#include "app/afterload.h"
#include "engine/frame.h"
#include "engine/xfile.h"
#include "fontfix/fontfix.h"
#include "gui/font.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "render/rcache.h"
#include "gui/text.h"
#include "guiwriter/guiwriter.h"
#include "render/draw.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/render.h"
#include "render/rstate.h"
#include "render/shader.h"
#include "render/textbuf.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "benchgl.h"

#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

bool ViewBenchSetUp() { return RenderBenchGlSetUp(256u * 1024u * 1024u); }

void BenchNoDraw(const DrawItem&) {}

// tvRCache_Init takes a new memory pool each call and the pool slots run out after a
// few runs; later runs only clear the cache and its counters.
void RCacheFresh() {
  static bool made = false;
  if (!made) {
    tvRCache_Init();
    made = true;
    return;
  }
  tvRCache_ReleaseAll();
  tvRCache.records = tvRCache.replays = 0;
}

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

// The sample bundle's font files (DejaVu and the description fnt/main.t3t), mounted
// once: the container's bytes must outlive every run.
bool MountBundleFont() {
  static std::vector<uint8_t> bytes;
  static bool mounted = false;
  if (mounted) return true;
  tcfwriter::Container c;
  if (!fontfix::AddSystemFont(&c, "DejaVuSans.ttf")) return false;
  fontfix::AddSystemFont(&c, "NotoColorEmoji.ttf");
  std::string d = fontfix::Description({{"size", "40"}, {"linespacing", "44"}, {"baselinefrac", "0.8"}, {"strength", "0"},
                                        {"font", "DejaVuSans.ttf"}, {"special0", "NotoColorEmoji.ttf"}});
  c.AddStored("files/fnt/main.t3t", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
  bytes = c.Build();
  tvXFile_Init();
  TcfContainer* container = tvXFile_MountContainerBytes(bytes.data(), bytes.size());
  if (!container) return false;
  tvXFile_AllocTable(tvTcf_EntryCount(container));
  tvXFile_AddContainer(container);
  mounted = true;
  return true;
}

// A screen of `sprites` sprites in a grid on one texture and `texts` outlined text
// elements with a colour tag over it (5 x 10 boxes of 128 x 48); every frame updates the
// views and draws them, replaying each element's cache slot (recorded in the first frame).
void ViewPass(benchmark::State& state, int32_t sprites, int32_t texts) {
  if (!ViewBenchSetUp()) return state.SkipWithError("no GL context");
  if (texts > 0 && !MountBundleFont()) return state.SkipWithError("DejaVuSans.ttf not installed");
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);
  for (int32_t i = 0; i < sprites; ++i) {
    int32_t id = d.Add(3, 1);
    d.Set(id, "x", static_cast<float>(16 + (i % 30) * 20));
    d.Set(id, "y", static_cast<float>(16 + (i / 30) * 20));
    d.Set(id, "width", 16);
    d.Set(id, "height", 16);
    d.SetInt(id, "texture", 0x4001);
  }
  const int32_t font = texts > 0 ? d.AddFont("fnt/main.t3t") : -1;
  for (int32_t i = 0; i < texts; ++i) {
    int32_t id = d.Add(4, 1);
    d.SetInt(id, "font", font);
    d.SetText(id, "Par [#ffffd020]" + std::to_string(3 + i % 3));
    d.PutFloat(id, 120, static_cast<float>((i % 5) * 128));
    d.PutFloat(id, 124, static_cast<float>((i / 5 % 10) * 48));
    d.PutFloat(id, 128, 128);
    d.PutFloat(id, 132, 48);
    d.Put8(id, 136, 0);  // box anchored at its top-left corner
    d.Put8(id, 137, 0);
    d.PutFloat(id, 144, 2.0f);  // outline factor: the outline pass is drawn too
  }
  if (!testkit::LoadGui(d.Build())) return state.SkipWithError("GUI did not load");
  if (texts > 0) tvGui_ResolveFileIndices();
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
  RCacheFresh();
  tvRender_InitState();
  if (texts > 0) {
    tvRender_ResetFrameState();
    tvFont_InitEngine();
    tvFont_LoadAll();
    tvText_InitLayoutDefaults();
    tvTextSys->pixelsPerUnit = 1.0f;
    tvGlyph_CreateAtlases();
    tvTextBuf_CreatePool();
  }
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
  // The first frame records every slot and prepares the glyphs; a second one must only
  // replay, or the timed frames would include recording.
  frame();
  const int32_t recorded = tvRCache.records;
  frame();
  glFinish();
  const bool settled = tvRCache.records == recorded;
  const int32_t replays = tvRCache.replays;
  if (settled)
    for (auto _ : state) frame();
  glFinish();
  state.counters["records"] = tvRCache.records;
  state.counters["replays"] = benchmark::Counter(tvRCache.replays - replays, benchmark::Counter::kAvgIterations);
  state.counters["elements"] = sprites + texts;
  tvRCache_ReleaseAll();
  tvView_ResetAll();
  if (texts > 0) {
    tvTextBuf_FreeAll();
    tvGlyph_FreeAtlases();
    tvGlyph_Reset();
    tvFont_FreeAll();
  }
  // All of them: tvGlyph_FreeAtlases leaves the glyph page, and a live page keeps the
  // next run's tvGlyph_CreateAtlases from making its packer.
  tvDynTex_DestroyAll();
  tvGui_Unload();
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &colour);
  tvGlDevice.mainFramebuffer = 0;
  if (!settled) state.SkipWithError("the second frame recorded again");
}

void BM_ViewPassSprites(benchmark::State& state) { ViewPass(state, static_cast<int32_t>(state.range(0)), 0); }
BENCHMARK(BM_ViewPassSprites)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMicrosecond);

// Sprites and texts (DejaVu with markup, outlined) drawn through the same view pass.
void BM_ViewPassSpritesAndTexts(benchmark::State& state) {
  ViewPass(state, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
}
BENCHMARK(BM_ViewPassSpritesAndTexts)->Args({300, 50})->Unit(benchmark::kMicrosecond);

}  // namespace
