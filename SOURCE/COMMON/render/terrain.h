#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/maths.h"

// Course terrain detail: a colour map of the course seen from above (rendered once per
// hole and kept as 8 x 8 blocks), ground samples cast into the course collision, a height
// cache around the focus point, grass patches scattered in tiles around the camera, a
// dense lattice of near grass around the point the camera looks at, and the cup grass.
// The terrain is Z-up. Main thread only, inside the view pass and the texture refresh.

// ---- the course door ----

// One cast's answer: the hit point, normal, surface number, its override flag and the
// per-surface value of the collision meshes.
struct TerrainCastHit {
  float x, y, z;
  float nx, ny, nz;
  int32_t surface;
  int32_t overrideFlag;
  float value;
};
// What the course collision answers; registered by the collision side. Until it is, casts
// miss and the course has no bounds and no hole.
struct TerrainCourseDoor {
  // A segment query; mode 3 for the screen cast, 1 for the vertical ground casts.
  int32_t (*cast)(const float p0[3], const float p1[3], int32_t mode, TerrainCastHit* hit) = nullptr;
  // Minimum x, minimum y, maximum x, maximum y; false without a course.
  bool (*bounds)(float out[4]) = nullptr;
  bool (*hole)(float out[2]) = nullptr;
};
void tvTerrain_SetCourseDoor(const TerrainCourseDoor* door);  // null: the neutral door

// ---- records ----

constexpr int32_t kTerrainMapSize = 2048;
constexpr int32_t kTerrainMapTarget = 0x4010;  // render target 16
constexpr int32_t kTerrainMapView = 31;
constexpr int32_t kTerrainKinds = 18;
constexpr int32_t kTerrainVariants = 4;
constexpr uint32_t kTerrainMapGrey = 0xFF555555u;
constexpr float kTerrainMinHalfExtent = 204.8f;

// A model part of the object-record layout (node count, root, model at their offsets);
// the part's byte 10 and byte 12 go into the draw parameter word.
struct TerrainModelPart {
  uint8_t record[128];
  int32_t drawnNode;  // the first child of the root's first child, -1 none
  int32_t mesh;       // file index of the drawn node's mesh, -1 none
};

struct TerrainRecord {
  int32_t mapReady;
  int32_t loaded;
  int32_t view;
  int32_t layer;
  float lastHitDistance;
  int32_t keepTarget;
  int32_t mapPending;
  // The stored region of the colour map, in map pixels (multiples of 8).
  int32_t regionColumn, regionRow, regionWidth, regionHeight;
  float centreX, centreY, halfExtent;
  float bounds[4];  // minimum x, minimum y, maximum x, maximum y
  float holeX, holeY;
  char grassFolder[512];
  int32_t grassSetUp;
  int32_t nearGrassOn;
  int32_t cupPlaced;
  float focus[3];
  uint32_t* blockIndex;   // one word a block, row by row
  uint8_t* detailBlocks;  // 40 bytes a block
  int32_t detailCount;
  uint8_t* noise;  // 512 x 512, null without a noise map
};
extern TerrainRecord tvTerrain;

// The terrain-detail switch and option that the course environment publishes; while the
// switch is on the texture refresh runs every frame.
struct TerrainDetailSwitch {
  float on;
  float option;
};
extern TerrainDetailSwitch tvTerrainDetail;

// Renderer settings of the detail (non-zero = on).
struct TerrainSettings {
  float debugCone = 0;
  float halfDensity = 0;
  float shading1 = 0, shading2 = 0;
  float scatterOff = 0;
  float nearGrassOff = 0;
  float perCellCull = 0;
  float extraCells = 1;
  float detailPause = 0;
  // Sides of the near-grass window (cells) and of the scatter ring (tiles), read when the
  // cells and the tiles are made; the game keeps these, tests and the fuzzer set smaller
  // ones so that a load costs little. Larger ones are held at these.
  int32_t ringSize = 300;
  int32_t scatterSide = 25;
};
extern TerrainSettings tvTerrainSettings;

// ---- ground samples ----

struct GroundSample {
  int32_t hit;
  float z;
  int32_t surface;
  float value;
  float nx, ny, nz;
};
struct PackedSample {
  float height;
  int16_t value;
  uint8_t surface;
  uint8_t hit;
  uint32_t normal;
};
static_assert(sizeof(PackedSample) == 12);

constexpr int32_t kTileSamples = 80;
constexpr float kSampleSpacing = 0.1f;
constexpr float kTileSize = 8.0f;
struct HeightTile {
  int32_t valid, column, row;
  PackedSample samples[kTileSamples * kTileSamples];
};
constexpr int32_t kHeightTiles = 81;

struct ScatterInstance {
  uint8_t column, row, kind, variant, clip, fade;
  float colour[3];
  float matrix[16];
};
static_assert(sizeof(ScatterInstance) == 84);
constexpr int32_t kScatterPerTile = 512;
struct ScatterTile {
  int32_t valid, column, row, count, visible;
  ScatterInstance instances[kScatterPerTile];
  float centre[3];
  float diagonal;
};
static_assert(sizeof(ScatterTile) == 43044);
constexpr int32_t kScatterSide = 25;
constexpr int32_t kScatterTiles = kScatterSide * kScatterSide;
static_assert(TerrainSettings{}.scatterSide == kScatterSide);

PackedSample tvTerrain_PackSample(const GroundSample& s);
GroundSample tvTerrain_UnpackSample(const PackedSample& p);
GroundSample tvTerrain_SampleGround(float x, float y);
GroundSample tvTerrain_GroundAt(float x, float y, int32_t column, int32_t row);
float tvTerrain_Hash(int32_t a, int32_t b, int32_t c);
void tvTerrain_SetFocus(float x, float y, float z);
void tvTerrain_UpdateHeightCache(float x, float y, float z);
void tvTerrain_UpdateScatter(float x, float y, float z);
// Tiles rebuilt by the last scatter and height-cache calls (for tests and the benchmark).
int32_t tvTerrain_ScatterBuilds();
int32_t tvTerrain_HeightBuilds();
const HeightTile* tvTerrain_HeightTile(int32_t tx, int32_t ty);  // null when not cached
const ScatterTile* tvTerrain_ScatterTile(int32_t tx, int32_t ty);
ScatterTile* tvTerrain_ScatterTiles();  // the slots (625 in the game), null before the first scatter
int32_t tvTerrain_ScatterTileCount();   // slots of tvTerrain_ScatterTiles (side squared), 0 before
// A scatter instance's fade at distance d from the camera.
int32_t tvTerrain_ScatterFade(float distance);
int32_t tvTerrain_ScreenHit(float canvasX, float canvasY, int32_t view, float out[3]);

// The "ter" pool of the caches, made at first use and freed with the terrain; null (with
// a log line) when it cannot be had.
struct MemPool;
MemPool* tvTerrain_Pool();

// ---- set-up, colour map, release ----

void tvTerrain_Load(const char* courseFolder, int32_t view, int32_t layer, int32_t courseObject, int32_t viewRoot,
                    int32_t cameraPlacement, int32_t mapCamera, int32_t keepTarget);
void tvTerrain_LoadCmd(const char* courseFolder, int32_t view, int32_t layer, int32_t courseObject, int32_t viewRoot,
                       int32_t cameraPlacement, int32_t mapCamera, int32_t keepTarget);
void tvTerrain_Unload();
void tvTerrain_Free();
// Centre and half extent from the course bounds.
void tvTerrain_FrameMap();
// Builds the block form from read-back pixels (RGBA bytes, rows top-down, first row the
// largest y) of the whole map.
void tvTerrain_BuildColourMapFrom(const uint8_t* pixels, int32_t width, int32_t height);
void tvTerrain_BuildColourMap();
void tvTerrain_AfterDraw(int32_t view, int32_t targetId);
uint32_t tvTerrain_ColourAt(float x, float y);
uint32_t tvTerrain_SampleColour(float x, float y);
uint32_t tvTerrain_ColourTexel(int32_t column, int32_t row);
// Map column and row of a world point (the one rule of region and lookup).
float tvTerrain_MapColumn(float x);
float tvTerrain_MapRow(float y);
void tvTerrain_RefreshTextures();
// The model part of (kind, variant), kind 18 variant 0 the cup grass; null outside.
TerrainModelPart* tvTerrain_Part(int32_t kind, int32_t variant);
int32_t tvTerrain_VariantCount(int32_t kind);

// ---- near grass and the update ----

constexpr int32_t kRingSize = 300;
static_assert(TerrainSettings{}.ringSize == kRingSize);
struct GrassCell {
  float hash;
  float distance;
  int16_t a, b;
  float colour[3];
  float alphaF;
  uint8_t kind, variant, cull, skip, visible, alpha, fade;
  uint32_t stamp;
  uint8_t dissolve;
  float matrix[16];
};
static_assert(sizeof(GrassCell) == 108);

void tvTerrain_ViewPass(int32_t view);
void tvTerrain_Update();
void tvGrass_SetFocusCells(float x, float y, float value);
void tvGrass_SetFocusCellsCmd(float x, float y, float value);
void tvGrass_BuildCell(GrassCell* cell, int32_t a, int32_t b);
void tvGrass_TouchCell(int32_t a, int32_t b);
int32_t tvGrass_CellAlpha(GrassCell* cell);
int32_t tvGrass_Fade(float distance);
GrassCell* tvGrass_Cell(int32_t a, int32_t b);  // the slot of lattice (a, b); null without cells
GrassCell* tvGrass_ExtraCell(int32_t i);        // 0..63
// Cells rebuilt since the counter was last read (reading clears it).
int32_t tvGrass_TakeBuildCount();
// Field-of-view factor of the last ring update and the camera stamp.
float tvGrass_Factor();
uint32_t tvGrass_CameraStamp();
int32_t tvGrass_RingColumn();
int32_t tvGrass_RingRow();
int32_t tvGrass_RingSize();  // the window side the cells were made with
// Allocates the cells without grass models (tests); the load does this for a grassed course.
bool tvGrass_AllocCells();
// Forgets the cells (their pool goes with the terrain).
void tvGrass_FreeCells();

// One grass draw: what tvGrass_DrawNode hands the draw (kept for the frame's list).
struct GrassDraw {
  int32_t mesh;
  int32_t group;
  float alpha;
  int32_t flags;
  int32_t parameter;
  Mat44 matrix;
  float colour[3];
  uint8_t dissolve, fade;
};
void tvGrass_DrawNode(int32_t layer, const TerrainModelPart* part, int32_t node, const float* matrix, float r, float g,
                      float b, float alpha, int32_t dissolve, int32_t fade, int32_t flags);
// Draws queued in the last terrain update.
int32_t tvGrass_LastDrawCount();
// Their places in the queue, in the order the update drew them.
const std::vector<uint32_t>& tvGrass_LastDrawOrder();
