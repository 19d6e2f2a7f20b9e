// The clan divisions ladder (1692) with its rows (1694) and their placement (1696), the
// season result (1697) that announces the clan's move and starts the new season afresh,
// and the frame panel of both (1691).
#include "screens/clan/league.h"
#include "screens/clan/leaguerows.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace clandivisions {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;
using namespace clanleague;

// Shows the enabled clan divisions as a scrolling ladder and, after a season, reveals the clan's
// move in timed stages. Each screen is one handler driven by HandlerPhase: create places it, enter
// fills it, update reacts to clicks, exit hides it. The ladder also runs the list by hand on enter
// and update, and the list fills its rows through a callback. Both screens share the frame, title
// and back button, and both compare divisions by sort index, not by id. The result reads the old
// season's snapshot on enter, clears the snapshot files there, and resets the cached list data on
// exit.
constexpr const char* kBeginnerIcon = "TEX/cache/icons/clandivisions/beginner.png";
constexpr int32_t kFrame = 25297, kLadderRoot = 26585, kResultRoot = 26563, kTitle = 25815, kBackButton = 25299;
constexpr int32_t kRowParent = 25699, kScrollPanel = 26586, kListView = 26587, kCountdownRing = 25837;
constexpr int32_t kAnnouncement = 26571, kResultDivision = 26581, kResultBadge = 26584;
constexpr int32_t kResultChampions = 26575, kResultBack = 26577;
constexpr float kBadgeStage = 0.75f, kDivisionStage = 1.5f;

// Ids start at 1: id 0 gives null even though the table has an entry at that index, and so does an
// id past the end. Callers must test the result.
const ClanDivisionRow* Division(int32_t id) {
  const auto rows = ClanDivisionRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}

void Back() { LowerScreenTransitionCounts(kScreenHostId, 2); }

void PlaceFrame(int32_t* w, int32_t word) {
  // The size record lives in the screen's own state words, so each screen notices a canvas change
  // by itself. The button is moved only then; on a 1000 wide canvas its x becomes -500.
  if (!tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + word))) return;
  tvObj_SetPosX(kBackButton, -0.5f * tvSettings.canvasWidth);
  tvObj_SetPosY(kBackButton, -0.5f * tvSettings.canvasHeight);
}

// ---- The ladder's rows (1694) ----

std::string PerkText(const char* format, int32_t value) {
  // A perk of zero or less shows as a dash, and so does a text that fails to format, so the cell
  // is never left blank.
  if (value <= 0) return "-";
  char text[32];
  return tvStr_Format(std::span<char>(text), format, value) >= 0 ? text : "-";
}
int32_t Percent(float fraction) {
  // The clamp comes before the rounding so that the result fits an int32: 0.15 gives 15, a
  // negative fraction gives 0. NaN and infinity are caught first, because clamp would let NaN
  // through.
  return std::isfinite(fraction) ? static_cast<int32_t>(std::lround(std::clamp(fraction * 100.0f, 0.0f, 1e6f))) : 0;
}
std::string NoteText(int32_t textId, int32_t value) {
  char text[256];
  const char* format = tvGameText(textId);
  // A text id without a string formats as empty, and a failed format also gives an empty note, so
  // the caller can set the result without a check.
  return tvStr_Format(std::span<char>(text), format ? format : "", value) >= 0 ? text : "";
}

void FillDivisionRow(void* context, const cliplist::Row& row) {
  // The context is the span that RunDivisionsList passes by address; the cast must keep matching
  // that type.
  const auto& order = *static_cast<const std::span<const int32_t>*>(context);
  // Only rows marked dirty are filled. The item is an index into the enabled order and must be
  // mapped to a division id before the table is read.
  if (!row.dirty || row.item < 0 || row.item >= static_cast<int32_t>(order.size())) return;
  const int32_t division = order[static_cast<size_t>(row.item)];
  const ClanDivisionRow* d = Division(division);
  if (!d) return;
  const int32_t* p = row.words + kRowPart;
  SetObjectTextureByName(p[kPartIcon], tvStr_Text(&d->iconPath), kBeginnerIcon, 0, 1.0f);
  SetObjectTextureByName(p[kPartRibbon], tvStr_Text(&d->ribbonPath), nullptr, 0, 1.0f);
  sb::Text(p[kPartDivisionName], d->textIdName);
  sb::Text(p[kPartHead1], 909);
  sb::Text(p[kPartHead2], 2619);
  sb::Text(p[kPartHead3], 2620);
  tvObj_SetText(p[kPartTrophies], PerkText("+%i", d->perkTrophies).c_str(), 0);
  tvObj_SetText(p[kPartGems], PerkText("+%i%%", Percent(d->perkGemBonus)).c_str(), 0);
  tvObj_SetText(p[kPartBags], PerkText("%i", d->perkGolfBags).c_str(), 0);
  // The top division promotes no one.
  const std::string promotion = d->x1Promotion > 0.0f ? NoteText(2470, Percent(d->x1Promotion)) : tvGameText(2471);
  tvObj_SetText(p[kPartPromotion], promotion.c_str(), 0);
  tvObj_SetText(p[kPartRelegation], NoteText(2472, Percent(d->relegation)).c_str(), 0);
  // Only the player's own division carries the clan badge. Its visibility is set in both cases, so
  // a row that showed the badge before loses it when it is filled for another division.
  const bool own = division == tvUserClan.divisionId;
  if (own) {
    const UserClanInfo& u = tvUserClan;
    const ClanLook look{u.divisionId, u.bg, u.fg, u.fgc, u.bgc, u.st};
    ShowClanBadge(p[kPartClanBadge], &look, 0.5f, 0);
  }
  tvObj_Show(p[kPartClanBadge], own ? 1.0f : 0.0f);
}

void RunDivisionsList(int32_t id, bool build) {
  HandlerScope scope(id);
  int32_t* list = tvHandler_StateAtLeast(id, kListWords);
  if (!list) return;
  std::span<const int32_t> order = ClanEnabledDivisions();
  // The list state has room for kListMaxItems entries, so a longer order loses its tail here,
  // before the count is stored.
  if (order.size() > static_cast<size_t>(kListMaxItems)) order = order.first(kListMaxItems);
  // The row objects are collected on entering the screen, or on the first pass that finds the
  // state not yet built.
  if (build || !list[kListBuilt]) {
    list[kListBuilt] = 1;
    CollectStandingRows(list, kRowParent, kDivisionParts);
  }
  list[kListCount] = static_cast<int32_t>(order.size());
  // Rows 0-2 stand apart; from row 2 on one pitch, upward.
  const RowOffset r1 = GetClanDivisionRowOffset(1), r2 = GetClanDivisionRowOffset(2);
  const float pitch = GetClanDivisionRowOffset(3).y - r2.y;
  // A gap is what a row needs beyond the regular pitch. Row 1 lies at pitch + (r1.y - pitch) =
  // -469.957, and row 2 at two pitches plus both gaps = -813.762, the same places
  // GetClanDivisionRowOffset gives. Changing only one of the two would make the scroll start miss
  // its row.
  const cliplist::Gap gaps[] = {{1, r1.y - pitch}, {2, r2.y - r1.y - pitch}};
  const cliplist::Layout layout{0.0f, pitch, 0.0f, 0.0f, 1, gaps, 2};
  cliplist::Run(StandingPool(list), layout, 0, list[kListCount], FillDivisionRow, &order);
  UpdateSeasonCountdownRing(kCountdownRing, 1);
}

// ---- The ladder (1692) ----

void RunClanDivisionsScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kDivisionsWords);
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseCreate) PlaceClanScreen(id);
  // Creation needs no state, so the screen is placed even when the state block is missing;
  // everything after this line needs it.
  if (!w || phase == kPhaseCreate) return;
  if (phase != kPhaseExit) PlaceFrame(w, kDivisionsScreenSize);
  if (phase == kPhaseEnter) {
    tvObj_Show(kFrame, 1.0f);
    tvObj_Show(kLadderRoot, 1.0f);
    // Each enter adds one open screen and the exit branch takes it off again; the two must stay
    // paired.
    CountOpenClanScreen(1);
    sb::Text(kTitle, 945);
    w[kOwnDivision] = tvUserClan.divisionId;
    w[kOwnDivisionOrder] = GetClanDivisionSortIndex(w[kOwnDivision]);
  } else if (phase == kPhaseUpdate) {
    if (sb::Clicked(kBackButton)) Back();
  } else if (phase == kPhaseExit) {
    tvObj_Show(kLadderRoot, 0.0f);
    CountOpenClanScreen(-1);
    return;
  }
  // Exit has already returned, so the list never runs on a hidden ladder. Entering forces a
  // rebuild of the row objects.
  RunDivisionsList(cs::kDivisionsList, phase == kPhaseEnter);
  if (phase == kPhaseEnter) {
    // The own division's row, counted from the bottom of the order, comes into view.
    w[kScrollRow] = std::max(w[kOwnDivisionOrder], 0);
    if (ScrollState* s = tvScroll_OfPanel(kScrollPanel))
      tvScroll_Init(s, 0.0f, GetClanDivisionRowOffset(w[kScrollRow]).y, 0.0f);
  }
}

// ---- The season result (1697) ----

void EnterResult(int32_t* w) {
  sb::AddWord(cs::kDivisionPerks, kResultScreensShown, 1);
  CountOpenClanScreen(1);
  tvObj_Show(kFrame, 1.0f);
  tvObj_Show(kResultRoot, 1.0f);
  sb::Text(kTitle, 945);
  const ClanListState* st = ClanLists();
  const int32_t season = st ? st->season : 0;
  // The snapshot counts as the previous season only if its season number is lower than the current
  // one. With a snapshot of season 7 in season 8 its division is used; with one of season 8 the
  // previous division is 0.
  w[kPreviousDivision] = tvClanSnapshots.season < season ? tvClanSnapshots.divisionId : 0;
  w[kCurrentDivision] = tvUserClan.divisionId;
  w[kPreviousOrder] = GetClanDivisionSortIndex(w[kPreviousDivision]);
  w[kCurrentOrder] = GetClanDivisionSortIndex(w[kCurrentDivision]);
  const int32_t text = SeasonResultTextId(w[kPreviousDivision], w[kCurrentDivision]);
  sb::Text(kAnnouncement, text);
  // Text 2752, the one for a rise, is drawn at 0.6 of the size of the other two.
  const float scale = text == 2752 ? 0.6f : 1.0f;
  tvObj_SetScale(kAnnouncement, scale, scale, 1.0f);
  sb::Text(kResultDivision, 910);
  const UserClanInfo& u = tvUserClan;
  const ClanLook look{u.divisionId, u.bg, u.fg, u.fgc, u.bgc, u.st};
  ShowClanBadge(kResultBadge, &look, 0.75f, 0);
  // All three start hidden, and with the timer and stage count at zero StepResult brings them back
  // in order.
  for (int32_t object : {kAnnouncement, kResultBadge, kResultDivision}) tvObj_Show(object, 0.0f);
  sb::SetF(w, kStageTimer, 0.0f);
  w[kStagesShown] = 0;
  // This comes after the snapshot's season and division have been read above.
  ClearClanSnapshotFiles();
}

// The announcement, then the badge, then the division, each at its stage's start.
void StepResult(int32_t* w) {
  const float time = sb::F(w, kStageTimer);
  constexpr struct {
    float start;
    int32_t object;
  } kStages[] = {{0.0f, kAnnouncement}, {kBadgeStage, kResultBadge}, {kDivisionStage, kResultDivision}};
  // A loop rather than a single test, so one long frame can reveal several stages: at time 1.6
  // with none shown, the starts 0, 0.75 and 1.5 have all passed and all three appear. The bounds
  // test protects the index into kStages.
  while (w[kStagesShown] >= 0 && w[kStagesShown] < static_cast<int32_t>(std::size(kStages)) &&
         time >= kStages[w[kStagesShown]].start)
    tvObj_Show(kStages[w[kStagesShown]++].object, 1.0f);
  // The timer runs on to 2.5, beyond the last start at 1.5, so the final stage is certain to be
  // reached.
  sb::SetF(w, kStageTimer, StepToward(time, kDivisionStage + 1.0f));
  if (sb::Clicked(kResultChampions)) sb::RequestScreen(cs::kChampionsScreen);
  else if (sb::Clicked(kResultBack)) Back();
}

void ExitResult() {
  tvObj_Show(kFrame, 0.0f);
  tvObj_Show(kResultRoot, 0.0f);
  CountOpenClanScreen(-1);
  ClanListState* st = ClanLists();
  if (!st) return;
  // The old division's counts are dropped before the new ones are requested. The request goes out
  // only if its call data could be set.
  st->divisionClanCount = st->leagueCount = -1;
  if (SetCallData("\"DivisionId\":%i", tvUserClan.divisionId))
    AddClanListCall(SendServiceCall("Clan", "GetClanDivisionClanCountsAndLeagueCounts", 1, 1), kClanDivisionCounts);
  // The new season starts without a last look.
  ClanListRow* rows = ClanRows(st->rows);
  // The stored row count is clamped to the list's capacity, so the loop stays inside the array
  // whatever the count holds.
  for (int32_t i = 0; rows && i < std::clamp(st->rowCount, 0, kListMaxItems); ++i) rows[i].snapshotIndex = -1;
  st->ownSnapshotRow = -1;
}

void RunClanSeasonResultScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kResultWords);
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseCreate) PlaceClanScreen(id);
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) EnterResult(w);
  else if (phase == kPhaseUpdate) StepResult(w);
  else if (phase == kPhaseExit) ExitResult();
}

constexpr PanelRow kDivisionPanels[] = {
    {cs::kDivisionPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kFrame, 26566}, 0, 0, 0,
     PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
};

}  // namespace
}  // namespace clandivisions

namespace clanleague {

// Heights fall from row to row. Rows 0 and 1 and the start of row 2 are fixed; later rows step by
// height plus gap. With height 200 and gap 10, row 4 lies at -813.762 - 2 * 210 = -1233.762. The
// row is capped at 100000.
RowOffset GetClanDivisionRowOffset(int32_t row, float rowHeight, float rowGap) {
  HandlerScope scope(clanscreens::kDivisionRowOffset);
  constexpr float kRow1 = -469.957f, kRow2 = -813.762f;
  if (row <= 0) return {0.0f, 0.0f};
  if (row == 1) return {0.0f, kRow1};
  return {0.0f, kRow2 - (rowHeight + rowGap) * static_cast<float>(std::min(row, 100000) - 2)};
}

int32_t SeasonResultTextId(int32_t previousDivision, int32_t currentDivision) {
  const int32_t before = GetClanDivisionSortIndex(previousDivision), now = GetClanDivisionSortIndex(currentDivision);
  // The comparison uses places in the order: from index 2 to 3 gives 2752, no change gives 2753,
  // and from 3 to 2 gives 2751.
  return before < now ? 2752 : before == now ? 2753 : 2751;
}

}  // namespace clanleague

void ClanDivisions_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanscreens;
  using namespace clanleague;
  out.push_back({kDivisionsScreen, clandivisions::RunClanDivisionsScreen, nullptr, kDivisionsWords * 4});
  // The list has state but no function of its own, because RunClanDivisionsScreen runs it under
  // this id. Sizes are in bytes, four for each state word.
  out.push_back({kDivisionsList, nullptr, nullptr, kListWords * 4});
  out.push_back({kDivisionRowOffset, nullptr, nullptr, 4 * 4});
  out.push_back({kSeasonResultScreen, clandivisions::RunClanSeasonResultScreen, nullptr, kResultWords * 4});
  if (!tvPanel_BuildDecls("clan divisions", clandivisions::kDivisionPanels, out))
    tvLog_Printf("clan: division panels refused");
  // Until the screen's element tables declare them: its buttons as push buttons.
  for (int32_t button : {clandivisions::kBackButton, clandivisions::kResultChampions, clandivisions::kResultBack})
    out.push_back({button, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
}
