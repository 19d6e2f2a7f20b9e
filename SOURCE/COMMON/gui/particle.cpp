/*
 * Runs particle effects out of one shared pool and backs the built-ins that edit definitions and
 * control emitters. Once a frame tvEmitter_Update samples the emitter's world matrix, turns
 * elapsed time and rate into spawns, then steps the emitter's particles. emitterLink puts a
 * particle in its emitter's list or the free list, while liveLink puts it in the global live list,
 * whose oldest member is recycled when the pool runs dry. Settings are read from records by byte
 * offset, and a definition's can be filled from a text. Spawning yields nothing until
 * tvParticle_Init has allocated the pool.
 */
#include "gui/particle.h"
#include "gui/particlekeys.h"

#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "engine/str.h"
#include "gui/rendernames.h"
#include "gui/scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

namespace {

// Byte channels 73..77 and their places; 73 is signed.
constexpr uint32_t kParticleByteField[5] = {58, 61, 88, 59, 63};
// Channel 73 is entry 0 of the table above, byte 58, which Bounce's caller also reads as signed.
constexpr int32_t kParticleSignedChannel = 73;

// Float channel places: runs of consecutive channels over consecutive words.
struct ParticleChannelRun {
  int32_t first, last;
  uint32_t offset;
};
// The runs cover 1 to 72 without a gap, so a float channel that passed the range check has an
// offset other than 0. Channel 42, for example, falls in the run from 40 and lies at 240 + 4 * 2 =
// 248.
constexpr ParticleChannelRun kParticleRuns[] = {
    {1, 7, 116}, {8, 29, 152}, {30, 35, 360}, {36, 37, 392}, {38, 39, 384}, {40, 67, 240}, {68, 69, 144}, {70, 72, 104},
};

GuiObject* ParticleDef(int32_t id) { return tvObj_CheckType(id, kObjParticleDef) ? tvGui_Object(id) : nullptr; }
GuiObject* ParticleEmitter(int32_t id) { return tvObj_CheckType(id, kObjEmitter) ? tvGui_Object(id) : nullptr; }

// Shared gate of the parameter getter and setter; it raises the error itself, so callers just
// return.
bool ParticleChannelOk(int32_t channel) {
  if (channel >= kParticleFirstChannel && channel <= kParticleLastChannel) return true;
  tvCheck_Raise(RuntimeError::BadValue);
  return false;
}

// "fliprotation" picks one of eight flips; any other value reads as none.
constexpr uint8_t kParticleFlipMax = 7;

// Texts come from update packs: a number that is not finite ("nan", "inf", 1e39) reads 0.
float ParticleFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Stores one key's value from the parsed document into the definition record, in the form its kind
// asks for. The document must already be in kParticleDocSlot.
void ParticleReadKey(GuiObject* o, const ParticleKey& k) {
  constexpr int32_t d = kParticleDocSlot, root = 0;
  char text[256];
  switch (k.kind) {
    case ParticleKeyKind::Float:
      tvObj_SetField<float>(o, k.offset, ParticleFinite(tvDoc_GetChildFloat(d, root, k.key)));
      break;
    case ParticleKeyKind::Byte:
    case ParticleKeyKind::Flip: {
      // Only the low eight bits are kept, so 300 stores 44. For a flip the limit is tested after
      // that cut: 9 becomes 0, 7 stays 7.
      auto b = static_cast<uint8_t>(tvCalc_Truncate(ParticleFinite(tvDoc_GetChildFloat(d, root, k.key))));
      tvGui_Bytes(o)[k.offset] = k.kind == ParticleKeyKind::Flip && b > kParticleFlipMax ? 0 : b;
      break;
    }
    case ParticleKeyKind::SignedByte:
      tvObj_SetField<int8_t>(
          o, k.offset, static_cast<int8_t>(tvCalc_Truncate(ParticleFinite(tvDoc_GetChildFloat(d, root, k.key)))));
      break;
    case ParticleKeyKind::Pair: {
      float pair[2];
      tvDoc_GetChildPair(d, root, k.key, pair);
      tvObj_SetField<float>(o, k.offset, ParticleFinite(pair[0]));
      // The second number goes 4 bytes on, where Pair and AnyBound look for the upper bound.
      tvObj_SetField<float>(o, k.offset + 4u, ParticleFinite(pair[1]));
      break;
    }
    case ParticleKeyKind::Texture:
      tvDoc_GetChildText(d, root, k.key, text);
      tvObj_SetField<int16_t>(o, k.offset, static_cast<int16_t>(tvGui_FindTexture(tvGuiDefinition, text)));
      break;
    case ParticleKeyKind::Blend:
    case ParticleKeyKind::OnOff:
      tvDoc_GetChildText(d, root, k.key, text);
      tvGui_Bytes(o)[k.offset] = static_cast<uint8_t>(k.kind == ParticleKeyKind::Blend ? tvRender_BlendModeFromName(text)
                                                                               : tvRender_OnOffFromName(text));
      break;
    case ParticleKeyKind::Hex:
      tvObj_SetField<uint32_t>(o, k.offset, tvDoc_GetChildHex(d, root, k.key));
      break;
  }
}

}  // namespace

ParticleSystem tvParticles;

namespace {

namespace pdef = particledef;

// The memory shutdown frees the main pool that the pool and the quad arrays live in.
void ForgetParticlePool() {
  tvParticles = ParticleSystem{};
}

// A null link gives a null particle, so callers can pass a list's next or prev straight in.
Particle* OwnerOf(ListLink* link) { return link ? static_cast<Particle*>(link->owner) : nullptr; }

// The particle definition an emitter spawns from; null when it has none (or the id names
// another kind of record, whose fields would not be a definition's).
const uint8_t* EmitterDefinition(const GuiObject* emitter) {
  const GuiObject* d = tvGui_Object(tvObj_Field<int32_t>(emitter, emitterfield::kDefinition));
  return d && d->type == kObjParticleDef ? reinterpret_cast<const uint8_t*>(d) : nullptr;
}

// Silent lookup for the per-frame code: a stale id or a record of another kind gives null. The
// built-ins go through ParticleEmitter and its type check instead.
GuiObject* EmitterRecord(int32_t id) {
  GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjEmitter ? o : nullptr;
}

// The list head lies inside the emitter's record itself, so the record has to stay in place while
// particles are linked to it.
ListLink* EmitterList(GuiObject* emitter) {
  return reinterpret_cast<ListLink*>(tvGui_Bytes(emitter) + emitterfield::kParticles);
}

float DefFloat(const uint8_t* def, uint32_t at) { return tvObj_Field<float>(def, at); }

// A pair's value; a random number only when the bounds differ.
float Pair(const uint8_t* def, uint32_t at) {
  // Bounds 2 and 6 with a random 0.25 give 3. Equal bounds draw nothing, so making a pair a range
  // shifts the random numbers that every later setting receives.
  float lo = DefFloat(def, at), hi = DefFloat(def, at + 4);
  return hi != lo ? lo + (hi - lo) * tvRand_Float() : lo;
}

// The frame's step count, at most the frame step's own clamp: the first frame after a
// long stall reports every tick missed, and each step walks every particle.
int32_t FrameSteps() { return std::clamp(tvFrame.stepCount, 0, kMaxSteps); }

// s of the emitter: its speed factor times the global particle time scale.
float EmitterSpeed(const GuiObject* emitter) {
  return tvObj_Field<float>(emitter, emitterfield::kSpeed) * tvSettings.particleTimeScale;
}

// Keeps the global count and the emitter's own count in step; tvEmitter_Update relies on the
// latter to tell when a timed emitter has run out.
void AddCounts(GuiObject* emitter, int32_t delta) {
  tvParticles.liveCount += delta;
  int32_t* count = reinterpret_cast<int32_t*>(tvGui_Bytes(emitter) + emitterfield::kLiveCount);
  *count += delta;
}

// Takes a free particle (the oldest live one when none is free) and counts it live.
Particle* TakeParticle(GuiObject* emitter) {
  // Freeing the victim puts it at the head of the free list, so the next line finds it there. The
  // particle returned is counted but in no list: the caller must follow with LinkLive, or put it
  // back and undo the count as the twin code does.
  if (!tvParticles.pool) return nullptr;
  if (!tvParticles.freeList.next && tvParticles.victim) tvParticle_Free(tvParticles.victim);
  ListLink* link = tvParticles.freeList.next;
  if (!link) return nullptr;
  tvList_Remove(link);
  AddCounts(emitter, 1);
  return OwnerOf(link);
}

// New particles enter at the head of both lists, which leaves the oldest at the tail. The victim
// is set only when there was none, since the first particle in is then also the oldest;
// tvParticle_Free moves it on.
void LinkLive(Particle* p, GuiObject* emitter) {
  tvList_AddHead(EmitterList(emitter), &p->emitterLink, p);
  tvList_AddHead(&tvParticles.liveList, &p->liveLink, p);
  if (!tvParticles.victim) tvParticles.victim = p;
}

Vec3 PairVec(const uint8_t* def, uint32_t at) {
  Vec3 v;
  v.x = Pair(def, at);
  v.y = Pair(def, at + 8);
  v.z = Pair(def, at + 16);
  return v;
}

bool AnyBound(const uint8_t* def, uint32_t at) { return DefFloat(def, at) != 0 || DefFloat(def, at + 4) != 0; }

// The emission direction, speed and offset (step 3 of a spawn).
void SpawnEmission(Particle* p, const uint8_t* def, float t, float dt) {
  // With no offset and no speed the angles are not drawn, and the emission direction stays the
  // zero vector left by the clear in tvParticle_Spawn.
  if (!AnyBound(def, pdef::kVecOffset) && !AnyBound(def, pdef::kVecVelocity)) return;
  float offset = Pair(def, pdef::kVecOffset);
  float speed = Pair(def, pdef::kVecVelocity);
  // Degrees; "espace" lays the angles along the frame's path instead of drawing them.
  auto angle = [&](uint32_t at) {
    float lo = DefFloat(def, at), hi = DefFloat(def, at + 4);
    // With espace, angles 0 to 360 and t = 0.25 give 90 degrees, and no random number is used.
    float a = def[pdef::kEspace] ? lo + (hi - lo) * t : Pair(def, at);
    return a * (3.14159265358979f / 180.0f);
  };
  Vec3 angles;
  angles.z = angle(pdef::kVecRotZ);
  angles.y = angle(pdef::kVecRotY);
  angles.x = angle(pdef::kVecRotX);
  // (1, 0, 0) turned about z, then y, then x is row 0 of that turn.
  Mat44 turn;
  tvMat44_FromEuler(&turn, &angles);
  Vec3 dir{turn.m[0], turn.m[1], turn.m[2]};
  memcpy(p->emitDirection, &dir, sizeof dir);
  for (int i = 0; i < 3; ++i) {
    p->position[i] = offset * p->emitDirection[i];
    // Speeds are per second in the definition and per step in the particle: 100 with a dt of 0.02
    // is stored as 2.
    p->velocity[i] = speed * p->emitDirection[i] * dt;
  }
}

// Places a new particle in the world (or the space object's space) on the emitter's path.
void SpawnPlace(Particle* p, const GuiObject* emitter, float t) {
  using namespace emitterfield;
  Mat43 at = tvObj_Field<Mat43>(emitter, kMatrix);
  // t counts engine steps and the velocity is per step, so their product is a distance. Particles
  // born within one frame are thereby spread along the emitter's movement instead of piling up at
  // one point; t = 0 uses the matrix as it is.
  Vec3 velocity = tvObj_Field<Vec3>(emitter, kVelocity);
  at.m[9] += velocity.x * t;
  at.m[10] += velocity.y * t;
  at.m[11] += velocity.z * t;
  Mat44 spawn;
  tvMat44_FromMat43(&spawn, &at);
  if (int32_t space = tvObj_Field<int32_t>(emitter, kSpace)) {
    Mat44 local;
    // Cancels the space object's world transform, so the stored position is relative to that
    // object.
    tvMat44_Multiply(&local, &spawn, tvScene_GetInverseWorldMatrix(space));
    spawn = local;
  }
  Vec3 v, pos;
  memcpy(&v, p->velocity, sizeof v);
  memcpy(&pos, p->position, sizeof pos);
  // The velocity is only turned, while the position is also moved by the translation.
  tvVec3_RotateBy44(&v, &spawn);
  tvVec3_TransformBy44(&pos, &spawn);
  memcpy(p->velocity, &v, sizeof v);
  memcpy(p->position, &pos, sizeof pos);
}

// Settings drawn from the definition (step 6 of a spawn), in their drawing order.
void SpawnSettings(Particle* p, const uint8_t* def, const GuiObject* emitter, float dt) {
  // Each Pair may draw from the shared random source, so reordering these lines changes which
  // number each setting gets even though the definition is the same.
  p->lifetime = Pair(def, pdef::kLifetime);
  for (int c = 0; c < 4; ++c) p->colour[c] = Pair(def, pdef::kStartColour + 8u * c) * 255.0f;
  // A delta of -0.5 per second with a dt of 0.02 becomes -2.55 per step on the 0..255 scale.
  for (int c = 0; c < 4; ++c) p->colourDelta[c] = Pair(def, pdef::kDeltaColour + 8u * c) * dt * 255.0f;
  p->growTime = Pair(def, pdef::kGrowTime);
  p->decayTime = Pair(def, pdef::kDecayTime);
  if (def[pdef::kXyLink]) {
    float xl = DefFloat(def, pdef::kStartSizeX), xh = DefFloat(def, pdef::kStartSizeX + 4);
    float yl = DefFloat(def, pdef::kStartSizeY), yh = DefFloat(def, pdef::kStartSizeY + 4);
    // One random number serves both axes, which keeps them in proportion: x 1..2 and y 10..20 with
    // r = 0.5 give 1.5 by 15.
    float r = (xh != xl || yh != yl) ? tvRand_Float() : 0.0f;
    p->size[0] = xl + (xh - xl) * r;
    p->size[1] = yl + (yh - yl) * r;
  } else {
    p->size[0] = Pair(def, pdef::kStartSizeX);
    p->size[1] = Pair(def, pdef::kStartSizeY);
  }
  p->growX = Pair(def, pdef::kGrowRateX) * dt;
  p->decayX = Pair(def, pdef::kDecayRateX) * dt;
  if (def[pdef::kXyLinkGrowDecay]) {
    p->growY = p->growX;
    p->decayY = p->decayX;
  } else {
    p->growY = Pair(def, pdef::kGrowRateY) * dt;
    p->decayY = Pair(def, pdef::kDecayRateY) * dt;
  }
  p->rotationSpeed = Pair(def, pdef::kRotationSpeed) * dt;
  p->rotationPerCamera = Pair(def, pdef::kRotPerCam);
  p->rotation = 0;
  p->startRotation = Pair(def, pdef::kStartRotation);
  // The low 16 bits give a fraction below 1, so the start frame stays below the setting: 4 with
  // bits 0x8000 gives frame 2.0.
  p->textureFrame = DefFloat(def, pdef::kRandomTex) * static_cast<float>(tvRand_Next() & 0xFFFFu) / 65536.0f;
  p->gravity = DefFloat(def, pdef::kGravity) * dt;
  // These three come from the words after kGravity and are scaled by dt twice, since they change a
  // per-step velocity on each step. The single gravity value above takes dt once, so the two are
  // not interchangeable.
  for (int i = 0; i < 3; ++i) p->gravityXyz[i] = DefFloat(def, pdef::kGravity + 4u * (i + 1)) * dt * dt;
  p->sizePhase = 0;
  p->stopped = 0;
  p->age = 0;
  for (int k = 0; k < kParticleChannelCount; ++k) {
    uint32_t channel = emitterfield::kChannels + 12u * k;
    // A channel without a curve object draws nothing and keeps the amplitude 0 from the clear.
    if (tvObj_Field<int32_t>(emitter, channel) == 0) continue;
    float lo = tvObj_Field<float>(emitter, channel + 4), hi = tvObj_Field<float>(emitter, channel + 8);
    p->amplitude[k] = hi != lo ? lo + (hi - lo) * tvRand_Float() : lo;
  }
}

// One step's bounce off the plane at "bounceoffset" (step 4 of an update).
void Bounce(Particle* p, const uint8_t* def) {
  // Directions 0 to 2 are floors on x, y and z, hit from below the plane; 3 to 5 are ceilings on
  // the same axes, hit from above. Larger values turn the bounce off.
  int32_t dir = def[pdef::kBounceDir];
  if (dir > 5) return;
  int32_t axis = dir % 3;
  float plane = DefFloat(def, pdef::kBounceOffset);
  bool hit = dir < 3 ? p->position[axis] < plane : p->position[axis] > plane;
  if (!hit) return;
  float fric = DefFloat(def, pdef::kBounceFric);
  // Set exactly onto the plane, the particle does not count as a hit again until it moves past,
  // because the test is strict.
  p->position[axis] = plane;
  float frac = DefFloat(def, pdef::kBounceFrac);
  // The axis that hit is reversed and scaled by the bounce fraction, the other two by friction: a
  // speed of -2 with a fraction of 0.5 comes back as 1.
  for (int i = 0; i < 3; ++i) p->velocity[i] = i == axis ? -(p->velocity[i] * frac) : p->velocity[i] * fric;
  p->rotationSpeed *= dir == 4 ? fric * fric : fric;
  if (std::fabs(p->rotationSpeed) < 0.001f) p->rotationSpeed = 0;
  // All three axes must be slow before the particle is put to rest. The stopped flag then keeps
  // StepParticle from adding gravity, which would pull it through the plane again.
  if (std::fabs(p->velocity[0]) < 0.01f && std::fabs(p->velocity[1]) < 0.01f && std::fabs(p->velocity[2]) < 0.01f) {
    p->velocity[0] = p->velocity[1] = p->velocity[2] = 0;
    p->stopped = 1;
  }
}

// One step of an update; false when the particle was freed.
bool StepParticle(Particle* p, const uint8_t* def, float s, float dt) {
  // s scales the amount of change in a step, not the number of steps, so a speed of 0 freezes the
  // particle without ageing it. On false the caller must free the particle; this function leaves
  // the lists alone.
  p->age += s * dt;
  p->textureFrame += s * DefFloat(def, pdef::kCycleRate) / 60.0f;
  float loop = DefFloat(def, pdef::kLoopTex);
  // Wraps by one loop length per step: with a loop of 4, frame 4.1 becomes 0.1.
  if (p->textureFrame >= loop) p->textureFrame -= loop;
  if (p->lifetime > 0 && p->age >= p->lifetime) return false;
  // Phase 0 grows, phase 1 decays, and from 2 on the size stays put. With a grow time of 1 and a
  // decay time of 2, growth ends at age 1 and decay at age 3. The phase moves on after the size
  // change, at most once per step, so even a grow time of 0 gets one growth step.
  if (p->sizePhase < 2) {
    bool growing = p->sizePhase == 0;
    p->size[0] += s * (growing ? p->growX : p->decayX);
    p->size[1] += s * (growing ? p->growY : p->decayY);
    // Either side reaching zero ends the particle, so a start size of 0 needs a positive grow rate
    // to survive its first step.
    if (p->size[0] <= 0 || p->size[1] <= 0) return false;
    if (growing ? p->age >= p->growTime : p->age >= p->growTime + p->decayTime) ++p->sizePhase;
  }
  if (static_cast<int8_t>(def[pdef::kBounce]) != 0) Bounce(p, def);
  // Moves with the velocity as it was before this step's gravity; swapping the two blocks would
  // alter every path.
  for (int i = 0; i < 3; ++i) p->position[i] += s * p->velocity[i];
  if (!p->stopped) {
    p->velocity[0] += s * p->gravityXyz[0];
    p->velocity[2] += s * p->gravityXyz[2];
    p->velocity[1] += s * p->gravity + s * p->gravityXyz[1];
  }
  for (int c = 0; c < 4; ++c) p->colour[c] += s * p->colourDelta[c];
  p->rotation += s * p->rotationSpeed;
  return true;
}

// Spawns the emission of one frame (step 2.4 of the update).
void Emit(int32_t id, GuiObject* emitter, const uint8_t* def, float frameTime, float s, int32_t steps) {
  using namespace emitterfield;
  float* accumulator = reinterpret_cast<float*>(tvGui_Bytes(emitter) + kAccumulator);
  // A value that is not finite would otherwise stay in the accumulator and spoil every later
  // frame.
  float a = std::isfinite(*accumulator) ? *accumulator : 0.0f;
  float e = frameTime * s * DefFloat(def, pdef::kEmitRate);
  if (!std::isfinite(e)) e = 0;
  *accumulator = a + e;
  // The whole part is this frame's spawn count and the fraction is carried over. From 0.5 with e =
  // 2 the sum is 2.5: two spawns now, 0.5 left.
  int32_t n = tvMath_Floor(*accumulator);
  if (n == 0) return;
  // Batches repeat the same n spawns at the same times. They are not charged to the accumulator,
  // and a setting below 1 still gives one batch.
  int32_t m = std::max(1, tvMath_Truncate(DefFloat(def, pdef::kEmitMultiply)));
  bool smooth = def[pdef::kSmooth] != 0 && e > 0;
  bool twin = def[pdef::kTwin] != 0;
  // More spawns than the pool holds would only recycle particles of this frame.
  // A negative rate lowers the accumulator below 0: nothing to spawn, however many batches.
  int32_t budget = n > 0 ? kParticlePoolSize : 0;
  for (int32_t batch = 0; batch < m && budget > 0; ++batch) {
    for (int32_t k = 0; k < n && budget > 0; ++k) {
      // The moment, in steps, at which the accumulator passes k + 1. With a = 0.5, e = 2 and one
      // step, the two spawns fall at 0.25 and 0.75. The e > 0 in smooth keeps this division valid.
      float t = smooth ? (1.0f - a + static_cast<float>(k)) * static_cast<float>(steps) / e : 0.0f;
      Particle* p = tvParticle_Spawn(id, t);
      --budget;
      if (p && twin && budget > 0) {
        tvParticle_SpawnTwin(p);
        --budget;
      }
    }
  }
  *accumulator -= static_cast<float>(n);
}

}  // namespace

// May be called again: the memory is allocated once, while the pool is reset on each call. If any
// of the three allocations fails, all pointers go back to null, spawning returns null and a later
// call tries again.
void tvParticle_Init() {
  if (!tvParticles.pool) {
    MemPool* main = tvMem_MainPool();
    tvParticles.pool = static_cast<Particle*>(tvMem_Alloc(main, kParticlePoolSize * sizeof(Particle)));
    tvParticles.quadVertices = static_cast<uint8_t*>(tvMem_Alloc(main, kParticlePoolSize * kParticleQuadBytes));
    tvParticles.quadTextures = static_cast<int32_t*>(tvMem_Alloc(main, kParticlePoolSize * sizeof(int32_t)));
    if (!tvParticles.pool || !tvParticles.quadVertices || !tvParticles.quadTextures) {
      tvLog_Printf("particles: no memory for the particle pool");
      tvMem_Free(tvParticles.pool);
      tvMem_Free(tvParticles.quadVertices);
      tvMem_Free(tvParticles.quadTextures);
      tvParticles = ParticleSystem{};
      return;
    }
    // The hook only forgets the pointers, as the shutdown releases the memory itself. With the
    // pool null again, the next initialisation allocates afresh.
    tvMem_AddShutdownHook(ForgetParticlePool);
  }
  tvParticle_ResetPool();
}

// Emitter records are not touched: after a reload their lists name particles of freed
// records, and the load clears every emitter's list.
void tvParticle_ResetPool() {
  // Puts all particles on the free list through emitterLink. The emptied liveLink is what marks a
  // particle as free for tvParticle_Update and tvParticle_Free.
  ParticleSystem& ps = tvParticles;
  ps.freeList = ListLink{};
  ps.liveList = ListLink{};
  ps.victim = nullptr;
  ps.liveCount = 0;
  if (!ps.pool) return;
  // Linked from the last so that the pool is taken from its start.
  for (int32_t i = kParticlePoolSize - 1; i >= 0; --i) {
    Particle* p = &ps.pool[i];
    p->emitterLink = ListLink{};
    p->liveLink = ListLink{};
    tvList_AddHead(&ps.freeList, &p->emitterLink, p);
  }
}

// Builds a particle in the emitter's axes, moves it to its final space unless it is attached, and
// links it last. t is the birth time in steps within the frame. The checks come before
// TakeParticle, because after it an early return would lose a counted particle.
Particle* tvParticle_Spawn(int32_t emitter, float t) {
  GuiObject* e = EmitterRecord(emitter);
  if (!e) return nullptr;
  const uint8_t* def = EmitterDefinition(e);
  if (!def) {
    tvLog_Printf("nopd1");
    return nullptr;
  }
  Particle* p = TakeParticle(e);
  if (!p) return nullptr;
  const float dt = tvSettings.frameTime;
  constexpr size_t kCleared = offsetof(Particle, position);
  // Everything from the position on is cleared; the two links and the emitter id lie before it and
  // are handled separately.
  memset(reinterpret_cast<uint8_t*>(p) + kCleared, 0, sizeof(Particle) - kCleared);
  p->emitter = emitter;
  p->attached = def[pdef::kAttached];
  SpawnEmission(p, def, t, dt);
  Vec3 offset = PairVec(def, pdef::kStartOffset);
  Vec3 velocity = PairVec(def, pdef::kStartVelocity);
  p->position[0] += offset.x;
  p->position[1] += offset.y;
  p->position[2] += offset.z;
  p->velocity[0] += velocity.x * dt;
  p->velocity[1] += velocity.y * dt;
  p->velocity[2] += velocity.z * dt;
  // Taken before SpawnPlace turns the velocity, so the start direction remains in the emitter's
  // own axes.
  Vec3 v{p->velocity[0], p->velocity[1], p->velocity[2]}, direction;
  tvVec3_Normalised(&direction, &v);
  memcpy(p->startDirection, &direction, sizeof direction);
  if (!p->attached) SpawnPlace(p, e, t);
  SpawnSettings(p, def, e, dt);
  LinkLive(p, e);
  return p;
}

Particle* tvParticle_SpawnTwin(Particle* source) {
  if (!source) return nullptr;
  GuiObject* e = EmitterRecord(source->emitter);
  if (!e) return nullptr;
  if (!EmitterDefinition(e)) {
    tvLog_Printf("nopd2");
    return nullptr;
  }
  // Taking a particle from a full pool frees the oldest one, which can be the source passed in;
  // hence the comparison that follows.
  Particle* p = TakeParticle(e);
  // The source itself may have been the recycled victim: nothing to copy then.
  if (!p || p == source) {
    if (p) {
      tvList_AddHead(&tvParticles.freeList, &p->emitterLink, p);
      AddCounts(e, -1);
    }
    return nullptr;
  }
  // The copy starts after both links, since those belong to the lists each particle is in, and
  // ends before the twin flag, which is set by hand.
  memcpy(reinterpret_cast<uint8_t*>(p) + offsetof(Particle, emitter),
         reinterpret_cast<const uint8_t*>(source) + offsetof(Particle, emitter),
         offsetof(Particle, twin) - offsetof(Particle, emitter));
  p->twin = 1;
  LinkLive(p, e);
  return p;
}

void tvParticle_Update(Particle* p) {
  // A particle that is not live is left alone. One whose emitter or definition is gone stays live
  // but frozen.
  if (!p || !p->liveLink.prev) return;
  GuiObject* e = EmitterRecord(p->emitter);
  const uint8_t* def = e ? EmitterDefinition(e) : nullptr;
  if (!def) return;
  const float s = EmitterSpeed(e), dt = tvSettings.frameTime;
  for (int32_t step = FrameSteps(); step > 0; --step) {
    if (!StepParticle(p, def, s, dt)) {
      tvParticle_Free(p);
      // The particle is on the free list now, so its fields must not be read any further.
      return;
    }
  }
  int32_t blend = def[pdef::kBlendMode];
  // Blend modes 2 and 4 also end a particle once red, green and blue are all below 0. The other
  // modes look at alpha alone; exactly 0 does not end it in either case.
  bool black = (blend == 2 || blend == 4) && p->colour[0] < 0 && p->colour[1] < 0 && p->colour[2] < 0;
  if (p->colour[3] < 0 || black) tvParticle_Free(p);
}

void tvParticle_Free(Particle* p) {
  // A free particle is on no live list: freeing it again would break the free list.
  if (!p || !p->liveLink.prev) return;
  --tvParticles.liveCount;
  // The emitter may have gone since the spawn; the pool's own bookkeeping has to go on without it.
  if (GuiObject* e = EmitterRecord(p->emitter)) {
    int32_t* count = reinterpret_cast<int32_t*>(tvGui_Bytes(e) + emitterfield::kLiveCount);
    if (*count > 0) --*count;
  }
  tvList_Remove(&p->emitterLink);
  tvList_AddHead(&tvParticles.freeList, &p->emitterLink, p);
  // The victim passes to the next newer particle, and must do so before liveLink is removed, as it
  // is found through prev. When the last live particle goes, prev is the list head, which stands
  // for no particle.
  if (tvParticles.victim == p) tvParticles.victim = OwnerOf(p->liveLink.prev);
  tvList_Remove(&p->liveLink);
}

void tvEmitter_Update(int32_t emitter) {
  using namespace emitterfield;
  GuiObject* e = EmitterRecord(emitter);
  if (!e) return;
  uint8_t* b = tvGui_Bytes(e);
  // Without a definition the limit is 0, which like any value up to 0.0001 means unlimited
  // emission.
  if (!b[kAlive]) return;
  const bool first = b[kFirstFrame] != 0;
  Mat43 world = *tvScene_GetWorldMatrix(tvObj_Field<int32_t>(e, kFrame));
  tvObj_SetField(e, kMatrix, world);
  Vec3 now{world.m[9], world.m[10], world.m[11]};
  Vec3 velocity{0, 0, 0};
  // On the first frame the stored position is only the zero that tvEmitter_Start wrote; a velocity
  // from it would be a leap from the origin.
  if (!first) {
    Vec3 previous = tvObj_Field<Vec3>(e, kPreviousPos);
    float stepTime = tvFrame.stepTime > 0 ? tvFrame.stepTime : 1.0f;
    tvVec3_Sub(&velocity, &previous, &now);
    tvVec3_Scale(&velocity, 1.0f / stepTime);
  }
  tvObj_SetField(e, kVelocity, velocity);
  tvObj_SetField(e, kPreviousPos, now);

  const uint8_t* def = EmitterDefinition(e);
  const int32_t steps = FrameSteps();
  const float dt = tvSettings.frameTime, s = EmitterSpeed(e);
  // A held emitter emits on its first frame only, and its particles stand still until the hold is
  // lifted.
  if (b[kEmitting] && (!b[kHold] || first)) {
    tvFrame_RequestRedraw();
    float limit = def ? DefFloat(def, pdef::kEmitTime) : 0.0f;
    float elapsed = tvObj_Field<float>(e, kTime);
    float frameTime = dt * static_cast<float>(steps);
    bool emit = true;
    if (limit > 0.0001f) {
      if (elapsed > limit) {
        emit = false;
        // Past its limit the emitter still reads as running until its last particle is gone. The
        // count is checked before this frame's particle update, so the flag drops on a later frame
        // than the last death.
        if (tvObj_Field<int32_t>(e, kLiveCount) == 0) b[kEmitting] = 0;
      }
      // The last frame emits only for the time left: limit 1.0, elapsed 0.99 and a frame of 0.02
      // give 0.01.
      frameTime = std::min(frameTime, limit - elapsed);
    }
    tvObj_SetField<float>(e, kTime, elapsed + dt * s * static_cast<float>(steps));
    if (emit) {
      if (def) {
        Emit(emitter, e, def, frameTime, s, steps);
      } else {
        // No settings to take the rate from: one spawn reports it.
        tvParticle_Spawn(emitter, 0.0f);
      }
    }
  }
  if (def && !b[kHold] && EmitterList(e)->next) {
    tvFrame_RequestRedraw();
    // The update may free the particle: its successor is read first.
    ListLink* link = EmitterList(e)->next;
    // Particles emitted above are already in this list, so they are stepped in the frame of their
    // birth. The guard stops the walk after a pool's worth of links.
    for (int32_t guard = kParticlePoolSize; link && guard > 0; --guard) {
      ListLink* next = link->next;
      tvParticle_Update(OwnerOf(link));
      link = next;
    }
  }
  b[kFirstFrame] = 0;
}

// Restarts the run state only. Definition, speed, hold flag and particles still alive from an
// earlier run are kept.
void tvEmitter_Start(int32_t emitter) {
  GuiObject* o = tvGui_Object(emitter);
  if (!o) return;
  using namespace emitterfield;
  constexpr float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  memcpy(tvGui_Bytes(o) + kMatrix, kIdentity, sizeof kIdentity);
  memset(tvGui_Bytes(o) + kVelocity, 0, 24);  // velocity and previous position
  tvGui_Bytes(o)[kFirstFrame] = 1;
  tvObj_SetField<float>(o, kTime, 0.0f);
  // Just below 1, so the first particle comes almost at once instead of after a full interval:
  // with e = 0.5 the first frame reaches 1.499 and spawns one.
  tvObj_SetField<float>(o, kAccumulator, 0.999f);
  tvGui_Bytes(o)[kAlive] = 1;
  tvGui_Bytes(o)[kEmitting] = 1;
}

void tvEmitter_Stop(int32_t emitter) {
  if (GuiObject* o = tvGui_Object(emitter)) {
    tvGui_Bytes(o)[emitterfield::kEmitting] = 0;
    // Clearing the hold lets the remaining particles move and die; held, they would stay frozen in
    // place.
    tvGui_Bytes(o)[emitterfield::kHold] = 0;
  }
}

void tvEmitter_FreeParticles(int32_t emitter) {
  GuiObject* o = EmitterRecord(emitter);
  if (!o) return;
  ListLink* head = EmitterList(o);
  // Each free unlinks the first particle, so head->next moves on by itself.
  for (int32_t guard = kParticlePoolSize; head->next && guard > 0; --guard) tvParticle_Free(OwnerOf(head->next));
  // Nothing is left: a count that disagreed with the list would keep the emitter busy.
  tvObj_SetField<int32_t>(o, emitterfield::kLiveCount, 0);
}

void tvEmitter_Clear(int32_t emitter) {
  tvEmitter_Stop(emitter);
  tvEmitter_FreeParticles(emitter);
  // With the alive flag off tvEmitter_Update returns at once, until tvEmitter_Start sets it again.
  if (GuiObject* o = tvGui_Object(emitter)) tvGui_Bytes(o)[emitterfield::kAlive] = 0;
}

uint32_t tvObj_ParticleFieldOffset(int32_t channel) {
  for (const ParticleChannelRun& r : kParticleRuns)
    if (channel >= r.first && channel <= r.last) return r.offset + 4u * static_cast<uint32_t>(channel - r.first);
  return 0;
}

float* tvObj_ParticleField(int32_t definition, int32_t channel) {
  uint32_t at = tvObj_ParticleFieldOffset(channel);
  GuiObject* o = at ? tvGui_Object(definition) : nullptr;
  // The type is not checked, but a record too short to hold the float is refused: channel 1 at 116
  // needs at least 120 bytes.
  if (!o || tvGui_TypeSize(o->type) < static_cast<int32_t>(at + 4)) return nullptr;
  return reinterpret_cast<float*>(tvGui_Bytes(o) + at);
}

float tvObj_GetParticleParam(int32_t definition, int32_t channel) {
  const GuiObject* o = ParticleDef(definition);
  if (!o || !ParticleChannelOk(channel)) return 0.0f;
  if (channel <= kParticleLastFloatChannel) return tvObj_Field<float>(o, tvObj_ParticleFieldOffset(channel));
  // Channel 73 gives index 0 and channel 77 index 4.
  uint32_t at = kParticleByteField[channel - kParticleLastFloatChannel - 1];
  return channel == kParticleSignedChannel ? static_cast<float>(tvObj_Field<int8_t>(o, at))
                                           : static_cast<float>(tvObj_Field<uint8_t>(o, at));
}

void tvObj_SetParticleParam(int32_t definition, int32_t channel, float value) {
  GuiObject* o = ParticleDef(definition);
  if (!o || !ParticleChannelOk(channel)) return;
  if (channel <= kParticleLastFloatChannel) {
    tvObj_SetField<float>(o, tvObj_ParticleFieldOffset(channel), value);
    return;
  }
  tvGui_Bytes(o)[kParticleByteField[channel - kParticleLastFloatChannel - 1]] =
      static_cast<uint8_t>(tvCalc_Truncate(value));
}

void tvObj_SetParticleDef(int32_t emitter, int32_t definition) {
  GuiObject* e = ParticleEmitter(emitter);
  if (!e || !ParticleDef(definition)) return;
  // Live particles look up their definition through the emitter on each update, so they follow the
  // new bounce, texture cycling and blend settings at once, while values drawn at their spawn
  // stay.
  tvObj_SetField<int32_t>(e, emitterfield::kDefinition, definition);
  tvObj_SetChangedFlag(e, 1);
}

int32_t tvObj_GetParticleCount(int32_t emitter) {
  const GuiObject* e = ParticleEmitter(emitter);
  return e ? tvObj_Field<int32_t>(e, emitterfield::kLiveCount) : 0;
}

int32_t tvObj_GetEmitterByte(int32_t emitter) {
  const GuiObject* e = ParticleEmitter(emitter);
  return e ? tvObj_Field<uint8_t>(e, emitterfield::kEmitting) : 0;
}

void tvObj_EmitterStart(int32_t emitter) {
  const GuiObject* e = ParticleEmitter(emitter);
  if (!e) return;
  // Only an id of 0 is refused here. An id that names no definition starts the emitter, and its
  // spawn attempts are then logged.
  if (tvObj_Field<int32_t>(e, emitterfield::kDefinition) == 0) {
    tvCheck_Raise(RuntimeError::EmitterWithoutDef);
    return;
  }
  tvEmitter_Start(emitter);
}

void tvObj_EmitterStop(int32_t emitter) {
  if (ParticleEmitter(emitter)) tvEmitter_Stop(emitter);
}

void tvObj_EmitterClear(int32_t emitter) {
  if (ParticleEmitter(emitter)) tvEmitter_Clear(emitter);
}

void ReadParticleDefinition(int32_t definition, const char* text) {
  GuiObject* o = tvGui_Object(definition);
  // Fields lie up to byte 400: any other record is too short for them.
  if (!o || o->type != kObjParticleDef) {
    tvLog_Printf("particle definition: %i is not a particle definition", definition);
    return;
  }
  size_t length = text ? strlen(text) : 0;
  // Keeps the length plus 16 within the 32-bit size the allocator is given.
  if (length > UINT32_MAX - 16) return;
  auto* scratch = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(length + 16)));
  if (!scratch) return;
  (void)tvStr_JsonUnescape(std::span<char>(scratch, length + 16), text ? text : "");
  tvDoc_LoadText(kParticleDocSlot, scratch);
  // Each key in the table is written, whether or not the text mentions it, so a text replaces the
  // listed settings instead of merging with them.
  for (const ParticleKey& k : kParticleKeys) ParticleReadKey(o, k);
  tvMem_Free(scratch);
}

void tvObj_ReadParticleDefText(int32_t definition, const char* text) {
  // ReadParticleDefinition would take null as an empty text and still overwrite the settings, so
  // null is stopped here and the definition stays as it was.
  if (!text) {
    tvCheck_Raise(RuntimeError::NullParticleText);
    return;
  }
  ReadParticleDefinition(definition, text);
}
