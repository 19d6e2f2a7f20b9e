#include "game/data/tournamentreminders.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/divisions.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/calc.h"
#include "gui/gametext.h"

#include <iterator>
#include <span>

namespace {

constexpr int32_t kNoText = 0;
// Texts by kind (41-46) and entry state 0..2.
constexpr int32_t kReminderTexts[6][3] = {
    {kNoText, 1067, 1073}, {kNoText, kNoText, 1074}, {1062, 1068, 1075},
    {1063, 1069, 1076},    {1064, 1070, 1930},       {1065, 1071, kNoText},
};
// Seconds before the stage's end, kinds 41-45.
constexpr int64_t kLeadSeconds[5] = {86400, 43200, 14400, 3600, 0};
constexpr int32_t kNamedFinalText = 1930, kFinalTypeName = 1077;
constexpr int32_t kNamedStartText = 1929, kStartTypeName = 1450;
constexpr int32_t kFirstStageLast = 1065, kSecondStageLast = 1071;
constexpr int32_t kStartReminderMinDivisionOrder = 2;

const HandlerDecl kReminderDecls[] = {{kScheduleTournamentNotificationId}};

struct ChannelEntry {
  const TournamentEntry* entry;
  int32_t type, stage;
};

// The player's current entry on the channel (the user's slot of the channel, entered).
bool FindEntry(int32_t channel, ChannelEntry* out) {
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  const TournamentEntry* found = tvTour_Entry(channel);
  if (!slot || !found) return false;
  const TournamentRow* row = tvTours.tournaments.Get(found->tournamentId);
  const int32_t type = row ? row->tournamentType : -1;
  if (type < 0 || type >= tvTours.types.count) return false;
  *out = {found, type, slot->stage};
  return true;
}

// The type's name text, else the fixed one.
const char* TypeName(int32_t type, int32_t fallback) {
  const TournamentTypeRow* row = type >= 0 && type < tvTours.types.count ? tvTours.types.Get(type) : nullptr;
  const int32_t text = row ? row->tournamentTextId : 0;
  return text >= 1 && text < tvLocalizedTexts.count ? tvGameText(text) : tvGameText(fallback);
}

// Kinds 41-46: the text and, scheduling, the target.
bool EntryReminder(int32_t kind, int32_t cancel, int32_t channel, char (&text)[512], int64_t* target) {
  ChannelEntry e{};
  if (!FindEntry(channel, &e)) return false;
  int32_t id = e.stage >= 0 && e.stage <= 2 ? kReminderTexts[kind - kFirstTournamentReminder][e.stage] : kNoText;
  // Past the first stage the last reminder is always the later one's text.
  if (cancel && kind == kLastTournamentReminder && e.stage != 0) id = kSecondStageLast;
  if (id == kNoText) return false;
  if (id == kNamedFinalText)
    FormatNotificationText(text, tvGameText(id), TypeName(e.type, kFinalTypeName));
  else
    tvStr_SafeCopy(std::span<char>(text), tvGameText(id));
  if (cancel) return true;
  // The channel's stage table holds each stage's end from the tournament's start.
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  if (!c || e.stage < 0 || e.stage >= c->stageCount) return false;
  const int64_t start = e.entry->startedAt, end = start + c->stages[e.stage][2];
  *target = end;
  if (kind < kLastTournamentReminder) {
    *target = end - kLeadSeconds[kind - kFirstTournamentReminder];
  } else if (e.stage == 0) {
    const TournamentStageRow* stage = tvTours.stages.Get(c->stages[0][0]);
    if (!stage) return false;
    *target = start + int64_t{stage->roundDuration} * stage->numberOfRounds + 1800 + tvCalc_RandomInt(300);
  }
  return true;
}

// Kind 47: the running tournament's start, for players from the second division up.
bool StartReminder(int32_t cancel, int32_t channel, char (&text)[512], int64_t* target) {
  const DivisionRow* division = tvDivision_Current();
  if (!division || division->divisionOrder < kStartReminderMinDivisionOrder) return false;
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  if (!r) return false;
  const TournamentRow* row = tvTours.tournaments.Get(r->tournamentId);
  FormatNotificationText(text, tvGameText(kNamedStartText), TypeName(row ? row->tournamentType : -1, kStartTypeName));
  if (cancel) return true;
  *target = r->start;
  if (*target > GetServerTime()) *target += tvCalc_RandomInt(300);
  return true;
}

}  // namespace

void FormatNotificationText(char (&out)[512], const char* format, const char* name) {
  tvStr_Format(std::span<char>(out), format ? format : "", name ? name : "");
}

void HandLocalNotification(const char* text, int64_t delay, int32_t cancel) {
  constexpr int64_t kLongestDelay = int64_t{1} << 31;
  if (cancel && delay < 1) delay = 10;
  if (!text || !text[0] || delay < 1 || (!cancel && delay > kLongestDelay)) return;
  Plat_ScheduleLocalNotification(text, static_cast<float>(delay), cancel);
}

void ScheduleTournamentNotification(int32_t kind, int32_t cancel, int32_t channel) {
  HandlerScope scope(kScheduleTournamentNotificationId);
  static char text[512];
  text[0] = 0;
  int64_t target = 0;
  bool built = false;
  if (kind >= kFirstTournamentReminder && kind <= kLastTournamentReminder) {
    // The first-stage reminder goes with the second stage's, which takes its place.
    ChannelEntry e{};
    // Not an empty text: it would match blank ones; cut to the buffer as every reminder is.
    if (cancel && kind == kLastTournamentReminder && FindEntry(channel, &e) && e.stage == 1) {
      tvStr_SafeCopy(std::span<char>(text), tvGameText(kFirstStageLast));
      HandLocalNotification(text, 10, 1);
      text[0] = 0;
    }
    built = EntryReminder(kind, cancel, channel, text, &target);
  } else if (kind == kTournamentStartReminder) {
    built = StartReminder(cancel, channel, text, &target);
  }
  if (!built) return;
  HandLocalNotification(text, cancel ? 10 : target - GetServerTime(), cancel);
}

const HandlerDecl* TournamentReminders_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kReminderDecls));
  return kReminderDecls;
}
