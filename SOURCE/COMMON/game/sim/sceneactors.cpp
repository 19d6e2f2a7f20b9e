/*
 * Runs two kinds of effect actor on model nodes, particle emitters and glow sprites, beside a
 * fireworks sequence and a builder for the course height mesh. A spawn function adds the actor,
 * fills its words and sets the created phase. The handler, run for CurrentActor, then builds the
 * objects in that phase, updates them in the running phase, and gives back the string and the live
 * count in the removing phase. Object ids are kept in the actor's words, with -1 for an object
 * that could not be made, so later phases test an id before using it.
 */
#include "game/sim/sceneactors.h"

#include "game/sim/cameras.h"

#include "engine/blk.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/meshbuild.h"
#include "game/data/rootstate.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/shotphysics.h"
#include "game/sim/viewsetups.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/file.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/style.h"
#include "render/actor.h"
#include "render/mdlnode.h"
#include "render/mesh.h"
#include "render/sceneenv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Coronas look up their node in this model; unlike the emitters they carry no model word of their
// own.
constexpr int32_t kSaSceneHoleModel = 2626;
// The height mesh: 100 x 100 cells of 4 units about the origin.
constexpr int32_t kSaHeightCells = 100;
constexpr float kSaHeightStep = 4.0f;

// Blocks are int32_t arrays, so a float is kept as its bit pattern: 1.0f is stored as 0x3F800000,
// and reading that word as a number would give 1065353216.
float SaF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void SaSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
// NaN and infinity become 0, so that a bad value does not spread into transforms or stored words.
float SaFinite(float v) { return std::isfinite(v) ? v : 0.0f; }


// The live count in word 0 of a handler's own block.
void SaCount(int32_t handler, int32_t delta) {
  // Without a block of at least one word the count is skipped and the caller goes on.
  if (int32_t* live = tvHandler_StateAtLeast(handler, 1)) live[0] += delta;
}

// New objects only under an object made before.
int32_t SaNew(int32_t type, int32_t parent) {
  // A failed parent is -1, so a chain of calls fails from the first missing object on: without a
  // frame, the material, emitter and definition are -1 as well.
  if (parent < 1) return -1;
  const int32_t id = tvObj_New(type, parent);
  return id >= 1 ? id : -1;
}

// Copies the node's world placement to the frame: the matrix is split into nine floats, handed to
// the transform in the same order. The first three are the rotation, which the corona handler uses
// on its own.
void SaPlaceAtNode(int32_t frame, int32_t modelObject, int32_t node) {
  Mat44 m;
  tvModelNode_GetWorldMatrix(&m, modelObject, node);
  float t[9];
  tvCalc_AxesToEuler(t, m);
  for (float& v : t) v = SaFinite(v);
  tvObj_SetTransform(frame, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
}

// The game camera's world matrix (the identity without the camera node).
void SaCameraMatrix(Mat44* out) {
  const int32_t camera = GameCamera_Get().node;
  if (!tvGui_Object(camera)) {
    // Indices 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix; the position at 12 to 14 comes
    // out as 0.
    for (int i = 0; i < 16; ++i) out->m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    return;
  }
  tvObj_GetWorldMatrix(out, camera);
}

float SaGameTime() {
  // The block's length is checked before the word is read; a root block too short for the clock
  // gives time 0.
  const int32_t* root = tvHandler_StateWords(kRootStateId) > kRootClock ? tvHandler_StateById(kRootStateId) : nullptr;
  return root ? SaFinite(SaF(root, kRootClock)) : 0.0f;
}

float SaStepTime() {
  // A missing step time reads 0, which halts the celebration timer instead of disturbing it.
  const int32_t* root = tvHandler_StateWords(kRootStateId) > kRootStepTime ? tvHandler_StateById(kRootStateId) : nullptr;
  return root ? SaFinite(SaF(root, kRootStepTime)) : 0.0f;
}

}  // namespace

// The objects form a chain: the transform under the actor, the material under the transform, and
// the emitter and its definition side by side under the material. A phase other than the three
// handled here does nothing.
void tvFx_NodeEmitterHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  using namespace emitterword;
  const int32_t self = CurrentActor;
  int32_t* w = tvActor_KindWords(self, kWords, "node emitter");
  if (!w) return;
  const int32_t phase = w[actorword::kPhase];
  if (phase == kActorCreated) {
    // Counted before the file is loaded, so an actor removed below for want of its file is already
    // in the count that the removing phase lowers.
    SaCount(id, 1);
    const char* path = tvStr_Text(reinterpret_cast<DynString*>(w + kPath));
    void* block = path ? tvFile_LoadToBlock(path) : nullptr;
    if (!block) {
      tvLog_Printf("node emitter: no particle file %s, removed", path ? path : "");
      linkRemove(self);
      return;
    }
    const int32_t frame = SaNew(kObjTransform, self);
    const int32_t material = SaNew(kObjMaterial, frame);
    const int32_t emitter = SaNew(kObjEmitter, material);
    const int32_t definition = SaNew(kObjParticleDef, material);
    // The words are fetched again once the objects are made, and the earlier pointer is not used
    // past this point. If they are gone, the file block still has to be freed before leaving.
    w = tvActor_KindWords(self, kWords, "node emitter");
    if (!w) {
      tvBlk_Free(block);
      return;
    }
    w[kFrame] = frame, w[kMaterial] = material, w[kEmitter] = emitter, w[kDefinition] = definition;
    // The definition is read from the block's text, so this must come before the block is freed.
    if (definition > 0) tvObj_ReadParticleDefText(definition, static_cast<const char*>(block));
    tvBlk_Free(block);
    if (frame > 0) tvObj_SetLayerTree(frame, static_cast<int32_t>(tvObj_GetLayer(self)));
    if (emitter > 0 && definition > 0) tvObj_SetParticleDef(emitter, definition);
    if (frame > 0) {
      SaPlaceAtNode(frame, w[kModelObject], w[kNode]);
      tvObj_Show(frame, 1.0f);
    }
    if (emitter > 0) tvObj_EmitterStart(emitter);
    // The phase moves on even if some objects are missing; the running branch leaves at once
    // without a frame.
    w[actorword::kPhase] = kActorRunning;
  } else if (phase == kActorRunning) {
    const int32_t frame = w[kFrame];
    if (frame < 1) return;
    const SceneEnvironment& env = tvSceneEnv();
    // The node's parent decides whether the emitter follows it: a parent equal to one of the two
    // floor nodes leaves it where the created phase put it. The test for a negative parent keeps a
    // node without one from matching a floor word that is negative too.
    const int32_t parent = tvModelNode_GetParent(w[kNode]);
    // Emitters on the ground stay where they were placed.
    if (parent < 0 || (parent != env.floorParent && parent != env.floorGrandparent))
      SaPlaceAtNode(frame, w[kModelObject], w[kNode]);
    // A multiplier of 0 leaves parameters 5 and 6 as the particle file set them. Otherwise they
    // are written on each run and so follow the wind: a wind of 4 with a multiplier of 0.5 gives
    // 2.
    const float wind = SaF(w, kWindMultiplier);
    if (wind != 0.0f && w[kDefinition] > 0) {
      tvObj_SetParticleParam(w[kDefinition], 5, SaFinite(tvShotPhysics.wind[0] * wind));
      tvObj_SetParticleParam(w[kDefinition], 6, SaFinite(tvShotPhysics.wind[1] * wind));
    }
    const float offset = SaF(w, kCameraOffset);
    if (offset != 0.0f) {
      Mat44 camera;
      SaCameraMatrix(&camera);
      Vec3 at;
      tvObj_GetWorldPos(&at, frame);
      Vec3 d{camera.m[12] - at.x, camera.m[13] - at.y, camera.m[14] - at.z};
      const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // With the camera exactly at the frame there is no direction to take, and the test avoids a
      // division by zero.
      if (length > 0.0f) tvObj_SetPosition(frame, d.x / length * offset, d.y / length * offset, d.z / length * offset);
    }
  } else if (phase == kActorRemoving) {
    // The emitter may already be gone when the actor is removed, so its existence is checked as
    // well as its id.
    if (w[kEmitter] > 0 && tvObj_Exists(w[kEmitter])) {
      tvObj_EmitterStop(w[kEmitter]);
      tvObj_EmitterClear(w[kEmitter]);
    }
    // Releases the string that tvFx_SpawnNodeEmitter assigned; the actor's words own it.
    tvStr_Free(reinterpret_cast<DynString*>(w + kPath));
    SaCount(id, -1);
  }
}

// The work is split over a chain of three objects: the pivot holds the position and the camera's
// rotation, the facing object below it the scale, and the image the size and colour.
void tvFx_CoronaHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  using namespace coronaword;
  const int32_t self = CurrentActor;
  int32_t* w = tvActor_KindWords(self, kWords, "corona");
  if (!w) return;
  const int32_t phase = w[actorword::kPhase];
  const float size = SaF(w, kSize);
  if (phase == kActorCreated) {
    SaCount(id, 1);
    const int32_t pivot = SaNew(kObjTransform, self);
    const int32_t facing = SaNew(kObjTransform, pivot);
    const int32_t image = SaNew(kObjImage, facing);
    // Fetched again after the objects are made, as in the emitter handler.
    w = tvActor_KindWords(self, kWords, "corona");
    if (!w) return;
    w[kPivot] = pivot, w[kFacing] = facing, w[kImage] = image;
    if (pivot > 0) tvObj_SetLayerTree(pivot, static_cast<int32_t>(tvObj_GetLayer(self)));
    Mat44 m;
    tvModelNode_GetWorldMatrix(&m, kSaSceneHoleModel, w[kNode]);
    // Elements 12 to 14 are the node's world position. It is taken once, here, and the running
    // phase works from this copy, so a corona does not follow a node that moves later.
    for (int32_t a = 0; a < 3; ++a) SaSetF(w, kPlaced + a, SaFinite(m.m[12 + a]));
    if (pivot > 0) tvObj_SetPosition(pivot, SaF(w, kPlaced), SaF(w, kPlaced + 1), SaF(w, kPlaced + 2));
    if (image > 0) {
      const char* texture = tvStr_Text(reinterpret_cast<DynString*>(w + kTexture));
      tvObj_SetImage(image, tvTex_FindByName(texture ? texture : ""));
      tvObj_SetMaskMode(image, 2);
      tvPlace_SetWidth(image, size);
      tvPlace_SetHeight(image, size);
      tvObj_SetImageColour(image, static_cast<uint32_t>(w[kColour]));
    }
    if (pivot > 0) {
      tvObj_Show(pivot, 1.0f);
      tvObj_SetRotOrder(pivot, 0);
    }
    w[actorword::kPhase] = kActorRunning;
  } else if (phase == kActorRunning) {
    const int32_t pivot = w[kPivot], facing = w[kFacing], image = w[kImage];
    // An incomplete chain is left alone; the actor stays but draws no updates.
    if (pivot < 1 || facing < 1 || image < 1) return;
    tvPlace_SetWidth(image, size);
    tvPlace_SetHeight(image, size);
    Mat44 camera;
    SaCameraMatrix(&camera);
    float cam[9];
    tvCalc_AxesToEuler(cam, camera);
    const Vec3 c{camera.m[12], camera.m[13], camera.m[14]};
    const Vec3 axis{camera.m[8], camera.m[9], camera.m[10]};
    const Vec3 n{SaF(w, kPlaced), SaF(w, kPlaced + 1), SaF(w, kPlaced + 2)};
    // With the camera's own rotation the image lies parallel to the view plane wherever the camera
    // looks.
    tvObj_SetRotation(pivot, SaFinite(cam[0]), SaFinite(cam[1]), SaFinite(cam[2]));
    tvObj_SetPosZ(facing, 0.0f);
    Vec3 d{n.x - c.x, n.y - c.y, n.z - c.z};
    const float dn = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float offset = SaF(w, kOffset);
    Vec3 q = n;
    // Moves the sprite from the node towards the camera by the offset: with the node 10 away and
    // an offset of 2 it sits 8 away. A negative offset pushes it back, and a camera exactly on the
    // node leaves it in place.
    if (dn > 0.0f) q = {n.x - d.x / dn * offset, n.y - d.y / dn * offset, n.z - d.z / dn * offset};
    tvObj_SetPosition(pivot, SaFinite(q.x), SaFinite(q.y), SaFinite(q.z));
    const Vec3 qc{q.x - c.x, q.y - c.y, q.z - c.z};
    // Depth is measured along the camera's third axis, not in a straight line, so it can be zero
    // or negative where the distance is still positive.
    const float depth = axis.x * qc.x + axis.y * qc.y + axis.z * qc.z;
    // This word belongs to the handler, not to the actor, so each running corona overwrites the
    // value of the one before.
    if (int32_t* own = tvHandler_StateAtLeast(id, kCoronaDepthWord + 1)) SaSetF(own, kCoronaDepthWord, depth);
    const float distance = std::sqrt(qc.x * qc.x + qc.y * qc.y + qc.z * qc.z);
    // Grows the sprite with distance: at distance 100 a factor of 0.01 doubles it.
    float s = 1.0f + distance * SaF(w, kDistanceScale);
    float brightness = 1.0f;
    const float rate = SaF(w, kFlickerRate);
    if (rate != 0.0f) {
      // The sine is mapped to 0 to 1, with the rate in cycles per unit of game time. Coronas of
      // equal rate flicker in step, because they share that clock.
      const float m = 0.5f + 0.5f * std::sin(2.0f * 3.14159265f * rate * SaGameTime());
      const float f = SaF(w, kFlickerScale), g = SaF(w, kFlickerDim);
      // The flicker value is the low end of the swing: 0.8 gives 0.8 at m = 0, 0.9 at m = 0.5 and
      // 1 at m = 1. A value of 1 or more switches that part off.
      if (f < 1.0f) s *= f + m * (1.0f - f);
      if (g < 1.0f) brightness = g + m * (1.0f - g);
    }
    s = SaFinite(s);
    tvObj_SetScale(facing, s, s, s);
    // Fades the sprite out as the camera comes within one sprite size: with size 2, depth 1 gives
    // half the alpha, and depth 0 or less hides it. Size 0 gives 0 instead of a division by zero.
    const float fade = size != 0.0f ? tvCalc_Clamp(depth / size, 0.0f, 1.0f) : 0.0f;
    tvObj_SetImageColour(image, tvCalc_ColourSetAlpha(static_cast<uint32_t>(w[kColour]), 255.0f * brightness * fade));
  } else if (phase == kActorRemoving) {
    tvStr_Free(reinterpret_cast<DynString*>(w + kTexture));
    SaCount(id, -1);
  }
}

namespace {

// Block sizes are in bytes, hence the words times 4. The handlers rely on them for the live count,
// the depth word and the celebration state. The spawn ids have no function or block here and serve
// as scopes for the spawn functions.
const HandlerDecl kSceneActorDecls[] = {
    {kNodeEmitterTemplate, nullptr, nullptr, emitterword::kWords * 4, tvActor_RecordDefaults},
    {kSpawnNodeEmitterId, nullptr, nullptr, 0},
    {kNodeEmitterHandlerId, tvFx_NodeEmitterHandler, nullptr, 4},  // word 0: live emitters
    {kCoronaTemplate, nullptr, nullptr, coronaword::kWords * 4, tvActor_RecordDefaults},
    {kSpawnCoronaId, nullptr, nullptr, 0},
    {kCoronaHandlerId, tvFx_CoronaHandler, nullptr, (kCoronaDepthWord + 1) * 4},  // word 0: live coronas
    {kCelebrationHandlerId, tvFx_CelebrationHandler, nullptr, kCelWords * 4},
    {kBuildCourseHeightMeshId, tvFx_BuildCourseHeightMesh, nullptr, 0},
};

}  // namespace

// Fills in the actor's words alone; the particle file is not opened until the handler's created
// phase. Returns the actor's id, or -1.
int32_t tvFx_SpawnNodeEmitter(const char* particleFile, int32_t modelObject, int32_t node, float windMultiplier,
                              float cameraOffset, int32_t parent) {
  HandlerScope scope(kSpawnNodeEmitterId);
  using namespace emitterword;
  char path[128];
  // snprintf returns the length it wanted to write, so 128 or more means the path was cut. The
  // fixed parts take 14 characters, which leaves 113 for the name.
  const int written = snprintf(path, sizeof path, "FILES/PRT/%s.xml", particleFile ? particleFile : "");
  if (written < 0 || written >= static_cast<int>(sizeof path)) {
    tvLog_Printf("tvFx_SpawnNodeEmitter: particle name too long");
    return -1;
  }
  const int32_t actor = linkAdd(kNodeEmitterTemplate, parent, 0, parent, 0);
  int32_t* w = actor >= 1 ? tvActor_KindWords(actor, kWords, "node emitter") : nullptr;
  if (!w) {
    // An actor whose words cannot be had is taken out again, so that none stays behind half
    // filled.
    if (actor >= 1) linkRemove(actor);
    return -1;
  }
  // The template's string is not the copy's: start empty.
  w[kPath] = 0, w[kPath + 1] = 0;
  tvStr_Assign(reinterpret_cast<DynString*>(w + kPath), path);
  w[kDefinition] = -1;
  w[kModelObject] = modelObject;
  w[kNode] = node;
  SaSetF(w, kWindMultiplier, SaFinite(windMultiplier));
  SaSetF(w, kCameraOffset, SaFinite(cameraOffset));
  // Until the created phase replaces them, these ids say that there is nothing to update or stop.
  w[kFrame] = w[kMaterial] = w[kEmitter] = -1;
  w[actorword::kHandler] = kNodeEmitterHandlerId;
  w[actorword::kPhase] = kActorCreated;
  return actor;
}

int32_t tvFx_SpawnCorona(const char* texture, uint32_t colour, float size, float distanceScale, float flickerRate,
                         float flickerScale, float flickerDim, float offset, int32_t node, int32_t objectParent,
                         int32_t attachMode, int32_t actorParent, int32_t linkMode) {
  HandlerScope scope(kSpawnCoronaId);
  using namespace coronaword;
  const int32_t actor = linkAdd(kCoronaTemplate, objectParent, attachMode, actorParent, linkMode);
  int32_t* w = actor >= 1 ? tvActor_KindWords(actor, kWords, "corona") : nullptr;
  if (!w) {
    if (actor >= 1) linkRemove(actor);
    return -1;
  }
  // Cleared before the assignment, so that words copied from the template are not taken for a
  // string this actor owns.
  w[kTexture] = 0, w[kTexture + 1] = 0;
  tvStr_Assign(reinterpret_cast<DynString*>(w + kTexture), texture ? texture : "");
  w[kNode] = node;
  w[kPivot] = w[kFacing] = w[kImage] = -1;
  // The true position is written by the created phase, from the node's matrix.
  for (int32_t a = 0; a < 3; ++a) SaSetF(w, kPlaced + a, 0.0f);
  w[kColour] = static_cast<int32_t>(colour);
  SaSetF(w, kSize, SaFinite(size));
  SaSetF(w, kDistanceScale, SaFinite(distanceScale));
  SaSetF(w, kFlickerRate, SaFinite(flickerRate));
  SaSetF(w, kFlickerScale, SaFinite(flickerScale));
  SaSetF(w, kFlickerDim, SaFinite(flickerDim));
  SaSetF(w, kOffset, SaFinite(offset));
  w[actorword::kHandler] = kCoronaHandlerId;
  w[actorword::kPhase] = kActorCreated;
  return actor;
}

// Keeps its state in the handler's own block, so there is a single sequence at a time, and a new
// trigger restarts one that is still running.
void tvFx_CelebrationHandler(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCelWords);
  if (!w) return;
  auto start = [](int32_t emitter) {
    // The emitter ids are fixed numbers, so object and type are checked before the start.
    if (tvGui_Object(emitter) && tvObj_GetType(emitter) == kObjEmitter) tvObj_EmitterStart(emitter);
  };
  auto play = [](int32_t slot) {
    const int32_t sound = SoundBank_Get(slot);
    if (sound >= 0) tvSound_PlayEx(sound, 0, 0.0f, 1.0f, 1.0f);
  };
  SaSetF(w, kCelInterval, 0.25f);
  if (tvTouch.furtherRaised != 0.0f) {
    // The timer starts at the full interval, so the first burst comes in this same run. With steps
    // of 0.1 the timer then reads 0.1, 0.2 and 0.3, and the second and last burst comes on the
    // fourth run.
    SaSetF(w, kCelTimer, 0.25f);
    w[kCelCount] = 2;
    play(kCelebrationStartSound);
    for (int32_t e : kCelebrationStartEmitters) start(e);
  }
  if (w[kCelCount] > 0) {
    if (SaF(w, kCelTimer) >= SaF(w, kCelInterval)) {
      for (int32_t e : kCelebrationBurstEmitters) start(e);
      play(kCelebrationBurstSound);
      --w[kCelCount];
      // Taking off the interval instead of zeroing keeps the overshoot: 0.3 leaves 0.05, so long
      // steps do not stretch the spacing.
      SaSetF(w, kCelTimer, SaF(w, kCelTimer) - SaF(w, kCelInterval));
    }
    SaSetF(w, kCelTimer, SaF(w, kCelTimer) + SaStepTime());
  }
  // The cycle clock: game time plus the word, modulo 2 s.
  SaSetF(w, kCelCycle, SaFinite(std::fmod(SaGameTime() + SaF(w, kCelCycle), 2.0f)));
}

void tvFx_BuildCourseHeightMesh(int32_t id, const void*) {
  HandlerScope scope(id);
  if (!tvGui_Object(kCourseHeightMesh) || tvObj_GetType(kCourseHeightMesh) != kObjMesh) {
    tvLog_Printf("course height mesh: object %d is no dynamic mesh", kCourseHeightMesh);
    return;
  }
  BuildQuadGridIndices(kCourseHeightMesh, kSaHeightCells, kSaHeightCells);
  // Every vertex of the grid: (cells + 1) a row, vertex j + (cells + 1) i, as the indices
  // number them.
  constexpr int32_t kSide = kSaHeightCells + 1;
  for (int32_t i = 0; i < kSide; ++i)
    for (int32_t j = 0; j < kSide; ++j) {
      // Centres the grid: index 0 gives (0 - 50) * 4 = -200 and index 100 gives 200.
      const float x = static_cast<float>(i - kSaHeightCells / 2) * kSaHeightStep;
      const float y = static_cast<float>(j - kSaHeightCells / 2) * kSaHeightStep;
      float z = 0.0f;
      // Drops a vertical line from 1000 to -1000 and takes the height where it meets the course. A
      // miss leaves the vertex at height 0.
      if (CollideSegmentWithCourse(x, y, 1000.0f, x, y, -1000.0f, 3)) z = SaFinite(CollisionHit.pz);
      // Heights from -10 to 10 become black to white: -10 gives 0, 0 gives 127 after truncation,
      // and 10 gives 255. Heights beyond are clamped, and a miss looks like height 0.
      const float g = 255.0f * tvCalc_Clamp((z + 10.0f) / 20.0f, 0.0f, 1.0f);
      const uint32_t grey = static_cast<uint32_t>(g);
      tvObj_MeshSetVertex(kCourseHeightMesh, j + kSide * i, 0.0f, 0.0f, x, y, z,
                          0xFF000000u | grey << 16 | grey << 8 | grey);
    }
  // Committed once, after the last of the 101 x 101 = 10201 vertices is set.
  tvObj_MeshCommit(kCourseHeightMesh);
}

const HandlerDecl* SceneActors_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kSceneActorDecls));
  // The table is static, so the caller must not free it.
  return kSceneActorDecls;
}
