#include "game/data/tournamentreminders.h"

#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/calc.h"
#include "gui/gametext.h"

#include <span>

namespace {

constexpr int32_t kNoText = 0;
// Texts by kind (41-46) and stage index 0..2.
constexpr int32_t kReminderTexts[6][3] = {
    {kNoText, 1067, 1073}, {kNoText, kNoText, 1074}, {1062, 1068, 1075},
    {1063, 1069, 1076},    {1064, 1070, 1930},       {1065, 1071, kNoText},
};
// Seconds before the stage's end, kinds 41-45.
constexpr int64_t kLeadSeconds[5] = {86400, 43200, 14400, 3600, 0};
constexpr int32_t kNamedFinalText = 1930, kFallbackTypeName = 1077;

struct ChannelEntry {
  const TournamentEntry* entry;
  int32_t type, stage;
};

// The player's current entry on the channel (the user's slot of the channel).
bool FindEntry(int32_t channel, ChannelEntry* out) {
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  const TournamentEntry* found = tvTour_Entry(channel);
  if (!found) return false;
  const TournamentEntry& entry = *found;
  const TournamentRow* row = tvTours.tournaments.Get(entry.tournamentId);
  const int32_t type = row ? row->tournamentType : -1;
  if (type < 0 || type >= tvTours.types.count) return false;
  *out = {&entry, type, slot->stage};
  return true;
}

// The tournament type's name for the final reminder; a fixed text when it has none.
const char* TypeName(int32_t type) {
  int32_t text = tvTours.types.rows[static_cast<size_t>(type)].tournamentTextId;
  return text >= 1 && text < tvLocalizedTexts.count ? tvGameText(text) : tvGameText(kFallbackTypeName);
}

}  // namespace

bool TournamentReminder(int32_t kind, int32_t cancel, int32_t channel, const char** text, float* delay) {
  static char buffer[512];
  ChannelEntry e{};
  if (kind < kFirstTournamentReminder || kind > kLastTournamentReminder || !FindEntry(channel, &e)) return false;
  int32_t id = e.stage >= 0 && e.stage <= 2 ? kReminderTexts[kind - kFirstTournamentReminder][e.stage] : kNoText;
  // Past the first stage the last reminder is always the later one's text.
  if (cancel && kind == kLastTournamentReminder && e.stage != 0) id = 1071;
  if (id == kNoText) return false;
  if (id == kNamedFinalText)
    tvStr_Format(std::span<char>(buffer), tvGameText(id), TypeName(e.type));
  else
    tvStr_Format(std::span<char>(buffer), "%s", tvGameText(id));
  *text = buffer;
  if (!buffer[0]) return false;
  if (cancel) {
    *delay = 10;
    return true;
  }
  // The channel's stage table holds each stage's end from the tournament's start.
  if (channel < 0 || channel >= static_cast<int32_t>(tvTours.channels.size())) return false;
  const TournamentChannelRecord& c = tvTours.channels[static_cast<size_t>(channel)];
  if (e.stage >= c.stageCount) return false;
  const int64_t start = e.entry->startedAt, end = start + c.stages[e.stage][2];
  int64_t target = end;
  if (kind < kLastTournamentReminder) {
    target = end - kLeadSeconds[kind - kFirstTournamentReminder];
  } else if (e.stage == 0) {
    const TournamentStageRow* stage = tvTours.stages.Get(c.stages[0][0]);
    if (!stage) return false;
    target = start + int64_t{stage->roundDuration} * stage->numberOfRounds + 1800 + tvCalc_RandomInt(300);
  }
  const int64_t seconds = target - GetServerTime();
  if (seconds < 1) return false;
  *delay = static_cast<float>(seconds);
  return true;
}

void ScheduleTournamentNotification(int32_t kind, int32_t cancel, int32_t channel) {
  // The first-stage reminder goes with the second stage's, which takes its place.
  if (cancel && kind == kLastTournamentReminder) {
    ChannelEntry e{};
    if (FindEntry(channel, &e) && e.stage == 1) Plat_ScheduleLocalNotification(tvGameText(1065), 10, 1);
  }
  const char* text = nullptr;
  float delay = 0;
  if (TournamentReminder(kind, cancel, channel, &text, &delay)) Plat_ScheduleLocalNotification(text, delay, cancel);
}
