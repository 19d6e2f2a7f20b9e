// The clan season's end: the decisions (gains, zones, own rows, the continue route) and
// the results screen 1670 in its panel 1669, which runs the member gains 1673 and the
// league table 1671. The medal award 1675-1677 is in medal.cpp.
#include "screens/clan/season.h"

#include "engine/log.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/colouranim.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/soundpath.h"
#include "game/data/stateblock.h"
#include "game/match/rewardburst.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "render/actor.h"
#include "render/profilepic.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/entrance.h"
#include "screens/clan/search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <string_view>

namespace clseason {

// ---- The decisions ----

namespace {
// The cap also makes the narrowing to a 32-bit index harmless for the loops below.
int32_t Count(size_t n) { return static_cast<int32_t>(std::min<size_t>(n, kClanModelMaxItems)); }
}  // namespace

// Pairs the current points with the snapshot by user id and returns the cells in display order:
// former members first, from the lowest change up, then members from the highest gain down.
// Formers at +5 and -40 with members at +10 and +90 come out as -40, +5, +90, +10.
std::vector<MemberGain> BuildMemberGains(const GainsInput& in) {
  std::vector<MemberGain> out;
  if (in.members.empty()) return out;
  // Ids without text match nobody; the first snapshot entry of an id counts.
  std::unordered_map<std::string_view, int32_t> kept;
  // The map keeps views of the snapshot's own strings, so the snapshot must not change during the
  // call. emplace does not replace an existing key, which is what lets the first entry of an id
  // win.
  for (int32_t i = 0; i < Count(in.snapshot.size()); ++i)
    if (const char* id = tvStr_Text(&in.snapshot[static_cast<size_t>(i)].userId); id[0] != '\0') kept.emplace(id, i);
  const auto find = [&](const DynString& userId) {
    const char* id = tvStr_Text(&userId);
    const auto at = id[0] != '\0' ? kept.find(id) : kept.end();
    return at == kept.end() ? -1 : at->second;
  };
  std::vector<MemberGain> members, formers;
  // The requested list, when there is one, takes the place of the normal member list, and the
  // index in a MemberGain then refers to that list. BuildGains has to allow for this when it
  // stores the member index.
  const std::span<const ClanMemberEntry> list = in.requested.empty() ? in.members : in.requested;
  for (int32_t i = 0; i < Count(list.size()); ++i) {
    const ClanMemberEntry& m = list[static_cast<size_t>(i)];
    const int32_t s = find(m.userId);
    // A member the snapshot does not know starts from 0 and appears from one point up. A known
    // member appears just when the points have risen, so an unchanged or lower score gives no
    // cell.
    const int32_t before = s >= 0 ? in.snapshot[static_cast<size_t>(s)].points : 0;
    if (s >= 0 ? m.points > before : m.points >= 1)
      members.push_back({i, -1, s, m.points, before, static_cast<int32_t>(int64_t{m.points} - before)});
  }
  for (int32_t i = 0; i < Count(in.exMembers.size()); ++i) {
    const ClanExMemberEntry& ex = in.exMembers[static_cast<size_t>(i)];
    const int32_t s = find(ex.userId);
    // A former member without a snapshot entry has nothing to compare with and is skipped. One who
    // is known gets a cell whatever the change, a loss or zero included.
    if (s < 0) continue;
    const int32_t before = in.snapshot[static_cast<size_t>(s)].points;
    // The difference is taken in 64 bits and held to the 32-bit range, so two extreme scores
    // cannot wrap a loss into a gain.
    const int64_t gain = std::clamp<int64_t>(int64_t{ex.points} - before, INT32_MIN, INT32_MAX);
    formers.push_back({-1, i, s, ex.points, before, static_cast<int32_t>(gain)});
  }
  std::stable_sort(formers.begin(), formers.end(), [](const MemberGain& a, const MemberGain& b) { return a.gain < b.gain; });
  std::stable_sort(members.begin(), members.end(), [](const MemberGain& a, const MemberGain& b) { return a.gain > b.gain; });
  out = std::move(formers);
  out.insert(out.end(), members.begin(), members.end());
  // The cut falls on the end of the list, so the smallest member gains go first. The block has
  // room for kMaxGainCells cells, which makes the limit necessary for BuildGains.
  if (static_cast<int32_t>(out.size()) > kMaxGainCells) {
    tvLog_Printf("clan season: %d gains, the first %d shown", static_cast<int32_t>(out.size()), kMaxGainCells);
    out.resize(kMaxGainCells);
  }
  return out;
}

// The last cell starts first and cell 0 last, a tenth of a second apart: with three cells, cell 2
// starts at 0.5 s, cell 1 at 0.6 and cell 0 at 0.7.
float GainCellStart(int32_t cell, int32_t count) { return 0.5f + 0.1f * static_cast<float>(count - 1 - cell); }

GainsTiming GainsTimingFor(int32_t count) {
  if (count <= 0) return {0.5f, 0.0f, 0.5f};
  const float cells = 0.1f * static_cast<float>(count - 1);
  // The count-up grows with the number of cells but lasts at least half a second: one cell gives
  // 0.5 s, eleven cells give 1.0 - 0.25 = 0.75 s.
  const float duration = std::max(0.5f, cells - 0.25f);
  return {2.0f, duration, std::max(duration + 0.5f, 0.25f + cells)};
}

// Deals the rows out to the zones so that the sizes add up to the count, whatever the server sent.
// Earlier takers win: with 10 rows and c 0, x3 1, x2 2, x1 3, r 6, relegation gets the 4 that are
// left and the middle none. Negative sizes count as 0.
Zones ClampZones(int32_t count, int32_t c, int32_t x3, int32_t x2, int32_t x1, int32_t r) {
  Zones z{};
  int32_t left = std::max(count, 0);
  const auto take = [&left](int32_t v) {
    const int32_t n = std::clamp(v, 0, left);
    left -= n;
    return n;
  };
  z.size[kZoneC] = take(c);
  z.size[kZoneX3] = take(x3);
  z.size[kZoneX2] = take(x2);
  z.size[kZoneX1] = take(x1);
  z.size[kZoneR] = take(r);
  // The middle is set last because it gets whatever no other zone has claimed. The first positions
  // are then summed in the order of the zone enum, not in the order of the takes.
  z.size[kZoneMiddle] = left;
  int32_t at = 0;
  for (int32_t k = 0; k < kZones; ++k) {
    z.first[k] = at;
    at += z.size[k];
  }
  return z;
}

// Empty zones match no position, as their range has no width. A position outside the table reads
// as the middle, which has no header.
int32_t ZoneOf(const Zones& z, int32_t position) {
  for (int32_t k = 0; k < kZones; ++k)
    if (position >= z.first[k] && position < z.first[k] + z.size[k]) return k;
  return kZoneMiddle;
}

bool HasHeader(const Zones& z, int32_t zone) {
  return zone >= 0 && zone < kZones && zone != kZoneMiddle && z.size[zone] > 0;
}

// Gives the y of a row's centre, not of its upper edge: the half pitch is included. The headers at
// or above the row push it down. With two rows in the first headed zone and a second one starting
// at position 2, row 2 lies at the margin plus 2.5 pitches plus two header heights.
float RowTop(const Zones& z, int32_t position) {
  int32_t headers = 0;
  for (int32_t k = 0; k < kZones; ++k)
    if (HasHeader(z, k) && z.first[k] <= position) ++headers;
  return kTableMargin + kRowPitch * static_cast<float>(position) + kRowPitch * 0.5f +
         kHeaderHeight * static_cast<float>(headers);
}

// Must count the same headers and margins as RowTop, or the last rows could not be scrolled into
// view. A table shorter than the view takes the view's height, which leaves nothing to scroll.
float TableContent(const Zones& z, int32_t count, float view) {
  int32_t headers = 0;
  for (int32_t k = 0; k < kZones; ++k) headers += HasHeader(z, k) ? 1 : 0;
  return std::max(view, kHeaderHeight * static_cast<float>(headers) + 2.0f * kTableMargin +
                            kRowPitch * static_cast<float>(std::max(count, 0)));
}

// Where the own row starts and where it ends. Without an own row both are -1 and nothing is
// floated. Without an earlier standing both are the present place, so it does not move. An earlier
// place beyond the present table is taken as its last row: 35 in a table of 20 becomes 19.
OwnRows OwnPositions(int32_t count, int32_t nowIndex, int32_t standingsIndex) {
  if (count <= 0 || nowIndex < 0 || nowIndex >= count) return {-1, -1};
  if (standingsIndex < 0) return {nowIndex, nowIndex};
  return {std::min(standingsIndex, count - 1), nowIndex};
}

// Positions count from the top, so a smaller number is better: from 7 to 4 is up by 3, from 4 to 7
// down by 3. The number of places is not negative in either case.
RankChange ChangeOf(int32_t before, int32_t now) {
  if (before == now) return {Move::kSame, 0};
  return before > now ? RankChange{Move::kUp, before - now} : RankChange{Move::kDown, now - before};
}

ContinueRoute RouteContinue(int32_t storedSeason, int32_t currentSeason, bool nudge,
                            std::span<const ClanBadgeRow> medals) {
  namespace cs = clanscreens;
  // No stored season, or one that is still the current one, means there is no finished season to
  // show, and the way leads to the members or the league.
  if (storedSeason < 1 || storedSeason == currentSeason)
    return {cs::kEntranceCover, nudge ? cs::kMembersScreen : cs::kLeagueScreen, nullptr};
  // A medal is looked for just when the stored season is over. The pointer returned with the route
  // points into the caller's rows, so it must be used before they change.
  if (const ClanBadgeRow* medal = clentrance::FindSeasonMedal(medals, storedSeason))
    return {cs::kMedalReveal, 0, medal};
  return {cs::kEntranceCover, cs::kSeasonResultScreen, nullptr};
}

// ---- The screen ----

namespace {
namespace cs = clanscreens;
namespace sb = stateblock;

constexpr int32_t kCurveScale = 36, kCurveGrow = 37, kCurvePulse = 42, kCurveFade = 43, kCurveBump = 50,
                  kCurveRise = 63;
constexpr int32_t kActorList = 2528;
constexpr int32_t kPrototypeOwn = 138, kPrototypeOther = 132;
constexpr uint32_t kSameColour = 0xFF404060u, kUpColour = 0xFF008000u, kUpArrow = 0xFF00C000u,
                   kDownColour = 0xFF800000u, kDownArrow = 0xFFC00000u;
constexpr uint32_t kRedMark = 0xFFFF0000u, kRedShade = 0xC0FF0000u, kPlainShade = 0x80000000u, kWhite = 0xFFFFFFFFu;
constexpr const char* kDivisionIconFallback = "TEX/cache/icons/clandivisions/beginner.png";
constexpr int32_t kChampionsDivision = 17;

// The results screen's objects.
enum Obj : int32_t {
  kBackdrop = 26591, kScreen = 26588, kBody = 26593, kContinue = 26595, kContinueText = 26602, kTitle = 26604,
  kDivisionFrame = 26606, kDivisionIcon = 26608, kDivisionName = 26609, kChampionsFrame = 26610,
  kClanName = 27534, kClanBadge = 27539,
  // The league table.
  kTableView = 26625, kTableScroll = 26628, kTableRows = 26659, kBracketFirst = 26633,
  kOwnRow = 27090, kOwnSize = 27091, kOwnLayer = 27093, kOwnMedal = 27096, kOwnRank = 27116, kOwnName = 27117,
  kOwnFlag = 27120, kOwnBadge = 27122, kOwnMarks = 27126, kOwnChange = 27127, kOwnArrow = 27128,
  // The member gains.
  kTotalTarget = 27124, kTotal = 27125, kGainsView = 27132, kGainsScroll = 27135, kGainsRows = 27136,
  kNoGains = 27519, kBubble = 27520, kBubbleName = 27531,
};
// Header objects and their texts, in zone order c, x3, x2, x1, r.
constexpr int32_t kHeaders[] = {26639, 26643, 26647, 26651, 26655};
constexpr int32_t kHeaderZones[] = {kZoneC, kZoneX3, kZoneX2, kZoneX1, kZoneR};
// Runs alongside kHeaders and kHeaderZones, so the three arrays must keep the same order. The
// zeros at both ends are not used, because BuildTable handles the c and r zones apart.
constexpr int32_t kPlacesAbove[] = {0, 3, 2, 1, 0};

// A row's block: the cliplist's item and dirty words and the parts its handler names.
enum TableRowWord : int32_t {
  kRowItem = 0, kRowRank = 1, kRowBadge = 2, kRowMedal = 3, kRowName = 4, kRowPoints = 5, kRowFrame = 6,
  kRowChange = 7, kRowArrow = 8, kRowFlag = 9, kRowDirty = 10, kTableRowWords = 11,
};
// The part words must follow the order of the children in the definition, as NameParts fills them
// by counting. The item has to stay first and the dirty word last, since those two are skipped.
enum CellWord : int32_t {
  kCellItem = 0, kCellPicture = 1, kCellName = 2, kCellGain = 3, kCellFrame = 4, kCellMark = 5, kCellBadge = 6,
  kCellButton = 7, kCellDirty = 8, kCellWords = 9,
};
// The recycled rows and cells the definition places under 26659 and 27136.
constexpr int32_t kPoolTableRows = 4, kFirstTableRow = 26660, kTableRowStride = 11;
// The declarations step by the stride from the first id: 27137, 27146 and so on for ten cells.
// Both numbers must agree with the definition's ids.
constexpr int32_t kPoolCells = 10, kFirstCell = 27137, kCellStride = 9;

// A row whose block does not yet name its parts takes its body's children in word order.
void NameParts(int32_t row, int32_t words) {
  int32_t* w = tvHandler_StateAtLeast(row, static_cast<uint32_t>(words));
  // A block whose first part is already named is left as it is, so a second build does not undo
  // names that are in place.
  if (!w || w[1] != 0) return;
  const int32_t limit = tvGui_IdLimit();
  const int32_t body = tvObj_GetFirstChild(row);
  int32_t part = body > 0 && body < limit ? tvObj_GetFirstChild(body) : 0;
  // Fills words 1 to words - 2 and leaves the item and the dirty word alone: 1 to 9 for a table
  // row of 11 words. With fewer children than words the rest keep their value, which is why the
  // fill functions test a part for being above 0.
  for (int32_t k = 1; k < words - 1 && part > 0 && part < limit; ++k) {
    w[k] = part;
    part = tvObj_GetNextSibling(part);
  }
}

// A gain's words in the block.
enum GainCellWord : int32_t { kGMember = 0, kGFormer = 1, kGNow = 2, kGBefore = 3, kGGain = 4, kGFlags = 5 };
// Bits of a cell's kGFlags. They record what has happened once, so the window being updated over
// many frames does not repeat the sound or the flight.
constexpr int32_t kFlown = 1, kBlipped = 2;

template <typename T>
std::span<const T> Rows(const T* rows, int32_t count) {
  if (!rows || count <= 0) return {};
  // The count comes from one place and the memory from another, so it is capped at what the block
  // can hold: a block of 400 bytes with rows of 40 gives at most 10.
  const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(T));
  return {rows, static_cast<size_t>(std::min(count, capacity))};
}

float Curve(int32_t curve, float p) { return tvObj_EvalAnim(curve, std::clamp(p, 0.0f, 1.0f)); }
void Scale(int32_t object, float v) { tvObj_SetScale(object, v, v, 1.0f); }
void Show(int32_t object, bool on) { tvObj_Show(object, on ? 1.0f : 0.0f); }
int32_t PlaySound(const char* name, float volume, float pitch) {
  return tvSound_PlayEx(FindWavSound(name), 0, 0.0f, volume, pitch);
}
void SetButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[word] = value;
}
bool ButtonClicked(int32_t button) {
  const int32_t* b = button > 0 ? tvButton_Words(button) : nullptr;
  return b && b[kBtnClicked] != 0;
}

int32_t* Gains() { return tvHandler_StateAtLeast(cs::kMemberGains, kGainsWords); }
int32_t* Table() { return tvHandler_StateAtLeast(cs::kClanLeagueTable, kTableWords); }

// The current league's list (the table shows the current league: the screen opens on the
// season's end, before any other season is asked for).
std::span<const ClanListRow> LeagueRows() {
  const ClanListState* st = ClanLists();
  const ClanListRow* rows = st ? ClanRows(st->rows) : nullptr;
  return Rows(rows, st ? std::min(st->rowCount, int32_t{kTMaxRows}) : 0);
}
// Gives -1 when the own clan is not in the list. Callers take that as no own row and must not
// index with it.
int32_t OwnIndexIn(std::span<const ClanListRow> rows) {
  const char* own = tvStr_Text(&tvUserClan.clanId);
  for (size_t i = 0; i < rows.size(); ++i)
    if (SameClanId(tvStr_Text(&rows[i].clanId), own)) return static_cast<int32_t>(i);
  return -1;
}
std::span<const ClanSnapshotRow> Standings() { return Rows(ClanSnapshotRows(), tvClanSnapshots.count); }
int32_t CurrentSeason() {
  const ClanListState* st = ClanLists();
  return st ? st->season : 0;
}
// Division 0 counts as none, so ids start at 1; anything outside the table gives null and the
// callers show an empty name or the fallback icon.
const ClanDivisionRow* Division(int32_t id) {
  const auto rows = ClanDivisionRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}
int32_t MedalBadge(int32_t divisionId, int32_t rank) {
  const int32_t medal = FindClanMedalForRank(divisionId, rank);
  const auto rows = ClanMedalRows();
  return medal >= 0 && medal < static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(medal)].badge : -1;
}
void SetFormatted(int32_t object, int32_t textId, const char* argument) {
  char text[256];
  const char* format = tvGameText(textId);
  // A missing text, an empty one or a formatting error all end in an empty string, so the object
  // does not keep an old text or show half a one.
  if (!format || !format[0] || tvStr_Format(std::span<char>(text), format, argument ? argument : "") < 0) text[0] = '\0';
  tvObj_SetText(object, text, 0);
}
void SetChange(int32_t text, int32_t arrow, RankChange c, float arrowScale) {
  char buffer[16] = "-";
  if (c.move != Move::kSame) tvStr_Format(std::span<char>(buffer), "%i", c.places);
  tvObj_SetText(text, buffer, 0);
  tvObj_SetTextColour(text, c.move == Move::kSame ? kSameColour : c.move == Move::kUp ? kUpColour : kDownColour);
  Show(arrow, c.move != Move::kSame);
  if (c.move == Move::kSame) return;
  tvObj_SetImageColour(arrow, c.move == Move::kUp ? kUpArrow : kDownArrow);
  // The same picture serves both directions: the negative height turns the up arrow over for a
  // fall. The early return leaves the arrow's colour and scale alone when it is hidden.
  tvObj_SetScale(arrow, arrowScale, c.move == Move::kUp ? arrowScale : -arrowScale, 1.0f);
}

// ---- Member gains (1673) ----

cliplist::Pool CellPool(int32_t* g) {
  return {g + kGPool, std::clamp(g[kGPoolCount], 0, cliplist::kMaxPoolRows), kCellItem, kCellDirty};
}
int32_t* Cell(int32_t* g, int32_t i) { return g + kGCells + i * kGCellWords; }
// Each window takes 9 words, so the cells' windows lie one after the other in the block from
// kGWindows on.
TimeWindow* CellWindow(int32_t* g, int32_t i) { return sb::Window(g, kGWindows + i * 9); }

int32_t ClanPointsOf(std::span<const ClanListRow> rows, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(index)].points : 0;
}

void RemoveActor(int32_t* g) {
  // The word is set to -1 afterwards, so calling this again, from a rebuild and then the exit
  // phase, does not remove the same actor twice.
  if (g[kGActor] > 0) linkRemove(g[kGActor]);
  g[kGActor] = -1;
}

// Prepares the gains for a new run of the animation: the total set to the old points, the pool
// collected, the cells copied into the block and the timer put back to 0. UpdateGains and the
// table read just the block afterwards, so a rebuild starts the count-up from the beginning.
void BuildGains(int32_t* g) {
  g[kGRebuild] = 0;
  // 384 is two rows of 192. The spare height is shared above and below them, and 96 is half a
  // cell: a view of 600 gives 96 + 108 = 204 as the centre of the first row.
  sb::SetF(g, kGOriginY, 96.0f + (tvPlace_Height(kGainsView) - 384.0f) * 0.5f);
  // The old actor goes before a new one is made, otherwise a rebuild would overwrite the only
  // handle to it.
  RemoveActor(g);
  g[kGActor] = tvFx_SpawnPlainActor(kBody, 0, kActorList, 0);
  const auto league = LeagueRows();
  const auto standings = Standings();
  const int32_t own = tvClanSnapshots.ownIndex;
  g[kGPointsNow] = ClanPointsOf(league, OwnIndexIn(league));
  g[kGPointsBefore] =
      own >= 0 && own < static_cast<int32_t>(standings.size()) ? standings[static_cast<size_t>(own)].points : 0;
  SetObjectTextGrouped(kTotal, g[kGPointsBefore]);
  g[kGPoolCount] = cliplist::CollectRows(kGainsRows, g + kGPool, cliplist::kMaxPoolRows, kCellWords);
  // The parts have to be named before the first fill, because FillCell reaches the picture, the
  // name and the mark through these words.
  for (int32_t i = 0; i < g[kGPoolCount]; ++i) NameParts(g[kGPool + i], kCellWords);
  cliplist::MarkDirty(CellPool(g));
  GainsInput in{};
  if (const ClanModelState* m = ClanModel()) {
    in.members = Rows(ClanModelMembers(), m->memberCount);
    in.snapshot = Rows(ClanModelMemberSnapshots(), m->memberSnapshotCount);
    in.requested = Rows(ClanModelRequestedMembers(), m->requestedCount);
    in.exMembers = Rows(ClanModelExMembers(), m->exMemberCount);
  }
  const std::vector<MemberGain> gains = BuildMemberGains(in);
  const int32_t n = static_cast<int32_t>(gains.size());
  g[kGCount] = n;
  for (int32_t i = 0; i < n; ++i) {
    const MemberGain& x = gains[static_cast<size_t>(i)];
    int32_t* c = Cell(g, i);
    c[kGMember] = in.requested.empty() ? x.member : -1;  // a requested member has no picture row of its own
    c[kGFormer] = x.former;
    c[kGNow] = x.now;
    c[kGBefore] = x.before;
    c[kGGain] = x.gain;
    c[kGFlags] = 0;
    *CellWindow(g, i) = {};
    CellWindow(g, i)->force = 1;
  }
  const float view = tvPlace_Height(kGainsView);
  if (ScrollState* s = tvScroll_OfPanel(kGainsScroll)) {
    s->view[1] = view;
    // Agrees with the centred origin: up to two rows the content equals the view and nothing
    // scrolls, and each further row adds 192. A view of 600 with 3 rows gives 792.
    s->content[1] = std::max(view, view - 384.0f + 192.0f * static_cast<float>(GainRows(n)));
    tvScroll_Init(s, 0.0f, 0.0f, 0.0f);
  }
  const GainsTiming t = GainsTimingFor(n);
  Show(kNoGains, n == 0);
  if (n == 0) stateblock::Text(kNoGains, 2377);
  sb::SetF(g, kGCountUpStart, t.countUpStart);
  sb::SetF(g, kGRevealDuration, t.countUpDuration);
  sb::SetF(g, kGEnd, t.end);
  // Cell 0 starts last, so its end is the end of the whole reveal. UpdateGains blocks the view
  // until then.
  sb::SetF(g, kGLastCellEnd, n > 0 ? GainCellStart(0, n) + kGainCellSeconds : 0.0f);
  sb::SetF(g, kGTimer, 0.0f);
  *sb::Window(g, kGCountUpWindow) = {};
  sb::Window(g, kGCountUpWindow)->force = 1;
  g[kGBubbleCell] = -1;
  Show(kBubble, false);
}

const ClanMemberEntry* MemberOf(int32_t index) {
  const ClanModelState* m = ClanModel();
  const auto members = m ? Rows(ClanModelMembers(), m->memberCount) : std::span<const ClanMemberEntry>{};
  return index >= 0 && index < static_cast<int32_t>(members.size()) ? &members[static_cast<size_t>(index)] : nullptr;
}
// Like MemberOf, turns the index stored in a cell back into its entry on each use. The cells keep
// indexes and not pointers, so a shorter list gives null and not a stale entry.
const ClanExMemberEntry* FormerOf(int32_t index) {
  const ClanModelState* m = ClanModel();
  const auto ex = m ? Rows(ClanModelExMembers(), m->exMemberCount) : std::span<const ClanExMemberEntry>{};
  return index >= 0 && index < static_cast<int32_t>(ex.size()) ? &ex[static_cast<size_t>(index)] : nullptr;
}

struct GainsContext {
  int32_t* g;
  int32_t poolCount;
};

void FillCell(void* context, const cliplist::Row& row) {
  const GainsContext& k = *static_cast<const GainsContext*>(context);
  const int32_t i = row.item;
  if (i < 0 || i >= std::clamp(k.g[kGCount], 0, kMaxGainCells)) return;
  const int32_t* c = Cell(k.g, i);
  const int32_t* w = row.words;
  // The tap is looked at before the dirty test, since a drawn cell is normally clean when it is
  // touched. The cell number is stored here and the bubble placed later in UpdateGains.
  if (ButtonClicked(w[kCellButton])) k.g[kGBubbleCell] = i;
  if (!row.dirty) return;
  const ClanExMemberEntry* former = FormerOf(c[kGFormer]);
  const ClanMemberEntry* member = MemberOf(c[kGMember]);
  // A cell has a former index or a member index and the other is -1. Both lookups may fail, and
  // then the name is empty and the default picture is shown.
  const DynString* name = former ? &former->name : member ? &member->name : nullptr;
  const DynString* picture = former ? &former->facebookId : member ? &member->facebookId : nullptr;
  if (w[kCellPicture] > 0) {
    // The picture slot follows the cell's number within the pool, so cells that are visible
    // together do not share one: with ten pool cells, cell 13 takes slot 12 + 3 = 15.
    if (picture && tvStr_Text(picture)[0] != '\0')
      LoadProfilePicture(12 + i % std::max(k.poolCount, 1), tvStr_Text(picture), w[kCellPicture]);
    else
      ShowDefaultProfilePicture(w[kCellPicture]);
  }
  sb::SetTextIfText(w[kCellName], name ? tvStr_Text(name) : "");
  char text[64];
  const char* icon = tvGameText(83);
  tvStr_Format(std::span<char>(text), "%i %s", c[kGGain], icon ? icon : "");
  sb::SetTextIfText(w[kCellGain], text);
  if (w[kCellFrame] > 0) tvObj_CopyImageColours(w[kCellFrame], kPrototypeOther);
  const char* user = Startup_UserId();
  if (former) {
    // A former member is marked red just for a loss; one who left with the same or more points
    // keeps the plain shade and no mark.
    const bool lost = c[kGGain] < 0;
    Show(w[kCellMark], lost);
    if (lost) tvObj_SetImageColour(w[kCellMark], kRedMark);
    if (w[kCellFrame] > 0) tvObj_SetLayerD(w[kCellFrame], 0, 0.0f);
    if (w[kCellFrame] > 0) tvObj_SetImageColour(w[kCellFrame], lost ? kRedShade : kPlainShade);
    Show(w[kCellBadge], true);
  } else {
    // The white mark is the user's own cell, found by comparing user ids. Without a member entry
    // or a user id no cell is marked.
    const bool self = member && user && std::strcmp(tvStr_Text(&member->userId), user) == 0;
    Show(w[kCellMark], self);
    if (self) tvObj_SetImageColour(w[kCellMark], kWhite);
    Show(w[kCellBadge], false);
  }
}

void UpdateGains(int32_t* g) {
  const int32_t n = std::clamp(g[kGCount], 0, kMaxGainCells);
  const float timer = sb::F(g, kGTimer);
  // Touches on the list are blocked while cells are still coming in, because the reveal moves the
  // scroll position itself.
  SetButtonWord(kGainsView, kButtonBlockWord, timer < sb::F(g, kGLastCellEnd) ? 1 : 0);
  // The count-up feeds the clan's total.
  const float upStart = sb::F(g, kGCountUpStart), upDuration = sb::F(g, kGRevealDuration);
  TimeWindow* up = sb::Window(g, kGCountUpWindow);
  if (tvTween_UpdateWindow(up, timer, upStart, upDuration)) {
    // The word guards the sound: 0 means not played yet, a positive number is the playing sound
    // and -1 means finished. The -1 set at the end keeps it from starting again while 0 on
    // entering allows a new run.
    if (up->progress > 0.0f && g[kGSound] == 0 && upDuration > 0.0f) g[kGSound] = PlaySound("upgrade", 1.0f, 0.375f);
    const float v = Curve(kCurveFade, up->progress);
    // The object belongs to the league table: the own row swells to 1.25 here while the points
    // rise, and the slide in UpdateTable brings it back to 1.
    Scale(kOwnRow, Lerp(v, 1.0f, 1.25f));
    if (g[kGSound] > 0) {
      // The volume falls as the curve rises, so the sound fades with the count-up and is stopped
      // once the window is full.
      tvSound_SetVolume(g[kGSound], 1.0f - v);
      if (up->progress >= 1.0f) {
        tvSound_Stop(g[kGSound]);
        g[kGSound] = -1;
      }
    }
    // Counts between the two totals by the window's progress: from 1000 to 1500, half way shows
    // 1250.
    SetObjectTextGrouped(kTotal, static_cast<int64_t>(std::llround(
                                     Lerp(up->progress, static_cast<float>(g[kGPointsBefore]),
                                          static_cast<float>(g[kGPointsNow])))));
  }
  // The cells: scale in, follow the grid's rows into view, fly their points once.
  ScrollState* scroll = tvScroll_OfPanel(kGainsScroll);
  const float originY = sb::F(g, kGOriginY);
  for (int32_t i = 0; i < n; ++i) {
    TimeWindow* win = CellWindow(g, i);
    const float start = GainCellStart(i, n);
    if (!tvTween_UpdateWindow(win, timer, start, kGainCellSeconds)) continue;
    int32_t* c = Cell(g, i);
    // The window may be updated before the cell's time has come, so the start is tested again; the
    // flag then limits the blip to one per cell.
    if (timer >= start && !(c[kGFlags] & kBlipped)) {
      c[kGFlags] |= kBlipped;
      PlaySound("button_blip_01", 0.25f, 4.0f);
    }
    const bool rowEnd = i % kGainColumns == kGainColumns - 1 || i == n - 1;
    if (scroll && rowEnd && win->progress > 0.0f && win->progress < 1.0f) {
      const float bottom = originY + 192.0f * static_cast<float>(i / kGainColumns + 1);
      // Scroll positions run from view minus content, which is negative, up to 0. The min keeps
      // the range valid when the content is not taller than the view.
      const float lowest = std::min(0.0f, scroll->view[1] - scroll->content[1]);
      const float y = std::clamp(scroll->view[1] - bottom, lowest, 0.0f);
      tvScroll_Init(scroll, 0.0f, std::min(y, scroll->applied[1]), 0.0f);
    }
    // The points leave half way through the cell's scaling, and just for a real gain; a loss or a
    // zero sends nothing.
    if (win->progress >= 0.5f && c[kGGain] > 0 && !(c[kGFlags] & kFlown)) {
      c[kGFlags] |= kFlown;  // once, even when no actor could carry them
      const cliplist::Pool pool = CellPool(g);
      // The flight starts at a pool row and not at a cell, as the cells have no object of their
      // own. The test of the count avoids a division by zero and falls back to the rows' parent.
      const int32_t from = pool.count > 0 ? pool.rows[i % pool.count] : kGainsRows;
      if (g[kGActor] > 0) tvFx_SpawnClanPointPieceB(i, from, kTotalTarget, 1.5f, c[kGGain], g[kGActor], 0, g[kGActor], 0);
    }
  }
  const cliplist::Pool pool = CellPool(g);
  const float offset = scroll && std::isfinite(scroll->applied[1]) ? -scroll->applied[1] : 0.0f;
  GainsContext context{g, pool.count};
  const cliplist::Layout layout{192.0f, 192.0f, 96.0f, originY, kGainColumns};
  const int32_t first = cliplist::FirstVisible(offset - originY, 192.0f, kGainColumns);
  cliplist::Run(pool, layout, std::max(first, 0), n, FillCell, &context);
  // Each cell's scale after the pool placed it.
  for (int32_t r = 0; r < pool.count; ++r) {
    const int32_t* w = tvHandler_StateAtLeast(pool.rows[r], kCellWords);
    if (!w || w[kCellItem] < 0 || w[kCellItem] >= n) continue;
    // The row's first child is what the pool places: it carries the cell's look.
    const int32_t body = tvObj_GetFirstChild(pool.rows[r]);
    // The scale has to come after the pool has run, because the run decides which cell each row
    // shows. The row takes the progress of that cell's window, so a row that changes cells also
    // changes its size.
    Scale(body > 0 ? body : pool.rows[r], Curve(kCurveGrow, CellWindow(g, w[kCellItem])->progress));
  }
  // The name bubble over a tapped cell; a touch elsewhere closes it.
  if (g[kGBubbleCell] >= 0 && g[kGBubbleCell] < n) {
    const int32_t* c = Cell(g, g[kGBubbleCell]);
    const ClanExMemberEntry* former = FormerOf(c[kGFormer]);
    const ClanMemberEntry* member = MemberOf(c[kGMember]);
    sb::SetTextIfText(kBubbleName, former ? tvStr_Text(&former->name) : member ? tvStr_Text(&member->name) : "");
    const int32_t cell = g[kGBubbleCell];
    const float x = 96.0f + 192.0f * static_cast<float>(cell % kGainColumns);
    const float half = 0.5f * tvPlace_Width(kBubble);
    // Keeps the bubble 20 inside the canvas on both sides. With a canvas of 1000 and a bubble of
    // 300 the centre stays within 170 and 830, so a tap on the first column moves it from 96 to
    // 170. The inner max keeps the upper bound from falling below the lower one on a narrow
    // canvas.
    tvObj_SetPosition(kBubble, std::clamp(x, half + 20.0f, std::max(half + 20.0f, tvSettings.canvasWidth - half - 20.0f)),
                      originY + 192.0f * static_cast<float>(cell / kGainColumns) - 96.0f - offset, 0.0f);
    Show(kBubble, true);
    const float t = StepToward(sb::F(g, kGBubbleTime), 0.25f);
    sb::SetF(g, kGBubbleTime, t);
    Scale(kBubble, Curve(kCurveScale, t / 0.25f));
  }
  sb::SetF(g, kGTimer, StepToward(timer, 10.0f));
}

void RunGains(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* g = Gains();
  if (!g || HandlerPhase == kPhaseCreate) return;
  // Leaving drops what lives outside the block, the actor and the playing sound, and returns
  // before anything could be built or drawn again.
  if (HandlerPhase == kPhaseExit) {
    RemoveActor(g);
    if (g[kGSound] > 0) tvSound_Stop(g[kGSound]);
    g[kGSound] = 0;
    return;
  }
  if (HandlerPhase == kPhaseEnter) g[kGSound] = 0;
  if (HandlerPhase == kPhaseEnter || g[kGRebuild]) BuildGains(g);
  if (HandlerPhase == kPhaseUpdate) UpdateGains(g);
}

void GainsDefaults(int32_t* g) {
  // Zero would be a real cell, so the empty state is -1 and has to be set before the first run.
  g[kGActor] = -1;
  g[kGBubbleCell] = -1;
}

// ---- League table (1671) ----

cliplist::Pool TablePool(int32_t* t) {
  return {t + kTPool, std::clamp(t[kTPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}
// Reads back what BuildTable stored: the sizes first, then the first positions, kZones words each.
// Both places must keep that layout.
Zones ZonesOf(const int32_t* t) {
  Zones z{};
  for (int32_t k = 0; k < kZones; ++k) {
    z.size[k] = t[kTZones + k];
    z.first[k] = t[kTZones + kZones + k];
  }
  return z;
}

// The scroll position that centres a row top in the view, within the content.
float CentredOn(float rowTop, float view, float content) {
  // Scrolls so that the row sits in the middle, as far as the ends allow. With a view of 600 and
  // content of 1500, a row at 800 gives -500, while one at 100 would give 200 and is held at 0.
  return std::clamp(view * 0.5f - rowTop, std::min(0.0f, view - content), 0.0f);
}

void ShowOwnRow(int32_t* t, std::span<const ClanListRow> rows, bool revealed) {
  const int32_t now = t[kTOwnNow], before = t[kTOwnBefore];
  Show(kOwnRow, now >= 0);
  if (now < 0 || now >= static_cast<int32_t>(rows.size())) return;
  char text[16];
  // Until the reveal the worse of the two places is shown, so a climb is not given away: from 7 to
  // 4 the row reads 8 and then 5. After a fall from 4 to 7 it reads 8 throughout.
  tvStr_Format(std::span<char>(text), "%i", (revealed ? now : std::max(now, before)) + 1);
  sb::SetTextIfText(kOwnRank, text);
}

// Copies the season's result into the block and lays out the timeline. It reads the gains' times
// from their block, so the gains must have been built first; RunResults runs them in that order.
void BuildTable(int32_t* t) {
  t[kTRebuild] = 0;
  t[kTPoolCount] = cliplist::CollectRows(kTableRows, t + kTPool, cliplist::kMaxPoolRows, kTableRowWords);
  for (int32_t i = 0; i < t[kTPoolCount]; ++i) NameParts(t[kTPool + i], kTableRowWords);
  cliplist::MarkDirty(TablePool(t));
  const auto rows = LeagueRows();
  const int32_t count = static_cast<int32_t>(rows.size());
  t[kTCount] = count;
  const ClanListState* st = ClanLists();
  const Zones z = st ? ClampZones(count, st->c, st->x3, st->x2, st->x1, st->r) : ClampZones(count, 0, 0, 0, 0, 0);
  for (int32_t k = 0; k < kZones; ++k) {
    t[kTZones + k] = z.size[k];
    t[kTZones + kZones + k] = z.first[k];
  }
  const int32_t own = OwnIndexIn(rows);
  // An index beyond the stored standings is treated as no earlier place, and the row then stays
  // where it is.
  const int32_t standing = tvClanSnapshots.ownIndex < static_cast<int32_t>(Standings().size()) ? tvClanSnapshots.ownIndex : -1;
  const OwnRows o = OwnPositions(count, own, standing);
  t[kTOwnBefore] = o.before;
  t[kTOwnNow] = o.now;
  // The division comes from the own row in the league when it has one, else from the user's clan
  // summary. The headers and medals below depend on it.
  t[kTDivision] = own >= 0 && rows[static_cast<size_t>(own)].divisionId >= 1 ? rows[static_cast<size_t>(own)].divisionId
                                                                              : tvUserClan.divisionId;
  // Headers: the champions league, the divisions 3, 2 and 1 places above, relegation.
  const auto enabled = ClanEnabledDivisions();
  const int32_t sortIndex = GetClanDivisionSortIndex(t[kTDivision]);
  for (int32_t h = 0; h < 5; ++h) {
    const int32_t zone = kHeaderZones[h], header = kHeaders[h];
    Show(header, HasHeader(z, zone));
    // RowTop gives the centre of the zone's first row, so half a row and half a header lead up to
    // the centre of the header above it.
    tvObj_SetPosY(header, RowTop(z, z.first[zone]) - kRowPitch * 0.5f - kHeaderHeight * 0.5f);
    if (zone == kZoneR) {
      stateblock::TextIfText(header + 3, 908);
      continue;
    }
    int32_t division = kChampionsDivision;
    if (zone != kZoneC && !enabled.empty()) {
      // Goes up the sorted list of enabled divisions and stops at its last entry: from index 5 in
      // a list of 7, the three places zone asks for 8 and gets 6.
      const int32_t at = std::clamp(sortIndex + kPlacesAbove[h], 0, static_cast<int32_t>(enabled.size()) - 1);
      division = enabled[static_cast<size_t>(at)];
    }
    const ClanDivisionRow* d = Division(division);
    SetFormatted(header + 3, 2376, d ? tvGameText(d->textIdName) : "");
  }
  for (int32_t k = 0; k < 5; ++k) {
    const int32_t zone = kHeaderZones[k], bracket = kBracketFirst + k;
    tvPlace_SetHeight(bracket, kRowPitch * static_cast<float>(z.size[zone]));
    tvObj_SetPosY(bracket, RowTop(z, z.first[zone]) - kRowPitch * 0.5f);
    Show(bracket, false);
  }
  // Looked up once per build and not per row fill. Position p stands for rank p + 1, and the
  // table's division decides the medal.
  for (int32_t p = 0; p < count; ++p) t[kTMedals + p] = MedalBadge(t[kTDivision], p + 1);
  // The view slides from the row last seen to the new one once the gains have counted up.
  const float view = tvPlace_Height(kTableView);
  const float content = TableContent(z, count, view);
  if (ScrollState* s = tvScroll_OfPanel(kTableScroll)) {
    s->view[1] = view;
    s->content[1] = content;
    // Opens on the row's earlier place, so the slide has somewhere to start from; without an own
    // row the list opens at the top.
    tvScroll_Init(s, 0.0f, o.before >= 0 ? CentredOn(RowTop(z, o.before), view, content) : 0.0f, 0.0f);
  }
  const int32_t* g = Gains();
  const float gainsDuration = g ? sb::F(g, kGRevealDuration) : 0.0f;
  const float gainsStart = g ? sb::F(g, kGCountUpStart) : 0.0f;
  // Slide and reveal follow the gains on one clock. If the count-up starts at 2.0 s and lasts
  // 0.75, the slide runs from 2.75 to 3.25 and the reveal from there to 4.0, where the timer
  // stops.
  sb::SetF(t, kTSlideStart, gainsStart + gainsDuration);
  // Half a second when there are gains to show or the clan has climbed. Otherwise the slide takes
  // no time and the row goes straight to its new place.
  sb::SetF(t, kTSlideDuration, gainsDuration > 0.0f || o.now < o.before ? 0.5f : 0.0f);
  sb::SetF(t, kTTimer, 0.0f);
  sb::SetF(t, kTTimerEnd, sb::F(t, kTSlideStart) + sb::F(t, kTSlideDuration) + 0.75f);
  t[kTSwipeSound] = t[kTImpactSound] = t[kTRevealed] = 0;
  for (int32_t w : {kTSlideWindow, kTRevealWindow}) {
    *sb::Window(t, w) = {};
    sb::Window(t, w)->force = 1;
  }
  // The floating own row.
  Show(kOwnMarks, false);
  if (o.now >= 0) {
    const ClanListRow& clan = rows[static_cast<size_t>(o.now)];
    const ClanLook look{clan.divisionId, clan.bg, clan.fg, clan.fgc, clan.bgc, clan.style};
    ShowClanBadge(kOwnBadge, &look, 1.0f, 0);
    ShowBadgeIcon(kOwnMedal, t[kTMedals + o.now], 0, 1.0f, 0.0f, 0);
    tvPlace_SetWidth(kOwnSize, 952.0f);
    tvPlace_SetHeight(kOwnSize, 130.0f);
    sb::SetTextIfText(kOwnName, tvStr_Text(&clan.name));
    clansearch::ShowClanPlace(0, kOwnFlag, clan.region, 0);
  }
  ShowOwnRow(t, rows, false);
  tvObj_SetPosY(kOwnRow, o.before >= 0 ? RowTop(z, o.before) : 0.0f);
}

struct TableContext {
  const int32_t* t;
  std::span<const ClanListRow> rows;
  std::span<const ClanSnapshotRow> standings;
};

void FillTableRow(void* context, const cliplist::Row& row) {
  const TableContext& k = *static_cast<const TableContext*>(context);
  const int32_t p = row.item;
  // The count comes from the build but the rows from this frame, so a position past the present
  // rows is skipped.
  if (p < 0 || p >= static_cast<int32_t>(k.rows.size())) return;
  // The user's own row stays hidden under the floating one.
  Show(row.object, p != k.t[kTOwnNow]);
  if (!row.dirty) return;
  const ClanListRow& clan = k.rows[static_cast<size_t>(p)];
  const int32_t* w = row.words;
  char text[16];
  tvStr_Format(std::span<char>(text), "%i", p + 1);
  sb::SetTextIfText(w[kRowRank], text);
  const ClanLook look{clan.divisionId, clan.bg, clan.fg, clan.fgc, clan.bgc, clan.style};
  if (w[kRowBadge] > 0) ShowClanBadge(w[kRowBadge], &look, 1.0f, 0);
  if (w[kRowMedal] > 0) ShowBadgeIcon(w[kRowMedal], k.t[kTMedals + p], 0, 1.0f, 0.0f, 0);
  sb::SetTextIfText(w[kRowName], tvStr_Text(&clan.name));
  if (w[kRowPoints] > 0) SetObjectTextAbbrevNumber(w[kRowPoints], clan.points, 2);
  if (w[kRowFrame] > 0) tvObj_CopyImageColours(w[kRowFrame], p == k.t[kTOwnNow] ? kPrototypeOwn : kPrototypeOther);
  const int32_t s = clan.snapshotIndex;
  const bool seen = s >= 0 && s < static_cast<int32_t>(k.standings.size());
  // The stored rank counts from 1 and the position from 0, hence the - 1: rank 8 before and
  // position 4 now is a climb of 3. A clan that was not in the standings is shown as unchanged.
  const RankChange c = seen ? ChangeOf(k.standings[static_cast<size_t>(s)].rank - 1, p) : RankChange{Move::kSame, 0};
  if (w[kRowChange] > 0) SetChange(w[kRowChange], w[kRowArrow], c, 0.4f);
  if (w[kRowFlag] > 0) clansearch::ShowClanPlace(0, w[kRowFlag], clan.region, 0);
}

void UpdateTable(int32_t* t) {
  const auto rows = LeagueRows();
  // The league can shrink between the build and this frame. The smaller number keeps the row fills
  // and the cut of the span below inside what is there.
  const int32_t count = std::min(t[kTCount], static_cast<int32_t>(rows.size()));
  const Zones z = ZonesOf(t);
  const float timer = sb::F(t, kTTimer);
  const float slideStart = sb::F(t, kTSlideStart), slideDuration = sb::F(t, kTSlideDuration);
  const int32_t before = t[kTOwnBefore], now = t[kTOwnNow];
  // Both ends must be inside the table, since the slide works with the heights of the two rows.
  const bool own = now >= 0 && now < count && before >= 0 && before < count;
  ScrollState* scroll = tvScroll_OfPanel(kTableScroll);
  const int32_t* g = Gains();
  const bool gainsAnimated = g && sb::F(g, kGRevealDuration) > 0.0f;
  TimeWindow* slide = sb::Window(t, kTSlideWindow);
  if (tvTween_UpdateWindow(slide, timer, slideStart, slideDuration) && own) {
    if (timer >= slideStart && !t[kTSwipeSound] && slideDuration > 0.0f) {
      t[kTSwipeSound] = 1;
      PlaySound("clanShuttersSwipe", 0.5f, 1.5f);
    }
    const float v = Curve(kCurveFade, slide->progress);
    const float y = Lerp(v, RowTop(z, before), RowTop(z, now));
    tvObj_SetPosY(kOwnRow, y);
    // The view follows the moving row, so it stays centred until the table's end is reached.
    if (scroll) tvScroll_Init(scroll, 0.0f, CentredOn(y, scroll->view[1], scroll->content[1]), 0.0f);
    // Takes back the swelling that the count-up gave the row. Without a count-up the row was not
    // enlarged and is left alone.
    if (gainsAnimated) Scale(kOwnRow, Lerp(Curve(now < before ? kCurveRise : kCurvePulse, slide->progress), 1.25f, 1.0f));
  }
  TimeWindow* reveal = sb::Window(t, kTRevealWindow);
  const float revealStart = slideStart + slideDuration;
  if (tvTween_UpdateWindow(reveal, timer, revealStart, 0.75f) && own) {
    const float p = reveal->progress;
    // The first frame of the reveal does the one-time work: sound, change marks, fanfare for a
    // climb and the new rank. The flag set with it also tells RunResults that the result has been
    // shown.
    if (timer >= revealStart && !t[kTImpactSound]) {
      t[kTImpactSound] = 1;
      t[kTRevealed] = 1;
      PlaySound("clanShuttersImpact", 1.0f, 2.0f);
      const RankChange c = ChangeOf(before, now);
      SetChange(kOwnChange, kOwnArrow, c, 1.0f);
      Show(kOwnMarks, true);
      if (c.move == Move::kUp) {
        PlaySound("reveal02", 0.5f, 1.0f);
        PlaySound("clanStab00", 1.0f, 1.0f);
      }
      ShowOwnRow(t, rows, true);
    }
    // The marks reach full size in the first half of the reveal; at a progress of 0.25 the curve
    // is read at 0.5, and from 0.5 on at 1.
    const float s = Curve(kCurveGrow, std::min(1.0f, 2.0f * p));
    Scale(kOwnMarks, s);
    tvObj_SetScale(kOwnMedal, 1.0f, s, 1.0f);
    tvObj_SetLayerD(kOwnLayer, 0, (1.0f - p) * 0.75f);
    Scale(kOwnRow, 1.0f + Curve(kCurveBump, p) * 0.125f);
  }
  sb::SetF(t, kTTimer, StepToward(timer, sb::F(t, kTTimerEnd)));
  // The visible rows, under the headers above them.
  const float offset = scroll && std::isfinite(scroll->applied[1]) ? -scroll->applied[1] : 0.0f;
  // Counts past the rows whose lower edge is still above the view. The search goes through RowTop
  // because the headers make the spacing uneven, so a division by the pitch would be wrong.
  int32_t first = 0;
  while (first < count && RowTop(z, first) + kRowPitch * 0.5f < offset) ++first;
  cliplist::Gap gaps[kZones];
  int32_t gapCount = 0;
  for (int32_t k = 0; k < kZones; ++k)
    if (HasHeader(z, k) && z.first[k] > 0) gaps[gapCount++] = {z.first[k], kHeaderHeight};
  // A header above row 0 moves the origin, and the later ones become gaps before their zone's
  // first row. Together they must give the same places as RowTop, which the floating own row uses.
  // The middle has no header, so kZones gaps are enough.
  const float leading = HasHeader(z, ZoneOf(z, 0)) && z.first[ZoneOf(z, 0)] == 0 ? kHeaderHeight : 0.0f;
  const cliplist::Layout layout{kColumnPitch, kRowPitch, sb::F(t, kTOriginX), kTableMargin + kRowPitch * 0.5f + leading,
                                1, gaps, gapCount};
  TableContext context{t, rows.first(static_cast<size_t>(std::max(count, 0))), Standings()};
  cliplist::Run(TablePool(t), layout, first, count, FillTableRow, &context);
}

void RunTable(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* t = Table();
  // The exit phase does nothing here, as the table keeps no actor or playing sound that would have
  // to be released.
  if (!t || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  sb::SetF(t, kTOriginX, tvPlace_Width(kTableView) * 0.5f);
  if (HandlerPhase == kPhaseEnter || t[kTRebuild]) BuildTable(t);
  if (HandlerPhase == kPhaseUpdate) UpdateTable(t);
}

void TableDefaults(int32_t* t) { t[kTOwnBefore] = t[kTOwnNow] = -1; }

// ---- Results screen (1670) ----

void ShowDivision() {
  // The current league's division: the own clan's row carries it, else the clan summary.
  const auto rows = LeagueRows();
  const int32_t own = OwnIndexIn(rows);
  const int32_t listed = own >= 0 ? rows[static_cast<size_t>(own)].divisionId : 0;
  const int32_t id = listed >= 1 ? listed : tvUserClan.divisionId;
  const ClanDivisionRow* d = Division(id);
  sb::SetTextIfText(kDivisionName, d ? tvGameText(d->textIdName) : "");
  SetObjectTextureByName(kDivisionIcon, d ? tvStr_Text(&d->iconPath) : nullptr, kDivisionIconFallback, 1, 1.0f);
  // The two frames exclude each other: the champions division has its own, and other ids use the
  // common one.
  Show(kDivisionFrame, id != kChampionsDivision);
  Show(kChampionsFrame, id == kChampionsDivision);
}

void EnterResults(int32_t* w) {
  Show(kScreen, true);
  Show(kBody, true);
  SetButtonWord(kTableRows, kButtonBlockWord, 1);
  // Makes the table rebuild when RunTable is called later in the same run, also on a rebuild of
  // the screen where the phase is not enter.
  sb::SetWord(cs::kClanLeagueTable, kTRebuild, 1);
  sb::SetTextIfText(kClanName, tvStr_Text(&tvUserClan.name));
  const ClanLook look{tvUserClan.divisionId, tvUserClan.bg, tvUserClan.fg, tvUserClan.fgc, tvUserClan.bgc, tvUserClan.st};
  ShowClanBadge(kClanBadge, &look, 1.0f, 0);
  sb::TextIfText(kTitle, 2375);
  ShowDivision();
  sb::TextIfText(kContinueText, 920);
  // Forgets the remembered screen size. The size test has already been made in this run, so the
  // backdrop is measured again on the next one.
  w[kRScreenSize] = w[kRScreenSize + 1] = 0;
}

bool NudgeFlag() { return sb::Word(cs::kClanEntrance, clentrance::kNudge) != 0; }

void Continue() {
  const ContinueRoute r = RouteContinue(tvClanSnapshots.season, CurrentSeason(), NudgeFlag(),
                                        Rows(UserClanBadges(), tvUserClan.badgeCount));
  if (r.medal) {
    // The medal is copied into the award screen's block before that screen is requested, so the
    // pointer into the badge rows is not needed afterwards.
    const int32_t words[] = {r.medal->badgeId, r.medal->badgeType, r.medal->rank, r.medal->style};
    for (int32_t i = 0; i < 4; ++i) sb::SetWord(cs::kMedalAward, kABadge + i, words[i]);
    sb::RequestScreen(cs::kMedalReveal);
    return;
  }
  // The cover needs its target before the switch, as it is the cover that is entered and the real
  // destination is just a word in its block.
  sb::SetWord(cs::kEntranceCover, clentrance::kCoverTarget, r.next);
  tvState_RequestSwitch(cs::kClanOverlay, cs::kEntranceCover);
}

void RunResults(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kRResultsWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase != kPhaseExit &&
      tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kRScreenSize))) {
    tvPlace_SetWidth(kBackdrop, 2.0f * tvSettings.canvasWidth + 200.0f);
    tvPlace_SetHeight(kBackdrop, tvSettings.canvasHeight);
  }
  if (phase == kPhaseEnter || (phase == kPhaseUpdate && w[kRRebuild])) {
    w[kRRebuild] = 0;
    EnterResults(w);
  }
  if (phase == kPhaseExit) {
    Show(kScreen, false);
    Show(kBody, false);
  }
  // The gains come first because BuildTable takes its slide times from their block. Both also run
  // in the exit phase, where the gains release their actor and sound.
  RunGains(cs::kMemberGains, nullptr);
  RunTable(cs::kClanLeagueTable, nullptr);
  if (phase == kPhaseUpdate) {
    // The button's text changes from 920 to 910 once the reveal has begun and the table's timer
    // has reached its end. The button itself is not tied to that: a click during the animation
    // already continues.
    if (sb::Word(cs::kClanLeagueTable, kTRevealed) && sb::F(Table(), kTTimer) >= sb::F(Table(), kTTimerEnd))
      sb::TextIfText(kContinueText, 910);
    if (ButtonClicked(kContinue)) Continue();
  }
  tvState_RunChildren(id);
}

constexpr int16_t kB = kButtonBlockWord;
constexpr PanelRow kSeasonPanels[] = {
    {cs::kSeasonResultsPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kBody}, 0, 0, 0,
     PanelDim::kNone, 0, {{22665, kB, kPanelHiddenCovered}, {27781, kB, kPanelHidden}}, 0, 0, nullptr, kPanelWords,
     nullptr, true},
};

}  // namespace

void UpdateClanMemberGains() { RunGains(clanscreens::kMemberGains, nullptr); }
void UpdateClanLeagueTable() { RunTable(clanscreens::kClanLeagueTable, nullptr); }

}  // namespace clseason

void ClanSeason_Decls(std::vector<HandlerDecl>& out) {
  using namespace clseason;
  namespace cs = clanscreens;
  // A refused panel is logged, and the handlers below are still declared.
  if (!tvPanel_BuildDecls("clan season", kSeasonPanels, out)) tvLog_Printf("clan season: panel refused");
  out.push_back({cs::kSeasonResults, RunResults, nullptr, kRResultsWords * 4});
  out.push_back(tvHandler_Decl(cs::kClanLeagueTable, RunTable, kTableWords * 4, TableDefaults));
  out.push_back(tvHandler_Decl(cs::kMemberGains, RunGains, kGainsWords * 4, GainsDefaults));
  for (int32_t r = 0; r < kPoolTableRows; ++r)
    out.push_back({kFirstTableRow + r * kTableRowStride, nullptr, nullptr, kTableRowWords * 4});
  // The cells get a block without a handler: NameParts and the pool fill their words, and RunGains
  // does the work for them.
  for (int32_t c = 0; c < kPoolCells; ++c) out.push_back({kFirstCell + c * kCellStride, nullptr, nullptr, kCellWords * 4});
  ClanMedal_Decls(out);
  // Until the screen's element tables declare it: the continue button, pushed by a touch.
  out.push_back({kContinue, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
}
