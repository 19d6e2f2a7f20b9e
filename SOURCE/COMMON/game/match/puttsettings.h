#pragma once
#include <cstddef>
#include <cstdint>

#include "game/data/ids.h"
#include <string_view>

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

// The preset table: the block of 2293. The array lives in a tracked main-pool block named
// by its 32-bit handle, so the block keeps its 41-word layout.
struct PuttSettingsTable {
  uint32_t records;  // tracked-block handle of the array; 0: none
  int32_t count;
  int32_t index;     // the current preset; saved as "index"
  PuttSettingsRecord clipboard;
  int32_t applied;   // the preset last copied into the live record; -1 asks for a copy
  int32_t loaded;
};
static_assert(sizeof(PuttSettingsTable) == 41 * 4, "the table is 41 words");

// Where they live: the live record in words 55-90 of the shot and putting globals (459),
// the preset table in the block of 2293 (word 2 the current preset's index).
namespace puttid {
constexpr int32_t kShotGlobals = shotglobals::kBlock, kLiveFirstWord = 55, kShotGlobalsWords = 91;
constexpr int32_t kPresetTable = 2293, kPresetIndexWord = 2, kPresetTableWords = 41;
constexpr int32_t kSavePuttSettings = 2294, kLoadPuttSettings = 2295;
// A file holds at most this many presets; more are dropped with a log line.
constexpr int32_t kMaxRecords = 256;
// The writer's buffer; a longer file is neither written nor read.
constexpr uint32_t kFileMaxBytes = 1048576;
constexpr const char* kFileName = "puttSettings.txt";
// Texture names of 4 characters or fewer take these when a preset is applied.
constexpr const char* kDefaultTexture = "TEX/tileable/puttingpath.tga";
constexpr const char* kDefaultTextureB = "TEX/tileable/puttingpath2.tga";
}  // namespace puttid

// The buttons of the putting view's strip and of the tuning panel that the match flow
// reads (their element handlers are the panel's block). A step row's down button is its
// up button + 5.
namespace puttbtn {
constexpr int32_t kPanelSwitch = 5710, kDebugSwitch = 5737, kRestart = 5742;
constexpr int32_t kReload = 5751, kSave = 5756, kAdd = 5761, kCopy = 5766, kPaste = 5771, kRevert = 5776,
                  kNext = 5782, kPrevious = 5787, kPracticeBall = 5803, kTexPowerRing = 5848, kTexA = 6035,
                  kTexB = 6040;
constexpr int32_t kFresnel = 5808, kPath = 5813, kProjection = 5818, kPlume = 5823, kPowerWarning = 5828,
                  kPowerRing = 5833, kPowerSonar = 5838, kMarkers = 5843, kFadeMode = 5853, kFadeRing = 5904,
                  kScrollClampB = 6030;
constexpr int32_t kStepFadeRad = 5860, kStepFadeLen = 5875, kStepFadeLenMin = 5890, kStepPinLift = 5910,
                  kStepScrollSpeedB = 5926, kStepWidthA = 5941, kStepWidthB = 5956, kStepAlphaA = 5971,
                  kStepAlphaB = 5986, kStepTilesA = 6001, kStepTilesB = 6016, kStepFresnelBias = 6047,
                  kStepFresnelPower = 6062, kStepFresnelRed = 6077, kStepFresnelGrn = 6092, kStepFresnelBlu = 6107;
constexpr int32_t kStepDown = 5;
}  // namespace puttbtn

// The developer tools (the tuning panel, its file chooser and the settings file) exist
// only in builds with TV_DEBUG_TOOLS and act only while the engine's debug flag is set.
#ifdef TV_DEBUG_TOOLS
constexpr bool kPuttDebugTools = true;
#else
constexpr bool kPuttDebugTools = false;
#endif
bool PuttTools_Active();

// The record the putting guide uses now; null while its block is not declared.
PuttSettingsRecord* LivePuttSettings();
// The current preset's index; 0 while the table's block is not declared.
int32_t PuttPresetIndex();
// The table; null while its block is not declared.
PuttSettingsTable* PuttTable();
// Preset i of the table; null outside it.
PuttSettingsRecord* PuttPreset(int32_t i);
// Copies a record, texts by value: records never share a text's block.
void CopyPuttRecord(PuttSettingsRecord* to, const PuttSettingsRecord& from);
// Grows the table by one zero record (at most kMaxRecords); false when it cannot.
bool AddPuttPreset();

// Reads "puttSettings.txt" into the table: only while the tools are active, and only when
// force is set or nothing was loaded yet. A file without records keeps the table's
// records but still takes "index".
void LoadPuttSettings(int32_t force);
// Writes the whole table to "puttSettings.txt" (only while the tools are active).
void SavePuttSettings();

// The two blocks, for the catalogue.
const HandlerDecl* PuttSettings_Decls(int32_t* count);
