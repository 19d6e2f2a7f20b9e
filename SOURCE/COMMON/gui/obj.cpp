#include "gui/obj.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/check.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "gui/scene.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

ObjTree tvObjTree = {};

namespace {


template <typename T>
void Put(GuiObject* o, uint32_t offset, T v) {
  memcpy(tvGui_Bytes(o) + offset, &v, sizeof v);
}

GuiObject* Obj(int32_t id) { return tvGui_Object(id); }


// The subtree of id in depth-first order, parents before children.
std::vector<int32_t> SubtreePreorder(int32_t id) {
  std::vector<int32_t> order;
  tvObj_WalkSubtree(id, [&order](int32_t at, GuiObject*) {
    order.push_back(at);
    return true;
  });
  return order;
}

bool IsInstanceId(int32_t id) {
  const GuiDefinition* g = tvGuiDefinition;
  return g && id >= g->objectCount && id < g->objectCount + g->instanceSlots;
}

int32_t RecordBytes(int32_t type) {
  uint8_t t = static_cast<uint8_t>(type);
  return tvGui_RecordSize(&t);
}

// True when `ancestor` is `id` or lies on id's parent chain.
bool InSubtreeOf(int32_t id, int32_t ancestor) {
  int32_t guard = tvGui_IdLimit();
  for (int32_t at = id; at != -1 && guard-- > 0;) {
    if (at == ancestor) return true;
    const GuiObject* o = Obj(at);
    if (!o) return false;
    at = o->parent;
  }
  return false;
}

void FreeBlock(void* block) {
  if (block) tvMem_Free(block);
}

// A handle to a copy of the handle's whole block in the pool; 0 for none or when the
// pool is out of memory.
uint32_t CopyHandleBlock(uint32_t handle, MemPool* pool) {
  const void* from = tvGui_HandleBlock(handle);
  if (!from) return 0;
  uint32_t bytes = tvMem_BlockSize(from);
  void* block = tvMem_Alloc(pool, bytes);
  if (!block) return 0;
  memcpy(block, from, bytes);
  return tvGui_NewHandle(block);
}

// Gives a copied record its own copy of a payload; without one the count goes to 0 so
// that readers never index a missing block.
void OwnCopy(GuiObject* o, uint32_t handleAt, uint32_t countAt, MemPool* pool) {
  uint32_t handle = CopyHandleBlock(tvObj_Field<uint32_t>(o, handleAt), pool);
  tvObj_SetField<uint32_t>(o, handleAt, handle);
  if (!handle) tvObj_SetField<int32_t>(o, countAt, 0);
}


ObjModelHooks g_modelHooks;
ObjMeshHooks g_meshHooks;

// The blocks a record owns by its type.
void FreeRecordData(GuiObject* o) {
  tvObj_FreeOwnedBlocks(o);
  if ((o->type == kObjMesh || o->type == kObjEmitter) && g_meshHooks.freeArrays) g_meshHooks.freeArrays(o);
  if (o->type == kObjModel && g_modelHooks.freeInstance) g_modelHooks.freeInstance(o);
}

}  // namespace

void tvObj_SetModelHooks(const ObjModelHooks& hooks) { g_modelHooks = hooks; }
void tvObj_SetMeshHooks(const ObjMeshHooks& hooks) { g_meshHooks = hooks; }

void tvObj_CreateTreePool() {
  for (int32_t t = 0; t < kObjTypeLists; ++t) tvObjTree.typeHead[t] = tvObjTree.typeTail[t] = -1;
  tvObjTree.cursor = 0;
  if (!tvObjTree.pool) tvObjTree.pool = tvMem_CreatePool(16384, 2097152, PoolMode::PoolOnly, "tree");
  tvMem_ForgetOnShutdown(&tvObjTree.pool);
}

void tvObj_SetClassSizes(const int32_t* sizes, int32_t count) {
  tvObjTree.classSizes = sizes;
  tvObjTree.classCount = sizes ? count : 0;
}

void tvObj_TreeTick() {}

// ---- built-ins ----

int32_t tvObj_Exists(int32_t id) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || id < 0 || id >= tvGui_IdLimit()) return 0;
  if (id < g->objectCount) return 1;
  return Obj(id) ? 2 : 0;
}

void tvObj_Delete(int32_t id) {
  if (id < 1) return;
  if (!Obj(id)) {
    tvCheck_Raise(RuntimeError::Range);
    return;
  }
  tvScene_MarkDirty();
  tvObj_DeleteSubtree(id);
}

int32_t tvObj_CloneUnder(int32_t source, int32_t parent, int32_t count) {
  if (source == 0 || !Obj(source) || !Obj(parent)) {
    tvCheck_Raise(RuntimeError::Range);
    return 0;
  }
  tvScene_MarkDirty();
  if (count < 1) return -1;
  return tvObj_CloneCount(source, parent, count);
}

int32_t tvObj_New(int32_t type, int32_t parent) {
  if (!Obj(parent) || type < 1 || type > 20) {
    tvCheck_Raise(RuntimeError::Range);
    return 0;
  }
  int32_t id = tvObj_NewInstance(type, parent);
  if (id != -1) tvObj_RelinkSubtree(id, parent);
  return id;
}

void tvObj_Reparent(int32_t id, int32_t newParent, int32_t mode, int32_t reference) {
  if (!Obj(id) || !Obj(newParent) || mode < 0 || mode > 3) {
    tvCheck_Raise(RuntimeError::Absent);
    return;
  }
  tvScene_MarkDirty();
  tvObj_Move(id, newParent, mode, reference);
}

// ---- instances ----

void* tvObj_AllocRecord(uint32_t bytes) {
  void* block = tvObjTree.pool ? tvMem_Alloc(tvObjTree.pool, bytes) : nullptr;
  return block ? block : tvMem_Alloc(tvMem_MainPool(), bytes);
}

GuiObject* tvObj_CreateRecord(int32_t type) {
  if (type < 1 || type > 20) return nullptr;
  auto* o = static_cast<GuiObject*>(tvObj_AllocRecord(static_cast<uint32_t>(RecordBytes(type))));
  if (!o) return nullptr;
  o->type = static_cast<uint8_t>(type);
  if (!tvObj_ApplyDefaults(o, type)) {
    tvObj_FreeOwnedBlocks(o);
    tvMem_Free(o);
    return nullptr;
  }
  return o;
}

namespace {
// tvObj_NewInstance, with the parent's last child when the caller knows it (-1 when not):
// a copy of a wide template then links each child without walking its earlier siblings.
int32_t NewInstanceAfter(int32_t type, int32_t parent, int32_t last);
}  // namespace

int32_t tvObj_NewInstance(int32_t type, int32_t parent) { return NewInstanceAfter(type, parent, -1); }

namespace {
int32_t NewInstanceAfter(int32_t type, int32_t parent, int32_t last) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || g->instanceSlots <= 0) return -1;
  int32_t n = g->instanceSlots;
  tvObjTree.cursor = (tvObjTree.cursor + 1) % n;
  int32_t id = -1;
  for (int32_t i = 0; i < n; ++i) {
    int32_t slot = g->objectCount + (tvObjTree.cursor + i) % n;
    if (!tvObjectTable[slot]) {
      id = slot;
      break;
    }
  }
  if (id == -1) return -1;
  // The next search starts past this slot, not one past the last start: a run of
  // taken slots is walked once, not once per copy.
  tvObjTree.cursor = id - g->objectCount;
  GuiObject* o = tvObj_CreateRecord(type);
  if (!o) return -1;
  tvObjectTable[id] = o;
  o->type = static_cast<uint8_t>(type);
  o->classCode = -1;
  o->parent = o->nextSibling = o->firstChild = -1;
  o->visible = 1;
  int32_t head = tvObjTree.typeHead[type];
  if (GuiObject* h = Obj(head)) h->prevOfType = id;
  o->prevOfType = -1;
  o->nextOfType = head;
  tvObjTree.typeHead[type] = id;
  GuiObject* after = last > 0 ? Obj(last) : nullptr;
  if (after && Obj(parent) && after->parent == parent && after->nextSibling == -1) {
    o->parent = parent;
    after->nextSibling = id;
  } else {
    tvObj_AttachChild(id, parent, 0, -1);
  }
  return id;
}
}  // namespace

void tvObj_CopyRecord(GuiObject* destination, int32_t source) {
  using namespace objfield;
  GuiObject* s = Obj(source);
  if (!s || !destination || destination == s) return;
  int32_t type = s->type;
  int32_t bytes = (type == 1 || type == 7 || type == 8 || type == 12) ? 56 : RecordBytes(type);
  if (bytes <= 0) return;
  // The destination's own blocks (a new record's default curve or path) would be lost.
  FreeRecordData(destination);
  memcpy(destination, s, static_cast<size_t>(bytes));
  GuiObject* d = destination;
  switch (type) {
    case 3:
      Put<int16_t>(d, kCacheEntry, -1);
      break;
    case 4:
      Put<uint32_t>(d, kTextText, CopyHandleBlock(tvObj_Field<uint32_t>(s, kTextText), tvMem_MainPool()));
      Put<int32_t>(d, kTextBuffer, 0);
      Put<int32_t>(d, kTextCopyWord0, 0);
      Put<int32_t>(d, kTextCopyWord1, 0);
      Put<int16_t>(d, kCacheEntry, -1);
      break;
    case 10:
      // The copy has no particles yet: the source's list and quad buffer stay the source's.
      Put<int16_t>(d, 57, 0);
      tvGui_Bytes(d)[emitterfield::kAlive] = 0;
      for (uint32_t at : {60u, 68u, 72u, 76u, 152u}) Put<int32_t>(d, at, 0);
      memset(tvGui_Bytes(d) + emitterfield::kMeshBuffer, 0, kEmitterListLast + 8 - emitterfield::kMeshBuffer);
      Put<float>(d, 64, 1.0f);
      break;
    case 11:
      // The copy starts without mesh storage and gets its own when it is resized.
      for (uint32_t at : {kMeshIndices, kMeshVertices, kMeshUpload}) Put<uint64_t>(d, at, 0);
      Put<int32_t>(d, kMeshVertexCount, 0);
      Put<int32_t>(d, kMeshIndexCount, 0);
      break;
    case 13:
      // Both payloads are the copy's own: freeing one record never frees the other's.
      OwnCopy(d, kCurveValues, kCurveValueCount, tvObjTree.pool ? tvObjTree.pool : tvMem_MainPool());
      OwnCopy(d, kCurveKeys, kCurveKeyCount, tvObjTree.pool ? tvObjTree.pool : tvMem_MainPool());
      break;
    case 14:
      OwnCopy(d, kPathPoints, kPathPointCount, tvMem_MainPool());
      Put<uint32_t>(d, kPathTable, 0);
      tvObj_BuildPathTable(d);
      break;
    case 16:
      // The copy gets node instances, lights and node records of its own; the source's
      // blocks stay the source's.
      Put<int16_t>(d, kModelInstance, -1);
      Put<int16_t>(d, mdlobj::kNodeCount, 0);
      Put<int16_t>(d, mdlobj::kFirstChannel, -1);
      Put<int16_t>(d, mdlobj::kChannelCount, 0);
      Put<int16_t>(d, mdlobj::kLightCount, 0);
      Put<uint32_t>(d, mdlobj::kLights, 0);
      Put<uint32_t>(d, mdlobj::kNodeRecords, 0);
      tvGui_Bytes(d)[mdlobj::kNodesReady] = 0;
      if (g_modelHooks.createInstance) g_modelHooks.createInstance(-1, d);
      break;
    default:
      break;
  }
}

namespace {
// One copy of source, without its children, as the last child of parent; -1 when no
// slot is free.
int32_t CloneOneObject(int32_t source, int32_t parent, int32_t last = -1) {
  GuiObject* s = Obj(source);
  if (!s) return -1;
  int32_t id = NewInstanceAfter(s->type, parent, last);
  if (id == -1) return -1;
  GuiObject* o = tvObjectTable[id];
  GuiObject keep = *o;
  tvObj_CopyRecord(o, source);
  o->parent = keep.parent;
  o->nextSibling = keep.nextSibling;
  o->firstChild = keep.firstChild;
  o->prevOfType = keep.prevOfType;
  o->nextOfType = keep.nextOfType;
  o->source = source;

  if (ObjectStateTable* states = tvGui_StateTable()) {
    int32_t code = o->classCode;
    int32_t* block = nullptr;
    uint32_t size = 0;
    // Until the game installs its class sizes, a copy's block is the size of its source's.
    const bool sized = tvObjTree.classCount > 0;
    if (!sized && code >= 0 && states->blocks[source]) size = states->bytes[source];
    if (sized && code >= 0 && code < tvObjTree.classCount && tvObjTree.classSizes[code] > 0)
      size = static_cast<uint32_t>(tvObjTree.classSizes[code]);
    if (size > 0) {
      block = static_cast<int32_t*>(tvObj_AllocRecord(size));
      const int32_t* from = states->blocks[source];
      // The class size comes from the GUI definition: copy no more than the source holds.
      if (block) {
        memset(block, 0, size);
        if (from) memcpy(block, from, std::min(size, states->bytes[source]));
      }
    }
    states->blocks[id] = block;
    states->bytes[id] = block ? size : 0;
  }
  return id;
}
}  // namespace

int32_t tvObj_CloneInstance(int32_t source, int32_t parent) {
  const GuiObject* s = Obj(source);
  if (!s) return -1;
  // Copying under its own subtree would keep meeting its own copies.
  if (InSubtreeOf(parent, source)) {
    tvLog_Printf("Cannot copy object %d under its own subtree", source);
    return -1;
  }
  int32_t first = CloneOneObject(source, parent);
  if (first == -1) return -1;
  // Source objects still to copy, each with the copy it goes under; the copies are
  // outside the source's subtree, so the walk never meets them.
  // Each step also names the copy's elder sibling, the parent's last child until the
  // step runs (a sibling's turn comes only after the elder's whole subtree).
  struct CloneStep {
    int32_t source;
    int32_t parent;
    int32_t last;
  };
  std::vector<CloneStep> pending;
  if (s->firstChild != -1) pending.push_back({s->firstChild, first, -1});
  int32_t steps = tvGui_IdLimit();
  while (!pending.empty() && steps-- > 0) {
    CloneStep step = pending.back();
    pending.pop_back();
    const GuiObject* from = Obj(step.source);
    if (!from) continue;
    int32_t copy = CloneOneObject(step.source, step.parent, step.last);
    if (copy == -1) break;  // out of slots: keep what was copied
    if (from->nextSibling != -1) pending.push_back({from->nextSibling, step.parent, copy});
    if (from->firstChild != -1) pending.push_back({from->firstChild, copy, -1});
  }
  return first;
}

namespace {
constexpr uint8_t kSubtreeBits = kObjSubtreeVisual | kObjSubtreeTouch;

// An object's own flags from its type and its children's subtree bits.
void RefreshOwnFlags(GuiObject* o) {
  bool visual = tvObj_IsVisualType(o->type) != 0;
  int32_t bits = (visual ? kObjSubtreeVisual : 0) | (o->type == 5 ? kObjSubtreeTouch : 0);
  int32_t guard = tvGui_IdLimit();
  for (int32_t c = o->firstChild; c != -1 && guard-- > 0;) {
    const GuiObject* child = Obj(c);
    if (!child) break;
    bits |= child->flags & kSubtreeBits;
    c = child->nextSibling;
  }
  uint8_t f = o->flags & static_cast<uint8_t>(~(kObjVisual | kSubtreeBits));
  o->flags = static_cast<uint8_t>(f | (visual ? kObjVisual : 0) | bits);
}

// tvObj_RelinkSubtree(copy, parent) for a fresh copy: the parent's other children are
// untouched, so only the copy's subtree and the parent's own flags are worked out again,
// not the whole parent subtree (which made a parent's n copies cost n squared).
void RelinkCopy(int32_t copy, int32_t parent) {
  GuiObject* o = Obj(copy);
  GuiObject* root = Obj(parent);
  if (!o || !root || o->parent != parent) {
    tvObj_RelinkSubtree(copy, parent);
    return;
  }
  tvObj_UpdateAncestorLinks(copy);
  tvScene_InvalidateSubtree(copy);
  tvObj_PropagateShown(copy, root->shown, 0);
  tvObj_UpdateVisualFlags(copy);
  RefreshOwnFlags(root);
  uint8_t bits = root->flags & kSubtreeBits;
  if (!bits) return;
  int32_t guard = tvGui_IdLimit();
  for (GuiObject* a = Obj(root->parent); a && guard-- > 0; a = Obj(a->parent)) a->flags |= bits;
}
}  // namespace

int32_t tvObj_CloneCount(int32_t source, int32_t parent, int32_t count) {
  int32_t result = -1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t copy = tvObj_CloneInstance(source, parent);
    if (copy == -1) break;  // every further copy would fail the same way
    RelinkCopy(copy, parent);
    if (result == -1) result = copy;
  }
  return result;
}

void tvObj_FreeTypeData(int32_t id) {
  GuiObject* o = Obj(id);
  if (!o) return;
  // Before the record goes: its particles are linked into its list.
  if (o->type == kObjEmitter) tvEmitter_FreeParticles(id);
  FreeRecordData(o);
}

void tvObj_FreeInstance(int32_t id) {
  GuiObject* o = Obj(id);
  if (!o || !IsInstanceId(id)) return;
  if (Obj(o->parent)) tvObj_Unparent(id);
  tvObj_UnlinkType(id);
  if (ObjectStateTable* states = tvGui_StateTable()) {
    FreeBlock(states->blocks[id]);
    states->blocks[id] = nullptr;
    states->bytes[id] = 0;
  }
  tvObj_FreeTypeData(id);
  tvMem_Free(o);
  tvObjectTable[id] = nullptr;
  if (tvFrame.pickedObject == id) tvFrame.pickedObject = 0;
}

void tvObj_FreeSubtreeInstances(int32_t id) {
  tvObj_WalkSubtreeChildrenFirst(id, [](int32_t at) {
    if (IsInstanceId(at)) tvObj_FreeInstance(at);
  });
}

void tvObj_DeleteSubtree(int32_t id) {
  const GuiObject* o = Obj(id);
  if (!o) return;
  int32_t parent = o->parent == -1 ? 0 : o->parent;
  tvObj_FreeSubtreeInstances(id);
  tvObj_RelinkSubtree(-1, parent);
}

void tvObj_FreeAllInstances() {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !tvObjectTable) return;
  int32_t freed = 0;
  for (int32_t id = g->objectCount; id < g->objectCount + g->instanceSlots; ++id) {
    if (!tvObjectTable[id]) continue;
    tvObj_FreeInstance(id);
    ++freed;
  }
  if (freed) tvObj_RelinkSubtree(0, 0);
}

// ---- moving ----

void tvObj_Move(int32_t id, int32_t newParent, int32_t mode, int32_t reference) {
  GuiObject* o = Obj(id);
  GuiObject* p = Obj(newParent);
  if (!o || !p) return;
  if (id != newParent && !InSubtreeOf(p->parent, id)) {
    int32_t oldParent = o->parent;
    tvObj_Unparent(id);
    tvObj_RelinkSubtree(-1, oldParent);
    tvObj_AttachChild(id, newParent, mode, reference);
  }
  tvObj_RelinkSubtree(id, newParent);
}

void tvObj_AttachChild(int32_t child, int32_t parent, int32_t mode, int32_t reference) {
  GuiObject* c = Obj(child);
  GuiObject* p = Obj(parent);
  if (!c || !p) return;
  c->parent = parent;
  if (p->firstChild == -1) {
    c->nextSibling = -1;
    p->firstChild = child;
    return;
  }
  // Find the last child and the reference's predecessor on one pass.
  int32_t last = -1, beforeRef = -1;
  bool refIsChild = false;
  int32_t guard = tvGui_IdLimit();
  for (int32_t at = p->firstChild, prev = -1; at != -1 && guard-- > 0;) {
    const GuiObject* a = Obj(at);
    if (!a) break;
    if (at == reference) {
      refIsChild = true;
      beforeRef = prev;
    }
    last = at;
    prev = at;
    at = a->nextSibling;
  }
  if (mode == 1) {
    c->nextSibling = p->firstChild;
    p->firstChild = child;
  } else if (mode == 2 && refIsChild && beforeRef != -1) {
    c->nextSibling = reference;
    Obj(beforeRef)->nextSibling = child;
  } else if (mode == 3 && refIsChild) {
    GuiObject* r = Obj(reference);
    c->nextSibling = r->nextSibling;
    r->nextSibling = child;
  } else {
    c->nextSibling = -1;
    if (GuiObject* l = Obj(last)) l->nextSibling = child;
  }
}

void tvObj_Unparent(int32_t id) {
  GuiObject* o = Obj(id);
  if (!o) return;
  if (o->parent == -1) {
    tvLog_Printf("Cannont unparent head node, stupid");
    return;
  }
  GuiObject* p = Obj(o->parent);
  if (p) {
    if (p->firstChild == id) {
      p->firstChild = o->nextSibling;
    } else {
      int32_t guard = tvGui_IdLimit();
      for (int32_t at = p->firstChild; at != -1 && guard-- > 0;) {
        GuiObject* a = Obj(at);
        if (!a) break;
        if (a->nextSibling == id) {
          a->nextSibling = o->nextSibling;
          break;
        }
        at = a->nextSibling;
      }
    }
  }
  o->nextSibling = -1;
}

void tvObj_UnlinkType(int32_t id) {
  GuiObject* o = Obj(id);
  if (!o) return;
  int32_t type = o->type;
  bool known = type >= 1 && type <= 20;
  if (!known) tvLog_Printf("SNAFU 1");
  if (o->prevOfType == -1 && o->nextOfType == -1) {
    if (known && tvObjTree.typeHead[type] == id) tvObjTree.typeHead[type] = -1;
  } else if (known && tvObjTree.typeHead[type] == id) {
    tvObjTree.typeHead[type] = o->nextOfType;
    if (GuiObject* n = Obj(o->nextOfType)) n->prevOfType = -1;
  } else {
    if (GuiObject* pr = Obj(o->prevOfType)) pr->nextOfType = o->nextOfType;
    if (GuiObject* n = Obj(o->nextOfType)) n->prevOfType = o->prevOfType;
  }
  o->prevOfType = o->nextOfType = -1;
}

// ---- derived data ----

void tvObj_RelinkSubtree(int32_t id, int32_t flagRoot) {
  if (id != -1) {
    if (GuiObject* o = Obj(id)) {
      tvObj_UpdateAncestorLinks(id);
      tvScene_InvalidateSubtree(id);
      const GuiObject* p = Obj(o->parent);
      tvObj_PropagateShown(id, p ? p->shown : 1, 0);
    }
  }
  GuiObject* root = Obj(flagRoot);
  if (!root) return;
  tvObj_UpdateVisualFlags(flagRoot);
  uint8_t bits = root->flags & (kObjSubtreeVisual | kObjSubtreeTouch);
  if (!bits) return;
  int32_t guard = tvGui_IdLimit();
  for (GuiObject* a = Obj(root->parent); a && guard-- > 0; a = Obj(a->parent)) a->flags |= bits;
}

void tvObj_UpdateAncestorLinks(int32_t id) {
  const GuiObject* top = Obj(id);
  if (!top) return;
  // Each link is the nearest object of its type on the way up (the same-type link
  // above the object itself). One walk keeps the nearest object of every type on the
  // current path, so a deep tree costs its size, not its size times its depth.
  int32_t nearest[256];
  std::fill(std::begin(nearest), std::end(nearest), -1);
  int32_t guard = tvGui_IdLimit();
  for (int32_t at = top->parent; at != -1 && guard-- > 0;) {
    const GuiObject* a = Obj(at);
    if (!a) break;
    if (nearest[a->type] == -1) nearest[a->type] = at;
    at = a->parent;
  }
  // An entry either enters an object or, once its subtree is done, puts back the
  // nearest object of its type that it replaced.
  struct LinkStep {
    int32_t id;
    int32_t replaced;
    bool leave;
  };
  std::vector<LinkStep> pending{{id, -1, false}};
  int32_t enters = tvGui_IdLimit() - 1;  // objects still to take in, so the stack stays bounded
  while (!pending.empty()) {
    LinkStep step = pending.back();
    pending.pop_back();
    GuiObject* o = Obj(step.id);
    if (!o) continue;
    if (step.leave) {
      nearest[o->type] = step.replaced;
      continue;
    }
    o->sameTypeLink = nearest[o->type];
    pending.push_back({step.id, nearest[o->type], true});
    nearest[o->type] = step.id;
    o->idListLink = nearest[18];
    o->materialLink = nearest[19];
    o->clipLink = nearest[6];
    o->frameLink = nearest[2];
    for (int32_t c = o->firstChild; c != -1 && enters > 0; --enters) {
      const GuiObject* child = Obj(c);
      if (!child) break;
      pending.push_back({c, -1, false});
      c = child->nextSibling;
    }
  }
}


int32_t tvObj_UpdateVisualFlags(int32_t id) {
  std::vector<int32_t> order = SubtreePreorder(id);
  // Children come after their parents, so walking backwards finishes every child first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) RefreshOwnFlags(Obj(*it));
  const GuiObject* root = Obj(id);
  return root ? root->flags & kSubtreeBits : 0;
}

void tvObj_PropagateShown(int32_t id, int32_t mask, int32_t stopWhereUnchanged) {
  // The walk of tvObj_WalkSubtree, with the mask each object gets from its parent.
  struct ShownStep {
    int32_t id;
    uint8_t mask;
  };
  std::vector<ShownStep> pending{{id, static_cast<uint8_t>(mask ? 1 : 0)}};
  int32_t steps = tvGui_IdLimit();
  while (!pending.empty() && steps-- > 0) {
    ShownStep step = pending.back();
    pending.pop_back();
    GuiObject* o = Obj(step.id);
    if (!o) continue;
    if (step.id != id && o->nextSibling != -1) pending.push_back({o->nextSibling, step.mask});
    uint8_t shown = (o->visible && step.mask) ? 1 : 0;
    if (stopWhereUnchanged && shown == o->shown) continue;
    o->shown = shown;
    if (o->firstChild != -1) pending.push_back({o->firstChild, shown});
  }
}

void tvObj_BuildTypeLists() {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  tvObj_UpdateAncestorLinks(0);
  tvObj_UpdateVisualFlags(0);
  for (int32_t t = 0; t < kObjTypeLists; ++t) tvObjTree.typeHead[t] = tvObjTree.typeTail[t] = -1;
  for (int32_t id = 0; id < g->objectCount; ++id) {
    GuiObject* o = Obj(id);
    if (!o) continue;
    o->sameTypeLink = -1;
    int32_t guard = tvGui_IdLimit();
    for (int32_t at = o->parent; at != -1 && guard-- > 0;) {
      const GuiObject* a = Obj(at);
      if (!a) break;
      if (a->type == o->type) {
        o->sameTypeLink = at;
        break;
      }
      at = a->parent;
    }
    o->prevOfType = o->nextOfType = -1;
  }
  for (int32_t id = 0; id < g->objectCount; ++id) {
    GuiObject* o = Obj(id);
    if (!o || o->type < 1 || o->type > 20) continue;
    int32_t t = o->type;
    if (GuiObject* tail = Obj(tvObjTree.typeTail[t])) {
      tail->nextOfType = id;
      o->prevOfType = tvObjTree.typeTail[t];
    } else {
      tvObjTree.typeHead[t] = id;
    }
    tvObjTree.typeTail[t] = id;
  }
  tvObj_InvalidateAllTransforms();
}

void tvObj_InvalidateAllTransforms() {
  int32_t limit = tvGui_IdLimit();
  for (int32_t id = 0; id < limit; ++id) {
    GuiObject* o = Obj(id);
    if (!o) continue;
    if (o->type == 2) tvGui_Bytes(o)[160] = 0;
    else if (o->type == 16) tvGui_Bytes(o)[100] = 0;
  }
}

// ---- walks ----

void tvObj_ForEachOfType(int32_t type, ObjVisitFn fn, void* user) {
  if (type < 1 || type > 20) return;
  int32_t guard = tvGui_IdLimit();
  for (int32_t at = tvObjTree.typeHead[type]; at != -1 && guard-- > 0;) {
    const GuiObject* o = Obj(at);
    if (!o) break;
    int32_t next = o->nextOfType;
    fn(at, user);
    at = next;
  }
}

void tvObj_ForEachInSubtree(int32_t id, ObjVisitFn fn, void* user) {
  for (int32_t node : SubtreePreorder(id))
    if (Obj(node)) fn(node, user);
}

void tvObj_ResetEmitters() {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  for (int32_t id = 0; id < g->objectCount; ++id) {
    GuiObject* o = Obj(id);
    if (!o || o->type != 10) continue;
    // A restart starts every emitter afresh: its particles go with its run state.
    tvEmitter_FreeParticles(id);
    memset(tvGui_Bytes(o) + 156, 0, 132);
  }
}

// The pick sets these each frame it hits the area; left set, a lifted or moved touch would
// still count as on it.
void tvObj_ClearTouched(int32_t id) {
  GuiObject* o = Obj(id);
  if (!o || o->type != kObjTouch) return;
  tvObj_SetField<int32_t>(o, objfield::kTouchState0, 0);
  tvObj_SetField<int32_t>(o, objfield::kTouchState1, 0);
}
void tvObj_FreeLoadedBuffers() {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || !tvObjectTable) return;
  for (int32_t id = 0; id < g->objectCount; ++id) {
    GuiObject* o = tvObjectTable[id];
    if (o && o->type == kObjText) tvObj_FreeText(o);
  }
  if (g_meshHooks.releaseAll) g_meshHooks.releaseAll();
}
void tvGui_ResetForGameStart() {}
