/*
 * Builds the collision grid of a hole from its scene file and the mesh files beside it.
 * Course_LoadCollision clears the previous hole, walks the scene's nodes for the pin, the bounds
 * and the floor and holetop meshes, then bins the triangles and welds the greens. Loose object
 * meshes follow, and then their placements, which look those meshes up by file index. g_courseLoad
 * carries the green ranges from the mesh pass to the weld and the file name for log lines; it is
 * reset at the start of each load.
 */
#include "game/sim/courseload.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "game/sim/collision.h"
#include "game/sim/course.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "render/mdlload.h"

// Starts inside out, minimum above maximum, so the first point taken in sets both ends.
PlayableRect tvPlayableRect = {9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f};
CourseSurfaceBounds tvCourseSurfaceBounds = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
float CoursePinSelector = 0.0f;
int32_t tvCoursePinFound = 0;
int32_t tvCollisionSceneObject = 0;

namespace {

constexpr int32_t kCourseModelObjectType = 16;
// Rows of tvXFile_ListFiles.
constexpr size_t kCourseListRowBytes = 512;
constexpr float kCourseIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The ranges are plain indices into the grid's arrays, so they mean nothing once the grid is
// emptied; the load resets both together.
struct CourseLoadState {
  std::vector<CourseGreenRange> greens;
  bool greensDropped = false;
  std::string fileName;  // for log lines
};
CourseLoadState g_courseLoad;

// The length test comes first, so the pointer to the tail can't land before the start of the text.
bool CourseEndsWithNoCase(const char* text, const char* tail) {
  size_t n = strlen(text), m = strlen(tail);
  return n >= m && strcasecmp(text + n - m, tail) == 0;
}

bool CourseStartsWithNoCase(const char* text, const char* head) { return strncasecmp(text, head, strlen(head)) == 0; }

// A snprintf result that was not cut.
bool CourseFits(int written, size_t capacity) { return written >= 0 && static_cast<size_t>(written) < capacity; }

// Why a sub-mesh cannot be used, or null. The reader checked the arrays against the file
// and list indices against the sub-mesh; strips and positions are ours to check.
const char* CourseSubMeshFault(const MeshSubInfo& s, const Mat44* matrix) {
  if (s.stripLength > s.indexSlots) return "strip longer than its index slots";
  // Checks the slots past the strip's end too, because loose meshes read the whole array as a
  // list.
  for (uint32_t k = 0; k < s.indexSlots; ++k)
    if (s.indices[k] >= s.vertexCount) return "index beyond its sub-mesh";
  // Tests the position after the transform, since finite inputs can still overflow in the matrix
  // product.
  for (uint32_t v = 0; v < s.vertexCount; ++v) {
    Vec3 p = {s.positions[3 * v], s.positions[3 * v + 1], s.positions[3 * v + 2]};
    if (matrix) tvVec3_TransformPoint(&p, &p, matrix);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "non-finite position";
  }
  if (s.pairs)
    for (uint32_t v = 0; v < s.vertexCount; ++v)
      if (!std::isfinite(s.pairs[2 * v + 1])) return "non-finite vertex attribute";
  return nullptr;
}

bool CourseMatrixFinite(const Mat44& m) {
  for (float f : m.m)
    if (!std::isfinite(f)) return false;
  return true;
}

void CourseLogSkipped(const MeshPartInfo& part, uint32_t sub, const char* why) {
  tvLog_Printf("COLL %s part %s sub-mesh %u skipped: %s", g_courseLoad.fileName.c_str(), part.name, sub, why);
}

// Triangles of one strip: from index 2, (i0, i1, i2) on even steps and (i1, i0, i2) on
// odd ones, degenerate triples skipped but counted as steps. At most limit are added.
void CourseAddStrip(const MeshSubInfo& s, int32_t base, const MeshPartInfo& part, int32_t triClass, uint32_t sub) {
  uint32_t added = 0;
  for (uint32_t k = 2; k < s.stripLength; ++k) {
    int32_t i0 = s.indices[k - 2], i1 = s.indices[k - 1], i2 = s.indices[k];
    if (i1 == i2 || i0 == i1 || i0 == i2) continue;
    if (added == s.triangleCount) {
      // More than the sub-mesh declares: the file is inconsistent, keep what it counted.
      CourseLogSkipped(part, sub, "strip yields more triangles than its count");
      return;
    }
    // Parity comes from the step, not from the number added, so a skipped triple doesn't flip the
    // winding of those after it. With base 100, the strip 4, 5, 6, 7 gives (104, 105, 106) and
    // then (106, 105, 107).
    bool even = ((k - 2) & 1u) == 0;
    AddCollisionTriangle(base + (even ? i0 : i1), base + (even ? i1 : i0), base + i2, &part, triClass);
    ++added;
  }
}

// Green vertices by cubes of twice the weld distance: a corner's neighbours lie in the 27
// cubes about it even where the float distance rounds down.
struct CourseWeldKey {
  int64_t x, y, z;
  bool operator==(const CourseWeldKey&) const = default;
};
struct CourseWeldHash {
  size_t operator()(const CourseWeldKey& k) const {
    // Unsigned products wrap without harm, and keys that share a hash are still told apart by the
    // equality test.
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
  }
};
int64_t CourseWeldCube(float v) {
  // Floor rather than truncation, so that -0.5 of a cube goes to cube -1; truncating would merge
  // the cubes on both sides of zero. Doubles keep the division finer than the float positions.
  double c = std::floor(static_cast<double>(v) / (2.0 * static_cast<double>(kCourseWeldDistance)));
  // The clamp keeps the cast within int64 and leaves room for the neighbour steps of one. The
  // value must not be NaN, which the sub-mesh check ensures for vertices added from meshes.
  return static_cast<int64_t>(std::clamp(c, -1e15, 1e15));
}

}  // namespace

int32_t Course_GreenRangeCount() { return static_cast<int32_t>(g_courseLoad.greens.size()); }
// The pointer holds until the next load, which replaces the list.
const CourseGreenRange* Course_GreenRanges() { return g_courseLoad.greens.data(); }

// Returns false when the grid takes no triangle, and the playable area is then left as it was. The
// three indices must already be in the grid's vertex array, since their positions are read back to
// widen the area. Surfaces 10 and 11 and those with a surface flag don't widen it.
bool AddCollisionTriangle(int32_t v0, int32_t v1, int32_t v2, const MeshPartInfo* part, int32_t triClass) {
  int32_t t = CollisionGrid_AddTriangle(v0, v1, v2, part->surfaceId, part->surfaceFlag, static_cast<uint8_t>(triClass));
  if (t < 0) return false;
  if (part->surfaceFlag == 0 && part->surfaceId != 10 && part->surfaceId != 11) {
    const std::vector<CollisionVertex>& vs = tvCollisionGrid.vertices;
    PlayableRect& r = tvPlayableRect;
    for (int32_t k : {v0, v1, v2}) {
      r.minX = std::fmin(r.minX, vs[k].x), r.maxX = std::fmax(r.maxX, vs[k].x);
      r.minY = std::fmin(r.minY, vs[k].y), r.maxY = std::fmax(r.maxY, vs[k].y);
    }
  }
  return true;
}

// Adds a mesh one sub-mesh at a time, vertices before triangles, because the triangles refer to
// them. A faulty sub-mesh is logged and skipped whole before anything of it reaches the grid. A
// null matrix takes the positions as they are.
void AddMeshToCollision(const MeshFile* mesh, const Mat44* matrix, int32_t triClass) {
  const uint32_t parts = tvModelMesh_PartCount(mesh);
  for (uint32_t p = 0; p < parts; ++p) {
    MeshPartInfo part;
    if (!tvModelMesh_Part(mesh, p, &part)) continue;
    const bool green = strcasecmp(part.name, "green") == 0;
    for (uint32_t sub = 0; sub < part.subMeshCount; ++sub) {
      MeshSubInfo s;
      if (!tvModelMesh_SubMesh(mesh, p, sub, &s)) {
        CourseLogSkipped(part, sub, "arrays missing");
        continue;
      }
      if (const char* fault = CourseSubMeshFault(s, matrix)) {
        CourseLogSkipped(part, sub, fault);
        continue;
      }
      // File indices count from the sub-mesh's own first vertex, so base shifts them into the
      // grid's array: with 500 vertices present, file index 3 becomes 503.
      const int32_t base = static_cast<int32_t>(tvCollisionGrid.vertices.size());
      const int32_t firstTriangle = static_cast<int32_t>(tvCollisionGrid.triangles.size());
      for (uint32_t v = 0; v < s.vertexCount; ++v) {
        Vec3 pos = {s.positions[3 * v], s.positions[3 * v + 1], s.positions[3 * v + 2]};
        if (matrix) tvVec3_TransformPoint(&pos, &pos, matrix);
        CollisionGrid_AddVertex(pos.x, pos.y, pos.z, s.pairs ? s.pairs[2 * v + 1] : 1.0f);
      }
      if (s.stripLength == 0) {
        for (uint32_t t = 0; t < s.triangleCount; ++t)
          AddCollisionTriangle(base + s.indices[3 * t], base + s.indices[3 * t + 1], base + s.indices[3 * t + 2], &part,
                               triClass);
        // Ranges are recorded for sub-meshes stored as lists; green strips add triangles but take
        // no part in the weld.
        if (green) {
          if (static_cast<int32_t>(g_courseLoad.greens.size()) < kCourseGreenRangesMax) {
            g_courseLoad.greens.push_back({firstTriangle, static_cast<int32_t>(s.triangleCount), base,
                                           static_cast<int32_t>(s.vertexCount)});
          } else if (!g_courseLoad.greensDropped) {
            g_courseLoad.greensDropped = true;
            tvLog_Printf("COLL %s: more than %d green sub-meshes, the rest stay unwelded", g_courseLoad.fileName.c_str(),
                         kCourseGreenRangesMax);
          }
        }
      } else {
        CourseAddStrip(s, base, part, triClass, sub);
      }
    }
  }
}

// Joins green sub-meshes along their seams by pointing nearby corners at one shared vertex. If
// vertices 10 and 25 lie within the weld distance and no higher one does, corners using 10 switch
// to 25, while those using 25 find themselves and stay. Needs the ranges of the current load.
void WeldGreenRanges() {
  CollisionGrid& g = tvCollisionGrid;
  // One map covers the vertices of all ranges, so corners can join across sub-meshes as well as
  // within one.
  std::unordered_map<CourseWeldKey, std::vector<int32_t>, CourseWeldHash> cubes;
  for (const CourseGreenRange& r : g_courseLoad.greens)
    for (int32_t v = r.firstVertex; v < r.firstVertex + r.vertexCount; ++v) {
      const CollisionVertex& p = g.vertices[v];
      cubes[{CourseWeldCube(p.x), CourseWeldCube(p.y), CourseWeldCube(p.z)}].push_back(v);
    }
  // Ranges follow each other in the vertex array, so the last close vertex in range order
  // is the close vertex of highest index. Positions do not move, only corners.
  for (const CourseGreenRange& r : g_courseLoad.greens)
    for (int32_t t = r.firstTriangle; t < r.firstTriangle + r.triangleCount; ++t)
      for (int32_t& corner : g.triangles[t].v) {
        const CollisionVertex& c = g.vertices[corner];
        Vec3 at = {c.x, c.y, c.z};
        const CourseWeldKey home = {CourseWeldCube(c.x), CourseWeldCube(c.y), CourseWeldCube(c.z)};
        int32_t best = -1;
        for (int64_t dx = -1; dx <= 1; ++dx)
          for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz) {
              auto it = cubes.find({home.x + dx, home.y + dy, home.z + dz});
              if (it == cubes.end()) continue;
              for (int32_t v : it->second) {
                Vec3 q = {g.vertices[v].x, g.vertices[v].y, g.vertices[v].z};
                // The index test comes first, which spares the distance for vertices that could
                // not win.
                if (v > best && tvVec3_Distance(&at, &q) < kCourseWeldDistance) best = v;
              }
            }
        if (best >= 0) corner = best;
      }
}

// Sorts a node by its name: 2 for a holetop, 1 for a floor, 0 for nodes that bring no collision
// mesh; a name with both words counts as a holetop. With selector 2, "floor02" gives 1, "floor03"
// gives 0 and plain "floor" gives 1. With selector 0 the numbers are ignored and both numbered
// floors give 1.
int32_t CourseNodeClass(const char* name, float selector) {
  const size_t length = strlen(name);
  bool floor = tvStr_FindNoCase(name, "floor") != nullptr;
  bool holetop = tvStr_FindNoCase(name, "holetop") != nullptr;
  if (selector > 0) {
    // A numbered node belongs to its pin only.
    if (CourseStartsWithNoCase(name, "floor") && length == 7) {
      int number = atoi(name + 5);
      // A tail that isn't a number reads as 0 and leaves the node shared by every pin.
      if (number != 0) floor = static_cast<float>(number) == selector;
    }
    if (CourseStartsWithNoCase(name, "holetop") && length == 9) {
      int number = atoi(name + 7);
      if (number != 0) holetop = static_cast<float>(number) == selector;
    }
  }
  return holetop ? 2 : floor ? 1 : 0;
}

// Leaves the present grid alone when the object or its model can't be used, since the clearing
// happens inside Course_LoadCollision.
void Course_LoadCollisionForModel(int32_t objectId) {
  if (!tvObj_CheckType(objectId, kCourseModelObjectType)) return;
  tvCollisionSceneObject = objectId;
  int16_t model = tvObj_Field<int16_t>(tvGui_Object(objectId), mdlobj::kModel);
  const GuiDefinition* gui = tvGuiDefinition;
  if (model < 0 || !gui || model >= gui->modelCount) return;
  const int32_t fileIndex = gui->models[model].fileIndex;
  if (fileIndex != -1) Course_LoadCollision(fileIndex, objectId);
}

namespace {

// Loose "_phys"/"_drg" meshes of the folder (a sibling folder whose name starts with the
// same text counts too), each as one grid mesh of at most 6,000 vertices and triangles.
void CourseLoadLooseMeshes(const char* folder) {
  char* list = nullptr;
  const int32_t count = tvXFile_ListFiles(folder, "bsh", &list);
  std::vector<CollisionVertex> vertices;
  std::vector<int32_t> indices;
  vertices.reserve(kCourseLooseVerticesMax);
  indices.reserve(3 * static_cast<size_t>(kCourseLooseTrianglesMax));
  for (int32_t f = 0; list && f < count; ++f) {
    // Names sit in fixed-width rows, so the row size must match what the listing writes.
    const char* name = list + static_cast<size_t>(f) * kCourseListRowBytes;
    int32_t kind = tvStr_FindNoCase(name, "_drg.bsh") ? 2 : tvStr_FindNoCase(name, "_phys.bsh") ? 1 : 0;
    if (kind == 0) continue;
    char path[kFileNameMax + 1];
    if (!CourseFits(snprintf(path, sizeof path, "%s%s", folder, name), sizeof path)) continue;
    const int32_t fileIndex = tvXFile_FindIndex(path);
    MeshFile* mesh = tvModel_LoadMeshFile(path, kCourseIdentity, 0);
    if (!mesh) continue;
    g_courseLoad.fileName = path;
    vertices.clear();
    indices.clear();
    const uint32_t parts = tvModelMesh_PartCount(mesh);
    for (uint32_t p = 0; p < parts; ++p) {
      MeshPartInfo part;
      if (!tvModelMesh_Part(mesh, p, &part)) continue;
      for (uint32_t sub = 0; sub < part.subMeshCount; ++sub) {
        MeshSubInfo s;
        if (!tvModelMesh_SubMesh(mesh, p, sub, &s)) continue;
        // The limits apply to the file as a whole. With 5,900 vertices gathered, a sub-mesh of 200
        // is skipped, yet a later one of 100 still fits exactly.
        if (vertices.size() + s.vertexCount > static_cast<size_t>(kCourseLooseVerticesMax) ||
            indices.size() / 3 + s.triangleCount > static_cast<size_t>(kCourseLooseTrianglesMax)) {
          tvLog_Printf("Too many obj pols/pts");
          continue;
        }
        // Loose meshes read their index slots as a list, strip word or not.
        MeshSubInfo asList = s;
        // A zero strip length turns off the strip test in the check, while the index and position
        // tests still run.
        asList.stripLength = 0;
        if (const char* fault = CourseSubMeshFault(asList, nullptr)) {
          CourseLogSkipped(part, sub, fault);
          continue;
        }
        const int32_t base = static_cast<int32_t>(vertices.size());
        for (uint32_t v = 0; v < s.vertexCount; ++v)
          vertices.push_back({s.positions[3 * v], s.positions[3 * v + 1], s.positions[3 * v + 2], 0, 0, 0,
                              s.pairs ? s.pairs[2 * v + 1] : 1.0f});
        // Rebased on the merged buffer, because the file's sub-meshes become one grid mesh.
        for (uint32_t k = 0; k < s.indexSlots; ++k) indices.push_back(base + s.indices[k]);
      }
    }
    tvModel_FreeMeshFile(mesh);
    CollisionGrid_AddMesh(fileIndex, kind, vertices.data(), static_cast<int32_t>(vertices.size()), indices.data(),
                          static_cast<int32_t>(indices.size() / 3));
  }
  tvMem_Free(list);
}

// Nodes after the root whose second text names a "_phys"/"_drg" mesh place the first
// loaded mesh of that file.
void CoursePlaceObjects(const ModelFile* scene, const char* folder, int32_t ownerId) {
  // Starts at 1 to pass over the root. A node is matched to its mesh through the file index, so
  // the loose meshes must have been added before this runs.
  const uint32_t nodes = tvModelScene_NodeCount(scene);
  for (uint32_t n = 1; n < nodes; ++n) {
    const char* text = tvModelScene_NodeText(scene, n);
    if (!text[0] || !(CourseEndsWithNoCase(text, "_phys.msh") || CourseEndsWithNoCase(text, "_drg.msh"))) continue;
    char joined[kFileNameMax + 1], path[kFileNameMax + 1];
    if (!CourseFits(snprintf(joined, sizeof joined, "%s/%s", folder, text), sizeof joined)) continue;
    tvPath_StripExtension(joined);
    // Leaves room for the four characters of ".bsh" and the terminator before they are appended.
    if (strlen(joined) + 4 >= sizeof joined) continue;
    strcat(joined, ".bsh");
    if (!tvXFile_NormaliseName(path, sizeof path, joined)) continue;
    const int32_t fileIndex = tvXFile_FindIndex(path);
    if (fileIndex < 0) continue;
    const std::vector<CollisionMesh>& meshes = tvCollisionGrid.meshes;
    for (size_t m = 0; m < meshes.size(); ++m) {
      if (meshes[m].fileIndex != fileIndex) continue;
      Mat44 world;
      tvModelScene_NodeMatrix(&world, scene, n);
      if (!CourseMatrixFinite(world)) break;  // logged by the node pass
      CollisionGrid_AddObject(static_cast<int32_t>(m), ownerId, static_cast<int32_t>(n), &world);
      break;
    }
  }
}

// Measures the triangles with surface ids 3 to 8 and no flag. With none of them the bounds stay
// inside out, which readers must expect.
void CourseComputeSurfaceBounds() {
  CourseSurfaceBounds b = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
  const CollisionGrid& g = tvCollisionGrid;
  for (const CollisionTriangle& t : g.triangles) {
    if (t.surfaceFlag != 0 || t.surfaceId < 3 || t.surfaceId > 8) continue;
    for (int32_t k : t.v) {
      const CollisionVertex& v = g.vertices[k];
      b.minX = std::fmin(b.minX, v.x), b.maxX = std::fmax(b.maxX, v.x);
      b.minY = std::fmin(b.minY, v.y), b.maxY = std::fmax(b.maxY, v.y);
      b.minZ = std::fmin(b.minZ, v.z), b.maxZ = std::fmax(b.maxZ, v.z);
    }
  }
  tvCourseSurfaceBounds = b;
}

}  // namespace

// Loads in a fixed order, and a missing entry or scene leaves an empty grid with inverted areas
// and no pin. The scene stays open until the objects are placed, because their names and matrices
// come from it.
void Course_LoadCollision(int32_t fileIndex, int32_t ownerId) {
  g_courseLoad = CourseLoadState{};
  tvCoursePinFound = 0;
  Course_FreeCollision();
  // A load that stops early must not leave the previous hole's areas behind.
  tvPlayableRect = {9999999.0f, 9999999.0f, -9999999.0f, -9999999.0f};
  tvCourseSurfaceBounds = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
  const char* entry = tvXFile_EntryName(fileIndex);
  if (!entry || !tvXFile_Exists(entry)) return;
  char modelName[kFileNameMax + 1];
  if (!CourseFits(snprintf(modelName, sizeof modelName, "%s", entry), sizeof modelName)) return;
  ModelFile* scene = tvModel_LoadSceneFile(modelName);
  if (!scene) return;

  char stem[kFileNameMax + 1], folder[kFileNameMax + 1];
  snprintf(stem, sizeof stem, "%s", modelName);
  tvPath_StripExtension(stem);
  snprintf(folder, sizeof folder, "%s", stem);
  tvPath_StripFileName(folder);
  float pinX = 0, pinY = 0;

  const uint32_t nodes = tvModelScene_NodeCount(scene);
  for (uint32_t n = 0; n < nodes; ++n) {
    const char* name = tvModelScene_NodeName(scene, n);
    Mat44 world;
    tvModelScene_NodeMatrix(&world, scene, n);
    // A pin, bound or placement at no finite place would poison every later query.
    if (!CourseMatrixFinite(world)) {
      tvLog_Printf("COLL %s node %s skipped: non-finite matrix", modelName, name);
      continue;
    }
    for (int k = 0; k <= 7; ++k) {
      char pin[8] = "Pin";
      if (k > 0) snprintf(pin, sizeof pin, "Pin%02d", k);
      // Selector 0 looks for "Pin" and selector 3 for "Pin03"; a fractional selector matches none.
      // Without a match the pin stays at 0, 0 and tvCoursePinFound at 0, so check that flag before
      // relying on the position.
      if (static_cast<float>(k) == CoursePinSelector && strcasecmp(name, pin) == 0)
        pinX = world.m[12], pinY = world.m[13], tvCoursePinFound = 1;
    }
    // Assignment replaces what earlier nodes' triangles gave for this corner, while triangles of
    // later nodes can still widen it.
    if (strcasecmp(name, "BoundsTopLeft") == 0) tvPlayableRect.minX = world.m[12], tvPlayableRect.minY = world.m[13];
    if (strcasecmp(name, "BoundsBottomRight") == 0)
      tvPlayableRect.maxX = world.m[12], tvPlayableRect.maxY = world.m[13];
    const int32_t triClass = CourseNodeClass(name, CoursePinSelector);
    if (triClass == 0) continue;
    char joined[kFileNameMax + 1], meshName[kFileNameMax + 1];
    // For a scene stem "a/hole", node "floor02" leads to "a/hole_floor02.bsh". A name that doesn't
    // fit is skipped, since a cut one could match another file.
    if (!CourseFits(snprintf(joined, sizeof joined, "%s_%s.bsh", stem, name), sizeof joined) ||
        !tvXFile_NormaliseName(meshName, sizeof meshName, joined))
      continue;
    MeshFile* mesh = tvModel_LoadMeshFile(meshName, kCourseIdentity, 0);
    if (!mesh) continue;
    g_courseLoad.fileName = meshName;
    AddMeshToCollision(mesh, &world, triClass);
    // The grid received the vertices by value, so the mesh can go before the next node is read.
    tvModel_FreeMeshFile(mesh);
  }
  g_courseLoad.fileName = modelName;

  // On failure the pin, the weld and the objects are passed over, and the surface bounds stay
  // inverted.
  if (!CollisionGrid_BinTriangles()) {
    tvModel_FreeSceneFile(scene);
    return;
  }
  CollisionGrid_SetPin(pinX, pinY);
  // Changes triangle corners, so it comes before the finishing step and before the surface bounds,
  // which read those corners.
  WeldGreenRanges();
  CollisionGrid_FinishTriangles();
  CourseLoadLooseMeshes(folder);
  CoursePlaceObjects(scene, folder, ownerId);
  CollisionGrid_FinishObjects();
  tvModel_FreeSceneFile(scene);
  CourseComputeSurfaceBounds();
}
