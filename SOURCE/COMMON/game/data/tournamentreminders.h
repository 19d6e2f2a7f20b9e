#pragma once
#include <cstdint>

// The local reminders of the player's entry on a tournament channel (kinds 41-46), timed
// from the entry's current stage; each is known to the platform by its text alone.
constexpr int32_t kScheduleTournamentNotificationId = 795;
constexpr int32_t kFirstTournamentReminder = 41, kLastTournamentReminder = 46;

// Schedules (cancel 0) or cancels (cancel 1) reminder kind of the channel's entry. Nothing
// without an entry, for a kind without a text at the entry's stage, or for a time passed.
void ScheduleTournamentNotification(int32_t kind, int32_t cancel, int32_t channel);

// The text and delay the call would hand to the platform; false when it hands nothing.
bool TournamentReminder(int32_t kind, int32_t cancel, int32_t channel, const char** text, float* delay);
