#pragma once
#include <cstdint>
#include <span>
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
  kBoxPanel2090 = 2090,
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
  // A member's clan: members, member view, inbox, leagues and the season's end.
  kSeasonResultsPanel = 1669, kSeasonResults = 1670, kClanLeagueTable = 1671, kMemberGains = 1673,
  kMedalAward = 1675, kMedalReveal = 1676, kMedalClose = 1677, kClanScreen = 1679, kClanChatScreen = 1680,
  kMembersScreen = 1683, kMembersList = 1684, kLeagueScreen = 1686, kLeagueList = 1688, kDivisionPerks = 1689,
  kLeaguePanel = 1690, kDivisionPanel = 1691, kDivisionsScreen = 1692, kDivisionsList = 1694,
  kDivisionRowOffset = 1696, kSeasonResultScreen = 1697, kChampionsPanel = 1698, kChampionsScreen = 1699,
  kChampionsList = 1702, kCountdownBadge = 1705, kCountdownRing = 1706,
  kMemberViewPanel = 2025, kMemberView = 2026, kMemberActivity = 2029, kMemberStats = 2030, kMemberBadges = 2032,
  kInboxPanel = 2033, kInbox = 2034, kCustomMessagePanel = 2035, kCustomMessage = 2036, kInboxList = 2037,
};
constexpr int32_t kPopupHost = 1732, kPopupHolder = 1734, kScreenHost = 1112;

// An object's x or y: a transform's own position, any other object's placed rectangle.
void SetPosX(int32_t id, float x);
void SetPosY(int32_t id, float y);
// The clan screens' corner objects: when the screen's size changed since *sizeRecord (a
// ScreenSizeRecord kept in the caller's block), each object goes to the canvas's left
// (side -1) or right (side 1) edge at the top, lowered by the safe area's inset.
struct CornerObject {
  int32_t object;
  float side;
};
void PlaceTopCorners(int32_t* sizeRecord, std::span<const CornerObject> objects);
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
void ClanBoxes_Decls(std::vector<HandlerDecl>& out);    // boxes.cpp: 2041-2085, 2053, 2090, 2091
void ClanCreate_Decls(std::vector<HandlerDecl>& out);    // create.cpp: 1637
void ClanSettings_Decls(std::vector<HandlerDecl>& out);  // settings.cpp: 2039, 2040
void ClanNameEditors_Decls(std::vector<HandlerDecl>& out);  // editors.cpp: 2046-2052
void ClanBadgeComposer_Decls(std::vector<HandlerDecl>& out);  // composer.cpp: 2005, 2006, 2009-2013
void ClanEntrance_Decls(std::vector<HandlerDecl>& out);  // entrance.cpp: 2092-2109, 2129-2131
void ClanReveal_Decls(std::vector<HandlerDecl>& out);    // reveal.cpp: 2110, 2111, 2113-2127
void ClanShare_Decls(std::vector<HandlerDecl>& out);     // share.cpp: 2086, 2088, 2089
// The member view (2026) over one member: memberIndex indexes the member details, or past
// them the member list; position is its place in the opener's list (the arrows step it).
void OpenClanMemberView(int32_t memberIndex, int32_t position);
// The members screen's sorted list (1684), which the member view's arrows browse: its
// length and the member index at a position (-1 none).
int32_t ClanMembersList_Count();
int32_t ClanMembersList_MemberAt(int32_t position);
void ClanMembers_Decls(std::vector<HandlerDecl>& out);     // members.cpp: 1683, 1684
void ClanMemberView_Decls(std::vector<HandlerDecl>& out);  // memberview.cpp: 2025, 2026, 2029, 2030, 2032
void ClanInbox_Decls(std::vector<HandlerDecl>& out);       // inbox.cpp: 2033-2037
void ClanLeague_Decls(std::vector<HandlerDecl>& out);      // league.cpp: 1686-1706
void ClanSeason_Decls(std::vector<HandlerDecl>& out);      // season.cpp: 1669-1677
void ClanHome_Decls(std::vector<HandlerDecl>& out);        // clanhome.cpp: 1678, 1679
void ClanChatScreen_Decls(std::vector<HandlerDecl>& out);  // chatscreen.cpp: 1680
void ClanHudChat_Decls(std::vector<HandlerDecl>& out);     // hudchat.cpp: 2275
void ClanShareBox_Decls(std::vector<HandlerDecl>& out);    // sharebox.cpp: 2087
void ClanChatPanel_Decls(std::vector<HandlerDecl>& out);  // chatpanel.cpp: 1681, 23399-24228
void ClanScreens_Decls(std::vector<HandlerDecl>& out);
