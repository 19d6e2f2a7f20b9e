// Least forms of the home screens' calls made after the login (homecalls.h).
#include "net/backend/homecalls.h"

#include "engine/log.h"

#include <iterator>

HomeCallRecords tvHomeCalls;

void tvHomeCalls_Reset() { tvHomeCalls = {}; }

void ScheduleLocalNotification(int32_t, int32_t) { ++tvHomeCalls.notificationCalls; }

void ShowUserClanIcon() {}

int32_t HandlePromotedPurchase() { return -1; }

void ShrinkUserTournamentSlots() {
  if (tvHomeCalls.tournamentSlots > 1) tvHomeCalls.tournamentSlots = 1;
}

int32_t FindTournamentPopupEntry() { return -1; }
