/*
 * Describes the reward reveal as one constant table of full ids, covering the screen, one club
 * card tile and the bonus button. The tile is built like a club set card, with a record at its
 * root that maps parts to offsets, but it occurs once, so its rows are not written by offset.
 * Local forms cover only what the shared template forms lack: a text style, the count's box and
 * the frames of the rarity tiles. ShopRewardRevealTables returns the table, whose rows point at
 * these static forms and at the record.
 */
#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/clubrecord.h"

#include <iterator>

// The reward reveal (30555-30708): the screen's root, the reward tile's club card (its
// record at 30617, its button 30620), the card-count bar and the bonus button. The chest
// screen and the card purchase reveal move, show and write them by id.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// The tile's parts, from the card root 30617.
constexpr clubcard::Part kRevealTileParts[] = {
    {36, 45}, {43, 13}, {44, 14}, {46, 16}, {47, 26}, {49, 28},
    {50, 31}, {54, 21}, {55, 22}, {59, 29}, {60, 30}, {61, 33},
};
// The second number of a part is its offset from the card root: 13 gives 30630 and 14 gives 30631,
// the inner and outer frames in the rows below. If the tile's ids move, these offsets must still
// match them. The club set cards also list their button, offset 3; this tile does not.
constexpr auto kRevealTileRecord = clubcard::Record(kRevealTileParts);

// Passes -1 in the place where the other text forms here and in the shared style give a number
// such as 208; only the second number, 219, is set.
constexpr TplElement kRevealText219 = tplform::Styled(-1, 219);
// The count text refits when its button is new or it appears, not when the button moves.
constexpr TplElement kRevealCountText =
    tplform::Fitted(TplFit::kTextBox, TplRef::kGrandparent, 0, 0, 0, 0, TplGate::kNewOrShown);
// The bonus details' three rarity tiles: an inner and a glow frame round each parent.
constexpr TplElement kRevealInnerA = tplform::Framed(152, 110, TplRef::kParent, -2, -2, 4, 4);
// The glow reaches 10 beyond the parent and the inner frame 2: round a 100 by 100 tile they
// measure 120 by 120 and 104 by 104.
constexpr TplElement kRevealGlowA = tplform::Framed(153, 111, TplRef::kParent, -10, -10, 20, 20);
// Tiles B and C repeat A's geometry and second numbers; only the first number moves, by 3 a tile:
// 152, 155, 158 for the inner frames and 153, 156, 159 for the glows. Keep the offsets equal
// across the three, or the tiles will no longer look alike.
constexpr TplElement kRevealInnerB = tplform::Framed(155, 110, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kRevealGlowB = tplform::Framed(156, 111, TplRef::kParent, -10, -10, 20, 20);
constexpr TplElement kRevealInnerC = tplform::Framed(158, 110, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kRevealGlowC = tplform::Framed(159, 111, TplRef::kParent, -10, -10, 20, 20);

// The record's row takes the card's full id here, where the repeated club set cards pass offset 0.
// The tile's button pairs kListPush with kTplRowButtonWords, while the root and the bonus button
// take kButtonWords; the words must follow the form. The tile has a spring row but no face row,
// and the bonus button has both.
constexpr TplRow kRevealRows[] = {
    {kRevealRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {30565, TplKind::kElement, &tplform::kImageStyle90, kElementWords},
    {30570, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {30571, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {30574, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {30575, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {30577, TplKind::kElement, &kRevealCountText, kElementWords},
    {30593, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30599, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30601, TplKind::kElement, &tplform::kText208, kElementWords},
    {30603, TplKind::kElement, &kRevealText219, kElementWords},
    {30604, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30607, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30609, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30614, TplKind::kElement, &tplform::kEmpty, kElementWords},
    clubcard::RecordRow(kRevealTileCard, kRevealTileRecord),
    {kRevealTileButton, TplKind::kButton, &tplform::kListPush, kTplRowButtonWords},
    {30621, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {30627, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {30628, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {30629, TplKind::kElement, &bagform::kCardText, kElementWords},
    {30630, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {30631, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {30634, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {30636, TplKind::kElement, &tplform::kText208, kElementWords},
    {30640, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {30642, TplKind::kElement, &bagform::kCardParentClip, kElementWords},
    {30643, TplKind::kElement, &bagform::kCardGreatFit1, kElementWords},
    {30644, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {30645, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {30646, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30651, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30659, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30661, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30668, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {30677, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {kRevealBonusButton, TplKind::kButton, &tplform::kPushSound, kButtonWords},
    {30680, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {30681, TplKind::kPress, &tplform::kFace, kFaceWords},
    {30687, TplKind::kElement, &kRevealInnerA, kElementWords},
    {30688, TplKind::kElement, &kRevealGlowA, kElementWords},
    {30690, TplKind::kElement, &kRevealInnerB, kElementWords},
    {30691, TplKind::kElement, &kRevealGlowB, kElementWords},
    {30694, TplKind::kElement, &kRevealInnerC, kElementWords},
    {30695, TplKind::kElement, &kRevealGlowC, kElementWords},
    {30696, TplKind::kElement, &tplform::kText208, kElementWords},
    {30706, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {30707, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {30708, TplKind::kElement, &bagform::kCardText, kElementWords},
};
// Stops the build when a row is added or dropped without updating the number. It checks the count
// alone, so an id replaced by a wrong one still passes.
static_assert(std::size(kRevealRows) == 1 + 48, "the tile's record and 48 handlers");

// The empty placement means the ids are used as written, so the tile's rows must name 30620 and up
// in full and not offsets from 30617.
constexpr TplTable kRevealTables[] = {
    {"reward reveal", {}, kRevealRows, static_cast<int32_t>(std::size(kRevealRows))},
};
}  // namespace

// Returns a view of static data holding one table.
std::span<const TplTable> ShopRewardRevealTables() { return kRevealTables; }
