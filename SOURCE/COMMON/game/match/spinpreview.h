#pragma once
#include <cstdint>

// What the spin panel's body (2268) makes on enter for its preview picture and frees on
// exit. Only preview mode (word 54 of the shot settings 459) shows the picture (image 5552),
// so only preview mode makes it: render targets 16453 (with depth) and 16454, software
// image slot 1, and the preview view (the view of 344's set-up) drawing into 16453 with
// read-back into slot 1. The body keeps the record of what its enter made in its block and
// its exit frees exactly that, whatever the mode has become meanwhile.

namespace spinpreview {
constexpr int32_t kShotSettings = 459, kPreviewModeWord = 54;
constexpr int32_t kViewSetup = 344;               // word 0: the preview view's number
constexpr int32_t kSceneTarget = 16453, kPictureTarget = 16454, kImageSlot = 1, kSide = 256;
constexpr int32_t kPicture = 5552, kCaption = 4615;
constexpr int32_t kCaptionText = 2835;            // + (hidden spin of the tour - 1): 2835 or 2836
}  // namespace spinpreview

// The record: what was made, and the view set up for it.
struct SpinPreviewMade {
  int32_t made;  // 1: the targets, the image slot and the view's drawing were made
  int32_t view;  // the view set up, -1 none
};
static_assert(sizeof(SpinPreviewMade) == 8);

// Preview mode now (word 54 of 459 non-zero).
bool SpinPreview_Mode();
// Enter: in preview mode the caption (text 4615: game text 2835 or 2836 by the tour's
// hidden-spin value, with the tour's name as its argument), the targets, the image slot
// and the view; the record says what was made.
void SpinPreview_Enter(SpinPreviewMade* record);
// Exit: the view stops its read-back and depth clear and the targets and the slot go, as
// the record says; the record is cleared.
void SpinPreview_Exit(SpinPreviewMade* record);
