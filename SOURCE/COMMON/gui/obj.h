#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/gui.h"

struct MemPool;

// Object tree operations: instance slots, child lists, type lists, and the links, flags
// and shown bytes derived from the tree. Authored objects are never created or freed;
// instances live in the ids after them (object count .. object count + slots - 1).

constexpr int32_t kObjTypeLists = 21;  // indexed by type 1..20

struct ObjTree {
  int32_t typeHead[kObjTypeLists];
  int32_t typeTail[kObjTypeLists];  // kept during the build only
  int32_t cursor;                   // round-robin start of the free-slot search
  MemPool* pool;                    // "tree": instance records and state blocks
  const int32_t* classSizes;        // state-block bytes by class code (generated)
  int32_t classCount;
};
extern ObjTree tvObjTree;

// Start-up: the "tree" pool (16,384 headers, 2 MiB, pool only); type lists empty.
void tvObj_CreateTreePool();

// What the tree asks of drawing when a model object (type 16) is made or freed; the model
// node table installs it at its start-up. Until then no model has nodes to make or free.
struct ObjModelHooks {
  void (*createInstance)(int32_t objectId, GuiObject* record) = nullptr;
  void (*freeInstance)(GuiObject* record) = nullptr;
};
void tvObj_SetModelHooks(const ObjModelHooks& hooks);
// What the tree asks of drawing when a dynamic mesh (type 11) or an emitter (type 10,
// whose quads have a mesh buffer) is freed or the GUI is reloaded; the mesh buffers
// install it before they allocate. Until then no record holds arrays or GL objects.
struct ObjMeshHooks {
  void (*freeArrays)(GuiObject* record) = nullptr;
  void (*releaseAll)() = nullptr;  // every dynamic mesh's arrays and emitter's GL objects
};
void tvObj_SetMeshHooks(const ObjMeshHooks& hooks);
// The game's generated state-block sizes by class code, read when an instance gets its
// own copy of its source's state block. Without them instances get no state block.
void tvObj_SetClassSizes(const int32_t* sizes, int32_t count);
// Per-frame hook of the frame step.
void tvObj_TreeTick();

// Built-ins. "Present": 0 <= id < object count + slots, and an instance slot holds a record.
// 0 absent or out of range, 1 authored, 2 an instance slot holding a record.
int32_t tvObj_Exists(int32_t id);
// Frees the instances of id's subtree (id itself when an instance); id < 1 does nothing.
void tvObj_Delete(int32_t id);
// Copies source with its subtree count times as the last children of parent; the first
// copy's id, -1 when count < 1 or nothing could be copied, 0 after a bad id.
int32_t tvObj_CloneUnder(int32_t source, int32_t parent, int32_t count);
// A new object of type 1..20 as the last child of parent; -1 when no slot is free.
int32_t tvObj_New(int32_t type, int32_t parent);
// Modes: 0 last child, 1 first child, 2 before reference, 3 after reference.
void tvObj_Reparent(int32_t id, int32_t newParent, int32_t mode, int32_t reference);

// Engine operations: no checks, callers pass present ids.
int32_t tvObj_NewInstance(int32_t type, int32_t parent);
int32_t tvObj_CloneInstance(int32_t source, int32_t parent);
int32_t tvObj_CloneCount(int32_t source, int32_t parent, int32_t count);
void tvObj_FreeInstance(int32_t id);
void tvObj_FreeSubtreeInstances(int32_t id);
void tvObj_DeleteSubtree(int32_t id);
void tvObj_FreeAllInstances();
void tvObj_Move(int32_t id, int32_t newParent, int32_t mode, int32_t reference);
void tvObj_AttachChild(int32_t child, int32_t parent, int32_t mode, int32_t reference);
void tvObj_Unparent(int32_t id);
void tvObj_UnlinkType(int32_t id);

// A zero-filled record of the type's file size with its creation defaults; null for a
// type outside 1..20.
GuiObject* tvObj_CreateRecord(int32_t type);
// Zero-filled block from the tree pool, else the main pool.
void* tvObj_AllocRecord(uint32_t bytes);
void tvObj_CopyRecord(GuiObject* destination, int32_t source);
void tvObj_FreeTypeData(int32_t id);

// Derived data.
void tvObj_RelinkSubtree(int32_t id, int32_t flagRoot);
void tvObj_UpdateAncestorLinks(int32_t id);
int32_t tvObj_UpdateVisualFlags(int32_t id);
void tvObj_PropagateShown(int32_t id, int32_t mask, int32_t stopWhereUnchanged);
void tvObj_BuildTypeLists();
void tvObj_InvalidateAllTransforms();

// Walks: the type list from its head; the subtree depth first in child order, id first.
using ObjVisitFn = void (*)(int32_t id, void* user);
void tvObj_ForEachOfType(int32_t type, ObjVisitFn fn, void* user);
void tvObj_ForEachInSubtree(int32_t id, ObjVisitFn fn, void* user);

// A LIFO that keeps its first N entries in place and spills only deeper ones to the heap:
// the tree walks run on every transform change and must not allocate for ordinary trees.
template <typename T, size_t N>
class SmallStack {
 public:
  bool empty() const { return n_ == 0; }
  size_t size() const { return n_; }
  void push(const T& v) {
    if (n_ < N) local_[n_] = v;
    else spill_.push_back(v);
    ++n_;
  }
  T pop() {
    --n_;
    if (n_ < N) return local_[n_];
    T v = spill_.back();
    spill_.pop_back();
    return v;
  }

 private:
  T local_[N];
  std::vector<T> spill_;
  size_t n_ = 0;
};

// Walks of id's subtree that every tree pass goes through. Iterative: a tree may be as
// deep as it has objects. The stack holds one pending sibling per level, and a walk
// takes at most as many steps as there are ids, so a link damaged at run time can
// neither hold it nor grow its stack.
// Preorder, id first; visit(id, object) returns whether to go down into the children.
template <typename Visit>
void tvObj_WalkSubtree(int32_t id, Visit&& visit) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g) return;
  int32_t steps = g->objectCount + g->instanceSlots;
  SmallStack<int32_t, 64> pending;
  pending.push(id);
  while (!pending.empty() && steps-- > 0) {
    int32_t at = pending.pop();
    GuiObject* o = tvGui_Object(at);
    if (!o) continue;
    bool down = visit(at, o);
    // Links are read after the visit, which may change them only below this object.
    if (at != id && o->nextSibling != -1) pending.push(o->nextSibling);
    if (down && o->firstChild != -1) pending.push(o->firstChild);
  }
}

// Postorder, children in list order before their parent. The parent's place in its
// child list is taken before a child is visited, so visit(id) may free the child.
template <typename Visit>
void tvObj_WalkSubtreeChildrenFirst(int32_t id, Visit&& visit) {
  const GuiDefinition* g = tvGuiDefinition;
  const GuiObject* root = tvGui_Object(id);
  if (!g || !root) return;
  struct Level {
    int32_t id;
    int32_t nextChild;
  };
  int32_t steps = g->objectCount + g->instanceSlots - 1;
  std::vector<Level> stack{{id, root->firstChild}};
  while (!stack.empty()) {
    Level& top = stack.back();
    const GuiObject* child = top.nextChild != -1 && steps > 0 ? tvGui_Object(top.nextChild) : nullptr;
    if (child) {
      --steps;
      int32_t c = top.nextChild;
      top.nextChild = child->nextSibling;
      stack.push_back({c, child->firstChild});
      continue;
    }
    int32_t done = top.id;
    stack.pop_back();
    visit(done);
  }
}

// Zeroes the emitter run state (bytes 156..287) of every authored emitter.
void tvObj_ResetEmitters();

// Zeroes a touch area's touched and pressed words after the frame's handlers have read
// them; anything else is left alone.
void tvObj_ClearTouched(int32_t id);
// Reset hooks kept for their callers; their work belongs to the global reset and the
// start-of-game set-up.
void tvObj_FreeLoadedBuffers();
void tvGui_ResetForGameStart();
