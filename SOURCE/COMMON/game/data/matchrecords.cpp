#include "game/data/matchrecords.h"

MatchSetupRecord tvMatchSetup;
RoomResumeData tvRoomResume;
ReplayRecord tvReplay;
MatchHudValues tvMatchHud;

void tvMatchRecords_Reset() {
  tvMatchSetup = {};
  tvRoomResume = {};
  tvReplay = {};
  tvMatchHud = {};
}
