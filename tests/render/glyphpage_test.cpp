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

#include <vector>

namespace {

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

}  // namespace
