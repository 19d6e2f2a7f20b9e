// Elements under a moving parent: a text and a picture two nodes below a panel are drawn
// where the panel's move, scroll or scale puts them, and still ones are not recorded again.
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
    tvGui_ResolveFileIndices();
    tvGui_AfterLoad();
    tvRCache_Init();
    tvRender_InitState();
    tvRender_ResetFrameState();
    tvFont_InitEngine();
    tvFont_LoadAll();
    tvText_InitLayoutDefaults();
    tvTextSys->pixelsPerUnit = 1.0f;
    tvGlyph_CreateAtlases();
    tvTextBuf_CreatePool();
    ASSERT_TRUE(tvDynTex_Create(1, 1, 1, 32, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    tvGL_UpdateTextureRect(&tvGlDevice, 1, 0, 0, white, 1, 1);
    tvView_ResetAll();
    tvView_SetRoot(0, 0, kRoot);
    tvView_SetClearColour(0, 1);
    tvView_SetClearDepth(0, 1);
  }
  void TearDown() override {
    tvRCache_ReleaseAll();
    tvView_ResetAll();
    tvTextBuf_FreeAll();
    tvGlyph_FreeAtlases();
    tvGlyph_Reset();
    tvDynTex_DestroyAll();
    tvFont_FreeAll();
    tvGui_Unload();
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

}  // namespace
}  // namespace rendertest
