#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourforms.h"

// The tournament screens' root button and the rules panel (16587-16658): four page groups,
// their frames and masked pictures, the labelled button and the FAQ button. The rules
// states fill the texts and show one page at a time.
namespace tourrules {
using namespace tourform;

constexpr TplElement kFaqLabel = tplform::FittedText(208, -1, TplRef::kOwner, 20, 10, -40, -20);

constexpr TplRow kRows[] = {
    {16587, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {16588, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {16592, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {16593, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {16597, TplKind::kElement, &kText221, kElementWords},
    {16600, TplKind::kElement, &tplform::kText208, kElementWords},
    // Page 1: the stage table's names and values in 16612-16617.
    {16602, TplKind::kElement, &kText221, kElementWords},
    {16603, TplKind::kElement, &kText221, kElementWords},
    {16606, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {16608, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {16609, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {16610, TplKind::kElement, &tplform::kText208, kElementWords},
    {16611, TplKind::kElement, &tplform::kText208, kElementWords},
    {16612, TplKind::kElement, &kText221, kElementWords},
    {16613, TplKind::kElement, &kText221, kElementWords},
    {16614, TplKind::kElement, &kText221, kElementWords},
    {16615, TplKind::kElement, &kText221, kElementWords},
    {16616, TplKind::kElement, &kText221, kElementWords},
    {16617, TplKind::kElement, &kText221, kElementWords},
    // Page 2: column headings the states write.
    {16620, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {16621, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {16622, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {16623, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {16626, TplKind::kElement, &kText221, kElementWords},
    {16627, TplKind::kElement, &kText221, kElementWords},
    // Page 3.
    {16630, TplKind::kElement, &kText221, kElementWords},
    {16631, TplKind::kElement, &kText221, kElementWords},
    // Page 4.
    {16633, TplKind::kElement, &kText221, kElementWords},
    {16636, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {16638, TplKind::kElement, &tplform::kLinkedGrandparent, kElementWords},
    {16639, TplKind::kElement, &tplform::kGlowParent20B, kElementWords},
    {16640, TplKind::kElement, &kText221, kElementWords},
    // The labelled button: a tap on it is a tap anywhere.
    {16642, TplKind::kButton, &tplform::kPush, kButtonWords},
    {16643, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {16644, TplKind::kPress, &tplform::kFace, kFaceWords},
    {16646, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {16647, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {16648, TplKind::kElement, &tplform::kShine, kElementWords},
    {16649, TplKind::kElement, &kCaption220Owner, kElementWords},
    // The FAQ button.
    {16651, TplKind::kButton, &tplform::kPush, kButtonWords},
    {16652, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {16653, TplKind::kPress, &tplform::kFace, kFaceWords},
    {16655, TplKind::kElement, &kOwnerFrame4, kElementWords},
    {16656, TplKind::kElement, &kOwnerGlow20, kElementWords},
    {16657, TplKind::kElement, &kFaqLabel, kElementWords},
    {16658, TplKind::kElement, &tplform::kEmpty, kElementWords},
};

constexpr TplTable kTables[] = {{"tournament rules panel", {}, kRows, tvTpl_Count(kRows)}};
}  // namespace tourrules

std::span<const TplTable> TournamentRulesPanelTables() { return tourrules::kTables; }
