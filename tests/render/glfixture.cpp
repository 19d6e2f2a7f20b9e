/*
 * Shares one GL context and one set of engine resources among the test suites of the process, and
 * ties per-test GL objects to setup and teardown. The first suite to run creates the context and
 * loads the shaders; later ones find the two globals set and skip both. BindScratchTarget makes an
 * offscreen framebuffer the engine's main one until TearDown deletes it. StartDrawing and
 * StopDrawing bracket tests that draw text and need a loaded definition.
 */
#include "glfixture.h"

#include "HOST/egl.h"
#include "HOST/paths.h"
#include "app/afterload.h"
#include "app/platdoor.h"
#include "engine/xfile.h"
#include "fontfix/fontfix.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/glyph.h"
#include "render/rcache.h"
#include "render/render.h"
#include "render/rstate.h"
#include "render/shader.h"
#include "render/textbuf.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace rendertest {

namespace {
host::GLContext* g_context = nullptr;
bool g_loaded = false;
}  // namespace

void GlTest::SetUpTestSuite() {
  // Runs once per suite, so the pointer doubles as the mark that the engine services are already
  // up.
  if (!g_context) {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    g_context = host::Gl_CreateContext();
    ASSERT_NE(g_context, nullptr) << host::Gl_LastError();
    ASSERT_TRUE(host::Gl_MakeCurrent(g_context));
  }
  if (!g_loaded) {
    g_loaded = true;
    tvPlatDoor_Install();
    // The shader templates are read as bundle resources, so the bundle path must be set before the
    // shader and GL resource setup below.
    host::Paths_SetBundle(TV_SHADER_DIR);
    tvShader_InitCache();
    tvGL_InitState(&tvGlDevice);
    tvGL_InitResources(&tvGlDevice);
    tvShaderCache.loaded = 1;
  }
}

void GlTest::SetUp() {
  ASSERT_NE(g_context, nullptr);
  ASSERT_TRUE(host::Gl_MakeCurrent(g_context));
}

void GlTest::TearDown() {
  // Comes first because a test's recorder is usually a local of the body that has just ended; no
  // later GL call may reach it.
  tvGLRec_Install(nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  tvGlDevice.mainFramebuffer = 0;
  // GL keeps an error until it is asked for, so this catches one raised at an earlier point in the
  // test.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

void GlTest::BindScratchTarget(int32_t width, int32_t height) {
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The same packed renderbuffer serves as depth and stencil, attached twice because ES 2.0 has no
  // combined attachment point.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  tvGlDevice.mainFramebuffer = fbo_;
  tvGlScreen.width = static_cast<float>(width);
  tvGlScreen.height = static_cast<float>(height);
  // Zero makes viewport and scissor flips use the height set just above.
  tvGlScreen.targetHeight = 0;
}

std::vector<uint8_t> GlTest::ReadPixel(int32_t x, int32_t y) {
  std::vector<uint8_t> p(4);
  // Reads the framebuffer bound at the time, with y counted from the bottom row.
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

void GlTest::MountSampleFont(std::vector<uint8_t>* bytes) {
  tvXFile_Init();
  tcfwriter::Container c;
  ASSERT_TRUE(fontfix::AddSampleFonts(&c));
  *bytes = c.Build();
  TcfContainer* mounted = tvXFile_MountContainerBytes(bytes->data(), bytes->size());
  ASSERT_NE(mounted, nullptr);
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
}

void GlTest::StartDrawing(float pixelsPerUnit) {
  tvGui_ResolveFileIndices();
  tvGui_AfterLoad();
  tvRCache_Init();
  tvRender_InitState();
  tvRender_ResetFrameState();
  tvFont_InitEngine();
  tvFont_LoadAll();
  tvText_InitLayoutDefaults();
  // Set after the layout defaults so that they cannot replace the caller's value.
  tvTextSys->pixelsPerUnit = pixelsPerUnit;
  tvGlyph_CreateAtlases();
  tvTextBuf_CreatePool();
}

void GlTest::StopDrawing() {
  tvRCache_ReleaseAll();
  tvView_ResetAll();
  tvTextBuf_FreeAll();
  tvGlyph_FreeAtlases();
  tvGlyph_Reset();
  tvDynTex_DestroyAll();
  tvFont_FreeAll();
  tvGui_Unload();
  if (tvTextSys) tvTextSys->pixelsPerUnit = 1.0f;
}

}  // namespace rendertest
