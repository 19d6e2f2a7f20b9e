#pragma once
#include <cstdint>

// The button runtime. Every interactive object is a button (script class 2): buttons form
// their own tree over the object tree and keep a ButtonState in their state block. Each
// frame the owner of a tree runs the input pass (event 0), then the game logic reads the
// pressed, selected and clicked words, then the update pass (event 1). Controllers
// (script class 3) in a button's subtree are chained at creation and run on every pass.

// Words of a ButtonState (32-bit signed; word 22 holds a float).
enum ButtonWord : int32_t {
  kBtnBehaviour = 0,
  kBtnDisabled = 2,
  kBtnBlocked = 3,
  kBtnPressed = 4,
  kBtnSelected = 5,
  kBtnClicked = 6,
  kBtnRadioValue = 7,
  kBtnGroup = 8,
  kBtnChangeOnShow = 9,
  kBtnChanged = 10,
  kBtnPrevDisabled = 11,
  kBtnPrevBlocked = 12,
  kBtnPrevPressed = 13,
  kBtnPrevSelected = 14,
  kBtnAreaOn = 15,
  kBtnAreaHit = 16,
  kBtnPrevAreaHit = 17,
  kBtnAreaOff = 18,
  kBtnAreaBegan = 19,
  kBtnAreaArmed = 20,
  kBtnAreaLifted = 21,
  kBtnTimer = 22,
  kBtnSavedWidth = 23,
  kBtnSavedHeight = 24,
  kBtnSavedX = 25,
  kBtnSavedY = 26,
  kBtnContext = 27,
  kBtnAreaMoved = 28,
  kBtnShown = 29,
  kBtnEffDisabled = 30,
  kBtnEffBlocked = 31,
  kBtnTreeOn = 32,
  kBtnTreeHits = 33,
  kBtnPrevTreeHits = 34,
  kBtnTreeOff = 35,
  kBtnTreeBegan = 36,
  kBtnTreeArmed = 37,
  kBtnTreeLifted = 38,
  kBtnTransform = 46,
  kBtnParent = 47,
  kBtnNext = 48,
  kBtnPrev = 49,
  kBtnChildCount = 50,
  kBtnFirstChild = 51,
  kBtnLastChild = 52,
  kBtnChildrenDisabled = 53,
  kBtnChildrenBlocked = 54,
  kBtnClickedValue = 55,
  kBtnClickedId = 56,
  kBtnPrevSelection = 57,
  kBtnSelection = 58,
  kBtnSelectedChild = 59,
  kBtnControllerCount = 60,
  kBtnFirstController = 61,
  kBtnChildPressed = 62,
  kBtnChildSelected = 63,
  kBtnChildClicked = 64,
  kBtnClickSound = 65,
  kButtonStateWords = 66,
};

// Words a controller's block starts with.
enum ControllerWord : int32_t { kCtlNext = 0, kCtlWasShown = 1, kCtlBecameShown = 2, kCtlOwnWords = 3 };

constexpr int32_t kScriptClassState = 1;
constexpr int32_t kScriptClassButton = 2;
constexpr int32_t kScriptClassController = 3;
constexpr int32_t kBehaviourNone = 2429;

// Handler slots of the runtime's operations.
enum ButtonOpId : int32_t {
  kOpCreateTree = 2409,
  kOpRunEvent = 2410,
  kOpInputPass = 2411,
  kOpUpdatePass = 2412,
  kOpScanTouch = 2413,
  kOpRunChildButtons = 2414,
  kOpSetGroupSelection = 2415,
  kOpSetSelectedExclusive = 2416,
  kOpEmpty = 2417,
  kOpRunControllers = 2418,
  kOpCheckAreaMoved = 2419,
  kOpDetachTree = 2420,
  kOpResetChildTrees = 2421,
  kOpUnlink = 2422,
  kOpLinkTree = 2423,
  kOpLinkToParent = 2424,
  kOpCollectControllers = 2425,
  kOpCollectControllersIn = 2426,
  kOpSelectValue = 2427,
};

// The controller being chained or run.
extern int32_t CurrentController;

// A button's words: null (with a log line) for an id outside the object table, without
// a state block or with one under kButtonStateWords words, so that a bad id or link is ignored.
int32_t* tvButton_Words(int32_t id);
// The same for any id that must carry a runtime-kept block of at least three words
// (elements, controllers).
int32_t* tvButton_BlockOf(int32_t id);

void tvButton_CreateTree(int32_t object, int32_t parent, int32_t transform, int32_t context, int32_t follow,
                         int32_t depth);
void tvButton_RunEvent(int32_t button, int32_t event);
void tvButton_InputPass(int32_t button);
void tvButton_UpdatePass(int32_t button);
void tvButton_ScanTouch(int32_t button);
void tvButton_RunChildButtons(int32_t button);
void tvButton_SetGroupSelection(int32_t group, int32_t value);
void tvButton_SetSelectedExclusive(int32_t button, int32_t selected);
int32_t tvButton_Empty(int32_t value);
void tvButton_RunControllers(int32_t button);
void tvButton_CheckAreaMoved(int32_t button);
void tvButton_DetachTree(int32_t object);
void tvButton_ResetChildTrees(int32_t object);
void tvButton_Unlink(int32_t button);
void tvButton_LinkTree(int32_t object, int32_t parent);
void tvButton_LinkToParent(int32_t button, int32_t parent);
void tvButton_CollectControllers(int32_t button);
void tvButton_CollectControllersIn(int32_t first);
int32_t tvButton_SelectValue(int32_t group, int32_t value);
// 1 while a drag touch holds the button (see the behaviours); also left in HandlerResult.
int32_t tvButton_HasDragTouch(int32_t button, int32_t checkHeld);
