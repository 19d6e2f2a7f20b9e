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

// ---- The profile stats block (popups.cpp), which the clan member view reuses ----
struct UserStats;
// A player's career statistics; `present` has bit (1 << row) set for each row of
// ProfileStatRow that the source carried: a row without its bit shows "-".
struct ProfileStats {
  int64_t totalEarnings;
  int32_t totalGames, gamesWon;
  float winPercent;
  int32_t tournamentsWon, winStreak, putted, birdies, eagles, albatrosses, holesInOne;
  float longestDrive;
  int32_t wonLast;  // "WonLast" was "true"; read, never shown
  uint32_t present;
};
enum ProfileStatRow : int32_t {
  kStatTotEarn, kStatTotGames, kStatGamesWon, kStatWinPerc, kStatTournWon, kStatWinStreak, kStatBPutted,
  kStatBir, kStatEag, kStatAlb, kStatHIOne, kStatLDrive, kStatRows,
};
// The user's own stats: every row present.
ProfileStats ProfileStats_FromUser(const UserStats& stats);
// A "Stats" text as a profile reply carries it (a JSON object as the text of a JSON string,
// perhaps escaped once more, perhaps still quoted): its quotes stripped, parsed in document
// slot 1 (unescaped first when it does not parse as it is), read member by member with
// their types and the slot closed. A member that is missing or
// not a number stays absent; a text that does not parse gives no member. False then.
bool ProfileStats_Read(const char* statsText, ProfileStats* out);
// The label texts of the rows (the tournaments row's parent stays hidden).
void ProfileStats_ShowLabels();
// The value texts of the rows.
void ProfileStats_Show(const ProfileStats& stats);
// The value text of one row ("-" when absent); bytes written.
int32_t ProfileStats_FormatValue(const ProfileStats& stats, int32_t row, char* out, int32_t outBytes);

// ---- The clan invite action of the profiles of other players ----
// What the invite button does for a viewed player (word 14 of 1757, 11 of 1761).
enum ClanInviteState : int32_t {
  kInviteAllowed = 0, kInviteBlockedByPlayer = 1, kInviteNotAllowedByRole = 2, kInvitePending = 3,
  kInviteBannedMayUnban = 4, kInviteBannedNoUnban = 5,
};
struct ClanInviteInputs {
  bool playerBlocksInvites;  // "aib"
  bool roleMayInvite;        // the clan role table's invite permission of the user's role
  bool bannedFromClan;       // "IsUserBannedFromClan" was there
  bool roleMayUnban;
  int32_t pendingMessage;    // index of an unexpired kind-12 message to the player, -1 none
};
// The rules in their order; *messageIndex takes the pending message for value 3.
ClanInviteState ComputeClanInviteState(const ClanInviteInputs& in, int32_t* messageIndex);
// The action button's label text and the pop-up its click requests.
int32_t ClanInviteButtonText(ClanInviteState state);
int32_t ClanInvitePopup(ClanInviteState state);

// Words of the profile pop-ups' blocks after the state record.
enum ProfilePopupWord : int32_t {
  kPlayerRefreshWord = 10,   // 1757: set when the reply arrived (from the poller's flag)
  kPlayerContextWord = 11,   // 1757: the caller's picture context (OpenPlayerProfile)
  kPlayerIdWord = 12,        // 1757: DynString, the viewed user's id
  kPlayerInviteWord = 14,    // 1757: ClanInviteState
  kPlayerMessageWord = 15,   // 1757: the pending invite message's index
  kPlayerReturningWord = 16, // 1757: the clan profile pop-up has another member to return to
  kPlayerWords = 32,
  kOpponentInviteWord = 11,  // 1761: ClanInviteState
  kOpponentRefreshWord = 12, // 1761: set by the clan reply poller
  kOpponentUnbannedWord = 13,// 1761: an unban went through: no pending invite is looked up
  kOpponentMessageWord = 14, // 1761: the pending invite message's index (word 12 is the refresh)
  kOpponentIdWord = 15,      // 1761: DynString, the opponent's user id (the match writes it)
  kOpponentWords = 24,
  kOwnWords = 16,
};
