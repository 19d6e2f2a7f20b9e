// The sample screen drawn headless through the views, the element pass and the render
// cache, read back at chosen pixels.
#include "glfixture.h"

#include "app/afterload.h"
#include "engine/frame.h"
#include "engine/mem.h"
#include "gui/font.h"
#include "render/glyph.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "render/rcache.h"
#include "gui/text.h"
#include "guiwriter/guiwriter.h"
#include "render/gl.h"
#include "render/dyntex.h"
#include "render/element.h"
#include "render/render.h"
#include "render/rstate.h"
#include "render/textbuf.h"
#include "render/view.h"
#include "screens/sample/samplescreen.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace rendertest {
namespace {

using namespace guiwriter::samplescreen;
constexpr int32_t kScreenW = 320, kScreenH = 320;
// The screen's own image: an opaque light background behind everything it holds.
constexpr uint8_t kBgR = kSampleBackgroundColour >> 24, kBgG = kSampleBackgroundColour >> 16 & 0xFF,
                  kBgB = kSampleBackgroundColour >> 8 & 0xFF;

class SampleScreenDraw : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(kScreenW, kScreenH);
    MountBundleFont();
    ASSERT_TRUE(testkit::LoadGui(guiwriter::SampleScreen().Build()));
    StartDrawing(1.0f);
    tvSampleScreen_Setup();
    tvSampleScreen_PointView0();
  }
  void TearDown() override {
    StopDrawing();
    GlTest::TearDown();
  }
  void MountBundleFont() { MountSampleFont(&fontContainer_); }
  std::vector<uint8_t> fontContainer_;
  void DrawFrame() {
    tvView_UpdateAll();
    tvView_DrawAll();
    ++tvFrame.renderFrame;
  }
  // Canvas (x, y) from the top-left; GL reads rows from the bottom.
  std::vector<uint8_t> At(float x, float y) {
    glBindFramebuffer(GL_FRAMEBUFFER, tvGlDevice.mainFramebuffer);
    return ReadPixel(static_cast<int32_t>(x), kScreenH - 1 - static_cast<int32_t>(y));
  }
};

struct Probe {
  const char* what;
  float x, y;
  uint8_t r, g, b, a;
  int tolerance;  // 0 where texels land exactly on pixels
};

void Expect(const std::vector<uint8_t>& got, const Probe& p) {
  const uint8_t want[4] = {p.r, p.g, p.b, p.a};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], p.tolerance) << p.what << " channel " << k;
}

TEST_F(SampleScreenDraw, ImagePanelQrAndMeshLandOnTheirPixels) {
  DrawFrame();
  const float q = kImageSide / 4;
  const Probe probes[] = {
      {"background", 300, 300, kBgR, kBgG, kBgB, 255, 0},
      {"image top-left quadrant", kImageX + q, kImageY + q, 255, 0, 0, 255, 1},
      {"image top-right quadrant", kImageX + 3 * q, kImageY + q, 0, 255, 0, 255, 1},
      {"image bottom-left quadrant", kImageX + q, kImageY + 3 * q, 0, 0, 255, 255, 1},
      {"image bottom-right quadrant", kImageX + 3 * q, kImageY + 3 * q, 255, 255, 255, 255, 1},
      {"just left of the image", kImageX - 1, kImageY + q, kBgR, kBgG, kBgB, 255, 0},
      {"panel border keeps its 4 pixels", kPanelX + 1, kPanelY + kPanelH / 2, 0x20, 0x40, 0xC0, 255, 1},
      {"panel top border", kPanelX + kPanelW / 2, kPanelY + 1, 0x20, 0x40, 0xC0, 255, 1},
      {"panel middle", kPanelX + kPanelW / 2, kPanelY + kPanelH / 2, 0xFF, 0xD0, 0x20, 255, 1},
      {"QR finder corner module", kQrX + 1, kQrY + 1, 0, 0, 0, 255, 0},
      {"QR finder white ring", kQrX + 4 + 1, kQrY + 4 + 1, 255, 255, 255, 255, 0},
      {"QR finder centre", kQrX + 12 + 1, kQrY + 12 + 1, 0, 0, 0, 255, 0},
      {"white beyond the code", kQrX + 120, kQrY + 120, 255, 255, 255, 255, 0},
      {"dynamic mesh quad", kSampleMeshX + 16, kSampleMeshY + 16, 0x40, 0xC0, 0x40, 255, 1},
      {"just right of the mesh", kSampleMeshX + kSampleMeshSide + 1, kSampleMeshY + 16, kBgR, kBgG, kBgB, 255, 0},
  };
  for (const Probe& p : probes) Expect(At(p.x, p.y), p);
}

// An image with no texture (id -1) is a flat quad in its colour words, alpha included, as
// if it sampled a white texel: drawn right after the 2 x 2 red/green/blue/white image, the
// panel must not pick that texture up. The goldens are the colour itself, and for the half
// transparent one the colour over the background: c * 128/255 + bg * 127/255.
TEST_F(SampleScreenDraw, ImageWithoutTextureDrawsFlatInItsColour) {
  const struct {
    const char* what;
    uint32_t colour;  // 0xAARRGGBB
    uint8_t r, g, b;
  } cases[] = {
      {"opaque", 0xFF3080C0u, 0x30, 0x80, 0xC0},
      {"half transparent", 0x80204060u, 138, 152, 164},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* raw = reinterpret_cast<uint8_t*>(tvGui_Object(kPanel));
    const int16_t none = -1;
    memcpy(raw + imgfield::kTexture, &none, 2);
    raw[imgfield::kNineSlice] = 0;
    raw[imgfield::kBlend] = 1;
    for (uint32_t off : {imgfield::kColour, imgfield::kColourTR, imgfield::kColourBL, imgfield::kColourBR})
      memcpy(raw + off, &c.colour, 4);
    tvObj_SetChangedFlag(tvGui_Object(kPanel), 1);
    for (int frame = 0; frame < 2; ++frame) {  // recorded, then replayed
      DrawFrame();
      for (float fx : {0.25f, 0.5f, 0.75f})
        for (float fy : {0.25f, 0.75f}) {
          const std::vector<uint8_t> got = At(kPanelX + fx * kPanelW, kPanelY + fy * kPanelH);
          const uint8_t want[3] = {c.r, c.g, c.b};
          for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1) << "frame " << frame << " at " << fx << ", " << fy;
        }
    }
  }
}

TEST_F(SampleScreenDraw, SecondFrameReplaysWithoutRecording) {
  DrawFrame();
  int32_t records = tvRCache.records, replays = tvRCache.replays;
  EXPECT_EQ(records, 5);  // the screen's own background among them
  DrawFrame();
  EXPECT_EQ(tvRCache.records, records);
  EXPECT_EQ(tvRCache.replays, replays + 5);
  // A moved image is recorded again, and only that one.
  const float moved[2] = {200, 150};  // clear of the panel and the QR image
  memcpy(reinterpret_cast<uint8_t*>(tvGui_Object(kImage)) + 68, moved, 8);
  DrawFrame();
  EXPECT_EQ(tvRCache.records, records + 1);
  Expect(At(moved[0] + 16, moved[1] + 16), {"moved image", 0, 0, 255, 0, 0, 255, 1});
  Expect(At(kImageX + 16, kImageY + 16), {"where it was", 0, 0, kBgR, kBgG, kBgB, 255, 0});
}

TEST_F(SampleScreenDraw, MaskObjectGivesSecondCoordinatesAcrossItsRectangle) {
  int32_t mask = kImage;
  memcpy(reinterpret_cast<uint8_t*>(tvGui_Object(kQr)) + 64, &mask, 4);
  tvRCache_BuildObject(kQr);
  int32_t slot = tvObj_GetCacheSlot(kQr);
  ASSERT_GE(slot, 0);
  const auto* v = static_cast<const RCacheVertex*>(tvRCache.slots[slot].mesh.vertices);
  ASSERT_NE(v, nullptr);
  // Top-left and bottom-right corners of the QR image in the 64 x 64 mask's rectangle.
  EXPECT_FLOAT_EQ(v[0].u2, (kQrX - kImageX) / kImageSide);
  EXPECT_FLOAT_EQ(v[0].v2, (kQrY - kImageY) / kImageSide);
  EXPECT_FLOAT_EQ(v[3].u2, (kQrX + kQrSide - kImageX) / kImageSide);
  EXPECT_FLOAT_EQ(v[3].v2, (kQrY + kQrSide - kImageY) / kImageSide);
}

// The text's glyphs reach the screen through the glyph page: white, yellow and black outline pixels
// inside its box, nothing drawn around it.
TEST_F(SampleScreenDraw, TextIsDrawnInsideItsBox) {
  DrawFrame();
  const int32_t slot = tvObj_GetCacheSlot(kText);
  ASSERT_GE(slot, 0);
  EXPECT_GT(tvRCache.slots[slot].quads, 0) << "glyph quads recorded";
  // The outline part comes first (kind 7) and the main part samples the glyph page's
  // coverage as alpha, blended.
  const RenderCacheSlot& cached = tvRCache.slots[slot];
  bool sawSplit = false;
  for (int32_t at = 0; at + 4 <= cached.streamSize;) {
    int32_t type, size;
    memcpy(&type, cached.stream + at, 4);
    if (type == kRCacheEnd) break;
    if (type == kRCacheParams) {
      int32_t n;
      memcpy(&n, cached.stream + at + 16, 4);
      size = 20 + n;
    } else {
      size = type == kRCacheDraw ? 28 : type == kRCacheSplit ? 32 : 8;
    }
    if (type == kRCacheSplit) {
      RCacheSplitCmd c;
      memcpy(&c, cached.stream + at, sizeof c);
      sawSplit = true;
      EXPECT_GT(c.firstQuads, 0) << "outline quads";
      EXPECT_GT(c.totalQuads, c.firstQuads);
      EXPECT_EQ(c.firstShaderKind, 7);
      EXPECT_EQ(c.shaderKind, 6);
      EXPECT_EQ(c.blend, 1);
      EXPECT_EQ(c.unit0.slot, kDynTexIdBase | kAtlasGlyphPage);
    }
    at += size;
  }
  EXPECT_TRUE(sawSplit);
  DrawFrame();  // the replay draws the same
  glBindFramebuffer(GL_FRAMEBUFFER, tvGlDevice.mainFramebuffer);
  std::vector<uint8_t> px(static_cast<size_t>(kScreenW * kScreenH * 4));
  glReadPixels(0, 0, kScreenW, kScreenH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  auto at = [&](int32_t x, int32_t y) { return &px[static_cast<size_t>(4 * ((kScreenH - 1 - y) * kScreenW + x))]; };
  int32_t yellow = 0, white = 0, dark = 0, outside = 0;
  constexpr int32_t kRing = 3;  // pixels around the box that must stay background
  for (int32_t y = static_cast<int32_t>(kTextY) - kRing; y < kTextY + kTextH + kRing; ++y)
    for (int32_t x = static_cast<int32_t>(kTextX) - kRing; x < kTextX + kTextW + kRing; ++x) {
      const uint8_t* p = at(x, y);
      bool inside = x >= kTextX && x < kTextX + kTextW && y >= kTextY && y < kTextY + kTextH;
      const bool background = p[0] == kBgR && p[1] == kBgG && p[2] == kBgB && p[3] == 255;
      if (!inside) {
        outside += !background;
        continue;
      }
      if (background) continue;
      yellow += p[0] > 200 && p[1] > 160 && p[1] < 240 && p[2] < 80;
      dark += p[3] > 200 && p[0] < 60 && p[1] < 60 && p[2] < 60;
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(yellow, 40) << "the yellow tagged word";
  EXPECT_GT(dark, 40) << "the black outline around the glyphs";
  EXPECT_GT(white, 40) << "the white word";
  EXPECT_EQ(outside, 0) << "pixels drawn outside the text box";
}

// A view drawing into a 64 x 64 render target from a 128 x 128 screen: the clip object's
// scissor box is counted from the target's bottom row, not the screen's.
class TargetViewDraw : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(128, 128);
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    int32_t clip = d.Add(6, 1);
    d.Set(clip, "width", 64), d.Set(clip, "height", 32);  // canvas: the target's top quarter
    int32_t image = d.Add(3, clip);
    d.Set(image, "width", 128), d.Set(image, "height", 128);
    d.Put8(image, 84, 0), d.Put8(image, 85, 0);
    d.SetInt(image, "texture", 0x4001);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvRender_ResetFrameState();
    ASSERT_TRUE(tvDynTex_Create(1, 1, 1, 32, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    tvGL_UpdateTextureRect(&tvGlDevice, 1, 0, 0, white, 1, 1);
    ASSERT_TRUE(tvTex_CreateTarget(0x4010, 64, 64, 1));
    tvView_ResetAll();
    tvView_SetRoot(1, 0, 1);
    tvView_SetRenderTarget(1, 1, 0x4010);
    tvView_SetViewport(1, 0, 0, 64, 64);
    tvView_SetClearColour(1, 1);
  }
  void TearDown() override {
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvDynTex_DestroyAll();
    tvGui_Unload();
    GlTest::TearDown();
  }
};

TEST_F(TargetViewDraw, ScissorInsideTheTargetKeepsTheClippedCorner) {
  ASSERT_EQ(tvViews[1].toTarget, 1);
  tvView_UpdateAll();
  tvView_DrawAll();
  GlImage read{};
  tvGL_ReadTarget(&tvGlDevice, &read, 0x10);
  ASSERT_NE(read.pixels, nullptr);
  tvGlScreen.targetHeight = 0;
  auto alpha = [&read](int32_t x, int32_t y) { return read.pixels[4 * (y * read.width + x) + 3]; };
  EXPECT_EQ(alpha(8, 8), 255) << "inside the clip: drawn";
  EXPECT_EQ(alpha(31, 15), 255) << "the clip's last pixel";
  EXPECT_EQ(alpha(40, 8), 0) << "right of the clip";
  EXPECT_EQ(alpha(8, 24), 0) << "below the clip";
  tvMem_Free(read.pixels);
}

}  // namespace
}  // namespace rendertest
