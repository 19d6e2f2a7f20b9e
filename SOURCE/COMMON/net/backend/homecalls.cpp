// Least forms of the home screens' calls made after the login (homecalls.h).
#include "net/backend/homecalls.h"

#include "engine/log.h"

#include <iterator>

HomeCallRecords tvHomeCalls;

void tvHomeCalls_Reset() { tvHomeCalls = {}; }

void RequestLeaderboard(int32_t kind, int32_t interval, int32_t page) {
  ++tvHomeCalls.leaderboardRequests;
  tvHomeCalls.lastLeaderboard[0] = kind;
  tvHomeCalls.lastLeaderboard[1] = interval;
  tvHomeCalls.lastLeaderboard[2] = page;
}

void ScheduleLocalNotification(int32_t, int32_t) { ++tvHomeCalls.notificationCalls; }

void ShowUserClanIcon() {}

int32_t HandlePromotedPurchase() { return -1; }

void AddCoinRequestCall(int32_t id, int32_t kind) {
  HomeCallRecords& h = tvHomeCalls;
  if (h.coinRequestCount >= static_cast<int32_t>(std::size(h.coinRequestIds))) {
    tvLog_Printf("error - coin-request queue full, call %d not followed", id);
    return;
  }
  h.coinRequestIds[h.coinRequestCount] = id;
  h.coinRequestKinds[h.coinRequestCount++] = kind;
}

void ShrinkUserTournamentSlots() {
  if (tvHomeCalls.tournamentSlots > 1) tvHomeCalls.tournamentSlots = 1;
}

int32_t FindTournamentPopupEntry() { return -1; }
