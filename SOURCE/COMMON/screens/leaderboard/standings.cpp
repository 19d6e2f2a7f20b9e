// The League tab's standings (1297) of the running interval, split into zones, each row with
// the chest its place would win, and the division view (1298) with the ladder of divisions
// (1304). Both lists run on the recycled rows of gui/cliplist; the zones, percentiles and
// ladder order are league:: rules.
#include "screens/leaderboard/standings.h"

#include "engine/handler.h"
#include "engine/log.h"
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
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/texdim.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "net/backend/shots.h"
#include "render/profilepic.h"
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/leaguerules.h"
#include "screens/leaderboard/lists.h"
#include "screens/leaderboard/objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace standings {
namespace {
using namespace stateblock;
namespace lo = lbobjects;

// Drives two league screens that switch to each other: the standings of the running interval and
// the ladder of divisions. Each screen's handler shows or hides its frame objects, then runs its
// own list in the same phase. A list is built on entry or when its rebuild word is set, which
// stores row count, own position and scroll in its word block; the update phase reads those words
// back and lets cliplist::Run repaint recycled rows through a fill callback. The standings are
// also rebuilt when an awaited board has arrived.
void (*g_countdownDisplay)(int32_t) = nullptr;

constexpr int32_t kLeagueCategory = 0;
constexpr const char* kDivisionIconFallback = "tex/cache/icons/division/unranked.png";
constexpr const char* kChestFallback = "tex/cache/icons/boxes/chestWood.tga";

// The standings' and the division view's objects beyond the shared ones (objects.h).
constexpr int32_t kBannerTextId[3] = {906, 907, 908};
constexpr int32_t kX2Zone = lo::kZoneBackgrounds[0], kPromotionZone = lo::kZoneBackgrounds[1],
                  kStayZone = lo::kZoneBackgrounds[2], kRelegationZone = lo::kZoneBackgrounds[3];
constexpr float kVisible = 1040.0f, kFrameY = -370.0f;
constexpr float kPitch = 160.0f, kTop = 32.0f;
constexpr int32_t kOwnRowPrototype = 138, kRowPrototype = 132, kCurrencySource = 80;
// The final standings in results.cpp also load their pictures from slot 12 on, so both lists reuse
// the same slots.
constexpr int32_t kPictureCellFirst = 12, kDefaultPicture = 822;
// A byte offset into the object's record: field 31 at four bytes each is byte 124.
constexpr uint32_t kNameOffsetField = 31 * 4;  // a text's vertical offset
constexpr int32_t kChestPopup = 1854, kChestWord = 10;
constexpr int32_t kProfileIdWord = 12;  // of the profile pop-up: the player's id (a DynString)
constexpr int32_t kInvitePopup = 2054, kOpenerWord = 14;  // its trigger type code
constexpr float kChestScale = 0.3f;
constexpr float kRungHeight = 416.0f, kRungMargin = 16.0f, kMarkerDrop = 144.0f;

constexpr uint32_t kStateWords = 16;  // the state runtime's words
// The pool of row ids follows the list's own words, so the block has to be as long as both
// together.
constexpr uint32_t kListWords = kPoolWords + cliplist::kMaxPoolRows;
constexpr uint32_t kLadderWords = kLadderPoolWords + cliplist::kMaxPoolRows;

void Show(int32_t object, bool on) { tvObj_Show(object, on ? 1.0f : 0.0f); }
// A row part that is 0 or negative counts as absent and is skipped, so a row may lack some of its
// parts.
void SetText(int32_t object, const char* text) {
  if (object > 0) tvObj_SetText(object, text, 0);
}
void SetButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[word] = value;
}
bool ButtonClicked(int32_t button) {
  const int32_t* b = button > 0 ? tvButton_Words(button) : nullptr;
  return b && b[kBtnClicked] != 0;
}

// ---- Shared by both lists ----

bool BoardsInFlight() {
  // The pending count is a single number and not one per category, unlike the own rank and own
  // row.
  const LeaderboardPollState* b = LeaderboardStore();
  return b && b->pendingCount > 0;
}
std::span<const LeaderboardRow> LeagueRows() { return LeaderboardBoardRows(kLeagueCategory); }

// The current league record's division when Divisions has it; 0 without a record.
int32_t CurrentDivision() {
  const LeagueRow* league = league::CurrentLeague();
  if (!league) return 0;
  // A division that the table lacks is logged and treated as no division, so the ladder gets no
  // marker and the standings no division name.
  if (!league::FindDivision(league->divisionId)) {
    tvLog_Printf("league: division %d of interval %d is not in Divisions", league->divisionId, league->interval);
    return 0;
  }
  return league->divisionId;
}

// Content height and the scroll that centres a row whose top is rowTop (below 0: the top).
void PlaceContent(int32_t panel, float view, float content, float rowHeight, float rowTop) {
  // Content shorter than the view is stretched to it, so a short list has no scroll range left
  // over.
  content = std::max(view, content);
  const float y = rowTop < 0 ? 0.0f : leaderboards::CentredScroll(view, content, rowHeight, rowTop);
  leaderboards::SetListScroll(panel, view, content, y);
}

// Stores where the pool starts and how many rows it found, then marks them dirty so that they are
// painted afresh. The dirty word is taken as the last one a row needs, hence dirtyWord + 1 as the
// smallest row block.
void CollectPool(int32_t* w, int32_t at, int32_t parent, int32_t dirtyWord) {
  w[kPoolAt] = at;
  w[kPoolCount] = cliplist::CollectRows(parent, w + at, cliplist::kMaxPoolRows, dirtyWord + 1);
  cliplist::MarkDirty({w + at, w[kPoolCount], kRowItem, dirtyWord});
}
// Must be given the same start and dirty word as CollectPool, or the ids and flags would be read
// from the wrong words.
cliplist::Pool PoolOf(int32_t* w, int32_t at, int32_t dirtyWord) {
  return {w + at, std::clamp(w[kPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, dirtyWord};
}

// A division's icon, sized to its texture; the unranked icon when it has none.
void DivisionIcon(int32_t object, const DivisionRow* d) {
  SetObjectTextureByName(object, d ? tvStr_Text(&d->icon) : nullptr, kDivisionIconFallback, 1, 1.0f);
}

// ---- Standings list (1302) ----

struct Placed {
  league::Zones zones;
  float y[3];  // the banners
};

// The banners and zone backgrounds of n rows, laid out by the league's one rule.
Placed PlaceZones(int32_t division, int32_t n) {
  // Starts the banner positions at zero; league::PlaceZones is handed the array to fill in.
  Placed p{league::ComputeZones(division, n), {0, 0, 0}};
  constexpr league::ZoneObjects kObjects{{lo::kBanners[0], lo::kBanners[1], lo::kBanners[2]},
                                         {kX2Zone, kPromotionZone, kStayZone, kRelegationZone}};
  league::PlaceZones(kObjects, p.zones, kTop, p.y);
  for (int32_t k = 0; k < 3; ++k) stateblock::Text(lo::kBannerTexts[k], kBannerTextId[k]);
  return p;
}

void HideZones() {
  for (int32_t object : lo::kBanners) Show(object, false);
  for (int32_t object : lo::kZoneBackgrounds) Show(object, false);
}

void RememberRank() {
  const LeaderboardPollState* b = LeaderboardStore();
  // Without a current league there is no interval the rank could belong to, so the stored one is
  // left as it is.
  if (!b || !league::CurrentLeague()) return;
  const int32_t rank = b->ownRank[kLeagueCategory];
  // An unchanged rank returns early, so a rebuild does not save the client data for nothing.
  if (rank == tvClientData.leagueRankPrevious) return;
  tvClientData.leagueRankPrevious = rank;
  SaveClientData();
}

// Fills the words that UpdateStandings works from: the pool, the row count, the own row and the
// zone boundaries with their gaps. A waiting board or a missing league record gives 0 rows and a
// caption in their place.
void BuildStandings(int32_t* w) {
  w[kRebuild] = 0;
  SetF(w, kRowHeight, kPitch);
  SetF(w, kMargin, kTop);
  CollectPool(w, kPoolWords, lo::kContainer, kRowDirty);
  const int32_t division = CurrentDivision();
  w[kDivision] = division;
  // Kept in the block so that UpdateStandings can tell that this build was made without its data
  // and has to be repeated.
  w[kWaiting] = BoardsInFlight() ? 1 : 0;
  int32_t n = 0;
  if (w[kWaiting]) {
    stateblock::Text(lo::kListCaption, leaderboards::kTextWaiting);
  } else if (!league::CurrentLeague()) {
    // No league record: no rows, whatever a board of another interval holds.
    stateblock::Text(lo::kListCaption, leaderboards::kTextNoRows);
  } else {
    n = static_cast<int32_t>(LeagueRows().size());
    if (n == 0) stateblock::Text(lo::kListCaption, leaderboards::kTextNoRows);
    else SetText(lo::kListCaption, "");
    // Reached only with no request pending and a league record present, so a rank from a board
    // about to be replaced is not stored.
    RememberRank();
  }
  w[kRows] = n;
  const LeaderboardPollState* b = LeaderboardStore();
  const int32_t own = b && n > 0 ? b->ownRow[kLeagueCategory] : -1;
  // Only a position inside the rows shown counts as the own row; -1 leaves the list at its top and
  // no row in the own-row colours.
  w[kOwnRow] = own >= 0 && own < n ? own : -1;
  w[kGapRow] = w[kGapPosition] = w[kGapHeight] = 0;

  float total = 0, aboveOwn = 0;
  if (n >= 1) {
    const Placed p = PlaceZones(division, n);
    const league::Zones& z = p.zones;
    w[kX2] = z.x2;
    w[kPromotion] = z.promotion;
    w[kStay] = z.stay;
    w[kRelegation] = z.relegation;
    for (int32_t k = 0; k < 3; ++k) {
      w[kBoundary + k] = z.boundary[k];
      SetF(w, kBoundaryGap + k, z.gap[k]);
      total += z.gap[k];
    }
    // Gaps above the own row push it down, so they are part of its top when the scroll is centred
    // on it.
    aboveOwn = w[kOwnRow] >= 0 ? league::GapsAtOrBefore(z, w[kOwnRow]) : 0.0f;
  } else {
    // Clears the whole run of zone words up to the third gap. Boundaries left from an earlier
    // build would otherwise still shift the rows and the first visible index.
    for (int32_t k = kX2; k < kBoundaryGap + 3; ++k) w[k] = 0;
    HideZones();
  }
  Show(lo::kZoneFrame, n >= 1);
  Show(lo::kBannerFrame, n >= 1);
  const float view = leaderboards::ListViewHeight();
  // Both margins, the rows and the zone gaps: 20 rows without gaps need 2 x 32 + 160 x 20 = 3264.
  const float content = std::max(view, 2 * kTop + kPitch * static_cast<float>(n) + total);
  SetF(w, kContent, content);
  // The own row's top with no gaps above it is 32 + 160 x 10 = 1632 for row 10. The -1 tells
  // PlaceContent to start at the top.
  PlaceContent(lo::kScrollPanel, view, content, kPitch,
               w[kOwnRow] >= 0 ? aboveOwn + kTop + kPitch * static_cast<float>(w[kOwnRow]) : -1.0f);
  Show(lo::kGapMarker, false);
}

struct StandingsContext {
  const int32_t* list;
  std::span<const LeaderboardRow> rows;
  int32_t poolCount;
};

void OpenProfile(const LeaderboardRow& r, int32_t slot) {
  // The string starts at word 12 and takes two words, so the pop-up's block must have at least 14
  // before it is written to.
  if (int32_t* profile = tvHandler_StateAtLeast(kProfilePopupId, kProfileIdWord + 2))
    tvStr_AssignStr(reinterpret_cast<DynString*>(profile + kProfileIdWord), &r.userId);
  OpenPlayerProfile(tvStr_Text(&r.userId), slot);
  SetWord(kInvitePopup, kOpenerWord, leaderboards::kOpenerLeague);
}

// The chest follows from the division, the place and the number of rows. It is stored in the row
// even when it is below 1, so a recycled row cannot keep the chest of its last item.
void FillPrize(int32_t* row, const int32_t* list, int32_t d) {
  const int32_t chest = league::RowPrize(list[kDivision], d, list[kRows]);
  row[kRowChest] = chest;
  Show(row[kRowPrizeButton], chest >= 1);
  if (chest < 1 || row[kRowChestImage] <= 0) return;
  // The icon is reached in two steps, from the box to its type; if either is missing, the wooden
  // chest is shown.
  const BoxRow* box = tvBoxes.boxes.Get(chest);
  const BoxTypeRow* type = box ? tvBoxes.boxTypes.Get(box->boxType) : nullptr;
  SetObjectTextureByName(row[kRowChestImage], type ? tvStr_Text(&type->iconId) : nullptr, kChestFallback, 1,
                         kChestScale);
}

// Clicks are handled before the dirty test, because a row that needs no repaint must still react.
// The prize click uses the chest stored by the row's last repaint, the one on screen.
void FillStandingsRow(void* context, const cliplist::Row& r) {
  const StandingsContext& c = *static_cast<const StandingsContext*>(context);
  if (r.item < 0 || r.item >= static_cast<int32_t>(c.rows.size())) return;
  const LeaderboardRow& board = c.rows[static_cast<size_t>(r.item)];
  int32_t* row = r.words;
  // Neighbouring items get different slots as long as they fit in the pool: with 12 rows, item 30
  // uses slot 6 and picture slot 18. The minimum of 1 prevents a division by zero.
  const int32_t slot = r.item % std::max(1, c.poolCount);
  if (ButtonClicked(row[kRowButton])) OpenProfile(board, slot);
  if (ButtonClicked(row[kRowPrizeButton]) && row[kRowChest] >= 1) {
    SetWord(kChestPopup, kChestWord, row[kRowChest]);
    RequestPopup(kChestPopup);
  }
  if (!r.dirty) return;
  SetButtonWord(row[kRowButton], kBtnRadioValue, r.item);
  // Names come cut at a whole character by the board's reader.
  char text[32];
  tvStr_Format(std::span<char>(text), "%i", board.rank);
  SetText(row[kRowRank], text);
  SetText(row[kRowName], tvStr_Text(&board.name));
  const bool clan = tvStr_Length(&board.clanName) > 0;
  // Written in both cases, since a recycled row may still have the -40 of a player with a clan.
  if (row[kRowName] > 0) tvPlace_StoreField(row[kRowName], kNameOffsetField, clan ? -40.0f : 0.0f);
  SetText(row[kRowClanName], tvStr_Text(&board.clanName));
  if (row[kRowBadge] > 0) {
    const ClanLook look{0, board.bg, board.fg, board.fgc, board.bgc, board.st};
    ShowClanBadge(row[kRowBadge], &look, 0.25f, 0);
  }
  if (row[kRowPicture] > 0) {
    if (tvStr_Length(&board.facebookId) < 3) ShowDefaultProfilePicture(row[kRowPicture]);
    else LoadProfilePicture(kPictureCellFirst + slot, tvStr_Text(&board.facebookId), row[kRowPicture]);
  }
  if (row[kRowWinnings] > 0) SetObjectTextAbbrevNumber(row[kRowWinnings], board.winnings, 2);
  if (row[kRowCurrency] > 0) tvObj_SetImage(row[kRowCurrency], tvObj_GetImage(kCurrencySource));
  if (row[kRowBackground] > 0)
    tvObj_CopyImageColours(row[kRowBackground], r.item == c.list[kOwnRow] ? kOwnRowPrototype : kRowPrototype);
  FillPrize(row, c.list, r.item);
}

// The first row in view: the offset below the list's top less the gaps above it.
int32_t FirstStandingsRow(const int32_t* w, float scrollY) {
  // A scroll of -1112 gives 1112 - 32 = 1080. With a gap of 60 after row 3, 1080 is beyond 32 +
  // 480 = 512, so 1020 remains, or 6.375 rows. The boundaries have to be taken from the top down,
  // because each comparison uses the offset already reduced.
  float offset = -scrollY - kTop;
  for (int32_t k = 0; k < 3; ++k)
    if (offset > kTop + kPitch * static_cast<float>(w[kBoundary + k])) offset -= F(w, kBoundaryGap + k);
  return cliplist::FirstVisible(offset, kPitch, 1);
}

void UpdateStandings(int32_t* w) {
  // Built while a board was on its way: built again once it is in.
  if (w[kWaiting] && !BoardsInFlight()) BuildStandings(w);
  const float scroll = leaderboards::FollowListScroll(lo::kScrollPanel);
  SetF(w, kScrollOffset, -scroll - kTop);
  w[kFirstVisible] = FirstStandingsRow(w, scroll);
  StandingsContext context{w, LeagueRows(), std::clamp(w[kPoolCount], 0, cliplist::kMaxPoolRows)};
  // The board can have fewer rows than at the last build, so the smaller number limits what is
  // drawn.
  const int32_t rows = std::min(w[kRows], static_cast<int32_t>(context.rows.size()));
  cliplist::Gap gaps[3];
  for (int32_t k = 0; k < 3; ++k) gaps[k] = {w[kBoundary + k], F(w, kBoundaryGap + k)};
  // The first row's centre lies at 32 + 160 / 2 = 112, and the rows follow at a pitch of 160 plus
  // the gaps.
  const cliplist::Layout layout{0, kPitch, 0, kTop + kPitch / 2, 1, gaps, 3};
  cliplist::Run(PoolOf(w, kPoolWords, kRowDirty), layout, w[kFirstVisible], rows, FillStandingsRow, &context);
}

// Called by RunStandings and not through its own declaration, yet it works in the list's block and
// under the list's handler scope. The exit phase needs nothing from it.
void RunStandingsList() {
  HandlerScope scope(kLeagueStandingsList);
  int32_t* w = tvHandler_StateAtLeast(kLeagueStandingsList, kListWords);
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  if (HandlerPhase == kPhaseEnter || w[kRebuild]) BuildStandings(w);
  if (HandlerPhase == kPhaseUpdate) UpdateStandings(w);
}

// ---- League standings (1297) ----

void EnterStandings() {
  Show(lo::kListFrame, true);
  const LeagueRow* league = league::CurrentLeague();
  const LeaderboardPollState* b = LeaderboardStore();
  // A new request goes out only when the board's refresh countdown is no longer running, so
  // switching between the two screens does not ask again each time.
  if (league && b && !(b->refreshCountdown[kLeagueCategory] > 0)) RequestLeaderboard(kLeagueCategory, league->interval);
  const DivisionRow* d = league::FindDivision(CurrentDivision());
  if (d) stateblock::Text(lo::kDivisionName, d->name);
  else SetText(lo::kDivisionName, "");
  stateblock::Text(lo::kStandingsCaption, 901);
  DivisionIcon(lo::kDivisionIcon, d);
  leaderboards::PlaceListFrame(kFrameY, kVisible);
  Show(lo::kStandingsHeader, true);
}

void RunStandings(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  // Entering comes before the list runs, so a request made there precedes the list's first look at
  // the pending boards.
  if (HandlerPhase == kPhaseEnter) EnterStandings();
  if (HandlerPhase == kPhaseUpdate) {
    if (g_countdownDisplay) g_countdownDisplay(lo::kSeasonCountdown);
    if (Clicked(lo::kDivisionsButton)) tvState_RequestSwitch(0, kDivisionView);
  }
  if (HandlerPhase == kPhaseExit) {
    Show(lo::kListFrame, false);
    Show(lo::kStandingsHeader, false);
  }
  RunStandingsList();
  tvState_RunChildren(id);
}

// ---- Division ladder (1304) ----

void BuildLadder(int32_t* w) {
  w[kRebuild] = 0;
  SetF(w, kRowHeight, kRungHeight);
  SetF(w, kMargin, kRungMargin);
  CollectPool(w, kLadderPoolWords, lo::kLadderContainer, kRungDirty);
  const int32_t n = league::LadderSize();
  w[kRows] = n;
  const int32_t division = CurrentDivision();
  // Division 0 means there is none to look up; the resulting -1 hides the marker and leaves the
  // ladder at its top.
  const int32_t u = division > 0 ? league::LadderIndex(division) : -1;
  w[kLadderUser] = u;
  const float view = std::max(0.0f, tvPlace_Height(lo::kLadderView));
  const float content = 2 * kRungMargin + kRungHeight * static_cast<float>(n);
  const float top = kRungMargin + kRungHeight * static_cast<float>(u);
  PlaceContent(lo::kLadderScroll, view, content, kRungHeight, u >= 0 ? top : -1.0f);
  // For rung 3 the top is 16 + 416 x 3 = 1264, and the marker goes to 1264 + 208 - 144 = 1328.
  if (u >= 0) tvObj_SetPosY(lo::kLadderMarker, top + kRungHeight / 2 - kMarkerDrop);
  Show(lo::kLadderMarker, u >= 0);
}

// Round half up of (BonusCards - 1) x 100; 0 for a value that is not finite or beyond reason.
int32_t BonusPercent(float bonusCards) {
  // A bonus of 1.15 comes out slightly under 15 in float arithmetic; adding 0.5 before the floor
  // still gives 15, where plain truncation would give 14.
  const float v = std::floor((bonusCards - 1.0f) * 100.0f + 0.5f);
  // The range is tested before the cast because converting a float that does not fit an int32_t is
  // undefined.
  return std::isfinite(v) && std::fabs(v) < 1e6f ? static_cast<int32_t>(v) : 0;
}

// Rungs have no buttons to read, so a clean row returns at once. With a bonus of at least 1
// percent the framed bonus and its reward text are shown; otherwise the separate reward text takes
// their place.
void FillRung(void*, const cliplist::Row& r) {
  if (!r.dirty) return;
  const int32_t* row = r.words;
  const DivisionRow* d = league::FindDivision(league::LadderDivision(r.item));
  if (d) stateblock::Text(row[kRungName], d->name);
  stateblock::Text(row[kRungCaption], 909);
  const int32_t bonus = d ? BonusPercent(d->bonusCards) : 0;
  const int32_t reward = d ? d->bonusRewardText : 0;
  if (bonus < 1) {
    stateblock::Text(row[kRungRewardAlone], reward);
  } else {
    stateblock::Text(row[kRungBonusText], reward);
    char text[24];
    tvStr_Format(std::span<char>(text), "+%i%%", bonus);
    SetText(row[kRungBonus], text);
  }
  Show(row[kRungBonusFrame], bonus >= 1);
  Show(row[kRungBonusText], bonus >= 1);
  Show(row[kRungRewardAlone], bonus < 1);
  // The rung at index 0 has none before it to be joined to.
  Show(row[kRungConnector], r.item != 0);
  DivisionIcon(row[kRungIcon], d);
}

// Rungs have no zone gaps, so the first visible one follows directly from the scroll, and the
// first centre lies at 16 + 208 = 224.
void RunLadder() {
  HandlerScope scope(kDivisionLadderList);
  int32_t* w = tvHandler_StateAtLeast(kDivisionLadderList, kLadderWords);
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  if (HandlerPhase == kPhaseEnter || w[kRebuild]) BuildLadder(w);
  if (HandlerPhase != kPhaseUpdate) return;
  const float scroll = leaderboards::FollowListScroll(lo::kLadderScroll);
  SetF(w, kScrollOffset, -scroll - kRungMargin);
  w[kFirstVisible] = cliplist::FirstVisible(-scroll - kRungMargin, kRungHeight, 1);
  const cliplist::Layout layout{0, kRungHeight, 0, kRungMargin + kRungHeight / 2, 1};
  // The ladder's size is read again because it may have become smaller since the build.
  cliplist::Run(PoolOf(w, kLadderPoolWords, kRungDirty), layout, w[kFirstVisible], std::min(w[kRows], league::LadderSize()),
                FillRung, nullptr);
}

// ---- Division view (1298) ----

void EnterDivisionView() {
  Show(lo::kDivisionView, true);
  Show(lo::kLadderRoot, true);
  // The length is bounded by the array, so an id that fills it without a terminator is not read
  // past its end. Fewer than 3 characters count as no linked picture.
  if (strnlen(tvUser.facebookId, sizeof tvUser.facebookId) >= 3) {
    ShowProfilePictureSlot(0, lo::kLadderPicture);
  } else {
    tvObj_SetImage(lo::kLadderPicture, tvObj_GetImage(kDefaultPicture));
    // The default picture is drawn whole, whatever part of a texture the object showed before.
    tvObj_SetImageTexRect(lo::kLadderPicture, 0.0f, 0.0f, 1.0f, 1.0f);
  }
  stateblock::Text(lo::kDivisionTitle, 945);
  stateblock::Text(lo::kDivisionNote, 30);
}

// The back button returns to the standings, whose own button leads here. The frame objects are
// hidden on exit, before the ladder is called, which ignores that phase.
void RunDivisionView(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) EnterDivisionView();
  if (HandlerPhase == kPhaseUpdate && Clicked(lo::kDivisionBack)) tvState_RequestSwitch(0, kLeagueStandings);
  if (HandlerPhase == kPhaseExit) {
    Show(lo::kDivisionView, false);
    Show(lo::kLadderRoot, false);
  }
  RunLadder();
  tvState_RunChildren(id);
}

}  // namespace

// Keeps one callback for the whole program; until one is set, or after null is passed, the
// countdown is simply not drawn.
void SetCountdownDisplay(void (*show)(int32_t widget)) { g_countdownDisplay = show; }
void ShowSeasonCountdown(int32_t widget) {
  if (g_countdownDisplay) g_countdownDisplay(widget);
}

}  // namespace standings

void LeagueStandings_Decls(std::vector<HandlerDecl>& out) {
  using namespace standings;
  out.push_back({kLeagueStandings, RunStandings, nullptr, kStateWords * 4});
  out.push_back({kDivisionView, RunDivisionView, nullptr, kStateWords * 4});
  // The lists are declared without a run function, because RunStandings and RunDivisionView call
  // them directly; these entries give them their blocks.
  out.push_back({kLeagueStandingsList, nullptr, nullptr, standings::kListWords * 4});
  out.push_back({kDivisionLadderList, nullptr, nullptr, kLadderWords * 4});
}
