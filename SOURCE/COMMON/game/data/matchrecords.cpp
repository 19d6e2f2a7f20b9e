/*
 * Holds the shared match records and puts them back to their declared defaults, so tvMatchHud.fade
 * returns to 1, not 0.
 */
#include "game/data/matchrecords.h"

MatchSetupRecord tvMatchSetup;
RoomResumeData tvRoomResume;
ReplayRecord tvReplay;
MatchHudValues tvMatchHud;
GoldenExcludedPrizes tvGoldenExcluded;
MatchSyncRecord tvMatchSync;

void tvMatchRecords_Reset() {
  tvMatchSetup = {};
  tvRoomResume = {};
  tvReplay = {};
  tvMatchHud = {};
  tvGoldenExcluded = {};
  tvMatchSync = {};
}
