// Each channel's schedule record, its stage timer and the hole choice of the user's next
// tournament match.
#include "screens/tournament/schedule.h"

#include "engine/log.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "gui/text.h"
#include "scripts/tournament/tourrecords.h"
#include "screens/tournament/tournament.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Keeps a time record for each tournament channel, draws a stage's countdown from it, and chooses
// the hole for the user's next match. UpdateTournamentScheduleRecord derives the current round's
// times from the channel's countdown status and raises change flags that hold until its next run
// for the channel. ShowTournamentStageTimer reads those flags to decide whether to redraw, so the
// update has to come first in a pass. PickTournamentHole stands apart from the timers: it compares
// the holes of the tour with those already played in the user's round and leaves its answer in its
// own handler words.
constexpr int32_t kEntryGraceSeconds = 300;      // entry stays open after the start
constexpr int32_t kClosingSoonSeconds = 1800;
constexpr int32_t kGlowHiddenAbove = 3599;       // the glow shows in the last hour of entry
constexpr int32_t kEntryCloseGlobal = 126;
constexpr float kPulseSeconds = 8.0f;
constexpr float kDashDegrees = 11.25f, kRingInner = 0.0f, kRingOuter = 16.0f;
constexpr uint32_t kRingColour = 0xFFFFFFA0u;    // opaque, red 255, green 255, blue 160
constexpr int32_t kDurationParts = 3;
// Six courses of nine holes give at most 54 candidates, the size of both arrays in
// PickTournamentHole.
constexpr int32_t kCourseSlots = 6, kCourseHoles = 9, kMaxCandidates = kCourseSlots * kCourseHoles;

// Times are summed in 64 bits and cut to the 32-bit range here, so extreme table values stick at
// the limit instead of wrapping.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
// Whole minutes, rounded up.
int32_t CeilMinutes(int64_t seconds) {
  // The result is still in seconds, a multiple of 60: 61 gives 120 and 60 stays 60. Negative input
  // rounds toward zero, so -30 gives 0 and -90 gives -60; a result below 1 therefore means the
  // time is up.
  int64_t m = seconds / 60;
  if (seconds % 60 > 0) ++m;
  return Saturate(m * 60);
}
// How long before a round's end entry closes, in seconds; 0 when the global value is missing or
// not finite, so entry then closes with the round.
int32_t EntryCloseLead() {
  float v = 0;
  return tvGlobalValue_Find(kEntryCloseGlobal, &v) && std::isfinite(v) ? Saturate(static_cast<int64_t>(v)) : 0;
}
// Prefers the countdown's own second, the same clock Refresh is given, and falls back to the
// server time while there is no countdown record.
int32_t ServerSecond() {
  const TournamentCountdownState* s = TournamentCountdownRecord();
  return s ? s->lastSecond : GetServerTime();
}
int32_t StageCount(const TournamentChannelRecord& c) { return std::clamp(c.stageCount, 0, kChannelStages); }

// Changes cascade downwards: a new stage forces a new round, a new round forces new times and a
// new text. The steps must keep this order, since each tests the flag set by the one before.
void Refresh(TournamentScheduleRecord& r, const TournamentStatusRecord& s, const TournamentChannelRecord& c,
             int32_t tournamentId, int32_t now) {
  const int32_t stages = StageCount(c), last = std::max(stages - 1, 0);
  r.tournamentId = tournamentId;
  const TournamentRow* t = tvTours.tournaments.Get(tournamentId);
  const TournamentTypeRow* type = t ? tvTours.types.Get(t->tournamentType) : nullptr;
  r.start = type ? type->startTime : 0;
  // Stage entries hold the id, the start offset and the end offset, both counted from the type's
  // start. The tournament ends with its last stage.
  r.end = Saturate(int64_t{r.start} + (stages > 0 ? c.stages[last][2] : 0));
  r.stageIndex = std::clamp(s.stageComputed, 0, last);
  r.stageId = stages > 0 ? c.stages[r.stageIndex][0] : 0;
  r.round = s.roundComputed;
  const TournamentStageRow* row = tvTours.stages.Get(r.stageId);
  r.roundDuration = row ? row->roundDuration : 0;

  if (s.stageComputed != r.stageSeen) {
    r.stageChanged = 1;
    r.stageSeen = s.stageComputed;
  }
  // The stage flag is needed because round numbers repeat: going from round 0 of one stage to
  // round 0 of the next would otherwise pass unnoticed.
  if (r.round != r.roundSeen || r.stageChanged) {
    r.roundChanged = 1;
    r.roundSeen = r.round;
  }
  // Recomputed at most once per server second unless the round changed.
  if (now != r.refreshedAt || r.roundChanged) {
    r.refreshedAt = now;
    const int64_t stageStart = int64_t{r.start} + (stages > 0 ? c.stages[r.stageIndex][1] : 0);
    // A round of no length stays round 0: its start is the stage's.
    const int64_t duration = std::max(r.roundDuration, 0);
    // With start 1000, stage offset 0, duration 3600 and round 2, the round runs from 8200 to
    // 11800. At 11000 there are 800 seconds left, stored as 840; with a lead of 300, entry closes
    // in 500, stored as 540.
    const int64_t roundStart = stageStart + duration * r.round;
    r.roundStart = Saturate(roundStart);
    r.roundEnd = Saturate(roundStart + duration);
    int64_t left, closing;
    // Before the start, left counts down to the start itself and entry stays open for the grace
    // time beyond it.
    if (now < r.start) {
      left = int64_t{r.start} - now;
      closing = left + kEntryGraceSeconds;
    } else {
      left = roundStart + duration - now;
      closing = left - EntryCloseLead();
    }
    r.left = CeilMinutes(left);
    r.toClose = CeilMinutes(closing);
  }
  // left is in whole minutes, so the text is marked for redrawing about once a minute and not
  // every second.
  if (r.left != r.leftShown || r.roundChanged) {
    r.textChanged = 1;
    r.closingSoon = r.toClose < kClosingSoonSeconds ? 1 : 0;
    r.leftShown = r.left;
  }
}

// A null `seconds` writes the heading alone, for states with no time to count.
void StageTimerText(int32_t text, int32_t textId, const int32_t* seconds) {
  char line[512];
  const char* head = tvGameText(textId);
  std::snprintf(line, sizeof line, "%s%s", head ? head : "", seconds ? FormatDurationText(*seconds, kDurationParts) : "");
  tvObj_SetText(text, line, 1);
  tvObj_RelayoutText(text);
}

// Ring and text stay centred together: the group moves by the laid-out text's width.
void CentreTimer(int32_t group, int32_t text) {
  // Needs the text already set, because the width comes from laying it out. If that fails or the
  // result is not finite, the group keeps its old place.
  TextElement e;
  if (!tvTextSys || !tvText_ReadElement(text, &e) || !tvText_LayoutElement(tvTextSys, &e)) return;
  const float x = (e.widest - e.boxX - 16.0f) * 0.5f;
  if (std::isfinite(x)) tvPlace_SetX(group, x);
}

}  // namespace

void UpdateTournamentScheduleRecord(int32_t tournamentId, int32_t channel) {
  HandlerScope scope(kScheduleRecordsId);
  if (tournamentId == 0) return;
  TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  if (!r || !c) return;
  // Cleared before the refresh, so a flag reports a change made by this call alone. The early
  // returns above leave the old flags standing.
  r->roundChanged = r->stageChanged = r->textChanged = 0;
  const TournamentCountdownState* s = TournamentCountdownRecord();
  // While fresh user data is awaited the record keeps its times; the pulse goes on.
  if (s && channel < kCountdownChannels && s->channels[channel].received != 0)
    Refresh(*r, s->channels[channel], *c, tournamentId, s->lastSecond);
  // With no time left the pulse stops where it is.
  if (r->left == 0) return;
  float phase = std::isfinite(r->pulsePhase) ? r->pulsePhase : 0.0f;
  phase = GetTimeInCycle(phase, kPulseSeconds);
  // A text change snaps the pulse to an end of its cycle: phase 0.3 becomes 0 and 0.7 becomes 1.
  // That gives progress 0 or 2, and at both the ring's span is 0, so the text changes while the
  // ring is empty.
  if (r->textChanged) phase = std::floor(phase + 0.5f);
  r->pulsePhase = phase;
  r->pulseProgress = phase * 2.0f;
}

// Computes the round for the stage asked for, which need not be the schedule's current one, from
// the record's refresh time. `force` fills the timer when it is first shown; later calls rewrite
// text and glow when the record's text changed, while a running ring is rebuilt on every call.
void ShowTournamentStageTimer(int32_t group, int32_t stageId, int32_t force, int32_t channel) {
  HandlerScope scope(kStageTimerId);
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  const int32_t* ids = tvHandler_StateAtLeast(group, tourrecord::countdown::kWords);
  if (!r || !c || !ids) return;
  const int32_t stages = StageCount(*c);
  int32_t k = 0;
  while (k < stages && c->stages[k][0] != stageId) ++k;
  if (k == stages) {
    // Told when the timer is filled; the refreshes of every pass after stay quiet.
    if (force) tvLog_Printf("Stage timer: stage %d is not on channel %d", stageId, channel);
    return;
  }
  const bool lastStage = k == stages - 1;
  const int64_t stageStart = int64_t{r->start} + c->stages[k][1];
  const int64_t elapsed = int64_t{r->refreshedAt} - stageStart;
  const TournamentStageRow* row = tvTours.stages.Get(stageId);
  const int32_t rd = row ? std::max(row->roundDuration, 0) : 0, rounds = row ? row->numberOfRounds : 0;
  const int32_t round = tvTour_RoundAt(elapsed, rd);
  // With rounds of 3600 and 8000 elapsed, round 2 is 800 seconds in; 2800 remain, shown as 2820.
  const int64_t inRound = elapsed - int64_t{rd} * round;
  const int32_t toStart = CeilMinutes(stageStart - ServerSecond());
  const int32_t left = CeilMinutes(rd - inRound);
  const int32_t toClose = CeilMinutes(rd - inRound - EntryCloseLead());
  const bool redraw = r->textChanged || force;

  const int32_t ring = ids[tourrecord::countdown::kRing], text = ids[tourrecord::countdown::kText],
                glow = ids[tourrecord::countdown::kGlow];
  if (ring > 0) {
    const float p = r->pulseProgress;
    // A running round pulses and is drawn on each pass; before the start, after the last round or
    // with no time left, a full still ring is drawn on redraw alone.
    if (round < rounds && left > 0 && std::isfinite(p)) {
      // The first half of the pulse grows the arc from 180 degrees, the second eats it from its
      // start. Progress 0.5 gives start 180 and span 180; progress 1.5 gives start 360 and span
      // 180, so the far end stays at 540, the same angle as 180.
      const float start = p < 1.0f ? 180.0f : 180.0f + (p - 1.0f) * 360.0f;
      const float span = p < 1.0f ? p * 360.0f : (2.0f - p) * 360.0f;
      BuildDashedArcMesh(ring, start, span, kDashDegrees, 1, kRingInner, kRingOuter, kRingColour, kRingColour);
    } else if (redraw) {
      BuildDashedArcMesh(ring, 180.0f, 360.0f, kDashDegrees, 1, kRingInner, kRingOuter, kRingColour, kRingColour);
    }
  }
  if (!redraw) return;
  if (text > 0) {
    // Four cases in time order: not started counts down to the start, entry open counts to its
    // closing, entry closed counts to the round's end, and after the last round there is a text
    // without a time.
    if (round < 0) {
      StageTimerText(text, k == 0 ? 1199 : 1105, &toStart);
    } else if (round < rounds) {
      const bool finalRound = round == rounds - 1 && lastStage;
      if (toClose >= 1)
        StageTimerText(text, finalRound ? 1198 : 1106, &toClose);
      else
        StageTimerText(text, 1240, &left);
    } else {
      StageTimerText(text, lastStage ? 1113 : 1160, nullptr);
    }
    CentreTimer(group, text);
  }
  if (glow > 0) {
    tvObj_SetLayerTex2(glow, 1, 1.0f);
    tvObj_SetLayerTex2(glow, 2, 5.0f);
    // toClose is a multiple of 60, so 3600 hides the glow and 3540 shows it. It also shows once
    // entry has closed and after the last round.
    const bool hidden = round < 0 || (round < rounds && toClose > kGlowHiddenAbove);
    if (!hidden) {
      tvObj_SetLayerA(glow, 1, 2.0f);
      tvObj_SetLayerB(glow, 1, 0.5f);
      tvObj_SetLayerC(glow, 1, 0.5f);
    }
    tvObj_SetLayerTex(glow, 1, hidden ? 0.0f : 1.0f);
    tvObj_SetLayerTex(glow, 2, hidden ? 0.0f : 1.0f);
  }
}

// Writes the answer to the handler's words: kPickFound tells whether kPickHole is good, and must
// be checked first, because the failing paths leave the older hole in place.
void PickTournamentHole(int32_t channel) {
  HandlerScope scope(kPickTournamentHoleId);
  int32_t* w = tvHandler_StateAtLeast(kPickTournamentHoleId, kPickWords);
  if (!w) return;
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  w[kPickRecord] = slot ? slot->entryIndex : -1;
  if (w[kPickRecord] < 0 || w[kPickRecord] >= tvUser.tournamentCount || !tvUser.tournaments) {
    w[kPickFound] = 0;
    return;
  }
  w[kPickChannel] = channel;
  const TournamentEntry& entry = tvUser.tournaments[w[kPickRecord]];
  const TournamentRow* t = tvTours.tournaments.Get(entry.tournamentId);
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  // The candidates keep their own list: a hole on two courses is there twice.
  std::array<int32_t, kMaxCandidates> candidates{};
  int32_t n = 0;
  for (int32_t i = 0; tour && i < kCourseSlots; ++i) {
    const CourseRow* course = tvGameData.courses.Get(tour->courses[i]);
    for (int32_t h = 0; course && h < kCourseHoles; ++h)
      if (course->holes[h] != 0) candidates[static_cast<size_t>(n++)] = course->holes[h];
  }
  if (n == 0) {
    w[kPickFound] = 0;
    tvLog_Printf("Tournament hole: no hole on the tour of tournament %d", entry.tournamentId);
    return;
  }
  const int32_t stage = std::clamp(slot->stage, 0, kTournamentStages - 1);
  const TournamentRound& round = entry.stages[stage].rounds[std::clamp(slot->round, 0, kTournamentRounds - 1)];
  // The count is held to the array's size, since it bounds the loop over the played holes below.
  const int32_t played = std::clamp(round.holeCount, 0, kTournamentHoles);
  std::array<int32_t, kMaxCandidates> counts{};
  for (int32_t i = 0; i < n; ++i)
    for (int32_t h = 0; h < played; ++h)
      if (round.holes[h].holeId == candidates[static_cast<size_t>(i)]) ++counts[static_cast<size_t>(i)];
  const TournamentStageRow* stageRow =
      slot->stage >= 0 && slot->stage < StageCount(*c) ? tvTours.stages.Get(c->stages[slot->stage][0]) : nullptr;
  // The limit is the even share of games per candidate, lowered to the least count found. With 36
  // games on 18 holes the share is 2; if some hole was played once the limit is 1, and the first
  // hole played at most once is taken.
  int32_t least = stageRow ? std::max(stageRow->numberOfGames, 0) / n : 0;
  for (int32_t i = 0; i < n; ++i) least = std::min(least, counts[static_cast<size_t>(i)]);
  // The fallback when no count is within the limit. With 9 games on 18 holes the share is 0, so
  // once each hole has been played the loop finds none and the first candidate stands.
  w[kPickHole] = candidates[0];
  for (int32_t i = 0; i < n; ++i)
    if (counts[static_cast<size_t>(i)] <= least) {
      w[kPickHole] = candidates[static_cast<size_t>(i)];
      break;
    }
  w[kPickFound] = 1;
}

void TournamentSchedule_Decls(std::vector<HandlerDecl>& out) {
  // Plain functions, not run through phases: their slots hold only 1609's result words.
  out.push_back(tvHandler_Decl(kPickTournamentHoleId, nullptr, kPickWords * 4));
  // These two ids are declared without words: their functions open a HandlerScope on them but keep
  // their data in the schedule records and the timer group's block.
  out.push_back({kScheduleRecordsId});
  out.push_back({kStageTimerId});
}
