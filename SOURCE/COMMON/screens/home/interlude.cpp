// The pop-up interlude (1337): shows one pop-up (and the one that follows it, when given),
// then opens the screen it was given.
#include "screens/home/home.h"

#include "gui/objxform.h"
#include "gui/state.h"

namespace {
// Whoever opens the interlude writes these words before switching to it; the follow-up may stay 0.
constexpr int32_t kInterludePopupWord = 10, kInterludeNextWord = 11, kInterludeFollowUpWord = 12;
constexpr int32_t kPopupBackdrop = 1734, kUnusedBackdropElement = 28007;
constexpr int32_t kOverlayHideWord = 31;

// A count, not a flag: enter adds one and exit takes it off again, so the two must stay paired.
void AddOverlayHide(int32_t delta) {
  for (int32_t bar : {1715, 1716})
    if (int32_t* b = tvHandler_StateAtLeast(bar, kOverlayHideWord + 1)) b[kOverlayHideWord] += delta;
}
int32_t* HostWords(int32_t host) { return tvHandler_StateAtLeast(host, kHostRequestedPanel + 1); }
}  // namespace

void HomeInterlude(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kInterludeFollowUpWord + 1);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // A missing target, or the interlude itself, becomes the home screen; otherwise it would have
    // nowhere to go or would open itself again.
    if (w[kInterludeNextWord] < 1 || w[kInterludeNextWord] == kInterludeId) w[kInterludeNextWord] = kHomeScreenId;
    if (int32_t* popups = HostWords(kPopupContainerStateId)) popups[kHostRequestedPanel] = w[kInterludePopupWord];
    AddOverlayHide(1);
  }
  if (HandlerPhase == kPhaseUpdate) {
    tvObj_Show(kUnusedBackdropElement, 0.0f);
    const int32_t* popups = HostWords(kPopupContainerStateId);
    const int32_t* backdrop = tvHandler_StateAtLeast(kPopupBackdrop, 3);
    // A missing block counts as done, so the interlude cannot wait for ever.
    const bool popupDone = !popups || popups[kHostRequestedPanel] <= 0;
    const bool backdropDown = !backdrop || backdrop[2] == 0;
    // The follow-up goes first. Its word is cleared when it is requested, so the next screen is
    // asked for only in a later pass, once that pop-up and the backdrop are gone too.
    if (popupDone && backdropDown && w[kInterludeFollowUpWord] > 0) {
      if (int32_t* p = HostWords(kPopupContainerStateId)) p[kHostRequestedPanel] = w[kInterludeFollowUpWord];
      w[kInterludeFollowUpWord] = 0;
    } else if (popupDone && backdropDown && w[kInterludeNextWord] != 0) {
      if (int32_t* screens = HostWords(kScreenHostId)) screens[kHostRequestedPanel] = w[kInterludeNextWord];
      // Cleared so that the screen is requested only once, even if updates go on until the switch.
      w[kInterludeNextWord] = 0;
    }
  }
  if (HandlerPhase == kPhaseExit) {
    AddOverlayHide(-1);
    w[kInterludePopupWord] = 0;
    w[kInterludeFollowUpWord] = 0;
  }
  tvState_RunChildren(id);
}
