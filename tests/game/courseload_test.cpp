// The course collision loader over writer-built course folders: which nodes load under
// the pin selector, green welding, ground-normal smoothing, cell splitting, the +-1000
// limit, placed objects, the playable area and surface bounds, damaged files and the
// sample hole.
#include "game/sim/courseload.h"

#include "coursewriter/coursewriter.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/mdlfile.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace {

namespace cw = coursewriter;
namespace mw = modelwriter;

class CourseLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
    tvStr_CreateHeap();
  }
  void SetUp() override {
    tvMdlSettings = MdlSettings{};
    CoursePinSelector = 0;
    start_ = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
  }
  void TearDown() override {
    Course_FreeCollision();
    CoursePinSelector = 0;
    // The loader gave back every file it read.
    EXPECT_EQ(tvMem_PoolStats(tvMdl_Pool()).freeBytes, start_);
    tvXFile_Init();
  }
  // Mounts the files below "files/", as a build stores them.
  void Mount(const cw::Files& files) {
    tvXFile_Init();
    tcfwriter::Container c;
    for (const auto& [name, bytes] : files) c.AddFile("files/" + name, bytes);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
  }
  static int32_t ModelIndex(const std::string& modelPath) { return tvXFile_FindIndex(("files/" + modelPath).c_str()); }
  void Load(const cw::Course& c, int32_t owner = 77) {
    Mount(c.Build());
    Course_LoadCollision(ModelIndex(c.ModelPath()), owner);
  }
  std::vector<uint8_t> image_;
  uint32_t start_ = 0;
};

// A course of one "floor" node holding the given parts.
cw::Course FloorCourse(const std::string& stem, std::vector<mw::Group> parts, std::vector<mw::Node> nodes = {}) {
  cw::Course c;
  c.folder = "mdl/" + stem;
  c.stem = stem;
  c.collision = {{{"floor", "", -1, mw::kIdentity, {}, {}}, cw::CollisionMesh(std::move(parts))}};
  c.nodes = std::move(nodes);
  return c;
}

void AddTri(mw::SubMesh* s, float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2) {
  uint16_t base = static_cast<uint16_t>(s->Vertices());
  s->positions.insert(s->positions.end(), {x0, y0, z0, x1, y1, z1, x2, y2, z2});
  s->uv[0].insert(s->uv[0].end(), {0, 1, 0, 1, 0, 1});
  s->triangles.insert(s->triangles.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

// Surface id -> class of every loaded course triangle.
std::map<int, int> SurfaceClasses() {
  std::map<int, int> out;
  for (const CollisionTriangle& t : tvCollisionGrid.triangles) out[t.surfaceId] = t.triClass;
  return out;
}

int CountClass(int triClass) {
  int n = 0;
  for (const CollisionTriangle& t : tvCollisionGrid.triangles) n += t.triClass == triClass;
  return n;
}

TEST_F(CourseLoad, PinSelectorPicksThePinAndTheNumberedNodes) {
  // Surfaces 20 + k: floor, floor02, floor03, holetop02, holetop03, floorholetop; a node
  // named both ways is a hole top; "rock" is neither.
  struct Case {
    float selector;
    float pinX;
    std::map<int, int> classes;
  } cases[] = {
      {0, 1, {{20, 1}, {21, 1}, {22, 1}, {23, 2}, {24, 2}, {25, 2}}},
      {3, 31, {{20, 1}, {22, 1}, {24, 2}, {25, 2}}},
      {2, 21, {{20, 1}, {21, 1}, {23, 2}, {25, 2}}},
      {5, 0, {{20, 1}, {25, 2}}},  // no such pin: (0, 0)
  };
  for (const Case& c : cases) {
    CoursePinSelector = c.selector;
    Load(cw::PinCourse());
    EXPECT_EQ(SurfaceClasses(), c.classes) << "selector " << c.selector;
    EXPECT_EQ(tvCollisionGrid.pinX, c.pinX) << "selector " << c.selector;
    EXPECT_EQ(tvCollisionGrid.pinY, c.pinX == 0 ? 0 : 1) << "selector " << c.selector;
    EXPECT_EQ(tvCoursePinFound, c.pinX == 0 ? 0 : 1) << "selector " << c.selector;
  }
}

// The load records whether it found the pin node: a pin standing at (0, 0) is found, a
// course without one, a skipped pin or a model that does not load is not.
TEST_F(CourseLoad, TheLoadRecordsWhetherItFoundThePin) {
  cw::Course atOrigin = cw::PinCourse();
  atOrigin.nodes[0].matrix[12] = atOrigin.nodes[0].matrix[13] = 0.0f;
  cw::Course none = cw::PinCourse();
  none.nodes.erase(none.nodes.begin());
  cw::Course notFinite = cw::PinCourse();
  notFinite.nodes[0].matrix[13] = std::nanf("");
  const struct {
    const char* name;
    const cw::Course* course;
    int32_t found;
  } cases[] = {{"a pin at (0, 0)", &atOrigin, 1}, {"no pin node", &none, 0}, {"a pin at no finite place", &notFinite, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tvCoursePinFound = 1 - c.found;
    Load(*c.course);
    EXPECT_EQ(tvCoursePinFound, c.found);
    EXPECT_EQ(tvCollisionGrid.pinX, 0.0f);
  }
  tvCoursePinFound = 1;
  Course_LoadCollision(-1, 1);
  EXPECT_EQ(tvCoursePinFound, 0) << "a model that does not load";
}

TEST_F(CourseLoad, NodeClassRules) {
  struct Case {
    const char* name;
    float selector;
    int want;
  } cases[] = {
      {"floor", 3, 1},     {"FLOOR07", 7, 1},   {"floor07", 3, 0},      {"floor00", 3, 1},   {"floor7", 3, 1},
      {"holetop03", 3, 2}, {"holetop04", 3, 0}, {"myholetop", 3, 2},    {"rock", 0, 0},      {"floor03", 0, 1},
      {"floor03", -1, 1},  {"xfloorholetopx", 2, 2}, {"holetopfl", 1, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CourseNodeClass(c.name, c.selector), c.want) << c.name << " " << c.selector;
}

// Two green quads side by side whose shared edge is copied gap apart; the first tilts.
cw::Course WeldCourse(const std::string& part, float gap) {
  mw::SubMesh a = cw::Slope(0, 0, 1, 1, 0, 0.5f, 0, 1, 1);
  mw::SubMesh b = cw::Slope(1 + gap, 0, 2, 1, 0.5f, 0, 0, 1, 1);
  return FloorCourse("weld", {cw::Part(part, cw::kGreen, 0, {a, b})});
}

TEST_F(CourseLoad, GreenCopiesCloserThanTheWeldDistanceShareOneVertex) {
  struct Case {
    const char* part;
    float gap;
    size_t distinct;  // vertices the triangles use
  } cases[] = {{"green", 0.004f, 6}, {"GREEN", 0.004f, 6}, {"green", 0.006f, 8}, {"fairway", 0.004f, 8}};
  for (const Case& c : cases) {
    Load(WeldCourse(c.part, c.gap));
    ASSERT_EQ(tvCollisionGrid.triangles.size(), 4u);
    std::set<int32_t> used;
    for (const CollisionTriangle& t : tvCollisionGrid.triangles) used.insert(t.v, t.v + 3);
    EXPECT_EQ(used.size(), c.distinct) << c.part << " " << c.gap;
    if (c.distinct == 6) {
      // The shared vertex (the second quad's, the later one) blends both faces.
      const CollisionVertex& v = tvCollisionGrid.vertices[4];
      EXPECT_TRUE(used.count(4) && !used.count(1));
      EXPECT_LT(v.nx, -0.05f);
      EXPECT_GT(v.nx, -0.4f);
    }
  }
}

TEST_F(CourseLoad, GreensPastTheLimitStayUnweldedWithOneLine) {
  std::vector<mw::SubMesh> subs;
  for (int k = 0; k < kCourseGreenRangesMax + 2; ++k)
    subs.push_back(cw::Slope(static_cast<float>(k), 0, static_cast<float>(k) + 0.998f, 1, 0, 0, 0, 1, 1));
  testkit::LogCapture log;
  Load(FloorCourse("greens", {cw::Part("green", cw::kGreen, 0, subs)}));
  EXPECT_EQ(Course_GreenRangeCount(), kCourseGreenRangesMax);
  EXPECT_EQ(log.Count("green sub-meshes"), 1);
  EXPECT_EQ(tvCollisionGrid.triangles.size(), 2u * subs.size());
  // The last welded range's right edge moved onto the next range's left edge; the ranges
  // after the limit keep their own corners.
  std::set<int32_t> used;
  for (const CollisionTriangle& t : tvCollisionGrid.triangles) used.insert(t.v, t.v + 3);
  EXPECT_EQ(used.size(), 4u * subs.size() - 2 * (kCourseGreenRangesMax - 1));
}

TEST_F(CourseLoad, GroundNormalsSmoothALoneSpikeAndKeepACrease) {
  // Flat 32 x 32 ground with a steep little patch right over the sample at (16, 16).
  mw::SubMesh spike;
  AddTri(&spike, 15.5f, 15.5f, 0.2f, 16.5f, 15.5f, 0.2f, 16.0f, 16.7f, 1.4f);
  Load(FloorCourse("spike", {cw::Part("fairway", cw::kFairway, 0, {cw::Slope(0, 0, 32, 32, 0, 0, 0, 4, 4)}),
                             cw::Part("rough", cw::kRough, 0, {spike})}));
  const CollisionTriangle& patch = tvCollisionGrid.triangles.back();
  ASSERT_LT(patch.nz, 0.9f);  // the probe alone would keep this
  Vec3 n;
  GetGroundNormalSample(&n, 4, 4);
  EXPECT_NEAR(n.z, 1.0f, 0.01f);
  Course_FreeCollision();

  // Flat west of x = 16, 45 degrees up to the east: samples on the crease stay sampled.
  Load(FloorCourse("crease", {cw::Part("fairway", cw::kFairway, 0,
                                       {cw::Slope(0, 0, 16, 32, 0, 0, 0, 2, 4), cw::Slope(16, 0, 32, 32, 0, 1, 0, 2, 4)})}));
  const float s = std::sqrt(0.5f);
  for (int j = 1; j <= 6; ++j) {
    Vec3 m, east, west;
    GetGroundNormalSample(&m, 4, j);
    GetGroundNormalSample(&east, 5, j);
    GetGroundNormalSample(&west, 3, j);
    bool flat = std::fabs(m.z - 1) < 0.01f, slope = std::fabs(m.x + s) < 0.01f && std::fabs(m.z - s) < 0.01f;
    EXPECT_TRUE(flat || slope) << "row " << j << ": (" << m.x << ", " << m.y << ", " << m.z << ")";
    EXPECT_NEAR(east.x, -s, 0.01f);
    EXPECT_NEAR(west.z, 1.0f, 0.01f);
  }
}

// count small triangles in the cell [0, 8]^2, inside [lo, lo + span]^2.
cw::Course CellCourse(int count, float lo, float span) {
  mw::SubMesh s;
  for (int k = 0; k < count; ++k) {
    float x = lo + span * static_cast<float>(k % 9) / 9.0f, y = lo + span * static_cast<float>(k / 9) / 9.0f;
    float d = span / 20.0f;
    AddTri(&s, x, y, 0, x + d, y, 0, x, y + d, 0);
  }
  return FloorCourse("cell", {cw::Part("fairway", cw::kFairway, 0, {s})});
}

TEST_F(CourseLoad, A65TriangleCellSplitsAtMostThreeLevels) {
  struct Case {
    int count;
    float lo, span;
    int32_t nodes;      // all nodes of the cell's tree
    int32_t deepLeaf;   // the largest leaf
  } cases[] = {
      {64, 0.5f, 7, 1, 64},
      {65, 0.5f, 7, 5, 64},  // spread: four quadrant leaves
      {65, 0.1f, 0.3f, 13, 65},  // clustered in one corner: three levels, then it stays
  };
  for (const Case& c : cases) {
    Load(CellCourse(c.count, c.lo, c.span));
    const CollisionGrid& g = tvCollisionGrid;
    ASSERT_EQ(g.cellCount, 1) << c.count;
    EXPECT_EQ(g.nodeCount, c.nodes) << c.count << " " << c.span;
    int32_t largest = 0;
    for (int32_t n = 0; n < g.nodeCount; ++n) largest = std::max(largest, g.nodes[n].count);
    EXPECT_LE(largest, c.deepLeaf) << c.count << " " << c.span;
    if (c.nodes == 1) {
      EXPECT_EQ(g.nodes[0].count, c.count);
    } else {
      EXPECT_EQ(g.nodes[0].count, -1);
    }
    if (c.nodes == 13) {
      EXPECT_EQ(largest, 65);
    }
  }
}

TEST_F(CourseLoad, GridIsLimitedToPlusMinus1000) {
  Load(FloorCourse("wide", {cw::Part("fairway", cw::kFairway, 0, {cw::Slope(-1200, -8, 1200, 8, 0, 0, 0, 6, 1)})}));
  const CollisionGrid& g = tvCollisionGrid;
  EXPECT_EQ(g.originX, -1000.0f);
  EXPECT_EQ(g.width, 250);
  EXPECT_EQ(g.height, 2);
  // The triangles reaching past the limit are binned into the cells inside it only.
  EXPECT_EQ(CollideSegmentWithCourse(-996, 1, 5, -996, 1, -5, 255), 1);
  EXPECT_EQ(CollideSegmentWithCourse(999, -1, 5, 999, -1, -5, 255), 1);
  EXPECT_EQ(CollideSegmentWithCourse(-1100, 1, 5, -1100, 1, -5, 255), 0);
}

TEST_F(CourseLoad, PlayableAreaAndSurfaceBounds) {
  // Fairway [0, 10]^2, tee south of it (playable, not a surface of 3-8), water west (not
  // playable), out of bounds east, and a bounds node after them all.
  cw::Course c = FloorCourse(
      "bounds",
      {cw::Part("fairway", cw::kFairway, 0, {cw::Slope(0, 0, 10, 10, 1, 0, 0.1f, 1, 1)}),
       cw::Part("tee", cw::kTee, 0, {cw::Slope(0, -10, 10, 0, 5, 0, 0, 1, 1)}),
       cw::Part("water", cw::kWater, 0, {cw::Slope(-10, 0, 0, 10, -1, 0, 0, 1, 1)}),
       cw::Part("oob", cw::kRough, 1, {cw::Slope(10, 0, 20, 10, 0, 0, 0, 1, 1)})},
      {cw::Marker("BoundsBottomRight", 50, 60, 0)});
  Load(c);
  EXPECT_EQ(tvPlayableRect.minX, 0);
  EXPECT_EQ(tvPlayableRect.minY, -10);
  EXPECT_EQ(tvPlayableRect.maxX, 50);
  EXPECT_EQ(tvPlayableRect.maxY, 60);
  const CourseSurfaceBounds& b = tvCourseSurfaceBounds;
  EXPECT_EQ(b.minX, 0);
  EXPECT_EQ(b.maxX, 10);
  EXPECT_EQ(b.minY, 0);
  EXPECT_EQ(b.maxY, 10);
  EXPECT_EQ(b.minZ, 1);
  EXPECT_EQ(b.maxZ, 2);

  // No qualifying triangle: the empty bounds, also after a course that had some.
  Load(FloorCourse("water", {cw::Part("water", cw::kWater, 0, {cw::Slope(0, 0, 10, 10, 0, 0, 0, 1, 1)})}));
  EXPECT_EQ(b.minX, 1e9f);
  EXPECT_EQ(b.maxZ, -1e9f);
  EXPECT_EQ(tvPlayableRect.minX, 9999999.0f);
}

TEST_F(CourseLoad, SampleHoleLoadsWithItsObjects) {
  using namespace cw::hole1;
  Load(cw::SampleHole(), 2626);
  const CollisionGrid& g = tvCollisionGrid;
  EXPECT_EQ(g.pinX, kPinX);
  EXPECT_EQ(g.pinY, kPinY);
  EXPECT_EQ(Course_GreenRangeCount(), 1);
  struct Probe {
    float x, y;
    int32_t mask;
    int surface;
    float z;
  } probes[] = {
      {kPinX + 5, kPinY, 3, cw::kGreen, 0},      // the green
      {kPinX, kPinY, 3, cw::kGreen, 0},          // the hole top over the cup
      {kPinX, kPinY, 1, cw::kGreen, -kCupDepth},  // floor only: the cup's bottom
      {0, 80, 255, cw::kFairway, 0},             // a strip
      {kTeeX, kTeeY, 255, cw::kTee, kTeeZ},
  };
  for (const Probe& p : probes) {
    ASSERT_EQ(CollideSegmentWithCourse(p.x, p.y, 10, p.x, p.y, -10, p.mask), 1) << p.x << " " << p.y;
    EXPECT_EQ(CollisionHit.surfaceId, p.surface) << p.x << " " << p.y;
    EXPECT_NEAR(CollisionHit.pz, p.z, 1e-4f) << p.x << " " << p.y;
  }
  // The tree (phys) and the bush (drag), each placed by its node.
  ASSERT_EQ(g.meshes.size(), 2u);
  ASSERT_EQ(g.objects.size(), 2u);
  struct Object {
    float x, y, top;
    int kind;
  } objects[] = {{kTreeX, kTreeY, 6.5f, 1}, {kBushX, kBushY, 1.2f, 2}};
  for (const Object& o : objects) {
    ASSERT_EQ(CollideSegmentWithObjects(o.x, o.y, o.top + 0.3f, o.x, o.y, o.top - 0.5f), 1) << o.kind;
    EXPECT_EQ(CollisionHit.objectKind, o.kind);
    EXPECT_NEAR(CollisionHit.pz, o.top, 1e-4f);
  }
  for (const CollisionObject& o : g.objects) EXPECT_EQ(o.ownerId, 2626);
  EXPECT_EQ(tvPlayableRect.minX, -40);
  EXPECT_EQ(tvPlayableRect.maxY, 200);
}

TEST_F(CourseLoad, DamagedFilesLoadTheirSoundPartsAndLog) {
  // The sound floor holds 40 triangles: a list part (16), a strip part (16) and a third
  // (8). The reader refuses a floor whose arrays or list indices fail; the loader skips a
  // sub-mesh whose strip overruns its slots or whose positions are not finite.
  const std::map<std::string, int> floorTriangles = {
      {"vertex_count_past_file", 0}, {"triangle_count_past_file", 0}, {"group_count_past_file", 0},
      {"strip_past_slots", 24},      {"index_outside_sub_mesh", 0},   {"strip_index_outside", 0},
      {"non_finite_positions", 32},
  };
  for (const cw::Damaged& d : cw::DamagedForms()) {
    testkit::LogCapture log;
    Mount(d.files);
    Course_LoadCollision(ModelIndex(d.model), 1);
    ASSERT_TRUE(floorTriangles.count(d.name)) << d.name;
    EXPECT_EQ(CountClass(1), floorTriangles.at(d.name)) << d.name;
    EXPECT_EQ(CountClass(2), 8) << d.name;
    EXPECT_FALSE(log.Lines().empty()) << d.name;
    EXPECT_EQ(CollideSegmentWithCourse(4, 4, 1, 4, 4, -1, 2), 1) << d.name;
    for (const CollisionVertex& v : tvCollisionGrid.vertices)
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << d.name;
  }
}

TEST_F(CourseLoad, NodesAtNoFinitePlaceAreSkipped) {
  cw::Course hole = cw::SampleHole();
  const float nan = std::nanf("");
  hole.nodes[0].matrix[12] = nan;       // "Pin"
  hole.placements[0].matrix[5] = nan;   // the tree
  hole.collision[1].first.matrix[14] = std::numeric_limits<float>::infinity();  // "holetop"
  testkit::LogCapture log;
  Load(hole);
  EXPECT_EQ(log.Count("non-finite matrix"), 3);
  EXPECT_EQ(tvCollisionGrid.pinX, 0);
  EXPECT_EQ(CountClass(2), 0);
  EXPECT_GT(CountClass(1), 0);
  ASSERT_EQ(tvCollisionGrid.objects.size(), 1u);
  EXPECT_EQ(tvCollisionGrid.meshes[static_cast<size_t>(tvCollisionGrid.objects[0].meshIndex)].kind, 2);
}

TEST_F(CourseLoad, MissingModelLeavesTheGridEmpty) {
  Mount(cw::SampleHole().Build());
  Course_LoadCollision(tvXFile_FindIndex("files/mdl/hole1/tree_phys.bsh") + 100000, 1);
  EXPECT_EQ(tvCollisionGrid.cellCount, 0);
  EXPECT_EQ(CollideSegmentWithCourse(0, 80, 10, 0, 80, -10, 255), 0);
  // A model whose nodes name no mesh adds nothing.
  cw::Course bare = cw::PinCourse();
  bare.collision.clear();
  Load(bare);
  EXPECT_EQ(tvCollisionGrid.cellCount, 0);
  EXPECT_TRUE(tvCollisionGrid.triangles.empty());
}

TEST_F(CourseLoad, LoadForModelFollowsTheModelTable) {
  cw::Course hole = cw::SampleHole();
  Mount(hole.Build());
  guiwriter::Definition gui;
  gui.Add(kObjNode, -1);
  int32_t object = gui.Add(kObjModel, 0);
  gui.Put16(object, mdlobj::kModel, 0);
  gui.AddModel(hole.ModelPath());
  ASSERT_TRUE(testkit::LoadGui(gui.Build()));
  tvGui_ResolveFileIndices();
  Course_LoadCollisionForModel(object);
  EXPECT_EQ(tvCollisionSceneObject, object);
  EXPECT_GT(tvCollisionGrid.cellCount, 0);
  ASSERT_FALSE(tvCollisionGrid.objects.empty());
  EXPECT_EQ(tvCollisionGrid.objects[0].ownerId, object);
  tvGui_Unload();
}

}  // namespace
