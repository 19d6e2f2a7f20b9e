#include "game/data/matchrecords.h"

MatchSetupRecord tvMatchSetup;
RoomResumeData tvRoomResume;
ReplayRecord tvReplay;
MatchHudValues tvMatchHud;
GoldenExcludedPrizes tvGoldenExcluded;

void tvMatchRecords_Reset() {
  tvMatchSetup = {};
  tvRoomResume = {};
  tvReplay = {};
  tvMatchHud = {};
  tvGoldenExcluded = {};
}
