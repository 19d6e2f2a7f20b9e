/*
 * Sets up and tears down the off-screen picture of the spin preview: two render targets, an image
 * and the view settings that go with them. Enter notes in the caller's record what it made and
 * exit undoes only what is noted there, so both need the same record.
 */
#include "game/match/spinpreview.h"

#include "engine/log.h"
#include "engine/str.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "render/dyntex.h"
#include "render/softimage.h"
#include "render/view.h"

namespace {
using namespace spinpreview;

// The caption names the tour: its name is an argument of the game text, never a format.
void SpinPreviewCaption() {
  const TourRow* tour = tvMatch.tour >= 1 ? tvTours.tours.Get(tvMatch.tour) : nullptr;
  // The tour's hidden-spin kind picks the caption: 1 or 2; another value names none.
  if (!tour || (tour->hiddenSpin != 1 && tour->hiddenSpin != 2)) return;
  // Kind 1 takes kCaptionText itself, kind 2 the text after it.
  const int32_t text = kCaptionText + tour->hiddenSpin - 1;
  char caption[512];
  tvStr_Format(std::span<char>(caption), tvGameText(text), tvGameText(tour->textId));
  tvObj_SetTextC(kCaption, caption);
}
}  // namespace

bool SpinPreview_Mode() { return stateblock::Word(kShotSettings, kPreviewModeWord) != 0; }

// The record is cleared before the mode test, so outside preview mode a later exit frees nothing.
void SpinPreview_Enter(SpinPreviewMade* record) {
  *record = {0, -1};
  if (!SpinPreview_Mode()) return;
  SpinPreviewCaption();
  tvTex_CreateTarget(kSceneTarget, kSide, kSide, 1);
  tvTex_CreateTarget(kPictureTarget, kSide, kSide, 0);
  tvObj_SetImage(kPicture, kPictureTarget);
  tvImage_Create(kImageSlot, kSide, kSide);
  // Set before the view check, so a view number out of range still leaves the targets and image
  // for exit to free.
  record->made = 1;
  const int32_t view = stateblock::Word(kViewSetup, 0);
  if (view < 0 || view >= kViewCount) {
    tvLog_Printf("spin preview: no view %d to draw the preview", view);
    return;
  }
  tvView_SetRenderTarget(static_cast<uint32_t>(view), 1, kSceneTarget);
  tvView_SetReadbackSlot(static_cast<uint32_t>(view), kImageSlot);
  tvView_SetClearDepth(static_cast<uint32_t>(view), 1);
  tvView_SetWord37(static_cast<uint32_t>(view), 1);
  record->view = view;
}

// The view's readback slot is reset before the image is freed; clearing the record last makes a
// second call do nothing.
void SpinPreview_Exit(SpinPreviewMade* record) {
  if (record->view >= 0 && record->view < kViewCount) {
    tvView_SetReadbackSlot(static_cast<uint32_t>(record->view), 0);
    tvView_SetClearDepth(static_cast<uint32_t>(record->view), 0);
  }
  if (record->made) {
    tvTex_FreeTarget(kSceneTarget);
    tvTex_FreeTarget(kPictureTarget);
    tvImage_Free(kImageSlot);
  }
  *record = {0, -1};
}
