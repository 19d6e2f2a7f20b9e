// The menu root (1114), the screen host (1112) and the league countdown (1307).
#include "screens/home/home.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/purchases.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "screens/shop/itempopups.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
using namespace homeblock;

constexpr uint32_t kMenuStateBytes = 96 * 4;
constexpr int32_t kScreenSizeWord = 10;  // ScreenSizeRecord, 3 words
constexpr int32_t kHomeTab = 27934;
constexpr int32_t kTabHost = 1350, kLayoutState = 1716, kLayoutSwitchWord = 32;
constexpr int32_t kRadioChain = 27882, kRadioFirstWord = 51, kRadioNextWord = 48, kRadioTarget = 1718;
constexpr int32_t kHomePanel = 1115;
constexpr int32_t kTournamentResult = 1620, kLeagueResult = 1310;
constexpr int32_t kFriendsScreen = 1266, kInboxScreen = 1366, kMenuEventsScreen = 1124, kInviteScreen = 1352;
constexpr int32_t kGoldenShotScreen = 1341, kAccountScreen = 1938;
constexpr int32_t kLongPauseRestartSeconds = 300;
constexpr int32_t kLeaderboardPoller = 888;

int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

void RequestScreen(int32_t id) { SetWord(kScreenHostId, kHostRequestedPanel, id); }
void RequestScreenClosingPopups(int32_t id) {
  RequestScreen(id);
  SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
}

// ---- Pushes ----

// The root is in its update pass and no result screen runs.
bool MenuFree() {
  return Word(kMenuRootId, 2) == kPhaseUpdate && Word(kTournamentResult, 2) == 0 && Word(kLeagueResult, 2) == 0;
}

enum class Link { kNone, kFriends, kInvite, kInbox, kGolden, kTournaments, kHub, kAccount, kClanArea };
struct LinkRow {
  const char* text;
  Link link;
  int32_t global;  // the link counts only while this global value is 1 (0: always)
};
// First match wins, in this order.
constexpr LinkRow kLinks[] = {
    {"friend_screen", Link::kFriends, 52}, {"invite", Link::kInvite, 57}, {"hsinbox", Link::kInbox, 0},
    {"golden", Link::kGolden, 0},          {"tourn", Link::kTournaments, 0}, {"hub", Link::kHub, 0},
    {"authflow", Link::kAccount, 0},       {"clanarea", Link::kClanArea, 0},
};

void HandleDeepLink(const char* target) {
  if (!target[0]) {
    // The pop-up is left alone; a friend screen already asked for stays.
    if (Word(kScreenHostId, kHostRequestedPanel) != kFriendsScreen) RequestScreen(kInboxScreen);
    return;
  }
  Link link = Link::kNone;
  for (const LinkRow& row : kLinks)
    if (tvStr_SafeFindNoCase(target, row.text) && (row.global == 0 || Global(row.global) == 1.0f)) {
      link = row.link;
      break;
    }
  const bool free = MenuFree();
  switch (link) {
    case Link::kNone: return;
    case Link::kFriends: RequestScreenClosingPopups(kFriendsScreen); return;
    case Link::kInvite: free ? RequestScreenClosingPopups(kInviteScreen) : SetWord(kHomeScreenId, kDeferInvite, 1); return;
    case Link::kInbox: free ? RequestScreenClosingPopups(kInboxScreen) : SetWord(kHomeScreenId, kDeferInbox, 1); return;
    case Link::kGolden:
      if (!free)
        SetWord(kHomeScreenId, kDeferGolden, 1);
      else if (Global(151) > 0 && Global(191) < static_cast<float>(tvUser.stats.totalGames))
        RequestScreenClosingPopups(kGoldenShotScreen);
      return;
    case Link::kTournaments:
      free ? RequestScreenClosingPopups(kMenuEventsScreen) : SetWord(kHomeScreenId, kDeferTournaments, 1);
      return;
    case Link::kHub: free ? RequestScreenClosingPopups(kInboxScreen) : SetWord(kHomeScreenId, kDeferHub, 1); return;
    case Link::kAccount:
      if (!free) {
        SetWord(kHomeScreenId, kDeferAccount, 1);
        return;
      }
      SetWord(kInterludeId, 10, kAccountScreen);
      SetWord(kInterludeId, 11, kHomeScreenId);
      SetWord(kAccountScreen, 10, 1);
      RequestScreenClosingPopups(kInterludeId);
      return;
    case Link::kClanArea:
      if (free)
        RequestClanSnapshots();  // closes any requested pop-up too
      else
        SetWord(kHomeScreenId, kDeferClanArea, 1);
      return;
  }
}

// A push text: at most 127 bytes, cut at a whole character, terminated.
void PushText(char (&out)[128], const char (&in)[128]) {
  char bounded[sizeof in + 1];
  std::memcpy(bounded, in, sizeof in);
  bounded[sizeof in] = '\0';
  tvStr_SafeCopy(out, bounded);
}

// ---- Tabs ----

struct TabRow {
  int32_t subState, tab;
};
constexpr TabRow kTabs[] = {{1351, 27884}, {1374, 27905}, {1533, 27939}, {1633, 27956}};
constexpr int32_t kTabSelectedWord = 5;

void SelectTabs(const int32_t* w) {
  const bool home = w[9] == kHomePanel;
  SetWord(kHomeTab, kTabSelectedWord, home ? 1 : 0);
  const int32_t hostLast = home ? 0 : Word(kTabHost, 9);
  // The clan tab's panel follows the layout switch; the reset sets it to 1 and nothing
  // changes it, so the small-badge panel stays behind the word.
  const int32_t clanPanel = Word(kLayoutState, kLayoutSwitchWord) == 0 ? 1556 : 1633;
  for (const TabRow& t : kTabs) {
    const int32_t sub = t.subState == 1633 ? clanPanel : t.subState;
    SetWord(t.tab, kTabSelectedWord, !home && hostLast == sub ? 1 : 0);
  }
}

// The radio chain of the top bar: a selected button hands its value on. The chain is
// bounded so that a looped link cannot hold the frame.
void CopyRadioValue() {
  int32_t button = Word(kRadioChain, kRadioFirstWord);
  for (int32_t steps = 0; button > 0 && steps < 256; ++steps) {
    const int32_t* b = Block(button, kRadioNextWord + 1);
    if (!b) break;
    if (b[5] != 0) SetWord(kRadioTarget, kTabStripSelectedWord, b[7]);
    button = b[kRadioNextWord];
  }
}

void HoldClanChat(int32_t* w) {
  if (w[kClanChatKeepAliveWord] == 0) return;
  const int32_t was = w[kClanChatKeepAliveWord]--;
  const ClanReplyState* clan = ClanReplies();
  if (was < 2 || (clan && clan->chatBanned != 0)) {
    CloseClanChatIfNotAllowed();
    w[kClanChatKeepAliveWord] = 0;
  }
}

void PlaceForScreen(int32_t* w) {
  if (!tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreenSizeWord))) return;
  const float W = tvSettings.canvasWidth, H = tvSettings.canvasHeight;
  tvObj_SetPosition(7392, W * 0.5f, H * 0.5f, 0);
  tvObj_SetPosition(7381, W * 0.5f, H * 0.5f, 0);
  FitImageToScreen(7382);
  FitImageToScreen(7383);
  tvPlace_SetWidth(7384, W);
  tvPlace_SetHeight(7384, H);
}

void MenuRootEnter() {
  // The menus start from one step, however long their loads took.
  tvFrame_RequestSingleStep();
  tvObj_Show(7380, 1.0f);
  tvObj_Show(7391, 1.0f);
  for (int32_t id : {1715, 1716, 1721}) SetWord(id, 30, 1);
  AddWord(3106, 2, 1);
  tvObj_SetText(27705, tvGameText(30), 1);
  tvObj_SetText(27849, "", 1);
  // The banner's clock is a float of seconds: starting it at the period turns the banner
  // on the first update.
  SetWord(kHomeScreenId, kHomeBannerClock, std::bit_cast<int32_t>(tvSetting(67)));
  const int32_t popup = Word(kPopupContainerStateId, 8);
  if (popup > 0)
    tvLog_Printf("menu root: entered, pop-up %d open", popup);
  else
    tvLog_Printf("menu root: entered, pop-up layer idle");
}

void MenuRootExit() {
  tvObj_Show(7380, 0.0f);
  tvObj_Show(7391, 0.0f);
  for (int32_t id : {1715, 1716, 1721}) SetWord(id, 30, 0);
  AddWord(3106, 2, -1);
}

void MenuRootUpdate(int32_t* w) {
  UpdateStorePurchase();
  PollUserDataReply();
  StoreItemPopup_PollReply();
  tvBackend_RunFrontEndPollers();
  PollGameHistoriesReply();
  LeagueCountdown();
  PollTotalSpentReply();
  UpdateClanChat();
  HoldClanChat(w);
  SelectTabs(w);
  CopyRadioValue();
  MenuRoot_HandleLongPause(Plat_TakeLongPauseSeconds());
  PushEntry push{};
  if (Plat_TakePushNotification(&push)) MenuRoot_HandlePush(push);
}

void MenuRoot(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kClanChatKeepAliveWord + 1);
  if (!w || HandlerPhase == kPhaseCreate) return;
  // The clan replies every pass; the update's pollers include them.
  if (HandlerPhase != kPhaseUpdate) PollClanReplies();
  if (HandlerPhase != kPhaseExit) PlaceForScreen(w);
  if (HandlerPhase == kPhaseEnter) MenuRootEnter();
  if (HandlerPhase == kPhaseUpdate) MenuRootUpdate(w);
  if (HandlerPhase == kPhaseExit) MenuRootExit();
  tvState_RunChildren(id);
}

void ScreenHost(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPendCleared + 1);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) tvObj_SetChildrenVisible(7393, 0);
  if (HandlerPhase == kPhaseUpdate) {
    tvState_RunPendingSwitch(id);
  }
  tvState_RunChildren(id);
}

// The tutorial's closing stage (1111): the prompt and its pointer put away, then the
// stage group closes its current stage.
void TutorialClosingStage(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    SetWord(1096, 22, 0);
    SetWord(2382, 30, 0);
    tvObj_Show(37842, 0.0f);
  }
  if (HandlerPhase == kPhaseUpdate) tvState_RequestSwitch(1095, 0);
  tvState_RunChildren(id);
}

}  // namespace

void MenuRoot_HandlePush(const PushEntry& in) {
  char source[128], target[128];
  PushText(source, in.source);
  PushText(target, in.target);
  if (in.jobId == 0 && !source[0]) return;  // an empty queue
  char message[6 * 128 + 1];
  if (tvStr_JsonEscape(message, source).truncated) message[0] = '\0';
  const char* gift = in.giftContext != 0 ? "true" : "false";
  char body[1024];
  if (in.jobId > 0) {
    std::snprintf(body, sizeof body,
                  "{\"altTextUsed\":false,\"messageText\":\"%s\",\"jobId\":%i,\"segmentId\":%i,\"source\":\"%s\","
                  "\"action\":%i,\"giftContext\":%s}",
                  message, in.jobId, 0, "quillmar", in.action, gift);
    SendAnalyticsEvent(154, "desc", body);
    return;
  }
  if (!source[0]) return;
  // A minus sign before the job id: written as the negated magnitude, so that a negative
  // id gives a number and not "--N".
  std::snprintf(body, sizeof body,
                "{\"altTextUsed\":false,\"messageText\":\"%s\",\"jobId\":-%lld,\"segmentId\":%i,\"source\":\"%s\","
                "\"action\":%i,\"giftContext\":%s}",
                message, std::llabs(static_cast<long long>(in.jobId)), 0, "quillmar", in.action, gift);
  SendAnalyticsEvent(154, "desc", body);
  if ((in.action == 1 || in.action == 2) && tvStr_SafeCmpNoCase(source, "Server") == 0) HandleDeepLink(target);
}

void MenuRoot_HandleLongPause(int32_t seconds) {
  // Only pauses over 600 s are reported, so this acts from 601 s; kept as the rule reads.
  if (seconds > kLongPauseRestartSeconds) Startup_Restart();
}

// ---- League countdown ----

LeagueCountdownState* LeagueCountdownRecord() {
  return reinterpret_cast<LeagueCountdownState*>(
      tvHandler_StateAtLeast(kLeagueCountdownId, sizeof(LeagueCountdownState) / 4));
}

void LeagueCountdown() {
  HandlerScope scope(kLeagueCountdownId);
  LeagueCountdownState* s = LeagueCountdownRecord();
  if (!s) return;
  s->changed = 0;
  const auto* board =
      reinterpret_cast<const LeaderboardPollState*>(tvHandler_StateAtLeast(kLeaderboardPoller, sizeof(LeaderboardPollState) / 4));
  // An interval end of 0 or below is no board: nothing to count towards.
  const int32_t end = board ? board->leagueIntervalEnds : 0;
  const int32_t now = GetServerTime();
  if (now != s->lastSecond) {
    s->lastSecond = now;
    const int64_t left = static_cast<int64_t>(end) - now;
    s->remaining = left > 0 ? static_cast<int32_t>(left > INT32_MAX ? INT32_MAX : left) : 0;
  }
  if (end <= 0) {
    s->remaining = -1;
    s->lastShown = -2;
  } else if (s->remaining != s->lastShown) {
    if (s->remaining > 0) {
      const int64_t minutes = (static_cast<int64_t>(s->remaining) + 59) / 60;
      s->remaining = static_cast<int32_t>(std::min<int64_t>(minutes * 60, INT32_MAX / 60 * 60));
      s->cycleClock = 0;
    }
    s->changed = 1;
    s->lastShown = s->remaining;
    s->under12Hours = s->remaining < 43200 ? 1 : 0;
  }
  // Ended: the ring stops where it is.
  if (s->remaining == 0) return;
  s->cycleClock = GetTimeInCycle(s->cycleClock, 8.0f);
  if (s->changed) s->cycleClock = std::round(s->cycleClock);
  s->cycleQuarter = s->cycleClock * 0.25f;
}

// ---- Declarations ----

void HomeInterlude(int32_t id, const void*);
void ProfileBarPanel(int32_t id, const void*);
void HomeTournamentBanner(int32_t id, const void*);
void TournamentCountdownDefaults(int32_t* block);

// Least form of the top bar panel (2377) until its own comes: its block, which the tab bar
// reads and writes by word (the panel's tween, two windows, closing flag, open request
// (36), hold count and screen size).
constexpr int32_t kTopBarPanelId = 2377, kTopBarPanelWords = 41;

const HandlerDecl kHomeDecls[] = {
    {kTopBarPanelId, nullptr, nullptr, kTopBarPanelWords * 4},
    {1111, TutorialClosingStage, nullptr, kMenuStateBytes},
    {kScreenHostId, ScreenHost, nullptr, kMenuStateBytes, tvState_PanelHostDefaults},
    {kMenuRootId, MenuRoot, nullptr, kMenuStateBytes},
    {kProfileBarId, ProfileBarPanel, nullptr, kMenuStateBytes},
    {kLeagueCountdownId, nullptr, nullptr, sizeof(LeagueCountdownState)},
    {kDownloadWatchId, nullptr, nullptr, 16 * 4},
    {kInterludeId, HomeInterlude, nullptr, kMenuStateBytes},
    {kTournamentBannerId, HomeTournamentBanner, nullptr, kMenuStateBytes},
    {kTournamentCountdownsId, nullptr, nullptr, sizeof(TournamentCountdownState), TournamentCountdownDefaults},
};

const HandlerDecl* HomeScreens_Decls(int32_t* count) {
  *count = static_cast<int32_t>(sizeof kHomeDecls / sizeof kHomeDecls[0]);
  return kHomeDecls;
}
