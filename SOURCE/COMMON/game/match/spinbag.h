#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "game/data/ids.h"

// The HUD's spin and bag panels: the spin body (2268, inside container 2267), where a drag
// on a ball chooses side and top or back spin within the selected club's limits, and the
// bag body (2270, inside container 2269), where the player picks one of their bags. The
// containers' tweens are the HUD panel table's; their own steps are the SpinContainer_* and
// BagContainer_* calls below, which the table's rows make. In game mode 106 (a stored shot
// replayed) the panels follow the opponent's mirrored words instead of the touches.

namespace spinbag {
constexpr int32_t kSpinContainer = 2267, kSpinBody = 2268, kBagContainer = 2269, kBagBody = 2270,
                  kStepDots = 2272;

// The spin container's block: the HUD panel layout, then these.
enum SpinContainerWord : int32_t {
  kSpinSide = 32,      // float: side spin chosen
  kSpinVertical = 33,  // float: top (+) or back (-) spin chosen
  kSpinZ = 34,
  kSpinOffset = 35,    // float x3: spin button to panel, for the grow animation
  kSpinDot = 38,       // float x3: the dot, in ball radii (y down)
  kSpinMatrix = 44,    // float x16: identity kept for the ball model
  kSpinPreview = 67,   // preview mode (word 54 of 459)
  kSpinSmallScale = 68,
  kSpinContainerWords = 69,
};

// The spin body's block.
enum SpinBodyWord : int32_t {
  kBodyDragging = 10,
  kBodyDot = 11,        // float x3
  kBodyBarHeight = 14,
  kBodyLower = 16,      // float: |MinSpin| / 100, how far back spin goes
  kBodyUpper = 18,      // float: |MaxSpin| / 100, how far top spin goes
  kBodySide = 22,       // float: the side-spin limit
  kBodyRefresh = 25,
  kBodyClub = 26,       // club id of the selected club, -1 none
  kBodyBall = 27,       // the current ball
  kBodyTipPosition = 28,
  kBodyTipDuration = 29,
  kBodyTipWindow = 30,  // TimeWindow (9 words)
  kBodyTipShown = 39,
  kBodyExtraHold = 40,  // the layout switch, added to the holds of 2350 and 2276
  kBodyPixelValue = 41,
  kBodyPixelTarget = 42,
  kBodyPreview53 = 53,
  kBodyPreview54 = 54,
  kBodyPreview56 = 56,
  kBodyPreview77 = 77,
  kBodyPreviewMade = 79,  // SpinPreviewMade (2 words): what the enter made for the preview
  kBodyWords = 81,
};

// The bag body's block.
enum BagBodyWord : int32_t {
  kBagRefreshCards = 10,
  kBagMessagePosition = 11,
  kBagMessageDuration = 12,
  kBagMessageWindow = 13,  // TimeWindow (9 words)
  kBagMessageShown = 22,
  kBagExtraHold = 23,
  kBagBodyWords = 24,
};

// UpdateStepDots' own block.
enum StepDotsWord : int32_t { kDotsDirty = 0, kDotsSelected = 1, kDotsCount = 2, kDotsNumber = 3, kStepDotsWords = 4 };

// The opponent's mirrored words (game mode 106).
constexpr int32_t kMirrorPanels = 853;      // 10 spin open, 11/17 spin dot goal, 18/19 bag selected/count, 36 bag open
constexpr int32_t kMirrorSpin = 854;        // 6 vertical, 7 side (floats)
constexpr int32_t kMirrorSteps = realtime::kMatchUpdate;  // mirror on, mirroring the spin dot
enum MirrorWord : int32_t {
  kMirrorSpinOpen = 10, kMirrorDotGoalY = 11, kMirrorDotGoalX = 17, kMirrorBagSelected = 18, kMirrorBagCount = 19,
  kMirrorBagOpen = 36, kMirrorVertical = 6, kMirrorSide = 7, kMirrorOn = realtime::kMirrorWord,
  kMirrorSpinDot = realtime::kMirrorSpinDotWord,
};
constexpr float kReplayMode = 106.0f;
}  // namespace spinbag

// The spin body (2268) and the bag body (2270): game-logic states.
void SpinBody(int32_t id, const void* params);
void BagBody(int32_t id, const void* params);
// UpdateStepDots (2272): the children of parent as numbered dots, the selected one
// highlighted, those below count available, the rest locked. Counts above the dots there
// are stand for all of them.
void UpdateStepDots(int32_t parent, int32_t selected, int32_t count);

// The spin container's own steps (its HUD table row makes them; w is its block):
void SpinContainer_Enter(int32_t* w);           // on enter
void SpinContainer_BeforeChildren(int32_t* w);  // each update, before its children
void SpinContainer_OpenRequest(int32_t* w);     // each update, before the open target is taken
// On a screen change, with the canvas width, height and bottom inset: the panel's root,
// then the grow offset.
void SpinContainer_Place(int32_t* w, float width, float height, float bottom);
// The offset the ball grows along: from the spin button to the panel's ball anchor.
void SpinContainer_GrowOffset(int32_t* w);
// Each update after the children: tween state (and whether it changed) and v = curve 43
// at the window progress; the dot and the ball's tilt follow.
void SpinContainer_Look(int32_t* w, int32_t tweenState, bool tweenChanged, float v, float progress);
// The bag container's open request (each update, before the target is taken).
void BagContainer_OpenRequest(int32_t* w);

// The bags the player has (at least 1): the backend's client data keeps the number;
// installed by tvApp_InitSystems, until then 1.
void tvSpinBag_SetOwnedBagsQuery(int32_t (*query)());

// The club screens' card filler and updater, which the bag panel's eight cards use as
// they are (a card is a record of kBagCardWords words): installed by tvApp_InitSystems,
// until then the cards stay as they are.
struct ClubStats;
constexpr int32_t kBagCardWords = 69;
struct BagCardDoor {
  void (*fill)(int32_t* card, const ClubStats& stats) = nullptr;
  void (*update)(int32_t* card) = nullptr;
};
void tvSpinBag_SetCardDoor(const BagCardDoor& door);

void SpinBagStates_Decls(std::vector<HandlerDecl>& out);
