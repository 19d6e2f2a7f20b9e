#pragma once
#include <cstdint>

#include "engine/str.h"
#include "gui/layercolour.h"  // SetObjectColourFromARGB, which the hole scene tints its fog with

struct HandlerDecl;

// The hole scene: the hole's models requested and bound to the scene objects, and every
// marker node of the hole model read once (floors, pin variants, lights, fog, sky, snow,
// coronas, emitters, animations, instances, tees, driver target). Course models come in
// update packs: names, texts, floats and keyed values are checked as they are read.

constexpr int32_t kRunEmptyRoundHookId = 424, kRequestHoleModelsId = 427, kSetupHoleSceneId = 428,
                  kHideCollisionNodesId = 429, kSetupSceneInstanceId = 430,
                  kStripPathLevelsId = 808, kMakeModelFilePathId = 837, kGetPathFileNameId = 838,
                  kMatchNumberedPropertyId = 839;

// Scene objects of the hole.
namespace holescene {
constexpr int32_t kHoleModel = 2626, kSkyModel = 2614, kSkyTurn = 2613, kFlagModel = 2631;
constexpr int32_t kAmbient[2] = {2604, 38267}, kSun[2] = {2607, 38270}, kSunTurn[2] = {2605, 38268};
constexpr int32_t kBounce[2] = {2610, 38273}, kBounceTurn[2] = {2608, 38271};
constexpr int32_t kFogLayer = 2625, kCourseBounds = 2830, kGoldenShotMesh = 2701;
constexpr int32_t kGoldenShotTargets[2] = {16450, 16451};
constexpr int32_t kGoldenShotSizes[2] = {1024, 512};
// Global value ids that switch the effect nodes on (exactly 1.0).
constexpr int32_t kCoronaAndEmitterSwitch = 188, kAnimationSwitch = 187;
constexpr int32_t kGoldenShotMatchType = 6;
}  // namespace holescene

// The hole scene globals.
struct HoleSceneGlobals {
  DynString flagModelPath;
  int32_t holeIndex = -1;
  int32_t course = -1;       // FindCourseOfHole of the hole
  int32_t effectActor = -1;  // every corona and emitter of the scene hangs under it
  int32_t pinIndex = 0;      // 0-3
  int32_t debugMatch = 0;    // the match was started from the debug menu
  float effectVersion = 0;   // "fx_global"'s "fx_version"
  float cameraBounds[4] = {};  // min x, max x, min y, max y
  int32_t setUps = 0;          // scenes set up since the reset: the hole view starts anew with each
};
extern HoleSceneGlobals tvHoleScene;

// SetupHoleScene's block: words 3-29 the pro tees' positions (three a tee).
constexpr uint32_t kHoleSceneProTeeWord = 3, kHoleSceneWords = 30;
// SetupSceneInstance's block: entries 1-9 of seven values (entry 0 unused).
enum SceneInstanceValue : int32_t {
  kSiAnimMin,
  kSiAnimMax,
  kSiAnimRandom,
  kSiWindMin,
  kSiWindMax,
  kSiWindRandom,
  kSiWindDirection,
  kSceneInstanceValues
};
constexpr uint32_t kSceneInstanceEntries = 10;

void RunEmptyRoundHook();
void RequestHoleModels(int32_t hole);
void SetupHoleScene(int32_t hole);
void HideCollisionNodes(int32_t modelObject);
void SetupSceneInstance(int32_t node, const char* folder);
// A copy of path with its last count levels cut, kept until the next call.
const char* StripPathLevels(const char* path, int32_t count);
// In place: "a/b/N" becomes "a/b/N/N.bdl"; capacity is the buffer's size. False (the
// path unchanged) when the result would not fit.
bool MakeModelFilePath(char* path, uint32_t capacity);
const char* GetPathFileName(const char* path);
// The digit 1-9 that, put for the first "1" of pattern, gives name; 0 when none.
int32_t MatchNumberedProperty(const char* name, const char* pattern);

// The lights of a hole model ("ambientlight", "sunlight", "bouncelight") into the scene's
// light objects; ambientToBoth writes the ambient light into both ambient objects. The
// intensities it wrote, ambient, sun, bounce.
void ApplyHoleLights(int32_t modelObject, bool ambientToBoth, float intensities[3]);

// The shot-replay test's engine setting: "engine.shot_replay_test = 1" in the host settings
// (off by default); the scene then leaves the sky box out.
bool ShotReplayTestSetting();

// Forgets the globals (a restart, tests): the effect actor is not removed.
void tvHoleScene_Reset();

const HandlerDecl* HoleSetup_Decls(int32_t* count);
