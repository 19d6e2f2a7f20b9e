// Elements under a moving parent: a text and a picture two nodes below a panel are drawn
// where the panel's move, scroll or scale puts them, and still ones are not recorded again;
// a picture in a pop-up that scales open in a perspective canvas view ends where its
// authored place is, whether a node or its own rectangle carries that place.
#include "glfixture.h"

#include "app/afterload.h"
#include "engine/frame.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/objxform.h"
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
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace rendertest {
namespace {

constexpr int32_t kSide = 256;  // screen pixels, one canvas unit each
// 1 the view's root, 2 the panel, 3 a row inside it, 4 the text and 5 the picture on the
// row; 6 a picture beside the panel.
constexpr int32_t kRoot = 1, kPanel = 2, kRow = 3, kText = 4, kPicture = 5, kBeside = 6;
// Where the text's box and the picture stand while the panel is at rest (x, y, w, h).
struct Box {
  int32_t x, y, w, h;
};
constexpr Box kTextBox{8, 8, 112, 48}, kPictureBox{8, 64, 32, 32}, kBesideBox{200, 200, 16, 16};
constexpr int32_t kPictureTexture = 0x4001;  // one white texel, tinted by the element

class FollowingElements : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(kSide, kSide);
    MountSampleFont(&fontBytes_);
    guiwriter::Definition d;
    d.Add(1, -1);
    ASSERT_EQ(d.Add(1, 0), kRoot);
    ASSERT_EQ(d.Add(2, kRoot), kPanel);
    ASSERT_EQ(d.Add(2, kPanel), kRow);
    ASSERT_EQ(d.Add(4, kRow), kText);
    ASSERT_EQ(d.Add(3, kRow), kPicture);
    ASSERT_EQ(d.Add(3, kRoot), kBeside);
    d.SetInt(kText, "font", d.AddFont("fnt/main.t3t"));
    d.SetText(kText, "Tee");
    d.PutFloat(kText, 120, kTextBox.x), d.PutFloat(kText, 124, kTextBox.y);
    d.PutFloat(kText, 128, kTextBox.w), d.PutFloat(kText, 132, kTextBox.h);
    d.Put8(kText, 136, 0), d.Put8(kText, 137, 0);  // the box from its top-left corner
    const struct {
      int32_t id;
      Box box;
      uint32_t colour;  // 0xAARRGGBB
    } pictures[] = {{kPicture, kPictureBox, 0xFFFF0000u}, {kBeside, kBesideBox, 0xFF00FF00u}};
    for (const auto& p : pictures) {
      d.Set(p.id, "x", p.box.x), d.Set(p.id, "y", p.box.y), d.Set(p.id, "width", p.box.w), d.Set(p.id, "height", p.box.h);
      d.Put8(p.id, 84, 0), d.Put8(p.id, 85, 0);  // from the top-left corner
      d.SetInt(p.id, "texture", kPictureTexture);
      d.SetInt(p.id, "colour", static_cast<int32_t>(p.colour));
    }
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    StartDrawing(1.0f);
    ASSERT_TRUE(tvDynTex_Create(1, 1, 1, 32, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    tvGL_UpdateTextureRect(&tvGlDevice, 1, 0, 0, white, 1, 1);
    tvView_ResetAll();
    tvView_SetRoot(0, 0, kRoot);
    tvView_SetClearColour(0, 1);
    tvView_SetClearDepth(0, 1);
  }
  void TearDown() override {
    StopDrawing();
    GlTest::TearDown();
  }
  void DrawFrame() {
    tvView_UpdateAll();
    tvView_DrawAll();
    ++tvFrame.renderFrame;
    glBindFramebuffer(GL_FRAMEBUFFER, tvGlDevice.mainFramebuffer);
    pixels_.assign(static_cast<size_t>(4 * kSide * kSide), 0);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  // The last frame's pixel at canvas (x, y) from the top-left; GL keeps rows from the bottom.
  const uint8_t* At(int32_t x, int32_t y) const {
    return &pixels_[static_cast<size_t>(4 * ((kSide - 1 - y) * kSide + x))];
  }
  // Glyph pixels (light grey to white) inside the box, its edges clipped to the screen.
  int32_t TextPixels(const Box& b) const {
    int32_t n = 0;
    for (int32_t y = std::max(b.y, 0); y < std::min(b.y + b.h, kSide); ++y)
      for (int32_t x = std::max(b.x, 0); x < std::min(b.x + b.w, kSide); ++x) {
        const uint8_t* p = At(x, y);
        n += p[0] > 160 && p[1] > 160 && p[2] > 160;
      }
    return n;
  }
  static bool Red(const uint8_t* p) { return p[0] > 240 && p[1] < 16 && p[2] < 16; }
  std::vector<uint8_t> fontBytes_, pixels_;
};

// The panel moves, scrolls or scales between two frames; the text and the picture, two
// nodes below it, are drawn where they now stand and nothing is left where they stood.
TEST_F(FollowingElements, TextAndPictureAreDrawnWhereTheMovedPanelPutsThem) {
  const struct {
    const char* what;
    float x, y, scale;
    Box text, textGone;  // textGone: where the text stood and no longer reaches (w 0: none)
    int32_t pictureX, pictureY, goneX, goneY;  // a pixel inside the moved picture, one it left
  } cases[] = {
      // Scrolled down by 128: the text box (8, 136) 112 x 48, the picture (8, 192) 32 x 32.
      {"scrolled down", 0, 128, 1, {8, 136, 112, 48}, kTextBox, 24, 208, 24, 80},
      // Moved right by 128: the text box (136, 8), the picture (136, 64).
      {"moved right", 128, 0, 1, {136, 8, 112, 48}, kTextBox, 152, 80, 24, 80},
      // Scaled by 2 about the panel's origin: the text box (16, 16) 224 x 96, the picture
      // (16, 128) 64 x 64; the text reaches past x = 120, where its box at rest ended.
      {"scaled by two", 0, 0, 2, {120, 16, 120, 96}, {0, 0, 0, 0}, 72, 184, 24, 70},
  };
  DrawFrame();
  ASSERT_GT(TextPixels(kTextBox), 40) << "the text at rest";
  ASSERT_TRUE(Red(At(24, 80))) << "the picture at rest";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tvObj_SetPosition(kPanel, c.x, c.y, 0);
    tvObj_SetScale(kPanel, c.scale, c.scale, 1);
    DrawFrame();
    EXPECT_GT(TextPixels(c.text), 40) << "the text where the panel put it";
    if (c.textGone.w > 0) {
      EXPECT_EQ(TextPixels(c.textGone), 0) << "the text where it stood";
    }
    EXPECT_TRUE(Red(At(c.pictureX, c.pictureY))) << "the picture where the panel put it";
    EXPECT_FALSE(Red(At(c.goneX, c.goneY))) << "the picture where it stood";
    // Back to rest for the next case, drawn there again.
    tvObj_SetPosition(kPanel, 0, 0, 0);
    tvObj_SetScale(kPanel, 1, 1, 1);
    DrawFrame();
    EXPECT_GT(TextPixels(kTextBox), 40) << "the text back at rest";
    EXPECT_TRUE(Red(At(24, 80))) << "the picture back at rest";
  }
}

// Still frames replay every element without recording it; a scroll of the panel records
// its text and its picture once (not the picture beside it), and the frames after it are
// still again. A node stamp that no invalidation could have written (a file's) moves nothing.
TEST_F(FollowingElements, OnlyAMoveRecordsAgain) {
  DrawFrame();
  const int32_t first = tvRCache.records;
  EXPECT_EQ(first, 3) << "the text and the two pictures";
  for (int frame = 0; frame < 4; ++frame) DrawFrame();
  EXPECT_EQ(tvRCache.records, first) << "still frames";
  tvObj_SetPosY(kPanel, 40);
  DrawFrame();
  EXPECT_EQ(tvRCache.records, first + 2) << "the scrolled text and picture";
  for (int frame = 0; frame < 4; ++frame) DrawFrame();
  EXPECT_EQ(tvRCache.records, first + 2) << "still again";
  const uint32_t fromFile = 0xFFFFFFF0u;
  memcpy(reinterpret_cast<uint8_t*>(tvGui_Object(kRow)) + 164, &fromFile, 4);
  for (int frame = 0; frame < 4; ++frame) DrawFrame();
  EXPECT_EQ(tvRCache.records, first + 2) << "a stamp past the frame counter";
}

// ---- A pop-up scaling open in a perspective canvas view ----

// A landscape screen of 568 x 320 pixels showing a canvas of 1,920 x 1,082 through a camera
// over the canvas's centre, as the menus' views do: vertical extent tan 22.5 x 0.75, the
// horizontal one in the canvas's proportion, the camera back by half the canvas width over
// it. A canvas unit is 568 / 1,920 of a pixel both ways.
constexpr int32_t kWideW = 568, kWideH = 320;
constexpr float kCanvasW = 1920, kCanvasH = 1082;
// One pop-up per case, standing at the canvas's centre and growing from the first frame's
// scale of its opening tween to 1. Its one picture is authored at canvas offset (-480,
// -270) from the pop-up, 320 x 240 from its top-left corner: through a node, its own place,
// or half of each.
enum : int32_t { kCaseRoots = 1, kCases = 3, kPerCase = 4, kCameraHolder = kCaseRoots + kCases * kPerCase, kWideCamera };
constexpr float kPlaceX = -480, kPlaceY = -270, kBoxW = 320, kBoxH = 240;
struct PlaceSplit {
  const char* what;
  float node;  // the share of the place that the node carries, the picture's own place the rest
};
constexpr PlaceSplit kSplits[kCases] = {{"a node's place", 1}, {"the picture's own place", 0}, {"half of each", 0.5f}};

class PopUpInCanvasView : public GlTest {
 protected:
  // Case k: its root, the pop-up, the node, the picture.
  static int32_t Root(int32_t k) { return kCaseRoots + kPerCase * k; }
  static int32_t Pop(int32_t k) { return Root(k) + 1; }
  void SetUp() override {
    GlTest::SetUp();
    BindScratchTarget(kWideW, kWideH);
    guiwriter::Definition d;
    d.Add(1, -1);
    for (int32_t k = 0; k < kCases; ++k) {
      const float share = kSplits[k].node;
      ASSERT_EQ(d.Add(1, 0), Root(k));
      ASSERT_EQ(d.Add(2, Root(k)), Pop(k));
      d.Set(Pop(k), "x", kCanvasW / 2), d.Set(Pop(k), "y", kCanvasH / 2);
      const int32_t node = d.Add(2, Pop(k)), picture = d.Add(3, node);
      d.Set(node, "x", kPlaceX * share), d.Set(node, "y", kPlaceY * share);
      d.Set(picture, "x", kPlaceX * (1 - share)), d.Set(picture, "y", kPlaceY * (1 - share));
      d.Set(picture, "width", kBoxW), d.Set(picture, "height", kBoxH);
      d.Put8(picture, 84, 0), d.Put8(picture, 85, 0);  // from the top-left corner
      d.SetInt(picture, "texture", kPictureTexture);
      d.SetInt(picture, "colour", static_cast<int32_t>(0xFFFF0000u));
    }
    ASSERT_EQ(d.Add(2, 0), kCameraHolder);
    ASSERT_EQ(d.Add(12, kCameraHolder), kWideCamera);
    const float e = std::tan(22.5f * 3.14159265f / 180) * 0.75f, v = kCanvasW * e / kCanvasH;
    d.Set(kCameraHolder, "x", kCanvasW / 2), d.Set(kCameraHolder, "y", kCanvasH / 2);
    d.Set(kCameraHolder, "z", -kCanvasW / 2 / v);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvGui_ResolveFileIndices();
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvRender_ResetFrameState();
    ASSERT_TRUE(tvDynTex_Create(1, 1, 1, 32, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    tvGL_UpdateTextureRect(&tvGlDevice, 1, 0, 0, white, 1, 1);
    tvView_ResetAll();
    tvView_SetCamera(0, kWideCamera);
    tvView_SetViewport(0, 0, 0, kWideW, kWideH);
    tvView_SetExtent(0, v, e);
    tvView_SetDepthRange(0, 100, 10000);
    tvView_SetClearColour(0, 1);
    tvView_SetClearDepth(0, 1);
  }
  void TearDown() override {
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvDynTex_DestroyAll();
    tvGui_Unload();
    GlTest::TearDown();
  }
  // Draws a frame and returns the red pixels' bounds, rows from the top: left, top, right,
  // bottom, exclusive at the right and bottom ({0, 0, 0, 0} when there are none).
  std::array<int32_t, 4> DrawnBounds() {
    tvView_UpdateAll();
    tvView_DrawAll();
    ++tvFrame.renderFrame;
    glBindFramebuffer(GL_FRAMEBUFFER, tvGlDevice.mainFramebuffer);
    std::vector<uint8_t> rgba(static_cast<size_t>(4 * kWideW * kWideH));
    glReadPixels(0, 0, kWideW, kWideH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::array<int32_t, 4> b = {kWideW, kWideH, 0, 0};
    for (int32_t y = 0; y < kWideH; ++y)
      for (int32_t x = 0; x < kWideW; ++x) {
        const uint8_t* p = &rgba[static_cast<size_t>(4 * ((kWideH - 1 - y) * kWideW + x))];
        if (p[0] < 128 || p[1] > 64 || p[2] > 64) continue;
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x + 1), b[3] = std::max(b[3], y + 1);
      }
    if (b[2] == 0) b = {0, 0, 0, 0};
    return b;
  }
};

// The pop-up grows over frames from its tween's first scale (a cubic ease-out's value a
// fifteenth of the way in, 0.19) to 1; once open, the picture covers the pixels of its
// authored place, whether a node carries the place or the picture's own rectangle does:
// canvas x 480-800 and y 271-511 of a 1,920 x 1,082 canvas on 568 x 320 pixels are pixels
// 142-237 across and 80-151 down (pixel centres inside, rounded outwards by one at most).
// A picture kept where its first frame drew it stands 0.19 as far from the centre, 0.19
// its size: about pixels 257-275 across and 145-158 down.
TEST_F(PopUpInCanvasView, PictureDrawsAtItsAuthoredPlaceOnceOpen) {
  const float scales[] = {0.19f, 0.45f, 0.8f, 1.0f};
  const float k = kWideW / kCanvasW;
  const float left = (kCanvasW / 2 + kPlaceX) * k, top = (kCanvasH / 2 + kPlaceY) * k;
  const float right = left + kBoxW * k, bottom = top + kBoxH * k;
  for (int32_t c = 0; c < kCases; ++c) {
    SCOPED_TRACE(kSplits[c].what);
    tvView_SetRoot(0, 0, Root(c));
    std::array<int32_t, 4> b{};
    for (float s : scales) {
      tvObj_SetScale(Pop(c), s, s, 1);
      b = DrawnBounds();
    }
    EXPECT_NEAR(b[0], left, 1.0f);
    EXPECT_NEAR(b[1], top, 1.0f);
    EXPECT_NEAR(b[2], right, 1.0f);
    EXPECT_NEAR(b[3], bottom, 1.0f);
  }
}

}  // namespace
}  // namespace rendertest
