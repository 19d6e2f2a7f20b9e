/*
 * Builds small golf courses as in-memory files for tests: shape functions make sub-meshes, Part
 * and CollisionMesh gather them into surfaces, and Course::Build writes one model file plus a
 * collision file for each mesh. The course functions fill a Course with shapes and named points.
 * DamagedForms builds a plain course once per form and spoils one thing in its floor, using byte
 * offsets worked out by the helpers at the top. Those offsets hold only while the helpers agree
 * with the model writer's layout. Vertex indices are 16-bit, so a single sub-mesh can hold at most
 * 65,536 vertices.
 */
#include "coursewriter/coursewriter.h"

#include "render/mdlformat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

namespace coursewriter {
namespace fmt = mdlfmt;
using modelwriter::Group;
using modelwriter::Mesh;
using modelwriter::Node;
using modelwriter::SubMesh;

namespace {

constexpr float kTurn = 6.2831853f;

// Only positions and the first uv set are filled, with the attribute as the second uv value; Part
// declares one uv set to match. The returned index is what the triangle helpers take, and it would
// wrap past 65,535.
uint16_t AddVertex(SubMesh* s, float x, float y, float z, float attribute = 1.0f) {
  s->positions.insert(s->positions.end(), {x, y, z});
  s->uv[0].insert(s->uv[0].end(), {0.0f, attribute});
  return static_cast<uint16_t>(s->Vertices() - 1);
}
void AddTriangle(SubMesh* s, uint16_t a, uint16_t b, uint16_t c) { s->triangles.insert(s->triangles.end(), {a, b, c}); }
// Two triangles of the quad a b c d, counter-clockwise seen from the side it faces.
void AddQuad(SubMesh* s, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  // The quad is split along a-c, so both halves keep the winding of the four corners.
  AddTriangle(s, a, b, c);
  AddTriangle(s, a, c, d);
}

// Grid vertices of a slope, row by row (y outer), nx + 1 a row.
SubMesh SlopeVertices(float x0, float y0, float x1, float y1, float z0, float sx, float sy, int nx, int ny, float attribute) {
  // Height is z0 at the corner (x0, y0) and changes by sx and sy per unit from there. For example
  // z0 -0.5 and sx 0.02 over x -40..-15 ends at -0.5 + 0.02 * 25 = 0. nx and ny must be at least
  // 1, as both are divided by.
  SubMesh s;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx);
      float y = y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(ny);
      AddVertex(&s, x, y, z0 + sx * (x - x0) + sy * (y - y0), attribute);
    }
  return s;
}

std::string Lower(std::string s) {
  // The cast to unsigned char comes first because tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Bytes of one sub-mesh's arrays: 12 a position, 12 a normal, 8 a uv pair for up to four sets, 4 a
// colour, 32 of skinning, then 6 per triangle passed through Round4. With one uv set and no
// normals, colours or skin, 9 vertices and 8 triangles take 108 + 72 + 48 = 228.
uint32_t SubMeshBytes(const Group& g, const SubMesh& s) {
  uint32_t n = s.Vertices();
  uint32_t b = 12 * n + (g.normals ? 12 * n : 0) + 8 * n * std::min<uint32_t>(g.uvSets, 4) + (g.colours ? 4 * n : 0);
  if (s.skinned) b += 32 * n;
  return b + fmt::Round4(6 * s.Triangles());
}

// Offset of sub-mesh s of group g in a built mesh (no morph targets).
uint32_t SubMeshRecord(const Mesh& m, size_t g, size_t s) {
  // The layout is the header, all group records, then for each group its sub-mesh records followed
  // by their arrays. Reaching group g therefore means stepping over both the records and the
  // arrays of every group before it.
  uint32_t at = static_cast<uint32_t>(fmt::kMeshHeaderBytes + m.groups.size() * fmt::kGroupBytes);
  for (size_t k = 0; k < g; ++k) {
    at += static_cast<uint32_t>(m.groups[k].subMeshes.size()) * fmt::kSubMeshBytes;
    for (const SubMesh& sub : m.groups[k].subMeshes) at += SubMeshBytes(m.groups[k], sub);
  }
  return at + static_cast<uint32_t>(s) * fmt::kSubMeshBytes;
}
// Offset of the arrays of sub-mesh s of group g (positions first).
uint32_t SubMeshArrays(const Mesh& m, size_t g, size_t s) {
  const Group& gr = m.groups[g];
  // The arrays start after all of the group's records, not after the sub-mesh's own, so the count
  // of records is added before the earlier sub-meshes' arrays.
  uint32_t at = SubMeshRecord(m, g, 0) + static_cast<uint32_t>(gr.subMeshes.size()) * fmt::kSubMeshBytes;
  for (size_t k = 0; k < s; ++k) at += SubMeshBytes(gr, gr.subMeshes[k]);
  return at;
}

}  // namespace

// The grid as a triangle list, facing up when x1 > x0 and y1 > y0. A row holds nx + 1 vertices, so
// with nx 2 the vertex at i 1, j 1 has index 1 * 3 + 1 = 4.
SubMesh Slope(float x0, float y0, float x1, float y1, float z0, float sx, float sy, int nx, int ny, float attribute) {
  SubMesh s = SlopeVertices(x0, y0, x1, y1, z0, sx, sy, nx, ny, attribute);
  auto v = [nx](int i, int j) { return static_cast<uint16_t>(j * (nx + 1) + i); };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) AddQuad(&s, v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1));
  return s;
}

// The same vertices as Slope with the faces given as one strip, so the two differ only in how the
// triangles are stored.
SubMesh SlopeStrip(float x0, float y0, float x1, float y1, float z0, float sx, float sy, int nx, int ny, float attribute) {
  SubMesh s = SlopeVertices(x0, y0, x1, y1, z0, sx, sy, nx, ny, attribute);
  auto v = [nx](int i, int j) { return static_cast<uint16_t>(j * (nx + 1) + i); };
  // Each row runs upper, lower, upper...: even steps give (upper, lower, next upper), odd
  // ones are flipped by the reader, so every face points up. A row has an even number of
  // steps and the join adds two, so the next row starts on an even step again.
  for (int j = 0; j < ny; ++j) {
    // The join repeats the last index of the row before and the first of the next, which makes
    // four triangles of no area between the rows. With nx 6 a row is 14 indices, so the next one
    // starts at 16.
    if (j > 0) s.strip.insert(s.strip.end(), {s.strip.back(), v(0, j + 1)});
    for (int i = 0; i <= nx; ++i) s.strip.insert(s.strip.end(), {v(i, j + 1), v(i, j)});
  }
  return s;
}

// A flat band facing up, with inner points at even indices and outer ones at odd. Two rings with
// the same centre, segments and shared radius meet point for point, unless the shared edge is the
// square one.
SubMesh Ring(float cx, float cy, float z, float inner, float outer, int segments, bool square, float attribute) {
  SubMesh s;
  for (int k = 0; k < segments; ++k) {
    float a = kTurn * static_cast<float>(k) / static_cast<float>(segments);
    float c = std::cos(a), d = std::sin(a);
    // Dividing by the larger of the two parts pushes the point out to a square of half side outer:
    // at 45 degrees with outer 15, r is about 21.2, the corner (15, 15). The corners are hit only
    // when segments is a multiple of 8; otherwise they are cut off.
    float r = square ? outer / std::max(std::fabs(c), std::fabs(d)) : outer;
    AddVertex(&s, cx + inner * c, cy + inner * d, z, attribute);
    AddVertex(&s, cx + r * c, cy + r * d, z, attribute);
  }
  for (int k = 0; k < segments; ++k) {
    // The remainder closes the band: with 48 segments the last quad joins indices 94 and 95 back
    // to 0 and 1.
    uint16_t a = static_cast<uint16_t>(2 * k), b = static_cast<uint16_t>(2 * ((k + 1) % segments));
    AddQuad(&s, a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), b);
  }
  return s;
}

// A fan facing up, with the centre at index 0 and the rim from 1 to segments. The rim angles are
// those of Ring, so equal centre, radius and segments give the same points.
SubMesh Disc(float cx, float cy, float z, float radius, int segments) {
  SubMesh s;
  AddVertex(&s, cx, cy, z);
  for (int k = 0; k < segments; ++k) {
    float a = kTurn * static_cast<float>(k) / static_cast<float>(segments);
    AddVertex(&s, cx + radius * std::cos(a), cy + radius * std::sin(a), z);
  }
  for (int k = 0; k < segments; ++k)
    AddTriangle(&s, 0, static_cast<uint16_t>(1 + k), static_cast<uint16_t>(1 + (k + 1) % segments));
  return s;
}

// An open-topped hole: rim points at even indices, the points below them at odd, then a floor fan.
// depth is measured downwards from z.
SubMesh Cup(float cx, float cy, float z, float radius, float depth, int segments) {
  SubMesh s;
  for (int k = 0; k < segments; ++k) {
    float a = kTurn * static_cast<float>(k) / static_cast<float>(segments);
    AddVertex(&s, cx + radius * std::cos(a), cy + radius * std::sin(a), z);
    AddVertex(&s, cx + radius * std::cos(a), cy + radius * std::sin(a), z - depth);
  }
  // Added after the wall points, so its index is 2 * segments, 96 for 48 segments.
  uint16_t centre = AddVertex(&s, cx, cy, z - depth);
  for (int k = 0; k < segments; ++k) {
    uint16_t top = static_cast<uint16_t>(2 * k), next = static_cast<uint16_t>(2 * ((k + 1) % segments));
    // The wall faces the cup's axis: clockwise seen from outside.
    AddQuad(&s, top, next, static_cast<uint16_t>(next + 1), static_cast<uint16_t>(top + 1));
    AddTriangle(&s, centre, static_cast<uint16_t>(top + 1), static_cast<uint16_t>(next + 1));
  }
  return s;
}

// The sizes are half extents: centre z 2 with hz 2 spans 0 to 4.
SubMesh Box(float cx, float cy, float cz, float hx, float hy, float hz) {
  SubMesh s;
  for (int k = 0; k < 8; ++k)
    AddVertex(&s, cx + ((k & 1) ? hx : -hx), cy + ((k & 2) ? hy : -hy), cz + ((k & 4) ? hz : -hz));
  // Corners: bit 0 x, bit 1 y, bit 2 z; each face counter-clockwise seen from outside.
  AddQuad(&s, 0, 2, 3, 1);  // bottom
  AddQuad(&s, 4, 5, 7, 6);  // top
  AddQuad(&s, 0, 1, 5, 4);  // -y
  AddQuad(&s, 2, 6, 7, 3);  // +y
  AddQuad(&s, 0, 4, 6, 2);  // -x
  AddQuad(&s, 1, 3, 7, 5);  // +x
  return s;
}

// Centred on the origin with (rings + 1) * (segments + 1) vertices. The first and last rings
// shrink to the poles, so one triangle of each quad there has next to no area.
SubMesh Sphere(float radius, int rings, int segments) {
  SubMesh s;
  // Ring r at latitude r / rings of a half turn from the south pole; each ring repeats its
  // first vertex so the quads close without wrapping indices.
  for (int r = 0; r <= rings; ++r) {
    const float lat = kTurn * 0.5f * static_cast<float>(r) / static_cast<float>(rings) - kTurn * 0.25f;
    for (int k = 0; k <= segments; ++k) {
      const float lon = kTurn * static_cast<float>(k) / static_cast<float>(segments);
      AddVertex(&s, radius * std::cos(lat) * std::cos(lon), radius * std::cos(lat) * std::sin(lon), radius * std::sin(lat));
    }
  }
  auto v = [segments](int r, int k) { return static_cast<uint16_t>(r * (segments + 1) + k); };
  for (int r = 0; r < rings; ++r)
    for (int k = 0; k < segments; ++k) AddQuad(&s, v(r, k), v(r, k + 1), v(r + 1, k + 1), v(r + 1, k));
  return s;
}

// Surface id and flag belong to the group, so all sub-meshes passed in share them.
Group Part(const std::string& name, uint8_t surface, uint8_t flag, std::vector<SubMesh> subs) {
  Group g;
  g.material = name;
  g.uvSets = 1;
  g.surfaceId = surface;
  g.surfaceFlag = flag;
  g.subMeshes = std::move(subs);
  return g;
}

// Parts keep their order as group indices, which DamagedForms relies on when it picks groups 0, 1
// and 2.
Mesh CollisionMesh(std::vector<Group> parts) {
  Mesh m;
  m.groups = std::move(parts);
  return m;
}

// With no mesh the node is just a named point; with one it places that mesh there.
Node Marker(const std::string& name, float x, float y, float z, const std::string& mesh) {
  return {name, mesh, -1, modelwriter::At(x, y, z), {}, {}};
}

// The model comes first in the result, then the collision files, then the loose ones. Model nodes
// run root, collision, nodes, placements.
Files Course::Build() const {
  modelwriter::Model model;
  model.nodes.push_back({"root", "", -1, modelwriter::kIdentity, {}, {}});
  Files files;
  for (const auto& [node, mesh] : collision) {
    Node n = node;
    // Only the copy gets the derived name, so the course stays unchanged. Node "floor" with stem
    // "hole1" refers to "hole1_floor.msh", while its collision bytes go to "hole1_floor.bsh"; a
    // mesh name set by hand changes the reference but not that file name.
    if (n.mesh.empty()) n.mesh = stem + "_" + Lower(n.name) + ".msh";
    model.nodes.push_back(n);
    files.emplace_back(folder + "/" + stem + "_" + Lower(node.name) + ".bsh", mesh.Build());
  }
  for (const Node& n : nodes) model.nodes.push_back(n);
  for (const Node& n : placements) model.nodes.push_back(n);
  for (const auto& [name, mesh] : loose) files.emplace_back(folder + "/" + name + ".bsh", mesh.Build());
  files.insert(files.begin(), {ModelPath(), model.Build()});
  return files;
}

// Neighbouring heights are chosen to meet: the left rough climbs to 0 at x -15, and the right
// rough reaches 0.05 * 25 = 1.25 at x 40, the height of the out-of-bounds strip. Changing a slope
// or an edge means changing its neighbour too. Bunker and water lie lower, with no walls around
// them.
Course SampleHole() {
  using namespace hole1;
  Course c;
  c.folder = "mdl/hole1";
  c.stem = "hole1";
  // The hole runs up +y: tee at y -10..0, fairway to 165, the green's square 165..195.
  Mesh floor = CollisionMesh({
      Part("tee", kTee, 0, {Slope(-5, -10, 5, 0, kTeeZ, 0, 0, 2, 2)}),
      Part("fairway", kFairway, 0, {SlopeStrip(-15, 0, 15, 165, 0, 0, 0, 6, 33)}),
      Part("rough", kRough, 0,
           {Slope(-15, -10, -5, 0, 0, 0, 0, 2, 2), Slope(5, -10, 15, 0, 0, 0, 0, 2, 2),
            Slope(-40, -10, -15, 100, -0.5f, 0.02f, 0, 5, 11), Slope(-40, 130, -15, 200, -0.5f, 0.02f, 0, 5, 7),
            Slope(15, -10, 40, 150, 0, 0.05f, 0, 5, 16), Slope(15, 160, 40, 200, 0, 0.05f, 0, 5, 4),
            Slope(25, 150, 40, 160, 0.5f, 0.05f, 0, 3, 2), Slope(-15, 195, 15, 200, 0, 0, 0, 6, 1)}),
      Part("bunker", kBunker, 0, {Slope(15, 150, 25, 160, -0.4f, 0, 0, 4, 4)}),
      Part("water", kWater, 0, {Slope(-40, 100, -15, 130, -0.8f, 0, 0, 5, 6)}),
      Part("fringe", kFringe, 0, {Ring(kPinX, kPinY, 0, kGreenRadius, 15, 48, true)}),
      Part("green", kGreen, 0, {Ring(kPinX, kPinY, 0, kCupRadius, kGreenRadius, 48)}),
      Part("cup", kGreen, 0, {Cup(kPinX, kPinY, 0, kCupRadius, kCupDepth, 48)}),
      Part("outofbounds", kRough, 1, {Slope(40, -10, 60, 200, 1.25f, 0, 0, 2, 10)}),
  });
  // The cup and its top share the green's 48 rim points, so the ground has no gap.
  Mesh holetop = CollisionMesh({Part("holetop", kGreen, 0, {Disc(kPinX, kPinY, 0, kCupRadius, 48)})});
  c.collision = {{{"floor", "", -1, modelwriter::kIdentity, {}, {}}, floor},
                 {{"holetop", "", -1, modelwriter::kIdentity, {}, {}}, holetop}};
  // The bounds span x -40..40, which leaves the strip at x 40..60 outside them.
  c.nodes = {Marker("Pin", kPinX, kPinY, 0), Marker("BoundsTopLeft", -40, -10, 0), Marker("BoundsBottomRight", 40, 200, 0),
             Marker("Tee", kTeeX, kTeeY, kTeeZ)};
  // Loose meshes are modelled around their own origin with the base at z 0; the trunk spans z 0..4
  // and the crown 3.5..6.5.
  c.loose = {{"tree_phys", CollisionMesh({Part("trunk", 0, 0, {Box(0, 0, 2, 0.3f, 0.3f, 2)}),
                                           Part("crown", 0, 0, {Box(0, 0, 5, 2, 2, 1.5f)})})},
             {"bush_drg", CollisionMesh({Part("bush", 0, 0, {Box(0, 0, 0.6f, 1, 1, 0.6f)})})}};
  // Each mesh name here must be a loose name plus ".msh", as Build writes the loose files under
  // those names.
  c.placements = {Marker("tree1", kTreeX, kTreeY, 0, "tree_phys.msh"), Marker("bush1", kBushX, kBushY, 0, "bush_drg.msh")};
  return c;
}

Course PinCourse() {
  Course c;
  c.folder = "mdl/pins";
  c.stem = "pins";
  int k = 0;
  for (const char* name : kPinCourseNodes) {
    // Tiles are 4 wide and start 10 apart, leaving gaps of 6. Each has its own surface id, 20 + k,
    // so the id found under a point tells which node's ground it is.
    float x = 10.0f * static_cast<float>(k);
    Mesh m = CollisionMesh(
        {Part("ground", static_cast<uint8_t>(20 + k), 0, {Slope(x, 0, x + 4, 4, 0, 0, 0, 1, 1)})});
    c.collision.push_back({{name, "", -1, modelwriter::kIdentity, {}, {}}, m});
    ++k;
  }
  // Each pin stands 1 in from the corner of its tile: x 11 is on the tile that starts at 10.
  c.nodes = {Marker("Pin", 1, 1, 0), Marker("Pin01", 11, 1, 0), Marker("Pin02", 21, 1, 0), Marker("Pin03", 31, 1, 0),
             Marker("rock", 0, 0, 0)};
  return c;
}

Course DenseCourse() {
  Course c;
  c.folder = "mdl/dense";
  c.stem = "dense";
  std::vector<Group> parts;
  for (int t = 0; t < kDenseTiles; ++t) {
    // Five tiles a row, each 200 square: tile 7 starts at x -500 + 2 * 200 = -100 and y -200 + 200
    // = 0.
    const float x0 = -500.0f + 200.0f * static_cast<float>(t % 5), y0 = -200.0f + 200.0f * static_cast<float>(t / 5);
    // Odd tiles are strips and even ones lists, so both forms lie side by side. The heights set
    // below depend only on x and y, so adjoining tiles agree along their common edge.
    SubMesh s = t % 2 ? SlopeStrip(x0, y0, x0 + 200, y0 + 200, 0, 0, 0, kDenseCells, kDenseCells)
                      : Slope(x0, y0, x0 + 200, y0 + 200, 0, 0, 0, kDenseCells, kDenseCells);
    // Rolling ground, so cells hold slopes in every direction.
    for (size_t v = 0; v < s.positions.size(); v += 3)
      s.positions[v + 2] = 2.0f * std::sin(s.positions[v] / 37.0f) + 1.5f * std::cos(s.positions[v + 1] / 23.0f);
    parts.push_back(Part(t % 2 ? "rough" : "fairway", t % 2 ? kRough : kFairway, 0, {std::move(s)}));
  }
  c.collision = {{{"floor", "", -1, modelwriter::kIdentity, {}, {}}, CollisionMesh(std::move(parts))}};
  c.nodes = {Marker("Pin", 0, 0, 0), Marker("BoundsTopLeft", -500, -200, 0), Marker("BoundsBottomRight", 500, 200, 0)};
  return c;
}

Course DecalCourse() {
  Course c;
  c.folder = "mdl/decal";
  c.stem = "decal";
  // A flat triangle with an upright one standing on it at x 9, from y 7 to 9 and 1 high, facing
  // +x. The finely divided slope at 100..106 lies well away from both.
  SubMesh wide, wall;
  AddVertex(&wide, 1, 1, 0), AddVertex(&wide, 15, 1, 0), AddVertex(&wide, 8, 15, 0);
  AddTriangle(&wide, 0, 1, 2);
  AddVertex(&wall, 9, 7, 0), AddVertex(&wall, 9, 9, 0), AddVertex(&wall, 9, 8, 1);
  AddTriangle(&wall, 0, 1, 2);
  Mesh floor = CollisionMesh({Part("fairway", kFairway, 0,
                                   {std::move(wide), std::move(wall),
                                    Slope(100, 100, 106, 106, 0, 0, 0, kDecalDenseCells, kDecalDenseCells)})});
  Mesh holetop = CollisionMesh({Part("holetop", kGreen, 0, {Disc(6, 6, 0, 0.5f, 8)})});
  c.collision = {{{"floor", "", -1, modelwriter::kIdentity, {}, {}}, std::move(floor)},
                 {{"holetop", "", -1, modelwriter::kIdentity, {}, {}}, std::move(holetop)}};
  c.nodes = {Marker("Pin", 6, 6, 0)};
  return c;
}

std::vector<Damaged> DamagedForms() {
  // The sound floor: a listed part of two sub-meshes, a strip part and a third part that
  // the non-finite form spoils.
  Mesh floor = CollisionMesh({Part("fairway", kFairway, 0, {Slope(0, 0, 8, 8, 0, 0, 0, 2, 2), Slope(8, 0, 16, 8, 0, 0, 0, 2, 2)}),
                              Part("rough", kRough, 0, {SlopeStrip(0, 8, 16, 16, 0, 0, 0, 4, 2)}),
                              Part("bunker", kBunker, 0, {Slope(0, 16, 16, 24, 0, 0, 0, 2, 2)})});
  Mesh holetop = CollisionMesh({Part("holetop", kGreen, 0, {Disc(4, 4, 0, 0.054f, 8)})});
  // Taken once from the sound floor and used for every form: the non-finite form changes values
  // but no sizes, so the offsets stay right.
  const uint32_t sub0 = SubMeshRecord(floor, 0, 0), sub1 = SubMeshRecord(floor, 0, 1), strip = SubMeshRecord(floor, 1, 0);
  const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
  struct Form {
    const char* name;
    // A plain function pointer, so the lambdas can capture nothing and get the mesh and the three
    // record offsets as arguments.
    void (*damage)(Bytes*, const Mesh&, uint32_t, uint32_t, uint32_t);
  };
  // The counts are raised far above the real ones: 60000 against 9 vertices or 8 triangles in a
  // sub-mesh, and 40 groups against 3.
  const Form forms[] = {
      {"vertex_count_past_file",
       [](Bytes* b, const Mesh&, uint32_t s0, uint32_t, uint32_t) { modelwriter::Patch16(b, s0 + fmt::kSubVertexCount, 60000); }},
      {"triangle_count_past_file",
       [](Bytes* b, const Mesh&, uint32_t, uint32_t s1, uint32_t) { modelwriter::Patch16(b, s1 + fmt::kSubTriangleCount, 60000); }},
      {"group_count_past_file", [](Bytes* b, const Mesh&, uint32_t, uint32_t, uint32_t) { (*b)[fmt::kMeshGroupCount] = 40; }},
      {"strip_past_slots",
       [](Bytes* b, const Mesh& m, uint32_t, uint32_t, uint32_t st) {
         // Three slots per triangle are stored, so this length is too long by exactly one.
         modelwriter::Patch32(b, st + fmt::kSubStripLength, 3 * m.groups[1].subMeshes[0].Triangles() + 1);
       }},
      {"index_outside_sub_mesh",
       [](Bytes* b, const Mesh& m, uint32_t, uint32_t, uint32_t) {
         // The second sub-mesh's first index names its vertex n: inside the group's
         // vertices (the first sub-mesh's come before), outside its own.
         const SubMesh& s = m.groups[0].subMeshes[1];
         // 20 bytes a vertex are the 12 of the position and 8 of the one uv pair, so the indices
         // start 180 bytes in for 9 vertices. The index written is 9, where 0..8 are valid.
         modelwriter::Patch16(b, SubMeshArrays(m, 0, 1) + 20 * s.Vertices(), static_cast<uint16_t>(s.Vertices()));
       }},
      {"strip_index_outside",
       [](Bytes* b, const Mesh& m, uint32_t, uint32_t, uint32_t) {
         const SubMesh& s = m.groups[1].subMeshes[0];
         // The 2 * 4 steps over four 16-bit indices to the strip's fifth. With 15 vertices it
         // becomes 18.
         modelwriter::Patch16(b, SubMeshArrays(m, 1, 0) + 20 * s.Vertices() + 2 * 4, static_cast<uint16_t>(s.Vertices() + 3));
       }},
      {"non_finite_positions", nullptr},
  };
  std::vector<Damaged> out;
  for (const Form& f : forms) {
    Course c;
    c.folder = std::string("mdl/damaged_") + f.name;
    c.stem = "damaged";
    // A fresh copy for each form, so the spoiled positions of one never reach another.
    Mesh m = floor;
    if (!f.damage) {
      // The null form is spoiled before building instead: x of the first vertex, y of the second
      // and z of the third, all in the bunker part.
      std::vector<float>& p = m.groups[2].subMeshes[0].positions;
      p[0] = kNaN;
      p[4] = kInf;
      p[8] = -kInf;
    }
    c.collision = {{{"floor", "", -1, modelwriter::kIdentity, {}, {}}, m},
                   {{"holetop", "", -1, modelwriter::kIdentity, {}, {}}, holetop}};
    c.nodes = {Marker("Pin", 4, 4, 0)};
    // The floor path must match the name Build derives from stem and node, or the loop below finds
    // nothing to patch.
    Damaged d{f.name, c.ModelPath(), c.folder + "/damaged_floor.bsh", c.Build()};
    // Patching happens on the built bytes and in the floor file alone; the model and the hole top
    // stay as built.
    for (auto& [name, bytes] : d.files)
      if (name == d.floorFile && f.damage) f.damage(&bytes, m, sub0, sub1, strip);
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace coursewriter
