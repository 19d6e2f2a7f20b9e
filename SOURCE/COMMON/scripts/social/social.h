#pragma once
#include <cstdint>
#include <span>

#include "scripts/templates/templates.h"

// The social screens' element blocks: each a set of template tables over its ids.
std::span<const TplTable> SocialChatCornerTables();  // 6135-6458: chat buttons, quick-chat pickers
std::span<const TplTable> SocialClanChatTables();    // 6459-7333: in-match clan chat window
// One message row of the clan chat (offsets from the row): the chat screen's rows copy it.
std::span<const TplRow> SocialClanChatRowRows();
std::span<const TplTable> SocialHomeTables();        // 7369-7841: home layer
std::span<const TplTable> SocialBagFrameTables();     // 9135-9181: bag screen frame, toggle tabs
std::span<const TplTable> SocialBagClubSlotTables();  // 9182-9759: club slot cards
std::span<const TplTable> SocialBagTabBarTables();    // 9760-9834: bag tab bar, notice
std::span<const TplTable> SocialBagBallSetTables();   // 9835-10121: ball set cards 0-8, card 9's head

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> SocialBlocks();

// 7283's handler: on the update pass, when the owner's touch area changed (word 28), the
// owner is marked changed (word 10) or the element was just shown (own word 2), its
// rectangle y takes the owner's touch-area height (owner word 24), straight into the record.
void OwnerHeightToY(int32_t id, const void* params);
constexpr uint16_t kOwnerHeightToYWords = 3;

// ---- The bag screen ---------------------------------------------------------------------
constexpr int32_t kBagScreenRoot = 9135, kBagPanArea = 9141, kBagPanView = 9142, kBagContent = 9174;
constexpr int32_t kBagClubsTab = 9149, kBagBallSetsTab = 9161;
constexpr int32_t kBagClubSlotGroup = 9181, kBagTabBar = 9760, kBagNoticeButton = 9824;
constexpr int32_t kBagBallSetParent = 9834;
constexpr int32_t kClubSlotCardBase = 9182, kClubSlotCardStride = 72, kClubSlotCards = 8;
constexpr int32_t kBagTabBase = 9761, kBagTabStride = 10, kBagTabs = 5;

// ---- The home layer ---------------------------------------------------------------------
constexpr int32_t kHomeLayerRoot = 7369;
constexpr int32_t kHomeStateId = 1118, kHomeClockWord = 115;  // the sweeps' clock: word 115, wrap in 116
constexpr int32_t kHomeSwipeArea = 7756, kHomePager = 7757, kHomePageStrip = 7758;
constexpr float kHomePagerContent = 5000.0f, kHomePageWidth = 500.0f;  // whatever the page count
constexpr int32_t kHomeDebugButton = 7628;
// Won box slots: roots 7402 + 47k, each holding a WonBoxSlotRecord.
constexpr int32_t kWonBoxSlotBase = 7402, kWonBoxSlotStride = 47, kWonBoxSlots = 4;
constexpr uint16_t kWonBoxSlotWords = 32;

// 7628: a push button, shown only while a click may open the debug menu (a build with the
// debug option and global value 55 = 1); hidden, it takes no touch.
bool Home_DebugMenuAllowed();
void HomeDebugButton(int32_t id, const void* params);

// The home screen's game texts with their arguments, through the checked formatter: a text
// whose conversions do not match its arguments is shown as it stands. Bytes written.
int32_t Home_FormatTimeText(std::span<char> out, const char* text706, const char* time);          // 706
int32_t Home_FormatPinHint(std::span<char> out, const char* text100, int32_t stillNeeded, int32_t needed);  // 100
int32_t Home_FormatClansOpen(std::span<char> out, const char* text2371, const char* division);    // 2371
