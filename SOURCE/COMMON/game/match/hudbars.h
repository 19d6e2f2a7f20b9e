#pragma once
#include <cstdint>

#include "game/data/ids.h"
#include "game/match/hudpanels.h"

// The HUD's top bar (state 2255: both players' bars) and hole banner (state 2257): rows of
// the HUD panels' handler (hudpanels.cpp) that open while their open request is set and
// nobody holds them, slide in along curve 36, and place themselves when the canvas size
// changes. What they do beyond the rows is in their hooks here.

// HudPanelState: words of an open-and-close panel's block.
enum HudPanelWord : int32_t {
  kHudScreen = 10,   // ScreenSizeRecord (3 words)
  kHudTween = 13,    // OpenCloseTween (7 words)
  kHudWindow = 20,   // TimeWindow (9 words)
  kHudClosing = 29,  // 1 while the tween closes
  kHudOpen = 30,     // open request, written by other parts of the game
  kHudHold = 31,     // hold count, raised and lowered in pairs by other panels
  kHudPanelWords = 32,
};
// The top bar keeps a second window in words 29-37, so its last three words move up.
enum HudTopBarWord : int32_t {
  kTopBarWindow2 = 29,
  kTopBarClosing = 38,
  kTopBarOpen = 39,
  kTopBarHold = 40,
  kTopBarWords = 41,
};

struct OpenCloseTween;
// Steps 1, 3 and 4 of a panel's update (tween at word 13): the target the caller decided,
// the tween by the frame's time, and the root shown while the tween is not closed. The
// tween after the step.
const OpenCloseTween& HudPanel_StepTween(int32_t* w, int32_t target, int32_t root);
// Step 6: the closing flag (1 while the tween closes); a change moves the button's disable
// word by one, so the button is disabled from the first closing update until closed.
void HudPanel_ClosingFlag(int32_t* w, int32_t closingWord, int32_t button);

namespace hudid {
constexpr int32_t kTopBarState = 2255, kHoleBannerState = 2257;
constexpr int32_t kCurveSlide = 36;
// Top bar objects; the second player's are the first's + kSecondBar.
constexpr int32_t kTopBar = 3548, kBarSlide = 3550, kBarBack = 3551, kLeftBar = 3559, kRightBar = 3587,
                  kBarExtraA = 3615, kBarExtraB = 3618, kChatRoot = 5581, kChatSlide = 5583;
constexpr int32_t kSecondBar = 28;
constexpr int32_t kPlayerButton = 3561, kPlayerScaled = 3564, kChipScaled = 3572, kChipNumber = 3574,
                  kName = 3578, kMarker = 3583;
constexpr int32_t kRightPlayerButton = kPlayerButton + kSecondBar;
// Hole banner objects; the spin button is the one its table disables while it closes.
constexpr int32_t kBanner = 3623, kBannerSlide = 3626, kBannerText = 3628, kBagNumber = 3635, kSpinButton = 5536;
constexpr int32_t kBannerGameText = 287;
// The realtime match state's flag that hides both markers.
constexpr int32_t kRealtimeMatch = realtime::kMatchUpdate, kRealtimeMarkersOff = realtime::kMirrorWord;
// The pop-ups the players' buttons ask for while global value 67 is 1 (the markers' always):
// the local player's one, another player's (its word 10 cleared first), the markers' one.
constexpr int32_t kPlayerPopupGlobal = 67, kLocalProfilePopup = 1741, kOtherProfilePopup = 1761,
                  kOtherProfileWord = 10, kMarkerPopup = 1778;
// The user's record: the selected bag (word 412 of 502's block).
constexpr int32_t kUserRecord = 502, kUserSelectedBag = 412;
}  // namespace hudid

// What the bars show of the match until the match context is built: whether it is online,
// whose turn it is, the local player's slot and the opponent's name (a sample name).
struct HudMatchView {
  int32_t online = 0;
  int32_t currentPlayer = 0;
  int32_t localSlot = 0;
  const char* opponentName = "Opponent";
};
HudMatchView& HudBars_Match();

// The rows' hooks (HudPanelHook).
void HudTopBarHook(const HudPanelRow& row, int32_t* block, HudStage stage, const HudPass& pass);
void HudHoleBannerHook(const HudPanelRow& row, int32_t* block, HudStage stage, const HudPass& pass);
