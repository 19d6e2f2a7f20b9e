/*
 * Records the quads and draw commands of GUI images and texts into one pair of static buffers,
 * then copies them into a slot that can be replayed later. A recording starts with
 * tvRCache_BeginRecord and tvRCache_AddParams and ends with tvRCache_FinishRecord, whose slot
 * tvRCache_SetOwner ties to its object. A slot is on the free list or the use list, both threaded
 * through the same link fields, and streamSize 0 marks it free. Replay, texture marking and
 * validation all step through a stream with RcCommandSize.
 */
#include "render/rcache.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "render/commit.h"
#include "render/meshbuf.h"
#include "render/rstate.h"
#include "render/tex.h"

#include <cstring>

RenderCache tvRCache;

namespace {
// Over 2048 slots this is about 152 bytes a stream, so the zone can run out of room long before
// the slots do; RcAllocate evicts for either shortage.
constexpr uint32_t kRCacheZoneBytes = 312148;
constexpr uint32_t kRCacheZoneHeaders = 4100;

MemPool* g_rcacheZone = nullptr;
uint8_t g_rcacheStream[kRCacheStreamBytes];
RCacheVertex g_rcacheQuads[kRCacheMaxQuads * 4];

RenderCacheSlot* RcSlot(int32_t slot) {
  return slot >= 0 && slot < kRCacheSlots ? &tvRCache.slots[slot] : nullptr;
}

// Takes a slot off the use list. A slot with no neighbours may be the only entry or on no list at
// all, hence the tests against useHead and useTail before either is moved.
void RcUnlink(int16_t n) {
  RenderCacheSlot& s = tvRCache.slots[n];
  if (s.prev != -1) tvRCache.slots[s.prev].next = s.next;
  else if (tvRCache.useHead == n) tvRCache.useHead = s.next;
  if (s.next != -1) tvRCache.slots[s.next].prev = s.prev;
  else if (tvRCache.useTail == n) tvRCache.useTail = s.prev;
  s.prev = s.next = -1;
}

void RcPushHead(int16_t n) {
  RenderCacheSlot& s = tvRCache.slots[n];
  s.prev = -1;
  s.next = tvRCache.useHead;
  if (tvRCache.useHead != -1) tvRCache.slots[tvRCache.useHead].prev = n;
  tvRCache.useHead = n;
  if (tvRCache.useTail == -1) tvRCache.useTail = n;
}

// New slots join at the end RcEvictOldest takes from, so a slot that is never touched is evicted
// before the touched ones.
void RcAppendTail(int16_t n) {
  RenderCacheSlot& s = tvRCache.slots[n];
  s.next = -1;
  s.prev = tvRCache.useTail;
  if (tvRCache.useTail != -1) tvRCache.slots[tvRCache.useTail].next = n;
  tvRCache.useTail = n;
  if (tvRCache.useHead == -1) tvRCache.useHead = n;
}

bool RcEvictOldest() {
  if (tvRCache.useTail == -1) return false;
  tvRCache_Free(tvRCache.useTail);
  return true;
}

void RcAppend(const void* bytes, int32_t n) {
  // Data past the buffer is dropped and only flagged; callers carry on, and tvRCache_FinishRecord
  // discards the whole recording.
  if (tvRCache.recordBytes + n > kRCacheStreamBytes) {
    tvRCache.overflowed = 1;
    return;
  }
  memcpy(g_rcacheStream + tvRCache.recordBytes, bytes, n);
  tvRCache.recordBytes += n;
}

// The slot's mesh for q quads: vertices of the recording, shared indices up to 256 quads.
bool RcBuildMesh(RenderCacheSlot& s, int32_t quads) {
  MeshBuffer& m = s.mesh;
  m = MeshBuffer{};
  m.vertexCount = 4 * quads;
  m.indexCount = 6 * quads;
  // The GL service sets attributes from the record's offsets: all of them must be laid out.
  tvMeshBuf_SetFormat(&m, kRCacheVertexFormat);
  m.sharedQuadIndices = quads <= kRCacheSharedIndexQuads;
  m.vertices = tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(m.vertexCount * m.stride));
  // On failure the caller frees the slot, and RcReleaseMesh then gives back whatever was allocated
  // up to here.
  if (!m.vertices) return false;
  memcpy(m.vertices, g_rcacheQuads, static_cast<size_t>(m.vertexCount) * m.stride);
  // A larger mesh gets its own list. With at most 1024 quads the highest vertex number is 4095,
  // which fits 16 bits.
  if (!m.sharedQuadIndices) {
    m.indices = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(m.indexCount * 2)));
    if (!m.indices) return false;
    for (int32_t q = 0; q < quads; ++q) {
      auto b = static_cast<uint16_t>(4 * q);
      uint16_t* o = m.indices + 6 * q;
      // Two triangles over corners stored top-left, top-right, bottom-left, bottom-right: quad 1
      // gets 4, 5, 6 and 7, 6, 5.
      o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b + 3, o[4] = b + 2, o[5] = b + 1;
    }
  }
  tvGL_CreateMeshBuffers(&tvGlDevice, &m);
  tvGL_UploadMesh(&tvGlDevice, &m);
  return true;
}

void RcReleaseMesh(RenderCacheSlot& s) {
  MeshBuffer& m = s.mesh;
  if (m.gl) {
    tvGL_ReleaseMeshBuffers(&tvGlDevice, &m);
    tvMem_Free(m.gl);
  }
  tvMem_Free(m.vertices);
  tvMem_Free(m.indices);
  m = MeshBuffer{};
}

// A slot holding a copy of the recorded stream, -1 when none could be had.
int32_t RcAllocate(int32_t bytes) {
  void* stream = tvMem_Alloc(g_rcacheZone, static_cast<uint32_t>(bytes));
  // Evicts from the tail until the stream fits or no slot is left, since one eviction may free too
  // few adjacent bytes.
  while (!stream) {
    if (!RcEvictOldest()) {
      tvLog_Printf("Oh dear");
      return -1;
    }
    stream = tvMem_Alloc(g_rcacheZone, static_cast<uint32_t>(bytes));
  }
  if (tvRCache.freeHead == -1) RcEvictOldest();
  int16_t n = tvRCache.freeHead;
  if (n == -1) {
    tvLog_Printf("no slot found in free list");
    tvMem_Free(stream);
    return -1;
  }
  RenderCacheSlot& s = tvRCache.slots[n];
  // Must come before RcAppendTail, which overwrites next while it still holds the free-list link.
  tvRCache.freeHead = s.next;
  RcAppendTail(n);
  s.stream = static_cast<uint8_t*>(stream);
  s.streamSize = bytes;
  memcpy(s.stream, g_rcacheStream, bytes);
  return n;
}

// Returns the start of the object, not the word itself; callers add objfield::kCacheEntry. Other
// object types give null, so that offset is applied to images and texts only.
uint8_t* RcOwnerWord(int32_t owner) {
  GuiObject* o = owner >= 0 ? tvGui_Object(owner) : nullptr;
  return o && (o->type == kObjImage || o->type == kObjText) ? reinterpret_cast<uint8_t*>(o) : nullptr;
}

MeshBuffer* g_rcacheDrawing = nullptr;
void RcIssue(void*) { tvGL_DrawMesh(&tvGlDevice, g_rcacheDrawing); }

// Draws quads [firstQuad, endQuad) as an index range, six indices a quad: quads 3 to 8 become
// indices 18 to 48, end exclusive. The issue hook is set for this one commit and cleared
// afterwards, so later draws do not go through RcIssue.
void RcDraw(RenderCacheSlot& s, int32_t firstQuad, int32_t endQuad) {
  if (endQuad <= firstQuad) return;
  s.mesh.firstIndex = 6 * firstQuad;
  s.mesh.endIndex = 6 * endQuad;
  g_rcacheDrawing = &s.mesh;
  tvRender_SetDrawIssue(RcIssue, nullptr);
  tvRender_CommitDraw(1);
  tvRender_SetDrawIssue(nullptr, nullptr);
  g_rcacheDrawing = nullptr;
}

void RcSetUnit(int32_t unit, RCacheUnit u) {
  tvRenderState.units[unit].slot = u.slot;
  tvRenderState.units[unit].flags = u.flags;
  if (u.slot != -1) tvTex_MarkUsed(u.slot);
}

void RcSetCommon(uint8_t blend, uint8_t kind, uint8_t cull, uint8_t alphaTest, uint8_t stencil) {
  tvRender_SetAlphaTest(alphaTest);
  tvRender_SetCullMode(cull);
  tvRender_SetBlendMode(blend);
  tvRender_SetStencilMode(stencil);
  tvRender_SetShaderKind(kind);
}

// Size in bytes of the command at p (0 for an unknown type or one that does not fit).
int32_t RcCommandSize(const uint8_t* p, int32_t left) {
  if (left < 4) return 0;
  int32_t type;
  memcpy(&type, p, 4);
  int32_t size = 0;
  switch (type) {
    case kRCacheEnd: size = 4; break;
    case kRCacheParams: {
      if (left < 16) return 0;
      int32_t n;
      memcpy(&n, p + 16, 4);
      if (n < 0 || n > kRCacheStreamBytes) return 0;
      // The payload is rounded up to whole words, just as tvRCache_AddParams pads it: 10 bytes
      // give 20 + 12 = 32.
      size = 20 + ((n + 3) & ~3);
      break;
    }
    case kRCacheDraw: size = static_cast<int32_t>(sizeof(RCacheDrawCmd)); break;
    case kRCacheSplit: size = static_cast<int32_t>(sizeof(RCacheSplitCmd)); break;
    case kRCacheQuads: size = 8; break;
    default: return 0;
  }
  return size <= left ? size : 0;
}
}  // namespace

void tvRCache_Init() {
  // A fresh zone each start: a memory-system restart has taken the previous one.
  g_rcacheZone = tvMem_CreatePool(kRCacheZoneHeaders, kRCacheZoneBytes, PoolMode::PoolOnly, "RCache");
  tvMem_ForgetOnShutdown(&g_rcacheZone);
  tvRCache.useHead = tvRCache.useTail = -1;
  // Chains the free list 0, 1, 2 up to 2047. Slots are reset without freeing what they point to,
  // so live ones must be released beforehand or have gone with the memory system.
  for (int32_t n = 0; n < kRCacheSlots; ++n) {
    RenderCacheSlot& s = tvRCache.slots[n];
    s = RenderCacheSlot{};
    s.prev = -1;
    s.next = static_cast<int16_t>(n + 1 < kRCacheSlots ? n + 1 : -1);
    s.owner = -1;
  }
  tvRCache.freeHead = 0;
  tvRCache.recordingFor = -1;
  tvRCache.records = tvRCache.replays = 0;
}

void tvRCache_Shutdown() {
  tvRCache_ReleaseAll();
  g_rcacheZone = nullptr;  // the pool goes with the memory system
}

void tvRCache_BeginRecord(int32_t element) {
  tvRCache.recordingFor = element;
  tvRCache.recordBytes = 0;
  tvRCache.recordQuads = 0;
  tvRCache.overflowed = 0;
}

// Must be the first command: tvRCache_FinishRecord writes the stream size into the second and
// third words of the stream, and tvRCache_Params reads the block from its start. The stored length
// is the unpadded one.
void tvRCache_AddParams(int32_t kind, const void* fields, int32_t bytes) {
  if (bytes < 0) bytes = 0;
  int32_t head[5] = {kRCacheParams, 0, 0, kind, bytes};
  RcAppend(head, sizeof head);
  static const uint8_t kZero[4] = {};
  if (fields && bytes) RcAppend(fields, bytes);
  if (bytes & 3) RcAppend(kZero, 4 - (bytes & 3));
  tvRCache.recordQuads = 0;
}

// One batch per recording: a second call starts again at quad 0 and overwrites the vertices of the
// first.
void tvRCache_BeginQuads() {
  int32_t cmd[2] = {kRCacheQuads, 0};
  RcAppend(cmd, sizeof cmd);
  tvRCache.recordQuads = 0;
}

void tvRCache_AddQuad(const RCacheVertex vertices[4]) {
  // Surplus quads are dropped silently; a draw command that still counts them is refused by the
  // range check in tvRCache_Replay.
  if (tvRCache.recordQuads >= kRCacheMaxQuads) return;
  memcpy(&g_rcacheQuads[4 * tvRCache.recordQuads], vertices, 4 * sizeof(RCacheVertex));
  ++tvRCache.recordQuads;
}

void tvRCache_AddDraw(const RCacheDrawCmd& command) {
  RCacheDrawCmd c = command;
  c.type = kRCacheDraw;
  RcAppend(&c, sizeof c);
}

void tvRCache_AddSplitDraw(const RCacheSplitCmd& command) {
  RCacheSplitCmd c = command;
  c.type = kRCacheSplit;
  RcAppend(&c, sizeof c);
}

int32_t tvRCache_FinishRecord() {
  RenderCache& rc = tvRCache;
  int32_t end = kRCacheEnd;
  RcAppend(&end, 4);
  const int32_t owner = rc.recordingFor;
  rc.recordingFor = -1;
  // Leaves before the old slot is looked up, so the owner keeps its previous slot and contents. 20
  // bytes is the head of a parameter block, the least a usable stream holds.
  if (rc.overflowed || rc.recordBytes < 20) {
    tvLog_Printf("render cache: recording of %d does not fit", owner);
    return -1;
  }
  // The quad count of the type-4 command, and the stream size in the parameter block.
  int32_t quads = rc.recordQuads;
  for (int32_t at = 0; at < rc.recordBytes;) {
    int32_t size = RcCommandSize(g_rcacheStream + at, rc.recordBytes - at);
    if (size == 0) break;
    int32_t type;
    memcpy(&type, g_rcacheStream + at, 4);
    // The command was written with a count of 0 before any quad arrived, so the real number is
    // filled in here.
    if (type == kRCacheQuads) memcpy(g_rcacheStream + at + 4, &quads, 4);
    at += size;
  }
  memcpy(g_rcacheStream + 4, &rc.recordBytes, 4);
  memcpy(g_rcacheStream + 8, &rc.recordBytes, 4);
  ++rc.records;

  int32_t old = tvObj_GetCacheSlot(owner);
  // Equal byte and quad counts mean the buffers already have the right size, and the indices
  // depend on the quad count alone. Owner and place in the use list stay as they are.
  if (RenderCacheSlot* s = RcSlot(old); s && s->streamSize == rc.recordBytes && s->quads == quads) {
    // Same shape: overwrite in place and refresh only the vertices.
    memcpy(s->stream, g_rcacheStream, rc.recordBytes);
    if (quads > 0 && s->mesh.vertices) {
      memcpy(s->mesh.vertices, g_rcacheQuads, static_cast<size_t>(quads) * 4 * sizeof(RCacheVertex));
      tvGL_UploadMesh(&tvGlDevice, &s->mesh);
    }
    s->stamp = tvFrame.renderFrame;
    return old;
  }
  // Freed first, so that its zone space and slot number are available to the new stream. This also
  // sets the owner's cache word to -1, so the caller has to pass the returned slot to
  // tvRCache_SetOwner.
  if (old >= 0) tvRCache_Free(old);
  int32_t n = RcAllocate(rc.recordBytes);
  if (n < 0) return -1;
  RenderCacheSlot& s = rc.slots[n];
  s.quads = quads;
  s.stamp = tvFrame.renderFrame;
  if (quads > 0 && !RcBuildMesh(s, quads)) {
    tvRCache_Free(n);
    return -1;
  }
  return n;
}

void tvRCache_SetOwner(int32_t slot, int32_t value, int32_t ownerId) {
  RenderCacheSlot* s = RcSlot(slot);
  if (!s || s->streamSize == 0) return;
  s->owner = ownerId;
  s->ownerValue = value;
  if (uint8_t* o = RcOwnerWord(ownerId)) tvObj_SetField<int16_t>(o, objfield::kCacheEntry, static_cast<int16_t>(slot));
}

void tvRCache_Touch(int32_t slot) {
  RenderCacheSlot* s = RcSlot(slot);
  if (!s) {
    tvLog_Printf("Touching illegal slot");
    return;
  }
  if (s->streamSize == 0) {
    tvLog_Printf("Touching free slot");
    return;
  }
  RcUnlink(static_cast<int16_t>(slot));
  RcPushHead(static_cast<int16_t>(slot));
}

void tvRCache_MarkTextures(int32_t slot) {
  const RenderCacheSlot* s = RcSlot(slot);
  if (!s || s->streamSize == 0) return;
  const uint8_t* p = s->stream;
  for (int32_t at = 0; at < s->streamSize;) {
    const int32_t size = RcCommandSize(p + at, s->streamSize - at);
    int32_t type;
    memcpy(&type, p + at, 4);
    if (size == 0 || type == kRCacheEnd) return;
    if (type == kRCacheDraw) {
      RCacheDrawCmd c;
      memcpy(&c, p + at, sizeof c);
      for (const RCacheUnit& u : {c.unit0, c.unit1}) tvTex_MarkUsed(u.slot);
    } else if (type == kRCacheSplit) {
      RCacheSplitCmd c;
      memcpy(&c, p + at, sizeof c);
      for (const RCacheUnit& u : {c.unit0, c.firstUnit0, c.unit1}) tvTex_MarkUsed(u.slot);
    }
    at += size;
  }
}

// Sets the render state from each stored command and draws from the slot's mesh. The use list is
// not changed here: recency comes from tvRCache_Touch alone, so a slot replayed without it drifts
// towards eviction.
void tvRCache_Replay(int32_t slot) {
  RenderCacheSlot* s = RcSlot(slot);
  if (!s || s->streamSize == 0) return;
  ++tvRCache.replays;
  const uint8_t* p = s->stream;
  for (int32_t at = 0; at < s->streamSize;) {
    int32_t size = RcCommandSize(p + at, s->streamSize - at);
    int32_t type;
    memcpy(&type, p + at, 4);
    if (size == 0) {
      tvRCache_Validate(slot);
      tvLog_Printf("Illegal RCTYPE %d", type);
      // With no known length to skip, moves on one word and tries to pick up the next command
      // there.
      at += 4;
      continue;
    }
    if (type == kRCacheEnd) return;
    if (type == kRCacheDraw) {
      RCacheDrawCmd c;
      memcpy(&c, p + at, sizeof c);
      // Compares with the quads left after firstQuad instead of adding, which could overflow. With
      // 10 quads, first 8 and count 3 is refused because only 2 are left.
      if (c.firstQuad < 0 || c.quadCount < 0 || c.firstQuad > s->quads || c.quadCount > s->quads - c.firstQuad) {
        tvLog_Printf("render cache: draw of quads %d+%d outside %d", c.firstQuad, c.quadCount, s->quads);
      } else {
        RcSetCommon(c.blend, c.shaderKind, c.cull, c.alphaTest, c.stencil);
        RcSetUnit(0, c.unit0);
        RcSetUnit(1, c.unit1);
        RcDraw(*s, c.firstQuad, c.firstQuad + c.quadCount);
      }
    } else if (type == kRCacheSplit) {
      RCacheSplitCmd c;
      memcpy(&c, p + at, sizeof c);
      if (c.firstQuads < 0 || c.totalQuads > s->quads || c.firstQuads > c.totalQuads) {
        tvLog_Printf("render cache: split draw of %d/%d outside %d", c.firstQuads, c.totalQuads, s->quads);
      } else {
        if (c.firstQuads > 0) {
          RcSetCommon(c.firstBlend, c.firstShaderKind, c.cull, c.alphaTest, c.stencil);
          RcSetUnit(0, c.firstUnit0);
          RcDraw(*s, 0, c.firstQuads);
        }
        // With firstQuads 3 and totalQuads 8, the first part drew quads 0 to 2 and this one draws
        // 3 to 7; equal values leave nothing to draw.
        if (c.firstQuads != c.totalQuads) {
          RcSetCommon(c.blend, c.shaderKind, c.cull, c.alphaTest, c.stencil);
          RcSetUnit(0, c.unit0);
          RcSetUnit(1, c.unit1);
          RcDraw(*s, c.firstQuads, c.totalQuads);
        }
      }
    }
    at += size;
  }
}

void tvRCache_Free(int32_t slot) {
  RenderCacheSlot* s = RcSlot(slot);
  if (!s || s->streamSize == 0) return;
  RcReleaseMesh(*s);
  tvMem_Free(s->stream);
  s->stream = nullptr;
  s->streamSize = 0;
  s->quads = 0;
  // Clears the owner's word only while it still names this slot; an owner that has moved to
  // another slot keeps its new entry.
  if (uint8_t* o = RcOwnerWord(s->owner); o && tvObj_Field<int16_t>(o, objfield::kCacheEntry) == slot)
    tvObj_SetField<int16_t>(o, objfield::kCacheEntry, -1);
  s->owner = -1;
  // Unlinking needs the use-list links, so it comes before next is reused for the free list.
  RcUnlink(static_cast<int16_t>(slot));
  s->next = tvRCache.freeHead;
  tvRCache.freeHead = static_cast<int16_t>(slot);
}

void tvRCache_ReleaseAll() {
  if (!g_rcacheZone) return;
  for (int32_t n = 0; n < kRCacheSlots; ++n) tvRCache_Free(n);
  tvTex_RequestRefresh(3);
}

// Checks types and lengths only; quad ranges are tested in tvRCache_Replay. The walk goes on after
// a bad word, so one call can log several.
int32_t tvRCache_Validate(int32_t slot) {
  RenderCacheSlot* s = RcSlot(slot);
  if (!s || s->streamSize == 0) return 0;
  int32_t good = 1;
  for (int32_t at = 0; at < s->streamSize;) {
    int32_t size = RcCommandSize(s->stream + at, s->streamSize - at);
    if (size == 0) {
      int32_t type;
      memcpy(&type, s->stream + at, 4);
      tvLog_Printf("render cache slot %d: bad command %d at %d", slot, type, at);
      good = 0;
      at += 4;
      continue;
    }
    at += size;
  }
  return good;
}

// The pointer leads into the slot's own stream, so it holds only until the slot is freed or
// recorded again.
const uint8_t* tvRCache_Params(int32_t slot, int32_t* bytes) {
  RenderCacheSlot* s = RcSlot(slot);
  if (bytes) *bytes = 0;
  if (!s || s->streamSize < 20) return nullptr;
  int32_t type, n;
  memcpy(&type, s->stream, 4);
  memcpy(&n, s->stream + 16, 4);
  if (type != kRCacheParams || n < 0 || 20 + n > s->streamSize) return nullptr;
  if (bytes) *bytes = n;
  return s->stream + 20;
}

int32_t tvObj_GetCacheSlot(int32_t id) {
  const GuiObject* o = id >= 0 ? tvGui_Object(id) : nullptr;
  if (!o || (o->type != kObjImage && o->type != kObjText)) return -1;
  return tvObj_Field<int16_t>(o, objfield::kCacheEntry);
}
