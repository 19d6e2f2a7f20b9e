/*
 * Keeps what the grass needs to know about the ground of a course: cached height samples,
 * scattered detail instances, a compressed colour map seen from above, and the grass model
 * instances. Ground, bounds and hole come from the callbacks of the course door, so the door must
 * be set before loading. Loading frees the old course, sets up grass and frames the map; the map
 * itself is drawn into a texture and compressed after that draw. The height and scatter caches
 * wrap tiles around a moving point and live in their own pool, which goes as a whole on unload.
 */
#include "render/terrain.h"

#include "engine/blk.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/image.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "render/snow.h"
#include "render/tex.h"
#include "render/view.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

TerrainRecord tvTerrain;
TerrainDetailSwitch tvTerrainDetail;
TerrainSettings tvTerrainSettings;

namespace {

// The callbacks may be null; they are tested before they are called.
TerrainCourseDoor g_terDoor;
MemPool* g_terPool = nullptr;
HeightTile* g_heightTiles = nullptr;
ScatterTile* g_scatterTiles = nullptr;
int32_t g_scatterSide = kScatterSide;  // fixed while the tiles exist
float* g_hashTable = nullptr;
int32_t g_scatterBuilds = 0, g_heightBuilds = 0;
TerrainModelPart g_parts[kTerrainKinds][kTerrainVariants];
TerrainModelPart g_cupPart;
int32_t g_variantCounts[kTerrainKinds];
int32_t g_modelNumbers[kTerrainKinds][kTerrainVariants];

// Ties a kind index to its model name. Kinds without an entry below keep model -1 and a variant
// count of 0.
struct TerKind {
  int32_t kind;
  const char* name;
};
// In the order the variants are looked up.
constexpr TerKind kTerKinds[] = {{3, "patchFairway"},       {4, "patchFringe"},      {5, "patchGreen"},
                                 {6, "patchRoughLight"},    {7, "patchRoughMid"},    {8, "patchRoughHeavy"},
                                 {1, "patchOutside"},       {14, "detailRoughLight"}, {15, "detailRoughMid"},
                                 {16, "detailRoughHeavy"},  {17, "detailRoughOutside"}};

// Per-surface grass tables (surfaces 14-17 zero).
constexpr float kTerOffset[kTerrainKinds] = {0.1f, -0.37f, 0.1f, -0.25f, 0.1f, 0.1f, -0.25f, -0.25f, -0.37f,
                                             0.1f, 0.1f,   0.1f, 0.1f,   0.1f, 0,    0,      0,      0};
// Used with kTerOffset in the scatter test as value * scale - offset; both are indexed by surface,
// not by kind.
constexpr float kTerScale[kTerrainKinds] = {1.5f, 1.62f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.62f,
                                            1.5f, 1.5f,  1.5f, 1.5f, 1.5f, 0,    0,    0,    0};
// Widths of the variants' shares of a hash scaled to 0 to 4. Equal widths make the four variants
// equally likely.
constexpr float kTerVariantThresholds[4] = {1, 1, 1, 1};

float TerFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Rounds down, not towards zero: -0.5 gives -1, so tiles on either side of the origin stay
// distinct. The clamp keeps the cast in integer range.
int32_t TerFloor(float v) {
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -1.0e9f, 1.0e9f);
  return static_cast<int32_t>(std::floor(v));
}
int32_t TerTrunc(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
}
// The positive remainder of v / n.
int32_t TerMod(int64_t v, int32_t n) {
  // The % operator keeps the sign of v: -1 % 9 is -1, which becomes 8.
  int64_t r = v % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

void TerClearPart(TerrainModelPart* p, int32_t model);

// A memory restart freed every pool: the caches, the cells, the node instances, the
// colour map and the snow mesh are forgotten, not freed.
void TerForgetAll() {
  g_terPool = nullptr;
  g_heightTiles = nullptr;
  g_scatterTiles = nullptr;
  tvGrass_FreeCells();
  for (auto& row : g_parts)
    for (TerrainModelPart& p : row) TerClearPart(&p, -1);
  TerClearPart(&g_cupPart, -1);
  memset(g_variantCounts, 0, sizeof g_variantCounts);
  TerrainRecord& t = tvTerrain;
  t.noise = nullptr;
  t.blockIndex = nullptr, t.detailBlocks = nullptr, t.detailCount = 0;
  // With the folder name empty and the map flags clear, a later tvTerrain_Free neither releases
  // the model request nor frees the map target.
  t.grassFolder[0] = 0;
  t.mapReady = t.mapPending = t.cupPlaced = t.loaded = t.grassSetUp = t.nearGrassOn = 0;
  tvSnow_ForgetMesh();
}

// Creates the pool on first use. Null means no pool or no room, and the update functions then try
// again on their next call.
template <class T>
T* TerPoolArray(int32_t count, const char* what) {
  MemPool* pool = tvTerrain_Pool();
  if (!pool) return nullptr;
  auto* p = static_cast<T*>(tvMem_Alloc(pool, static_cast<uint32_t>(sizeof(T) * static_cast<size_t>(count))));
  if (!p) tvLog_Printf("TER no room for the %s in the terrain pool", what);
  return p;
}

// A vector of zero or non-finite length becomes the x axis, so callers get a unit vector either
// way.
void TerNormalise(float v[3]) {
  float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0.0f && std::isfinite(l)) {
    v[0] /= l, v[1] /= l, v[2] /= l;
  } else {
    v[0] = 1.0f, v[1] = 0.0f, v[2] = 0.0f;
  }
}
void TerCross(float out[3], const float a[3], const float b[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// ---- door and pool ----

void tvTerrain_SetCourseDoor(const TerrainCourseDoor* door) { g_terDoor = door ? *door : TerrainCourseDoor{}; }

// Made on demand and kept until tvTerrain_Free. The hook goes in with the pool so that a memory
// restart clears the pointers into it.
MemPool* tvTerrain_Pool() {
  if (!g_terPool) {
    g_terPool = tvMem_CreatePool(64, tvSettings.terrainPoolSize, PoolMode::PoolOnly, "ter");
    if (!g_terPool)
      tvLog_Printf("TER no terrain pool (%u bytes): grass stays off", tvSettings.terrainPoolSize);
    else
      tvMem_AddShutdownHook(TerForgetAll);
  }
  return g_terPool;
}

// ---- samples ----

PackedSample tvTerrain_PackSample(const GroundSample& s) {
  // 6,400 a height tile: clamps by comparison, NaN read as 0.
  PackedSample p;
  p.height = s.z;
  // Comparing a value with itself fails for NaN. The range -8 to 8 is spread over 16 bits: 2.0 is
  // stored as 8191 and read back as about 1.9998.
  float v = s.value == s.value ? s.value * (32767.0f / 8.0f) : 0.0f;
  v = v > 32767.0f ? 32767.0f : (v < -32767.0f ? -32767.0f : v);
  p.value = static_cast<int16_t>(v);
  p.surface = static_cast<uint8_t>(s.surface);
  p.hit = static_cast<uint8_t>(s.hit ? 1 : 0);
  // Maps -1 to 1 onto ten bits, so a component is kept to about 0.002. Zero is stored as 511 and
  // comes back as about -0.001.
  auto bits = [](float n) {
    float b = n == n ? (n + 1.0f) * 511.5f : 511.5f;
    b = b > 1023.0f ? 1023.0f : (b < 0.0f ? 0.0f : b);
    return static_cast<uint32_t>(b);
  };
  // z takes the low ten bits, y the next and x the top; tvTerrain_UnpackSample relies on this
  // order.
  p.normal = bits(s.nz) | bits(s.ny) << 10 | bits(s.nx) << 20;
  return p;
}

GroundSample tvTerrain_UnpackSample(const PackedSample& p) {
  GroundSample s{};
  s.hit = p.hit;
  s.z = p.height;
  s.surface = p.surface;
  s.value = static_cast<float>(p.value) * 8.0f / 32767.0f;
  s.nz = static_cast<float>(p.normal & 1023u) * 2.0f / 1023.0f - 1.0f;
  s.ny = static_cast<float>(p.normal >> 10 & 1023u) * 2.0f / 1023.0f - 1.0f;
  s.nx = static_cast<float>(p.normal >> 20 & 1023u) * 2.0f / 1023.0f - 1.0f;
  return s;
}

// Casts a vertical ray from height 1000 down to -1000. A miss, or a door without a cast, gives hit
// 0, height 0 and a normal pointing straight up.
GroundSample tvTerrain_SampleGround(float x, float y) {
  GroundSample s{};
  s.nz = 1.0f;
  if (!g_terDoor.cast) return s;
  const float p0[3] = {x, y, 1000.0f}, p1[3] = {x, y, -1000.0f};
  TerrainCastHit h{};
  s.hit = g_terDoor.cast(p0, p1, 1, &h) ? 1 : 0;
  if (!s.hit) return s;
  s.z = TerFinite(h.z);
  s.surface = h.surface & 0xFF;
  // An overridden surface 8 counts as 1, which among other things keeps detail scatter off it.
  if (s.surface == 8 && h.overrideFlag) s.surface = 1;
  // The same range that tvTerrain_PackSample can hold.
  s.value = std::clamp(TerFinite(h.value), -8.0f, 8.0f);
  s.nx = TerFinite(h.nx), s.ny = TerFinite(h.ny), s.nz = TerFinite(h.nz);
  return s;
}

// A repeatable pseudo-random number for three integers, which lets a tile be thrown away and built
// again with the same choices. The debug cone setting fixes it at 0.5.
float tvTerrain_Hash(int32_t a, int32_t b, int32_t c) {
  if (tvTerrainSettings.debugCone != 0.0f) return 0.5f;
  if (!g_hashTable) {
    // Kept for the process: the same ground gets the same patches on every hole.
    static float table[32768];
    for (float& v : table) v = tvRand2_Float();
    g_hashTable = table;
  }
  // Unsigned arithmetic lets negative inputs wrap without overflow, and the mask fits the 32,768
  // entries. Inputs 1, 2, 0 read entry 357 + 226 = 583.
  const uint32_t k = static_cast<uint32_t>(a) * 357u + static_cast<uint32_t>(b) * 113u + static_cast<uint32_t>(c) * 911u;
  return g_hashTable[k & 0x7FFFu];
}

// ---- height cache ----

namespace {
// Wraps the tile grid onto 9 by 9 slots. Nine neighbouring columns or rows have different
// remainders, so the tiles wanted at one time do not share a slot: column -3 takes slot column 6,
// column 5 takes 5.
int32_t TerHeightSlot(int32_t tx, int32_t ty) { return TerMod(int64_t{ty} + 900, 9) * 9 + TerMod(int64_t{tx} + 900, 9); }
int32_t TerScatterSlot(int32_t tx, int32_t ty) {
  return TerMod(int64_t{tx} + 2500, g_scatterSide) + g_scatterSide * TerMod(int64_t{ty} + 2500, g_scatterSide);
}

void TerBuildHeightTile(HeightTile* t, int32_t tx, int32_t ty) {
  for (int32_t k = 0; k < kTileSamples; ++k)
    for (int32_t i = 0; i < kTileSamples; ++i) {
      // Positions come from the indices, not from a running sum, so rounding does not build up
      // along the tile.
      const float x = kTileSize * static_cast<float>(tx) + kSampleSpacing * static_cast<float>(i);
      const float y = kTileSize * static_cast<float>(ty) + kSampleSpacing * static_cast<float>(k);
      t->samples[k * kTileSamples + i] = tvTerrain_PackSample(tvTerrain_SampleGround(x, y));
    }
  // Column and row record which world tile occupies the slot; readers compare them, since other
  // tiles map to the same slot.
  t->valid = 1, t->column = tx, t->row = ty;
}
}  // namespace

void tvTerrain_SetFocus(float x, float y, float z) {
  tvTerrain.focus[0] = TerFinite(x), tvTerrain.focus[1] = TerFinite(y), tvTerrain.focus[2] = TerFinite(z);
}

void tvTerrain_UpdateHeightCache(float x, float y, float z) {
  tvTerrain_SetFocus(x, y, z);
  g_heightBuilds = 0;
  if (!g_heightTiles) {
    g_heightTiles = TerPoolArray<HeightTile>(kHeightTiles, "height cache");
    if (!g_heightTiles) return;
    for (int32_t i = 0; i < kHeightTiles; ++i) g_heightTiles[i].valid = 0, g_heightTiles[i].column = g_heightTiles[i].row = -999;
  }
  const int32_t fx = TerFloor(tvTerrain.focus[0] / kTileSize), fy = TerFloor(tvTerrain.focus[1] / kTileSize);
  // Three tiles behind the focus and five ahead, the nine a side that the slots can hold.
  for (int32_t ty = fy - 3; ty <= fy + 5; ++ty)
    for (int32_t tx = fx - 3; tx <= fx + 5; ++tx) {
      HeightTile& t = g_heightTiles[TerHeightSlot(tx, ty)];
      if (t.valid && t.column == tx && t.row == ty) continue;
      // One tile a call spreads a moving focus over frames.
      TerBuildHeightTile(&t, tx, ty);
      // After a jump that leaves no tile in place it takes 81 calls to fill the cache; until then
      // tvTerrain_GroundAt casts rays for the gaps.
      g_heightBuilds = 1;
      return;
    }
}

int32_t tvTerrain_HeightBuilds() { return g_heightBuilds; }
int32_t tvTerrain_ScatterBuilds() { return g_scatterBuilds; }

// Null when the slot is empty or holds another tile, so a caller does not get heights from the
// wrong place.
const HeightTile* tvTerrain_HeightTile(int32_t tx, int32_t ty) {
  if (!g_heightTiles) return nullptr;
  const HeightTile& t = g_heightTiles[TerHeightSlot(tx, ty)];
  return t.valid && t.column == tx && t.row == ty ? &t : nullptr;
}

// Column and row are sample indices counted from the world origin; x and y are read only when the
// tile is not cached, so they must name the same point. With 80 samples a tile, column -1 is
// sample 79 of tile -1.
GroundSample tvTerrain_GroundAt(float x, float y, int32_t column, int32_t row) {
  const int32_t tx = TerFloor(static_cast<float>(column) / kTileSamples);
  const int32_t ty = TerFloor(static_cast<float>(row) / kTileSamples);
  if (const HeightTile* t = tvTerrain_HeightTile(tx, ty)) {
    const int32_t i = TerMod(column, kTileSamples), k = TerMod(row, kTileSamples);
    return tvTerrain_UnpackSample(t->samples[k * kTileSamples + i]);
  }
  return tvTerrain_SampleGround(x, y);
}

// ---- scatter ----

namespace {
// Throws kScatterPerTile candidates at the tile's sample grid and keeps those that pass the tests
// for repeats, density, surface and ground value. The hashes use the slot and the candidate
// number, so a tile that comes back to its slot gets the same pattern.
void TerBuildScatterTile(ScatterTile* t, int32_t tx, int32_t ty, int32_t slot) {
  uint8_t used[kTileSamples * kTileSamples] = {};
  t->count = 0;
  t->visible = 0;
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (int32_t j = 0; j < kScatterPerTile; ++j) {
    // A hash of exactly 1 would give 80, one past the last sample, hence the clamp.
    const int32_t d = std::clamp(TerTrunc(tvTerrain_Hash(j, slot, 0) * 80.0f), 0, 79);
    const int32_t e = std::clamp(TerTrunc(tvTerrain_Hash(j, slot, 1) * 80.0f), 0, 79);
    // Two candidates on one sample would put two instances in the same place, so the second is
    // dropped.
    if (used[e * kTileSamples + d]) continue;
    used[e * kTileSamples + d] = 1;
    // 255 is full density and stands when there is no noise map. The map repeats every 512
    // samples, and the masks wrap negative positions too.
    int32_t density = 255;
    if (tvTerrain.noise)
      density = tvTerrain.noise[((80 * tx + d) & 511) + 512 * ((80 * ty + e) & 511)];
    // The share kept follows the density: 128 lets through about half of the candidates and 0
    // none.
    if (TerTrunc(tvTerrain_Hash(j, slot, 2) * 255.0f) >= density) continue;
    const float x = kTileSize * static_cast<float>(tx) + kSampleSpacing * static_cast<float>(d);
    const float y = kTileSize * static_cast<float>(ty) + kSampleSpacing * static_cast<float>(e);
    const GroundSample s = tvTerrain_SampleGround(x, y);
    int32_t kind = 0;
    // Surfaces 6, 7, 8 and 11 carry detail instances, as kinds 14 to 17; the rest leave kind at 0
    // and are skipped.
    switch (s.surface) {
      case 11: kind = 17; break;
      case 8: kind = 16; break;
      case 7: kind = 15; break;
      case 6: kind = 14; break;
      default: break;
    }
    if (!kind) continue;
    const float J = s.value;
    // Thins the scatter as the ground value rises; a value of exactly 0 skips the test. On surface
    // 7 a value of 0.2 gives (0.3 + 0.25) * 255 = 140, so about 45 in 100 candidates stay, and at
    // 0.5 none do.
    if (J != 0.0f && !(TerTrunc((J * kTerScale[s.surface] - kTerOffset[s.surface]) * 255.0f) <
                       TerTrunc(tvTerrain_Hash(j, slot, 11) * 255.0f)))
      continue;
    const float K = tvTerrain_Hash(slot, j, 7) * 4.0f;
    int32_t variant = 0;
    float edge = 0.0f;
    for (int32_t v = 0; v < 4; ++v) {
      edge += kTerVariantThresholds[v];
      // The first running sum above K wins: K = 2.5 passes the edges 1 and 2 and takes variant 2.
      // If none is above it, variant 0 stays.
      if (K < edge) {
        variant = v;
        break;
      }
    }
    ScatterInstance& in = t->instances[t->count++];
    in.column = static_cast<uint8_t>(d), in.row = static_cast<uint8_t>(e);
    in.kind = static_cast<uint8_t>(kind), in.variant = static_cast<uint8_t>(variant);
    in.clip = 0, in.fade = 255;
    float up[3] = {s.nx, s.ny, s.nz};
    TerNormalise(up);
    // Builds two axes in the ground plane from the normal and the x axis. On level ground they
    // come out as y and x. A normal along x makes the cross product zero, which TerNormalise turns
    // into a usable axis.
    const float ex[3] = {1, 0, 0};
    float right[3], fwd[3];
    TerCross(right, up, ex);
    TerNormalise(right);
    TerCross(fwd, right, up);
    TerNormalise(fwd);
    // Turning the two axes about the normal keeps the instance upright on a slope while neighbours
    // face different ways.
    const float turn = tvTerrain_Hash(slot, j, 9) * 2.0f * 3.14159f, c = std::cos(turn), sn = std::sin(turn);
    for (int32_t k = 0; k < 3; ++k) {
      in.matrix[k] = c * right[k] + sn * fwd[k];
      in.matrix[4 + k] = c * fwd[k] - sn * right[k];
      in.matrix[8 + k] = up[k];
    }
    in.matrix[3] = in.matrix[7] = in.matrix[11] = 0.0f;
    in.matrix[12] = x, in.matrix[13] = y, in.matrix[14] = s.z, in.matrix[15] = 1.0f;
    // Taken once, as the tile is built: a tile made before the colour map is ready holds the grey
    // until it is rebuilt. The factor 3 gives channels from 0 to 3.
    const uint32_t colour = tvTerrain_ColourAt(x, y);
    in.colour[0] = static_cast<float>(colour >> 16 & 0xFF) * 3.0f / 255.0f;
    in.colour[1] = static_cast<float>(colour >> 8 & 0xFF) * 3.0f / 255.0f;
    in.colour[2] = static_cast<float>(colour & 0xFF) * 3.0f / 255.0f;
    const float p[3] = {x, y, s.z};
    for (int32_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  }
  // Without instances lo and hi still hold their extreme starting values, so the centre and size
  // are set to zero by hand.
  if (t->count == 0) {
    t->centre[0] = t->centre[1] = t->centre[2] = 0.0f;
    t->diagonal = 0.0f;
  } else {
    float d2 = 0.0f;
    for (int32_t k = 0; k < 3; ++k) {
      t->centre[k] = (lo[k] + hi[k]) * 0.5f;
      d2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
    }
    // Centre and diagonal describe the box around the instance positions; the extent of the models
    // themselves is not included.
    t->diagonal = std::sqrt(d2);
  }
  t->valid = 1, t->column = tx, t->row = ty;
}
}  // namespace

void tvTerrain_UpdateScatter(float x, float y, float z) {
  (void)z;
  g_scatterBuilds = 0;
  if (!g_scatterTiles) {
    // The setting is read only while there are no tiles: slot numbers depend on the side, so
    // changing it under a filled cache would mix tiles up.
    g_scatterSide = std::clamp(tvTerrainSettings.scatterSide, 1, kScatterSide);
    g_scatterTiles = TerPoolArray<ScatterTile>(g_scatterSide * g_scatterSide, "scatter tiles");
    if (!g_scatterTiles) return;
  }
  // The ring runs from 11 tiles behind the camera's to 13 ahead (25 a side), and keeps
  // that shape when smaller.
  const int32_t cx = TerFloor(x / kTileSize), cy = TerFloor(y / kTileSize);
  // A side of 25 gives 11 behind and 13 ahead, a side of 9 gives 3 and 5. Together with the
  // camera's own tile they fill the side exactly, so wanted tiles do not evict one another.
  const int32_t behind = std::max((g_scatterSide - 3) / 2, 0), ahead = g_scatterSide - 1 - behind;
  for (int32_t ty = cy - behind; ty <= cy + ahead; ++ty)
    for (int32_t tx = cx - behind; tx <= cx + ahead; ++tx) {
      const int32_t slot = TerScatterSlot(tx, ty);
      ScatterTile& t = g_scatterTiles[slot];
      if (t.valid && t.column == tx && t.row == ty) continue;
      // Unlike the height cache, missing tiles are built in this one call. Moving over one tile
      // border at a side of 25 costs 25 builds, and the first call costs 625.
      TerBuildScatterTile(&t, tx, ty, slot);
      ++g_scatterBuilds;
    }
}

const ScatterTile* tvTerrain_ScatterTile(int32_t tx, int32_t ty) {
  if (!g_scatterTiles) return nullptr;
  const ScatterTile& t = g_scatterTiles[TerScatterSlot(tx, ty)];
  return t.valid && t.column == tx && t.row == ty ? &t : nullptr;
}

ScatterTile* tvTerrain_ScatterTiles() { return g_scatterTiles; }
int32_t tvTerrain_ScatterTileCount() { return g_scatterTiles ? g_scatterSide * g_scatterSide : 0; }

// Casts a ray of 1000 units from the camera through a canvas point. On a miss it returns 0 and
// leaves both out and the last hit distance untouched.
int32_t tvTerrain_ScreenHit(float canvasX, float canvasY, int32_t view, float out[3]) {
  if (view < 0 || view >= kViewCount || !g_terDoor.cast) return 0;
  const ViewRecord& v = tvViews[view];
  const float w = tvView_ScreenWidth(), h = tvView_ScreenHeight();
  // Camera-space point, z by the focal value: half the width over the half angle's tangent.
  const float px = canvasX - w * 0.5f, py = canvasY - h * 0.5f;
  const float pz = v.effExtentX != 0.0f ? (w * 0.5f) / v.effExtentX : w * 0.5f;
  const float* c = v.cameraMatrix;
  float d[3];
  // Turns the direction into world space with the camera's axes, taken from the first three groups
  // of the matrix; its position follows at 12.
  for (int32_t k = 0; k < 3; ++k) d[k] = px * c[k] + py * c[4 + k] + pz * c[8 + k];
  TerNormalise(d);
  const float p0[3] = {c[12], c[13], c[14]};
  const float p1[3] = {p0[0] + d[0] * 1000.0f, p0[1] + d[1] * 1000.0f, p0[2] + d[2] * 1000.0f};
  TerrainCastHit hit{};
  if (!g_terDoor.cast(p0, p1, 3, &hit)) return 0;
  out[0] = hit.x, out[1] = hit.y, out[2] = hit.z;
  const float dx = hit.x - p0[0], dy = hit.y - p0[1], dz = hit.z - p0[2];
  tvTerrain.lastHitDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
  return 1;
}

// ---- colour map ----

float tvTerrain_MapColumn(float x) {
  // A map that has not been framed yet has no extent; the minimum avoids a division by zero. The
  // centre of the map falls on half of kTerrainMapSize.
  const float k = tvTerrain.halfExtent > 0.0f ? tvTerrain.halfExtent : kTerrainMinHalfExtent;
  return (0.5f + (x - tvTerrain.centreX) / (2.0f * k)) * kTerrainMapSize;
}
float tvTerrain_MapRow(float y) {
  const float k = tvTerrain.halfExtent > 0.0f ? tvTerrain.halfExtent : kTerrainMinHalfExtent;
  // The map camera puts the largest y in the first read-back row.
  return (0.5f - (y - tvTerrain.centreY) / (2.0f * k)) * kTerrainMapSize;
}

void tvTerrain_FrameMap() {
  float b[4] = {0, 0, 0, 0};
  // Without bounds the map is framed around the origin at its smallest extent.
  if (!g_terDoor.bounds || !g_terDoor.bounds(b)) b[0] = b[1] = b[2] = b[3] = 0.0f;
  for (float& v : b) v = TerFinite(v);
  if (b[2] < b[0]) std::swap(b[0], b[2]);
  if (b[3] < b[1]) std::swap(b[1], b[3]);
  memcpy(tvTerrain.bounds, b, sizeof b);
  tvTerrain.centreX = (b[0] + b[2]) * 0.5f;
  tvTerrain.centreY = (b[1] + b[3]) * 0.5f;
  // The longer side sets both directions, so the map is square and a texel covers the same length
  // along x and y.
  const float size = std::max(b[2] - b[0], b[3] - b[1]);
  // The map gets no finer than about 0.2 units a texel: smaller courses take the minimum half
  // extent instead.
  tvTerrain.halfExtent = size / kTerrainMapSize < 0.2f ? kTerrainMinHalfExtent : size * 0.5f;
}

namespace {
// Four pixels a vector: the block's channel ranges and sums without a branch a pixel.
using TerBytes = uint8_t __attribute__((vector_size(16)));
using TerWords = uint32_t __attribute__((vector_size(16)));
using TerFloats = float __attribute__((vector_size(16)));
using TerInts = int32_t __attribute__((vector_size(16)));

// One 8 x 8 block (64 pixels, bytes R, G, B, A): a flat colour into *word (0), or a detail
// block written at out (1).
int32_t TerCompressBlock(const uint8_t* block, uint8_t* out, uint32_t* word) {
  TerBytes v[16];
  memcpy(v, block, sizeof v);
  TerBytes lo = v[0], hi = v[0];
  // Compares the four pixels of a vector at once; the loop below then folds its four lanes into
  // one range a channel.
  for (int32_t k = 1; k < 16; ++k) {
    lo = v[k] < lo ? v[k] : lo;
    hi = v[k] > hi ? v[k] : hi;
  }
  int32_t low[3], high[3];
  for (int32_t ch = 0; ch < 3; ++ch) {
    low[ch] = std::min(std::min(lo[ch], lo[4 + ch]), std::min(lo[8 + ch], lo[12 + ch]));
    high[ch] = std::max(std::max(hi[ch], hi[4 + ch]), std::max(hi[8 + ch], hi[12 + ch]));
  }
  // A block whose channels each vary by less than 8 is stored as the middle colour: a range of 100
  // to 106 becomes 103. The top byte 0xFF tells such a word from a detail block's index.
  if (high[0] - low[0] < 8 && high[1] - low[1] < 8 && high[2] - low[2] < 8) {
    *word = 0xFF000000u;
    for (int32_t ch = 0; ch < 3; ++ch) *word |= static_cast<uint32_t>((low[ch] + high[ch]) / 2) << (8 * ch);
    return 0;
  }
  // Per lane the smallest and largest sum and where they were first found.
  TerInts sums[16];
  // The at vector counts pixel numbers in step with the lanes. Strict comparisons keep the first
  // of equal sums.
  TerInts minv, maxv, mini = {0, 1, 2, 3}, maxi = {0, 1, 2, 3}, at = {0, 1, 2, 3};
  const TerInts four = {4, 4, 4, 4};
  for (int32_t k = 0; k < 16; ++k) {
    TerWords p;
    memcpy(&p, &v[k], 16);
    const TerWords sum = (p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF);
    memcpy(&sums[k], &sum, 16);
    if (k == 0) {
      minv = maxv = sums[0];
      continue;
    }
    at += four;
    const TerInts lt = sums[k] < minv, gt = sums[k] > maxv;
    minv = lt ? sums[k] : minv;
    mini = lt ? at : mini;
    maxv = gt ? sums[k] : maxv;
    maxi = gt ? at : maxi;
  }
  int32_t small = 0, large = 0;
  for (int32_t l = 1; l < 4; ++l) {
    // Equal sums go to the lower pixel number, so the result is that of a scan in pixel order.
    if (minv[l] < minv[small] || (minv[l] == minv[small] && mini[l] < mini[small])) small = l;
    if (maxv[l] > maxv[large] || (maxv[l] == maxv[large] && maxi[l] < maxi[large])) large = l;
  }
  const int32_t s0 = minv[small], s1 = maxv[large];
  small = mini[small], large = maxi[large];
  uint32_t c0, c1;
  memcpy(&c0, block + 4 * small, 4);
  memcpy(&c1, block + 4 * large, 4);
  c0 |= 0xFF000000u, c1 |= 0xFF000000u;
  // The darkest and brightest pixels are the end colours; the other pixels are stored as weights
  // between them. Eight bytes of colours and 32 of weights make 40 instead of 256.
  memcpy(out, &c0, 4);
  memcpy(out + 4, &c1, 4);
  // Channels may differ while the sums agree: every weight is then 0. The product by the
  // reciprocal lands within 1e-5 of the quotient, whose fraction is 0 or at least 1/765
  // from the next integer: half a thousandth up truncates as the division does.
  const float scale = 15.0f / static_cast<float>(std::max(s1 - s0, 1));
  const TerFloats scales = {scale, scale, scale, scale};
  const TerFloats half = {0.0005f, 0.0005f, 0.0005f, 0.0005f};
  for (int32_t k = 0; k < 16; ++k) {
    // Signed lanes convert without the unsigned fix-ups; every value is below 766.
    const TerFloats d = __builtin_convertvector(sums[k] - s0, TerFloats);
    // The weight is the pixel's share of the way from the smallest to the largest sum, in
    // fifteenths. With sums from 300 to 600 a pixel of 400 gets 5.
    const TerInts w = __builtin_convertvector(d * scales + half, TerInts);
    // Two pixels a byte: the even one in the low nibble.
    out[8 + 2 * k] = static_cast<uint8_t>(w[0] | w[1] << 4);
    out[9 + 2 * k] = static_cast<uint8_t>(w[2] | w[3] << 4);
  }
  return 1;
}
}  // namespace

void tvTerrain_BuildColourMapFrom(const uint8_t* pixels, int32_t width, int32_t height) {
  TerrainRecord& t = tvTerrain;
  tvMem_Free(t.blockIndex);
  tvMem_Free(t.detailBlocks);
  // The old map is dropped before the input is checked, so a failed build leaves no map rather
  // than an outdated one.
  t.blockIndex = nullptr, t.detailBlocks = nullptr, t.detailCount = 0;
  if (!pixels || width <= 0 || height <= 0) return;
  auto clampMap = [](int32_t v) { return std::clamp(v, 0, kTerrainMapSize); };
  // The stored region grows outwards to whole blocks of 8: the near edges round down, the far
  // edges up. Rows run against y, so the first row comes from the largest y, bounds[3].
  int32_t c0 = clampMap(TerTrunc(tvTerrain_MapColumn(t.bounds[0])) & ~7);
  int32_t c1 = clampMap((TerTrunc(tvTerrain_MapColumn(t.bounds[2])) + 7) & ~7);
  int32_t r0 = clampMap(TerTrunc(tvTerrain_MapRow(t.bounds[3])) & ~7);
  int32_t r1 = clampMap((TerTrunc(tvTerrain_MapRow(t.bounds[1])) + 7) & ~7);
  // A course of no extent still stores one block.
  if (c1 <= c0) c1 = std::min(c0 + 8, kTerrainMapSize), c0 = c1 - 8;
  if (r1 <= r0) r1 = std::min(r0 + 8, kTerrainMapSize), r0 = r1 - 8;
  t.regionColumn = c0, t.regionRow = r0, t.regionWidth = c1 - c0, t.regionHeight = r1 - r0;
  const int32_t bw = t.regionWidth / 8, bh = t.regionHeight / 8;
  t.blockIndex = static_cast<uint32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bw * bh * 4)));
  // Room for the worst case, a detail block everywhere; it is cut to the used size at the end.
  auto* detail = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bw * bh * 40)));
  if (!t.blockIndex || !detail) {
    tvLog_Printf("TER no room for the colour map (%d x %d blocks)", bw, bh);
    tvMem_Free(t.blockIndex);
    tvMem_Free(detail);
    t.blockIndex = nullptr;
    return;
  }
  for (int32_t by = 0; by < bh; ++by)
    for (int32_t bx = 0; bx < bw; ++bx) {
      const int32_t col = c0 + bx * 8, row = r0 + by * 8;
      uint8_t block[256];
      if (col + 8 <= width && row + 8 <= height) {
        for (int32_t r = 0; r < 8; ++r)
          memcpy(block + 32 * r, pixels + (static_cast<size_t>(row + r) * width + col) * 4, 32);
      } else {
        // Outside a smaller read-back reads black.
        for (int32_t k = 0; k < 64; ++k) {
          uint32_t v = 0;
          if (col + (k & 7) < width && row + (k >> 3) < height)
            memcpy(&v, pixels + (static_cast<size_t>(row + (k >> 3)) * width + col + (k & 7)) * 4, 4);
          memcpy(block + 4 * k, &v, 4);
        }
      }
      uint32_t& word = t.blockIndex[by * bw + bx];
      // A flat block writes nothing at the output position, and the count stays as it is, so the
      // next detail block takes that place.
      const int32_t index = TerCompressBlock(block, detail + static_cast<size_t>(t.detailCount) * 40, &word);
      if (index) word = static_cast<uint32_t>(t.detailCount++);
    }
  if (t.detailCount > 0) {
    t.detailBlocks = static_cast<uint8_t*>(tvMem_Realloc(tvMem_MainPool(), detail, static_cast<uint32_t>(t.detailCount * 40)));
    // If shrinking fails, the larger block is still valid and is kept.
    if (!t.detailBlocks) t.detailBlocks = detail;
  } else {
    tvMem_Free(detail);
  }
  // Set last, once the index and the detail blocks are in place, because the colour lookups test
  // it first.
  t.mapReady = 1;
  t.mapPending = 0;
}

void tvTerrain_BuildColourMap() {
  ViewRecord& v = tvViews[kTerrainMapView];
  // Without a root and the after-draw mark the map view is finished: the map is drawn and read
  // back once a load.
  v.roots[0] = 0;
  v.afterDraw = 0;
  GlImage image{};
  tvGL_ReadTarget(&tvGlDevice, &image, kTerrainMapTarget & ~kDynTexIdBase);
  if (!image.pixels) {
    tvLog_Printf("TER colour map read-back failed: lookups stay grey");
    tvTerrain.mapPending = 0;
  }
  // The pixels are in main memory by now, so the target can go even when the read-back failed.
  if (!tvTerrain.keepTarget) tvTex_FreeTarget(kTerrainMapTarget);
  if (!image.pixels) return;
  tvTerrain_BuildColourMapFrom(image.pixels, image.width, image.height);
  tvMem_Free(image.pixels);
}

void tvTerrain_AfterDraw(int32_t, int32_t) { tvTerrain_BuildColourMap(); }

// Decodes one texel of the map as red in the low byte. Positions outside the stored region take
// the nearest edge texel, which lets tvTerrain_ColourAt ask for column + 1 without a test.
uint32_t tvTerrain_ColourTexel(int32_t column, int32_t row) {
  const TerrainRecord& t = tvTerrain;
  if (!t.mapReady || !t.blockIndex || t.regionWidth <= 0 || t.regionHeight <= 0) return 0xFF555555u;
  column = std::clamp(column, t.regionColumn, t.regionColumn + t.regionWidth - 1) - t.regionColumn;
  row = std::clamp(row, t.regionRow, t.regionRow + t.regionHeight - 1) - t.regionRow;
  const uint32_t word = t.blockIndex[(row / 8) * (t.regionWidth / 8) + column / 8];
  // A set top byte means the word is the colour itself; smaller words number a detail block.
  if (word > 0xFFFFFFu) return word;
  if (static_cast<int32_t>(word) >= t.detailCount || !t.detailBlocks) return 0xFF555555u;
  const uint8_t* blk = t.detailBlocks + static_cast<size_t>(word) * 40;
  uint32_t c0, c1;
  memcpy(&c0, blk, 4);
  memcpy(&c1, blk + 4, 4);
  const int32_t col = column & 7, r = row & 7;
  const uint8_t byte = blk[8 + r * 4 + col / 2];
  const int32_t w = (col & 1) ? byte >> 4 : byte & 15;
  uint32_t out = 0xFF000000u;
  for (int32_t ch = 0; ch < 3; ++ch) {
    const int32_t a = static_cast<int32_t>(c0 >> (8 * ch) & 0xFF), b = static_cast<int32_t>(c1 >> (8 * ch) & 0xFF);
    // Weight 0 gives the first end colour and 15 the second exactly. From 40 to 100 a weight of 5
    // gives 60.
    out |= static_cast<uint32_t>(std::clamp(a + w * (b - a) / 15, 0, 255)) << (8 * ch);
  }
  return out;
}

// Blends the four texels around the point. Without a map it returns the fixed grey.
uint32_t tvTerrain_ColourAt(float x, float y) {
  const TerrainRecord& t = tvTerrain;
  if (!t.mapReady || !t.blockIndex) return kTerrainMapGrey;
  float u = tvTerrain_MapColumn(TerFinite(x)), w = tvTerrain_MapRow(TerFinite(y));
  u = std::clamp(u, static_cast<float>(t.regionColumn), static_cast<float>(t.regionColumn + t.regionWidth - 1));
  w = std::clamp(w, static_cast<float>(t.regionRow), static_cast<float>(t.regionRow + t.regionHeight - 1));
  // The region starts at 0 or later, so cutting off the fraction here is the same as rounding
  // down.
  const int32_t iu = static_cast<int32_t>(u), iw = static_cast<int32_t>(w);
  const float fu = u - static_cast<float>(iu), fw = w - static_cast<float>(iw);
  const uint32_t a = tvTerrain_ColourTexel(iu, iw), b = tvTerrain_ColourTexel(iu + 1, iw);
  const uint32_t c = tvTerrain_ColourTexel(iu, iw + 1), d = tvTerrain_ColourTexel(iu + 1, iw + 1);
  int32_t ch[3];
  for (int32_t k = 0; k < 3; ++k) {
    auto at = [k](uint32_t p) { return static_cast<float>(p >> (8 * k) & 0xFF); };
    const float top = at(a) + (at(b) - at(a)) * fu, bottom = at(c) + (at(d) - at(c)) * fu;
    ch[k] = std::clamp(static_cast<int32_t>(top + (bottom - top) * fw), 0, 255);
  }
  // Red and blue change places: texels hold red in the low byte, while callers get 0xAARRGGBB.
  return 0xFF000000u | static_cast<uint32_t>(ch[0]) << 16 | static_cast<uint32_t>(ch[1]) << 8 | static_cast<uint32_t>(ch[2]);
}

uint32_t tvTerrain_SampleColour(float x, float y) { return tvTerrain_ColourAt(x, y); }

// ---- models ----

TerrainModelPart* tvTerrain_Part(int32_t kind, int32_t variant) {
  // One past the last kind stands for the cup's grass, which is kept outside the table.
  if (kind == kTerrainKinds && variant == 0) return &g_cupPart;
  if (kind < 0 || kind >= kTerrainKinds || variant < 0 || variant >= kTerrainVariants) return nullptr;
  return &g_parts[kind][variant];
}
int32_t tvTerrain_VariantCount(int32_t kind) { return kind >= 0 && kind < kTerrainKinds ? g_variantCounts[kind] : 0; }

namespace {
GuiObject* TerPartObject(TerrainModelPart* p) { return reinterpret_cast<GuiObject*>(p->record); }

// A root of -1 marks a part without an instance; TerFreePart and tvTerrain_RefreshTextures go by
// it. Nothing is freed here, so an instance must be released first unless its memory is already
// gone.
void TerClearPart(TerrainModelPart* p, int32_t model) {
  memset(p->record, 0, sizeof p->record);
  TerPartObject(p)->type = kObjModel;
  tvObj_SetField<int16_t>(p->record, mdlobj::kModel, static_cast<int16_t>(model));
  tvObj_SetField<int16_t>(p->record, mdlobj::kRoot, -1);
  tvObj_SetField<int16_t>(p->record, mdlobj::kFirstChannel, -1);
  p->drawnNode = -1;
  p->mesh = -1;
}

void TerMakePart(TerrainModelPart* p, int32_t model, uint8_t byte) {
  TerClearPart(p, model);
  if (model < 0) return;
  tvModel_CreateInstance(-1, TerPartObject(p));
  const int32_t root = tvObj_Field<int16_t>(p->record, mdlobj::kRoot);
  const ModelNodeInstance* r = tvModel_Node(root);
  const ModelNodeInstance* first = r ? tvModel_Node(r->firstChild) : nullptr;
  // The node to draw is the first grandchild of the root. A model without one leaves drawnNode and
  // mesh at -1.
  if (!first || first->firstChild < 0) return;
  p->drawnNode = first->firstChild;
  if (ModelNodeInstance* n = tvModel_Node(p->drawnNode)) {
    n->render[0] = n->render[1] = 1;
    const ModelFile* f = tvModel_FileOf(n->model);
    // The cast turns a negative node number into a huge one, so a single comparison refuses both
    // ends.
    if (f && static_cast<uint32_t>(n->node) < tvModelFile_NodeCount(f))
      p->mesh = tvMdl_I32(f->block + tvModelFile_NodeAt(f, static_cast<uint32_t>(n->node)), mdlfmt::kNodeMeshFile);
  }
  p->record[10] = byte;
}

void TerFreePart(TerrainModelPart* p) {
  if (TerPartObject(p)->type == kObjModel && tvObj_Field<int16_t>(p->record, mdlobj::kRoot) >= 0)
    tvModel_FreeInstance(TerPartObject(p));
  TerClearPart(p, -1);
}

// Tries two paths and stops at the first that exists, even if it cannot be decoded. The first
// channel of the image becomes the density.
void TerLoadNoise() {
  const char* names[] = {"mdl/textures/noise_01.tga", "files/mdl/textures/noise_01.tga"};
  for (const char* name : names) {
    if (!tvXFile_Exists(name)) continue;
    ImageData img{};
    tvImage_DecodeFile(name, &img);
    if (!img.pixels || img.width <= 0 || img.height <= 0) {
      tvMem_Free(img.pixels);
      tvLog_Printf("TER noise map %s cannot be read: full density", name);
      return;
    }
    tvTerrain.noise = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), 512 * 512));
    if (tvTerrain.noise)
      for (int32_t y = 0; y < 512; ++y)
        for (int32_t x = 0; x < 512; ++x)
          // A smaller image leaves the rest at zero density.
          tvTerrain.noise[y * 512 + x] =
              x < img.width && y < img.height ? img.pixels[(static_cast<size_t>(y) * img.width + x) * 4] : 0;
    tvMem_Free(img.pixels);
    return;
  }
  tvLog_Printf("TER no noise map: full density");
}

void TerSetUpGrass(const char* folder) {
  TerrainRecord& t = tvTerrain;
  char probe[640];
  snprintf(probe, sizeof probe, "files/%s/grassPatches/patchFairway/patchFairway.bdl", folder);
  // One known model file stands for the whole folder; without it the function leaves before
  // requesting anything.
  if (!tvXFile_Exists(probe)) {
    tvLog_Printf("TER no grass patches in %s: no grass", t.grassFolder);
    return;
  }
  // The setting is raised for this one request and put back to 0 for later ones.
  tvMdlSettings.replicate = 1.0f;
  tvMdl_Request(t.grassFolder, 1);
  tvMdlSettings.replicate = 0.0f;
  if (!tvGrass_AllocCells()) return;
  memset(g_variantCounts, 0, sizeof g_variantCounts);
  for (auto& row : g_modelNumbers)
    for (int32_t& m : row) m = -1;
  char name[1200];
  for (int32_t v = 0; v < kTerrainVariants; ++v)
    for (const TerKind& k : kTerKinds) {
      if (v == 0)
        snprintf(name, sizeof name, "%s/%s/%s.bdl", t.grassFolder, k.name, k.name);
      else
        snprintf(name, sizeof name, "%s/%s%d/%s%d.bdl", t.grassFolder, k.name, v + 1, k.name, v + 1);
      const int32_t m = tvMdl_FindByName(tvTerrainSettings.debugCone != 0.0f ? "mdl/arttest/grasspatches/cone/cone.bdl" : name);
      // A missing model leaves -1 in the table and is not counted; TerMakePart then makes a
      // cleared part of it.
      g_modelNumbers[k.kind][v] = m;
      if (m >= 0) ++g_variantCounts[k.kind];
    }
  for (int32_t k = 0; k < kTerrainKinds; ++k)
    for (int32_t v = 0; v < kTerrainVariants; ++v)
      TerMakePart(&g_parts[k][v], g_modelNumbers[k][v], static_cast<uint8_t>(k >= 14 ? 2 : 0));
  snprintf(name, sizeof name, "%s/%s/%s.bdl", t.grassFolder, "holegrass", "holegrass");
  const int32_t cup = tvMdl_FindByName(name);
  if (cup < 0) tvLog_Printf("TER no cup grass in %s", t.grassFolder);
  TerMakePart(&g_cupPart, cup, 0);
  t.grassSetUp = 1;
}

// At the limit of 479 bytes the probe path in TerSetUpGrass is 6 + 479 + 43 = 528 characters,
// within its 640.
bool TerFolderFits(const char* folder) {
  // The folder and the longest model name below it must fit the name buffers.
  return strlen(folder) < 480;
}
}  // namespace

// Sets up a course in order: free the old one, read the hole, load noise and grass, frame the map
// and, given a camera, arrange for the map to be drawn. A failure in grass or map is logged and
// the rest still loads.
void tvTerrain_Load(const char* courseFolder, int32_t view, int32_t layer, int32_t courseObject, int32_t viewRoot,
                    int32_t cameraPlacement, int32_t mapCamera, int32_t keepTarget) {
  tvTerrain_Free();
  tvMem_AddShutdownHook(TerForgetAll);
  TerrainRecord& t = tvTerrain;
  t.view = view, t.layer = layer, t.keepTarget = keepTarget;
  float hole[2] = {0, 0};
  if (g_terDoor.hole && g_terDoor.hole(hole)) t.holeX = TerFinite(hole[0]), t.holeY = TerFinite(hole[1]);
  if (courseFolder && courseFolder[0]) {
    if (!TerFolderFits(courseFolder)) {
      tvLog_Printf("TER course folder of %zu bytes refused: no grass", strlen(courseFolder));
    } else {
      TerLoadNoise();
      snprintf(t.grassFolder, sizeof t.grassFolder, "%s/grassPatches", courseFolder);
      TerSetUpGrass(courseFolder);
    }
  }
  // Must come before the map camera is placed, which uses the centre and half extent found here.
  tvTerrain_FrameMap();
  if (mapCamera > 0) {
    if (tvTex_CreateTarget(kTerrainMapTarget, kTerrainMapSize, kTerrainMapSize, 0)) {
      // The callback compresses the map once the target has been drawn; until then colour lookups
      // return grey.
      tvTex_SetTargetAfterDraw(kTerrainMapTarget, tvTerrain_AfterDraw);
      tvView_SetCamera(kTerrainMapView, mapCamera);
      tvView_SetDepthRange(kTerrainMapView, 0.5f, 10000.0f);
      tvView_SetViewport(kTerrainMapView, 0, 0, kTerrainMapSize, kTerrainMapSize);
      tvView_SetOrtho(kTerrainMapView, 1);
      tvView_SetClearColour(kTerrainMapView, 1);
      tvView_SetClearDepth(kTerrainMapView, 1);
      tvView_SetRenderTarget(kTerrainMapView, 1, kTerrainMapTarget);
      tvView_SetExtent(kTerrainMapView, 1, 1);
      tvView_SetWord36(kTerrainMapView, 1);
      tvView_SetRoot(kTerrainMapView, 0, viewRoot);
      tvView_SetAfterDraw(kTerrainMapView, 1);
      tvViews[kTerrainMapView].enabled = 1;
      if (courseObject > 0) {
        const int32_t count = tvModel_CountNodes(courseObject);
        int32_t* list = count > 0 ? tvModel_ListNodes(courseObject) : nullptr;
        for (int32_t i = 2; list && i < count; ++i) {
          const char* n = tvModelNode_GetName(list[i]);
          // Of the course's nodes from the third on, those with floor or holemark in their name,
          // in either case, stay visible, so that other objects do not cover the ground in the
          // map.
          const bool floor = n && (strcasestr(n, "floor") || strcasestr(n, "holemark"));
          tvModelNode_SetVisible(list[i], floor ? 1 : 0);
        }
        tvBlk_Free(list);  // a block of the table: freed past it, its entry would be freed again
      }
      tvObj_SetPosition(cameraPlacement, t.centreX, -t.centreY, -200.0f);
      tvView_SetOrthoScale(kTerrainMapView, t.halfExtent);
      t.mapPending = 1;
    } else {
      tvLog_Printf("TER no colour map target: lookups stay grey");
    }
  }
  t.loaded = 1;
}

void tvTerrain_LoadCmd(const char* courseFolder, int32_t view, int32_t layer, int32_t courseObject, int32_t viewRoot,
                       int32_t cameraPlacement, int32_t mapCamera, int32_t keepTarget) {
  tvTerrain_Load(courseFolder, view, layer, courseObject, viewRoot, cameraPlacement, mapCamera, keepTarget);
}

void tvTerrain_Unload() { tvTerrain_Free(); }

// The model instances go first, before the request for their folder is withdrawn below. Pointers
// and flags are cleared along the way, so tvTerrain_Load can call it when nothing is loaded.
void tvTerrain_Free() {
  TerrainRecord& t = tvTerrain;
  for (auto& row : g_parts)
    for (TerrainModelPart& p : row) TerFreePart(&p);
  TerFreePart(&g_cupPart);
  tvGrass_FreeCells();
  tvSnow_Free();
  memset(g_variantCounts, 0, sizeof g_variantCounts);
  if (g_terPool) {
    // The caches live in the pool: it goes with them.
    tvMem_DestroyPool(g_terPool);
    g_terPool = nullptr;
    g_heightTiles = nullptr;
    g_scatterTiles = nullptr;
  }
  tvMem_Free(t.noise);
  t.noise = nullptr;
  if (t.mapPending || t.mapReady) tvTex_FreeTarget(kTerrainMapTarget);
  // The folder name is filled in even when the folder has no grass, and it is cleared next so that
  // the request is withdrawn once.
  if (t.grassFolder[0]) tvMdl_Request(t.grassFolder, 0);
  t.grassFolder[0] = 0;
  tvMem_Free(t.blockIndex);
  tvMem_Free(t.detailBlocks);
  t.blockIndex = nullptr, t.detailBlocks = nullptr, t.detailCount = 0;
  t.mapReady = t.mapPending = t.cupPlaced = t.loaded = t.grassSetUp = t.nearGrassOn = 0;
}

// Marks the textures of the grass models as used, going through each model's own texture list.
// Parts without a model or an instance are skipped.
void tvTerrain_RefreshTextures() {
  auto mark = [](const TerrainModelPart& p) {
    const int32_t model = tvObj_Field<int16_t>(p.record, mdlobj::kModel);
    if (model < 0 || tvObj_Field<int16_t>(p.record, mdlobj::kRoot) < 0) return;
    const ModelFile* f = tvModel_FileOf(model);
    const auto* list = f ? static_cast<const int32_t*>(f->lists[0]) : nullptr;
    const uint32_t count = list ? tvMdl_U32(f->block, mdlfmt::kMdlTextureCount) : 0;
    for (uint32_t i = 0; i < count; ++i) tvTex_MarkUsed(list[i]);
  };
  for (const auto& row : g_parts)
    for (const TerrainModelPart& p : row) mark(p);
  mark(g_cupPart);
  const tvSnowSettings& s = tvSnow_Settings();
  // The snow textures are marked only while snow is switched on.
  if (s.on && !s.disabled) tvSnow_TouchTextures();
}
