#include "game/data/schedule.h"

#include "engine/handler.h"

// Least form until the schedule's side texts land: the handler's bracket only.
void ParseTournamentSchedule() { HandlerScope scope(597); }
