#include "scripts/dialogs/dialogs.h"
#include "scripts/templates/tplforms.h"

#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"

#include <iterator>

// The match message pop-up, the tutorial hint card, the reconnect pop-up and the waiting
// pop-up: their states write the texts, the rows here frame, style and run the buttons.
namespace {

using tplform::kButtonWords;
using tplform::kElementWords;
using tplform::kFaceWords;
using tplform::kSpringWords;

// The panel frame of 160: its first piece takes the height while its parent has just
// been shown; all four fit round the parent.
constexpr TplElement PopupPanelTop() {
  TplElement e = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
  e.heightWhenShown = 160.0f;
  return e;
}
constexpr TplElement PopupPanelShadow() {
  TplElement e = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, 6, 4, 4);
  e.show = TplShow::kOwnerNotPressed;
  return e;
}
constexpr TplElement kPopupPanelTop = PopupPanelTop();
constexpr TplElement kPopupPanelPart = tplform::Fitted(TplFit::kRect, TplRef::kParent, -2, -2, 4, 4);
constexpr TplElement kPopupBody = tplform::Styled(209, 235);
// The push-down button: face, shadow, lift of 8 and its cap.
constexpr TplElement kPopupShadow = PopupPanelShadow();
constexpr TplPress kPopupLift{TplPressKind::kSpringY, 0.0f, 8.0f};
constexpr TplElement kPopupCap = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
// The waiting pop-up's label sits deeper in its button than the usual 20, 10.
constexpr TplElement kPopupWaitLabel = tplform::Fitted(TplFit::kTextBox, TplRef::kOwner, 16, 16, -32, -32);

constexpr TplRow kPopupRows[] = {
    {37807, TplKind::kElement, &tplform::kEmpty, kElementWords},  // match message title
    {37810, TplKind::kElement, &tplform::kFrameParent4, kElementWords},
    {37811, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {37815, TplKind::kElement, &tplform::kText208, kElementWords},
    {37816, TplKind::kPlain, nullptr, kElementWords, nullptr, 0, MessageLineBreakReset, kElementWords},
    {37824, TplKind::kElement, &tplform::kFrameParent4, kElementWords},  // tutorial hint card
    {37825, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {37826, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37836, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37843, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37847, TplKind::kElement, &tplform::kFrameParent4, kElementWords},  // reconnect pop-up
    {37848, TplKind::kElement, &tplform::kGlowParent20, kElementWords},
    {37849, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37850, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {37855, TplKind::kElement, &kPopupPanelTop, kElementWords},  // waiting pop-up
    {37856, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {37857, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {37858, TplKind::kElement, &kPopupPanelPart, kElementWords},
    {37859, TplKind::kElement, &tplform::kText208c230, kElementWords},
    {37860, TplKind::kElement, &kPopupBody, kElementWords},
    {37861, TplKind::kElement, &kPopupBody, kElementWords},
    {37865, TplKind::kButton, &tplform::kPush, kButtonWords},
    {37866, TplKind::kPress, &tplform::kFace, kFaceWords},
    {37867, TplKind::kElement, &kPopupShadow, kElementWords},
    {37868, TplKind::kPress, &kPopupLift, kSpringWords},
    {37869, TplKind::kElement, &kPopupCap, kElementWords},
    {37870, TplKind::kElement, &kPopupWaitLabel, kElementWords},
};

constexpr TplTable kPopupTables[] = {
    {"message, hint, reconnect and waiting pop-ups", {}, kPopupRows, static_cast<int32_t>(std::size(kPopupRows))},
};

}  // namespace

void MessageLineBreakReset(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (ElementEvent == 1) {
    GuiObject* o = tvGui_Object(tvHandler_CurrentId());
    if (o && o->type == kObjText) {
      uint8_t* r = tvGui_Bytes(o);
      if (r[objfield::kTextWrapMode] != 0) {
        // Lines break anew at spaces: laid out again on the next draw.
        r[objfield::kTextWrapMode] = 0;
        tvObj_SetChangedFlag(o, 1);
        tvScene_MarkDirty();
      }
    }
  }
  tvHandler_Leave();
}

std::span<const TplTable> DialogPopupTables() { return kPopupTables; }
