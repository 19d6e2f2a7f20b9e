/*
 * Holds the constant tables of the shop's pop-ups, which callers fetch in three sets. Four row
 * lists draw on one small pool of forms, so a change to a shared form reaches each pop-up whose
 * rows point at it. The message box and the notice use a button that sinks onto a shadow, built
 * from the shadow, lift, cap and caption forms; the two-button panel and the connection error use
 * the common spring button instead. Rows carry full ids, so no table needs a base or stride.
 */
#include "scripts/shop/shop.h"
#include "scripts/templates/tplforms.h"

#include <iterator>

// The message box with its two-button panel, the connection error pop-up and the notice
// pop-up. Their states fill the texts and read the buttons; the rows here lay out, style
// and animate the objects. Every fit runs under the full gate.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// Starts from the ordinary parent fit and then sets the one extra field, which the fit's arguments
// do not cover. A 300 by 100 parent normally gives a 304 by 104 frame; the 160 applies only in the
// just-shown case.
constexpr TplElement PopupFixedHeight() {
  TplElement e = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
  e.heightWhenShown = 160.0f;  // while its parent has just been shown
  return e;
}
// The shadow has the cap's size but lies lower: its y offset is 6 against the cap's -2, a drop of
// 8. That equals the travel of kPopupLift, so the pressed cap lands exactly on it. Change the two
// offsets and the travel together, or the cap will stop short of the shadow or pass it.
constexpr TplElement PopupShadow() {
  TplElement e = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, 6, 4, 4);
  e.show = TplShow::kOwnerNotPressed;  // after the fit: hidden while the face sinks onto it
  return e;
}

// FixedHeightFrame and the panel's fitted pieces round the parent.
constexpr TplElement kPopupFrame = PopupFixedHeight();
// Same rim of 2 as kPopupFrame but without the fixed height, so these pieces follow the parent's
// height even when it has just been shown.
constexpr TplElement kPopupPanelPart = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
// The push-down button: shadow, y spring of 8 onto it, the cap and its caption.
constexpr TplElement kPopupShadow = PopupShadow();
// Travel runs from 0 at rest to 8 when pressed, the distance between the cap's and the shadow's y
// offsets.
constexpr TplPress kPopupLift{TplPressKind::kSpringY, 0.0f, 8.0f};
// Reaches 2 beyond the owner on each side: a 200 by 60 owner gets a 204 by 64 cap.
constexpr TplElement kPopupCap = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
// Sets the box only and no text style. The box keeps 20 free at the sides and 10 above and below,
// so a 200 by 60 owner leaves 160 by 40.
constexpr TplElement kPopupCaption = tplform::Fitted(TplFit::kTextBox, TplRef::kOwner, 20, 10, -40, -20);
// The same box as kPopupCaption with a text style added; the notice's button uses this one and the
// message box's button the plain one.
constexpr TplElement kPopupCaption209 = tplform::FittedText(209, 230, TplRef::kOwner, 20, 10, -40, -20);
// Titles and messages.
constexpr TplElement kPopupMessage = tplform::Styled(209, 235);
// Shared by the two-button panel and the connection error, so restyling it changes both.
constexpr TplElement kPopupText221 = tplform::Styled(208, 221);
constexpr TplElement kPopupText222 = tplform::Styled(208, 222);

// ---- 33576-33603: the message box ----
constexpr TplRow kMessageBoxRows[] = {
    {33576, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33581, TplKind::kElement, &kPopupFrame, kElementWords},
    {33582, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {33583, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {33584, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {33586, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {33588, TplKind::kElement, &kPopupMessage, kElementWords},
    {33590, TplKind::kButton, &tplform::kPush, kButtonWords},
    {33591, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33592, TplKind::kElement, &kPopupShadow, kElementWords},
    {33593, TplKind::kPress, &kPopupLift, kSpringWords},
    {33594, TplKind::kElement, &kPopupCap, kElementWords},
    {33595, TplKind::kElement, &kPopupCaption, kElementWords},
    {33597, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {33598, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33599, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33601, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {33602, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {33603, TplKind::kElement, &tplform::kShine, kElementWords},
};

// ---- 33605-33629: the two-button panel ----
constexpr TplRow kTwoButtonRows[] = {
    {33605, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33609, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {33610, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {33612, TplKind::kElement, &kPopupText221, kElementWords},
    {33614, TplKind::kButton, &tplform::kPush, kButtonWords},
    {33615, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33616, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33618, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {33619, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {33620, TplKind::kElement, &tplform::kShine, kElementWords},
    {33621, TplKind::kElement, &tplform::kLightCaption, kElementWords},
    {33623, TplKind::kButton, &tplform::kPushBack, kButtonWords},
    {33624, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33625, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33627, TplKind::kElement, &tplform::kDarkInner, kElementWords},
    {33628, TplKind::kElement, &tplform::kDarkOuter, kElementWords},
    {33629, TplKind::kElement, &tplform::kShine, kElementWords},
};

// Two separate tables under one getter: the box and its panel have their own roots, 33576 and
// 33605, and are always handed out together. Each count comes from its own array, so keep the
// array and the count in a line paired.
constexpr TplTable kMessageBoxTables[] = {
    {"message box", {}, kMessageBoxRows, static_cast<int32_t>(std::size(kMessageBoxRows))},
    {"two-button panel", {}, kTwoButtonRows, static_cast<int32_t>(std::size(kTwoButtonRows))},
};

// ---- 33631-33650: the connection error pop-up ----
constexpr TplRow kConnectionRows[] = {
    {33631, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33635, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {33636, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {33639, TplKind::kElement, &kPopupText221, kElementWords},
    {33640, TplKind::kElement, &kPopupText221, kElementWords},
    {33641, TplKind::kElement, &kPopupText222, kElementWords},  // the error code line
    {33643, TplKind::kButton, &tplform::kPush, kButtonWords},
    {33644, TplKind::kPress, &tplform::kSpring, kSpringWords},
    {33645, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33647, TplKind::kElement, &tplform::kLightInner, kElementWords},
    {33648, TplKind::kElement, &tplform::kLightOuter, kElementWords},
    {33649, TplKind::kElement, &tplform::kShine, kElementWords},
    {33650, TplKind::kElement, &tplform::kLightCaption, kElementWords},
};
// This pop-up has a single push button and no kPushBack row, unlike the message box and the
// two-button panel.
constexpr TplTable kConnectionTables[] = {
    {"connection error pop-up", {}, kConnectionRows, static_cast<int32_t>(std::size(kConnectionRows))},
};

// ---- 33651-33670: the notice pop-up, a taller message box with four lines ----
constexpr TplRow kNoticeRows[] = {
    {33651, TplKind::kButton, &tplform::kGroup, kButtonWords},
    {33655, TplKind::kElement, &kPopupFrame, kElementWords},
    {33656, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {33657, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {33658, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {33659, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {33660, TplKind::kElement, &kPopupMessage, kElementWords},
    {33661, TplKind::kElement, &kPopupMessage, kElementWords},
    {33662, TplKind::kElement, &kPopupMessage, kElementWords},
    {33663, TplKind::kElement, &kPopupMessage, kElementWords},
    {33665, TplKind::kButton, &tplform::kPush, kButtonWords},
    {33666, TplKind::kPress, &tplform::kFace, kFaceWords},
    {33667, TplKind::kElement, &kPopupShadow, kElementWords},
    {33668, TplKind::kPress, &kPopupLift, kSpringWords},
    {33669, TplKind::kElement, &kPopupCap, kElementWords},
    {33670, TplKind::kElement, &kPopupCaption209, kElementWords},
};
// The notice reuses the message box's frame, panel, shadow, lift and cap forms, so a change of
// geometry there moves both boxes.
constexpr TplTable kNoticeTables[] = {
    {"notice pop-up", {}, kNoticeRows, static_cast<int32_t>(std::size(kNoticeRows))},
};

}  // namespace

// Yields two tables, the box first and the panel second; the other two getters yield one each.
std::span<const TplTable> ShopMessageBoxTables() { return kMessageBoxTables; }
// The table array has static storage, so the span stays valid after the call.
std::span<const TplTable> ShopConnectionTables() { return kConnectionTables; }
std::span<const TplTable> ShopNoticeTables() { return kNoticeTables; }
