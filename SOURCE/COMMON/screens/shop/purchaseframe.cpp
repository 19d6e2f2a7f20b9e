#include "screens/shop/shoppanels.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"

// 1853: the frame of the shop's purchase pop-ups. Its content states run as its children and
// set the panel's height on enter; the frame places the holder and footer after them, so the
// placement follows the height set in that same enter and nothing moves it later.
namespace {
constexpr int32_t kFrameRoot = 33099, kFrameHolder = 33101, kFramePanel = 33102, kFrameHidden = 33200,
                  kFrameFooter = 33271, kFrameClose = 33258;
constexpr int32_t kFrameTexts[] = {33267, 33270, 33279};
constexpr float kFooterInset = 100.0f;

bool Clicked(int32_t button) {
  const int32_t* b = tvHandler_StateAtLeast(button, static_cast<uint32_t>(kBtnClicked) + 1u);
  return b && b[kBtnClicked] != 0;
}

void PurchaseFrame(int32_t id, const void*) {
  HandlerScope scope(id);
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    for (int32_t text : kFrameTexts) tvObj_SetText(text, "", 1);
    tvObj_Show(kFrameRoot, 1.0f);
    tvObj_Show(kFrameHidden, 0.0f);
  } else if (phase == kPhaseUpdate) {
    if (Clicked(kFrameClose)) LowerScreenTransitionCounts(1732, 1);
  } else if (phase == kPhaseExit) {
    tvObj_Show(kFrameRoot, 0.0f);
  }
  tvState_RunChildren(id);
  if (phase == kPhaseEnter) {
    const float height = tvPlace_Height(kFramePanel);
    tvPlace_SetY(kFrameHolder, -height / 2.0f);
    tvPlace_SetY(kFrameFooter, height - kFooterInset);
  }
}
}  // namespace

void PurchaseFrame_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kPurchaseFrameId, PurchaseFrame, nullptr, kPurchaseFrameWords * 4u});
}
