#include "scripts/templates/tplforms.h"
#include "scripts/tournament/hubtables.h"
#include "scripts/tournament/tourrecords.h"

// The standings module (17429-17660): the view's frame and bands, the list of eight rows,
// the tie-break pop-up and the list of eight tie markers. Every row is an offset from the
// module's first id, so the result pop-up's copy takes the same rows at its own base.
namespace standingsmodule {

using namespace tourrecord::standings;
using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// ---- The view (module + 0 .. + 21) ------------------------------------------------------------
constexpr TplElement kNoticeText = tplform::Fitted(TplFit::kTextBox, TplRef::kOwner, 32, 32, -64, -64);
constexpr TplScroll kListView{TplScrollKind::kPanZoom, false, 2000.0f};
constexpr TplElement kCounted = [] {
  TplElement e{};
  e.look.countCreated = true;
  return e;
}();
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
constexpr TplElement kRowFrame = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
constexpr TplRow kListRows[] = {
    {kRowList, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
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
constexpr TplRow kMarkerRows[] = {
    {kMarkerButton, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {2, TplKind::kPress, &tplform::kFace, kFaceWords},
    {kMarkerText, TplKind::kElement, &kMarkerSign, kElementWords},
};

// One module's tables at its first id.
template <int32_t kBase>
struct Module {
  static constexpr TplTable kView[] = {
      {"standings view", {kBase, 0, 1}, kViewRows, tvTpl_Count(kViewRows)},
  };
  static constexpr TplTable kRows[] = {
      {"standings list", {kBase, 0, 1}, kListRows, tvTpl_Count(kListRows)},
      {"standings rows", {kBase + kFirstRow, kRowStride, tourrecord::standings::kRows}, kRowRows,
       tvTpl_Count(kRowRows)},
  };
  static constexpr TplTable kTieBreak[] = {
      {"tie-break pop-up", {kBase, 0, 1}, kTieBreakRows, tvTpl_Count(kTieBreakRows)},
  };
  static constexpr TplTable kMarkers[] = {
      {"tie marker list", {kBase, 0, 1}, kMarkerListRows, tvTpl_Count(kMarkerListRows)},
      {"tie markers", {kBase + kFirstMarker, kMarkerStride, tourrecord::standings::kMarkers}, kMarkerRows,
       tvTpl_Count(kMarkerRows)},
  };
};
using Hub = Module<kHubModule>;
static_assert(kHubModule + kFirstRow == 17452 && kHubModule + kTiePopup == 17588 && kHubModule + kFirstMarker == 17611);
}  // namespace standingsmodule

std::span<const TplTable> TournamentStandingsViewTables() { return standingsmodule::Hub::kView; }
std::span<const TplTable> TournamentStandingsRowTables() { return standingsmodule::Hub::kRows; }
std::span<const TplTable> TournamentTieBreakTables() { return standingsmodule::Hub::kTieBreak; }
std::span<const TplTable> TournamentTieMarkerTables() { return standingsmodule::Hub::kMarkers; }
