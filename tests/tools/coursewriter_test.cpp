// Course folders from the writer read back through the model readers: the scene's nodes,
// the collision parts' surface bytes and strip words where the format puts them, the
// dense course's size, and the damaged forms being what they say.
#include "coursewriter/coursewriter.h"

#include "engine/mem.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstring>
#include <map>
#include <string>

namespace {

using coursewriter::Bytes;
using coursewriter::Files;
namespace fmt = mdlfmt;

// Gives each test the model pool and checks that it gets back every byte. A test that reads a file
// has to free it, and a reader that refuses a block has to release it, or the tear-down comparison
// fails.
class CourseWriter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine services are shared by the whole process, so they are started just when no
    // earlier suite has done so.
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    // Puts the model settings back to their defaults, so nothing changed by another test affects
    // reading. The free byte count is taken before the test allocates anything.
    tvMdlSettings = MdlSettings{};
    start_ = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
  }
  void TearDown() override { EXPECT_EQ(tvMem_PoolStats(tvMdl_Pool()).freeBytes, start_); }
  // Copies the written bytes into a pool block, which the reader then takes over. The four extra
  // bytes keep the request above zero even for an empty file, while the readers are told the true
  // size. The copy is skipped when there is nothing to copy, as the data pointer may then be null.
  static uint8_t* Block(const Bytes& b) {
    auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(b.size() + 4)));
    if (!b.empty()) memcpy(block, b.data(), b.size());
    return block;
  }
  static MeshFile* ReadMesh(const Bytes& b, const std::string& name) {
    return tvMeshFile_FromBlock(Block(b), static_cast<uint32_t>(b.size()), name.c_str());
  }
  static ModelFile* ReadModel(const Bytes& b, const std::string& name) {
    return tvModelFile_FromBlock(Block(b), static_cast<uint32_t>(b.size()), name.c_str(), 0);
  }
  uint32_t start_ = 0;
};

// Lets tests fetch a file by its path; a missing one makes at() throw and fails the test.
std::map<std::string, Bytes> ByName(const Files& files) { return {files.begin(), files.end()}; }

// Takes a byte offset, not a float index. Copying the four bytes avoids any demand on the
// alignment of the address.
float F32(const uint8_t* b, uint32_t at) {
  float v;
  memcpy(&v, b + at, 4);
  return v;
}

// What one read-back part holds.
struct PartRead {
  std::string name;
  uint8_t surface = 0, flag = 0;
  uint32_t subMeshes = 0, triangles = 0, strips = 0;
};

// Walks the raw block instead of using writer types, so it sees what the format really holds.
// References are byte offsets from the start of the block, for groups and sub-meshes alike.
// Triangles and strips are summed over all sub-meshes of a part, and a sub-mesh counts as a strip
// when its strip length is not zero.
std::vector<PartRead> Parts(const MeshFile* f) {
  std::vector<PartRead> out;
  const uint8_t* b = f->block;
  const uint32_t groups = b[fmt::kMeshGroupCount], groupAt = tvMdl_U32(b, fmt::kMeshGroupRef);
  for (uint32_t g = 0; g < groups; ++g) {
    const uint8_t* group = b + groupAt + g * fmt::kGroupBytes;
    PartRead p;
    p.name = reinterpret_cast<const char*>(group + fmt::kGroupMaterialName);
    p.surface = group[fmt::kGroupSurfaceId];
    p.flag = group[fmt::kGroupSurfaceFlag];
    p.subMeshes = tvMdl_U16(group, fmt::kGroupSubMeshCount);
    const uint32_t subAt = tvMdl_U32(group, fmt::kGroupSubMeshRef);
    for (uint32_t s = 0; s < p.subMeshes; ++s) {
      const uint8_t* sub = b + subAt + s * fmt::kSubMeshBytes;
      p.triangles += tvMdl_U16(sub, fmt::kSubTriangleCount);
      if (tvMdl_U32(sub, fmt::kSubStripLength)) ++p.strips;
    }
    out.push_back(p);
  }
  return out;
}

// Checks both halves of the link between scene and files: the nodes name their meshes with the
// ending .msh, while the written files carry the same base name with .bsh. Node order is part of
// the check, and an empty log shows that the reader had nothing to complain about.
TEST_F(CourseWriter, SampleHoleNodesNameTheFilesTheLoaderLooksFor) {
  coursewriter::Course hole = coursewriter::SampleHole();
  std::map<std::string, Bytes> files = ByName(hole.Build());
  for (const char* name : {"mdl/hole1/hole1.bdl", "mdl/hole1/hole1_floor.bsh", "mdl/hole1/hole1_holetop.bsh",
                           "mdl/hole1/tree_phys.bsh", "mdl/hole1/bush_drg.bsh"})
    EXPECT_EQ(files.count(name), 1u) << name;
  testkit::LogCapture log;
  ModelFile* m = ReadModel(files.at(hole.ModelPath()), hole.ModelPath());
  ASSERT_NE(m, nullptr);
  struct Node {
    const char* name;
    const char* mesh;
    float x, y;
  } nodes[] = {
      {"root", "", 0, 0},
      {"floor", "hole1_floor.msh", 0, 0},
      {"holetop", "hole1_holetop.msh", 0, 0},
      {"Pin", "", coursewriter::hole1::kPinX, coursewriter::hole1::kPinY},
      {"BoundsTopLeft", "", -40, -10},
      {"BoundsBottomRight", "", 40, 200},
      {"Tee", "", coursewriter::hole1::kTeeX, coursewriter::hole1::kTeeY},
      {"tree1", "tree_phys.msh", coursewriter::hole1::kTreeX, coursewriter::hole1::kTreeY},
      {"bush1", "bush_drg.msh", coursewriter::hole1::kBushX, coursewriter::hole1::kBushY},
  };
  // Has to stop the test on a mismatch, because the loop below reads nodes by index.
  ASSERT_EQ(tvModelFile_NodeCount(m), std::size(nodes));
  for (uint32_t n = 0; n < std::size(nodes); ++n) {
    SCOPED_TRACE(nodes[n].name);
    EXPECT_STREQ(tvModelFile_NodeName(m, n), nodes[n].name);
    EXPECT_STREQ(tvModelFile_NodeMeshName(m, n), nodes[n].mesh);
    // Row-vector matrices: the position is floats 12 and 13.
    EXPECT_EQ(F32(m->block, tvModelFile_NodeAt(m, n) + fmt::kNodeMatrix + 48), nodes[n].x);
    EXPECT_EQ(F32(m->block, tvModelFile_NodeAt(m, n) + fmt::kNodeMatrix + 52), nodes[n].y);
  }
  tvModelFile_Free(m);
  EXPECT_TRUE(log.Lines().empty());
}

// The pin-selector course: each numbered collision node has its mesh under its lower-case
// name, a square at x = 10 k with surface 20 + k; the pins and a plain node follow.
TEST_F(CourseWriter, PinCourseNamesEveryNumberedNodeAndItsMesh) {
  const coursewriter::Course c = coursewriter::PinCourse();
  std::map<std::string, Bytes> files = ByName(c.Build());
  testkit::LogCapture log;
  ModelFile* m = ReadModel(files.at(c.ModelPath()), c.ModelPath());
  ASSERT_NE(m, nullptr);
  const uint32_t k = static_cast<uint32_t>(std::size(coursewriter::kPinCourseNodes));
  // One root, then the k numbered nodes, then the five listed further down. Hence the offset of 1
  // for the numbered nodes and 1 + k for the rest.
  ASSERT_EQ(tvModelFile_NodeCount(m), 1 + k + 5);
  for (uint32_t n = 0; n < k; ++n) {
    const std::string name = coursewriter::kPinCourseNodes[n];
    SCOPED_TRACE(name);
    EXPECT_EQ(tvModelFile_NodeName(m, 1 + n), name);
    EXPECT_EQ(tvModelFile_NodeMeshName(m, 1 + n), "pins_" + name + ".msh");
    const std::string file = "mdl/pins/pins_" + name + ".bsh";
    ASSERT_EQ(files.count(file), 1u);
    MeshFile* f = ReadMesh(files.at(file), file);
    ASSERT_NE(f, nullptr);
    std::vector<PartRead> parts = Parts(f);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].surface, 20 + n);
    // Follows two references: from the block to its first group, and from that group to its first
    // sub-mesh. Both are relative to the start of the block.
    const uint8_t* sub = f->block + tvMdl_U32(f->block + tvMdl_U32(f->block, fmt::kMeshGroupRef), fmt::kGroupSubMeshRef);
    // The first float of the positions is the x of the first vertex, so mesh 3 must start at 30.
    EXPECT_EQ(F32(f->block, tvMdl_U32(sub, fmt::kSubPositions)), 10.0f * static_cast<float>(n));
    tvMeshFile_Free(f);
  }
  const char* after[] = {"Pin", "Pin01", "Pin02", "Pin03", "rock"};
  for (uint32_t n = 0; n < std::size(after); ++n) {
    EXPECT_STREQ(tvModelFile_NodeName(m, 1 + k + n), after[n]);
    EXPECT_STREQ(tvModelFile_NodeMeshName(m, 1 + k + n), "");
  }
  tvModelFile_Free(m);
  EXPECT_TRUE(log.Lines().empty());
}

// Compares every part of the sample hole with literal values, in file order. Surface alone does
// not tell parts apart: rough and outofbounds are both 6 and differ in the flag byte, and green
// and cup are both 5. The rough is spread over eight sub-meshes with 210 cells in all, two
// triangles each, which makes 420.
TEST_F(CourseWriter, PartsReadBackWithTheirSurfaceBytesAndStripWords) {
  std::map<std::string, Bytes> files = ByName(coursewriter::SampleHole().Build());
  struct Case {
    const char* file;
    std::vector<PartRead> parts;
  } cases[] = {
      {"mdl/hole1/hole1_floor.bsh",
       {{"tee", 2, 0, 1, 8, 0},
        {"fairway", 3, 0, 1, 396, 1},
        {"rough", 6, 0, 8, 2 * (4 + 4 + 55 + 35 + 80 + 20 + 6 + 6), 0},
        {"bunker", 9, 0, 1, 32, 0},
        {"water", 10, 0, 1, 60, 0},
        {"fringe", 4, 0, 1, 96, 0},
        {"green", 5, 0, 1, 96, 0},
        {"cup", 5, 0, 1, 144, 0},
        {"outofbounds", 6, 1, 1, 40, 0}}},
      {"mdl/hole1/hole1_holetop.bsh", {{"holetop", 5, 0, 1, 48, 0}}},
      {"mdl/hole1/tree_phys.bsh", {{"trunk", 0, 0, 1, 12, 0}, {"crown", 0, 0, 1, 12, 0}}},
      {"mdl/hole1/bush_drg.bsh", {{"bush", 0, 0, 1, 12, 0}}},
  };
  testkit::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MeshFile* f = ReadMesh(files.at(c.file), c.file);
    ASSERT_NE(f, nullptr);
    std::vector<PartRead> got = Parts(f);
    ASSERT_EQ(got.size(), c.parts.size());
    for (size_t p = 0; p < got.size(); ++p) {
      SCOPED_TRACE(c.parts[p].name);
      EXPECT_EQ(got[p].name, c.parts[p].name);
      EXPECT_EQ(got[p].surface, c.parts[p].surface);
      EXPECT_EQ(got[p].flag, c.parts[p].flag);
      EXPECT_EQ(got[p].subMeshes, c.parts[p].subMeshes);
      EXPECT_EQ(got[p].triangles, c.parts[p].triangles);
      EXPECT_EQ(got[p].strips, c.parts[p].strips);
    }
    tvMeshFile_Free(f);
  }
  EXPECT_TRUE(log.Lines().empty());
}

// Walks a strip as the loader does: even steps (i0, i1, i2), odd ones (i1, i0, i2),
// degenerate triples skipped but counted.
std::vector<std::array<uint16_t, 3>> WalkStrip(const uint16_t* idx, uint32_t length) {
  // For the indices 0, 1, 2, 3 this gives (0, 1, 2) and then (2, 1, 3): the swap on odd steps
  // keeps both triangles turning the same way. The parity comes from the position in the strip, so
  // a skipped degenerate triple still moves it on. Fewer than three indices yield nothing.
  std::vector<std::array<uint16_t, 3>> out;
  for (uint32_t i = 2; i < length; ++i) {
    uint16_t a = idx[i - 2], b = idx[i - 1], c = idx[i];
    if (a == b || b == c || a == c) continue;
    out.push_back((i - 2) % 2 ? std::array<uint16_t, 3>{b, a, c} : std::array<uint16_t, 3>{a, b, c});
  }
  return out;
}

// A strip keeps its length in the sub-mesh word and its indices in the first slots; the
// triangles it yields are the count, cover the same ground as the listed slope and face up.
TEST_F(CourseWriter, StripYieldsTheListsTrianglesFacingUp) {
  for (auto [nx, ny] : {std::pair{1, 1}, std::pair{4, 2}, std::pair{6, 33}}) {
    SCOPED_TRACE(testing::Message() << nx << " x " << ny);
    // Writes the same slope twice, as a strip in the first group and as a list in the second, so
    // that the two encodings can be compared within one file.
    modelwriter::Mesh m = coursewriter::CollisionMesh(
        {coursewriter::Part("s", 3, 0, {coursewriter::SlopeStrip(0, 0, 6, 3, 1, 0.5f, 0.25f, nx, ny)}),
         coursewriter::Part("l", 3, 0, {coursewriter::Slope(0, 0, 6, 3, 1, 0.5f, 0.25f, nx, ny)})});
    Bytes bytes = m.Build();
    MeshFile* f = ReadMesh(bytes, "strip.bsh");
    ASSERT_NE(f, nullptr);
    const uint8_t* b = f->block;
    const uint32_t groupAt = tvMdl_U32(b, fmt::kMeshGroupRef);
    const uint8_t* strip = b + tvMdl_U32(b + groupAt, fmt::kGroupSubMeshRef);
    const uint8_t* list = b + tvMdl_U32(b + groupAt + fmt::kGroupBytes, fmt::kGroupSubMeshRef);
    const uint32_t length = tvMdl_U32(strip, fmt::kSubStripLength), t = tvMdl_U16(strip, fmt::kSubTriangleCount);
    // Each row of cells takes 2 * (nx + 1) indices and each change of row 2 more for the
    // degenerate join. For 4 x 2 that is 20 + 2 = 22. The strip lies in the slots of the triangle
    // list, so it must fit in 3 * t; here t = 16 gives 48.
    EXPECT_EQ(length, static_cast<uint32_t>(2 * (nx + 1) * ny + 2 * (ny - 1)));
    EXPECT_LE(length, 3 * t);
    EXPECT_EQ(tvMdl_U32(list, fmt::kSubStripLength), 0u);
    EXPECT_EQ(t, tvMdl_U16(list, fmt::kSubTriangleCount));
    auto tris = WalkStrip(reinterpret_cast<const uint16_t*>(b + tvMdl_U32(strip, fmt::kSubTriangles)), length);
    EXPECT_EQ(tris.size(), t);
    const float* p = reinterpret_cast<const float*>(b + tvMdl_U32(strip, fmt::kSubPositions));
    float area = 0;
    for (const auto& tri : tris) {
      const float* v0 = p + 3 * tri[0];
      const float* v1 = p + 3 * tri[1];
      const float* v2 = p + 3 * tri[2];
      // Twice the triangle's signed area seen from above. It is positive when the corners run
      // counter-clockwise, which means that the face points up.
      float z = (v1[0] - v0[0]) * (v2[1] - v0[1]) - (v1[1] - v0[1]) * (v2[0] - v0[0]);
      EXPECT_GT(z, 0.0f);
      area += z / 2;
    }
    // The slope measures 6 by 3 on the ground. Heights do not enter the sum, so the area is 18 for
    // every subdivision, and a gap or an overlap would change it.
    EXPECT_NEAR(area, 18.0f, 1e-3f);
    tvMeshFile_Free(f);
  }
}

TEST_F(CourseWriter, DenseCourseHoldsAboutTwoHundredThousandTriangles) {
  coursewriter::Course dense = coursewriter::DenseCourse();
  std::map<std::string, Bytes> files = ByName(dense.Build());
  MeshFile* f = ReadMesh(files.at("mdl/dense/dense_floor.bsh"), "dense");
  ASSERT_NE(f, nullptr);
  uint32_t triangles = 0, strips = 0;
  for (const PartRead& p : Parts(f)) {
    triangles += p.triangles;
    strips += p.strips;
  }
  EXPECT_EQ(triangles, coursewriter::kDenseTriangles);
  // Also pinned as a number, so that changing the constant along with the writer does not pass
  // unnoticed.
  EXPECT_EQ(triangles, 200000u);
  // Half of the tiles are written as strips, the others as lists, so the dense course exercises
  // both forms.
  EXPECT_EQ(strips, coursewriter::kDenseTiles / 2u);
  tvMeshFile_Free(f);
}

// Each damaged floor is what its name says, and its sound hole top still reads.
TEST_F(CourseWriter, DamagedFormsAreWhatTheyClaim) {
  struct Case {
    const char* name;
    const char* refusal;  // the reader's log line, or null when the reader takes it
  } cases[] = {
      {"vertex_count_past_file", "refused"},
      {"triangle_count_past_file", "refused"},
      {"group_count_past_file", "refused"},
      {"strip_past_slots", nullptr},
      {"index_outside_sub_mesh", "triangle index beyond the vertices"},
      {"strip_index_outside", "triangle index beyond the vertices"},
      {"non_finite_positions", nullptr},
  };
  std::vector<coursewriter::Damaged> forms = coursewriter::DamagedForms();
  // Forms and cases are paired by position, so a new form needs its case at the same place in the
  // table.
  ASSERT_EQ(forms.size(), std::size(cases));
  for (size_t k = 0; k < forms.size(); ++k) {
    const Case& c = cases[k];
    const coursewriter::Damaged& d = forms[k];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(d.name, c.name);
    std::map<std::string, Bytes> files = ByName(d.files);
    testkit::LogCapture log;
    // Cuts the four characters of the file ending from the model path and adds the hole top's
    // suffix, so mdl/a/a.bdl would become mdl/a/a_holetop.bsh.
    MeshFile* top = ReadMesh(files.at(d.model.substr(0, d.model.size() - 4) + "_holetop.bsh"), "top");
    EXPECT_NE(top, nullptr);
    if (top) tvMeshFile_Free(top);
    MeshFile* f = ReadMesh(files.at(d.floorFile), d.floorFile);
    // A refused file gives null and a log line. No free is due then, and the pool check in the
    // tear-down proves that the reader released the block itself. The free below just keeps an
    // unexpected success from failing that check as well.
    if (c.refusal) {
      EXPECT_EQ(f, nullptr);
      EXPECT_TRUE(log.Contains(c.refusal)) << (log.Lines().empty() ? "" : log.Lines()[0]);
      if (f) tvMeshFile_Free(f);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    const uint8_t* b = f->block;
    const uint32_t groupAt = tvMdl_U32(b, fmt::kMeshGroupRef);
    if (std::string(c.name) == "strip_past_slots") {
      // The strip is in the second group. Its length exceeds three times its triangle count, more
      // than its index slots can hold, yet the reader takes the file without a log line.
      const uint8_t* strip = b + tvMdl_U32(b + groupAt + fmt::kGroupBytes, fmt::kGroupSubMeshRef);
      EXPECT_GT(tvMdl_U32(strip, fmt::kSubStripLength), 3u * tvMdl_U16(strip, fmt::kSubTriangleCount));
    } else {
      const uint8_t* sub = b + tvMdl_U32(b + groupAt + 2 * fmt::kGroupBytes, fmt::kGroupSubMeshRef);
      const uint8_t* p = b + tvMdl_U32(sub, fmt::kSubPositions);
      // The offsets are bytes into packed x, y, z triples: 0 is the first vertex's x, 16 the
      // second's y and 32 the third's z, so each axis is hit once.
      EXPECT_TRUE(std::isnan(F32(p, 0)));
      EXPECT_EQ(F32(p, 16), INFINITY);
      EXPECT_EQ(F32(p, 32), -INFINITY);
      // Only that part: the others stay finite.
      const uint8_t* first = b + tvMdl_U32(b + groupAt, fmt::kGroupSubMeshRef);
      const uint8_t* q = b + tvMdl_U32(first, fmt::kSubPositions);
      for (uint32_t v = 0; v < 3u * tvMdl_U16(first, fmt::kSubVertexCount); ++v) EXPECT_TRUE(std::isfinite(F32(q, 4 * v)));
    }
    tvMeshFile_Free(f);
  }
}

// Triangles of a writer sub-mesh, lists and strips alike (walked as the reader's data).
std::vector<std::array<uint16_t, 3>> Triangles(const modelwriter::SubMesh& s) {
  // The strip takes precedence whenever there is one. In a list, a tail of fewer than three
  // indices is ignored.
  if (!s.strip.empty()) return WalkStrip(s.strip.data(), static_cast<uint32_t>(s.strip.size()));
  std::vector<std::array<uint16_t, 3>> out;
  for (size_t i = 0; i + 2 < s.triangles.size(); i += 3) out.push_back({s.triangles[i], s.triangles[i + 1], s.triangles[i + 2]});
  return out;
}

// The hole is playable: seen from above, every point from the tee's row to the back edge
// (out-of-bounds ground included) lies over exactly one floor face that points up, the cup
// mouth over the cup's bottom alone; the hole top covers the mouth and nothing else.
TEST_F(CourseWriter, SampleHoleFloorCoversItsGroundOnce) {
  const coursewriter::Course hole = coursewriter::SampleHole();
  // Counts the triangles over a point, looking straight down, and leaves the name of the last one
  // hit in part. On the way it also checks that every face with any extent on the ground points
  // up.
  auto covering = [](const modelwriter::Mesh& mesh, float x, float y, std::string* part) {
    int n = 0;
    for (const modelwriter::Group& g : mesh.groups)
      for (const modelwriter::SubMesh& s : g.subMeshes)
        for (const auto& t : Triangles(s)) {
          const float* a = &s.positions[3 * t[0]];
          const float* b = &s.positions[3 * t[1]];
          const float* c = &s.positions[3 * t[2]];
          auto side = [&](const float* p, const float* q) { return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0]); };
          float area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
          if (area == 0.0f) continue;  // the cup's wall
          EXPECT_GT(area, 0.0f) << g.material;
          // The point is inside when it lies on or to the left of all three edges. Edges count as
          // inside, so a point exactly on an edge shared by two triangles would be counted twice;
          // the odd starts and steps of the grid below keep its points off such edges.
          if (side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0) {
            ++n;
            *part = g.material;
          }
        }
    return n;
  };
  // Relies on the sample hole listing its floor first and its hole top second.
  const modelwriter::Mesh& floor = hole.collision[0].second;
  const modelwriter::Mesh& top = hole.collision[1].second;
  int points = 0;
  std::string part;
  for (float y = -9.93f; y < 200; y += 0.59f)
    for (float x = -39.87f; x < 60; x += 0.61f) {
      ASSERT_EQ(covering(floor, x, y, &part), 1) << x << ", " << y;
      // Expects no hole top at any grid point, so none may fall into the small cup mouth. Changing
      // the steps or moving the pin can break this without any fault in the course.
      ASSERT_EQ(covering(top, x, y, &part), 0) << x << ", " << y;
      ++points;
    }
  // Guards against a loop that covers too little. About 356 rows of 164 points make some 58,000.
  EXPECT_GT(points, 50000);
  using namespace coursewriter::hole1;
  for (auto [dx, dy] : {std::pair{0.013f, 0.007f}, std::pair{0.03f, -0.02f}}) {  // off the fan's edges
    EXPECT_EQ(covering(floor, kPinX + dx, kPinY + dy, &part), 1);
    EXPECT_EQ(part, "cup");
    EXPECT_EQ(covering(top, kPinX + dx, kPinY + dy, &part), 1);
  }
}

}  // namespace
