#pragma once
#include <cstdint>

// Local reminders. Each is known to the platform by its text alone: a cancel removes every
// scheduled notification of that text.
//
// The reminders of a tournament channel: kinds 41-46 of the player's entry, timed from the
// entry's current stage, and 47, the start of the channel's running tournament.
constexpr int32_t kScheduleTournamentNotificationId = 795;
constexpr int32_t kFirstTournamentReminder = 41, kLastTournamentReminder = 46;
constexpr int32_t kTournamentStartReminder = 47;

// Schedules (cancel 0) or cancels (cancel 1) reminder kind of the channel. Nothing without
// an entry (41-46), for a kind without a text at the entry's stage, below division order 2
// (47), or for a time passed.
void ScheduleTournamentNotification(int32_t kind, int32_t cancel, int32_t channel);

// The end both notification routines share: with cancel a delay below 1 becomes 10 (the
// platform cancels by text, whatever the delay); then a text that is not empty goes to the
// platform when the delay is at least 1 s and, scheduling, at most 2^31 s.
void HandLocalNotification(const char* text, int64_t delay, int32_t cancel);
// The text as a format of one text argument (the checked formatter: a text whose
// conversions do not match is taken as it stands) into out.
void FormatNotificationText(char (&out)[512], const char* format, const char* name);

struct HandlerDecl;
const HandlerDecl* TournamentReminders_Decls(int32_t* count);
