#pragma once

// Applies the schedule texts of the global values to the tournament, bundle and tour
// tables (after every load of the global values and at login).
void ParseTournamentSchedule();
