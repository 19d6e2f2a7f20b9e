#pragma once
#include <cstdint>

struct HandlerDecl;

// Style copies from prototype objects, the prototypes' own handlers, a colour blend, the
// backdrop tint and two bars that size their parts from values.

enum StyleOpId : int32_t {
  kStyleOpTintByHeading = 8,
  kStyleOpCopyTextStyle = 653,
  kStyleOpCopyImageColours = 691,
  kStyleOpCopyImageStyle = 692,
  kStyleOpSetProgressFill = 2498,
  kStyleOpUpdateSegmentBar = 2500,
};

// Kept in controller 2497's block from word 3 (defaults: applied -1.0, changed 1).
struct ProgressState {
  float applied;
  float requested;
  int32_t frame;
  int32_t fill;
  int32_t changed;
};
static_assert(sizeof(ProgressState) == 20);

// Kept in controller 2499's block from word 3 (defaults: the four applied values -1.0,
// the counter 1). Values are (applied, requested) pairs V1..V4; parts are P10..P21.
struct SegmentBarState {
  float value[8];
  float fastStripe;
  int32_t frame;
  int32_t part[12];  // part[k] is P(10 + k)
  int32_t pending;
};
static_assert(sizeof(SegmentBarState) == 23 * 4);

// The four colour words of an image element; both ids must be 0 or more.
void tvObj_CopyImageColours(int32_t destination, int32_t prototype);
// One of the four colour words (0xAARRGGBB, in the order the copy above takes them);
// 0 for an id that is no image element or a word outside 0..3.
uint32_t tvObj_GetImageColour(int32_t image, int32_t word);
// All four colour words := colour; the image is marked changed.
void tvObj_SetImageColour(int32_t image, uint32_t colour);
// The eight texture-coordinate words (u, v of four corners).
void tvObj_CopyImageStyle(int32_t destination, int32_t prototype);
// The font (checked: a bad index is reported and kept out), five style words and a byte.
void tvObj_CopyTextStyle(int32_t destination, int32_t prototype);
void tvObj_SetProgressFill(int32_t bar, ProgressState* state);
void tvObj_UpdateSegmentBar(int32_t widget, SegmentBarState* state);

// Handler of object 8: tints material 2625 between two colours by the camera heading
// against object 2606.
void tvObj_TintByHeading(int32_t id, const void* params);

// Declarations of the frame and text prototypes (90..112, 208..210) and object 8.
const HandlerDecl* tvStyle_Decls(int32_t* count);
