#pragma once
#include <cstdint>

// The match HUD's panels and the words of their blocks that the match states set and
// clear: one name each, so that a reader finds every user of a word by its name. The
// panels read them to show, hide and fade themselves.
namespace hud {

// Panels and containers (game-logic states of the HUD, game/match/hudpanels.cpp).
constexpr int32_t kTopBar = 2255, kSpinButtonPanel = 2256, kHoleBanner = 2257, kBallListContainer = 2258,
                  kBallDrawerContainer = 2262, kSpinContainer = 2267, kBagContainer = 2269,
                  kClanChatContainer = 2274, kChatButtonPanel = 2276, kPanel2277 = 2277, kPanel2278 = 2278,
                  kShotViewPanel = 2279, kRecordPanel = 2280, kViewShiftPanel = 2283, kSharePanel = 2285,
                  kPlayerMarkers = 2290, kPuttingGuide = 2291, kAimActive = 2310, kPanel2350 = 2350;
// The banner group and its banners (sub-states that close themselves).
constexpr int32_t kBannerGroup = 2337, kTurnBanner = 2338, kClosestPopup = 2341, kTimeOutBanner = 2342,
                  kOpponentHoledGreen = 2343, kOpponentHoled = 2344, kSituationGreen = 2345,
                  kSituationNearPin = 2346, kGoldenShotBanner = 2347;
// The landing pop-up group (its sub-states 2319-2336).
constexpr int32_t kLandingGroup = 2318;
// The shot praise's group (its pop-ups 2313-2317) and the message naming a player, whose
// opener writes the player's index (0 or 1) into its word 30.
constexpr int32_t kPraiseGroup = 2312, kNamedPlayerBanner = 2340, kNamedPlayerWord = 30;
// The tip card panel shown while a hole loads: the hole's content waits for it.
constexpr int32_t kTipCard = 2375;

// Words of a panel's block (HudPanelState): its open request, set and cleared by the match
// states, and its hold count, raised and lowered in pairs; the panel stays closed while
// the count is above 0.
constexpr int32_t kOpenWord = 30, kHoldWord = 31;
constexpr int32_t kTopBarOpenWord = 39, kTopBarHoldWord = 40;  // the top bar keeps a second window first
// The containers 2258 and 2262 keep their words three lower.
constexpr int32_t kContainerOpenWord = 27, kContainerHoldWord = 28;
// The player markers 2290.
constexpr int32_t kMarkersHoldWord = 27;
constexpr int32_t kMarkersOpenWord = 28;   // 1 during a turn
constexpr int32_t kMarkersDelayWord = 29;  // float seconds before they may open: 1.5 after an aim drag
// The putting guide 2291.
constexpr int32_t kGuideHoldWord = 27;
constexpr int32_t kGuideFadeWord = 28;     // float, the fade factor the aiming states write
constexpr int32_t kGuideOpenWord = 29;     // open while the club of the slot-0 type aims
constexpr int32_t kGuideWarningWord = 30;  // the power-warning switch: on while aiming, until the release
constexpr int32_t kGuideBuildWord = 31;    // the path-build target, set by the aim-point drag
constexpr int32_t kSpinSideWord = 32;      // of 2267 (the spin container): float, the side spin chosen
constexpr int32_t kSpinVerticalWord = 33;  // of 2267: float, the top or back spin chosen
constexpr int32_t kTipCardShownWord = 14;  // of 2375: 2 while the card shows
constexpr int32_t kTipCardOpenWord = 30;   // of 2375: its open request
constexpr int32_t kSpinContainerWords = 69;  // 2267's block: the panel, the chosen spin and the spin panel's words
// Block sizes of the panels the HUD's handlers do not run (2350, 2375).
constexpr int32_t kPanelWords = 32, kTopBarWords = 41;

}  // namespace hud

// The shot and putting globals (object 459): the words that set a match up, which the menus
// write and the match reads (its putting words are puttid's, game/match/puttsettings.h).
namespace shotglobals {
constexpr int32_t kBlock = 459;
constexpr int32_t kTour = 3;          // the tour of the match
constexpr int32_t kPracticeClear = 6; // cleared by the practice set-up
constexpr int32_t kSetUp = 16;        // 1 or more from a match set-up; the room clears it
constexpr int32_t kHole = 17;         // the hole to play
constexpr int32_t kKind = 23;         // the match kind:
constexpr int32_t kTourKind = 2, kFriendKind = 3, kPracticeKind = 4, kTournamentKind = 5;
}  // namespace shotglobals

// The realtime match update's block (object 843): the match sync sends the local player's
// outgoing chat slot and fills the opponent's; a local match keeps both here.
namespace realtime {
constexpr int32_t kMatchUpdate = 843;
constexpr int32_t kChatIdWord = 328;      // + kSeatStride x player index: message id, 0 none
constexpr int32_t kChatTimeWord = 329;    // + kSeatStride x player index: send time, game steps
constexpr int32_t kSeatStride = 99;
constexpr int32_t kMirrorWord = 604;      // set: the sync keeps the slots (no count-down here)
constexpr int32_t kLocalShotReadyWord = 1;  // the shot end sets it: the local shot may go out
constexpr int32_t kResultAckWord = 2;       // the turn's end acknowledges the local result (status 110)
constexpr int32_t kGiveUpWord = 17, kResultReadyWord = 18;  // the watched shot has ended: its result may go on
constexpr int32_t kOpponentHoleWord = 6;    // key 6 of event 64: the opponent's playoff hole
constexpr int32_t kMirrorFlagWord = 605;
constexpr int32_t kOpponentKeyWord = 612;   // the opponent's value of event 64 key 6 or 7
constexpr int32_t kRealtimeStartWord = 616; // the tournament's game start sets it
constexpr int32_t kMirrorSpinDotWord = 619; // mirroring the opponent's spin dot
constexpr int32_t kMatchUpdateWords = 640;  // MatchNetState (game/match/netphase.h)
// The match network's handlers around 843 (Relay/matchnet.h and the set-up readers).
constexpr int32_t kMatchNetEmpty = 842, kResetMatchBuffers = 844, kStartMatchProfileExchange = 845,
                  kApplyMatchSetupEvent = 846, kSetUpMatchPlayers = 847, kParseMatchBadges = 848,
                  kStartMatchmakingOver = 850, kResetMatchNetPhase = 851, kSnapshotLocalAim = 852,
                  kApplyOpponentAim = 853, kSmoothOpponentAim = 854, kLeaveMatchRoom = 855;
constexpr int32_t kAimWords = 37, kSmoothFloats = 13;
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
