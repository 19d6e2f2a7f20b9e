/*
 * Builds the row tables for the club section, club card and ball card templates, and steps one
 * tween at a fixed duration. The two cards come from a single member list holding both ids of each
 * member; a compile-time function picks one id column, skips the gaps and produces that card's
 * rows. A change to a shared entry therefore reaches both cards at once. The accessors at the end
 * expose the finished tables as views, with club and ball kept apart so each can be requested
 * alone.
 */
#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"

#include "engine/handler.h"
#include "gui/tween.h"

#include <array>
#include <iterator>

// The club card template (1383) with its section template (1379), and the ball card's
// members, which repeat the club card's one for one under their own ids. The clubs
// screen clones both templates and fills the copies' words.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// Takes the array by reference so its length is deduced; the section rows give 3. A std::array
// does not bind to this parameter, which is why the generated card rows use their own size()
// below.
template <size_t N>
constexpr int32_t CardTableCount(const TplRow (&)[N]) {
  return static_cast<int32_t>(N);
}

// ---- Section template (1379-1382) ------------------------------------------------------
constexpr TplRow kClubSectionRows[] = {
    {kClubSectionButton, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {1381, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1382, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

// ---- Club card (1383-1456) and ball card (1466-1525): one list, the two ids a member ----
struct CardMember {
  // The ids are stored in pairs because the gap between the series is not constant: 1385 and 1466
  // are 81 apart, 1396 and 1476 are 80, 1423 and 1497 are 74.
  int32_t club, ball;  // 0: the series has no such member
  TplKind kind;
  const void* params;
  uint16_t words;
  const TplDefault* defaults = nullptr;
  int32_t defaultCount = 0;
};
// The member struct keeps its defaults as a bare pointer, which loses the array's length, so the
// count has to travel beside it.
constexpr int32_t kCardTagModelCount = static_cast<int32_t>(std::size(bagform::kTagRowModel));
// Order follows the club ids, so the ball rows are not strictly ascending: 1489 comes before 1488.
// Two entries have no club id, and none lacks a ball id.
constexpr CardMember kCardMembers[] = {
    {1385, 1466, TplKind::kButton, &bagform::kExpandingRow, bagform::kCardButtonWords},
    {1386, 1467, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {1387, 1468, TplKind::kPress, &tplform::kFaceGlow, kFaceWords},
    // Both tags slide over the tween's own 0.25 s: the ball card's carries no duration of its own.
    {1390, 1471, TplKind::kTween, &bagform::kTagFromRow, bagform::kSlideWords, bagform::kTagRowModel, kCardTagModelCount},
    {1392, 1473, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {1393, 1474, TplKind::kElement, &tplform::kFrameParent20, kElementWords},
    {1394, 1475, TplKind::kElement, &bagform::kCardText, kElementWords},
    {1396, 1476, TplKind::kElement, &bagform::kCardInner, kElementWords},
    {1397, 1477, TplKind::kElement, &bagform::kCardOuter, kElementWords},
    {1400, 1480, TplKind::kElement, &tplform::kLinkedParent, kElementWords},
    {1402, 1482, TplKind::kElement, &tplform::kText208, kElementWords},
    {1406, 1486, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {1407, 1489, TplKind::kElement, &bagform::kCardParentFit1, kElementWords},
    {0, 1488, TplKind::kElement, &bagform::kCardParentClip, kElementWords},
    {1412, 1490, TplKind::kElement, &bagform::kCardBarShine, kElementWords},
    {1413, 1491, TplKind::kElement, &bagform::kCardParentFit3, kElementWords},
    {1414, 1492, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1423, 1497, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1430, 1504, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {0, 1506, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {1437, 1508, TplKind::kTween, &bagform::kPopA, bagform::kPopWords},
    {1438, 1509, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {1439, 1510, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {1440, 1511, TplKind::kPress, &tplform::kFace, kFaceWords},
    {1442, 1513, TplKind::kElement, &tplform::kSmallInner, kElementWords},
    {1443, 1514, TplKind::kElement, &tplform::kSmallOuter, kElementWords},
    {1444, 1515, TplKind::kElement, &bagform::kCardShine, kElementWords},
    {1445, 1516, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
    {1446, 1517, TplKind::kTween, &bagform::kPopB, bagform::kPopWords},
    {1447, 1518, TplKind::kButton, &tplform::kListPush, kButtonWords},
    {1448, 1519, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {1449, 1520, TplKind::kPress, &tplform::kFace, kFaceWords},
    {1451, 1522, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {1452, 1523, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {1453, 1524, TplKind::kElement, &bagform::kCardShine, kElementWords},
    {1454, 1525, TplKind::kElement, &tplform::kPlainLabel, kElementWords},
};

constexpr int32_t CardMemberCount(bool ball) {
  int32_t n = 0;
  for (const CardMember& m : kCardMembers) n += (ball ? m.ball : m.club) > 0 ? 1 : 0;
  return n;
}
template <bool Ball>
constexpr auto CardRows() {
  // The size comes from the same id > 0 test as the loop below, plus one for the club card's
  // leading record row, so the array is filled exactly. If the two tests drifted apart, too many
  // rows would fail to compile, while too few would leave zeroed rows at the end.
  std::array<TplRow, CardMemberCount(Ball) + (Ball ? 0 : 1)> rows{};
  size_t k = 0;
  // The club card's copies carry the card record the screen fills (words 29-67 by walk).
  if (!Ball) rows[k++] = {kClubCardTemplate, TplKind::kPlain, nullptr, clubcard::kWords};
  // For the club card k is already 1 here, so the template's own row stays first; for the ball
  // card filling starts at 0.
  for (const CardMember& m : kCardMembers) {
    const int32_t id = Ball ? m.ball : m.club;
    // A missing member does not advance k, so no hole is left: {0, 1488} adds a ball row and
    // nothing to the club card. Both cards share the same params and defaults pointers.
    if (id > 0) rows[k++] = {id, m.kind, m.params, m.words, m.defaults, m.defaultCount};
  }
  return rows;
}
// Must stay a namespace-scope constant, since the table below keeps a pointer into its storage.
constexpr auto kClubCardRows = CardRows<false>();
constexpr auto kBallCardRows = CardRows<true>();
// The list has 36 entries, two of them ball only, which gives 34 club members plus the record row.
// Adding or removing a member means updating these numbers; a mistyped or repeated id still
// passes.
static_assert(kClubCardRows.size() == 1 + 34 && kBallCardRows.size() == 36);

constexpr TplTable kClubCardTables[] = {
    {"club section template", {}, kClubSectionRows, CardTableCount(kClubSectionRows)},
    {"club card template", {}, kClubCardRows.data(), static_cast<int32_t>(kClubCardRows.size())},
};
constexpr TplTable kBallCardTables[] = {
    {"ball card template", {}, kBallCardRows.data(), static_cast<int32_t>(kBallCardRows.size())},
};
}  // namespace

std::span<const TplTable> ShopClubCardTables() { return kClubCardTables; }
std::span<const TplTable> ShopBallCardTables() { return kBallCardTables; }

// Steps an open-close tween that has no duration of its own and returns its progress. A null tween
// returns 0, the same value as a tween that has not begun, so callers cannot tell the two apart by
// the result.
float StepQuarterSecondTween(OpenCloseTween* tween) {
  HandlerScope scope(kStepQuarterSecondTweenId);
  if (!tween) return 0.0f;
  // Written before the step, which receives nothing but the tween, so this very step already uses
  // 0.25 s. Any other duration stored in the tween is overwritten on every call.
  tween->duration = 0.25f;
  tvTween_StepOpenClose(tween);
  // Read after the step, so the caller gets this call's progress and not the previous one's.
  return tween->progress;
}
