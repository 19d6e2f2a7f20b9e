/*
 * Checks the renderer's GL layer in two ways: by recording the GL calls it issues and by reading
 * pixels back from a real context. A recording test fills tvRenderState.applied, raises dirty
 * flags, installs a GlRecorder and compares the recorded strings, in which enums appear as decimal
 * numbers and client pointers as p. The pixel tests draw, clear or upload into a texture and
 * compare bytes. The applied state, device and screen records are globals and the context is
 * shared, so SetUp resets the applied state and tests undo GL modes that would otherwise leak into
 * the next one.
 */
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

// Starts a test from a zeroed applied state. The texture slots need a second step because zero is
// itself a possible slot number; -1 is the value that means no texture.
class GlCore : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    tvRenderState.applied = RenderApplied{};
    for (TexUnitRecord& u : tvRenderState.applied.units) u.slot = -1;
  }
  // Builds a six-word shader key with the vertex flags in the 12 bits from bit 32 and the blend
  // value in the 6 bits from bit 90, the rest zero. Callers assert a result of at least 3, since
  // programs 1 and 2 already exist when the fixture has loaded.
  static int32_t Program(uint32_t vertexFlags, uint32_t blend) {
    uint32_t k[6] = {};
    tvShader_SetKeyField(k, vertexFlags, 32, 12);
    tvShader_SetKeyField(k, blend, 90, 6);
    return tvShader_FindProgram(k);
  }
  // Finds the first call that starts with the prefix; rfind with position 0 tests the start of the
  // string and nothing further. A missing call gives calls.size(), so check the result before
  // using it as an index.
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
  // Applied before the recorder is installed, so that the program switch stays out of the list
  // compared below.
  tvGL_ApplyState(&tvGlDevice);

  GlRecorder rec;
  tvGLRec_Install(&rec);
  // Lowered by hand so that blend is the one dirty item in the next call.
  a.dirtyProgram = 0;
  a.blend = 1;
  a.dirtyBlend = 1;
  tvGL_ApplyState(&tvGlDevice);
  // The numbers are GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD and GL_BLEND. An exact list
  // also proves that no clean item issued a call.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glBlendFunc(770,771)", "glBlendEquation(32774)", "glEnable(3042)"}));

  rec.calls.clear();
  a = RenderApplied{};
  for (TexUnitRecord& u : a.units) u.slot = -1;
  a.program = static_cast<uint16_t>(p);
  a.blend = 2, a.cull = 1, a.stencil = 1;
  a.clip = {1, 0, 0, 8, 8};
  a.mvp[0] = a.mvp[5] = a.mvp[10] = a.mvp[15] = 1;
  // Walks the dirty flags as 28 consecutive bytes beginning at dirtyProgram. This relies on their
  // layout in RenderApplied: adding, removing or moving a flag there means checking the count and
  // the starting field here.
  uint8_t* flags = &a.dirtyProgram;
  for (int i = 0; i < 28; ++i) flags[i] = 1;
  tvGL_ApplyState(&tvGlDevice);
  const std::vector<std::string>& c = rec.calls;
  // The first call of each group, listed in the order the groups must be applied: program, blend,
  // cull, stencil, texture units, scissor, matrices.
  std::vector<size_t> order = {IndexOf(c, "glUseProgram"),   IndexOf(c, "glBlendFunc"),
                               IndexOf(c, "glCullFace"),     IndexOf(c, "glStencilFunc"),
                               IndexOf(c, "glActiveTexture"), IndexOf(c, "glScissor"),
                               IndexOf(c, "glUniformMatrix4fv")};
  // A call that was not issued has index c.size(), which could still sort correctly at the end of
  // the list, so presence is checked apart from order.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_LT(order[i], c.size()) << i;
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // 33984 is GL_TEXTURE0: the units are visited from the first one.
  EXPECT_EQ(c[IndexOf(c, "glActiveTexture")], "glActiveTexture(33984)");
  // A unit with no texture gets the white texel, not whatever it held before.
  ASSERT_NE(tvGL_WhiteTexture(), 0u);
  const std::string white = "glBindTexture(3553," + std::to_string(tvGL_WhiteTexture()) + ")";
  // Eight units with slot -1 give eight binds of the white texture; 3553 is GL_TEXTURE_2D.
  EXPECT_EQ(std::count(c.begin(), c.end(), white), 8);
  // No morph uniforms in the templates: nothing is uploaded for them.
  EXPECT_EQ(IndexOf(c, "glUniform1iv"), c.size());
  // SetUp resets the applied record but not GL itself, so the stencil and cull modes set above are
  // taken back through mode 0 for the tests that follow.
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
  // Selected directly and before recording, with dirtyProgram left at 0, so that the lists below
  // hold the light upload and nothing else.
  SetShader(&tvGlDevice, p);
  int32_t loc = tvGlShader.uniforms[p][kUniLights];
  // GL gives location -1 for a uniform the linked program does not have; the key fields above must
  // therefore select a program that uses lights.
  ASSERT_NE(loc, -1);
  RenderApplied& a = tvRenderState.applied;
  GlRecorder rec;
  tvGLRec_Install(&rec);
  for (int32_t count : {0, 1, 4, 9}) {
    rec.calls.clear();
    a.lightCount = count;
    a.dirtyLights = 1;
    tvGL_ApplyState(&tvGlDevice);
    // One header vector, then five per light, with the count capped at four: 0 lights give 1
    // vector, 1 gives 6, 4 give 21, and 9 give 21 as well. Even zero lights upload the header.
    int32_t vectors = 1 + 5 * std::min(count, 4);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"glUniform4fv(" + std::to_string(loc) + "," +
                                                   std::to_string(vectors) + ",p)"}));
  }
}

TEST_F(GlCore, AppliersLeaveStateAloneForUnknownModes) {
  BindScratchTarget(16, 16);
  GlRecorder rec;
  tvGLRec_Install(&rec);
  // The test's own GL calls do not pass through the recorder, so this one leaves the list empty.
  // It gives the context a state that a wrong reset in ApplyBlend would visibly change.
  glEnable(GL_BLEND);
  tvGL_ApplyBlend(&tvGlDevice, 9);
  tvGL_ApplyCull(&tvGlDevice, 3);
  tvGL_ApplyDepth(&tvGlDevice, 4);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  tvGL_ApplyStencil(&tvGlDevice, 7);  // only the two resets
  // Unlike the three appliers above, the stencil applier restores the full colour mask and turns
  // off alpha to coverage (32926) before it looks for a known mode.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glColorMask(1,1,1,1)", "glDisable(32926)"}));
  glDisable(GL_BLEND);
}

TEST_F(GlCore, ScissorAndViewportFlipAgainstTheBoundTarget) {
  BindScratchTarget(100, 100);
  GlRecorder rec;
  tvGLRec_Install(&rec);
  // A non-zero targetHeight is the height to flip against; zero falls back to the screen height,
  // here 100.
  tvGlScreen.targetHeight = 8;
  // After the valid flag come left, top, right and bottom, measured from the top. GL wants the
  // bottom edge and a size: y = 8 - 30 = -22, and 20 x 20 from 20 - 0 and 30 - 10. A negative y is
  // passed on unclamped.
  ClipRect clip{1, 0, 10, 20, 30};
  tvGL_ApplyScissor(&tvGlDevice, &clip);
  // The viewport also takes edges rather than a size. Its bottom edge 6 becomes y = 8 - 6 = 2 here
  // and 100 - 6 = 94 after targetHeight is cleared.
  tvGL_SetViewport(&tvGlDevice, 0, 2, 4, 6);
  tvGlScreen.targetHeight = 0;
  tvGL_SetViewport(&tvGlDevice, 0, 2, 4, 6);
  // An invalid clip turns the scissor test (3089) off and issues no new rectangle.
  clip.valid = 0;
  tvGL_ApplyScissor(&tvGlDevice, &clip);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glScissor(0,-22,20,20)", "glEnable(3089)", "glViewport(0,2,4,4)",
                                                 "glViewport(0,94,4,4)", "glDisable(3089)"}));
}

TEST_F(GlCore, MeshIndicesPastTheVerticesBecomeZeroAndRangesClamp) {
  BindScratchTarget(8, 8);
  float verts[3 * 5] = {};
  // With three vertices the last legal index is 2, so 3 and 7 are out of range. The upload
  // rewrites them to 0 in this caller-owned array, which is why it must be writable.
  uint16_t idx[6] = {0, 1, 2, 2, 3, 7};
  MeshBuffer m{};
  m.vertexCount = 3;
  m.indexCount = 6;
  tvMeshBuf_SetFormat(&m, kVtxPosition | kVtxTex1);
  // Three position floats and two texture floats: 12 + 8 bytes.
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
  // The range is half open. 3 to 1 runs backwards and draws 0 indices, 0 to 100 is cut to the 6
  // that exist, and -5 to 3 starts at 0 and draws 3. A draw call is still issued for the empty
  // range.
  for (auto [first, end] : {std::pair{3, 1}, std::pair{0, 100}, std::pair{-5, 3}}) {
    m.firstIndex = first;
    m.endIndex = end;
    tvGL_DrawMesh(&tvGlDevice, &m);
  }
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glDrawElements(4,0,5123,p)", "glDrawElements(4,6,5123,0)",
                                                 "glDrawElements(4,3,5123,0)"}));
  // Releasing the GL buffers does not free the m.gl block itself, so that follows as a separate
  // step, in this order.
  tvGL_ReleaseMeshBuffers(&tvGlDevice, &m);
  tvMem_Free(m.gl);
}

// A textured, vertex-coloured quad drawn into a render target reads back texel x colour.
// Drawn once through vertex array objects and once with the layout given at the draw, as
// a context without them needs.
TEST_F(GlCore, TexturedColouredQuadIntoRenderTargetReadsBack) {
  EXPECT_EQ(tvGlDevice.vaoSupport, 1.0f);  // Mesa offers them
  EXPECT_EQ(tvGlDevice.wholeBufferUpload, 1.0f);
  for (float vao : {1.0f, 0.0f}) {
    SCOPED_TRACE(vao);
    tvGlDevice.vaoSupport = vao;
    BindScratchTarget(32, 32);
    // Dynamic textures have two names: an index, here 1, which the tvDynTex functions take, and a
    // texture id, kDynTexIdBase plus that index, used in texture units and passes.
    ASSERT_TRUE(tvTex_CreateTarget(kDynTexIdBase + 1, 8, 8, 0));
    ASSERT_TRUE(tvDynTex_Create(2, 2, 2, 32, 0));
    // Texel rows bottom up: red, green / blue, white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    tvGL_UpdateTextureRect(&tvGlDevice, 2, 0, 0, texels, 2, 2);

    struct Vertex {
      float x, y, z;
      uint8_t rgba[4];
      float u, v;
    };
    // The struct must match the format chosen below byte for byte: 12 of position, 4 of colour, 8
    // of texture coordinates.
    static_assert(sizeof(Vertex) == 24);
    Vertex quad[4] = {{-1, -1, 0, {255, 0, 255, 255}, 0, 0},
                      {1, -1, 0, {255, 0, 255, 255}, 1, 0},
                      {-1, 1, 0, {255, 0, 255, 255}, 0, 1},
                      {1, 1, 0, {255, 0, 255, 255}, 1, 1}};
    MeshBuffer m{};
    m.vertexCount = 4;
    m.indexCount = 6;
    // The mesh supplies no index array; its six indices for one quad come from the shared quad
    // indices.
    m.sharedQuadIndices = 1;
    m.endIndex = 6;
    tvMeshBuf_SetFormat(&m, kVtxPosition | kVtxColour | kVtxTex1);
    ASSERT_EQ(m.stride, 24);
    m.vertices = quad;
    tvGL_CreateMeshBuffers(&tvGlDevice, &m);
    tvGL_UploadMesh(&tvGlDevice, &m);
    // Another mesh set up in between must not change what m draws with.
    float far[4 * 5];
    // With 9 in x, y and z the decoy lies outside clip space, so drawing with its vertices by
    // mistake would leave the target without the expected colours.
    for (float& f : far) f = 9;
    MeshBuffer decoy{};
    decoy.vertexCount = 4;
    decoy.indexCount = 6;
    decoy.sharedQuadIndices = 1;
    decoy.endIndex = 6;
    tvMeshBuf_SetFormat(&decoy, kVtxPosition);
    // Guards the upload, which reads stride x 4 bytes from far: the array has room for 20 bytes
    // per vertex.
    ASSERT_LE(decoy.stride * 4, static_cast<int32_t>(sizeof far));
    decoy.vertices = far;
    tvGL_CreateMeshBuffers(&tvGlDevice, &decoy);
    tvGL_UploadMesh(&tvGlDevice, &decoy);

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
    // The pass must switch the flip height to the 8-row target; otherwise the viewport would be
    // placed against the 32-row scratch buffer.
    EXPECT_EQ(tvGlScreen.targetHeight, 8);
    tvGL_SetViewport(&tvGlDevice, 0, 0, 8, 8);
    tvGL_ApplyState(&tvGlDevice);
    tvGL_DrawMesh(&tvGlDevice, &m);

    GlImage img;
    tvGL_ReadTarget(&tvGlDevice, &img, 1);
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 8);
    // Image rows run from the top down, while the texel rows above run from the bottom up. px(0,
    // 7) is therefore the bottom left, starting at byte (7 * 8 + 0) * 4 = 224.
    auto px = [&](int x, int y) { return std::vector<uint8_t>(img.pixels + (y * 8 + x) * 4, img.pixels + (y * 8 + x) * 4 + 4); };
    EXPECT_EQ(px(0, 0), (std::vector<uint8_t>{0, 0, 255, 255}));    // top left: blue
    EXPECT_EQ(px(7, 0), (std::vector<uint8_t>{255, 0, 255, 255}));  // top right: white x magenta
    EXPECT_EQ(px(0, 7), (std::vector<uint8_t>{255, 0, 0, 255}));    // bottom left: red
    EXPECT_EQ(px(7, 7), (std::vector<uint8_t>{0, 0, 0, 255}));      // bottom right: green x magenta
    tvMem_Free(img.pixels);
    tvGL_ReleaseMeshBuffers(&tvGlDevice, &m);
    tvMem_Free(m.gl);
    tvGL_ReleaseMeshBuffers(&tvGlDevice, &decoy);
    tvMem_Free(decoy.gl);
    tvDynTex_Destroy(1);
    tvDynTex_Destroy(2);
    // Checked inside the loop so that an error is tied to the vertex array path or to the other
    // one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // The device record outlives the test, so later tests would otherwise draw without vertex array
  // objects.
  tvGlDevice.vaoSupport = 1.0f;
}

// 16-bit dynamic textures take 4-4-4-4 rows padded to 4 bytes, converted from a copy.
TEST_F(GlCore, SixteenBitUpdateConvertsACopyWithPaddedRows) {
  ASSERT_TRUE(tvDynTex_Create(3, 4, 2, 16, 0));
  GlTexture& t = tvDynTextures[3].tex;
  ASSERT_EQ(t.pixelBits, 16);
  std::vector<uint8_t> px(3 * 2 * 4);
  // The low nibble is F throughout, which separates truncating from rounding: 0x1F must become
  // nibble 1, not 2.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(0x10 * (i % 16) + 0x0F);
  const std::vector<uint8_t> before = px;
  tvGL_UpdateTextureRect(&tvGlDevice, 3, 0, 0, px.data(), 3, 2);
  EXPECT_EQ(px, before);  // the caller's pixels are not converted in place
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  // Each nibble n reads back as n x 17; the second row starts 8 bytes on.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      std::vector<uint8_t> want(4);
      // For the red of (0, 1) the source byte is number 12, 0xCF; its high nibble 12 reads back as
      // 12 x 17 = 204. Without the row padding the second row would be read from the wrong bytes.
      for (int c = 0; c < 4; ++c) want[c] = static_cast<uint8_t>((before[(y * 3 + x) * 4 + c] >> 4) * 17);
      EXPECT_EQ(ReadPixel(x, y), want) << x << "," << y;
    }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fb);
  tvDynTex_Destroy(3);
}

TEST_F(GlCore, TextureFormatsAndPvrtcLevels) {
  uint16_t code = 0;
  EXPECT_EQ(tvGL_FormatFromFlags(0x80000 | 0x20000, &code), 3);
  EXPECT_EQ(code, 0x404);
  EXPECT_EQ(tvGL_FormatFromFlags(0x200000, &code), 4);
  EXPECT_EQ(code, 0x502);
  EXPECT_EQ(tvGL_FormatFromFlags(0, &code), 0);
  // At 4 bits per pixel 8 x 8 takes 32 bytes and 16 x 16 takes 128. A level never goes below 32
  // bytes, as the small levels further down show.
  EXPECT_EQ(tvGL_PvrtcLevelBytes(8, 8, 4), 32);
  EXPECT_EQ(tvGL_PvrtcLevelBytes(16, 16, 4), 128);
  EXPECT_EQ(tvGL_PvrtcLevelBytes(11, 11, 2), 32);
  // The chain ends as soon as either side is 1: 64 x 32 halves down to 2 x 1 in six levels, and 1
  // x 64 has just the one.
  EXPECT_EQ(tvGL_PvrtcLevelCount(64, 32, 1), 6);
  EXPECT_EQ(tvGL_PvrtcLevelCount(1, 64, 1), 1);
  GlRecorder rec;
  rec.filter = {"glCompressedTexImage2D", "glTexImage2D"};
  tvGLRec_Install(&rec);
  // Large enough for the whole chain: 1024 + 256 + 64 + 3 x 32 = 1440 bytes.
  std::vector<uint8_t> data(2048);
  GlTexture t{};
  tvGL_CreateTexture(&tvGlDevice, &t, data.data(), 64, 32, 0x80000, -1, 1, 0, 0);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{
                           "glCompressedTexImage2D(3553,0,35842,64,32,0,1024,p)",
                           "glCompressedTexImage2D(3553,1,35842,32,16,0,256,p)",
                           "glCompressedTexImage2D(3553,2,35842,16,8,0,64,p)",
                           "glCompressedTexImage2D(3553,3,35842,8,4,0,32,p)",
                           "glCompressedTexImage2D(3553,4,35842,4,2,0,32,p)",
                           "glCompressedTexImage2D(3553,5,35842,2,1,0,32,p)"}));
  tvGL_DeleteTexture(&tvGlDevice, &t);
  // A cube strip of 600 x 100: six 100 x 100 faces in the order +X, -X, +Y, -Y, +Z, -Z.
  rec.calls.clear();
  std::vector<uint8_t> strip(600 * 100 * 4, 7);
  tvGL_CreateTexture(&tvGlDevice, &t, strip.data(), 600, 100, 0, 0, 0, 0, 1);
  ASSERT_EQ(rec.calls.size(), 6u);
  // GL numbers the six face targets consecutively in this same order, so adding f to the first one
  // names the face.
  for (int f = 0; f < 6; ++f)
    EXPECT_EQ(rec.calls[f], "glTexImage2D(" + std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) + ",0,6408,100,100,0,6408,5121,p)");
  EXPECT_EQ(t.glWidth, 100);
  EXPECT_EQ(t.cubeMap, 1);
  tvGL_DeleteTexture(&tvGlDevice, &t);
}

TEST_F(GlCore, ReadBackSwapsRowsTopForBottom) {
  BindScratchTarget(8, 8);
  ASSERT_TRUE(tvTex_CreateTarget(kDynTexIdBase + 4, 3, 2, 0));
  glBindFramebuffer(GL_FRAMEBUFFER, tvDynTextures[4].tex.framebuffer);
  glClearColor(1, 0, 0, 1);  // GL row 0 (the bottom) red
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // The clear obeys the scissor box, so the second colour reaches row 1 alone and row 0 stays red.
  glScissor(0, 1, 3, 1);  // GL row 1 (the top) green
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  GlImage img;
  tvGL_ReadTarget(&tvGlDevice, &img, 4);
  ASSERT_NE(img.pixels, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(img.pixels, img.pixels + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
  // Byte 12 begins the second output row, after three pixels of 4 bytes; it holds what GL keeps as
  // row 0.
  EXPECT_EQ(std::vector<uint8_t>(img.pixels + 12, img.pixels + 16), (std::vector<uint8_t>{255, 0, 0, 255}));
  // Reading makes the target the current one: the value was 0 after BindScratchTarget and is now
  // the target's height.
  EXPECT_EQ(tvGlScreen.targetHeight, 2);
  tvMem_Free(img.pixels);
  tvDynTex_Destroy(4);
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
  // Zero marks the main framebuffer, whose flips use the screen height.
  EXPECT_EQ(tvGlScreen.targetHeight, 0);
}

}  // namespace
}  // namespace rendertest
