#pragma once
#include <cstdint>

struct HandlerDecl;

// The controller library: scripts placed in a button's subtree that the button runtime
// chains at creation and runs after each of its passes (CurrentController, ElementOwner).
// Each keeps its own data from word 3 of its block; scroller, pan-zoom view, pager and
// slider live in their own files.

enum CtrlOpId : int32_t { kCtlIdle = 2495, kOpCtrlIdleStep = 2496 };

struct CtrlIdlePair {
  int32_t a, b;
};

// Controller 2495: words 3 and 4 pass through its step unchanged.
void tvCtrl_Idle(int32_t id, const void* params);
CtrlIdlePair tvCtrl_IdleStep(int32_t a, int32_t b);

// Declarations of the scroller, pan-zoom, pager, slider and idle controllers (blocks with
// word 2 = 1 where the first input pass recomputes it) and of the scroller operations
// whose blocks hold the page info, for the game's catalogue.
const HandlerDecl* tvCtrl_Decls(int32_t* count);
