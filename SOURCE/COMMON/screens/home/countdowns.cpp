// Tournament countdowns (1610): each channel's stage and round kept in step with the
// server clock; a round or stage ending for an entered channel fetches fresh standings and
// user data, then leads to the round standings. The banner panel (1578) runs them.
#include "screens/home/home.h"

#include "engine/random.h"
#include "engine/str.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "screens/tournament/result.h"
#include "screens/tournament/schedule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kRoundResult = 1620, kRoundStandings = 1622;
constexpr int32_t kResultPopupState = 1809, kEventsScreen = 1124;
constexpr int32_t kRefreshStagger = 10, kRefreshDelayMax = 150;

// A slot whose block is missing or shorter than three words reads as inactive.
int32_t Active(int32_t id) {
  const int32_t* b = tvHandler_StateAtLeast(id, 3);
  return b ? b[2] : 0;
}
// The size asked for includes the requested-panel word, so a caller may index that word once it
// has tested for null.
int32_t* Host(int32_t id) { return tvHandler_StateAtLeast(id, kHostRequestedPanel + 1); }

bool Entered(const TournamentTypeSlot* slot) { return slot && slot->state == 1 && slot->entryIndex >= 0; }

// The refresh's User/GetUserData answers {"UserData":…}: the compact-shots poller reads it.
bool UserDataPending() {
  const CompactShots* c = CompactShotsState();
  return c && c->callId != 0;
}

// An entered channel gives the tournament of the user's own entry, provided the index lies inside
// the user's list. Otherwise it is the first one the channel offers, or 0 when it offers none.
int32_t ShownTournament(const TournamentChannelRecord& channel, const TournamentTypeSlot* slot) {
  if (Entered(slot) && slot->entryIndex < tvUser.tournamentCount && tvUser.tournaments)
    return tvUser.tournaments[slot->entryIndex].tournamentId;
  return channel.slotCount > 0 ? channel.tournaments[0] : 0;
}

// Marks the channel as waiting and sends both requests. UpdateTournamentCountdowns ends the wait
// once the user data call is no longer pending.
void StartRefresh(TournamentCountdownState& s, int32_t channel, int32_t channels) {
  TournamentStatusRecord& r = s.channels[channel];
  r.waiting = 1;
  RequestTournamentLeaderboard(0, channel, 0);  // the channel is the board's kind
  SendCompactShotsRequest();
  // The board is stale from now on: the standings ask for it again.
  auto* boards = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  if (boards && channel < kTournamentLeaderboardKinds) boards->refreshCountdown[channel] = 0.0f;
  // The next channel's request waits so that two never go out in one update.
  for (int32_t other = 0; other < channels; ++other)
    if (other != channel && s.channels[other].refreshDelay > 0) s.channels[other].refreshDelay += kRefreshStagger;
}

void ShowRoundResult(int32_t channel) {
  // A pop-up still requested is dropped, so that it does not compete with the standings.
  if (int32_t* popups = Host(kPopupContainerStateId)) popups[kHostRequestedPanel] = 0;
  if (int32_t* banner = tvHandler_StateAtLeast(kTournamentBannerId, kContextRound + 1))
    banner[kContextSelectedChannel] = channel;
  // The result screen gets its way back now, while it can still be told whether home is the active
  // screen.
  if (int32_t* result = tvHandler_StateAtLeast(kRoundResult, kResultReturnScreen + 1))
    result[kResultReturnScreen] = Active(kHomeScreenId) ? kHomeScreenId : kEventsScreen;
  int32_t* screens = Host(kScreenHostId);
  if (!screens) return;
  // Without an active banner the standings are requested directly. With one, the interlude is
  // requested and its word 11 names the standings as the screen to follow.
  if (Active(kTournamentBannerId) == 0) {
    screens[kHostRequestedPanel] = kRoundStandings;
    return;
  }
  if (int32_t* interlude = tvHandler_StateAtLeast(kInterludeId, 12)) interlude[11] = kRoundStandings;
  screens[kHostRequestedPanel] = kInterludeId;
}

}  // namespace

// Offsets are seconds from the tournament type's start. With stage ends at 100 and 250, an offset
// of 120 passes the first end only, so the stage is 1, and the round is counted from that stage's
// own start. An offset equal to an end already belongs to the next stage.
void TournamentStageAndRound(int32_t channelIndex, int32_t offset, int32_t* stage, int32_t* round) {
  *stage = 0;
  *round = 0;
  if (channelIndex < 0 || channelIndex >= static_cast<int32_t>(tvTours.channels.size())) return;
  const TournamentChannelRecord& channel = tvTours.channels[static_cast<size_t>(channelIndex)];
  const int32_t stages = std::clamp(channel.stageCount, 0, kChannelStages);
  while (*stage < stages && channel.stages[*stage][2] <= offset) ++*stage;
  // Past the last end the stage equals the stage count and the round stays 0, so a caller must not
  // use the stage as an index without a check.
  if (*stage >= stages) return;
  const TournamentStageRow* row = tvTours.stages.Get(channel.stages[*stage][0]);
  if (!row) return;
  *round = std::max(0, tvTour_RoundAt(static_cast<int64_t>(offset) - channel.stages[*stage][1], row->roundDuration));
}

// For each channel a newly seen stage or round queues a delayed refresh, the refresh waits for the
// user data, and its end raises showResult, which opens the standings. The steps are held in the
// channel's record, so a pass that can't go on simply tries again in the next update.
void UpdateTournamentCountdowns() {
  HandlerScope scope(kTournamentCountdownsId);
  TournamentCountdownState* s = TournamentCountdownRecord();
  if (!s) return;
  const int32_t channels = std::min(static_cast<int32_t>(tvTours.channels.size()), kCountdownChannels);
  const int32_t now = GetServerTime();
  // Stage and round are worked out once per server second, while refreshDelay counts updates.
  const bool newSecond = now != s->lastSecond;
  s->lastSecond = now;
  for (int32_t c = 0; c < channels; ++c) {
    const TournamentChannelRecord& channel = tvTours.channels[static_cast<size_t>(c)];
    TournamentStatusRecord& r = s->channels[c];
    const TournamentTypeSlot* slot = tvTour_EntrySlot(c);
    const bool entered = Entered(slot);
    if (entered && r.waiting) {
      // Only the pending call is tested, so the wait ends whether or not the reply brought new
      // data.
      if (UserDataPending()) {
        PollCompactShotsReply();
      } else {
        r.received = 1;
        r.waiting = 0;
        r.showResult = 1;
      }
    }
    const int32_t* screens = Host(kScreenHostId);
    const bool screenRequested = screens && screens[kHostRequestedPanel] > 0;
    // The countdown stands still while user data is pending, the round result is active or a
    // screen is requested. The delay resumes from where it stopped.
    if (r.refreshDelay > 0 && !UserDataPending() && Active(kRoundResult) == 0 && !screenRequested) {
      if (--r.refreshDelay == 0) StartRefresh(*s, c, channels);
    }
    if (newSecond && channel.slotCount > 0 && r.refreshDelay == 0) {
      r.tournamentId = ShownTournament(channel, slot);
      const TournamentRow* t = tvTours.tournaments.Get(r.tournamentId);
      const TournamentTypeRow* type = t ? tvTours.types.Get(t->tournamentType) : nullptr;
      const int32_t start = type ? type->startTime : 0;
      const int64_t offset = static_cast<int64_t>(now) - start;
      // The difference is taken in 64 bits and clamped, so an odd start time cannot wrap into a
      // false stage.
      TournamentStageAndRound(c, static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX)),
                              &r.stageComputed, &r.roundComputed);
      // A new stage restarts its rounds at 0, which is why the stage is compared too: going from
      // stage 0 round 3 to stage 1 round 0 is seen by the stage alone.
      if (r.stageComputed > r.stageShown || r.roundComputed > r.roundShown) {
        if (r.roundShown >= 0 && entered && !r.waiting && !r.showResult) {
          // The added 1 keeps a draw of 0 from looking like no refresh queued.
          r.refreshDelay = 1 + tvRand2_Range(kRefreshDelayMax);
          r.received = 0;
        }
        // Both values are stored even when no refresh was queued, so the same change is not acted
        // on again in the next second.
        r.stageShown = r.stageComputed;
        r.roundShown = r.roundComputed;
      }
    }
    // The flag stays set while the result pop-up is active, so the standings are put off and not
    // lost.
    if (r.showResult && Active(kResultPopupState) == 0) {
      r.showResult = 0;
      ShowRoundResult(c);
    }
    UpdateTournamentScheduleRecord(r.tournamentId, c);
  }
}

// ---- Tournament banner panel (1578) ----

constexpr int32_t kBannerIcon = 18869, kBannerImage = 18871;
constexpr int32_t kLayoutIconKind = 9, kLayoutBannerKind = 10;


// The tour's icon and the tournament type's banner, placed for that type.
void ShowBannerLook(int32_t tournamentId) {
  const TournamentRow* t = tvTours.tournaments.Get(tournamentId);
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  const TournamentTypeRow* type = t ? tvTours.types.Get(t->tournamentType) : nullptr;
  const char* icon = tour ? tvStr_Text(&tour->icon) : "";
  // A name of three characters or fewer counts as no icon, and a texture that can't be set hides
  // the object too.
  const bool iconShown = std::strlen(icon) > 3 && SetObjectTextureByName(kBannerIcon, icon, nullptr, 1, 1.0f) != 0;
  tvObj_Show(kBannerIcon, iconShown ? 1.0f : 0.0f);
  if (type) SetObjectTextureByName(kBannerImage, tvStr_Text(&type->bannerPath), nullptr, 1, 1.0f);
  if (!t) return;
  tvLayoutMod_PlaceParentByTournament(kBannerIcon, t->tournamentType, kLayoutIconKind);
  tvLayoutMod_PlaceParentByTournament(kBannerImage, t->tournamentType, kLayoutBannerKind);
}

void HomeTournamentBanner(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kContextRound + 1);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(16587, 1.0f);
    const int32_t c = w[kContextSelectedChannel];
    const TournamentChannelRecord* channel = tvTour_Channel(c);
    const TournamentTypeSlot* slot = tvTour_EntrySlot(c);
    if (Entered(slot)) {
      w[kContextRecord] = slot->entryIndex;
      w[kContextStage] = slot->stage;
      w[kContextRound] = slot->round;
    } else {
      // Record -1 marks a channel the user has not entered, so no entry index is left over from
      // the channel shown before.
      w[kContextRecord] = -1;
      w[kContextStage] = w[kContextRound] = 0;
    }
    if (channel) ShowBannerLook(ShownTournament(*channel, slot));
  }
  // The countdowns for all handled channels advance here, not just the one for the selected
  // channel.
  if (HandlerPhase == kPhaseUpdate) UpdateTournamentCountdowns();
  if (HandlerPhase == kPhaseExit) tvObj_Show(16587, 0.0f);
  tvState_RunChildren(id);
}

// Nothing is shown yet: the first round seen starts no refresh, and no user data is
// awaited, so the schedule records follow the clock from the start.
void TournamentCountdownDefaults(int32_t* block) {
  auto* s = reinterpret_cast<TournamentCountdownState*>(block);
  for (TournamentStatusRecord& r : s->channels) {
    // Computed stages and rounds are never below 0, so -1 makes the first pass store them.
    r.roundShown = r.stageShown = -1;
    r.received = 1;
  }
}
