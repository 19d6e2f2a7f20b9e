#pragma once
#include <cstdint>

struct HandlerDecl;
struct PanZoomState;

// The HUD's ball lists: the ball list panel (state 2259, inner state of container 2258)
// that runs the ball set grid 2261, the ball drawer panel (state 2263, inner state of
// container 2262) that runs the drawer grid 2266 and the strip of the balls the player
// owns (2265), and the drawer container's own labels and layout. Each panel keeps the
// current player's owned balls, rebuilt on every enter, and holds the HUD panels it
// covers while it runs. Game-logic states: phases 1 enter, 2 update, 3 exit.

// Words of a ball panel's block (2259, 2263).
enum BallPanelWord : int32_t {
  kBallPanelScreen = 10,      // ScreenSizeRecord (3 words)
  kBallPanelOwned = 13,       // handle: OwnedBall pairs, in inventory order
  kBallPanelOwnedCount = 14,
  kBallPanelWords = 15,
};

// One owned set: a Ball row and how many balls of it the player holds (above 0).
struct OwnedBall {
  int32_t ballId, count;
};
static_assert(sizeof(OwnedBall) == 8);

// The drawer container's words (the container layout: the panel's words three lower) that
// its own step reads, and its refresh word.
enum BallDrawerContainerWord : int32_t {
  kDrawerTween = 10,    // OpenCloseTween (7 words)
  kDrawerWindow = 17,   // TimeWindow (9 words)
  kDrawerOpen = 27,     // open request
  kDrawerRefresh = 29,  // set by others: the labels are set again on the next update
};

// A strip slot's record (the slot object's block): the card record's words that the strip
// reads and writes.
enum BallStripSlotWord : int32_t {
  kStripSlotItem = 0,      // owned index shown; -1000 after the enter pass
  kStripSlotButton = 2,
  kStripSlotName = 7,
  kStripSlotIcon = 14,
  kStripSlotCount = 22,    // the count text, shown only for a count above 0
  kStripSlotRefresh = 25,
  kStripSlotWords = 26,
};

namespace balllistid {
constexpr int32_t kListContainer = 2258, kListPanel = 2259, kDrawerContainer = 2262, kDrawerPanel = 2263;
constexpr int32_t kStrip = 2265;
// The list's frame and title; the drawer's strip group, touch area and its holder.
constexpr int32_t kListFrame = 4616, kListTitle = 5204, kListTitleText = 320;
constexpr int32_t kStripGroup = 3665, kStripHolder = 3666, kStripArea = 3667, kStripView = 3668, kStripItems = 3669;
// The drawer container's labels and the parts it lays out.
constexpr int32_t kDrawerBody = 3637, kDrawerBack = 3638, kDrawerCatcher = 3639, kDrawerLabel = 3660,
                  kDrawerLabelOpen = 3661, kDrawerLabelClosed = 3662, kDrawerStrip = 3663, kDrawerClip = 3664,
                  kDrawerListArea = 3681, kDrawerSpacer = 4549, kDrawerFoot = 4550;
constexpr int32_t kDrawerLabelText = 977;
constexpr int32_t kDrawerCurve = 43;
// The strip's geometry.
constexpr float kStripPitch = 272.0f, kStripMargin = 184.0f;
}  // namespace balllistid

// The owned balls a panel (2259 or 2263) keeps; null and 0 while it has none.
const OwnedBall* BallPanel_Owned(int32_t panel, int32_t* count);

// Operation 2265: the drawer panel's owned balls as a horizontal strip in the pan view
// whose state is pan, sized by the touch area sizeSource (its button words 23 and 24), its
// slots the children of itemParent. Reads HandlerPhase: the enter pass marks every slot
// as showing nothing, the update pass lays the strip out and fills the slots that change.
void BallStrip(PanZoomState* pan, int32_t sizeSource, int32_t itemParent);

// The drawer container's own step, for its row of the HUD panel table: on its enter phase
// (or when the refresh word is set) and when its tween target changes (targetBefore: the
// target word before this update's tween step) it sets its labels; every update it lays
// the panel out by the layout switch (word 38 of the shot globals 459) and curve 43.
void BallDrawerContainer_Step(int32_t* block, int32_t phase, int32_t targetBefore);

void StateBallListPanel(int32_t id, const void* params);
void StateBallDrawerPanel(int32_t id, const void* params);
// Both panels' blocks and the strip's id, for the catalogue.
const HandlerDecl* BallLists_Decls(int32_t* count);
