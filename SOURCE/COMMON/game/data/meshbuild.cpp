/*
 * Shapes dynamic meshes into flat or draped arcs, rings and sectors, all laid out as grids of
 * quads. A builder replaces non-finite arguments, has BuildQuadGridIndices size the mesh and write
 * its triangles, checks that the size took, then writes the vertices column by column and commits.
 * The step-aligned arcs first ask ArcCacheHit, whose per-builder state remembers each mesh's last
 * parameters, and leave the mesh alone on a hit; PartitionArc then chooses their columns. The
 * other builders rewrite their vertices on each call. SetPlanarTexCoords replaces texture
 * coordinates computed earlier, so it has to run after the builder.
 */
#include "game/data/meshbuild.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/data/vecproj.h"
#include "game/sim/ground.h"
#include "gui/anim.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scalar.h"
#include "render/mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

constexpr int64_t kMaxGridVertices = 65536;  // indices are 16 bits
constexpr int32_t kArcFadeCurve = 64;

// The builders that go through ArcCacheHit reserve kArcCacheWords of state, given here in bytes:
// 578 words, 2312 bytes. ArcCacheHit asks for the same number of words, so the two have to stay in
// step.
const HandlerDecl kMeshBuildDecls[] = {
    {kBuildQuadGridIndicesId}, {kBuildRingSectorId},
    {kBuildDashedArcMeshId, nullptr, nullptr, kArcCacheWords * 4},
    {kBuildDashedArcMeshAltId, nullptr, nullptr, kArcCacheWords * 4},
    {kBuildColourCodedArcId},
    {kBuildDashedArcMeshExId, nullptr, nullptr, kArcCacheWords * 4},
    {kBuildGroundArcId, nullptr, nullptr, kArcCacheWords * 4},
    {kSetPlanarTexCoordsId}, {kBuildWaveRingId},
};

// Arguments come from script data: a NaN or infinity reads 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The product is taken in 64 bits so that huge script values cannot overflow it. 255 x 255 quads
// need exactly 65536 vertices and fit; 256 x 255 do not. Refusing zero and negative counts also
// protects the later divisions by columns and rows.
bool GridFits(int32_t columns, int32_t rows) {
  return columns > 0 && rows > 0 && (static_cast<int64_t>(columns) + 1) * (static_cast<int64_t>(rows) + 1) <= kMaxGridVertices;
}

// Sized by BuildQuadGridIndices to this grid (a refused size leaves it empty).
bool IsMesh(int32_t mesh) {
  const GuiObject* o = tvGui_Object(mesh);
  return o && o->type == kObjMesh;
}

// Compares the vertex total, not the shape: 100 x 3 and 3 x 100 quads both give 404. The product
// is 32 bits wide, so sizes must have passed GridFits or be small constants.
bool MeshHoldsGrid(int32_t mesh, int32_t columns, int32_t rows) {
  return IsMesh(mesh) && tvObj_MeshBuffer(tvGui_Object(mesh))->vertexCount == (columns + 1) * (rows + 1);
}

uint32_t BlendColour(uint32_t c0, uint32_t c1, float f) {
  return tvCalc_ColourAdd(tvCalc_ColourScale(c0, 1.0f - f), tvCalc_ColourScale(c1, f));
}

// Unit vector that starts at +y for 0 degrees. Positive angles turn counter-clockwise, which is
// why the sweep builders pass a negated angle to run clockwise.
Vec3 Direction(float degrees) {
  Vec3 d;
  RotateXYDeg(&d, 0.0f, 1.0f, 0.0f, degrees);
  return d;
}

// True when the mesh's entry already holds these parameters (a hit) or the id is no mesh;
// else records them. A 65th mesh finds no entry and is built every call.
bool ArcCacheHit(int32_t builder, int32_t mesh, const float (&params)[8], int32_t compared) {
  // Returning true here makes the caller stop before it partitions the arc or writes a vertex.
  if (!IsMesh(mesh)) {
    BuildQuadGridIndices(mesh, 0, 0);  // reports the wrong object on every call; takes no entry
    return true;
  }
  int32_t* w = tvHandler_StateAtLeast(builder, kArcCacheWords);
  // Without state nothing can be remembered, so the caller builds on each call.
  if (!w) return false;
  int32_t* free = nullptr;
  int32_t* own = nullptr;
  for (int32_t i = 0; i < kArcCacheEntries; ++i) {
    int32_t* e = w + i * kArcCacheEntryWords;
    if (e[0] == mesh) {
      own = e;
      break;
    }
    if (e[0] == 0 && !free) free = e;
  }
  // Words are compared, not floats, because rows and colours travel as float bit patterns:
  // 0xFFFFFFFF, opaque white, is a NaN and would never equal itself. The compared count lets a
  // builder ignore trailing parameters; BuildDashedArcMeshEx passes 4 and so ignores radii and
  // heights.
  if (own && std::equal(params, params + compared, own + 1,
                        [](float p, int32_t word) { return std::bit_cast<int32_t>(p) == word; })) {
    ++w[kArcCacheHits];
    return true;
  }
  ++w[kArcCacheBuilds];
  // A mesh keeps its entry when its parameters change; a new mesh takes the first free one.
  int32_t* e = own ? own : free;
  if (!e) {
    // The flag is shared by all the arc builders, so just the first overflow is logged, whichever
    // builder meets it.
    static bool logged = false;
    if (!logged) tvLog_Printf("arc builder %d: all %d mesh entries taken, mesh %d rebuilt every call", builder, kArcCacheEntries, mesh);
    logged = true;
    return false;
  }
  e[0] = mesh;
  for (int32_t k = 0; k < 8; ++k) e[1 + k] = std::bit_cast<int32_t>(params[k]);
  return false;
}

// Column angles of an arc whose inner columns fall on multiples of step. Empty for a
// length of 0 or below, or when the grid would not fit in 16-bit indices.
struct ArcColumns {
  int32_t count = 0;  // quads; count + 1 angles
  float start = 0, length = 0, head = 0, tail = 0, step = 0;
  float Angle(int32_t c) const {
    if (c == 0) return start;
    if (c == count) return start + length;  // the arc ends where asked even inside one step
    // The first inner column ends the partial head step, or lies one full step on when the start
    // is already a multiple.
    float t = start + (head != 0.0f ? head : step);
    return t + step * static_cast<float>(c - 1);
  }
};

// Splits the arc into a partial head, whole steps and a partial tail. Start 10, length 30, step
// 11.25: head is 1.25, tail is 6.25 and two whole steps remain, so there are 4 columns with angles
// 10, 11.25, 22.5, 33.75 and 40.
ArcColumns PartitionArc(float a, float b, float s, int32_t rows) {
  ArcColumns p;
  if (!(b > 0.0f)) return p;
  p.start = a;
  p.length = b;
  // Multiples of the step past float's whole numbers cannot be told apart.
  constexpr float kExactMultiples = 16777216.0f;
  // The positive test comes first so that a zero step is never divided by. The limit on b / s also
  // keeps the later conversion to int32_t in range.
  const bool usable = s > 0.0f && b / s < static_cast<float>(kMaxGridVertices) && std::fabs(a / s) < kExactMultiples &&
                      std::fabs((a + b) / s) < kExactMultiples;
  if (!usable) {
    // No usable step: one quad column over the whole arc.
    if (s > 0.0f) tvLog_Printf("arc from %g over %g degrees in steps of %g: no usable step", a, b, s);
    p.count = 1;
    p.step = b;
  } else {
    p.step = s;
    p.head = (std::ceil(a / s) - a / s) * s;
    p.tail = ((a + b) / s - std::floor((a + b) / s)) * s;
    // The quotient is a whole number but for rounding error, hence rounding instead of truncation.
    // An arc inside one step gives -1: start 2, length 5, step 11.25 has head 9.25 and tail 7, and
    // adding both partial columns brings the count to 1.
    int32_t c = static_cast<int32_t>(std::floor((b - p.head - p.tail) / s + 0.5f));
    p.count = std::max(1, c + (p.tail != 0.0f) + (p.head != 0.0f));
  }
  // Also catches rows of 0 or below, so a count above 0 tells the callers that dividing by rows is
  // valid.
  if (!GridFits(p.count, rows)) p.count = 0;
  return p;
}

// Sizes the mesh for the arc; false when nothing is to be written.
bool StartArc(int32_t mesh, const ArcColumns& p, int32_t rows) {
  // An arc with nothing to draw empties the mesh, so the previous shape does not stay on screen.
  if (p.count == 0) {
    BuildQuadGridIndices(mesh, 0, 0);
    return false;
  }
  BuildQuadGridIndices(mesh, p.count, rows);
  return MeshHoldsGrid(mesh, p.count, rows);
}

// kBand spreads the rows evenly from r0 to r1. kHardEdge puts row 0 at r0, row 1 at r1 and any
// later row at r1 + 1, so it needs 2 rows to show its outer edge.
enum class ArcRows { kBand, kHardEdge };

void DashedArc(int32_t id, ArcRows kind, int32_t mesh, float start, float length, float step, int32_t rows, float r0,
               float r1, uint32_t colour0, uint32_t colour1) {
  HandlerScope scope(id);
  // Cleaned before the key is formed, so the cache holds the same values the vertices are computed
  // from.
  start = Finite(start), length = Finite(length), step = Finite(step), r0 = Finite(r0), r1 = Finite(r1);
  const float params[8] = {start, length, step, std::bit_cast<float>(rows), r0, r1, std::bit_cast<float>(colour0),
                           std::bit_cast<float>(colour1)};
  if (ArcCacheHit(id, mesh, params, 8)) return;
  const ArcColumns p = PartitionArc(start, length, step, rows);
  if (!StartArc(mesh, p, rows)) return;
  for (int32_t c = 0; c <= p.count; ++c) {
    const float t = p.Angle(c);
    const Vec3 d = Direction(t);
    // Measured by angle, not by column number, so a short head column gets a short piece of
    // texture: in an arc from 10 to 40, the column at 11.25 has u of about 0.04.
    const float u = InverseLerp(t, start, start + length);
    for (int32_t k = 0; k <= rows; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(rows);
      float radius = r0 + (r1 - r0) * f, v = 1.0f - f;
      if (kind == ArcRows::kHardEdge) {
        radius = k == 0 ? r0 : k == 1 ? r1 : r1 + 1.0f;
        v = k == 0 ? 1.0f : k == 1 ? 0.015625f : 0.0f;
      }
      tvObj_MeshSetVertex(mesh, c * (rows + 1) + k, u, v, d.x * radius, d.y * radius, 0.0f, BlendColour(colour0, colour1, f));
    }
  }
  tvObj_MeshCommit(mesh);
}

// Texture point of direction d at band fraction f: a disc of radius 0.5 turned by angle.
void TexturePoint(float* u, float* v, const Vec3& d, float f, float angle) {
  Vec3 t;
  // Fraction 0 lands on the texture's centre (0.5, 0.5) and fraction 1 on the rim of the disc.
  // With no rotation, +y at fraction 1 gives (0.5, 1). The radii play no part, so the whole disc
  // is mapped even onto a narrow band.
  RotateXYDeg(&t, d.x * f * 0.5f, d.y * f * 0.5f, d.z * f * 0.5f, angle);
  *u = t.x + 0.5f;
  *v = t.y + 0.5f;
}

}  // namespace

// Writes indices and the drawn range but neither vertices nor a commit; those are left to the
// caller.
void BuildQuadGridIndices(int32_t mesh, int32_t columns, int32_t rows) {
  HandlerScope scope(kBuildQuadGridIndicesId);
  if (!GridFits(columns, rows)) {
    if (columns > 0 && rows > 0) tvLog_Printf("BuildQuadGridIndices: %d x %d quads is too many", columns, rows);
    tvObj_MeshSetSize(mesh, 0, 0);
    if (IsMesh(mesh)) tvObj_MeshSetRange(mesh, 0, 0);  // another object: reported once above
    return;
  }
  // Cannot overflow: a grid that passed GridFits has fewer than 65536 quads.
  const int32_t indices = 6 * columns * rows;
  tvObj_MeshSetSize(mesh, (columns + 1) * (rows + 1), indices);
  if (!MeshHoldsGrid(mesh, columns, rows)) return;  // not a mesh: the size check has reported it
  int32_t slot = 0;
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t k = 0; k < columns; ++k) {
      const int32_t e = k * (rows + 1) + i;
      // Both triangles share the diagonal from e + 1 to e + rows + 1 and wind the same way. With 3
      // rows, the quad at column 1, row 0 has e = 4 and gives 4, 8, 5 and 9, 5, 8.
      for (int32_t v : {e, e + rows + 1, e + 1, e + rows + 2, e + 1, e + rows + 1}) tvObj_MeshSetIndex(mesh, slot++, v);
    }
  tvObj_MeshSetRange(mesh, 0, indices);
}

void BuildRingSector(int32_t mesh, int32_t columns, int32_t rows, float r0, float r1, float sweep, uint32_t colour0,
                     uint32_t colour1) {
  HandlerScope scope(kBuildRingSectorId);
  r0 = Finite(r0), r1 = Finite(r1), sweep = Finite(sweep);
  BuildQuadGridIndices(mesh, columns, rows);
  // GridFits has to be tested again: with -1 columns the expected vertex count is 0, which an
  // emptied mesh would match.
  if (!GridFits(columns, rows) || !MeshHoldsGrid(mesh, columns, rows)) return;
  for (int32_t c = 0; c <= columns; ++c) {
    const Vec3 d = Direction(-sweep / static_cast<float>(columns) * static_cast<float>(c));
    for (int32_t r = 0; r <= rows; ++r) {
      // Row 0 has v = 1 at r0 and the last row v = 0 at r1.
      const float t = static_cast<float>(r) / static_cast<float>(rows);
      const float radius = r0 + (r1 - r0) * t;
      tvObj_MeshSetVertex(mesh, c * (rows + 1) + r, static_cast<float>(c) / static_cast<float>(columns), 1.0f - t,
                          d.x * radius, d.y * radius, 0.0f, BlendColour(colour0, colour1, t));
    }
  }
  tvObj_MeshCommit(mesh);
}

void BuildDashedArcMesh(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1,
                        uint32_t colour0, uint32_t colour1) {
  DashedArc(kBuildDashedArcMeshId, ArcRows::kBand, mesh, start, length, step, rows, r0, r1, colour0, colour1);
}

void BuildDashedArcMeshAlt(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1,
                           uint32_t colour0, uint32_t colour1) {
  DashedArc(kBuildDashedArcMeshAltId, ArcRows::kHardEdge, mesh, start, length, step, rows, r0, r1, colour0, colour1);
}

void BuildDashedArcMeshEx(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1,
                          float z0, float z1, uint32_t colour0, uint32_t colour1, float textureAngle) {
  HandlerScope scope(kBuildDashedArcMeshExId);
  start = Finite(start), length = Finite(length), step = Finite(step), r0 = Finite(r0), r1 = Finite(r1);
  z0 = Finite(z0), z1 = Finite(z1), textureAngle = Finite(textureAngle);
  const float params[8] = {start, length, step, std::bit_cast<float>(rows), r0, r1, z0, z1};
  // On a hit, new radii, heights, colours or texture angle are not applied; they take effect at
  // the next rebuild.
  if (ArcCacheHit(kBuildDashedArcMeshExId, mesh, params, 4)) return;
  const ArcColumns p = PartitionArc(start, length, step, rows);
  if (!StartArc(mesh, p, rows)) return;
  for (int32_t c = 0; c <= p.count; ++c) {
    const Vec3 d = Direction(p.Angle(c));
    // The fade follows the column number, not the angle, so a short head or tail column advances
    // it as much as a full one.
    const float fade = tvObj_EvalAnim(kArcFadeCurve, static_cast<float>(c) / static_cast<float>(p.count));
    for (int32_t k = 0; k <= rows; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(rows);
      const float radius = r0 + (r1 - r0) * f;
      float u, v;
      TexturePoint(&u, &v, d, f, textureAngle);
      uint32_t colour = BlendColour(colour0, colour1, f);
      // Fades the blended alpha, so transparency in the two colours is kept and scaled.
      colour = tvCalc_ColourSetAlpha(colour, static_cast<float>(tvCalc_ColourAlpha(colour)) * fade);
      tvObj_MeshSetVertex(mesh, c * (rows + 1) + k, u, v, d.x * radius, d.y * radius, z0 + (z1 - z0) * f, colour);
    }
  }
  tvObj_MeshCommit(mesh);
}

void BuildGroundArc(int32_t mesh, float start, float length, float step, int32_t rows, float r0, float r1, float lift,
                    uint32_t colour0, uint32_t colour1, float textureAngle) {
  HandlerScope scope(kBuildGroundArcId);
  start = Finite(start), length = Finite(length), step = Finite(step), r0 = Finite(r0), r1 = Finite(r1);
  lift = Finite(lift), textureAngle = Finite(textureAngle);
  // The entry holds eight words: colour1 and the texture angle alone do not rebuild.
  const float params[8] = {start, length, step, std::bit_cast<float>(rows), r0, r1, lift, std::bit_cast<float>(colour0)};
  if (ArcCacheHit(kBuildGroundArcId, mesh, params, 8)) return;
  const ArcColumns p = PartitionArc(start, length, step, rows);
  if (!StartArc(mesh, p, rows)) return;
  Vec3 origin;
  // The position is read just when the arc is rebuilt and is not part of the cache key, so moving
  // the mesh alone does not drape it again.
  GetObjectWorldPosition(&origin, mesh);
  for (int32_t c = 0; c <= p.count; ++c) {
    const Vec3 d = Direction(p.Angle(c));
    for (int32_t k = 0; k <= rows; ++k) {
      const float f = static_cast<float>(k) / static_cast<float>(rows);
      const float radius = r0 + (r1 - r0) * f;
      const float ox = d.x * radius, oy = d.y * radius, oz = d.z * radius;
      float ground[3];
      // The ground is sampled at the origin plus the unrotated, unscaled offset, so the heights
      // suit a mesh object without rotation or scale of its own.
      DropPointToGround(ground, origin.x + ox, origin.y + oy, origin.z + oz, 0.0f);
      float u, v;
      TexturePoint(&u, &v, d, f, textureAngle);
      // Subtracting origin.z turns the world height into one relative to the mesh. The inner row
      // lies at ground height and the outer row at ground height plus lift.
      tvObj_MeshSetVertex(mesh, c * (rows + 1) + k, u, v, ox, oy, ground[2] - origin.z + f * lift,
                          tvCalc_ColourLerp(f, colour0, colour1));
    }
  }
  tvObj_MeshCommit(mesh);
}

void BuildColourCodedArc(int32_t mesh, int32_t columns, int32_t rows, float r0, float r1, float sweep) {
  HandlerScope scope(kBuildColourCodedArcId);
  // A zero count leaves the mesh as it was, whereas a negative or too large one empties it below.
  if (columns == 0 || rows == 0) return;
  r0 = Finite(r0), r1 = Finite(r1), sweep = Finite(sweep);
  BuildQuadGridIndices(mesh, columns, rows);
  if (!GridFits(columns, rows) || !MeshHoldsGrid(mesh, columns, rows)) return;
  const float circumference = r1 * 2.0f * std::numbers::pi_v<float>;
  const float arc = circumference * sweep / 360.0f;
  // Distances run along the outer edge. A cap is a quarter of the band's width long, and low and
  // high stop at the middle of the arc so that the caps of a short arc cannot overlap.
  const float cap = (r1 - r0) * 0.25f, half = arc * 0.5f;
  const float low = std::min(cap, half), high = std::max(half, arc - cap);
  constexpr uint32_t kWhite = 0xFFFFFFFFu, kGreen = 0xFF00FF00u, kYellow = 0xFFFFFF00u, kRed = 0xFFFF003Cu;
  for (int32_t c = 0; c <= columns; ++c) {
    const float phi = -sweep / static_cast<float>(columns) * static_cast<float>(c);
    const Vec3 d = Direction(phi);
    const float x = circumference * std::fabs(phi) / 360.0f;
    float along;
    // Each cap takes a quarter of the texture and the middle stretches over the rest. For r0 60,
    // r1 100, sweep 90 the arc is about 157 long and a cap 10: x = 5 gives 0.125 and the midpoint
    // gives 0.5. When low equals high, one of the first two branches applies, so the last never
    // divides by zero.
    if (x <= low)
      along = cap != 0.0f ? x / cap * 0.25f : 0.0f;
    else if (x >= high)
      along = cap != 0.0f ? 0.75f + 0.25f * (x - (arc - cap)) / cap : 0.75f;
    else
      along = 0.25f + 0.5f * (x - low) / (high - low);
    // Degrees from the middle of the arc; the colour depends on these, not on the share of the
    // sweep. A 60 degree sweep ends at 30 degrees, still about a third short of full red, which is
    // reached at 40.
    const float u = phi + sweep / 2.0f;
    const float q = std::fabs(u) / 40.0f;
    uint32_t c0 = kYellow, c1 = kRed;
    float w = (q - 0.3f) / 0.7f;
    // White covers less than 1 degree either side of the middle. Colours are set per column, so it
    // appears when a column falls there, as with an even column count; 9 columns over 90 degrees
    // come no nearer than 5.
    if (q < 0.025f) {
      c0 = c1 = kWhite;
      w = q / 0.1f;
    } else if (q < 0.3f) {
      c0 = kGreen, c1 = kYellow;
      // Negative from 1 to 2 degrees, where the clamp holds pure green; 7 degrees gives 0.5 and 12
      // reaches yellow, where the next blend starts.
      w = (q - 0.05f) * 4.0f;
    }
    w = std::clamp(w, 0.0f, 1.0f);
    const uint32_t colour = BlendColour(c0, c1, w);
    for (int32_t r = 0; r <= rows; ++r) {
      const float radius = r0 + (r1 - r0) * static_cast<float>(r) / static_cast<float>(rows);
      tvObj_MeshSetVertex(mesh, c * (rows + 1) + r, u, along, d.x * radius, d.y * radius, 0.0f, colour);
    }
  }
  tvObj_MeshCommit(mesh);
}

// Works from the vertex positions already in the mesh, whatever shape they form. A rebuild writes
// the builder's own coordinates again, so this must then be repeated.
void SetPlanarTexCoords(int32_t mesh, float ou, float ov, float scale) {
  HandlerScope scope(kSetPlanarTexCoordsId);
  GuiObject* o = tvGui_Object(mesh);
  if (!o || o->type != kObjMesh) {
    tvObj_MeshCommit(mesh);  // reports the wrong object
    return;
  }
  ou = Finite(ou), ov = Finite(ov), scale = Finite(scale);
  const int32_t count = tvObj_MeshBuffer(o)->vertexCount;
  for (int32_t i = 0; i < count; ++i) {
    MeshVertexWords w;
    tvObj_MeshGetVertex(&w, mesh, i);
    tvObj_MeshSetU(mesh, i, ou + w.x * scale + 0.5f);
    tvObj_MeshSetV(mesh, i, ov + w.y * scale + 0.5f);
  }
  tvObj_MeshCommit(mesh);
}

void BuildWaveRing(int32_t mesh, float radius, float height, float amplitude, float time, int32_t rebuildIndices) {
  HandlerScope scope(kBuildWaveRingId);
  constexpr int32_t kColumns = 100, kRows = 3;
  radius = Finite(radius), height = Finite(height), amplitude = Finite(amplitude), time = Finite(time);
  // A zero radius empties the mesh, so the next visible ring needs rebuildIndices set again.
  if (radius == 0.0f) {
    BuildQuadGridIndices(mesh, 0, 0);
    return;
  }
  if (rebuildIndices) BuildQuadGridIndices(mesh, kColumns, kRows);
  if (!MeshHoldsGrid(mesh, kColumns, kRows)) {
    tvLog_Printf("BuildWaveRing: mesh %d is not sized for the ring", mesh);
    return;
  }
  constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
  // Rounded to a whole number so that a repeating texture meets itself at the seam: radius 300
  // gives 3 repeats. Below a radius of about 60 it is 0 and u stays constant.
  const float repeats = std::floor(radius * kTwoPi / 750.0f + 0.5f);
  // Slides v from 1 towards 0 over 30 units of time; the jump back is one whole texture repeat.
  const float h = 1.0f - (time / 30.0f - std::floor(time / 30.0f));
  // Alpha, the top byte, is 0 in the first and last rows, so the ring fades out at both edges.
  constexpr uint32_t kColours[4] = {0x0000FF00u, 0x6000FF00u, 0x4080FF00u, 0x00FF00FFu};
  const float rowV[4] = {0.0f, 0.05f, 0.1f, 0.2f}, rowZ[4] = {0.0f, 0.1f, 0.2f, 1.0f};
  for (int32_t l = 0; l <= kColumns; ++l) {
    const float fl = static_cast<float>(l);
    const Vec3 d = Direction(fl * 3.6f);
    // Over 100 columns the two waves make 10 and 20 whole turns, so the last column meets the
    // first without a gap. The radius can swing by up to twice the amplitude either way.
    const float r = radius + amplitude * (std::sin(kTwoPi * (time * 0.0625f + fl * 0.1f)) +
                                          std::sin(kTwoPi * (time / 28.0f + fl * 0.2f)));
    for (int32_t k = 0; k <= kRows; ++k)
      tvObj_MeshSetVertex(mesh, l * (kRows + 1) + k, fl / kColumns * repeats, h + rowV[k], d.x * r, d.y * r,
                          rowZ[k] * height, kColours[k]);
  }
  tvObj_MeshCommit(mesh);
}

const HandlerDecl* MeshBuild_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kMeshBuildDecls));
  return kMeshBuildDecls;
}

// While filling, the start stays at 180; while emptying, the end stays at 540 and the start moves
// towards it. q = 0.5 covers 180 to 360 and q = 1.5 covers 360 to 540. At 0 and 2 the length is 0,
// which leaves an empty mesh.
void BuildCountdownRing(int32_t mesh, float q) {
  const float start = q < 1.0f ? 180.0f : 180.0f + (q - 1.0f) * 360.0f;
  const float sweep = q < 1.0f ? q * 360.0f : (2.0f - q) * 360.0f;
  BuildDashedArcMesh(mesh, start, sweep, 11.25f, 1, 0.0f, 16.0f, 0xA0FFFFFFu, 0xA0FFFFFFu);
}
