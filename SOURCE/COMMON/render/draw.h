#pragma once
#include <cstdint>

#include "engine/util.h"

struct GuiObject;

// Draw dispatch of the view pass: each visible object is drawn at once or, in a queued
// view, collected in the depth-sorted queue (transparent objects, drawn back to front
// when the view ends) or the batch queue (meshes grouped by material). Also the clip
// rectangle, scissor box, depth mode and viewport of the object being drawn. Main thread
// only, inside the draw.

constexpr int32_t kDrawSortedMax = 16000;
constexpr int32_t kDrawBatchMax = 2048;

enum : int32_t { kDrawKindObject = 1, kDrawKindParticle = 2, kDrawKindMesh = 4 };

struct DrawItem {
  RadixItem link;  // key and next; first so that the sort sees the item
  int32_t object;
  float depth;
  int32_t kind;
  int32_t material;  // a particle's: its emitter's particle definition
  // A particle's quad among its emitter's, and the texture it was built with (the shared
  // quad texture array is rebuilt by the next emitter drawn).
  int32_t quad;
  int32_t texture;
};

struct ScissorBox {
  int32_t enabled;
  int32_t x0, y0, x1, y1;
};

struct DrawQueues {
  int32_t queueMode;  // -1 unknown, 0 at once, 1 queued
  int32_t depthMode;  // last set, -1 unknown
  int32_t flushingSorted;
  uint32_t viewFrame;
  int32_t currentObject;
  int32_t objectsDrawn;
  int32_t depthClears;  // depth clears asked for by material objects
  DrawItem sorted[kDrawSortedMax];
  int32_t sortedCount;
  DrawItem batch[kDrawBatchMax];
  int32_t batchCount;
  // Clip target: the view's viewport size, or 2,048 x 2,048 inside a render target.
  int32_t toTarget;
  float targetWidth, targetHeight;
  ScissorBox scissor;
};
extern DrawQueues tvDrawQueues;

void tvDraw_Object(int32_t id);
void tvDraw_ChooseDepthMode(int32_t id);
void tvDraw_SetDepthMode(int32_t mode);
void tvDraw_QueueObject(int32_t id, float bias);
void tvDraw_QueueAt(int32_t id, float x, float y, float z, float bias);
// A particle quad that tvEmitter_BuildQuads built for the emitter, at the midpoint of
// its first and last corners.
void tvDraw_QueueParticle(int32_t id, int32_t quad);
// Quads first .. first + count - 1 of the emitter's built quads (every one for a
// negative first) with one texture index, by the particle definition's blend mode,
// alpha test and filter.
void tvDraw_Particles(int32_t definition, int32_t id, int32_t first, int32_t count, int32_t texture);
// A mesh item for the batch queue, keyed by its material object's settings and depth.
void tvDraw_BatchMesh(int32_t id, int32_t material, float depth);
void tvDraw_FlushSorted();
void tvDraw_FlushBatch();
void tvDraw_FlushAll();
void tvDraw_ResetView();
void tvDraw_ResetSorted();
void tvDraw_ResetBatch();
void tvDraw_GuiObject(int32_t id);
void tvDraw_DynamicMesh(int32_t id);
// Replaced by tests to see the order of queued draws (null: the real draws).
using DrawItemHook = void (*)(const DrawItem& item);
void tvDraw_SetItemHook(DrawItemHook hook);

// Draw overrides a layered material (type 19) holds for the objects below it, in header
// bytes the object runtime leaves alone.
namespace drawmaterial {
constexpr uint32_t kTransparent = 1;  // u8: queue as blended, placed by the material's node
constexpr uint32_t kQueue = 37;       // u8: 1 queue, 2 draw at once, else the view's mode
constexpr uint32_t kDepth = 38;       // u8: 1 off, 2 test and write, 3 test only, else the view's
constexpr uint32_t kDepthClear = 39;  // u8: clear the depth buffer once per view before it
}  // namespace drawmaterial

// The object's material object (its material link) when that is a layered material.
const GuiObject* tvDraw_MaterialObject(int32_t id);
// 1 when the object has a material object that says transparent, or, for an image, a
// colour or texture alpha that needs blending.
int32_t tvDraw_IsTransparent(int32_t id);
// Batch key of a material object's 384 bytes of settings at a depth.
uint32_t tvDraw_BatchKey(const uint8_t* settings, int32_t sortingByte, float depth);

// Where the view draws: the clip rectangle of tvRender_SetClipRect is clamped to it.
void tvDraw_SetTargetSize(int32_t toTarget, float width, float height);
// The clip rectangle of an object (its clip object's screen rectangle) into the render
// state; -1 or no clip: no scissor.
void tvRender_SetClipRect(int32_t id);
void tvRender_UpdateScissor();
// GL depth mode: 0 off, 1 test and write, 2 test only, 3 equal without writes.
void tvRender_SetDepthMode(int32_t mode);
// The GL viewport of a rectangle with a top-left origin (y flipped against the target).
void tvRender_SetViewportRect(float left, float top, float right, float bottom);
// 1 and the object's rectangle in pixels of the current view's viewport.
int32_t tvRender_ObjectScreenRect(int32_t id, float* outMin, float* outMax, int32_t mode);
