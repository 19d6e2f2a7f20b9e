#pragma once
#include <cstdint>

// The tours run, with "debug.tour_run = 1" in the host settings (never in the shipped
// ones): once the login has taken the player to the menus and the region check is over, it
// asks for the screens a player walks to a tour match: home (1118), the events screen
// (1124), the tours screen (1231); there it plays tour 1 as the tours screen's play button
// does (tour 1 selected, the tour starter 1235). Then it follows what the match flow shows:
// the match start room (1257), the room joined, the match (2137), the hole's end and home
// again, playing the local seat's turns with the realtime run's scripted shots. Every stage
// is logged once ("tour run: ..."); a stage not reached within its time ends the run with
// "tour run: stopped at STAGE: ..." naming what is missing. The last line is either that
// or "tour run: home again after the match".
// "debug.tour_run = 2" is the second player: it stands at the tours screen 5 s longer, so
// that its search finds the room the first one made rather than making its own.
void TourRun_Step();
bool TourRun_On();
// Forgets the run's progress (a restart, tests).
void TourRun_Reset();

namespace tourrun {
constexpr int32_t kHome = 1118, kEvents = 1124, kTours = 1231, kTourStarter = 1235, kRoom = 1257, kMatch = 2137;
constexpr int32_t kTour = 1;
}  // namespace tourrun
