#include "glfixture.h"

#include "engine/xfile.h"
#include "fontfix/fontfix.h"
#include "gui/font.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "render/textdraw.h"
#include "guiwriter/guiwriter.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/rectpack.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <vector>

namespace {

// The texels of (x, y, w, h) of the glyph page, read through a framebuffer.
std::vector<uint8_t> PageTexels(int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  const GLuint page = tvDynTextures[kAtlasGlyphPage].tex.name;
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page, 0);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return px;
}

class GlyphPage : public rendertest::GlTest {
 protected:
  static inline std::vector<uint8_t> container;

  void SetUp() override {
    GlTest::SetUp();
    tvXFile_Init();
    tcfwriter::Container c;
    ASSERT_TRUE(fontfix::AddSystemFont(&c, "DejaVuSans.ttf"));
    std::string d = fontfix::Description({{"size", "32"}, {"linespacing", "32"}, {"baselinefrac", "0.8"},
                                          {"font", "DejaVuSans.ttf"}});
    c.AddStored("files/fnt/sans.t3t", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
    container = c.Build();
    TcfContainer* mounted = tvXFile_MountContainerBytes(container.data(), container.size());
    ASSERT_NE(mounted, nullptr);
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);
    guiwriter::Definition g;
    g.Add(1, -1);
    g.AddFont("fnt/sans.t3t");
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvGui_ResolveFileIndices();
    tvFont_InitEngine();
    tvFont_LoadAll();
    tvText_InitLayoutDefaults();
    tvGlyph_CreateAtlases();
  }

  void TearDown() override {
    tvGlyph_FreeAtlases();
    tvDynTex_Destroy(kAtlasGlyphPage);
    tvFont_FreeAll();
    tvGui_Unload();
    GlTest::TearDown();
  }
};

// The glyph's texel block reaches the glyph page: a blank border, the glyph's coverage in
// red inside the outline's reach, the outline in green, alpha set over the interior.
TEST_F(GlyphPage, OutlinedGlyphIsUploadedWithItsBorder) {
  ASSERT_TRUE(tvDynTextures[kAtlasGlyphPage].live);
  TextSystem* ts = tvTextSys;
  ts->pixelsPerUnit = 1.0f;
  TextElement e{};
  e.id = -1;
  e.text = "l";
  e.font = 0;
  e.scale = e.sizeFactor = e.glyphFactor = e.lineFactor = 1.0f;
  e.outlineFactor = 2.0f;
  e.fillImage = -1;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  int32_t entry = tvGlyph_Find(ts, 0, 'l', 32, 2);
  ASSERT_GE(entry, 0);
  const GlyphEntry& g = ts->glyphs.entries[entry];
  const PackRect& r = tvAtlas_Packer(2)->rects[g.atlasRect];
  int32_t bw = g.outlinedWidth + 2, bh = g.outlinedRows + 2 + 2;  // two spare rows under the outline
  std::vector<uint8_t> px(static_cast<size_t>(bw * bh * 4));
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tvDynTextures[kAtlasGlyphPage].tex.name, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glReadPixels(r.x0 + 1, r.y0 + 1, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  auto at = [&](int32_t x, int32_t y, int32_t k) { return px[static_cast<size_t>((y * bw + x) * 4 + k)]; };
  int32_t redMax = 0, greenMax = 0, borderMax = 0;
  for (int32_t y = 0; y < bh; ++y)
    for (int32_t x = 0; x < bw; ++x) {
      bool border = x == 0 || y == 0 || x == bw - 1 || y == bh - 1;
      if (border) borderMax = std::max<int32_t>(borderMax, at(x, y, 3));
      else EXPECT_EQ(at(x, y, 3), 255) << x << "," << y;
      redMax = std::max<int32_t>(redMax, at(x, y, 0));
      greenMax = std::max<int32_t>(greenMax, at(x, y, 1));
    }
  EXPECT_EQ(borderMax, 0);
  EXPECT_EQ(redMax, 255);
  EXPECT_EQ(greenMax, 255);
  // The outline ring reaches two texels past the glyph's body; the body does not.
  EXPECT_EQ(at(1, 1 + g.outlinedRows / 2, 0), 0);
}

// A page starts low and grows when a rectangle finds no room. Text drawn from glyphs placed
// before the growth still lands on their texels: the quads' texture coordinates follow the
// taller page and the texels stayed where they were.
TEST_F(GlyphPage, GlyphsPlacedBeforeTheGlyphPageGrowsStillDraw) {
  TextSystem* ts = tvTextSys;
  ts->pixelsPerUnit = 1.0f;
  ASSERT_EQ(tvAtlas.height, std::min(kAtlasFirstHeight, tvAtlas.fullHeight));
  ASSERT_LT(tvAtlas.height, tvAtlas.fullHeight);
  TextElement e{};
  e.id = -1;
  e.text = "Ag";
  e.font = 0;
  e.scale = e.sizeFactor = e.glyphFactor = 1.0f;
  e.boxW = e.boxH = 500;
  e.colour = e.colour2 = 0xFFFFFFFFu;
  e.fillImage = -1;
  ASSERT_EQ(tvText_CacheGlyphs(ts, &e), 1);
  // Each quad's texels, in page pixels, and what they hold.
  struct Drawn {
    int32_t x, y, w, h;
    std::vector<uint8_t> texels;
  };
  auto draw = [&] {
    tvText_DrawElement(ts, &e);
    std::vector<Drawn> out;
    for (int32_t i = 0; i < ts->glyphCount; ++i) {
      const TextQuad& q = ts->glyphQuads[i];
      auto px = [](float t, int32_t size) { return static_cast<int32_t>(std::lround(t * static_cast<float>(size))); };
      Drawn d{px(q.u0, tvAtlas.width), px(q.v0, tvAtlas.height), 0, 0, {}};
      d.w = px(q.u1, tvAtlas.width) - d.x;
      d.h = px(q.v1, tvAtlas.height) - d.y;
      d.texels = PageTexels(d.x, d.y, d.w, d.h);
      out.push_back(std::move(d));
    }
    return out;
  };
  std::vector<Drawn> before = draw();
  ASSERT_EQ(before.size(), 2u);
  for (const Drawn& d : before) {
    ASSERT_GT(d.w * d.h, 0);
    int32_t red = 0;
    for (size_t k = 0; k < d.texels.size(); k += 4) red = std::max<int32_t>(red, d.texels[k]);
    EXPECT_EQ(red, 255);  // the glyph's coverage is there
  }
  // A rectangle as large as the page finds no room until the page has doubled.
  const int32_t low = tvAtlas.height;
  const int64_t bytes = tvDynTexTotals.bytes;
  ASSERT_GE(tvAtlas_AllocRect(tvAtlas.width - 4, low - 4, 2), 0);
  EXPECT_EQ(tvAtlas.height, std::min(2 * low, tvAtlas.fullHeight));
  EXPECT_EQ(tvDynTextures[kAtlasGlyphPage].tex.height, tvAtlas.height);
  EXPECT_EQ(tvDynTexTotals.bytes, bytes + int64_t{tvAtlas.width} * (tvAtlas.height - low) * 4);
  EXPECT_EQ(tvAtlas_Packer(2)->pageTable[2], tvAtlas.height);
  std::vector<Drawn> after = draw();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(after[i].y, before[i].y);
    EXPECT_EQ(after[i].w, before[i].w);
    EXPECT_EQ(after[i].h, before[i].h);
    EXPECT_EQ(after[i].texels, before[i].texels);
  }
  // The page grows no further than half its width; then the page-full path takes over.
  while (tvAtlas.height < tvAtlas.fullHeight)
    ASSERT_GE(tvAtlas_AllocRect(tvAtlas.width - 4, tvAtlas.height - 4, 2), 0);
  EXPECT_EQ(tvAtlas.height, tvAtlas.width / 2);
  EXPECT_EQ(tvAtlas_AllocRect(8, tvAtlas.fullHeight + 1, 2), -1);
  EXPECT_EQ(tvDynTextures[kAtlasGlyphPage].tex.height, tvAtlas.fullHeight);
}

}  // namespace
