/*
 * Walks part of the GUI tree depth first and runs a handler at each matching object. Before a call
 * the walk stores the object's id in its state block, where the running handler can fetch it with
 * ForEachObjectOfType_Visited. Object pointers are looked up again after the handler returns,
 * since it may have altered the tree.
 */
#include "game/data/objwalk.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "gui/gui.h"
#include "gui/state.h"

#include <iterator>
#include <vector>

namespace {

const HandlerDecl kObjWalkDecls[] = {
    {kForEachObjectOfTypeId, nullptr, nullptr, kForEachObjectWords * 4},
};

// The flag tells whether the walk goes on to the next sibling. Only the starting object can have
// it off; children are pushed with it set.
struct ObjWalkItem {
  int32_t id;
  bool siblings;
};

}  // namespace

void ForEachObjectOfType(int32_t handler, int32_t object, int32_t type, int32_t classCode, int32_t includeHidden,
                         int32_t siblings) {
  if (!tvGui_Object(object)) return;
  HandlerScope scope(kForEachObjectOfTypeId);
  int32_t* words = tvHandler_StateAtLeast(kForEachObjectOfTypeId, kForEachVisited + 1);
  if (!words) {
    tvLog_Printf("ForEachObjectOfType: no state block, handler %d not run", handler);
    return;
  }
  // Explicit stack: a deep or damaged tree cannot exhaust the call stack. Children are
  // pushed last so that a subtree is done before the next sibling, as a recursion would.
  std::vector<uint8_t> seen(static_cast<size_t>(tvGui_IdLimit()), 0);
  std::vector<ObjWalkItem> stack{{object, siblings != 0}};
  bool loopLogged = false;
  while (!stack.empty()) {
    ObjWalkItem item = stack.back();
    stack.pop_back();
    // Read again at every step: the handler may change the tree or unload it.
    const GuiObject* o = tvGui_Object(item.id);
    if (!o) continue;
    if (static_cast<size_t>(item.id) >= seen.size()) seen.resize(static_cast<size_t>(tvGui_IdLimit()), 0);
    if (seen[static_cast<size_t>(item.id)]) {
      if (!loopLogged) tvLog_Printf("ForEachObjectOfType: object %d reached twice, its links loop", item.id);
      loopLogged = true;
      continue;
    }
    seen[static_cast<size_t>(item.id)] = 1;
    // Pushed before the visibility test, so a hidden object still leads on to its siblings.
    if (item.siblings && o->nextSibling >= 0) stack.push_back({o->nextSibling, true});
    if (!includeHidden && !o->visible) continue;
    if (o->type == type && (classCode == 0 || o->classCode == classCode)) {
      // Fetched and written before each call: a handler that starts a walk of its own uses this
      // same block and leaves another id in it.
      words = tvHandler_StateAtLeast(kForEachObjectOfTypeId, kForEachVisited + 1);
      if (!words) return;
      words[kForEachVisited] = item.id;
      tvScriptCurrentObject = static_cast<float>(handler);
      tvHandler_CallById(handler);
      o = tvGui_Object(item.id);
      // The handler removed this object, so its children are skipped; siblings already stacked are
      // still visited.
      if (!o) continue;
    }
    if (o->firstChild >= 0) stack.push_back({o->firstChild, true});
  }
}

int32_t ForEachObjectOfType_Visited() {
  const int32_t* words = tvHandler_StateAtLeast(kForEachObjectOfTypeId, kForEachVisited + 1);
  return words ? words[kForEachVisited] : -1;
}

const HandlerDecl* ObjWalk_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kObjWalkDecls));
  return kObjWalkDecls;
}
