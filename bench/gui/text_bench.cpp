// Text layout of a screenful of texts (40 elements with markup, advances cached as in a
// running game) and one glyph rendered through the font engine with its outline.
#include "engine/mem.h"
#include "engine/xfile.h"
#include "fontfix/fontfix.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "guiwriter/guiwriter.h"
#include "render/glyph.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Both benchmarks share one font setup that SetUpFonts builds on first use: a container with the
// system font and its text description is mounted, a one-node GUI names the font, and the font
// engine and glyph atlases come up last. The layout benchmark then lays out the same 40 elements
// on each pass, while the glyph benchmark steps through the letters. The container's bytes stay at
// namespace scope because the mount receives a pointer into them.
std::vector<uint8_t> gBenchContainer;

bool SetUpFonts() {
  // The static initialiser runs once and keeps its result, so a failed setup is not tried again
  // and the other benchmark skips as well.
  static bool ok = [] {
    testkit::InitEngineServices(64u << 20);
    tvXFile_Init();
    tcfwriter::Container c;
    if (!fontfix::AddSystemFont(&c, "DejaVuSans.ttf")) return false;
    std::string d = fontfix::Description(
        {{"size", "24"}, {"linespacing", "26"}, {"baselinefrac", "0.8"}, {"font", "DejaVuSans.ttf"}});
    c.AddStored("files/fnt/sans.t3t", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
    gBenchContainer = c.Build();
    TcfContainer* mounted = tvXFile_MountContainerBytes(gBenchContainer.data(), gBenchContainer.size());
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);
    guiwriter::Definition g;
    g.Add(1, -1);
    // The container stores this description as files/fnt/sans.t3t; the GUI names it without the
    // files/ prefix.
    g.AddFont("fnt/sans.t3t");
    if (!testkit::LoadGui(g.Build())) return false;
    tvGui_ResolveFileIndices();
    tvFont_InitEngine();
    tvFont_LoadAll();
    tvText_InitLayoutDefaults();
    tvGlyph_CreateAtlases();
    return tvFont_Get(0) != nullptr;
  }();
  return ok;
}

const char* const kScreenTexts[] = {
    "Play",
    "Tournament of the week: [#ffcc00ff]Pine Ridge[#ffffffff] closes in 2 days",
    "[b1]Level 12[/b] - 3,250 XP to the next level",
    "Your opponent is ready. Tap to start the match!",
    "Wind 12 km/h, [z1.5]par 4[/z], 386 m to the pin",
    "Hole in one! You earned [u]500 coins[/u] and a chest",
    "Settings", "Shop", "Friends", "Clubs",
    "Daily reward: open the chest to collect your prize before it expires tonight",
};

void BM_LayoutScreenful(benchmark::State& state) {
  if (!SetUpFonts()) {
    state.SkipWithError("DejaVu Sans not installed");
    return;
  }
  TextSystem* ts = tvTextSys;
  ts->pixelsPerUnit = 2.0f;
  std::vector<TextElement> els;
  for (int32_t i = 0; i < 40; ++i) {
    TextElement e{};
    e.id = -1;
    // With 11 texts for 40 elements, the first seven appear four times and the last four three
    // times.
    e.text = kScreenTexts[i % std::size(kScreenTexts)];
    e.font = 0;
    e.scale = e.sizeFactor = e.glyphFactor = e.lineFactor = 1.0f;
    e.boxW = 260, e.boxH = 60;
    e.alignH = static_cast<uint8_t>(i % 3);
    // Ten of the 40 elements (0, 4, 8 and so on) ask for fitting, and these also allow shrinking.
    e.fit = i % 4 == 0, e.shrinkToFit = e.fit;
    e.fillImage = -1;
    els.push_back(e);
  }
  for (auto _ : state)
    for (TextElement& e : els) benchmark::DoNotOptimize(tvText_LayoutElement(ts, &e));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 40);
}
BENCHMARK(BM_LayoutScreenful);

void BM_RasterizeGlyphWithOutline(benchmark::State& state) {
  if (!SetUpFonts()) {
    state.SkipWithError("DejaVu Sans not installed");
    return;
  }
  TextSystem* ts = tvTextSys;
  FontDesc* desc = tvFont_Get(0);
  const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  size_t i = 0;
  for (auto _ : state) {
    GlyphBitmap bm;
    // The modulus 52 leaves out the array's closing zero byte: index 51 is Z, and the next pass
    // wraps to a.
    tvFont_RenderGlyph(&bm, desc, static_cast<uint8_t>(letters[i++ % 52]), 48);
    uint8_t* ring = bm.pixels ? tvGlyph_MakeOutline(ts, bm.width, bm.rows, bm.pixels, 3.0f) : nullptr;
    benchmark::DoNotOptimize(ring);
    // Both buffers are freed inside the timed loop, so the figure includes their release; a glyph
    // without pixels has neither.
    if (ring) tvMem_Free(ring);
    if (bm.pixels) tvMem_Free(bm.pixels);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RasterizeGlyphWithOutline);

}  // namespace
