#include "scripts/shop/shop.h"
#include "scripts/templates/tplforms.h"
#include "scripts/templates/tplrecord.h"

// The tournament entry pop-up (34550-34625): the tournament's picture, name, type and
// amounts, the time left in its round, and the close and enter buttons. Its state fills the
// texts, runs the round timer through the timer's record and reads the buttons; the rows
// here style, fit and run them. Every fit is under the full gate.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;

constexpr int32_t kTimerRing = 34599, kTimerText = 34601, kTimerGlow = 34597;
constexpr auto kTimerRecord =
    tplrecord::Countdown(kTimerRing - kTourEntryTimer, kTimerText - kTourEntryTimer, kTimerGlow - kTourEntryTimer);

constexpr TplRow kEntryRows[] = {
    {kTourEntryRoot, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {34553, TplKind::kElement, &tplform::kPlateParent4, kElementWords},
    {34554, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {34566, TplKind::kElement, &tplform::kEmpty, kElementWords},  // the tournament's name
    // The first picture: frame and image by the grandparent, outer frame by the parent.
    {34570, TplKind::kElement, &tplform::kFrameGrandparent4, kElementWords},
    {34572, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {34573, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {34574, TplKind::kElement, &tplform::kText208, kElementWords},
    {34581, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34586, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34591, TplKind::kElement, &tplform::kEmpty, kElementWords},
    tplrecord::Row(kTourEntryTimer, tplrecord::kCountdownWords, kTimerRecord),
    {kTimerText, TplKind::kElement, &tplform::kText208, kElementWords},
    {34602, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {34615, TplKind::kElement, &tplform::kEmpty, kElementWords},  // the type's name
    // The second picture: frames by the parent, the image by the grandparent.
    {34618, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {34620, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {34621, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {34622, TplKind::kElement, &tplform::kText208, kElementWords},
    {34623, TplKind::kElement, &tplform::kText208, kElementWords},
    {34624, TplKind::kElement, &tplform::kText208, kElementWords},
    {34625, TplKind::kElement, &tplform::kText208, kElementWords},
};
static_assert(tplform::kLightCaptionButton[6].offset == kTourEntryLabel - kTourEntryEnter &&
                  tplform::kLightCaptionButton[6].params == &tplform::kLightCaption,
              "the label ends the unit");

constexpr TplTable kEntryTables[] = {
    {"tournament entry pop-up", {}, kEntryRows, tvTpl_Count(kEntryRows)},
    {"tournament entry close", {kTourEntryClose, 0, 1}, tplform::kCloseButton, tvTpl_Count(tplform::kCloseButton)},
    {"tournament entry enter", {kTourEntryEnter, 0, 1}, tplform::kLightCaptionButton,
     tvTpl_Count(tplform::kLightCaptionButton)},
};

}  // namespace

std::span<const TplTable> ShopTourEntryTables() { return kEntryTables; }
