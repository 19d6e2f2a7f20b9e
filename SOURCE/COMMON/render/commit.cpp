/*
 * Turns the wanted render state into a reduced set of GL updates for one draw. A commit selects a
 * program, compares the wanted state with what is applied and with what that program last
 * received, copies the differences into the applied record and raises a dirty flag per group. The
 * flagged groups are then applied, the installed draw callback runs, and the flags are cleared for
 * the next draw. A commit inside a repeated render-cache slot takes a shorter path, which reuses
 * the slot's stored program and sends most uniform groups without comparing them.
 */
#include "render/commit.h"

#include "engine/maths.h"
#include "gui/scene.h"
#include "render/rstate.h"
#include "render/shader.h"
#include "render/tex.h"

#include <cstddef>
#include <cstring>

// Indexed by program. Bytes of 0xFF stand for "nothing known", which makes the comparisons below
// fail and the values go out.
ProgramUniforms tvProgramUniforms[kGlPrograms];

namespace {
// While this is null the state is still applied, but nothing is drawn.
DrawIssueFn g_drawIssue = nullptr;
void* g_drawUser = nullptr;

// Compares bytes, not numbers: 0.0f and -0.0f count as different, and a record filled with 0xFF
// differs from ordinary floats. The array references make the compiler reject arrays of unequal
// length.
template <class T, size_t N>
bool CommitDiffers(const T (&a)[N], const T (&b)[N]) {
  return memcmp(a, b, sizeof a) != 0;
}
template <class T, size_t N>
void CommitCopy(T (&to)[N], const T (&from)[N]) {
  memcpy(to, from, sizeof to);
}

// Render targets count as having alpha; a texture when its pixels carry it.
bool CommitTextureHasAlpha(int32_t slot) {
  // Negative slots must leave first: -1 has every bit set and would pass the dynamic-id test
  // below.
  if (slot < 0) return false;
  if (slot & kDynTexIdBase) return true;
  const GlTexture* t = tvGL_TextureForSlotId(slot);
  return t && (t->pixelBits == 32 || t->pixelBits == 16);
}

bool CommitIsDefaultTexture(int32_t slot) { return slot == tvRender_DefaultTextureId(); }

// The 24 material uniforms in upload order: 4-7, 0-3, 8-11, 12-15, 16, 17, 19, 18.
void CommitMaterialBlock(float* out, const float* m) {
  // Twenty floats are written. out[0] takes m[4], out[4] takes m[0], and the last two change
  // places: out[18] takes m[19] and out[19] takes m[18].
  static constexpr int32_t kOrder[20] = {4, 5, 6, 7, 0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 18};
  for (int32_t i = 0; i < 20; ++i) out[i] = m[kOrder[i]];
}

// The material's parameter float behind each material value, in flush order (the depth
// colour takes four). The shader key reads the wind amount at 14 and the scroll speed at 17.
constexpr int32_t kMaterialValueParam[kGlMaterialFloats] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,                       // AlphaRef, uv deltas, uv multiply, depth colour
    10, 11, 12, 14, 13,                                 // wave frequency, speed, intensity; wind, shake
    15, 16, 18, 19,                                     // snow and reflection mask scalings
    20, 21, 22, 17, 23, 24, 25, 26, 27,                 // thickness ... surface type (17: scroll speed)
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};    // UV sets 0-3: frame rate, anim u, anim v
// The depth colour is one entry in the order table but four floats in the values, hence the 3
// added.
static_assert(sizeof kGlMaterialOrder / sizeof kGlMaterialOrder[0] + 3 == kGlMaterialFloats);
static_assert(sizeof kGlSceneOrder / sizeof kGlSceneOrder[0] == kGlSceneFloats);

void CommitMaterialValues(float* out, const float* params) {
  for (int32_t i = 0; i < kGlMaterialFloats; ++i) out[i] = params[kMaterialValueParam[i]];
}

// Spreads the flush-ordered floats over the applied values by uniform index.
void CommitApplyMaterialValues(RenderApplied& a, const float* v) {
  int32_t i = 0;
  // v and the order table advance together; the depth colour moves i on by four, the other
  // uniforms by one. Changing the table means changing kMaterialValueParam in the same way.
  for (int32_t u : kGlMaterialOrder) {
    if (u == kUniDepthColour) {
      memcpy(a.depthColour, v + i, sizeof a.depthColour);
      i += 4;
    } else {
      a.values[u] = v[i++];
    }
  }
}

void CommitApplySceneValues(RenderApplied& a, const float* v) {
  for (int32_t i = 0; i < kGlSceneFloats; ++i) a.values[kGlSceneOrder[i]] = v[i];
}

// True when this program lacks the material's values: they are then applied, and the
// caller raises the material flag that sends them with the block.
bool CommitMaterialValuesDiffer(ProgramUniforms& p, RenderApplied& a, const RenderState& rs) {
  float v[kGlMaterialFloats];
  CommitMaterialValues(v, rs.materialParams);
  if (!memcmp(p.materialValues, v, sizeof v)) return false;
  // The record is updated at once, so a second call with the same material returns false.
  memcpy(p.materialValues, v, sizeof v);
  CommitApplyMaterialValues(a, v);
  return true;
}

void CommitSceneValues(ProgramUniforms& p, RenderApplied& a, bool force) {
  // Reads the scene values as a plain float array, so their fields must stay in the order of
  // kGlSceneOrder. With force set they are sent even when the program already has them.
  const auto* v = reinterpret_cast<const float*>(&tvSceneValues);
  if (!force && !memcmp(p.sceneValues, v, sizeof p.sceneValues)) return;
  memcpy(p.sceneValues, v, sizeof p.sceneValues);
  CommitApplySceneValues(a, v);
  a.dirtyScene = 1;
}

// Works on copies of both inputs, so out may be the same array as a or b.
void CommitMul(float* out, const float* a, const float* b) {
  Mat44 r, x, y;
  memcpy(x.m, a, sizeof x.m);
  memcpy(y.m, b, sizeof y.m);
  tvMat44_Mul(&r, &x, &y);
  memcpy(out, r.m, sizeof r.m);
}

// The model-view-projection product is rebuilt from the current view too, so this has to run after
// a change of view as well as after a change of model.
void CommitModelAndMvp(ProgramUniforms& p, RenderApplied& a, const RenderState& rs) {
  CommitCopy(p.model, rs.model);
  CommitCopy(a.model, rs.model);
  float mv[16];
  CommitMul(mv, rs.model, rs.view);
  CommitMul(a.mvp, mv, rs.projection);
  a.dirtyModel = a.dirtyMvp = 1;
}

void CommitUnit(RenderApplied& a, const RenderState& rs, int32_t n) {
  if (a.units[n].slot == rs.units[n].slot && a.units[n].flags == rs.units[n].flags) return;
  a.units[n] = rs.units[n];
  a.dirtyUnit[n] = 1;
}

void CommitLights(RenderApplied& a, const LightBlock& b) {
  // The count is held to 0-4, the number of lights the copy allows: a count of 6 sends four
  // records, and a negative one sends the ambient colour alone.
  int32_t n = static_cast<int32_t>(b.count);
  if (n < 0) n = 0;
  if (n > 4) n = 4;
  memcpy(a.lights, b.ambient, sizeof b.ambient);
  memcpy(a.lights + 4, b.lights, sizeof(LightRecord) * n);
  a.lightCount = n;
  a.dirtyLights = 1;
}

void CommitIssue(bool draw) {
  if (draw) {
    tvRender_CommitState();
  }
  // The flags go down whether or not the draw ran, so the next commit starts with none raised.
  tvRender_ClearDirty();
}

// Repeated render-cache items of one slot keep their program and skip most comparisons.
void CommitSlotReuse(int32_t program) {
  RenderState& rs = tvRenderState;
  RenderApplied& a = rs.applied;
  rs.program = program;
  // Slot 5 following slot 5 raises no program flag, because the program is already in use; slot 5
  // following slot 4 does.
  if (tvRenderSlots.current != tvRenderSlots.previous) {
    a.program = static_cast<uint16_t>(program);
    a.dirtyProgram = 1;
  }
  // From here the uniforms are sent without a comparison, yet the program's record is still
  // written, so that a later full commit compares against what was really sent. Blend, cull,
  // stencil, clip, highlight, effects and lights are left as last applied.
  ProgramUniforms& p = tvProgramUniforms[program];
  CommitModelAndMvp(p, a, rs);
  CommitMul(a.viewProj, rs.view, rs.projection);
  memcpy(a.camPos, rs.camera + 12, sizeof a.camPos);
  a.dirtyViewProj = a.dirtyCamPos = 1;
  CommitCopy(p.lightMaterial, rs.lightMaterial);
  memcpy(a.lightMaterial, rs.lightMaterial, sizeof a.lightMaterial);
  CommitCopy(p.material2, rs.material2);
  CommitCopy(a.material2, rs.material2);
  p.frameCounter = rs.frameCounter;
  p.frameCounter2 = rs.frameCounter2;
  CommitCopy(p.rangeCol, rs.rangeCol);
  CommitCopy(a.rangeCol, rs.rangeCol);
  CommitCopy(p.mulCol, rs.mulCol);
  CommitCopy(a.mulCol, rs.mulCol);
  a.dirtyLightMaterial = a.dirtyMaterial2 = a.dirtyRangeCol = a.dirtyMulCol = 1;
  // These four units are the ones compared on this path; the others keep their applied textures.
  for (int32_t n : {0, 1, 3, 6}) CommitUnit(a, rs, n);
  CommitMaterialBlock(a.materialBlock, rs.materialUniforms);
  CommitCopy(p.material, rs.materialUniforms);
  CommitMaterialValues(p.materialValues, rs.materialParams);
  CommitApplyMaterialValues(a, p.materialValues);
  a.dirtyMaterial = 1;
  CommitSceneValues(p, a, true);
  CommitIssue(true);
}
}  // namespace

void tvRender_SetDrawIssue(DrawIssueFn fn, void* user) {
  g_drawIssue = fn;
  g_drawUser = user;
}

void tvRender_GetDrawIssue(DrawIssueFn* fn, void** user) {
  *fn = g_drawIssue;
  *user = g_drawUser;
}

void tvRender_CommitState() {
  tvGL_ApplyState(&tvGlDevice);
  if (g_drawIssue) g_drawIssue(g_drawUser);
}

void tvRender_ClearDirty() {
  RenderApplied& a = tvRenderState.applied;
  // Zeroes everything declared before the program field, so the layout of RenderApplied matters:
  // values that must survive a draw belong at or after that field, and a flag placed there needs
  // its own line, as dirtyMaterial2 has.
  memset(&a, 0, offsetof(RenderApplied, program));
  a.dirtyMaterial2 = 0;
}

void tvRender_InvalidateProgramCaches() {
  int32_t n = tvGlShader.programCount;
  if (n > kGlPrograms) n = kGlPrograms;
  // As floats these bytes are NaN, as integers -1. Records past the program count are filled when
  // their program is built, in tvRender_CommitDraw.
  if (n > 0) memset(tvProgramUniforms, 0xFF, sizeof(ProgramUniforms) * n);
}

void tvRender_CommitDraw(int32_t apply) {
  RenderState& rs = tvRenderState;
  RenderApplied& a = rs.applied;
  const RenderSwitches& sw = tvRenderSwitches;
  RenderSlots& slots = tvRenderSlots;
  // Slots 1 to 31 can remember a program; 0 means that no slot is being drawn.
  bool inSlot = slots.current > 0 && slots.current < 32;
  if (inSlot && slots.previous > 0 && sw.slotReuse != 0.0f && slots.programs[slots.current] > 0) {
    CommitSlotReuse(slots.programs[slots.current]);
    return;
  }

  if (rs.shaderKind == 9)
    for (int32_t i = 0; i < 4; ++i) {
      // Overlay i belongs to unit 2 + i, so overlay 1 fills unit 3. A unit that already holds a
      // texture other than the default keeps it, and an overlay texture of -1 leaves the default
      // in place.
      if (!rs.overlayModes[i] || !CommitIsDefaultTexture(rs.units[2 + i].slot)) continue;
      int32_t t = rs.overlayTextures[i];
      rs.units[2 + i].slot = static_cast<int16_t>(t == -1 ? tvRender_DefaultTextureId() : t);
    }
  if (sw.flatTexture) {
    // These overrides are written into the render state itself, ahead of the program selection and
    // the comparisons below. Unit 1 keeps its texture.
    rs.materialUniforms[19] = 1.0f;
    for (int32_t n : {0, 2, 3, 4, 5, 6}) rs.units[n].slot = static_cast<int16_t>(tvRender_DefaultTextureId());
  }
  if (sw.halfAlpha != 0.0f) rs.mulCol[3] = 0.5f;
  // Stencil writes keep only the opaque texels.
  if (rs.stencil >= 3 && rs.stencil <= 6 && CommitTextureHasAlpha(rs.units[0].slot)) rs.materialBytes[11] = 1;

  // Taken before the selection: with 12 programs beforehand, a returned index of 12 was built by
  // this call, while 11 already existed.
  int32_t compiled = tvGlShader.programCount;
  int32_t program = tvShader_SelectProgram();
  // A program built just now may reuse an index from before a cache reset: its record
  // must not claim uniforms the new GL program never received.
  if (program >= compiled && program < kGlPrograms) memset(&tvProgramUniforms[program], 0xFF, sizeof(ProgramUniforms));
  // A refused program is stored as 0, which the reuse test above treats as no program.
  if (inSlot) slots.programs[slots.current] = program > 0 ? program : 0;
  if (!apply) return;
  if (program < 0) {
    // The program table refused the key (logged once): nothing to draw with.
    tvRender_ClearDirty();
    return;
  }

  rs.program = program;
  a.grassMode = rs.grassMode;
  // The copies in this block are taken on a program switch and stay as they are while the program
  // does. The model-hiding test at the end reads the shader kind copied here.
  if (a.program != program) {
    a.program = static_cast<uint16_t>(program);
    a.dirtyProgram = 1;
    a.shaderKind = rs.shaderKind;
    CommitCopy(a.materialBytes, rs.materialBytes);
    CommitCopy(a.materialParams, rs.materialParams);
    a.keyEffectCount = rs.effectCount;
    a.effectMask = rs.effectMask;
    CommitCopy(a.effectTypes, rs.effectTypes);
  }
  // Blend, cull, stencil, texture units and scissor belong to the GL context, so they are compared
  // with the applied record whatever the program.
  if (a.blend != rs.blend) a.blend = rs.blend, a.dirtyBlend = 1;
  if (a.cull != rs.cull) a.cull = rs.cull, a.dirtyCull = 1;
  if (a.stencil != rs.stencil) a.stencil = rs.stencil, a.dirtyStencil = 1;
  for (int32_t n = 0; n < 8; ++n) CommitUnit(a, rs, n);
  if (memcmp(&a.clip, &rs.clip, sizeof a.clip) != 0) {
    a.clip = rs.clip;
    a.dirtyScissor = 1;
  }

  // GL keeps uniform values per program object, so from here on the comparison is with this
  // program's own record; another program's upload does not count.
  ProgramUniforms& p = tvProgramUniforms[program];
  if (CommitDiffers(p.rangeCol, rs.rangeCol)) {
    CommitCopy(p.rangeCol, rs.rangeCol);
    CommitCopy(a.rangeCol, rs.rangeCol);
    a.dirtyRangeCol = 1;
  }
  if (CommitDiffers(p.mulCol, rs.mulCol)) {
    CommitCopy(p.mulCol, rs.mulCol);
    CommitCopy(a.mulCol, rs.mulCol);
    a.dirtyMulCol = 1;
  }
  if (CommitDiffers(p.highlight, rs.highlight)) {
    CommitCopy(p.highlight, rs.highlight);
    CommitCopy(a.highlight, rs.highlight);
    a.dirtyHighlight = 1;
  }
  int32_t effects = rs.effectCount > 8 ? 8 : rs.effectCount;
  // Compares just the effects in use, eight floats each: three effects make 24 floats. With none,
  // nothing is sent and the record stays.
  if (effects > 0 && memcmp(p.effects, rs.effects, sizeof(float) * 8 * effects) != 0) {
    a.effectCount = effects;
    memcpy(a.effects, rs.effects, sizeof(float) * 8 * effects);
    memcpy(p.effects, rs.effects, sizeof(float) * 8 * effects);
    a.dirtyEffects = 1;
  }

  if (rs.shaderKind == 9) {
    // Has to precede the comparison, or the changed value would not be noticed. It also replaces
    // the 1.0 set by the flat-texture switch.
    if (rs.materialBytes[28]) rs.materialUniforms[19] = 3.0f;
    if (CommitDiffers(p.material, rs.materialUniforms)) {
      CommitCopy(p.material, rs.materialUniforms);
      CommitMaterialBlock(a.materialBlock, rs.materialUniforms);
      a.dirtyMaterial = 1;
    }
    // The values go out with the block: one flag sends both.
    if (CommitMaterialValuesDiffer(p, a, rs)) {
      CommitMaterialBlock(a.materialBlock, rs.materialUniforms);
      a.dirtyMaterial = 1;
    } else if (a.dirtyMaterial) {
      // The applied values may still be those of another program. As the block's flag sends them
      // too, they are reloaded from this program's record first.
      CommitApplyMaterialValues(a, p.materialValues);
    }
    // The version is a cheap first test; the light block is compared when it has moved. It is
    // stored even if the lights turn out equal, which spares the next draw the comparison.
    if (p.lightVersion != rs.lightVersion) {
      if (memcmp(&p.lights, &rs.lights, sizeof p.lights) != 0) {
        p.lights = rs.lights;
        CommitLights(a, rs.lights);
      }
      p.lightVersion = rs.lightVersion;
    }
    // While the freeze switch is on the record is not updated either, so the difference remains
    // and goes out once the switch is off.
    if (CommitDiffers(p.lightMaterial, rs.lightMaterial) && sw.lightMaterialFreeze == 0.0f) {
      CommitCopy(p.lightMaterial, rs.lightMaterial);
      memcpy(a.lightMaterial, rs.lightMaterial, sizeof a.lightMaterial);
      p.frameCounter = rs.frameCounter;
      a.dirtyLightMaterial = 1;
    }
    if (p.frameCounter2 != rs.frameCounter2) {
      if (CommitDiffers(p.material2, rs.material2)) {
        CommitCopy(p.material2, rs.material2);
        CommitCopy(a.material2, rs.material2);
        a.dirtyMaterial2 = 1;
      }
      p.frameCounter2 = rs.frameCounter2;
    }
  }
  CommitSceneValues(p, a, false);

  // The counter alone is not enough: the matrices are compared as well, and any difference resends
  // the view group.
  bool sameView = p.viewCounter == rs.viewCounter && !CommitDiffers(p.projection, rs.projection) &&
                  !CommitDiffers(p.view, rs.view);
  if (!sameView) {
    CommitCopy(p.projection, rs.projection);
    CommitCopy(p.view, rs.view);
    p.viewCounter = rs.viewCounter;
    CommitMul(a.viewProj, rs.view, rs.projection);
    memcpy(a.camDir, rs.camera + 8, sizeof a.camDir);
    // Replaces the fourth float just copied from the camera matrix.
    a.camDir[3] = tvRenderView.cameraDirW;
    memcpy(a.camPos, rs.camera + 12, sizeof a.camPos);
    a.dirtyViewProj = a.dirtyCamPos = a.dirtyCamDir = 1;
    // The product contains the view, so it is rebuilt even when the model matrix is unchanged.
    CommitModelAndMvp(p, a, rs);
  } else if (CommitDiffers(p.model, rs.model)) {
    CommitModelAndMvp(p, a, rs);
  }

  // With model hiding on, draws of shader kind 9 are skipped after their state has been compared.
  CommitIssue(!(sw.modelHiding != 0.0f && a.shaderKind == 9));
}
