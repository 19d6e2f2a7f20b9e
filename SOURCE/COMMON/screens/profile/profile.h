#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The player profiles, their badge lists and viewers, achievements, rename, the settings
// menu with language and toggles, and QR ball gifting. Each file declares its own
// handlers; the game catalogue takes them all through ProfileScreens_Decls.
enum ProfileStateId : int32_t {
  kOwnProfilePanel = 1740, kOwnProfile = 1741, kAchievementsPanel = 1742, kAchievements = 1743,
  kAchievementList = 1745, kRenamePanel = 1747, kRenameEntry = 1748, kRenameConfirm = 1749,
  kRenameRejected = 1750, kRenameCancelConfirm = 1751, kRenameDone = 1752, kRenameWaiting = 1753,
  kOwnBadgeList = 1755, kPlayerProfilePanel = 1756, kPlayerProfile = 1757, kViewedBadgeList = 1759,
  kOpponentProfilePanel = 1760, kOpponentProfile = 1761, kAchievementsFramePanel = 1762,
  kAchievementsFrame = 1763, kBadgeModelPanel = 1764, kBadgeViewer = 1765, kClanMedalModelPanel = 1766,
  kClanMedalViewer = 1767, kSettingsPanel = 1768, kSettingsMenu = 1769, kLanguagePanel = 1770,
  kLanguagePopup = 1771, kLanguageList = 1774, kSettingsTogglesPanel = 1775, kSettingsToggles = 1776,
  kQrScreenPanel = 1978, kQrGiftingScreen = 1979, kQrScreenSlideIn = 1980, kQrGifting = 1981,
  kQrMessagePanel = 1983, kQrGiftClaimed = 1984, kQrGiftUnknown = 1985, kQrGiftWait = 1986,
  kQrGiftError = 1987, kQrScreenSlideOut = 1988, kQrPrizeScene = 1989, kQrPrizeAnimation = 1990,
  kQrPrizeCard = 1992, kQrPrizeWait = 1993, kQrPrizeClose = 1994, kQrViewfinderAnim = 1996,
  kQrCodePanelAnim = 1997,
};

void ProfilePopups_Decls(std::vector<HandlerDecl>& out);   // popups.cpp: 1740, 1741, 1756, 1757, 1760, 1761
void BadgeScreens_Decls(std::vector<HandlerDecl>& out);    // badgelists.cpp: 1755, 1759, 1764-1767
void Achievements_Decls(std::vector<HandlerDecl>& out);    // achievements.cpp: 1742, 1743, 1745, 1762, 1763
void Rename_Decls(std::vector<HandlerDecl>& out);          // rename.cpp: 1747-1753
void SettingsMenu_Decls(std::vector<HandlerDecl>& out);    // settings.cpp: 1768, 1769
void LanguageToggles_Decls(std::vector<HandlerDecl>& out); // language.cpp: 1770, 1771, 1774-1776
void QrGifting_Decls(std::vector<HandlerDecl>& out);       // qrgifting.cpp: 1978-1988, 1996, 1997
void QrPrize_Decls(std::vector<HandlerDecl>& out);         // qrprize.cpp: 1989, 1990, 1992-1994
void ProfileScreens_Decls(std::vector<HandlerDecl>& out);
