/*
 * Builds, culls and draws grass tufts on a square lattice that follows the view, together with the
 * cup tuft and the scattered models. The view pass runs the update for the terrain's own view;
 * culling and window moves happen only when the camera changed or a refresh is forced, while
 * drawing runs on each update from the stored results. Lattice positions wrap into a fixed square
 * of slots, so a moving window rebuilds just the cells that enter it. A camera stamp tells which
 * cull results are current. Draws are queued and sent, sorted, at the end of the update, and the
 * cells must have been allocated first.
 */
#include "engine/frame.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/objrecord.h"
#include "render/draw.h"
#include "render/mdldraw.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlservice.h"
#include "render/rstate.h"
#include "render/snow.h"
#include "render/terrain.h"
#include "render/tex.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The near-grass lattice around the point the camera looks at, the cup grass and the
// per-frame terrain update.

namespace {

// Grass is full up to the near distance and gone at the far one. Both are compared with the
// distance times g_factor, so they stretch when the view narrows.
constexpr float kGrassNear = 3.0f, kGrassFar = 11.0f, kGrassJitter = 0.15f, kGrassPower = 0.75f;
constexpr int32_t kGrassBlock = 50;

GrassCell* g_cells = nullptr;
int32_t g_ringSize = kRingSize;  // fixed while the cells exist
struct GrassRowRange {
  int32_t first, last;
};
// For each slot row, the span of slot columns that may hold visible cells, last included. A span
// with first above last is empty.
GrassRowRange* g_rows = nullptr;
GrassCell g_extra[64];
float g_extraPoint[2], g_extraValue;
int32_t g_ringColumn = 0, g_ringRow = 0;  // lattice origin of the window
// The centre is clamped to 30000 either way before use, so this value can't match a real one and
// forces the first window to be built.
int32_t g_ringCentreColumn = -1234567, g_ringCentreRow = -1234567;
float g_ringFov = -1.0f;
// Half-angle tangent of the view relative to that of 45 degrees, where it is 1. At 20 degrees it
// is about 0.43, so a tuft 10 units away fades as if it were 4.3 away.
float g_factor = 1.0f;
int32_t g_buildCount = 0;

// The saved camera: three rotation rows, the position, the field of view.
struct GrassCamera {
  float rows[9];
  float position[3];
  float fov;
  // Goes up by one at each camera change. A cell carrying the same number has been culled for this
  // camera.
  uint32_t stamp;
  int32_t forced;
};
GrassCamera g_camera;

struct CupGrass {
  float matrix[16];
  float colour[3];
} g_cup;

// Filled by tvGrass_DrawNode and emptied by the flush, which keeps the storage for the next frame.
std::vector<GrassDraw> g_draws;
int32_t g_lastDraws = 0;

// Wraps a lattice position into the square of slots, negative ones too. With a side of 100, column
// -3 and row 205 go to column 97 and row 5, slot 597. The sums are 64-bit so the added multiple
// can't overflow.
int32_t GrSlot(int32_t a, int32_t b) {
  const int64_t r = g_ringSize;
  return static_cast<int32_t>(((a + 1000 * r) % r + r) % r + r * (((b + 1000 * r) % r + r) % r));
}

float GrFrac(float v) { return v - std::floor(v); }

// Bytes of 0xFF turn the saved floats into NaN, which compares equal to nothing, so the next
// update sees a changed camera. The stamp lies outside the filled range and keeps counting.
void GrInvalidateCamera() {
  memset(&g_camera, 0xFF, sizeof g_camera.rows + sizeof g_camera.position + sizeof g_camera.fov);
  g_camera.forced = 1;
}

// Camera rows of the terrain view: right, up, forward and the position.
void GrCameraOf(int32_t view, float rows[9], float position[3], float* fov) {
  const ViewRecord& v = tvViews[view];
  // The matrix has four floats per row; this takes the first three of each of the first three
  // rows.
  for (int32_t k = 0; k < 9; ++k) rows[k] = v.cameraMatrix[(k / 3) * 4 + k % 3];
  for (int32_t k = 0; k < 3; ++k) position[k] = v.cameraMatrix[12 + k];
  // A zero extent falls back to the tangent of half of 45 degrees.
  const float hy = v.effExtentY != 0.0f ? std::fabs(v.effExtentY) : 0.41421318f;
  *fov = 2.0f * std::atan(hy) * 180.0f / 3.14159f;
}

}  // namespace

// ---- cells ----

bool tvGrass_AllocCells() {
  // The side is read from the settings only here, because the slot of a position depends on it.
  // Changing it under live cells would send lookups to the wrong slots.
  if (g_cells) return true;
  g_ringSize = std::clamp(tvTerrainSettings.ringSize, 1, kRingSize);
  const int32_t n = g_ringSize;
  MemPool* pool = tvTerrain_Pool();
  if (pool) {
    g_cells = static_cast<GrassCell*>(tvMem_Alloc(pool, sizeof(GrassCell) * n * n));
    g_rows = static_cast<GrassRowRange*>(tvMem_Alloc(pool, sizeof(GrassRowRange) * n));
  }
  if (!g_cells || !g_rows) {
    tvLog_Printf("TER no room for the near-grass cells: grass stays off");
    tvMem_Free(g_cells);
    tvMem_Free(g_rows);
    g_cells = nullptr, g_rows = nullptr;
    return false;
  }
  // Every slot holds a lattice position no window asks for until it is built.
  for (int32_t i = 0; i < n * n; ++i) g_cells[i].a = g_cells[i].b = INT16_MIN;
  for (int32_t i = 0; i < n; ++i) g_rows[i] = {0, n};
  tvTerrain.nearGrassOn = 1;
  // With no known centre the first window counts as fresh, so each of its positions is checked and
  // built.
  g_ringCentreColumn = g_ringCentreRow = -1234567;
  g_ringFov = -1.0f;
  GrInvalidateCamera();
  return true;
}

void tvGrass_FreeCells() {
  // The cells live in the terrain pool, which goes with the terrain.
  g_cells = nullptr;
  g_buildCount = 0;
  g_rows = nullptr;
  memset(g_extra, 0, sizeof g_extra);
  g_ringCentreColumn = g_ringCentreRow = -1234567;
  g_ringFov = -1.0f;
  GrInvalidateCamera();
}

// Gives the slot for a position, which may still hold another position that wraps to the same
// place. Compare the cell's a and b, or call tvGrass_TouchCell first.
GrassCell* tvGrass_Cell(int32_t a, int32_t b) { return g_cells ? &g_cells[GrSlot(a, b)] : nullptr; }
GrassCell* tvGrass_ExtraCell(int32_t i) { return i >= 0 && i < 64 ? &g_extra[i] : nullptr; }
int32_t tvGrass_TakeBuildCount() {
  const int32_t n = g_buildCount;
  g_buildCount = 0;
  return n;
}
float tvGrass_Factor() { return g_factor; }
uint32_t tvGrass_CameraStamp() { return g_camera.stamp; }
int32_t tvGrass_RingColumn() { return g_ringColumn; }
int32_t tvGrass_RingRow() { return g_ringRow; }
int32_t tvGrass_RingSize() { return g_ringSize; }

// Fills a cell from scratch. Clearing it also zeroes its stamp and visible mark, so old cull
// results don't pass to the new position.
void tvGrass_BuildCell(GrassCell* cell, int32_t a, int32_t b) {
  ++g_buildCount;
  memset(cell, 0, sizeof *cell);
  cell->a = static_cast<int16_t>(a), cell->b = static_cast<int16_t>(b);
  const TerrainRecord& t = tvTerrain;
  // Shifts the lattice so the hole falls midway between cells. For a hole at 1.23 the fraction
  // adds 0.03, and columns 12 and 13 land at 1.18 and 1.28.
  const float x = 0.1f * GrFrac(t.holeX / 0.1f) + 0.1f * static_cast<float>(a) - 0.05f;
  const float y = 0.1f * GrFrac(t.holeY / 0.1f) + 0.1f * static_cast<float>(b) - 0.05f;
  for (int32_t k = 0; k < 16; ++k) cell->matrix[k] = (k % 5 == 0) ? 1.0f : 0.0f;
  cell->matrix[12] = x, cell->matrix[13] = y;
  // With the hole midway, the cells 0.05 and 0.15 away on each axis fall inside, a 4 x 4 patch.
  // They keep kind 0 and no colour.
  if (std::fabs(x - t.holeX) < 0.175f && std::fabs(y - t.holeY) < 0.175f) return;  // the cup's own
  cell->hash = tvTerrain_Hash(a, b, 1);
  const uint32_t colour = tvTerrain_ColourAt(x, y);
  // Scales a channel to 0..3 rather than 0..1: 85 gives 1 and 255 gives 3.
  cell->colour[0] = static_cast<float>(colour >> 16 & 0xFF) * 3.0f / 255.0f;
  cell->colour[1] = static_cast<float>(colour >> 8 & 0xFF) * 3.0f / 255.0f;
  cell->colour[2] = static_cast<float>(colour & 0xFF) * 3.0f / 255.0f;
  cell->alphaF = 1.0f;
  const GroundSample s = tvTerrain_GroundAt(x, y, a, b);
  // Without ground the cell keeps kind 0 and height 0.
  if (!s.hit) return;
  const int32_t kind = s.surface & 0xFF;
  cell->kind = static_cast<uint8_t>(kind);
  static constexpr float kOffset[18] = {0.1f, -0.37f, 0.1f, -0.25f, 0.1f, 0.1f, -0.25f, -0.25f, -0.37f,
                                        0.1f, 0.1f,   0.1f, 0.1f,   0.1f, 0,    0,      0,      0};
  static constexpr float kScale[18] = {1.5f, 1.62f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.62f,
                                       1.5f, 1.5f,  1.5f, 1.5f, 1.5f, 0,    0,    0,    0};
  // Kind 2 with a value of 0.5 gives 0.5 x 1.5 - 0.1 = 0.65, so 165 before the hash is added. A
  // zero value or a kind past the tables gives 0.
  const float l = (s.value != 0.0f && kind < 18) ? s.value * kScale[kind] - kOffset[kind] : 0.0f;
  int32_t d = static_cast<int32_t>(l * 255.0f);
  // The hash roughens only cells that already dissolve; a zero stays zero. A final 255 keeps
  // GrDrawCell from drawing the tuft.
  if (d != 0) d += static_cast<int32_t>(cell->hash * 64.0f);
  cell->dissolve = static_cast<uint8_t>(d <= 0 ? 0 : std::min(d, 255));
  const int32_t variants = tvTerrain_VariantCount(kind);
  // With 3 variants a hash of 0.7 picks variant 2. The clamp also covers a kind with no variants.
  cell->variant = static_cast<uint8_t>(std::clamp(
      static_cast<int32_t>(std::floor(tvTerrain_Hash(a, b, 2) * static_cast<float>(variants))), 0, 3));
  float up[3] = {s.nx, s.ny, s.nz};
  float l2 = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
  // A zero or NaN normal is replaced by straight up, which keeps the division below valid.
  if (!(l2 > 0.0f)) up[0] = up[1] = 0.0f, up[2] = 1.0f, l2 = 1.0f;
  for (float& v : up) v /= l2;
  float right[3] = {0.0f, up[2], -up[1]};  // up x (1, 0, 0)
  float rl = std::sqrt(right[1] * right[1] + right[2] * right[2]);
  if (!(rl > 0.0f)) right[0] = 1.0f, right[1] = right[2] = 0.0f, rl = 1.0f;
  for (float& v : right) v /= rl;
  float fwd[3] = {right[1] * up[2] - right[2] * up[1], right[2] * up[0] - right[0] * up[2],
                  right[0] * up[1] - right[1] * up[0]};
  // Turns the two side axes about the normal by a hashed angle, so neighbouring tufts differ while
  // the same position gets the same turn at each rebuild.
  if (tvTerrainSettings.halfDensity == 0.0f) {
    const float turn = tvTerrain_Hash(a, b, 3) * 2.0f * 3.14159f, c = std::cos(turn), sn = std::sin(turn);
    float r2[3], f2[3];
    for (int32_t k = 0; k < 3; ++k) r2[k] = c * right[k] + sn * fwd[k], f2[k] = c * fwd[k] - sn * right[k];
    memcpy(right, r2, sizeof right);
    memcpy(fwd, f2, sizeof fwd);
  }
  const float axis = tvTerrainSettings.debugCone != 0.0f ? 0.5f : 1.0f;
  for (int32_t k = 0; k < 3; ++k) {
    cell->matrix[k] = right[k] * axis;
    cell->matrix[4 + k] = fwd[k] * axis;
    cell->matrix[8 + k] = up[k] * axis;
  }
  cell->matrix[14] = s.z;
}

// Rebuilds only when the slot holds another position, so touching a cell that is already right
// costs one comparison.
void tvGrass_TouchCell(int32_t a, int32_t b) {
  GrassCell* c = tvGrass_Cell(a, b);
  if (c && (c->a != a || c->b != b)) tvGrass_BuildCell(c, a, b);
}

// Full up to the near distance, then a power curve down to 0. At 7, halfway, the drop is 0.5 to
// the power 0.75, about 0.595, which leaves 103.
int32_t tvGrass_Fade(float d) {
  if (d <= kGrassNear) return 255;
  const float f = 255.0f - std::pow((d - kGrassNear) / (kGrassFar - kGrassNear), kGrassPower) * 255.0f;
  return std::clamp(static_cast<int32_t>(f), 0, 255);
}

// The hash moves both ends of the fade, so tufts at one distance don't vanish together: a hash of
// 1 fades from 3.45 to 12.65. The fade field uses the plain curve. The cell's distance must be
// current, so GrCullCell has to accept it first.
int32_t tvGrass_CellAlpha(GrassCell* cell) {
  const float d = cell->distance * g_factor;
  const float j = 1.0f + cell->hash * kGrassJitter;
  int32_t alpha = 255;
  if (tvTerrainSettings.debugCone == 0.0f && d > kGrassNear * j) {
    const float ratio = std::min((d - kGrassNear * j) / (kGrassFar * j - kGrassNear * j), 1.0f);
    alpha = static_cast<int32_t>(255.0f - std::pow(ratio, kGrassPower) * 255.0f);
    if (alpha < 1) alpha = 0;
  }
  cell->alpha = static_cast<uint8_t>(alpha);
  cell->fade = static_cast<uint8_t>(tvGrass_Fade(d));
  return alpha;
}

void tvGrass_SetFocusCells(float x, float y, float value) {
  if (!tvTerrain.nearGrassOn || !g_cells) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  g_extraPoint[0] = x, g_extraPoint[1] = y, g_extraValue = value;
  // Clamped before the cast so that a far point still gives an integer that fits the cell's 16-bit
  // position.
  const int32_t c0 = static_cast<int32_t>(std::clamp(x / 0.1f, -3.0e4f, 3.0e4f));
  const int32_t r0 = static_cast<int32_t>(std::clamp(y / 0.1f, -3.0e4f, 3.0e4f));
  for (int32_t i = 0; i < 8; ++i)
    for (int32_t j = -4; j < 4; ++j) {
      GrassCell& c = g_extra[i * 8 + (j + 4)];
      tvGrass_BuildCell(&c, c0 + i - 4, r0 + j);
      const float dx = x - 0.1f * static_cast<float>(c0 + i - 4), dy = y - 0.1f * static_cast<float>(r0 + j);
      const float m = std::sqrt(dx * dx + dy * dy) / 0.1f;
      // Full within two cells of the point, then 128 less per cell: 3 cells away gives 127 and 4
      // gives 0.
      c.alpha = static_cast<uint8_t>(m <= 2.0f ? 255 : std::max(0, static_cast<int32_t>(255.0f - (m - 2.0f) * 128.0f)));
      c.fade = 255;
    }
  // Makes the next update take a new stamp and measure these cells even if the camera stands
  // still.
  g_camera.forced = 1;
}

void tvGrass_SetFocusCellsCmd(float x, float y, float value) { tvGrass_SetFocusCells(x, y, value); }

// ---- drawing ----

void tvGrass_DrawNode(int32_t layer, const TerrainModelPart* part, int32_t node, const float* matrix, float r, float g,
                      float b, float alpha, int32_t dissolve, int32_t fade, int32_t flags) {
  (void)layer;
  (void)node;
  // Only queues the draw. Matrix and colours are copied, so the caller's storage may change before
  // the flush. Nothing is queued for a mesh that isn't loaded or lacks the wanted group.
  if (!part || part->mesh < 0 || !matrix) return;
  const MeshFile* mesh = tvMdl_LoadedMesh(part->mesh);
  if (!mesh) return;
  const uint32_t groups = mesh->block[mdlfmt::kMeshGroupCount];
  int32_t group = 0;
  // Half density uses the second mesh group for callers that pass flag 16, and the first when
  // there is no second.
  if (tvTerrainSettings.halfDensity != 0.0f && (flags & 16) && groups > 1) group = 1;
  if (static_cast<uint32_t>(group) >= groups) return;
  if (tvTerrainSettings.shading1 != 0.0f) flags |= 8;
  if (tvTerrainSettings.shading2 != 0.0f) flags |= 2;
  GrassDraw d{};
  d.mesh = part->mesh;
  d.group = group;
  d.alpha = alpha;
  d.flags = flags;
  d.parameter = part->record[10] << 8 | part->record[12] << 16 | (alpha < 1.0f ? 0x1000000 : 0x3000000);
  memcpy(d.matrix.m, matrix, sizeof d.matrix.m);
  d.colour[0] = r, d.colour[1] = g, d.colour[2] = b;
  d.dissolve = static_cast<uint8_t>(dissolve);
  d.fade = static_cast<uint8_t>(fade);
  g_draws.push_back(d);
}

int32_t tvGrass_LastDrawCount() { return g_lastDraws; }

int32_t tvTerrain_ScatterFade(float d) {
  // Written this way round so that a NaN distance also gives 0. Between 60 and 100 the value falls
  // evenly: 80 gives 127.
  if (!(d <= 100.0f)) return 0;
  return d > 60.0f ? static_cast<int32_t>(255.0f * (1.0f - (d - 60.0f) / 40.0f)) : 255;
}

namespace {

// The flush's order and its far-to-near keys, kept between frames: the draws are sorted by
// index with each distance worked out once, not moved whole with it worked out per compare.
std::vector<uint32_t> g_drawOrder;
// Two four-byte fields with no padding between them, which lets GrSameKeys compare whole arrays as
// bytes.
struct GrassSortKey {
  float distance;
  uint32_t index;
};
std::vector<GrassSortKey> g_drawKeys;
// The last sort's keys as they came and as it left them: a still camera over still grass
// gives the same keys, whose order is then the one sorted before.
std::vector<GrassSortKey> g_sortedFrom, g_sorted;

bool GrSameKeys(const std::vector<GrassSortKey>& a, const std::vector<GrassSortKey>& b) {
  return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

void GrFlushDraws() {
  // Opaque tufts first; the fading ones after them, far to near (both stable).
  const float* cam = tvRenderState.camera;
  const uint32_t n = static_cast<uint32_t>(g_draws.size());
  g_drawOrder.clear();
  for (uint32_t i = 0; i < n; ++i)
    if (g_draws[i].alpha >= 1.0f) g_drawOrder.push_back(i);
  const size_t rest = g_drawOrder.size();
  for (uint32_t i = 0; i < n; ++i)
    if (!(g_draws[i].alpha >= 1.0f)) g_drawOrder.push_back(i);
  // A NaN alpha passes neither test. Such draws at the head of the second group are stepped over,
  // and sorting starts at the first one that really fades.
  size_t firstBlended = rest;
  while (firstBlended < g_drawOrder.size() && !(g_draws[g_drawOrder[firstBlended]].alpha < 1.0f)) ++firstBlended;
  g_drawKeys.clear();
  bool ordered = true;  // no NaN distance: far-to-near with ties in queue order is a total order
  for (size_t k = firstBlended; k < g_drawOrder.size(); ++k) {
    const GrassDraw& d = g_draws[g_drawOrder[k]];
    const float dx = d.matrix.m[12] - cam[12], dy = d.matrix.m[13] - cam[13], dz = d.matrix.m[14] - cam[14];
    // The squared distance sorts the same way as the distance and needs no root.
    const float distance = dx * dx + dy * dy + dz * dz;
    ordered &= !std::isnan(distance);
    g_drawKeys.push_back({distance, g_drawOrder[k]});
  }
  // The two saved lists are written as a pair, so equal input keys mean g_sorted already holds
  // their order. Lists with a NaN distance are not saved.
  if (GrSameKeys(g_drawKeys, g_sortedFrom)) {
    g_drawKeys = g_sorted;
  } else if (ordered) {
    g_sortedFrom = g_drawKeys;
    // The stable sort's order: ties keep their queue order, which the indices rise with.
    std::sort(g_drawKeys.begin(), g_drawKeys.end(), [](const GrassSortKey& a, const GrassSortKey& b) {
      return a.distance > b.distance || (a.distance == b.distance && a.index < b.index);
    });
    g_sorted = g_drawKeys;
  } else {
    std::stable_sort(g_drawKeys.begin(), g_drawKeys.end(),
                     [](const GrassSortKey& a, const GrassSortKey& b) { return a.distance > b.distance; });
  }
  // Only the sorted tail is written back; the opaque draws before it keep their queue order.
  for (size_t k = 0; k < g_drawKeys.size(); ++k) g_drawOrder[firstBlended + k] = g_drawKeys[k].index;
  for (const uint32_t i : g_drawOrder) {
    const GrassDraw& d = g_draws[i];
    const MeshFile* mesh = tvMdl_LoadedMesh(d.mesh);
    // The queue holds a mesh number, not a pointer, so the mesh is looked up again and skipped if
    // it is no longer loaded.
    if (!mesh) continue;
    const uint8_t* b = mesh->block;
    const uint8_t* group = b + tvMdl_U32(b, mdlfmt::kMeshGroupRef) + static_cast<uint32_t>(d.group) * mdlfmt::kGroupBytes;
    ModelPartDraw part{};
    part.material = group + mdlfmt::kGroupTextureUnits;
    part.key = tvModel_PassKey(part.material, d.alpha < 1.0f ? 1 : 0);
    part.mesh = mesh;
    part.group = static_cast<uint32_t>(d.group);
    part.object = -1;
    part.node = -1;
    part.placed = d.matrix;
    tvModel_DrawPart(&part);
  }
  g_lastDraws = static_cast<int32_t>(g_draws.size());
  g_draws.clear();
}

const TerrainModelPart* GrPartOf(int32_t kind, int32_t variant) {
  const TerrainModelPart* p = tvTerrain_Part(kind, variant);
  return p && p->drawnNode >= 0 ? p : nullptr;
}

// Returns 0 for a cell to draw, 8 for too far, 7 for behind the camera, otherwise the frustum
// test's own result. The answer is kept under the camera stamp, so corners shared by the block
// search and the range loop are tested once. Extra cells are always accepted and only get their
// distance.
int32_t GrCullCell(GrassCell* cell, bool extra, const float cam[3], const float fwd[3]) {
  if (cell->stamp == g_camera.stamp) return cell->cull;
  cell->stamp = g_camera.stamp;
  const float v[3] = {cell->matrix[12] - cam[0], cell->matrix[13] - cam[1], cell->matrix[14] - cam[2]};
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (extra) {
    cell->distance = len;
    cell->cull = 0;
    return 0;
  }
  // The limit is 12.65, where a fade with hash 1 ends. With a factor of 0.5 it reaches cells up to
  // 25.3 units away.
  if ((g_factor * len) * (g_factor * len) > (1.15f * kGrassFar) * (1.15f * kGrassFar)) {
    cell->cull = 8;
  } else if (v[0] * fwd[0] + v[1] * fwd[1] + v[2] * fwd[2] < 0.0f) {
    // Rejected here and above, a cell keeps its old distance; its alpha is not worked out either,
    // since callers stop at a nonzero result.
    cell->cull = 7;
  } else {
    cell->cull = static_cast<uint8_t>(tvModel_PointInFrustum(cell->matrix[12], cell->matrix[13], cell->matrix[14], 0.2f));
    cell->distance = len;
  }
  return cell->cull;
}

// Takes window positions, ends excluded, but records slot rows and columns, because drawing walks
// the slots directly.
void GrCullRange(int32_t c0, int32_t r0, int32_t c1, int32_t r1, const float cam[3], const float fwd[3]) {
  for (int32_t r = r0; r < r1; ++r)
    for (int32_t c = c0; c < c1; ++c) {
      GrassCell* cell = tvGrass_Cell(g_ringColumn + c, g_ringRow + r);
      if (GrCullCell(cell, false, cam, fwd) != 0) continue;
      cell->visible = 1;
      const int32_t row = GrSlot(0, g_ringRow + r) / g_ringSize;
      const int32_t col = GrSlot(g_ringColumn + c, 0);
      // A window that wraps puts visible cells at both ends of a slot row, so the span may also
      // cover hidden ones. The draw loop therefore tests each cell again.
      g_rows[row].first = std::min(g_rows[row].first, col);
      g_rows[row].last = std::max(g_rows[row].last, col);
      tvGrass_CellAlpha(cell);
    }
}

// Tests the four corners and splits the block until they agree or a side is 3 or less. Corners
// rejected for one and the same reason drop the whole block; its inner cells keep an older stamp,
// which is what hides them from the draw loop.
void GrCullBlock(int32_t c0, int32_t r0, int32_t c1, int32_t r1, const float cam[3], const float fwd[3]) {
  if (c1 - c0 <= 3 || r1 - r0 <= 3) {
    GrCullRange(c0, r0, c1, r1, cam, fwd);
    return;
  }
  const int32_t corners[4] = {
      GrCullCell(tvGrass_Cell(g_ringColumn + c0, g_ringRow + r0), false, cam, fwd),
      GrCullCell(tvGrass_Cell(g_ringColumn + c1 - 1, g_ringRow + r0), false, cam, fwd),
      GrCullCell(tvGrass_Cell(g_ringColumn + c0, g_ringRow + r1 - 1), false, cam, fwd),
      GrCullCell(tvGrass_Cell(g_ringColumn + c1 - 1, g_ringRow + r1 - 1), false, cam, fwd)};
  if (corners[0] != 0 && corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) return;
  // All corners visible ends the splitting, but each inner cell is still tested, as it needs its
  // own distance and alpha.
  if (!corners[0] && !corners[1] && !corners[2] && !corners[3]) {
    GrCullRange(c0, r0, c1, r1, cam, fwd);
    return;
  }
  // Ends are excluded, so the quarters share no cell: 50 splits into 0..24 and 25..49.
  const int32_t cm = (c0 + c1) / 2, rm = (r0 + r1) / 2;
  GrCullBlock(c0, r0, cm, rm, cam, fwd);
  GrCullBlock(cm, r0, c1, rm, cam, fwd);
  GrCullBlock(c0, rm, cm, r1, cam, fwd);
  GrCullBlock(cm, rm, c1, r1, cam, fwd);
}

void GrDrawCell(GrassCell* cell, bool extra) {
  const TerrainModelPart* p = GrPartOf(cell->kind, cell->variant);
  if (!p || cell->dissolve == 255) return;
  cell->alphaF = static_cast<float>(cell->alpha) / 255.0f;
  // Kind 5 adds 2 to the base of 17, an extra cell adds 4 and a fade below 255 adds 8, so a fading
  // extra cell of kind 5 gets 31.
  int32_t flags = cell->kind == 5 ? 19 : 17;
  if (extra) flags += 4;
  if (cell->fade != 255) flags += 8;
  tvGrass_DrawNode(tvTerrain.layer, p, p->drawnNode, cell->matrix, cell->colour[0], cell->colour[1], cell->colour[2],
                   cell->alphaF, cell->dissolve, cell->fade, flags);
}

// Stores fade and clip in each instance and the number to draw in its tile, so GrScatterDraw can
// repeat them while the camera stands still. A tile outside the view keeps a count of 0 and its
// instances are not visited.
void GrScatterVisibility(const float cam[3]) {
  ScatterTile* tiles = tvTerrain_ScatterTiles();
  if (!tiles) return;
  for (int32_t i = 0, n = tvTerrain_ScatterTileCount(); i < n; ++i) {
    ScatterTile& t = tiles[i];
    t.visible = 0;
    if (!t.valid || t.count == 0) continue;
    if (tvModel_PointInFrustum(t.centre[0], t.centre[1], t.centre[2], t.diagonal) != 0) continue;
    for (int32_t k = 0; k < t.count; ++k) {
      ScatterInstance& in = t.instances[k];
      const float dx = in.matrix[12] - cam[0], dy = in.matrix[13] - cam[1], dz = in.matrix[14] - cam[2];
      const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      in.fade = static_cast<uint8_t>(tvTerrain_ScatterFade(d));
      in.clip = static_cast<uint8_t>(tvModel_PointInFrustum(in.matrix[12], in.matrix[13], in.matrix[14], 0.5f));
      if (in.fade != 0 && in.clip == 0) ++t.visible;
    }
  }
}

void GrScatterDraw() {
  ScatterTile* tiles = tvTerrain_ScatterTiles();
  if (!tiles) return;
  for (int32_t i = 0, n = tvTerrain_ScatterTileCount(); i < n; ++i) {
    const ScatterTile& t = tiles[i];
    if (!t.valid || t.visible == 0 || t.count == 0) continue;
    for (int32_t k = 0; k < t.count; ++k) {
      const ScatterInstance& in = t.instances[k];
      // Tests each instance again, since the tile's count only says that at least one is to be
      // drawn.
      if (!in.kind || !in.fade || in.clip) continue;
      const TerrainModelPart* p = GrPartOf(in.kind, in.variant);
      if (!p) continue;
      tvGrass_DrawNode(tvTerrain.layer, p, p->drawnNode, in.matrix, in.colour[0], in.colour[1], in.colour[2],
                       static_cast<float>(in.fade) / 255.0f, 0, 255, 1);
    }
  }
}

}  // namespace

// The indices refer to the queue as it stood at the last flush, which has since been emptied.
const std::vector<uint32_t>& tvGrass_LastDrawOrder() { return g_drawOrder; }

void tvTerrain_Update() {
  TerrainRecord& t = tvTerrain;
  if (!t.grassSetUp || tvTerrainSettings.detailPause != 0.0f || !t.nearGrassOn || !g_cells || t.mapPending) return;
  if (t.view < 0 || t.view >= kViewCount) return;
  tvTex_RequestRefresh(2);
  tvFrame_RequestRedraw();
  float rows[9], pos[3], fov;
  GrCameraOf(t.view, rows, pos, &fov);
  tvTerrain_UpdateHeightCache(t.focus[0], t.focus[1], t.focus[2]);
  tvTerrain_UpdateScatter(pos[0], pos[1], pos[2]);
  bool changed = false;
  bool same = fov == g_camera.fov && memcmp(rows, g_camera.rows, sizeof rows) == 0;
  // Compared with the last accepted position, not the previous frame's, so slow drift still counts
  // as a change once it adds up to 0.01 on an axis.
  for (int32_t k = 0; k < 3 && same; ++k) same = std::fabs(pos[k] - g_camera.position[k]) < 0.01f;
  if (!same) {
    memcpy(g_camera.rows, rows, sizeof rows);
    memcpy(g_camera.position, pos, sizeof pos);
    g_camera.fov = fov;
    changed = true;
  }
  if (g_camera.forced) g_camera.forced = 0, changed = true;
  const float fwd[3] = {rows[6], rows[7], rows[8]};
  if (changed) {
    // Makes each stored cull result out of date at once, without visiting the cells.
    ++g_camera.stamp;
    for (GrassCell& c : g_extra) c.skip = 0;
    float hit[3] = {0, 0, 0};
    // The window is centred on the ground seen at mid-width, nine tenths of the way along the
    // screen height.
    const int32_t got = tvTerrain_ScreenHit(tvView_ScreenWidth() * 0.5f, tvView_ScreenHeight() * 0.9f, t.view, hit);
    // A hit at a scaled distance of 22 or more leaves the window where it is. With no hit at all
    // it moves to the lattice origin.
    if (!got || t.lastHitDistance * g_factor < 2.0f * kGrassFar) {
      if (!got) hit[0] = hit[1] = 0.0f;
      const int32_t col = static_cast<int32_t>(std::floor(std::clamp(hit[0] / 0.1f, -3.0e4f, 3.0e4f)));
      const int32_t row = static_cast<int32_t>(std::floor(std::clamp(hit[1] / 0.1f, -3.0e4f, 3.0e4f)));
      if (col != g_ringCentreColumn || row != g_ringCentreRow || fov != g_ringFov) {
        g_factor = std::tan(fov * 0.5f * 3.14159f / 180.0f) / 0.41421318f;
        if (!(g_factor > 0.0f) || !std::isfinite(g_factor)) g_factor = 1.0f;
        const int32_t oldColumn = g_ringColumn, oldRow = g_ringRow;
        const int32_t n = g_ringSize;
        // A jump of more than one side shares no cell with the old window, so the test against the
        // old bounds is dropped and each position is checked.
        const bool fresh = g_ringCentreColumn == -1234567 || std::abs(col - g_ringCentreColumn) > n ||
                           std::abs(row - g_ringCentreRow) > n;
        g_ringCentreColumn = col, g_ringCentreRow = row, g_ringFov = fov;
        // With a side of 100 and centre column 42 the window covers columns -8 to 91.
        g_ringColumn = col - n / 2, g_ringRow = row - n / 2;
        for (int32_t r = 0; r < n; ++r)
          for (int32_t c = 0; c < n; ++c) {
            const int32_t a = g_ringColumn + c, b = g_ringRow + r;
            // Only the columns and rows that entered the window are new.
            if (!fresh && a >= oldColumn && a < oldColumn + n && b >= oldRow && b < oldRow + n) continue;
            tvGrass_TouchCell(a, b);
          }
      }
    }
    // Empty spans, so that the culling below can widen them with min and max; a row without a
    // visible cell then draws nothing.
    for (int32_t r = 0; r < g_ringSize; ++r) g_rows[r] = {99999, -99999};
    if (tvTerrainSettings.perCellCull == 0.0f) {
      // Blocks of the window only: positions past its side would be its own cells again.
      const int32_t n = g_ringSize;
      for (int32_t r = 0; r < n; r += kGrassBlock)
        for (int32_t c = 0; c < n; c += kGrassBlock)
          GrCullBlock(c, r, std::min(c + kGrassBlock, n), std::min(r + kGrassBlock, n), pos, fwd);
    } else {
      GrCullRange(0, 0, g_ringSize, g_ringSize, pos, fwd);
    }
    if (tvTerrainSettings.extraCells != 0.0f)
      for (GrassCell& c : g_extra) {
        GrCullCell(&c, true, pos, fwd);
        c.fade = static_cast<uint8_t>(tvGrass_Fade(c.distance * g_factor));
      }
    if (tvTerrainSettings.scatterOff == 0.0f) GrScatterVisibility(pos);
  }
  // From here on the work is done at each update, with results kept from the last camera change
  // when nothing moved.
  if (tvTerrainSettings.nearGrassOff == 0.0f) {
    for (int32_t r = 0; r < g_ringSize; ++r) {
      const GrassRowRange range = g_rows[r];
      for (int32_t c = range.first; c <= range.last && c < g_ringSize; ++c) {
        if (c < 0) continue;
        // Keeps slots with both column and row even, a quarter of them.
        if (tvTerrainSettings.halfDensity != 0.0f && ((c & 1) || (r & 1))) continue;
        GrassCell& cell = g_cells[c + g_ringSize * r];
        // The visible mark stays set until the cell is rebuilt, so the stamp and cull tests are
        // what drop cells that have since left the view.
        if (cell.cull == 0 && cell.visible && cell.alpha != 0 && cell.stamp == g_camera.stamp) GrDrawCell(&cell, false);
      }
    }
    if (tvTerrainSettings.extraCells != 0.0f)
      for (GrassCell& c : g_extra)
        if (c.cull == 0 && c.alpha != 0 && !c.skip && c.kind) GrDrawCell(&c, true);
  }
  // The cup grass.
  const TerrainModelPart* cup = tvTerrain_Part(kTerrainKinds, 0);
  // Ground height and colour at the hole are sampled once and kept while the flag stays set.
  // Whatever moves the hole has to clear it for the tuft to follow.
  if (!t.cupPlaced) {
    const GroundSample s = tvTerrain_SampleGround(t.holeX, t.holeY);
    for (int32_t k = 0; k < 16; ++k) g_cup.matrix[k] = (k % 5 == 0) ? 1.0f : 0.0f;
    g_cup.matrix[12] = t.holeX, g_cup.matrix[13] = t.holeY, g_cup.matrix[14] = s.z;
    const uint32_t colour = tvTerrain_ColourAt(t.holeX, t.holeY);
    g_cup.colour[0] = static_cast<float>(colour >> 16 & 0xFF) * 3.0f / 255.0f;
    g_cup.colour[1] = static_cast<float>(colour >> 8 & 0xFF) * 3.0f / 255.0f;
    g_cup.colour[2] = static_cast<float>(colour & 0xFF) * 3.0f / 255.0f;
    t.cupPlaced = 1;
  }
  if (cup && cup->drawnNode >= 0) {
    const float dx = g_cup.matrix[12] - pos[0], dy = g_cup.matrix[13] - pos[1], dz = g_cup.matrix[14] - pos[2];
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz) * g_factor;
    float alpha = 255.0f;
    // The same curve as tvGrass_Fade but kept as a float and without the hash: a scaled distance
    // of 7 gives about 103.4, an alpha near 0.41. Below full alpha the flags gain 8, making 27.
    if (d > kGrassNear) alpha = 255.0f - std::pow(std::min((d - kGrassNear) / (kGrassFar - kGrassNear), 1.0f), kGrassPower) * 255.0f;
    if (alpha >= 1.0f)
      tvGrass_DrawNode(t.layer, cup, cup->drawnNode, g_cup.matrix, g_cup.colour[0], g_cup.colour[1], g_cup.colour[2],
                       alpha / 255.0f, 0, 255, alpha >= 255.0f ? 19 : 27);
  }
  if (tvTerrainSettings.scatterOff == 0.0f) GrScatterDraw();
  // Comes last because the grass, cup and scatter steps above only fill the queue.
  GrFlushDraws();
}

void tvTerrain_ViewPass(int32_t view) {
  // Other views are turned away, since the update reads the camera of the terrain's own view and
  // draws as well.
  if (!tvTerrain.loaded || view != tvTerrain.view) return;
  tvTerrain_Update();
  tvFrame_RequestRedraw();
}
