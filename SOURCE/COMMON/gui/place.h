#pragma once
#include <cstdint>

struct HandlerDecl;

// Placement and fitting: element handlers copy a button's rectangle, with margins, onto
// frames, text boxes and clip rectangles. Placed values are x, y, width, height and two
// anchor bytes (0 left or top, 1 centre, 2 right or bottom): image elements and touch
// areas keep them at +68..+85; a text element's placement is its text box (+120..+137).
// The operations trust their ids (generated handlers name literal ids); an id without
// placement values is left alone.

enum PlaceOpId : int32_t {
  kPlaceOpScreenSizeChanged = 14,
  kPlaceOpFitToRefB = 2444,
  kPlaceOpFitToRef = 2445,
  kPlaceOpFitTextBoxToRef = 2446,
  kPlaceOpFitClipToRef = 2447,
  kPlaceOpCentreTwoRows = 2504,
  kPlaceOpSizeFromThirdChild = 2506,
};

// Kept by a caller of tvGui_ScreenSizeChanged.
struct ScreenSizeRecord {
  float width;
  float height;
  int32_t changed;
};
static_assert(sizeof(ScreenSizeRecord) == 12);

// Placed values of an object by field; nullptr-safe readers give 0 for an object without
// placement.
float tvPlace_X(int32_t id);
float tvPlace_Y(int32_t id);
float tvPlace_Width(int32_t id);
float tvPlace_Height(int32_t id);
int32_t tvPlace_AnchorX(int32_t id);
int32_t tvPlace_AnchorY(int32_t id);
// Writers: store when the value differs, mark the object changed and ask for a redraw.
// A transform node's y is its position y.
void tvPlace_SetX(int32_t id, float x);
void tvPlace_SetY(int32_t id, float y);
void tvPlace_SetWidth(int32_t id, float width);
void tvPlace_SetHeight(int32_t id, float height);
// Any float field of a record by byte offset, stored the same way.
void tvPlace_StoreField(int32_t id, uint32_t offset, float value);

void tvObj_FitToRef(int32_t element, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                    int32_t enabled);
void tvObj_FitToRefB(int32_t element, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     int32_t enabled);
// The same on the text element's text box, then its box flag = 1.
void tvObj_FitTextBoxToRef(int32_t text, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           int32_t enabled);
void tvObj_FitClipToRef(int32_t clip, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                        int32_t enabled);
// Stacks the column's first two rows, the gap being word 0 of block 2504 (130 by default);
// only in the pass in which the column became shown (its controller word 2).
void tvObj_CentreTwoRows(int32_t column);
// Sizes the first two children (images) around the third (a text); returns the width seen.
float tvObj_SizeFromThirdChild(int32_t container, float lastWidth);
// 1 when the canvas size differs from the record's (which then takes it), else 0.
int32_t tvGui_ScreenSizeChanged(ScreenSizeRecord* record);

// The laid-out width of a text element comes from the text system; until it installs
// its query the width is 0.
void tvPlace_SetTextWidthQuery(float (*query)(int32_t textElement));

// Handler declarations of the operations with state blocks (2504), for the catalogue.
const HandlerDecl* tvPlace_Decls(int32_t* count);
