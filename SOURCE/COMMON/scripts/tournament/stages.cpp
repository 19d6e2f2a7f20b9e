#include <array>
#include <cstddef>

#include "scripts/tournament/stagetables.h"
#include "scripts/tournament/tourforms.h"
#include "scripts/tournament/tourrecords.h"

// The stage lists (the hub's stages page, 18145-18328, and the result pop-up's, 18681-18862)
// and the hub's stage card (18330-18372): one row table of 43 ids at the eight list rows
// and, less its record and button, at the card.
namespace tourstages {
using namespace tourform;
namespace row = tourrecord::stagerow;

constexpr TplElement kOuterFrame = tplform::Framed(-1, 90, TplRef::kGrandparent, -4, -4, 8, 8);
// The card's picture is redrawn in the frame its card is shown again.
constexpr TplElement kCardPicture = [] {
  TplElement e = tplform::kLinkedGrandparent;
  e.look.markChangedWhenShown = true;
  return e;
}();

constexpr TplRow kStageRowRows[] = {
    tourrecord::RecordRow(0, row::kWords, row::kRecord),
    {row::kButtonPart, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {row::kOuterFramePart, TplKind::kElement, &kOuterFrame, kElementWords},
    {row::kPicturePart, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {row::kPictureFramePart, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {row::kNamePart, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {19, TplKind::kElement, &tplform::kEmpty, kElementWords},  // decoration
    {24, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {29, TplKind::kElement, &tplform::kEmpty, kElementWords},
    tplrecord::Row(row::kCountdownPart, tourrecord::countdown::kWords, row::kCountdownRecord),
    {row::kTimePart, TplKind::kElement, &tplform::kText208, kElementWords},
    {row::kStatusPart, TplKind::kElement, &tplform::kText208, kElementWords},
};

// The card from the row table: no record on its object, no button, the picture's variant.
constexpr bool DroppedFromCard(const TplRow& r) { return r.offset == 0 || r.offset == row::kButtonPart; }
constexpr size_t CardRowCount() {
  size_t n = 0;
  for (const TplRow& r : kStageRowRows) n += DroppedFromCard(r) ? 0 : 1;
  return n;
}
constexpr std::array<TplRow, CardRowCount()> CardRows() {
  std::array<TplRow, CardRowCount()> out{};
  size_t n = 0;
  for (const TplRow& r : kStageRowRows) {
    if (DroppedFromCard(r)) continue;
    out[n] = r;
    if (r.offset == row::kPicturePart) out[n].params = &kCardPicture;
    ++n;
  }
  return out;
}
constexpr auto kCardRows = CardRows();
static_assert(kCardRows.size() + 2 == std::size(kStageRowRows));

// A list's view frame, its pan view and the row list, by offset from the frame; a marker's
// button and press spring by offset from the button.
constexpr TplRow kListFrameRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    {row::kPanOffset, TplKind::kScroll, &kPanView, tourrecord::kPanWords},
    {row::kListOffset, TplKind::kButton, &tplform::kGroup, kButtonWords},
};
constexpr TplRow kMarkerRows[] = {tplform::kPushButton[0], tplform::kPushButton[1]};

// One list's tables at its frame and marker button; the pop-up's copy takes the same rows.
template <int32_t kFrame, int32_t kMarkerButton>
struct List {
  static constexpr TplTable kTables[] = {
      {"stage list frame", {kFrame, 0, 1}, kListFrameRows, tvTpl_Count(kListFrameRows)},
      {"stage rows", {kFrame + row::kFirstRowOffset, row::kStride, row::kRows}, kStageRowRows,
       tvTpl_Count(kStageRowRows)},
      {"stage marker", {kMarkerButton, 0, 1}, kMarkerRows, tvTpl_Count(kMarkerRows)},
  };
};
static_assert(row::kStagesFrame + row::kFirstRowOffset == 18150 && row::kResultsFrame + row::kFirstRowOffset == 18686);

constexpr TplTable kCardTables[] = {
    {"tournament stage card", {row::kCard, 0, 1}, kCardRows.data(), static_cast<int32_t>(kCardRows.size())},
};
}  // namespace tourstages

std::span<const TplTable> TournamentStageListTables() {
  return tourstages::List<tourrecord::stagerow::kStagesFrame, tourrecord::stagerow::kStagesMarkerButton>::kTables;
}
std::span<const TplTable> TournamentStageCardTables() { return tourstages::kCardTables; }
std::span<const TplTable> TournamentStageResultsTables() {
  return tourstages::List<tourrecord::stagerow::kResultsFrame, tourrecord::stagerow::kResultsMarkerButton>::kTables;
}
