#pragma once
#include <cstdint>

// The match HUD's panels and the words of their blocks that the match states set and
// clear: one name each, so that a reader finds every user of a word by its name. The
// panels read them to show, hide and fade themselves.
namespace hud {

// Panels (game-logic states of the HUD).
constexpr int32_t kTopBar = 2255, kPanel2256 = 2256, kHoleBanner = 2257, kBallCounterHold = 2258,
                  kDrawerClose = 2262, kPanel2267 = 2267, kPanel2269 = 2269, kMatchScreen = 2274,
                  kOwnTurn = 2276, kTurnPromptCopy = 2277, kPanel2278 = 2278, kPanel2283 = 2283,
                  kPanel2279 = 2279, kPanel2280 = 2280, kAimDrag = 2290, kAimFlags = 2291, kAimActive = 2310,
                  kPanel2350 = 2350;
// The group of the HUD's panels (run by the match network group).
constexpr int32_t kHudGroup = 2289;
// The banner group and its banners (sub-states that close themselves).
constexpr int32_t kBannerGroup = 2337, kTurnBanner = 2338, kClosestPopup = 2341, kTimeOutBanner = 2342,
                  kOpponentHoledGreen = 2343, kOpponentHoled = 2344, kSituationGreen = 2345,
                  kSituationNearPin = 2346, kGoldenShotBanner = 2347;
// The landing pop-up group (its sub-states 2319-2336).
constexpr int32_t kLandingGroup = 2318;
// The tip card panel shown while a hole loads: the hole's content waits for it.
constexpr int32_t kTipCard = 2375;

// Words.
constexpr int32_t kHoldWord = 31;          // hold counter of 2256, 2257, 2276-2280, 2283, 2350
constexpr int32_t kTopBarHoldWord = 40;    // hold counter of the top bar 2255
constexpr int32_t kShotPendingWord = 39;   // of 2255
constexpr int32_t kPanelFlagWord = 30;     // of 2256, 2267, 2269, 2278, 2283: cleared when a turn ends
constexpr int32_t kCounterFlagWord = 30;   // of 2257: the ball counter at the tee
constexpr int32_t kCounterHoldWord = 27;   // of 2258 (and 2262, cleared with it)
constexpr int32_t kMatchScreenWord = 30;   // of 2274: cleared when the local seat starts to aim
constexpr int32_t kMatchScreenLockWord = 31;  // of 2274: raised while a pop-up covers the match
constexpr int32_t kOwnTurnWord = 31;       // of 2276: own-turn counter
constexpr int32_t kPromptCopyWord = 30;    // of 2277: TurnPromptMode's copy
constexpr int32_t kAimDragHoldWord = 27;   // of 2290: hold counter while the aim point is dragged
constexpr int32_t kAimDragOnWord = 28;     // of 2290: 1 during a turn
constexpr int32_t kAimDragScaleWord = 29;  // of 2290: float, 1.5 after an aim drag, 0 at a turn's start
constexpr int32_t kOverpowerInputWord = 28;  // of 2291: float, the aim HUD's overpower input
constexpr int32_t kAimFlag1Word = 29;      // of 2291: the club of the slot-0 type aims (follows the putt settings)
constexpr int32_t kAimFlag2Word = 30;      // of 2291: aiming, until the release
constexpr int32_t kAimBallPanelWord = 31;  // of 2291: set by the aim-point drag
constexpr int32_t kAimActiveWord = 30;     // of 2310: the power is above 0
constexpr int32_t kSpinSideWord = 32;      // of 2267 (the spin control): float, the side spin chosen
constexpr int32_t kSpinVerticalWord = 33;  // of 2267: float, the top or back spin chosen
constexpr int32_t kTipCardShownWord = 14;  // of 2375: 2 while the card shows
constexpr int32_t kTipCardOpenWord = 30;   // of 2375: its open request
constexpr int32_t kSpinWords = 35;         // 2267's block holds the chosen spin (side, vertical, z)
// Block sizes the match states need at least (the panels' own handlers may declare more).
constexpr int32_t kPanelWords = 32, kTopBarWords = 41;

}  // namespace hud

// The realtime match update's block (object 843): the match sync sends the local player's
// outgoing chat slot and fills the opponent's; a local match keeps both here.
namespace realtime {
constexpr int32_t kMatchUpdate = 843;
constexpr int32_t kChatIdWord = 328;      // + kSeatStride x player index: message id, 0 none
constexpr int32_t kChatTimeWord = 329;    // + kSeatStride x player index: send time, game steps
constexpr int32_t kSeatStride = 99;
constexpr int32_t kMirrorWord = 604;      // set: the sync keeps the slots (no count-down here)
constexpr int32_t kMatchUpdateWords = 620;  // words up to 619, the last mirroring flag
}  // namespace realtime

// The account flow's shared words: the security dialog and the pop-ups after it read and
// write them in each other's blocks (words 0-9 are the state runtime's own).
namespace accountflow {
constexpr int32_t kSecurityDialog = 1938, kMediumEntry = 1942, kCodeEntry = 1944, kAccountNotice = 1967,
                  kPopupRelay = 1735;
// Of 1938.
constexpr int32_t kAccountFlowModeWord = 10;  // `accountFlowMode`: 0 secure, 1 secure (short layout), 2 load
constexpr int32_t kFoundPlayerIdWord = 11;    // `foundPlayerId`: a DynString (words 11-12)
constexpr int32_t kDialogTapBeganWord = 13;
// Of 1942.
constexpr int32_t kEmailMediumWord = 10;      // `emailMedium`: 1 e-mail, 0 phone
constexpr int32_t kMediumTextWord = 11;       // `mediumText`: a text buffer of kTextBufferWords words
constexpr int32_t kRecoveryFailedWord = 76;   // `recoveryFailed`
constexpr int32_t kFacebookMediumWord = 79;   // `facebookMedium`
// Of 1944.
constexpr int32_t kCodeTextWord = 10;         // `codeText`: a text buffer of kTextBufferWords words
// Of 1967.
constexpr int32_t kNoticeKindWord = 11;       // `noticeKind`: 1-6
// Of 1735.
constexpr int32_t kRelayTargetWord = 10;
// The text buffers' size: 256 bytes, room for a 254-byte medium with its NUL.
constexpr int32_t kTextBufferWords = 64;
}  // namespace accountflow
