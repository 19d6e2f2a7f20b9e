#pragma once
#include <cstdint>
#include <span>

#include "scripts/templates/templates.h"

// The element blocks of the clan menus, profile and matchmaking pop-ups and the home
// screen's pop-ups and top bar: each a set of template tables over its ids.
std::span<const TplTable> MenuEventCardTables();  // 1136-1215: event cards' tournament card template
std::span<const TplTable> MenuMatchRoomTables();  // 1253-1254: the match start room's pop button and label
std::span<const TplTable> MenuGiftHubPageTables();  // 8556-8663: the gift hub's page, gifts and QR buttons
std::span<const TplTable> MenuGiftHubListTables();  // 8923-9134: its support rows' and recent games' buttons
std::span<const TplTable> MenuCarouselTables();  // 27609-27705: mode card carousel, home pop-up button
std::span<const TplTable> MenuHomePopupTables();  // 27706-27780: home offer and reminder pop-ups
std::span<const TplTable> MenuTopBarTables();     // 27781-27849: home top bar
std::span<const TplTable> MenuBarTables();        // 27850-28011: main menu bar, modal pop-up layer
std::span<const TplTable> MenuScorecardTables();  // 28013-28096: tournament scorecard pop-up

// Every block above in id order, for the catalogue, the checks and the benchmarks.
std::span<const TplBlock> MenuBlocks();

constexpr int32_t kCarouselCardBase = 27630, kCarouselCardStride = 17, kCarouselCards = 4;
constexpr int32_t kCarouselScroller = 27626, kCarouselSurface = 27625;
constexpr int32_t kTopBarCoinButton = 27791, kTopBarGemButton = 27806;  // 15 apart

// The tournament scorecard pop-up: its root, the buttons its state reads, the tab group and
// its three tabs (12 ids apart, each tab's title 10 ids on), the share button and its label.
constexpr int32_t kScorecardRoot = 28013, kScorecardClanButton = 28022, kScorecardClose = 28028,
                  kScorecardProfile = 28037, kScorecardTabGroup = 28042, kScorecardShare = 28089;
constexpr int32_t kScorecardTabBase = 28044, kScorecardTabStride = 12, kScorecardTabCount = 3,
                  kScorecardTabTitle = 10;
constexpr int32_t kScorecardShareLabel = kScorecardShare + 7;
