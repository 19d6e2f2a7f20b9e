/*
 * Keeps the tree of buttons and drives it in two passes. Creation walks the objects, fills each
 * button's state words, runs its handler, links it under a parent button and chains its
 * controllers. The input pass then works upwards: children run first and add their results to the
 * parent, which scans its own touch and runs its behaviour afterwards. The update pass works
 * downwards, so a group's selection reaches the children, and ends by saving the words that the
 * next pass compares against. ElementOwner, ElementEvent and CurrentController are shared globals,
 * so they are set again around nested calls.
 */
#include "gui/button.h"

#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "gui/touchtracker.h"
#include "gui/builtins.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"

// Id of the controller last collected or run; it is set just before that controller's handler is
// called.
int32_t CurrentController = 0;

namespace {
// The collection in progress (the two words of the chaining handler).
struct ButtonCollect {
  int32_t button;
  // The controller linked most recently, or 0 before the first one.
  int32_t last;
} g_buttonCollect{};

inline bool BtnDebug() { return tvSettings.debugFlag != 0.0f; }

// Runs the handler of id as the runtime does: the current-object word first.
inline void BtnCall(int32_t id) {
  tvScriptCurrentObject = static_cast<float>(id);
  tvHandler_CallById(id);
}

inline bool BtnIsButton(const GuiObject* o) { return o && o->scriptClass == kScriptClassButton; }

// Longest walk along a link chain: more links than objects means a cycle.
inline int32_t BtnLinkLimit() {
  // Without a definition the limit is 0, so the guarded walks end at once or after one step.
  return tvGuiDefinition ? tvGuiDefinition->objectCount + tvGuiDefinition->instanceSlots : 0;
}

inline float BtnPlacement(const GuiObject* o, uint32_t offset) { return tvObj_Field<float>(o, offset); }
constexpr uint32_t kAreaX = 68, kAreaY = 72, kAreaWidth = 76, kAreaHeight = 80;
}  // namespace

namespace {
// A block smaller than the words the runtime keeps is refused, not overrun.
int32_t* BtnBlockAtLeast(int32_t id, uint32_t words) {
  // The separate tests only choose the log line; a missing object, a missing block and a short
  // block all give null, which callers must check.
  if (!tvGui_Object(id)) {
    tvLog_Printf("button runtime: object %i is outside the object table", id);
    return nullptr;
  }
  if (!tvHandler_StateById(id)) {
    tvLog_Printf("button runtime: object %i has no state block", id);
    return nullptr;
  }
  int32_t* w = tvHandler_StateAtLeast(id, words);
  if (!w) tvLog_Printf("button runtime: object %i has a state block under %u words", id, words);
  return w;
}
}  // namespace

int32_t* tvButton_BlockOf(int32_t id) { return BtnBlockAtLeast(id, kCtlOwnWords); }

int32_t* tvButton_Words(int32_t id) { return BtnBlockAtLeast(id, kButtonStateWords); }

// Transform is the nearest transform object at or above the current one, and depth counts the
// buttons above, not the objects. A follow of 0 handles the one object and its subtree; otherwise
// its later siblings are handled too.
void tvButton_CreateTree(int32_t object, int32_t parent, int32_t transform, int32_t context, int32_t follow,
                         int32_t depth) {
  HandlerScope scope(kOpCreateTree);
  if (object == -1) return;
  int32_t guard = BtnLinkLimit();
  while (object >= 0) {
    // Set again for each sibling, because the two passes run for a top button leave 0 or 1 here.
    ElementEvent = -1;
    const GuiObject* o = tvGui_Object(object);
    if (!o) {
      tvLog_Printf("button runtime: object %i is outside the object table", object);
      return;
    }
    int32_t t = o->type == kObjTransform ? object : transform;
    int32_t* w = BtnIsButton(o) ? tvButton_Words(object) : nullptr;
    if (w) {
      ElementOwner = object;
      // These defaults must be written before the button's handler runs, since the handler
      // replaces those it wants different.
      w[kBtnBehaviour] = kBehaviourNone;
      w[kBtnRadioValue] = -1;
      w[kBtnChangeOnShow] = 1;
      w[kBtnChanged] = 1;
      w[kBtnTransform] = t;
      // Fills a whole index range with -1, so it depends on the order of the word constants
      // between these two.
      for (int32_t i = kBtnClickedValue; i <= kBtnSelectedChild; ++i) w[i] = -1;
      w[kBtnControllerCount] = 0;
      w[kBtnContext] = context;
      w[kBtnClickSound] = -1;
      BtnCall(object);
      // The handler may have changed the owner, and the controllers collected below run their
      // creation with it.
      ElementOwner = object;
      int32_t chosen = parent;
      // The handler can ask for a parent: a positive value names a button, a negative one climbs
      // from the surrounding button, and 0 keeps that button.
      int32_t asked = w[kBtnParent];
      if (asked > 0) {
        if (BtnIsButton(tvGui_Object(asked))) {
          chosen = asked;
        } else if (BtnDebug()) {
          const char* name = tvObj_NameOf(asked);
          tvLog_Printf(" The Parent Assigned to Button %i %c%s%c does not have button data type", object, '"',
                       name ? name : "", '"');
        }
      } else if (asked < 0) {
        // Climbs one level per step: -1 gives the parent's parent, -2 the one above that. Running
        // out of parents gives 0, which leaves the button without one.
        for (int32_t n = asked; n < 0 && chosen >= 1; ++n) {
          const int32_t* pw = tvButton_Words(chosen);
          chosen = pw ? pw[kBtnParent] : 0;
        }
      }
      tvButton_LinkToParent(object, chosen);
      tvButton_CollectControllers(object);
    }
    // A button becomes the parent for everything below it; any other object passes on the parent
    // it was given.
    if (o->firstChild >= 0)
      tvButton_CreateTree(o->firstChild, w ? object : parent, t, context, 1, depth + (w ? 1 : 0));
    // Only a top button starts the first two passes, after its whole subtree is linked; the
    // buttons below are reached through their parents.
    if (depth == 0 && w) {
      tvButton_RunEvent(object, 0);
      tvButton_RunEvent(object, 1);
    }
    if (!follow || --guard < 0) break;
    object = o->nextSibling;
  }
}

void tvButton_RunEvent(int32_t button, int32_t event) {
  HandlerScope scope(kOpRunEvent);
  ElementEvent = event;
  if (button < 1) return;
  int32_t* w = tvButton_Words(button);
  if (!w) return;
  ElementOwner = button;
  // Cleared only on the input pass, so a change found there is still visible in the update pass
  // that follows.
  if (event == 0) w[kBtnChanged] = 0;
  int32_t shown = tvObj_IsShown(button) != 0.0f ? 1 : 0;
  if (shown != w[kBtnShown]) {
    // Only becoming visible raises the changed word; hiding just updates the shown word.
    if (shown == 1 && w[kBtnChangeOnShow] == 1) w[kBtnChanged] = 1;
    w[kBtnShown] = shown;
  }
  const int32_t* pw = w[kBtnParent] >= 1 ? tvButton_Words(w[kBtnParent]) : nullptr;
  if (pw) {
    // The parent's effective words must be up to date before the child runs. A parent whose
    // children-disabled word is 1 stays enabled itself while its children get 1, and they pass it
    // further down.
    w[kBtnEffDisabled] = (pw[kBtnEffDisabled] != 0 || pw[kBtnChildrenDisabled] != 0) ? 1 : (w[kBtnDisabled] != 0);
    w[kBtnEffBlocked] = (pw[kBtnEffBlocked] != 0 || pw[kBtnChildrenBlocked] != 0) ? 1 : (w[kBtnBlocked] != 0);
  } else {
    w[kBtnEffDisabled] = w[kBtnDisabled] > 0;
    w[kBtnEffBlocked] = w[kBtnBlocked] > 0;
  }
  if (BtnDebug() && tvFrame.startFlag != 0.0f && w[kBtnBehaviour] >= 1) {
    const GuiObject* script = tvGui_Object(w[kBtnBehaviour]);
    if (!script || script->type != kObjScript) {
      const char* name = tvObj_NameOf(button);
      tvLog_Printf("Button %i %c%s%c Type is not a script!", button, '"', name ? name : "", '"');
    }
  }
  if (event == 0) tvButton_InputPass(button);
  else if (event == 1) tvButton_UpdatePass(button);
}

void tvButton_InputPass(int32_t button) {
  HandlerScope scope(kOpInputPass);
  int32_t* w = tvButton_Words(button);
  if (!w) return;
  // Children write into these words while they run, so they must be cleared before the child
  // buttons are called.
  w[kBtnClickedValue] = w[kBtnClickedId] = -1;
  // A group keeps its selection between passes; any other button starts each one with none.
  if (!w[kBtnGroup]) w[kBtnSelection] = w[kBtnSelectedChild] = -1;
  w[kBtnAreaHit] = w[kBtnTreeHits] = 0;
  w[kBtnChildPressed] = w[kBtnChildSelected] = w[kBtnChildClicked] = 0;
  tvButton_RunChildButtons(button);
  ElementOwner = button;
  // A clicked child has left its radio value here. Zero is a valid value, and -1 means no child
  // clicked.
  if (w[kBtnClickedValue] >= 0) {
    w[kBtnSelection] = w[kBtnClickedValue];
    w[kBtnSelectedChild] = w[kBtnClickedId];
  }
  // Runs after the children so that the tree hits include theirs, and before the behaviour, which
  // reads the words set here.
  tvButton_ScanTouch(button);
  if (w[kBtnBehaviour] >= 1) BtnCall(w[kBtnBehaviour]);
  ElementOwner = button;
  tvButton_CheckAreaMoved(button);
  int32_t* pw = w[kBtnParent] >= 1 ? tvButton_Words(w[kBtnParent]) : nullptr;
  if (pw) {
    // If several children click in one pass, the last one in list order wins.
    if (w[kBtnClicked] == 1) {
      pw[kBtnClickedValue] = w[kBtnRadioValue];
      pw[kBtnClickedId] = button;
    }
    // These are sums, not flags: two pressed children give the parent 2.
    pw[kBtnChildPressed] += w[kBtnPressed];
    pw[kBtnChildSelected] += w[kBtnSelected];
    pw[kBtnChildClicked] += w[kBtnClicked];
    pw[kBtnTreeHits] += w[kBtnTreeHits];
    pw[kBtnTreeBegan] += w[kBtnTreeBegan];
    pw[kBtnTreeLifted] += w[kBtnTreeLifted];
  }
  // The previous selection was saved at the end of the update pass, so a change made by a click or
  // by other code since then is caught here.
  if (w[kBtnGroup] && w[kBtnSelection] != w[kBtnPrevSelection]) tvButton_SetGroupSelection(button, w[kBtnSelection]);
  tvButton_RunControllers(button);
}

void tvButton_UpdatePass(int32_t button) {
  HandlerScope scope(kOpUpdatePass);
  int32_t* w = tvButton_Words(button);
  if (!w) return;
  int32_t* pw = w[kBtnParent] >= 1 ? tvButton_Words(w[kBtnParent]) : nullptr;
  if (pw) {
    // In a group the parent's selection decides: with selection 2, the child whose radio value is
    // 2 is selected and its siblings are not.
    if (pw[kBtnGroup]) w[kBtnSelected] = pw[kBtnSelection] == w[kBtnRadioValue] ? 1 : 0;
    pw[kBtnChildPressed] += w[kBtnPressed];
    pw[kBtnChildSelected] += w[kBtnSelected];
    pw[kBtnChildClicked] += w[kBtnClicked];
  }
  tvButton_CheckAreaMoved(button);
  tvButton_RunControllers(button);
  // Must come before the child buttons run, because they add to these counts again in this pass.
  w[kBtnChildPressed] = w[kBtnChildSelected] = w[kBtnChildClicked] = 0;
  tvButton_RunChildButtons(button);
  ElementOwner = button;
  if (w[kBtnBehaviour] >= 1) BtnCall(w[kBtnBehaviour]);
  ElementOwner = button;
  // A click lasts from the input pass to this point, after the controllers and the parent have
  // been able to read it.
  w[kBtnClicked] = 0;
  // From here on the current words are copied for the edge tests of the next input pass; a word
  // changed after its copy shows up there as a change.
  w[kBtnPrevAreaHit] = w[kBtnAreaHit];
  w[kBtnPrevTreeHits] = w[kBtnTreeHits];
  w[kBtnAreaMoved] = 0;
  w[kBtnPrevSelection] = w[kBtnSelection];
  w[kBtnPrevDisabled] = w[kBtnEffDisabled];
  w[kBtnPrevBlocked] = w[kBtnEffBlocked];
  w[kBtnPrevPressed] = w[kBtnPressed];
  w[kBtnPrevSelected] = w[kBtnSelected];
}

void tvButton_ScanTouch(int32_t button) {
  HandlerScope scope(kOpScanTouch);
  int32_t* w = tvButton_Words(button);
  if (!w) return;
  const GuiObject* o = tvGui_Object(button);
  // Only touch objects have an area of their own. Other buttons keep the 0 set by the input pass
  // and react through their children's hits.
  if (o->type == kObjTouch) {
    w[kBtnAreaHit] = tvObj_Field<int32_t>(o, objfield::kTouchState0);
    w[kBtnTreeHits] += w[kBtnAreaHit];
  }
  bool down = tvTouch.down != 0.0f;
  bool began = tvTouch.began != 0.0f;
  w[kBtnAreaOn] = w[kBtnAreaOff] = w[kBtnAreaBegan] = w[kBtnAreaLifted] = 0;
  // A finger already down when the button appears must not press it. Dropping the armed word means
  // a new touch has to begin inside first.
  if (w[kBtnChanged]) {
    w[kBtnAreaHit] = w[kBtnAreaArmed] = w[kBtnTimer] = 0;
    return;
  }
  if (w[kBtnAreaHit] != w[kBtnPrevAreaHit]) (w[kBtnAreaHit] ? w[kBtnAreaOn] : w[kBtnAreaOff]) = 1;
  // Only a touch that begins inside arms the button; sliding in from outside sets the on word but
  // does not arm.
  if (w[kBtnAreaHit] && began) w[kBtnAreaBegan] = w[kBtnAreaArmed] = 1;
  // If a touch starts and ends between two passes, began is set while down is not, so the began
  // and lifted words are both 1 on that pass.
  if (w[kBtnAreaArmed] && !down) {
    w[kBtnAreaArmed] = 0;
    w[kBtnAreaLifted] = 1;
  }
  // The same edges again, for the button together with its child buttons.
  w[kBtnTreeOn] = w[kBtnTreeOff] = w[kBtnTreeBegan] = w[kBtnTreeLifted] = 0;
  if (w[kBtnTreeHits] != w[kBtnPrevTreeHits]) (w[kBtnTreeHits] ? w[kBtnTreeOn] : w[kBtnTreeOff]) = 1;
  if (w[kBtnTreeHits] && began) w[kBtnTreeBegan] = w[kBtnTreeArmed] = 1;
  if (w[kBtnTreeArmed] && !down) {
    w[kBtnTreeArmed] = 0;
    w[kBtnTreeLifted] = 1;
  }
}

void tvButton_RunChildButtons(int32_t button) {
  HandlerScope scope(kOpRunChildButtons);
  const int32_t* w = tvButton_Words(button);
  if (!w) return;
  int32_t guard = BtnLinkLimit();
  for (int32_t c = w[kBtnFirstChild]; c >= 1; ) {
    const int32_t* cw = tvButton_Words(c);
    if (!cw) return;
    // Read before the child runs, since its handler may unlink it and so zero its link words.
    int32_t next = cw[kBtnNext];
    // A child that was just hidden still has its shown word set and runs once more, which lets it
    // notice the change.
    if (tvObj_IsShown(c) != 0.0f || cw[kBtnShown] || tvFrame.startFlag != 0.0f) {
      ElementOwner = c;
      BtnCall(c);
      ElementOwner = button;
    }
    if (--guard < 0) {
      tvLog_Printf("button runtime: child list of %i loops", button);
      return;
    }
    c = next;
  }
}

void tvButton_SetGroupSelection(int32_t group, int32_t value) {
  HandlerScope scope(kOpSetGroupSelection);
  if (group < 1) return;
  int32_t* w = tvButton_Words(group);
  if (!w) return;
  w[kBtnSelection] = value;
  int32_t guard = BtnLinkLimit();
  for (int32_t c = w[kBtnFirstChild]; c >= 1 && --guard >= 0;) {
    int32_t* cw = tvButton_Words(c);
    if (!cw) return;
    // If no child has the value, all of them are deselected and the selected-child word keeps its
    // old id.
    cw[kBtnSelected] = cw[kBtnRadioValue] == value ? 1 : 0;
    if (cw[kBtnSelected]) w[kBtnSelectedChild] = c;
    c = cw[kBtnNext];
  }
}

void tvButton_SetSelectedExclusive(int32_t button, int32_t selected) {
  HandlerScope scope(kOpSetSelectedExclusive);
  if (button < 1) return;
  int32_t* w = tvButton_Words(button);
  if (!w) return;
  w[kBtnSelected] = selected;
  // Follows the links outwards in both directions from the button, so no parent is needed. Each
  // direction gets its own step limit.
  for (int32_t link : {kBtnNext, kBtnPrev}) {
    int32_t guard = BtnLinkLimit();
    for (int32_t s = w[link]; s >= 1 && --guard >= 0;) {
      int32_t* sw = tvButton_Words(s);
      if (!sw) break;
      sw[kBtnSelected] = 1 - selected;
      sw[kBtnChanged] = 1;
      s = sw[link];
    }
  }
}

int32_t tvButton_Empty(int32_t value) { return value; }

void tvButton_RunControllers(int32_t button) {
  HandlerScope scope(kOpRunControllers);
  const int32_t* w = tvButton_Words(button);
  if (!w) return;
  int32_t guard = BtnLinkLimit();
  for (int32_t c = w[kBtnFirstController]; c >= 1;) {
    int32_t* cw = tvButton_BlockOf(c);
    if (!cw) return;
    CurrentController = c;
    // Cleared on the input pass only, so a controller can read the became-shown word in both
    // passes.
    if (ElementEvent == 0) cw[kCtlBecameShown] = 0;
    // A controller counts as shown when the object it hangs on is shown; without a parent object
    // it counts as hidden.
    int32_t parentObject = tvGui_Object(c)->parent;
    int32_t shown = parentObject >= 0 && tvObj_IsShown(parentObject) != 0.0f ? 1 : 0;
    if (shown && cw[kCtlWasShown] != shown) cw[kCtlBecameShown] = 1;
    // A controller runs one more time after being hidden. Its was-shown word is updated only after
    // the call, so the handler can still see the old state.
    if (shown || cw[kCtlWasShown]) {
      ElementOwner = button;
      BtnCall(c);
    }
    cw[kCtlWasShown] = shown;
    if (--guard < 0) {
      tvLog_Printf("button runtime: controller chain of %i loops", button);
      return;
    }
    c = cw[kCtlNext];
  }
}

void tvButton_CheckAreaMoved(int32_t button) {
  HandlerScope scope(kOpCheckAreaMoved);
  int32_t* w = tvButton_Words(button);
  const GuiObject* o = tvGui_Object(button);
  if (!w || o->type != kObjTouch) return;
  float x = BtnPlacement(o, kAreaX), y = BtnPlacement(o, kAreaY);
  float width = BtnPlacement(o, kAreaWidth), height = BtnPlacement(o, kAreaHeight);
  bool moved = x != static_cast<float>(w[kBtnSavedX]) || y != static_cast<float>(w[kBtnSavedY]) ||
               width != static_cast<float>(w[kBtnSavedWidth]) || height != static_cast<float>(w[kBtnSavedHeight]);
  // Also hands the answer to the calling handler. For an object that is not a touch area, the
  // early return leaves the result word as it was.
  HandlerResult = moved ? 1.0f : 0.0f;
  if (!moved) return;
  w[kBtnAreaMoved] = 1;
  // Saturating: an update pack's rectangle may hold NaN or values past the int range.
  w[kBtnSavedX] = tvCalc_Truncate(x);
  w[kBtnSavedY] = tvCalc_Truncate(y);
  w[kBtnSavedWidth] = tvCalc_Truncate(width);
  w[kBtnSavedHeight] = tvCalc_Truncate(height);
}

void tvButton_DetachTree(int32_t object) {
  HandlerScope scope(kOpDetachTree);
  const GuiObject* o = tvGui_Object(object);
  if (!o) return;
  // Stops at the first button on each branch. The buttons below stay linked to that one and so
  // move with it as a group.
  if (BtnIsButton(o)) {
    tvButton_Unlink(object);
    return;
  }
  for (int32_t c = o->firstChild; c >= 0;) {
    tvButton_DetachTree(c);
    const GuiObject* co = tvGui_Object(c);
    c = co ? co->nextSibling : -1;
  }
}

void tvButton_ResetChildTrees(int32_t object) {
  HandlerScope scope(kOpResetChildTrees);
  const GuiObject* o = tvGui_Object(object);
  if (!o) return;
  for (int32_t c = o->firstChild; c >= 0;) {
    const GuiObject* co = tvGui_Object(c);
    // Fetched before the subtree is detached. The object passed in keeps its own links; only what
    // lies below it is detached.
    int32_t next = co ? co->nextSibling : -1;
    tvButton_DetachTree(c);
    c = next;
  }
}

void tvButton_Unlink(int32_t button) {
  HandlerScope scope(kOpUnlink);
  if (!BtnIsButton(tvGui_Object(button))) return;
  int32_t* w = tvButton_Words(button);
  if (!w) return;
  // Copied first, because the words are zeroed at the end while the neighbours still have to be
  // joined. Taking A out of A, B, C makes B the first child with no previous link.
  int32_t next = w[kBtnNext], prev = w[kBtnPrev], parent = w[kBtnParent];
  if (next >= 1)
    if (int32_t* nw = tvButton_Words(next)) nw[kBtnPrev] = prev;
  if (prev >= 1)
    if (int32_t* pw = tvButton_Words(prev)) pw[kBtnNext] = next;
  if (parent >= 1) {
    int32_t* pw = tvButton_Words(parent);
    // Word 47 may still hold the create event's choice of parent: only a parent whose
    // list holds the button loses it.
    if (pw && (pw[kBtnFirstChild] == button || next >= 1 || prev >= 1)) {
      if (pw[kBtnFirstChild] == button) pw[kBtnFirstChild] = next;
      if (pw[kBtnLastChild] == button) pw[kBtnLastChild] = prev;
      pw[kBtnChildCount] -= 1;
    }
  }
  // With these at 0, a second call finds nothing to remove. The radio value is kept for a later
  // relink.
  w[kBtnParent] = w[kBtnNext] = w[kBtnPrev] = 0;
}

void tvButton_LinkTree(int32_t object, int32_t parent) {
  HandlerScope scope(kOpLinkTree);
  const GuiObject* o = tvGui_Object(object);
  if (!o) return;
  // Stops at the same buttons as the detach walk, so a detached subtree is linked again with its
  // inner links intact.
  if (BtnIsButton(o)) {
    tvButton_LinkToParent(object, parent);
    return;
  }
  for (int32_t c = o->firstChild; c >= 0;) {
    tvButton_LinkTree(c, parent);
    const GuiObject* co = tvGui_Object(c);
    c = co ? co->nextSibling : -1;
  }
}

void tvButton_LinkToParent(int32_t button, int32_t parent) {
  HandlerScope scope(kOpLinkToParent);
  if (!BtnIsButton(tvGui_Object(button))) return;
  int32_t* w = tvButton_Words(button);
  if (!w) return;
  // Leaves the old list first, so a button is not in two lists; with a parent below 1 this is all
  // that happens.
  tvButton_Unlink(button);
  if (parent < 1) return;
  int32_t* pw = tvButton_Words(parent);
  if (!pw) return;
  w[kBtnParent] = parent;
  int32_t last = pw[kBtnLastChild];
  w[kBtnPrev] = last;
  w[kBtnNext] = 0;
  int32_t* lw = last >= 1 ? tvButton_Words(last) : nullptr;
  if (lw) lw[kBtnNext] = button;
  else pw[kBtnFirstChild] = button;
  // Without a value of its own, the button takes its place in the list: the first child gets 0,
  // the second 1. This must happen before the count goes up.
  if (w[kBtnRadioValue] < 0) w[kBtnRadioValue] = pw[kBtnChildCount];
  pw[kBtnLastChild] = button;
  pw[kBtnChildCount] += 1;
}

void tvButton_CollectControllers(int32_t button) {
  HandlerScope scope(kOpCollectControllers);
  const GuiObject* o = tvGui_Object(button);
  if (!o) return;
  // Saved and put back, so that a collection started while this one runs does not mix the two
  // chains.
  ButtonCollect saved = g_buttonCollect;
  g_buttonCollect = ButtonCollect{button, 0};
  if (o->firstChild >= 0) tvButton_CollectControllersIn(o->firstChild);
  g_buttonCollect = saved;
}

void tvButton_CollectControllersIn(int32_t first) {
  HandlerScope scope(kOpCollectControllersIn);
  for (int32_t id = first; id >= 0;) {
    const GuiObject* o = tvGui_Object(id);
    if (!o) return;
    if (o->scriptClass == kScriptClassController) {
      int32_t* bw = tvButton_Words(g_buttonCollect.button);
      int32_t* cw = tvButton_BlockOf(id);
      if (bw && cw) {
        // No function definitions are looked up on this platform.
        if (BtnDebug()) tvLog_Printf("obj is classed as controller but has no funcdef : %i", id);
        CurrentController = id;
        // Ends the chain here before the controller is attached, since its block may hold an old
        // link.
        cw[kCtlNext] = 0;
        int32_t* lw = g_buttonCollect.last >= 1 ? tvButton_BlockOf(g_buttonCollect.last) : nullptr;
        // The first controller becomes the head and later ones follow the last, so they run in the
        // order in which the walk meets them.
        if (bw[kBtnControllerCount] != 0 && lw) lw[kCtlNext] = id;
        else bw[kBtnFirstController] = id;
        ElementEvent = -1;
        BtnCall(id);
        g_buttonCollect.last = id;
        bw[kBtnControllerCount] += 1;
      }
    }
    // Does not go below another button, because that one collects its own controllers when it is
    // created.
    if (o->scriptClass != kScriptClassButton && o->firstChild >= 0) tvButton_CollectControllersIn(o->firstChild);
    id = o->nextSibling;
  }
}

int32_t tvButton_SelectValue(int32_t group, int32_t value) {
  HandlerScope scope(kOpSelectValue);
  if (group < 1) return -1;
  int32_t* w = tvButton_Words(group);
  if (!w) return -1;
  // Stored even if no child matches and -1 is returned. The children's selected words are not
  // touched here; for a group, the next pass brings them in line.
  w[kBtnSelection] = value;
  int32_t guard = BtnLinkLimit();
  for (int32_t c = w[kBtnFirstChild]; c >= 1 && --guard >= 0;) {
    const int32_t* cw = tvButton_Words(c);
    if (!cw) return -1;
    if (cw[kBtnRadioValue] == value) return c;
    c = cw[kBtnNext];
  }
  return -1;
}

int32_t tvButton_HasDragTouch(int32_t button, int32_t checkHeld) {
  const int32_t* w = tvButton_Words(button);
  int32_t r = 0;
  if (w && w[kBtnEffDisabled] == 0 && w[kBtnEffBlocked] == 0) {
    // With checkHeld set, movement while the button or its children are hit is enough; the test
    // below instead needs a touch that began inside and is still down.
    if (checkHeld && tvTouch.axisDelta != 0.0f && w[kBtnTreeHits] != 0) r = 1;
    if (TouchTracker_DownCount() >= 1 && w[kBtnTreeArmed]) r = 1;
  }
  // The result goes out both ways, so a handler can read it without the return value; a button
  // without state gives 0.
  HandlerResult = static_cast<float>(r);
  return r;
}
