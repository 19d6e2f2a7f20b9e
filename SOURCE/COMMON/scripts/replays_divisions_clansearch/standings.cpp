/*
 * Lays out the standings panel from three tables: the screen's single objects, one player row
 * repeated six times, and the shared continue button. The offsets and the row record come from
 * rdcrecord::standingsrow, whose layout differs from the tournament standings: a row takes 21 ids
 * instead of 18 and has a second button. Changing an offset there moves both the handler placed
 * here and the part id kept in the record.
 */
#include "scripts/replays_divisions_clansearch/rdcblocks.h"
#include "scripts/replays_divisions_clansearch/rdcrecords.h"
#include "scripts/templates/tplforms.h"

// The standings after a match (22223-22401): the panel's frames, the zone bars and labels,
// six player rows under the list container, the title, the continue button and the season
// countdown. The friends and league states drive the same objects.
namespace postmatch {

using namespace rdcrecord::standingsrow;
using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

constexpr TplElement kPanelFrame = tplform::Framed(182, 90, TplRef::kParent, -4, -4, 8, 8);
// One form serves the four bars 22233 to 22236, so they differ only by what is set on the objects
// themselves.
constexpr TplElement kZoneBar = tplform::StyledImage(90);
constexpr TplElement kTitle = tplform::Styled(208, 221);
// Used for kOwnFramePart, the object the record offers for recolouring on the player's own row, so
// this is the look of an ordinary row as well.
constexpr TplElement kRowBackground = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);
constexpr TplElement kRowGlow = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);

// 22223 is the same object as rdcrecord::kStandingsRoot, so the two must change together. The list
// container gets only its group button here; the rows inside it come from the next table.
constexpr TplRow kScreenRows[] = {
    {22223, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {22227, TplKind::kElement, &kPanelFrame, kElementWords},
    {22228, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {22233, TplKind::kElement, &kZoneBar, kElementWords},
    {22234, TplKind::kElement, &kZoneBar, kElementWords},
    {22235, TplKind::kElement, &kZoneBar, kElementWords},
    {22236, TplKind::kElement, &kZoneBar, kElementWords},
    {22241, TplKind::kElement, &tplform::kText208, kElementWords},  // zone labels
    {22245, TplKind::kElement, &tplform::kText208, kElementWords},
    {22249, TplKind::kElement, &tplform::kText208, kElementWords},
    {kList, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {22386, TplKind::kElement, &kTitle, kElementWords},
    tplrecord::Row(rdcrecord::countdown::kStandings, tplrecord::kCountdownWords, rdcrecord::countdown::kRecord),
    {22401, TplKind::kElement, &tplform::kText208, kElementWords},  // countdown text
};

// Two buttons share each row: the main one at offset 3 with its face at 4, and the second at 8
// with its spring and face at 9 and 10. In the first row the second button is therefore 22251 + 8
// = 22259.
constexpr TplRow kPlayerRows[] = {
    tplrecord::Row(0, kWords, kRecord),
    {kButtonPart, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {kFacePart, TplKind::kPress, &tplform::kFace, kFaceWords},
    {kOwnFramePart, TplKind::kElement, &kRowBackground, kElementWords},
    {kGlowPart, TplKind::kElement, &kRowGlow, kElementWords},
    {kSecondButtonPart, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {kSecondSpringPart, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {kSecondFacePart, TplKind::kPress, &tplform::kFace, kFaceWords},
    {kPositionPart, TplKind::kElement, &tplform::kText208, kElementWords},
    {kScorePart, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

// Row bases run from 22251 in steps of 21 to 22356, so the last row ends at 22376, before the
// title at 22386.
constexpr TplTable kTables[] = {
    {"post-match standings", {}, kScreenRows, tvTpl_Count(kScreenRows)},
    {"post-match standings rows", {kFirst, kStride, kRows}, kPlayerRows, tvTpl_Count(kPlayerRows)},
    {"post-match continue button", {rdcrecord::kStandingsContinue, 0, 1}, tplform::kContinueButton,
     tvTpl_Count(tplform::kContinueButton)},
};
}  // namespace postmatch

std::span<const TplTable> PostMatchStandingsTables() { return postmatch::kTables; }
