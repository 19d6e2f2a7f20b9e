#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "engine/plat.h"
#include "gui/ids.h"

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
constexpr int32_t kLeagueCountdownId = 1307, kDownloadWatchId = 1250, kTournamentCountdownsId = 1610;
constexpr int32_t kTournamentBannerId = 1578;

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

// The content-pack download watch; called every update by screens that offer downloads.
void WatchBundleDownload();
enum DownloadWatchWord : int32_t {
  kWatchTour = 0, kWatchTourDone = 1, kWatchSecond = 2, kWatchSecondDone = 3, kWatchThird = 4, kWatchThirdDone = 5,
};

// Tournament countdowns: one status record per channel after the last server second.
struct TournamentStatusRecord {
  int32_t tournamentId, roundShown, roundComputed, stageShown, stageComputed;
  int32_t refreshDelay, waiting, received, showResult;
};
static_assert(sizeof(TournamentStatusRecord) == 9 * 4);
constexpr int32_t kCountdownChannels = 16;  // channels past this are not counted down
struct TournamentCountdownState {
  int32_t lastSecond;
  TournamentStatusRecord channels[kCountdownChannels];
};
void UpdateTournamentCountdowns();
TournamentCountdownState* TournamentCountdownRecord();
// The stage and round of a channel at a time after its start (offset s); a stage whose
// round duration is 0 or below counts as round 0.
void TournamentStageAndRound(int32_t channel, int32_t offset, int32_t* stage, int32_t* round);

// TournamentContext: words 15-19 of the banner panel's block.
enum TournamentContextWord : int32_t {
  kContextSelectedChannel = 16, kContextRecord = 17, kContextStage = 18, kContextRound = 19,
};
