// Model mesh vertex buffers: the vertex layout rule, what each sub-mesh uploads (through
// the recording layer, on Mesa), the compacted block, and green normals smoothed across
// meshes.
#include "glfixture.h"

#include "engine/mem.h"
#include "modelwriter/modelwriter.h"
#include "render/glrec.h"
#include "render/mdlbuild.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/meshbuf.h"
#include "testkit/logcapture.h"

#include <GLES2/gl2.h>

#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace rendertest {
namespace {

using modelwriter::Bytes;
namespace fmt = mdlfmt;

class MdlBuild : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    tvMdlSettings = MdlSettings{};
    mdlFree_ = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
    mainBlocks_ = tvMem_PoolStats(tvMem_MainPool()).headersInUse;
    rec_.keepData = true;
    rec_.filter = {"glBufferData"};
    tvGLRec_Install(&rec_);
  }
  void TearDown() override {
    tvGLRec_Install(nullptr);
    EXPECT_EQ(tvMesh_QueuedCount(), 0);
    // Every block and GL handle went back.
    EXPECT_EQ(tvMem_PoolStats(tvMdl_Pool()).freeBytes, mdlFree_);
    EXPECT_EQ(tvMem_PoolStats(tvMem_MainPool()).headersInUse, mainBlocks_);
    GlTest::TearDown();
  }
  // Reads the bytes for drawing, as the loading service does.
  static MeshFile* Built(const Bytes& b, const modelwriter::Matrix& matrix = modelwriter::kIdentity) {
    auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(b.size() + 4)));
    memcpy(block, b.data(), b.size());
    MeshFile* mesh = tvMeshFile_FromBlock(block, static_cast<uint32_t>(b.size()), "t.bsh");
    return tvMeshFile_Compact(mesh, matrix.data(), "t.bsh");
  }
  static uint32_t SubAt(const MeshFile* m, uint32_t g, uint32_t s) {
    uint32_t group = tvMdl_U32(m->block, fmt::kMeshGroupRef) + g * fmt::kGroupBytes;
    return tvMdl_U32(m->block, group + fmt::kGroupSubMeshRef) + s * fmt::kSubMeshBytes;
  }
  static std::vector<float> Floats(const std::vector<uint8_t>& bytes, size_t at, size_t count) {
    std::vector<float> out(count);
    memcpy(out.data(), bytes.data() + at, 4 * count);
    return out;
  }
  GlRecorder rec_;
  uint32_t mdlFree_ = 0, mainBlocks_ = 0;
};

TEST(MeshVertexLayout, FlagsGiveOffsetsInVertexOrder) {
  struct Case {
    int32_t flags, stride;
    std::vector<std::pair<MeshVertexAttr, int16_t>> at;
  } cases[] = {
      {0, 0, {{kVtxAttrPosition, -1}}},
      {0x11, 20, {{kVtxAttrPosition, 0}, {kVtxAttrTex1, 12}, {kVtxAttrNormal, -1}, {kVtxAttrColour, -1}}},
      {0x111, 24, {{kVtxAttrPosition, 0}, {kVtxAttrColour, 12}, {kVtxAttrTex1, 16}}},
      {0x3, 24, {{kVtxAttrNormal, 12}, {kVtxAttrTex1, -1}}},  // no texture set, no texture bytes
      {0x20B, 72, {{kVtxAttrNormal, 12}, {kVtxAttrVColour, 24}, {kVtxAttrWeights, 40}, {kVtxAttrBoneIndices, 56}}},
      {0x3FF, 132, {{kVtxAttrColour, 12}, {kVtxAttrNormal, 16}, {kVtxAttrTangent, 28}, {kVtxAttrBitangent, 40},
                    {kVtxAttrTex1, 52}, {kVtxAttrTex4, 76}, {kVtxAttrVColour, 84}, {kVtxAttrBoneIndices, 116}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    MeshVertexLayout l = tvMesh_VertexLayout(c.flags);
    EXPECT_EQ(l.stride, c.stride);
    EXPECT_EQ(tvMesh_VertexStride(c.flags), c.stride);
    for (auto [attr, offset] : c.at) EXPECT_EQ(l.offset[attr], offset) << "attribute " << attr;
    MeshBuffer b{};
    EXPECT_EQ(tvMeshBuf_SetFormat(&b, c.flags), c.stride);
    EXPECT_EQ(b.attribOffset[kMeshAttrTex1], l.offset[kVtxAttrTex1]);
    EXPECT_EQ(b.attribOffset[kMeshAttrColour], l.offset[kVtxAttrColour]);
  }
}

// What each kind of sub-mesh uploads: its format, stride, and one vertex's bytes.
TEST_F(MdlBuild, SubMeshUploadsItsAttributesInterleaved) {
  struct Case {
    const char* what;
    bool normals, colours, skinned;
    uint8_t tangents, shading;
    int morphs;
    int32_t flags, stride;
    // Expected floats of vertex 1 at a byte offset.
    std::vector<std::pair<int, std::vector<float>>> expect;
  } cases[] = {
      {"positions and set 0", false, false, false, 0, 0, 0, 0x11, 20, {{0, {1, 0, 0}}, {12, {1, 0}}}},
      {"shading kind 2 keeps no tangents", true, false, false, 1, 2, 0, 0x13, 32, {{12, {0, 0, 1}}, {24, {1, 0}}}},
      {"tangents", true, false, false, 1, 0, 0, 0x17, 56, {{12, {0, 0, 1}}, {24, {1, 0, 0}}, {36, {0, 1, 0}}}},
      {"colour", false, true, false, 0, 0, 0, 0x19, 36, {{20, {1, 0, 0, 128 / 255.0f}}}},
      {"bones as floats, clamped to the palette", false, false, true, 0, 0, 0, 0x211, 52, {{20, {0.5f, 0.5f, 0, 0}}, {36, {3, 0, 11, 11}}}},
      {"two morph deltas", false, false, false, 0, 0, 2, 0x11, 44, {{20, {0.5f, 0, 0, 0, 0, -1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    modelwriter::Mesh mesh;
    modelwriter::Group g;
    g.uvSets = 1;
    g.normals = c.normals;
    g.colours = c.colours;
    g.tangents = c.tangents;
    g.shading = c.shading;
    modelwriter::SubMesh s;
    s.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    s.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    s.uv[0] = {0, 0, 1, 0, 0, 1};
    s.colours = {0, 0x80FF0000u, 0};
    s.skinned = c.skinned;
    s.weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0};
    s.boneIndices = {0, 0, 0, 0, 3, -1, 12, 40, 0, 0, 0, 0};
    s.triangles = {0, 1, 2};
    if (c.morphs) {
      mesh.morphTargets = {"a", "b"};
      s.morphDeltas = static_cast<uint16_t>(c.morphs);
      s.morphBase = s.positions;
      s.morphTargets = s.positions;
      s.morphTargets.insert(s.morphTargets.end(), s.positions.begin(), s.positions.end());
      s.morphTargets[3] = 1.5f;       // target 0, vertex 1: x + 0.5
      s.morphTargets[9 + 5] = -1.0f;  // target 1, vertex 1: z - 1
    }
    g.subMeshes = {s};
    mesh.groups = {g};
    rec_.data.clear();
    MeshFile* m = Built(mesh.Build());
    ASSERT_NE(m, nullptr);
    const uint32_t sub = SubAt(m, 0, 0);
    EXPECT_EQ(tvMdl_I32(m->block, sub + fmt::kSubFormat), c.flags);
    const MeshBuffer* b = tvMesh_SubMeshBuffer(m, sub);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->flags, c.flags);
    EXPECT_EQ(b->stride, c.stride);
    EXPECT_EQ(b->vertexCount, 3);
    EXPECT_EQ(b->indexCount, 3);
    EXPECT_EQ(b->endIndex, 3);
    EXPECT_EQ(b->vertices, nullptr);  // dropped after the upload
    EXPECT_EQ(b->indices, nullptr);
    ASSERT_EQ(rec_.data.size(), 2u);
    ASSERT_EQ(rec_.data[0].size(), 3u * c.stride);
    EXPECT_EQ(rec_.data[1], (std::vector<uint8_t>{0, 0, 1, 0, 2, 0}));
    for (const auto& [at, floats] : c.expect)
      EXPECT_EQ(Floats(rec_.data[0], c.stride + at, floats.size()), floats) << "at " << at;
    tvMeshFile_Free(m);
  }
}

// Only the records stay: header, groups, sub-meshes, morph names, buffer records; on Mesa
// the buffers hold the bytes until the mesh is freed.
TEST_F(MdlBuild, CompactedMeshKeepsRecordsAndRealBuffers) {
  modelwriter::Mesh mesh = modelwriter::SampleMesh();
  mesh.morphTargets = {"smile"};
  mesh.groups.push_back(mesh.groups[0]);
  mesh.groups[1].textures[2] = "fx/waterwaves_r.png";
  MeshFile* m = Built(mesh.Build());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->size,
            fmt::kMeshHeaderBytes + 2 * fmt::kGroupBytes + 4 * (fmt::kSubMeshBytes + 88) + fmt::kMorphNameBytes);
  EXPECT_STREQ(reinterpret_cast<const char*>(m->block + tvMdl_U32(m->block, fmt::kMeshMorphNameRef)), "smile");
  // Each group's sphere, kept from its positions through the compaction: the box centre and
  // the farthest corner.
  ASSERT_NE(m->spheres, nullptr);
  EXPECT_EQ((std::vector<float>{m->spheres[1].x, m->spheres[1].y, m->spheres[1].z, m->spheres[1].radius}),
            (std::vector<float>{0, 0, 0.5f, 1.5f}));
  const uint32_t group1 = tvMdl_U32(m->block, fmt::kMeshGroupRef) + fmt::kGroupBytes;
  EXPECT_EQ(tvMdl_U16(m->block, group1 + fmt::kGroupTextureUnits + 4 * 2 + 2) & 3, 3);  // clamped
  EXPECT_EQ(tvMdl_U16(m->block, group1 + fmt::kGroupTextureUnits + 2) & 3, 0);
  std::vector<uint32_t> names;
  for (uint32_t g = 0; g < 2; ++g) {
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t sub = SubAt(m, g, s);
      for (uint32_t field : {fmt::kSubPositions, fmt::kSubNormals, fmt::kSubTriangles, fmt::kSubColours})
        EXPECT_EQ(tvMdl_U32(m->block, sub + field), 0u);
      const MeshBuffer* b = tvMesh_SubMeshBuffer(m, sub);
      ASSERT_NE(b, nullptr);
      ASSERT_NE(b->gl, nullptr);
      GLint bytes = 0;
      glBindBuffer(GL_ARRAY_BUFFER, b->gl->vertexBuffer);
      glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
      EXPECT_EQ(bytes, b->stride * b->vertexCount);
      glBindBuffer(GL_ARRAY_BUFFER, b->gl->indexBuffer);
      glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
      EXPECT_EQ(bytes, 2 * b->indexCount);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      names.push_back(b->gl->vertexBuffer);
    }
  }
  tvMeshFile_Free(m);
  for (uint32_t name : names) EXPECT_FALSE(glIsBuffer(name));
}

// Two green meshes sharing an edge, each placed by its own node matrix: smoothed, their
// shared vertices end with one normal; with smoothing off each keeps its own.
TEST_F(MdlBuild, GreenMeshesSharingAnEdgeGetEqualNormals) {
  auto green = [](std::vector<float> positions) {
    modelwriter::Mesh mesh;
    modelwriter::Group g;
    g.material = "Green";
    g.normals = true;
    modelwriter::SubMesh s;
    s.positions = std::move(positions);
    s.normals.assign(12, 0.0f);
    s.triangles = {0, 1, 2, 2, 1, 3};
    g.subMeshes = {s};
    mesh.groups = {g};
    return mesh.Build();
  };
  // A rises along x to z = 0.5; B is flat in its own space and moved beside A's far edge.
  const Bytes a = green({0, 0, 0, 1, 0, 0.5f, 0, 1, 0, 1, 1, 0.5f});
  const Bytes b = green({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  modelwriter::Matrix place = modelwriter::kIdentity;
  place[12] = 1;
  place[14] = 0.5f;
  const float* pa = modelwriter::kIdentity.data();
  const float va[3] = {1, 0, 0.5f}, vb[3] = {0, 0, 0};
  EXPECT_EQ(tvMesh_SamePoint(va, pa, vb, place.data()), 1);
  EXPECT_EQ(tvMesh_SamePoint(va, pa, vb, pa), 0);
  for (float off : {0.0f, 1.0f}) {
    SCOPED_TRACE(off != 0.0f ? "smoothing off" : "smoothed");
    tvMdlSettings.smoothingOff = off;
    rec_.data.clear();
    MeshFile* ma = Built(a);
    MeshFile* mb = Built(b, place);
    ASSERT_TRUE(ma && mb);
    EXPECT_EQ(tvMesh_QueuedCount(), off != 0.0f ? 0 : 2);
    EXPECT_EQ(tvMesh_SubMeshBuffer(ma, SubAt(ma, 0, 0)) != nullptr, off != 0.0f);  // queued: not yet built
    tvMesh_FinishQueued();
    EXPECT_EQ(ma->block[tvMdl_U32(ma->block, fmt::kMeshGroupRef) + fmt::kGroupSmoothed], off != 0.0f ? 0 : 1);
    ASSERT_EQ(rec_.data.size(), 4u);  // A's vertices and indices, then B's
    const std::vector<uint8_t>& ra = rec_.data[0];
    const std::vector<uint8_t>& rb = rec_.data[2];
    // Stride 24: position then normal. A's vertices 1 and 3 lie on B's 0 and 2.
    for (auto [ia, ib] : {std::pair{1, 0}, std::pair{3, 2}}) {
      std::vector<float> na = Floats(ra, 24 * ia + 12, 3), nb = Floats(rb, 24 * ib + 12, 3);
      if (off != 0.0f) {
        EXPECT_EQ(na, (std::vector<float>{0, 0, 0}));
      } else {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(na[k], nb[k], 1e-6) << "vertex " << ia << " axis " << k;
        EXPECT_GT(na[2], 0.9f);
        EXPECT_LT(na[0], -0.1f);  // between A's tilted face and B's flat one
      }
    }
    // A vertex on A's open edge keeps A's own face normal.
    if (off == 0.0f) {
      std::vector<float> n0 = Floats(ra, 12, 3);
      EXPECT_NEAR(n0[0], -0.4472136f, 1e-6);
      EXPECT_NEAR(n0[2], 0.8944272f, 1e-6);
    }
    tvMeshFile_Free(ma);
    tvMeshFile_Free(mb);
  }
}

// A green of one sub-mesh: the given positions, file normals all (0, 0, 7), triangles as given.
Bytes GreenMesh(std::vector<float> positions, std::vector<uint16_t> triangles) {
  modelwriter::Mesh mesh;
  modelwriter::Group g;
  g.material = "Green";
  g.normals = true;
  modelwriter::SubMesh s;
  s.normals.resize(positions.size());
  for (size_t i = 2; i < s.normals.size(); i += 3) s.normals[i] = 7;
  s.positions = std::move(positions);
  s.triangles = std::move(triangles);
  g.subMeshes = {s};
  mesh.groups = {g};
  return mesh.Build();
}

// A side x side grid of points 0.1 apart, two triangles per square; place(u, v) gives a point.
template <typename Place>
Bytes GreenGrid(uint16_t side, Place place) {
  std::vector<float> positions;
  std::vector<uint16_t> triangles;
  for (uint16_t u = 0; u < side; ++u)
    for (uint16_t v = 0; v < side; ++v) {
      const std::array<float, 3> p = place(0.1f * u, 0.1f * v);
      positions.insert(positions.end(), p.begin(), p.end());
      if (u + 1 == side || v + 1 == side) continue;
      const auto at = static_cast<uint16_t>(u * side + v), right = static_cast<uint16_t>(at + side);
      triangles.insert(triangles.end(), {at, right, static_cast<uint16_t>(at + 1), static_cast<uint16_t>(at + 1),
                                         right, static_cast<uint16_t>(right + 1)});
    }
  return GreenMesh(std::move(positions), std::move(triangles));
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Smoothing meets only the vertices near each corner: a large green in one x plane smooths
// as before, quickly; a damaged green whose 20,000 points coincide would test every pair,
// so past the pass's budget it and the groups after it keep their file normals (one line),
// while the groups before it are smoothed.
TEST_F(MdlBuild, GreenSmoothingStaysFastOnFlatAndCollapsedMeshes) {
  const Bytes plane = GreenGrid(181, [](float u, float v) { return std::array<float, 3>{2, u, v}; });
  std::vector<uint16_t> triangles(20000 - 20000 % 3);
  for (size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<uint16_t>(i);
  const Bytes collapsed = GreenMesh(std::vector<float>(3 * 20000, 0.0f), triangles);
  const Bytes small = GreenGrid(3, [](float u, float v) { return std::array<float, 3>{u, v, 0}; });
  struct Case {
    const char* name;
    std::vector<const Bytes*> meshes;
    std::vector<bool> smoothed;  // per mesh
    int lines;
  } cases[] = {
      {"one x plane, 32,761 vertices", {&plane}, {true}, 0},
      {"collapsed between sound ones", {&small, &collapsed, &small}, {true, false, false}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec_.data.clear();
    std::vector<MeshFile*> built;
    for (const Bytes* b : c.meshes) built.push_back(Built(*b));
    testkit::LogCapture log;
    const double start = ThreadSeconds();
    tvMesh_FinishQueued();
    // Generous for a loaded machine and sanitizers; every pair of the collapsed mesh took
    // seconds.
    EXPECT_LT(ThreadSeconds() - start, 1.0);
    EXPECT_EQ(log.Count("built unsmoothed"), c.lines);
    ASSERT_EQ(rec_.data.size(), 2 * c.meshes.size());
    for (size_t m = 0; m < built.size(); ++m) {
      SCOPED_TRACE(m);
      EXPECT_EQ(built[m]->block[tvMdl_U32(built[m]->block, fmt::kMeshGroupRef) + fmt::kGroupSmoothed],
                c.smoothed[m] ? 1 : 0);
      // Stride 24: position then normal. The planes face +x or +z; unsmoothed, the file's.
      const std::vector<uint8_t>& v = rec_.data[2 * m];
      const std::vector<float> want = !c.smoothed[m]         ? std::vector<float>{0, 0, 7}
                                      : c.meshes[m] == &plane ? std::vector<float>{1, 0, 0}
                                                              : std::vector<float>{0, 0, 1};
      size_t wrong = 0;
      for (size_t at = 12; at < v.size(); at += 24) {
        const std::vector<float> n = Floats(v, at, 3);
        for (int k = 0; k < 3; ++k) wrong += std::fabs(n[k] - want[k]) > 1e-6f;
      }
      EXPECT_EQ(wrong, 0u);
    }
    for (MeshFile* m : built) tvMeshFile_Free(m);
  }
}

// Past 64 queued groups a green group is built at once with a log line; a mesh freed before
// the pass ends leaves the queue.
TEST_F(MdlBuild, FullQueueBuildsUnsmoothedAndFreedMeshesLeaveIt) {
  modelwriter::Mesh mesh = modelwriter::SampleMesh();
  mesh.groups[0].material = "Green";
  const Bytes bytes = mesh.Build();
  testkit::LogCapture log;
  std::vector<MeshFile*> meshes;
  for (int i = 0; i < kMeshSmoothQueueMax + 1; ++i) meshes.push_back(Built(bytes));
  for (MeshFile* m : meshes) ASSERT_NE(m, nullptr);
  EXPECT_EQ(tvMesh_QueuedCount(), kMeshSmoothQueueMax);
  EXPECT_EQ(log.Count("built unsmoothed"), 1);
  EXPECT_NE(tvMesh_SubMeshBuffer(meshes.back(), SubAt(meshes.back(), 0, 0)), nullptr);
  for (int i = 0; i < kMeshSmoothQueueMax; i += 2) tvMeshFile_Free(meshes[static_cast<size_t>(i)]);
  EXPECT_EQ(tvMesh_QueuedCount(), kMeshSmoothQueueMax / 2);
  tvMesh_FinishQueued();
  EXPECT_EQ(tvMesh_QueuedCount(), 0);
  for (int i = 1; i < kMeshSmoothQueueMax; i += 2)
    EXPECT_NE(tvMesh_SubMeshBuffer(meshes[static_cast<size_t>(i)], SubAt(meshes[static_cast<size_t>(i)], 0, 1)),
              nullptr);
  for (int i = 1; i <= kMeshSmoothQueueMax; i += 2) tvMeshFile_Free(meshes[static_cast<size_t>(i)]);
  tvMeshFile_Free(meshes.back());
}

// A pool that cannot serve the vertex arrays fails the read with a line; nothing is kept.
TEST_F(MdlBuild, PoolThatCannotServeTheBuffersFailsTheRead) {
  modelwriter::Mesh mesh;
  modelwriter::Group g;
  g.uvSets = 1;
  modelwriter::SubMesh s;
  for (int v = 0; v < 3000; ++v) s.positions.insert(s.positions.end(), {static_cast<float>(v), 0, 0});
  s.uv[0].assign(6000, 0.5f);
  s.triangles = {0, 1, 2};
  g.subMeshes = {s};
  mesh.groups = {g};
  const Bytes bytes = mesh.Build();
  auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(bytes.size() + 4)));
  memcpy(block, bytes.data(), bytes.size());
  MeshFile* read = tvMeshFile_FromBlock(block, static_cast<uint32_t>(bytes.size()), "big.bsh");
  ASSERT_NE(read, nullptr);
  // Room for the compacted records, not for 3,000 vertices of 20 bytes.
  uint32_t room = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
  void* filler = tvMem_Alloc(tvMdl_Pool(), room - 16384);
  ASSERT_NE(filler, nullptr);
  testkit::LogCapture log;
  EXPECT_EQ(tvMeshFile_Compact(read, modelwriter::kIdentity.data(), "big.bsh"), nullptr);
  EXPECT_EQ(log.Count("big.bsh: no memory for its vertex buffers"), 1);
  tvMem_Free(filler);
}

}  // namespace
}  // namespace rendertest
