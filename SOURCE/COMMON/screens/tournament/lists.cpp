// The tournament screens' one recycled list: a row of constants per list object, the
// common rebuild (row objects, content height, scroll) and row ring, and three fillers
// (prize, stage, standings rows).
#include "screens/tournament/lists.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/boxes.h"
#include "game/data/clanbadge.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tournamentreminders.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "render/profilepic.h"
#include "scripts/tournament/tourrecords.h"
#include "screens/tournament/result.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "screens/tournament/views.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace tourlist {
using namespace stateblock;
namespace {

namespace prow = tourrecord::prizerow;
namespace sr = tourrecord::stagerow;

// Drives six list screens from one constant table, whose filler value picks how rows are counted
// and filled. RunTournamentList rebuilds a list on enter, on request or when an awaited board
// arrives, then updates it in the same call. A rebuild collects the row objects, counts the data
// rows and sets content height and scroll. An update finds the first visible row from the scroll
// and reuses the few row objects as a ring, refilling one only when it is marked. State lives in
// the list's handler block and in a block per row object, so the rebuild has to come first.
enum class Filler : uint8_t { kPrize, kStage, kStandings };
enum class Source : uint8_t { kScreenTab, kCard };

// Show, SetText, Picture and SetButtonWord skip ids of 0 or less, so an absent object is simply
// left out. The standings code also passes line, zoneBox, lowerBox and tiePopup straight to the
// placing calls, so a standings list needs real ids there.
struct ListSpec {
  int32_t id;
  Filler filler;
  Source tournament;
  int32_t rowsParent, markerParent, scrollPanel, view;
  float height, margin;
  // Read by the prize rebuild alone: two margins of 32 and five rows of 140 make 764. The stage
  // rebuild counts one margin and the standings rebuild two, whatever stands here.
  int32_t contentMargins;  // margins counted in the content height
  float ballScale;         // prize rows' first ball
  int32_t userMarker;      // stage lists
  // Standings: info text, hidden object, shown pair, zone boxes, promotion line, labels,
  // tie-break pop-up, play label and button (0: none, and no reminders).
  int32_t info, hidden, shownA, shownB, zoneBox, lowerBox, line, label1159, label1707, tiePopup;
  int32_t playLabel, playButton;
  bool resultStage;  // the user's stage is the round result's
};

// The values are positional, so a new field must be added to each row at the same place.
// TournamentLists_Decls declares a handler per row; a new list needs no handler function of its
// own.
constexpr ListSpec kLists[] = {
    {kTournamentPrizeList, Filler::kPrize, Source::kScreenTab, prow::kDetailsList, 0, prow::kDetailsPan, 17072, 140,
     4, 2, 0.45f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {kPrizesTabList, Filler::kPrize, Source::kCard, prow::kHubList, 0, prow::kHubPan, 17668, 140, 32, 2, 0.5f, 0,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {kStagesList, Filler::kStage, Source::kCard, sr::kStagesFrame + sr::kListOffset, 0,
     sr::kStagesFrame + sr::kPanOffset, sr::kStagesFrame, 542, 32, 1, 0, sr::kStagesMarker,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {kStageAdvanceList, Filler::kStage, Source::kCard, sr::kResultsFrame + sr::kListOffset, 0,
     sr::kResultsFrame + sr::kPanOffset, sr::kResultsFrame, 542, 32, 1, 0, sr::kResultsMarker,
     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {kStandingsList, Filler::kStandings, Source::kCard, 17451, 17610, 17438, 17435, 160, 32, 2, 0, 0,
     17436, 17439, 17442, 17445, 17443, 17444, 17446, 17449, 17450, 17588, 18390, 18383, false},
    {kRoundStandingsList, Filler::kStandings, Source::kCard, 18438, 18597, 18425, 18422, 160, 32, 2, 0, 0,
     18423, 18426, 18429, 18432, 18430, 18431, 18433, 18436, 18437, 18575, 0, 0, true},
};

const ListSpec* FindList(int32_t id) {
  for (const ListSpec& s : kLists)
    if (s.id == id) return &s;
  return nullptr;
}

namespace rr = tourrecord::standings;

// Each filler has its own row layout. Rebuild and Update mark a row through this index, and the
// filler's row function clears the mark once it has refilled the row.
int32_t DirtyWord(Filler f) {
  return f == Filler::kStandings ? int32_t{rr::kRefill} : f == Filler::kStage ? int32_t{sr::kRefill} : int32_t{prow::kRefill};
}
int32_t RowWords(Filler f) {
  return f == Filler::kStandings ? int32_t{rr::kWords} : f == Filler::kStage ? int32_t{sr::kWords} : int32_t{prow::kWords};
}

constexpr int32_t kRowPrototype = 132, kOwnRowPrototype = 138;
constexpr int32_t kChestScreen = 1854, kChestWord = 10;
constexpr const char* kChestFallback = "tex/cache/icons/boxes/chestWood.tga";
constexpr const char* kBallFallback = "tex/cache/icons/balls/basic.tga";
constexpr int32_t kPictureSlotFirst = 12;
constexpr size_t kNameBytes = 64;  // a board name is cut there, at a whole character
// One pulse cycle is 0.75 s of motion and 3.25 s of rest, 4 s together.
constexpr float kPopupSeconds = 0.25f, kPulseLength = 0.75f, kPulseRest = 3.25f;
constexpr int32_t kPopupCurve = 36, kPulseCurve = 70;
using tourrecord::kPanWord;
using tourrecord::kPanWords;
constexpr int32_t kDraggingState = 2;

// A button's word, when it has a button block.
void SetButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[word] = value;
}
bool ButtonClicked(int32_t button) {
  const int32_t* b = button > 0 ? tvButton_Words(button) : nullptr;
  return b && b[kBtnClicked] != 0;
}
void SetText(int32_t object, const char* text) {
  if (object > 0) tvObj_SetText(object, text, 0);
}
// Keeps 32 bits only; a value that can be larger needs its own format, as the winnings have.
void SetNumber(int32_t object, int64_t value) {
  char text[24];
  tvStr_Format(std::span<char>(text), "%i", static_cast<int32_t>(value));
  SetText(object, text);
}
void Show(int32_t object, bool on) {
  if (object > 0) tvObj_Show(object, on ? 1.0f : 0.0f);
}
// An image sized to a named texture, else to the fallback, else left as it was.
void Picture(int32_t object, const DynString* name, const char* fallback, float scale) {
  if (object <= 0) return;
  const char* n = name ? tvStr_Text(name) : "";
  if (!n[0] || !SetObjectTextureByName(object, n, nullptr, 1, scale)) SetObjectTextureByName(object, fallback, nullptr, 1, scale);
}

int32_t Channel() { return tvTour_SelectedChannel(); }
const TournamentChannelRecord* ChannelRecord(int32_t channel) { return tvTour_Channel(channel); }
// The clamp keeps later indexing inside the record's stage array, and no record counts as no
// stages.
int32_t StageCount(const TournamentChannelRecord* c) { return c ? std::clamp(c->stageCount, 0, kChannelStages) : 0; }
int32_t LastStageId(const TournamentChannelRecord* c) {
  const int32_t n = StageCount(c);
  // Callers comparing a stage id with this must first rule out -1, or "no stage" would equal "no
  // last stage".
  return n > 0 ? c->stages[n - 1][0] : -1;
}

// The list's tournament: the screen's selected tab, else the card's; the entry's when
// the card names no tournament row.
int32_t ListTournament(const ListSpec& s, int32_t channel) {
  const int32_t t = s.tournament == Source::kScreenTab ? Word(kTournamentScreen, 15) : Word(kTournamentCard, 10);
  if (tvTours.tournaments.Get(t) || s.tournament == Source::kScreenTab) return t;
  const TournamentEntry* e = tvTour_Entry(channel);
  // This can still be an id without a row, so callers test what tournaments.Get returns.
  return e ? e->tournamentId : t;
}

// The user's stage index and its round on the channel (-1 none).
struct UserStage {
  const TournamentEntry* entry;
  int32_t stage, round;
};
// Out-of-range indices become -1, so callers need only test for 0 or more before indexing
// entry->stages. The entry can be present while stage or round is -1, so test each one that is
// used.
UserStage UserStageOf(int32_t channel) {
  const TournamentEntry* e = tvTour_Entry(channel);
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  if (!e || !slot) return {nullptr, -1, -1};
  const int32_t stage = slot->stage >= 0 && slot->stage < kTournamentStages ? slot->stage : -1;
  const int32_t round = slot->round >= 0 && slot->round < kTournamentRounds ? slot->round : -1;
  return {e, stage, round};
}
int32_t RoundStateOf(const UserStage& u) {
  return u.entry && u.stage >= 0 && u.round >= 0 ? u.entry->stages[u.stage].rounds[u.round].roundState : 0;
}

PanZoomState* Pan(const ListSpec& s) {
  int32_t* b = tvHandler_StateAtLeast(s.scrollPanel, kPanWords);
  return b ? reinterpret_cast<PanZoomState*>(b + kPanWord) : nullptr;
}

// Sets the view and content heights and the scroll offset that centres `centre` (a
// content y; below 0: the top), clamped to the content.
void PlaceContent(const ListSpec& s, float content, float centre) {
  // The offset is 0 at the top and negative further down. With a view of 800 and content of 2000
  // the lowest offset is -1200: a centre of 1500 gives 400 - 1500 = -1100, a centre of 1900 is
  // held at -1200, and a centre of 100 is held at 0.
  PanZoomState* pan = Pan(s);
  if (!pan) {
    tvLog_Printf("tournament list %d: no scroll panel %d", s.id, s.scrollPanel);
    return;
  }
  const float view = std::max(0.0f, tvPlace_Height(s.view));
  pan->viewH = view;
  // Content is never shorter than the view, which keeps `lowest` at 0 or below and the clamp's
  // bounds in order. Both heights are stored first because the whole state is passed to
  // SetScrollPosition.
  pan->contentH = std::max(view, content);
  const float lowest = std::min(0.0f, view - pan->contentH);
  const float y = centre < 0 ? 0.0f : std::clamp(view / 2 - centre, lowest, 0.0f);
  *pan = SetScrollPosition(*pan, 0.0f, y, 0.0f);
}
float ScrollY(const ListSpec& s) {
  // A missing panel or a non-finite offset reads as the top of the list.
  const PanZoomState* pan = Pan(s);
  return pan && std::isfinite(pan->applied[1]) ? pan->applied[1] : 0.0f;
}

// Collects the children of a parent into the block's id words.
int32_t CollectChildren(int32_t parent, int32_t* ids, int32_t list) {
  // Sibling order becomes ring order. Row objects and markers are collected separately and paired
  // by index, so the two parents must hold their children in the same order.
  int32_t n = 0;
  const int32_t limit = tvGui_IdLimit();
  for (int32_t c = parent > 0 ? tvObj_GetFirstChild(parent) : 0; c > 0 && c < limit; c = tvObj_GetNextSibling(c)) {
    if (n == kListMaxRowObjects) {
      tvLog_Printf("tournament list %d: more than %d row objects, the rest unused", list, kListMaxRowObjects);
      break;
    }
    ids[n++] = c;
  }
  return n;
}

int32_t* RowBlock(const ListSpec& s, int32_t row) {
  // The block is requested at the size of this filler's layout; an empty id word gives null, which
  // callers skip.
  return row > 0 ? tvHandler_StateAtLeast(row, static_cast<uint32_t>(RowWords(s.filler))) : nullptr;
}

// ---- Prize rows ----

// Table rows of the prize set at the final stage, by position percentile (stable).
void SelectPrizes(int32_t* w, int32_t prizeSet, int32_t finalStage) {
  int32_t n = 0;
  const int32_t size = static_cast<int32_t>(tvTours.prizes.rows.size());
  for (int32_t i = 0; i < size; ++i) {
    const TournamentPrizeRow& p = tvTours.prizes.rows[static_cast<size_t>(i)];
    if (p.tournamentPrizeSet == prizeSet && p.tournamentStage == finalStage) ++n;
  }
  // Zeroed before the early returns, so a prize set without rows or a failed allocation leaves an
  // empty list instead of the previous one. The real count is written last, when the indices are
  // in place and sorted.
  w[kListPrizeCount] = 0;
  if (n == 0) return;
  int32_t* rows = GrowList<int32_t>(&w[kListPrizeRows], n, "tournament prize rows");
  if (!rows) return;
  int32_t k = 0;
  for (int32_t i = 0; i < size; ++i) {
    const TournamentPrizeRow& p = tvTours.prizes.rows[static_cast<size_t>(i)];
    if (p.tournamentPrizeSet == prizeSet && p.tournamentStage == finalStage) rows[k++] = i;
  }
  std::stable_sort(rows, rows + n, [](int32_t a, int32_t b) {
    return tvTours.prizes.rows[static_cast<size_t>(a)].positionPercentile <
           tvTours.prizes.rows[static_cast<size_t>(b)].positionPercentile;
  });
  w[kListPrizeCount] = n;
}

const TournamentPrizeRow* PrizeAt(const int32_t* w, int32_t p) {
  // The count is held to what the index list can really store, so the position computed below
  // cannot run past it.
  const int32_t count = std::min(w[kListPrizeCount], ListCapacity<int32_t>(w[kListPrizeRows]));
  const int32_t k = TournamentPrizeRowAt(p, w[kListRows], count);
  const int32_t* rows = ListRows<int32_t>(w[kListPrizeRows]);
  return k >= 0 && rows ? tvTours.prizes.Get(rows[k]) : nullptr;
}

void RebuildPrizes(const ListSpec& s, int32_t* w) {
  const int32_t channel = w[kListChannel];
  const TournamentChannelRecord* c = ChannelRecord(channel);
  const TournamentRow* t = tvTours.tournaments.Get(w[kListTournament]);
  // Prizes belong to the final stage; without a channel record that stage is -1.
  if (t) SelectPrizes(w, t->prizeStructure, LastStageId(c));
  else w[kListPrizeCount] = 0;
  int32_t shown = w[kListPrizeCount];
  // The tab in the final stage lists every player, spread over the prize rows.
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  // stageIndex counts from 0, so with three stages this holds at index 2. The board's row count
  // then replaces the number of prize rows, and is 0 when there is no board or the channel is out
  // of range.
  if (s.id == kPrizesTabList && shown > 0 && r && StageCount(c) > 0 && r->stageIndex == StageCount(c) - 1) {
    const auto* b = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
    shown = b && channel >= 0 && channel < kTournamentLeaderboardKinds ? std::max(0, b->rowCount[channel]) : 0;
  }
  w[kListRows] = shown;
  w[kListOwnRow] = -1;
  PlaceContent(s, s.margin * static_cast<float>(s.contentMargins) + s.height * static_cast<float>(shown), -1.0f);
}

void FillPrize(const ListSpec& s, const int32_t* row, int32_t p, const TournamentPrizeRow* prize) {
  SetNumber(row[prow::kPosition], p + 1);
  // A missing chest shows an empty one rather than the texts of the row's last position.
  static const BoxRow kNoBox{};
  const BoxRow* found = prize ? tvBoxes.boxes.Get(prize->chest) : nullptr;
  // From here on box is never null, so the numbers need no test. The type and ball lookups depend
  // on `found` instead, so an absent chest goes to the fallback pictures.
  const BoxRow* box = found ? found : &kNoBox;
  // The first operand is widened so the addition is done in 64 bits and cannot overflow on large
  // table values.
  SetNumber(row[prow::kClubs], int64_t{box->randomClubs} + box->rareClubs + box->epicClubs);
  SetNumber(row[prow::kRare], box->rareClubs);
  SetNumber(row[prow::kEpic], box->epicClubs);
  SetNumber(row[prow::kBallCount], box->guaranteedBallQuantity);
  SetText(row[prow::kCoins], FormatAbbreviatedNumber(box->softCurrencyRewardMinInclusive, 2));
  SetNumber(row[prow::kClanPoints], prize ? prize->clanPoints : 0);
  if (row[prow::kBackground] > 0) tvObj_CopyImageColours(row[prow::kBackground], kRowPrototype);
  const BoxTypeRow* type = found ? tvBoxes.boxTypes.Get(box->boxType) : nullptr;
  Picture(row[prow::kChest], type ? &type->iconId : nullptr, kChestFallback, 0.23f);
  const BallRow* ball = found ? tvGameData.balls.Get(box->guaranteedBallTypeId) : nullptr;
  Picture(row[prow::kBall], ball ? &ball->icon : nullptr, kBallFallback, s.ballScale);
  const bool second = box->guaranteedBallQuantity2 > 0;
  if (second) {
    SetNumber(row[prow::kBall2Count], box->guaranteedBallQuantity2);
    const BallRow* ball2 = tvGameData.balls.Get(box->guaranteedBallTypeId2);
    Picture(row[prow::kBall2], ball2 ? &ball2->icon : nullptr, kBallFallback, 0.5f);
  }
  // Without a second ball its count and picture keep old contents, so hiding the group is what
  // keeps them off screen. The first ball's group then moves from x 74 to 110.
  Show(row[prow::kBall2Group], second);
  if (row[prow::kBallGroup] > 0) tvObj_SetPosX(row[prow::kBallGroup], second ? 74.0f : 110.0f);
}

void PrizeRow(const ListSpec& s, int32_t* row, int32_t p, const int32_t* w) {
  const TournamentPrizeRow* prize = PrizeAt(w, p);
  if (ButtonClicked(row[prow::kButton]) && prize) {
    // The chest id is written before the pop-up is requested, so that it is in place when the
    // pop-up opens.
    SetWord(kChestScreen, kChestWord, prize->chest);
    RequestPopup(kChestScreen);
  }
  // Clicks are handled each update, but texts and pictures are touched only when the row is
  // marked, as it is after a rebuild or when the object takes another position.
  if (!row[prow::kRefill]) return;
  row[prow::kRefill] = 0;
  row[prow::kShown] = p;
  SetButtonWord(row[prow::kButton], kBtnRadioValue, p);
  FillPrize(s, row, p, prize);
}

// ---- Stage rows ----

int32_t CurrentStageIndex(int32_t channel) {
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  return r ? r->stageIndex : 0;
}

// The stage row of the user's marker (-1 hides it).
int32_t MarkerRow(const ListSpec& s, int32_t channel, int32_t stages) {
  // On kStagesList the marker moves one stage ahead when the user's round state is 1 and the
  // schedule has not passed that stage. With four stages, a user at index 1 is shown at 2, and one
  // at index 3 stays at 3.
  const UserStage u = UserStageOf(channel);
  if (!u.entry || u.stage < 0) return -1;
  int32_t r = u.stage;
  if (s.id == kStagesList && CurrentStageIndex(channel) <= r && RoundStateOf(u) == 1) r = std::min(r + 1, stages - 1);
  // The inner max keeps the clamp's bounds in order when there are no stages.
  return std::clamp(r, 0, std::max(0, stages - 1));
}

void RebuildStages(const ListSpec& s, int32_t* w) {
  const int32_t channel = w[kListChannel];
  const int32_t stages = StageCount(ChannelRecord(channel));
  w[kListRows] = stages;
  const float content = s.margin + s.height * static_cast<float>(stages);
  const int32_t current = std::clamp(CurrentStageIndex(channel), 0, std::max(0, stages - 1));
  // Centres the current stage: margin 32, height 542 and index 2 give 32 + 1084 + 271 = 1387.
  // Without stages the list starts at the top.
  PlaceContent(s, content, stages > 0 ? s.margin + s.height * static_cast<float>(current) + s.height / 2 : -1.0f);
  const int32_t r = MarkerRow(s, channel, stages);
  if (s.userMarker > 0) {
    // A marker on row 1 lands at 32 + 542 + 120 = 694. With no row it is not moved;
    // kStageAdvanceList still shows it, at whatever place it had.
    if (r >= 0) tvObj_SetPosY(s.userMarker, s.margin + s.height * static_cast<float>(r) + 120.0f);
    Show(s.userMarker, r >= 0 || s.id == kStageAdvanceList);
  }
}

// Shared by the full refill and by a change of the schedule's text, so the latter does not reload
// names and pictures. The progress markers belong to the first row alone.
void StageMarkersAndOutlook(const int32_t* row, int32_t i, int32_t stageId, int32_t channel) {
  if (i == 0) {
    const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
    if (row[sr::kProgress] > 0) ShowRoundMarkers(row[sr::kProgress], r ? r->stageIndex : 0, r ? r->round : 0);
  }
  if (row[sr::kStatus] > 0) ShowStandingOutlook(row[sr::kStatus], row[sr::kFailed], row[sr::kPassed], stageId);
}

void StageRow(const ListSpec& s, int32_t* row, int32_t i, const int32_t* w) {
  const int32_t channel = w[kListChannel];
  const TournamentChannelRecord* c = ChannelRecord(channel);
  // i is a valid index because Update cuts the rows to StageCount, which is 0 without a channel
  // record.
  const int32_t stageId = c ? c->stages[i][0] : -1;
  if (row[sr::kRefill]) {
    row[sr::kRefill] = 0;
    row[sr::kShown] = i;
    if (row[sr::kCountdown] > 0) ShowTournamentStageTimer(row[sr::kCountdown], stageId, 1, channel);
    SetButtonWord(row[sr::kButton], kBtnRadioValue, i);
    if (const TournamentStageRow* st = tvTours.stages.Get(stageId)) {
      if (row[sr::kName] > 0) Text(row[sr::kName], st->textId);
    }
    if (row[sr::kAccentA] > 0) ShowStageBadgeLook(row[sr::kAccentA], i);
    if (row[sr::kAccentB] > 0) ShowStageBadgeShadowLook(row[sr::kAccentB], i);
    if (row[sr::kPicture] > 0) {
      const TournamentRow* t = tvTours.tournaments.Get(w[kListTournament]);
      const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
      const char* icon = tour ? tvStr_Text(&tour->icon) : "";
      // The picture stays hidden when the tour has no icon name or its texture cannot be set, so a
      // reused object does not show another tour's icon.
      Show(row[sr::kPicture], icon[0] && SetObjectTextureByName(row[sr::kPicture], icon, nullptr, 1, 1.0f));
    }
    Show(row[sr::kProgress], i == 0);
    if (row[sr::kCountdown] > 0) tvObj_SetPosY(row[sr::kCountdown], i == 0 ? 60.0f : 0.0f);
    StageMarkersAndOutlook(row, i, stageId, channel);
    Show(row[sr::kStatus], true);
  } else if (const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel); r && r->textChanged) {
    StageMarkersAndOutlook(row, i, stageId, channel);
  }
  // Outside the refill test, so the countdown is served on each update and not just when the row
  // changes.
  if (row[sr::kCountdown] > 0) ShowTournamentStageTimer(row[sr::kCountdown], stageId, 0, channel);
}

// ---- Standings rows ----

TournamentLeaderboardPollState* Boards() {
  return PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
}
bool BoardPending(const TournamentLeaderboardPollState* b, int32_t channel) {
  // The pending count is held to the size of the array it indexes.
  const int32_t n = std::clamp(b->pendingCount, 0, kLeaderboardPendingCalls);
  for (int32_t i = 0; i < n; ++i)
    if (b->pendingKind[i] == channel) return true;
  return false;
}
// The channel's board rows, as many as its list holds.
const TournamentLeaderboardRow* BoardRows(int32_t channel, int32_t* count) {
  const std::span<const TournamentLeaderboardRow> rows = TournamentBoardRows(channel);
  *count = static_cast<int32_t>(rows.size());
  return rows.empty() ? nullptr : rows.data();
}
int32_t MatchesOf(const TournamentLeaderboardRow& r, int32_t stageIndex) {
  // A stage index outside the stored results counts as no matches played.
  return stageIndex >= 0 && stageIndex < kLeaderboardStageResults ? r.stages[stageIndex].matchesPlayed : 0;
}

// Gives the middle of row l in content coordinates; rows from the boundary on sit one gap lower.
// With margin 32, height 160, boundary 3 and gap 160, row 2 is at 32 + 320 + 80 = 432 and row 3 at
// 32 + 480 + 80 + 160 = 752. The boundary and gap words must be set before this is called.
float RowBodyY(const int32_t* w, int32_t l) {
  const float h = stateblock::F(w, kListHeight);
  return stateblock::F(w, kListMargin) + h * static_cast<float>(l) + h / 2 + (l >= w[kListBoundary] ? stateblock::F(w, kListGap) : 0.0f);
}

// The play label, button and reminders of the standings tab.
void PlayAndReminders(const ListSpec& s, const int32_t* w, const TournamentLeaderboardRow* own, const UserStage& u) {
  const int32_t channel = w[kListChannel];
  // Each reminder kind first gets a call with 1, then the kinds whose condition holds get one with
  // 0. The loop therefore has to run before the calls below.
  for (int32_t kind = kFirstTournamentReminder; kind <= kLastTournamentReminder; ++kind)
    ScheduleTournamentNotification(kind, 1, channel);
  const int32_t played = own ? std::max(0, MatchesOf(*own, u.stage)) : 0;
  const TournamentStageRow* stage = tvTours.stages.Get(w[kListStageId]);
  const int32_t games = stage ? stage->numberOfGames : 0;
  // The label names the next game: 2 played of 5 reads 3/5. This branch also undoes the disabling
  // at the start of RebuildStandings; once the games are played the button stays disabled under
  // another text.
  if (played < games) {
    char label[256];
    tvStr_Format(std::span<char>(label), "%s %i/%i ", tvGameText(1126), played + 1, games);
    SetText(s.playLabel, label);
    SetButtonWord(s.playButton, kBtnDisabled, 0);
    SetButtonWord(s.playButton, kBtnBlocked, 0);
    for (int32_t kind = 41; kind <= 44; ++kind) ScheduleTournamentNotification(kind, 0, channel);
  } else {
    Text(s.playLabel, 1155);
  }
  ScheduleTournamentNotification(45, 0, channel);
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  if ((r && r->stageId != 0) || RoundStateOf(u) == 1) ScheduleTournamentNotification(46, 0, channel);
}

void RebuildStandings(const ListSpec& s, int32_t* w) {
  const int32_t channel = w[kListChannel];
  w[kListOwnRow] = -1;
  // The button starts out disabled, and only PlayAndReminders enables it, so a pending or empty
  // board leaves nothing to press.
  if (s.playLabel > 0) {
    SetText(s.playLabel, "");
    SetButtonWord(s.playButton, kBtnDisabled, 1);
    SetButtonWord(s.playButton, kBtnBlocked, 1);
  }
  const UserStage u = UserStageOf(channel);
  // The user's stage: the record's current one, or the round result's.
  int32_t stageIndex = u.stage, stageId = u.entry && u.stage >= 0 ? u.entry->stages[u.stage].stageId : -1;
  if (s.resultStage) {
    stageIndex = Word(kRoundResult, kResultStageIndex);
    stageId = Word(kRoundResult, kResultStageId);
  }
  w[kListStageIndex] = stageIndex;
  w[kListStageId] = stageId;

  int32_t rows = 0;
  const TournamentLeaderboardPollState* b = Boards();
  // Remembered so that BoardArrived can ask for another rebuild once the call is no longer
  // pending.
  w[kListWaiting] = b && channel >= 0 && channel < kTournamentLeaderboardKinds && BoardPending(b, channel);
  if (w[kListWaiting]) {
    Text(s.info, 180);
  } else {
    const TournamentLeaderboardRow* board = BoardRows(channel, &rows);
    if (rows == 0 || !u.entry) {
      // Without the user's entry a filled board is treated as empty, which also brings the
      // boundary count down to 0.
      rows = 0;
      Text(s.info, 181);
    } else {
      SetText(s.info, "");
      const int32_t own = b->ownRow[channel];
      // An own row outside the board becomes -1, the value the later code tests before indexing.
      w[kListOwnRow] = own >= 0 && own < rows ? own : -1;
      if (s.playLabel > 0) PlayAndReminders(s, w, w[kListOwnRow] >= 0 ? &board[w[kListOwnRow]] : nullptr, u);
    }
  }
  w[kListRows] = rows;

  // A bad boundary count from the reply is held to the rows.
  const int32_t boundary = u.entry && b ? std::clamp(b->boundaryCount[std::clamp(channel, 0, kTournamentLeaderboardKinds - 1)], 0, rows) : 0;
  const bool last = stageId >= 0 && stageId == LastStageId(ChannelRecord(channel));
  // The gap is one row high and holds the promotion line. The last stage has nothing to be
  // promoted to, so its rows run on without a gap, line or zone box.
  const float gap = u.entry && !last ? s.height : 0.0f;
  w[kListBoundary] = w[kListBoundaryCount] = boundary;
  w[kListBelow] = rows - boundary;
  stateblock::SetF(w, kListGap, gap);
  if (u.entry) {
    Text(s.label1159, 1159);
    char detail[256];
    const TournamentStageRow* st = tvTours.stages.Get(stageId);
    // Table values: a non-finite one reads 0.
    auto whole = [](float v) { return std::isfinite(v) ? tvMath_Truncate(v) : 0; };
    // The pattern is itself a game text and must agree with the two whole numbers passed here.
    tvStr_Format(std::span<char>(detail), tvGameText(1707), tvTour_PromotionPlaces(st), whole(Global(204)));
    SetText(s.label1707, detail);
  }
  // The middle of the gap: margin 32, gap 160, boundary 3 and height 160 give 32 + 80 + 480 = 592.
  // Both boxes are then placed at 592 + 80 - 16 = 656, 16 above the top of row 3 at 672.
  const float lineY = s.margin + gap / 2 + s.height * static_cast<float>(boundary);
  tvObj_SetPosY(s.line, lineY);
  Show(s.line, gap > 0);
  tvPlace_SetY(s.zoneBox, lineY + gap / 2 - 16.0f);
  tvPlace_SetHeight(s.zoneBox, gap + s.height * static_cast<float>(boundary));
  Show(s.zoneBox, gap > 0);
  tvPlace_SetY(s.lowerBox, lineY + gap / 2 - 16.0f);
  tvPlace_SetHeight(s.lowerBox, s.height * static_cast<float>(rows - boundary) + s.margin);
  Show(s.lowerBox, rows > boundary);
  const int32_t own = w[kListOwnRow];
  // Ten rows with a gap make 160 + 64 + 1600 = 1824. RowBodyY reads the boundary and gap stored
  // above, so this cannot move up.
  PlaceContent(s, gap + 2 * s.margin + s.height * static_cast<float>(rows), own >= 0 ? RowBodyY(w, own) : -1.0f);

  Show(s.hidden, false);
  Show(s.shownA, rows > 0);
  Show(s.shownB, rows > 0);
  stateblock::SetF(w, kListTieClock, 0.0f);
  stateblock::SetF(w, kListTieDuration, kPopupSeconds);
  // The tie pop-up is closed on a rebuild because its row index may now stand for another player.
  w[kListTieWanted] = 0;
  w[kListTieRow] = -1;
  *Window(w, kListTieWindow) = TimeWindow{1, 0, 0, 0, 0, 0, 0, 0, 0};
  stateblock::SetF(w, kListPulse, 0.0f);
  stateblock::SetF(w, kListPulseLength, kPulseLength);
  stateblock::SetF(w, kListPulseRest, kPulseRest);
}

void CopyRowToProfile(const TournamentLeaderboardRow& r, int32_t slot) {
  int32_t* p = tvHandler_StateAtLeast(kPlayerProfilePopup, kProfileSlotWord + 1);
  if (!p) {
    tvLog_Printf("tournament standings: no profile pop-up block");
    return;
  }
  // The strings are the pop-up's own: the board may be read again while it shows.
  auto* copy = reinterpret_cast<TournamentLeaderboardRow*>(p + kProfileRowWord);
  // The memcpy overwrites the string handles with the board's. The pop-up's own handles are
  // therefore saved first, put back, and then given the text. A new string field in the row type
  // has to be added to all three lists, or the copy would share the board's string.
  DynString keep[5] = {copy->userId, copy->name, copy->facebookId, copy->clanId, copy->clanName};
  std::memcpy(static_cast<void*>(copy), &r, sizeof r);
  DynString* mine[5] = {&copy->userId, &copy->name, &copy->facebookId, &copy->clanId, &copy->clanName};
  const DynString* theirs[5] = {&r.userId, &r.name, &r.facebookId, &r.clanId, &r.clanName};
  for (int32_t i = 0; i < 5; ++i) {
    *mine[i] = keep[i];
    tvStr_AssignStr(mine[i], theirs[i]);
  }
  p[kProfileSlotWord] = slot;
}

void FillStandingsRow(int32_t* row, int32_t marker, int32_t l, const int32_t* w,
                      const TournamentLeaderboardRow& r) {
  // At least 1, so the modulo is defined. The visible rows are consecutive, so l % n gives each
  // its own picture slot: with n = 8, row 11 uses slot 12 + 3 = 15.
  const int32_t n = std::max(1, w[kListRowCount]);
  if (marker > 0) SetText(tvObj_GetSubtreeEnd(marker), "=");
  SetNumber(row[rr::kRank], r.rank);
  char name[kNameBytes];
  tvStr_SafeCopy(std::span<char>(name), tvStr_Text(&r.name));
  SetText(row[rr::kName], name);
  const bool clan = tvStr_Length(&r.clanName) > 0;
  // The name moves by 40 when a clan name shares the row and goes back to 0 otherwise; the object
  // is reused, so both cases must be written.
  if (row[rr::kName] > 0) tvPlace_StoreField(row[rr::kName], kTextOffsetYField, clan ? -40.0f : 0.0f);
  tvStr_SafeCopy(std::span<char>(name), tvStr_Text(&r.clanName));
  SetText(row[rr::kClanName], name);
  if (row[rr::kBadge] > 0) {
    const ClanLook look{0, r.bg, r.fg, r.fgc, r.bgc, r.st};
    ShowClanBadge(row[rr::kBadge], &look, 0.25f, 0);
  }
  // Another player's id: only digits reach the fetch.
  if (row[rr::kPicture] > 0)
    LoadPlayerProfilePicture(kPictureSlotFirst + l % n, tvStr_Text(&r.facebookId), row[rr::kPicture]);
  const int32_t matches = MatchesOf(r, w[kListStageIndex]);
  SetText(row[rr::kMatches], FormatAbbreviatedNumber(matches, 2));
  // A player without a match in this stage shows a dash instead of winnings.
  if (matches < 1) SetText(row[rr::kWinnings], "-");
  else {
    // All 64 bits, the value the tie marker compares.
    char text[24];
    tvStr_Format(std::span<char>(text), "%lli", r.winnings);
    SetText(row[rr::kWinnings], text);
  }
  if (row[rr::kBackground] > 0) tvObj_CopyImageColours(row[rr::kBackground], l == w[kListOwnRow] ? kOwnRowPrototype : kRowPrototype);
}

// The tie marker of row l: shown on a tie with the row above, glowing next to the user's
// row, and its button opens or closes the tie-break pop-up.
void TieMarker(const ListSpec& s, int32_t* w, int32_t marker, int32_t l, const TournamentLeaderboardRow* board) {
  if (marker <= 0) return;
  const int32_t matches = MatchesOf(board[l], w[kListStageIndex]);
  // The l >= 1 test comes first because the first row has none above it. In the first stage a
  // player without matches is not shown as tied; in later stages equal winnings are enough.
  const bool tie = l >= 1 && board[l].winnings == board[l - 1].winnings && !(matches < 1 && w[kListStageIndex] == 0);
  Show(marker, tie);
  if (!tie) return;
  // Found by the marker's shape: the layered object is the parent of the last object in its
  // subtree, so a change to that tree breaks this.
  const int32_t layered = tvObj_GetParent(tvObj_GetSubtreeEnd(marker));
  const float t = stateblock::F(w, kListPulse) / kPulseLength;
  // The marker sits between rows l - 1 and l, so it concerns the user when either row is theirs.
  if (w[kListOwnRow] >= 0 && (w[kListOwnRow] == l || w[kListOwnRow] == l - 1)) {
    tvObj_SetLayerTex(layered, 0, 1.0f);
    tvObj_SetLayerF(layered, 0, 0.55f);
    tvObj_SetLayerE(layered, 0, 2.0f);
    // t passes 1 during the rest, where the clamp holds the glow at 0. Halfway through the motion,
    // at 0.375 s, t is 0.5 and the glow 0.15.
    tvObj_SetLayerG(layered, 0, (1.0f - std::clamp(t, 0.0f, 1.0f)) * 0.3f);
    const float scale = 1.0f + 0.0625f * tvObj_EvalAnim(kPulseCurve, t);
    tvObj_SetScale(marker, scale, scale, 1.0f);
  } else {
    // Row objects are reused, so the glow and scale left by the user's row have to be taken off
    // here.
    tvObj_SetLayerTex(layered, 0, 0.0f);
    tvObj_SetScale(marker, 1.0f, 1.0f, 1.0f);
  }
  if (!ButtonClicked(tvObj_GetFirstChild(marker))) return;
  // A second click on the same marker closes the pop-up; a click on another marker moves it there
  // and restarts its clock.
  if (w[kListTieWanted] && w[kListTieRow] == l) {
    w[kListTieWanted] = 0;
    w[kListTieRow] = -1;
    return;
  }
  ShowTieBreakComparison(s.tiePopup, l - 1, l, w[kListStageIndex], w[kListChannel]);
  // The pop-up sits outside the scrolled content: placed where the marker shows.
  tvObj_SetPosX(s.tiePopup, 50.0f);
  // Content y of the row's top plus the scroll: row 2 at 432 gives 352, and a scroll of -200 puts
  // the pop-up at 152.
  tvObj_SetPosY(s.tiePopup, RowBodyY(w, l) - s.height / 2 + ScrollY(s));
  stateblock::SetF(w, kListTieClock, 0.0f);
  w[kListTieWanted] = 1;
  w[kListTieRow] = l;
}

// board[l] is valid because Update cuts the rows to the board's present size before calling this.
void StandingsRow(const ListSpec& s, int32_t* w, int32_t* row, int32_t marker, int32_t l,
                  const TournamentLeaderboardRow* board) {
  const int32_t n = std::max(1, w[kListRowCount]);
  if (ButtonClicked(row[rr::kButton])) {
    CopyRowToProfile(board[l], l % n);
    RequestPopup(kPlayerProfilePopup);
  }
  if (row[rr::kRefill]) {
    row[rr::kRefill] = 0;
    row[rr::kShown] = l;
    SetButtonWord(row[rr::kButton], kBtnRadioValue, l);
    FillStandingsRow(row, marker, l, w, board[l]);
    if (marker > 0) {
      tvObj_SetPosX(marker, 50.0f);
      // Set at a refill only, since the marker's position is in content coordinates and changes
      // only with its row. TieMarker below runs on each update, for the clicks and the pulse.
      tvObj_SetPosY(marker, RowBodyY(w, l) - s.height / 2);
    }
  }
  TieMarker(s, w, marker, l, board);
}

// The tie-break pop-up's scale and the markers' pulse clock.
void StandingsPopupAndPulse(const ListSpec& s, int32_t* w) {
  const PanZoomState* pan = Pan(s);
  // The pop-up does not scroll with the content, so a drag closes it before its marker moves away
  // from under it.
  if (pan && pan->viewState == kDraggingState) {
    w[kListTieWanted] = 0;
    w[kListTieRow] = -1;
  }
  TimeWindow* window = Window(w, kListTieWindow);
  const float clock = stateblock::F(w, kListTieClock);
  if (tvTween_UpdateWindow(window, clock, 0.0f, kPopupSeconds)) {
    const float sc = tvObj_EvalAnim(kPopupCurve, window->progress);
    tvObj_SetScale(s.tiePopup, sc, sc, 1.0f);
    Show(s.tiePopup, window->progress > 0);
  }
  // The clock runs up to 0.25 s while the pop-up is wanted and back to 0 when it is not, so
  // closing plays the opening in reverse.
  stateblock::SetF(w, kListTieClock, StepToward(clock, kPopupSeconds * static_cast<float>(w[kListTieWanted] ? 1 : 0)));
  stateblock::SetF(w, kListPulse, GetTimeInCycle(stateblock::F(w, kListPulse), kPulseLength + kPulseRest));
}

// ---- The list ----

void Rebuild(const ListSpec& s, int32_t* w) {
  w[kListRefresh] = 0;
  stateblock::SetF(w, kListHeight, s.height);
  stateblock::SetF(w, kListMargin, s.margin);
  // Only the standings rebuild sets a gap and boundary, yet Update reads the gap for all fillers,
  // so both start from 0.
  stateblock::SetF(w, kListGap, 0.0f);
  w[kListBoundary] = 0;
  // The channel and tournament are stored before the fillers run, because these read them from the
  // block; later updates go on using the same ones until the next rebuild.
  w[kListChannel] = Channel();
  w[kListTournament] = ListTournament(s, w[kListChannel]);
  w[kListRowCount] = CollectChildren(s.rowsParent, w + kListRowIds, s.id);
  const int32_t markers = CollectChildren(s.markerParent, w + kListMarkerIds, s.id);
  // Unused marker words are cleared, so a list without markers passes id 0, which Show ignores.
  for (int32_t k = markers; k < kListMaxRowObjects; ++k) w[kListMarkerIds + k] = 0;
  // Marks every collected row: the data may have changed even where an object keeps the same
  // index.
  for (int32_t k = 0; k < w[kListRowCount]; ++k)
    if (int32_t* row = RowBlock(s, w[kListRowIds + k])) row[DirtyWord(s.filler)] = 1;
  switch (s.filler) {
    case Filler::kPrize: RebuildPrizes(s, w); break;
    case Filler::kStage: RebuildStages(s, w); break;
    case Filler::kStandings: RebuildStandings(s, w); break;
  }
}

// A standings list built while its board was on its way is built again once it is in.
bool BoardArrived(const ListSpec& s, const int32_t* w) {
  if (s.filler != Filler::kStandings || !w[kListWaiting]) return false;
  const TournamentLeaderboardPollState* b = Boards();
  // A missing poll state also counts as arrived. The rebuild then clears the waiting word, so this
  // does not repeat on each update.
  return !b || !BoardPending(b, w[kListChannel]);
}

void Update(const ListSpec& s, int32_t* w) {
  const float scroll = ScrollY(s);
  stateblock::SetF(w, kListScroll, scroll);
  const int32_t boundary = s.filler == Filler::kStandings ? w[kListBoundary] : 0;
  // The row found here depends on the boundary and gap of the last rebuild, the same values that
  // RowBodyY places the rows by.
  const int32_t first = TournamentListFirstRow(scroll, stateblock::F(w, kListMargin), stateblock::F(w, kListHeight), stateblock::F(w, kListGap), boundary);
  w[kListFirst] = first;
  const int32_t n = std::clamp(w[kListRowCount], 0, kListMaxRowObjects);
  int32_t rows = std::max(0, w[kListRows]);
  const TournamentLeaderboardRow* board = nullptr;
  if (s.filler == Filler::kStandings) {
    int32_t count = 0;
    board = BoardRows(w[kListChannel], &count);
    rows = std::min(rows, count);  // the board may have shrunk since the rebuild
  } else if (s.filler == Filler::kStage) {
    // The channel record can change between rebuilds, and StageRow indexes its stages without a
    // test of its own.
    rows = std::min(rows, StageCount(ChannelRecord(w[kListChannel])));
  }
  const int32_t dirty = DirtyWord(s.filler);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t l = first + k;
    // With 6 objects and first row 4, rows 4 to 9 use objects 4, 5, 0, 1, 2, 3. Scrolling one row
    // on changes only object 4, which goes from row 4 to row 10. With no objects the loop does not
    // run, so the modulo never sees 0.
    const int32_t object = w[kListRowIds + l % n];
    const int32_t marker = w[kListMarkerIds + l % n];
    int32_t* row = RowBlock(s, object);
    if (!row) continue;
    // Word 0 is compared with the index the object has now. The mark is set before the range test,
    // so a row hidden below still carries it and is filled when it comes into range.
    if (row[0] != l) row[dirty] = 1;
    if (l < 0 || l >= rows) {
      Show(object, false);
      Show(marker, false);
      continue;
    }
    switch (s.filler) {
      case Filler::kPrize: PrizeRow(s, row, l, w); break;
      case Filler::kStage: StageRow(s, row, l, w); break;
      case Filler::kStandings: StandingsRow(s, w, row, marker, l, board); break;
    }
    // The row's first child is moved, while the row object itself is only shown or hidden.
    tvObj_SetPosY(tvObj_GetFirstChild(object), s.filler == Filler::kStandings
                                                  ? RowBodyY(w, l)
                                                  : s.margin + s.height * static_cast<float>(l) + s.height / 2);
    Show(object, true);
  }
  // Runs once after the rows, so a click on a marker takes effect in this update and the pulse
  // clock shared by the markers advances once, not once per row.
  if (s.filler == Filler::kStandings) StandingsPopupAndPulse(s, w);
}

void RunListHandler(int32_t id, const void*) { RunTournamentList(id); }

}  // namespace
}  // namespace tourlist

// The first ten positions map one to one; beyond them the other prize rows are spread evenly. With
// 20 prizes for 30 shown, each position moves on by 10 / 20 = 0.5: p = 19 gives 10 + 0.5 * 10 =
// 15, so index 14, and p = 29 gives 20, so index 19. Positions past the last prize get the last
// one, and no prizes or a negative position give -1.
int32_t TournamentPrizeRowAt(int32_t p, int32_t shown, int32_t prizes) {
  if (prizes <= 0 || p < 0) return -1;
  int32_t number = p + 1;
  if (p > 9 && shown > 10) {
    const float spread = static_cast<float>(prizes - 10) / static_cast<float>(shown - 10);
    const float at = 10.0f + spread * static_cast<float>(p + 1 - 10);
    // Held to a range that fits before the cast, since converting a float outside the integer's
    // range is undefined.
    number = std::isfinite(at) ? static_cast<int32_t>(std::clamp(at, -1e9f, 1e9f)) : prizes;
  }
  return std::clamp(number, 1, prizes) - 1;
}

// With margin 32, height 160, gap 160 and boundary 3, the first 480 below the margin are plain
// rows: a scroll of -400 gives y 368 and row 2. At -600, y 568 lies in the gap and gives row 3; at
// -900, (868 - 160) / 160 gives row 4. Pulled past the top, the negative row becomes 0.
int32_t TournamentListFirstRow(float scroll, float margin, float height, float gap, int32_t boundary) {
  // Written as a negation so that a NaN height is caught as well as zero and negative ones.
  if (!(height > 0) || !std::isfinite(scroll)) return 0;
  const float y = -scroll - margin;
  const float before = height * static_cast<float>(std::max(0, boundary));
  // In the gap or below it the rows are gap further down.
  const float row = y < before ? std::floor(y / height) : std::max(static_cast<float>(boundary), std::floor((y - gap) / height));
  return static_cast<int32_t>(std::clamp(row, 0.0f, 1e9f));
}

void RunTournamentList(int32_t list) {
  const tourlist::ListSpec* s = tourlist::FindList(list);
  if (!s) {
    tvLog_Printf("tournament list %d: not a list", list);
    return;
  }
  HandlerScope scope(list);
  int32_t* w = tvHandler_StateAtLeast(list, kListWords);
  // Create and exit do no list work, so the block's words mean something only from the first enter
  // on.
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  // Entering rebuilds even without a request. The update follows at once, so the rows are filled
  // and placed before the call returns.
  if (HandlerPhase == kPhaseEnter || w[kListRefresh] || tourlist::BoardArrived(*s, w)) tourlist::Rebuild(*s, w);
  tourlist::Update(*s, w);
}

void TournamentLists_Decls(std::vector<HandlerDecl>& out) {
  // The block size is given in bytes, four to a word.
  for (const tourlist::ListSpec& s : tourlist::kLists) out.push_back(tvHandler_Decl(s.id, tourlist::RunListHandler, kListWords * 4));
}
