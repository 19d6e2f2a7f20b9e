// The clan league history (932), activity statuses (945), clan tournament counters (946)
// and the clan chat analytics (939).
#include "net/clan/clanpollers.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/trackedlist.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/internal.h"
#include "net/backend/replypoll.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace clanpollers {

constexpr int32_t kChatPanel = 1681, kChatPanelRefreshWord = 18;
constexpr int32_t kMemberTournamentScreen = 1684, kMemberTournamentRefreshWord = 46;
constexpr int32_t kRecentActivityGlobal = 47;
constexpr int32_t kClanStatsSetting = 74;
constexpr int32_t kGoldenShotTexts[2] = {12329, 12330};
constexpr int32_t kClanScreen = 1679, kSessionWord = 16, kChatCountWord = 18;
constexpr int32_t kClanChatEvent = 292;
constexpr int32_t kSecondCounterName = 90;

void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)) b[word] = value;
}
int32_t GetWord(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u);
  return b ? b[word] : 0;
}

// The items of a list node to read, at most 1,000 (a log line when more came).
int32_t ItemsToRead(int32_t list, const char* what) {
  int32_t n = tvBackend_CountItems(0, list);
  if (n > kMaxClanPollerItems) {
    tvLog_Printf("error - %d %s in a reply, %d kept", n, what, kMaxClanPollerItems);
    n = kMaxClanPollerItems;
  }
  return n;
}

int32_t ChildInt(int32_t node, const char* name) {
  return tvDoc_FindChild(0, node, name) >= 0 ? tvDoc_GetChildInt(0, node, name) : 0;
}

void ReadLeagueIds(ClanLeagueHistoryState& st) {
  const int32_t list = tvDoc_FindChild(0, 0, "Leagues");
  if (list < 0) return;
  const int32_t n = ItemsToRead(list, "clan league ids");
  st.leagueCount = 0;
  int32_t* ids = GrowList<int32_t>(&st.leagues, n, "clan league id");
  if (!ids) return;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && st.leagueCount < n; item = tvDoc_GetNextSibling(0, item))
    ids[st.leagueCount++] = tvDoc_GetInt(0, item);
}

void ReadIntervals(ClanLeagueHistoryState& st) {
  const int32_t list = tvDoc_FindChild(0, 0, "ClanLeagues");
  if (list < 0) return;
  const int32_t n = ItemsToRead(list, "clan league intervals");
  st.intervalCount = 0;
  st.newest = st.previous = -1;
  ClanLeagueInterval* rows = GrowList<ClanLeagueInterval>(&st.intervals, n, "clan league interval");
  if (!rows) return;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && st.intervalCount < n;
       item = tvDoc_GetNextSibling(0, item)) {
    ClanLeagueInterval& r = rows[st.intervalCount];
    r = {ChildInt(item, "Interval"), ChildInt(item, "DivisionId"), ChildInt(item, "Index"),
         ChildInt(item, "IntervalProcessedOn"), ChildInt(item, "Rank"), ChildInt(item, "Season")};
    // The newest is the first of the highest interval; the one before it held the title last.
    if (st.newest < 0 || r.interval > rows[st.newest].interval) {
      st.previous = st.newest;
      st.newest = st.intervalCount;
    }
    ++st.intervalCount;
  }
  if (st.previous < 0) st.previous = st.intervalCount - 1;
  st.currentInterval = ChildInt(0, "CurrentInterval");
  st.intervalEnds = ChildInt(0, "IntervalEnds");
  bool changed = false;
  if (st.intervalEnds != tvClientData.ClnLI) {
    tvClientData.ClnLI = st.intervalEnds;
    UpdateClanUnreadBadge();
    changed = true;
  }
  // The perks only show here; the server grants them.
  if (st.newest >= 0 && ApplyClanDivisionPerks(rows[st.newest].divisionId)) changed = true;
  if (changed) SaveClientData();
}

void ReadActivityStatuses(int32_t now) {
  const int32_t list = tvDoc_FindChild(0, 0, "ActivityStatuses");
  if (list < 0) return;
  float recent = 0.0f;
  tvGlobalValue_Find(kRecentActivityGlobal, &recent);
  const int64_t since = static_cast<int64_t>(now) - static_cast<int64_t>(recent);
  const int32_t n = ItemsToRead(list, "activity statuses");
  OwnClanMemberRow* members = UserClanMembers();
  const int32_t memberCount = members ? tvUserClan.memberDetailCount : 0;
  DynString userId{};
  int32_t read = 0;
  for (int32_t item = tvDoc_GetFirstChild(0, list); item >= 0 && read < n; item = tvDoc_GetNextSibling(0, item), ++read) {
    tvStr_Assign(&userId, "");
    tvDoc_ChildTextInto(0, item, "UserId", &userId);
    if (userId.length <= 2) continue;
    const int32_t timestamp = tvDoc_GetChildInt(0, item, "Timestamp");
    const int32_t status = ChildInt(item, "Status");
    for (int32_t m = 0; m < memberCount; ++m) {
      OwnClanMemberRow& row = members[m];
      if (strcmp(tvStr_Text(&row.member.userId), tvStr_Text(&userId)) != 0) continue;
      if (timestamp >= since) row.member.activityStatus = status;
      row.lastActivityTime = timestamp;
    }
  }
  tvStr_Free(&userId);
  SetWord(kChatPanel, kChatPanelRefreshWord, 1);
  SetWord(kMemberTournamentScreen, kMemberTournamentRefreshWord, 1);
}

// "Tournament" and "GoldenShot": a member named 90 is the second counter, any other the first.
void ReadCounterPair(int32_t stats, const char* name, int32_t pair[2]) {
  const int32_t node = tvDoc_FindChild(0, stats, name);
  int32_t read = 0;
  for (int32_t m = tvDoc_GetFirstChild(0, node); node >= 0 && m >= 0 && read < kMaxClanPollerItems;
       m = tvDoc_GetNextSibling(0, m), ++read) {
    char key[16] = {};
    tvDoc_GetName(0, m, key);
    pair[tvStr_ToInt(key) == kSecondCounterName ? 1 : 0] = tvDoc_GetInt(0, m);
  }
}

void LeagueHistoryHandler(int32_t, const void*) { PollClanLeagueHistory(); }
void ActivityHandler(int32_t, const void*) { PollActivityStatuses(); }
void TournamentStatsHandler(int32_t, const void*) { PollClanTournamentStats(); }

void LeagueHistoryDefaults(int32_t* block) {
  auto* st = reinterpret_cast<ClanLeagueHistoryState*>(block);
  st->newest = st->previous = -1;
}

const HandlerDecl kDecls[] = {
    tvHandler_Decl(kPollClanLeagueHistoryId, LeagueHistoryHandler, sizeof(ClanLeagueHistoryState), LeagueHistoryDefaults),
    tvHandler_Decl(kPollActivityStatusesId, ActivityHandler, sizeof(ActivityStatusState)),
    tvHandler_Decl(kPollClanTournamentStatsId, TournamentStatsHandler, sizeof(ClanTournamentStatsState)),
};

PendingCalls LeagueHistoryCalls(ClanLeagueHistoryState& st) {
  return PendingCalls{&st.pendingCount, st.ids, kClanLeagueHistoryCalls, {st.kinds, nullptr, nullptr}, "clan league history"};
}
PendingCalls ActivityCalls(ActivityStatusState& st) {
  return PendingCalls{&st.count, st.ids, kActivityStatusCalls, {nullptr, nullptr, nullptr}, "activity status"};
}

}  // namespace clanpollers

ClanLeagueHistoryState* ClanLeagueHistory() {
  return PollerState<ClanLeagueHistoryState>(kPollClanLeagueHistoryId);
}
ClanLeagueInterval* ClanLeagueIntervals() {
  const ClanLeagueHistoryState* st = ClanLeagueHistory();
  return st ? ListRows<ClanLeagueInterval>(st->intervals) : nullptr;
}
int32_t* ClanLeagueIds() {
  const ClanLeagueHistoryState* st = ClanLeagueHistory();
  return st ? ListRows<int32_t>(st->leagues) : nullptr;
}
ActivityStatusState* ActivityStatuses() { return PollerState<ActivityStatusState>(kPollActivityStatusesId); }
ClanTournamentStatsState* ClanTournamentStats() {
  return PollerState<ClanTournamentStatsState>(kPollClanTournamentStatsId);
}

bool AddClanLeagueHistoryCall(int32_t callId, int32_t kind) {
  ClanLeagueHistoryState* st = ClanLeagueHistory();
  if (!st || callId <= 0) return false;
  PendingCalls list = clanpollers::LeagueHistoryCalls(*st);
  return list.Add(callId, kind);
}

bool AddActivityStatusCall(int32_t callId) {
  ActivityStatusState* st = ActivityStatuses();
  if (!st || callId <= 0) return false;
  PendingCalls list = clanpollers::ActivityCalls(*st);
  return list.Add(callId);
}

void PollClanLeagueHistory() {
  HandlerScope scope(kPollClanLeagueHistoryId);
  ClanLeagueHistoryState* st = ClanLeagueHistory();
  if (!st) return;
  PendingCalls list = clanpollers::LeagueHistoryCalls(*st);
  PollPendingCalls(list, [&](int32_t i, int32_t status) {
    st->errors[i] = status == 200 ? 0 : 1;
    if (status != 200) return;
    if (list.Column(0, i) == kClanLeagueIds) clanpollers::ReadLeagueIds(*st);
    else if (list.Column(0, i) == kClanLeagueHistory) clanpollers::ReadIntervals(*st);
  });
}

void PollActivityStatuses() {
  HandlerScope scope(kPollActivityStatusesId);
  ActivityStatusState* st = ActivityStatuses();
  if (!st) return;
  PendingCalls list = clanpollers::ActivityCalls(*st);
  bool reset = false;
  PollPendingCalls(list, [&](int32_t, int32_t status) {
    if (status == 200) clanpollers::ReadActivityStatuses(GetServerTime());
    else if (status != kReplyUnreadable &&
             tvStr_SafeFindNoCase(tvBackend.server.Error.message, "User doesn't belong to any clan."))
      reset = true;
  });
  if (reset) ResetUserClanInfo(1);
}

void PollClanTournamentStats() {
  HandlerScope scope(kPollClanTournamentStatsId);
  ClanTournamentStatsState* st = ClanTournamentStats();
  if (!st || st->callId == 0 || tvSetting(clanpollers::kClanStatsSetting) == 0.0f) return;
  if (TakeSingleReply(&st->callId, &st->failed) != 200) return;
  const int32_t stats = tvDoc_FindChild(0, 0, "Stats");
  if (stats >= 0) {
    clanpollers::ReadCounterPair(stats, "Tournament", st->tournaments);
    clanpollers::ReadCounterPair(stats, "GoldenShot", st->goldenShots);
  }
  for (int32_t k = 0; k < 2; ++k) SetObjectTextInt(clanpollers::kGoldenShotTexts[k], st->goldenShots[k]);
  tvDoc_Close(0);
  st->failed = 0;
  ReleasePolled(&st->callId);
}

void StepMemberActivityAsk(float* timer, float dt) {
  if (!timer || tvUserClan.inClan == 0) return;
  if (!std::isfinite(*timer)) *timer = 0.0f;
  if (std::isfinite(dt) && dt > 0.0f) *timer += dt;
  float interval = 0.0f;
  const bool known = tvGlobalValue_Find(kActivityIntervalGlobal, &interval);
  const ActivityStatusState* statuses = ActivityStatuses();
  if (!known || !std::isfinite(interval) || !(interval > 0.0f) || *timer <= interval || !statuses ||
      statuses->count >= kActivityStatusCalls)
    return;
  *timer = 0.0f;
  if (!SetCallData("%s", "")) return;
  const int32_t call = SendServiceCall("Clan", "GetMemberActivityStatus", 0, 1);
  if (call > 0) AddActivityStatusCall(call);
}

void SendClanChatAnalytics(int32_t chatMode, int32_t force) {
  HandlerScope scope(kSendClanChatAnalyticsId);
  using clanpollers::kClanScreen, clanpollers::kSessionWord, clanpollers::kChatCountWord;
  UserClanInfo& c = tvUserClan;
  const int32_t session = clanpollers::GetWord(kClanScreen, kSessionWord);
  if (force != 0 || session > 0) {
    char data[512];
    snprintf(data, sizeof data,
             "{\"clanType\":%d,\"privilege\":%d,\"chatMode\":%d,\"sessionLength\":%d,\"chatCount\":%d,"
             "\"replaysWatched\":%d,\"replayCount\":%d,\"scorecardCount\":%d}",
             c.joinType, c.ownRole, chatMode, session, clanpollers::GetWord(kClanScreen, kChatCountWord),
             c.replaysWatched, c.replaysShared, c.scorecardsShared);
    SendAnalyticsEvent(clanpollers::kClanChatEvent, "desc", data);
  }
  for (int32_t word : {kSessionWord, kSessionWord + 1, kChatCountWord}) clanpollers::SetWord(kClanScreen, word, 0);
  c.replaysWatched = c.replaysShared = c.scorecardsShared = 0;
}

const HandlerDecl* ClanPollers_Decls(int32_t* count) {
  *count = static_cast<int32_t>(sizeof clanpollers::kDecls / sizeof clanpollers::kDecls[0]);
  return clanpollers::kDecls;
}
