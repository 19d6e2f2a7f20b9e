// Text drawn sharp: whatever a view's scale, a glyph is rasterised at the pixel size it covers
// on screen (one texel to a pixel), while the layout keeps its canvas units; and a text drawn
// at a new size or in a new font gets that size's and font's glyphs. Read back from the
// screen's pixels and from the recorded quads.
#include "glfixture.h"

#include "app/afterload.h"
#include "engine/frame.h"
#include "engine/xfile.h"
#include "fontfix/fontfix.h"
#include "gui/font.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "gui/text.h"
#include "guiwriter/guiwriter.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/glyph.h"
#include "render/rcache.h"
#include "render/render.h"
#include "render/rstate.h"
#include "render/textbuf.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <string>
#include <vector>

namespace rendertest {
namespace {

// A 320 x 320 screen showing a canvas of 960 x 960: the layout's pixel scale is a third.
constexpr int32_t kScreen = 320;
constexpr float kCanvas = 960;
// Objects: a tree per case (the view's root), the canvas view's camera.
enum : int32_t {
  kCanvasRoot = 1, kCanvasText,            // drawn by the canvas view
  kScaledRoot, kScaledNode, kScaledText,   // under a node scaled by 2, in the canvas view
  kPixelRoot, kPixelText,                  // drawn by the default camera, a canvas unit a pixel
  kCameraNode, kCamera,
};
// Each text's glyph is 40 pixels on screen: font size 120 at a third of a pixel a unit, 60
// under the node's 2 at a third, 40 at one pixel a unit.
constexpr int32_t kFontSizes[3] = {120, 60, 40};
// The box's top-left corner lands on screen pixel (96, 96) in every case.
constexpr float kBoxPixel = 96;

// DejaVu Sans: capitals stand 1,493 of 2,048 units of the em.
constexpr float kCapHeight = 1493.0f / 2048.0f;

class TextSharpness : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(kScreen, kScreen);
    MountFonts();
    guiwriter::Definition d;
    d.Add(1, -1);
    int32_t fonts[3];
    for (int32_t i = 0; i < 3; ++i) fonts[i] = d.AddFont("fnt/s" + std::to_string(kFontSizes[i]) + ".t3t");
    auto text = [&](int32_t parent, int32_t font, float corner) {
      int32_t id = d.Add(4, parent);
      d.SetInt(id, "font", font);
      d.SetText(id, "I");
      d.SetInt(id, "colour", static_cast<int32_t>(0xFFFFFFFFu));  // white over the cleared black
      d.PutFloat(id, 120, corner), d.PutFloat(id, 124, corner);
      d.PutFloat(id, 128, 200), d.PutFloat(id, 132, 200);
      d.Put8(id, 136, 0), d.Put8(id, 137, 0);
      d.SetInt(id, "alignX", 0), d.SetInt(id, "alignY", 0);  // the glyph at the box's corner
      return id;
    };
    d.Add(1, 0);
    text(kCanvasRoot, fonts[0], kBoxPixel * 3);
    d.Add(1, 0);
    d.Add(2, kScaledRoot);
    for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(kScaledNode, axis, 2);
    text(kScaledNode, fonts[1], kBoxPixel * 3 / 2);
    d.Add(1, 0);
    text(kPixelRoot, fonts[2], kBoxPixel);
    d.Add(2, 0);
    d.Add(12, kCameraNode);
    // The canvas view's camera: over the canvas centre, 1,024 before it.
    d.Set(kCameraNode, "x", kCanvas / 2), d.Set(kCameraNode, "y", kCanvas / 2), d.Set(kCameraNode, "z", -1024);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    StartDrawing(kScreen / kCanvas);
  }
  void TearDown() override {
    StopDrawing();
    GlTest::TearDown();
  }
  void MountFonts() {
    tvXFile_Init();
    tcfwriter::Container c;
    ASSERT_TRUE(fontfix::AddSystemFont(&c, "DejaVuSans.ttf"));
    for (int32_t size : kFontSizes) {
      std::string d = fontfix::Description({{"size", std::to_string(size)},
                                            {"linespacing", std::to_string(size + size / 10)},
                                            {"baselinefrac", "0.8"},
                                            {"strength", "0"},
                                            {"font", "DejaVuSans.ttf"}});
      c.AddStored("files/fnt/s" + std::to_string(size) + ".t3t",
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(d.data()), d.size()));
    }
    fontContainer_ = c.Build();
    TcfContainer* mounted = tvXFile_MountContainerBytes(fontContainer_.data(), fontContainer_.size());
    ASSERT_NE(mounted, nullptr);
    tvXFile_AllocTable(tvTcf_EntryCount(mounted));
    tvXFile_AddContainer(mounted);
  }
  // View 0 draws root: through the canvas camera with extents that fit the canvas to the
  // screen, or through the default camera (one unit a pixel).
  void PointView(int32_t root, bool canvas) {
    tvView_ResetAll();
    tvView_SetRoot(0, 0, root);
    tvView_SetClearColour(0, 1);
    tvView_SetClearDepth(0, 1);
    if (canvas) {
      tvView_SetCamera(0, kCamera);
      tvView_SetExtent(0, kCanvas / 2 / 1024, kCanvas / 2 / 1024);
    }
  }
  void DrawFrame() {
    tvView_UpdateAll();
    tvView_DrawAll();
    ++tvFrame.renderFrame;
  }
  // Red of every pixel, rows from the top: the white glyph's coverage over black.
  std::vector<uint8_t> Coverage() {
    glBindFramebuffer(GL_FRAMEBUFFER, tvGlDevice.mainFramebuffer);
    std::vector<uint8_t> rgba(static_cast<size_t>(kScreen * kScreen * 4)), red(static_cast<size_t>(kScreen * kScreen));
    glReadPixels(0, 0, kScreen, kScreen, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int32_t y = 0; y < kScreen; ++y)
      for (int32_t x = 0; x < kScreen; ++x) red[y * kScreen + x] = rgba[4 * ((kScreen - 1 - y) * kScreen + x)];
    return red;
  }
  // The text's one glyph quad: its top-left corner, width and height in world units, and
  // its texels.
  struct QuadSize {
    float worldX, worldY, worldW, worldH, texelsW, texelsH;
  };
  QuadSize GlyphQuad(int32_t id) {
    int32_t slot = tvObj_GetCacheSlot(id);
    EXPECT_GE(slot, 0);
    if (slot < 0) return {};
    EXPECT_EQ(tvRCache.slots[slot].quads, 1);
    const auto* v = static_cast<const RCacheVertex*>(tvRCache.slots[slot].mesh.vertices);
    if (!v) return {};
    return {v[0].x, v[0].y, v[1].x - v[0].x, v[2].y - v[0].y, (v[1].u - v[0].u) * tvAtlas.width,
            (v[2].v - v[0].v) * tvAtlas.height};
  }
  std::vector<uint8_t> fontContainer_;
};

struct SharpCase {
  const char* what;
  int32_t root, text;
  bool canvasView;
  float pixelsPerWorldUnit;  // what the view gives the quads' recorded (world) units
};
const SharpCase kSharpCases[] = {
    {"canvas view", kCanvasRoot, kCanvasText, true, kScreen / kCanvas},
    {"under a node scaled by 2 in the canvas view", kScaledRoot, kScaledText, true, kScreen / kCanvas},
    {"one canvas unit a pixel (view 0's set-up)", kPixelRoot, kPixelText, false, 1.0f},
};

// An "I" of 40 pixels: a stem 0.729 x 40 = 29 pixels tall, whose sides are one
// antialiased pixel each, and a quad that puts one texel on one pixel; the same pixels in
// every case. A glyph rasterised at a third of its size and stretched over three pixels a
// texel fails all of it.
TEST_F(TextSharpness, GlyphIsRasterisedAtThePixelSizeItIsDrawnAt) {
  std::vector<int32_t> firstInk;
  for (const SharpCase& c : kSharpCases) {
    SCOPED_TRACE(c.what);
    PointView(c.root, c.canvasView);
    DrawFrame();
    const QuadSize q = GlyphQuad(c.text);
    ASSERT_GT(q.texelsW, 0);
    EXPECT_NEAR(q.worldW * c.pixelsPerWorldUnit / q.texelsW, 1.0f, 0.01f) << "pixels a texel across";
    EXPECT_NEAR(q.worldH * c.pixelsPerWorldUnit / q.texelsH, 1.0f, 0.01f) << "pixels a texel down";

    const std::vector<uint8_t> red = Coverage();
    auto at = [&](int32_t x, int32_t y) { return red[y * kScreen + x]; };
    // The stem: rows and columns with a pixel at least half covered.
    int32_t top = kScreen, bottom = -1, left = kScreen, right = -1;
    for (int32_t y = 0; y < kScreen; ++y)
      for (int32_t x = 0; x < kScreen; ++x)
        if (at(x, y) >= 128) top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(bottom, 0) << "nothing drawn";
    EXPECT_GE(left, kBoxPixel) << "inside the box";
    EXPECT_GE(top, kBoxPixel);
    EXPECT_NEAR(bottom - top + 1, kCapHeight * 40, 1.0f) << "stem height";
    // Across the stem's middle row: full ink between at most one partial pixel each side.
    int32_t partial = 0, row = (top + bottom) / 2;
    for (int32_t x = left - 6; x <= right + 6; ++x) partial += at(x, row) > 38 && at(x, row) < 217;
    EXPECT_LE(partial, 2) << "partly covered pixels across the stem";
    // Down the stem's middle column, its ends are as sharp.
    partial = 0;
    for (int32_t y = top - 6; y <= bottom + 6; ++y) partial += at((left + right) / 2, y) > 38 && at((left + right) / 2, y) < 217;
    EXPECT_LE(partial, 2) << "partly covered pixels down the stem";
    const std::vector<int32_t> ink{left, top, right, bottom};
    if (firstInk.empty()) firstInk = ink;
    EXPECT_EQ(ink, firstInk) << "the stem's box, as in the first case";
  }
}

// A still text is recorded once; when its parent's scale changes, it is recorded again with
// its glyph rasterised at the new size, and the layout's canvas units do not move.
TEST_F(TextSharpness, NewDrawnScaleRecordsTheTextAgainAtItsNewSize) {
  PointView(kScaledRoot, true);
  DrawFrame();
  const QuadSize before = GlyphQuad(kScaledText);
  const int32_t records = tvRCache.records;
  DrawFrame();
  DrawFrame();
  EXPECT_EQ(tvRCache.records, records) << "a still text is replayed";

  GuiObject* node = tvGui_Object(kScaledNode);
  for (uint32_t at : {68u, 72u, 76u}) tvObj_SetField<float>(node, at, 3.0f);
  tvScene_InvalidateSubtree(kScaledNode);
  DrawFrame();
  EXPECT_GT(tvRCache.records, records) << "recorded at the new scale";
  const QuadSize after = GlyphQuad(kScaledText);
  EXPECT_NEAR(after.worldW * kScreen / kCanvas / after.texelsW, 1.0f, 0.01f) << "pixels a texel across";
  EXPECT_NEAR(after.worldH * kScreen / kCanvas / after.texelsH, 1.0f, 0.01f) << "pixels a texel down";
  // 60 pixels now against 40: the glyph's texels grow by half (the one-texel margins
  // aside), while in the node's own units its corner stays where the layout's pen put it,
  // to within a layout pixel (3 canvas units).
  EXPECT_NEAR((after.texelsH - 2) / (before.texelsH - 2), 1.5f, 0.08f);
  EXPECT_NEAR(after.worldX / 3, before.worldX / 2, 3.0f) << "the glyph's left in local units";
  EXPECT_NEAR(after.worldY / 3, before.worldY / 2, 3.0f) << "the glyph's top in local units";
  const int32_t again = tvRCache.records;
  DrawFrame();
  EXPECT_EQ(tvRCache.records, again) << "still again: replayed";
}

// A parent's scale tween (2 to 2.2 in ten frames, an eighth of an octave) rasterises no glyph
// while it moves; the frame after it holds, the text is drawn sharp at its new size, once.
TEST_F(TextSharpness, ScaleTweenRasterisesOnceItHolds) {
  PointView(kScaledRoot, true);
  DrawFrame();
  const int32_t rasterised = tvTextSys->glyphs.rasterized;
  GuiObject* node = tvGui_Object(kScaledNode);
  auto scaleTo = [&](float s) {
    for (uint32_t at : {68u, 72u, 76u}) tvObj_SetField<float>(node, at, s);
    tvScene_InvalidateSubtree(kScaledNode);
  };
  for (int32_t i = 1; i <= 10; ++i) {
    scaleTo(2.0f + 0.02f * static_cast<float>(i));
    DrawFrame();
    EXPECT_EQ(tvTextSys->glyphs.rasterized, rasterised) << "frame " << i << " of the tween";
  }
  DrawFrame();
  EXPECT_EQ(tvTextSys->glyphs.rasterized, rasterised + 1) << "the held scale's glyph";
  const QuadSize q = GlyphQuad(kScaledText);
  EXPECT_NEAR(q.worldW * kScreen / kCanvas / q.texelsW, 1.0f, 0.01f) << "pixels a texel across";
  const int32_t records = tvRCache.records;
  DrawFrame();
  EXPECT_EQ(tvTextSys->glyphs.rasterized, rasterised + 1);
  EXPECT_EQ(tvRCache.records, records) << "still: replayed";
}

// A text given another font draws that font's glyph in the frame it is recorded again, and
// is replayed after: the glyph list it kept named the old font's glyphs.
TEST_F(TextSharpness, NewFontIsDrawnAtOnce) {
  PointView(kPixelRoot, false);
  DrawFrame();
  DrawFrame();  // the glyph list is kept by now
  const QuadSize before = GlyphQuad(kPixelText);
  tvObj_SetFont(kPixelText, 1);  // the 60 description: a glyph half as tall again
  DrawFrame();
  const QuadSize after = GlyphQuad(kPixelText);
  ASSERT_GT(after.texelsH, 2) << "the glyph drawn";
  EXPECT_NEAR((after.texelsH - 2) / (before.texelsH - 2), 1.5f, 0.08f);
  const int32_t records = tvRCache.records;
  DrawFrame();
  EXPECT_EQ(tvRCache.records, records) << "replayed";
}

}  // namespace
}  // namespace rendertest
