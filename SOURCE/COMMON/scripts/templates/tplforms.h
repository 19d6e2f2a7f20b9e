#pragma once
#include <cstdint>

#include "gui/button.h"
#include "scripts/templates/templates.h"

// The template records that many blocks share, and the button assemblies they are built
// of. inline constexpr: one object per record in the program, so that every block citing
// a form hands the dispatcher the same record. A block's own forms stay in its block.
namespace tplform {

// ---- Record makers ------------------------------------------------------------------
// An image frame: colours (-1 none) and style copied at initialise, fitted to ref.
constexpr TplElement Framed(int16_t colours, int16_t style, TplRef ref, int16_t dx, int16_t dy, int16_t dw,
                            int16_t dh, TplHeight height = TplHeight::kFixed, TplGate gate = TplGate::kStandard) {
  TplElement e{};
  e.look.imageColours = colours;
  e.look.imageStyle = style;
  e.layout = {TplFit::kRect, {ref, 0}, dx, dy, dw, dh, height, gate, TplPass::kUpdate};
  return e;
}
// An element fitted to ref with no look.
constexpr TplElement Fitted(TplFit fit, TplRef ref, int16_t dx, int16_t dy, int16_t dw, int16_t dh,
                            TplGate gate = TplGate::kStandard, TplHeight height = TplHeight::kFixed) {
  TplElement e{};
  e.layout = {fit, {ref, 0}, dx, dy, dw, dh, height, gate, TplPass::kUpdate};
  return e;
}
// A text whose box is fitted to ref; style and colours -1 for none.
constexpr TplElement FittedText(int16_t style, int16_t colours, TplRef ref, int16_t dx, int16_t dy, int16_t dw,
                                int16_t dh, TplGate gate = TplGate::kStandard) {
  TplElement e = Fitted(TplFit::kTextBox, ref, dx, dy, dw, dh, gate);
  e.look.textStyle = style;
  e.look.textColours = colours;
  return e;
}
// A text styled once.
constexpr TplElement Styled(int16_t style, int16_t colours = -1) {
  TplElement e{};
  e.look.textStyle = style;
  e.look.textColours = colours;
  return e;
}
// An image styled once.
constexpr TplElement StyledImage(int16_t style) {
  TplElement e{};
  e.look.imageStyle = style;
  return e;
}
// An image masked by the source, mask mode 1.
constexpr TplElement Linked(TplRef source) {
  TplElement e{};
  e.look.mask = {source, 0};
  e.look.maskMode = 1;
  return e;
}
// An image masked by the source and fitted to ref with no margins on the pass given.
constexpr TplElement LinkedFitted(TplRef source, TplRef ref, TplPass pass) {
  TplElement e = Linked(source);
  e.layout = {TplFit::kRect, {ref, 0}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kStandard, pass};
  return e;
}

// ---- Shared records -----------------------------------------------------------------
inline constexpr TplButton kGroup{2429};  // no input of its own: a container
inline constexpr TplButton kPush{2433};
inline constexpr TplButton kPushSound{2433, 2449};
inline constexpr TplButton kHeldPush{2434};
inline constexpr TplButton kListPush{2436};
inline constexpr TplButton kOutsideTap{2441};
inline constexpr TplButton kPushBack{2442};

inline constexpr TplPress kSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
inline constexpr TplPress kSpringLarge{TplPressKind::kSpringScale, 1.0f, 1.25f};
inline constexpr TplPress kSpringDimmed{TplPressKind::kSpringScale, 1.0f, 1.1f, true};
inline constexpr TplPress kFace{TplPressKind::kFace};
inline constexpr TplPress kFaceGlow{TplPressKind::kFaceGlow};

inline constexpr TplElement kEmpty{};
// Frames round the parent: 4 units out in style 90, 20 units out in colours 168 style 91.
inline constexpr TplElement kFrameParent4 = Framed(-1, 90, TplRef::kParent, -4, -4, 8, 8);
inline constexpr TplElement kFrameParent20 = Framed(-1, 91, TplRef::kParent, -20, -20, 40, 40);
inline constexpr TplElement kGlowParent20 = Framed(168, 91, TplRef::kParent, -20, -20, 40, 40);
inline constexpr TplElement kGlowParent20B = Framed(168, 104, TplRef::kParent, -20, -20, 40, 40);
inline constexpr TplElement kLinkedParent = Linked(TplRef::kParent);
inline constexpr TplElement kLinkedGrandparent = Linked(TplRef::kGrandparent);
inline constexpr TplElement kText208 = Styled(208);
inline constexpr TplElement kImageStyle90 = StyledImage(90);
// A panel's plate 4 units round its parent in colours 182, and an unlit frame round the
// grandparent (a picture's holder).
inline constexpr TplElement kPlateParent4 = Framed(182, 90, TplRef::kParent, -4, -4, 8, 8);
inline constexpr TplElement kFrameGrandparent4 = Framed(-1, 90, TplRef::kGrandparent, -4, -4, 8, 8);
inline constexpr TplElement kText208c230 = Styled(208, 230);

// Card button frames round the owner: inner, outer glow and the half-height shine.
inline constexpr TplElement kLightInner = Framed(136, 102, TplRef::kOwner, -4, -4, 8, 8);
inline constexpr TplElement kLightOuter = Framed(137, 103, TplRef::kOwner, -20, -20, 40, 40);
inline constexpr TplElement kShine = Framed(147, 105, TplRef::kOwner, -4, -4, 8, 20, TplHeight::kHalfOwner);
// The dark frames of close and back buttons.
inline constexpr TplElement kDarkInner = Framed(144, 102, TplRef::kOwner, -4, -4, 8, 8);
inline constexpr TplElement kDarkOuter = Framed(145, 103, TplRef::kOwner, -20, -20, 40, 40);
inline constexpr TplElement kSmallInner = Framed(139, 102, TplRef::kOwner, -4, -4, 8, 8);
inline constexpr TplElement kSmallOuter = Framed(140, 103, TplRef::kOwner, -20, -20, 40, 40);
inline constexpr TplElement kLargeInner = Framed(139, 106, TplRef::kOwner, -8, -8, 16, 16);
inline constexpr TplElement kLargeOuter = Framed(140, 107, TplRef::kOwner, -40, -40, 80, 80);
inline constexpr TplElement kLargeShine = Framed(147, 109, TplRef::kOwner, -8, -8, 16, 40, TplHeight::kHalfOwner);
// The continue button's frames and label: large frames in the light colours.
inline constexpr TplElement kContinueInner = Framed(136, 106, TplRef::kOwner, -8, -8, 16, 16);
inline constexpr TplElement kContinueOuter = Framed(137, 107, TplRef::kOwner, -40, -40, 80, 80);
inline constexpr TplElement kContinueLabel = FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
// Labels: the text box inset in the owner under the owner gate.
inline constexpr TplElement kLightLabel = FittedText(208, 220, TplRef::kOwner, 16, 16, -32, -32, TplGate::kOwner);
inline constexpr TplElement kCardLabel = FittedText(208, 221, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
// A caption that also refits when its own parent is shown again (the full gate).
inline constexpr TplElement kLightCaption = FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20);
inline constexpr TplElement kPlainLabel = FittedText(-1, -1, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);

// ---- Assemblies: rows by offset from the button's id b ------------------------------
constexpr uint16_t kButtonWords = kButtonStateWords, kSpringWords = 4, kFaceWords = 11, kElementWords = 3;
constexpr uint16_t kSlideWords = 17, kFadeWords = 15;

// b ButtonElement, b+1 PressSpring 1.0 / 1.1, b+2 ButtonFace.
inline constexpr TplRow kPushButton[] = {
    {0, TplKind::kButton, &kPush, kButtonWords},
    {1, TplKind::kPress, &kSpring, kSpringWords},
    {2, TplKind::kPress, &kFace, kFaceWords},
};
// A push button with frames b+4, b+5, b+6 and the label at b+7.
inline constexpr TplRow kSmallCardButton[] = {
    kPushButton[0], kPushButton[1], kPushButton[2],
    {4, TplKind::kElement, &kSmallInner, kElementWords},
    {5, TplKind::kElement, &kSmallOuter, kElementWords},
    {6, TplKind::kElement, &kShine, kElementWords},
    {7, TplKind::kElement, &kCardLabel, kElementWords},
};
inline constexpr TplRow kLargeCardButton[] = {
    kPushButton[0], kPushButton[1], kPushButton[2],
    {4, TplKind::kElement, &kLargeInner, kElementWords},
    {5, TplKind::kElement, &kLargeOuter, kElementWords},
    {6, TplKind::kElement, &kLargeShine, kElementWords},
    {7, TplKind::kElement, &kCardLabel, kElementWords},
};
// The continue button of the result and entry screens.
inline constexpr TplRow kContinueButton[] = {
    kPushButton[0], kPushButton[1], kPushButton[2],
    {4, TplKind::kElement, &kContinueInner, kElementWords},
    {5, TplKind::kElement, &kContinueOuter, kElementWords},
    {6, TplKind::kElement, &kLargeShine, kElementWords},
    {7, TplKind::kElement, &kContinueLabel, kElementWords},
};
inline constexpr TplRow kLightCardButton[] = {
    kPushButton[0], kPushButton[1], kPushButton[2],
    {4, TplKind::kElement, &kLightInner, kElementWords},
    {5, TplKind::kElement, &kLightOuter, kElementWords},
    {6, TplKind::kElement, &kShine, kElementWords},
    {7, TplKind::kElement, &kLightLabel, kElementWords},
};
// A close button: back behaviour, dark frames and the shine, no label.
inline constexpr TplRow kCloseButton[] = {
    {0, TplKind::kButton, &kPushBack, kButtonWords},
    kPushButton[1], kPushButton[2],
    {4, TplKind::kElement, &kDarkInner, kElementWords},
    {5, TplKind::kElement, &kDarkOuter, kElementWords},
    {6, TplKind::kElement, &kShine, kElementWords},
};
// The light button with its caption under the full gate.
inline constexpr TplRow kLightCaptionButton[] = {
    kPushButton[0], kPushButton[1], kPushButton[2],
    {4, TplKind::kElement, &kLightInner, kElementWords},
    {5, TplKind::kElement, &kLightOuter, kElementWords},
    {6, TplKind::kElement, &kShine, kElementWords},
    {7, TplKind::kElement, &kLightCaption, kElementWords},
};

// A badge or bar that stretches to its content (its count text's width).
inline constexpr TplSizer kSizer{};

}  // namespace tplform
