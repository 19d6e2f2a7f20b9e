/*
 * Describes the match result panel as constant data: a row ties an object id to a kind, a form and
 * a block size in words, and tables group the rows. In the main table the ids stand as they are;
 * in the others they are offsets from a base, so one set of rows can serve several copies. The
 * rows hold the addresses of their forms, which therefore have static storage, and the accessor at
 * the end hands the tables out as a span.
 */
#include "scripts/match/matchblocks.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

namespace {
using tplform::kElementWords;

constexpr TplElement kResultFrame167 = tplform::Framed(167, 90, TplRef::kParent, -4, -4, 8, 8);
// The four numbers adjust x, y, width and height: a parent 100 wide gives 100 - 8 = 92, starting 4
// in, so 4 units stay free on each side.
constexpr TplElement kResultInset = tplform::Fitted(TplFit::kRect, TplRef::kParent, 4, 4, -8, -8);
// Negative offsets with positive sizes grow the rectangle instead, here 2 units past the parent on
// each side.
constexpr TplElement kResultFrame2 = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kResultTextBox = tplform::Fitted(TplFit::kTextBox, TplRef::kParent, 8, 8, -16, -16);
// The reward lines' numbers: counted at initialise, written by the result state.
constexpr TplElement kResultCounted = [] {
  TplElement e{};
  e.look.countCreated = true;
  return e;
}();

// A text or object the result state fills: a slot with a block, no work.
constexpr TplRow ResultEmpty(int32_t id) { return {id, TplKind::kElement, &tplform::kEmpty, kElementWords}; }

constexpr TplRow kResultRows[] = {
    {3179, TplKind::kElement, &kResultFrame167, kElementWords},
    {3180, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    // Texts and objects the result state fills, first player's side then the second's.
    ResultEmpty(3182), ResultEmpty(3184), ResultEmpty(3194), ResultEmpty(3198), ResultEmpty(3210),
    ResultEmpty(3213), ResultEmpty(3225), ResultEmpty(3247), ResultEmpty(3250), ResultEmpty(3262),
    ResultEmpty(3278), ResultEmpty(3281), ResultEmpty(3289), ResultEmpty(3292), ResultEmpty(3299),
    ResultEmpty(3302), ResultEmpty(3308), ResultEmpty(3314), ResultEmpty(3320), ResultEmpty(3326),
    {3331, TplKind::kElement, &tplform::kText208, kElementWords},
    {3334, TplKind::kElement, &kResultCounted, kElementWords},
    {3335, TplKind::kElement, &tplform::kText208, kElementWords},
    {3338, TplKind::kElement, &kResultCounted, kElementWords},
    {3342, TplKind::kElement, &tplform::kText208, kElementWords},
    {3345, TplKind::kElement, &kResultCounted, kElementWords},
    {3348, TplKind::kElement, &tplform::kText208c230, kElementWords},
    ResultEmpty(3353), ResultEmpty(3354), ResultEmpty(3364), ResultEmpty(3374),
};

// Both players' sides carry the same fits, 37 ids apart.
constexpr int32_t kResultSideBases[] = {3231, 3268};
// Added to base 3231 these offsets give 3231 to 3233, and on base 3268 they give 3268 to 3270.
constexpr TplRow kResultSideRows[] = {
    {0, TplKind::kElement, &kResultInset, kElementWords},
    {1, TplKind::kElement, &kResultFrame2, kElementWords},
    {2, TplKind::kElement, &kResultTextBox, kElementWords},
};

// The sides table spells out its counts, 2 bases and 3 rows, so they must change together with
// those arrays; the other counts follow std::size.
constexpr TplTable kResultTables[] = {
    {"match result", {}, kResultRows, static_cast<int32_t>(std::size(kResultRows))},
    {"match result sides", {0, 0, 0, kResultSideBases, 2}, kResultSideRows, 3},
    {"match result large card button", {3379, 0, 1}, tplform::kLargeCardButton,
     static_cast<int32_t>(std::size(tplform::kLargeCardButton))},
    {"match result small card button", {3388, 0, 1}, tplform::kSmallCardButton,
     static_cast<int32_t>(std::size(tplform::kSmallCardButton))},
};
}  // namespace

std::span<const TplTable> MatchResultTables() { return kResultTables; }
