/*
 * Draws scene objects by type, either at once or through one of two queues that are sorted before
 * they run. tvDraw_Object picks the mode from the current view and the object's material;
 * world-space items wait in the sorted queue and meshes in the batch queue until a flush. Both
 * queues and the last chosen modes live in tvDrawQueues, which tvDraw_ResetView clears without
 * drawing, so waiting items must be flushed before it. The drawing functions set matrix, clip,
 * depth mode and effects before they issue geometry. The rest converts clip and screen rectangles
 * to pixels of the view's viewport.
 */
#include "render/draw.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "render/rcache.h"
#include "render/element.h"
#include "render/geom.h"
#include "render/mdldraw.h"
#include "render/particles.h"
#include "gui/particle.h"
#include "engine/maths.h"
#include "render/gl.h"
#include "render/rstate.h"
#include "gui/scene.h"
#include "render/tex.h"
#include "render/view.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

// -1 matches no real mode, so the first object of a view sets both modes.
DrawQueues tvDrawQueues = [] {
  DrawQueues q{};
  q.queueMode = q.depthMode = -1;
  return q;
}();

namespace {
DrawItemHook g_drawItemHook = nullptr;
constexpr float kDrawDropDepth = -1000000.0f;

// Null when the current view index is outside the table; callers then fall back to a default or
// draw nothing.
const ViewRecord* DrawView() { return tvViewCurrent >= 0 && tvViewCurrent < kViewCount ? &tvViews[tvViewCurrent] : nullptr; }

void DrawRunItem(const DrawItem& item) {
  // An installed hook replaces the drawing of queued items altogether. Kinds other than particle
  // and object are handled by the hook alone.
  if (g_drawItemHook) {
    g_drawItemHook(item);
    return;
  }
  if (item.kind == kDrawKindParticle) {
    tvDraw_Particles(item.material, item.object, item.quad, 1, item.texture);
    return;
  }
  if (item.kind != kDrawKindObject) return;
  // The queue holds ids, so the object is looked up again here, and one that no longer exists is
  // skipped.
  const GuiObject* o = tvGui_Object(item.object);
  if (!o) return;
  if (o->type == kObjMesh) tvDraw_DynamicMesh(item.object);
  else tvDraw_GuiObject(item.object);
}

// The view depth of a world position: the third row of the view transform.
float DrawViewDepth(float x, float y, float z) {
  const ViewRecord* v = DrawView();
  if (!v) return 0.0f;
  const float* m = v->viewMatrix;
  return x * m[2] + y * m[6] + z * m[10] + m[14];
}

// The top byte of the colour: 0x80FFFFFF gives 128.
uint8_t DrawAlpha(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }

// A missing material reads as 0, so callers can test a setting without checking for null first.
uint8_t DrawMaterialByte(const GuiObject* m, uint32_t at) { return m ? reinterpret_cast<const uint8_t*>(m)[at] : 0; }

// View pass in which each material object last cleared the depth buffer.
std::unordered_map<int32_t, uint32_t> g_drawDepthClearStamps;
}  // namespace

// Null unless the object's material link leads to an object of the material type.
const GuiObject* tvDraw_MaterialObject(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  const GuiObject* m = o && o->materialLink > 0 ? tvGui_Object(o->materialLink) : nullptr;
  return m && m->type == kObjMaterial ? m : nullptr;
}

void tvDraw_SetItemHook(DrawItemHook hook) { g_drawItemHook = hook; }

// Builds a key whose high bits group equal settings and whose low 16 bits order by depth. Bit 30
// is set for a sorting byte of 0, and bits 16-27 take the low 12 bits of the folded settings.
// Depth counts in quarter units, held to 0-65535 and inverted: depth 10 gives 40, then 65495, so
// nearer items have larger keys. With a zero fold and sorting byte 0 the key is 0x4000FFD7.
// Settings must point to 384 readable bytes.
uint32_t tvDraw_BatchKey(const uint8_t* settings, int32_t sortingByte, float depth) {
  uint32_t lanes[4] = {};
  // 24 blocks of 16 bytes folded into four 32-bit lanes, then the lanes into one.
  for (int32_t block = 0; block < 24; ++block)
    for (int32_t lane = 0; lane < 4; ++lane) {
      uint32_t w;
      memcpy(&w, settings + 16 * block + 4 * lane, 4);
      lanes[lane] ^= w;
    }
  // Different settings can fold to the same 12 bits, so equal bits group items but do not prove
  // equal settings.
  uint32_t fold = lanes[0] ^ lanes[1] ^ lanes[2] ^ lanes[3];
  float d = depth * 4.0f;
  uint32_t di = d <= 0.0f ? 0u : d >= 65535.0f ? 65535u : static_cast<uint32_t>(d);
  return (sortingByte == 0 ? 1u << 30 : 0u) | ((fold & 0xFFFu) << 16) | (65535u - di);
}

int32_t tvDraw_IsTransparent(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o) return 0;
  // The material decides first and for any object type. Without a transparent material, images are
  // the one type examined further.
  if (DrawMaterialByte(tvDraw_MaterialObject(id), drawmaterial::kTransparent)) return 1;
  if (o->type != kObjImage) return 0;
  using namespace imgfield;
  uint32_t colour = tvObj_Field<uint32_t>(o, kColour);
  uint8_t blend = tvObj_Field<uint8_t>(o, kBlend);
  if (DrawAlpha(colour) < 255 || blend == 2) return 1;
  // The other three corner colours matter just when the gradient is on; otherwise their alpha is
  // ignored.
  if (tvObj_Field<uint8_t>(o, kGradient))
    for (uint32_t at : {kColourTR, kColourBL, kColourBR})
      if (DrawAlpha(tvObj_Field<uint32_t>(o, at)) < 255) return 1;
  int32_t texture = tvObj_Field<int16_t>(o, kTexture);
  // -1 means no texture. Dynamic textures are not examined for alpha, neither by id nor by the
  // slot they resolve to.
  if (texture != -1 && !(texture & kDynTexIdBase)) {
    int32_t slot = tvTex_GuiTextureSlot(texture);
    if (slot >= 0 && !(slot & kDynTexIdBase) && tvTex_HasAlpha(slot) && blend != 3) return 1;
  }
  return 0;
}

void tvDraw_SetDepthMode(int32_t mode) {
  // Skips the GL work when the mode is unchanged. Code that alters the depth state by another
  // route must set depthMode to -1, or this test would wrongly keep the old state.
  if (mode == tvDrawQueues.depthMode) return;
  tvDrawQueues.depthMode = mode;
  tvRender_SetDepthMode(mode);
}

void tvDraw_ChooseDepthMode(int32_t id) {
  const ViewRecord* v = DrawView();
  int32_t viewMode = v ? v->depthMode : 0;
  int32_t mode = viewMode == 1 ? 1 : 0;
  if (id == -1) {
    mode = 1;
  } else if (const GuiObject* m = tvDraw_MaterialObject(id)) {
    uint8_t b = DrawMaterialByte(m, drawmaterial::kDepth);
    // Material byte 3 gives mode 2, byte 2 gives mode 1 and byte 1 gives mode 0; other values
    // follow the view, giving 1 in a view of depth mode 1 and 0 elsewhere.
    mode = b == 3 ? 2 : (b == 2 || (b != 1 && viewMode == 1)) ? 1 : 0;
  }
  // Comes last because it overrides the material: while the sorted queue of such a view runs, its
  // items use mode 2.
  if (tvDrawQueues.flushingSorted && viewMode == 1) mode = 2;
  tvDraw_SetDepthMode(mode);
}

void tvDraw_ResetSorted() { tvDrawQueues.sortedCount = 0; }
void tvDraw_ResetBatch() { tvDrawQueues.batchCount = 0; }

void tvDraw_ResetView() {
  tvDrawQueues.queueMode = -1;
  tvDrawQueues.depthMode = -1;
  tvDrawQueues.sortedCount = 0;
  tvDrawQueues.batchCount = 0;
  // Makes the depth-clear stamps of earlier passes stale, so each material may clear again in the
  // new pass.
  ++tvDrawQueues.viewFrame;
}

namespace {
// The next item of the sorted queue at a world position; null when the queue is full or
// the position lies too far behind.
DrawItem* DrawQueueSorted(int32_t id, float x, float y, float z, float bias, int32_t kind) {
  DrawQueues& q = tvDrawQueues;
  if (q.sortedCount >= kDrawSortedMax) return nullptr;
  float depth = DrawViewDepth(x, y, z) + bias;
  if (depth < kDrawDropDepth) return nullptr;
  DrawItem& item = q.sorted[q.sortedCount];
  // Array entries are reused, so fields left by an earlier item are cleared before the new ones
  // are set.
  item = DrawItem{};
  item.object = id;
  item.depth = depth;
  item.kind = kind;
  tvList_SetFloatKey(&item.link, depth);
  item.link.next = nullptr;
  // Chains the items in queue order, the form the radix sort takes. The links point into the
  // queue's own array.
  if (q.sortedCount > 0) q.sorted[q.sortedCount - 1].link.next = &item.link;
  ++q.sortedCount;
  return &item;
}
}  // namespace

// A full queue or a position too far behind drops the object silently.
void tvDraw_QueueAt(int32_t id, float x, float y, float z, float bias) {
  DrawQueueSorted(id, x, y, z, bias, kDrawKindObject);
}

void tvDraw_QueueParticle(int32_t id, int32_t quad) {
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o || o->type != kObjEmitter || !tvParticles.quadVertices || quad < 0) return;
  // Four vertices make a quad: with 40 vertices, quads 0 to 9 are accepted.
  if (quad >= tvEmitter_MeshBuffer(o)->vertexCount / 4) return;
  float v0[3], v3[3];
  const uint8_t* at = tvParticles.quadVertices + static_cast<size_t>(quad) * kParticleQuadBytes;
  memcpy(v0, at, sizeof v0);
  memcpy(v3, at + 3 * kParticleVertexBytes, sizeof v3);
  // The midpoint of vertices 0 and 3 serves as the quad's position for the depth.
  DrawItem* item = DrawQueueSorted(id, (v0[0] + v3[0]) * 0.5f, (v0[1] + v3[1]) * 0.5f, (v0[2] + v3[2]) * 0.5f, 0.0f,
                                   kDrawKindParticle);
  if (!item) return;
  // For a particle item the material field carries the emitter's definition object, which
  // DrawRunItem passes on to tvDraw_Particles.
  item->material = tvObj_Field<int32_t>(o, emitterfield::kDefinition);
  item->quad = quad;
  item->texture = tvParticles.quadTextures[quad];
}

void tvDraw_QueueObject(int32_t id, float bias) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o) return;
  // A transparent material places its whole subtree at its own node.
  const GuiObject* material = tvDraw_MaterialObject(id);
  // DrawMaterialByte gives 0 for a null material, so the material's node is read just when there
  // is one.
  int32_t node = DrawMaterialByte(material, drawmaterial::kTransparent) ? material->frameLink : o->frameLink;
  const Mat43* m = tvScene_GetWorldMatrix(node);
  // Elements 9 to 11 of the world matrix are its translation.
  tvDraw_QueueAt(id, m->m[9], m->m[10], m->m[11], bias);
}

void tvDraw_BatchMesh(int32_t id, int32_t material, float depth) {
  DrawQueues& q = tvDrawQueues;
  if (q.batchCount >= kDrawBatchMax) return;
  DrawItem& item = q.batch[q.batchCount];
  item = DrawItem{};
  item.object = id;
  item.material = material;
  item.depth = depth;
  item.kind = kDrawKindMesh;
  // Stands in for the settings of a mesh without a material, so such meshes share one fold and
  // sort by depth among themselves.
  static const uint8_t kNoSettings[384] = {};
  const GuiObject* m = material > 0 ? tvGui_Object(material) : nullptr;
  const uint8_t* settings = kNoSettings;
  // A material object's settings follow its header: 384 bytes when its record holds them.
  if (m && m->type == kObjMaterial) settings = reinterpret_cast<const uint8_t*>(m) + 56;
  item.link.key = tvDraw_BatchKey(settings, 0, depth);
  item.link.next = nullptr;
  if (q.batchCount > 0) q.batch[q.batchCount - 1].link.next = &item.link;
  ++q.batchCount;
}

namespace {
void DrawFlush(DrawItem* items, int32_t& count) {
  if (count == 0) return;
  // Linked in queue order; the sort is stable, so equal keys keep it.
  RadixItem* head = tvList_RadixSort(&items[0].link);
  // Cleared before the items run, so a flush reached from a drawing call finds the queue empty and
  // returns. The items stay in the array meanwhile: queuing into the same queue during a flush
  // would overwrite entries still to be drawn.
  count = 0;
  // The cast from link to item requires link to be the first member of DrawItem.
  for (RadixItem* at = head; at; at = at->next) DrawRunItem(*reinterpret_cast<DrawItem*>(at));
}
}  // namespace

// Far items first (the sort is descending): blended items cover what lies behind them.
void tvDraw_FlushSorted() {
  // Tells tvDraw_ChooseDepthMode that the items being drawn come from the sorted queue.
  tvDrawQueues.flushingSorted = 1;
  DrawFlush(tvDrawQueues.sorted, tvDrawQueues.sortedCount);
  tvDrawQueues.flushingSorted = 0;
}

void tvDraw_FlushBatch() { DrawFlush(tvDrawQueues.batch, tvDrawQueues.batchCount); }

// Batched meshes go first, so that blended items from the sorted queue have them as background.
void tvDraw_FlushAll() {
  tvDraw_FlushBatch();
  tvDraw_FlushSorted();
}

void tvDraw_GuiObject(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o) return;
  tvRender_SetObjectMatrix(-1);  // the quads are recorded in world space
  tvRender_SetClipRect(o->clipLink);
  tvDraw_ChooseDepthMode(id);
  tvRender_GatherEffects(id);
  // The quads come from the object's render-cache slot; an object without one draws nothing,
  // though the state above is already set.
  int32_t slot = tvObj_GetCacheSlot(id);
  if (slot < 0) return;
  tvRCache_Replay(slot);
  tvRCache_Touch(slot);
}

void tvDraw_DynamicMesh(int32_t id) {
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o || o->type != kObjMesh) return;
  tvRender_SetObjectMatrix(o->frameLink);
  tvRender_SetClipRect(o->clipLink);
  tvDraw_ChooseDepthMode(id);
  tvRender_GatherEffects(id);
  // Vertex colour, times the mesh's texture when it has one; blended as the mesh's byte says.
  int32_t texture = tvObj_Field<int16_t>(o, objfield::kMeshTexture);
  // The slot also picks the shader kind: 5 without a texture, 2 with one.
  int32_t slot = texture == -1 ? -1 : tvTex_GuiTextureSlot(texture);
  const int32_t blend = tvObj_Field<uint8_t>(o, objfield::kMeshBlend);
  tvRender_SetAlphaTest(0);
  tvRender_SetCullMode(0);
  tvRender_SetStencilMode(0);
  // A stored blend value above 8 falls back to mode 0.
  tvRender_SetBlendMode(blend <= 8 ? blend : 0);
  tvRender_SetShaderKind(slot == -1 ? 5 : 2);
  // Replaces the whole unit record, flags included, so the clamp calls for unit 0 must come after
  // it.
  tvRenderState.units[0] = TexUnitRecord{static_cast<int16_t>(slot), 0};
  const int32_t clamp = tvObj_Field<uint8_t>(o, objfield::kMeshClamp) == 1 ? 1 : 0;
  tvRender_SetClampU(0, clamp);
  tvRender_SetClampV(0, clamp);
  tvRenderState.units[1] = TexUnitRecord{-1, 0};
  if (slot != -1) tvTex_MarkUsed(slot);
  tvMesh_Draw(tvObj_MeshBuffer(o));
}

void tvDraw_Particles(int32_t definition, int32_t id, int32_t first, int32_t count, int32_t texture) {
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  const GuiObject* d = tvGui_Object(definition);
  if (!o || o->type != kObjEmitter || !d || d->type != kObjParticleDef) return;
  MeshBuffer* b = tvEmitter_MeshBuffer(o);
  int32_t quads = b->vertexCount / 4;
  // A negative first means the whole emitter. Otherwise the run is cut at the last quad: with 10
  // quads, first 8 and count 5 draw two.
  if (first < 0) first = 0, count = quads;
  if (first >= quads || count <= 0) return;
  count = std::min(count, quads - first);
  // The quads are built in world space.
  Mat44 identity;
  tvMat44_Identity(&identity);
  tvRender_SetModelMatrix(identity.m);
  tvRender_SetClipRect(o->clipLink);
  tvDraw_ChooseDepthMode(id);
  tvRender_GatherEffects(id);
  using namespace particledef;
  int32_t blend = tvObj_Field<uint8_t>(d, kBlendMode);
  tvRender_SetShaderKind(2);
  tvRender_SetBlendMode(blend <= 8 ? blend : 0);
  tvRender_SetAlphaTest(tvObj_Field<uint8_t>(d, kAlphaTest) ? 1 : 0);
  tvRender_SetCullMode(0);
  tvRender_SetStencilMode(0);
  tvRenderState.units[0].flags = 0;
  tvRenderState.units[1] = TexUnitRecord{-1, 0};
  tvParticle_SetTexture(texture);
  tvRender_SetTexFilter(0, tvObj_Field<uint8_t>(d, kFilter));
  tvRender_SetClampU(0, 1);
  tvRender_SetClampV(0, 1);
  // Each quad has six indices: first 2 and count 3 draw the index range 12 to 30, end excluded.
  // The range is written into the emitter's own buffer.
  b->firstIndex = 6 * first;
  b->endIndex = 6 * (first + count);
  tvMesh_Draw(b);
}

namespace {
// The emitter's quads: queued one by one in a queued view, else drawn in runs of one texture.
void DrawEmitter(int32_t id, const GuiObject* o, int32_t mode) {
  using namespace emitterfield;
  if (!tvObj_Field<uint8_t>(o, kAlive) || tvObj_Field<int32_t>(o, kLiveCount) <= 0) return;
  // Fills the shared quad arrays that both paths below read, so it must run first.
  int32_t quads = tvEmitter_BuildQuads(id);
  if (mode == 1) {
    for (int32_t q = 0; q < quads; ++q) tvDraw_QueueParticle(id, q);
    return;
  }
  int32_t definition = tvObj_Field<int32_t>(o, kDefinition);
  const int32_t* textures = tvParticles.quadTextures;
  for (int32_t first = 0, end = 0; first < quads; first = end) {
    // Extends the run while the texture stays the same: textures 5, 5, 7 give one draw of two
    // quads and one of a single quad.
    for (end = first + 1; end < quads && textures[end] == textures[first];) ++end;
    tvDraw_Particles(definition, id, first, end - first, textures[first]);
  }
}
}  // namespace

void tvDraw_Object(int32_t id) {
  const ViewRecord* v = DrawView();
  if (!v) return;
  GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o) return;
  DrawQueues& q = tvDrawQueues;
  // A view of depth mode 1 queues by default. The material's queue byte can override it for this
  // object: 1 queues, 2 draws at once, other values follow the view.
  int32_t mode = v->depthMode == 1 ? 1 : 0;
  if (const GuiObject* material = tvDraw_MaterialObject(id)) {
    uint8_t queue = DrawMaterialByte(material, drawmaterial::kQueue);
    if (queue == 1) mode = 1;
    else if (queue == 2) mode = 0;
    if (DrawMaterialByte(material, drawmaterial::kDepthClear)) {
      // Stamps are kept per material object, so several objects sharing a material clear the depth
      // once in a view pass. A new entry already holds the current pass number, which is why fresh
      // is tested as well.
      auto [stamp, fresh] = g_drawDepthClearStamps.try_emplace(o->materialLink, q.viewFrame);
      if (fresh || stamp->second != q.viewFrame) {
        // What was queued so far lies behind the cleared depth: draw it first.
        tvDraw_FlushAll();
        tvGL_ClearDepth(&tvGlDevice);
        q.depthMode = -1;  // the clear turned depth writes on
        stamp->second = q.viewFrame;
        ++q.depthClears;
      }
    }
  }
  if (mode != q.queueMode) {
    // Leaving queued mode draws what is waiting, so an object drawn at once lands after the ones
    // that came before it.
    if (mode == 0 && q.queueMode == 1) tvDraw_FlushAll();
    q.queueMode = mode;
  }
  q.currentObject = id;
  ++q.objectsDrawn;
  switch (o->type) {
    case kObjImage:
    case kObjText:
      tvRCache_ValidateObject(id);
      // Opaque images and texts are drawn at once even in queued mode; meshes below are queued
      // there without this test.
      if (mode == 1 && tvDraw_IsTransparent(id)) tvDraw_QueueObject(id, 0.0f);
      else tvDraw_GuiObject(id);
      break;
    case kObjMesh:
      if (mode == 1) tvDraw_QueueObject(id, 0.0f);
      else tvDraw_DynamicMesh(id);
      break;
    case kObjModel:
      tvModel_DrawObject(id);
      break;
    case kObjEmitter:
      DrawEmitter(id, o, mode);
      break;
    default:
      break;
  }
}

// ---- Clip, scissor, depth and viewport ----

void tvDraw_SetTargetSize(int32_t toTarget, float width, float height) {
  // These sizes limit the scissor: a non-zero toTarget means 2048 by 2048 whatever the width and
  // height, and a size of zero or less falls back to the screen's.
  tvDrawQueues.toTarget = toTarget;
  tvDrawQueues.targetWidth = width;
  tvDrawQueues.targetHeight = height;
}

void tvRender_SetClipRect(int32_t id) {
  ClipRect& c = tvRenderState.clip;
  // No clip object, or one without a valid rectangle, turns clipping off; the scissor is updated
  // in each case so it does not keep the previous object's box.
  if (id <= 0) {
    c.valid = 0;
    tvRender_UpdateScissor();
    return;
  }
  const GeomClip* g = tvGeom_ObjectClipRect(id, tvViewCurrent);
  if (!g->valid) {
    c.valid = 0;
    tvRender_UpdateScissor();
    return;
  }
  // Canvas to pixels of the view's viewport: the clip's rectangle is in canvas units, which
  // the view spreads over its viewport (the whole screen without one).
  const ViewRecord* v = DrawView();
  float vx = 0, vy = 0, vw = tvView_ScreenWidth(), vh = tvView_ScreenHeight();
  // Four zeros mean that the view has no viewport of its own.
  if (v && (v->viewport[0] != 0 || v->viewport[1] != 0 || v->viewport[2] != 0 || v->viewport[3] != 0))
    vx = v->viewport[0], vy = v->viewport[1], vw = v->viewport[2], vh = v->viewport[3];
  // With a viewport 1920 wide at x 0 and a canvas 1280 wide, sx is 1.5 and a clip edge at 100
  // lands on pixel 150.
  float sx = vw / tvView_CanvasWidth(), sy = vh / tvView_CanvasHeight();
  c.valid = 1;
  c.x0 = vx + g->rect.x0 * sx, c.x1 = vx + g->rect.x1 * sx;
  c.y0 = vy + g->rect.y0 * sy, c.y1 = vy + g->rect.y1 * sy;
  tvRender_UpdateScissor();
}

void tvRender_UpdateScissor() {
  DrawQueues& q = tvDrawQueues;
  ClipRect& c = tvRenderState.clip;
  ScissorBox& box = q.scissor;
  box.enabled = c.valid;
  // The old coordinates stay in the box; they have no meaning while enabled is 0.
  if (!c.valid) return;
  float w = q.toTarget ? 2048.0f : (q.targetWidth > 0 ? q.targetWidth : tvView_ScreenWidth());
  float h = q.toTarget ? 2048.0f : (q.targetHeight > 0 ? q.targetHeight : tvView_ScreenHeight());
  // Nearest pixel; an exact half rounds down.
  auto round = [](float v, float limit) {
    // Limits first, then rounds: 10.5 gives 10, 10.6 gives 11, and 2100 with a limit of 2048 gives
    // 2048.
    v = v < 0 ? 0 : v > limit ? limit : v;
    return static_cast<int32_t>(std::ceil(v - 0.5f));
  };
  box.x0 = round(c.x0, w), box.x1 = round(c.x1, w);
  box.y0 = round(c.y0, h), box.y1 = round(c.y1, h);
  // The whole pixels go back into the clip, so the draw commit compares pixel values, and a second
  // call with the same limits changes nothing.
  c.x0 = static_cast<float>(box.x0), c.x1 = static_cast<float>(box.x1);
  c.y0 = static_cast<float>(box.y0), c.y1 = static_cast<float>(box.y1);
}

void tvRender_SetDepthMode(int32_t mode) {
  // Modes outside 0-3 are ignored. This does not touch the mode remembered in tvDrawQueues; object
  // drawing goes through tvDraw_SetDepthMode, which keeps the two in step.
  if (mode < 0 || mode > 3) return;
  tvGL_ApplyDepth(&tvGlDevice, mode);
}

void tvRender_SetViewportRect(float left, float top, float right, float bottom) {
  tvGL_SetViewport(&tvGlDevice, left, top, right, bottom);
}

int32_t tvRender_ObjectScreenRect(int32_t id, float* outMin, float* outMax, int32_t) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  if (!o || !outMin || !outMax) return 0;
  const GeomRect* r = tvGeom_ObjectScreenRect(id, tvViewCurrent);
  // A rectangle with neither width nor height counts as not on screen: the result is 0 and the
  // outputs are left alone.
  if (r->x0 == r->x1 && r->y0 == r->y1) return 0;
  const ViewRecord* v = DrawView();
  float vx = 0, vy = 0, vw = tvView_ScreenWidth(), vh = tvView_ScreenHeight();
  if (v && (v->viewport[0] != 0 || v->viewport[1] != 0 || v->viewport[2] != 0 || v->viewport[3] != 0))
    vx = v->viewport[0], vy = v->viewport[1], vw = v->viewport[2], vh = v->viewport[3];
  // Scales from the whole screen into the viewport: on a screen 1920 wide, with a viewport at x
  // 960 and 960 wide, an edge at 480 becomes 960 + 240 = 1200. Unlike the clip rectangle, the
  // input is in screen units, not canvas units.
  outMin[0] = vx + r->x0 * vw / tvView_ScreenWidth();
  outMin[1] = vy + r->y0 * vh / tvView_ScreenHeight();
  outMax[0] = vx + r->x1 * vw / tvView_ScreenWidth();
  outMax[1] = vy + r->y1 * vh / tvView_ScreenHeight();
  return 1;
}
