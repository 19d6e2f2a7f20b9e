#pragma once
#include <cstdint>
#include <span>

// Tree queries, id slots and id lists (the touch hit tests: render/pick.h).

// The GUI's part of the game-wide record: the hit counter that tvObj_HitTestTree (render) sums
// into, and the four id slots (0 = empty).
struct ObjQueryState {
  int32_t hitCount;
  int32_t idSlots[4];
};
extern ObjQueryState tvObjQuery;
// The render view that the game's GUI is drawn in (a word of the game-wide record, set
// by the game); touch tests of the GUI's own handlers use it. 0 until set.
extern int32_t tvGuiViewNumber;

// Tree queries: 0 after a failed check (which is also the root's id).
int32_t tvObj_GetParent(int32_t id);
int32_t tvObj_GetFirstChild(int32_t id);
int32_t tvObj_GetLastChild(int32_t id);
int32_t tvObj_GetNextSibling(int32_t id);
// -1 for a first child and for the root.
int32_t tvObj_GetPrevSibling(int32_t id);
// Last id of the subtree in file order; object count - 1 when the climb reaches the root.
int32_t tvObj_GetSubtreeEnd(int32_t id);
int32_t tvObj_GetScriptClass(int32_t id);
// Objects carry no names at run time.
const char* tvObj_NameOf(int32_t id);
// The object of the copy at the source object's tree position, -1 when none.
int32_t tvObj_FindInCopy(int32_t sourceRoot, int32_t sourceObject, int32_t copyRoot);
// The same for many source objects in one walk of the trees (out[i] for sources[i]).
void tvObj_FindManyInCopy(int32_t sourceRoot, std::span<const int32_t> sources, int32_t copyRoot, std::span<int32_t> out);

// Touch-off word (+64) of every touch area of the subtree: 1 when on is 0, else 0.
void tvObj_TreeSetTouchEnabled(int32_t root, float on);

// Id slots 0..3 and id lists (type 18, up to 8 ids).
void tvObj_StoreIdSlot(int32_t slot, int32_t id);
void tvObj_RunStoredHandler(int32_t slot);
void tvObj_TreeAddToLists(int32_t root, int32_t id);
void tvObj_TreeClearLists(int32_t root);
