// The league results: panel 1309, the results screen 1310 (the prize of the interval that
// ended, the way on to 1314 or 1316) and its final standings list 1312.
#include "screens/leaderboard/results.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/boxes.h"
#include "game/data/clanbadge.h"
#include "game/data/divisions.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/leagueprize.h"
#include "net/backend/purchases.h"
#include "net/backend/shots.h"
#include "render/profilepic.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/tournament/lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace leagueresults {
namespace {
using stateblock::AddWord;
using stateblock::Clicked;
using stateblock::SetWord;
using stateblock::Text;

// Runs the screen shown when a league interval has ended, with its scrolling list of final places.
// Entering asks for the ended interval's board, claims its prize and stores the new interval in
// the client data; the continue button gathers the account's facts, lets ChooseRoute decide and
// applies the answer. The list keeps its state in a word block: Build lays it out on entry and
// again once an awaited reply is in, and UpdateList then maps the scroll position to recycled rows
// that FillRow paints. Build must come first, since UpdateList reads the counts it stored.
constexpr const char* kUnrankedIcon = "tex/cache/icons/division/unranked.png";
constexpr const char* kDefaultChestIcon = "tex/cache/icons/boxes/chestWood.tga";
constexpr int32_t kHomeScreen = 1118, kPromotionScreen = kPromotion, kChangeScreen = kDivisionChange;
constexpr int32_t kHomeSecurityFlag = 89, kHomeSocialLoginFlag = 85;
constexpr int32_t kTopBar = 1715, kTabBar = 1716, kBarHideWord = 31;
constexpr int32_t kChestState = 1809, kChestBoxWord = 10, kRewardFlow = 1540, kRewardFlowWord = 3;
constexpr int32_t kChestContentsPopup = 1854, kChestContentsWord = 10;
constexpr int32_t kProfileOpener = 2054, kProfileOpenerWord = 14, kLeagueOpenerCode = 54;
constexpr int32_t kCurrencyImage = 80, kRowPrototype = 132, kOwnRowPrototype = 138;
constexpr int32_t kRequestingText = 180, kNoRowsText = 181;
constexpr int32_t kLeagueCategory = 0;
// kHalfRow has to stay half of kRowHeight (160 / 2 = 80): both the centring of the own row and the
// row centres in the layout rest on it.
constexpr float kRowHeight = 160.0f, kMargin = 32.0f, kHalfRow = 80.0f;

// The screen's objects.
constexpr int32_t kScreenButton = 19680, kContinue = 19928, kDivisionIcon = 19921, kDivisionName = 19925;
constexpr struct {
  int32_t object, text;
} kScreenTexts[] = {{19689, 172}, {19691, 900}, {19692, 174}, {19690, 898}, {19935, 910}, {19926, 911}};

constexpr StandingsIds kFinalStandings{19715, 19696, 19693, 19694, 19697, {19703, 19707, 19711},
                                       {19706, 19710, 19714}, {912, 913, 914}, {19698, 19699, 19700, 19701}, 0.25f};

// ---- The standings list ----
// The list's block: the recycled list's words, then the pool of row objects.
enum ListWord : int32_t {
  // Row height and margin are stored as plain integers, while kListOffset holds the bits of a
  // float (SetF), so the words cannot all be read the same way. The pool comes last because its
  // length is what sizes the block.
  kListRows = 0, kListRowHeight = 1, kListMargin = 2, kListOffset = 3, kListRebuild = 4, kListPoolCount = 6,
  kListFirst = 7, kListOwnRow = 11, kListDivision = 12, kListBuiltInFlight = 13, kListPool = 16,
  kListWords = kListPool + cliplist::kMaxPoolRows,
};
// A row's block: its parts, its chest, its buttons and the dirty flag.
enum RowWord : int32_t {
  // The dirty flag is the last word, so kRowWords is also the smallest block Build accepts for a
  // row when it collects the pool.
  kRowItem = 0, kRowRank = 1, kRowName = 2, kRowClanName = 3, kRowBadge = 4, kRowWinnings = 5, kRowBackground = 7,
  kRowPicture = 8, kRowChest = 9, kRowPrizeButton = 10, kRowChestImage = 11, kRowCurrency = 12, kRowButton = 13,
  kRowDirty = 14, kRowWords = 15,
};
constexpr float kClanNameOffset = -40.0f;

// The reply's row count is clamped to what the list's storage can hold, so a count larger than the
// storage cannot lead past its end. No poll state or no storage gives an empty span, which callers
// treat as a board without rows.
std::span<const LeaderboardRow> LeagueRows(const LeaderboardPollState* s) {
  if (!s) return {};
  const LeaderboardRow* rows = ListRows<LeaderboardRow>(s->lists[kLeagueCategory]);
  const int32_t count = std::clamp(s->rowCount[kLeagueCategory], 0,
                                   rows ? ListCapacity<LeaderboardRow>(s->lists[kLeagueCategory]) : 0);
  return rows ? std::span<const LeaderboardRow>(rows, static_cast<size_t>(count)) : std::span<const LeaderboardRow>{};
}

const LeaderboardPollState* Board() {
  // The size is asked for in 4-byte words, hence the division. Callers test the result for null
  // before they read it.
  return reinterpret_cast<const LeaderboardPollState*>(
      tvHandler_StateAtLeast(kPollLeaderboardId, sizeof(LeaderboardPollState) / 4));
}

// The stored count is clamped again on each use, so the pool never reaches beyond the words
// reserved for it in the block.
cliplist::Pool PoolOf(int32_t* list) {
  return {list + kListPool, std::clamp(list[kListPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

// Collects the row objects, takes the row count from the board, places the zones and sets the
// starting scroll. The pool is marked dirty here because recycled rows may still show items of an
// earlier build.
void Build(const StandingsIds& ids, int32_t* list, int32_t division) {
  list[kListRebuild] = 0;
  list[kListRowHeight] = static_cast<int32_t>(kRowHeight);
  list[kListMargin] = static_cast<int32_t>(kMargin);
  list[kListDivision] = division;
  list[kListPoolCount] = cliplist::CollectRows(ids.container, list + kListPool, cliplist::kMaxPoolRows, kRowWords);
  cliplist::MarkDirty(PoolOf(list));
  const LeaderboardPollState* board = Board();
  const bool inFlight = board && board->pendingCount > 0;
  // While a request is out the rows at hand may belong to another interval, so the list counts as
  // empty and shows the requesting caption instead.
  const int32_t n = inFlight ? 0 : static_cast<int32_t>(LeagueRows(board).size());
  list[kListRows] = n;
  list[kListBuiltInFlight] = inFlight ? 1 : 0;
  if (inFlight || n == 0) Text(ids.caption, inFlight ? kRequestingText : kNoRowsText);
  else tvObj_SetText(ids.caption, "", 0);
  const int32_t own = board ? board->ownRow[kLeagueCategory] : -1;
  // The own row is kept only when it lies inside the rows shown; -1 means there is none, and then
  // no row gets the own-row colours.
  list[kListOwnRow] = own >= 0 && own < n ? own : -1;

  const league::Zones z = league::ComputeZones(division, n);
  for (int k = 0; k < 3; ++k) Text(ids.bannerTexts[k], ids.bannerTextIds[k]);
  tvObj_Show(ids.frame, n >= 1 ? 1.0f : 0.0f);
  const league::ZoneObjects objects{{ids.banners[0], ids.banners[1], ids.banners[2]},
                                    {ids.zoneBackgrounds[0], ids.zoneBackgrounds[1], ids.zoneBackgrounds[2],
                                     ids.zoneBackgrounds[3]}};
  league::PlaceZones(objects, z, kMargin, nullptr);

  // The own row centred, the zone gaps above it counted, within the scroll range.
  ScrollState* s = tvScroll_OfPanel(ids.scrollPanel);
  if (!s) return;
  const float view = std::max(0.0f, tvPlace_Height(ids.view));
  const float total = z.gap[0] + z.gap[1] + z.gap[2];
  // Content is never shorter than the view, which keeps the lower scroll limit below at or under
  // zero. With 30 rows and no gaps it is 2 x 32 + 160 x 30 = 4864.
  const float content = std::max(view, 2.0f * kMargin + kRowHeight * static_cast<float>(n) + total);
  s->view[1] = view;
  s->content[1] = content;
  const int32_t ownIndex = std::max(list[kListOwnRow], 0);
  const float above = list[kListOwnRow] >= 0 ? league::GapsAtOrBefore(z, ownIndex) : 0.0f;
  // Scroll positions run from 0 at the top down to negative values. With a view of 1040, own row
  // 10 and no gaps above it: 520 - 80 - (32 + 1600) = -1192. Without an own row, index 0 gives 408
  // here, which the clamp turns into 0, the top of the list.
  const float y = view / 2.0f - kHalfRow - (above + kMargin + kRowHeight * static_cast<float>(ownIndex));
  tvScroll_Init(s, 0.0f, std::clamp(y, -(content - view), 0.0f), 0.0f);
}

// Lives on UpdateList's stack for a single cliplist::Run, so FillRow must not keep pointers to it.
struct FillContext {
  const StandingsIds* ids;
  const int32_t* list;
  std::span<const LeaderboardRow> rows;
  int32_t poolCount;
};

// A chest below 1 means the place wins nothing, and the whole prize button is hidden. A chest
// without a known type still shows, with the default wooden icon.
void ShowChest(const StandingsIds& ids, const int32_t* w, int32_t chest) {
  if (chest < 1) {
    tvObj_Show(w[kRowPrizeButton], 0.0f);
    return;
  }
  const BoxTypeRow* type = tvBox_TypeOf(chest);
  SetObjectTextureByName(w[kRowChestImage], type ? tvStr_Text(&type->iconId) : nullptr, kDefaultChestIcon, 1,
                         ids.chestScale);
  tvObj_Show(w[kRowPrizeButton], 1.0f);
}

// Called back by cliplist::Run. Texts, pictures and colours are written only when the row is
// dirty, but the clicks are tested on each call, since a settled row must still answer its
// buttons.
void FillRow(void* context, const cliplist::Row& row) {
  const FillContext& c = *static_cast<const FillContext*>(context);
  // The pool can hold an item that the current board no longer has; such a row is left alone
  // rather than read past the span.
  if (row.item < 0 || row.item >= static_cast<int32_t>(c.rows.size())) return;
  const LeaderboardRow& r = c.rows[static_cast<size_t>(row.item)];
  int32_t* w = row.words;  // at least kRowWords words (CollectRows)
  const int32_t n = c.list[kListRows];
  if (row.dirty) {
    // The chest is worked out once per repaint and kept in the row, so the click test further down
    // opens the same chest that is drawn.
    w[kRowChest] = league::RowPrize(c.list[kListDivision], row.item, n);
    if (int32_t* button = tvButton_Words(w[kRowButton])) button[kBtnRadioValue] = row.item;
    char text[32];
    tvStr_Format(std::span<char>(text), "%i", r.rank);
    tvObj_SetText(w[kRowRank], text, 0);
    tvObj_SetText(w[kRowName], tvStr_Text(&r.name), 0);
    // The name is moved by -40 only when a clan name is shown with it. The 0 must be written too,
    // because a recycled row may still carry the offset of its last player.
    if (w[kRowName] > 0) tvPlace_StoreField(w[kRowName], kTextOffsetYField, tvStr_Length(&r.clanName) > 0 ? kClanNameOffset : 0.0f);
    tvObj_SetText(w[kRowClanName], tvStr_Text(&r.clanName), 0);
    const ClanLook look{r.spare2, r.bg, r.fg, r.fgc, r.bgc, r.st};
    ShowClanBadge(w[kRowBadge], &look, 0.25f, 0);
    // Items that fit in the pool together get different cells: with 12 pool rows, item 30 takes
    // cell 6 and so picture slot 18. The test for a positive count avoids a division by zero.
    const int32_t cell = c.poolCount > 0 ? row.item % c.poolCount : 0;
    if (tvStr_Length(&r.facebookId) < 3) ShowDefaultProfilePicture(w[kRowPicture]);
    else LoadProfilePicture(12 + cell, tvStr_Text(&r.facebookId), w[kRowPicture]);
    SetObjectTextAbbrevNumber(w[kRowWinnings], r.winnings, 2);
    tvObj_SetImage(w[kRowCurrency], tvObj_GetImage(kCurrencyImage));
    tvObj_CopyImageColours(w[kRowBackground], row.item == c.list[kListOwnRow] ? kOwnRowPrototype : kRowPrototype);
    ShowChest(*c.ids, w, w[kRowChest]);
  }
  if (w[kRowChest] >= 1 && Clicked(w[kRowPrizeButton])) {
    SetWord(kChestContentsPopup, kChestContentsWord, w[kRowChest]);
    stateblock::RequestPopup(kChestContentsPopup);
  }
  if (Clicked(w[kRowButton])) {
    SetWord(kProfileOpener, kProfileOpenerWord, kLeagueOpenerCode);
    OpenPlayerProfile(tvStr_Text(&r.userId), c.poolCount > 0 ? row.item % c.poolCount : 0);
  }
}

// Recomputes the zones from the stored division and row count, so the gaps agree with those Build
// used for the banners and the content height.
void UpdateList(const StandingsIds& ids, int32_t* list) {
  const int32_t n = list[kListRows];
  const league::Zones z = league::ComputeZones(list[kListDivision], n);
  cliplist::Gap gaps[3];
  int32_t gapCount = 0;
  for (int k = 0; k < 3; ++k)
    if (z.gap[k] > 0) gaps[gapCount++] = {z.boundary[k], z.gap[k]};
  const cliplist::Layout layout{0.0f, kRowHeight, 0.0f, kMargin + kHalfRow, 1, gaps, gapCount};
  const ScrollState* s = tvScroll_OfPanel(ids.scrollPanel);
  const float position = s && std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  // The offset is how far the view's top lies below the first row's top: a scroll of -1192 gives
  // 1192 - 32 = 1160, or 7.25 rows. The loop then takes out the gaps already scrolled past, top to
  // bottom, comparing the reduced offset with the next boundary.
  float offset = -position - kMargin;
  for (int k = 0; k < 3; ++k)
    if (offset > kMargin + kRowHeight * static_cast<float>(z.boundary[k])) offset -= z.gap[k];
  stateblock::SetF(list, kListOffset, offset);
  list[kListFirst] = cliplist::FirstVisible(offset, kRowHeight, 1);
  const LeaderboardPollState* board = Board();
  FillContext context{&ids, list, LeagueRows(board), list[kListPoolCount]};
  // A reply may have shrunk the rows since the build: show only what is there.
  const int32_t shown = std::min(n, static_cast<int32_t>(context.rows.size()));
  cliplist::Run(PoolOf(list), layout, list[kListFirst], shown, FillRow, &context);
}

// ---- The results screen ----
const DivisionRow* Division(const LeagueRow* r) { return r ? league::FindDivision(r->divisionId) : nullptr; }

// The prize of the interval that ended: sent once, the chest handed to the chest opening.
void CollectPrize(const LeagueRow& previous) {
  // A prize is due only while it is uncollected. A division prize set is enough by itself; an
  // interval with only a box also needs LeaguePrizeCallKept to return 0.
  const bool due = previous.collectedAt == 0 &&
                   (previous.divisionPrizeset > 0 || (previous.boxId >= 1 && LeaguePrizeCallKept() == 0));
  if (!due) return;
  // A negative result ends the step before any chest is handed over, so the chest opening is not
  // prepared for a collect call that did not go out.
  if (SendLeaguePrizeCollect(previous.interval) < 0) return;
  int32_t box = previous.boxId;
  // With no box named by the interval, the chest comes from its division prize set, and box 1
  // stands in when that yields nothing.
  if (box == 0) box = std::max(league::PrizeRowChest(previous.divisionPrizeset), 1);
  SetWord(kChestState, kChestBoxWord, box);
  SetWord(kRewardFlow, kRewardFlowWord, -1);
}

void Enter() {
  tvObj_Show(kScreenButton, 1.0f);
  // Raised before the early return below, because the exit phase lowers the hide count whether or
  // not there was a previous league.
  HideOverlayBars(1);
  const LeagueRow* previous = league::PreviousLeague();
  if (!previous) {
    tvState_RequestSwitch(0, kHomeScreen);
    return;
  }
  RequestLeaderboard(kLeagueCategory, previous->interval);
  for (const auto& t : kScreenTexts) Text(t.object, t.text);
  if (const DivisionRow* d = Division(previous)) Text(kDivisionName, d->name);
  ShowDivisionIcon(kDivisionIcon, previous->divisionId);
  CollectPrize(*previous);
  const LeagueRow* current = league::CurrentLeague();
  tvClientData.leagueInterval = current ? current->interval : 0;
  // The remembered rank belongs to the interval that ended. Zero makes the League tab's standings
  // store the new interval's rank as a change.
  tvClientData.leagueRankPrevious = 0;
  SaveClientData();
}

// ChooseRoute only decides; the client data and the home screen's words are changed here. A
// missing league record is passed on as division 0.
void Continue() {
  const LeagueRow* previous = league::PreviousLeague();
  const LeagueRow* current = league::CurrentLeague();
  RouteFacts f{};
  f.previousDivision = previous ? previous->divisionId : 0;
  f.currentDivision = current ? current->divisionId : 0;
  f.linkedAccount = tvUser.facebookConnected != 0;
  f.emailVerified = tvUser.emailVerified != 0;
  f.phoneVerified = tvUser.phoneVerified != 0;
  f.spr = tvClientData.spr;
  f.socialLoginActive = Plat_IsFacebookActive(nullptr) != 0;
  f.totalGames = tvUser.stats.totalGames;
  f.renameCount = tvClientData.renameAutomatedFlow;
  f.accountCreatedAt = tvUserPoll.accountCreatedAt;
  f.serverTime = GetServerTime();
  f.gamesThreshold = stateblock::Global(201);
  f.accountAge = stateblock::Global(200);
  const Route route = ChooseRoute(f);
  stateblock::RequestScreen(route.screen);
  bool save = false;
  if (route.securityPrompt) {
    // ChooseRoute asks for the security prompt only while spr is 0, so setting it to 1 and saving
    // keeps the prompt from being queued again.
    tvClientData.spr = 1;
    SetWord(kHomeScreen, kHomeSecurityFlag, 1);
    save = true;
  }
  if (route.renameCount) {
    ++tvClientData.renameAutomatedFlow;
    save = true;
  }
  if (route.socialPrompt) SetWord(kHomeScreen, kHomeSocialLoginFlag, 1);
  if (save) SaveClientData();
}

// Draws for the division of the interval that ended, not the current one, since the zones and
// prizes depend on the division the places were won in.
void RunFinalStandings(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = tvHandler_StateAtLeast(id, kListWords);
  if (!list || HandlerPhase == kPhaseCreate) return;
  const LeagueRow* previous = league::PreviousLeague();
  RunStandingsList(kFinalStandings, list, previous ? previous->divisionId : 0);
}

void RunResults(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) Enter();
  else if (HandlerPhase == kPhaseUpdate && Clicked(kContinue)) Continue();
  else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kScreenButton, 0.0f);
    HideOverlayBars(-1);
  }
  // Runs after the screen's own step, so on entry the board has been requested before Build looks
  // at the pending count.
  RunFinalStandings(kFinalStandingsList, nullptr);
  tvState_RunChildren(id);
}

constexpr PanelRow kPanels[] = {
    {kLeagueResultsPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {19683, 19927}, 0, 0, 0,
     PanelDim::kLayer0, 19683, {{kScreenButton, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};

}  // namespace

bool Promoted(int32_t previousDivision, int32_t currentDivision) {
  // An id Divisions does not rank would sort past every ranked one: no promotion then.
  const int32_t ranked = league::LadderSize();
  if (!league::FindDivision(previousDivision) || !league::FindDivision(currentDivision)) return false;
  const int32_t from = GetDivisionOrderIndex(previousDivision), to = GetDivisionOrderIndex(currentDivision);
  return from < ranked && to < ranked && from < to;
}

// The rename count rises only while it is 0 or 1, so from 0 this branch is taken at most twice.
// With a threshold of 10, an account needs at least 11 games and no active social login.
Route ChooseRoute(const RouteFacts& f) {
  Route r{kChangeScreen, false, false, false};
  if (Promoted(f.previousDivision, f.currentDivision)) {
    r.screen = kPromotionScreen;
    r.securityPrompt = !f.linkedAccount && !f.emailVerified && !f.phoneVerified && f.spr == 0;
  }
  if (!f.socialLoginActive && static_cast<float>(f.totalGames) > f.gamesThreshold && f.renameCount <= 1) {
    r.renameCount = true;
    // Compared as doubles because a float carries only 24 significant bits and would round large
    // time values. The prompt needs an account strictly older than the age limit.
    r.socialPrompt = static_cast<double>(f.accountCreatedAt) < static_cast<double>(f.serverTime) - f.accountAge;
  }
  return r;
}

// The word is a count and not a switch, so several screens can hide the bars at once; each +1
// needs its own -1 later.
void HideOverlayBars(int32_t delta) {
  AddWord(kTopBar, kBarHideWord, delta);
  AddWord(kTabBar, kBarHideWord, delta);
}

void ShowDivisionIcon(int32_t object, int32_t division) {
  const DivisionRow* d = league::FindDivision(division);
  SetObjectTextureByName(object, d ? tvStr_Text(&d->icon) : nullptr, kUnrankedIcon, 1, 1.0f);
}

void RunStandingsList(const StandingsIds& ids, int32_t* list, int32_t division) {
  // A list built while its request was out is built again once the answer is in: nothing
  // else asks for it, and the screen would keep its "requesting" caption.
  const LeaderboardPollState* board = Board();
  if (HandlerPhase == kPhaseUpdate && list[kListBuiltInFlight] != 0 && !(board && board->pendingCount > 0))
    list[kListRebuild] = 1;
  // A rebuild happens before the update in the same call, so the rows are painted from the new
  // layout at once.
  if (HandlerPhase == kPhaseEnter || list[kListRebuild] != 0) Build(ids, list, division);
  if (HandlerPhase == kPhaseUpdate) UpdateList(ids, list);
}

}  // namespace leagueresults

void LeagueResults_Decls(std::vector<HandlerDecl>& out) {
  tvPanel_BuildDecls("league results", leagueresults::kPanels, out);
  // Block sizes are given in bytes, four to a word; the list's size must cover the kListWords that
  // RunFinalStandings asks for.
  out.push_back({kLeagueResults, leagueresults::RunResults, nullptr, 16 * 4});
  out.push_back({kFinalStandingsList, leagueresults::RunFinalStandings, nullptr, leagueresults::kListWords * 4});
}
