#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/util.h"

// Particle definitions (type 9) and emitters (type 10): the built-ins that read and
// change definitions by channel, read a definition from a text, bind definitions to
// emitters and start, stop and clear them.

// Channels 1..72 are floats of the definition, 73..77 bytes (73 signed).
constexpr int32_t kParticleFirstChannel = 1;
constexpr int32_t kParticleLastFloatChannel = 72;
constexpr int32_t kParticleLastChannel = 77;
// The document slot a definition text is parsed into (it stays there until the next load).
constexpr int32_t kParticleDocSlot = 9;

namespace emitterfield {
constexpr uint32_t kFrame = 8;          // the object whose world matrix places the emitter
constexpr uint32_t kAlive = 56;
constexpr uint32_t kEmitting = 57;
constexpr uint32_t kHold = 58;
constexpr uint32_t kFirstFrame = 59;
constexpr uint32_t kDefinition = 60;
constexpr uint32_t kSpeed = 64;         // speed factor, 1.0 at creation
constexpr uint32_t kSpace = 68;         // space object: particles live in its space (0 none)
constexpr uint32_t kTime = 72;
constexpr uint32_t kAccumulator = 76;
constexpr uint32_t kVelocity = 80;      // three floats
constexpr uint32_t kPreviousPos = 92;   // three floats
constexpr uint32_t kMatrix = 104;       // 4 x 3 floats
constexpr uint32_t kLiveCount = 152;
constexpr uint32_t kChannels = 156;     // 11 x (curve object id, amplitude minimum, maximum)
constexpr uint32_t kRunStateEnd = 288;  // the run state is bytes 156..287
constexpr uint32_t kMeshBuffer = 288;   // the emitter's quads (a MeshBuffer, 88 bytes)
constexpr uint32_t kParticles = 376;    // ListLink head of its particles, newest first
}  // namespace emitterfield

// Places of the particle definition (type 9) settings that the engine and the quads read;
// pairs are a minimum and, 4 bytes on, a maximum.
namespace particledef {
constexpr uint32_t kTexture = 56;        // i16 texture list index, -1 none
constexpr uint32_t kBounce = 58;         // i8
constexpr uint32_t kEspace = 60;
constexpr uint32_t kBounceDir = 61;
constexpr uint32_t kTwin = 62;
constexpr uint32_t kTwinOffset = 64;     // three floats
constexpr uint32_t kTwinColour = 76;     // packed colour
constexpr uint32_t kSmooth = 80;
constexpr uint32_t kXyLink = 81;
constexpr uint32_t kXyLinkGrowDecay = 82;
constexpr uint32_t kDontFace = 84;
constexpr uint32_t kFlipRotation = 85;   // 0..7
constexpr uint32_t kBlendMode = 87;      // 0..8
constexpr uint32_t kAttached = 88;
constexpr uint32_t kAlphaTest = 89;
constexpr uint32_t kFilter = 90;
constexpr uint32_t kRandomTex = 92;
constexpr uint32_t kLoopTex = 96;
constexpr uint32_t kCycleRate = 100;
constexpr uint32_t kBounceFrac = 104;
constexpr uint32_t kBounceFric = 108;
constexpr uint32_t kBounceOffset = 112;
constexpr uint32_t kEmitTime = 116;
constexpr uint32_t kEmitRate = 120;
constexpr uint32_t kEmitMultiply = 124;
constexpr uint32_t kGravity = 128;       // then x, y, z
constexpr uint32_t kTranslateX = 144;
constexpr uint32_t kTranslateY = 148;
constexpr uint32_t kLifetime = 152;      // pair
constexpr uint32_t kGrowTime = 160;
constexpr uint32_t kDecayTime = 168;
constexpr uint32_t kStartOffset = 176;   // three pairs x, y, z
constexpr uint32_t kStartVelocity = 200; // three pairs
constexpr uint32_t kStartSizeX = 224;
constexpr uint32_t kStartSizeY = 232;
constexpr uint32_t kGrowRateX = 240;
constexpr uint32_t kGrowRateY = 248;
constexpr uint32_t kDecayRateX = 256;
constexpr uint32_t kDecayRateY = 264;
constexpr uint32_t kStartColour = 272;   // four pairs red, green, blue, alpha (0..1)
constexpr uint32_t kDeltaColour = 304;   // four pairs, per second
constexpr uint32_t kRotationSpeed = 336;
constexpr uint32_t kStartRotation = 344;
constexpr uint32_t kRotPerCam = 352;
constexpr uint32_t kVecRotX = 360;
constexpr uint32_t kVecRotY = 368;
constexpr uint32_t kVecRotZ = 376;
constexpr uint32_t kVecVelocity = 384;
constexpr uint32_t kVecOffset = 392;
}  // namespace particledef

constexpr int32_t kParticlePoolSize = 1024;
constexpr int32_t kParticleChannelCount = 11;
constexpr int32_t kParticleQuadBytes = 4 * 24;  // four vertices: position, packed colour, u, v

// Modulation channels: the particle property each one shapes over the particle's life.
enum ParticleChannel : int32_t {
  kPchAlpha, kPchRed, kPchGreen, kPchBlue, kPchX, kPchY, kPchZ, kPchOffset, kPchSizeX, kPchSizeY, kPchRotation
};

// One particle of the shared pool. Spawning clears and fills everything after the
// emitter id; a twin copies it whole.
struct Particle {
  ListLink emitterLink;  // in its emitter's list, or in the free list
  ListLink liveLink;     // in the live list
  int32_t emitter;
  float position[3];
  float emitDirection[3];   // unit vector
  float startDirection[3];  // unit vector of the start velocity, in the emitter's axes
  float lifetime;           // 0 or less: unlimited
  float velocity[3];        // per step
  float colour[4];          // red, green, blue, alpha on 0..255
  float size[2];
  float colourDelta[4];     // per step
  float rotation, startRotation;  // turns
  float textureFrame;
  float amplitude[kParticleChannelCount];
  float age, growTime, decayTime;
  float growX, decayX, growY, decayY;  // per step
  float rotationSpeed;  // per step
  float rotationPerCamera;
  float gravity;        // per step
  float gravityXyz[3];  // per step squared
  uint8_t sizePhase;    // 0 growing, 1 decaying, 2 steady
  uint8_t attached;
  uint8_t stopped;      // a bounce left it at rest
  uint8_t twin;
};
// A spawn clears from the position on, a twin copies from the emitter id on.
static_assert(sizeof(Particle) == 256 && offsetof(Particle, emitter) == 48 && offsetof(Particle, position) == 52);

struct ParticleSystem {
  Particle* pool = nullptr;  // kParticlePoolSize, main pool
  ListLink freeList{};
  ListLink liveList{};       // newest first
  Particle* victim = nullptr;  // the oldest live particle, recycled when the pool is empty
  int32_t liveCount = 0;
  uint8_t* quadVertices = nullptr;  // kParticlePoolSize quads of kParticleQuadBytes
  int32_t* quadTextures = nullptr;  // the texture of each quad
  int32_t paused = 0;               // non-zero: emitters are not updated
};
extern ParticleSystem tvParticles;

// Particle system.
void tvParticle_Init();
void tvParticle_ResetPool();
// Once per frame for every emitter (the render update walks them while not paused).
void tvEmitter_Update(int32_t emitter);
Particle* tvParticle_Spawn(int32_t emitter, float t);
Particle* tvParticle_SpawnTwin(Particle* source);
void tvParticle_Update(Particle* particle);
void tvParticle_Free(Particle* particle);

// Emitter run control (no checks; callers pass emitters).
void tvEmitter_Start(int32_t emitter);
void tvEmitter_Stop(int32_t emitter);
void tvEmitter_Clear(int32_t emitter);
void tvEmitter_FreeParticles(int32_t emitter);

// Channel 73 reads as a signed byte; a channel outside 1..77 reports 35; 0 on failure.
float tvObj_GetParticleParam(int32_t definition, int32_t channel);
// Byte channels take the value truncated; a channel outside 1..77 reports 35.
void tvObj_SetParticleParam(int32_t definition, int32_t channel, float value);
// The byte offset of a float channel 1..72 in a definition record, 0 for other channels.
uint32_t tvObj_ParticleFieldOffset(int32_t channel);
// The place of a float channel of the definition (no type check); null for other
// channels or an absent record.
float* tvObj_ParticleField(int32_t definition, int32_t channel);

void tvObj_SetParticleDef(int32_t emitter, int32_t definition);
int32_t tvObj_GetParticleCount(int32_t emitter);
int32_t tvObj_GetEmitterByte(int32_t emitter);  // running
// An emitter without a definition reports 60 and stays as it is.
void tvObj_EmitterStart(int32_t emitter);
void tvObj_EmitterStop(int32_t emitter);   // live particles run out
void tvObj_EmitterClear(int32_t emitter);  // live particles go at once

// Fills the definition from a definition text (document slot 9). An id that is not a
// particle definition is refused with a log line.
void ReadParticleDefinition(int32_t definition, const char* text);
// A null text reports 110.
void tvObj_ReadParticleDefText(int32_t definition, const char* text);
