/*
 * Lets a player enter a tournament and then confirms the entry, with a friend-match offer and a
 * plain notice beside it. Handlers fill their texts in the enter phase, read clicks in the update
 * phase and hide their root in the exit phase. An entry runs from EntryConfirmClicked through
 * SendTournamentEntry, which leaves the call id in the poller's state; EntryUpdate watches that id
 * until it is 0, then asks the screen host for the confirmation screen. What must last between
 * frames sits in int32 state words, floats as bit patterns, and other states are told things by
 * writing their words.
 */
#include "screens/tournament/entry.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/str.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "net/backend/tournaments.h"
#include "screens/account/account.h"
#include "scripts/shop/shop.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "screens/tournament/tourshow.h"
#include "screens/tournament/views.h"
#include "scripts/replays_divisions_clansearch/rdcrecords.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <span>
#include <string>

using namespace stateblock;

namespace {
// Size-checked access to another state's words: the caller asks for the last word it reads plus
// one and must test the result for null.
int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

// ---- RunTournamentEntry (1890) ----
// The root, the buttons, the fee label and the timer's record are the element table's.
constexpr int32_t kEntryRoot = kTourEntryRoot, kEntryClose = kTourEntryClose, kEntryConfirm = kTourEntryEnter;
constexpr int32_t kDivisionImage = 34565, kTourName = 34566, kTourIcon = 34572, kGamesText = 34574;
constexpr int32_t kFeeText = kTourEntryLabel, kStageName = 34615;
constexpr int32_t kStageTimer = kTourEntryTimer, kRoundMarks = 34575, kBadge = 34613, kBadgeShadow = 34569;
// A fee the player cannot pay shows in 227; one he can in the label's own colours.
constexpr int32_t kPriceShort = 227, kPriceEnough = kTourEntryLabelColours;
// The channel entry flags that the entry and its reply clear; the block may not be there.
constexpr int32_t kEntryFlagsId = 17386;

// The stage timer and, when the round changed, the round marks of the channel's schedule.
void EntryStageRow(const int32_t* w, int32_t force) {
  const int32_t channel = tvTour_SelectedChannel();
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  ShowTournamentStageTimer(kStageTimer, w[kEntryStage], force, channel);
  // On enter force is 1 and the marks are drawn in any case; on updates they wait for
  // roundChanged. Without a schedule record they stay as they are.
  if (r && (force || r->roundChanged)) ShowRoundMarkers(kRoundMarks, r->stageIndex, r->round);
}

// The channel's schedule forgets the stage it last saw, so that its next refresh marks the
// stage and round changed and the timers redraw for the entry.
void ForgetSeenStage() {
  if (TournamentScheduleRecord* r = tvTour_ScheduleRecord(tvTour_SelectedChannel())) r->stageSeen = 0;
}

// The opener must have written kEntryTournament before this runs. The tour id comes out of the
// tournament row and the stage id out of the schedule record, so those two are read first. A row
// that is not found leaves its part of the pop-up unwritten while the rest still shows.
void EntryEnter(int32_t* w) {
  const TournamentRow* t = tvTours.tournaments.Get(w[kEntryTournament]);
  const TournamentScheduleRecord* record = tvTour_ScheduleRecord(tvTour_SelectedChannel());
  w[kEntryStage] = record ? record->stageId : 0;
  // A leftover 1 would send the first update straight to the poller, which would take an earlier
  // call's outcome for this entry's reply.
  w[kEntrySent] = 0;
  w[kEntryTour] = t ? t->tour : -1;
  const TourRow* tour = tvTours.tours.Get(w[kEntryTour]);
  const TournamentStageRow* stage = tvTours.stages.Get(w[kEntryStage]);
  if (t) ShowTourImage(kDivisionImage, tvStr_Text(&t->divisionDisplayPath));
  Text(34602, 1244);
  Text(34622, 1157);
  Text(34623, 1158);
  if (tour) {
    tvObj_SetText(34624, TournamentPrice(tour->entryFee, CoinIconMarkup()).c_str(), 0);
    tvObj_SetText(34625, TournamentPrice(tour->prize, CoinIconMarkup()).c_str(), 0);
    Text(kTourName, tour->textId);
    ShowTourImage(kTourIcon, tvStr_Text(&tour->icon));
  }
  if (stage) {
    Text(kStageName, stage->textId);
    // A game text: the checked formatter shows one whose conversions don't match as it stands.
    char games[256];
    tvStr_Format(std::span<char>(games), tvGameText(1097), stage->numberOfGames, tvTour_PromotionPlaces(stage));
    tvObj_SetText(kGamesText, games, 0);
  }
  if (t) {
    // A gem fee of 1 or more decides the currency: with 5 gems and 1000 coins in the row, the
    // label shows 5 and the gem icon. The colour then compares the player's balance in that same
    // currency, and a balance equal to the fee counts as enough.
    const bool gems = t->entryFeeGems >= 1;
    const int64_t fee = gems ? t->entryFeeGems : t->entryFeeCoins;
    tvObj_SetText(kFeeText, TournamentPrice(fee, gems ? GemIconMarkup() : CoinIconMarkup()).c_str(), 0);
    tvObj_CopyTextColours(kFeeText, (gems ? tvUser.gems : tvUser.coins) < fee ? kPriceShort : kPriceEnough);
  }
  ShowStageBadgeLook(kBadge, 0);
  ShowStageBadgeShadowLook(kBadgeShadow, 0);
  EntryStageRow(w, 1);
  tvObj_Show(kEntryRoot, 1.0f);
}

// The balance is checked here before anything is sent. The sent flag goes up only after a
// successful send, so a refused one leaves the buttons live for another try.
void EntryConfirmClicked(int32_t* w) {
  const TournamentRow* t = tvTours.tournaments.Get(w[kEntryTournament]);
  if (!t) {
    tvLog_Printf("tournament entry: no tournament row %d", w[kEntryTournament]);
    return;
  }
  const EntryShortfall s = TournamentEntryShortfall(tvUser.gems, tvUser.coins, t->entryFeeGems, t->entryFeeCoins);
  if (s.missing > 0) {
    // The word holds 32 bits while the shortfall is 64-bit, so 3,000,000,000 missing is passed on
    // as 2,147,483,647. Both words are written before the pop-up that reads them is requested.
    SetWord(matchoptions::kCurrency, matchoptions::kMissing, static_cast<int32_t>(std::min<int64_t>(s.missing, INT32_MAX)));
    SetWord(matchoptions::kCurrency, matchoptions::kGems, s.gems);
    RequestPopup(matchoptions::kCurrency);
    return;
  }
  if (!SendTournamentEntry(w[kEntryTournament], tvTour_SelectedChannel())) return;
  ForgetSeenStage();
  w[kEntrySent] = 1;
}

// kEntrySent splits the update in two: before sending, the clicks count; after it they are
// ignored, close included, until the reply is in.
void EntryUpdate(int32_t* w) {
  EntryStageRow(w, 0);
  if (!w[kEntrySent]) {
    if (Clicked(kEntryClose)) RequestPopup(0);
    else if (Clicked(kEntryConfirm)) EntryConfirmClicked(w);
    return;
  }
  TournamentEntryPollState* p = PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
  if (!p) return;
  // The poll may clear callId, so the id is read again right after it. If it is still set, the
  // reply is pending and the next update asks once more.
  if (p->callId != 0) PollTournamentEntryReply();
  if (p->callId != 0) return;
  // Handled once: the pop-up may stay up a frame before the request takes it down.
  w[kEntrySent] = 0;
  // A failed entry swaps to the message pop-up and leaves the entry flags and the requested screen
  // alone.
  if (p->failed) {
    RequestPopup(kMatchMessagePopupId);
    return;
  }
  // Done at the send as well, but a schedule refresh while the reply was pending may have recorded
  // the stage as seen again.
  ForgetSeenStage();
  SetWord(kEntryFlagsId, 2, 0);
  SetWord(kEntryFlagsId, 3, 0);
  SetWord(kScreenHostId, kHostRequestedPanel, kEntryConfirmScreen);
  RequestPopup(0);
}

// Children run in every phase except create. On exit the root is already hidden when they run.
void RunTournamentEntry(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) EntryEnter(w);
  else if (HandlerPhase == kPhaseUpdate) EntryUpdate(w);
  else if (HandlerPhase == kPhaseExit) tvObj_Show(kEntryRoot, 0.0f);
  tvState_RunChildren(id);
}

// ---- RunTourFriendMatchOffer (1888) ----
// The friend match waiting on a tour (2363) and the decline word of 2362.
constexpr int32_t kFriendMatchId = 2363, kFriendIndex = 12, kFriendNumber = 13, kFriendTour = 14, kFriendText = 18;
constexpr int32_t kFriendAnswerId = 2362, kFriendDeclined = 30;

// Word kFriendDeclined carries the answer to 2362: 0 on enter, 1 after a decline, 0 again after an
// accept. A decline also lowers the pop-up's transition count, while an accept hands the waiting
// match's words to StartFriendMatchOnTour.
void RunTourFriendMatchOffer(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    SetWord(kFriendAnswerId, kFriendDeclined, 0);
    Text(34531, 707);
    Text(34549, 265);
    tvObj_Show(34525, 1.0f);
  } else if (HandlerPhase == kPhaseUpdate) {
    const int32_t* f = Block(kFriendMatchId, kFriendText + 1);
    // Tested before the clicks, so a tap in the same frame cannot start a match with index -1. The
    // offer then closes and the decline word keeps its value.
    if (!f || f[kFriendIndex] == -1) {
      LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    } else if (Clicked(34533)) {
      LowerScreenTransitionCounts(kPopupContainerStateId, 1);
      SetWord(kFriendAnswerId, kFriendDeclined, 1);
    } else if (Clicked(34542)) {
      StartFriendMatchOnTour(f[kFriendIndex], f[kFriendNumber], f[kFriendTour], f[kFriendText]);
      SetWord(kFriendAnswerId, kFriendDeclined, 0);
    }
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(34525, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- RunTournamentNotice (1892) ----
void RunTournamentNotice(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // Two game texts share one label, with a blank line between them.
    const std::string text = std::string(tvGameText(1160)) + "\n\n" + tvGameText(1240);
    tvObj_SetText(35299, text.c_str(), 0);
    Text(35308, 265);
    tvObj_Show(35294, 1.0f);
  } else if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(35301)) LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(35294, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- The entry confirmation screen (1339) ----
constexpr int32_t kConfirmInput = rdcrecord::kEntryRoot, kConfirmIcon = rdcrecord::kEntryPicture,
                  kConfirmBanner = 22645, kConfirmName = 22654, kConfirmDivision = 22653,
                  kConfirmButton = rdcrecord::kEntryContinue;
// The top bar's and the tab bar's covered counts.
constexpr int32_t kCurrencyBar = 1715, kTabBar = 1716, kBarCovered = 31;
constexpr int32_t kStandingsTab = 1599;
// Words 10 and 11 hold the clock and its limit as floats. Six TimeWindows of nine words follow,
// window k at 12 + 9k: window 2 starts at word 30, and the block ends at 66 words. The stride must
// match the size of TimeWindow, because ConfirmWindow casts straight into the block.
enum ConfirmWord : int32_t { kConfirmClock = 10, kConfirmTarget = 11, kConfirmWindows = 12, kConfirmWords = 12 + 6 * 9 };
constexpr float kConfirmSeconds = 10.0f;

struct PopIn {
  float start, duration;
};
// Start and duration on the screen's clock. The index is that of the windows and of the tests in
// ConfirmUpdate, so the order must not change. The last to finish is row 5, at 1.75 + 0.375 =
// 2.125.
constexpr PopIn kPopIns[6] = {{0.0f, 0.5f}, {0.25f, 0.75f}, {1.0f, 0.5f}, {1.25f, 0.5f}, {1.0f, 0.625f}, {1.75f, 0.375f}};

TimeWindow* ConfirmWindow(int32_t* w, int32_t k) { return reinterpret_cast<TimeWindow*>(w + kConfirmWindows + 9 * k); }
// The bits are reinterpreted, not converted: an ordinary cast to int32 would store 0.25 as 0.
float F(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void SetF(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
void Scale(int32_t object, float s) { tvObj_SetScale(object, s, s, 1.0f); }

// A layout record of the tournament type moves and scales the parent of an element.
void ApplyLayoutMod(int32_t type, int32_t objectType, int32_t element) {
  const LayoutModRecord* r = tvLayoutMod_Record(tvLayoutMod_FindByTournament(type, objectType));
  const int32_t parent = tvObj_GetParent(element);
  // With no record for the type, or no parent, the element stays where the layout put it.
  if (!r || parent <= 0) return;
  tvObj_SetScaleX(parent, r->scale);
  tvObj_SetScaleY(parent, r->scale);
  tvObj_SetPosition(parent, r->posXY[0], r->posXY[1], 0.0f);
}

// Fills the screen for the selected channel and rewinds its animation. ConfirmUpdate then only
// moves objects and reads the button.
void ConfirmEnter(int32_t* w) {
  tvObj_Show(kConfirmInput, 1.0f);
  // These are counts, not flags, so several screens can cover the bars at once. The exit phase
  // must take back exactly the 1 added here, or the bars stay covered.
  AddWord(kCurrencyBar, kBarCovered, 1);
  AddWord(kTabBar, kBarCovered, 1);
  Text(22647, 1226);
  Text(22649, 1174);
  Text(22664, 910);
  const TournamentRow* t = tvTours.tournaments.Get(EntryConfirmationTournament(tvTour_SelectedChannel()));
  if (t) {
    const TourRow* tour = tvTours.tours.Get(t->tour);
    const char* icon = tour ? tvStr_Text(&tour->icon) : "";
    // Names of three characters or fewer are not looked up, and the picture then keeps its
    // texture.
    if (std::char_traits<char>::length(icon) > 3) SetObjectTextureByName(kConfirmIcon, icon, nullptr, 1, 1.0f);
    if (const TournamentTypeRow* type = tvTours.types.Get(t->tournamentType))
      SetObjectTextureByName(kConfirmBanner, tvStr_Text(&type->bannerPath), nullptr, 0, 1.0f);
    ApplyLayoutMod(t->tournamentType, 13, kConfirmIcon);
    ApplyLayoutMod(t->tournamentType, 14, kConfirmBanner);
    Text(kConfirmName, t->textId);
    ShowTourImage(kConfirmDivision, tvStr_Text(&t->divisionDisplayPath));
  } else {
    // The screen still opens and plays its pop-ins, so the player can leave by the continue
    // button.
    tvLog_Printf("entry confirmation: channel %d has no tournament", tvTour_SelectedChannel());
  }
  SetF(w, kConfirmClock, 0.0f);
  SetF(w, kConfirmTarget, kConfirmSeconds);
  // Fresh windows and a clock at 0 make the pop-ins play again on each visit.
  for (int32_t k = 0; k < 6; ++k) *ConfirmWindow(w, k) = TimeWindow{1, 0, 0, 0, 0, 0, 0, 0, 0};
}

void ConfirmUpdate(int32_t* w) {
  if (Clicked(kConfirmButton)) SetWord(kScreenHostId, kHostRequestedPanel, kStandingsTab);
  // All six windows are fed the same clock value, read before it is advanced below, so the
  // elements keep their offsets to each other. An object is written only in frames where its
  // window changed.
  const float clock = F(w, kConfirmClock);
  float p[6];
  bool changed[6];
  for (int32_t k = 0; k < 6; ++k) {
    changed[k] = tvTween_UpdateWindow(ConfirmWindow(w, k), clock, kPopIns[k].start, kPopIns[k].duration) != 0;
    p[k] = ConfirmWindow(w, k)->progress;
  }
  if (changed[0]) Scale(22646, tvObj_EvalAnim(44, p[0]));
  if (changed[1]) {
    // Drops in from above while growing. A curve value of 0 gives scale 0.125 and y -1000, 0.5
    // gives 0.5625 and -500, and 1 gives full size at y 0.
    Scale(22638, 0.125f + 0.875f * tvObj_EvalAnim(45, p[1]));
    tvObj_SetPosY(22638, -1000.0f + 1000.0f * tvObj_EvalAnim(39, p[1]));
  }
  if (changed[2]) Scale(22651, tvObj_EvalAnim(44, p[2]));
  if (changed[3]) Scale(22648, tvObj_EvalAnim(44, p[3]));
  // Moves without a curve, from y 1000 to -150; halfway it is at 425.
  if (changed[4]) tvObj_SetPosY(22642, 1000.0f - 1150.0f * p[4]);
  if (changed[5]) Scale(22656, tvObj_EvalAnim(kPanelCurveScale, p[5]));
  // The clock stops at its limit of 10, well after the last pop-in ends at 2.125.
  SetF(w, kConfirmClock, std::min(F(w, kConfirmTarget), clock + tvTween_ElapsedTime()));
}

void RunEntryConfirmation(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) ConfirmEnter(w);
  else if (HandlerPhase == kPhaseUpdate) ConfirmUpdate(w);
  else if (HandlerPhase == kPhaseExit) {
    AddWord(kCurrencyBar, kBarCovered, -1);
    AddWord(kTabBar, kBarCovered, -1);
    tvObj_Show(kConfirmInput, 0.0f);
  }
  tvState_RunChildren(id);
}

// 1338 lights its backdrop with the opening.
void ConfirmPanelStep(const PanelRow&, int32_t* w, int32_t phase) {
  // The panel's opening window lies inside its own words. The layer follows its progress and is
  // written only in updates where that changed.
  const TimeWindow& open = *reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow);
  if (phase == kPhaseUpdate && open.changed) tvObj_SetLayerD(22636, 0, open.progress);
}

constexpr int16_t kB = kButtonBlockWord;
// The rows share motion, curve and screen host but differ in dimming: the confirmation panel asks
// for none, since ConfirmPanelStep lights its own layer, while the hub dims 12477 through the
// table and needs no step.
constexpr PanelRow kEntryPanels[] = {
    {kEntryConfirmPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {22655}, 0, 0, 0,
     PanelDim::kNone, 0, {{kConfirmInput, kB, kPanelHiddenCovered}}, 0, 0, ConfirmPanelStep, kPanelWords},
    {kEventsHubPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {12477}, 0, 0, 0,
     PanelDim::kLayer0, 12477, {{12479, kB, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};
}  // namespace

// Only one currency is reported, even when both are short: 3 gems against a fee of 5 gives {2, 1}
// whatever the coins are. A balance equal to its fee is enough.
EntryShortfall TournamentEntryShortfall(int64_t gems, int64_t coins, int32_t feeGems, int32_t feeCoins) {
  if (gems < feeGems) return {int64_t{feeGems} - gems, 1};
  if (coins < feeCoins) return {int64_t{feeCoins} - coins, 0};
  return {0, 0};
}

// One entry call at a time, since the poller's state has room for a single id. The state is
// written only once the call has an id above 0, so a failed send leaves it as it was.
bool SendTournamentEntry(int32_t tournamentId, int32_t channel) {
  TournamentEntryPollState* p = PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
  if (!p) return false;
  if (p->callId != 0) {
    tvLog_Printf("tournament entry: call %d still pending", p->callId);
    return false;
  }
  if (!SetCallData("\"Id\":%i", tournamentId)) return false;
  const int32_t id = SendServiceCall("User", "EnterTournament", 1, 1);
  if (id <= 0) {
    tvLog_Printf("tournament entry: call not sent");
    return false;
  }
  p->callId = id;
  // A failure kept from an earlier call would otherwise be read as the outcome of this one.
  p->failed = 0;
  p->kind = channel;
  return true;
}

int32_t EntryConfirmationTournament(int32_t channel) {
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  if (!c) return -1;
  if (const TournamentEntry* entry = tvTour_Entry(channel)) return entry->tournamentId;
  // ConfirmEnter passes the -1 on to the row lookup and takes its logging branch when no row comes
  // back.
  return c->slotCount > 0 ? c->tournaments[0] : -1;
}

// Block sizes are in bytes, four to a word: the confirmation screen's 66 words take 264. The offer
// and the notice keep no words of their own. A refused panel table is logged, and the other
// handlers are still registered.
void TournamentEntry_Decls(std::vector<HandlerDecl>& out) {
  if (!tvPanel_BuildDecls("tournament entry panels", kEntryPanels, out)) tvLog_Printf("tournament: entry panels refused");
  out.push_back({kEntryConfirmScreen, RunEntryConfirmation, nullptr, kConfirmWords * 4});
  out.push_back({kTournamentEntryPopup, RunTournamentEntry, nullptr, kEntryWords * 4});
  out.push_back({kTourFriendMatchPopup, RunTourFriendMatchOffer, nullptr, 16 * 4});
  out.push_back({kTournamentNoticePopup, RunTournamentNotice, nullptr, 16 * 4});
}
