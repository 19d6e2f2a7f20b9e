#pragma once
#include <cstdint>

struct HandlerDecl;

// Effect actors on the nodes of the hole model: particle emitters read from particle
// files and camera-facing glow sprites (coronas); and two handlers that are no actors,
// the celebration fireworks and the course height mesh.

constexpr int32_t kNodeEmitterTemplate = 2577, kSpawnNodeEmitterId = 2578, kNodeEmitterHandlerId = 2579;
constexpr int32_t kCoronaTemplate = 2581, kSpawnCoronaId = 2582, kCoronaHandlerId = 2583;
constexpr int32_t kCelebrationHandlerId = 2661, kBuildCourseHeightMeshId = 2825;
constexpr int32_t kCourseHeightMesh = 2824;
// The celebration's emitters: the opening pair, then the three of every burst.
constexpr int32_t kCelebrationStartEmitters[2] = {2945, 2647};
constexpr int32_t kCelebrationBurstEmitters[3] = {2645, 2941, 2943};
// Sound bank slots: "fireworkLaunch00" opens, "fireworkPop00" bursts.
constexpr int32_t kCelebrationStartSound = 110, kCelebrationBurstSound = 115;

// Node emitter actor words after the actor record.
namespace emitterword {
constexpr int32_t kPath = 8;        // 8-9: DynString
constexpr int32_t kDefinition = 10;
constexpr int32_t kModelObject = 11;
constexpr int32_t kNode = 12;
constexpr int32_t kWindMultiplier = 13;  // float
constexpr int32_t kCameraOffset = 14;    // float
constexpr int32_t kFrame = 15;
constexpr int32_t kMaterial = 16;
constexpr int32_t kEmitter = 17;
constexpr int32_t kWords = 18;
}  // namespace emitterword

// Corona actor words after the actor record.
namespace coronaword {
constexpr int32_t kNode = 8;
constexpr int32_t kPivot = 9;
constexpr int32_t kFacing = 10;
constexpr int32_t kImage = 11;
constexpr int32_t kPlaced = 12;   // 12-14: floats
constexpr int32_t kTexture = 15;  // 15-16: DynString
constexpr int32_t kColour = 17;
constexpr int32_t kSize = 18;     // floats 18-24
constexpr int32_t kDistanceScale = 19;
constexpr int32_t kFlickerRate = 21;
constexpr int32_t kFlickerScale = 22;
constexpr int32_t kFlickerDim = 23;
constexpr int32_t kOffset = 24;
constexpr int32_t kWords = 25;
}  // namespace coronaword
// Word 3 of the corona handler's block: the last depth computed.
constexpr int32_t kCoronaDepthWord = 3;
// The celebration handler's block.
enum CelebrationWord : int32_t { kCelTimer = 0, kCelInterval = 1, kCelCount = 2, kCelCycle = 9, kCelWords = 10 };

int32_t tvFx_SpawnNodeEmitter(const char* particleFile, int32_t modelObject, int32_t node, float windMultiplier,
                              float cameraOffset, int32_t parent);
int32_t tvFx_SpawnCorona(const char* texture, uint32_t colour, float size, float distanceScale, float flickerRate,
                         float flickerScale, float flickerDim, float offset, int32_t node, int32_t objectParent,
                         int32_t attachMode, int32_t actorParent, int32_t linkMode);
// The actors' update handlers, run for the current actor (CurrentActor).
void tvFx_NodeEmitterHandler(int32_t id, const void* params);
void tvFx_CoronaHandler(int32_t id, const void* params);
void tvFx_CelebrationHandler(int32_t id, const void* params);
void tvFx_BuildCourseHeightMesh(int32_t id, const void* params);

const HandlerDecl* SceneActors_Decls(int32_t* count);
