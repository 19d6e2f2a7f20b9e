#include "gui/ctrl.h"

#include "engine/handler.h"
#include "gui/button.h"
#include "gui/pager.h"
#include "gui/panzoom.h"
#include "gui/scroll.h"
#include "gui/slider.h"

#include <iterator>

namespace {
// The first input pass recomputes word 2 (parent became shown).
void CtrlBecameShownDefault(int32_t* block) { block[kCtlBecameShown] = 1; }

constexpr uint32_t CtrlBlockBytes(uint32_t ownWords) { return (kCtlOwnWords + ownWords) * 4; }
}  // namespace

void tvCtrl_Idle(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvButton_BlockOf(tvHandler_CurrentId());
  if (!w) return;
  CtrlIdlePair p = tvCtrl_IdleStep(w[3], w[4]);
  w[3] = p.a;
  w[4] = p.b;
}

CtrlIdlePair tvCtrl_IdleStep(int32_t a, int32_t b) {
  HandlerScope scope(kOpCtrlIdleStep);
  return {a, b};
}

const HandlerDecl* tvCtrl_Decls(int32_t* count) {
  static const HandlerDecl kDecls[] = {
      {kCtlPager, tvCtrl_Pager, nullptr, CtrlBlockBytes(sizeof(PagerState) / 4)},
      {kCtlSlider, tvCtrl_Slider, nullptr, CtrlBlockBytes(sizeof(SliderRecord) / 4), CtrlBecameShownDefault},
      {kCtlPanZoom, tvCtrl_PanZoom, nullptr, CtrlBlockBytes(sizeof(PanZoomState) / 4), CtrlBecameShownDefault},
      {kCtlIdle, tvCtrl_Idle, nullptr, CtrlBlockBytes(2), CtrlBecameShownDefault},
      {kCtlScrollX, tvCtrl_ScrollX, nullptr, CtrlBlockBytes(kScrollStateWords), CtrlBecameShownDefault},
      {kOpScrollUpdateX, nullptr, nullptr, kScrollPageInfoBytes},
      {kOpScrollUpdateY, nullptr, nullptr, kScrollPageInfoBytes},
  };
  *count = static_cast<int32_t>(std::size(kDecls));
  return kDecls;
}
