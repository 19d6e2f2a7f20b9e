// The open/close step that the front end's bars and side panels share, and the gathering of
// the front end's declaration lists.
#include "screens/home/home.h"

#include "game/data/globalvalues.h"
#include "gui/button.h"
#include "gui/tween.h"

#include <cstring>

namespace {
OpenCloseTween* BarTween(int32_t* block) { return reinterpret_cast<OpenCloseTween*>(block + kBarTween); }
TimeWindow* BarWindow(int32_t* block) { return reinterpret_cast<TimeWindow*>(block + kBarWindow); }
}  // namespace

void FrontBar_Enter(int32_t* block, float duration) {
  BarTween(block)->duration = duration;
  BarWindow(block)->force = 1;
}

int32_t FrontBar_Step(int32_t* block, int32_t button) {
  // Covered is a count that screens raise and lower: any positive value keeps the bar closed.
  return FrontBar_StepTo(block, block[kBarShown] != 0 && block[kBarCovered] <= 0 ? 1 : 0, button);
}

int32_t FrontBar_StepTo(int32_t* block, int32_t target, int32_t button) {
  OpenCloseTween* tween = BarTween(block);
  tween->target = target != 0 ? 1 : 0;
  tvTween_StepOpenClose(tween);
  const int32_t changed = tvTween_UpdateWindow(BarWindow(block), tween->position, 0.0f, tween->duration);
  const int32_t closed = tween->state == kTweenClosed ? 1 : 0;
  if (closed != block[kBarClosed]) {
    block[kBarClosed] = closed;
    if (button > 0)
      if (int32_t* b = tvHandler_StateAtLeast(button, 3)) b[2] += closed ? 1 : -1;
  }
  return changed;
}

float FrontBar_Progress(const int32_t* block) {
  TimeWindow w;
  std::memcpy(&w, block + kBarWindow, sizeof w);
  return w.progress;
}

void FrontEnd_Decls(std::vector<HandlerDecl>& out) {
  FrontBars_Decls(out);
  TabBar_Decls(out);
  SidePanels_Decls(out);
  HomeScreen_Decls(out);
  HomeChests_Decls(out);
  WonBoxes_Decls(out);
  EventCards_Decls(out);
  EventsHub_Decls(out);
  DebugMenu_Decls(out);
}

