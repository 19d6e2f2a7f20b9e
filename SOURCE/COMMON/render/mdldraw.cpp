/*
 * Draws one model object in two stages. The node tree is walked first, and each mesh group that
 * passes the skip and culling tests is queued with a key packing its pass and draw state; the
 * queue is then sorted by pass and drawn through the shared render state. Nodes, animation results
 * and mesh buffers are reached through a replaceable service table. Node instances must be
 * initialised before the walk, and effects and lights set before the queue is drawn.
 */
#include "render/mdldraw.h"

#include "engine/log.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "render/commit.h"
#include "render/draw.h"
#include "render/gl.h"
#include "render/mdlbuild.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlservice.h"
#include "render/meshbuf.h"
#include "render/rstate.h"
#include "gui/scene.h"
#include "render/tex.h"
#include "render/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

ModelDrawSwitches tvModelDrawSwitches;

namespace {
// The node table, its animation records and the built mesh buffers.
bool MdrawTableNode(int32_t instance, ModelDrawNode* out) {
  const ModelNodeInstance* n = tvModel_Node(instance);
  if (!n) return false;
  out->flags = n->flags;
  out->node = n->node;
  out->world = n->world;
  out->firstChild = n->firstChild;
  out->nextSibling = n->nextSibling;
  memcpy(out->materials, n->materials, sizeof out->materials);
  memcpy(out->projector, n->projector, sizeof out->projector);
  memcpy(out->render, n->render, sizeof out->render);
  out->kind = n->kind;
  out->skip = n->skip;
  return true;
}

// Node numbers start at 1 here: node 1 uses records[0], and node 0 has no record. The upper bound
// is the object's own node count, so a number past it gives null instead of a read beyond the
// records.
const AnimNodeRecord* MdrawTableRecord(int32_t object, int32_t node) {
  const GuiObject* o = tvGui_Object(object);
  if (!o || o->type != kObjModel || node < 1) return nullptr;
  const AnimNodeRecord* records = tvModel_AnimRecords(o);
  return records && node <= tvObj_Field<int16_t>(o, mdlobj::kNodeCount) ? &records[node - 1] : nullptr;
}

const ModelDrawServices kMdrawTable = {
    MdrawTableNode,
    [](int32_t object, int32_t node) -> const float* {
      const AnimNodeRecord* r = MdrawTableRecord(object, node);
      return r && r->active ? r->full.m : nullptr;
    },
    [](int32_t object, int32_t node) {
      const AnimNodeRecord* r = MdrawTableRecord(object, node);
      return r ? r->result : 0;
    },
    [](const MeshFile* mesh, uint32_t subMesh) { return tvMesh_SubMeshBuffer(const_cast<MeshFile*>(mesh), subMesh); },
};

const ModelDrawServices* g_mdrawServices = &kMdrawTable;
// Filled and emptied within one tvModel_DrawObject call, because its entries point into mesh
// blocks and material objects they do not own. Being shared, it also rules out drawing one object
// from inside another's draw.
std::vector<ModelPartDraw> g_mdrawQueue;
int32_t g_mdrawDraws = 0;
int32_t g_mdrawLoopLogged = -1;  // object whose looping links were last logged
constexpr int32_t kMdrawPalette = kVtxBonePalette;
constexpr uint32_t kMdrawListIds = 56, kMdrawListCount = 88;  // id list (type 18): eight ids, i16 count
constexpr int32_t kMdrawListCapacity = 8;

const Mat44 kMdrawIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// The matrix rows are the axes, since points are row vectors. With axis lengths 1, 2 and 0.5 the
// result is 2, so a bounding sphere of radius 3 is tested with radius 6.
float MdrawAxisScale(const Mat44& m) {
  float s = 0;
  for (int r = 0; r < 3; ++r)
    s = std::max(s, std::sqrt(m.m[4 * r] * m.m[4 * r] + m.m[4 * r + 1] * m.m[4 * r + 1] + m.m[4 * r + 2] * m.m[4 * r + 2]));
  return s;
}

const GuiObject* MdrawModelObject(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjModel ? o : nullptr;
}

// The 384 bytes after the header of a material object (type 20) that replaces a part's
// material; null for any other object or a record too short to hold them.
const uint8_t* MdrawMaterialObject(int32_t id) {
  GuiObject* m = id > 0 ? tvGui_Object(id) : nullptr;
  if (!m || m->type != kObjTextureSet ||
      tvGui_TypeSize(m->type) < kMaterialDrawBlock + static_cast<int32_t>(kModelMaterialBytes))
    return nullptr;
  return tvGui_Bytes(m) + kMaterialDrawBlock;
}

// The material's four fields lie apart in the render state, each as long as in the material.
void MdrawLoadMaterial(const uint8_t* material) {
  // The copies follow the field order of the packed material, with the pointer moved on by each
  // field's size. Reordering them would load the wrong bytes without tripping the assertion, which
  // checks only the total size.
  RenderState& rs = tvRenderState;
  static_assert(sizeof rs.units + sizeof rs.materialUniforms + sizeof rs.materialBytes + sizeof rs.materialParams ==
                kModelMaterialBytes);
  memcpy(rs.units, material, sizeof rs.units);
  material += sizeof rs.units;
  memcpy(rs.materialUniforms, material, sizeof rs.materialUniforms);
  material += sizeof rs.materialUniforms;
  memcpy(rs.materialBytes, material, sizeof rs.materialBytes);
  material += sizeof rs.materialBytes;
  memcpy(rs.materialParams, material, sizeof rs.materialParams);
  rs.shaderKind = 9;
}

// Null covers both a sub-mesh that has no buffer yet and a service table without a buffer
// function; callers skip the sub-mesh in either case.
MeshBuffer* MdrawBuffer(const MeshFile* mesh, uint32_t subMesh) {
  return g_mdrawServices && g_mdrawServices->buffer ? g_mdrawServices->buffer(mesh, subMesh) : nullptr;
}

void MdrawUseBuffer(const MeshBuffer* buffer) {
  MeshShaderInfo info{static_cast<uint16_t>(buffer->flags), 0};
  tvRender_SetCustomShader(&info);
}
}  // namespace

// Goes from the object's model index through the definition's model table to the file index, then
// to the loaded file. fileIndex is written once the index is in range, even if the file turns out
// not to be loaded, and is left alone on the earlier failures.
ModelFile* tvModel_ObjectModel(const GuiObject* o, int32_t* fileIndex) {
  const GuiDefinition* def = tvGuiDefinition;
  const int32_t index = o && o->type == kObjModel ? tvObj_Field<int16_t>(o, objfield::kModelIndex) : -1;
  if (!def || !def->models || index < 0 || index >= def->modelCount) return nullptr;
  *fileIndex = def->models[index].fileIndex;
  return tvMdl_LoadedModel(*fileIndex);
}

// Only the pointer is kept, so the table must outlive its use here; null brings back the built-in
// table. Resetting the logged object lets a link loop be reported again under the new services.
void tvModel_SetDrawServices(const ModelDrawServices* services) {
  g_mdrawServices = services ? services : &kMdrawTable;
  g_mdrawLoopLogged = -1;
}

int32_t tvModel_LastDrawCount() { return g_mdrawDraws; }

// Packs pass, blend mode, alpha test and depth mode into one byte each, from high to low;
// tvModel_DrawPart unpacks the lower three. A material with blend byte 5 and alpha testing on ends
// in 0x020102: blend 2, alpha test 1, depth 2. A transparent object forces blend 1 on a material
// that is otherwise opaque.
uint32_t tvModel_PassKey(const uint8_t* material, int32_t objectTransparent) {
  const uint8_t blendByte = material[kModelMatBlend], alphaTest = material[kModelMatAlphaTest] ? 1 : 0;
  const bool blended = blendByte == 4 || blendByte == 5 || objectTransparent;
  const uint32_t pass = blended ? kModelPassBlended : alphaTest ? kModelPassAlphaTest : kModelPassOpaque;
  // Blended parts test depth without writing it, so that what lies behind them still shows.
  const uint32_t blend = blended ? (blendByte == 5 ? 2u : 1u) : 0u, depth = blended ? 2u : 1u;
  return pass << 24 | blend << 16 | static_cast<uint32_t>(alphaTest) << 8 | depth;
}

int32_t tvModel_PointInFrustum(float x, float y, float z, float radius) {
  if (tvViewCurrent < 0 || tvViewCurrent >= kViewCount) return 0;
  const float* v = tvRenderState.view;
  const float vx = x * v[0] + y * v[4] + z * v[8] + v[12];
  const float vy = x * v[1] + y * v[5] + z * v[9] + v[13];
  const float vz = x * v[2] + y * v[6] + z * v[10] + v[14];
  // Positive plane values lie outside. With radius 2, a value of 3 rejects the sphere, while a
  // value of exactly 2 only touches the plane and is kept. The planes are compared with view-space
  // points, hence the transform above.
  const float(*planes)[4] = tvViews[tvViewCurrent].planes;
  for (int32_t k = 0; k < 6; ++k)
    if (radius < planes[k][0] * vx + planes[k][1] * vy + planes[k][2] * vz + planes[k][3]) return k + 1;
  return 0;
}

int32_t tvModel_SphereInFrustum(const PartSphere* part, const Mat44* matrix) {
  if (!part || !matrix) return 0;
  const float* m = matrix->m;
  const float x = part->x * m[0] + part->y * m[4] + part->z * m[8] + m[12];
  const float y = part->x * m[1] + part->y * m[5] + part->z * m[9] + m[13];
  const float z = part->x * m[2] + part->y * m[6] + part->z * m[10] + m[14];
  return tvModel_PointInFrustum(x, y, z, part->radius * MdrawAxisScale(*matrix));
}

int32_t tvModel_PartInFrustum(const PartSphere* part, int32_t instance, int32_t object) {
  ModelDrawNode node;
  if (!part || !g_mdrawServices || !g_mdrawServices->node || !g_mdrawServices->node(instance, &node)) return 0;
  // Starts as the node's world matrix, so an object id of 0 or less is tested without any link
  // matrix.
  Mat44 placed = node.world;
  if (object > 0) tvScene_ApplyLinkMatrix(&placed, &node.world, object);
  return tvModel_SphereInFrustum(part, &placed);
}

void tvModel_SetupMaterials(int32_t modelFileIndex) {
  ModelFile* model = tvMdl_LoadedModel(modelFileIndex);
  if (!model || model->materialsReady) return;
  // Set before the loop, so the work runs once per loaded model file and later draws return at the
  // check above.
  model->materialsReady = 1;
  const auto* meshes = static_cast<const int32_t*>(model->lists[2]);
  const uint32_t count = meshes ? tvMdl_U32(model->block, mdlfmt::kMdlMeshCount) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const MeshFile* full = tvMdl_LoadedMesh(meshes[i]);
    if (!full) continue;
    const MeshFile* levels[4] = {full, full->lod[0], full->lod[1], full->lod[2]};
    for (const MeshFile* mesh : levels) {
      if (!mesh) continue;
      const uint8_t* b = mesh->block;
      const uint32_t groupAt = tvMdl_U32(b, mdlfmt::kMeshGroupRef);
      for (uint32_t g = 0; g < b[mdlfmt::kMeshGroupCount]; ++g) {
        const uint8_t* group = b + groupAt + g * mdlfmt::kGroupBytes;
        MdrawLoadMaterial(group + mdlfmt::kGroupTextureUnits);
        const uint32_t subAt = tvMdl_U32(group, mdlfmt::kGroupSubMeshRef);
        // Only the first sub-mesh's buffer is used to choose the shader for the group. The count
        // is checked first because a group without sub-meshes has no record at that reference.
        const MeshBuffer* buffer = tvMdl_U16(group, mdlfmt::kGroupSubMeshCount) ? MdrawBuffer(mesh, subAt) : nullptr;
        if (!buffer) continue;
        MdrawUseBuffer(buffer);
        tvRender_CommitDraw(0);
      }
    }
  }
}

void tvModel_DrawObject(int32_t object) {
  // Cleared before any early return, so the last draw count is 0 for an object that cannot be
  // drawn and never a leftover from the previous one.
  g_mdrawDraws = 0;
  const GuiObject* o = MdrawModelObject(object);
  if (!o || !g_mdrawServices || !g_mdrawServices->node) return;
  tvScene_InitModelNodes(object);
  int32_t fileIndex = -1;
  if (!tvModel_ObjectModel(o, &fileIndex)) return;
  tvRender_GatherEffects(object);
  tvModel_UseObjectLights(o);
  tvModel_SetupMaterials(fileIndex);
  g_mdrawQueue.clear();
  tvModel_DrawNodeTree(tvObj_Field<int16_t>(o, objfield::kModelInstance), object);
  // Opaque parts first, then alpha-tested, then blended; queue order within a pass.
  std::stable_sort(g_mdrawQueue.begin(), g_mdrawQueue.end(),
                   [](const ModelPartDraw& a, const ModelPartDraw& b) { return (a.key >> 24) > (b.key >> 24); });
  for (const ModelPartDraw& part : g_mdrawQueue) tvModel_DrawPart(&part);
  g_mdrawQueue.clear();
}

void tvModel_UseObjectLights(const GuiObject* o) {
  // The lights of a model object are the ids of its nearest id list (its id-list link);
  // only an object without one is lit by the default light.
  const GuiObject* list = o && o->idListLink > 0 ? tvGui_Object(o->idListLink) : nullptr;
  if (list && list->type == kObjIdList) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(list);
    // The clamp keeps a damaged count inside the local array: 20 reads eight ids and -3 reads
    // none. An empty list sets no lights at all and does not fall back to the default one.
    const int32_t count = std::clamp<int32_t>(tvObj_Field<int16_t>(b, kMdrawListCount), 0, kMdrawListCapacity);
    int32_t ids[kMdrawListCapacity];
    for (int32_t i = 0; i < count; ++i) ids[i] = tvObj_Field<int32_t>(b, kMdrawListIds + 4 * static_cast<uint32_t>(i));
    tvRender_SetLights(count, ids);
    return;
  }
  const int32_t defaultLight = kDefaultLightId;
  tvRender_SetLights(1, &defaultLight);
}

void tvModel_DrawNodeTree(int32_t instance, int32_t object) {
  const GuiObject* o = MdrawModelObject(object);
  int32_t fileIndex = -1;
  const ModelFile* model = o ? tvModel_ObjectModel(o, &fileIndex) : nullptr;
  if (!model || !g_mdrawServices || !g_mdrawServices->node) return;
  // Depth first; an object has one instance per node, so a longer walk is a damaged link.
  int64_t budget = int64_t{tvModelFile_NodeCount(model)} + 1;
  std::vector<int32_t> pending{instance};
  while (!pending.empty()) {
    const int32_t at = pending.back();
    pending.pop_back();
    ModelDrawNode node;
    if (at < 0 || !g_mdrawServices->node(at, &node)) continue;
    if (--budget < 0) {
      // The same object fails every frame: one line until another one does.
      if (g_mdrawLoopLogged != object) tvLog_Printf("Model draw: node links of object %d loop", object);
      g_mdrawLoopLogged = object;
      return;
    }
    // Leaving here, before the children are pushed, drops the whole subtree and not just this
    // node. The same holds for a nonzero animation result below, which is asked for only from node
    // 1 on because node 0 has no record.
    if (node.flags & 1u) continue;
    if (node.node >= 1 && g_mdrawServices->animatedResult && g_mdrawServices->animatedResult(object, node.node)) continue;
    // Nodes of other kinds draw nothing themselves, but their children are still walked.
    if (node.kind == 1) tvModel_DrawNode(&node, at, object);
    // Children in list order: push them last first.
    size_t mark = pending.size();
    for (int32_t child = node.firstChild, steps = 0; child >= 0 && steps <= budget; ++steps) {
      // Inserting at the fixed mark puts each later sibling beneath the earlier ones: children A,
      // B, C leave C, B, A on the stack, so A is popped first and its subtree finishes before B.
      // The step limit ends a circular sibling chain but lets through one entry more than the
      // budget, enough for the visit check above to report the loop.
      pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(mark), child);
      ModelDrawNode c;
      if (!g_mdrawServices->node(child, &c)) break;
      child = c.nextSibling;
    }
  }
}

void tvModel_DrawNode(const ModelDrawNode* node, int32_t instance, int32_t object) {
  // A skipped node loses only its own mesh; tvModel_DrawNodeTree still goes on to its children.
  if (!node || (tvModelDrawSwitches.hiddenSkip != 0.0f && node->skip)) return;
  const GuiObject* o = MdrawModelObject(object);
  int32_t fileIndex = -1;
  const ModelFile* model = o ? tvModel_ObjectModel(o, &fileIndex) : nullptr;
  if (!model || node->node < 0 || static_cast<uint32_t>(node->node) >= tvModelFile_NodeCount(model)) return;
  const int32_t meshIndex = tvMdl_I32(model->block + tvModelFile_NodeAt(model, static_cast<uint32_t>(node->node)),
                                      mdlfmt::kNodeMeshFile);
  const MeshFile* mesh = tvMdl_LoadedMesh(meshIndex);
  if (!mesh) return;
  Mat44 placed;
  tvScene_ApplyLinkMatrix(&placed, &node->world, object);
  const float* camera = tvRenderState.camera;
  // Elements 12 to 14 hold the translation, so the level is chosen by the distance from the camera
  // to the node's placed origin, not to its bounding spheres.
  const float dx = placed.m[12] - camera[12], dy = placed.m[13] - camera[13], dz = placed.m[14] - camera[14];
  const int32_t forced = static_cast<int32_t>(tvModelDrawSwitches.forcedLevel);
  mesh = tvModel_LevelMesh(mesh, tvModel_PickLevel(mesh, std::sqrt(dx * dx + dy * dy + dz * dz), forced));
  tvModel_DrawParts(mesh, node, instance, object, &placed);
}

void tvModel_DrawParts(const MeshFile* mesh, const ModelDrawNode* node, int32_t instance, int32_t object,
                       const Mat44* placed) {
  (void)instance;
  if (!mesh || !node || !placed) return;
  const uint8_t* b = mesh->block;
  const uint32_t groupAt = tvMdl_U32(b, mdlfmt::kMeshGroupRef);
  const ViewRecord* view = tvViewCurrent >= 0 && tvViewCurrent < kViewCount ? &tvViews[tvViewCurrent] : nullptr;
  // The mesh, the global switch and the current view can each turn culling off. A mesh without
  // spheres is not culled either, as there is nothing to test.
  const bool cull = !mesh->noCull && tvModelDrawSwitches.culling != 0.0f && !(view && view->noCull);
  const int32_t transparent = tvDraw_IsTransparent(object);
  for (uint32_t g = 0; g < b[mdlfmt::kMeshGroupCount]; ++g) {
    const uint8_t* group = b + groupAt + g * mdlfmt::kGroupBytes;
    if (cull && mesh->spheres && tvModel_SphereInFrustum(&mesh->spheres[g], placed) != 0) continue;
    const int16_t texture = static_cast<int16_t>(tvMdl_U16(group, mdlfmt::kGroupTextureUnits));
    // The test for a non-negative default matters: without it, a group whose texture is -1 would
    // match an unset default of -1 and vanish. It looks at the group's own texture, before any
    // replacement material is applied.
    if (tvTexDefaultModelBlank >= 0 && texture == tvTexDefaultModelBlank) continue;
    const uint8_t* material = group + mdlfmt::kGroupTextureUnits;
    // Replacements exist only for the first eight groups; group 8 and later keep the mesh's own
    // material. The pass key below is built from the material chosen here, so a replacement can
    // move a part to another pass.
    if (g < 8)
      if (const uint8_t* replaced = MdrawMaterialObject(node->materials[g])) material = replaced;
    ModelPartDraw part{};
    part.key = tvModel_PassKey(material, transparent);
    part.mesh = mesh;
    part.group = g;
    part.material = material;
    part.object = object;
    part.node = node->node;
    // Copied by value because the caller's matrix is a local that is gone by the time the queue is
    // drawn.
    part.placed = *placed;
    memcpy(part.projector, node->projector, sizeof part.projector);
    memcpy(part.render, node->render, sizeof part.render);
    g_mdrawQueue.push_back(part);
  }
}

void tvModel_DrawPart(const ModelPartDraw* part) {
  if (!part || !part->mesh) return;
  RenderState& rs = tvRenderState;
  MdrawLoadMaterial(part->material);
  tvRender_SetBlendMode(static_cast<int32_t>(part->key >> 16 & 0xFF));
  tvRender_SetAlphaTest(static_cast<int32_t>(part->key >> 8 & 0xFF));
  tvDraw_SetDepthMode(static_cast<int32_t>(part->key & 0xFF));
  tvRender_SetCullMode(part->render[0]);
  tvRender_SetStencilMode(part->render[1]);
  for (int32_t i = 0; i < 4; ++i) rs.overlayModes[i] = tvModelDrawSwitches.projectors[i] != 0.0f ? part->projector[i] : 0;
  const uint8_t* b = part->mesh->block;
  const uint8_t* group = b + tvMdl_U32(b, mdlfmt::kMeshGroupRef) + part->group * mdlfmt::kGroupBytes;
  const uint32_t subs = tvMdl_U16(group, mdlfmt::kGroupSubMeshCount), subAt = tvMdl_U32(group, mdlfmt::kGroupSubMeshRef);
  for (uint32_t s = 0; s < subs; ++s) {
    const uint32_t sub = subAt + s * mdlfmt::kSubMeshBytes;
    MeshBuffer* buffer = MdrawBuffer(part->mesh, sub);
    if (!buffer) continue;
    // A fresh copy for each sub-mesh, since tvModel_DrawSkinned overwrites it; reusing one would
    // place a rigid sub-mesh that follows a skinned one by the wrong matrix.
    Mat44 model = part->placed;
    if (tvMdl_U32(b, sub + mdlfmt::kSubSkinned) == 1) tvModel_DrawSkinned(part, sub, &model);
    tvRender_SetModelMatrix(model.m);
    MdrawUseBuffer(buffer);
    g_mdrawDraws += tvMesh_Draw(buffer);
  }
  // Cleared so that the projectors of this part do not carry over to whatever is drawn next with
  // the shared state.
  rs.overlayModes[0] = rs.overlayModes[1] = rs.overlayModes[2] = rs.overlayModes[3] = 0;
}

// Fills the whole bone palette and replaces the model matrix. If the object or its model cannot be
// found, both stay as they were, so the caller goes on with the part's placed matrix.
void tvModel_DrawSkinned(const ModelPartDraw* part, uint32_t subMesh, Mat44* model) {
  (void)subMesh;
  if (!part || !model) return;
  const GuiObject* o = MdrawModelObject(part->object);
  int32_t fileIndex = -1;
  const ModelFile* mf = o ? tvModel_ObjectModel(o, &fileIndex) : nullptr;
  if (!mf) return;
  RenderApplied& a = tvRenderState.applied;
  const uint32_t nodes = tvModelFile_NodeCount(mf);
  const uint32_t bones = std::min<uint32_t>(tvMdl_U32(mf->block, mdlfmt::kMdlBoneCount), kMdrawPalette);
  for (int32_t i = 0; i < kMdrawPalette; ++i) {
    Mat44 bone = kMdrawIdentity;
    // Bone list entries are stored one below the node number: 4 means node 5, while -1 becomes 0,
    // which has no animation and so gets the identity. Palette slots past the bone count get the
    // identity too, which overwrites bones left by an earlier part.
    const int32_t n = static_cast<uint32_t>(i) < bones
                          ? static_cast<int16_t>(tvMdl_U16(mf->block, mdlfmt::kMdlBoneList + 2 * static_cast<uint32_t>(i))) + 1
                          : 0;
    const float* full =
        n >= 1 && g_mdrawServices && g_mdrawServices->animated ? g_mdrawServices->animated(part->object, n) : nullptr;
    // Inverse bind x animated full matrix; without an active record the bind pose cancels.
    if (full && static_cast<uint32_t>(n) < nodes) {
      Mat44 bind, inverse, animated;
      memcpy(bind.m, mf->block + tvModelFile_NodeAt(mf, static_cast<uint32_t>(n)) + mdlfmt::kNodeMatrix, 64);
      memcpy(animated.m, full, 64);
      // With row vectors the left matrix applies first: a vertex goes from bind space into the
      // bone's space, then out by the animated matrix. If the animated matrix equals the bind
      // matrix, the product is the identity and the vertex stays put. A bind matrix that cannot be
      // inverted leaves the identity.
      if (tvMat44_Invert(&inverse, &bind)) tvMat44_Mul(&bone, &inverse, &animated);
    }
    memcpy(a.bones + 16 * i, bone.m, 64);
  }
  a.dirtyBones = 1;
  // The skinned vertices lie in the node's bind space: its bind matrix places them.
  Mat44 bind = kMdrawIdentity;
  // A node number outside the model keeps the identity bind, so only the object's link matrix
  // places the part.
  if (part->node >= 0 && static_cast<uint32_t>(part->node) < nodes)
    memcpy(bind.m, mf->block + tvModelFile_NodeAt(mf, static_cast<uint32_t>(part->node)) + mdlfmt::kNodeMatrix, 64);
  tvScene_ApplyLinkMatrix(model, &bind, part->object);
}
