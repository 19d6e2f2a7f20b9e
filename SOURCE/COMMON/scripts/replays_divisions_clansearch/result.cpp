/*
 * Builds two separate sets of tables, one for the points pop-up and one for the tournament
 * standings. Single objects are listed by whole id, while a player row is written once as offsets
 * and repeated by its table's base, stride and count. Row offsets, word numbers and the record
 * come from rdcrecord::resultrow, so the record that names a row's parts and the rows that lay
 * them out use the same numbers. Both screens take their continue button from the shared tplform
 * rows.
 */
#include "scripts/replays_divisions_clansearch/rdcblocks.h"
#include "scripts/replays_divisions_clansearch/rdcrecords.h"
#include "scripts/templates/tplforms.h"

// The tournament result screens after a match: the points pop-up (22402-22434) and the
// tournament standings (22435-22587) with six player rows and the stage countdown.
namespace tourresult {

using namespace rdcrecord::resultrow;
using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;

// ---- The points pop-up ----------------------------------------------------------------
constexpr TplElement kScoreText = tplform::Styled(209, 237);
// 22415, 22418 and 22421 share kScoreText, so the label cannot be restyled apart from the scores
// without a form of its own.
constexpr TplRow kPointsRows[] = {
    {rdcrecord::kPointsRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {22406, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {22415, TplKind::kElement, &kScoreText, kElementWords},  // label
    {22418, TplKind::kElement, &kScoreText, kElementWords},  // the two scores
    {22421, TplKind::kElement, &kScoreText, kElementWords},
};

// ---- The standings ----------------------------------------------------------------------
constexpr TplElement kPanelFrame = tplform::Framed(182, 90, TplRef::kParent, -4, -4, 8, 8);
constexpr TplElement kZoneBar = tplform::StyledImage(90);
// Reaches 4 past the owner on each side: a 200 by 50 owner gives 208 by 58, placed at -4, -4.
constexpr TplElement kRowBackground = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);
// Reaches 20 past the same owner, so it shows 16 beyond the row background on each side.
constexpr TplElement kRowGlow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);

// The countdown group at 22582 holds a record, not a look; its text part is 5 ids on, which is the
// 22587 laid out in the last row.
constexpr TplRow kStandingsRows[] = {
    {rdcrecord::kResultRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {22439, TplKind::kElement, &kPanelFrame, kElementWords},
    {22440, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {22445, TplKind::kElement, &kZoneBar, kElementWords},
    {22446, TplKind::kElement, &kZoneBar, kElementWords},
    {22451, TplKind::kElement, &tplform::kText208, kElementWords},
    {22452, TplKind::kElement, &tplform::kText208, kElementWords},  // tournament line
    {kList, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {22572, TplKind::kElement, &tplform::kEmpty, kElementWords},  // stage name
    tplrecord::Row(rdcrecord::countdown::kResult, tplrecord::kCountdownWords, rdcrecord::countdown::kRecord),
    {22587, TplKind::kElement, &tplform::kText208, kElementWords},  // countdown text
};

// Ids here are offsets from the row's first object, and offset 0 holds the record. Parts without a
// handler row, such as kBadgePart, are still found through the record: in the third row that part
// is 22454 + 2 * 18 + 12 = 22502.
constexpr TplRow kPlayerRows[] = {
    tplrecord::Row(0, kWords, kRecord),
    {kButtonPart, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {kFacePart, TplKind::kPress, &tplform::kFace, kFaceWords},
    {kOwnFramePart, TplKind::kElement, &kRowBackground, kElementWords},
    {kGlowPart, TplKind::kElement, &kRowGlow, kElementWords},
    {kPositionPart, TplKind::kElement, &tplform::kText208, kElementWords},
    {kNamePart, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kScorePart, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

constexpr TplTable kPointsTables[] = {
    {"tournament points pop-up", {}, kPointsRows, tvTpl_Count(kPointsRows)},
    {"tournament points continue button", {rdcrecord::kPointsContinue, 0, 1}, tplform::kContinueButton,
     tvTpl_Count(tplform::kContinueButton)},
};
// The six rows start at 22454 and the last at 22454 + 5 * 18 = 22544, ending at 22561. A larger
// stride or count must still stay clear of the stage name at 22572.
constexpr TplTable kStandingsTables[] = {
    {"tournament result standings", {}, kStandingsRows, tvTpl_Count(kStandingsRows)},
    {"tournament result rows", {kFirst, kStride, kRows}, kPlayerRows, tvTpl_Count(kPlayerRows)},
    {"tournament result continue button", {rdcrecord::kResultContinue, 0, 1}, tplform::kContinueButton,
     tvTpl_Count(tplform::kContinueButton)},
};
}  // namespace tourresult

std::span<const TplTable> TournamentPointsTables() { return tourresult::kPointsTables; }
std::span<const TplTable> TournamentResultTables() { return tourresult::kStandingsTables; }
