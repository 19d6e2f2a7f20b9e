// Rows of the clan league lists: parts found under each row's body, one standing's
// drawing, and the scrolled run over the clan area's recycling routine.
#include "screens/clan/leaguerows.h"

#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/league.h"
#include "screens/clan/search.h"

#include <algorithm>
#include <cmath>

namespace clanleague {

// Feeds the recycled rows of the clan lists and draws one standing into a row. Collecting has to
// come first: it leaves the pool count, the row ids and each row's part words in the blocks, and
// StandingPool, RunStandings and the fill routines read them from there. RunStandings then turns
// the panel's scroll position into a first visible item and hands the pool to the recycling
// routine, which calls back to fill rows. The two helpers at the end hang a root screen under the
// clan screen and move a shared count.
void CollectStandingRows(int32_t* list, int32_t parent, int32_t parts) {
  list[kListPoolCount] = cliplist::CollectRows(parent, list + kListPool, cliplist::kMaxPoolRows, kRowDirty + 1);
  const int32_t limit = tvGui_IdLimit();
  for (int32_t i = 0; i < list[kListPoolCount]; ++i) {
    int32_t* w = tvHandler_StateAtLeast(list[kListPool + i], kRowDirty + 1);
    if (!w || w[kRowPart] != 0) continue;
    const int32_t body = tvObj_GetFirstChild(list[kListPool + i]);
    int32_t part = body > 0 ? tvObj_GetFirstChild(body) : 0;
    for (int32_t k = 0; k < std::min(parts, static_cast<int32_t>(kRowParts)) && part > 0 && part < limit; ++k) {
      w[kRowPart + k] = part;
      part = tvObj_GetNextSibling(part);
    }
  }
  cliplist::MarkDirty(StandingPool(list));
}

cliplist::Pool StandingPool(int32_t* list) {
  // The stored count is clamped again because it bounds the reads of the row ids in the list
  // block.
  return {list + kListPool, std::clamp(list[kListPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

void RunStandings(int32_t* list, int32_t scrollPanel, int32_t view, float pitch, float top, cliplist::FillFn fill,
                  void* context) {
  // The count comes from the block and may exceed what kListItems can hold, so it is limited to
  // kListMaxItems.
  const int32_t items = std::clamp(list[kListCount], 0, static_cast<int32_t>(kListMaxItems));
  const cliplist::Layout layout{0.0f, pitch, 0.0f, top, 1};
  float position = 0.0f;
  if (ScrollState* s = tvScroll_OfPanel(scrollPanel)) {
    const float height = std::max(0.0f, tvPlace_Height(view));
    s->view[1] = height;
    s->content[1] = cliplist::ContentHeight(layout, items, height);
    // Without a scroll state, or with a position that is not finite, the list is drawn from its
    // top.
    position = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  }
  // Scrolling down makes the position negative. With top 89 and position -365 the offset passed is
  // 276, two rows at a pitch of 138.
  cliplist::Run(StandingPool(list), layout, cliplist::FirstVisible(-position - top, pitch, 1), items, fill, context);
}

void ShowStandingRow(const int32_t* p, const ClanListRow& clan, int32_t rank, const ClanLook* look, bool own,
                     int32_t medal) {
  constexpr int32_t kOwnFrame = 138, kOtherFrame = 132;
  if (p[kPartFrame] > 0) tvObj_CopyImageColours(p[kPartFrame], own ? kOwnFrame : kOtherFrame);
  char text[16];
  tvStr_Format(std::span<char>(text), "%i", rank);
  tvObj_SetText(p[kPartRank], text, 0);
  tvObj_SetText(p[kPartName], tvStr_Text(&clan.name), 0);
  if (p[kPartBadge] > 0) ShowClanBadge(p[kPartBadge], look, 0.5f, 0);
  const auto medals = ClanMedalRows();
  // A medal of -1 fails the range test, so the medal object is hidden and the table is not
  // indexed.
  const bool hasMedal = medal >= 0 && medal < static_cast<int32_t>(medals.size());
  tvObj_Show(p[kPartMedal], hasMedal ? 1.0f : 0.0f);
  if (hasMedal && p[kPartMedal] > 0) ShowBadgeIcon(p[kPartMedal], medals[static_cast<size_t>(medal)].badge, 0, 0.5f, 0.0f, 0);
  SetObjectTextAbbrevNumber(p[kPartPoints], std::max(clan.points, 0), 2);
  // "l" of a league row is the clan's location.
  if (p[kPartFlag] > 0) clansearch::ShowClanPlace(0, p[kPartFlag], clan.level != 0 ? clan.level : clan.region, clan.level != 0 ? 1 : 0);
}

void PlaceClanScreen(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  StateRecord* r = tvState_Record(id);
  // A screen that already has a parent keeps it; only one at the root is hung elsewhere.
  if (!o || !r || o->parent > 0) return;
  // Under the clan screen, whose tabs and chat button stay live over it, when the tree holds
  // it (a declared handler alone has a record but no parent); else the corner panel.
  const StateRecord* clan = tvState_Record(clanscreens::kClanScreen);
  if (clan && clan->parent > 0) r->parent = clanscreens::kClanScreen;
  else if (tvState_Record(clanscreens::kClanCornerPanel)) r->parent = clanscreens::kClanCornerPanel;
}

void CountOpenClanScreen(int32_t delta) { stateblock::AddWord(clanscreens::kDivisionPerks, kOpenClanScreens, delta); }

}  // namespace clanleague
