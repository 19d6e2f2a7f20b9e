// The champions league (1699): the top division's standings (1702) with each clan's move
// since the standings last seen, and the panel that scales it (1698).
#include "screens/clan/league.h"
#include "screens/clan/leaguerows.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cstdio>

namespace clanchampions {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;
using namespace clanleague;

constexpr int32_t kChampionsDivision = 17, kAnalyticsEvent = 300;
constexpr float kHoldOffSeconds = 10.0f;
constexpr int32_t kRoot = 25843, kBackButton = 25845, kEmptyNote = 25856;
constexpr int32_t kRowParent = 25869, kScrollPanel = 25854, kListView = 25855;
constexpr float kRowPitch = 130.0f, kRowTop = 70.0f;
struct TextRow {
  int32_t object, text;
};
constexpr TextRow kEnterTexts[] = {{25851, 172}, {25852, 2282}, {25853, 2388}};

// Asks for the standings unless the countdown for this list is still above zero. The countdown is
// set to 10 seconds only when AddClanListCall accepts the call, so a refused one does not hold off
// the next entry.
void RequestChampions() {
  ClanListState* st = ClanLists();
  if (!st || st->countdowns[kClanChampions] > 0.0f) return;
  if (AddClanListCall(SendServiceCall("Clan", "GetChampionsLeague", 0, 1), kClanChampions))
    st->countdowns[kClanChampions] = kHoldOffSeconds;
}

// Gives an empty span when the list state or its rows are missing. The count is clamped to
// 0..kListMaxItems, and RunChampionsList relies on that bound when it writes one medal word per
// row from kListItems on.
std::span<const ClanListRow> ChampionRows() {
  const ClanListState* st = ClanLists();
  const ClanListRow* rows = st ? ClanRows(st->champions) : nullptr;
  return rows ? std::span<const ClanListRow>(rows, static_cast<size_t>(std::clamp(st->championsCount, 0, kListMaxItems)))
              : std::span<const ClanListRow>{};
}

// Row callback for RunStandings; the context is the list's own state words, where RunChampionsList
// has stored the medals.
void FillChampionRow(void* context, const cliplist::Row& row) {
  const int32_t* list = static_cast<const int32_t*>(context);
  const auto rows = ChampionRows();
  // The rows are fetched again on each call, so the item is checked against the present count
  // before it is used as an index.
  if (row.item < 0 || row.item >= static_cast<int32_t>(rows.size())) return;
  const ClanListRow& clan = rows[static_cast<size_t>(row.item)];
  const int32_t* p = row.words + kRowPart;
  // Clicks are handled before the dirty test; after it, a press on a row that needs no redraw
  // would be lost.
  if (sb::Clicked(p[kPartButton])) {
    const char* id = tvStr_Text(&clan.clanId);
    if (RequestClanProfile(id) > 0) {
      // Word 15 tells the profile pop-up whether this is the user's own clan (1) or another (0).
      // It is written only once the profile request has returned a positive value.
      sb::SetWord(cs::kClanProfile, 15, SameClanId(id, tvStr_Text(&tvUserClan.clanId)) ? 1 : 0);
      sb::RequestPopup(cs::kClanProfile);
    }
  }
  if (!row.dirty) return;
  const ClanLook look{clan.divisionId, clan.bg, clan.fg, clan.fgc, clan.bgc, clan.style};
  ShowStandingRow(p, clan, row.item + 1, &look, SameClanId(tvStr_Text(&clan.clanId), tvStr_Text(&tvUserClan.clanId)),
                  list[kListItems + row.item]);
  const int32_t stored = FindClanSnapshot(tvStr_Text(&clan.clanId));
  const ClanSnapshotRow* snapshots = ClanSnapshotRows();
  // A clan without a snapshot gets rank 0, which ChampionsMoveOf shows as no move.
  const int32_t storedRank = snapshots && stored >= 0 && stored < tvClanSnapshots.count ? snapshots[stored].rank : 0;
  const ChampionsMove move = ChampionsMoveOf(row.item, storedRank);
  tvObj_SetText(p[kPartMove], move.text.c_str(), 0);
  tvObj_SetTextColour(p[kPartMove], move.textColour);
  tvObj_Show(p[kPartArrow], move.arrow ? 1.0f : 0.0f);
  if (p[kPartArrow] > 0) {
    // The arrow is a node that turns its image.
    const int32_t image = tvObj_GetFirstChild(p[kPartArrow]);
    // Without a child image the colour goes on the arrow object itself; the rotation below is
    // always set on the node.
    tvObj_SetImageColour(image > 0 ? image : p[kPartArrow], move.colour);
    tvObj_SetRotZ(p[kPartArrow], move.turned ? 180.0f : 0.0f);
  }
}

void RunChampionsList(int32_t id, bool build) {
  HandlerScope scope(id);
  int32_t* list = tvHandler_StateAtLeast(id, kListWords);
  if (!list) return;
  const auto rows = ChampionRows();
  const int32_t count = static_cast<int32_t>(rows.size());
  sb::Text(kEmptyNote, count == 0 ? 180 : 181);
  // Medals and row parts are collected again on entry, when championsDone is raised, on the first
  // run, or when the count differs from the last pass. Clearing championsDone here makes each
  // raising cause one rebuild.
  if (build || tvClanScreens.championsDone || !list[kListBuilt] || list[kListCount] != count) {
    tvClanScreens.championsDone = 0;
    list[kListBuilt] = 1;
    for (int32_t p = 1; p <= count; ++p) list[kListItems + p - 1] = FindClanMedalForRank(kChampionsDivision, p);
    CollectStandingRows(list, kRowParent, kStandingParts);
  }
  // Stored after the comparison above, which needs the previous pass's count.
  list[kListCount] = count;
  RunStandings(list, kScrollPanel, kListView, kRowPitch, kRowTop, FillChampionRow, list);
}

void RunChampionsLeagueScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kChampionsWords);
  const int32_t phase = HandlerPhase;
  // Placement needs no state block, so it comes before the null test that ends the create pass.
  if (phase == kPhaseCreate) PlaceClanScreen(id);
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    tvObj_Show(kRoot, 1.0f);
    CountOpenClanScreen(1);
    for (const TextRow& t : kEnterTexts) sb::Text(t.object, t.text);
    RequestChampions();
    char data[64];
    if (std::snprintf(data, sizeof data, "{\"triggerTypeCode\":%d}", w[kTriggerCode]) > 0)
      SendAnalyticsEvent(kAnalyticsEvent, "desc", data);
    if (ScrollState* s = tvScroll_OfPanel(kScrollPanel)) tvScroll_Init(s, 0.0f, 0.0f, 0.0f);
  } else if (phase == kPhaseUpdate && sb::Clicked(kBackButton)) {
    // A positive return screen is requested once and then reset to -1; otherwise going back lowers
    // the transition counts of the screen host.
    if (w[kReturnScreen] > 0) {
      sb::RequestScreen(w[kReturnScreen]);
      w[kReturnScreen] = -1;
    } else {
      LowerScreenTransitionCounts(kScreenHostId, 2);
    }
  } else if (phase == kPhaseExit) {
    // Balances the +1 made on enter. The return below keeps the list and the child states from
    // running on the exit pass.
    CountOpenClanScreen(-1);
    tvObj_Show(kRoot, 0.0f);
    return;
  }
  RunChampionsList(cs::kChampionsList, phase == kPhaseEnter);
  tvState_RunChildren(id);
}

constexpr PanelRow kChampionsPanels[] = {
    {cs::kChampionsPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kRoot}, 0, 0, 0,
     PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
};

}  // namespace
}  // namespace clanchampions

namespace clanleague {

// Compares a zero-based position with a one-based stored rank. Stored 5 at position 2 gives 5 - 3
// = 2: "2" in green, arrow upright. Stored 1 at position 3 gives 1 - 4 = -3: "3" in red, arrow
// turned. A stored rank of 0 or less, or an equal one, gives "=" without an arrow.
ChampionsMove ChampionsMoveOf(int32_t position, int32_t storedRank) {
  constexpr uint32_t kGrey = 0xFF404060u, kGreen = 0xFF00C000u, kGreenText = 0xFF008000u, kRed = 0xFFC00000u,
                     kRedText = 0xFF800000u;
  // Worked out in 64 bits so that neither the + 1 nor the subtraction can overflow.
  const int64_t moved = storedRank > 0 ? static_cast<int64_t>(storedRank) - (static_cast<int64_t>(position) + 1) : 0;
  if (moved == 0) return {"=", false, false, kGrey, kGrey};
  const int32_t places = static_cast<int32_t>(std::clamp<int64_t>(moved < 0 ? -moved : moved, 0, INT32_MAX));
  char text[16];
  std::snprintf(text, sizeof text, "%d", places);
  return moved > 0 ? ChampionsMove{text, true, false, kGreen, kGreenText} : ChampionsMove{text, true, true, kRed, kRedText};
}

}  // namespace clanleague

void ClanChampions_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanscreens;
  using namespace clanleague;
  out.push_back({kChampionsScreen, clanchampions::RunChampionsLeagueScreen, nullptr, kChampionsWords * 4});
  // Declared without a handler: the entry provides the list's state words, and
  // RunChampionsLeagueScreen calls RunChampionsList itself with this id.
  out.push_back({kChampionsList, nullptr, nullptr, kListWords * 4});
  // A refused panel table is only logged; the declarations before and after it are still added.
  if (!tvPanel_BuildDecls("clan champions", clanchampions::kChampionsPanels, out))
    tvLog_Printf("clan: champions panels refused");
  // Until the screen's element tables declare it: its back button as a push button.
  out.push_back({clanchampions::kBackButton, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
}
