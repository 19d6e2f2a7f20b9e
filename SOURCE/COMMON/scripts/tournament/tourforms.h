#pragma once
#include <cstdint>

#include "scripts/templates/tplforms.h"

// Records the tournament blocks share beyond the library's common forms.
namespace tourform {
using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

inline constexpr TplButton kSoundCard{2436, 2452};
inline constexpr TplButton kRadioChild{2430};
inline constexpr TplElement kText221 = tplform::Styled(208, 221);
// Frames round the owner: 4 units out in style 90, 20 units out in style 91.
inline constexpr TplElement kOwnerFrame4 = tplform::Framed(-1, 90, TplRef::kOwner, -4, -4, 8, 8);
inline constexpr TplElement kOwnerFrame20 = tplform::Framed(-1, 91, TplRef::kOwner, -20, -20, 40, 40);
inline constexpr TplElement kOwnerGlow20 = tplform::Framed(168, 91, TplRef::kOwner, -20, -20, 40, 40);
// A push button's caption, inset 20 / 10 in the owner, colours 220, under the owner gate.
inline constexpr TplElement kCaption220Owner =
    tplform::FittedText(208, 220, TplRef::kOwner, 20, 10, -40, -20, TplGate::kOwner);
// A frame's text inset 32 on every side.
inline constexpr TplElement kFrameText = tplform::Fitted(TplFit::kTextBox, TplRef::kOwner, 32, 32, -64, -64);
// Sweeps and sheens: 1024 -> -1024 over 1.5 s from their start in a 16 s cycle, their image
// drawn only where the frame four levels up is.
inline constexpr TplMotion kSheenAt0{TplMotionKind::kLoopSlideY, 0, 0, 1.0f, 0.0f};
inline constexpr TplMotion kSheenAtHalf{TplMotionKind::kLoopSlideY, 0, 0, 1.0f, 0.5f};
constexpr uint16_t kSheenWords = 14;  // a TimeWindow in words 5-13
inline constexpr TplElement kSheenImage = tplform::Linked(TplRef::kGreatGreatGrandparent);
// Vertical pan views (content 2000 until the list sets its own) and the carousel's scroller.
inline constexpr TplScroll kPanView{TplScrollKind::kPanZoom, false, 2000.0f};
inline constexpr TplScroll kScroller{TplScrollKind::kKineticX};
}  // namespace tourform
