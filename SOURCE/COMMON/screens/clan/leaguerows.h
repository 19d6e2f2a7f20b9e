#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"
#include "gui/cliplist.h"
#include "net/backend/clans.h"

struct ClanLook;

// What the league, division and champions lists share: rows whose parts are the children
// of the row's body, one standing row's drawing, the scrolled run and the shared counts.
namespace clanleague {

// The rows of the game's definition: six per list, a standing row 13 objects, a division
// row 14; their blocks are declared here.
constexpr int32_t kPoolRows = 6, kLeagueRow0 = 24800, kChampionsRow0 = 25870, kStandingRowStride = 13;
constexpr int32_t kDivisionRow0 = 25700, kDivisionRowStride = 14;

// The pool of a list block under parent; each row's part words are taken from its body's
// children when the row's own block does not name them yet.
void CollectStandingRows(int32_t* list, int32_t parent, int32_t parts);
cliplist::Pool StandingPool(int32_t* list);
// The pool run over the list's count, scrolled by the panel over the view.
void RunStandings(int32_t* list, int32_t scrollPanel, int32_t view, float pitch, float top, cliplist::FillFn fill,
                  void* context);
// A standing's frame, rank, name, badge, medal (a ClanMedals id, -1 none), points and place.
void ShowStandingRow(const int32_t* parts, const ClanListRow& clan, int32_t rank, const ClanLook* look, bool own,
                     int32_t medal);
// A screen's create pass: a screen that the definition leaves at its root hangs under the
// clan screen 1679 (else the corner panel 1636), so that the host's switch finds it and the
// clan screen's tabs run over it.
void PlaceClanScreen(int32_t id);
// The count of open full-screen clan screens (block of 1689) moved by delta.
void CountOpenClanScreen(int32_t delta);

}  // namespace clanleague

void ClanDivisions_Decls(std::vector<HandlerDecl>& out);  // divisions.cpp: 1691, 1692, 1694, 1696, 1697
void ClanChampions_Decls(std::vector<HandlerDecl>& out);  // champions.cpp: 1698, 1699, 1702
