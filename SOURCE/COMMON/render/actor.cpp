#include "render/actor.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/state.h"

#include <algorithm>
#include <iterator>
#include <vector>

int32_t CurrentActor = -1;

namespace {

using namespace actorword;

// Actors whose removal is under way, outermost first: a handler's last run may ask to
// remove its own actor or an ancestor again, which must not delete it twice.
std::vector<int32_t> g_actorsRemoving;

bool ActorRemoving(int32_t actor) {
  return std::find(g_actorsRemoving.begin(), g_actorsRemoving.end(), actor) != g_actorsRemoving.end();
}

// Walks take at most one step per id: links that a handler damaged cannot hold them.
int32_t ActorWalkSteps() { return tvGui_IdLimit() + 1; }


// Runs the actor's update handler with the actor as the current one.
void ActorRunHandler(int32_t actor) {
  CurrentActor = actor;
  const int32_t* w = tvActor_Words(actor);
  if (!w || w[kHandler] < 0) return;
  int32_t handler = w[kHandler];
  tvScriptCurrentObject = static_cast<float>(handler);
  tvHandler_CallById(handler);
}

int32_t ActorNextOf(int32_t actor) {
  const int32_t* w = tvActor_Words(actor);
  return w ? w[kNext] : -1;
}

int32_t ActorFirstChildOf(int32_t actor) {
  const int32_t* w = tvActor_Words(actor);
  return w ? w[kFirstChild] : -1;
}

// True when actor is parent or one of parent's actor ancestors (or the chain loops).
bool ActorIsAncestorOrSelf(int32_t actor, int32_t parent) {
  int32_t steps = ActorWalkSteps();
  for (int32_t at = parent; at >= 0; --steps) {
    if (at == actor || steps <= 0) return true;
    const int32_t* w = tvActor_Words(at);
    if (!w) return false;
    at = w[kParent];
  }
  return false;
}

// True when the actor is in its actor parent's child list (an object whose block merely
// looks like a record is not).
bool ActorLinked(int32_t actor) {
  const int32_t* w = tvActor_Words(actor);
  if (!w || w[kParent] < 0) return false;
  int32_t steps = ActorWalkSteps();
  for (int32_t c = ActorFirstChildOf(w[kParent]); c > 0 && steps-- > 0; c = ActorNextOf(c))
    if (c == actor) return true;
  return false;
}

// Actors drawn inside the actor's objects but run by another actor parent are removed
// first: deleting their objects with the subtree would cut that parent's list at them.
void ActorRemoveDrawnInside(int32_t actor) {
  std::vector<int32_t> inside;
  tvObj_ForEachInSubtree(
      actor, [](int32_t id, void* user) { static_cast<std::vector<int32_t>*>(user)->push_back(id); }, &inside);
  bool removed = false;
  for (int32_t id : inside) {
    if (id == actor || !tvObj_Exists(id) || ActorRemoving(id) || !ActorLinked(id)) continue;
    linkRemove(id);
    removed = true;
  }
  if (removed) CurrentActor = actor;  // a removal leaves it on the actor removed
}

// The last steps of a removal, once the actor's children are gone.
void ActorFinishRemoval(int32_t actor) {
  ActorRunHandler(actor);
  if (tvActor_Words(actor)) tvActor_Unlink(actor);
  if (!tvObj_Exists(actor)) return;
  ActorRemoveDrawnInside(actor);
  tvObj_Delete(actor);
}

void ActorEmptyHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

// The life cycle every actor kind follows; the plain actor's work is running its children.
// It stays until its owner removes it: the actors hung under it come and go.
void ActorPlainHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t self = CurrentActor;
  int32_t* kind = tvHandler_StateAtLeast(id, 1);
  int32_t* w = tvActor_Words(self);
  if (!w) {
    tvLog_Printf("plain actor %d has no actor record", self);
    return;
  }
  if (w[kPhase] == kActorCreated) {
    if (kind) ++kind[0];
    w[kPhase] = kActorRunning;
  }
  if (w[kPhase] == kActorRunning) {
    tvActor_RunChildren(self);
  } else if (w[kPhase] == kActorRemoving) {
    if (kind) --kind[0];
  }
}

const HandlerDecl kActorDecls[] = {
    {kActorPlainTemplate, nullptr, nullptr, kActorRecordWords * 4, tvActor_RecordDefaults},
    {kActorEmptyHandler, ActorEmptyHandler, nullptr, 0},
    // The operations take arguments: their slots are theirs, run by id they would have none.
    {kLinkRemoveId, nullptr, nullptr, 0},
    {kActorUnlinkId, nullptr, nullptr, 0},
    {kActorLinkId, nullptr, nullptr, 0},
    {kLinkAddId, nullptr, nullptr, 0},
    {kActorRunTreeId, nullptr, nullptr, 0},
    {kActorRunChildrenId, nullptr, nullptr, 0},
    {kRewardActorRoot, nullptr, nullptr, kActorRecordWords * 4, tvActor_RecordDefaults},
    {kSpawnPlainActorId, nullptr, nullptr, 0},
    {kPlainActorHandler, ActorPlainHandler, nullptr, 4},  // word 0: live plain actors
};

}  // namespace

void tvActor_RecordDefaults(int32_t* block) {
  block[kParent] = block[kFirstChild] = block[kLastChild] = block[kNext] = block[kPrevious] = -1;
  block[kChildCount] = 0;
  block[kHandler] = -1;
  block[kPhase] = kActorIdle;
}

int32_t* tvActor_KindWords(int32_t actor, int32_t words, const char* kind) {
  int32_t* w = actor >= 1 ? tvHandler_StateAtLeast(actor, static_cast<uint32_t>(words)) : nullptr;
  if (!w && actor >= 1) tvLog_Printf("%s %d has no block of %d words", kind, actor, words);
  return w;
}

int32_t* tvActor_Words(int32_t actor) { return tvHandler_StateAtLeast(actor, kActorRecordWords); }

int32_t linkAdd(int32_t templateId, int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(kLinkAddId);
  if (templateId < 1) {
    tvLog_Printf("$linkAdd failed trying to copy HEAD node 0");
    return -1;
  }
  int32_t copy = tvObj_CloneUnder(templateId, objectParent, 1);
  if (copy < 1) {
    tvLog_Printf("$linkAdd failed copy Object %i", templateId);
    return copy;
  }
  int32_t* w = tvActor_Words(copy);
  if (!w) {
    // Which objects are actors comes from the GUI definition: a copy without room for the
    // record could not be linked, and its spawner would write past its block.
    tvLog_Printf("linkAdd: copy of %d has no actor record, removed", templateId);
    tvObj_Delete(copy);
    return -1;
  }
  // A copy starts unlinked whatever its template's words hold (a template that is itself
  // a linked actor, or a block without the defaults).
  w[kParent] = w[kFirstChild] = w[kLastChild] = w[kNext] = w[kPrevious] = -1;
  w[kChildCount] = 0;
  tvObj_SetLayerTree(copy, static_cast<int32_t>(tvObj_GetLayer(objectParent)));
  if (attachMode != 0) tvObj_Reparent(copy, objectParent, attachMode, 0);
  tvActor_Link(copy, actorParent, linkMode);
  return copy;
}

void linkRemove(int32_t actor) {
  if (!tvObj_Exists(actor)) return;
  HandlerScope scope(kLinkRemoveId);
  if (actor < 1) {
    tvLog_Printf("$linkRemove trying to remove object 0");
    return;
  }
  if (ActorRemoving(actor)) return;
  // Depth first without recursion: one level per actor still to finish, each with the
  // child to remove next (read before that child goes).
  struct Level {
    int32_t actor;
    int32_t nextChild;
  };
  std::vector<Level> levels;
  auto begin = [&levels](int32_t a) {
    if (int32_t* w = tvActor_Words(a)) w[kPhase] = kActorRemoving;
    levels.push_back({a, ActorFirstChildOf(a)});
    g_actorsRemoving.push_back(a);
  };
  begin(actor);
  int32_t steps = ActorWalkSteps();
  while (!levels.empty()) {
    int32_t child = levels.back().nextChild;
    if (child > 0 && steps > 0) {
      --steps;
      levels.back().nextChild = ActorNextOf(child);
      if (tvObj_Exists(child) && !ActorRemoving(child)) begin(child);
      continue;
    }
    if (child > 0) tvLog_Printf("linkRemove: actor links below %d loop", actor);
    int32_t done = levels.back().actor;
    levels.pop_back();
    ActorFinishRemoval(done);
    g_actorsRemoving.pop_back();
  }
}

void tvActor_Link(int32_t actor, int32_t parent, int32_t mode) {
  HandlerScope scope(kActorLinkId);
  if (parent >= 0) {
    // Refused links leave both trees as they were.
    if (!tvActor_Words(actor) || !tvActor_Words(parent)) {
      tvLog_Printf("tvActor_Link: %d under %d: no actor record", actor, parent);
      return;
    }
    // A cycle would keep every walk of the tree going round.
    if (ActorIsAncestorOrSelf(actor, parent)) {
      tvLog_Printf("tvActor_Link: %d under its own descendant %d refused", actor, parent);
      return;
    }
  }
  tvActor_Unlink(actor);
  if (parent < 0) return;
  int32_t* w = tvActor_Words(actor);
  int32_t* p = tvActor_Words(parent);
  w[kParent] = parent;
  int32_t first = p[kFirstChild];
  int32_t last = p[kLastChild];
  int32_t* firstWords = first >= 1 ? tvActor_Words(first) : nullptr;
  int32_t* lastWords = last >= 1 ? tvActor_Words(last) : nullptr;
  if (first < 0 || !firstWords || !lastWords) {
    // An empty list, or one whose ends are gone: the actor becomes the whole list.
    p[kFirstChild] = p[kLastChild] = actor;
  } else if (mode == 1) {
    w[kNext] = first;
    firstWords[kPrevious] = actor;
    p[kFirstChild] = actor;
  } else {
    w[kPrevious] = last;
    lastWords[kNext] = actor;
    p[kLastChild] = actor;
  }
  ++p[kChildCount];
}

void tvActor_Unlink(int32_t actor) {
  HandlerScope scope(kActorUnlinkId);
  int32_t* w = tvActor_Words(actor);
  if (!w) {
    if (actor >= 0) tvLog_Printf("tvActor_Unlink: %d has no actor record", actor);
    return;
  }
  int32_t next = w[kNext], previous = w[kPrevious], parent = w[kParent];
  if (int32_t* n = next >= 1 ? tvActor_Words(next) : nullptr) n[kPrevious] = previous;
  if (int32_t* p = previous >= 1 ? tvActor_Words(previous) : nullptr) p[kNext] = next;
  if (int32_t* p = parent >= 0 ? tvActor_Words(parent) : nullptr) {
    if (p[kFirstChild] == actor) p[kFirstChild] = next;
    if (p[kLastChild] == actor) p[kLastChild] = previous;
    --p[kChildCount];
  }
  w[kParent] = w[kNext] = w[kPrevious] = -1;
}

void tvActor_RunTree(int32_t actor) {
  HandlerScope scope(kActorRunTreeId);
  ActorRunHandler(actor);
  // The recursion of "handler, then each child's tree" kept on a stack: one level per
  // actor whose children are being walked, with the child to run next.
  struct Level {
    int32_t actor;
    int32_t nextChild;
  };
  std::vector<Level> levels{{actor, ActorFirstChildOf(actor)}};
  int32_t steps = ActorWalkSteps();
  while (!levels.empty()) {
    int32_t child = levels.back().nextChild;
    if (child > 0 && steps-- > 0) {
      levels.back().nextChild = ActorNextOf(child);
      ActorRunHandler(child);
      levels.push_back({child, ActorFirstChildOf(child)});
      continue;
    }
    CurrentActor = levels.back().actor;
    levels.pop_back();
  }
}

void tvActor_RunChildren(int32_t actor) {
  HandlerScope scope(kActorRunChildrenId);
  int32_t steps = ActorWalkSteps();
  for (int32_t child = ActorFirstChildOf(actor); child > 0 && steps-- > 0;) {
    int32_t next = ActorNextOf(child);
    ActorRunHandler(child);
    child = next;
  }
  CurrentActor = actor;
}

int32_t tvFx_SpawnPlainActor(int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(kSpawnPlainActorId);
  int32_t actor = linkAdd(kActorPlainTemplate, objectParent, attachMode, actorParent, linkMode);
  // A failed copy gets no words: its id is no actor's (0 would be the root's block).
  int32_t* w = actor >= 1 ? tvActor_Words(actor) : nullptr;
  if (!w) return -1;
  w[kHandler] = kPlainActorHandler;
  w[kPhase] = kActorCreated;
  return actor;
}

const HandlerDecl* tvActor_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kActorDecls));
  return kActorDecls;
}
