/*
 * Supplies two separate sets of constant rows for the details screen, one for the summary and one
 * for the entry button with its countdown. Both use absolute ids, so their tables leave the base
 * empty and each row describes a single object. Rows pair an id with a shared form and a word
 * count, and two functions hand the sets out independently.
 */
#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourforms.h"
#include "scripts/tournament/tourrecords.h"

// The details screen's summary (16951-17012): labels, fees, the division requirement, six
// fixed text lines and the sweep panel; then the entry button and the countdown group
// (17361-17376), whose record names its ring, time text and glow.
namespace tourpanel {
using namespace tourform;
namespace countdown = tourrecord::countdown;

// The ids have gaps, so a row is tied to its object by the id written in it and not by its place
// in the list. The sweeps are two motion and image pairs, 17000 with 17002 and 17005 with 17007;
// both motions point to the same kSheenAtHalf, so changing that form moves both together.
constexpr TplRow kSummaryRows[] = {
    {16951, TplKind::kElement, &tplform::kText208, kElementWords},
    {16952, TplKind::kElement, &tplform::kText208, kElementWords},
    {16958, TplKind::kElement, &tplform::kText208, kElementWords},
    {16959, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {16965, TplKind::kElement, &tplform::kText208, kElementWords},
    {16970, TplKind::kElement, &tplform::kText208, kElementWords},
    {16975, TplKind::kElement, &tplform::kText208, kElementWords},
    {16980, TplKind::kElement, &tplform::kText208, kElementWords},
    {16985, TplKind::kElement, &tplform::kText208, kElementWords},
    {16990, TplKind::kElement, &tplform::kText208, kElementWords},
    // The sweep panel: both sweeps half a second into the cycle.
    {16996, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {16998, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {17000, TplKind::kMotion, &kSheenAtHalf, kSheenWords},
    {17002, TplKind::kElement, &kSheenImage, kElementWords},
    {17003, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {17005, TplKind::kMotion, &kSheenAtHalf, kSheenWords},
    {17007, TplKind::kElement, &kSheenImage, kElementWords},
    {17008, TplKind::kElement, &tplform::kText208, kElementWords},
    {17009, TplKind::kElement, &tplform::kText208, kElementWords},
    {17010, TplKind::kElement, &tplform::kText208, kElementWords},
    {17011, TplKind::kElement, &tplform::kText208, kElementWords},
};

// The record row takes an absolute id here, unlike the card and prize lists, where the record sits
// at offset 0 of a repeated block.
constexpr TplRow kEntryRows[] = {
    {17362, TplKind::kButton, &tplform::kPush, kButtonWords},
    {17363, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {17364, TplKind::kPress, &tplform::kFace, kFaceWords},
    {17366, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {17367, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {17368, TplKind::kElement, &tplform::kShine, kElementWords},
    {17369, TplKind::kElement, &tplform::kLightCaption, kElementWords},
    tourrecord::RecordRow(countdown::kDetailsGroup, countdown::kWords, countdown::kDetailsRecord),
    {17376, TplKind::kElement, &tplform::kText208, kElementWords},
};

constexpr TplTable kSummaryTables[] = {{"tournament details panel", {}, kSummaryRows, tvTpl_Count(kSummaryRows)}};
// The count is taken from the array, so a row added above is picked up without a second edit.
constexpr TplTable kEntryTables[] = {{"tournament entry and countdown", {}, kEntryRows, tvTpl_Count(kEntryRows)}};
}  // namespace tourpanel

std::span<const TplTable> TournamentDetailsPanelTables() { return tourpanel::kSummaryTables; }
// The span points at constants with static storage, so it stays valid for the whole run and the
// caller has nothing to free.
std::span<const TplTable> TournamentEntryCountdownTables() { return tourpanel::kEntryTables; }
