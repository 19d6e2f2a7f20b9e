/*
 * Runs the particles and sounds that belong to a player's ball as a small tree of actors. An
 * effects actor, on its first run, makes a carrier and spawns what the matching BallVFX and
 * BallSFX rows ask for: trails under itself, launch bursts and sounds under the carrier. Launch
 * actors wait until SetBallLaunchWord raises the carrier's launch word, then fire once and go when
 * they are spent. Trails and playing sounds follow the ball through BallSpeedFactor. Handlers move
 * their actors through created, running and removing phases, and word 0 of a handler's state
 * counts its live actors.
 */
#include "game/sim/balleffects.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "game/data/colouranim.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/data/particledefs.h"
#include "game/data/trackedsound.h"
#include "game/data/vecproj.h"
#include "game/sim/cameras.h"
#include "game/sim/flight.h"
#include "game/sim/ground.h"
#include "game/sim/shotphysics.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "render/actor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace {

// The templates' blocks are the actor template class's size, as their copies' are.
constexpr uint32_t kBeTemplateBytes = kActorTemplateClassBytes;
// Particle and sound words are written straight into the actor's block, so a layout that outgrew
// the template's size would write past its end.
static_assert(ballparticleword::kWords * 4 <= kBeTemplateBytes && ballsoundword::kWords * 4 <= kBeTemplateBytes);
// The launch kinds' phase once the shot has started them.
constexpr int32_t kBeLaunchedPhase = 3;
// A delay longer than this many seconds is the row's fault: it is cut to this.
constexpr float kBeMaxDelay = 3600.0f;

// Actor blocks hold 32-bit integers; floats are kept in them by bit pattern, not by value. Reading
// such a word without BeF gives a meaningless number.
float BeF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void BeSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
// Server rows and flight values: what is not finite reads 0.
float BeFinite(float v) { return std::isfinite(v) ? v : 0.0f; }
// The result is checked, not the inputs, so an overflow in the subtraction also reads 0. t is not
// clamped here; the callers pass 0 to 1.
float BeLerp(float a, float b, float t) { return BeFinite(a + (b - a) * t); }


void BeCount(int32_t handler, int32_t delta) {
  if (int32_t* live = tvHandler_StateAtLeast(handler, 1)) live[0] += delta;
}

// Phase 1 counts the actor in its kind's live count; the removal counts out only an actor
// that was counted (one removed before its first run never was).
void BeCountIn(int32_t handler, int32_t* w, int32_t word) {
  BeCount(handler, 1);
  w[word] = 1;
}
// Clearing the word makes a second removal call harmless to the count.
void BeCountOut(int32_t handler, int32_t* w, int32_t word) {
  if (w[word] != 1) return;
  BeCount(handler, -1);
  w[word] = 0;
}

// New objects only under an object made before.
int32_t BeNew(int32_t type, int32_t parent) {
  // A failed parent comes in as -1 and gives -1 again, so a chain of objects can be made in a row
  // and tested once at the end.
  if (parent < 1) return -1;
  const int32_t id = tvObj_New(type, parent);
  return id >= 1 ? id : -1;
}

bool BeIsParticleDef(int32_t id) {
  const GuiObject* o = id >= 1 ? tvGui_Object(id) : nullptr;
  return o && o->type == kObjParticleDef;
}

// A live copy of the ball-effects template.
bool BeIsBallEffects(int32_t actor) {
  // An id kept in a record may by now belong to another object, so the template it was copied from
  // is compared before the id is used as a ball-effects actor.
  const GuiObject* o = actor >= 1 ? tvGui_Object(actor) : nullptr;
  return o && o->source == kBallEffectsTemplate && tvActor_Words(actor);
}

MatchPlayerRecord* BeRecord(int32_t player) { return player >= 0 && player < 3 ? &tvMatchPlayers[player] : nullptr; }

// A missing object reads as the origin.
Vec3 BeWorldPosition(int32_t object) {
  Vec3 p{};
  if (tvGui_Object(object)) GetObjectWorldPosition(&p, object);
  return {BeFinite(p.x), BeFinite(p.y), BeFinite(p.z)};
}

// The actor's launch word: that of its carrier, its actor parent.
bool BeLaunched(const int32_t* w) {
  // A carrier that is gone or has too small a block counts as not launched, so the actor goes on
  // waiting.
  const int32_t carrier = w[actorword::kParent];
  const int32_t* c = carrier >= 1 ? tvHandler_StateAtLeast(carrier, ballcarrierword::kWords) : nullptr;
  return c && c[ballcarrierword::kLaunch] != 0;
}

// The shot's start point and the point one step later: the first two frames of the flight.
void BeShotPoints(Vec3* start, Vec3* second) {
  // The clamp keeps both indices inside the frame array. With a single frame both points are equal
  // and the launch direction is zero; with none, both are the origin.
  const int32_t count = std::clamp(tvShotPhysics.frameCount, 0, kFlightMaxFrames);
  auto at = [](int32_t i) {
    const float* p = tvShotPhysics.frames[i].start;
    return Vec3{BeFinite(p[0]), BeFinite(p[1]), BeFinite(p[2])};
  };
  *start = count >= 1 ? at(0) : Vec3{};
  *second = count >= 2 ? at(1) : *start;
}

// The camera-offset placement: the frame node, in its parent's space, that far from the
// ball toward the game camera.
void BePlaceTowardCamera(const int32_t* w) {
  using namespace ballparticleword;
  // Zero means the row asks for no offset, and the frame keeps the place it has.
  const float offset = BeF(w, kCameraOffset);
  if (offset == 0.0f || w[kFrame] < 1) return;
  const Vec3 camera = BeWorldPosition(GameCamera_Get().node);
  const Vec3 ball = BeWorldPosition(w[kBallObject]);
  Vec3 d;
  // With the camera exactly on the ball there is no direction to move in, so the frame is left
  // alone.
  if (tvCalc_VecNormalise(&d, camera.x - ball.x, camera.y - ball.y, camera.z - ball.z) <= 0.0f) return;
  tvObj_SetPosition(w[kFrame], BeFinite(d.x * offset), BeFinite(d.y * offset), BeFinite(d.z * offset));
}

void BeSetWind(const int32_t* w) {
  using namespace ballparticleword;
  // A multiplier of zero leaves parameters 5 and 6 as the copy has them; it does not write zero
  // wind.
  const float wind = BeF(w, kWindMultiplier);
  if (wind == 0.0f || w[kCopy] < 1) return;
  tvObj_SetParticleParam(w[kCopy], 5, BeFinite(tvShotPhysics.wind[0] * wind));
  tvObj_SetParticleParam(w[kCopy], 6, BeFinite(tvShotPhysics.wind[1] * wind));
}

// Phase 1 of every particle kind: frame node, layered material, emitter and the copy of
// the slow definition that the emitter runs on. False when the actor went away.
bool BeBuildEmitter(int32_t self) {
  using namespace ballparticleword;
  const int32_t frame = BeNew(kObjTransform, self);
  const int32_t material = BeNew(kObjMaterial, frame);
  const int32_t emitter = BeNew(kObjEmitter, material);
  // The words are fetched after the objects are made, and again after the clone, because a pointer
  // taken before such calls may no longer be valid.
  int32_t* w = tvActor_KindWords(self, kWords, "ball particles");
  if (!w) return false;
  int32_t copy = -1;
  if (material > 0 && BeIsParticleDef(w[kSlow])) {
    // The emitter runs on a private copy because BeBlend rewrites its channels during flight;
    // blending the loaded definition itself would change it for its other users.
    copy = tvObj_CloneUnder(w[kSlow], material, 1);
    w = tvActor_KindWords(self, kWords, "ball particles");
    if (!w) return false;
    if (copy < 1) copy = -1;
  }
  // What could not be made is stored as -1, and the later steps test each id before use, so an
  // actor with no emitter still runs through its life cycle.
  w[kFrame] = frame, w[kMaterial] = material, w[kEmitter] = emitter, w[kCopy] = copy;
  if (frame > 0) tvObj_SetLayerTree(frame, static_cast<int32_t>(tvObj_GetLayer(self)));
  if (emitter > 0 && copy > 0) tvObj_SetParticleDef(emitter, copy);
  if (frame > 0) tvObj_Show(frame, 1.0f);
  return true;
}

void BeBlend(const int32_t* w, float t) {
  using namespace ballparticleword;
  // Both source definitions are tested at each blend, since either may have gone since the actor
  // was spawned; the copy then keeps its last channels.
  if (w[kCopy] > 0 && BeIsParticleDef(w[kSlow]) && BeIsParticleDef(w[kFast]))
    SetParticleDefChannels(w[kCopy], w[kSlow], w[kFast], t);
}

void BeStartEmitter(const int32_t* w) {
  const int32_t emitter = w[ballparticleword::kEmitter];
  if (emitter > 0 && w[ballparticleword::kCopy] > 0) tvObj_EmitterStart(emitter);
}

void BeStopEmitter(const int32_t* w) {
  const int32_t emitter = w[ballparticleword::kEmitter];
  // By the time of removal the emitter may already be gone or its id in use by something else, so
  // its type is tested before it is stopped and its particles cleared.
  if (emitter < 1 || !tvGui_Object(emitter) || tvGui_Object(emitter)->type != kObjEmitter) return;
  tvObj_EmitterStop(emitter);
  tvObj_EmitterClear(emitter);
}

// Trail and ground each frame: the emitter follows the run factor one frame late, the
// copy blends by the speed factor, then wind and the camera offset.
void BeFollowBall(int32_t* w) {
  using namespace ballparticleword;
  const int32_t emitter = w[kEmitter];
  GuiObject* e = emitter > 0 ? tvGui_Object(emitter) : nullptr;
  // Uses the factor stored on the previous run, before the next line replaces it: if the run
  // factor drops from 1 to 0, the emitter still runs at 1 for this frame.
  if (e && e->type == kObjEmitter) tvObj_SetField<float>(e, objfield::kEmitterSpeed, BeF(w, kRunFactor));
  BeSetF(w, kRunFactor, BeFinite(tvMatch.runFactor));
  BeBlend(w, BallSpeedFactor());
  // Wind goes in after the blend, so it has the last word on any parameter that both of them
  // write.
  BeSetWind(w);
  BePlaceTowardCamera(w);
}

// The common life cycle of the particle kinds; the kind's own steps in between.
enum class BeParticleKind { kTrail, kLaunch, kGround };

// The created step falls through to the running step, so a trail follows the ball on its very
// first run. A launch burst stays in the running phase until the shot, then moves to the launched
// phase and removes itself. Trail and ground kinds have no end of their own here and last until
// something removes them.
void BeParticleHandler(int32_t id, BeParticleKind kind) {
  HandlerScope scope(id);
  using namespace ballparticleword;
  const int32_t self = CurrentActor;
  int32_t* w = tvActor_KindWords(self, kWords, "ball particles");
  if (!w) return;
  // An actor removed before its first run has -1 for its emitter and 0 for its counted word, so
  // both calls do nothing for it.
  if (w[actorword::kPhase] == kActorRemoving) {
    BeStopEmitter(w);
    BeCountOut(id, w, kCounted);
    return;
  }
  if (w[actorword::kPhase] == kActorCreated) {
    BeCountIn(id, w, kCounted);
    if (!BeBuildEmitter(self)) return;
    w = tvActor_KindWords(self, kWords, "ball particles");
    if (!w) return;
    if (kind == BeParticleKind::kLaunch) {
      // A burst must not emit yet, so its emitter is left unstarted; the other kinds start at once
      // and store a run factor for the first BeFollowBall, which comes in this same call.
      BeSetWind(w);
    } else {
      BeStartEmitter(w);
      BeSetF(w, kRunFactor, BeFinite(tvMatch.runFactor));
    }
    w[actorword::kPhase] = kActorRunning;
  }
  const int32_t phase = w[actorword::kPhase];
  if (phase == kActorRunning && kind == BeParticleKind::kTrail) {
    BeFollowBall(w);
  } else if (phase == kActorRunning && kind == BeParticleKind::kGround) {
    // The ball's position is dropped to the ground on each run, so the effect slides along beneath
    // the ball while the ball is in the air.
    const Vec3 ball = BeWorldPosition(w[kBallObject]);
    float ground[3];
    DropPointToGround(ground, ball.x, ball.y, ball.z, 0.0f);
    if (w[kFrame] > 0) {
      tvObj_SetPosition(w[kFrame], BeFinite(ground[0]), BeFinite(ground[1]), BeFinite(ground[2]));
      tvObj_SetRotation(w[kFrame], 0.0f, 0.0f, 0.0f);
    }
    BeFollowBall(w);
  } else if (phase == kActorRunning) {  // launch: waits for the shot
    if (!BeLaunched(w)) return;
    Vec3 start, second;
    BeShotPoints(&start, &second);
    // The travel in one flight step serves twice: its direction turns the frame node, and its
    // length, cut to 1, is the blend between the two definitions. A step of 0.6 blends at 0.6, and
    // a step of 3 blends at 1.
    const Vec3 launch{second.x - start.x, second.y - start.y, second.z - start.z};
    if (w[kFrame] > 0) {
      Vec3 angles;
      tvCalc_DirToAngles(&angles, launch.x, launch.y, launch.z);
      tvObj_SetPosition(w[kFrame], start.x, start.y, start.z);
      tvObj_SetRotation(w[kFrame], BeFinite(angles.x), BeFinite(angles.y), BeFinite(angles.z));
    }
    const float length = std::sqrt(launch.x * launch.x + launch.y * launch.y + launch.z * launch.z);
    BeBlend(w, std::clamp(BeFinite(length), 0.0f, 1.0f));
    // Started after the blend, so the first particles already use the blended definition.
    BeStartEmitter(w);
    w[actorword::kPhase] = kBeLaunchedPhase;
  } else if (phase == kBeLaunchedPhase) {
    BePlaceTowardCamera(w);
    const int32_t emitter = w[kEmitter];
    // Tested from the run after the start, not in the run that starts the emitter. The actor stays
    // while the emitter byte is set or particles are left; one whose emitter could not be made
    // goes at once.
    const bool live = emitter > 0 && (tvObj_GetEmitterByte(emitter) >= 1 || tvObj_GetParticleCount(emitter) >= 1);
    if (!live) linkRemove(self);
  }
}

// Makes the actor and fills its words; the objects it needs are built on its first handler run.
// Returns the actor's id, or -1 after taking back an actor whose words could not be had.
int32_t BeSpawnParticles(int32_t handler, int32_t spawner, int32_t slow, int32_t fast, int32_t ballObject,
                         float windMultiplier, float cameraOffset, int32_t objectParent, int32_t attachMode,
                         int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(spawner);
  using namespace ballparticleword;
  const int32_t actor = linkAdd(kBallParticleTemplate, objectParent, attachMode, actorParent, linkMode);
  int32_t* w = actor >= 1 ? tvActor_KindWords(actor, kWords, "ball particles") : nullptr;
  if (!w) {
    if (actor >= 1) linkRemove(actor);
    return -1;
  }
  w[kSlow] = slow, w[kFast] = fast, w[kBallObject] = ballObject;
  BeSetF(w, kWindMultiplier, BeFinite(windMultiplier));
  BeSetF(w, kCameraOffset, BeFinite(cameraOffset));
  BeSetF(w, kRunFactor, 0.0f);
  w[kCopy] = w[kFrame] = w[kMaterial] = w[kEmitter] = -1;
  w[kCounted] = 0;
  // The three particle kinds share one template, and this word alone decides which of them the
  // actor is.
  w[actorword::kHandler] = handler;
  w[actorword::kPhase] = kActorCreated;
  return actor;
}

// The sound counterpart of BeSpawnParticles: it stores the row's values and starts nothing. The
// voice stays -1 until the handler plays the sound, which keeps an early removal from stopping a
// voice.
int32_t BeSpawnSound(int32_t handler, int32_t spawner, int32_t sound, int32_t loop, float delay, float ampMin,
                     float ampMax, float frqMin, float frqMax, int32_t ballObject, int32_t objectParent,
                     int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(spawner);
  using namespace ballsoundword;
  const int32_t actor = linkAdd(kBallSoundTemplate, objectParent, attachMode, actorParent, linkMode);
  int32_t* w = actor >= 1 ? tvActor_KindWords(actor, kWords, "ball sound") : nullptr;
  if (!w) {
    if (actor >= 1) linkRemove(actor);
    return -1;
  }
  w[kSound] = sound, w[kVoice] = -1, w[kSlot] = -1, w[kLoop] = loop, w[kBallObject] = ballObject, w[kCounted] = 0;
  // A negative or non-finite delay becomes 0, and 5000 becomes 3600. This also keeps the later
  // cast to an integer in range.
  BeSetF(w, kDelay, std::clamp(BeFinite(delay), 0.0f, kBeMaxDelay));
  BeSetF(w, kAmpMin, BeFinite(ampMin));
  BeSetF(w, kAmpMax, BeFinite(ampMax));
  BeSetF(w, kFrqMin, BeFinite(frqMin));
  BeSetF(w, kFrqMax, BeFinite(frqMax));
  w[actorword::kHandler] = handler;
  w[actorword::kPhase] = kActorCreated;
  return actor;
}

// Starts the actor's sound at amplitude and frequency t of the way from minimum to
// maximum, positional on the actor's own object.
void BeStartSound(int32_t self, int32_t* w, float t) {
  using namespace ballsoundword;
  // The cast drops the fraction of the delay: 1.9 is passed as 1.
  const int32_t slot = PlayTrackedSound(w[kSound], w[kLoop] != 0 ? 1.0f : 0.0f, static_cast<int32_t>(BeF(w, kDelay)),
                                        BeLerp(BeF(w, kAmpMin), BeF(w, kAmpMax), t),
                                        BeLerp(BeF(w, kFrqMin), BeF(w, kFrqMax), t), 1, self);
  w[kSlot] = slot;
  // Without a slot there is no voice either, and BeFollowSpeed then removes the actor.
  w[kVoice] = slot >= 0 ? tvTrackedSounds.entries[slot].handle : -1;
}

// Each frame while the sound plays: volume and pitch follow the speed factor; once the
// voice has ended the actor goes.
void BeFollowSpeed(int32_t self, const int32_t* w) {
  using namespace ballsoundword;
  if (w[kVoice] < 0 || !tvSound_IsPlaying(w[kVoice])) {
    linkRemove(self);
    return;
  }
  const int32_t slot = w[kSlot];
  // The entry is ours only while it holds our voice: the service frees and reuses it.
  if (slot < 0 || slot >= kTrackedSounds || tvTrackedSounds.entries[slot].handle != w[kVoice]) return;
  // While the ball is not flying the factor is 0, so volume and pitch sit at their minimum. With
  // amplitudes 0.2 and 1.0 and a factor of 0.5, the volume is 0.6.
  const float t = BallSpeedFactor();
  TrackedSoundEntry& e = tvTrackedSounds.entries[slot];
  e.baseVolume = BeLerp(BeF(w, kAmpMin), BeF(w, kAmpMax), t);
  e.basePitch = BeLerp(BeF(w, kFrqMin), BeF(w, kFrqMax), t);
}

void BeSoundHandler(int32_t id, bool launch) {
  HandlerScope scope(id);
  using namespace ballsoundword;
  const int32_t self = CurrentActor;
  int32_t* w = tvActor_KindWords(self, kWords, "ball sound");
  if (!w) return;
  if (w[actorword::kPhase] == kActorRemoving) {
    if (w[kVoice] >= 0) tvSound_Stop(w[kVoice]);
    BeCountOut(id, w, kCounted);
    return;
  }
  if (w[actorword::kPhase] == kActorCreated) {
    BeCountIn(id, w, kCounted);
    // A plain sound starts at its minimum on the first run; a launch sound waits for the carrier's
    // launch word below.
    if (!launch) BeStartSound(self, w, 0.0f);
    w[actorword::kPhase] = kActorRunning;
  }
  const int32_t phase = w[actorword::kPhase];
  if (phase == kActorRunning && launch) {
    if (!BeLaunched(w)) return;
    const Vec3 ball = BeWorldPosition(w[kBallObject]);
    // The sound plays from the actor's own object, so the object is moved to the ball before the
    // start. It is placed once and does not follow the ball afterwards.
    tvObj_SetPosition(self, ball.x, ball.y, ball.z);
    const ShotPhysics& s = tvShotPhysics;
    const float speed = s.frameCount >= 1 ? BeFinite(s.frames[0].speed) : 0.0f;
    // The speed in the first flight frame sets the loudness and pitch: 45 gives 0.75, and 60 or
    // more gives the maximum.
    BeStartSound(self, w, std::clamp(speed / 60.0f, 0.0f, 1.0f));
    w[actorword::kPhase] = kBeLaunchedPhase;
  } else if (phase == kActorRunning || phase == kBeLaunchedPhase) {
    BeFollowSpeed(self, w);
  }
}

// Spawns what one "BallVFX" row asks for; nothing for definitions that are not loaded.
void BeSpawnVfxRow(int32_t self, int32_t carrier, int32_t ballObject, int32_t index, const BallVFXRow& row) {
  // A row without a slow definition, or with one that is not loaded, is skipped without a message.
  const int32_t slow = row.minVelocityParticleId < 1 ? -1 : ParticleDefinitionObject(row.minVelocityParticleId);
  if (slow <= 0) return;
  const int32_t fast = row.maxVelocityParticleId < 1 ? -1 : ParticleDefinitionObject(row.maxVelocityParticleId);
  if (fast == 0) {
    if (tvSettings.debugFlag != 0.0f) tvLog_Printf("particle definition file missing");
    return;
  }
  // A row without a fast definition, or definitions a reload left behind, would blend
  // with an object that is no definition.
  if (fast < 0 || !BeIsParticleDef(slow) || !BeIsParticleDef(fast)) {
    tvLog_Printf("ball effects: BallVFX row %d names no loaded particle definition pair", index);
    return;
  }
  // A burst hangs under the carrier because it reads the launch word from its actor parent;
  // without a carrier it is not spawned, as it could never fire. A trail needs no launch word and
  // hangs under the effects actor. Other type values spawn nothing.
  if (row.type == 1) {
    if (carrier > 0)
      tvFx_SpawnBallLaunchBurst(slow, fast, ballObject, row.windMultiplier, row.cameraOffset, carrier, 0, carrier, 0);
  } else if (row.type == 0) {
    tvFx_SpawnBallTrail(slow, fast, ballObject, row.windMultiplier, row.cameraOffset, self, 0, self, 0);
  }
}

void BeSpawnSfxRow(int32_t self, int32_t carrier, int32_t ballObject, int32_t index, const BallSFXRow& row) {
  if (row.soundIndex < 0) {
    const char* path = tvStr_Text(&row.path);
    tvLog_Printf("ball effects: BallSFX row %d: sound %s not found", index, path ? path : "");
    return;
  }
  // Both kinds hang under the carrier's actor.
  if (carrier < 1) return;
  // A launch sound has the carrier as object parent too, while a plain sound sits on the effects
  // actor's object and so plays from there.
  if (row.type == 1)
    tvFx_SpawnBallLaunchSound(row.soundIndex, row.loop, row.delay, row.ampMin, row.ampMax, row.frqMin, row.frqMax,
                              ballObject, carrier, 0, carrier, 0);
  else if (row.type == 0)
    tvFx_SpawnBallSound(row.soundIndex, row.loop, row.delay, row.ampMin, row.ampMax, row.frqMin, row.frqMax, self, 0,
                        carrier, 0);
}

const HandlerDecl kBallEffectsDecls[] = {
    {kBallEffectsTemplate, nullptr, nullptr, kBeTemplateBytes, tvActor_RecordDefaults},
    {kBallCarrierTemplate, nullptr, nullptr, kBeTemplateBytes, tvActor_RecordDefaults},
    {kBallParticleTemplate, nullptr, nullptr, kBeTemplateBytes, tvActor_RecordDefaults},
    {kBallSoundTemplate, nullptr, nullptr, kBeTemplateBytes, tvActor_RecordDefaults},
    // The spawners take arguments: their slots are theirs, run by id they would have none.
    {kSpawnBallCarrierId, nullptr, nullptr, 0},
    {kSpawnBallTrailId, nullptr, nullptr, 0},
    {kSpawnBallEffectsId, nullptr, nullptr, 0},
    {kSpawnBallLaunchBurstId, nullptr, nullptr, 0},
    {kSpawnBallGroundTrailId, nullptr, nullptr, 0},
    {kSpawnBallSoundId, nullptr, nullptr, 0},
    {kSpawnBallLaunchSoundId, nullptr, nullptr, 0},
    // Word 0 of each handler's block: its live actors.
    {kBallCarrierHandlerId, tvFx_BallCarrierHandler, nullptr, 4},
    {kBallTrailHandlerId, tvFx_BallTrailHandler, nullptr, 4},
    {kBallEffectsHandlerId, tvFx_BallEffectsHandler, nullptr, 4},
    {kBallLaunchHandlerId, tvFx_BallLaunchHandler, nullptr, 4},
    {kBallGroundHandlerId, tvFx_BallGroundHandler, nullptr, 4},
    {kBallSoundHandlerId, tvFx_BallSoundHandler, nullptr, 4},
    {kBallLaunchSoundHandlerId, tvFx_BallLaunchSoundHandler, nullptr, 4},
};

}  // namespace

// Gives the ball's speed at the playback frame as 0 to 1, with 60 as full speed. It is 0 outside
// the flying state and before frame 1. Frame 12.7 reads entry 12, and a speed of 30 there gives
// 0.5.
float BallSpeedFactor() {
  if (tvGolfGameState != kGolfStateBallFlying) return 0.0f;
  const ShotPhysics& s = tvShotPhysics;
  const int32_t count = std::clamp(s.frameCount, 0, kFlightMaxFrames);
  const float frame = BeFinite(tvFlightPlayback.frame);
  if (count < 1 || frame < 1.0f) return 0.0f;
  // The comparison is made in floats before the cast, so a frame number too large for an integer
  // ends on the last entry: with 100 frames, 250 reads entry 99.
  const int32_t index = frame >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(frame);
  if (index < 1) return 0.0f;
  return std::clamp(BeFinite(s.frames[index].speed) / 60.0f, 0.0f, 1.0f);
}

// The stored id counts only while its object exists and still has actor words; otherwise callers
// get -1.
int32_t tvFx_EffectsRoot() {
  const int32_t root = tvHoleScene.effectActor;
  return root >= 1 && tvObj_Exists(root) && tvActor_Words(root) ? root : -1;
}

// The record is cleared even when its id no longer names a ball-effects actor, so a stale id does
// not stay behind.
void RemoveBallEffects(int32_t player) {
  MatchPlayerRecord* p = BeRecord(player);
  if (!p) return;
  if (BeIsBallEffects(p->effectActor)) linkRemove(p->effectActor);
  p->effectActor = 0;
}

// Goes from the current player's record to the effects actor and on to its carrier, testing each
// link, and does nothing if one is missing. A carrier starts with the word at 0 and it is not
// lowered here, so the actors waiting on it fire once.
void SetBallLaunchWord() {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p || !BeIsBallEffects(p->effectActor)) return;
  const int32_t* w = tvHandler_StateAtLeast(p->effectActor, balleffectsword::kWords);
  const int32_t carrier = w ? w[balleffectsword::kCarrier] : 0;
  const GuiObject* o = carrier >= 1 ? tvGui_Object(carrier) : nullptr;
  int32_t* c = o && o->source == kBallCarrierTemplate ? tvHandler_StateAtLeast(carrier, ballcarrierword::kWords) : nullptr;
  if (c) c[ballcarrierword::kLaunch] = 1;
}

// Checks the player and the ball row and fills the words; the carrier and the row effects come on
// the actor's first run. Row 0 is refused, in line with the table scans, which also start at 1.
int32_t tvFx_SpawnBallEffects(int32_t player, int32_t ballRow, int32_t objectParent, int32_t attachMode,
                              int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(kSpawnBallEffectsId);
  using namespace balleffectsword;
  if (!BeRecord(player) || !tvGameData.balls.Get(ballRow) || ballRow < 1 || ballRow >= tvGameData.balls.count) {
    tvLog_Printf("ball effects: player %d, ball %d: no such player or ball", player, ballRow);
    return -1;
  }
  const int32_t actor = linkAdd(kBallEffectsTemplate, objectParent, attachMode, actorParent, linkMode);
  int32_t* w = actor >= 1 ? tvActor_KindWords(actor, kWords, "ball effects") : nullptr;
  if (!w) {
    if (actor >= 1) linkRemove(actor);
    return -1;
  }
  w[kPlayer] = player, w[kBallRow] = ballRow, w[kCarrier] = 0, w[kCounted] = 0;
  w[actorword::kHandler] = kBallEffectsHandlerId;
  w[actorword::kPhase] = kActorCreated;
  return actor;
}

// The carrier has no effect of its own: it holds the launch word for its child actors and removes
// itself when it has none left.
int32_t tvFx_SpawnBallCarrier(int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(kSpawnBallCarrierId);
  const int32_t actor = linkAdd(kBallCarrierTemplate, objectParent, attachMode, actorParent, linkMode);
  int32_t* w = actor >= 1 ? tvActor_KindWords(actor, ballcarrierword::kWords, "ball carrier") : nullptr;
  if (!w) {
    if (actor >= 1) linkRemove(actor);
    return -1;
  }
  w[ballcarrierword::kLaunch] = 0;
  w[ballcarrierword::kCounted] = 0;
  w[actorword::kHandler] = kBallCarrierHandlerId;
  w[actorword::kPhase] = kActorCreated;
  return actor;
}

int32_t tvFx_SpawnBallTrail(int32_t slow, int32_t fast, int32_t ballObject, float windMultiplier, float cameraOffset,
                            int32_t objectParent, int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return BeSpawnParticles(kBallTrailHandlerId, kSpawnBallTrailId, slow, fast, ballObject, windMultiplier,
                          cameraOffset, objectParent, attachMode, actorParent, linkMode);
}

int32_t tvFx_SpawnBallLaunchBurst(int32_t slow, int32_t fast, int32_t ballObject, float windMultiplier,
                                  float cameraOffset, int32_t objectParent, int32_t attachMode, int32_t actorParent,
                                  int32_t linkMode) {
  return BeSpawnParticles(kBallLaunchHandlerId, kSpawnBallLaunchBurstId, slow, fast, ballObject, windMultiplier,
                          cameraOffset, objectParent, attachMode, actorParent, linkMode);
}

// Takes no parents from the caller: the trail hangs under the effects root, and without one
// nothing is spawned and -1 is returned.
int32_t tvFx_SpawnBallGroundTrail(int32_t slow, int32_t fast, int32_t ballObject, float windMultiplier,
                                  float cameraOffset) {
  const int32_t root = tvFx_EffectsRoot();
  if (root < 1) {
    HandlerScope scope(kSpawnBallGroundTrailId);
    tvLog_Printf("ball ground trail: no effects root");
    return -1;
  }
  return BeSpawnParticles(kBallGroundHandlerId, kSpawnBallGroundTrailId, slow, fast, ballObject, windMultiplier,
                          cameraOffset, root, 0, root, 0);
}

int32_t tvFx_SpawnBallSound(int32_t sound, int32_t loop, float delay, float ampMin, float ampMax, float frqMin,
                            float frqMax, int32_t objectParent, int32_t attachMode, int32_t actorParent,
                            int32_t linkMode) {
  // The ball object is passed as -1 because only the launch kind of the sound handler reads it.
  return BeSpawnSound(kBallSoundHandlerId, kSpawnBallSoundId, sound, loop, delay, ampMin, ampMax, frqMin, frqMax, -1,
                      objectParent, attachMode, actorParent, linkMode);
}

int32_t tvFx_SpawnBallLaunchSound(int32_t sound, int32_t loop, float delay, float ampMin, float ampMax,
                                  float frqMin, float frqMax, int32_t ballObject, int32_t objectParent,
                                  int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  return BeSpawnSound(kBallLaunchSoundHandlerId, kSpawnBallLaunchSoundId, sound, loop, delay, ampMin, ampMax, frqMin,
                      frqMax, ballObject, objectParent, attachMode, actorParent, linkMode);
}

void tvFx_BallEffectsHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  using namespace balleffectsword;
  const int32_t self = CurrentActor;
  int32_t* w = tvActor_KindWords(self, kWords, "ball effects");
  if (!w) return;
  if (w[actorword::kPhase] == kActorRemoving) {
    // Only while the record still names this one: a newer actor may have taken it.
    if (MatchPlayerRecord* p = BeRecord(w[kPlayer]); p && p->effectActor == self) p->effectActor = 0;
    BeCountOut(id, w, kCounted);
    return;
  }
  if (w[actorword::kPhase] == kActorCreated) {
    BeCountIn(id, w, kCounted);
    const int32_t player = w[kPlayer], ballRow = w[kBallRow];
    MatchPlayerRecord* p = BeRecord(player);
    if (p) {
      // One ball-effects actor per player: an earlier one still running goes with all it
      // spawned, before this one takes the record.
      const int32_t earlier = p->effectActor;
      if (earlier != self && BeIsBallEffects(earlier)) {
        const int32_t* e = tvHandler_StateAtLeast(earlier, kWords);
        if (e && e[kPlayer] == player) linkRemove(earlier);
      }
      // Set after the earlier actor's removal. That actor's handler clears the record only while
      // it names itself, so whether it runs at once or later, this id stays.
      p->effectActor = self;
    }
    const int32_t ballObject = p ? p->ballObject : -1;
    const int32_t root = tvFx_EffectsRoot();
    // The carrier's object sits under the effects root, but its actor parent is this actor, which
    // links its lifetime to the effects and lets its handler find the words that name it.
    const int32_t carrier = root >= 1 ? tvFx_SpawnBallCarrier(root, 0, self, 0) : -1;
    if (carrier < 1) tvLog_Printf("ball effects %d: no carrier, no launch effects or sounds", self);
    w = tvActor_KindWords(self, kWords, "ball effects");
    if (!w) return;
    w[kCarrier] = carrier >= 1 ? carrier : 0;
    if (const BallRow* ball = ballRow >= 1 && ballRow < tvGameData.balls.count ? tvGameData.balls.Get(ballRow) : nullptr) {
      const int32_t vfxId = ball->ballVfxId, sfxId = ball->ballSfxId;
      const GameTable<BallVFXRow>& vfx = tvGameData.ballVfx;
      // The scan covers the whole table because several rows may share one id, and each match
      // spawns its own effect.
      for (int32_t i = 1; i < vfx.count; ++i)
        if (const BallVFXRow* row = vfx.Get(i); row && row->ballVfxId == vfxId)
          BeSpawnVfxRow(self, w[kCarrier], ballObject, i, *row);
      const GameTable<BallSFXRow>& sfx = tvGameData.ballSfx;
      for (int32_t i = 1; i < sfx.count; ++i)
        if (const BallSFXRow* row = sfx.Get(i); row && row->ballSfxId == sfxId)
          BeSpawnSfxRow(self, w[kCarrier], ballObject, i, *row);
    }
    w = tvActor_KindWords(self, kWords, "ball effects");
    if (!w) return;
    w[actorword::kPhase] = kActorRunning;
  }
  // Reached in the same call as the set-up, after the rows have been spawned. The order matters
  // for the carrier, which removes itself on any run that leaves it without children.
  if (w[actorword::kPhase] == kActorRunning) tvActor_RunChildren(self);
}

void tvFx_BallCarrierHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  using namespace ballcarrierword;
  const int32_t self = CurrentActor;
  int32_t* w = tvActor_KindWords(self, kWords, "ball carrier");
  if (!w) return;
  if (w[actorword::kPhase] == kActorRemoving) {
    const int32_t parent = w[actorword::kParent];
    if (BeIsBallEffects(parent)) {
      int32_t* p = tvHandler_StateAtLeast(parent, balleffectsword::kWords);
      // Cleared only while the parent still names this carrier, so SetBallLaunchWord does not go
      // on to a removed one.
      if (p && p[balleffectsword::kCarrier] == self) p[balleffectsword::kCarrier] = 0;
    }
    BeCountOut(id, w, kCounted);
    return;
  }
  if (w[actorword::kPhase] == kActorCreated) {
    BeCountIn(id, w, kCounted);
    w[actorword::kPhase] = kActorRunning;
  }
  if (w[actorword::kPhase] != kActorRunning) return;
  tvActor_RunChildren(self);
  // The children may have removed themselves during their run, so the words are fetched again
  // before the child link is read. Once the last burst or sound is gone, the carrier goes too.
  w = tvActor_KindWords(self, kWords, "ball carrier");
  if (w && w[actorword::kFirstChild] < 1) linkRemove(self);
}

// Each of these passes its own id on, so the kinds share the code but keep separate live counts.
void tvFx_BallTrailHandler(int32_t id, const void*) { BeParticleHandler(id, BeParticleKind::kTrail); }
void tvFx_BallLaunchHandler(int32_t id, const void*) { BeParticleHandler(id, BeParticleKind::kLaunch); }
void tvFx_BallGroundHandler(int32_t id, const void*) { BeParticleHandler(id, BeParticleKind::kGround); }
void tvFx_BallSoundHandler(int32_t id, const void*) { BeSoundHandler(id, false); }
void tvFx_BallLaunchSoundHandler(int32_t id, const void*) { BeSoundHandler(id, true); }

const HandlerDecl* BallEffects_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kBallEffectsDecls));
  return kBallEffectsDecls;
}
