#pragma once
#include <cstdint>

#include "scripts/templates/templates.h"

// Records as a block's description states them, for the table tests to compare the installed
// handlers against. Written field by field here and never from the code's own forms
// (scripts/templates/tplforms.h): a form copied from the tables would check nothing.
namespace blockfix::described {

// Fitted to ref by the offsets, laid out on the update pass.
constexpr TplElement Fit(TplFit fit, TplRef ref, int16_t dx, int16_t dy, int16_t dw, int16_t dh,
                         TplGate gate = TplGate::kStandard, TplHeight height = TplHeight::kFixed) {
  TplElement e{};
  e.layout = {fit, {ref, 0}, dx, dy, dw, dh, height, gate, TplPass::kUpdate};
  return e;
}
// An image of the colours and style, fitted as a rectangle under the standard gate.
constexpr TplElement Framed(int16_t colours, int16_t style, TplRef ref, int16_t dx, int16_t dy, int16_t dw,
                            int16_t dh, TplHeight height = TplHeight::kFixed) {
  TplElement e = Fit(TplFit::kRect, ref, dx, dy, dw, dh, TplGate::kStandard, height);
  e.look.imageColours = colours;
  e.look.imageStyle = style;
  return e;
}
// Framed d units out round ref; a derived height's dh is 20 (less half the height).
constexpr TplElement FramedBy(int16_t colours, int16_t style, TplRef ref, int16_t d,
                              TplHeight height = TplHeight::kFixed) {
  const auto out = static_cast<int16_t>(-d), across = static_cast<int16_t>(2 * d);
  return Framed(colours, style, ref, out, out, across, height == TplHeight::kFixed ? across : int16_t{20}, height);
}
constexpr TplElement Text(int16_t style, int16_t colours, TplElement e = {}) {
  e.look.textStyle = style;
  e.look.textColours = colours;
  return e;
}
constexpr TplElement TextBox(TplRef ref, int16_t dx, int16_t dy, int16_t dw, int16_t dh, int16_t style,
                             int16_t colours, TplGate gate = TplGate::kStandard) {
  return Text(style, colours, Fit(TplFit::kTextBox, ref, dx, dy, dw, dh, gate));
}
// Masked by the target, mask mode 1.
constexpr TplElement Masked(TplTarget mask, TplElement e = {}) {
  e.look.mask = mask;
  e.look.maskMode = 1;
  return e;
}
constexpr TplElement Masked(TplRef mask, TplElement e = {}) { return Masked(TplTarget{mask, 0}, e); }
constexpr TplElement Showing(TplShow show) {
  TplElement e{};
  e.show = show;
  return e;
}
constexpr TplElement Style(int16_t imageStyle) {
  TplElement e{};
  e.look.imageStyle = imageStyle;
  return e;
}

inline constexpr TplElement kEmpty{};
inline constexpr TplElement kText208 = Text(208, -1), kText221 = Text(208, 221);
inline constexpr TplElement kStyle90 = Style(90);
inline constexpr TplElement kCounted = [] {
  TplElement e{};
  e.look.countCreated = true;
  return e;
}();
inline constexpr TplElement kShine = Framed(147, 105, TplRef::kOwner, -4, -4, 8, 20, TplHeight::kHalfOwner);
// A tab bar's frames: each tab on and off, the plate under the tabs and the page below.
inline constexpr TplElement kTabOnInner = Framed(184, 93, TplRef::kOwner, -4, -4, 8, 4),
                            kTabOnOuter = Framed(168, 94, TplRef::kOwner, -20, -20, 40, 20),
                            kTabOffInner = Framed(185, 95, TplRef::kOwner, -4, -4, 8, 4),
                            kTabOffOuter = Framed(172, 96, TplRef::kOwner, -20, -20, 40, 20),
                            kTabPlateInner = Framed(184, 98, TplRef::kOwner, -4, -4, 8, 4),
                            kTabPlateOuter = Framed(168, 100, TplRef::kOwner, -20, -20, 40, 20),
                            kTabPageInner = Framed(182, 97, TplRef::kParent, -4, 0, 8, 4),
                            kTabPageOuter = Framed(168, 99, TplRef::kParent, -20, 0, 40, 20);
inline constexpr TplButton kGroup{2429}, kPush{2433}, kList{2436}, kBack{2442};
inline constexpr TplPress kSpring{TplPressKind::kSpringScale, 1.0f, 1.1f}, kFace{TplPressKind::kFace};
// The spring that also dims the first child while owner word 3 is set.
inline constexpr TplPress kDimmed{TplPressKind::kSpringScale, 1.0f, 1.1f, true};
inline constexpr TplScroll kPan{TplScrollKind::kPanZoom, false, 2000.0f};

}  // namespace blockfix::described
