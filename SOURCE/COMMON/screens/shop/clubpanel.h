#pragma once
#include <cstdint>
#include <span>

#include "game/data/equipment.h"
#include "screens/shop/statrows.h"

struct TimeWindow;

// One club's action area and six stat rows as the club pop-ups (overview, details, card
// offer) lay them out. A pop-up without an action area leaves those ids 0. Each row's
// delta text is the object after its value text.
struct ClubPanelIds {
  int32_t face, faceCopy, status, costGroup, costText, boostGroup, boostLabel, boostFrame, boostFill, boostText;
  int32_t value[clubstats::kRows], bar[clubstats::kRows];
  int32_t shimmer;
  bool boostCountStatus;  // a boosted club also writes its card count into the hidden status
};
// Per row: base fill, next fill, boost fill and mark.
constexpr int32_t kClubPanelFills = 4 * clubstats::kRows;
// Where a club's action leads: the boost confirmation, the coin shortfall, the upgrade.
enum class ClubAction : int32_t { kBoostConfirm, kShortfall, kUpgrade };
// One pop-up's panels share the bar windows, the time and the shimmer phase.
struct ClubPanelView {
  const ClubPanelIds* ids;
  const ClubStats* stats;
  const float* fills;
};

// Named apart: the shop builds as one unit.
namespace clubpanel {
// Can boost or boosted: the rows compare the boost level with the maximum level.
bool ClubBoostView(const ClubStats& s);
// The action area for the record, first matching case: default club, not owned, can
// upgrade (the coin cost), can boost, boosted, at the maximum level, too few cards.
void BuildClubAction(const ClubPanelIds& ids, const ClubStats& s, int64_t coins);
// The six rows' values, deltas and the fills behind their bars. A record field of -1 (no
// ClubData row) is never looked up: the value shows "-", the bars stay 0, no delta.
void BuildClubRows(const ClubPanelIds& ids, const ClubStats& s, float* fills);
ClubAction ClubActionFor(const ClubStats& s, int64_t coins);
// Writes the next pop-up's words for the club and asks the pop-up layer for it.
void RunClubAction(const ClubStats& s, int32_t club);
// Forces the windows and clears the fills of n panels.
void ResetClubBars(TimeWindow* windows, float* fills, int32_t panels);
// One frame: the bars grow along their windows, the time steps toward its end, and in the
// boost view the shimmer runs over the faces and a boosted club's values.
// The shimmer band's step over its image, and the phase one frame on.
void StepClubShimmer(int32_t image, float& phase);
void AnimateClubPanels(TimeWindow* windows, float& time, float& phase, std::span<const ClubPanelView> panels);
}  // namespace clubpanel
using clubpanel::AnimateClubPanels;
using clubpanel::BuildClubAction;
using clubpanel::BuildClubRows;
using clubpanel::ClubActionFor;
using clubpanel::ClubBoostView;
using clubpanel::ResetClubBars;
using clubpanel::StepClubShimmer;
using clubpanel::RunClubAction;
