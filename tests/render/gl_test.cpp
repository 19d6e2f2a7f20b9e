#include "glfixture.h"

#include "engine/mem.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/shader.h"
#include "render/tex.h"
#include "testkit/logcapture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

namespace rendertest {
namespace {

class GlCore : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    tvRenderState.applied = RenderApplied{};
    for (TexUnitRecord& u : tvRenderState.applied.units) u.slot = -1;
  }
  static int32_t Program(uint32_t vertexFlags, uint32_t blend) {
    uint32_t k[6] = {};
    tvShader_SetKeyField(k, vertexFlags, 32, 12);
    tvShader_SetKeyField(k, blend, 90, 6);
    return tvShader_FindProgram(k);
  }
  static size_t IndexOf(const std::vector<std::string>& calls, const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return i;
    return calls.size();
  }
};

TEST_F(GlCore, FlushIssuesOnlyDirtyItemsInOrder) {
  BindScratchTarget(16, 16);
  int32_t p = Program(0x111, 2);
  ASSERT_GE(p, 3);
  RenderApplied& a = tvRenderState.applied;
  a.program = static_cast<uint16_t>(p);
  a.dirtyProgram = 1;
  tvGL_ApplyState(&tvGlDevice);

  GlRecorder rec;
  tvGLRec_Install(&rec);
  a.dirtyProgram = 0;
  a.blend = 1;
  a.dirtyBlend = 1;
  tvGL_ApplyState(&tvGlDevice);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glBlendFunc(770,771)", "glBlendEquation(32774)", "glEnable(3042)"}));

  rec.calls.clear();
  a = RenderApplied{};
  for (TexUnitRecord& u : a.units) u.slot = -1;
  a.program = static_cast<uint16_t>(p);
  a.blend = 2, a.cull = 1, a.stencil = 1;
  a.clip = {1, 0, 0, 8, 8};
  a.mvp[0] = a.mvp[5] = a.mvp[10] = a.mvp[15] = 1;
  uint8_t* flags = &a.dirtyProgram;
  for (int i = 0; i < 28; ++i) flags[i] = 1;
  tvGL_ApplyState(&tvGlDevice);
  const std::vector<std::string>& c = rec.calls;
  std::vector<size_t> order = {IndexOf(c, "glUseProgram"),   IndexOf(c, "glBlendFunc"),
                               IndexOf(c, "glCullFace"),     IndexOf(c, "glStencilFunc"),
                               IndexOf(c, "glActiveTexture"), IndexOf(c, "glScissor"),
                               IndexOf(c, "glUniformMatrix4fv")};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_LT(order[i], c.size()) << i;
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(c[IndexOf(c, "glActiveTexture")], "glActiveTexture(33984)");  // back to unit 0, units with slot -1 bind nothing
  // No morph uniforms in the templates: nothing is uploaded for them.
  EXPECT_EQ(IndexOf(c, "glUniform1iv"), c.size());
  tvGL_ApplyStencil(&tvGlDevice, 0);
  tvGL_ApplyCull(&tvGlDevice, 0);
}

TEST_F(GlCore, LightsUploadHeaderAndFiveVectorsPerLight) {
  uint32_t k[6] = {};
  tvShader_SetKeyField(k, 0x13, 32, 12);
  tvShader_SetKeyField(k, 1, 0, 1);
  tvShader_SetKeyField(k, 0xF, 48, 4);
  tvShader_SetKeyField(k, 9, 90, 6);
  int32_t p = tvShader_FindProgram(k);
  ASSERT_GE(p, 3);
  SetShader(&tvGlDevice, p);
  int32_t loc = tvGlShader.uniforms[p][kUniLights];
  ASSERT_NE(loc, -1);
  RenderApplied& a = tvRenderState.applied;
  GlRecorder rec;
  tvGLRec_Install(&rec);
  for (int32_t count : {0, 1, 4, 9}) {
    rec.calls.clear();
    a.lightCount = count;
    a.dirtyLights = 1;
    tvGL_ApplyState(&tvGlDevice);
    int32_t vectors = 1 + 5 * std::min(count, 4);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"glUniform4fv(" + std::to_string(loc) + "," +
                                                   std::to_string(vectors) + ",p)"}));
  }
}

TEST_F(GlCore, AppliersLeaveStateAloneForUnknownModes) {
  BindScratchTarget(16, 16);
  GlRecorder rec;
  tvGLRec_Install(&rec);
  glEnable(GL_BLEND);
  tvGL_ApplyBlend(&tvGlDevice, 9);
  tvGL_ApplyCull(&tvGlDevice, 3);
  tvGL_ApplyDepth(&tvGlDevice, 4);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  tvGL_ApplyStencil(&tvGlDevice, 7);  // only the two resets
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glColorMask(1,1,1,1)", "glDisable(32926)"}));
  glDisable(GL_BLEND);
}

TEST_F(GlCore, ScissorFlipsWithTheScreenAndViewportWithTheTarget) {
  BindScratchTarget(100, 100);
  GlRecorder rec;
  tvGLRec_Install(&rec);
  tvGlScreen.targetHeight = 8;
  ClipRect clip{1, 0, 10, 20, 30};
  tvGL_ApplyScissor(&tvGlDevice, &clip);
  tvGL_SetViewport(&tvGlDevice, 0, 2, 4, 6);
  tvGlScreen.targetHeight = 0;
  tvGL_SetViewport(&tvGlDevice, 0, 2, 4, 6);
  clip.valid = 0;
  tvGL_ApplyScissor(&tvGlDevice, &clip);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glScissor(0,70,20,20)", "glEnable(3089)", "glViewport(0,2,4,4)",
                                                 "glViewport(0,94,4,4)", "glDisable(3089)"}));
}

TEST_F(GlCore, MeshIndicesPastTheVerticesBecomeZeroAndRangesClamp) {
  BindScratchTarget(8, 8);
  float verts[3 * 5] = {};
  uint16_t idx[6] = {0, 1, 2, 2, 3, 7};
  MeshBuffer m{};
  m.vertexCount = 3;
  m.indexCount = 6;
  m.flags = kVtxPosition | kVtxTex1;
  m.stride = tvGL_VertexStride(m.flags);
  EXPECT_EQ(m.stride, 20);
  m.indices = idx;
  m.vertices = verts;
  tvGL_CreateMeshBuffers(&tvGlDevice, &m);
  tvGL_UploadMesh(&tvGlDevice, &m);
  EXPECT_EQ(idx[4], 0);
  EXPECT_EQ(idx[5], 0);
  EXPECT_EQ(idx[2], 2);
  GlRecorder rec;
  rec.filter = {"glDraw"};
  tvGLRec_Install(&rec);
  for (auto [first, end] : {std::pair{3, 1}, std::pair{0, 100}, std::pair{-5, 3}}) {
    m.firstIndex = first;
    m.endIndex = end;
    tvGL_DrawMesh(&tvGlDevice, &m);
  }
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glDrawElements(4,0,5123,p)", "glDrawElements(4,6,5123,0)",
                                                 "glDrawElements(4,3,5123,0)"}));
  tvGL_ReleaseMeshBuffers(&tvGlDevice, &m);
  tvMem_Free(m.gl);
}

// A textured, vertex-coloured quad drawn into a render target reads back texel x colour.
TEST_F(GlCore, TexturedColouredQuadIntoRenderTargetReadsBack) {
  BindScratchTarget(32, 32);
  ASSERT_TRUE(tvDynTex_Create(1, 8, 8, 1));
  ASSERT_TRUE(tvDynTex_Create(2, 2, 2, 0));
  // Texel rows bottom up: red, green / blue, white.
  const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  tvGL_UpdateTextureRect(&tvGlDevice, 2, 0, 0, texels, 2, 2);

  struct Vertex {
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
  };
  static_assert(sizeof(Vertex) == 24);
  Vertex quad[4] = {{-1, -1, 0, {255, 0, 255, 255}, 0, 0},
                    {1, -1, 0, {255, 0, 255, 255}, 1, 0},
                    {-1, 1, 0, {255, 0, 255, 255}, 0, 1},
                    {1, 1, 0, {255, 0, 255, 255}, 1, 1}};
  MeshBuffer m{};
  m.vertexCount = 4;
  m.indexCount = 6;
  m.sharedQuadIndices = 1;
  m.endIndex = 6;
  m.flags = kVtxPosition | kVtxColour | kVtxTex1;
  m.stride = tvGL_VertexStride(m.flags);
  ASSERT_EQ(m.stride, 24);
  m.vertices = quad;
  tvGL_CreateMeshBuffers(&tvGlDevice, &m);
  tvGL_UploadMesh(&tvGlDevice, &m);

  int32_t p = Program(m.flags, 2);  // texture times vertex colour
  ASSERT_GE(p, 3);
  RenderApplied& a = tvRenderState.applied;
  a.program = static_cast<uint16_t>(p);
  a.dirtyProgram = 1;
  a.blend = 0;
  a.dirtyBlend = 1;
  a.units[0] = {static_cast<int16_t>(kDynTexIdBase + 2), 3};  // clamped, nearest
  a.dirtyUnit[0] = 1;
  a.mvp[0] = a.mvp[5] = a.mvp[10] = a.mvp[15] = 1;
  a.model[0] = a.model[5] = a.model[10] = a.model[15] = 1;
  a.dirtyMvp = a.dirtyModel = 1;
  tvGL_BeginPass(&tvGlDevice, 1, kDynTexIdBase + 1, 1, 1);
  EXPECT_EQ(tvGlScreen.targetHeight, 8);
  tvGL_SetViewport(&tvGlDevice, 0, 0, 8, 8);
  tvGL_ApplyState(&tvGlDevice);
  tvGL_DrawMesh(&tvGlDevice, &m);

  GlImage img;
  tvGL_ReadTarget(&tvGlDevice, &img, 1);
  ASSERT_EQ(img.width, 8);
  ASSERT_EQ(img.height, 8);
  auto px = [&](int x, int y) { return std::vector<uint8_t>(img.pixels + (y * 8 + x) * 4, img.pixels + (y * 8 + x) * 4 + 4); };
  EXPECT_EQ(px(0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));    // top left: blue
  EXPECT_EQ(px(7, 0), (std::vector<uint8_t>{255, 0, 255, 255}));  // top right: white x magenta
  EXPECT_EQ(px(0, 7), (std::vector<uint8_t>{255, 0, 0, 255}));    // bottom left: red
  EXPECT_EQ(px(7, 7), (std::vector<uint8_t>{0, 0, 0, 255}));      // bottom right: green x magenta
  tvMem_Free(img.pixels);
  tvGL_ReleaseMeshBuffers(&tvGlDevice, &m);
  tvMem_Free(m.gl);
  tvDynTex_Destroy(1);
  tvDynTex_Destroy(2);
}

TEST_F(GlCore, ScreenPassInstallsTheTwoDimensionalProjection) {
  BindScratchTarget(200, 100);
  tvGL_BindScreen(&tvGlDevice);
  const float* m = tvRenderState.projection;
  // Canvas (0,0) is the top-left corner, (200,100) the bottom-right, in clip space.
  auto clip = [&](float x, float y) {
    return std::pair{x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]};
  };
  EXPECT_EQ(clip(0, 0), (std::pair{-1.0f, 1.0f}));
  EXPECT_EQ(clip(200, 100), (std::pair{1.0f, -1.0f}));
  EXPECT_EQ(tvRenderState.view[0], 1.0f);
  EXPECT_EQ(tvGlScreen.targetHeight, 0);
}

}  // namespace
}  // namespace rendertest
