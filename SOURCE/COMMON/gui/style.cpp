/*
 * Gives gui objects their look: it copies colours, texture coordinates and fonts from prototype
 * objects, sizes progress and segment bars, and tints a material by camera heading. Frame and text
 * handlers, registered through tvStyle_Decls, act on the running instance and take their numbers
 * from constant tables. The two bar functions work on state structs owned by the caller, which
 * hold an applied and a requested value; a pass compares them, clamps the request and writes
 * places and texture windows. In a segment bar the order is restyle, lay out, move stripes,
 * because each later step overwrites places or window fields set by the one before.
 */
#include "gui/style.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"

#include <array>
#include <bit>
#include <cmath>

namespace {

constexpr uint32_t kStyleColourWords[4] = {108, 116, 120, 124};  // image element
constexpr uint32_t kStyleTexCoords = 176;                         // 8 words
// Texture window of an image: start, (unused here), end, fourth value.
constexpr uint32_t kStyleWindowStart = 128;
constexpr uint32_t kStyleWindowEnd = 136;
constexpr uint32_t kStyleWindowFourth = 140;
// These offsets are valid for text elements only. In an image, bytes 176 to 207 are the texture
// coordinates, so 176, 184 and 188 mean something else there and the record's type must be checked
// before use.
constexpr uint32_t kStyleTextWords[5] = {144, 148, 152, 184, 188};
constexpr uint32_t kStyleTextByte = 176;

constexpr int32_t kStyleCameraHolder = 346;  // its word 5 names the world camera
constexpr int32_t kStyleHeadingRef = 2606;
constexpr int32_t kStyleTintTarget = 2625;
constexpr int32_t kStyleRootState = 1;       // word 0: the game clock in seconds

// NaN reads 0: a fill or segment never takes a width that is not a number.
float StyleClamp01(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }

// The clock is kept as float bits in an integer word, hence the bit cast. Without a state table or
// root state it reads 0, which leaves the stripes standing still.
float StyleGameClock() {
  const int32_t* root = tvStateTable ? tvHandler_StateById(kStyleRootState) : nullptr;
  return root ? std::bit_cast<float>(root[0]) : 0.0f;
}

// Whether the owner button moved (28) or changed (10): what re-fits its frames.
bool StyleOwnerMoved() {
  const int32_t* w = tvHandler_StateById(ElementOwner);
  return w && (w[kBtnAreaMoved] || w[kBtnChanged]);
}

int32_t StyleOwnerHeight() {
  const int32_t* w = tvHandler_StateById(ElementOwner);
  return w ? w[kBtnSavedHeight] : 0;
}

// Places parts inside a bar whose origin is its centre: x runs from -w/2 to w/2, and each placed
// part takes the full height.
struct StyleBar {
  float w, h;
  void Place(int32_t p, float x, float width) const {
    tvPlace_SetX(p, x);
    tvPlace_SetWidth(p, width);
    tvPlace_SetY(p, -h / 2.0f);
    tvPlace_SetHeight(p, h);
  }
  // Fills from the left edge and cuts the texture at the same fraction, so the image is uncovered
  // rather than squeezed. With w = 200 and v = 0.25 the part starts at -100, is 50 wide and its
  // window ends at 0.25.
  void Fill(int32_t p, float v) const {
    Place(p, -w / 2.0f, v * w);
    tvPlace_StoreField(p, kStyleWindowEnd, v);
    tvObj_Show(p, 1.0f);
  }
};

void StyleSetColours(int32_t id, const uint8_t (&argb)[4][4]) {
  GuiObject* o = tvObj_RecordOfType(id, kObjImage, "StyleSetColours");
  if (!o) return;
  for (int k = 0; k < 4; ++k)
    tvObj_SetField<uint32_t>(o, kStyleColourWords[k],
                             tvCalc_PackColour(argb[k][0], argb[k][1], argb[k][2], argb[k][3]));
  o->flags |= kObjChanged;
}

// Draws the source image's texture in the part's place.
void StyleDrawFrom(int32_t part, int32_t source) {
  const GuiObject* o = tvGui_Object(part);
  if (!o || o->type != kObjImage) return;
  tvObj_SetImageSource(part, source);
  tvObj_MarkChanged(part);
  tvObj_MarkChanged(source);
}

// Part numbers run from 10 and index part[] from 0. A part id below 1 means the bar lacks that
// part. The sizes and windows set here are provisional: StyleLayOut must follow, as it does in
// tvObj_UpdateSegmentBar.
void StyleRestyle(const SegmentBarState* s) {
  auto P = [s](int32_t n) { return s->part[n - 10]; };
  int32_t frame = s->frame;
  float h = tvPlace_Height(frame);
  tvObj_FitToRef(P(10), frame, -1, -1, 2, 2, 1);
  tvObj_FitToRef(P(11), frame, -1, -1, 2, 2, 1);
  // The last offset follows the frame's height: at h = 40 it is -(2 + 20) = -22.
  tvObj_FitToRef(P(20), frame, 6, 6, -12, tvCalc_Truncate(-(2.0f + h / 2.0f)), 1);
  tvObj_FitToRef(P(21), frame, -3, -3, 6, 6, 1);
  if (P(19) >= 1) tvPlace_StoreField(P(19), kStyleWindowEnd, 1.0f);
  if (P(12) >= 1) tvObj_CopyImageColours(P(12), 181);
  if (P(15) >= 1) tvObj_CopyImageColours(P(15), 179);
  if (P(16) >= 1) {
    tvObj_CopyImageColours(P(16), 180);
    tvObj_SetMaskMode(P(16), 1);
  }
  if (P(14) >= 1) {
    const GuiObject* p14 = tvGui_Object(P(14));
    const GuiObject* src = tvGui_Object(196);
    if (p14 && src && p14->type == kObjImage && src->type == kObjImage) tvObj_SetImage(P(14), tvObj_GetImage(196));
    StyleSetColours(P(14), {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 192, 192, 192}, {255, 192, 192, 192}});
  }
  if (P(17) >= 1) {
    tvObj_SetMaskMode(P(17), 2);
    StyleSetColours(P(17), {{0, 255, 128, 0}, {255, 255, 128, 0}, {0, 255, 128, 0}, {255, 255, 128, 0}});
  }
  if (P(19) >= 1)
    StyleSetColours(P(19), {{32, 255, 128, 0}, {255, 255, 255, 255}, {32, 255, 128, 0}, {255, 255, 255, 255}});
}

// Reads the applied values, the even entries of value[]. Parts 13 and 18 are handled after 11 and
// 19 because each takes over its source's texture and then hides the source; in the other order
// the source would be shown again on top of its copy.
void StyleLayOut(const SegmentBarState* s) {
  auto P = [s](int32_t n) { return s->part[n - 10]; };
  auto Part = [&](int32_t n) { return P(n) >= 1; };
  auto Hide = [&](int32_t n) {
    if (Part(n)) tvObj_Show(P(n), 0.0f);
  };
  StyleBar bar{tvPlace_Width(s->frame), tvPlace_Height(s->frame)};
  float v1 = s->value[0], v2 = s->value[2], v3 = s->value[4], v4 = s->value[6];
  bool fast = s->fastStripe != 0.0f;
  if (Part(16)) v1 > 0.0f ? bar.Fill(P(16), v1) : Hide(16);
  if (Part(15)) v2 > 0.0f ? bar.Fill(P(15), v2) : Hide(15);
  if (Part(11)) {
    if (v3 > 0.0f) {
      // No window is set for part 11 here, since StyleMoveStripes writes its start, end and fourth
      // value in the same pass.
      bar.Place(P(11), -bar.w / 2.0f, v3 * bar.w);
      tvObj_Show(P(11), 1.0f);
    } else {
      Hide(11);
    }
  }
  if (Part(13)) {
    if (v3 > 0.0f) {
      bar.Fill(P(13), v3);
      StyleDrawFrom(P(13), P(11));
      Hide(11);
      tvObj_Show(P(13), 1.0f);
    } else {
      Hide(13);
    }
  }
  auto Stripe = [&](int32_t n, bool on) {
    if (!Part(n)) return;
    if (!on) {
      Hide(n);
      return;
    }
    // The stripe covers the stretch between v1 and v3. With w = 200, v1 = 0.25 and v3 = 0.75 it
    // starts at -50 and is 100 wide. When v3 is below v1 the width is held at 0, which matters for
    // part 19, whose condition does not compare the two.
    bar.Place(P(n), std::fmin(bar.w, -bar.w / 2.0f + v1 * bar.w), std::fmax(0.0f, (v3 - v1) * bar.w));
    tvPlace_StoreField(P(n), kStyleWindowEnd, v3);
    tvPlace_StoreField(P(n), kStyleWindowStart, v1);
    tvObj_Show(P(n), 1.0f);
  };
  Stripe(17, v3 > 0.0f && v3 > v1);
  Stripe(19, v3 > 0.0f && fast);
  if (Part(18)) {
    if (v3 > 0.0f && fast) {
      bar.Fill(P(18), v3);
      StyleDrawFrom(P(18), P(19));
      Hide(19);
      tvObj_Show(P(18), 1.0f);
    } else {
      Hide(18);
    }
  }
  if (Part(12)) v4 > 0.0f ? bar.Fill(P(12), v4) : Hide(12);
}

// Runs on each visible pass, even when no value changed, because the motion comes from the clock
// alone. Parts 13 and 18 draw from 11 and 19, so they are marked changed along with their sources.
void StyleMoveStripes(const SegmentBarState* s) {
  auto P = [s](int32_t n) { return s->part[n - 10]; };
  float v1 = s->value[0], v3 = s->value[4];
  bool fast = s->fastStripe != 0.0f;
  float clock = StyleGameClock();
  auto Frac = [](float x) { return x - std::floor(x); };
  if (P(11) >= 1 && v3 > 0.0f) {
    // The start falls from 1 towards 0 and jumps back, once in four seconds or once a second when
    // fast. At clock 2 and the slow rate it is 1 - 0.5 = 0.5; with v3 = 0.8 the window then ends
    // at 0.7.
    float start = 1.0f - Frac(clock * (fast ? 1.0f : 0.25f));
    tvPlace_StoreField(P(11), kStyleWindowStart, start);
    tvPlace_StoreField(P(11), kStyleWindowFourth, 0.25f);
    tvPlace_StoreField(P(11), kStyleWindowEnd, start + v3 * 0.25f);
    tvObj_MarkChanged(P(11));
    if (P(13) >= 1) tvObj_MarkChanged(P(13));
  }
  if (P(19) >= 1 && v3 > 0.0f && fast) {
    float start = 1.0f - Frac(2.0f * clock);
    tvPlace_StoreField(P(19), kStyleWindowStart, start);
    tvPlace_StoreField(P(19), kStyleWindowEnd, start + (v3 - v1));
    tvObj_MarkChanged(P(19));
    if (P(18) >= 1) tvObj_MarkChanged(P(18));
  }
}

// A frame prototype: copies its look on creation and fits itself to its owner button.
struct StyleProto {
  int32_t colourSource;  // -1: none
  int32_t styleSource;
  int32_t dx, dy, dw;
  int32_t dh;
  int32_t dhFromHeight;  // non-zero: dh = trunc(this - owner height / 2)
};

// Run for the prototype or an instance of it: the instance is the current id.
void StyleFrameProto(int32_t id, const void* params) {
  HandlerScope scope(id);
  int32_t self = tvHandler_CurrentId();
  const auto* p = static_cast<const StyleProto*>(params);
  if (ElementEvent == -1) {
    if (p->colourSource >= 0) tvObj_CopyImageColours(self, p->colourSource);
    tvObj_CopyImageStyle(self, p->styleSource);
  } else if (ElementEvent == 1) {
    const int32_t* own = tvStateTable ? tvHandler_State() : nullptr;
    // A fit is enabled when the owner moved or changed, or when this element has just become
    // shown; the latter covers an owner that stayed still while the element was hidden.
    int32_t enabled = StyleOwnerMoved() || (own && own[kCtlBecameShown]) ? 1 : 0;
    // With dhFromHeight = 20 and an owner 64 high, dh = 20 - 32 = -12. An owner without a state
    // block counts as height 0, giving 20.
    int32_t dh = p->dhFromHeight
                     ? tvCalc_Truncate(static_cast<float>(p->dhFromHeight) - static_cast<float>(StyleOwnerHeight()) / 2.0f)
                     : p->dh;
    tvObj_FitToRef(self, ElementOwner, p->dx, p->dy, p->dw, dh, enabled);
  }
}

void StyleTextProto(int32_t id, const void* params) {
  HandlerScope scope(id);
  if (ElementEvent == 1) tvObj_CopyTextStyle(tvHandler_CurrentId(), *static_cast<const int32_t*>(params));
}

// Row i belongs to kStyleProtoIds[i], so both tables must be edited together and in the same
// order; the assertion below compares only their lengths. The style source is usually the
// prototype's own id, but the last row, for 112, borrows from 111.
constexpr StyleProto kStyleProtos[] = {
    {167, 90, -4, -4, 8, 8, 0},       {168, 91, -20, -20, 40, 40, 0}, {168, 92, -10, -10, 20, 20, 0},
    {170, 93, -4, -4, 8, 208, 0},     {168, 94, -20, -20, 40, 240, 0}, {167, 95, -4, -4, 8, 4, 0},
    {168, 96, -20, -20, 40, 20, 0},   {167, 97, -4, 32, 8, -28, 0},   {167, 98, -4, -4, 8, 8, 0},
    {168, 99, -20, 32, 40, -12, 0},   {168, 100, -20, -20, 40, 40, 0}, {136, 102, -4, -4, 8, 8, 0},
    {137, 103, -20, -20, 40, 40, 0},  {-1, 104, -20, -20, 40, 40, 0}, {147, 105, -4, -4, 8, 0, 20},
    {136, 106, -8, -8, 16, 16, 0},    {137, 107, -40, -40, 80, 80, 0}, {-1, 108, -40, -40, 80, 80, 0},
    {147, 109, -8, -8, 16, 0, 40},    {136, 110, -2, -2, 4, 4, 0},    {137, 111, -10, -10, 20, 20, 0},
    {-1, 111, -10, -10, 20, 20, 0},
};
constexpr int32_t kStyleProtoIds[] = {90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100,
                                      102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};
static_assert(std::size(kStyleProtos) == std::size(kStyleProtoIds));
constexpr int32_t kStyleTextProtoIds[] = {208, 209, 210};

// The prototypes' blocks start as just shown: the first update fits them.
void StyleBecameShownDefault(int32_t* block) { block[kCtlBecameShown] = 1; }

}  // namespace

// word is an index from 0 to 3, not a byte offset. A bad index or a failed lookup gives 0, which a
// caller cannot tell from a stored colour of 0.
uint32_t tvObj_GetImageColour(int32_t image, int32_t word) {
  const GuiObject* o = image >= 0 && word >= 0 && word < 4 ? tvObj_RecordOfType(image, kObjImage, "tvObj_GetImageColour") : nullptr;
  return o ? tvObj_Field<uint32_t>(o, kStyleColourWords[word]) : 0u;
}

void tvObj_SetImageColour(int32_t image, uint32_t colour) {
  GuiObject* o = image >= 0 ? tvObj_RecordOfType(image, kObjImage, "tvObj_SetImageColour") : nullptr;
  if (!o) return;
  for (uint32_t off : kStyleColourWords) tvObj_SetField<uint32_t>(o, off, colour);
  o->flags |= kObjChanged;
}

void tvObj_CopyImageColours(int32_t destination, int32_t prototype) {
  HandlerScope scope(kStyleOpCopyImageColours);
  if (destination < 0 || prototype < 0) return;
  GuiObject* d = tvObj_RecordOfType(destination, kObjImage, "tvObj_CopyImageColours");
  const GuiObject* p = tvObj_RecordOfType(prototype, kObjImage, "tvObj_CopyImageColours");
  if (!d || !p) return;
  for (uint32_t off : kStyleColourWords) tvObj_SetField<uint32_t>(d, off, tvObj_Field<uint32_t>(p, off));
}

void tvObj_CopyImageStyle(int32_t destination, int32_t prototype) {
  HandlerScope scope(kStyleOpCopyImageStyle);
  if (destination < 0 || prototype < 0) return;
  GuiObject* d = tvObj_RecordOfType(destination, kObjImage, "tvObj_CopyImageStyle");
  const GuiObject* p = tvObj_RecordOfType(prototype, kObjImage, "tvObj_CopyImageStyle");
  if (!d || !p) return;
  memcpy(tvGui_Bytes(d) + kStyleTexCoords, reinterpret_cast<const uint8_t*>(p) + kStyleTexCoords, 8 * 4);
}

void tvObj_CopyTextStyle(int32_t destination, int32_t prototype) {
  HandlerScope scope(kStyleOpCopyTextStyle);
  if (destination < 0 || prototype < 0) return;
  GuiObject* d = tvObj_RecordOfType(destination, kObjText, "tvObj_CopyTextStyle");
  const GuiObject* p = tvObj_RecordOfType(prototype, kObjText, "tvObj_CopyTextStyle");
  // Both records are checked before the first write, so a failed lookup leaves the destination's
  // style whole.
  if (!d || !p) return;
  tvObj_SetFont(destination, static_cast<int8_t>(reinterpret_cast<const uint8_t*>(p)[objfield::kTextFont]));
  for (uint32_t off : kStyleTextWords) tvObj_SetField<uint32_t>(d, off, tvObj_Field<uint32_t>(p, off));
  tvGui_Bytes(d)[kStyleTextByte] = reinterpret_cast<const uint8_t*>(p)[kStyleTextByte];
}

// Nothing happens while the bar is invisible, not even clearing changed; the request waits for the
// first visible pass. After that, changed is 1 for the pass that applied a request and 0 on passes
// without one.
void tvObj_SetProgressFill(int32_t bar, ProgressState* s) {
  HandlerScope scope(kStyleOpSetProgressFill);
  const GuiObject* o = tvGui_Object(bar);
  if (!o || !o->visible) return;
  s->changed = 0;
  if (s->applied == s->requested) return;
  float v = StyleClamp01(s->requested);
  // The clamped value is written back to the request too, otherwise a request of 1.5 would differ
  // from the applied 1 on each pass and redraw without end. NaN, which equals nothing, settles at
  // 0 the same way.
  s->applied = s->requested = v;
  s->changed = 1;
  GuiObject* f = tvGui_Object(s->fill);
  float w = tvPlace_Width(s->frame), h = tvPlace_Height(s->frame);
  // Set on the record itself: the bar redraws once below, not per field.
  if (f && (f->type == kObjImage || f->type == kObjTouch)) {
    tvObj_SetField<float>(f, 68, -w / 2.0f);
    tvObj_SetField<float>(f, 72, -h / 2.0f);
    tvObj_SetField<float>(f, 76, v * w);
    tvObj_SetField<float>(f, 80, h);
  }
  tvFrame_RequestRedraw();
}

// A non-zero pending on entry leads to a restyle and a layout. A changed value raises it only
// after the restyle step, so it costs a layout alone. While the widget is invisible, pending and
// the requests are kept.
void tvObj_UpdateSegmentBar(int32_t widget, SegmentBarState* s) {
  HandlerScope scope(kStyleOpUpdateSegmentBar);
  const GuiObject* o = tvGui_Object(widget);
  if (!o || !o->visible) return;
  const int32_t* words = tvHandler_StateById(widget);
  if ((words && words[kCtlBecameShown]) || StyleOwnerMoved()) s->pending += 1;
  if (s->pending != 0) StyleRestyle(s);
  for (int k = 0; k < 8; k += 2) {
    // Even entries are applied values and the odd entry after each is its request. Writing the
    // clamped request back makes the pair equal, so the next pass skips it.
    if (s->value[k] == s->value[k + 1]) continue;
    s->value[k + 1] = StyleClamp01(s->value[k + 1]);
    s->value[k] = s->value[k + 1];
    s->pending = 1;
  }
  if (s->pending != 0) {
    s->pending = 0;
    StyleLayOut(s);
  }
  StyleMoveStripes(s);
}

// Block words: 0 switches the tint on, 1 and 2 are the packed colours to blend, 3 receives the
// blend factor. The factor is stored before the material is looked up, so it is updated even when
// there is nothing to tint.
void tvObj_TintByHeading(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvStateTable ? tvHandler_State() : nullptr;
  if (!w || !w[0]) return;
  const int32_t* holder = tvHandler_StateById(kStyleCameraHolder);
  if (!holder) return;
  Mat44 cam{}, ref{};
  tvObj_GetWorldMatrix(&cam, holder[5]);
  tvObj_GetWorldMatrix(&ref, kStyleHeadingRef);
  // Compares two components of one axis of each matrix. For unit vectors, equal headings give d =
  // 1 and t = 0 (first colour), a right angle gives t = 0.5, and opposite headings give t = 1
  // (second colour).
  float d = cam.m[8] * ref.m[8] + cam.m[9] * ref.m[9];
  float t = (1.0f - d) / 2.0f;
  w[3] = std::bit_cast<int32_t>(t);
  uint32_t c1 = static_cast<uint32_t>(w[1]), c2 = static_cast<uint32_t>(w[2]);
  const GuiObject* m = tvGui_Object(kStyleTintTarget);
  if (!m || m->type != kObjMaterial) return;
  auto blend = [c1, c2, t](int shift) {  // one channel of the packed colours
    float a = static_cast<float>((c1 >> shift) & 0xFF) / 255.0f;
    float b = static_cast<float>((c2 >> shift) & 0xFF) / 255.0f;
    return a + (b - a) * t;
  };
  tvObj_SetLayerA(kStyleTintTarget, 0, blend(16));
  tvObj_SetLayerB(kStyleTintTarget, 0, blend(8));
  tvObj_SetLayerC(kStyleTintTarget, 0, blend(0));
}

// The list is built on the first call and lives for the rest of the program, so the returned
// pointer stays valid. count must not be null.
const HandlerDecl* tvStyle_Decls(int32_t* count) {
  static const auto kDecls = [] {
    std::array<HandlerDecl, std::size(kStyleProtoIds) + std::size(kStyleTextProtoIds) + 1> d{};
    size_t n = 0;
    for (size_t i = 0; i < std::size(kStyleProtoIds); ++i)
      d[n++] = {kStyleProtoIds[i], StyleFrameProto, &kStyleProtos[i], 12, StyleBecameShownDefault};
    // t has to be a reference: its address is kept as the handler's params and must point into the
    // constant table, not at a loop copy.
    for (const int32_t& t : kStyleTextProtoIds) d[n++] = {t, StyleTextProto, &t, 12, StyleBecameShownDefault};
    d[n++] = {kStyleOpTintByHeading, tvObj_TintByHeading, nullptr, 16};
    return d;
  }();
  *count = static_cast<int32_t>(kDecls.size());
  return kDecls.data();
}
