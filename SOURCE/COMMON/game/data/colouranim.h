#pragma once
#include <cstdint>

struct HandlerDecl;
struct Vec3;

// Small script helpers shared by screens, match states and effect actors: colour
// arithmetic, sizing of image elements to their textures, frame-rate independent steps.

constexpr int32_t kSetColourQuadId = 680, kTintColourId = 685, kGreyscaleColourId = 686, kColourToHsvId = 688,
                  kSetImageGradientColoursId = 689, kApplyRarityColourBId = 693, kApplyRarityColourCId = 694,
                  kApplyRarityColourAId = 695, kCopyImageColoursGreyId = 699, kGetImageColoursId = 700,
                  kSetImageColoursId = 701, kFitImageInObjectBoxId = 702, kFitImageInBoxId = 706,
                  kFitObjectToTextureHeightId = 707, kIsEvenNumberId = 724, kIntLogBaseId = 725, kLerpBySpanId = 726,
                  kSoftCompressId = 728, kSoftExpandId = 729, kTestBitmapBitId = 749, kClearIntId = 750,
                  kStepCycleTimerId = 751, kScaleNodeAboutPointId = 761, kShowOnlyChildId = 762,
                  kPassThroughId = 763, kStepEffectTimerId = 764, kStartEffectTimerId = 765,
                  kScalePitchBySemitonesId = 766, kLerpParticleParamId = 767, kSetLerpedParticleParamId = 768,
                  kSetParticleDefChannelsId = 769, kWalkSubtreeFirstMatchId = 770, kStepCounterTowards64Id = 773,
                  kQualityColourRampId = 777, kFindModelByFolderId = 778, kSetMeterMarksForRangeId = 779,
                  kMapValueThroughGlobalCurveId = 780;
constexpr int32_t kAimViewHoldStateId = 2164;  // SetMeterMarksForRange writes its words 10-23

// Colours (0xAARRGGBB). A colour quad is four words: top-left, top-right, bottom-left,
// bottom-right, the order of an image element's colour words.
void SetColourQuad(uint32_t* quad, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
// base + tint weighed by t x t x the tint's alpha (t clamped to 0..1); base's alpha kept.
uint32_t TintColour(uint32_t base, uint32_t tint, float t);
// (alpha, g, g, g), g = trunc((0.3 R + 0.59 G + 0.11 B) x factor); factor 0..1.
uint32_t GreyscaleColour(uint32_t colour, float factor);
// out = (hue, saturation, value), each 0..1.
void ColourToHsv(Vec3* out, uint32_t colour);
// Two-colour gradient: a on top and b below when vertical, else a left and b right.
void SetImageGradientColours(int32_t element, int32_t vertical, uint32_t a, uint32_t b);
void ApplyRarityColourA(int32_t element, int32_t rarity);
void ApplyRarityColourB(int32_t element, int32_t rarity);
void ApplyRarityColourC(int32_t element, int32_t rarity);
// A text's two colours: the first and fourth corner colours of the rarity's prototype A.
void ApplyRarityTextColours(int32_t text, int32_t rarity);
// The destination's four colours: the source's in greyscale.
void CopyImageColoursGrey(int32_t destination, int32_t source, float factor);
// quad zeroed, then the element's four colours.
void GetImageColours(uint32_t* quad, int32_t element);
// The four colours; the gradient flag is left as it is.
void SetImageColours(int32_t element, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
// Opaque colour from red (0) through yellow and green to blue above 0.98.
uint32_t QualityColourRamp(float x);

// Sizing: images are only made smaller by the fits, never larger.
void FitImageInBox(int32_t element, float maxWidth, float maxHeight);
void FitImageInObjectBox(int32_t element, int32_t box);
void FitObjectToTextureHeight(int32_t element, float maxHeight);
// A transform node scaled by s about (px, py).
void ScaleNodeAboutPoint(int32_t node, float s, float px, float py);
// Shows the child at index n (from 0) and hides the others; an index outside hides all.
void ShowOnlyChild(int32_t object, int32_t n);
// Model index of "MDL/name/name.bdl"; -1 when not listed.
int32_t FindModelByFolder(const char* name);

// Animation steps.
float ScalePitchBySemitones(float base, float semitones);
// Moves value toward target by rate of the gap, at least one unit a call.
uint64_t StepCounterTowards64(uint64_t value, uint64_t target, float rate);
// 1.0 when phase + the step time / period reaches 1 (the remainder kept in word 0), else 0.
float StepCycleTimer(float phase, float period);
void StartEffectTimer(float elapsed, float duration);
void StepEffectTimer();
float LerpBySpan(float t, float from, float to, float a, float b);
float SoftCompress(float x, float k);
float SoftExpand(float y, float k);
// Whole-number cost of n through the piecewise-linear curve of global values 6-13; 0 for
// n < 1, else at least 1.
int32_t MapValueThroughGlobalCurve(int32_t n);

// Particle definitions.
float LerpParticleParam(int32_t a, int32_t b, int32_t channel, float t);
void SetLerpedParticleParam(int32_t target, int32_t a, int32_t b, int32_t channel, float t);
void SetParticleDefChannels(int32_t target, int32_t a, int32_t b, float t);

// Small utilities.
int32_t IsEvenNumber(int32_t n);
// floor(log_base n) for n >= 1; 0 (logged) for a base below 2.
int32_t IntLogBase(int32_t base, int32_t n);
// Bit x + y width of an MSB-first bitmap; 0 outside the width x height.
int32_t TestBitmapBit(const uint8_t* bits, int32_t x, int32_t y, int32_t width, int32_t height);
void ClearInt(int32_t* pointer);
int32_t PassThrough(int32_t value);
void WalkSubtreeFirstMatch(int32_t object);
void SetMeterMarksForRange(float low, float a, float high, float e, float f, float d);

const HandlerDecl* ColourAnim_Decls(int32_t* count);
