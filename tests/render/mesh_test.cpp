/*
 * Takes dynamic meshes from the built-ins that fill them to the pixels they draw. Sizing a mesh
 * picks its vertex format and sets up its arrays, the setters fill them within the counts, a
 * commit sends them to GL buffers, and a draw issues the part of the range that the last upload
 * holds, so the calls have to come in that order. The tests watch the outcome through error codes,
 * recorded GL calls, log lines or pixels read back. After each one the main pool must hold as many
 * blocks as before it.
 */
#include "glfixture.h"

#include "engine/mem.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/commit.h"
#include "render/draw.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/glrec.h"
#include "render/rstate.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <functional>

namespace rendertest {
namespace {

// Objects: 0 root, 1 and 2 dynamic meshes, 3 material, 4 image; four instance slots.
constexpr int32_t kMeshA = 1, kMeshB = 2, kMaterial = 3, kImage = 4;

MeshBuffer* Buf(int32_t id) { return tvObj_MeshBuffer(tvGui_Object(id)); }
uint8_t* MaterialBytes() { return tvGui_Bytes(tvGui_Object(kMaterial)) + kMaterialDrawBlock + kDrawBlockMaterialBytes; }
uint32_t MainPoolBlocks() { return tvMem_PoolStats(tvMem_MainPool()).headersInUse; }
// Searching with rfind from position 0 can match only at the start of the call text, and the
// comparison adds 0 or 1.
size_t CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
  return n;
}

// Fixture over a five-object definition. Clones are released by tvObj_FreeAllInstances, while the
// definition's own two meshes need tvMesh_FreeArrays, called before the unload because Buf finds
// their records through the definition.
class Mesh : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    guiwriter::Definition d;
    d.Add(1, -1);
    // The order of the types produces the ids named above: the two 11s become objects 1 and 2, 19
    // the material 3, and 3 the image 4.
    for (uint8_t t : {11, 11, 19, 3}) d.Add(t, 0);
    d.SetInstanceSlots(4);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    // Counted once the definition and the tree pool are in place, so that their blocks don't show
    // up as leaks.
    blocks_ = MainPoolBlocks();
  }
  void TearDown() override {
    for (int32_t id : {kMeshA, kMeshB}) tvMesh_FreeArrays(Buf(id));
    tvObj_FreeAllInstances();
    EXPECT_EQ(MainPoolBlocks(), blocks_);
    tvGui_Unload();
    GlTest::TearDown();
  }
  // A unit quad (two triangles) of one colour in clip space.
  static void Quad(int32_t mesh, uint32_t colour) {
    // The size comes first because the setters refuse slots past the counts. Corners run bottom
    // left, bottom right, top left, top right, with u and v 1 where x and y are positive.
    // Triangles 0-1-2 and 2-1-3 share the edge 1-2 and both turn counter-clockwise.
    tvObj_MeshSetSize(mesh, 4, 6);
    const float xy[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int32_t v = 0; v < 4; ++v) tvObj_MeshSetVertex(mesh, v, xy[v][0] > 0, xy[v][1] > 0, xy[v][0], xy[v][1], 0, colour);
    const int32_t idx[6] = {0, 1, 2, 2, 1, 3};
    for (int32_t i = 0; i < 6; ++i) tvObj_MeshSetIndex(mesh, i, idx[i]);
    tvObj_MeshSetRange(mesh, 0, 6);
  }
  uint32_t blocks_ = 0;
};

TEST_F(Mesh, BuiltinsCheckCountsIndicesAndRanges) {
  tvObj_MeshSetSize(kMeshA, 8, 12);
  // The rows share one mesh and run in order, so a refused call must leave the previous row's
  // values. With 8 vertices and 12 indices the last valid slots are 7 and 11, hence 8 and 12 fail.
  // A range whose first equals its end is stored unchecked, and 50..50 then survives both resizes.
  // At the limit of 65536 vertices the highest index, 65535, still fits 16 bits.
  struct Case {
    const char* name;
    std::function<void()> call;
    int32_t code;
    int32_t vertices, indices, first, end;  // the record afterwards
  } cases[] = {
      {"wrong type", [] { tvObj_MeshSetSize(kImage, 1, 1); }, 12, 8, 12, 0, 0},
      {"65537 vertices", [] { tvObj_MeshSetSize(kMeshA, 65537, 3); }, 35, 8, 12, 0, 0},
      {"-1 vertices", [] { tvObj_MeshSetSize(kMeshA, -1, 3); }, 35, 8, 12, 0, 0},
      {"65537 indices", [] { tvObj_MeshSetSize(kMeshA, 3, 65537); }, 36, 8, 12, 0, 0},
      {"vertex past the end", [] { tvObj_MeshSetPos(kMeshA, 8, 1, 2, 3); }, 35, 8, 12, 0, 0},
      {"negative vertex", [] { tvObj_MeshSetColour(kMeshA, -1, 5); }, 35, 8, 12, 0, 0},
      {"index slot past the end", [] { tvObj_MeshSetIndex(kMeshA, 12, 0); }, 35, 8, 12, 0, 0},
      {"index naming the vertex count", [] { tvObj_MeshSetIndex(kMeshA, 0, 8); }, 43, 8, 12, 0, 0},
      {"range reversed", [] { tvObj_MeshSetRange(kMeshA, 6, 3); }, 38, 8, 12, 0, 0},
      {"range first past", [] { tvObj_MeshSetRange(kMeshA, 13, 14); }, 35, 8, 12, 0, 0},
      {"range end past", [] { tvObj_MeshSetRange(kMeshA, 0, 13); }, 36, 8, 12, 0, 0},
      {"range whole", [] { tvObj_MeshSetRange(kMeshA, 0, 12); }, 0, 8, 12, 0, 12},
      {"empty range unchecked", [] { tvObj_MeshSetRange(kMeshA, 50, 50); }, 0, 8, 12, 50, 50},
      {"bad texture", [] { tvObj_MeshSetTexture(kMeshA, 77); }, 7, 8, 12, 50, 50},
      {"largest mesh", [] { tvObj_MeshSetSize(kMeshA, 65536, 65536); }, 0, 65536, 65536, 50, 50},
      {"empty mesh", [] { tvObj_MeshSetSize(kMeshA, 0, 0); }, 0, 0, 0, 50, 50},
  };
  for (const Case& c : cases) {
    testkit::ErrorCapture errors;
    c.call();
    EXPECT_EQ(errors.Last(), c.code) << c.name;
    const MeshBuffer* b = Buf(kMeshA);
    EXPECT_EQ(b->vertexCount, c.vertices) << c.name;
    EXPECT_EQ(b->indexCount, c.indices) << c.name;
    EXPECT_EQ(b->firstIndex, c.first) << c.name;
    EXPECT_EQ(b->endIndex, c.end) << c.name;
  }
  // Counts and range sit in the record where the render cache reads them.
  EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(kMeshA), objfield::kMeshRangeFirst), 50);
  const MeshBuffer* b = Buf(kMeshA);
  // The last row sized the mesh to nothing, which leaves no arrays, and this test commits nothing,
  // so there are no GL objects either.
  EXPECT_EQ(b->vertices, nullptr);
  EXPECT_EQ(b->indices, nullptr);
  EXPECT_EQ(b->gl, nullptr);
}

TEST_F(Mesh, DefaultFormatPlacesPositionColourAndUv) {
  tvObj_MeshSetSize(kMeshA, 4, 6);
  const MeshBuffer* b = Buf(kMeshA);
  ASSERT_EQ(b->flags, kMeshDefaultFormat);
  ASSERT_EQ(b->stride, 24);
  EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(kMeshA), objfield::kMeshStride), 24);
  tvObj_MeshSetVertex(kMeshA, 3, 0.25f, 0.75f, 1, 2, 3, 0x11223344u);
  tvObj_MeshSetAlpha(kMeshA, 3, 0x99);
  const auto* v = static_cast<const uint8_t*>(b->vertices);
  float f[5];
  uint32_t colour;
  // Vertex 3 starts at 3 * 24 = 72: the position takes 12 bytes, the colour 4 at 84, and u and v 8
  // at 88. The setter takes u and v before x, y and z, so memory order differs from argument
  // order.
  memcpy(f, v + 72, 12);
  memcpy(&colour, v + 84, 4);
  memcpy(f + 3, v + 88, 8);
  EXPECT_EQ(std::vector<float>(f, f + 5), (std::vector<float>{1, 2, 3, 0.25f, 0.75f}));
  EXPECT_EQ(colour, 0x99223344u);
  MeshVertexWords out;
  tvObj_MeshGetVertex(&out, kMeshA, 3);
  EXPECT_EQ(out.x + out.y + out.z + out.u + out.v, 7.0f);
  EXPECT_EQ(out.colour, 0x99223344u);
  testkit::ErrorCapture errors;
  // Vertex 4 is one past the end. The refused read clears the result instead of leaving vertex 3's
  // values in it.
  tvObj_MeshGetVertex(&out, kMeshA, 4);
  EXPECT_EQ(errors.Last(), 35);
  EXPECT_EQ(out.colour + out.x, 0.0f);
}

// Flags from the material bytes of a draw block, and a resize that follows them.
TEST_F(Mesh, MaterialDecidesTheVertexFormat) {
  // The position bit 0x001 is in each result. Vertex colour adds 0x100, lighting or reflection
  // 0x002, and a normal map 0x006. Texture sets fill bits from 0x010 up, and a set brings those
  // below it: set 1 gives 0x030 and set 3 gives 0x0F0. Byte 14 picks the set of the map that byte
  // 0 enables, and byte 12 that of byte 9.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> bytes;  // (material byte, value)
    int32_t flags;
  } cases[] = {
      {"nothing", {}, 0x001},
      {"vertex colour", {{10, 1}}, 0x101},
      {"diffuse lighting", {{20, 1}}, 0x003},
      {"reflection", {{4, 1}}, 0x003},
      {"normal map (samples set 0)", {{7, 1}}, 0x017},
      {"diffuse map on set 0", {{0, 1}}, 0x011},
      {"diffuse map on set 1", {{0, 1}, {14, 1}}, 0x031},
      {"second map on set 3", {{0, 1}, {9, 1}, {12, 3}}, 0x0F1},
      {"disabled map's set ignored", {{0, 1}, {12, 3}}, 0x011},
      {"set past four adds none", {{0, 1}, {14, 4}}, 0x001},
  };
  GuiObject* mesh = tvGui_Object(kMeshB);
  // This byte and the material id below make the resize take its format from the material instead
  // of the default.
  tvGui_Bytes(mesh)[objfield::kMeshUseMaterial] = 1;
  tvObj_SetField<int32_t>(mesh, objfield::kMeshMaterial, kMaterial);
  for (const Case& c : cases) {
    memset(MaterialBytes(), 0, 84);
    for (auto [at, value] : c.bytes) MaterialBytes()[at] = static_cast<uint8_t>(value);
    EXPECT_EQ(tvMesh_FormatForMaterial(tvGui_Bytes(tvGui_Object(kMaterial)) + kMaterialDrawBlock), c.flags) << c.name;
    tvObj_MeshSetSize(kMeshB, 2, 0);
    EXPECT_EQ(Buf(kMeshB)->flags, c.flags) << c.name;
  }
  // Position only (the last case): setters of absent attributes write nothing.
  ASSERT_EQ(Buf(kMeshB)->stride, 12);
  tvObj_MeshSetVertex(kMeshB, 1, 5, 6, 1, 2, 3, 0xFFFFFFFFu);
  MeshVertexWords out;
  tvObj_MeshGetVertex(&out, kMeshB, 1);
  EXPECT_EQ(out.z, 3.0f);
  EXPECT_EQ(out.u + out.v, 0.0f);
  EXPECT_EQ(out.colour, 0u);
  // A material id that names no usable record falls back to the default format.
  tvObj_SetField<int32_t>(mesh, objfield::kMeshMaterial, kImage);
  tvObj_MeshSetSize(kMeshB, 2, 0);
  EXPECT_EQ(Buf(kMeshB)->flags, kMeshDefaultFormat);
}

TEST_F(Mesh, CloneStartsWithoutArraysAndKeepsItsRange) {
  Quad(kMeshA, 0xFF00FF00u);
  tvObj_MeshCommit(kMeshA);
  // The source already has arrays and GL objects here. A copy that kept those pointers would
  // release the source's memory when it is deleted.
  int32_t copy = tvObj_CloneUnder(kMeshA, 0, 1);
  ASSERT_GT(copy, kImage);
  const MeshBuffer* c = Buf(copy);
  EXPECT_EQ(c->vertexCount + c->indexCount, 0);
  EXPECT_EQ(c->vertices, nullptr);
  EXPECT_EQ(c->indices, nullptr);
  EXPECT_EQ(c->gl, nullptr);
  EXPECT_EQ(c->endIndex, 6);
  // Nothing to draw on the copy; freeing it leaves the source whole.
  EXPECT_EQ(tvMesh_Draw(Buf(copy)), 0);
  tvObj_Delete(copy);
  MeshVertexWords out;
  tvObj_MeshGetVertex(&out, kMeshA, 3);
  EXPECT_EQ(out.colour, 0xFF00FF00u);
  // The source's GL objects and arrays go with an instance that is freed.
  int32_t grown = tvObj_CloneUnder(kMeshA, 0, 1);
  Quad(grown, 1);
  tvObj_MeshCommit(grown);
  // The test doesn't free the clone's arrays by hand, so if the delete left them behind, the block
  // count in TearDown would show it.
  tvObj_Delete(grown);
}

TEST_F(Mesh, CommitUploadsOnceThenInPlaceAndDrawClampsToTheUpload) {
  BindScratchTarget(8, 8);
  Quad(kMeshA, 0xFF00FF00u);
  MeshBuffer* b = Buf(kMeshA);
  b->indices[5] = 9;  // a stray index past the vertices goes up as 0
  const float recreate = tvGlDevice.wholeBufferUpload;
  // With this at 0 the second commit can update the existing buffers in place. The old value is
  // put back afterwards because the device record is global.
  tvGlDevice.wholeBufferUpload = 0;
  GlRecorder rec;
  rec.filter = {"glBuffer"};
  tvGLRec_Install(&rec);
  tvObj_MeshCommit(kMeshA);
  tvObj_MeshCommit(kMeshA);
  tvGLRec_Install(nullptr);
  tvGlDevice.wholeBufferUpload = recreate;
  // 34962 is GL_ARRAY_BUFFER and 34963 GL_ELEMENT_ARRAY_BUFFER. Vertices take 4 * 24 = 96 bytes
  // and indices 6 * 2 = 12. The first commit creates the storage, as GL_STREAM_DRAW for vertices
  // and GL_STATIC_DRAW for indices, and the second writes into it.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"glBufferData(34962,96,p,35040)", "glBufferData(34963,12,p,35044)",
                                                 "glBufferSubData(34962,0,96,p)", "glBufferSubData(34963,0,12,p)"}));
  EXPECT_EQ(b->indices[5], 0);
  EXPECT_EQ(b->verticesCurrent + b->indicesCurrent, 2);

  tvRender_InitState();
  tvRender_SetShaderKind(2);
  for (TexUnitRecord& u : tvRenderState.units) u.slot = -1;
  // The count is end minus first, and an empty range issues no call. Range 3..6 draws 3 indices,
  // as GL_TRIANGLES of GL_UNSIGNED_SHORT, from a non-zero offset recorded as p.
  struct Case {
    int32_t first, end;
    std::vector<std::string> draws;
  } cases[] = {
      {0, 6, {"glDrawElements(4,6,5123,0)"}},
      {0, 0, {}},
      {3, 6, {"glDrawElements(4,3,5123,p)"}},
  };
  for (const Case& c : cases) {
    GlRecorder draws;
    draws.filter = {"glDraw"};
    tvGLRec_Install(&draws);
    b->firstIndex = c.first, b->endIndex = c.end;
    tvMesh_Draw(b);
    tvGLRec_Install(nullptr);
    EXPECT_EQ(draws.calls, c.draws) << c.first << ".." << c.end;
  }
  // Fewer indices after a resize: the kept range draws what the last upload holds.
  b->firstIndex = 0, b->endIndex = 6;
  tvMesh_Resize(tvGui_Object(kMeshA), 4, 3, 0);
  tvObj_MeshCommit(kMeshA);
  EXPECT_EQ(b->endIndex, 6);
  GlRecorder draws;
  draws.filter = {"glDraw"};
  tvGLRec_Install(&draws);
  EXPECT_EQ(tvMesh_Draw(b), 1);
  tvGLRec_Install(nullptr);
  EXPECT_EQ(draws.calls, (std::vector<std::string>{"glDrawElements(4,3,5123,0)"}));
}

TEST_F(Mesh, CommittedQuadReachesThePixels) {
  BindScratchTarget(8, 8);
  // A white texel leaves the vertex colour unchanged when multiplied in. With the identity
  // matrices and the multiplier of 1 set below, the quad covers the whole target and the middle
  // pixel shows the plain colour.
  ASSERT_TRUE(tvDynTex_Create(5, 1, 1, 32, 0));
  const uint8_t white[4] = {255, 255, 255, 255};
  tvGL_UpdateTextureRect(&tvGlDevice, 5, 0, 0, white, 1, 1);
  Quad(kMeshA, 0xFF00FF00u);  // green whichever way the channels are read
  tvObj_MeshCommit(kMeshA);
  tvRender_InitState();
  tvRender_SetShaderKind(2);
  for (TexUnitRecord& u : tvRenderState.units) u.slot = -1;
  tvRender_SetTexture(0, kDynTexIdBase + 5);
  for (float* m : {tvRenderState.projection, tvRenderState.view, tvRenderState.camera, tvRenderState.model}) {
    memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
  }
  for (float& c : tvRenderState.mulCol) c = 1.0f;
  tvGL_SetViewport(&tvGlDevice, 0, 0, 8, 8);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(tvMesh_Draw(Buf(kMeshA)), 1);
  EXPECT_EQ(ReadPixel(4, 4), (std::vector<uint8_t>{0, 255, 0, 255}));
  tvDynTex_Destroy(5);
}

// The mesh's blend byte picks the blend (alpha from the load defaults) and its clamp byte
// the wrap of its texture in u and v, as the trails and aim lines set them.
TEST_F(Mesh, DrawTakesBlendAndWrapFromTheMeshBytes) {
  BindScratchTarget(8, 8);
  ASSERT_TRUE(tvDynTex_Create(5, 1, 1, 32, 0));
  Quad(kMeshA, 0xFF00FF00u);
  tvObj_MeshCommit(kMeshA);
  tvRender_InitState();
  GuiObject* o = tvGui_Object(kMeshA);
  tvObj_SetField<int16_t>(o, objfield::kMeshTexture, static_cast<int16_t>(kDynTexIdBase + 5));
  const std::string clampS = "glTexParameteri(3553,10242,33071)", repeatS = "glTexParameteri(3553,10242,10497)",
                    clampT = "glTexParameteri(3553,10243,33071)";
  // The rows change one record in turn, so "as loaded" has to come first, while its bytes are
  // untouched. Blend 2 pairs GL_SRC_ALPHA with GL_ONE, which adds to the target, where the default
  // uses GL_ONE_MINUS_SRC_ALPHA.
  struct Case {
    const char* name;
    int32_t clamp, blend;  // -1: as loaded
    const char* blendCall;
    bool clamped;
  } cases[] = {{"as loaded", -1, -1, "glBlendFunc(770,771)", false},
               {"trail", 1, 2, "glBlendFunc(770,1)", true},
               {"secondary trail", 0, 2, "glBlendFunc(770,1)", false}};
  for (const Case& c : cases) {
    if (c.clamp >= 0) tvObj_SetField<uint8_t>(o, objfield::kMeshClamp, static_cast<uint8_t>(c.clamp));
    if (c.blend >= 0) tvObj_SetField<uint8_t>(o, objfield::kMeshBlend, static_cast<uint8_t>(c.blend));
    tvRender_InvalidateMaterial();  // every draw applies its blend again
    GlRecorder rec;
    tvGLRec_Install(&rec);
    tvDraw_DynamicMesh(kMeshA);
    tvGLRec_Install(nullptr);
    EXPECT_EQ(CountPrefix(rec.calls, c.blendCall), 1u) << c.name;
    EXPECT_EQ(CountPrefix(rec.calls, "glDrawElements"), 1u) << c.name;
    EXPECT_EQ(CountPrefix(rec.calls, c.clamped ? clampS : repeatS), 1u) << c.name;
    EXPECT_EQ(CountPrefix(rec.calls, clampT), c.clamped ? 1u : 0u) << c.name;
  }
  tvDynTex_Destroy(5);
}

// Counts or ranges that no built-in would store come from a damaged definition.
TEST_F(Mesh, DamagedRecordIsSkippedWithOneLogLine) {
  Quad(kMeshA, 1);
  tvObj_MeshCommit(kMeshA);
  MeshBuffer* b = Buf(kMeshA);
  // Each row breaks one rule of a drawable record: first not above end, first not negative, at
  // most 65536 vertices, and a stride with room for the 12 bytes of position.
  struct Case {
    const char* name;
    std::function<void(MeshBuffer*)> damage;
  } cases[] = {
      {"reversed range", [](MeshBuffer* m) { m->firstIndex = 5, m->endIndex = 2; }},
      {"negative range", [](MeshBuffer* m) { m->firstIndex = -4, m->endIndex = 2; }},
      {"count past the limit", [](MeshBuffer* m) { m->vertexCount = 70000; }},
      {"stride without the position", [](MeshBuffer* m) { m->stride = 8; }},
  };
  for (const Case& c : cases) {
    // The whole record is put back after the row, so the next one starts from a drawable mesh with
    // a single fault added.
    const MeshBuffer saved = *b;
    c.damage(b);
    testkit::LogCapture log;
    EXPECT_EQ(tvMesh_Draw(b), 0) << c.name;
    // The second draw shows that the skip repeats while its log line doesn't.
    EXPECT_EQ(tvMesh_Draw(b), 0) << c.name;
    EXPECT_EQ(log.Count("Mesh draw skipped"), 1) << c.name;
    *b = saved;
  }
}

}  // namespace
}  // namespace rendertest
