// The clan search screen (1638): the clans a search found, sorted and refreshed, with the
// advanced filter, the create button, the turning background and the introduction; its
// results list (1667) over the clan lists' recycling routine; a clan's place (1707).
#include "screens/clan/search.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "render/mdlservice.h"
#include "screens/clan/clanscreens.h"
#include "gui/cliplist.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace clansearch {
namespace {
using clanscreens::kClanIntro;
using clanscreens::kClanSearchResults;
using clanscreens::kSearchFilter;
constexpr int32_t kProfilePopup = clanscreens::kClanProfile;  // kClanSearch here is the list call kind

constexpr const char* kBackgroundModel = "mdl/clanbackground/clanbackground.bdl";
constexpr const char* kDivisionIconFallback = "TEX/cache/icons/clandivisions/beginner.png";
// BuildOrder leaves out a clan of 50 when full clans are hidden and keeps one of 49. The member
// text of a row uses the Settings maximum instead, so the two numbers can differ.
constexpr int32_t kFullClan = 50;  // members; the Settings maximum does not apply here
constexpr float kPitchX = 994.0f, kPitchY = 142.0f, kOriginY = 91.0f;
constexpr float kRefreshWait = 3.0f;
constexpr int32_t kCreateButton = 22716, kRefreshButton = 23062, kAdvancedButton = 23053;
constexpr int32_t kRowParent = 22867, kScrollPanel = 22802, kListView = 22863, kEmptyNote = 23050;
constexpr int32_t kSearchingText = 321, kNothingFoundText = 2351, kAnyPlaceText = 2187;
constexpr int32_t kTurningModel = 23076;
constexpr int32_t kTurnPhaseWord = 10;  // of 1638
constexpr int32_t kIntroRestartWord = 2;
constexpr int32_t kAnalyticsEvent = 298;
constexpr int32_t kProfileTriggerWord = 21, kProfileOwnWord = 15;

// A row element's block: the item, its parts, its button and the dirty flag.
enum RowWord : int32_t { kRowItem = 0, kRowName = 1, kRowMembers = 2, kRowPoints = 3, kRowFlag = 4,
                         kRowDivision = 5, kRowBadge = 6, kRowButton = 7, kRowDirty = 8 };

struct SortButton {
  int32_t button, arrow, mode;
};
constexpr SortButton kSortButtons[] = {{22845, 22849, kByName}, {22851, 22855, kByDivision}, {22857, 22861, kByPoints}};

struct TextRow {
  int32_t object, text;
};
constexpr TextRow kEnterTexts[] = {{22848, 2282}, {22854, 2713}, {22860, 2388}, {23060, 2361}};

// Asks for the whole block, because the row pool and the listed order sit at its end and Build
// writes both. The result can be null, and the callers test it before use.
int32_t* Results() { return tvHandler_StateAtLeast(kClanSearchResults, kResultsWords); }

// Walks the pending list calls and looks for a search with a call id above zero. The count is
// clamped to kClanListCalls first, so a bad count cannot run past the kinds and ids arrays. The
// answer blocks a second refresh and picks the text of the empty note.
bool SearchOutstanding() {
  const ClanListState* st = ClanLists();
  if (!st) return false;
  const int32_t n = std::clamp(st->pendingCount, 0, kClanListCalls);
  for (int32_t i = 0; i < n; ++i)
    if (st->kinds[i] == kClanSearch && st->ids[i] > 0) return true;
  return false;
}
// Seconds left before another refresh may be sent. A missing list state or a countdown that is not
// finite reads as 0, so neither can hold the refresh button disabled.
float RefreshWait() {
  const ClanListState* st = ClanLists();
  const float w = st ? st->countdowns[kClanSearch] : 0.0f;
  return std::isfinite(w) ? w : 0.0f;
}

std::span<const ClanListRow> ResultRows() {
  ClanListState* st = ClanLists();
  if (!st) return {};
  ClanListRow* rows = ClanRows(st->rows);
  const int32_t n = std::clamp(st->rowCount, 0, kClanSearchRows);
  return rows ? std::span<const ClanListRow>(rows, static_cast<size_t>(n)) : std::span<const ClanListRow>{};
}

// A row's parts may be unnamed (0): no button then.
int32_t ButtonWord(int32_t button, int32_t word) {
  // Word 0 is a valid value too, so a caller cannot tell an absent button from a word that is
  // zero. The filter switches rely on that: an absent switch reads as off.
  const int32_t* b = button > 0 ? tvButton_Words(button) : nullptr;
  return b ? b[word] : 0;
}
void SetButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[word] = value;
}

void Enter() {
  tvButton_SetSelectedExclusive(22704, 1);
  tvObj_Show(22841, 1.0f);
  for (const TextRow& t : kEnterTexts) stateblock::Text(t.object, t.text);
  // The model is asked for with 1 here and given back with 0 in the exit phase of RunClanSearch,
  // so the two calls must stay a pair.
  tvMdl_Request(kBackgroundModel, 1);
  tvObj_SetPosY(23070, -470.0f);
  tvObj_SetPosZ(23074, 0.0f);
  tvObj_SetPosY(23074, -150.0f);
  tvObj_SetScale(23074, 10.0f, 10.0f, 10.0f);
  tvObj_SetRotX(kTurningModel, 100.0f);
  // Tells the introduction's block to start over on entering the screen; RunClanIntroAnimation
  // runs from Update.
  stateblock::SetWord(kClanIntro, kIntroRestartWord, 1);
}

// An advanced search's page start: kept only within 50-99 when the last search found more.
int32_t KeptPageStart(int32_t start, int32_t moreThan50) { return start >= 50 && start <= 99 && moreThan50 ? start : 0; }

// Sends the current query again. The steps are ordered so that a failure leaves no trace in the
// countdown: without call data nothing is sent, and without a call id nothing is recorded. The
// three second wait starts once the call is on the pending list, which is also where
// SearchOutstanding finds it.
void SendRefresh(int32_t* list) {
  const int32_t advanced = list[kAdvancedFilters] != 0 ? 1 : 0;
  if (advanced) SendAnalyticsEvent(kAnalyticsEvent, "desc", "{\"buttonLabel\":\"Refresh\"}");
  const ClanListState* st = ClanLists();
  const int32_t moreThan50 = st ? st->moreThan50 : 0;
  // The shared page start is corrected before it goes into the query: 75 stays 75 when the last
  // search found more than 50, while 100, 49, or 75 without that flag become 0.
  if (advanced) tvClanScreens.searchTotal = KeptPageStart(tvClanScreens.searchTotal, moreThan50);
  const std::string body = RefreshBody(ReadFilter(), advanced, tvClanScreens.searchTotal, moreThan50);
  // The body goes in as an argument and not as the format, because the clan name typed into the
  // filter may hold a percent sign.
  if (!SetCallData("%s", body.c_str())) return;
  const int32_t call = SendServiceCall("Clan", "Search", 1, 1);
  if (call <= 0) return;
  if (AddClanListCall(call, kClanSearch)) ClanLists()->countdowns[kClanSearch] = kRefreshWait;
}

void Update(int32_t* w) {
  int32_t* list = Results();
  if (stateblock::Clicked(kCreateButton)) stateblock::RequestScreen(clanscreens::kCreateClan);
  const float wait = RefreshWait();
  SetButtonWord(kRefreshButton, kBtnDisabled, wait > 0 ? 1 : 0);
  const bool refresh = stateblock::Clicked(kRefreshButton);
  const bool outstanding = SearchOutstanding();
  // A refresh click with no search outstanding takes the frame, and the advanced and sort buttons
  // are not looked at. While a search is still out, the refresh click is ignored and the other
  // buttons work as usual.
  if (!refresh || outstanding) {
    if (stateblock::Clicked(kAdvancedButton)) {
      SendAnalyticsEvent(kAnalyticsEvent, "desc", "{\"buttonLabel\":\"Advanced\"}");
      stateblock::RequestPopup(kSearchFilter);
    } else if (list) {
      for (const SortButton& s : kSortButtons) {
        if (!stateblock::Clicked(s.button)) continue;
        list[kRebuild] = 1;
        // A new mode starts in its natural direction, and a second click on the same one turns it
        // round. From points with natural 1, a click on points gives 0, another gives 1, and a
        // click on name then gives mode 2 with natural 1.
        list[kNaturalOrder] = list[kSortMode] != s.mode ? 1 : (list[kNaturalOrder] != 0 ? 0 : 1);
        list[kSortMode] = s.mode;
        break;
      }
    }
  }
  // The wait is tested again here and not left to the disabled button, so a click that still
  // arrives during the countdown sends nothing.
  if (refresh && !outstanding && !(wait > 0) && list) SendRefresh(list);
  RunClanIntroAnimation();
  // One turn about z every 480 s.
  const float phase = GetTimeInCycle(stateblock::F(w, kTurnPhaseWord) + FrameStep(), 480.0f);
  stateblock::SetF(w, kTurnPhaseWord, phase);
  // The phase is in seconds of the 480 second cycle: 120 gives 90 degrees and 240 gives 180.
  // Storing the phase and not the angle keeps the turn tied to the frame step.
  tvObj_SetRotZ(kTurningModel, phase / 480.0f * 360.0f);
}

void RunClanSearch(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kTurnPhaseWord + 1);
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseEnter) Enter();
  else if (HandlerPhase == kPhaseUpdate) Update(w);
  else if (HandlerPhase == kPhaseExit) {
    tvMdl_Request(kBackgroundModel, 0);
    tvObj_Show(22841, 0.0f);
  }
  // Runs in the enter, update and exit phases, after the screen's own step. A sort click in Update
  // has therefore set kRebuild before the list looks at it, and the new order shows in the same
  // frame.
  UpdateClanSearchResults();
  tvState_RunChildren(id);
}

// ---- Results list ----
cliplist::Pool PoolOf(int32_t* list) {
  // The stored count is clamped again on each use, so a damaged word cannot make the pool reach
  // past its kMaxPoolRows entries into the order that follows it in the block.
  return {list + kPoolWords, std::clamp(list[kPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

ScrollState* ListScroll() { return tvScroll_OfPanel(kScrollPanel); }

void ShowEmptyNote(const int32_t* list) {
  if (list[kItemCount] > 0) {
    tvObj_Show(kEmptyNote, 0.0f);
    return;
  }
  tvObj_Show(kEmptyNote, 1.0f);
  // UpdateList calls this on each run, so the text changes from searching to nothing found as soon
  // as the call leaves the pending list, without a rebuild.
  stateblock::Text(kEmptyNote, SearchOutstanding() ? kSearchingText : kNothingFoundText);
}

// Makes the list anew: rows collected, scroll put back to the top, order sorted, arrows set. The
// rows must be collected before they are marked dirty, because PoolOf reads the count that
// CollectRows has just stored. Marking them dirty makes FillRow write their contents again, which
// a new order needs.
void Build(int32_t* list) {
  list[kRebuild] = 0;
  list[kPoolAt] = kPoolWords;
  list[kPoolCount] = cliplist::CollectRows(kRowParent, list + kPoolWords, cliplist::kMaxPoolRows, kRowDirty + 1);
  cliplist::MarkDirty(PoolOf(list));
  if (ScrollState* s = ListScroll()) tvScroll_Init(s, 0.0f, 0.0f, 0.0f);
  // Full clans are hidden just in an advanced search whose switch is not on. The default query
  // lists them whatever the switch says.
  const bool hideFull = list[kAdvancedFilters] != 0 && ButtonWord(kFullClansSwitch, kBtnSelected) != 1;
  list[kOrderAt] = kOrderWords;
  list[kOrderCount] = BuildOrder(ResultRows(), list[kSortMode], list[kNaturalOrder], hideFull, list + kOrderWords);
  list[kItemCount] = list[kItemCountCopy] = list[kOrderCount];
  list[kColumns] = 1;
  ShowEmptyNote(list);
  for (const SortButton& s : kSortButtons) {
    const bool active = list[kSortMode] == s.mode;
    tvObj_Show(s.arrow, active ? 1.0f : 0.0f);
    // One arrow picture serves both directions: upright for the natural order, turned by 180
    // degrees for the reverse.
    if (active) tvObj_SetRotZ(s.arrow, list[kNaturalOrder] ? 0.0f : 180.0f);
  }
}

struct FillContext {
  const int32_t* list;
  std::span<const ClanListRow> rows;
};

void FillRow(void* context, const cliplist::Row& row) {
  const FillContext& c = *static_cast<const FillContext*>(context);
  // Two steps lead from a row to its clan: the row's item is a place in the listed order, and the
  // order holds the index of the result. With the order 2, 0, 1, item 0 shows result 2. The index
  // is checked because the results may have been replaced since the order was made.
  const int32_t resultIndex = c.list[kOrderWords + row.item];
  if (resultIndex < 0 || resultIndex >= static_cast<int32_t>(c.rows.size())) return;
  const ClanListRow& clan = c.rows[static_cast<size_t>(resultIndex)];
  const int32_t* w = row.words;  // at least kRowDirty + 1 words (CollectRows)
  const int32_t button = w[kRowButton];
  SetButtonWord(button, kBtnRadioValue, resultIndex);
  // The click is handled before the dirty test, since a row that is tapped has usually been drawn
  // already and is no longer dirty. The two words of the profile pop-up are set before it is
  // requested.
  if (ButtonWord(button, kBtnClicked)) {
    const char* id = tvStr_Text(&clan.clanId);
    RequestClanProfile(id);
    stateblock::SetWord(kProfilePopup, kProfileTriggerWord, c.list[kAdvancedFilters] ? 47 : 46);
    stateblock::SetWord(kProfilePopup, kProfileOwnWord, SameClanId(id, tvStr_Text(&tvUserClan.clanId)) ? 1 : 0);
    stateblock::RequestPopup(kProfilePopup);
  }
  if (!row.dirty) return;
  SetButtonWord(button, kBtnChanged, 1);
  tvPlace_SetWidth(button, 962.0f);
  tvPlace_SetHeight(button, 130.0f);
  const ClanLook look{clan.divisionId, clan.bg, clan.fg, clan.fgc, clan.bgc, clan.style};
  ShowClanBadge(w[kRowBadge], &look, 1.0f, 0);
  tvObj_SetText(w[kRowName], tvStr_Text(&clan.name), 0);
  char text[48];
  tvStr_Format(std::span<char>(text), "%i/%i", clan.memberCount, tvSettingInt(49));
  tvObj_SetText(w[kRowMembers], text, 0);
  tvStr_Format(std::span<char>(text), "%i", std::max(clan.points, 0));
  tvObj_SetText(w[kRowPoints], text, 0);
  // "l" of a search row is the clan's location.
  ShowClanPlace(0, w[kRowFlag], clan.level != 0 ? clan.level : clan.region, clan.level != 0 ? 1 : 0);
  const auto divisions = ClanDivisionRows();
  // Division 0 counts as none. An id outside the table leaves the icon null, and the beginner icon
  // is passed along as the fallback.
  const char* icon = clan.divisionId >= 1 && clan.divisionId < static_cast<int32_t>(divisions.size())
                         ? tvStr_Text(&divisions[static_cast<size_t>(clan.divisionId)].iconPath)
                         : nullptr;
  SetObjectTextureByName(w[kRowDivision], icon, kDivisionIconFallback, 1, 0.225f);
}

void UpdateList(int32_t* list) {
  // The rebuild test in RunResults has already passed in this run, so the flag set here takes
  // effect on the next one.
  if (tvTouch.furtherRaised != 0.0f) list[kRebuild] = 1;
  ShowEmptyNote(list);
  const float view = std::max(0.0f, tvPlace_Height(kListView));
  const cliplist::Layout layout{kPitchX, kPitchY, stateblock::F(list, kOriginX), kOriginY, 1};
  const int32_t items = std::clamp(list[kItemCount], 0, kClanSearchRows);
  float position = 0.0f;
  if (ScrollState* s = ListScroll()) {
    s->view[1] = view;
    s->content[1] = cliplist::ContentHeight(layout, items, view);
    position = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  }
  // The scroll position goes negative as the list moves up, so the sign is turned to get a
  // distance down the list, measured from the first row's origin. A position of -375 gives 375 -
  // 91 = 284, which is two pitches of 142.
  const float offset = -position - kOriginY;
  stateblock::SetF(list, kScrollOffset, offset);
  FillContext context{list, ResultRows()};
  // The rows may have shrunk since the build (a new reply): show only what is there.
  const int32_t shown = std::min(items, static_cast<int32_t>(context.rows.size()));
  cliplist::Run(PoolOf(list), layout, cliplist::FirstVisible(offset, kPitchY, 1), shown, FillRow, &context);
}

void RunResults(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = Results();
  if (!list || HandlerPhase == kPhaseCreate) return;
  list[kColumns] = std::max(list[kColumns], 1);
  // The words by their enum's name: the file's float constants of the same names would
  // convert to word indexes far past the block.
  stateblock::SetF(list, ResultsWord::kPitchX, kPitchX);
  stateblock::SetF(list, ResultsWord::kPitchY, kPitchY);
  // Centres the columns in the view. With one column the second term is zero and the origin is
  // half the width: 500 for a view 1000 wide.
  stateblock::SetF(list, kOriginX, (tvPlace_Width(kListView) - static_cast<float>(list[kColumns] - 1) * kPitchX) * 0.5f);
  stateblock::SetF(list, ResultsWord::kOriginY, kOriginY);
  // A search reply that came in is listed at once, not only after the next touch.
  if (HandlerPhase == kPhaseUpdate && tvClanScreens.searchDone != 0) {
    tvClanScreens.searchDone = 0;
    list[kRebuild] = 1;
  }
  // Entering builds the list without looking at the flag. Build must come before UpdateList, which
  // reads the item count, the order and the pool it leaves behind.
  if (HandlerPhase == kPhaseEnter || list[kRebuild]) Build(list);
  if (HandlerPhase == kPhaseUpdate) UpdateList(list);
}

void ResultsDefaults(int32_t* w) {
  w[kColumns] = 1;
  w[kNaturalOrder] = 1;
}

// Names compare byte by byte as signed bytes over the shorter length; -1, 0 or 1.
int32_t CompareNames(const char* a, const char* b) {
  // The end of the shorter name ends the comparison, so a name and a longer one that begins with
  // it count as equal and keep the order in which they came.
  const size_t n = std::min(std::strlen(a), std::strlen(b));
  for (size_t k = 0; k < n; ++k) {
    // Bytes of 128 and above are negative here, so a name that starts with a non-ASCII UTF-8
    // letter sorts before the ASCII ones.
    const auto x = static_cast<signed char>(a[k]), y = static_cast<signed char>(b[k]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// a before b under the mode and direction.
bool Better(const ClanListRow& a, const ClanListRow& b, int32_t mode, bool natural) {
  switch (mode) {
    case kByDivision:
      return natural ? a.divisionId > b.divisionId : a.divisionId < b.divisionId;
    case kByName: {
      const int32_t c = CompareNames(tvStr_Text(&a.name), tvStr_Text(&b.name));
      return natural ? c < 0 : c > 0;
    }
    // An unknown mode sorts by points as well. The comparisons are strict, so two clans with the
    // same value are not better than each other and BuildOrder leaves them in reply order.
    default:
      return natural ? a.points > b.points : a.points < b.points;
  }
}

void AppendInt(std::string& out, const char* format, int32_t value) {
  char text[64];
  tvStr_Format(std::span<char>(text), format, value);
  out += text;
}

}  // namespace

// An insertion sort that builds the index list as it reads the rows, so equal rows stay in reply
// order. Points 10, 30, 30 in natural order give 0, then 1 0, then 1 2 0. The caller's array must
// have room for kClanSearchRows entries; the return value says how many were written.
int32_t BuildOrder(std::span<const ClanListRow> rows, int32_t mode, int32_t natural, bool hideFull, int32_t* order) {
  int32_t n = 0;
  const int32_t count = std::min(static_cast<int32_t>(rows.size()), kClanSearchRows);
  for (int32_t i = 0; i < count; ++i) {
    const ClanListRow& clan = rows[static_cast<size_t>(i)];
    if (hideFull && clan.memberCount >= kFullClan) continue;
    int32_t at = n++;
    for (; at > 0 && Better(clan, rows[static_cast<size_t>(order[at - 1])], mode, natural != 0); --at)
      order[at] = order[at - 1];
    order[at] = i;
  }
  return n;
}

Filter ReadFilter() {
  Filter f;
  f.includeFull = ButtonWord(kFullClansSwitch, kBtnSelected);
  f.includeInviteOnly = ButtonWord(kInviteOnlySwitch, kBtnSelected);
  f.qualified = ButtonWord(kQualifiedSwitch, kBtnSelected);
  const int32_t* w = tvHandler_StateAtLeast(kSearchFilter, kFilterWords);
  if (!w) return f;
  const char* name = reinterpret_cast<const char*>(w + kFilterName);
  // The length is capped at the field's size, so a name that fills its 256 bytes without a closing
  // zero is still read within the field.
  f.name.assign(name, strnlen(name, kFilterNameBytes));
  f.placeId = w[kFilterPlaceId];
  f.placeKind = w[kFilterPlaceKind] >= kRegion && w[kFilterPlaceKind] <= kAnyPlace ? w[kFilterPlaceKind] : kAnyPlace;
  f.division = w[kFilterDivision];
  return f;
}

// Builds the members of the query without braces around them. The trigger code at the end is 1 for
// the default query and 2 for an advanced one.
std::string RefreshBody(const Filter& f, int32_t advanced, int32_t pageStart, int32_t moreThan50) {
  std::string out;
  if (!advanced) {
    out = "\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1";
  } else {
    out = "\"MinimumRequiredPlayerLevel\":1,";
    AppendInt(out, "\"DivisionId\":%i", f.division != 0 ? f.division : 1);
    AppendInt(out, ",\"Start\":%i", KeptPageStart(pageStart, moreThan50));
    // A name of one character or none is left out of the query. The name is escaped because it is
    // typed text and a quote in it would end the JSON string.
    if (f.name.size() > 1) out += ",\"Name\":\"" + tvBackend_JsonEscaped(f.name.c_str()) + "\"";
    const auto regions = ClanRegionRows();
    const auto locations = ClanLocationRows();
    const auto has = [](auto rows, int32_t id) { return id >= 1 && id < static_cast<int32_t>(rows.size()); };
    // A location is sent together with its region from the table. An id that its table does not
    // have is logged and left out, which widens the search to any place and does not stop it.
    if (f.placeKind == kLocation && has(locations, f.placeId)) {
      AppendInt(out, ",\"Location\":%i", f.placeId);
      AppendInt(out, ",\"Region\":%i", locations[static_cast<size_t>(f.placeId)].region);
    } else if (f.placeKind == kRegion && has(regions, f.placeId)) {
      AppendInt(out, ",\"Region\":%i", f.placeId);
    } else if (f.placeKind != kAnyPlace) {
      tvLog_Printf("clan search: place %d of kind %d is not in its table, any place searched", f.placeId, f.placeKind);
    }
    if (f.includeFull) AppendInt(out, ",\"IncludeFullClans\":%i", f.includeFull);
    if (f.includeInviteOnly) AppendInt(out, ",\"IncludeInviteOnly\":%i", f.includeInviteOnly);
    if (f.qualified) AppendInt(out, ",\"QualifiedClans\":%i", f.qualified);
  }
  AppendInt(out, ",\"TriggerTypeCode\":%i", advanced + 1);
  return out;
}

void ShowClanPlace(int32_t text, int32_t flag, int32_t index, int32_t isLocation) {
  HandlerScope scope(clanscreens::kShowClanPlace);
  int32_t textId = 0;
  const char* flagName = "";
  if (isLocation == 1) {
    const auto rows = ClanLocationRows();
    if (index >= 1 && index < static_cast<int32_t>(rows.size())) {
      textId = rows[static_cast<size_t>(index)].textId;
      flagName = tvStr_Text(&rows[static_cast<size_t>(index)].flag);
    }
  } else {
    const auto rows = ClanRegionRows();
    if (index >= 1 && index < static_cast<int32_t>(rows.size())) {
      textId = rows[static_cast<size_t>(index)].textId;
      flagName = tvStr_Text(&rows[static_cast<size_t>(index)].flag);
    }
  }
  // Either object may be 0 to leave it out: the list rows pass no text object and want just the
  // flag. An index outside its table falls back to the any place text.
  if (text != 0) stateblock::Text(text, textId >= 1 ? textId : kAnyPlaceText);
  if (flag == 0) return;
  // A flag is a bare texture name: one with a path in it is none.
  if (!flagName || std::strlen(flagName) <= 5 || std::strpbrk(flagName, "/\\")) {
    tvObj_SetImage(flag, -1);
    return;
  }
  SetObjectTextureByName(flag, flagName, nullptr, 0, 1.0f);
}

float FrameStep() {
  const int32_t* root = tvHandler_StateAtLeast(kRootStateId, kRootStepTime + 1);
  return root ? stateblock::F(root, kRootStepTime) : 0.0f;
}

void UpdateClanSearchResults() { RunResults(kClanSearchResults, nullptr); }

}  // namespace clansearch

void ClanSearch_Decls(std::vector<HandlerDecl>& out) {
  // The block has 16 words, more than the 11 that RunClanSearch asks for to reach its turn phase
  // in word 10.
  out.push_back({clanscreens::kClanSearch, clansearch::RunClanSearch, nullptr, 16 * 4});
  out.push_back(tvHandler_Decl(clanscreens::kClanSearchResults, clansearch::RunResults, clansearch::kResultsWords * 4,
                               clansearch::ResultsDefaults));
}
