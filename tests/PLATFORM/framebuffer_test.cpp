/*
 * Launches the app and examines its screen framebuffer through raw GL calls and the host's image
 * helpers: size and bit depths, what a clear leaves behind, how the pixels become a PNG, and when
 * a frame is presented. View() does the launch, so the tests call it before they touch GL. Binding
 * tvScreenTarget then decides what glReadPixels and host::Image_ReadFramebuffer see. GL counts
 * rows from the bottom and a PNG from the top, so the screenshot tests paint the two halves
 * differently and compare the first and last pixels of the file.
 */
#include "platformfixture.h"

#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "render/render.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <filesystem>

namespace platformtest {
namespace {

class PlatformFramebuffer : public PlatformTest {
 protected:
  // Goes through Launch() on each call, so a test calls it once and keeps the reference.
  EAGLView& View() {
    TovrinAppDelegate& app = Launch();
    if (!app.glView) ADD_FAILURE() << "no GL view";
    return *app.glView;
  }

  // Reads from whichever framebuffer is bound, with y counted from the bottom row. One RGBA pixel
  // is exactly four bytes, so the default pack alignment of four adds no padding.
  static std::vector<uint8_t> Pixel(int x, int y) {
    std::vector<uint8_t> p(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
  }
};

TEST_F(PlatformFramebuffer, ScreenFramebufferIsCompleteWithColourDepthAndStencil) {
  EAGLView& view = View();
  ASSERT_TRUE(Plat_HasGLContext());
  // The backing size is in pixels: a screen of 320 x 568 points at two pixels a point gives 640 x
  // 1136.
  EXPECT_EQ(view.backingWidth, 640);
  EXPECT_EQ(view.backingHeight, 1136);
  EXPECT_NE(tvScreenTarget.framebuffer, 0u);
  EXPECT_EQ(tvScreenTarget.width, 640);
  EXPECT_EQ(tvScreenTarget.height, 1136);

  // The status and attachment queries below act on the bound framebuffer, so the screen's must be
  // bound first.
  Plat_BindMainFramebuffer(&tvScreenTarget);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  struct Bits {
    GLenum attachment, query;
    GLint bits;
  } bits[] = {{GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER_RED_SIZE, 8},
              {GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER_ALPHA_SIZE, 8},
              {GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER_DEPTH_SIZE, 24},
              {GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER_STENCIL_SIZE, 8}};
  for (const Bits& b : bits) {
    // Both start at zero, so a query that fails and writes nothing shows up as a mismatch in the
    // bit count.
    GLint name = 0, value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, b.attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    // Bit sizes can only be asked of the bound renderbuffer, so the attachment's object name is
    // looked up and bound before the size query. This also works when depth and stencil share one
    // renderbuffer.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, b.query, &value);
    EXPECT_EQ(value, b.bits) << std::hex << b.attachment << " " << b.query;
  }
}

TEST_F(PlatformFramebuffer, ClearedColourReadsBackAndBeginFrameClearsToTransparent) {
  View();
  Plat_BindMainFramebuffer(&tvScreenTarget);
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // An 8-bit channel holds the clear value times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives
  // 153.
  EXPECT_EQ(Pixel(320, 568), (std::vector<uint8_t>{51, 102, 153, 255}));
  // The last pixel of the last row shows that the storage reaches the full 640 x 1136.
  EXPECT_EQ(Pixel(639, 1135), (std::vector<uint8_t>{51, 102, 153, 255}));

  glEnable(GL_SCISSOR_TEST);  // a frame left scissored must still clear whole
  glScissor(0, 0, 1, 1);
  Plat_BeginFrame(&tvScreenTarget);
  // This pixel lies outside the 1 x 1 scissor box, so it would still read 51, 102, 153, 255 if the
  // clear had obeyed the scissor.
  EXPECT_EQ(Pixel(320, 568), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PlatformFramebuffer, ScreenshotPngIsUpright) {
  View();
  Plat_BindMainFramebuffer(&tvScreenTarget);
  glClearColor(0, 0, 1, 1);  // bottom half blue
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // A clear obeys the scissor box, so the second one touches only rows 568 to 1135, which are the
  // upper half in GL's bottom-up count.
  glScissor(0, 568, 640, 568);  // top half red
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  std::vector<uint8_t> pixels;
  ASSERT_TRUE(host::Image_ReadFramebuffer(640, 1136, &pixels));
  std::string path = documents + "/shot.png";
  ASSERT_TRUE(host::Image_WritePng(path, 640, 1136, pixels.data(), true));
  int w = 0, h = 0;
  std::vector<uint8_t> png;
  ASSERT_TRUE(host::Image_ReadPng(path, &w, &h, &png));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 1136);
  // The first PNG pixel is the top left and must be the red of the upper half; the last is the
  // bottom right and must be blue. An image written upside down would swap the two.
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<uint8_t>(png.end() - 4, png.end()), (std::vector<uint8_t>{0, 0, 255, 255}));
}

// A cleared framebuffer is transparent; the screenshot, like a phone's screen, is not.
TEST_F(PlatformFramebuffer, ScreenshotPngIsOpaque) {
  View();
  Plat_BindMainFramebuffer(&tvScreenTarget);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 640, 568);  // bottom half a half-transparent red
  glClearColor(1, 0, 0, 0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  std::vector<uint8_t> pixels;
  ASSERT_TRUE(host::Image_ReadFramebuffer(640, 1136, &pixels));
  std::string path = documents + "/opaque.png";
  ASSERT_TRUE(host::Image_WriteOpaquePng(path, 640, 1136, pixels.data(), true));
  int w = 0, h = 0;
  std::vector<uint8_t> png;
  ASSERT_TRUE(host::Image_ReadPng(path, &w, &h, &png));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 1136);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
  // The alpha is replaced and the colour is kept: half-transparent red becomes 255, 0, 0, not the
  // darker red that blending over black would give.
  EXPECT_EQ(std::vector<uint8_t>(png.end() - 4, png.end()), (std::vector<uint8_t>{255, 0, 0, 255}));
  size_t seeThrough = 0;
  // Starts at the fourth byte and steps by four, so it looks at the alpha of all 640 x 1136 pixels
  // and not just at the two corners.
  for (size_t i = 3; i < png.size(); i += 4) seeThrough += png[i] != 255;
  EXPECT_EQ(seeThrough, 0u);
}

TEST_F(PlatformFramebuffer, PresentHappensOnceEarlyOrAtTheEnd) {
  EAGLView& view = View();
  // How many presents each of the two calls should add: with presentAtEnd 0 the early call adds
  // one and the end adds none, with 1 it is the other way round.
  struct Case {
    int32_t atEnd;
    uint64_t early, end;
  } cases[] = {{0, 1, 0}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atEnd);
    tvSettings.presentAtEnd = c.atEnd;
    // Only differences are compared, so presents made before this point do not matter.
    uint64_t before = view.presentCount;
    Plat_PresentIfEarly(&tvScreenTarget);
    EXPECT_EQ(view.presentCount - before, c.early);
    Plat_EndFrame(&tvScreenTarget);
    EXPECT_EQ(view.presentCount - before, c.early + c.end);
  }
}

}  // namespace
}  // namespace platformtest
