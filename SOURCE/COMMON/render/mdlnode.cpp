// Model node instances and the node queries of the handlers.
#include "render/mdlnode.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "engine/util.h"
#include "engine/blk.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "render/anim.h"
#include "render/mdldraw.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlservice.h"
#include "render/render.h"
#include "gui/scene.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kNodeTableStep = 1000;
constexpr uint32_t kModelScratchBytes = 16384;
constexpr Mat44 kNodeIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Growing or trimming may move this table, so a pointer or reference into it must not be kept
// across tvModel_AllocNode or tvModel_FreeInstance. Keep the id and look it up again.
ModelNodeInstance* g_nodeTable = nullptr;
int32_t g_nodeHigh = 0;  // records in the table
int32_t g_nodeUsed = 0;
uint8_t* g_modelScratch[2] = {};
// Reused by every walk (main thread only).
std::vector<int32_t> g_nodeWalkStack;

// Negative ids fail here, so links holding -1 for "none" can be passed without a test of their
// own.
bool NodeLive(int32_t i) { return g_nodeTable && i >= 0 && i < g_nodeHigh && g_nodeTable[i].inUse; }

int16_t ObjI16(const GuiObject* o, uint32_t at) { return tvObj_Field<int16_t>(o, at); }
// The value is cut to 16 bits, so callers must refuse larger ids and counts before storing them.
void SetObjI16(GuiObject* o, uint32_t at, int32_t v) { tvObj_SetField<int16_t>(o, at, static_cast<int16_t>(v)); }

// Pre-order walk: the instance, then each child's subtree in list order. The budget
// (every record once) keeps damaged links from holding the frame.
template <typename Fn>
void NodeWalk(int32_t start, Fn&& fn) {
  if (!NodeLive(start)) return;
  std::vector<int32_t>& stack = g_nodeWalkStack;
  // Walks share one stack. A walk started from inside fn works above this mark and stops when the
  // stack is back to it, leaving the outer walk's pending nodes alone.
  const size_t base = stack.size();
  stack.push_back(start);
  int32_t budget = g_nodeHigh;
  while (stack.size() > base) {
    int32_t at = stack.back();
    stack.pop_back();
    if (!NodeLive(at)) continue;
    if (--budget < 0) {
      tvLog_Printf("model node %d: its tree links loop", start);
      stack.resize(base);
      break;
    }
    fn(at);
    if (!NodeLive(at)) continue;  // fn may release it
    // The record is fetched after fn has run, because fn may have changed its links or moved the
    // table.
    const ModelNodeInstance& n = g_nodeTable[at];
    // The sibling goes on first so that the child is popped first. With children A and B under the
    // start and C under A, the order is start, A, C, B. The start's own siblings are left out,
    // which keeps the walk inside its subtree.
    if (at != start && n.nextSibling >= 0) stack.push_back(n.nextSibling);
    if (n.firstChild >= 0) stack.push_back(n.firstChild);
  }
}

const uint8_t* PropertyRecord(const ModelFile* file, uint32_t node, int32_t k) {
  // Property k of the node; only ks below the node's count are read.
  const uint8_t* rec = file->block + tvModelFile_NodeAt(file, node);
  uint32_t first = tvMdl_U32(rec, mdlfmt::kNodeFirstProperty), count = tvMdl_U32(rec, mdlfmt::kNodePropertyCount);
  if (count == 0 || k < 0 || static_cast<uint32_t>(k) >= count) return nullptr;
  // All nodes share one property array, and each node owns a run of it. With first = 10 and k = 2
  // the record is number 12, 1200 bytes into the array.
  return file->block + tvMdl_U32(file->block, mdlfmt::kMdlPropertyRef) + (first + static_cast<uint32_t>(k)) * mdlfmt::kPropertyBytes;
}

// The result points into the description's block and lives only as long as that block.
const Mat44* BindMatrix(const ModelFile* file, uint32_t node) {
  return reinterpret_cast<const Mat44*>(file->block + tvModelFile_NodeAt(file, node) + mdlfmt::kNodeMatrix);
}

// Gives back whole steps from the end of the table. Live records never move to other ids, so one
// live record near the end holds everything below it in place.
void TrimNodeTable() {
  int32_t used = 0;
  for (int32_t i = g_nodeHigh; i-- > 0;)
    if (g_nodeTable[i].inUse) {
      used = i + 1;
      break;
    }
  // A step is cut only while at least 1000 records lie above the last live one, so the cut cannot
  // reach it. With used = 1500 and 4000 records the limit is 2500, and the table goes to 3000,
  // then 2000. One step is the least that remains.
  const int32_t limit = (used > kNodeTableStep ? used : kNodeTableStep) + kNodeTableStep;
  int32_t high = g_nodeHigh;
  while (high >= limit) high -= kNodeTableStep;
  if (high == g_nodeHigh) return;
  void* moved = tvMem_Realloc(tvMdl_Pool(), g_nodeTable, static_cast<uint32_t>(high) * sizeof(ModelNodeInstance));
  if (moved) g_nodeTable = static_cast<ModelNodeInstance*>(moved);
  g_nodeHigh = high;  // the records above are free either way
}

void InstallNodeServices();

}  // namespace

// ---- table ----

void tvModel_InitTables() {
  // May be called again: the old table is returned first and the new one starts at one step. If
  // that allocation fails, g_nodeHigh stays 0, so no id is live and lookups give null.
  tvMem_Free(g_nodeTable);
  g_nodeTable = nullptr;
  g_nodeHigh = g_nodeUsed = 0;
  MemPool* pool = tvMdl_Pool();
  g_nodeTable = pool ? static_cast<ModelNodeInstance*>(tvMem_Alloc(pool, kNodeTableStep * sizeof(ModelNodeInstance)))
                     : nullptr;
  if (g_nodeTable)
    g_nodeHigh = kNodeTableStep;
  else
    tvLog_Printf("MDL no room for the node table");
  tvAnim_ResetPool();
  InstallNodeServices();
}

// Clears the pointers without freeing the blocks, so it belongs after the pools themselves are
// gone. Called earlier, it would leave the blocks allocated with nothing naming them.
void tvModel_ForgetTables() {
  g_nodeTable = nullptr;
  g_nodeHigh = g_nodeUsed = 0;
  for (uint8_t*& block : g_modelScratch) block = nullptr;
}

// Blocks that already exist are kept, so a repeated call allocates only what is missing.
void tvModel_AllocScratch() {
  for (uint8_t*& block : g_modelScratch)
    if (!block) block = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), kModelScratchBytes));
}

uint8_t* tvModel_Scratch(int32_t which) { return which == 0 || which == 1 ? g_modelScratch[which] : nullptr; }

// Hands out the lowest free id and grows the table by one step when there is none. Low ids keep
// the live records together, which lets TrimNodeTable cut the end.
int32_t tvModel_AllocNode() {
  int32_t at = -1;
  for (int32_t i = 0; i < g_nodeHigh && at < 0; ++i)
    if (!g_nodeTable[i].inUse) at = i;
  if (at < 0) {
    MemPool* pool = tvMdl_Pool();
    // The size is multiplied in 64 bits so that a product too large for the allocator's 32-bit
    // size is seen and refused instead of wrapping.
    uint64_t bytes = uint64_t(g_nodeHigh + kNodeTableStep) * sizeof(ModelNodeInstance);
    void* grown = pool && bytes <= UINT32_MAX ? tvMem_Realloc(pool, g_nodeTable, static_cast<uint32_t>(bytes)) : nullptr;
    if (!grown) {
      tvLog_Printf("MDL node table cannot grow past %d records", g_nodeHigh);
      return -1;
    }
    g_nodeTable = static_cast<ModelNodeInstance*>(grown);
    at = g_nodeHigh;
    g_nodeHigh += kNodeTableStep;
    // The added records hold no meaningful bytes yet; they must read as free before anything scans
    // the table.
    for (int32_t i = at; i < g_nodeHigh; ++i) g_nodeTable[i].inUse = 0;
  }
  ModelNodeInstance& n = g_nodeTable[at];
  memset(&n, 0, sizeof n);
  // 0 is a valid id, so the cleared links have to be set to -1 to mean "none".
  n.parent = n.firstChild = n.nextSibling = -1;
  n.inUse = 1;
  ++g_nodeUsed;
  return at;
}

// Only marks the record free. Links from a parent or sibling are not undone, so a tree should be
// released as a whole. Ids that are not live, -1 included, are ignored, which keeps the count
// right.
void tvModel_FreeNode(int32_t instance) {
  if (!NodeLive(instance)) return;
  g_nodeTable[instance].inUse = 0;
  --g_nodeUsed;
}

// fn may release the node it is given, but the walk then skips that node's children and its
// remaining siblings.
void tvModel_WalkNodes(int32_t instance, ModelNodeFn fn, void* user) {
  if (fn) NodeWalk(instance, [&](int32_t at) { fn(at, user); });
}

int32_t tvModel_HighWater() { return g_nodeHigh; }
int32_t tvModel_InUse() { return g_nodeUsed; }
ModelNodeInstance* tvModel_Node(int32_t instance) { return NodeLive(instance) ? &g_nodeTable[instance] : nullptr; }

ModelFile* tvModel_FileOf(int32_t model) {
  const GuiDefinition* def = tvGuiDefinition;
  if (!def || !def->models || model < 0 || model >= def->modelCount) return nullptr;
  return tvMdl_LoadedModel(def->models[model].fileIndex);
}

// The object stores a handle, not a pointer. Record i belongs to node i + 1: the root has none,
// and the last record is a spare.
AnimNodeRecord* tvModel_AnimRecords(const GuiObject* object) {
  if (!object || object->type != kObjModel) return nullptr;
  return static_cast<AnimNodeRecord*>(tvGui_HandleBlock(tvObj_Field<uint32_t>(object, mdlobj::kNodeRecords)));
}

// ---- instances ----

void tvModelNode_SetLocalMatrix(int32_t instance, const Mat44* modelSpace) {
  ModelNodeInstance* n = tvModel_Node(instance);
  if (!n || !modelSpace) return;
  // Without a live parent the matrix becomes the world matrix directly, and local stays as it was.
  if (n->parent < 0 || !NodeLive(n->parent)) {
    n->world = *modelSpace;
    return;
  }
  // Makes the matrix relative to the parent's current world matrix. A parent that cannot be
  // inverted leaves the model-space matrix as local. The node's own world follows at the next
  // tvModel_UpdateNodeWorld.
  if (!tvMat44_MultiplyInverse(&n->local, modelSpace, &g_nodeTable[n->parent].world)) n->local = *modelSpace;
  // The update skips the local multiply when this flag is set, so it has to be refreshed whenever
  // local changes.
  n->localIdentity = tvMat44_IsIdentity(&n->local);
}

// Takes all ids and the record block first, then fills the nodes, links them and publishes the
// root. A failure on the way returns what was taken and leaves the object with root -1, the state
// other code reads as "no tree".
void tvModel_CreateInstance(int32_t objectId, GuiObject* object) {
  if (!object || object->type != kObjModel) return;
  // A tree already there would stay in use with nothing naming it.
  if (ObjI16(object, mdlobj::kRoot) >= 0) tvModel_FreeInstance(object);
  SetObjI16(object, mdlobj::kRoot, -1);
  SetObjI16(object, mdlobj::kFirstChannel, -1);
  ModelFile* file = tvModel_FileOf(ObjI16(object, mdlobj::kModel));
  if (!file) return;
  const uint32_t count = tvModelFile_NodeCount(file);
  // Node numbers and the node count are stored in signed 16-bit fields, so 32767 is the limit.
  if (count == 0 || count > INT16_MAX) {
    tvLog_Printf("MDL model %d: %u nodes cannot be shown", ObjI16(object, mdlobj::kModel), count);
    return;
  }
  tvMdl_SetU32(file->block, mdlfmt::kMdlInstances, tvMdl_U32(file->block, mdlfmt::kMdlInstances) + 1);
  // Starting at -1 lets the clean-up below pass every entry to tvModel_FreeNode, even those never
  // allocated.
  std::vector<int32_t> ids(count, -1);
  bool ok = true;
  // Every id is taken before a reference into the table is formed, since each allocation may move
  // it.
  for (uint32_t k = 0; k < count && ok; ++k) ok = (ids[k] = tvModel_AllocNode()) >= 0;
  // The root's id must fit the record's 16-bit word.
  if (ok && ids[0] > INT16_MAX) {
    tvLog_Printf("MDL node table full below instance %d", INT16_MAX);
    ok = false;
  }
  AnimNodeRecord* records = ok ? static_cast<AnimNodeRecord*>(tvMem_Alloc(tvMdl_Pool(), count * sizeof(AnimNodeRecord)))
                               : nullptr;
  uint32_t recordHandle = records ? tvGui_NewHandle(records) : 0;
  if (!recordHandle) {
    if (ok) tvLog_Printf("MDL no room for the node records of a model object");
    tvMem_Free(records);
    for (int32_t id : ids) tvModel_FreeNode(id);
    return;
  }
  const int32_t model = ObjI16(object, mdlobj::kModel);
  for (uint32_t k = 0; k < count; ++k) {
    ModelNodeInstance& n = g_nodeTable[ids[k]];
    n.child = k > 0;
    n.world = n.placement = kNodeIdentity;
    n.placementIdentity = 1;
    for (float& c : n.colour) c = 1.0f;
    n.owner = objectId;
    n.model = static_cast<int16_t>(model);
    n.node = static_cast<int16_t>(k);
    if (k == 0) continue;
    // No parent is linked yet, so this puts the node's model-space matrix into world. The linking
    // loop below needs those world matrices for all nodes.
    tvModelNode_SetLocalMatrix(ids[k], BindMatrix(file, k));
    const char* mesh = tvModelFile_NodeMeshName(file, k);
    if (tvStr_FindNoCase(mesh, "holegrass"))
      for (float& c : n.colour) c = 0.0f;
    // These matches are case-sensitive, unlike the "holegrass" test: a name with "_Tree" does not
    // count.
    n.vegetation = strstr(mesh, "_bush") || strstr(mesh, "_cherryB") || strstr(mesh, "_tree") ? 1 : 0;
    n.kind = mesh[0] != 0;
  }
  // Children are pushed on their parent's list, so they end up in reverse node order.
  for (uint32_t k = 1; k < count; ++k) {
    // The reader checked that every parent lies in the table and leads to the root.
    int32_t p = tvMdl_I32(file->block + tvModelFile_NodeAt(file, k), mdlfmt::kNodeParent) + 1;
    ModelNodeInstance& n = g_nodeTable[ids[k]];
    ModelNodeInstance& parent = g_nodeTable[ids[p]];
    // Both world matrices were set in the first loop, so a parent may come later in the file than
    // its child.
    if (!tvMat44_MultiplyInverse(&n.local, &n.world, &parent.world)) n.local = n.world;
    n.localIdentity = tvMat44_IsIdentity(&n.local);
    n.parent = ids[p];
    n.nextSibling = parent.firstChild;
    parent.firstChild = ids[k];
  }
  // The root is stored only once the tree is linked, and before the lights are bound, because
  // tvModel_BindOmniLights walks from it.
  SetObjI16(object, mdlobj::kRoot, ids[0]);
  SetObjI16(object, mdlobj::kNodeCount, static_cast<int32_t>(count));
  if (tvGui_Bytes(object)[mdlobj::kLightRequest]) tvModel_BindOmniLights(objectId, object);
  for (uint32_t k = 0; k < count; ++k) {
    // Shifted by one like every use of the records: record 0 starts with node 1's matrix. The last
    // record has no node and gets the identity.
    records[k].full = k + 1 < count ? *BindMatrix(file, k + 1) : kNodeIdentity;
    records[k].delta = kNodeIdentity;
    records[k].boneInstance = -1;
  }
  const uint32_t bones = tvMdl_U32(file->block, mdlfmt::kMdlBoneCount);
  for (uint32_t b = 0; b < bones; ++b) {
    // Entries are signed 16-bit record numbers, and negative ones are skipped. Entry 4 marks
    // record 4 with the instance of node 5.
    int32_t bone = static_cast<int16_t>(tvMdl_U16(file->block, mdlfmt::kMdlBoneList + 2 * b));
    if (bone >= 0 && static_cast<uint32_t>(bone) + 1 < count) records[bone].boneInstance = ids[bone + 1];
  }
  tvObj_SetField<uint32_t>(object, mdlobj::kNodeRecords, recordHandle);
}

// Also does its work for an object without a tree: channels, lights and node records are released
// even when the root is -1.
void tvModel_FreeInstance(GuiObject* object) {
  if (!object || object->type != kObjModel) return;
  const int32_t root = ObjI16(object, mdlobj::kRoot);
  if (root >= 0) {
    // The ids are collected before any is freed, because the walk does not go on below a released
    // node: freeing the root inside it would end it there.
    std::vector<int32_t> tree;
    NodeWalk(root, [&](int32_t at) { tree.push_back(at); });
    for (int32_t at : tree) tvModel_FreeNode(at);
    TrimNodeTable();
  }
  SetObjI16(object, mdlobj::kRoot, -1);
  SetObjI16(object, mdlobj::kNodeCount, 0);
  tvAnim_FreeChannels(object);
  SetObjI16(object, mdlobj::kLightCount, 0);
  for (uint32_t at : {mdlobj::kLights, mdlobj::kNodeRecords}) {
    tvGui_FreeHandle(tvObj_Field<uint32_t>(object, at));
    // Zeroing the field keeps a second call from freeing the same handle again.
    tvObj_SetField<uint32_t>(object, at, 0);
  }
}

// Collects the nodes named "Omni" as light records, then gives each eligible mesh node the number
// of its nearest light. Positions come from the description, so animation and later placement do
// not affect the choice.
void tvModel_BindOmniLights(int32_t, GuiObject* object) {
  if (!object || object->type != kObjModel) return;
  const ModelFile* file = tvModel_FileOf(ObjI16(object, mdlobj::kModel));
  const uint32_t count = tvModelFile_NodeCount(file);
  if (count < 2) return;
  std::vector<uint32_t> lights;
  // A node keeps its light's number + 1 in a byte.
  for (uint32_t k = 1; k < count && lights.size() < 255; ++k)
    if (strcasecmp(tvModelFile_NodeName(file, k), "Omni") == 0) lights.push_back(k);
  if (lights.empty()) return;
  auto* records = static_cast<ModelPointLight*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(lights.size() * sizeof(ModelPointLight))));
  uint32_t handle = records ? tvGui_NewHandle(records) : 0;
  if (!handle) {
    tvLog_Printf("MDL no room for the point lights of a model object");
    tvMem_Free(records);
    return;
  }
  // The values are not in key order: slots 0-2 take keys 3, 4 and 5, and slot 3 takes key 2. A key
  // the node lacks gives 0.
  static constexpr int32_t kLightKeys[6] = {3, 4, 5, 2, 6, 7};
  for (size_t i = 0; i < lights.size(); ++i) {
    const Mat44* m = BindMatrix(file, lights[i]);
    for (int a = 0; a < 3; ++a) records[i].position[a] = m->m[12 + a];
    for (int v = 0; v < 6; ++v) records[i].values[v] = tvModelFile_NodeValue(file, lights[i], kLightKeys[v]);
  }
  // The former lights are released only once the new block has its handle, so running out of room
  // leaves them in place.
  tvGui_FreeHandle(tvObj_Field<uint32_t>(object, mdlobj::kLights));
  tvObj_SetField<uint32_t>(object, mdlobj::kLights, handle);
  SetObjI16(object, mdlobj::kLightCount, static_cast<int32_t>(lights.size()));
  NodeWalk(ObjI16(object, mdlobj::kRoot), [&](int32_t at) {
    ModelNodeInstance& n = g_nodeTable[at];
    if (n.node <= 0 || static_cast<uint32_t>(n.node) >= count) return;
    const uint32_t k = static_cast<uint32_t>(n.node);
    const char* name = tvModelFile_NodeName(file, k);
    // Nodes skipped here keep the light number they have, which is 0 on a new instance.
    if (strcasecmp(name, "Omni") == 0 || strstr(name, "_drg") || strstr(name, "_phys") || !tvModelFile_NodeMeshName(file, k)[0])
      return;
    const uint8_t* rec = file->block + tvModelFile_NodeAt(file, k);
    const uint32_t props = tvMdl_U32(rec, mdlfmt::kNodePropertyCount);
    for (uint32_t p = 0; p < props; ++p) {
      // For example, a value of 0.9 does not exclude the node, while 1.0 or -1.5 does.
      const uint8_t* prop = PropertyRecord(file, k, static_cast<int32_t>(p));
      // Its value truncated to an integer is non-zero (NaN counts as 0).
      if (strcasecmp(reinterpret_cast<const char*>(prop), "fx_ignoreOmni") == 0 &&
          std::fabs(tvMdl_F32(prop, mdlfmt::kPropertyNameBytes)) >= 1.0f)
        return;
    }
    const Mat44* m = BindMatrix(file, k);
    float best = 1e9f;
    n.light = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
      float dx = records[i].position[0] - m->m[12], dy = records[i].position[1] - m->m[13],
            dz = records[i].position[2] - m->m[14];
      float d = std::sqrt(dx * dx + dy * dy + dz * dz);
      // The strict test gives a tie to the earlier light. The stored number is the index + 1, so 0
      // remains for "no light", also when none is nearer than 1e9.
      if (d < best) {
        best = d;
        n.light = static_cast<uint8_t>(i + 1);
      }
    }
  });
}

// ---- world matrices ----

void tvModel_UpdateNodeWorld(GuiObject* object, int32_t instance) {
  // Recomputes the world matrices of a subtree. The walk reaches a parent before its children, so
  // each node builds on a world matrix already brought up to date. A node without a live parent
  // keeps its own.
  const AnimNodeRecord* records = tvModel_AnimRecords(object);
  const int32_t nodes = object ? ObjI16(object, mdlobj::kNodeCount) : 0;
  NodeWalk(instance, [&](int32_t at) {
    ModelNodeInstance& n = g_nodeTable[at];
    if (!NodeLive(n.parent)) return;
    Mat44 m = g_nodeTable[n.parent].world;
    // The matrix gathers parent world, local, placement and animation delta in that order, each
    // new factor passed as the left operand. The product is written over the right operand, so
    // tvMat44_Mul must allow its output to be an input.
    if (!n.localIdentity) tvMat44_Mul(&m, &n.local, &m);
    if (!n.placementIdentity) tvMat44_Mul(&m, &n.placement, &m);
    if (records && n.node >= 1 && n.node < nodes && records[n.node - 1].active)
      tvMat44_Mul(&m, &records[n.node - 1].delta, &m);
    n.world = m;
  });
}

void tvModel_PlaceNode(GuiObject* object, int32_t instance, const Mat44* matrix) {
  ModelNodeInstance* n = tvModel_Node(instance);
  if (!n || !matrix) return;
  // A root has nothing above it, so the matrix replaces its world. Any other node keeps it as an
  // extra placement on top of local, leaving the file's matrix intact.
  if (n->parent < 0) {
    n->world = *matrix;
  } else {
    n->placement = *matrix;
    n->placementIdentity = tvMat44_IsIdentity(matrix);
  }
  tvModel_UpdateNodeWorld(object, instance);
}

void tvModel_UpdateWorldMatrices(int32_t objectId) { tvScene_InitModelNodes(objectId); }

void tvModel_NodeMatrix(Mat44* out, int32_t objectId, int32_t instance) {
  *out = kNodeIdentity;
  if (objectId < 0) return;
  // Matrices are refreshed before the node is looked up, so the pointer and its world are taken
  // from the current state.
  tvModel_UpdateWorldMatrices(objectId);
  const ModelNodeInstance* n = tvModel_Node(instance);
  if (!n) return;
  GuiObject* o = tvGui_Object(objectId);
  const AnimNodeRecord* records = o ? tvModel_AnimRecords(o) : nullptr;
  // An animated node answers with its record's full matrix, not with world. Node 3 reads record 2.
  if (records && n->node > 0 && n->node < ObjI16(o, mdlobj::kNodeCount) && records[n->node - 1].active)
    *out = records[n->node - 1].full;
  else
    *out = n->world;
}

// Stays the identity when the node is not animated or its file matrix cannot be inverted, so
// skinned vertices are left where the mesh has them.
void tvModel_SkinMatrix(Mat44* out, const GuiObject* object, int32_t node) {
  *out = kNodeIdentity;
  const AnimNodeRecord* records = tvModel_AnimRecords(object);
  const ModelFile* file = object ? tvModel_FileOf(ObjI16(object, mdlobj::kModel)) : nullptr;
  if (!records || !file || node < 1 || node >= ObjI16(object, mdlobj::kNodeCount) ||
      static_cast<uint32_t>(node) >= tvModelFile_NodeCount(file) || !records[node - 1].active)
    return;
  Mat44 inverseBind;
  if (!tvMat44_Invert(&inverseBind, BindMatrix(file, static_cast<uint32_t>(node)))) return;
  // The inverse takes a vertex from model space into the node's own space, and the full matrix
  // carries it to the animated position.
  tvMat44_Mul(out, &inverseBind, &records[node - 1].full);
}

// ---- level of detail ----

int32_t tvModel_PickLevel(const MeshFile* mesh, float distance, int32_t forced) {
  if (!mesh || tvMdlSettings.levelsOfDetail == 0.0f) return 0;
  // Forced 1 means the full mesh and 2-4 mean levels 1-3. A forced level the mesh lacks falls
  // through to the distance rule.
  if (forced >= 2 && forced <= 4 && mesh->lod[forced - 2]) return forced - 1;
  if (forced == 1) return 0;
  // The limits are exclusive: exactly 1200 can give level 2 at most. At 1300 without level 3, the
  // tests below choose level 2, then level 1.
  if (distance > 1200.0f && mesh->lod[2]) return 3;
  if (distance > 400.0f && mesh->lod[1]) return 2;
  if (distance > 100.0f && mesh->lod[0]) return 1;
  return 0;
}

const MeshFile* tvModel_LevelMesh(const MeshFile* mesh, int32_t level) {
  if (!mesh || level < 1 || level > 3) return mesh;
  // A missing level gives back the full mesh, so a non-null mesh never yields null.
  return mesh->lod[level - 1] ? mesh->lod[level - 1] : mesh;
}

// ---- service steps ----

void tvModel_ReleaseObjectsOf(int32_t model) {
  const int32_t limit = tvGuiDefinition ? tvGui_IdLimit() : 0;
  for (int32_t id = 0; id < limit; ++id) {
    GuiObject* o = tvGui_Object(id);
    // Also without a root (a description without nodes): its channels name the model's
    // animations, which go now.
    if (o && o->type == kObjModel && ObjI16(o, mdlobj::kModel) == model) tvModel_FreeInstance(o);
  }
}

void tvModel_CreateObjectsOf(int32_t model) {
  const int32_t limit = tvGuiDefinition ? tvGui_IdLimit() : 0;
  bool any = false;
  for (int32_t id = 0; id < limit; ++id) {
    GuiObject* o = tvGui_Object(id);
    if (!o || o->type != kObjModel || ObjI16(o, mdlobj::kModel) != model) continue;
    // Objects that already have a tree keep it; their ready bytes are still cleared below so that
    // the matrices are placed again.
    if (ObjI16(o, mdlobj::kRoot) < 0) tvModel_CreateInstance(id, o);
    tvGui_Bytes(o)[mdlobj::kAfterLoad] = 0;
    tvGui_Bytes(o)[mdlobj::kNodesReady] = 0;
    tvModel_UpdateWorldMatrices(id);
    any = true;
  }
  // Objects that now have a model draw differently, and the residency pass must run to
  // load its textures: a model loaded after the start-up's refresh frames drew untextured.
  if (any) tvScene_MarkDirty();
}

// ---- built-ins ----

namespace {

GuiObject* ModelObject(int32_t objectId) {
  return tvObj_CheckType(objectId, kObjModel) ? tvGui_Object(objectId) : nullptr;
}

// The live instance after tvMdl_CheckIndex (which reports 12 or 7), else null.
ModelNodeInstance* CheckedNode(int32_t instance) {
  return tvMdl_CheckIndex(instance) ? tvModel_Node(instance) : nullptr;
}

// *node is written only on success, so callers must test the returned file before using it.
const ModelFile* NodeFile(const ModelNodeInstance* n, uint32_t* node) {
  const ModelFile* file = n ? tvModel_FileOf(n->model) : nullptr;
  if (!file || n->node < 0 || static_cast<uint32_t>(n->node) >= tvModelFile_NodeCount(file)) return nullptr;
  *node = static_cast<uint32_t>(n->node);
  return file;
}

// Gives null if the instance, its file or the property number fails. The result points into the
// loaded description.
const uint8_t* CheckedProperty(int32_t instance, int32_t k) {
  uint32_t node = 0;
  const ModelFile* file = NodeFile(CheckedNode(instance), &node);
  return file ? PropertyRecord(file, node, k) : nullptr;
}

// The loaded mesh of the node (its full level), null when it has none or it is not loaded.
MeshFile* NodeQueryMesh(const ModelNodeInstance* n) {
  uint32_t node = 0;
  const ModelFile* file = NodeFile(n, &node);
  if (!file) return nullptr;
  // The node record holds the mesh as a file index, not as a pointer.
  return tvMdl_LoadedMesh(tvMdl_I32(file->block + tvModelFile_NodeAt(file, node), mdlfmt::kNodeMeshFile));
}

bool NodeQueryLive(int32_t at) { return NodeLive(at); }

Mat44* SceneNodeWorld(int32_t instance) {
  ModelNodeInstance* n = tvModel_Node(instance);
  return n ? &n->world : nullptr;
}
int32_t SceneNodeFirstChild(int32_t instance) {
  const ModelNodeInstance* n = tvModel_Node(instance);
  return n ? n->firstChild : -1;
}
int32_t SceneNodeNextSibling(int32_t instance) {
  const ModelNodeInstance* n = tvModel_Node(instance);
  return n ? n->nextSibling : -1;
}
void SceneNodePlace(int32_t modelObject, int32_t instance) {
  tvModel_UpdateNodeWorld(tvGui_Object(modelObject), instance);
}
// The entries must stay in the field order of SceneNodeServices, since they are matched by
// position.
const SceneNodeServices kModelSceneNodes = {SceneNodeWorld, SceneNodeFirstChild, SceneNodeNextSibling, SceneNodePlace};

void InstallNodeServices() {
  tvScene_SetNodeServices(&kModelSceneNodes);
  tvObj_SetModelHooks({tvModel_CreateInstance, tvModel_FreeInstance});
  tvCheck_SetNodeQueries(tvModel_HighWater, NodeQueryLive);
}

}  // namespace

// Names compare without regard to case, and the first match in walk order wins. Siblings are
// walked in reverse file order, so of two with the same name the later one in the file is found.
int32_t tvModel_FindNode(int32_t objectId, const char* name) {
  const GuiObject* o = ModelObject(objectId);
  if (!o || !name) return -1;
  int32_t found = -1;
  NodeWalk(ObjI16(o, mdlobj::kRoot), [&](int32_t at) {
    uint32_t node = 0;
    const ModelFile* file = found < 0 ? NodeFile(&g_nodeTable[at], &node) : nullptr;
    if (file && strcasecmp(tvModelFile_NodeName(file, node), name) == 0) found = at;
  });
  return found;
}

int32_t tvModel_FindNodeByNameRef(int32_t objectId, const char* name) { return name ? tvModel_FindNode(objectId, name) : -1; }

int32_t tvModel_CountNodes(int32_t objectId) {
  const GuiObject* o = ModelObject(objectId);
  // -1 means the object is not a model; a model without a tree gives 0.
  if (!o) return -1;
  int32_t count = 0;
  NodeWalk(ObjI16(o, mdlobj::kRoot), [&](int32_t) { ++count; });
  return count;
}

// The list carries no length of its own. tvModel_CountNodes makes the same walk, so its result is
// the number of entries as long as the tree is unchanged.
int32_t* tvModel_ListNodes(int32_t objectId) {
  const GuiObject* o = ModelObject(objectId);
  if (!o) return nullptr;
  std::vector<int32_t> ids;
  NodeWalk(ObjI16(o, mdlobj::kRoot), [&](int32_t at) { ids.push_back(at); });
  auto* block = static_cast<int32_t*>(tvBlk_Alloc(static_cast<uint32_t>(ids.size() * 4)));
  if (block && !ids.empty()) memcpy(block, ids.data(), ids.size() * 4);
  return block;
}

void tvModelNode_GetWorldMatrix(Mat44* out, int32_t objectId, int32_t instance) {
  *out = kNodeIdentity;
  if (!ModelObject(objectId) || !CheckedNode(instance)) return;
  Mat44 m;
  tvModel_NodeMatrix(&m, objectId, instance);
  // The node matrix is complete within the model by now; the object's link matrix is applied last,
  // on the way to the output.
  tvScene_ApplyLinkMatrix(out, &m, objectId);
}

void tvModelNode_GetWorldMatrixB(Mat44* out, int32_t objectId, int32_t instance) {
  tvModelNode_GetWorldMatrix(out, objectId, instance);
}

int32_t tvModelNode_GetParent(int32_t instance) {
  const ModelNodeInstance* n = CheckedNode(instance);
  // A root also answers -1, so the result alone does not tell it from a bad instance.
  return n ? n->parent : -1;
}

void tvModelNode_SetVisible(int32_t instance, int32_t on) {
  ModelNodeInstance* n = CheckedNode(instance);
  if (!n) return;
  // Only this node's bit changes; the flags of its children are not touched.
  if (on)
    n->flags &= ~kNodeHidden;
  else
    n->flags |= kNodeHidden;
}

void tvModelNode_SetProjectorByte(int32_t objectId, int32_t instance, int32_t index, int32_t value) {
  if (!ModelObject(objectId)) return;
  ModelNodeInstance* n = CheckedNode(instance);
  if (!n) return;
  if (index < 0 || index > 3) {
    tvCheck_Raise(RuntimeError::Domain);
    return;
  }
  // Only the low 8 bits are kept: 256 is stored as 0.
  n->projector[index] = static_cast<uint8_t>(value);
}

const char* tvModelNode_GetName(int32_t instance) {
  uint32_t node = 0;
  const ModelFile* file = NodeFile(CheckedNode(instance), &node);
  return file ? tvModelFile_NodeName(file, node) : "";
}

int32_t tvModelNode_GetPropCount(int32_t instance) {
  uint32_t node = 0;
  const ModelFile* file = NodeFile(CheckedNode(instance), &node);
  return file ? static_cast<int32_t>(tvMdl_U32(file->block + tvModelFile_NodeAt(file, node), mdlfmt::kNodePropertyCount))
              : 0;
}

const char* tvModelNode_GetPropName(int32_t instance, int32_t k) {
  const uint8_t* p = CheckedProperty(instance, k);
  return p ? reinterpret_cast<const char*>(p) : "NullType";
}

int32_t tvModelNode_GetPropInt(int32_t instance, int32_t k) {
  const uint8_t* p = CheckedProperty(instance, k);
  // The first four value bytes are read as they stand, without conversion. A property holding the
  // float 1.0 gives 1065353216.
  return p ? tvMdl_I32(p, mdlfmt::kPropertyNameBytes) : 0;
}

const char* tvModelNode_GetPropText(int32_t instance, int32_t k) {
  const uint8_t* p = CheckedProperty(instance, k);
  // A value without its zero inside the record is no text.
  const uint32_t valueBytes = mdlfmt::kPropertyBytes - mdlfmt::kPropertyNameBytes;
  // The value field is 100 - 20 = 80 bytes, so the longest text is 79 characters and its zero.
  if (!p || !memchr(p + mdlfmt::kPropertyNameBytes, 0, valueBytes)) return "noText";
  return reinterpret_cast<const char*>(p + mdlfmt::kPropertyNameBytes);
}

void tvModelNode_GetPropVec(int32_t out[3], int32_t instance, int32_t k) {
  out[0] = out[1] = out[2] = 0;
  if (const uint8_t* p = CheckedProperty(instance, k)) memcpy(out, p + mdlfmt::kPropertyNameBytes, 12);
}

void tvModelNode_GetPropPair(uint8_t out[16], int32_t instance, int32_t k) {
  memset(out, 0, 16);
  if (const uint8_t* p = CheckedProperty(instance, k)) memcpy(out, p + mdlfmt::kPropertyNameBytes, 16);
}

int32_t tvModelNode_GetKeyedValue(int32_t instance, int32_t key) {
  uint32_t node = 0;
  const ModelFile* file = NodeFile(CheckedNode(instance), &node);
  // An absent key and a stored 0 look the same to the caller.
  return file ? tvModelFile_NodeValue(file, node, key) : 0;
}

void tvModelNode_SetMeshFlag(int32_t instance, int32_t value) {
  MeshFile* mesh = NodeQueryMesh(CheckedNode(instance));
  if (!mesh) return;
  // The flag belongs to the loaded mesh, not to the node, so other nodes using the same mesh are
  // affected too. The detail levels get it as well, or culling would change with distance.
  mesh->noCull = static_cast<uint8_t>(value);
  for (MeshFile* level : mesh->lod)
    if (level) level->noCull = static_cast<uint8_t>(value);
}

// A mesh's parts are its groups (each one material and one draw); its sub-mesh records are
// pieces of a group's geometry, not parts of their own.
int32_t tvModelNode_CountMeshParts(int32_t objectId, int32_t instance) {
  if (!ModelObject(objectId)) return -1;
  const MeshFile* mesh = NodeQueryMesh(CheckedNode(instance));
  // 0 means no loaded mesh or one without groups; -1 is kept for an object that is not a model.
  return mesh ? mesh->block[mdlfmt::kMeshGroupCount] : 0;
}

void tvModelNode_CopyMaterial(int32_t objectId, int32_t instance, int32_t k, int32_t materialObject) {
  if (!ModelObject(objectId)) return;
  // -1 is what a failed node search returns; it is reported here as a Domain error before the
  // general index check.
  if (instance == -1) {
    tvCheck_Raise(RuntimeError::Domain);
    return;
  }
  const ModelNodeInstance* n = CheckedNode(instance);
  if (!n || !tvObj_CheckType(materialObject, kObjTextureSet)) return;
  GuiObject* target = tvGui_Object(materialObject);
  // The draw block (8 texture units, 24 floats, 84 material bytes, 43 parameters) has the
  // layout of a group's material; a record too short for it takes nothing.
  if (tvGui_TypeSize(target->type) < kMaterialDrawBlock + static_cast<int32_t>(kModelMaterialBytes)) return;
  const MeshFile* mesh = NodeQueryMesh(n);
  if (!mesh) return;
  const uint8_t* b = mesh->block;
  if (k < 0 || k >= b[mdlfmt::kMeshGroupCount]) {
    tvCheck_Raise(RuntimeError::BadSlot);
    return;
  }
  const uint8_t* group = b + tvMdl_U32(b, mdlfmt::kMeshGroupRef) + static_cast<uint32_t>(k) * mdlfmt::kGroupBytes;
  // Ties the copy size to the file layout: 1520 - 1136 = 384 bytes, which is 32 for the texture
  // units, 96 for the floats, 84 for the material and 172 for the parameters.
  static_assert(mdlfmt::kGroupSubMeshRef - mdlfmt::kGroupTextureUnits == kModelMaterialBytes);
  memcpy(tvGui_Bytes(target) + kMaterialDrawBlock, group + mdlfmt::kGroupTextureUnits, kModelMaterialBytes);
}

// ---- the engine's model object entry points ----

void tvMdlObj_InitTables() { tvModel_InitTables(); }
void tvMdlObj_InitBuffers() { tvModel_AllocScratch(); }
// Node lists reach handlers as script memory blocks, which the restart frees.
void tvMdlObj_ResetLists() {}

// End of the game step: the channels advance, and every model object's node matrices are
// placed afresh when next queried or drawn.
void tvMdlObj_UpdateForGui() {
  // The channels advance before the ready bytes are cleared, and they do so even when no
  // definition is loaded.
  tvAnim_UpdateAll();
  if (!tvGuiDefinition) return;
  tvObj_ForEachOfType(
      kObjModel, [](int32_t id, void*) { tvGui_Bytes(tvGui_Object(id))[mdlobj::kNodesReady] = 0; }, nullptr);
}
