#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The clan screens of a player without a clan: the clan area root, the search screen with
// its results and introduction, the place picker, the search filter, the clan profile and
// the clan dialog boxes. Each file declares its own handlers; the game catalogue takes
// them all through ClanScreens_Decls.
namespace clanscreens {
enum ClanStateId : int32_t {
  kClanArea = 1634, kClanTopBarPanel = 1635, kClanCornerPanel = 1636, kCreateClan = 1637, kClanSearch = 1638,
  kClanIntro = 1639, kClanIntroFirstScript = 1640, kClanIntroLastScript = 1666, kClanSearchResults = 1667,
  kClanSeasonCountdown = 1704, kShowClanPlace = 1707, kClanSnapshotRefresh = 1708, kClanUnreadBadge = 1719,
  kPickerPanel = 2014, kRegionPicker = 2015, kRegionList = 2016, kFilterPanel = 2018, kSearchFilter = 2019,
  kProfilePanel = 2020, kClanProfile = 2021, kProfileMembers = 2022, kProfileMedals = 2024,
  kBoxPanel = 2041, kFirstBox = 2042, kInviteConfirm = 2054, kLastBox = 2085, kBoxPanel2053 = 2053,
  kWelcomeReveal = 2110,
  // Founding and running a clan.
  kComposerPanel = 2005, kBadgeComposer = 2006, kBadgeForegroundList = 2009, kBadgeForegroundColourList = 2010,
  kBadgeBackgroundList = 2011, kBadgeBackgroundColourList = 2012, kBadgeStyleList = 2013,
  kClanSettingsPanel = 2039, kClanSettings = 2040,
  kNameEditorPanel = 2046, kNameEditor = 2047, kNameRejected = 2048, kNameCheck = 2049, kNameAccepted = 2050,
  kDescriptionPanel = 2051, kDescriptionEditor = 2052,
  // The clan overlay: entrance stages and their steps, the welcome reveal.
  kClanOverlay = 2092, kOverlayBackdrop = 2093, kOverlayScreen2094 = 2094, kClanEntrance = 2095,
  kEntranceLeave = 2096, kEntranceCover = 2097, kEntranceOpen = 2098, kEntranceOpenFade = 2099,
  kSidePanelsIn = 2101, kSidePanelsOut = 2102, kGlowVariant = 2103, kBannerDrop = 2104, kBadgeShake = 2105,
  kDecorations = 2106, kSecondLayer = 2107, kGlow = 2108, kOverlayScreen2109 = 2109,
  kRevealExit = 2111, kRevealEmpty = 2113, kRevealFirstStep = 2114, kRevealLastStep = 2127,
  kShuttersClose = 2129, kShuttersOpen = 2130, kFlash = 2131,
};
constexpr int32_t kPopupHost = 1732, kPopupHolder = 1734, kScreenHost = 1112;
}  // namespace clanscreens

// The clan season countdown (the block of 1704), run by the clan area root every frame
// and read by the league screens.
struct ClanSeasonCountdown {
  int32_t lastSecond;  // server second of the last computation
  float secondsLeft, shownSeconds, pulsePhase, pulse;
  int32_t changed;       // 1 in the frame the shown value changed
  int32_t underHalfDay;  // the shown value is below 12 hours
  int32_t spare;         // cleared whenever a positive value is shown
};
void UpdateClanSeasonCountdown();
const ClanSeasonCountdown* ClanCountdown();  // null while the catalogue has not laid it out
// Asks for fresh clan snapshots once the season has ended, at most once a second; 1 when
// it asked.
int32_t RefreshClanSnapshotsAtSeasonEnd();
void ClanArea_Decls(std::vector<HandlerDecl>& out);     // area.cpp: 1634, 1635, 1636, 1704, 1708
void ClanSearch_Decls(std::vector<HandlerDecl>& out);   // search.cpp: 1638, 1667, 1707
void ClanIntro_Decls(std::vector<HandlerDecl>& out);    // intro.cpp: 1639, 1640-1666
void ClanPicker_Decls(std::vector<HandlerDecl>& out);   // picker.cpp: 2014, 2015, 2016
void ClanFilter_Decls(std::vector<HandlerDecl>& out);   // filter.cpp: 2018, 2019
void ClanProfile_Decls(std::vector<HandlerDecl>& out);  // profile.cpp: 2020, 2021, 2022, 2024
void ClanBoxes_Decls(std::vector<HandlerDecl>& out);    // boxes.cpp: 2041-2085, 2053
void ClanCreate_Decls(std::vector<HandlerDecl>& out);    // create.cpp: 1637
void ClanSettings_Decls(std::vector<HandlerDecl>& out);  // settings.cpp: 2039, 2040
void ClanNameEditors_Decls(std::vector<HandlerDecl>& out);  // editors.cpp: 2046-2052
void ClanBadgeComposer_Decls(std::vector<HandlerDecl>& out);  // composer.cpp: 2005, 2006, 2009-2013
void ClanEntrance_Decls(std::vector<HandlerDecl>& out);  // entrance.cpp: 2092-2109, 2129-2131
void ClanReveal_Decls(std::vector<HandlerDecl>& out);    // reveal.cpp: 2110, 2111, 2113-2127
void ClanScreens_Decls(std::vector<HandlerDecl>& out);
