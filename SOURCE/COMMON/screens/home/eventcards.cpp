// The event cards screen (1124) and the states it runs: the hub panel 1123, the carousel
// layout 1126, the golden-shot countdown 1129 and card 1130, the tournament card 1131, its
// opener 1132, the card builder 1133 and the swinging sign 1233.
#include "screens/home/eventcards.h"
#include "screens/home/home.h"

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/frame.h"
#include "engine/update.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/popup.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/layercolour.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/clan/clanpollers.h"
#include "screens/tournament/card.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/views.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>

namespace eventcards {
using stateblock::Clicked;
using stateblock::RequestPopup;
using stateblock::RequestScreen;
using stateblock::SetWord;
using stateblock::Text;
using stateblock::Word;

// ---- The screen's objects ----
constexpr int32_t kRoot = 12303, kBack = 12304, kPanelScaled = 12305, kPanelSigns = 12307, kBackdrop = 12308,
                  kSizer = 12309, kPanView = 12310, kContent = 12311, kStatsCard = 12312, kGoldenCard = 12314;
constexpr int32_t kStatsOffsetA = 12317, kStatsImageA = 12318, kStatsScaleA = 12319, kStatsImageB = 12323,
                  kStatsScaleB = 12326, kStatsTitle = 12328;
constexpr int32_t kGoldenFrame = 12331, kGoldenColours = 12333, kGoldenArt = 12335, kGoldenTimerRow = 12336,
                  kGoldenCountdown = 12337, kGoldenCredits = 12343, kGoldenNotYet = 12344,
                  kGoldenProgress = 12345, kGoldenPlay = 12352, kGoldenImage = 12366, kGoldenPicture = 12367,
                  kGoldenStatus = 12369;
constexpr int32_t kFirstCard = 12370, kToursCard = 12372, kFriendsCard = 12389, kSecondCard = 12426,
                  kThirdCard = 12443;
constexpr int32_t kHiddenA = 12460, kHiddenB = 12409, kMaintenanceText = 27849;
constexpr int32_t kCardButtonElement = 1136, kCardShade = 1164;

// ---- Screens, pop-ups, states ----
constexpr int32_t kHome = 1118, kTours = 1231, kFriends = 1266, kFeatureA = 1281, kFeatureB = 1287,
                  kGoldenHub = 1341;
constexpr int32_t kMaintenancePopup = 1792, kPackDownloadPopup = 1795;
constexpr int32_t kLogin = 1028, kMatchRoot = 2132;
constexpr int32_t kTournamentScreen = 1592, kIntroRootState = 1580, kIntroPages = 1582, kStandings = 1599,
                  kStages = 1601;

// ---- Values ----
constexpr int32_t kMaintenanceGlobal = 68, kMaintenanceLeadSetting = 9;
constexpr int32_t kFriendsGlobal = 52, kSecondGlobal = 53, kGoldenModeGlobal = 151,
                  kGoldenGraceGlobal = 253;
constexpr int32_t kStatsSetting = 74, kBallSettingA = 76, kBallSettingB = 77;
constexpr int32_t kStatsWaitSeconds = 10;
constexpr int32_t kTournamentReminder = 47, kGoldenStartReminder = 48, kGoldenEndReminder = 49;
constexpr int32_t kGoldenMenuEvent = 274;
constexpr int32_t kFriendsTriggerWord = 10, kGoldenHubWord = 18;
constexpr int32_t kDurationParts = 3;
constexpr int32_t kCardTourLayoutKind = 11, kCardBannerLayoutKind = 12;
constexpr float kSpacingOne = 700.0f, kSpacingMany = 740.0f;
constexpr int32_t kCardScaleCurve = 43;
constexpr int32_t kPackSet = 2;

// The template's parts in card-word order 5-29: the GUI ids of the sample definition's
// card template (the rig's fixture uses the same).
constexpr int32_t kTemplateParts[25] = {
    1136,  // 5 the card button
    1165,  // 6 title
    1144,  // 7 subtitle
    1155,  // 8 tour image
    1157,  // 9 banner
    1162,  // 10 tier image
    1178,  // 11 round markers
    1192,  // 12 stage timer
    1170,  // 13 stage label
    1208,  // 14 download progress
    1145,  // 15 fee
    1146,  // 16 status A
    1147,  // 17 status B
    0,     // 18
    1183,  // 19 stage badge
    1216,  // 20 the sign with ropes
    1188,  // 21 statistics
    1197,  // 22
    1206,  // 23
    1207,  // 24
    1198,  // 25
    1199,  // 26
    0,     // 27
    1210,  // 28 ball A
    1211,  // 29 ball B
};
// Sub-templates: the timer group's ring, text and glow; the progress fill's words; the
// sign and its four ropes.
constexpr int32_t kTimerTemplate = 1192, kFillTemplate = 1208, kSignTemplate = 1216;
constexpr int32_t kTimerParts[3] = {1193, 1197, 1194};
constexpr int32_t kSignParts[5] = {1217, 1218, 1219, 1220, 1221};

// A value that is missing, infinite or not a number reads as 0, so callers can compare the result
// without further checks.
float GlobalF(int32_t id) {
  float v = 0;
  return tvGlobalValue_Find(id, &v) && std::isfinite(v) ? v : 0.0f;
}
// The clamp comes before the cast because converting a float outside the int32 range is undefined
// behaviour.
int32_t GlobalI(int32_t id) { return static_cast<int32_t>(std::clamp(GlobalF(id), -2e9f, 2e9f)); }

// The third card opens the debug menu: it is a developer build's tool, on while the debug
// flag is set, never a server switch (global 54 is not read); elsewhere it is hidden (3).
int32_t ThirdCardState() {
#ifdef TV_DEBUG_TOOLS
  return tvSettings.debugFlag != 0.0f ? 1 : 3;
#else
  return 3;
#endif
}

int32_t* Hub() { return tvHandler_StateAtLeast(kEventCardsId, kHubWords); }
int32_t* Builder() { return tvHandler_StateAtLeast(kCardBuilderId, kBuilderWords); }

// A part's block, of a clone or of the template.
int32_t* Block(int32_t id, uint32_t words) {
  if (id < 1 || !tvGui_Object(id)) return nullptr;
  // The word count is checked against what the caller is about to index. A null result therefore
  // covers a missing object as well as a block that is too short, and callers need only one test.
  if (tvHandler_StateWords(id) < words) return nullptr;
  return tvStateTable->blocks[id];
}

// Ids below 1 stand for a part the card lacks, so callers can pass a card word here without
// testing it first.
void Show(int32_t id, bool on) {
  if (id >= 1) tvObj_Show(id, on ? 1.0f : 0.0f);
}
void SetTextOf(int32_t id, const char* text) {
  if (id >= 1) tvObj_SetText(id, text ? text : "", 0);
}
void TextOf(int32_t id, int32_t textId) {
  if (id >= 1) Text(id, textId);
}

void SetOnlineMatch(int32_t on) {
  if (int32_t* w = Hub()) w[kHubOnlineMatch] = on;
}

// Seconds until the maintenance, -1 when none is announced.
int64_t MaintenanceLeft() {
  double at = 0;
  tvGlobalValue_FindExact(kMaintenanceGlobal, &at);
  if (!std::isfinite(at) || !(at > 0.0)) return -1;
  return tvGlobalValue_Seconds(kMaintenanceGlobal) - GetServerTime();
}

// The channel of a tournament type; -1 when the type or its channel is missing.
int32_t ChannelOf(int32_t type) {
  const TournamentTypeRow* row = tvTours.types.Get(type);
  if (!row || !tvTour_Channel(row->channel)) return -1;
  return row->channel;
}

// The tournament a card shows: the player's entry on the channel, else the schedule's.
int32_t CardTournament(int32_t channel) {
  if (const TournamentEntry* e = tvTour_Entry(channel)) return e->tournamentId;
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  return c && c->slotCount > 0 ? c->tournaments[0] : 0;
}

// When a type's tournament ends: its start plus the last stage's end offset.
int32_t EndOf(int32_t start, const TournamentChannelRecord& c) {
  // The clamp bounds the index into the stage table. With 3 stages, start 1000 and stages[2][2] of
  // 500 the end is 1500; with no stages the end equals the start. The sum is made in 64 bits and
  // saturated, so a late start cannot wrap round to a past time.
  const int32_t stages = std::clamp(c.stageCount, 0, kChannelStages);
  return SaturateInt32(int64_t{start} + (stages > 0 ? c.stages[stages - 1][2] : 0));
}

// The highest DivisionOrder among the player's league records; -1 with none known.
int32_t HighestDivisionOrder() {
  int32_t best = -1;
  const int32_t n = tvUser.leagues ? std::max(tvUser.leagueCount, 0) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (const DivisionRow* d = tvDivisions.divisions.Get(tvUser.leagues[i].divisionId))
      best = std::max(best, d->divisionOrder);
  return best;
}

// The golden-shot chest limits of the user (both kinds at their maximum). Until the chest
// tables name the limits, never reached.
bool GoldenChestLimitsReached() { return false; }

}  // namespace eventcards

// ---- Pure rules ----

std::span<const int32_t> EventCardTemplateParts() { return eventcards::kTemplateParts; }

// Sorts into three groups and keeps the input order inside each. With now at 100, type 0 running
// 50 to 90, type 1 running 120 to 200 and type 2 running 80 to 150 give the order 2, 1, 0. A card
// that starts or ends exactly at now still counts as live.
std::vector<int32_t> OrderEventCards(std::span<const EventCardTimes> cards, int32_t now) {
  std::vector<int32_t> live, coming, ended;
  // Coming ones move to the end first, then ended ones: an ended card is never "coming".
  for (const EventCardTimes& c : cards) {
    if (c.end < now) ended.push_back(c.type);
    else if (c.start > now) coming.push_back(c.type);
    else live.push_back(c.type);
  }
  live.insert(live.end(), coming.begin(), coming.end());
  live.insert(live.end(), ended.begin(), ended.end());
  return live;
}

namespace eventcards {
// Shared by the first and the later stages once a round has been played. While the stage is open
// the card asks for attention as long as games are owed, so 3 of 5 does and 5 of 5 does not. After
// closing it never does.
TournamentCardStatus PlayedBranch(const TournamentCardFacts& f) {
  if (f.toClose > 0) return {1169, f.played < f.required};
  return {828, false};
}
}  // namespace eventcards

// Works from the schedule record's refreshedAt and not from the clock. The tests before the start
// and after the end come first, so nothing about the entry matters outside that span.
TournamentCardStatus TournamentCardStatusOf(const TournamentCardFacts& f) {
  if (f.refreshedAt < f.start) return {1096, false};
  if (f.refreshedAt > f.end) return {1113, false};
  if (f.entered) {
    if (f.stageIndex != 0) {
      // An entry one stage behind the schedule still counts as taking part. At stageIndex 2 an
      // entryStage of 1 goes on to PlayedBranch, while an entryStage of 0 gives 0 + 1 < 2 and so
      // text 1167.
      if (f.roundResult == -1 || f.entryStage + 1 < f.stageIndex) return {1167, false};
      return eventcards::PlayedBranch(f);
    }
    if (f.roundResult == 1) return {1100, false};
    if (f.roundResult != -1) return eventcards::PlayedBranch(f);
    // With no round result yet, an entered player sees the same text as one who has not entered
    // while the stage is open. Only the closed case differs, 1204 here against 828 below.
    return f.toClose > 0 ? TournamentCardStatus{1244, true} : TournamentCardStatus{1204, false};
  }
  if (f.stageIndex != 0) return {1167, false};
  return f.toClose > 0 ? TournamentCardStatus{1244, true} : TournamentCardStatus{828, false};
}

// Follows the same branches as TournamentCardStatusOf, so a change to the entry rules belongs in
// both. There is no test for the end here: an ended tournament still leads to a screen chosen from
// the entry. The intro flag matters only where the result is the intro.
int32_t TournamentScreenOf(const TournamentCardFacts& f, bool introSeen) {
  using namespace eventcards;
  const int32_t intro = introSeen ? kTournamentScreen : kIntroPages;
  if (f.refreshedAt < f.start) return intro;
  if (f.entered) {
    if (f.stageIndex != 0) return f.roundResult == -1 || f.entryStage + 1 < f.stageIndex ? kStages : kStandings;
    if (f.roundResult == 1) return kStages;
    return f.roundResult == -1 ? intro : kStandings;
  }
  return f.stageIndex == 0 ? intro : kStages;
}

TournamentCardFacts TournamentCardFactsOf(int32_t type) {
  TournamentCardFacts f;
  const int32_t channel = eventcards::ChannelOf(type);
  const TournamentScheduleRecord* r = channel >= 0 ? tvTour_ScheduleRecord(channel) : nullptr;
  // Without a channel or a schedule record the caller gets the struct's defaults.
  if (!r) return f;
  f.refreshedAt = r->refreshedAt;
  f.start = r->start;
  f.end = r->end;
  f.stageIndex = r->stageIndex;
  f.toClose = r->toClose;
  const TournamentEntry* e = tvTour_Entry(channel);
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  if (e && slot) {
    f.entered = true;
    // Stage and round are clamped only to index the entry's tables. The entryStage field below
    // keeps the unclamped value, because the rules compare it with the schedule's stage.
    const int32_t stage = std::clamp(slot->stage, 0, kTournamentStages - 1);
    const int32_t round = std::clamp(slot->round, 0, kTournamentRounds - 1);
    const TournamentRound& rd = e->stages[stage].rounds[round];
    f.entryStage = slot->stage;
    f.roundResult = rd.roundState;
    f.played = std::clamp(rd.holeCount, 0, kTournamentHoles);
    const TournamentStageRow* row = tvTours.stages.Get(r->stageId);
    // A missing stage row gives 0 required games. As played is at least 0, PlayedBranch then never
    // asks for attention.
    f.required = row ? row->numberOfGames : 0;
  }
  return f;
}

float HubCardSpacing(int32_t tournamentCards) {
  return tournamentCards > 1 ? eventcards::kSpacingMany : eventcards::kSpacingOne;
}

// State 1 is the normal one, 2 shows the card disabled and blocked, and 3 makes BuildCardList
// leave the type out. A type outside the table is ignored, and a state set while the screen is
// open reaches the list at the next enter.
void EventCards_SetDisplayState(int32_t type, int32_t state) {
  int32_t* w = eventcards::Hub();
  if (!w || type < 0 || type >= kHubMaxTypes) return;
  w[kHubDisplay + type] = state;
}

int32_t EventCards_DisplayState(int32_t type) {
  const int32_t* w = eventcards::Hub();
  // Falls back to 1, the value HubDefaults gives each type, so an unknown type is treated as
  // normal.
  if (!w || type < 0 || type >= kHubMaxTypes) return 1;
  return w[kHubDisplay + type];
}

int32_t EventCards_OnlineMatchFlag() {
  const int32_t* w = eventcards::Hub();
  return w ? w[kHubOnlineMatch] : 0;
}

bool EventCards_MaintenanceSoon() {
  const int64_t left = eventcards::MaintenanceLeft();
  // True from just under the lead time down to 0 seconds. With a lead of 600, 600 seconds left is
  // still false and 599 is true. Once the time has passed the value is negative and this is false
  // again; ShowMaintenanceCountdown handles that case.
  return left >= 0 && static_cast<double>(left) < static_cast<double>(tvSetting(eventcards::kMaintenanceLeadSetting));
}

// ---- The card builder (1133) ----

namespace eventcards {
// Words first..first+count-1 of a card part's copy, from the same words of the template part.
void MapParts(int32_t templatePart, int32_t copy, int32_t first, int32_t count, int32_t card) {
  const int32_t* from = Block(templatePart, static_cast<uint32_t>(first + count));
  int32_t* to = Block(copy, static_cast<uint32_t>(first + count));
  // If the copy's id leads to the template's own block, writing would replace the ids that later
  // cards are mapped from, so this case stops here.
  if (!from || !to || to == from) return;
  // Each word holds the id of an object in the template, and the copy needs the id of the matching
  // object inside its own card. A word that names no object, or has no match in the card, becomes
  // 0, the value for a missing part.
  for (int32_t k = first; k < first + count; ++k)
    to[k] = from[k] > 0 && tvGui_Object(from[k]) ? std::max(tvObj_FindInCopy(kCardTemplateId, from[k], card), 0) : 0;
}
}  // namespace eventcards

// Clones the template once per card and records the clones in the builder's list, which CardCount,
// CardAt and DeleteCards work from. Cards left from an earlier build must be deleted first,
// because the count restarts at 0 and their ids would be lost.
void BuildTournamentCards(int32_t count) {
  using namespace eventcards;
  HandlerScope scope(kCardBuilderId);
  int32_t* b = Builder();
  if (!b) return;
  b[kBuilderList] = kBuilderCards;
  b[kBuilderCount] = 0;
  // Keeps the ids written below inside the builder's block, whose list runs from kBuilderCards to
  // its end.
  count = std::clamp(count, 0, static_cast<int32_t>(kBuilderWords - kBuilderCards));
  int32_t after = kFirstCard;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t card = tvObj_CloneUnder(kCardTemplateId, kContent, 1);
    if (card < 1) {
      tvLog_Printf("event cards: card %d of %d could not be made", i + 1, count);
      break;
    }
    // Each card is placed with the one before it as reference, the first with kFirstCard.
    // LayoutHubCarousel walks the siblings in order, so this chain decides where a card stands in
    // the carousel.
    if (tvGui_Object(after)) tvObj_Reparent(card, kContent, 3, after);
    after = card;
    // The card is recorded before its block is checked. A card without a usable block therefore
    // still counts and is still removed by DeleteCards.
    b[kBuilderCards + b[kBuilderCount]++] = card;
    Show(card, true);
    int32_t* w = Block(card, kCardWords);
    if (!w) continue;
    // The card has no tournament type until ForEachCard assigns one from the hub's list.
    w[kCardType] = -1;
    w[kCardDownloading] = w[kCardDownloadSeen] = 0;
    for (int32_t k = 0; k < 25; ++k) {
      // The part at index k belongs in word kCardButton + k. Index 3, for example, is part 1155,
      // the tour image, and lands in word 8; what is stored is the id of that object's copy in
      // this card.
      const int32_t part = b[kBuilderParts + k];
      w[kCardButton + k] = part > 0 && tvGui_Object(part) ? tvObj_FindInCopy(kCardTemplateId, part, card) : 0;
      // A failed lookup can come back negative; it is stored as 0 so that one value means a
      // missing part.
      if (w[kCardButton + k] < 0) w[kCardButton + k] = 0;
    }
    // The sub-templates name their parts in their own words; each copy takes its copies.
    MapParts(kTimerTemplate, w[kCardTimer], 0, 3, card);
    MapParts(kFillTemplate, w[kCardProgress], 5, 2, card);
    MapParts(kSignTemplate, w[kCardSign], kSignObject, 5, card);
    // The button tree is made once the card hangs under the content and its words are filled.
    tvButton_CreateTree(card, kContent, 0, 0, 0, 0);
  }
}

namespace eventcards {
void BuilderDefaults(int32_t* b) {
  b[kBuilderList] = kBuilderCards;
  for (int32_t k = 0; k < 25; ++k) b[kBuilderParts + k] = kTemplateParts[k];
}

// Undoes BuildTournamentCards. Ids whose object has already gone are skipped, and the count is
// cleared in any case, so calling this twice does no harm.
void DeleteCards() {
  int32_t* b = Builder();
  if (!b) return;
  const int32_t n = std::clamp(b[kBuilderCount], 0, static_cast<int32_t>(kBuilderWords - kBuilderCards));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t card = b[kBuilderCards + i];
    if (card < 1 || !tvGui_Object(card)) continue;
    // The button trees are reset and detached while the card's object still exists; after the
    // delete there would be nothing left to detach them from.
    tvButton_ResetChildTrees(card);
    tvButton_DetachTree(card);
    tvObj_Delete(card);
    b[kBuilderCards + i] = 0;
  }
  b[kBuilderCount] = 0;
}

int32_t CardCount() {
  const int32_t* b = Builder();
  // The stored count is clamped to the list's capacity, so a loop bounded by this function stays
  // inside the block.
  return b ? std::clamp(b[kBuilderCount], 0, static_cast<int32_t>(kBuilderWords - kBuilderCards)) : 0;
}
int32_t CardAt(int32_t i) {
  const int32_t* b = Builder();
  // The index is not checked here. Callers must keep it from 0 to CardCount() - 1.
  return b ? b[kBuilderCards + i] : 0;
}

// ---- The tournament card (1131) ----

int32_t StageText(const TournamentScheduleRecord* sched) {
  const TournamentStageRow* row = sched ? tvTours.stages.Get(sched->stageId) : nullptr;
  return row ? row->textId : 1113;
}

// A tournament without a tour row counts as ready, so a click on it goes straight on to the
// tournament screen.
bool PacksReady(const TourRow* tour) { return !tour || tour->needsData == 0; }

bool DownloadRunning() { return tvBundleDownload.packCount > 0 && tvUpdate_GetState() > 0; }

// The tour's missing packs (all when the tour changed since its local copy).
int32_t MissingPacks(const TourRow& tour, bool changed) {
  // With the tour unchanged, 4 of its courses naming a bundle and 3 of those owned, the result is
  // 1; with the tour changed it is 4. Courses without a row or a bundle are not counted.
  int32_t n = 0;
  for (int32_t c = 0; c < 6; ++c) {
    const CourseRow* course = tvGameData.courses.Get(tour.courses[c]);
    if (course && course->bundleId > 0 && (changed || !BundleOwned(course->bundleId))) ++n;
  }
  return n;
}

// The checks run from the strongest obstacle to the weakest: maintenance, a tour message, changed
// content, then missing packs. Each one that applies answers the click with its own pop-up or
// request and returns, and the tournament screen opens only when none does.
void CardClicked(int32_t* w, int32_t tournamentId, const TournamentCardFacts& f) {
  if (EventCards_MaintenanceSoon()) {
    RequestPopup(kMaintenancePopup);
    return;
  }
  const TournamentRow* t = tvTours.tournaments.Get(tournamentId);
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  // Getting past this test means the tour exists, and a tour is only looked up through its
  // tournament row. The code in this block can therefore use both pointers without testing them.
  if (!PacksReady(tour)) {
    if (tour->maintenance > GetServerTime()) {
      OpenTourMessagePopup(t->tour);
      return;
    }
    const bool changed = tour->localDataTime < tour->contentChangedAt;
    // Packs are fetched only while the tournament runs. Before the start or after the end the
    // click falls through and opens the screen even if packs are missing.
    const bool running = f.refreshedAt >= f.start && f.refreshedAt <= f.end;
    if (changed && tour->needsData) {
      tourcard::RequestTourPacks(t->tour);  // asks for the restart pop-up
      return;
    }
    if (MissingPacks(*tour, changed) > 0 && running) {
      // One download at a time: while one is running the player gets the download pop-up, and no
      // second request is made.
      if (DownloadRunning()) {
        RequestPopup(kPackDownloadPopup);
        return;
      }
      tourcard::RequestTourPacks(t->tour);
      w[kCardDownloading] = 1;
      // This word ties the download to the card. UpdateTournamentCard compares it with its own
      // tournament to show progress, and WatchBundleDownload clears it when the packs are ready
      // and raises the notice.
      SetWord(kDownloadWatchId, kWatchSecond, tournamentId);
      return;
    }
  }
  OpenTournamentScreen(w[kCardType]);
}

}  // namespace eventcards

// Runs for each card in every pass, after ForEachCard has stored the type in it. A nonzero
// entering, a change in the download state or a running download gives a full redraw. Other passes
// touch only the timer, the swinging sign, the stage badge of an entered player, the click and the
// progress.
void UpdateTournamentCard(int32_t entering, int32_t card) {
  using namespace eventcards;
  HandlerScope scope(kTournamentCardId);
  int32_t* w = Block(card, kCardWords);
  int32_t* own = tvHandler_StateAtLeast(kTournamentCardId, 1);
  if (!w) return;
  // When the download flag has changed since the last pass, this pass becomes a full redraw.
  // Without it the disabled button and the hidden status text would stay as they were after the
  // download ended.
  if (w[kCardDownloading] != w[kCardDownloadSeen]) {
    w[kCardDownloadSeen] = w[kCardDownloading];
    entering = 1;
  }
  const int32_t type = w[kCardType];
  const int32_t channel = ChannelOf(type);
  const int32_t tournamentId = channel >= 0 ? CardTournament(channel) : 0;
  const TournamentRow* t = tvTours.tournaments.Get(tournamentId);
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  const TournamentTypeRow* typeRow = tvTours.types.Get(type);
  const TournamentCardFacts f = TournamentCardFactsOf(type);
  const TournamentScheduleRecord* sched = channel >= 0 ? tvTour_ScheduleRecord(channel) : nullptr;
  // An idle watch word is 0, and so is the id of a card without a tournament. The first test keeps
  // those two from matching.
  const bool downloadingThis = tournamentId != 0 && Word(kDownloadWatchId, kWatchSecond) == tournamentId;
  const bool started = f.refreshedAt >= f.start;
  const int32_t order = HighestDivisionOrder();
  // A highest order of 0 or 1 locks the card and 2 opens it. The value -1 means no league is
  // known, and that does not lock.
  const bool locked = order >= 0 && order < 2;
  if (entering || downloadingThis) {
    if (tour) SetObjectTextureByName(w[kCardTourImage], tvStr_Text(&tour->icon), nullptr, 1, 1.0f);
    if (typeRow) SetObjectTextureByName(w[kCardBanner], tvStr_Text(&typeRow->bannerPath), nullptr, 1, 1.0f);
    if (t) {
      tvLayoutMod_PlaceByTournament(w[kCardTourImage], t->tournamentType, kCardTourLayoutKind);
      tvLayoutMod_PlaceByTournament(w[kCardBanner], t->tournamentType, kCardBannerLayoutKind);
    }
    if (sched) {
      ShowTournamentStageTimer(w[kCardTimer], sched->stageId, 1, channel);
      ShowStageBadgeLook(w[kCardBadge], sched->stageIndex);
      // The round markers belong to the first stage only. Both branches set the timer's height as
      // well as the markers, so a redraw after the stage has changed leaves nothing of the other
      // layout behind.
      if (sched->stageIndex == 0) {
        Show(w[kCardMarkers], true);
        ShowRoundMarkers(w[kCardMarkers], 0, sched->round);
        tvPlace_SetY(w[kCardTimer], 60.0f);
      } else {
        Show(w[kCardMarkers], false);
        tvPlace_SetY(w[kCardTimer], 0.0f);
      }
    }
    TextOf(w[kCardTitle], 1269);
    // Past the end the stage name gives way to text 1113, which StageText also uses when there is
    // no stage row.
    TextOf(w[kCardSubtitle], f.refreshedAt > f.end ? 1113 : StageText(sched));
    TextOf(w[kCardStageLabel], 592);
    TextOf(w[kCardFee], 1389);
    if (tvSetting(kStatsSetting) != 0.0f) {
      const ClanTournamentStatsState* st = ClanTournamentStats();
      TextOf(w[kCardStatsFirst + 1], 2826);
      if (st) {
        SetObjectTextInt(w[kCardStatsFirst + 2], st->goldenShots[0]);
        SetObjectTextInt(w[kCardStatsFirst + 3], st->goldenShots[1]);
      }
      TextOf(w[kCardStatsFirst + 4], 2827);
      if (w[kCardStatsFirst + 5] > 0) tvObj_SetScale(w[kCardStatsFirst + 5], 0.6f, 0.6f, 1.0f);
    }
    const TournamentCardStatus status = TournamentCardStatusOf(f);
    TextOf(w[kCardStatusB], status.text);
    if (own && status.attention && !locked) own[0] = 1;
    int32_t* button = tvButton_Words(w[kCardButton]);
    // The shade is not among the 25 mapped parts, so its copy has to be looked up inside this
    // card.
    const int32_t shade = w[kCardButton] > 0 ? tvObj_FindInCopy(kCardTemplateId, kCardShade, card) : -1;
    if (locked) {
      if (shade >= 1) SetObjectColourFromARGB(shade, 0xFF808080u, 0);
      if (button) button[kBtnDisabled] = 1;
    } else {
      if (shade >= 1) SetObjectColourFromARGB(shade, 0xFFFFFFFFu, 0);
      // A card whose download is running cannot be pressed again until the flag clears.
      if (button) button[kBtnDisabled] = w[kCardDownloading] != 0 ? 1 : 0;
    }
    Show(w[kCardSign], locked);
    // Status B is for an open card and status A for a locked one, and a download hides both.
    // Before the start, B, the timer and the title stay hidden.
    Show(w[kCardStatusB], !locked && started && !w[kCardDownloading]);
    Show(w[kCardStatusA], locked && !w[kCardDownloading]);
    Show(w[kCardTimer], started);
    Show(w[kCardTitle], started);
  } else if (sched && f.entered) {
    ShowStageBadgeLook(w[kCardBadge], sched->stageIndex);
  }
  // The sign is shown only on locked cards, so the swing is worked out for those alone.
  if (w[kCardSign] > 0 && tvObj_IsShown(w[kCardSign]) != 0.0f) {
    // The pan view's scroll state starts at word 3 of its block, which is why three extra words
    // are asked for. Its horizontal velocity becomes the push that sets the sign swinging.
    const int32_t* view = tvHandler_StateAtLeast(kPanView, 3 + kScrollStateWords);
    float speed = 0.0f;
    if (view) speed = reinterpret_cast<const ScrollState*>(view + 3)->velocity[0];
    SwingSign(w[kCardSign], std::isfinite(speed) ? speed : 0.0f, 0, 0, -300.0f);
  }
  if (sched) ShowTournamentStageTimer(w[kCardTimer], sched->stageId, 0, channel);
  if (Clicked(w[kCardButton])) CardClicked(w, tournamentId, f);
  // The flag is derived anew from the watch word in each pass. When WatchBundleDownload clears
  // that word this becomes 0, it then differs from the seen copy, and the next pass redraws the
  // card.
  w[kCardDownloading] = downloadingThis ? 1 : 0;
  Show(w[kCardProgress], downloadingThis);
  // Word 4 of the progress part takes the download fraction as a float, hence the demand for at
  // least 5 words.
  if (int32_t* progress = Block(w[kCardProgress], 5); progress && downloadingThis)
    stateblock::SetF(progress, 4, tvUpdate_Progress().progress.load());
}

// Stores the type's channel as the selected one, then lets TournamentScreenOf choose the screen
// from the same facts the card shows. A type without a channel is logged and leaves both the
// selection and the screen alone.
void OpenTournamentScreen(int32_t type) {
  using namespace eventcards;
  HandlerScope scope(kTournamentOpenerId);
  const int32_t channel = ChannelOf(type);
  if (channel < 0) {
    tvLog_Printf("event cards: tournament type %d has no channel", type);
    return;
  }
  SetWord(kTournamentBannerId, kContextSelectedChannel, channel);
  const bool introSeen = Word(kTournamentBannerId, kContextIntroSeen) != 0;
  const int32_t screen = TournamentScreenOf(TournamentCardFactsOf(type), introSeen);
  // Only the intro pages get this word: it hands them the id of the tournament screen, which is
  // where a player who has seen the intro goes directly.
  if (screen == kIntroPages) SetWord(kIntroRootState, 10, kTournamentScreen);
  RequestScreen(screen);
}

// ---- The golden-shot card (1130) and its countdown (1129) ----

void ShowGoldenShotCountdown(int32_t widget, int32_t entering) {
  using namespace eventcards;
  HandlerScope scope(kGoldenCountdownId);
  // The widget's first three words name its ring, text and icon. Each is tested below, so a widget
  // may lack one of them.
  const int32_t* parts = Block(widget, 3);
  const GoldenShotTimerState* s = GoldenShotTimerRecord();
  if (!parts || !s) return;
  const bool redo = entering != 0 || s->changed != 0;
  const int32_t ring = parts[kLeagueWidgetRing], text = parts[kLeagueWidgetText], icon = parts[kLeagueWidgetIcon];
  if (ring > 0) {
    // In phases 1 to 3 the ring follows the cycle and is rebuilt in every pass. In other phases it
    // stands full, and one build on a redraw is enough.
    if (s->phase >= 1 && s->phase <= 3) BuildLeagueRing(ring, s->cycleQuarter);
    else if (redo) BuildLeagueRing(ring, 1.0f);
  }
  if (text > 0 && redo) {
    char line[512];
    if (s->phase == 0) {
      std::snprintf(line, sizeof line, "%s", tvGameText(1096));
    } else if (s->phase >= 1 && s->phase <= 3) {
      // The phase picks the text: 1456 for phase 1, 1457 for phase 2 and 1458 for phase 3, each
      // filled with the remaining time. Later phases take 1459 without a time.
      tvStr_Format(std::span<char>(line), tvGameText(1455 + s->phase), FormatDurationText(s->remaining, kDurationParts));
    } else {
      std::snprintf(line, sizeof line, "%s", tvGameText(1459));
    }
    tvObj_SetText(text, line, 0);
  }
  if (icon > 0 && redo) {
    // Both looks write the same set of layer values, so the icon returns to its normal look when
    // the urgent time is over.
    const bool urgent = s->phase >= 3 || s->urgent != 0;
    tvObj_SetLayerTex2(icon, 1, 1);
    tvObj_SetLayerTex2(icon, 2, 5);
    tvObj_SetLayerA(icon, 1, urgent ? 2.0f : 1.0f);
    tvObj_SetLayerB(icon, 1, urgent ? 0.5f : 1.0f);
    tvObj_SetLayerC(icon, 1, urgent ? 0.5f : 1.0f);
    tvObj_SetLayerTex(icon, 1, urgent ? 1 : 0);
    tvObj_SetLayerTex(icon, 2, urgent ? 1 : 0);
  }
}

void UpdateGoldenShotCard(int32_t entering) {
  using namespace eventcards;
  HandlerScope scope(kGoldenCardId);
  // Word 0 notes that the button label has been set, word 1 that a download is running, and word 2
  // is the failure flag handed to FollowPackDownload.
  int32_t* w = tvHandler_StateAtLeast(kGoldenCardId, 3);
  const GoldenShotTimerState* s = GoldenShotTimerRecord();
  if (!w || !s) return;
  if (w[0] == 0) {
    w[0] = 1;
    TextOf(kGoldenPlay, 592);
  }
  const int32_t credits = tvUser.goldenShotCredits;
  const bool limits = GoldenChestLimitsReached();
  if (entering || s->changed) {
    char line[512];
    float alpha = 0.5f;
    int32_t textId = 1430, count = 0;
    // In phase 2 the text follows what the player can spend. One credit gives 1447, and 4 credits
    // give 1431 with the number 4. With no credits, 1 free premium credit gives 1522 and 3 give
    // 1523 with the number 3. Phases 0 and 1 keep the values set above.
    if (s->phase == 2) {
      if (limits) textId = 1506;
      else if (credits == 0) {
        const int32_t free = tvUser.goldenShotFreePremiumCredits;
        textId = free <= 0 ? 1430 : free == 1 ? 1522 : 1523;
        count = free;
      } else if (credits == 1) textId = 1447;
      else textId = 1431, count = credits;
    } else if (s->phase >= 3) {
      textId = 1459;
      alpha = 0.75f;
    }
    tvStr_Format(std::span<char>(line), tvGameText(textId), count);
    tvObj_SetText(kGoldenStatus, line, 0);
    tvObj_SetLayerD(kGoldenStatus, 0, alpha);
    const int32_t creditsText = credits == 1 ? 1447 : 1431;
    // Phase 0 shows only the not-yet text, phase 4 hides the frame, and the phases between show
    // the timer row. Phase 3 moves the countdown to make a pair with the credits line and keeps
    // the frame only while credits remain; phases 1 and 2 put both back.
    switch (s->phase) {
      case 0:
        Show(kGoldenFrame, true);
        TextOf(kGoldenNotYet, 1096);
        Show(kGoldenNotYet, true);
        Show(kGoldenTimerRow, false);
        break;
      case 4: Show(kGoldenFrame, false); break;
      default:
        Show(kGoldenNotYet, false);
        Show(kGoldenTimerRow, true);
        if (s->phase == 3) {
          tvPlace_SetY(kGoldenCountdown, 30.0f);
          tvStr_Format(std::span<char>(line), tvGameText(creditsText), credits);
          tvObj_SetText(kGoldenCredits, line, 0);
          Show(kGoldenCredits, true);
          Show(kGoldenFrame, credits > 0);
        } else {
          Show(kGoldenFrame, true);
          Show(kGoldenCredits, false);
          tvPlace_SetY(kGoldenCountdown, 0.0f);
        }
    }
    // The two colours go to layers 0 and 1. Phase 3 has its own pair and takes precedence over the
    // pair used with the statistics setting.
    uint32_t from = 0xFFE04000u, to = 0xFFFFFF00u;
    if (s->phase == 3) from = 0xFFF00000u, to = 0xFFFFC0A0u;
    else if (tvSetting(kStatsSetting) != 0.0f) from = 0xFF000000u, to = 0xFF404040u;
    SetObjectColourFromARGB(kGoldenColours, from, 0);
    SetObjectColourFromARGB(kGoldenColours, to, 1);
  }
  const bool downloading = w[1] != 0;
  Show(kGoldenProgress, downloading);
  Show(kGoldenArt, !downloading);
  // The flag is cleared before the hole is requested, so the end of one download asks for one
  // hole.
  if (downloading && FollowPackDownload(&w[2])) {
    w[1] = 0;
    RequestGoldenShotHole(1, 1);
  }
  // The card can be pressed in phase 2 whatever the credits, and in phase 3 only with credits
  // left. A running download disables it in both.
  if (int32_t* b = tvButton_Words(kGoldenCard))
    b[kBtnDisabled] = ((s->phase == 2 || (s->phase == 3 && credits > 0)) && !downloading) ? 0 : 1;
  if (tvObj_IsShown(kGoldenCountdown) != 0.0f) ShowGoldenShotCountdown(kGoldenCountdown, entering);
}

// ---- The carousel (1126) ----

void LayoutHubCarousel() {
  using namespace eventcards;
  // Runs in the enter and update phases, after the cards have been made and shown or hidden.
  // Entering or a relayout request picks the card to scroll to, and an update places and scales
  // the cards from the scroll position.
  HandlerScope scope(kHubCarouselId);
  int32_t* hub = Hub();
  if (!hub) return;
  const int32_t tournamentCards = CardCount();
  const float spacing = HubCardSpacing(tournamentCards);
  const float viewWidth = tvPlace_Width(kSizer);
  const float viewHeight = tvPlace_Height(kSizer);
  const bool stats = tvSetting(kStatsSetting) != 0.0f;
  int32_t* view = tvHandler_StateAtLeast(kPanView, 3 + kScrollStateWords);
  ScrollState* scroll = view ? reinterpret_cast<ScrollState*>(view + 3) : nullptr;
  // The shown cards in carousel order.
  std::array<int32_t, 32> cards{};
  int32_t count = 0;
  const GuiObject* content = tvGui_Object(kContent);
  // The walk ends at 32 cards, the size of the array, and after 256 steps, so a damaged sibling
  // chain cannot hold the frame. The template and hidden cards are passed over and leave no gap in
  // the row.
  for (int32_t c = content ? content->firstChild : -1, guard = 0; c >= 0 && count < 32 && guard < 256; ++guard) {
    const GuiObject* o = tvGui_Object(c);
    if (!o) break;
    if (c != kCardTemplateId && tvObj_IsVisible(c) != 0.0f) cards[count++] = c;
    c = o->nextSibling;
  }
  const float start = viewWidth * 0.5f;
  // The golden-shot card takes the focus if a jump to it was asked for and it is unlocked and
  // shown. Otherwise it goes to the tours card on the first layout after entering, and to the
  // first tournament card on later relayouts. Both request words are then used up.
  if (HandlerPhase == kPhaseEnter || hub[kHubRelayout] != 0) {
    hub[kHubRelayout] = 0;
    int32_t focus = -1;
    const int32_t firstTournament = tournamentCards > 0 ? CardAt(0) : -1;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t id = cards[i];
      if (hub[kHubGoldenJump] != 0 && GoldenShotUnlocked() && id == kGoldenCard) focus = i;
    }
    if (focus < 0)
      for (int32_t i = 0; i < count; ++i)
        if (cards[i] == (hub[kHubFirstLayout] != 0 ? kToursCard : firstTournament)) focus = i;
    hub[kHubGoldenJump] = 0;
    hub[kHubFirstLayout] = 0;
    // The start offset is the focused card's place times the spacing: place 2 with several
    // tournament cards gives 2 * 740 = 1480. With no match, or the first card, it is 0.
    if (scroll) tvScroll_Init(scroll, focus > 0 ? spacing * static_cast<float>(focus) : 0.0f, 0.0f, 0.0f);
    Show(kStatsImageB, stats);
    Show(kStatsImageA, stats);
  }
  // The content is one view plus a spacing for each further card, which lets the last card reach
  // the middle. Five cards at 740 in a view 1000 wide give 1000 + 4 * 740 = 3960.
  if (scroll) scroll->content[0] = std::max(viewWidth, viewWidth + spacing * static_cast<float>(std::max(count - 1, 0)));
  if (HandlerPhase != kPhaseUpdate) return;
  // The applied scroll runs negative as the view moves right, so it is turned round to give a
  // positive offset.
  const float offset = scroll && std::isfinite(scroll->applied[0]) ? -scroll->applied[0] : 0.0f;
  const int32_t firstTournament = tournamentCards > 0 ? CardAt(0) : -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t id = cards[i];
    const float x = start + spacing * static_cast<float>(i);
    tvPlace_SetX(id, x);
    tvPlace_SetY(id, viewHeight * 0.5f);
    // Distance from the middle of the view drives the size. In a view 1000 wide, the second card
    // lies at 500 + 740 = 1240; at offset 370 it is 370 from the middle, so the curve is read at 1
    // - 370 / 740 = 0.5. A card a full spacing away or more reads it at 0.
    const float fromCentre = std::fabs(x - offset - viewWidth * 0.5f);
    const float v = tvObj_EvalAnim(kCardScaleCurve, std::clamp(1.0f - fromCentre / spacing, 0.0f, 1.0f));
    // A curve value of 0 gives three quarters of full size and 1 gives full size; 0.5 would give
    // 0.875.
    const float scale = 0.75f + (1.0f - 0.75f) * v;
    tvObj_SetScale(id, scale, scale, 1.0f);
    if (!stats) continue;
    if (id == kStatsCard) {
      tvObj_SetScale(kStatsImageB, scale, scale, 1.0f);
      tvObj_SetScale(kStatsImageA, scale, scale, 1.0f);
      // The two pictures slide out in opposite directions as the statistics card nears the middle,
      // and return to 0 as it leaves.
      tvPlace_SetY(kStatsImageB, 620.0f * v);
      tvPlace_SetY(kStatsImageA, -590.0f * v);
    }
    if (id == firstTournament)
      if (const int32_t* w = Block(id, kCardWords)) tvPlace_SetY(w[kCardStatsFirst], 520.0f * v);
  }
}

// ---- The swinging sign (1233) ----

void SwingSign(int32_t sign, float push, float, float, float anchorY) {
  using stateblock::F;
  using stateblock::SetF;
  // Models the sign as an upper and a lower point held 160 units apart. Springs pull the upper
  // point to the origin and the lower one to anchorY. Positions and velocities live in the sign's
  // own words, so the swing carries on from call to call.
  HandlerScope scope(kSwingSignId);
  int32_t* w = eventcards::Block(sign, kSignWords);
  // A push or anchor that is not finite is refused, because once in the stored state it would
  // spoil every later step.
  if (!w || !std::isfinite(push) || !std::isfinite(anchorY)) return;
  constexpr float kRope = 160.0f, kStiffness = 0.05f, kDamping = 0.3f, kRest = 0.01f, kGravity = 4.0f;
  float ux = F(w, kSignUpperX), uy = F(w, kSignUpperY), uvx = F(w, kSignUpperVX), uvy = F(w, kSignUpperVY);
  float lx = F(w, kSignLowerX), ly = F(w, kSignLowerY), lvx = F(w, kSignLowerVX), lvy = F(w, kSignLowerVY);
  // The push works against the scroll and on the lower point only: a velocity of 32 changes its
  // sideways speed by -2.
  lvx += -push / 16.0f;
  // The frame's step time is cut to whole steps, so 3.7 runs 3. The limit of 10 keeps a very long
  // frame from running a long chain of steps at once.
  const int32_t steps = std::isfinite(tvFrame.stepTime) ? std::clamp(static_cast<int32_t>(tvFrame.stepTime), 0, 10) : 0;
  for (int32_t s = 0; s < steps; ++s) {
    uvy += kGravity;
    lvy += kGravity;
    ux += uvx, uy += uvy, lx += lvx, ly += lvy;
    // The rope between the points keeps its length: each point takes half the excess.
    const float dx = lx - ux, dy = ly - uy, len = std::sqrt(dx * dx + dy * dy);
    // At a length of 200 the factor is (200 - 160) * 0.5 / 200 = 0.1, so each point moves 20 units
    // and the distance is 160 again. When the points coincide there is no direction to move in,
    // and the test avoids a division by zero.
    if (len > 1e-4f) {
      const float excess = (len - kRope) * 0.5f / len;
      ux += dx * excess, uy += dy * excess, lx -= dx * excess, ly -= dy * excess;
    }
    // The springs work from the corrected positions, and the new velocities take effect in the
    // next step.
    uvx = StepSpringVelocity(ux, 0.0f, kStiffness, kDamping, uvx, kRest);
    uvy = StepSpringVelocity(uy, 0.0f, kStiffness, kDamping, uvy, kRest);
    lvx = StepSpringVelocity(lx, 0.0f, kStiffness, kDamping, lvx, kRest);
    lvy = StepSpringVelocity(ly, anchorY, kStiffness, kDamping, lvy, kRest);
  }
  SetF(w, kSignUpperX, ux), SetF(w, kSignUpperY, uy), SetF(w, kSignUpperVX, uvx), SetF(w, kSignUpperVY, uvy);
  SetF(w, kSignLowerX, lx), SetF(w, kSignLowerY, ly), SetF(w, kSignLowerVX, lvx), SetF(w, kSignLowerVY, lvy);
  // The angle is measured from the positive y direction, in degrees, which is why x comes first. A
  // lower point straight along y gives 0, and equal offsets in x and y give 45.
  const float angle = std::atan2(lx - ux, ly - uy) * 57.29578f;
  if (w[kSignObject] > 0) {
    tvObj_SetPosition(w[kSignObject], ux, uy, 0.0f);
    tvObj_SetRotation(w[kSignObject], 0.0f, 0.0f, -angle);
  }
  PointSignRopes(w, ux, uy, angle, anchorY);
}

// Takes the upper point and the angle in degrees, and sets four ropes from the ids in the sign's
// words. A rope id below 1 is passed over and the others are still set.
void PointSignRopes(const int32_t* w, float ux, float uy, float angle, float anchorY) {
  if (!w) return;
  // Upper ropes hang from the anchors above to the sign's top; lower ones end 20 units along it.
  const float dirX = std::sin(angle / 57.29578f), dirY = std::cos(angle / 57.29578f);
  const float anchors[4][2] = {{-80, 0}, {80, 0}, {-80, anchorY}, {80, anchorY}};
  for (int32_t r = 0; r < 4; ++r) {
    const int32_t rope = w[kSignRopes + r];
    if (rope < 1) continue;
    // Ropes 0 and 1 end at the upper point itself, and ropes 2 and 3 end 20 units further in the
    // sign's direction.
    const float ex = r < 2 ? ux : ux + dirX * 20.0f, ey = r < 2 ? uy : uy + dirY * 20.0f;
    const float rx = ex - anchors[r][0], ry = ey - anchors[r][1];
    // With the upper point at (0, 60), rope 0 runs from (-80, 0) over 80 and 60, so it is 100
    // long, turned by about 36.9 degrees, and its picture is 120 wide.
    const float length = std::sqrt(rx * rx + ry * ry);
    tvObj_SetPosition(rope, anchors[r][0], anchors[r][1], 0.0f);
    tvObj_SetRotation(rope, 0.0f, 0.0f, std::atan2(ry, rx) * 57.29578f);
    const GuiObject* o = tvGui_Object(rope);
    // Position and turn go on the rope object, while the length goes on its first child.
    if (o && o->firstChild >= 0) tvPlace_SetWidth(o->firstChild, length + 20.0f);
  }
}

namespace eventcards {

// Lets the state machine run the swing: the sign, push and anchor come from the state's own words
// in place of arguments.
void SwingSignById(int32_t id, const void*) {
  HandlerScope scope(id);
  const int32_t* w = tvHandler_StateAtLeast(id, kSwingCallWords);
  if (!w) return;
  SwingSign(w[kSwingCallSign], stateblock::F(w, kSwingCallPush), 0, 0, stateblock::F(w, kSwingCallAnchorY));
}

// ---- The screen (1124) ----

// The tournament types on offer, live first.
int32_t BuildCardList(int32_t* w) {
  std::vector<EventCardTimes> times;
  const int32_t types = tvTours.types.count;
  for (int32_t type = 0; type < types && static_cast<int32_t>(times.size()) < kHubMaxCards; ++type) {
    const TournamentTypeRow* row = tvTours.types.Get(type);
    const TournamentChannelRecord* c = row ? tvTour_Channel(row->channel) : nullptr;
    // A type is left out if its row is switched off, its channel is missing or has no slots, or
    // its display state is 3. The loop stops at kHubMaxCards, so the order written below fits the
    // hub's list.
    if (!row || !c || row->enabled == 0 || c->slotCount <= 0 || EventCards_DisplayState(type) == 3) continue;
    times.push_back({type, row->startTime, EndOf(row->startTime, *c)});
  }
  const std::vector<int32_t> order = OrderEventCards(times, GetServerTime());
  const int32_t n = static_cast<int32_t>(order.size());
  w[kHubCardList] = kHubCards;
  // Entry i here belongs to card i in the builder's list. ForEachCard pairs the two by index, so
  // neither may be reordered alone.
  for (int32_t i = 0; i < n; ++i) w[kHubCards + i] = order[static_cast<size_t>(i)];
  w[kHubCardCount] = n;
  return n;
}

// A value of 1 makes the card usable and 3 hides it. With 2 it is shown, disabled and blocked;
// other values, such as 0 for a missing global, show it disabled only.
void SetFeatureCard(int32_t button, int32_t value) {
  if (int32_t* b = tvButton_Words(button)) {
    b[kBtnDisabled] = value != 1 ? 1 : 0;
    b[kBtnBlocked] = value == 2 ? 1 : 0;
  }
  Show(button, value != 3);
}

void GoldenShotEnter(int32_t* w) {
  // Both reminders are first called with 1, and below only the one that still lies ahead is called
  // with 0: the start reminder before the start, the end reminder while the golden shot runs.
  ScheduleLocalNotification(kGoldenStartReminder, 1);
  ScheduleLocalNotification(kGoldenEndReminder, 1);
  if (!GoldenShotUnlocked()) {
    Show(kGoldenCard, false);
    return;
  }
  if (int32_t* b = tvButton_Words(kGoldenCard)) b[kBtnDisabled] = 0;
  // This is the first decision on showing the card; the time checks further down can still hide
  // it.
  Show(kGoldenCard, Word(kHomeScreenId, kHomeSetUpReached) != 0);
  SizeObjectToTexture(kGoldenPicture, 1.0f);
  tvObj_SetPosition(kGoldenImage, 0.0f, -470.0f, 0.0f);
  tvObj_SetScale(kGoldenImage, 0.95f, 0.95f, 1.0f);
  // The timer runs before the card is drawn, as it does in the update phase, because the card
  // reads the timer's record.
  GoldenShotTimer();
  UpdateGoldenShotCard(1);
  const GoldenShotTimerState* s = GoldenShotTimerRecord();
  if (!s) return;
  const int32_t now = GetServerTime();
  if (now < s->start) {
    w[kHubGoldenStart] = s->start;
    ScheduleLocalNotification(kGoldenStartReminder, 0);
    Show(kGoldenCard, false);
  } else if (now < s->end) {
    w[kHubGoldenEnd] = s->end;
    // After the end the card stays only for a player with credits, and only through the grace
    // time. With an end of 1000 and a grace of 300 it still shows at 1300 and is hidden from 1301.
    // The sum is made in 64 bits so that it cannot overflow.
    ScheduleLocalNotification(kGoldenEndReminder, 0);
  } else if (tvUser.goldenShotCredits <= 0 || int64_t{now} > int64_t{s->end} + GlobalI(kGoldenGraceGlobal) ||
             GoldenChestLimitsReached()) {
    Show(kGoldenCard, false);
  } else {
    w[kHubGoldenGrace] = s->graceEnd;
  }
}

void StatsEnter(int32_t* w) {
  if (tvSetting(kStatsSetting) == 0.0f) return;
  TextOf(kStatsTitle, 2823);
  // The numbers already held are shown at once; the request further down only fetches newer ones.
  if (const ClanTournamentStatsState* st = ClanTournamentStats()) {
    SetObjectTextInt(12329, st->goldenShots[0]);
    SetObjectTextInt(12330, st->goldenShots[1]);
  }
  tvPlace_SetY(kStatsOffsetA, -20.0f);
  tvObj_SetScale(kStatsScaleA, 0.95f, 0.95f, 1.0f);
  tvObj_SetScale(kStatsScaleB, 0.8f, 0.8f, 1.0f);
  ClanTournamentStatsState* st = ClanTournamentStats();
  const int32_t now = GetServerTime();
  // No second request goes out while one is open or within 10 seconds of the last. Asked at 100,
  // the screen stays quiet at 109 and may ask again at 110.
  if (!st || st->callId != 0 || int64_t{now} - w[kHubStatsAsked] < kStatsWaitSeconds) return;
  if (!SetCallData("\"FeatureType\":\"%s\"", "TheMatch")) return;
  const int32_t id = SendServiceCall("Utility", "GetFeatureStats", 1, 1);
  if (id > 0) st->callId = id;
  // The time is stamped even if the call could not be sent, so a failing call is also held to the
  // wait. If the call data could not be set, the function has already returned and the next entry
  // may try at once.
  w[kHubStatsAsked] = now;
}

void ForEachCard(int32_t entering) {
  int32_t* own = tvHandler_StateAtLeast(kTournamentCardId, 1);
  if (own) own[0] = 0;
  const int32_t* hub = Hub();
  const int32_t n = CardCount();
  for (int32_t i = 0; i < n; ++i) {
    int32_t* card = Block(CardAt(i), kCardWords);
    if (!card || !hub) continue;
    const int32_t type = hub[kHubCards + std::min(i, static_cast<int32_t>(kHubMaxCards) - 1)];
    // The type goes into the card before UpdateTournamentCard runs, which finds its channel, its
    // tournament and all its texts through this word.
    card[kCardType] = type;
    if (entering) {
      ScheduleLocalNotification(kTournamentReminder, 1);
      const int32_t display = EventCards_DisplayState(type);
      if (int32_t* b = tvButton_Words(card[kCardButton])) {
        b[kBtnDisabled] = display != 1 ? 1 : 0;
        b[kBtnBlocked] = display == 2 ? 1 : 0;
      }
    }
    UpdateTournamentCard(entering, CardAt(i));
    if (entering && GetServerTime() <= TournamentCardFactsOf(type).end)
      ScheduleLocalNotification(kTournamentReminder, 0);
  }
}

void Enter(int32_t* w) {
  w[kHubCardCount] = 0;
  w[kHubFirstLayout] = 1;
  w[kHubMenuEventSent] = 0;
  w[kHubMaintenanceShown] = -1;
  const int32_t cards = BuildCardList(w);
  // If only the tours are left to offer, the player is sent straight there. This comes before any
  // card is made and before the root is shown, so there is nothing to take down again.
  const bool nothingElse = w[kHubBackgroundLive] == 0 && GlobalI(kFriendsGlobal) == 3 &&
                           GlobalI(kSecondGlobal) == 3 && ThirdCardState() == 3 && GlobalF(kGoldenModeGlobal) == 0.0f;
  if (nothingElse) {
    SetOnlineMatch(1);
    RequestScreen(kTours);
    return;
  }
  // The builder must finish before ForEachCard below, which goes through the cards the builder has
  // recorded.
  BuildTournamentCards(cards);
  // A card that could not be made (no instance slot left) leaves its type out.
  w[kHubCardCount] = CardCount();
  Show(kRoot, true);
  constexpr std::pair<int32_t, int32_t> kTexts[] = {{12384, 43}, {1170, 44}, {12401, 45}, {12438, 46},
                                                    {12403, 699}, {1165, 1269}};
  for (const auto& [object, text] : kTexts) stateblock::TextIfText(object, text);
  SetTextOf(12421, "Closest To Pin");
  SetTextOf(12455, "Debug");
  SetTextOf(12472, "Create Ghosts");
  SetFeatureCard(kFriendsCard, GlobalI(kFriendsGlobal));
  SetFeatureCard(kSecondCard, GlobalI(kSecondGlobal));
  SetFeatureCard(kThirdCard, ThirdCardState());
  Show(kHiddenA, false);
  Show(kHiddenB, false);
  UpdateTournamentCountdowns();
  ForEachCard(1);
  GoldenShotEnter(w);
  SetTextOf(kMaintenanceText, "");
  // Zero goes with the blank text. ShowMaintenanceCountdown writes only when the seconds differ
  // from this word, so the line stays blank until there is time to show.
  w[kHubMaintenanceShown] = 0;
  StatsEnter(w);
}

void Maintenance(int32_t* w) { ShowMaintenanceCountdown(&w[kHubMaintenanceShown]); }
}  // namespace eventcards

void ShowMaintenanceCountdown(int32_t* shownWord) {
  using namespace eventcards;
  if (!shownWord) return;
  // Reads the time itself because the -1 from MaintenanceLeft could mean either that nothing is
  // announced or that the time passed a second ago, and only the second case leads to the login.
  double at = 0;
  tvGlobalValue_FindExact(kMaintenanceGlobal, &at);
  if (!std::isfinite(at) || !(at > 0.0)) return;
  int64_t left = tvGlobalValue_Seconds(kMaintenanceGlobal) - GetServerTime();
  if (left < 0) {
    // Once the time has passed, the menu, pop-up and match states are switched off and the login
    // is requested. The test of the login state's first word keeps this from being asked again
    // after that word reaches 2.
    if (Word(kLogin, 0) != 2) {
      tvState_RequestSwitch(kMenuRootId, 0);
      tvState_RequestSwitch(kPopupContainerStateId, 0);
      tvState_RequestSwitch(kMatchRoot, 0);
      tvState_RequestSwitch(0, kLogin);
    }
    left = 0;
  }
  const int32_t shown = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
  // The line is formatted only when the whole second has changed, although the function runs in
  // every update.
  if (shown == *shownWord) return;
  *shownWord = shown;
  char text[512];
  tvStr_Format(std::span<char>(text), tvGameText(829), FormatDurationText(shown, kDurationParts));
  SetTextOf(kMaintenanceText, text);
}

namespace eventcards {

// The tests form one chain, so a single pass acts on one button at most. The tours and friends
// cards check for a coming maintenance before they open.
void Buttons(int32_t* w) {
  if (Clicked(kBack)) {
    RequestScreen(kHome);
  } else if (Clicked(kGoldenCard)) {
    // The event goes out on the first click after entering; Enter clears the word, so a new visit
    // can send it again.
    if (w[kHubMenuEventSent] == 0) {
      w[kHubMenuEventSent] = 1;
      char data[128];
      const GoldenShotTimerState* s = GoldenShotTimerRecord();
      std::snprintf(data, sizeof data, "{\"menuType\":1,\"menuTier\":1,\"roundEndTimeUtc\":%i}", s ? s->end : 0);
      SendAnalyticsEvent(kGoldenMenuEvent, "desc", data);
    }
    RequestScreen(kGoldenHub);
    SetWord(kGoldenHub, kGoldenHubWord, 0);
  } else if (Clicked(kToursCard)) {
    if (EventCards_MaintenanceSoon()) {
      RequestPopup(kMaintenancePopup);
    } else {
      SetOnlineMatch(1);
      RequestScreen(kTours);
    }
  } else if (Clicked(kFriendsCard)) {
    if (EventCards_MaintenanceSoon()) {
      RequestPopup(kMaintenancePopup);
    } else if (GlobalI(kFriendsGlobal) == 1) {
      SetWord(kFriends, kFriendsTriggerWord, 1);
      RequestScreen(kFriends);
    }
  } else if (!Clicked(kCardButtonElement)) {
    if (Clicked(kSecondCard) && GlobalI(kSecondGlobal) == 1) {
      SetOnlineMatch(0);
      RequestScreen(kFeatureA);
    } else if (Clicked(kThirdCard) && ThirdCardState() == 1) {
      SetOnlineMatch(0);
      RequestScreen(kFeatureB);
    }
  }
}

// Deletes the cloned cards, so each entry builds its own set from the current list.
void Exit(int32_t* w) {
  Show(kRoot, false);
  SetTextOf(kMaintenanceText, "");
  DeleteCards();
  w[kHubCardCount] = 0;
}

// Enter builds the cards, update refreshes them and reads the buttons, and exit removes them. In
// an update the buttons come last, after the timers and cards they depend on.
void EventCardsScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kHubWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  PollClanTournamentStats();
  // The size is applied before the phase is handled, because the carousel reads its width and
  // height from the sizer later in the same pass.
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kHubScreenSize))) {
    const float width = stateblock::F(w, kHubScreenSize), height = stateblock::F(w, kHubScreenSize + 1);
    tvObj_SetPosition(kBackdrop, -width * 0.5f, -height * 0.5f, 0.0f);
    tvPlace_SetWidth(kSizer, width);
    tvPlace_SetHeight(kSizer, height);
    tvPlace_SetWidth(kPanView, width);
    tvPlace_SetHeight(kPanView, height);
  }
  if (phase == kPhaseEnter) {
    Enter(w);
    if (w[kHubCardCount] >= 0 && Word(kScreenHostId, kHostRequestedPanel) == kTours && tvObj_IsVisible(kRoot) == 0.0f)
      return;  // forwarded to the tours: the hub shows nothing
  } else if (phase == kPhaseUpdate) {
    WatchBundleDownload();
    Maintenance(w);
    if (GoldenShotUnlocked()) {
      GoldenShotTimer();
      UpdateGoldenShotCard(0);
    }
    UpdateTournamentCountdowns();
    ForEachCard(0);
    Buttons(w);
  } else if (phase == kPhaseExit) {
    Exit(w);
  }
  // After an exit the cards are deleted, so there is nothing left to lay out.
  if (phase != kPhaseExit) LayoutHubCarousel();
  tvState_RunChildren(id);
}

// Each type starts in display state 1, so every type counts as normal until
// EventCards_SetDisplayState changes it.
void HubDefaults(int32_t* w) {
  w[kHubCardList] = kHubCards;
  w[kHubDisplayList] = kHubDisplay;
  w[kHubFirstLayout] = 1;
  for (int32_t t = 0; t < kHubMaxTypes; ++t) w[kHubDisplay + t] = 1;
}

void TournamentCardDefaults(int32_t* w) { w[kCardType] = -1; }
void TimerTemplateDefaults(int32_t* w) {
  for (int32_t k = 0; k < 3; ++k) w[k] = kTimerParts[k];
}
void SignTemplateDefaults(int32_t* w) {
  for (int32_t k = 0; k < 5; ++k) w[kSignObject + k] = kSignParts[k];
}

// The hub's panel: scaled in by curve 36, darkened while covered.
constexpr PanelRow kHubPanels[] = {
    {kHubPanelId, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelScaled}, 0, 0, 0,
     PanelDim::kLayer0, kPanelScaled, {{kPanelSigns, 2, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};

}  // namespace eventcards

// The sizes are in bytes, four to a word. A declaration with a null function only reserves state:
// its work is done by functions here that are called directly and open a scope with that id. The
// template declarations also carry defaults, which MapParts reads when a card is built.
void EventCards_Decls(std::vector<HandlerDecl>& out) {
  using namespace eventcards;
  out.push_back(tvHandler_Decl(kEventCardsId, EventCardsScreen, kHubWords * 4u, HubDefaults));
  out.push_back(tvHandler_Decl(kHubCarouselId, nullptr, 4 * 4u));
  out.push_back(tvHandler_Decl(kGoldenCountdownId, nullptr, 4 * 4u));
  out.push_back(tvHandler_Decl(kGoldenCardId, nullptr, 4 * 4u));
  out.push_back(tvHandler_Decl(kTournamentCardId, nullptr, 4 * 4u));
  out.push_back(tvHandler_Decl(kTournamentOpenerId, nullptr, 4 * 4u));
  out.push_back(tvHandler_Decl(kCardBuilderId, nullptr, kBuilderWords * 4u, BuilderDefaults));
  out.push_back(tvHandler_Decl(kCardTemplateId, nullptr, kCardWords * 4u, TournamentCardDefaults));
  out.push_back(tvHandler_Decl(kSwingSignId, SwingSignById, kSwingCallWords * 4u));
  out.push_back(tvHandler_Decl(kTimerTemplate, nullptr, 3 * 4u, TimerTemplateDefaults));
  out.push_back(tvHandler_Decl(kSignTemplate, nullptr, kSignWords * 4u, SignTemplateDefaults));
  // The screen's own buttons, which it reads every pass: the back button, the golden-shot
  // card and the four fixed cards.
  for (int32_t b : {kBack, kGoldenCard, kToursCard, kFriendsCard, kSecondCard, kThirdCard})
    out.push_back(tvHandler_Decl(b, nullptr, kButtonStateWords * 4u));
  if (!tvPanel_BuildDecls("event cards panel", kHubPanels, out)) tvLog_Printf("event cards: panel refused");
}
