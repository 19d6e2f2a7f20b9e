/*
 * Turns an emitter's live particles into textured quads in an array that the particle system
 * shares. tvEmitter_BuildQuads gathers what the quads have in common in one QuadFrame, builds each
 * particle's quad from it, then points the emitter's mesh buffer at the array and queues the
 * upload. Colour, size, rotation and position start from the particle's own values and are shifted
 * by curves read at its relative age. The camera-facing matrices must already be those of the view
 * being drawn, and building a quad changes the texture bound to unit 0.
 */
#include "render/particles.h"

#include "engine/maths.h"
#include "engine/util.h"
#include "gui/anim.h"
#include "gui/colour.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "gui/scene.h"
#include "gui/texslot.h"
#include "render/glyph.h"
#include "render/mesh.h"
#include "render/rstate.h"
#include "render/tex.h"
#include "render/view.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Vertex of corner k for each "fliprotation" value.
constexpr uint8_t kParticleFlip[8][4] = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2},
                                         {1, 0, 3, 2}, {0, 2, 1, 3}, {2, 3, 0, 1}, {3, 1, 2, 0}};
constexpr float kParticleTurn = 6.28318548f;  // radians in a turn

// Copies the bytes, so a matrix inside an object record is read without a typed pointer into it.
Mat43 ParticleMat43(const uint8_t* at) {
  Mat43 m;
  memcpy(m.m, at, sizeof m.m);
  return m;
}

// The length of a row is the scale along that axis: a row (0, 2, 0) gives 2.
float ParticleRowLength(const float* m, int32_t row) {
  Vec3 r{m[3 * row], m[3 * row + 1], m[3 * row + 2]};
  return tvVec3_Length(&r);
}

// A channel's curve read without the built-ins' error: a damaged id shapes nothing.
float ParticleCurveValue(int32_t curve, float u) {
  const GuiObject* c = curve > 0 ? tvGui_Object(curve) : nullptr;
  return c && c->type == kObjCurve ? tvObj_EvalAnim(curve, u) : 0.0f;
}

// Truncates, then clamps: 254.9 gives 254, 300 gives 255 and -5 gives 0. Without the clamp a
// channel would spill into its neighbours when the colour is packed.
uint32_t ParticleChannelByte(float v) { return static_cast<uint32_t>(std::clamp(tvMath_Truncate(v), 0, 255)); }

// What every quad of one emitter shares.
struct QuadFrame {
  int32_t curves[kParticleChannelCount];
  Mat43 matrix;                 // the emitter's copy of its frame's world matrix
  float rowLength[3];           // of the emitter's matrix
  const Mat43* frameWorld;      // its frame's present world matrix
  bool space;
  Mat43 spaceWorld, spaceRows;  // the space object's world matrix, and with unit rows
  float spaceScale;             // length of the space matrix's first row
  bool ortho;                   // the view being drawn is orthographic
  int32_t dontFace, flip;
  float translateX, translateY;
  Vec3 twinOffset;
  uint32_t twinColour;
  int32_t textureName;
};

QuadFrame ParticleQuadFrame(const GuiObject* e, const GuiObject* d) {
  using namespace emitterfield;
  QuadFrame f{};
  const uint8_t* eb = reinterpret_cast<const uint8_t*>(e);
  // Channel entries lie 12 bytes apart, and the curve id is the first word of each.
  for (int32_t k = 0; k < kParticleChannelCount; ++k) f.curves[k] = tvObj_Field<int32_t>(eb, kChannels + 12u * k);
  f.matrix = ParticleMat43(eb + kMatrix);
  for (int32_t r = 0; r < 3; ++r) f.rowLength[r] = ParticleRowLength(f.matrix.m, r);
  f.frameWorld = tvScene_GetWorldMatrix(tvObj_Field<int32_t>(eb, kFrame));
  int32_t space = tvObj_Field<int32_t>(eb, kSpace);
  f.space = space != 0;
  // The space matrix is kept twice: whole for positions and fixed quads, and with unit rows for
  // quads that spaceScale has already sized.
  if (f.space) {
    f.spaceWorld = *tvScene_GetWorldMatrix(space);
    f.spaceScale = ParticleRowLength(f.spaceWorld.m, 0);
    f.spaceRows = f.spaceWorld;
    for (int32_t r = 0; r < 3; ++r) {
      Vec3 row{f.spaceRows.m[3 * r], f.spaceRows.m[3 * r + 1], f.spaceRows.m[3 * r + 2]};
      tvVec3_Normalise(&row);
      f.spaceRows.m[3 * r] = row.x, f.spaceRows.m[3 * r + 1] = row.y, f.spaceRows.m[3 * r + 2] = row.z;
    }
  }
  int32_t view = tvCameraFacing.view;
  f.ortho = view >= 0 && view < kViewCount && tvViews[view].ortho != 0;
  using namespace particledef;
  f.dontFace = tvObj_Field<uint8_t>(d, kDontFace);
  // The reader keeps the flip inside the table; a damaged GUI record's reads 0.
  f.flip = tvObj_Field<uint8_t>(d, kFlipRotation);
  if (f.flip > 7) f.flip = 0;
  f.translateX = tvObj_Field<float>(d, kTranslateX);
  f.translateY = tvObj_Field<float>(d, kTranslateY);
  f.twinOffset = {tvObj_Field<float>(d, kTwinOffset), tvObj_Field<float>(d, kTwinOffset + 4),
                  tvObj_Field<float>(d, kTwinOffset + 8)};
  f.twinColour = tvObj_Field<uint32_t>(d, kTwinColour);
  f.textureName = tvObj_Field<int16_t>(d, kTexture);
  return f;
}

// Turns a corner of the quad's plane into its place around the particle.
void ParticleOrient(const QuadFrame& f, bool attached, Vec3* c) {
  const CameraFacingMatrices& cam = tvCameraFacing;
  auto scaleRows = [&] { c->x *= f.rowLength[0], c->y *= f.rowLength[1], c->z *= f.rowLength[2]; };
  // Lays the quad from the x-y plane into the x-z plane: (1, 1, 0) becomes (1, 0, -1). Corners
  // arrive with z 0, so nothing is lost.
  auto flat = [&] { *c = Vec3{c->x, 0.0f, -c->y}; };
  // dontFace 0 turns the quad to the camera, 1 keeps it in a fixed plane, and 2 lays it flat and
  // turns it by the heading. Higher values act as 1 here but as 2 for attached particles. Detached
  // quads take their scale from the space object, attached ones from the emitter's matrix.
  if (!attached) {
    if (f.dontFace == 0) {
      if (f.space) tvVec3_Scale(c, f.spaceScale);
      tvVec3_RotateBy44(c, &cam.camera);
    } else if (f.dontFace == 2) {
      flat();
      if (f.space) tvVec3_Scale(c, f.spaceScale);
      tvVec3_RotateBy44(c, &cam.heading);
      // Unit rows, because the corner was scaled above; the whole matrix would scale it a second
      // time.
      if (f.space) tvVec3_RotateBy43(c, &f.spaceRows);
    } else if (f.space) {
      tvVec3_RotateBy43(c, &f.spaceWorld);
    }
    return;
  }
  if (f.dontFace == 0) {
    // Facing the camera replaces the emitter's own rotation, so only the lengths of its rows are
    // used, before the turn.
    scaleRows();
    tvVec3_RotateBy44(c, &cam.camera);
  } else if (f.dontFace == 1) {
    tvVec3_RotateBy43(c, f.ortho ? f.frameWorld : &f.matrix);
  } else {
    flat();
    scaleRows();
    tvVec3_RotateBy44(c, &cam.heading);
  }
}

// Must agree field by field with the layout of kParticleVertexFormat: position at 0, colour at 12,
// texture coordinates at 16. The assertion below compares only the size.
struct ParticleVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(ParticleVertex) == kParticleVertexBytes);

// One particle into quad q of the shared arrays.
void ParticleBuildQuad(const QuadFrame& f, const Particle& p, int32_t q) {
  // Modulation: base + amplitude x the curve at the particle's age over its life.
  float u = p.lifetime > 0.0f ? p.age / p.lifetime : 0.0f;
  // Age 1 of a lifetime of 4 reads the curves at 0.25; amplitude 2 and a curve value of 0.5 then
  // add 1 to the base. A channel without a curve adds 0, and a lifetime of 0 reads each curve at
  // its start.
  float ch[kParticleChannelCount] = {};
  for (int32_t k = 0; k < kParticleChannelCount; ++k)
    if (f.curves[k]) ch[k] = p.amplitude[k] * ParticleCurveValue(f.curves[k], u);

  uint32_t argb = ParticleChannelByte(p.colour[3] + ch[kPchAlpha]) << 24 |
                  ParticleChannelByte(p.colour[0] + ch[kPchRed]) << 16 |
                  ParticleChannelByte(p.colour[1] + ch[kPchGreen]) << 8 |
                  ParticleChannelByte(p.colour[2] + ch[kPchBlue]);
  float sx = p.size[0] + ch[kPchSizeX], sy = p.size[1] + ch[kPchSizeY];

  float r = p.rotation + ch[kPchRotation];
  // The start direction goes through the frame's world matrix and the camera-facing inverse, and
  // its x then sets the size and sign of the turn. The result replaces r, including the rotation
  // curve's share; the start rotation is still added afterwards.
  if (p.rotationPerCamera != 0.0f) {
    Vec3 d{p.startDirection[0], p.startDirection[1], p.startDirection[2]};
    tvVec3_RotateBy43(&d, f.frameWorld);
    tvVec3_RotateBy44(&d, &tvCameraFacing.inverse);
    r = -(p.rotation * p.rotationPerCamera * d.x);
  }
  r += p.startRotation;
  // Rotation counts in turns: r 0.25 is about 1.571 radians, which carries (1, 0) to (0, 1).
  float a = kParticleTurn * r, ca = tvMath_Cos(a), sa = tvMath_Sin(a);

  static constexpr float kCornerX[3] = {-1, 1, -1}, kCornerY[3] = {-1, -1, 1};
  Vec3 corner[4];
  for (int32_t k = 0; k < 3; ++k) {
    // Corners lie at -1 and 1, so a size is half the quad's extent. Translation counts in full
    // extents: translateX 0.5 moves x from -1 and 1 to -2 and 0, which puts the right edge on the
    // particle. It is applied before the turn, so the quad rotates about the particle and not
    // about its own middle.
    float x = sx * (kCornerX[k] - 2.0f * f.translateX), y = sy * (kCornerY[k] - 2.0f * f.translateY);
    corner[k] = Vec3{x * ca - y * sa, x * sa + y * ca, 0.0f};
  }
  // The fourth corner completes the parallelogram: (1, -1) + (-1, 1) - (-1, -1) = (1, 1).
  corner[3] = Vec3{corner[1].x + corner[2].x - corner[0].x, corner[1].y + corner[2].y - corner[0].y, 0.0f};

  bool attached = p.attached != 0;
  // The offset channel moves the particle along its emit direction, the x, y and z channels along
  // the axes, all before the emitter's or the space object's matrix is applied.
  Vec3 at{p.position[0] + ch[kPchX] + ch[kPchOffset] * p.emitDirection[0],
          p.position[1] + ch[kPchY] + ch[kPchOffset] * p.emitDirection[1],
          p.position[2] + ch[kPchZ] + ch[kPchOffset] * p.emitDirection[2]};
  if (attached) tvVec3_TransformBy43(&at, &f.matrix);
  else if (f.space) tvVec3_TransformBy43(&at, &f.spaceWorld);
  for (Vec3& c : corner) {
    // Corners are turned around the origin first and moved afterwards; the other way round, the
    // turn would also swing the particle's position.
    ParticleOrient(f, attached, &c);
    tvVec3_AddTo(&c, &at);
    if (p.twin) tvVec3_AddTo(&c, &f.twinOffset);
  }
  if (p.twin) argb = tvColour_MultiplyExact(argb, f.twinColour);

  int32_t texture = tvParticle_TextureIndex(f.textureName, p.textureFrame);
  // Has to come before the atlas lookup, which reads the slot this call leaves in unit 0.
  tvParticle_SetTexture(texture);
  float ua = 0, ub = 1, va = 0, vb = 1;
  ImageAtlasPlace place;
  // For an image inside an atlas, the atlas is bound instead and the coordinates shrink to the
  // image's rectangle: x0 64 and x1 128 in a width of 256 give 0.25 and 0.5. The quad then records
  // the atlas id in place of the list index.
  if (tvAtlas_ImagePlace(tvRenderState.units[0].slot, &place)) {
    tvRender_SetTexture(0, place.textureId);
    texture = place.textureId;
    ua = place.x0 / place.width, ub = place.x1 / place.width;
    va = place.y0 / place.height, vb = place.y1 / place.height;
  }

  // The vertex attribute reads the colour's bytes as red, green, blue, alpha.
  uint32_t colour = tvColour_SwapRB(argb);
  const float uv[4][2] = {{ua, va}, {ub, va}, {ua, vb}, {ub, vb}};
  ParticleVertex quad[4];
  for (int32_t k = 0; k < 4; ++k) {
    // The flip moves the corners while texture coordinates stay with their vertex: with flip 1,
    // corner 0 becomes vertex 2 and gets (ua, vb). Each table row is a permutation, so all four
    // vertices are filled.
    int32_t vertex = kParticleFlip[f.flip][k];
    quad[vertex] = ParticleVertex{corner[k].x, corner[k].y, corner[k].z, colour, uv[vertex][0], uv[vertex][1]};
  }
  // q is not tested here; the loop in tvEmitter_BuildQuads keeps it below kParticlePoolSize.
  memcpy(tvParticles.quadVertices + static_cast<size_t>(q) * kParticleQuadBytes, quad, sizeof quad);
  tvParticles.quadTextures[q] = texture;
}

}  // namespace

MeshBuffer* tvEmitter_MeshBuffer(GuiObject* record) {
  return reinterpret_cast<MeshBuffer*>(tvGui_Bytes(record) + emitterfield::kMeshBuffer);
}

int32_t tvParticle_TextureIndex(int32_t textureName, float frame) {
  const GuiDefinition* g = tvGuiDefinition;
  if (textureName < 0 || !g) return -1;
  // Name 10 with frame 2.7 gives 12. The sum is 64 bits wide, so a huge frame cannot wrap round to
  // an index inside the list.
  int64_t index = static_cast<int64_t>(textureName) + tvMath_Truncate(frame);
  return index >= 0 && index < g->textureCount ? static_cast<int32_t>(index) : -1;
}

void tvParticle_SetTexture(int32_t textureIndex) {
  int32_t slot = tvTextureOverride.on ? tvTextureOverride.slot : tvTex_GuiTextureSlot(textureIndex);
  tvRender_SetTexture(0, slot);
  // Marks the slot that was bound, which under the override is not the particle's own texture.
  tvTex_MarkUsed(slot);
}

void tvParticle_MarkTextures(int32_t emitter) {
  const GuiObject* e = tvGui_Object(emitter);
  if (!e || e->type != kObjEmitter) return;
  const GuiObject* d = tvGui_Object(tvObj_Field<int32_t>(e, emitterfield::kDefinition));
  if (!d || d->type != kObjParticleDef) return;
  using namespace particledef;
  // The larger of the two counts decides: 2.5 marks 3 frames, and 1 or less marks the first alone.
  // The limit is tested before the conversion to an integer, so a huge float is never converted.
  float frames = std::max(tvObj_Field<float>(d, kLoopTex), tvObj_Field<float>(d, kRandomTex));
  // Bounded: a damaged count must not walk the whole list each pass.
  int32_t n = frames >= 64.0f ? 64 : frames > 1.0f ? static_cast<int32_t>(std::ceil(frames)) : 1;
  int32_t name = tvObj_Field<int16_t>(d, kTexture);
  for (int32_t k = 0; k < n; ++k) {
    int32_t index = tvParticle_TextureIndex(name, static_cast<float>(k));
    if (index >= 0) tvTex_MarkUsed(tvTex_GuiTextureSlot(index));
  }
}

int32_t tvEmitter_BuildQuads(int32_t emitter) {
  GuiObject* e = tvGui_Object(emitter);
  if (!e || e->type != kObjEmitter) return 0;
  const GuiObject* d = tvGui_Object(tvObj_Field<int32_t>(e, emitterfield::kDefinition));
  if (!d || d->type != kObjParticleDef || !tvParticles.quadVertices || !tvParticles.quadTextures) return 0;
  MeshBuffer* b = tvEmitter_MeshBuffer(e);

  // The list runs newest first: find its oldest end, then build back toward the head.
  auto* head = reinterpret_cast<ListLink*>(tvGui_Bytes(e) + emitterfield::kParticles);
  ListLink* tail = head;
  // The head is a bare link in the emitter, not a particle: with an empty list tail stays at head
  // and the build loop does not run. The count ends the walk even if damaged links form a ring.
  for (int32_t n = 0; tail->next && n < kParticlePoolSize; ++n) tail = tail->next;
  const QuadFrame frame = ParticleQuadFrame(e, d);
  int32_t quads = 0;
  for (ListLink* at = tail; at && at != head && quads < kParticlePoolSize; at = at->prev) {
    // A link points at the emitterLink member inside a Particle, so its offset is subtracted to
    // reach the particle itself.
    const auto* p = reinterpret_cast<const Particle*>(reinterpret_cast<uint8_t*>(at) - offsetof(Particle, emitterLink));
    ParticleBuildQuad(frame, *p, quads++);
  }

  tvMeshBuf_SetFormat(b, kParticleVertexFormat);
  // Four vertices and six indices per quad: 10 quads give 40 and 60. The indices come from the
  // shared quad buffer, and tvMeshBuf_Drawable accepts the null index array because
  // sharedQuadIndices is set.
  b->vertexCount = 4 * quads;
  b->indexCount = 6 * quads;
  b->firstIndex = 0;
  b->endIndex = 6 * quads;
  b->indicesCurrent = b->verticesCurrent = 0;
  b->sharedQuadIndices = 1;
  b->indices = nullptr;
  b->vertices = tvParticles.quadVertices;  // the shared array: never the buffer's to free
  // The counts and the range are already 0 here, so the record asks for no triangles once its
  // buffers are released.
  if (quads == 0) {
    tvMesh_ReleaseBuffers(b);
    return 0;
  }
  // Without a context (tools, fuzzing) the quads are built and nothing is uploaded.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return quads;
  tvMesh_AllocBuffers(b);
  tvMesh_QueueUpload(b);
  return quads;
}
