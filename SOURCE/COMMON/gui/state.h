#pragma once
#include <cstdint>

#include "gui/ids.h"

// The script state tree: the game's logic states (script objects of class 1) run in a
// tree, each pass in the HandlerPhase of engine/handler.h (-1 create, 1 enter,
// 2 update, 3 exit). A group runs all its children; any other state runs only its
// current sub-state. Main thread only; ids are trusted and only compared with 0.

// The first ten words of a state's ObjectStateBlock; the handler's own words follow.
struct StateRecord {
  int32_t kind;         // 1 group, 2 transition state, otherwise exclusive
  int32_t depth;        // 0 without parent
  int32_t active;       // phase of the last pass (1 or 2) while active, else 0
  int32_t parent;       // 0 or -1: none
  int32_t firstChild;   // 0: none, for every link below as well
  int32_t lastChild;
  int32_t prevSibling;
  int32_t nextSibling;
  int32_t current;      // current sub-state of an exclusive state
  int32_t target;       // sub-state on the way to a requested target
};
static_assert(sizeof(StateRecord) == 40, "ten words of the state block");

enum StateKind : int32_t { kStateGroup = 1, kStateTransition = 2 };

// Switches asked for between two frames; further requests are refused with a log line.
constexpr int32_t kPendingSwitches = 16;

struct StateTreeGlobals {
  int32_t pendingCount;
  int32_t pendingFrom[kPendingSwitches];
  int32_t pendingTo[kPendingSwitches];
  int32_t currentState;     // the state whose handler the tree is running
  int32_t refusedSwitches;  // requests refused at the limit since the last reset
};

// What a planned switch leaves to run: exit closeRoot, then enter enterRoot (0: none).
struct SwitchPlan {
  int32_t closeRoot;
  int32_t enterRoot;
};

extern StateTreeGlobals tvStateTree;
extern SwitchPlan tvStatePlan;
// The running object's id as a float; the button runtime writes the same word.
extern float tvScriptCurrentObject;

// The state's record, null (with a log line) when the id has no state block.
StateRecord* tvState_Record(int32_t id);
// The state has a record that shows it entered (in any phase but closed).
bool tvState_IsActive(int32_t id);

void tvState_Reset();
void tvState_Run(int32_t id);
void tvState_RunChildren(int32_t id);
// from may be 0 or -1: no source state.
void tvState_RequestSwitch(int32_t from, int32_t to);
void tvState_SwitchNow(int32_t from, int32_t to);
// Changes links only and fills tvStatePlan.
void tvState_PlanSwitch(int32_t from, int32_t to);
void tvState_Start(int32_t root);
void tvState_RunFrame(int32_t root);
void tvState_BuildTree(int32_t first, int32_t defaultParent);
// Names the state's parent ahead of a build. Only when both are states of the definition
// (a tree from update packs may lack either): otherwise the block keeps what it holds.
void tvState_NameParent(int32_t state, int32_t parent);

void tvState_AttachToParent(int32_t state, int32_t parent);
void tvState_Detach(int32_t state);
void tvState_SetDepth(int32_t state, int32_t depth);
int32_t tvState_IsDescendant(int32_t state, int32_t ancestor);

// Timed transitions.
void tvState_MarkTargetPath(int32_t state, int32_t target);
int32_t tvState_CountKindOnPath(int32_t kind, int32_t state, int32_t stop);
int32_t tvState_Deepest(int32_t state);
int32_t tvState_CountActiveTransitions(int32_t state);

// Handlers of this family: run the running object's children unless creating; nothing; a
// group (its create pass marks it one, so every pass after runs all of its children).
void tvState_RunCurrentChildren(int32_t id, const void* params);
void tvState_EmptyHandler(int32_t id, const void* params);
void tvState_GroupHandler(int32_t id, const void* params);

// A switch that a state's handler asks for and that waits until enough transition states
// on the way are active. Words of the state's block after its StateRecord:
enum PendingSwitchWord : int32_t {
  kPendOnPath = 10,       // transition states from the target's deepest sub-state up to this state
  kPendActive = 11,       // active transition states from that sub-state up to the top
  kPendRequired = 12,     // the count of kPendActive that lets the switch go
  kPendRequested = 13,    // negative: none
  kPendAccepted = 14,     // negative: none
  kPendCleared = 15,      // cleared at every call
};
constexpr int32_t kOpRunPendingSwitch = 27;
// Called by state handlers in their update pass; the counts are taken once per request.
void tvState_RunPendingSwitch(int32_t state);

// A child panel's open, close and cover record: words 10-25 of the panel's block, handed
// to UpdateScreenChildTransition by value and replaced by its result on every pass but
// create. Fields 2-8 are an OpenCloseTween in its usual order.
struct ChildTransition {
  int32_t level;         // kind-2 states from the panel up to below the host, itself included
  int32_t open;          // target of the tween
  int32_t state;         // TweenState
  int32_t moved;         // the position changed in this step
  float position;        // seconds open, 0..duration
  float duration;        // set by the panel on enter
  float progress;        // position / duration
  int32_t spare;         // carried unchanged
  float coverTime;       // 0..0.5: rises while a deeper panel comes over this one
  float coverDuration;   // the panel's dimming window, carried unchanged
  int32_t hidden;        // closed or closing
  int32_t opening;
  int32_t covered;       // a deeper panel is registered
  int32_t hiddenChange;  // +1 became set, -1 became clear, 0 unchanged
  int32_t openingChange;
  int32_t coveredChange;
};
static_assert(sizeof(ChildTransition) == 64, "sixteen words");
constexpr int32_t kChildTransitionWord = 10;  // where a panel keeps it in its block
constexpr float kMaxCoverTime = 0.5f;

// Runs one pass of a child panel under host (1112 or 1732): registers it on enter, runs
// its children, steps the tween on update (closing no faster than the panels below it,
// lowering the host's ready level when closed) and clears it on exit. The host's words
// 10-15 are shared with tvState_RunPendingSwitch. A host without them leaves the record
// as it came (log line). Levels and floats from the record are checked, not trusted.
ChildTransition UpdateScreenChildTransition(int32_t hostId, int32_t selfId, ChildTransition t);
constexpr int32_t kOpCapScreenTransitionLevel = 1712;
// open level = min(open level, n), then target level = open level.
void CapScreenTransitionLevel(int32_t hostId, int32_t n);

// A panel host's block defaults: no request and none accepted (-1; 0 closes the current one).
void tvState_PanelHostDefaults(int32_t* block);

// Closes the top n panels of a host (1732: the pop-up layer): its open level is lowered by
// min(ready level, max(n, 0)), not below 0, and copied to the target level. A host without
// those words is left alone (log line).
void LowerScreenTransitionCounts(int32_t screenStateId, int32_t n);
