#pragma once
#include <cstdint>

// The small clan pollers: the clan league history with the division perks (932), the
// members' activity statuses (945), the home screen's clan tournament counters (946), and
// the clan chat session's analytics event (939).

struct HandlerDecl;

constexpr int32_t kPollClanLeagueHistoryId = 932, kSendClanChatAnalyticsId = 939;
constexpr int32_t kPollActivityStatusesId = 945, kPollClanTournamentStatsId = 946;
constexpr int32_t kClanLeagueHistoryCalls = 10, kActivityStatusCalls = 100;
// Items read from one reply's list; the rest are dropped with a log line.
constexpr int32_t kMaxClanPollerItems = 1000;

enum ClanLeagueHistoryKind : int32_t { kClanLeagueHistory = 1, kClanLeagueIds = 2 };

struct ClanLeagueInterval {
  int32_t interval, divisionId, index, processedOn, rank, season;
};

// The state block of 932; the lists are tracked-block handles.
struct ClanLeagueHistoryState {
  int32_t errors[kClanLeagueHistoryCalls];
  int32_t ids[kClanLeagueHistoryCalls];
  int32_t kinds[kClanLeagueHistoryCalls];
  int32_t pendingCount;
  uint32_t intervals;  // ClanLeagueInterval list
  int32_t intervalCount;
  int32_t newest, previous;  // indexes into the intervals, -1 none
  int32_t currentInterval, intervalEnds;
  uint32_t leagues;  // int32 league ids
  int32_t leagueCount;
};

// The state block of 945.
struct ActivityStatusState {
  int32_t count;
  int32_t ids[kActivityStatusCalls];
};

// The state block of 946.
struct ClanTournamentStatsState {
  int32_t failed, callId;
  int32_t goldenShots[2], tournaments[2];
};

// The blocks, null while the catalogue has not laid them out.
ClanLeagueHistoryState* ClanLeagueHistory();
ClanLeagueInterval* ClanLeagueIntervals();
int32_t* ClanLeagueIds();
ActivityStatusState* ActivityStatuses();
ClanTournamentStatsState* ClanTournamentStats();

// A league history call (kind 1 "ClanLeagues", kind 2 "Leagues") and a
// "Clan"/"GetMemberActivityStatus" call handed to their pollers; false with a log line
// when the list is full.
bool AddClanLeagueHistoryCall(int32_t callId, int32_t kind);
bool AddActivityStatusCall(int32_t callId);

// The members' activity ask of the clan screen and the match chat: while the user is in a
// clan, *timer grows by dt; past global 238's interval, with room in the poller's list, it
// restarts and "Clan"/"GetMemberActivityStatus" goes out (no data, keep data 0, want reply
// 1). A missing, non-finite or non-positive interval asks nothing rather than every frame.
constexpr int32_t kActivityIntervalGlobal = 238;
void StepMemberActivityAsk(float* timer, float dt);

void PollClanLeagueHistory();
void PollActivityStatuses();
void PollClanTournamentStats();
// Reports the clan chat session (event 292) when force is set or the session lasted, then
// zeroes its counters either way.
void SendClanChatAnalytics(int32_t chatMode, int32_t force);

const HandlerDecl* ClanPollers_Decls(int32_t* count);
