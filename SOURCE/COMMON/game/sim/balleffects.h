#pragma once
#include <cstdint>

struct HandlerDecl;

// The effects an equipped ball carries, from its "BallVFX" and "BallSFX" rows: particle
// trails that follow the ball, launch bursts and sounds that wait for the shot, and sounds
// whose volume and pitch follow the ball's speed. One ball-effects actor per player owns
// them all; removing it removes them. Main thread only.

// Templates, spawners and handlers.
constexpr int32_t kBallEffectsTemplate = 2558, kBallCarrierTemplate = 2559, kBallParticleTemplate = 2560,
                  kBallSoundTemplate = 2561;
constexpr int32_t kSpawnBallCarrierId = 2562, kBallCarrierHandlerId = 2563, kSpawnBallTrailId = 2564,
                  kBallTrailHandlerId = 2565, kSpawnBallEffectsId = 2566, kBallEffectsHandlerId = 2567,
                  kSpawnBallLaunchBurstId = 2568, kBallLaunchHandlerId = 2569, kSpawnBallGroundTrailId = 2570,
                  kBallGroundHandlerId = 2571, kSpawnBallSoundId = 2572, kBallSoundHandlerId = 2573,
                  kSpawnBallLaunchSoundId = 2574, kBallLaunchSoundHandlerId = 2575;

// Ball-effects actor words after the actor record.
namespace balleffectsword {
constexpr int32_t kPlayer = 8;
constexpr int32_t kBallRow = 9;
constexpr int32_t kCarrier = 10;  // 0: none
constexpr int32_t kCounted = 11;  // 1 once its handler's live count took it
constexpr int32_t kWords = 12;
}  // namespace balleffectsword

// Carrier words: the launch word that the launch kinds wait for.
namespace ballcarrierword {
constexpr int32_t kLaunch = 8;
constexpr int32_t kCounted = 9;
constexpr int32_t kWords = 10;
}  // namespace ballcarrierword

// Particle actor words (trail, launch, ground).
namespace ballparticleword {
constexpr int32_t kSlow = 8;            // particle definitions blended by the speed factor
constexpr int32_t kFast = 9;
constexpr int32_t kWindMultiplier = 10;  // float
constexpr int32_t kRunFactor = 11;       // float: the run factor of the previous frame
constexpr int32_t kCameraOffset = 12;    // float
constexpr int32_t kCopy = 13;            // the emitter's own definition
constexpr int32_t kBallObject = 14;
constexpr int32_t kFrame = 15;
constexpr int32_t kMaterial = 16;
constexpr int32_t kEmitter = 17;
constexpr int32_t kCounted = 18;
constexpr int32_t kWords = 19;
}  // namespace ballparticleword

// Sound actor words (ball sound, launch sound).
namespace ballsoundword {
constexpr int32_t kSound = 8;
constexpr int32_t kVoice = 9;  // voice handle, -1 none
constexpr int32_t kSlot = 10;  // tracked-voice entry, -1 none
constexpr int32_t kLoop = 11;
constexpr int32_t kDelay = 12;  // floats 12-16
constexpr int32_t kAmpMin = 13;
constexpr int32_t kAmpMax = 14;
constexpr int32_t kFrqMin = 15;
constexpr int32_t kFrqMax = 16;
constexpr int32_t kBallObject = 17;
constexpr int32_t kCounted = 18;
constexpr int32_t kWords = 19;
}  // namespace ballsoundword

// The ball's speed over the current flight frame / 60 in 0..1 while the ball flies, else 0.
float BallSpeedFactor();
// The object and actor under which the effects that stay in the world hang: the hole
// scene's effect actor; -1 without a hole scene.
int32_t tvFx_EffectsRoot();
// Removes the player's ball-effects actor (with all it spawned) and forgets it; a record
// word that names no ball-effects actor any more is only cleared.
void RemoveBallEffects(int32_t player);
// The shot state calls it when the shot is struck: the current player's ball-effects
// actor's carrier gets its launch word set, when both exist.
void SetBallLaunchWord();

// Spawners: an actor linked under actorParent (its objects under objectParent); its id, or
// -1 with nothing left behind. A player outside the records or a ball outside the "Ball"
// table spawns nothing.
int32_t tvFx_SpawnBallEffects(int32_t player, int32_t ballRow, int32_t objectParent, int32_t attachMode,
                              int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnBallCarrier(int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnBallTrail(int32_t slow, int32_t fast, int32_t ballObject, float windMultiplier, float cameraOffset,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode);
int32_t tvFx_SpawnBallLaunchBurst(int32_t slow, int32_t fast, int32_t ballObject, float windMultiplier,
                                  float cameraOffset, int32_t objectParent, int32_t attachMode, int32_t actorParent,
                                  int32_t linkMode);
// Under the effects root (object and actor).
int32_t tvFx_SpawnBallGroundTrail(int32_t slow, int32_t fast, int32_t ballObject, float windMultiplier,
                                  float cameraOffset);
int32_t tvFx_SpawnBallSound(int32_t sound, int32_t loop, float delay, float ampMin, float ampMax, float frqMin,
                            float frqMax, int32_t objectParent, int32_t attachMode, int32_t actorParent,
                            int32_t linkMode);
int32_t tvFx_SpawnBallLaunchSound(int32_t sound, int32_t loop, float delay, float ampMin, float ampMax,
                                  float frqMin, float frqMax, int32_t ballObject, int32_t objectParent,
                                  int32_t attachMode, int32_t actorParent, int32_t linkMode);

// The actors' update handlers, run for the current actor (CurrentActor); word 0 of each
// handler's own block counts its live actors.
void tvFx_BallEffectsHandler(int32_t id, const void* params);
void tvFx_BallCarrierHandler(int32_t id, const void* params);
void tvFx_BallTrailHandler(int32_t id, const void* params);
void tvFx_BallLaunchHandler(int32_t id, const void* params);
void tvFx_BallGroundHandler(int32_t id, const void* params);
void tvFx_BallSoundHandler(int32_t id, const void* params);
void tvFx_BallLaunchSoundHandler(int32_t id, const void* params);

const HandlerDecl* BallEffects_Decls(int32_t* count);
