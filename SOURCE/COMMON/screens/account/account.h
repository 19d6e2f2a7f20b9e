#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "game/data/ids.h"

// The pop-up layer (1732) with the states right under it (dim 1733, input lock 1734,
// relay 1735, the two tap-anywhere notices 1737 and 1739 with their panels), and the
// match options (1778), leave-match (1780) and not-enough-currency (1782) pop-ups with
// their panels.
namespace popuplayer {
constexpr int32_t kHost = 1732, kDim = 1733, kInputLock = 1734, kRelay = 1735, kMatchNoticePanel = 1736,
                  kMatchNotice = 1737, kStateNoticePanel = 1738, kStateNotice = 1739;
constexpr int32_t kLayerRoot = 28005, kCentre = 28006, kDimImage = 28007, kFixedChildren = 28008, kNoticeA = 28009,
                  kNoticeB = 28011, kHiddenA = 37844, kHiddenB = 37851;
constexpr int32_t kRelayTargetWord = accountflow::kRelayTargetWord;  // of 1735: the pop-up it opens
// Counted by the input lock while it is entered.
constexpr int32_t kMatchButtons = 3106, kHomeButtons = 7380, kMatchScreenState = hud::kClanChatContainer,
                  kMatchScreenLockWord = hud::kHoldWord;
constexpr int32_t kMatchContainer = 2132, kHomeScreen = 1118, kNoticeFollowUp = 2160;
}  // namespace popuplayer

namespace matchoptions {
constexpr int32_t kOptionsPanel = 1777, kOptions = 1778, kLeavePanel = 1779, kLeave = 1780, kCurrencyPanel = 1781,
                  kCurrency = 1782;
// Objects of 1778.
constexpr int32_t kOptionsRoot = 29810, kOptionsBody = 29811, kOptionsClose = 29817, kSoundSwitch = 29828,
                  kLeaveButton = 29844;
// Objects of 1780.
constexpr int32_t kLeaveRoot = 29852, kLeaveBody = 29853, kStakeCoins = 29860, kStakeLabel = 29859,
                  kStakeTrophies = 29861, kLeaveText = 29862, kLeaveClose = 29864, kLeaveConfirm = 29873;
// Objects of 1782.
constexpr int32_t kCurrencyRoot = 33576, kCurrencyBody = 33577, kCurrencyTitle = 33586, kCurrencyText = 33588,
                  kCurrencyMain = 33590, kCurrencyMainLabel = 33595, kCurrencyExtra = 33596, kCurrencyClose = 33597;
enum CurrencyWord : int32_t { kNoticeOnly = 10, kMissing = 11, kGems = 12 };
constexpr int32_t kShopScreen = 1534;
enum ShopWord : int32_t { kShopTrigger = 15, kShopJump = 16 };
}  // namespace matchoptions

// Appends the declarations of both groups.
void AccountScreens_Decls(std::vector<HandlerDecl>& out);
