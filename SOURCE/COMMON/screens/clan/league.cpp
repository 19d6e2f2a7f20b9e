// The clan league screen (1686) and its standings (1688), the division perks text (1689)
// and the season countdown badge and ring (1705, 1706); the backdrop panel (1690).
#include "screens/clan/league.h"
#include "screens/clan/leaguerows.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanmodel.h"
#include "render/mdlservice.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace clanleague {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;

constexpr const char* kBackdropModel = "mdl/clanbackground/clanbackground.bdl";
// Stands in on the league screen when the division has no row, or as the fallback passed along
// with its icon path; the standings header passes the beginner icon instead.
constexpr const char* kUnrankedIcon = "tex/cache/icons/division/unranked.png";
constexpr const char* kBeginnerIcon = "tex/cache/icons/clandivisions/beginner.png";
constexpr int32_t kChampionsDivision = 17;
constexpr float kHoldOffSeconds = 10.0f, kBackdropCycle = 480.0f;

// Objects of the league screen.
constexpr int32_t kScreenRoot = 24752, kLeagueTab = 23360, kClanPoints = 23295;
constexpr int32_t kDivisionName = 25264, kDivisionIcon = 25263, kChampionsMark = 25265, kDivisionMark = 25261;
constexpr int32_t kCountdownBadgeObject = 25284, kPerksText = 25247, kPerksShadow = 25248;
constexpr int32_t kToDivisions = 25270, kToChampions = 25272;
constexpr int32_t kBackdropA = 25229, kBackdropModelObject = 25233, kBackdropB = 25235;
struct TextRow {
  int32_t object, text;
};
constexpr TextRow kEnterTexts[] = {{24755, 172}, {24756, 2282}, {24757, 2388}, {25257, 31}};

// Objects of the standings.
constexpr int32_t kHeaderName = 24770, kHeaderIcon = 24771, kZoneNote = 24795;
// The order matters: BuildHeader fills these by index from x1, x2, x3 and r.
constexpr int32_t kZoneTexts[] = {24779, 24783, 24787, 24791};
constexpr int32_t kRowParent = 24799, kScrollPanel = 24758, kListView = 24759;
constexpr float kRowPitch = 130.0f, kRowTop = 70.0f;
constexpr int32_t kZoneFormat = 2376;

// The row of a division, or null when id is below 1 or past the table. Row 0 is never handed out,
// so a clan with division 0 gets the same fallback texts and icons as an unknown id.
const ClanDivisionRow* Division(int32_t id) {
  const auto rows = ClanDivisionRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}

int32_t OwnDivision() { return tvUserClan.divisionId; }

// Formats into a local buffer first, so when formatting fails out stays as it was, without a stray
// line break or indent.
void AppendLine(std::string& out, int32_t textId, int32_t value) {
  char line[256];
  const char* format = tvGameText(textId);
  if (tvStr_Format(std::span<char>(line), format ? format : "", value) < 0) return;
  out += "\n  ";
  out += line;
}

// ---- The league screen (1686) ----

void ShowDivision() {
  const int32_t division = OwnDivision();
  const ClanDivisionRow* row = Division(division);
  sb::Text(kDivisionName, row ? row->textIdName : 0);
  SetObjectTextureByName(kDivisionIcon, row ? tvStr_Text(&row->iconPath) : nullptr, kUnrankedIcon, 0, 1.0f);
  // Division 17 swaps the two marks; exactly one of them is shown for any division id.
  const bool champions = division == kChampionsDivision;
  tvObj_Show(kChampionsMark, champions ? 1.0f : 0.0f);
  tvObj_Show(kDivisionMark, champions ? 0.0f : 1.0f);
  UpdateSeasonCountdownBadge(kCountdownBadgeObject, 1, 1);
  // Blanks the perks until UpdateLeague has counts to build them from. On a refresh that happens
  // later in the same pass, because the screen calls this before UpdateLeague.
  tvObj_SetText(kPerksText, "", 0);
  tvObj_SetText(kPerksShadow, "", 0);
}

// The clan's points: its league entry, else what its members and former members hold.
int64_t ClanPoints() {
  const ClanListState* st = ClanLists();
  const ClanListRow* rows = st ? ClanRows(st->rows) : nullptr;
  // The league entry counts only when its index lies inside the current rows; a negative or
  // outdated index falls through to the sum below.
  if (rows && st->ownLeagueRow >= 0 && st->ownLeagueRow < st->rowCount) return rows[st->ownLeagueRow].points;
  // Summed in 64 bits, with negative points taken as 0: members with 300, -20 and 50 and a former
  // member with 100 give 450.
  int64_t total = 0;
  const ClanModelState* m = ClanModel();
  if (const ClanMemberEntry* members = ClanModelMembers(); m && members)
    for (int32_t i = 0; i < std::clamp(m->memberCount, 0, kClanModelMaxItems); ++i)
      total += std::max(members[i].points, 0);
  if (const ClanExMemberEntry* ex = ClanModelExMembers(); m && ex)
    for (int32_t i = 0; i < std::clamp(m->exMemberCount, 0, kClanModelMaxItems); ++i) total += std::max(ex[i].points, 0);
  return total;
}

// Asks for the league at most once per hold-off: while the countdown is above 0, entering the
// screen again sends nothing.
void RequestLeague() {
  ClanListState* st = ClanLists();
  if (!st || st->countdowns[kClanLeague] > 0.0f) return;
  // The hold-off starts only when the request was accepted, so after a refusal the next entry may
  // try at once.
  if (RequestClanLeagueSnapshot(st->season) > 0) st->countdowns[kClanLeague] = kHoldOffSeconds;
}

void EnterLeague(int32_t* w) {
  sb::SetWord(kLeagueTab, kBtnSelected, 1);
  tvObj_Show(kScreenRoot, 1.0f);
  // Each entry's request with 1 is answered by the request with 0 in the exit phase; keep the two
  // paired.
  tvMdl_Request(kBackdropModel, 1);
  tvObj_SetPosX(kBackdropModelObject, 0.0f);
  tvObj_SetPosY(kBackdropModelObject, 0.0f);
  sb::SetF(w, kBackdropPhase, 0.0f);
  RequestLeague();
  for (const TextRow& t : kEnterTexts) sb::Text(t.object, t.text);
  SetObjectTextAbbrevNumber(kClanPoints, ClanPoints(), 2);
}

void UpdateLeague(int32_t* w) {
  const ClanListState* st = ClanLists();
  // One count of 0 or more is enough to build the text. While both are negative the perks stay as
  // ShowDivision left them, which is blank.
  if (st && (st->divisionClanCount >= 0 || st->leagueCount >= 0)) {
    const std::string perks = BuildClanDivisionPerksText(OwnDivision());
    // The text is built anew on every update, hence the setter that compares first; text and
    // shadow must get the same string.
    tvObj_SetTextCIfChanged(kPerksText, perks.c_str());
    tvObj_SetTextCIfChanged(kPerksShadow, perks.c_str());
  }
  UpdateSeasonCountdownBadge(kCountdownBadgeObject, 1, 1);
  const float phase = GetTimeInCycle(sb::F(w, kBackdropPhase), kBackdropCycle);
  sb::SetF(w, kBackdropPhase, phase);
  tvObj_SetRotY(kBackdropModelObject, phase / kBackdropCycle * 360.0f);
  if (sb::Clicked(kToDivisions)) sb::RequestScreen(cs::kDivisionsScreen);
  else if (sb::Clicked(kToChampions)) sb::RequestScreen(cs::kChampionsScreen);
}

void RunLeagueList(int32_t id, const void*);

// Create only places the screen and returns. In the later phases the division is shown first, then
// the phase's own work runs, then the standings and the child states. Nothing runs without the
// state block.
void RunClanLeagueScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kLeagueWords);
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseCreate) PlaceClanScreen(id);
  if (!w || phase == kPhaseCreate) return;
  // The refresh word is a one-shot: whoever sets it gets one ShowDivision on the next update, and
  // entering consumes it too.
  if (phase == kPhaseEnter || (phase == kPhaseUpdate && w[kLeagueRefresh])) {
    w[kLeagueRefresh] = 0;
    ShowDivision();
  }
  if (phase == kPhaseEnter) EnterLeague(w);
  else if (phase == kPhaseUpdate) UpdateLeague(w);
  else if (phase == kPhaseExit) {
    tvMdl_Request(kBackdropModel, 0);
    tvObj_Show(kScreenRoot, 0.0f);
  }
  // The list's block is declared without a handler, so this call is what drives the standings;
  // dropping it would leave them unbuilt.
  RunLeagueList(cs::kLeagueList, nullptr);
  tvState_RunChildren(id);
}

// ---- The standings (1688) ----

std::span<const ClanListRow> LeagueRows() {
  const ClanListState* st = ClanLists();
  const ClanListRow* rows = st ? ClanRows(st->rows) : nullptr;
  // The count is clamped to the list's capacity before it becomes a span, so a negative count
  // gives an empty league and a large one stops at kListMaxItems.
  return rows ? std::span<const ClanListRow>(rows, static_cast<size_t>(std::clamp(st->rowCount, 0, kListMaxItems)))
              : std::span<const ClanListRow>{};
}

// A zone size clamped to the league: the reply's numbers index nothing unchecked.
int32_t Zone(int32_t value, int32_t count) { return std::clamp(value, 0, std::max(count, 0)); }

// Depends on the league rows for its limits, so it has to run again whenever a reply changes them;
// RunLeagueList does that.
void BuildHeader() {
  const int32_t division = OwnDivision();
  const ClanDivisionRow* row = Division(division);
  sb::Text(kHeaderName, row ? row->textIdName : 0);
  SetObjectTextureByName(kHeaderIcon, row ? tvStr_Text(&row->iconPath) : nullptr, kBeginnerIcon, 0, 1.0f);
  const ClanListState* st = ClanLists();
  const int32_t count = static_cast<int32_t>(LeagueRows().size());
  const int32_t zones[] = {st ? Zone(st->x1, count) : 0, st ? Zone(st->x2, count) : 0, st ? Zone(st->x3, count) : 0,
                           st ? Zone(st->r, count) : 0};
  const char* format = tvGameText(kZoneFormat);
  for (size_t i = 0; i < std::size(kZoneTexts); ++i) {
    char text[128];
    if (tvStr_Format(std::span<char>(text), format ? format : "", zones[i]) >= 0) tvObj_SetText(kZoneTexts[i], text, 0);
  }
  // The note goes by the clamped fourth zone: with no rows in the league it is 0 and the note gets
  // text id 0, whatever r says.
  sb::TextIfText(kZoneNote, zones[3] > 0 ? 2377 : 0);
}

void OpenClanProfileOf(const ClanListRow& clan) {
  const char* id = tvStr_Text(&clan.clanId);
  // Without an accepted request the pop-up does not open, so a click then has no effect.
  if (RequestClanProfile(id) <= 0) return;
  // Word 15 of the profile's block tells whether the clan is the player's own; it is written
  // before the pop-up is requested.
  sb::SetWord(cs::kClanProfile, 15, SameClanId(id, tvStr_Text(&tvUserClan.clanId)) ? 1 : 0);
  sb::RequestPopup(cs::kClanProfile);
}

// What FillLeagueRow needs, passed through RunStandings as a void pointer. It lives on
// RunLeagueList's stack and its span only views the rows, so neither may be kept after the call.
struct LeagueContext {
  std::span<const ClanListRow> rows;
  int32_t division;
};

void FillLeagueRow(void* context, const cliplist::Row& row) {
  const LeagueContext& c = *static_cast<const LeagueContext*>(context);
  // A pool row can carry an item outside the league, for instance after the list got shorter; such
  // a row is neither clicked nor filled.
  if (row.item < 0 || row.item >= static_cast<int32_t>(c.rows.size())) return;
  const ClanListRow& clan = c.rows[static_cast<size_t>(row.item)];
  const int32_t* p = row.words + kRowPart;
  // Tested before the dirty check, since a row whose contents are up to date must still answer
  // clicks.
  if (sb::Clicked(p[kPartButton])) OpenClanProfileOf(clan);
  if (!row.dirty) return;
  // Items count from 0 and ranks from 1: item 0 is rank 1, both for the row shown and for the
  // medal lookup.
  const int32_t rank = row.item + 1;
  const ClanLook look{clan.divisionId, clan.bg, clan.fg, clan.fgc, clan.bgc, clan.style};
  ShowStandingRow(p, clan, rank, &look, SameClanId(tvStr_Text(&clan.clanId), tvStr_Text(&tvUserClan.clanId)),
                  FindClanMedalForRank(c.division, rank));
  const std::string move = LeagueMoveText(clan.snapshotIndex, clan.position);
  tvObj_SetText(p[kPartMove], move.c_str(), 0);
}

void RunLeagueList(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = tvHandler_StateAtLeast(id, kListWords);
  const int32_t phase = HandlerPhase;
  if (!list || phase == kPhaseCreate || phase == kPhaseExit) return;
  const bool replied = tvClanScreens.leagueChanged[0] != 0;
  // Rebuilds on entry, after a reply, or when this block was never built. The reply flag is
  // cleared inside, so one reply causes one rebuild.
  if (phase == kPhaseEnter || replied || !list[kListBuilt]) {
    tvClanScreens.leagueChanged[0] = 0;
    list[kListBuilt] = 1;
    BuildHeader();
    CollectStandingRows(list, kRowParent, kStandingParts);
    // Only entering resets the scroll; a reply that arrives while the player is reading keeps the
    // position.
    if (ScrollState* s = tvScroll_OfPanel(kScrollPanel); s && phase == kPhaseEnter) tvScroll_Init(s, 0.0f, 0.0f, 0.0f);
  }
  // Rows and count are taken afresh on every pass, not just on a rebuild, so the callback's bounds
  // always match the count the list runs with.
  LeagueContext c{LeagueRows(), OwnDivision()};
  list[kListCount] = static_cast<int32_t>(c.rows.size());
  RunStandings(list, kScrollPanel, kListView, kRowPitch, kRowTop, FillLeagueRow, &c);
}

// ---- The countdown badge and ring (1705, 1706) ----

struct BadgeParts {
  int32_t ring, text, layer;
};
// Finds the parts by position under the root: first child the ring, second the text, third the
// layer. A missing one leaves itself and those after it at 0, which the callers test, so the order
// of the children must be kept.
BadgeParts PartsOf(int32_t root) {
  BadgeParts b{};
  b.ring = root > 0 ? tvObj_GetFirstChild(root) : 0;
  b.text = b.ring > 0 ? tvObj_GetNextSibling(b.ring) : 0;
  b.layer = b.text > 0 ? tvObj_GetNextSibling(b.text) : 0;
  return b;
}

// The ring: full from 180 degrees while not pulsing, else following the pulse (0..2).
void DrawRing(int32_t mesh, const ClanSeasonCountdown& c) {
  if (mesh <= 0) return;
  constexpr uint32_t kWhite160 = 0xA0FFFFFFu;
  // A NaN or infinite pulse counts as 0 and gives the full ring.
  const float pulse = std::isfinite(c.pulse) ? c.pulse : 0.0f;
  float start = 180.0f, length = 360.0f;
  // The arc grows over the first half of the pulse and shrinks from its start over the second.
  // Pulse 0.25 gives 90 degrees from 180; 1.5 gives start 360 and length 180; at 1 both formulas
  // give the full circle. With 0 seconds shown the ring stays full.
  if (c.shownSeconds != 0.0f && pulse > 0.0f) {
    if (pulse < 1.0f) length = pulse * 360.0f;
    else start = 180.0f + (pulse - 1.0f) * 360.0f, length = (2.0f - pulse) * 360.0f;
  }
  BuildDashedArcMesh(mesh, start, length, 11.25f, 1, 0.0f, 16.0f, kWhite160, kWhite160);
}

std::string TimeLeftText(const ClanSeasonCountdown& c, int32_t label) {
  // Fractions are cut off, so 90.7 becomes 90 and 0.9 already counts as over and shows text 902.
  // Negative and non-finite values end there as well.
  const int32_t left = std::isfinite(c.shownSeconds) ? static_cast<int32_t>(std::max(c.shownSeconds, 0.0f)) : 0;
  if (left <= 0) return tvGameText(902);
  std::string out = tvGameText(label);
  out += " ";
  out += FormatDurationText(left, 3);
  return out;
}

}  // namespace

// Text 909, then one indented line per perk the division has, or a dash when it has none, then the
// two clan counts once known. An unknown division has no perks but can still show the counts.
std::string BuildClanDivisionPerksText(int32_t divisionId) {
  std::string out = tvGameText(909);
  const ClanDivisionRow* row = Division(divisionId);
  bool any = false;
  if (row && std::isfinite(row->perkGemBonus) && row->perkGemBonus > 0.0f) {
    // The bonus is a fraction shown as a whole percentage: 0.125 becomes 12.5 and rounds to 13.
    // The cap of 1e6 keeps the value well inside int32_t.
    AppendLine(out, 2655, static_cast<int32_t>(std::lround(std::min(row->perkGemBonus * 100.0f, 1e6f))));
    any = true;
  }
  if (row && row->perkTrophies > 0) {
    AppendLine(out, 2656, row->perkTrophies);
    any = true;
  }
  // The threshold is 1, not 0 as for the other perks: a division with a single bag gets no line.
  if (row && row->perkGolfBags > 1) {
    AppendLine(out, 2657, row->perkGolfBags);
    any = true;
  }
  if (!any) out += "\n  -";
  const ClanListState* st = ClanLists();
  // Either count can open this block while the other is still negative, so each is raised to at
  // least 0 before it is printed.
  if (st && (st->divisionClanCount >= 0 || st->leagueCount >= 0)) {
    // Together with the break in front of the next line this leaves one empty line after the
    // perks.
    out += "\n";
    char line[256];
    const char* format = tvGameText(2667);
    if (tvStr_Format(std::span<char>(line), format ? format : "", std::max(st->divisionClanCount, 0)) >= 0)
      out += std::string("\n") + line;
    format = tvGameText(2668);
    if (tvStr_Format(std::span<char>(line), format ? format : "", std::max(st->leagueCount, 0)) >= 0)
      out += std::string("\n") + line;
  }
  return out;
}

std::string LeagueMoveText(int32_t snapshotIndex, int32_t position) {
  const ClanSnapshotRow* rows = ClanSnapshotRows();
  // A clan without a valid snapshot entry shows a dash, which keeps it apart from one that has not
  // moved and shows 0.
  if (!rows || snapshotIndex < 0 || snapshotIndex >= tvClanSnapshots.count) return "-";
  // Position counts from 0, hence the + 1. Snapshot rank 5 and position 2 give 5 - 3 = 2, a climb;
  // position 6 gives -2. The 64-bit difference cannot overflow and is clamped before printing.
  const int64_t moved = static_cast<int64_t>(rows[snapshotIndex].rank) - (static_cast<int64_t>(position) + 1);
  return std::to_string(std::clamp<int64_t>(moved, INT32_MIN, INT32_MAX));
}

void UpdateSeasonCountdownBadge(int32_t root, int32_t withText, int32_t withSeason) {
  HandlerScope scope(clanscreens::kCountdownBadge);
  const ClanSeasonCountdown* c = ClanCountdown();
  // Written as a negated comparison so that NaN hides the badge too, not only a negative time.
  if (!c || !(c->secondsLeft >= 0.0f)) {
    tvObj_Show(root, 0.0f);
    return;
  }
  tvObj_Show(root, 1.0f);
  const BadgeParts parts = PartsOf(root);
  DrawRing(parts.ring, *c);
  if (!withText || parts.text <= 0) return;
  std::string text;
  const ClanListState* st = ClanLists();
  // The season line needs both the flag and a season above 0. The [z1.00] tag follows even if
  // formatting fails, so the time text always starts after it.
  if (withSeason && st && st->season > 0) {
    char line[128];
    const char* format = tvGameText(2417);
    if (tvStr_Format(std::span<char>(line), format ? format : "", st->season) >= 0)
      text = std::string("[z1.25]") + line + "\n";
    text += "[z1.00]";
  }
  text += TimeLeftText(*c, 2258);
  tvObj_SetText(parts.text, text.c_str(), 0);
}

void UpdateSeasonCountdownRing(int32_t root, int32_t withText) {
  HandlerScope scope(cs::kCountdownRing);
  const ClanSeasonCountdown* c = ClanCountdown();
  // Unlike the badge, the ring is not hidden without a countdown: the root and its parts keep
  // their last state.
  if (!c) return;
  const BadgeParts parts = PartsOf(root);
  DrawRing(parts.ring, *c);
  if (withText && parts.text > 0) {
    const std::string text = TimeLeftText(*c, 2277);
    tvObj_SetText(parts.text, text.c_str(), 0);
    // The root centred on its text.
    tvObj_SetPosX(parts.text, 0.0f);
  }
  if (parts.layer > 0) tvObj_Show(parts.layer, c->underHalfDay ? 1.0f : 0.0f);
}

}  // namespace clanleague

namespace {
// 1690: the backdrop comes in and goes out with the panel.
constexpr PanelRow kLeaguePanels[] = {
    {clanscreens::kLeaguePanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale,
     {25229, 25233, 25235}, 0, 0, 0, PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
};
}  // namespace

void ClanLeague_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanscreens;
  using namespace clanleague;
  out.push_back({kLeagueScreen, RunClanLeagueScreen, nullptr, kLeagueWords * 4});
  // No handler here: RunClanLeagueScreen calls RunLeagueList itself, and a handler as well would
  // run the list twice.
  out.push_back({kLeagueList, nullptr, nullptr, kListWords * 4});
  out.push_back({kDivisionPerks, nullptr, nullptr, kCountWords * 4});
  out.push_back({clanscreens::kCountdownBadge, nullptr, nullptr, 4 * 4});
  out.push_back({kCountdownRing, nullptr, nullptr, 4 * 4});
  // A refusal is only logged; the declarations below are still added.
  if (!tvPanel_BuildDecls("clan league", kLeaguePanels, out)) tvLog_Printf("clan: league panels refused");
  // One block per pool row of all three screens, just long enough to include the dirty word.
  // Division rows have a stride of their own.
  for (int32_t r = 0; r < kPoolRows; ++r)
    for (int32_t row : {kLeagueRow0 + r * kStandingRowStride, kChampionsRow0 + r * kStandingRowStride,
                        kDivisionRow0 + r * kDivisionRowStride})
      out.push_back({row, nullptr, nullptr, (kRowDirty + 1) * 4});
  // Until the screens' element tables declare them: the buttons, pushed as the template
  // library's push buttons so that a touch clicks them (the tab only shows its selection).
  out.push_back({kLeagueTab, nullptr, nullptr, kButtonStateWords * 4});
  for (int32_t button : {kToDivisions, kToChampions})
    out.push_back({button, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
  // A standing row's parts follow the row and its body.
  constexpr int32_t kFirstPart = 2;
  // The id must agree with the standing rows' layout: row r's button is the first row + r *
  // kStandingRowStride + 2 + kPartButton. Division rows are laid out differently and are left out
  // here.
  for (int32_t r = 0; r < kPoolRows; ++r)
    for (int32_t row : {kLeagueRow0 + r * kStandingRowStride, kChampionsRow0 + r * kStandingRowStride})
      out.push_back({row + kFirstPart + kPartButton, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
  ClanDivisions_Decls(out);
  ClanChampions_Decls(out);
}
