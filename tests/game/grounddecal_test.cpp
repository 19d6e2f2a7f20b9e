// The ground decal: floor triangles under a square copied once each into a dynamic mesh,
// the rebuild skipped while nothing changed, and the aim line's width and marker heading.
#include "game/sim/grounddecal.h"

#include "coursewriter/coursewriter.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/matchplayer.h"
#include "game/sim/aimvisuals.h"
#include "game/sim/cameras.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "game/sim/courseload.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "render/mesh.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

// Objects: 0 root, 1 transform that places the decal, 2 the decal mesh, 3 a plain node.
constexpr int32_t kPlace = 1, kDecal = 2, kPlain = 3;

// One floor triangle for BuildGrid: three corner positions and the class byte that goes to the
// grid with them.
struct Tri {
  float a[3], b[3], c[3];
  uint8_t triClass;
};

// Replaces the collision grid with just these triangles. Every triangle adds three vertices of its
// own, so corners at the same place are not shared, and the indices returned by AddVertex are what
// ties a triangle to its corners.
void BuildGrid(const std::vector<Tri>& tris) {
  Course_FreeCollision();
  for (const Tri& t : tris) {
    const int32_t a = CollisionGrid_AddVertex(t.a[0], t.a[1], t.a[2], 1.0f);
    const int32_t b = CollisionGrid_AddVertex(t.b[0], t.b[1], t.b[2], 1.0f);
    const int32_t c = CollisionGrid_AddVertex(t.c[0], t.c[1], t.c[2], 1.0f);
    CollisionGrid_AddTriangle(a, b, c, 3, 0, t.triClass);
  }
  // Binning and finishing run once, after the last triangle is in, because both work on the whole
  // set.
  CollisionGrid_BinTriangles();
  CollisionGrid_FinishTriangles();
}

// A level right triangle at z = 0 with its right angle at (x, y) and legs of length s: Flat(20,
// 20, 2) has the corners (20, 20), (22, 20) and (20, 22).
Tri Flat(float x, float y, float s, uint8_t cls = 1) { return {{x, y, 0}, {x + s, y, 0}, {x, y + s, 0}, cls}; }

// Both fixtures call this before every test. The main pool doubles as the "already done" mark, so
// the 64 MiB pool and the string heap are created by the first call and shared from then on.
void InitOnce() {
  if (tvMem_MainPool()) return;
  testkit::InitEngineServices(64u << 20);
  tvStr_CreateHeap();
}

class GroundDecal : public ::testing::Test {
 protected:
  // The second argument of Add is the parent and ids follow the order of the calls, so these four
  // lines must stay in step with kPlace, kDecal and kPlain.
  void SetUp() override {
    InitOnce();
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    g.Add(kObjTransform, 0);
    g.Add(kObjMesh, kPlace);
    g.Add(kObjNode, 0);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvObj_BuildTypeLists();  // frame links, as after a GUI load
    tvGroundDecalCache = {};
    // A zeroed cache would name object 0, the root; -1 matches no object, so the first update of a
    // test can't be taken for a repeat.
    tvGroundDecalCache.object = -1;
  }
  // The mesh arrays go first, since the buffer is reached through the object that the unload takes
  // away.
  void TearDown() override {
    tvMesh_FreeArrays(tvObj_MeshBuffer(tvGui_Object(kDecal)));
    tvGui_Unload();
    Course_FreeCollision();
    tvXFile_Init();
  }
  // Builds the decal course in memory, packs its files under "files/", mounts the result and loads
  // the collision of the course's model from it. The file table is initialised again first, so
  // entries of an earlier mount are not found.
  void LoadDecalCourse() {
    tvXFile_Init();
    tcfwriter::Container c;
    const coursewriter::Course course = coursewriter::DecalCourse();
    for (const auto& [name, bytes] : course.Build()) c.AddFile("files/" + name, bytes);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    Course_LoadCollision(tvXFile_FindIndex(("files/" + course.ModelPath()).c_str()), 1);
    ASSERT_GT(tvCollisionGrid.triangles.size(), coursewriter::kDecalDenseTriangles);
  }
  // The mounted container's bytes, held by the fixture so that they outlast LoadDecalCourse.
  std::vector<uint8_t> image_;
  static MeshBuffer& Buf() { return *tvObj_MeshBuffer(tvGui_Object(kDecal)); }
  static void Place(float x, float y, float z) { tvObj_SetPosition(kPlace, x, y, z); }
  static MeshVertexWords Vertex(int32_t i) {
    MeshVertexWords v;
    tvObj_MeshGetVertex(&v, kDecal, i);
    return v;
  }
  // The triangle indices in the used part of the list. A set drops repeats, so its size equals the
  // gathered count only if no triangle was listed twice.
  static std::set<int32_t> Gathered() {
    return {tvDecalTriangles, tvDecalTriangles + tvGroundDecalCache.gathered};
  }
};

TEST_F(GroundDecal, CopiesFloorTrianglesOnceWithAlphaBySlope) {
  LoadDecalCourse();
  // The square [6, 10] x [6, 10] meets the four-cell triangle, the vertical one and the
  // hole top.
  Place(8, 8, 0.5f);
  // A size of 4 around (8, 8) gives the square from 6 to 10 on both axes. Two triangles are kept,
  // each with three vertices of its own, hence 6 vertices and the indices 0 to 5 in order.
  UpdateGroundDecal(kDecal, 4, 4, 0.25f, 0x12345678u);
  ASSERT_EQ(tvGroundDecalCache.gathered, 2);
  ASSERT_EQ(Buf().vertexCount, 6);
  EXPECT_EQ(Buf().endIndex, 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Buf().indices[i], i);
  // A multiset, because the order in which the triangles are gathered is not part of the rule. The
  // low 24 bits of the colour come through unchanged, while its top byte 0x12 gives way to the
  // alpha, the same for all three corners: 0x00 or 0xFF.
  std::multiset<uint32_t> colours;
  for (int32_t i = 0; i < 6; ++i) colours.insert(Vertex(i).colour);
  EXPECT_EQ(colours, (std::multiset<uint32_t>{0x00345678u, 0x00345678u, 0x00345678u, 0xFF345678u, 0xFF345678u,
                                              0xFF345678u}));
  for (int32_t i = 0; i < 6; ++i) {
    const MeshVertexWords v = Vertex(i);
    // Leaves out the corners of the steep triangle, whose alpha is 0.
    if (v.colour >> 24 == 0) continue;
    // Corners of the wide triangle relative to (8, 8, 0.5 - lift), u v across the square.
    EXPECT_FLOAT_EQ(v.z, -0.25f);
    // The square's edges at x = -2 and x = 2 map to u = 0 and u = 1. Triangles are copied whole,
    // not cut to the square, so a corner at y = 7 gets v = 0.5 + 7 / 4 = 2.25.
    EXPECT_FLOAT_EQ(v.u, 0.5f + v.x / 4.0f);
    EXPECT_FLOAT_EQ(v.v, 0.5f + v.y / 4.0f);
    EXPECT_TRUE(v.y == -7.0f || v.y == 7.0f) << v.y;
  }
}

// The steps run in order against one cache, so each expectation depends on the step before it. At
// 2 with size 4 the square spans 0 to 4 and covers the first triangle; at 21 it spans 19 to 23 and
// covers the second.
TEST_F(GroundDecal, RebuildsOnlyWhenSomethingChanged) {
  BuildGrid({Flat(1, 1, 2), Flat(20, 20, 2)});
  struct Step {
    const char* name;
    float x, size;
    bool force;
    bool rebuilt;
  } steps[] = {
      {"first", 2, 4, false, true},
      {"same again", 2, 4, false, false},
      {"forced", 2, 4, true, true},
      {"moved", 21, 4, false, true},
      {"resized", 21, 5, false, true},
      {"unchanged", 21, 5, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Place(s.x, s.x, 0);
    tvGroundDecalCache.force = s.force ? 1 : 0;
    Buf().endIndex = 99;  // a rebuild sets the range again
    UpdateGroundDecal(kDecal, s.size, s.size, 0, 0);
    // Each square has one triangle under it, so a rebuild leaves 3 here and 99 survives only a
    // skipped update.
    EXPECT_EQ(Buf().endIndex != 99, s.rebuilt);
    // The force flag works for one update and must be set again for the next.
    EXPECT_EQ(tvGroundDecalCache.force, 0);
  }
}

// Edge cases of the block of cells that the square covers. With size 64 at x = -30 the square
// spans -62 to 2 and still meets the grid; with size 8 at -300 it ends at -296 and must gather
// nothing rather than fall back on the border cells.
TEST_F(GroundDecal, SquareBlockAndOverflow) {
  LoadDecalCourse();
  struct Case {
    const char* name;
    float x, y, size;
    int32_t gathered;
  } cases[] = {
      {"more floor triangles than the list holds", 103, 103, 8, kDecalMaxTriangles},
      {"square reaching west of the grid: clamped block", -30, 8, 64, 1},
      {"square wholly west of the grid: nothing touches it", -300, 8, 8, 0},
      {"NaN position reads 0", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 4,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.x, c.y, 0);
    // Forced, so that every case gathers anew whatever the cache holds from the one before.
    tvGroundDecalCache.force = 1;
    UpdateGroundDecal(kDecal, c.size, c.size, 0, 0);
    EXPECT_EQ(tvGroundDecalCache.gathered, c.gathered);
    EXPECT_EQ(Buf().vertexCount, 3 * c.gathered);
    EXPECT_EQ(Buf().endIndex, 3 * c.gathered);
    // Holds for the full list too: its kDecalMaxTriangles entries are all different.
    EXPECT_EQ(Gathered().size(), static_cast<size_t>(c.gathered));
  }
}

TEST_F(GroundDecal, NoGridOrWrongObject) {
  Course_FreeCollision();
  Place(1, 1, 0);
  UpdateGroundDecal(kDecal, 4, 4, 0, 0);
  EXPECT_EQ(tvGroundDecalCache.object, kDecal);  // cache taken, mesh untouched
  EXPECT_EQ(Buf().vertexCount, 0);
  // Capturing starts before the call that is meant to raise the error. A plain node has no mesh to
  // fill, so the update must stop before it takes over the cache, which still names the decal.
  testkit::ErrorCapture errors;
  UpdateGroundDecal(kPlain, 4, 4, 0, 0);
  EXPECT_NE(errors.Last(), 0);
  EXPECT_EQ(tvGroundDecalCache.object, kDecal);
}

TEST_F(GroundDecal, DamagedTreeEnds) {
  BuildGrid({Flat(1, 1, 2)});
  CollisionGrid& g = tvCollisionGrid;
  const int32_t root = g.cells[0].rootNode;
  // Following this node leads back to itself without reaching a triangle, so only a limit on
  // visited nodes ends the walk; the number of nodes in the tree is that limit.
  g.nodes[static_cast<size_t>(root)] = {root, -1};  // an inner node that is its own child
  Place(2, 2, 0);
  UpdateGroundDecal(kDecal, 4, 4, 0, 0);
  EXPECT_EQ(tvGroundDecalCache.gathered, 0);
  EXPECT_LE(tvGroundDecalCache.visitedNodes, static_cast<int32_t>(g.nodes.size()));
}

// Full pull with curve 1 narrows the line from 0.12 to a tenth, 0.012, and half pull lands midway
// at 0.066. With curve 0 the width stays 0.12 even at full pull.
TEST(AimLine, WidthAtPullBack) {
  struct Case {
    float f, curve, width;
  } cases[] = {{0, 1, 0.12f}, {1, 1, 0.012f}, {1, 0, 0.12f}, {0.5f, 1, 0.066f}};
  for (const Case& c : cases) EXPECT_NEAR(AimLineWidth(c.f, c.curve), c.width, 1e-6f) << c.f << " " << c.curve;
}

// Every object up to the aim markers' ids a transform, the two line meshes dynamic meshes.
class AimMarkers : public ::testing::Test {
 protected:
  // The handler tables are removed and installed again from the aim visuals' own catalogue before
  // the GUI loads. Object ids follow the order of Add, so the loop starts right after the root and
  // leaves no gap.
  void SetUp() override {
    InitOnce();
    int32_t n = 0;
    const HandlerDecl* d = AimVisuals_Decls(&n);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(d, n);
    tvHandler_InstallTables();
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    for (int32_t id = 1; id <= kAimMarkerHead + 1; ++id)
      g.Add(id == kAimLineMesh || id == kAimLineMesh2 ? kObjMesh : kObjTransform, 0);
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvObj_BuildTypeLists();
    tvMatch.currentPlayer = 0;
    tvMatchPlayers[0].ballObject = 10;
    tvMatchPlayers[0].ballChild2 = 11;
    tvAimMarkerHeadingOn = 0;
  }
  void TearDown() override {
    for (int32_t id : {kAimLineMesh, kAimLineMesh2}) tvMesh_FreeArrays(tvObj_MeshBuffer(tvGui_Object(id)));
    tvGui_Unload();
    tvHandler_RemoveTables();
    tvAimMarkerHeadingOn = 0;
    tvMatchPlayers[0] = {};
  }
  // The rotation is three floats in degrees; 8 bytes on is the third, z.
  static float RotZ(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformRotation + 8); }
  // Vertices 2 * pair and 2 * pair + 1 face each other across the line, so half their distance is
  // half the width there; pair 9 reads vertices 18 and 19.
  static float HalfWidth(int32_t pair) {
    MeshVertexWords a, b;
    tvObj_MeshGetVertex(&a, kAimLineMesh, 2 * pair);
    tvObj_MeshGetVertex(&b, kAimLineMesh, 2 * pair + 1);
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) * 0.5f;
  }
};

TEST_F(AimMarkers, HeadingAndLine) {
  InitAimLineMeshes(0);
  for (int32_t mesh : {kAimLineMesh, kAimLineMesh2}) {  // repeated and additive
    EXPECT_EQ(tvObj_Field<uint8_t>(tvGui_Object(mesh), objfield::kMeshClamp), 0);
    EXPECT_EQ(tvObj_Field<uint8_t>(tvGui_Object(mesh), objfield::kMeshBlend), 2);
  }
  tvObj_SetPosition(kAimPullSpin, 0, 5, 0);  // the line runs along +y from the ball
  tvObj_SetPosition(GameCamera_Get().node, 0, 0, 10);
  struct Case {
    const char* name;
    int32_t heading;
    float vx, vy, rotZ;
  } cases[] = {
      {"heading off: never turned", 0, 3, 4, 0},
      {"heading off, other side", 0, -3, -4, 0},
      {"heading on", 1, 4, 0, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvAimMarkerHeadingOn = c.heading;
    UpdateAimMarkers(1, c.vx, c.vy, 0, 0, 0, 0, 0, 0, 0);
    // Both angles are brought into one turn first, so -270 and 90 count as the same heading.
    EXPECT_NEAR(std::fmod(RotZ(kAimPullMarker) + 360.0f, 360.0f), std::fmod(c.rotZ + 360.0f, 360.0f), 1e-3f);
    // At zero pull the line keeps its full width along its length.
    EXPECT_NEAR(HalfWidth(9), 0.06f, 1e-5f);
    EXPECT_EQ(tvObj_MeshBuffer(tvGui_Object(kAimLineMesh))->endIndex, kAimLineIndices);
  }
}

// The aim decal hands the ball's world position to the clip-ball shader values.
TEST_F(AimMarkers, AimDecalSetsTheClipBall) {
  // The scene values are global, so they are saved here and put back at the end for later tests.
  const SceneValues saved = tvSceneValues;
  tvObj_SetPosition(tvMatchPlayers[0].ballObject, 1.5f, -2.0f, 0.25f);
  UpdateAimDecal(0);
  EXPECT_EQ(std::vector<float>(tvSceneValues.clipBall, tvSceneValues.clipBall + 4),
            (std::vector<float>{1.5f, -2.0f, 0.25f, 0.059f}));
  tvSceneValues = saved;
}

}  // namespace
