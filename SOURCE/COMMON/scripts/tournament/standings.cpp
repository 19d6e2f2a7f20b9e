/*
 * Builds the standings tables at compile time and hands them out as spans. Each row list pairs an
 * id offset with a kind, a form and a block size, and a copy group supplies the base ids those
 * offsets count from. The view, the lists and the pop-up take their bases from kModules, while
 * rows and markers take theirs from Copies, which spaces them by stride. An edit to a row list
 * therefore changes the hub and the round result together.
 */
#include "scripts/templates/tplforms.h"
#include "scripts/tournament/hubtables.h"
#include "scripts/tournament/tourrecords.h"

#include <array>

// The standings module: the view's frame and bands, the list of eight rows, the tie-break
// pop-up and the list of eight tie markers. The hub's (17429-17660) and the round result's
// (18416-18645) are one build: every table is a copy group over both modules, so the two
// cannot drift apart and each id is installed once.
namespace standingsmodule {

using namespace tourrecord::standings;
using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- The view (module + 0 .. + 21) ------------------------------------------------------------
constexpr TplElement kNoticeText = tplform::Fitted(TplFit::kTextBox, TplRef::kOwner, 32, 32, -64, -64);
constexpr TplScroll kListView{TplScrollKind::kPanZoom, false, 2000.0f};
// The flag sits in the nested look member, so the lambda builds a default element and sets it
// there, still as a constant expression.
constexpr TplElement kCounted = [] {
  TplElement e{};
  e.look.countCreated = true;
  return e;
}();
// Offsets count from the module's first id: 14 is 17443 in the hub and 18430 in the round result.
// The pan view takes kPanWords because its block holds a PanZoomState behind the three element
// words.
constexpr TplRow kViewRows[] = {
    {2, TplKind::kElement, &tplform::kEmpty, kElementWords},  // column headers
    {3, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {4, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {5, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kViewFrame, TplKind::kButton, &tplform::kPush, kButtonWords},
    {kNotice, TplKind::kElement, &kNoticeText, kElementWords},
    {kPanView, TplKind::kScroll, &kListView, tourrecord::kPanWords},
    {12, TplKind::kElement, &kCounted, kElementWords},
    {14, TplKind::kElement, &tplform::kImageStyle90, kElementWords},  // above the cut
    {15, TplKind::kElement, &tplform::kImageStyle90, kElementWords},  // below it
    {20, TplKind::kElement, &tplform::kText208, kElementWords},  // cut caption
    {21, TplKind::kElement, &tplform::kText208, kElementWords},  // cut detail
};

// ---- Rows (17 ids each from module + 23) and the list ------------------------------------------
constexpr TplElement kRowBackground = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);
// The origin moves out by 20 and the size grows by 40, so an owner 100 wide gets a frame 140 wide,
// centred on it.
constexpr TplElement kRowFrame = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplRow kListRows[] = {
    {kRowList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
// Offsets count from the row object, not from the module: the rank text of the hub's second row is
// 17452 + 17 + 9 = 17478. Offset 0 carries the record, whose shown index starts at -1 and whose
// words name the parts by the same constants used here.
constexpr TplRow kRowRows[] = {
    tourrecord::RecordRow(0, kWords, kRowRecord),
    {kButtonPart, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {kFacePart, TplKind::kPress, &tplform::kFace, kFaceWords},
    {kBackgroundPart, TplKind::kElement, &kRowBackground, kElementWords},
    {5, TplKind::kElement, &kRowFrame, kElementWords},
    {kRankPart, TplKind::kElement, &tplform::kText208, kElementWords},
    {kNamePart, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kMatchesPart, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

// ---- The tie-break pop-up (module + 159 .. + 180) ----------------------------------------------
constexpr TplRow kTieBreakRows[] = {
    {162, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {163, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {164, TplKind::kElement, &tplform::kEmpty, kElementWords},  // title
    {165, TplKind::kElement, &tplform::kEmpty, kElementWords},  // rule
    {166, TplKind::kElement, &tplform::kEmpty, kElementWords},  // names
    {167, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {168, TplKind::kElement, &tplform::kEmpty, kElementWords},  // values
    {169, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {170, TplKind::kElement, &tplform::kEmpty, kElementWords},  // the two lines when nothing separates them
    {171, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {173, TplKind::kButton, &tplform::kPush, kButtonWords},  // FAQ
    {174, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {175, TplKind::kPress, &tplform::kFace, kFaceWords},
    {177, TplKind::kElement, &tplform::kSmallInner, kElementWords},
    {178, TplKind::kElement, &tplform::kSmallOuter, kElementWords},
    {179, TplKind::kElement, &tplform::kShine, kElementWords},
    {180, TplKind::kElement, &tplform::kCardLabel, kElementWords},
};

// ---- Tie markers (6 ids each from module + 182) and their list -----------------------------------
constexpr TplElement kMarkerSign = tplform::FittedText(208, -1, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
constexpr TplRow kMarkerListRows[] = {
    {kMarkerList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
// Offsets count from the marker's root, and the text at 5 takes the last id of the stride of 6.
// The button of the hub's third marker is 17611 + 2 * 6 + 1 = 17624.
constexpr TplRow kMarkerRows[] = {
    {kMarkerButton, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {kMarkerText, TplKind::kElement, &kMarkerSign, kElementWords},
};

// The modules' first ids, and their rows' and markers' objects, copy by copy.
constexpr int32_t kModules[] = {kHubModule, kResultModule};
// Fills the ids module by module, all of the hub's before the round result's. For the rows, entry
// 9 is m = 1, k = 1: 18416 + 23 + 17 = 18456.
constexpr std::array<int32_t, 2 * kRows> Copies(int32_t first, int32_t stride, int32_t count) {
  std::array<int32_t, 2 * kRows> out{};
  for (int32_t m = 0; m < 2; ++m)
    for (int32_t k = 0; k < count; ++k) out[static_cast<size_t>(m * count + k)] = kModules[m] + first + stride * k;
  return out;
}
// Copies sizes its array by kRows but serves the markers too. A smaller marker count would leave
// zeros at the end, which At would pass on as base ids.
static_assert(kRows == kMarkers);
constexpr auto kRowObjects = Copies(kFirstRow, kRowStride, kRows);
constexpr auto kMarkerObjects = Copies(kFirstMarker, kMarkerStride, kMarkers);
template <size_t N>
constexpr TplGroup At(const int32_t (&bases)[N]) {
  // The group refers to the caller's array, so the bases need static storage, as the constexpr
  // arrays at namespace level have.
  return {0, 0, 0, bases, static_cast<int32_t>(N)};
}
template <size_t N>
constexpr TplGroup At(const std::array<int32_t, N>& bases) {
  return {0, 0, 0, bases.data(), static_cast<int32_t>(N)};
}

constexpr TplTable kView[] = {
    {"standings view", At(kModules), kViewRows, tvTpl_Count(kViewRows)},
};
constexpr TplTable kRowTables[] = {
    {"standings list", At(kModules), kListRows, tvTpl_Count(kListRows)},
    {"standings rows", At(kRowObjects), kRowRows, tvTpl_Count(kRowRows)},
};
// The base is the module, not kTiePopup, so offset 162 lands on 17591 in the hub and 18578 in the
// round result.
constexpr TplTable kTieBreak[] = {
    {"tie-break pop-up", At(kModules), kTieBreakRows, tvTpl_Count(kTieBreakRows)},
};
constexpr TplTable kMarkerTables[] = {
    {"tie marker list", At(kModules), kMarkerListRows, tvTpl_Count(kMarkerListRows)},
    {"tie markers", At(kMarkerObjects), kMarkerRows, tvTpl_Count(kMarkerRows)},
};
// Pins the offsets to the id ranges listed in tourblocks.cpp, so a shifted offset stops the build
// instead of moving elements onto other ids.
static_assert(kHubModule + kFirstRow == 17452 && kHubModule + kTiePopup == 17588 && kHubModule + kFirstMarker == 17611);
static_assert(kResultModule + kFirstRow == 18439 && kResultModule + kTiePopup == 18575 &&
              kResultModule + kFirstMarker == 18598 && kResultModule + kRowList == 18438);
}  // namespace standingsmodule

std::span<const TplTable> TournamentStandingsViewTables() { return standingsmodule::kView; }
std::span<const TplTable> TournamentStandingsRowTables() { return standingsmodule::kRowTables; }
std::span<const TplTable> TournamentTieBreakTables() { return standingsmodule::kTieBreak; }
std::span<const TplTable> TournamentTieMarkerTables() { return standingsmodule::kMarkerTables; }
