#include "gui/state.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "gui/gui.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

StateTreeGlobals tvStateTree;
SwitchPlan tvStatePlan;
float tvScriptCurrentObject = 0;

namespace {
constexpr uint8_t kScriptObjectType = 7;
constexpr uint8_t kStateScriptClass = 1;


bool IsStateObject(const GuiObject* o) { return o && o->type == kScriptObjectType && o->scriptClass == kStateScriptClass; }

int32_t ParentOf(int32_t id) {
  const StateRecord* r = tvState_Record(id);
  return r ? r->parent : 0;
}

void LogBlockless(const std::vector<int32_t>& ids) {
  if (ids.empty()) return;
  std::string list;
  for (size_t i = 0; i < ids.size() && i < 32; ++i) list += (i ? ", " : "") + std::to_string(ids[i]);
  if (ids.size() > 32) list += ", ...";
  tvLog_Printf("state tree: %zu states without a state block, left out (%s)", ids.size(), list.c_str());
}

void RunInPhase(int32_t id, int32_t phase) {
  HandlerPhase = phase;
  tvState_Run(id);
}
}  // namespace

StateRecord* tvState_Record(int32_t id) {
  int32_t* block = tvHandler_StateById(id);
  if (!block) {
    tvLog_Printf("state %d has no state block", id);
    return nullptr;
  }
  return reinterpret_cast<StateRecord*>(block);
}

void tvState_Reset() {
  memset(&tvStateTree, 0, sizeof tvStateTree);
  tvStatePlan = {};
}

void tvState_Run(int32_t id) {
  if (id <= 0) return;
  StateRecord* r = tvState_Record(id);
  if (!r) return;
  tvStateTree.currentState = id;
  r->active = HandlerPhase;
  tvScriptCurrentObject = static_cast<float>(id);
  tvHandler_CallById(id);
  if (HandlerPhase == kPhaseExit || HandlerPhase == kPhaseCreate) r->active = 0;
  tvStateTree.currentState = id;
}

void tvState_RunChildren(int32_t id) {
  const StateRecord* r = tvState_Record(id);
  if (!r || r->active == 0) return;
  if (r->kind == kStateGroup) {
    // The link is read after each run: a child's pass may re-link its siblings.
    int32_t steps = tvGui_IdLimit();
    for (int32_t c = r->firstChild; c > 0 && steps-- > 0;) {
      tvState_Run(c);
      const StateRecord* cr = tvState_Record(c);
      c = cr ? cr->nextSibling : 0;
    }
  } else if (r->current > 0) {
    tvState_Run(r->current);
  }
}

void tvState_PlanSwitch(int32_t from, int32_t to) {
  SwitchPlan& plan = tvStatePlan;
  plan = {};
  if (to <= 0) {
    StateRecord* f = from > 0 ? tvState_Record(from) : nullptr;
    if (!f) return;
    plan.closeRoot = f->current;
    f->current = f->target = 0;
    return;
  }
  if (ParentOf(to) <= 0) return;
  bool found = false;
  int32_t child = to;
  int32_t steps = tvGui_IdLimit();
  for (int32_t s = ParentOf(to); s > 0 && steps-- > 0;) {
    StateRecord* r = tvState_Record(s);
    if (!r) return;
    if (!found && s == from) {
      if (r->kind != kStateGroup) {
        plan.enterRoot = child;
        plan.closeRoot = r->current;
      }
      r->current = r->target = child;
      return;
    }
    if (!found && r->active != 0) {
      // The first active branch point: its old branch closes, the new one enters.
      plan.enterRoot = child;
      plan.closeRoot = r->current;
      found = true;
    }
    r->current = r->target = child;
    child = s;
    s = r->parent;
  }
}

void tvState_RequestSwitch(int32_t from, int32_t to) {
  const StateRecord* f = from > 0 ? tvState_Record(from) : nullptr;
  bool inactiveSource = f && f->active == 0;
  if (inactiveSource || (HandlerPhase == kPhaseEnter && tvState_IsDescendant(to, tvStateTree.currentState))) {
    // Only links change; the passes that follow enter or run the new branch.
    tvState_PlanSwitch(from, to);
    return;
  }
  StateTreeGlobals& g = tvStateTree;
  if (g.pendingCount >= kPendingSwitches) {
    ++g.refusedSwitches;
    tvLog_Printf("state switch %d -> %d refused: %d switches already pending", from, to, g.pendingCount);
    return;
  }
  g.pendingFrom[g.pendingCount] = from;
  g.pendingTo[g.pendingCount] = to;
  ++g.pendingCount;
}

void tvState_SwitchNow(int32_t from, int32_t to) {
  int32_t phase = HandlerPhase;
  tvState_PlanSwitch(from, to);
  // The plan is read first: the passes may plan switches of their own.
  SwitchPlan plan = tvStatePlan;
  RunInPhase(plan.closeRoot, kPhaseExit);
  RunInPhase(plan.enterRoot, kPhaseEnter);
  RunInPhase(plan.enterRoot, kPhaseUpdate);
  HandlerPhase = phase;
}

void tvState_RunFrame(int32_t root) {
  StateTreeGlobals& g = tvStateTree;
  while (g.pendingCount != 0) {
    // Taken as a batch: switches requested by these passes go to the next round.
    int32_t n = g.pendingCount;
    int32_t from[kPendingSwitches], to[kPendingSwitches];
    memcpy(from, g.pendingFrom, sizeof(int32_t) * static_cast<size_t>(n));
    memcpy(to, g.pendingTo, sizeof(int32_t) * static_cast<size_t>(n));
    g.pendingCount = 0;
    for (int32_t i = 0; i < n; ++i) {
      tvState_PlanSwitch(from[i], to[i]);
      SwitchPlan plan = tvStatePlan;
      RunInPhase(plan.closeRoot, kPhaseExit);
      RunInPhase(plan.enterRoot, kPhaseEnter);
    }
  }
  RunInPhase(root, kPhaseUpdate);
}

void tvState_Start(int32_t root) {
  tvState_Reset();
  HandlerPhase = kPhaseCreate;
  tvState_BuildTree(root, -1);
  RunInPhase(root, kPhaseEnter);
  tvState_RunFrame(root);
}

void tvState_BuildTree(int32_t first, int32_t defaultParent) {
  // Depth first with an explicit stack: the tree may be as deep as it has objects. A
  // level is the object whose children are being built; its next sibling is read when
  // they are done, as its create pass and theirs may re-link the tree.
  struct BuildLevel {
    int32_t id;
    int32_t defaultParent;
  };
  std::vector<BuildLevel> levels;
  int32_t steps = tvGui_IdLimit();
  int32_t id = first;
  int32_t parent = defaultParent;
  // States whose handlers are not in the catalogue have no block and are left out of the
  // tree: one line names them all, not one a state.
  std::vector<int32_t> blockless;
  for (;;) {
    const GuiObject* o = id > 0 && steps-- > 0 ? tvGui_Object(id) : nullptr;
    if (id > 0 && steps >= 0 && !o) tvLog_Printf("state tree: no object %d", id);
    if (!o) {
      if (levels.empty()) {
        LogBlockless(blockless);
        return;
      }
      BuildLevel done = levels.back();
      levels.pop_back();
      const GuiObject* d = tvGui_Object(done.id);
      id = d ? d->nextSibling : -1;
      parent = done.defaultParent;
      continue;
    }
    if (IsStateObject(o)) {
      StateRecord* r = tvHandler_StateById(id) ? tvState_Record(id) : nullptr;
      if (!r) blockless.push_back(id);
      if (r) {
        r->target = 0;
        HandlerPhase = kPhaseCreate;
        tvState_Run(id);  // the create pass may set its kind, parent and current sub-state
        if (r->parent == 0) r->parent = parent;
        tvState_AttachToParent(id, r->parent);
      }
      levels.push_back({id, parent});
      parent = id;
    } else {
      levels.push_back({id, parent});
      parent = 0;
    }
    id = o->firstChild;
  }
}

void tvState_SetDepth(int32_t state, int32_t depth) {
  struct DepthStep {
    int32_t state;
    int32_t depth;
  };
  std::vector<DepthStep> pending{{state, depth}};
  int32_t steps = tvGui_IdLimit();
  while (!pending.empty() && steps-- > 0) {
    DepthStep step = pending.back();
    pending.pop_back();
    StateRecord* r = tvState_Record(step.state);
    if (!r) continue;
    r->depth = step.depth;
    if (step.state != state && r->nextSibling > 0) pending.push_back({r->nextSibling, step.depth});
    if (r->firstChild > 0) pending.push_back({r->firstChild, step.depth + 1});
  }
}

void tvState_NameParent(int32_t state, int32_t parent) {
  if (!tvHandler_StateAtLeast(parent, 10)) return;
  if (int32_t* b = tvHandler_StateAtLeast(state, 10)) b[3] = parent;
}

void tvState_Detach(int32_t state) {
  StateRecord* r = tvState_Record(state);
  if (!r || r->parent <= 0) return;
  StateRecord* p = tvState_Record(r->parent);
  // A state whose parent word is set but which is not yet in the parent's list (the
  // build names the parent before attaching) must not clear the parent's selection:
  // a create pass may already have chosen it as the current sub-state.
  bool linked = p && (p->firstChild == state || r->prevSibling > 0);
  if (linked) {
    if (p->firstChild == state) p->firstChild = r->nextSibling;
    if (p->lastChild == state) p->lastChild = r->prevSibling;
    if (p->current == state) p->current = 0;
    if (p->target == state) p->target = 0;
  }
  if (StateRecord* prev = r->prevSibling > 0 ? tvState_Record(r->prevSibling) : nullptr) prev->nextSibling = r->nextSibling;
  if (StateRecord* next = r->nextSibling > 0 ? tvState_Record(r->nextSibling) : nullptr) next->prevSibling = r->prevSibling;
  r->parent = r->prevSibling = r->nextSibling = 0;
  tvState_SetDepth(state, 0);
}

void tvState_AttachToParent(int32_t state, int32_t parent) {
  // A state under itself or its own descendant would make a cycle that every walk
  // of the tree follows for ever.
  if (parent > 0 && (parent == state || tvState_IsDescendant(parent, state))) {
    tvLog_Printf("state %d not attached under its own descendant %d", state, parent);
    return;
  }
  tvState_Detach(state);
  if (parent <= 0) return;
  StateRecord* r = tvState_Record(state);
  StateRecord* p = tvState_Record(parent);
  if (!r || !p) return;
  r->prevSibling = p->lastChild;
  r->nextSibling = 0;
  if (StateRecord* last = p->lastChild > 0 ? tvState_Record(p->lastChild) : nullptr) last->nextSibling = state;
  if (p->firstChild <= 0) p->firstChild = state;
  p->lastChild = state;
  r->parent = parent;
  tvState_SetDepth(state, p->depth + 1);
}

int32_t tvState_IsDescendant(int32_t state, int32_t ancestor) {
  if (state <= 0 || ancestor <= 0) return 0;
  const StateRecord* s = tvState_Record(state);
  const StateRecord* a = tvState_Record(ancestor);
  if (!s || !a || a->depth >= s->depth) return 0;
  int32_t steps = tvGui_IdLimit();
  for (int32_t p = s->parent; p > 0 && steps-- > 0; p = ParentOf(p))
    if (p == ancestor) return 1;
  return 0;
}

void tvState_MarkTargetPath(int32_t state, int32_t target) {
  if (target <= 0) {
    if (StateRecord* r = tvState_Record(state)) r->target = 0;
    return;
  }
  int32_t child = target;
  int32_t steps = tvGui_IdLimit();
  for (int32_t s = ParentOf(target); s > 0 && steps-- > 0;) {
    StateRecord* r = tvState_Record(s);
    if (!r) return;
    r->target = child;
    if (s == state || r->kind == kStateGroup) return;
    child = s;
    s = r->parent;
  }
}

int32_t tvState_CountKindOnPath(int32_t kind, int32_t state, int32_t stop) {
  int32_t n = 0;
  int32_t steps = tvGui_IdLimit();
  for (int32_t s = state; s > 0 && steps-- > 0;) {
    const StateRecord* r = tvState_Record(s);
    if (!r) break;
    if (r->kind == kind) ++n;
    if (r->parent == stop) break;
    s = r->parent;
  }
  return n;
}

int32_t tvState_Deepest(int32_t state) {
  int32_t s = state;
  if (s <= 0) return s;
  int32_t steps = tvGui_IdLimit();
  for (const StateRecord* r = tvState_Record(s); r && r->current > 0 && steps-- > 0; r = tvState_Record(s))
    s = r->current;
  return s;
}

int32_t tvState_CountActiveTransitions(int32_t state) {
  int32_t n = 0;
  int32_t steps = tvGui_IdLimit();
  for (int32_t s = state; s > 0 && steps-- > 0;) {
    const StateRecord* r = tvState_Record(s);
    if (!r) break;
    if (r->kind == kStateTransition && r->active != 0) ++n;
    s = r->parent;
  }
  return n;
}

void tvState_RunCurrentChildren(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

void tvState_EmptyHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

void tvState_GroupHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  tvState_RunChildren(id);
}

void tvState_RunPendingSwitch(int32_t state) {
  HandlerScope scope(kOpRunPendingSwitch);
  int32_t* w = tvHandler_StateById(state);
  if (!w) return;
  w[kPendCleared] = 0;
  if (w[kPendRequested] != w[kPendAccepted]) {
    // A request for a state the definition lacks (no state object with a block, say a
    // button's id) is dropped with one line: the host would wait on it for ever.
    const int32_t wanted = w[kPendRequested];
    if (wanted > 0 && !(IsStateObject(tvGui_Object(wanted)) && tvHandler_StateAtLeast(wanted, 10))) {
      tvLog_Printf("error - state %d: no state %d in the definition, request ignored", state, wanted);
      w[kPendRequested] = w[kPendAccepted] = -1;
      return;
    }
    w[kPendAccepted] = w[kPendRequested];
    int32_t deepest = tvState_Deepest(w[kPendAccepted]);
    w[kPendOnPath] = tvState_CountKindOnPath(kStateTransition, deepest, state);
    w[kPendActive] = tvState_CountActiveTransitions(deepest);
    tvState_MarkTargetPath(state, deepest);
  }
  // 0 closes the current sub-state: hosts declare -1 in words 13 and 14 as their default.
  if (w[kPendAccepted] >= 0 && w[kPendRequired] <= w[kPendActive]) {
    tvState_RequestSwitch(state, w[kPendAccepted]);
    w[kPendRequested] = w[kPendAccepted] = -1;
  }
}

void tvState_PanelHostDefaults(int32_t* block) { block[kHostRequestedPanel] = block[kHostAcceptedPanel] = -1; }

void LowerScreenTransitionCounts(int32_t screenStateId, int32_t n) {
  int32_t* host = tvHandler_StateAtLeast(screenStateId, kHostReadyLevel + 1);
  if (!host) {
    tvLog_Printf("error - state %d has no panel host words, no panel closed", screenStateId);
    return;
  }
  const int32_t ready = host[kHostReadyLevel];
  int32_t step = n > 0 ? n : 0;
  if (ready < step) step = ready > 0 ? ready : 0;
  // Wide: a damaged open level near the int range must not overflow.
  const int64_t open = std::max<int64_t>(int64_t{host[kHostOpenLevel]} - step, 0);
  host[kHostOpenLevel] = static_cast<int32_t>(open);
  host[kHostTargetLevel] = static_cast<int32_t>(open);
}

namespace {
// Transition records and host words come from state blocks that anything may have
// written: what is not a finite number reads 0, levels stay in a sane range.
constexpr int32_t kMaxPanelLevel = 1 << 20;
float StFinite(float v) { return std::isfinite(v) ? v : 0.0f; }
float StWordF(const int32_t* w, int32_t i) { return StFinite(std::bit_cast<float>(w[i])); }
void StSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
int32_t StLevel(int32_t v) { return std::clamp(v, -kMaxPanelLevel, kMaxPanelLevel); }
int32_t StChange(int32_t now, int32_t before) { return now == before ? 0 : (now ? 1 : -1); }
}  // namespace

ChildTransition UpdateScreenChildTransition(int32_t hostId, int32_t selfId, ChildTransition in) {
  if (HandlerPhase == kPhaseCreate) return in;
  int32_t* host = tvHandler_StateAtLeast(hostId, kPanelHostWords);
  if (!host) {
    tvLog_Printf("error - panel %d: host %d has no panel host words", selfId, hostId);
    return in;
  }
  ChildTransition t = in;
  t.level = std::clamp(t.level, 0, kMaxPanelLevel);
  t.duration = std::max(StFinite(t.duration), 0.0f);
  t.position = std::clamp(StFinite(t.position), 0.0f, t.duration);
  t.progress = StFinite(t.progress);
  t.coverTime = std::clamp(StFinite(t.coverTime), 0.0f, kMaxCoverTime);
  t.coverDuration = StFinite(t.coverDuration);
  if (t.state < kTweenClosing || t.state > kTweenOpen) t.state = kTweenClosed;
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseEnter) {
    t.level = tvState_CountKindOnPath(kStateTransition, selfId, hostId);
    host[kHostTargetLevel] = host[kHostOpenLevel] = host[kHostReadyLevel] = t.level;
    t.open = 1;
    t.coverTime = 0.0f;
  }
  // Deeper panels first: a parent reads the positions its children report this frame.
  tvState_RunChildren(selfId);
  HandlerPhase = phase;
  if (phase == kPhaseUpdate) {
    t.open = StLevel(host[kHostOpenLevel]) >= t.level ? 1 : 0;
    OpenCloseTween tw;
    tvTween_InitOpenClose(&tw, t.open, t.state, t.moved, t.position, t.duration, t.progress, t.spare);
    t.state = tw.state;
    t.moved = tw.changed;
    // A step time that is not a finite number must not reach the record.
    t.position = std::clamp(StFinite(tw.position), 0.0f, t.duration);
    t.progress = StFinite(tw.progress);
    const float deepest = std::max(StWordF(host, kHostDeepestPosition), 0.0f);
    if (t.state == kTweenClosing) t.position = std::max(t.position, deepest);
    if (t.state == kTweenClosed && StLevel(host[kHostReadyLevel]) == t.level) {
      host[kHostReadyLevel] = t.level - 1;
      if (host[kHostAcceptedPanel] == -1) tvState_RequestSwitch(ParentOf(selfId), 0);
    }
    const float dt = std::max(StFinite(tvTween_ElapsedTime()), 0.0f);
    const int32_t requested = host[kHostRequestedPanel];
    if (StLevel(host[kHostTargetLevel]) > t.level && requested > 0 && tvState_IsDescendant(requested, selfId))
      t.coverTime = std::min(t.coverTime + dt, kMaxCoverTime);
    else
      t.coverTime = std::max({t.coverTime - dt, deepest, 0.0f});
    StSetF(host, kHostDeepestPosition, std::max(deepest, t.position));
  } else if (phase == kPhaseExit) {
    host[kHostReadyLevel] = t.level - 1;
    t.state = kTweenClosed;
  }
  const bool exiting = phase == kPhaseExit;
  t.hidden = !exiting && (t.state == kTweenClosed || t.state == kTweenClosing) ? 1 : 0;
  t.opening = !exiting && t.state == kTweenOpening ? 1 : 0;
  t.covered = !exiting && t.level < StLevel(host[kHostReadyLevel]) ? 1 : 0;
  t.hiddenChange = StChange(t.hidden, in.hidden != 0);
  t.openingChange = StChange(t.opening, in.opening != 0);
  t.coveredChange = StChange(t.covered, in.covered != 0);
  return t;
}

void CapScreenTransitionLevel(int32_t hostId, int32_t n) {
  HandlerScope scope(kOpCapScreenTransitionLevel);
  int32_t* host = tvHandler_StateAtLeast(hostId, kHostReadyLevel + 1);
  if (!host) {
    tvLog_Printf("error - state %d has no panel host words, level not capped", hostId);
    return;
  }
  host[kHostOpenLevel] = std::min(host[kHostOpenLevel], n);
  host[kHostTargetLevel] = host[kHostOpenLevel];
}

bool tvState_IsActive(int32_t id) {
  const StateRecord* r = tvState_Record(id);
  return r && r->active != 0;
}
