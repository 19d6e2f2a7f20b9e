#pragma once
#include <cstdint>

#include "render/gl.h"

// Render cache of GUI images and texts: the element pass records an element's quads and
// draw commands into a slot once (and again when it changes); every other frame replays
// the slot with one state change and one draw per command. Streams live in the "RCache"
// zone and slots are evicted least recently used first. Main thread only.

constexpr int32_t kRCacheSlots = 2048;
constexpr int32_t kRCacheMaxQuads = 1024;
constexpr int32_t kRCacheStreamBytes = 16384;
constexpr int32_t kRCacheSharedIndexQuads = 256;  // above this a slot has its own indices

// One vertex: position, packed colour (0xAARRGGBB read as bytes R, G, B, A by the GL),
// first and second texture coordinates. 32 bytes, vertex format 0x131.
struct RCacheVertex {
  float x, y, z;
  uint32_t colour;
  float u, v, u2, v2;
};
static_assert(sizeof(RCacheVertex) == 32);
constexpr int32_t kRCacheVertexFormat = kVtxPosition | kVtxColour | kVtxTex1 | kVtxTex2;

enum : int32_t { kRCacheEnd = 0, kRCacheParams = 1, kRCacheDraw = 2, kRCacheSplit = 3, kRCacheQuads = 4 };

struct RCacheUnit {
  int16_t slot;
  uint16_t flags;
};

// Type 2, 28 bytes.
struct RCacheDrawCmd {
  int32_t type;
  uint8_t blend, shaderKind, cull, alphaTest, stencil, pad[3];
  RCacheUnit unit0, unit1;
  int32_t firstQuad, quadCount;
};
static_assert(sizeof(RCacheDrawCmd) == 28);

// Type 3, 32 bytes: quads [0, firstQuads) with the first part's blend, kind and unit 0,
// then [firstQuads, totalQuads) with the main state.
struct RCacheSplitCmd {
  int32_t type;
  uint8_t blend, shaderKind, cull, alphaTest, stencil, firstBlend, firstShaderKind, pad;
  RCacheUnit unit0, firstUnit0, unit1;
  int32_t totalQuads, firstQuads;
};
static_assert(sizeof(RCacheSplitCmd) == 32);

struct RenderCacheSlot {
  int16_t prev, next;   // use list or free list, -1 end
  int32_t quads;
  int32_t streamSize;   // 0: free
  uint8_t* stream;      // in the "RCache" zone
  int32_t owner;        // object id whose cache word holds this slot, -1 none
  int32_t ownerValue;
  uint32_t stamp;       // render frame of the last recording
  MeshBuffer mesh;
};

struct RenderCache {
  RenderCacheSlot slots[kRCacheSlots];
  int16_t useHead, useTail, freeHead;
  int32_t recordingFor;  // object id being recorded
  int32_t recordBytes;   // stream bytes so far
  int32_t recordQuads;
  int32_t overflowed;    // the recording ran past its buffers
  int32_t records, replays;  // counters for tests and the bench
};
extern RenderCache tvRCache;

void tvRCache_Init();
void tvRCache_Shutdown();

void tvRCache_BeginRecord(int32_t element);
// The first command: kind (3 image, 4 text) and the element's fields at recording time.
void tvRCache_AddParams(int32_t kind, const void* fields, int32_t bytes);
void tvRCache_BeginQuads();
// Vertices top-left, top-right, bottom-left, bottom-right. Nothing past 1,024 quads.
void tvRCache_AddQuad(const RCacheVertex vertices[4]);
void tvRCache_AddDraw(const RCacheDrawCmd& command);
void tvRCache_AddSplitDraw(const RCacheSplitCmd& command);
// The slot of the finished recording, -1 when none could be had.
int32_t tvRCache_FinishRecord();
// The slot number is kept in the owner object's cache word; freeing the slot sets it to -1.
void tvRCache_SetOwner(int32_t slot, int32_t value, int32_t ownerId);
void tvRCache_Touch(int32_t slot);
void tvRCache_Replay(int32_t slot);
// Marks every table texture the slot's draws bind (tvTex_MarkUsed skips targets and pages).
void tvRCache_MarkTextures(int32_t slot);
void tvRCache_Free(int32_t slot);
void tvRCache_ReleaseAll();
// Walks the slot's stream; 1 when every command is known and in range.
int32_t tvRCache_Validate(int32_t slot);
// The parameter block of a slot's stream (null when none) and its length.
const uint8_t* tvRCache_Params(int32_t slot, int32_t* bytes);

int32_t tvObj_GetCacheSlot(int32_t id);
