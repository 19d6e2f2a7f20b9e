#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "game/data/clubupgrades.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "gui/ids.h"
#include "gui/tween.h"

// The menus' frame: the menu root (1114) that polls the replies and serves pushes, the
// screen host (1112), the league countdown (1307), the content-pack download watch (1250),
// the pop-up interlude (1337), the tournament countdowns (1610) and the tournament banner
// panel (1578). Screens open each other through the hosts' request words.

// The hosts are gui's: kScreenHostId (1112) and kPopupContainerStateId (1732); their
// kHostRequestedPanel words are RequestedScreen and RequestedPopup.
constexpr int32_t kMenuRootId = 1114;
constexpr int32_t kClanChatKeepAliveWord = 14;  // of 1114
constexpr int32_t kHomeScreenId = 1118, kInterludeId = 1337;
// The home screen's block: its deferred links reach word 90, its clock words 115 and 116.
constexpr int32_t kHomeScreenWords = 128;
constexpr int32_t kLeagueCountdownId = 1307, kDownloadWatchId = 1250;

// The profile bar panel (1116): its screen-size record, the friend screen the login
// deferred (word 14, set by the login flow) and the two badge rows it made (-1: none).
constexpr int32_t kProfileBarId = 1116;
enum ProfileBarWord : int32_t {
  kProfileBarScreenSizeWord = 10, kProfileBarFriendScreenWord = 14, kProfileBarRowWord = 15, kProfileBarWords = 17,
};

// The home screen's deferred deep links (words of 1118), served on its next entry.
enum HomeDeferredWord : int32_t {
  kDeferInvite = 11, kDeferInbox = 73, kDeferGolden = 86, kDeferTournaments = 87, kDeferHub = 88,
  kDeferAccount = 89, kDeferClanArea = 90,
};

// The declarations of these states for the game's catalogue.
const HandlerDecl* HomeScreens_Decls(int32_t* count);
// The front end's bars, side panels, home screen, chests and won boxes, one list per file.
void FrontEnd_Decls(std::vector<HandlerDecl>& out);
// The root's child panels (background 1113, home 1115, tab bar 1117, interlude panel 1336).
void HomePanels_Decls(std::vector<HandlerDecl>& out);

// One push as the root takes it: reported as event 154, and a server push (source
// "Server", action 1 or 2) turned into a screen request or a deferred one. The texts are
// cut to 127 bytes at a whole UTF-8 character first; any values are accepted.
void MenuRoot_HandlePush(const PushEntry& push);
// The long-pause rule: more than 300 s in the background restarts from the login. The
// platform reports only pauses over 600 s, so in effect the rule acts from 601 s.
void MenuRoot_HandleLongPause(int32_t seconds);

// The league countdown's record (block of 1307).
struct LeagueCountdownState {
  int32_t lastSecond;
  int32_t remaining;  // -1 while the league board is not loaded
  int32_t lastShown;  // -2 while not loaded
  float cycleClock, cycleQuarter;
  int32_t changed, under12Hours, spare;
};
void LeagueCountdown();
LeagueCountdownState* LeagueCountdownRecord();
// Shows the countdown in a widget whose block holds the ids of its ring mesh, text and icon
// (0 or below: none); the widget shows while the league board is loaded.
enum LeagueWidgetWord : int32_t { kLeagueWidgetRing = 0, kLeagueWidgetText = 1, kLeagueWidgetIcon = 2, kLeagueWidgetWords = 3 };
void ShowLeagueCountdown(int32_t widget);
// The countdown's rotating dashed ring on a mesh at a cycle quarter (0..2): it fills over
// the first half of the cycle and empties over the second.
void BuildLeagueRing(int32_t mesh, float quarter);

// The content-pack download watch; called every update by screens that offer downloads.
void WatchBundleDownload();
// Follows the running pack download: progress reported, completion merged, a failure
// reported once per raised flag (every time without a flag). 1 when no download runs
// (done now or none), else 0.
int32_t FollowPackDownload(int32_t* failedFlag);
enum DownloadWatchWord : int32_t {
  kWatchTour = 0, kWatchTourDone = 1, kWatchSecond = 2, kWatchSecondDone = 3, kWatchThird = 4, kWatchThirdDone = 5,
};

void UpdateTournamentCountdowns();
// The stage and round of a channel at a time after its start (offset s); a stage whose
// round duration is 0 or below counts as round 0.
void TournamentStageAndRound(int32_t channel, int32_t offset, int32_t* stage, int32_t* round);

// The menu states' shared block words (game/data/stateblock.h) under the name the home
// screens use.
namespace homeblock = stateblock;

// When a bundle offer ends, for the offer banner and the bundle panel alike (they must agree,
// or the panel the banner opens would close at once): its window's end when set (above 0),
// or the time stamp of its active entry + its display duration when both are set and that
// comes earlier; INT64_MAX when neither is set.
struct BundleRow;
int64_t BundleOfferEnd(const BundleRow& row, int32_t stamp);

// ---- The front end: bars, side panels, home screen ----
//
// State tree: the group 1714 (corner buttons) sits under 1031 beside the screen host and
// the pop-up layer, so the bars close after the menu root exits; its children are the top
// bar 1715, the tab bar 1716 (> its strip 1718, run every pass), the side panels 1721-1729
// (each panel with a content state > 1724, 1726, 1728, 1730) and the gem counter 1731.
// 1720 (club badges), 1121 (won boxes) and 1128 (golden-shot timer) are blocks whose
// functions their callers run; 1713 is a function slot.
constexpr int32_t kChooseScreenAfterMatchId = 1713;
constexpr int32_t kCornerButtonsId = 1714, kCurrencyBarId = 1715, kTabBarId = 1716, kTabStripId = 1718;
constexpr int32_t kClubBadgesId = 1720;
constexpr int32_t kSlidePanelA = 1721, kSlidePanelB = 1722, kVideoOfferPanel = 1723, kVideoOfferContent = 1724;
constexpr int32_t kEventsPanel = 1725, kEventsContent = 1726, kBuyBackPanel = 1727, kBuyBackContent = 1728;
constexpr int32_t kBundleOfferPanel = 1729, kBundleOfferContent = 1730, kGemCounterId = 1731;
constexpr int32_t kWonBoxStateId = 1121, kGoldenShotTimerId = 1128;
constexpr int32_t kFrontEndTabPanel = 1117;  // word 12 (its transition's tween state): 1 or 2 while opening or open

// The block of every front-end bar and side panel (1715, 1716, 1721-1729, 1731): a
// screen-size record, the open/close tween and the window over its position, the closed
// flag, and the shown and covered words others write. Open target = shown and not
// covered (covered is a count: screens raise and lower it). Own words start at 32.
enum FrontBarWord : int32_t {
  kBarScreenSize = 10,  // ScreenSizeRecord, 3 words
  kBarTween = 13,       // OpenCloseTween, 7 words
  kBarWindow = 20,      // TimeWindow over the tween's position, 9 words
  kBarClosed = 29,
  kBarShown = 30,
  kBarCovered = 31,
  kBarOwnWords = 32,
};
// Enter: the tween takes its duration and the window is forced.
void FrontBar_Enter(int32_t* block, float duration);
// One update of the tween and its window (start 0, the tween's duration); when the closed
// flag changes, +1 (closed) or -1 (open) goes to the input-block count (word 2) of
// button (none when 0). Returns the window's changed flag.
int32_t FrontBar_Step(int32_t* block, int32_t button);
// The same with an open target of the caller's (a panel that holds back its opening).
int32_t FrontBar_StepTo(int32_t* block, int32_t target, int32_t button);
// The window's progress (0 closed, 1 open).
float FrontBar_Progress(const int32_t* block);

// The top bar's displayed amounts (64-bit, words 32-33 and 34-35 of 1715) that other
// screens show.
constexpr int32_t kBarDisplayedCoinsWord = 32, kBarDisplayedGemsWord = 34;
constexpr int32_t kBarBurstWord = 78;     // 1715: coins to add with a flying effect
constexpr int32_t kTabBarBurstWord = 45;  // 1716: clan points to add with a flying effect
int64_t CurrencyBar_DisplayedCoins();
int64_t CurrencyBar_DisplayedGems();
#include "game/data/feedbacktrigger.h"

// Club badges 1720: run by the home screen on its enter pass. It counts the clubs and
// shows the choice: the club notice (texts 2912, 2921, 2918 by the counts and the boost
// tutorial stage) and one count badge (new cards, else upgradeable, else top-level clubs).
void ShowHomeCountBadges();
void ShowClubBadges(const ClubUpgradeCounts& counts, int32_t newCards, int32_t boostStage);

// Words others read or write: the tab bar's clan-tab mode (1 after the reset) and notice
// shown (1716), the strip's selected tab (from the radio chain) and its friend-invite
// notice due (1718, read by the inbox badges), the club notice shown (1720).
constexpr int32_t kTabBarClanModeWord = 32, kTabBarNoticeWord = 33;
// (The selected tab is not word 1, which is the state runtime's depth word.)
constexpr int32_t kTabStripSelectedWord = 45, kTabStripInviteDueWord = 44;
constexpr int32_t kClubBadgesNoticeWord = 1;

// The home screen's block (1118): the words shared by its enter, buttons, chests and exit.
enum HomeWord : int32_t {
  kHomeDownloadFailed = 10,
  kHomeBounceClock = 12, kHomeBouncePeriod = 13,
  kHomeBounceWindowA = 14, kHomeBounceWindowB = 23, kHomeBounceWindowC = 32,  // TimeWindows
  kHomeBoxState = 41, kHomePinsShown = 42, kHomePinFlagShown = 43,
  kHomeDeferRating = 44,
  kHomeRankChange = 45, kHomeRankNow = 46, kHomeRankLastVisit = 47,
  kHomeDeferBuyBack = 48,
  kHomeBallModel = 49, kHomeBallPath = 50,  // DynString, 2 words
  kHomeDropIn = 52, kHomeDropInPosition = 53, kHomeDropInSpeed = 54,
  kHomeDropInWindow = 55, kHomeDropOutWindow = 64,  // TimeWindows
  kHomeSpecialOfferDue = 74, kHomeSetUpReached = 75, kHomeDeferFeedback = 76,
  kHomeBannerClock = 77, kHomeBannerPeriod = 78, kHomeBannerIndex = 79, kHomeBannerEmpty = 80,
  kHomeBannerBundle = 81, kHomeBannerEnd = 82,
  kHomeOfferNow = 83, kHomeOfferRequested = 84, kHomeDeferRename = 85,
  kHomePinHintWanted = 91, kHomePinHintPosition = 92, kHomePinHintSpeed = 93, kHomePinHintWindow = 94,
  kHomeClanPromptWanted = 103, kHomeClanPromptPosition = 104, kHomeClanPromptSpeed = 105,
  kHomeClanPromptWindow = 106,
  kHomeIdleClock = 115, kHomeIdlePeriod = 116,
  kHomeAdsWithheld = 117, kHomeHelpOpened = 118,
  // Words after the Part's table, the home screen's own: the held purchase taken, the
  // one-time offer done, offers not time-stamped, ads initialised.
  kHomePromotedTaken = 119, kHomeOneTimeOfferDone = 120, kHomeNoTimeStamps = 121, kHomeAdsInitialised = 122,
};
// Words that hold floats (seconds, positions): 12, 13, 53, 54, 77, 78, 92, 93, 104, 105,
// 115, 116; the TimeWindows are their own records.
// The update pass of the chests, offers and animations: part 1 runs steps 1-6 (before the
// home screen's buttons), part 2 steps 7-11 (after them).
void HomeChests_Update(int32_t* home, int32_t part);

// Won boxes (1121): run by the home screen on every pass with its row and unlock marker.
void UpdateWonBoxRow(int32_t row, int32_t marker);
constexpr int32_t kWonBoxRow = 7401, kWonBoxMarker = 7590;
constexpr int32_t kWonBoxArrivalWord = 63;  // 63-66: arrival state of slots 0-3
constexpr int32_t kWonBoxStateWords = 67;

// The golden-shot event clock (1128), run by the home screen and the events hub.
struct GoldenShotTimerState {
  int32_t lastSecond;
  float cycleClock, cycleQuarter;
  int32_t changed, urgent;
  int32_t start, end, graceEnd;
  int32_t phase, lastPhase, remaining, lastRemaining, target;
};
void GoldenShotTimer();
GoldenShotTimerState* GoldenShotTimerRecord();
// The golden shot is open to the player: global 151 above 0 and global 191 below the games played.
bool GoldenShotUnlocked();

// The screen after a match (slot 1713): 1346, 1231, 1352, 1366, 1599, 1281 or 1118.
int32_t ChooseScreenAfterMatch();

// Per-file declaration lists, gathered by FrontEnd_Decls.
void FrontBars_Decls(std::vector<HandlerDecl>& out);    // 1714, 1715, 1731 (topbar.cpp)
void TabBar_Decls(std::vector<HandlerDecl>& out);       // 1716, 1718, 1720 (tabbar.cpp)
void SidePanels_Decls(std::vector<HandlerDecl>& out);   // 1721-1730 (sidepanels.cpp)
void HomeScreen_Decls(std::vector<HandlerDecl>& out);   // 1118, 1713 (homescreen.cpp, aftermatch.cpp)
void HomeChests_Decls(std::vector<HandlerDecl>& out);   // 1128 (homechests.cpp, goldenshot.cpp)
void WonBoxes_Decls(std::vector<HandlerDecl>& out);     // 1121 (wonboxes.cpp)
void EventCards_Decls(std::vector<HandlerDecl>& out);   // 1123-1134, 1233 (eventcards.cpp)
void EventsHub_Decls(std::vector<HandlerDecl>& out);    // 1341-1350 (eventshub.cpp)
void DebugMenu_Decls(std::vector<HandlerDecl>& out);    // 1287-1289, developer builds only (debugmenu.cpp)
