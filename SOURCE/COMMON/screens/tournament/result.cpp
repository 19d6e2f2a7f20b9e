// A decided tournament round walked through: the result check (1620), the round standings
// (1622), the outcome and prize (1626), the stage advance (1628) and their group (1632).
#include "screens/tournament/result.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/payments.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"
#include "render/profilepic.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/tournament.h"
#include "screens/tournament/tourshow.h"
#include "screens/tournament/views.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>
#include <string>


// Walks the user through a decided tournament round on one channel and, on request, on to the next
// entered channel. Entering 1620 picks the round to show and writes it into the kRoundResult
// words, which the standings, prize and stage-advance screens read back through Context. Continue
// leads from the standings to the prize screen, and from there to the chest through the interlude
// or to the stage advance. The return screen is rewritten along the way: a bundle offer routes it
// through the interlude, and a stage advance in mid-prize parks it in the prize screen's own word.
static_assert(kCountdownChannels <= kMaxTourResultChannels, "every counted-down channel keeps its last result");

namespace {
namespace roundresult {

using stateblock::Clicked;
using stateblock::F;
using stateblock::RequestScreen;
using stateblock::SetF;
using stateblock::SetWord;
using stateblock::Text;
using stateblock::Window;
using stateblock::Word;

constexpr int32_t kHomeScreen = 1118, kInterlude = 1337, kInterludePopup = 10, kInterludeScreen = 11, kInterludeFollowUp = 12;
constexpr int32_t kChestPopup = 1810, kChestRecordWord = 31, kChestBoxState = 1809, kChestBoxWord = 10;
constexpr int32_t kRewardFlow = 1540, kRewardFlowWord = 3;
constexpr int32_t kBundlePopup = 1865;
constexpr int32_t kFaqId = 57;
constexpr int32_t kContinue = 18890, kFrame = 18401, kStageName = 18680, kBadge = 18678, kBadgeShadow = 18650;

// Capped at kMaxTournamentChannels, so a longer channel table cannot lead loops or the end-of-walk
// test past the supported channels.
int32_t ChannelCount() { return static_cast<int32_t>(std::min<size_t>(tvTours.channels.size(), kMaxTournamentChannels)); }

// The cached board of a channel; null for a channel the cache does not keep.
TournamentLeaderboardPollState* Boards(int32_t channel) {
  // The range test also covers negative channels, so callers may index the poll state's
  // per-channel arrays as soon as the pointer is not null.
  auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  return s && channel >= 0 && channel < kTournamentLeaderboardKinds ? s : nullptr;
}
// Zeroes the channel's refresh countdown; a channel without a cached board is left alone.
void ExpireBoard(int32_t channel) {
  if (TournamentLeaderboardPollState* s = Boards(channel)) s->refreshCountdown[channel] = 0.0f;
}
// Points into the saved client data, so a write through it persists at the next SaveClientData.
// DecideResult reads a null here as 0 and then stores nothing.
int32_t* LastShown(int32_t channel) {
  return channel >= 0 && channel < kMaxTourResultChannels ? &tvClientData.tourResultShown[channel] : nullptr;
}

bool ValidStage(int32_t stage) { return stage >= 0 && stage < kTournamentStages; }
bool ValidRound(int32_t round) { return round >= 0 && round < kTournamentRounds; }
// Clamped to kChannelStages because the count is compared with stage indices and sets the last row
// the marker may reach; an unknown channel has 0 stages.
int32_t ChannelStages(int32_t channel) {
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  return c ? std::clamp(c->stageCount, 0, kChannelStages) : 0;
}
// The user's stage index on the channel; 0 without a slot.
int32_t UserStage(int32_t channel) {
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  return slot && ValidStage(slot->stage) ? slot->stage : 0;
}

// The next channel after `after` whose slot holds an entry; -1 none.
int32_t NextEnteredChannel(int32_t after) {
  // Counted in 64 bits so that `after` + 1 cannot overflow, and raised to 0 so that a negative
  // selection starts at the first channel.
  for (int64_t c = std::max<int64_t>(int64_t{after} + 1, 0); c < ChannelCount(); ++c)
    if (tvTour_Entry(static_cast<int32_t>(c))) return static_cast<int32_t>(c);
  return -1;
}

// Selects the next entered channel and shows its standings through the interlude; false
// when none is left.
bool VisitNextChannel() {
  // The selection is written before the switch is requested, since the screens read the channel
  // from it. Clearing the interlude's popup also lets OfferBundle make an offer for the next
  // channel: it declines while a popup is set.
  const int32_t next = NextEnteredChannel(tvTour_SelectedChannel());
  if (next < 0) return false;
  SetWord(kTournamentBannerId, kContextSelectedChannel, next);
  SetWord(kInterlude, kInterludePopup, 0);
  SetWord(kInterlude, kInterludeScreen, kRoundStandings);
  RequestScreen(kInterlude);
  return true;
}

// ---- TournamentRoundResult (1620) ----
// A round's number from its id (1 the first); ids come from replies.
int32_t RoundNumber(const TournamentRound& r) { return r.roundId > INT32_MIN ? r.roundId - 1 : INT32_MIN; }

// Fills the context from the channel's entry; true when a board was asked for a result
// not shown yet.
bool DecideResult(int32_t* w, int32_t channel) {
  // Prefers the current round if it is decided (state 1 passed, -1 failed), otherwise takes the
  // previous round. A round's startedAt is its identity: equal to the stored value, it counts as
  // shown. On false the context may already be partly overwritten, so callers must not read a
  // result from it.
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  const TournamentEntry* entry = tvTour_Entry(channel);
  if (!slot || !entry) return false;
  const TournamentRow* t = tvTours.tournaments.Get(entry->tournamentId);
  w[kResultTournament] = entry->tournamentId;
  w[kResultTour] = t ? t->tour : -1;
  // Both indices are checked before they reach the arrays; an invalid one gives state 0, which
  // sends the choice to the previous round.
  const bool current = ValidStage(slot->stage) && ValidRound(slot->round);
  w[kResultStageId] = ValidStage(slot->stage) ? entry->stages[slot->stage].stageId : 0;
  w[kResultRoundState] = current ? entry->stages[slot->stage].rounds[slot->round].roundState : 0;
  int32_t* shown = LastShown(channel);
  const int32_t last = shown ? *shown : 0;
  int32_t which = -1;
  if (w[kResultRoundState] == 1 || w[kResultRoundState] == -1) {
    const TournamentRound& r = entry->stages[slot->stage].rounds[slot->round];
    w[kResultStageIndex] = slot->stage;
    w[kResultRound] = RoundNumber(r);
    w[kResultStartedAt] = r.startedAt;
    // An uncollected box brings the current round back even if it was shown. With startedAt and
    // last both 500, box 7 not collected gives 0 and the result is shown again; once collectedAt
    // is set, which stays -1.
    if ((entry->boxId > 0 && entry->collectedAt == 0) || r.startedAt != last) which = 0;
  } else {
    // Without a valid previous round there is nothing to show, as on a channel's first round.
    if (!ValidStage(slot->previousStage) || !ValidRound(slot->previousRound)) return false;
    const TournamentStage& s = entry->stages[slot->previousStage];
    const TournamentRound& r = s.rounds[slot->previousRound];
    w[kResultStageIndex] = slot->previousStage;
    w[kResultRound] = RoundNumber(r);
    w[kResultRoundState] = r.roundState;
    w[kResultStartedAt] = r.startedAt;
    w[kResultStageId] = s.stageId;
    // An uncollected box does not count here: the previous round is shown on a new startedAt
    // alone.
    if (r.startedAt != last) which = 1;
  }
  if (which < 0) return false;
  RequestTournamentLeaderboard(which, channel, 0);
  // Recorded as soon as the board is asked for, and saved at once, so a second entry finds the
  // same startedAt and passes over the result unless the current round's box is still open.
  if (shown) *shown = w[kResultStartedAt];
  SaveClientData();
  Text(18897, 910);
  tvObj_Show(18889, 1.0f);
  ExpireBoard(channel);
  return true;
}

// An opener that left no return screen gets the home screen. With nothing to show, a channel walk
// moves to the next entered channel; when none is left the walk flag is cleared and the return
// screen is requested.
void ResultEnter(int32_t* w) {
  if (w[kResultReturnScreen] <= 0) w[kResultReturnScreen] = kHomeScreen;
  if (DecideResult(w, tvTour_SelectedChannel())) return;
  if (w[kResultNextChannel] != 0) {
    if (VisitNextChannel()) return;
    w[kResultNextChannel] = 0;
  }
  tvState_RequestSwitch(0, w[kResultReturnScreen]);
}

// Outside a channel walk the return screen is forgotten, so the next opener starts from the home
// default. During a walk it is kept. CollectOrAdvance may step the selection past the end: with 3
// channels, collecting on channel 2 selects 3, and this resets the selection to 0 and ends the
// walk.
void ResultExit(int32_t* w) {
  if (w[kResultNextChannel] == 0) w[kResultReturnScreen] = 0;
  else if (tvTour_SelectedChannel() >= ChannelCount()) {
    w[kResultNextChannel] = 0;
    SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
  }
  tvObj_Show(18889, 0.0f);
}

// The context is filled on entry alone; children run in the phases after create, and on entry they
// run after the context is written.
void RunRoundResult(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) ResultEnter(w);
  else if (HandlerPhase == kPhaseExit) ResultExit(w);
  tvState_RunChildren(id);
}

// ---- TournamentRoundStandings (1622) ----
int32_t Context(int32_t word) { return Word(kRoundResult, word); }
// The result's stage index, within the entry's stages.
int32_t ResultStage() { return std::clamp(Context(kResultStageIndex), 0, kTournamentStages - 1); }

void StageLooks(int32_t stageIndex) {
  ShowStageBadgeLook(kBadge, stageIndex);
  ShowStageBadgeShadowLook(kBadgeShadow, stageIndex);
}
// A stage id missing from the table leaves the previous text standing.
void StageName(int32_t stageId) {
  if (const TournamentStageRow* s = tvTours.stages.Get(stageId)) Text(kStageName, s->textId);
}

void RoundStandingsEnter() {
  // Zero marks the coming prize screen as a first visit, so a value left by an interrupted advance
  // cannot make it show the after-advance version.
  SetWord(kPrizeScreen, kPrizeAsideWord, 0);
  for (int32_t o : {kFrame, 18416, 18648}) tvObj_Show(o, 1.0f);
  const TourRow* tour = tvTours.tours.Get(Context(kResultTour));
  ShowTourImage(18653, tour ? tvStr_Text(&tour->icon) : "");
  StageName(Context(kResultStageId));
  const int32_t stage = ResultStage();
  StageLooks(stage);
  Text(18676, 1160);
  Text(18418, 172);
  Text(18419, 898);
  Text(18420, 1124);
  Text(18421, 1123);
  // The round markers show on the first stage only; the label makes room for them.
  if (stage == 0) ShowRoundMarkers(18656, 0, Context(kResultRound));
  tvObj_Show(18656, stage == 0 ? 1.0f : 0.0f);
  tvPlace_StoreField(18676, kTextOffsetYField, stage == 0 ? 60.0f : 0.0f);
}

void RunRoundStandings(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    RoundStandingsEnter();
  } else if (HandlerPhase == kPhaseUpdate) {
    // The FAQ is tested first, so a pass with both presses opens it and leaves Continue
    // unanswered.
    if (TournamentFaqWanted(18589)) OpenSupportFaq(kFaqId, "tournaments", 0);
    else if (Clicked(kContinue)) RequestScreen(kPrizeScreen);
  } else if (HandlerPhase == kPhaseExit) {
    for (int32_t o : {kFrame, 18416, 18648}) tvObj_Show(o, 0.0f);
  }
  // The list runs in every phase after create, exit included, and always after this screen has
  // done its own part of the phase.
  RunTournamentList(kRoundStandingsList);
  tvState_RunChildren(id);
}

// ---- TournamentPrizeScreen (1626) ----
constexpr int32_t kStandingText = 18413, kOutcomeTitle = 18414, kOutcomeText = 18415;

// Shows one of two sibling groups, failed or passed; a state that is neither leaves both as they
// were, unless the user fell behind. firstVisit is false when the screen is entered again after
// the stage advance.
void ShowOutcome(int32_t channel, bool firstVisit) {
  const int32_t stage = ResultStage(), state = Context(kResultRoundState);
  const TournamentScheduleRecord* sched = tvTour_ScheduleRecord(channel);
  const int32_t schedStage = sched ? sched->stageIndex : 0;
  // A user more than one stage behind the schedule counts as out even without a -1. At user stage
  // 0, schedule stage 1 is still fine (1 < 1 fails), while schedule stage 2 shows the failed texts
  // (1 < 2).
  if (state == -1 || UserStage(channel) + 1 < schedStage) {
    tvObj_ShowOnlyAmongSiblings(18410, 1);
    Text(kOutcomeTitle, 1168);
    Text(kOutcomeText, stage == 0 && schedStage == 0 ? 1221 : 1222);
    return;
  }
  if (state != 1) return;
  tvObj_ShowOnlyAmongSiblings(18411, 1);
  std::string title = std::string(tvGameText(1217)) + "\n[z0.50]";
  // With 3 stages, passing stage 1 still leads on (2 < 3); passing stage 2 takes the other branch,
  // the last stage won.
  if (stage + 1 < ChannelStages(channel)) {
    title += tvGameText(1219);
    Text(kOutcomeText, stage == 0 ? 1220 : 1223);
    // Sent once per result: the screen is entered again after the stage advance.
    if (firstVisit && stage == 0) {
      Plat_TrackFacebookEvent(nullptr, "TournamentQualified");
      TrackAttributionToken("attribution.tournament_qualified_token", "attribution.tournament_qualified_token_2");
    } else if (firstVisit) {
      Plat_TrackFacebookEvent(nullptr, "TournamentFinal");
      TrackAttributionToken("attribution.tournament_final_token", "attribution.tournament_final_token_2");
    }
  } else {
    title += tvGameText(1262);
    Text(kOutcomeText, 1224);
  }
  tvObj_SetText(kOutcomeTitle, title.c_str(), 0);
}

// The last bundle offer row for the result's tour, stage and outcome whose round is 0
// (any) or the schedule's round; 0 none (row 0 is never an offer).
int32_t MatchingBundle(int32_t channel) {
  // Without a schedule the round is -1, so rows tied to a real round don't match and rows for any
  // round still do. A state other than 1 searches the fail rows. The loop runs to the end, so of
  // matching rows 4 and 9 it returns 9.
  const TournamentScheduleRecord* sched = tvTour_ScheduleRecord(channel);
  const int32_t round = sched ? sched->round : -1, pass = Context(kResultRoundState) == 1 ? 1 : 0;
  int32_t found = 0;
  for (int32_t i = 0; i < tvPayments.bundles.count; ++i) {
    const BundleRow* b = tvPayments.bundles.Get(i);
    if (b && b->tourId == Context(kResultTour) && b->tournamentStageId == Context(kResultStageId) &&
        b->failOrPass == pass && (b->roundNumber == 0 || b->roundNumber == round))
      found = i;
  }
  return found;
}

// Hooks an offer into the way back: the flow returns to the interlude, which holds the offer and
// the screen it leads to. A popup already waiting there is kept, so entering the prize screen
// again does not queue the offer twice.
void OfferBundle(int32_t channel) {
  const int32_t bundle = MatchingBundle(channel);
  if (bundle <= 0 || Word(kInterlude, kInterludePopup) != 0) return;
  tvClientData.newestOfferSeen = bundle;
  AddActiveBundle(bundle, GetServerTime());
  SaveClientData();
  SetWord(kInterlude, kInterludePopup, kBundlePopup);
  // The old return screen must be copied here before the last line replaces it with the interlude,
  // or the interlude would lead to itself.
  SetWord(kInterlude, kInterludeScreen, Context(kResultReturnScreen));
  // An offer ends the channel walk; the remaining channels are not visited after it.
  SetWord(kRoundResult, kResultNextChannel, 0);
  SetWord(kRoundResult, kResultReturnScreen, kInterlude);
}

// A nonzero aside word means the stage advance has just run: the badge moves one stage up and the
// standing is printed with 100 for both numbers instead of the cached board's values. Without a
// cached board a first visit prints 0 and 0.
void PrizeEnter(int32_t* w) {
  const int32_t channel = tvTour_SelectedChannel();
  for (int32_t o : {kFrame, 18408, 18648}) tvObj_Show(o, 1.0f);
  const TournamentLeaderboardPollState* boards = Boards(channel);
  int32_t rank = boards ? boards->ownRank[channel] : 0, rows = boards ? boards->rowCount[channel] : 0;
  if (w[kPrizeAsideWord] != 0) {
    StageName(Context(kResultStageId));
    StageLooks(ResultStage() + 1);
    rank = rows = 100;
  }
  // A game text: the checked formatter shows one whose conversions don't match as it stands.
  char standing[512];
  tvStr_Format(std::span<char>(standing), tvGameText(1218), rank, rows);
  tvObj_SetText(kStandingText, standing, 0);
  ShowOutcome(channel, w[kPrizeAsideWord] == 0);
  OfferBundle(channel);
}

// False when the call could not be queued: the chest opening shows the collect reply, so
// it does not open without one.
bool SendPrizeCollection(const TournamentEntry& entry) {
  // Failing to build the call data gives -1, so both failures end in the one queue test below.
  const int32_t id = SetCallData("\"TournamentId\":%i,\"TournamentIndex\":%i", entry.tournamentId, entry.index)
                         ? SendServiceCall("User", "CollectTournamentPrize", 1, 1)
                         : -1;
  if (!tvBackend_CallQueued(id)) {
    tvLog_Printf("tournament prize: collect call not sent");
    return false;
  }
  // The chest's words are written after the call is queued, so a failed attempt leaves them
  // untouched and Continue can simply be pressed again.
  SetWord(kChestBoxState, kChestBoxWord, entry.boxId);
  SetWord(kChestPopup, kChestRecordWord, entry.tournamentId);
  SetWalletReplyCall(id);
  if (WalletReplyState* wallet = PollerState<WalletReplyState>(kWalletReplyId))
    wallet->clanPointsToShow = tvUserClan.inClan == 1 ? entry.clanPoints : 0;
  return true;
}

// A missing entry, no box or a box already collected goes straight to the stage advance. Otherwise
// the collect call is sent and the chest opens through the interlude.
void CollectOrAdvance() {
  const int32_t channel = tvTour_SelectedChannel();
  const TournamentEntry* entry = tvTour_Entry(channel);
  if (!entry || entry->boxId <= 0 || entry->collectedAt != 0) {
    RequestScreen(kStageAdvance);
    return;
  }
  // The screen stays when the call cannot go out; continue tries again.
  if (!SendPrizeCollection(*entry)) return;
  // A bundle offer of this result waits on the interlude (the flow returns through it):
  // it follows the chest, and the interlude keeps the screen the offer leads to.
  const int32_t offer = Context(kResultReturnScreen) == kInterlude ? Word(kInterlude, kInterludePopup) : 0;
  // The chest takes the popup word, so the offer must have been read before this line. With offer
  // 1865 waiting, popup becomes 1810 and the follow-up 1865; with none, the follow-up is 0.
  SetWord(kInterlude, kInterludePopup, kChestPopup);
  SetWord(kInterlude, kInterludeFollowUp, std::max(offer, 0));
  SetWord(kRewardFlow, kRewardFlowWord, -1);
  // In a channel walk the interlude leads to the standings with the selection one further. That
  // may be one past the last channel; ResultExit then ends the walk.
  if (Context(kResultNextChannel) != 0) {
    SetWord(kInterlude, kInterludeScreen, kRoundStandings);
    SetWord(kTournamentBannerId, kContextSelectedChannel, channel + 1);
  } else if (offer <= 0) {
    SetWord(kInterlude, kInterludeScreen, Context(kResultReturnScreen));
  }
  RequestScreen(kInterlude);
}

// Splits the way out in two when a stage advance is due. With return screen 1118 and no channel
// walk, the first press stores 1118 aside and sets the return to 1626, so the advance comes back
// here. The second press restores 1118, clears the aside word and goes on to the prize.
void PrizeContinue(int32_t* w) {
  if (w[kPrizeAsideWord] == 0) {
    const int32_t channel = tvTour_SelectedChannel();
    const TournamentScheduleRecord* sched = tvTour_ScheduleRecord(channel);
    // Due once the schedule was last refreshed after its end, stands at another stage than the
    // user's, and the round was passed.
    const bool advance = sched && sched->refreshedAt > sched->end && sched->stageIndex != UserStage(channel) &&
                         Context(kResultRoundState) == 1;
    if (advance) {
      w[kPrizeAsideWord] = Context(kResultReturnScreen);
      SetWord(kRoundResult, kResultReturnScreen, kPrizeScreen);
      RequestScreen(kStageAdvance);
      return;
    }
  } else {
    SetWord(kRoundResult, kResultReturnScreen, w[kPrizeAsideWord]);
    w[kPrizeAsideWord] = 0;
  }
  CollectOrAdvance();
}

void RunPrizeScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) PrizeEnter(w);
  else if (HandlerPhase == kPhaseUpdate && Clicked(kContinue)) PrizeContinue(w);
  else if (HandlerPhase == kPhaseExit)
    for (int32_t o : {kFrame, 18408, 18648}) tvObj_Show(o, 0.0f);
  tvState_RunChildren(id);
}

// ---- TournamentStageAdvance (1628) ----
enum AdvanceWord : int32_t {
  // The window fills words 14 to 22, its nine fields, so kAdvMarkerFrom can't move below 23. Each
  // scroll end takes three words, and the marker and row pairs must stay adjacent because
  // AdvanceEnter writes or reads them as base + k.
  kAdvClock = 10, kAdvTarget = 11, kAdvStart = 12, kAdvLength = 13, kAdvWindow = 14, kAdvMarkerFrom = 23,
  kAdvMarkerTo = 24, kAdvScrollFrom = 25, kAdvScrollTo = 28, kAdvStageShown = 31, kAdvFromRow = 32, kAdvToRow = 33,
  kAdvanceWords = 34,
};
// Row k's top is 32 + 542 * k, so row 2 starts at 1116. These must agree with the height the stage
// list gives its rows, or marker and scroll miss the row.
constexpr float kAdvSeconds = 1.5f, kRowPitch = 542.0f, kRowTop = 32.0f;
constexpr int32_t kAdvButton = 18682, kMarker = 18858, kStagePanel = 18684, kPanelStateWord = 3;

// The pan-zoom state lies inside the panel's block from word 3 on. The minimum length asked for
// covers the whole structure, so a shorter block gives null instead of a read past its end.
PanZoomState* StagePanel() {
  int32_t* b = tvHandler_StateAtLeast(kStagePanel, kPanelStateWord + sizeof(PanZoomState) / 4);
  return b ? reinterpret_cast<PanZoomState*>(b + kPanelStateWord) : nullptr;
}
void BlockAdvance(int32_t on) {
  if (int32_t* b = tvButton_Words(kAdvButton)) b[kBtnDisabled] = on;
}

// Prepares both ends of the animation, marker and scroll, for AdvanceUpdate to blend between.
// Reads the panel's view and content heights, so the stage list must have run first; without a
// panel both are taken as 0.
void AdvanceEnter(int32_t* w) {
  tvObj_Show(kFrame, 1.0f);
  tvObj_Show(18681, 1.0f);
  // An id under three characters counts as no linked account and shows the default picture.
  if (std::strlen(tvUser.facebookId) >= 3) ShowProfilePictureSlot(0, 18862);
  else ShowDefaultProfilePicture(18862);
  SetF(w, kAdvClock, 0.0f);
  // The movement starts at 0.5 and lasts 1.0, so it ends exactly at the target of 1.5. A smaller
  // target would stop the clock before progress reaches 1, and the button would stay blocked.
  SetF(w, kAdvTarget, kAdvSeconds);
  SetF(w, kAdvStart, 0.5f);
  SetF(w, kAdvLength, 1.0f);
  *Window(w, kAdvWindow) = TimeWindow{1, 0, 0, 0, 0, 0, 0, 0, 0};
  BlockAdvance(1);
  const int32_t channel = tvTour_SelectedChannel();
  const TournamentScheduleRecord* sched = tvTour_ScheduleRecord(channel);
  const int32_t s = UserStage(channel), state = Context(kResultRoundState);
  int32_t from = s, to = s;
  // Picks the rows the marker moves between. At stage 1, state 1 moves it from 1 to 2; an
  // undecided state means the user has already moved up, so it goes from 0 to 1; state -1 keeps it
  // on 1. A user behind the schedule also stays in place.
  if (s + 1 >= (sched ? sched->stageIndex : 0)) {
    if (state == 1) to = s + 1;
    else if (state != -1) from = std::max(s - 1, 0);
  }
  const int32_t last = std::max(ChannelStages(channel) - 1, 0);
  // Clamped to the channel's stages, so passing the last stage leaves the marker on the last row.
  w[kAdvFromRow] = std::clamp(from, 0, last);
  w[kAdvToRow] = std::clamp(to, 0, last);
  w[kAdvStageShown] = w[kAdvToRow];
  const PanZoomState* panel = StagePanel();
  const float view = panel ? panel->viewH : 0.0f, content = panel ? panel->contentH : 0.0f;
  for (int32_t k = 0; k < 2; ++k) {
    const float top = kRowTop + kRowPitch * static_cast<float>(w[kAdvFromRow + k]);
    SetF(w, kAdvMarkerFrom + k, top + 120.0f);
    // The row centred in the view, kept within the content.
    const float y = std::clamp(view / 2.0f - kRowPitch / 2.0f - top, std::min(view - content, 0.0f), 0.0f);
    const int32_t v = k ? kAdvScrollTo : kAdvScrollFrom;
    // Both ends take the panel's present first and third values, so the blend moves the middle one
    // alone.
    SetF(w, v, panel ? panel->applied[0] : 0.0f);
    SetF(w, v + 1, y);
    SetF(w, v + 2, panel ? panel->applied[2] : 0.0f);
  }
}

// Blends marker and panel by the same eased value, so they travel together, and frees the button
// at full progress. The clock is advanced after the window is read, so the first pass sees time 0.
void AdvanceUpdate(int32_t* w) {
  TimeWindow* window = Window(w, kAdvWindow);
  if (tvTween_UpdateWindow(window, F(w, kAdvClock), F(w, kAdvStart), F(w, kAdvLength))) {
    const float p = window->progress, t = tvObj_EvalAnim(43, p);
    tvObj_SetPosY(kMarker, F(w, kAdvMarkerFrom) + (F(w, kAdvMarkerTo) - F(w, kAdvMarkerFrom)) * t);
    if (PanZoomState* panel = StagePanel()) {
      float v[3];
      for (int32_t k = 0; k < 3; ++k)
        v[k] = F(w, kAdvScrollFrom + k) + (F(w, kAdvScrollTo + k) - F(w, kAdvScrollFrom + k)) * t;
      *panel = SetScrollPosition(*panel, v[0], v[1], v[2]);
    }
    const float scale = 1.0f + tvObj_EvalAnim(50, p);
    tvObj_SetScale(kMarker, scale, scale, 1.0f);
    if (p >= 1.0f) BlockAdvance(0);
  }
  // Held at the target, so a long frame cannot carry the clock past the end of the movement.
  SetF(w, kAdvClock, std::min(F(w, kAdvTarget), F(w, kAdvClock) + tvTween_ElapsedTime()));
  if (!Clicked(kContinue)) return;
  if (Context(kResultNextChannel) != 0) {
    // A channel walk takes precedence over the return screen; the flag is cleared when no entered
    // channel follows.
    if (VisitNextChannel()) return;
    SetWord(kRoundResult, kResultNextChannel, 0);
  }
  RequestScreen(Context(kResultReturnScreen));
}

void RunStageAdvance(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // The stage list sizes its panel first: the scroll ends are clamped to it.
    RunTournamentList(kStageAdvanceList);
    AdvanceEnter(w);
  } else {
    // After entry the order is reversed: the list runs once the panel has been scrolled, so it
    // works with this pass's position.
    if (HandlerPhase == kPhaseUpdate) AdvanceUpdate(w);
    else if (HandlerPhase == kPhaseExit) {
      tvObj_Show(kFrame, 0.0f);
      tvObj_Show(18681, 0.0f);
      ExpireBoard(tvTour_SelectedChannel());
    }
    RunTournamentList(kStageAdvanceList);
  }
  tvState_RunChildren(id);
}

// Has no work of its own; it keeps its child screens running.
void RunResultGroup(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

}  // namespace roundresult
}  // namespace

// Block sizes are in bytes, hence the factor 4 on word counts. The prize block must reach its
// aside word, word 10, so it asks for 11 words. A new word in any of the enums has to stay under
// the count given here.
void TournamentResult_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kRoundResult, roundresult::RunRoundResult, nullptr, kResultWords * 4});
  out.push_back({kRoundStandings, roundresult::RunRoundStandings, nullptr, 16 * 4});
  out.push_back({kPrizeScreen, roundresult::RunPrizeScreen, nullptr, (kPrizeAsideWord + 1) * 4});
  out.push_back({kStageAdvance, roundresult::RunStageAdvance, nullptr, roundresult::kAdvanceWords * 4});
  out.push_back({kResultGroup, roundresult::RunResultGroup, nullptr, 16 * 4});
}
