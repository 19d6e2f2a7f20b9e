/*
 * Supplies small helpers for colours, image sizes, timers, curves, particles and object trees.
 * Most work only on their arguments or on the GUI elements named by them. The timers and the tree
 * walk keep their progress in handler state words, where floats are stored as raw bits. Starting
 * the effect timer fills the words that its step function then advances, so a start must come
 * before steps have any effect. Many functions turn non-finite input into 0 before using it.
 */
#include "game/data/colouranim.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "game/data/aim.h"
#include "game/data/colourhelpers.h"
#include "game/data/globalvalues.h"
#include "gui/builtins.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/style.h"
#include "gui/texdim.h"
#include "gui/appear.h"
#include "gui/tween.h"
#include "render/element.h"
#include "render/mdlservice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// The order matches a colour quad's, so index k means the same corner in GetImageColours and
// SetImageColours.
constexpr uint32_t kImageColourWords[4] = {imgfield::kColour, imgfield::kColourTR, imgfield::kColourBL,
                                           imgfield::kColourBR};
constexpr int32_t kParticleBlendChannels = 74;
constexpr int32_t kMaxWalk = 1 << 20;  // a tree larger than any GUI file: a linked cycle

// Effect timer words; the cycle timer's word 0 is its remainder.
enum EffectWord : int32_t { kEffectActive, kEffectElapsed, kEffectDuration, kEffectWords };

// The fourth value is the handler's state size in bytes: 4 for one word, 12 for the three effect
// words. It must cover the words that the functions below ask for.
const HandlerDecl kColourAnimDecls[] = {
    {kSetColourQuadId}, {kTintColourId}, {kGreyscaleColourId}, {kColourToHsvId}, {kSetImageGradientColoursId},
    {kApplyRarityColourBId}, {kApplyRarityColourCId}, {kApplyRarityColourAId}, {kGetRarityPrototypeBId},
    {kGetRarityPrototypeCId}, {kGetRarityPrototypeAId}, {kCopyImageColoursGreyId}, {kGetImageColoursId},
    {kSetImageColoursId}, {kFitImageInObjectBoxId}, {kFitImageInBoxId}, {kFitObjectToTextureHeightId},
    {kIsEvenNumberId}, {kIntLogBaseId}, {kLerpBySpanId}, {kSoftCompressId}, {kSoftExpandId}, {kTestBitmapBitId},
    {kClearIntId}, {kStepCycleTimerId, nullptr, nullptr, 4}, {kScaleNodeAboutPointId}, {kShowOnlyChildId},
    {kPassThroughId}, {kStepEffectTimerId, nullptr, nullptr, kEffectWords * 4}, {kStartEffectTimerId},
    {kScalePitchBySemitonesId}, {kLerpParticleParamId}, {kSetLerpedParticleParamId}, {kSetParticleDefChannelsId},
    {kWalkSubtreeFirstMatchId, nullptr, nullptr, 4}, {kStepCounterTowards64Id}, {kGetTimeInCycleId}, {kSizeObjectToTextureId},
    {kFollowWithDeadZoneId}, {kStepSpringVelocityId},
    {kQualityColourRampId}, {kFindModelByFolderId}, {kSetMeterMarksForRangeId}, {kMapValueThroughGlobalCurveId},
};

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
float WordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
// State words are integers, so the bits are copied rather than the value converted: 0.5 would
// otherwise be stored as 0.
void SetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

GuiObject* Image(int32_t element, const char* who) {
  return element >= 0 ? tvObj_RecordOfType(element, kObjImage, who) : nullptr;
}

uint32_t PackRgb(float r, float g, float b) {
  // The clamp comes before the cast because converting a negative float to unsigned is undefined.
  // Fractions are cut off, so 254.9 gives 254.
  auto ch = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
  return tvCalc_PackColour(255, ch(r), ch(g), ch(b));
}

void SetSize(int32_t element, float width, float height) {
  tvPlace_SetWidth(element, width);
  tvPlace_SetHeight(element, height);
}

float TextureSize(int32_t element, int32_t axis) {
  return static_cast<float>(GetTextureDimension(tvObj_GetImage(element), axis));
}

bool IsImage(int32_t element) {
  const GuiObject* o = tvGui_Object(element);
  return o && o->type == kObjImage;
}

float StepTime() { return tvTween_ElapsedTime(); }

}  // namespace

void SetColourQuad(uint32_t* quad, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
  HandlerScope scope(kSetColourQuadId);
  if (!quad) return;
  quad[0] = c0, quad[1] = c1, quad[2] = c2, quad[3] = c3;
}

uint32_t TintColour(uint32_t base, uint32_t tint, float t) {
  HandlerScope scope(kTintColourId);
  t = std::clamp(Finite(t), 0.0f, 1.0f);
  // t enters here and again in the scale below, so the tint grows with its square: at t 0.5 and
  // alpha 255, k is 127 and a tint red of 200 adds about 50.
  const uint32_t k = static_cast<uint32_t>(t * static_cast<float>(tvCalc_ColourAlpha(tint)));
  const uint32_t m = tvCalc_ColourMultiply(tint, tvCalc_PackColour(255, k, k, k));
  return tvCalc_ColourSetAlpha(tvCalc_ColourAdd(base, tvCalc_ColourScale(m, t)),
                               static_cast<float>(tvCalc_ColourAlpha(base)));
}

uint32_t GreyscaleColour(uint32_t colour, float factor) {
  HandlerScope scope(kGreyscaleColourId);
  // For (200, 100, 50) the weighted sum is 60 + 59 + 5.5 = 124.5; a factor of 0.5 makes it 62.25,
  // stored as 62.
  const float luma = 0.3f * static_cast<float>(tvCalc_ColourRed(colour)) +
                     0.59f * static_cast<float>(tvCalc_ColourGreen(colour)) +
                     0.11f * static_cast<float>(tvCalc_ColourBlue(colour));
  // Callers pass 0..1; a channel is kept to its 8 bits all the same.
  const uint32_t g = static_cast<uint32_t>(std::clamp(luma * Finite(factor), 0.0f, 255.0f));
  return tvCalc_PackColour(static_cast<uint32_t>(tvCalc_ColourAlpha(colour)), g, g, g);
}

void ColourToHsv(Vec3* out, uint32_t colour) {
  HandlerScope scope(kColourToHsvId);
  const float r = static_cast<float>(tvCalc_ColourRed(colour)) / 255.0f;
  const float g = static_cast<float>(tvCalc_ColourGreen(colour)) / 255.0f;
  const float b = static_cast<float>(tvCalc_ColourBlue(colour)) / 255.0f;
  const float value = std::max({r, g, b});
  const float delta = value - std::min({r, g, b});
  // Greys have no hue, and leaving here keeps both divisions below from dividing by 0, black
  // included.
  if (delta == 0.0f) {
    *out = {0.0f, 0.0f, value};
    return;
  }
  float h = value == r ? (g - b) / delta : value == g ? 2.0f + (b - r) / delta : 4.0f + (r - g) / delta;
  // Hue is in sixths of the circle and can be negative when red leads. For (255, 0, 128) it is
  // about -0.502 / 6 = -0.084, which subtracting the floor wraps to 0.916.
  h /= 6.0f;
  *out = {h - std::floor(h), delta / value, value};
}

void SetImageGradientColours(int32_t element, int32_t vertical, uint32_t a, uint32_t b) {
  HandlerScope scope(kSetImageGradientColoursId);
  // Element 0 is refused here, while SetImageColours lets it through to the record lookup.
  if (element <= 0) return;
  GuiObject* o = Image(element, "SetImageGradientColours");
  if (!o) return;
  tvObj_SetField<uint32_t>(o, imgfield::kColour, a);
  tvObj_SetField<uint8_t>(o, imgfield::kGradient, 1);
  tvObj_SetField<uint32_t>(o, imgfield::kColourBR, b);
  // Top-left is a and bottom-right is b in both modes; only these two corners depend on the
  // direction.
  tvObj_SetField<uint32_t>(o, imgfield::kColourTR, vertical ? a : b);
  tvObj_SetField<uint32_t>(o, imgfield::kColourBL, vertical ? b : a);
  o->flags |= kObjChanged;
}

void ApplyRarityColourA(int32_t element, int32_t rarity) {
  HandlerScope scope(kApplyRarityColourAId);
  tvObj_CopyImageColours(element, GetRarityPrototypeA(rarity));
}

void ApplyRarityTextColours(int32_t text, int32_t rarity) {
  GuiObject* o = tvObj_RecordOfType(text, kObjText, "ApplyRarityTextColours");
  if (!o) return;
  const int32_t proto = GetRarityPrototypeA(rarity);
  tvObj_SetField<uint32_t>(o, objfield::kTextColour, tvObj_GetImageColour(proto, 0));
  // The second text colour sits in the word right after the first, hence the 4 bytes.
  tvObj_SetField<uint32_t>(o, objfield::kTextColour + 4, tvObj_GetImageColour(proto, 3));
  tvObj_MarkChanged(text);
}

void ApplyRarityColourB(int32_t element, int32_t rarity) {
  HandlerScope scope(kApplyRarityColourBId);
  tvObj_CopyImageColours(element, GetRarityPrototypeB(rarity));
}

void ApplyRarityColourC(int32_t element, int32_t rarity) {
  HandlerScope scope(kApplyRarityColourCId);
  tvObj_CopyImageColours(element, GetRarityPrototypeC(rarity));
}

void CopyImageColoursGrey(int32_t destination, int32_t source, float factor) {
  HandlerScope scope(kCopyImageColoursGreyId);
  if (destination < 0 || source < 0) return;
  GuiObject* d = Image(destination, "CopyImageColoursGrey");
  const GuiObject* s = Image(source, "CopyImageColoursGrey");
  if (!d || !s) return;
  // Each corner is read before it is written, so an image can be greyed in place by passing it as
  // both source and destination.
  for (uint32_t off : kImageColourWords)
    tvObj_SetField<uint32_t>(d, off, GreyscaleColour(tvObj_Field<uint32_t>(s, off), factor));
  d->flags |= kObjChanged;
}

void GetImageColours(uint32_t* quad, int32_t element) {
  HandlerScope scope(kGetImageColoursId);
  if (!quad) return;
  // Zeroing first gives the caller four defined words even when the element is negative or not an
  // image.
  std::fill(quad, quad + 4, 0u);
  if (element < 0) return;
  if (const GuiObject* o = Image(element, "GetImageColours"))
    for (int32_t k = 0; k < 4; ++k) quad[k] = tvObj_Field<uint32_t>(o, kImageColourWords[k]);
}

void SetImageColours(int32_t element, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
  HandlerScope scope(kSetImageColoursId);
  GuiObject* o = Image(element, "SetImageColours");
  if (!o) return;
  const uint32_t c[4] = {c0, c1, c2, c3};
  for (int32_t k = 0; k < 4; ++k) tvObj_SetField<uint32_t>(o, kImageColourWords[k], c[k]);
  o->flags |= kObjChanged;
}

uint32_t QualityColourRamp(float x) {
  HandlerScope scope(kQualityColourRampId);
  x = Finite(x);
  struct Rgb {
    float r, g, b;
  };
  constexpr Rgb kA{46, 204, 63}, kB{222, 255, 0}, kC{255, 38, 27}, kD{0, 160, 255};
  if (x > 0.98f) return PackRgb(kD.r, kD.g, kD.b);
  // The lower blend runs up to x 0.75, so between 0.5 and 0.75 its weights leave 0..1 and
  // PackRgb's clamp is needed. At x 0.6, t is 1.2: red is 266.4 - 51 = 215, green 298.4 is cut to
  // 255 and blue -5.4 is raised to 0.
  const float t = 2.0f * x;
  // The second blend takes over at 1.5, not 1.0: the colour jumps there, as designed.
  if (t > 1.5f)
    return PackRgb(kA.r * (t - 1.0f) + kB.r * (2.0f - t), kA.g * (t - 1.0f) + kB.g * (2.0f - t),
                   kA.b * (t - 1.0f) + kB.b * (2.0f - t));
  return PackRgb(kB.r * t + kC.r * (1.0f - t), kB.g * t + kC.g * (1.0f - t), kB.b * t + kC.b * (1.0f - t));
}

void FitImageInBox(int32_t element, float maxWidth, float maxHeight) {
  HandlerScope scope(kFitImageInBoxId);
  if (!IsImage(element)) return;
  // Sizes start from the texture, not the element's present size, so repeated calls do not shrink
  // it further. A 200 x 100 texture in a 100 x 80 box takes the smaller ratio, 0.5, and becomes
  // 100 x 50. A non-finite limit counts as 0, so infinity does not mean unlimited.
  const float w = TextureSize(element, 0), h = TextureSize(element, 1);
  // A texture without a size yet has nothing to fit.
  const float s = w > 0.0f && h > 0.0f ? std::min(Finite(maxWidth) / w, Finite(maxHeight) / h) : 1.0f;
  if (s < 1.0f)
    SetSize(element, w * s, h * s);
  else
    SetSize(element, w, h);
}

void FitImageInObjectBox(int32_t element, int32_t box) {
  HandlerScope scope(kFitImageInObjectBoxId);
  // The box is measured at the time of the call; if it is resized later, the fit must be repeated.
  FitImageInBox(element, tvPlace_Width(box), tvPlace_Height(box));
}

void FitObjectToTextureHeight(int32_t element, float maxHeight) {
  HandlerScope scope(kFitObjectToTextureHeightId);
  if (!IsImage(element)) return;
  const float w = TextureSize(element, 0), h = TextureSize(element, 1);
  // Only the height is limited. The width follows in proportion and may still be wider than the
  // space around it.
  const float s = h > 0.0f ? Finite(maxHeight) / h : 1.0f;
  if (s < 1.0f)
    SetSize(element, w * s, h * s);
  else
    SetSize(element, w, h);
}

void ScaleNodeAboutPoint(int32_t node, float s, float px, float py) {
  HandlerScope scope(kScaleNodeAboutPointId);
  const GuiObject* o = tvGui_Object(node);
  if (!o || o->type != kObjTransform) return;
  s = Finite(s), px = Finite(px), py = Finite(py);
  // A point p lands at position + s * p, so p - s * p keeps it in place: with s 2 and px 100 the
  // position is -100, and 100 maps to 200 - 100 = 100. The node's earlier position is overwritten.
  tvObj_SetPosX(node, px - s * px);
  tvObj_SetPosY(node, py - s * py);
  tvObj_SetScaleX(node, s);
  tvObj_SetScaleY(node, s);
}

void ShowOnlyChild(int32_t object, int32_t n) {
  HandlerScope scope(kShowOnlyChildId);
  const GuiObject* o = tvGui_Object(object);
  if (!o) return;
  int32_t index = 0;
  // The bound ends the loop if sibling links form a cycle; a child without a record ends it too.
  for (int32_t c = o->firstChild; c >= 0 && index < kMaxWalk; ++index) {
    tvObj_Show(c, index == n ? 1.0f : 0.0f);
    const GuiObject* co = tvGui_Object(c);
    c = co ? co->nextSibling : -1;
  }
}

int32_t FindModelByFolder(const char* name) {
  HandlerScope scope(kFindModelByFolderId);
  if (!name) return -1;
  char path[256];
  // The name goes in twice beside 9 fixed characters, so up to 123 characters fit with the
  // terminator. A longer one must not be looked up by its cut-off path.
  const int n = std::snprintf(path, sizeof path, "MDL/%s/%s.bdl", name, name);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return -1;  // no listed model has so long a name
  return tvMdl_FindByName(path);
}

float ScalePitchBySemitones(float base, float semitones) {
  HandlerScope scope(kScalePitchBySemitonesId);
  // Twelve semitones double the base and -12 halve it.
  return base * std::exp2(semitones / 12.0f);
}

uint64_t StepCounterTowards64(uint64_t value, uint64_t target, float rate) {
  HandlerScope scope(kStepCounterTowards64Id);
  if (value == target) return value;
  // Subtracting the smaller from the larger keeps the unsigned gap from wrapping. From 100 towards
  // 200 at rate 0.25 the value goes to 125, then by 18.75, cut to 18, to 143. A zero or negative
  // rate still moves it by 1, so the target is reached in the end.
  const uint64_t gap = value < target ? target - value : value - target;
  const double want = static_cast<double>(static_cast<float>(gap) * Finite(rate));
  // Never past the target, whatever the rate.
  uint64_t step = want >= static_cast<double>(gap) ? gap : want >= 1.0 ? static_cast<uint64_t>(want) : 1;
  return value < target ? value + step : value - step;
}

float StepCycleTimer(float phase, float period) {
  HandlerScope scope(kStepCycleTimerId);
  // Written as a negation so that a NaN period is caught as well.
  if (!(period > 0.0f)) return 0.0f;
  // The phase is a fraction of the period, but the remainder is stored in time units. Phase 0.9
  // with a step of 0.5 and period 2 gives 1.15, so word 0 receives 0.15 * 2 = 0.3. Before the wrap
  // nothing is stored; the caller has to advance the phase. Several cycles passed in one step
  // still return a single 1.
  const float c = Finite(phase) + StepTime() / period;
  if (c < 1.0f) return 0.0f;
  if (int32_t* w = tvHandler_StateAtLeast(kStepCycleTimerId, 1)) SetWordF(w, 0, (c - std::floor(c)) * period);
  return 1.0f;
}

void StartEffectTimer(float elapsed, float duration) {
  HandlerScope scope(kStartEffectTimerId);
  // The words belong to StepEffectTimer's state, so a new start overwrites a timer already running
  // there.
  int32_t* w = tvHandler_StateAtLeast(kStepEffectTimerId, kEffectWords);
  if (!w) return;
  SetWordF(w, kEffectActive, 1.0f);
  SetWordF(w, kEffectElapsed, Finite(elapsed));
  SetWordF(w, kEffectDuration, Finite(duration));
}

void StepEffectTimer() {
  HandlerScope scope(kStepEffectTimerId);
  int32_t* w = tvHandler_StateAtLeast(kStepEffectTimerId, kEffectWords);
  if (!w || WordF(w, kEffectActive) == 0.0f) return;
  // The end is noticed one call late: with duration 1, a step of 0.2 from 0.9 leaves 1.1 and the
  // timer active, and the following call clears both words. The duration word is kept.
  if (WordF(w, kEffectElapsed) < WordF(w, kEffectDuration)) {
    SetWordF(w, kEffectElapsed, WordF(w, kEffectElapsed) + StepTime());
  } else {
    SetWordF(w, kEffectActive, 0.0f);
    SetWordF(w, kEffectElapsed, 0.0f);
  }
}

float LerpBySpan(float t, float from, float to, float a, float b) {
  HandlerScope scope(kLerpBySpanId);
  // t is measured as an offset from the start of the span: for a span of 10 to 20 and values 0 to
  // 100, t 5 gives 50. It is not clamped, and from and to must differ.
  return a + (b - a) / (to - from) * t;
}

float SoftCompress(float x, float k) {
  HandlerScope scope(kSoftCompressId);
  // For positive k the magnitude stays below 1 / k, and the sign is put back: x 10 with k 0.1
  // gives 10 / 2 = 5.
  return std::copysign(std::fabs(x) / (1.0f + std::fabs(x) * k), x);
}

float SoftExpand(float y, float k) {
  HandlerScope scope(kSoftExpandId);
  // Undoes SoftCompress for the same k: 5 with k 0.1 gives 5 / 0.5 = 10. It needs |y| * k below 1,
  // as the divisor reaches 0 there.
  return std::copysign(std::fabs(y) / (1.0f - std::fabs(y) * k), y);
}

int32_t MapValueThroughGlobalCurve(int32_t n) {
  HandlerScope scope(kMapValueThroughGlobalCurveId);
  if (n < 1) return 0;
  // Sized so that the ids 6 to 13 index it directly. Values 6 to 9 are the marks along n and 10 to
  // 13 the results at those marks; one that is not found counts as 0.
  float g[14] = {};
  for (int32_t id = 6; id <= 13; ++id) {
    float v = 0.0f;
    tvGlobalValue_Find(id, &v);
    g[id] = Finite(v);
  }
  const float x = static_cast<float>(n);
  // Coinciding marks (server data) give that segment's start value, not a division by 0.
  auto segment = [&](float from, float to, float y0, float y1) {
    return to != from ? y0 + (x - from) * (y1 - y0) / (to - from) : y0;
  };
  float y;
  // The outer segments also serve n below the first mark and beyond the last, by extending their
  // lines. With marks 1 and 11 and results 5 and 25, n 6 gives 5 + 5 * 20 / 10 = 15.
  if (x < g[7])
    y = segment(g[6], g[7], g[10], g[11]);
  else if (x < g[8])
    y = segment(g[7], g[8], g[11], g[12]);
  else
    y = segment(g[8], g[9], g[12], g[13]);
  if (!std::isfinite(y) || y < 1.0f) return 1;
  // 2147483520 is the largest float below 2^31; anything above it would overflow the cast.
  return y >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(std::floor(y));
}

float LerpParticleParam(int32_t a, int32_t b, int32_t channel, float t) {
  HandlerScope scope(kLerpParticleParamId);
  const float pa = tvObj_GetParticleParam(a, channel), pb = tvObj_GetParticleParam(b, channel);
  // t is not clamped, so values outside 0..1 extrapolate past a or b.
  return pa + (pb - pa) * t;
}

void SetLerpedParticleParam(int32_t target, int32_t a, int32_t b, int32_t channel, float t) {
  HandlerScope scope(kSetLerpedParticleParamId);
  tvObj_SetParticleParam(target, channel, LerpParticleParam(a, b, channel, t));
}

void SetParticleDefChannels(int32_t target, int32_t a, int32_t b, float t) {
  HandlerScope scope(kSetParticleDefChannelsId);
  // Channels count from 1 and the last one is included.
  for (int32_t channel = 1; channel <= kParticleBlendChannels; ++channel) SetLerpedParticleParam(target, a, b, channel, t);
}

int32_t IsEvenNumber(int32_t n) {
  HandlerScope scope(kIsEvenNumberId);
  // Testing the low bit also works for negative numbers, where n % 2 could be -1.
  return (n & 1) == 0 ? 1 : 0;
}

int32_t IntLogBase(int32_t base, int32_t n) {
  HandlerScope scope(kIntLogBaseId);
  if (base < 2) {
    // 1 would loop for ever, 0 divide by zero.
    tvLog_Printf("IntLogBase: base %d is below 2", base);
    return 0;
  }
  int32_t count = 0;
  // Whole divisions avoid the rounding of a float logarithm: 1000 in base 10 goes 100, 10, 1 and
  // counts 3, while 999 counts 2. An n below the base, negatives included, gives 0.
  for (; n >= base; n /= base) ++count;
  return count;
}

int32_t TestBitmapBit(const uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height) {
  HandlerScope scope(kTestBitmapBitId);
  if (!bits || x < 0 || y < 0 || x >= width || y >= height) return 0;
  // Rows follow each other without padding to whole bytes, and 64 bits keep y * width from
  // overflowing. With width 10, x 3 and y 1 give bit 13, which is byte 1 shifted right by 2.
  const int64_t i = static_cast<int64_t>(x) + static_cast<int64_t>(y) * width;
  return (bits[i / 8] >> (7 - i % 8)) & 1;
}

void ClearInt(int32_t* pointer) {
  HandlerScope scope(kClearIntId);
  if (pointer) *pointer = 0;
}

int32_t PassThrough(int32_t value) {
  HandlerScope scope(kPassThroughId);
  return value;
}

void WalkSubtreeFirstMatch(int32_t object) {
  HandlerScope scope(kWalkSubtreeFirstMatchId);
  int32_t* w = tvHandler_StateAtLeast(kWalkSubtreeFirstMatchId, 1);
  // An explicit stack keeps deep trees off the call stack. The starting object's following
  // siblings are walked too, since its own sibling link is pushed like the others.
  std::vector<int32_t> pending{object};
  for (int32_t visits = 0; !pending.empty() && visits < kMaxWalk; ++visits) {
    const int32_t id = pending.back();
    pending.pop_back();
    const GuiObject* o = tvGui_Object(id);
    if (!o) continue;
    // Depth first: the children's chain before the following sibling.
    if (o->nextSibling >= 0) pending.push_back(o->nextSibling);
    if (o->firstChild >= 0) pending.push_back(o->firstChild);
    if (tvSys_ReturnZero3(id) == 0) continue;
    // The count in word 0 is not reset here, so matches from earlier calls still count towards the
    // two.
    if (w && ++w[0] >= 2) return;  // a second match ends the walk; the first has no action here
  }
}

void SetMeterMarksForRange(float low, float a, float high, float e, float f, float d) {
  HandlerScope scope(kSetMeterMarksForRangeId);
  static_cast<void>(e), static_cast<void>(f);
  // The marks are written into another handler's state; 24 words are needed because the last index
  // is 23.
  int32_t* w = tvHandler_StateAtLeast(kAimViewHoldStateId, 24);
  if (!w) return;
  for (auto [word, value] : {std::pair{10, 0.2f}, {11, 0.3f}, {13, 0.95f}, {14, 0.95f}, {15, 0.95f}, {19, 0.0f}, {21, 1.0f}})
    SetWordF(w, word, value);
  // Words 20, 22 and 23 hold where a, d and the pin's distance lie between low and high.
  SetWordF(w, 20, Finite(InverseLerp(a, low, high)));
  SetWordF(w, 22, Finite(InverseLerp(d, low, high)));
  SetWordF(w, 23, Finite(InverseLerp(tvPinTarget.geometry.flatDistance, low, high)));
  // This must follow the writes above, since it reads words 11, 13, 20, 22 and 23 back. It maps
  // each fraction onto the span 0.3 to 0.95: a fraction of 0.5 becomes 0.3 + 0.65 * 0.5 = 0.625.
  for (auto [word, from] : {std::pair{12, 20}, {16, 22}, {17, 23}})
    SetWordF(w, word, WordF(w, 11) + (WordF(w, 13) - WordF(w, 11)) * WordF(w, from));
}

const HandlerDecl* ColourAnim_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kColourAnimDecls));
  // The table has static storage, so the pointer stays valid and the caller must not free it.
  return kColourAnimDecls;
}
