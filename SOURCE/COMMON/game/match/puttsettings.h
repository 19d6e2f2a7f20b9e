#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/str.h"

struct HandlerDecl;

// The putting guide's settings: one set of switches and numbers, named by the keys of
// "puttSettings.txt". 36 words; the texture paths are DynStrings (two words each).
struct PuttSettingsRecord {
  int32_t enableFresnel, enablePlume, enablePowerWarning;
  float pinLiftRadius;
  int32_t pathFadeMode;  // 0 off, 1 from the ball, 2 from the pin
  float pathFadeRad, pathFadeLen, pathFadeLenMin;
  int32_t enablePathFadeRing, enablePath, enablePathProjection, enablePathMarkers, enablePowerRing;
  DynString texPathPowerRing;
  int32_t enablePowerSonar;
  float ProjectionScrollClampA, ProjectionScrollClampB, ProjectionScrollSpeedA, ProjectionScrollSpeedB;
  float ProjectionWidthPerMeterA, ProjectionWidthPerMeterB, ProjectionTilesPerMeterA, ProjectionTilesPerMeterB;
  float ProjectionAlphaA, ProjectionAlphaB;
  DynString ProjectionTexPathA, ProjectionTexPathB;
  float fresnelBias, fresnelPower, fresnelRed, fresnelGrn, fresnelBlu, dragTargetScaleValue;
};
static_assert(sizeof(PuttSettingsRecord) == 144, "a putt settings record is 36 words");
static_assert(offsetof(PuttSettingsRecord, fresnelBias) == 30 * 4, "fresnelBias is word 30");

// Where they live: the live record in words 55-90 of the shot and putting globals (459),
// the preset table in the block of 2293 (word 2 the current preset's index).
namespace puttid {
constexpr int32_t kShotGlobals = 459, kLiveFirstWord = 55, kShotGlobalsWords = 91;
constexpr int32_t kPresetTable = 2293, kPresetIndexWord = 2, kPresetTableWords = 41;
}  // namespace puttid

// The record the putting guide uses now; null while its block is not declared.
PuttSettingsRecord* LivePuttSettings();
// The current preset's index; 0 while the table's block is not declared.
int32_t PuttPresetIndex();

// The two blocks, for the catalogue.
const HandlerDecl* PuttSettings_Decls(int32_t* count);
