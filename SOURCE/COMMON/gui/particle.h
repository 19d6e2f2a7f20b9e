#pragma once
#include <cstdint>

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
constexpr uint32_t kAlive = 56;
constexpr uint32_t kEmitting = 57;
constexpr uint32_t kHold = 58;
constexpr uint32_t kFirstFrame = 59;
constexpr uint32_t kDefinition = 60;
constexpr uint32_t kTime = 72;
constexpr uint32_t kAccumulator = 76;
constexpr uint32_t kVelocity = 80;      // three floats
constexpr uint32_t kPreviousPos = 92;   // three floats
constexpr uint32_t kMatrix = 104;       // 4 x 3 floats
constexpr uint32_t kLiveCount = 152;
}  // namespace emitterfield

// Particle system.
void tvParticle_Init();
void tvParticle_ResetPool();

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
