// The quad grid and arc builders on dynamic meshes: index pattern, step-aligned columns
// and the per-mesh parameter cache.
#include "game/data/meshbuild.h"

#include "engine/handler.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/mesh.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Objects: 0 root, 1..65 dynamic meshes, then nodes up to the handlers' slots.
constexpr int32_t kFirstMesh = 1, kMeshes = 65;

// The fixture installs the mesh builders' handlers, loads a GUI made of one root, 65 dynamic
// meshes and filler nodes, and lets each test call a builder with a mesh id. Results are read back
// in two places: vertices and indices from the mesh's buffer, and the builds, hits and cache
// entries from the state words of the builder's handler. Both last until TearDown, so building the
// same mesh again within a test meets the earlier geometry and cache.
class MeshBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    int32_t n = 0;
    const HandlerDecl* d = MeshBuild_Decls(&n);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(d, n);
    tvHandler_InstallTables();
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    // Ids follow the order of adding, so the meshes must come directly after the root to get 1 to
    // 65. That is one more than the 64 cache entries, which the overflow test needs.
    for (int32_t i = 0; i < kMeshes; ++i) g.Add(kObjMesh, 0);
    while (g.Count() <= kBuildWaveRingId) g.Add(kObjNode, 0);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
  }
  void TearDown() override {
    // The arrays are freed before the GUI is unloaded, since they are reached through its objects.
    for (int32_t id = kFirstMesh; id < kFirstMesh + kMeshes; ++id) tvMesh_FreeArrays(tvObj_MeshBuffer(tvGui_Object(id)));
    tvGui_Unload();
    tvHandler_RemoveTables();
  }
  static const MeshBuffer& Buf(int32_t mesh) { return *tvObj_MeshBuffer(tvGui_Object(mesh)); }
  static std::vector<int32_t> Indices(int32_t mesh) {
    const MeshBuffer& b = Buf(mesh);
    // Copies the range between the two pointers; a mesh without indices gives an empty vector.
    return {b.indices, b.indices + b.indexCount};
  }
  // Angle of a column from +y, turning as RotateXYDeg does, taken from its first row.
  static float ColumnAngle(int32_t mesh, int32_t column, int32_t rows) {
    MeshVertexWords v;
    // Vertices are stored column by column with rows + 1 in each, so with 2 rows column 3 starts
    // at vertex 9.
    tvObj_MeshGetVertex(&v, mesh, column * (rows + 1));
    // The angle is 0 on +y and grows towards -x: the point (-1, 0) gives 90.
    return std::atan2(-v.x, v.y) * 180.0f / std::numbers::pi_v<float>;
  }
  static const int32_t* Cache(int32_t builder) { return tvHandler_StateById(builder); }
};

TEST_F(MeshBuild, QuadGridIndices) {
  // With a = column * (rows + 1) + row and b = a + rows + 1, each quad is the triangles a, b, a+1
  // and b+1, a+1, b. For 2 x 1 the first quad has a = 0 and b = 2, which gives 0 2 1 and 3 1 2. A
  // grid of 256 x 256 would need 257 * 257 = 66049 vertices, more than 16 bits can number, and
  // comes out empty.
  struct Case {
    const char* name;
    int32_t columns, rows, vertices;
    std::vector<int32_t> indices;
  } cases[] = {
      {"2 x 1", 2, 1, 6, {0, 2, 1, 3, 1, 2, 2, 4, 3, 5, 3, 4}},
      {"1 x 2, row by row", 1, 2, 6, {0, 3, 1, 4, 1, 3, 1, 4, 2, 5, 2, 4}},
      {"no rows", 3, 0, 0, {}},
      {"negative columns", -1, 4, 0, {}},
      {"past 16-bit indices", 256, 256, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses one mesh, so the empty results also show that the grid built before is
    // cleared.
    BuildQuadGridIndices(kFirstMesh, c.columns, c.rows);
    EXPECT_EQ(Buf(kFirstMesh).vertexCount, c.vertices);
    EXPECT_EQ(Indices(kFirstMesh), c.indices);
    EXPECT_EQ(Buf(kFirstMesh).firstIndex, 0);
    EXPECT_EQ(Buf(kFirstMesh).endIndex, static_cast<int32_t>(c.indices.size()));
  }
}

TEST_F(MeshBuild, ArcColumnsFallOnMultiplesOfTheStep) {
  // Between the two ends, columns fall on multiples of the step: start 10 and length 60 end at 70,
  // and step 25 puts columns at 25 and 50 between them. An end that is itself a multiple gets no
  // extra column.
  struct Case {
    const char* name;
    float start, length, step;
    std::vector<float> angles;
  } cases[] = {
      {"head and tail", 10, 60, 25, {10, 25, 50, 70}},
      {"aligned ends: full steps only", 25, 75, 25, {25, 50, 75, 100}},
      {"negative start", -30, 40, 20, {-30, -20, 0, 10}},
      {"inside one step ends where asked", 10, 5, 25, {10, 15}},
      {"no step: one column", 10, 30, 0, {10, 40}},
  };
  constexpr int32_t kRows = 2;
  int32_t mesh = kFirstMesh;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildDashedArcMesh(mesh, c.start, c.length, c.step, kRows, 10, 20, 0xFF000000u, 0xFFFFFFFFu);
    // The angles are the column edges, one more than the quads along the arc.
    const int32_t columns = static_cast<int32_t>(c.angles.size()) - 1;
    ASSERT_EQ(Buf(mesh).vertexCount, (columns + 1) * (kRows + 1));
    EXPECT_EQ(Buf(mesh).indexCount, 6 * columns * kRows);
    for (int32_t k = 0; k <= columns; ++k) EXPECT_NEAR(ColumnAngle(mesh, k, kRows), c.angles[k], 1e-3f) << k;
    // u runs 0..1 along the arc, v from 1 at r0 to 0 at r1.
    MeshVertexWords first, last;
    tvObj_MeshGetVertex(&first, mesh, 0);
    // The last vertex is the outer row of the last column; three columns with 2 rows make it
    // number 4 * 3 - 1 = 11.
    tvObj_MeshGetVertex(&last, mesh, (columns + 1) * (kRows + 1) - 1);
    EXPECT_FLOAT_EQ(first.u, 0.0f);
    EXPECT_FLOAT_EQ(first.v, 1.0f);
    EXPECT_NEAR(std::hypot(first.x, first.y), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(last.u, 1.0f);
    EXPECT_FLOAT_EQ(last.v, 0.0f);
    EXPECT_NEAR(std::hypot(last.x, last.y), 20.0f, 1e-4f);
    EXPECT_EQ(last.colour, 0xFFFFFFFFu);
    ++mesh;
  }
  BuildDashedArcMesh(kFirstMesh, 10, 0, 25, kRows, 10, 20, 0, 0);
  EXPECT_EQ(Buf(kFirstMesh).vertexCount, 0) << "length 0 gives an empty mesh";
}

TEST_F(MeshBuild, RepeatedArcIsBuiltOnceAndCountedAsAHit) {
  // The wrappers fix every parameter except the mesh and the outer radius, so the radius alone
  // decides whether the third call rebuilds.
  struct Case {
    const char* name;
    void (*build)(int32_t mesh, float r1);
    int32_t builder;
    bool radiusRebuilds;
  } cases[] = {
      {"dashed", [](int32_t m, float r1) { BuildDashedArcMesh(m, 10, 60, 25, 1, 5, r1, 0xFFFFFFFFu, 0xFFFFFFFFu); },
       kBuildDashedArcMeshId, true},
      {"hard edge", [](int32_t m, float r1) { BuildDashedArcMeshAlt(m, 10, 60, 25, 2, 5, r1, 0xFFFFFFFFu, 0xFFFFFFFFu); },
       kBuildDashedArcMeshAltId, true},
      {"ex compares start, length, step and rows only",
       [](int32_t m, float r1) { BuildDashedArcMeshEx(m, 10, 60, 25, 1, 5, r1, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0); },
       kBuildDashedArcMeshExId, false},
  };
  // Each case has another builder with its own state, so the counters start at 0 although the mesh
  // is the same.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.build(kFirstMesh, 9);
    tvObj_MeshSetPos(kFirstMesh, 0, 123, 0, 0);  // a rebuild would overwrite this
    c.build(kFirstMesh, 9);
    MeshVertexWords v;
    tvObj_MeshGetVertex(&v, kFirstMesh, 0);
    EXPECT_EQ(v.x, 123.0f);
    EXPECT_EQ(Cache(c.builder)[kArcCacheBuilds], 1);
    EXPECT_EQ(Cache(c.builder)[kArcCacheHits], 1);
    // Only the outer radius changes, from 9 to 10. If the marker 123 survives, the builder took
    // the call for a repeat.
    c.build(kFirstMesh, 10);
    tvObj_MeshGetVertex(&v, kFirstMesh, 0);
    EXPECT_EQ(v.x != 123.0f, c.radiusRebuilds);
    EXPECT_EQ(Cache(c.builder)[kArcCacheBuilds], c.radiusRebuilds ? 2 : 1);
    // The mesh keeps its one entry.
    int32_t entries = 0;
    // The first word of an entry is its mesh id, so this counts the entries of the mesh; a rebuild
    // with new parameters has to reuse the old one.
    for (int32_t i = 0; i < kArcCacheEntries; ++i) entries += Cache(c.builder)[i * kArcCacheEntryWords] == kFirstMesh;
    EXPECT_EQ(entries, 1);
  }
}

TEST_F(MeshBuild, SixtyFifthArcIsBuiltEveryCall) {
  auto build = [](int32_t mesh) { BuildDashedArcMesh(mesh, 0, 90, 30, 1, 5, 9, 0xFFFFFFFFu, 0xFFFFFFFFu); };
  for (int32_t mesh = kFirstMesh; mesh < kFirstMesh + kArcCacheEntries; ++mesh) build(mesh);
  const int32_t last = kFirstMesh + kArcCacheEntries;
  testkit::LogCapture log;
  build(last);
  // The parameters equal those of the call before, but without an entry nothing can be compared,
  // so the arc is built again: 64 + 2 builds and no hit.
  build(last);
  EXPECT_TRUE(log.Contains("all 64 mesh entries taken"));
  // 90 degrees in steps of 30 make 3 columns with 4 edges, each of 2 vertices.
  EXPECT_EQ(Buf(last).vertexCount, 4 * 2);
  const int32_t* w = Cache(kBuildDashedArcMeshId);
  EXPECT_EQ(w[kArcCacheBuilds], kArcCacheEntries + 2);
  EXPECT_EQ(w[kArcCacheHits], 0);
  build(kFirstMesh);  // the first 64 keep their entries
  EXPECT_EQ(w[kArcCacheHits], 1);
}

TEST_F(MeshBuild, ObjectOfAnotherTypeIsReportedEveryCallAndLeftAlone) {
  // The first filler node, directly behind the last mesh.
  constexpr int32_t kNode = kFirstMesh + kMeshes;
  testkit::ErrorCapture errors;
  for (int32_t i = 0; i < 2; ++i) BuildDashedArcMesh(kNode, 10, 60, 25, 1, 5, 9, 0, 0);
  BuildRingSector(kNode, 4, 1, 5, 9, 90, 0, 0);
  // Two arc calls and one ring call each report once; the repeat is not silenced.
  EXPECT_EQ(errors.Codes().size(), 3u);
  const int32_t* w = Cache(kBuildDashedArcMeshId);
  EXPECT_EQ(w[0], 0) << "no cache entry taken";
  EXPECT_EQ(w[kArcCacheBuilds] + w[kArcCacheHits], 0);
}

TEST_F(MeshBuild, HardEdgeRowsAndPlanarTexture) {
  BuildDashedArcMeshAlt(kFirstMesh, 0, 30, 30, 3, 10, 20, 0xFF000000u, 0xFF000000u);
  // These rows are not spread evenly between the radii: the second already lies on the outer
  // radius with v at 1/64, and the rest sit one unit outside it with v 0. Column 0 is at angle 0,
  // so its points are (0, radius).
  struct Row {
    float radius, v;
  } rows[] = {{10, 1.0f}, {20, 0.015625f}, {21, 0.0f}, {21, 0.0f}};
  for (int32_t k = 0; k < 4; ++k) {
    MeshVertexWords w;
    tvObj_MeshGetVertex(&w, kFirstMesh, k);
    EXPECT_NEAR(std::hypot(w.x, w.y), rows[k].radius, 1e-4f) << k;
    EXPECT_FLOAT_EQ(w.v, rows[k].v) << k;
  }
  SetPlanarTexCoords(kFirstMesh, 1.0f, -1.0f, 0.01f);
  MeshVertexWords w;
  tvObj_MeshGetVertex(&w, kFirstMesh, 1);  // (0, 20)
  // The point (0, 20) gives u = 0.5 + 1.0 + 0 * 0.01 = 1.5 and v = 0.5 - 1.0 + 20 * 0.01 = -0.3.
  EXPECT_NEAR(w.u, 1.5f, 1e-5f);
  EXPECT_NEAR(w.v, -0.3f, 1e-5f);
}

}  // namespace
