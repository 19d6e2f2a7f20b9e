/*
 * Answers questions about the GUI object tree by following its parent, first-child and
 * next-sibling links, and changes whole subtrees by handing small callbacks to
 * tvObj_ForEachInSubtree. Public functions check the ids they are given before using the objects,
 * and the callbacks rely on the walk for valid ids. Loops over links carry a step limit from
 * tvGui_IdLimit, so a looping chain ends instead of hanging. A separate small table keeps handler
 * ids that can be stored in one call and run in a later one.
 */
#include "gui/query.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/obj.h"

#include <algorithm>
#include <cstring>
#include <vector>

ObjQueryState tvObjQuery = {};
int32_t tvGuiViewNumber = 0;

namespace {

// Byte offsets into an object's record. They have meaning only for the type named beside them, so
// the callbacks test the type before touching the bytes.
constexpr uint32_t kTouchOff = 64;      // type 5
constexpr uint32_t kListIds = 56;       // type 18: eight words
constexpr uint32_t kListCount = 88;     // type 18: i16
constexpr int32_t kListCapacity = 8;



// Gives null for a refused id, which the callers turn into their 0 result or an early return.
GuiObject* CheckedAllowRoot(int32_t id) { return tvObj_CheckAllowRoot(id) ? tvGui_Object(id) : nullptr; }

// Pairs the source subtree with the copy's, object by object in tree order: out[i] is the
// copy's object at sources[i]'s place, -1 when none; every one -1 when the copy runs out of
// objects. One walk serves all the sources.
void FindPairsInCopy(int32_t sourceRoot, const int32_t* sources, size_t n, int32_t copyRoot, int32_t* out) {
  struct CopyPair {
    int32_t source;
    int32_t copy;
  };
  // Sources that the walk never meets, such as objects outside the source subtree, keep this -1.
  for (size_t i = 0; i < n; ++i) out[i] = -1;
  std::vector<CopyPair> pending{{sourceRoot, copyRoot}};
  int32_t steps = tvGui_IdLimit();
  while (!pending.empty() && steps-- > 0) {
    CopyPair pair = pending.back();
    pending.pop_back();
    // The source has an object here and the copy has none, so the shapes differ and even the pairs
    // already found are discarded.
    if (pair.copy == -1) {
      for (size_t i = 0; i < n; ++i) out[i] = -1;
      return;
    }
    // There is no early exit, so a source listed twice gets its answer in both places.
    for (size_t i = 0; i < n; ++i)
      if (pair.source == sources[i]) out[i] = pair.copy;
    const GuiObject* so = tvGui_Object(pair.source);
    const GuiObject* co = tvGui_Object(pair.copy);
    if (!so || !co) continue;
    // The root's own siblings are left out, or the walk would leave the subtree. The child is
    // pushed after the sibling and so is popped first, which gives tree order.
    if (pair.source != sourceRoot && so->nextSibling != -1) pending.push_back({so->nextSibling, co->nextSibling});
    if (so->firstChild != -1) pending.push_back({so->firstChild, co->firstChild});
  }
}

void EnableTouch(int32_t id, void* user) {
  GuiObject* o = tvGui_Object(id);
  if (o->type != 5) return;
  int32_t off = *static_cast<const int32_t*>(user);
  memcpy(tvGui_Bytes(o) + kTouchOff, &off, 4);
}

// The count doubles as the index of the next free word, so it is checked before the write: with
// count 3 the id goes to byte 56 + 12 = 68 and the count becomes 4. An id already in the list is
// appended again.
void AddToList(int32_t id, void* user) {
  GuiObject* o = tvGui_Object(id);
  if (o->type != 18) return;
  int16_t count;
  memcpy(&count, tvGui_Bytes(o) + kListCount, 2);
  if (count < 0 || count >= kListCapacity) {
    tvCheck_Raise(RuntimeError::IdListFull);
    return;
  }
  int32_t value = *static_cast<const int32_t*>(user);
  memcpy(tvGui_Bytes(o) + kListIds + 4 * count, &value, 4);
  count = static_cast<int16_t>(count + 1);
  memcpy(tvGui_Bytes(o) + kListCount, &count, 2);
}

void ClearList(int32_t id, void*) {
  GuiObject* o = tvGui_Object(id);
  if (o->type != 18) return;
  memset(tvGui_Bytes(o) + kListIds, 0, 4 * kListCapacity);
  memset(tvGui_Bytes(o) + kListCount, 0, 2);
}

}  // namespace

int32_t tvObj_GetParent(int32_t id) {
  const GuiObject* o = CheckedAllowRoot(id);
  return o ? o->parent : 0;
}

int32_t tvObj_GetFirstChild(int32_t id) {
  const GuiObject* o = CheckedAllowRoot(id);
  return o ? o->firstChild : 0;
}

// Siblings are linked forward only, so the last one is found by walking from the first child.
int32_t tvObj_GetLastChild(int32_t id) {
  const GuiObject* o = CheckedAllowRoot(id);
  if (!o) return 0;
  int32_t last = o->firstChild;
  int32_t guard = tvGui_IdLimit();
  for (const GuiObject* c = tvGui_Object(last); c && c->nextSibling != -1 && guard-- > 0;
       c = tvGui_Object(last))
    last = c->nextSibling;
  return last;
}

int32_t tvObj_GetNextSibling(int32_t id) {
  const GuiObject* o = CheckedAllowRoot(id);
  return o ? o->nextSibling : 0;
}

// No backward link exists, so the parent's list is searched for the object whose next sibling is
// id. With children 5, 8, 12, id 12 gives 8, while nothing points to 5 and it gives -1.
int32_t tvObj_GetPrevSibling(int32_t id) {
  const GuiObject* o = CheckedAllowRoot(id);
  if (!o) return 0;
  const GuiObject* p = o->parent == -1 ? nullptr : tvGui_Object(o->parent);
  if (!p) return -1;
  int32_t guard = tvGui_IdLimit();
  for (int32_t at = p->firstChild; at != -1 && guard-- > 0;) {
    const GuiObject* a = tvGui_Object(at);
    if (!a) break;
    if (a->nextSibling == id) return at;
    at = a->nextSibling;
  }
  return -1;
}

// Relies on ids being numbered in tree order: the subtree ends just before the next object that
// follows it, found by climbing to the first ancestor with a next sibling. If 7 has none and its
// parent 4 has next sibling 10, the answer is 9.
int32_t tvObj_GetSubtreeEnd(int32_t id) {
  const GuiObject* o = CheckedAllowRoot(id);
  if (!o) return 0;
  int32_t end = tvGuiDefinition->objectCount - 1;
  int32_t guard = tvGui_IdLimit();
  for (; o && id != 0 && guard-- > 0; o = tvGui_Object(o->parent)) {
    if (o->nextSibling != -1) return o->nextSibling - 1;
    if (o->parent == -1 || o->parent == 0) break;
  }
  return end;
}

int32_t tvObj_GetScriptClass(int32_t id) {
  const GuiObject* o = tvObj_Checked(id);
  return o ? o->scriptClass : 0;
}

const char* tvObj_NameOf(int32_t) { return "Unknown"; }

// Only the two roots are checked; a sourceObject outside the source subtree simply finds no pair.
int32_t tvObj_FindInCopy(int32_t sourceRoot, int32_t sourceObject, int32_t copyRoot) {
  if (!tvObj_Checked(sourceRoot) || !tvObj_Checked(copyRoot)) return -1;
  int32_t found = -1;
  FindPairsInCopy(sourceRoot, &sourceObject, 1, copyRoot, &found);
  return found;
}

void tvObj_FindManyInCopy(int32_t sourceRoot, std::span<const int32_t> sources, int32_t copyRoot, std::span<int32_t> out) {
  // The shorter span sets the count, and any further elements of out are left untouched.
  const size_t n = std::min(sources.size(), out.size());
  if (!tvObj_Checked(sourceRoot) || !tvObj_Checked(copyRoot)) {
    for (size_t i = 0; i < n; ++i) out[i] = -1;
    return;
  }
  FindPairsInCopy(sourceRoot, sources.data(), n, copyRoot, out.data());
}

void tvObj_TreeSetTouchEnabled(int32_t root, float on) {
  if (!tvObj_Checked(root)) return;
  // The stored word means off, so the flag is inverted here once and shared by the whole walk.
  int32_t off = on == 0.0f ? 1 : 0;
  tvObj_ForEachInSubtree(root, EnableTouch, &off);
}

void tvObj_StoreIdSlot(int32_t slot, int32_t id) {
  if (!tvObj_Checked(id)) return;
  if (slot < 0 || slot >= 4) {
    tvCheck_Raise(RuntimeError::BadSlot);
    return;
  }
  tvObjQuery.idSlots[slot] = id;
}

void tvObj_RunStoredHandler(int32_t slot) {
  // Outside 0..3 there is no slot to read.
  if (slot < 0 || slot >= 4) return;
  int32_t id = tvObjQuery.idSlots[slot];
  // The slot is not emptied here, so the same handler can be run again.
  if (id != 0) tvHandler_Call(id);
}

void tvObj_TreeAddToLists(int32_t root, int32_t id) {
  if (!CheckedAllowRoot(root) || !tvObj_Checked(id)) return;
  tvObj_ForEachInSubtree(root, AddToList, &id);
}

void tvObj_TreeClearLists(int32_t root) {
  if (!CheckedAllowRoot(root)) return;
  tvObj_ForEachInSubtree(root, ClearList, nullptr);
}
