/*
 * Reads and writes the placement of GUI objects by id, and builds on that the operations that fit
 * one object to another or arrange a container's children. PlacedRecord maps an object's type to
 * the offsets of its placement, so the accessors and fits share one path for images, touch areas
 * and texts. Float writes to those records go through PlaceStoreFloat, which flags the object and
 * requests a redraw only on a change. Clips and transform nodes go through their own setters
 * instead. The operations open a HandlerScope under their operation number before doing anything
 * else.
 */
#include "gui/place.h"

#include "engine/settings.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/texdim.h"
#include "gui/appear.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

#include <bit>
#include <cmath>

namespace {

// Where an object keeps its placed values: x at +0, y +4, width +8, height +12 from
// `rect`, then the x and y anchor bytes at `anchor`.
struct PlaceFields {
  uint32_t rect = 0;
  uint32_t anchor = 0;
};
// In both layouts the anchor bytes follow the four floats directly: 68 + 16 = 84 and 120 + 16 =
// 136.
constexpr PlaceFields kPlaceElement{68, 84};  // image elements, touch areas
constexpr PlaceFields kPlaceTextBox{120, 136};
constexpr uint32_t kPlaceTextBoxFlag = 138;
constexpr float kPlaceDefaultGap = 130.0f;

// Shared by all containers sized here; null means no text width is available yet.
float (*g_placeTextWidth)(int32_t) = nullptr;

// The offsets are written only when a record is returned, so callers must test the result before
// using them.
GuiObject* PlacedRecord(int32_t id, PlaceFields* fields) {
  GuiObject* o = tvGui_Object(id);
  if (!o) return nullptr;
  switch (o->type) {
    case kObjImage:
    case kObjTouch:
      *fields = kPlaceElement;
      return o;
    case kObjText:
      *fields = kPlaceTextBox;
      return o;
    default:
      return nullptr;
  }
}

// The word index counts floats from the rectangle's start: word 2, the width, is at 68 + 8 = 76 in
// an image and at 120 + 8 = 128 in a text.
float PlaceGet(int32_t id, uint32_t word) {
  PlaceFields f;
  GuiObject* o = PlacedRecord(id, &f);
  return o ? tvObj_Field<float>(o, f.rect + word * 4) : 0.0f;
}

int32_t PlaceAnchor(int32_t id, uint32_t axis) {
  PlaceFields f;
  GuiObject* o = PlacedRecord(id, &f);
  return o ? tvGui_Bytes(o)[f.anchor + axis] : 0;
}

void PlaceStoreFloat(GuiObject* o, uint32_t offset, float value) {
  // Handlers may store the same value again and again; leaving here keeps that from marking the
  // object and causing a redraw.
  if (tvObj_Field<float>(o, offset) == value) return;
  tvObj_SetField<float>(o, offset, value);
  o->flags |= kObjChanged;
  tvFrame_RequestRedraw();
}

void PlaceSetWord(int32_t id, uint32_t word, float value) {
  PlaceFields f;
  if (GuiObject* o = PlacedRecord(id, &f)) PlaceStoreFloat(o, f.rect + word * 4, value);
}

// The offset that puts an edge-anchored rectangle's left (top) edge at the reference's.
// Another anchor value keeps the element's old coordinate as the offset.
float PlaceEdgeOffset(int32_t anchor, float margin, float size, float old) {
  switch (anchor) {
    case 0:
      return margin;
    case 1:
      return margin - size / 2.0f;
    case 2:
      return margin - size;
    default:
      return old;
  }
}

// The result is always anchored left and top, so the reference's own anchoring has to be folded
// into the position. A reference at x 100, 60 wide and centred, with dx 5, gives the offset 5 - 30
// = -25 and places the element at 75.
void PlaceFit(GuiObject* e, PlaceFields ef, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
  PlaceFields rf;
  GuiObject* r = PlacedRecord(reference, &rf);
  if (!r) return;
  float rx = tvObj_Field<float>(r, rf.rect), ry = tvObj_Field<float>(r, rf.rect + 4);
  float rw = tvObj_Field<float>(r, rf.rect + 8), rh = tvObj_Field<float>(r, rf.rect + 12);
  const uint8_t* ra = tvGui_Bytes(r) + rf.anchor;
  uint8_t* ea = tvGui_Bytes(e) + ef.anchor;
  // Both offsets are worked out before the anchors are cleared and the rectangle is stored. That
  // order matters when element and reference are the same object, whose anchors would otherwise
  // already read 0.
  float ox = PlaceEdgeOffset(ra[0], static_cast<float>(dx), rw, tvObj_Field<float>(e, ef.rect));
  float oy = PlaceEdgeOffset(ra[1], static_cast<float>(dy), rh, tvObj_Field<float>(e, ef.rect + 4));
  if (ea[0] != 0 || ea[1] != 0) {
    ea[0] = ea[1] = 0;
    e->flags |= kObjChanged;
    tvFrame_RequestRedraw();
  }
  PlaceStoreFloat(e, ef.rect, rx + ox);
  PlaceStoreFloat(e, ef.rect + 4, ry + oy);
  PlaceStoreFloat(e, ef.rect + 8, rw + static_cast<float>(dw));
  PlaceStoreFloat(e, ef.rect + 12, rh + static_cast<float>(dh));
}

void PlaceFitElement(int32_t op, int32_t element, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     int32_t enabled) {
  HandlerScope scope(op);
  if (!enabled) return;
  PlaceFields f;
  if (GuiObject* e = PlacedRecord(element, &f)) PlaceFit(e, f, reference, dx, dy, dw, dh);
}

// The block holds integers, so the gap is kept as the float's bit pattern; tvObj_CentreTwoRows
// turns it back the same way.
void PlaceDefaults(int32_t* block) { block[0] = std::bit_cast<int32_t>(kPlaceDefaultGap); }

// The handler of a block-only operation: nothing to run by id.
void PlaceNoHandler(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

}  // namespace

float tvPlace_X(int32_t id) { return PlaceGet(id, 0); }
float tvPlace_Y(int32_t id) { return PlaceGet(id, 1); }
float tvPlace_Width(int32_t id) { return PlaceGet(id, 2); }
float tvPlace_Height(int32_t id) { return PlaceGet(id, 3); }
int32_t tvPlace_AnchorX(int32_t id) { return PlaceAnchor(id, 0); }
int32_t tvPlace_AnchorY(int32_t id) { return PlaceAnchor(id, 1); }

void tvPlace_SetX(int32_t id, float x) { PlaceSetWord(id, 0, x); }
void tvPlace_SetY(int32_t id, float y) {
  GuiObject* o = tvGui_Object(id);
  // Transform nodes are unknown to PlacedRecord, so without this branch a row or column that is
  // one would not move.
  if (o && o->type == kObjTransform) {
    tvObj_SetPosY(id, y);
    return;
  }
  PlaceSetWord(id, 1, y);
}
void tvPlace_SetWidth(int32_t id, float width) { PlaceSetWord(id, 2, width); }
void tvPlace_SetHeight(int32_t id, float height) { PlaceSetWord(id, 3, height); }
void tvPlace_StoreField(int32_t id, uint32_t offset, float value) {
  if (GuiObject* o = tvObj_RecordHolding(id, offset, 4, "tvPlace_StoreField")) PlaceStoreFloat(o, offset, value);
}

void tvObj_FitToRef(int32_t element, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                    int32_t enabled) {
  // Differs from tvObj_FitToRefB only in the operation number its scope is opened with. A text is
  // accepted as element too, and then its text box is fitted.
  PlaceFitElement(kPlaceOpFitToRef, element, reference, dx, dy, dw, dh, enabled);
}

void tvObj_FitToRefB(int32_t element, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     int32_t enabled) {
  PlaceFitElement(kPlaceOpFitToRefB, element, reference, dx, dy, dw, dh, enabled);
}

void tvObj_FitTextBoxToRef(int32_t text, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                           int32_t enabled) {
  HandlerScope scope(kPlaceOpFitTextBoxToRef);
  if (!enabled) return;
  GuiObject* e = tvGui_Object(text);
  // The type is checked here because kPlaceTextBox is passed to PlaceFit directly, without
  // PlacedRecord choosing the offsets.
  if (!e || e->type != kObjText) return;
  PlaceFit(e, kPlaceTextBox, reference, dx, dy, dw, dh);
  uint8_t& flag = tvGui_Bytes(e)[kPlaceTextBoxFlag];
  if (flag != 1) {
    flag = 1;
    e->flags |= kObjChanged;
    tvFrame_RequestRedraw();
  }
}

void tvObj_FitClipToRef(int32_t clip, int32_t reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                        int32_t enabled) {
  HandlerScope scope(kPlaceOpFitClipToRef);
  if (!enabled) return;
  GuiObject* c = tvGui_Object(clip);
  PlaceFields rf;
  GuiObject* r = PlacedRecord(reference, &rf);
  if (!c || c->type != kObjClip || !r) return;
  float rw = tvObj_Field<float>(r, rf.rect + 8), rh = tvObj_Field<float>(r, rf.rect + 12);
  // The corner is cut to whole units before the anchor shift, as the clip draw expects.
  float x = std::trunc(tvObj_Field<float>(r, rf.rect) + static_cast<float>(dx));
  // Truncation goes toward zero and comes before the shift, so the result may still have a
  // fraction: 10.7 + 3 is cut to 13, and centring a height of 51 then gives 13 - 25.5 = -12.5.
  float y = std::trunc(tvObj_Field<float>(r, rf.rect + 4) + static_cast<float>(dy));
  const uint8_t* ra = tvGui_Bytes(r) + rf.anchor;
  // An axis with an anchor above 2 keeps the clip's present coordinate; the 0 passed as the old
  // value is therefore never used.
  if (ra[0] <= 2) tvObj_SetClipX(clip, PlaceEdgeOffset(ra[0], x, rw, 0.0f));
  if (ra[1] <= 2) tvObj_SetClipY(clip, PlaceEdgeOffset(ra[1], y, rh, 0.0f));
  tvObj_SetClipW(clip, rw + static_cast<float>(dw));
  tvObj_SetClipH(clip, rh + static_cast<float>(dh));
}

void tvObj_CentreTwoRows(int32_t column) {
  HandlerScope scope(kPlaceOpCentreTwoRows);
  // The gap comes from the running operation's own block, so this must follow the opening of the
  // scope. The column's words come from a different block, looked up by its id.
  const int32_t* own = tvStateTable ? tvHandler_State() : nullptr;
  const int32_t* words = tvHandler_StateById(column);
  GuiObject* col = tvGui_Object(column);
  if (!own || !words || !col || !words[2]) return;
  float gap = std::bit_cast<float>(own[0]);
  GuiObject* a = tvGui_Object(col->firstChild);
  GuiObject* b = a ? tvGui_Object(a->nextSibling) : nullptr;
  if (!b) return;
  int32_t ida = col->firstChild, idb = a->nextSibling;
  int32_t fa = a->firstChild, fb = b->firstChild;
  tvPlace_SetWidth(fa, tvPlace_Width(fb));
  // The gap runs from row top to row top, so the pair spans the gap plus the second content's
  // height. With a height of 70 and a gap of 130 the column goes to -100 and the rows sit at 0 and
  // 130 within it.
  tvPlace_SetY(column, -(tvPlace_Height(fb) + gap) / 2.0f);
  tvPlace_SetY(ida, 0.0f);
  tvPlace_SetY(idb, gap);
}

// The caller passes the returned width back in on the next call, and the images are resized only
// when the text's width differs from it. With children missing, the old width is returned and
// nothing is touched.
float tvObj_SizeFromThirdChild(int32_t container, float lastWidth) {
  HandlerScope scope(kPlaceOpSizeFromThirdChild);
  GuiObject* c = tvGui_Object(container);
  GuiObject* a = c ? tvGui_Object(c->firstChild) : nullptr;
  GuiObject* b = a ? tvGui_Object(a->nextSibling) : nullptr;
  if (!b || !tvGui_Object(b->nextSibling)) return lastWidth;
  int32_t ida = c->firstChild, idb = a->nextSibling;
  float w = g_placeTextWidth ? g_placeTextWidth(b->nextSibling) : 0.0f;
  if (w == lastWidth) return lastWidth;
  auto dimension = [](int32_t image, int32_t axis) {
    const GuiObject* o = tvGui_Object(image);
    int32_t texture = o && o->type == kObjImage ? tvObj_GetImage(image) : -1;
    return static_cast<float>(GetTextureDimension(texture, axis));
  };
  float aw = dimension(ida, 0), bw = dimension(idb, 0);
  // The first image gets 32 units more than the text but never less than its texture's width. The
  // second grows by the same amount: textures of 100 and 120 with a text of 150 give 182 and 120 -
  // 100 + 182 = 202.
  float aWidth = std::fmax(aw, w + 32.0f);
  tvPlace_SetWidth(ida, aWidth);
  tvPlace_SetHeight(ida, dimension(ida, 1));
  tvPlace_SetWidth(idb, std::fmax(bw, bw - aw + aWidth));
  tvPlace_SetHeight(idb, dimension(idb, 1));
  return w;
}

int32_t tvGui_ScreenSizeChanged(ScreenSizeRecord* record) {
  HandlerScope scope(kPlaceOpScreenSizeChanged);
  // The mark describes this call alone: a second call with the same canvas size clears it again.
  // Each caller needs its own record, or the first to ask would use up the change for the others.
  record->changed = 0;
  float w = tvSettings.canvasWidth, h = tvSettings.canvasHeight;
  if (record->width != w || record->height != h) {
    record->width = w;
    record->height = h;
    record->changed = 1;
  }
  return record->changed;
}

void tvPlace_SetTextWidthQuery(float (*query)(int32_t)) { g_placeTextWidth = query; }

// Only the operation that keeps a gap needs a block, 4 bytes for its one word, filled by
// PlaceDefaults. The table is static, so the returned pointer stays valid.
const HandlerDecl* tvPlace_Decls(int32_t* count) {
  static const HandlerDecl kDecls[] = {
      {kPlaceOpCentreTwoRows, PlaceNoHandler, nullptr, 4, PlaceDefaults},
  };
  *count = static_cast<int32_t>(std::size(kDecls));
  return kDecls;
}
