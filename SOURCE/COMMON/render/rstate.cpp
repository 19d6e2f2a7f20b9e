/*
 * Collects the state for the next draw in the global tvRenderState: textures, modes, matrices,
 * material effects and lights. The setters store values and issue no GL calls themselves; a second
 * copy, applied, stands for what was last put into effect, and the fill and invalidate functions
 * overwrite it with marker bytes so that state counts as changed. tvRender_InitState sets the
 * defaults at start-up, and tvRender_ResetFrameState runs when a frame begins. Gathering effects
 * and setting lights remember their last input and return early when it repeats, so clearing that
 * memory is what forces a refill.
 */
#include "render/rstate.h"

#include "render/commit.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "engine/util.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/scene.h"
#include "render/tex.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

RenderSwitches tvRenderSwitches;
RenderViewInputs tvRenderView;
RenderSlots tvRenderSlots;

namespace {
// Light object (type 17) fields after the header.
constexpr uint32_t kLightKind = 56;        // u8: 0 ambient, 1 directional, 2 point
constexpr uint32_t kLightColour = 60;      // 0x00RRGGBB
constexpr uint32_t kLightSpecular = 64;
constexpr uint32_t kLightIntensity = 72;
constexpr uint32_t kLightRangeStart = 76;
constexpr uint32_t kLightRangeEnd = 80;
constexpr uint32_t kLightAttenuation = 84;  // u8
// Layered material (type 19): layer n's type and enabled words, and its 32-byte record.
constexpr uint32_t kLayerWords = 56;
// The records follow the eight pairs of type and enabled words: 56 + 8 * 8 = 120.
constexpr uint32_t kLayerRecords = 120;
// Bounds the walk along linked materials, so links that form a loop still end.
constexpr int32_t kHolderChain = 16;

// The ids of the last accepted tvRender_SetLights call. A count of -1 matches no request, not even
// one for zero lights.
struct LightCall {
  int32_t count = -1;
  int32_t ids[8];
};
LightCall g_lastLights;

// Splits 0x00RRGGBB into floats and scales them. The result is not clamped: 0xFF8000 with scale 2
// gives about (2, 1.004, 0).
void RStateColour(float* out, uint32_t rgb, float scale) {
  out[0] = static_cast<float>(rgb >> 16 & 255) / 255.0f * scale;
  out[1] = static_cast<float>(rgb >> 8 & 255) / 255.0f * scale;
  out[2] = static_cast<float>(rgb & 255) / 255.0f * scale;
}

// Hue p (turns) as a fully saturated colour.
void RStateHue(float* rgb, float p) {
  // Six sectors per turn: p = 0.25 gives h = 1.5, so sector 1 with f = 0.5, which is (0.5, 1, 0).
  // Taking the floor off first lets negative and larger hues wrap.
  float h = (p - std::floor(p)) * 6.0f;
  int32_t s = static_cast<int32_t>(h);
  // A tiny negative p can round to a full 1.0 after the subtraction, giving h = 6. Held to sector
  // 5, f becomes 1 and the colour is still red, with no read past the table.
  if (s > 5) s = 5;
  float f = h - static_cast<float>(s);
  const float table[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
  memcpy(rgb, table[s], sizeof table[s]);
}

// A light on its way to the block. Directional and point lights are held in separate arrays of
// these until their order in the block is settled.
struct PendingLight {
  int32_t point;
  float diffuse[3], specular[3], position[3], direction[3];
  float start, end;
  int32_t attenuate;
};
}  // namespace

int32_t tvRender_DefaultTextureId() { return tvTexDefaultBlank; }

// An id of -1 asks for the default texture. The id is kept in 16 bits.
void tvRender_SetTexture(int32_t unit, int32_t textureId) {
  if (textureId == -1) textureId = tvRender_DefaultTextureId();
  tvRenderState.units[unit].slot = static_cast<int16_t>(textureId);
}
// A unit's flags hold clamp U in bit 0, clamp V in bit 1 and the filter in bits 2 to 4. Filter 5
// on flags 3 gives 3 | 20 = 23, with both clamps kept.
void tvRender_SetUnitFilter(TexUnitRecord* units, int32_t unit, int32_t filter) {
  units[unit].flags = static_cast<uint16_t>((units[unit].flags & ~0x1Cu) | ((filter & 7u) << 2));
}
void tvRender_SetTexFilter(int32_t unit, int32_t filter) { tvRender_SetUnitFilter(tvRenderState.units, unit, filter); }
void tvRender_SetClampU(int32_t unit, int32_t on) {
  uint16_t& f = tvRenderState.units[unit].flags;
  f = static_cast<uint16_t>(on ? f | 1u : f & ~1u);
}
void tvRender_SetClampV(int32_t unit, int32_t on) {
  uint16_t& f = tvRenderState.units[unit].flags;
  f = static_cast<uint16_t>(on ? f | 2u : f & ~2u);
}
int32_t tvRender_GetTexFilter(const TexUnitRecord* units, int32_t unit) { return units[unit].flags >> 2 & 7; }
int32_t tvRender_GetClampU(const TexUnitRecord* units, int32_t unit) { return units[unit].flags & 1; }
int32_t tvRender_GetClampV(const TexUnitRecord* units, int32_t unit) { return units[unit].flags >> 1 & 1; }

void tvRender_SetAlphaTest(int32_t on) { tvRenderState.materialBytes[11] = static_cast<uint8_t>(on); }
void tvRender_SetBlendMode(int32_t mode) { tvRenderState.blend = static_cast<uint8_t>(mode); }
void tvRender_SetCullMode(int32_t mode) { tvRenderState.cull = static_cast<uint8_t>(mode); }
void tvRender_SetStencilMode(int32_t mode) { tvRenderState.stencil = static_cast<uint8_t>(mode); }
void tvRender_SetShaderKind(int32_t kind) { tvRenderState.shaderKind = static_cast<uint8_t>(kind); }

void tvRender_SetCustomShader(const MeshShaderInfo* mesh) {
  tvRenderState.attribFlags = mesh ? mesh->attribFlags : 0;
  tvRenderState.meshVariant = mesh ? mesh->variant : 0;
}

// Maps a draw mode from 0 to 6 to its shader kind, such as 3 to 11. Other modes get kind 2, the
// same as mode 0.
int32_t tvRender_ShaderKindForDrawMode(int32_t drawMode) {
  static constexpr int32_t kKinds[7] = {2, 5, 4, 11, 12, 13, 14};
  return drawMode >= 0 && drawMode <= 6 ? kKinds[drawMode] : 2;
}

// Flattens the material layers linked to an object into at most eight effects, in chain order and
// then layer order. The id -1 clears them. Disabled layers and layers of type 0 are left out.
void tvRender_GatherEffects(int32_t id) {
  RenderState& rs = tvRenderState;
  if (id == -1) {
    rs.effectCount = 0;
    rs.effectMask = 0;
    rs.effectHolder = -1;
    return;
  }
  const GuiObject* object = tvGui_Object(id);
  int32_t holder = object ? object->materialLink : -1;
  // Objects sharing a material keep the effects already gathered. Layers are read again after the
  // holder changes or the frame reset forgets it.
  if (holder == rs.effectHolder) return;
  rs.effectHolder = holder;
  rs.effectCount = 0;
  rs.effectMask = 0;
  int32_t chain[kHolderChain];
  int32_t length = 0;
  for (int32_t h = holder; h != -1 && length < kHolderChain;) {
    const GuiObject* o = tvGui_Object(h);
    if (!o || o->type != kObjMaterial) break;
    chain[length++] = h;
    h = o->sameTypeLink;
  }
  int32_t count = 0;
  for (int32_t c = 0; c < length && count < 8; ++c) {
    const GuiObject* o = tvGui_Object(chain[c]);
    for (uint32_t layer = 0; layer < 8 && count < 8; ++layer) {
      int32_t t = tvObj_Field<int32_t>(o, kLayerWords + 8 * layer);
      if (tvObj_Field<int32_t>(o, kLayerWords + 8 * layer + 4) == 0 || t == 0) continue;
      float rec[8];
      memcpy(rec, reinterpret_cast<const uint8_t*>(o) + kLayerRecords + 32 * layer, sizeof rec);
      // Multiplying by (1, 1, 1, 1) changes nothing, so it does not use up one of the eight
      // places.
      if (t == 1 && rec[0] == 1.0f && rec[1] == 1.0f && rec[2] == 1.0f && rec[3] == 1.0f) continue;
      // The type is swapped before the tests below, so a layer of type 10 then takes the whole
      // path of type 9, including its distance factor.
      if (tvRenderSwitches.singleFog != 0.0f && t == 10) t = 9;
      if (tvRenderSwitches.fogOff != 0.0f && (t == 9 || t == 10)) continue;
      // Neighbouring multiply layers fold into one: 0.5 followed by 0.5 becomes 0.25. One that
      // comes after another kind of effect keeps its own place, because the order of the effects
      // matters.
      if (t == 1 && count > 0 && rs.effectTypes[count - 1] == 1) {
        for (int32_t k = 0; k < 4; ++k) rs.effects[count - 1][k] *= rec[k];
        continue;
      }
      float* e = rs.effects[count];
      rs.effectTypes[count] = t;
      memcpy(e, rec, 7 * sizeof(float));
      // Replaces the first three floats just copied with the colour of the hue held in the sixth.
      if (t == 5) RStateHue(e, rec[5]);
      // A fog layer whose near and far distances meet would divide by zero: no fade.
      if (t == 9) e[5] = rec[6] != rec[4] ? 1.0f / (rec[6] - rec[4]) : 0.0f;
      ++count;
    }
  }
  rs.effectCount = count;
  // Packs the types four bits each with the first effect lowest: types 1 and 9 give 0x91.
  for (int32_t i = 0; i < count; ++i) rs.effectMask |= static_cast<uint32_t>(rs.effectTypes[i] & 15) << (4 * i);
}

void tvRender_SetModelMatrix(const float* matrix) { memcpy(tvRenderState.model, matrix, sizeof tvRenderState.model); }

void tvRender_SetObjectMatrix(int32_t id) {
  Mat44 m;
  tvMat44_FromMat43(&m, tvScene_GetWorldMatrix(id));
  tvRender_SetModelMatrix(m.m);
}

void tvRender_SetProjectionMatrix(const float* matrix) {
  memcpy(tvRenderState.projection, matrix, sizeof tvRenderState.projection);
}

// Maps the given box to -1..1 on each axis. With left 0 and right 640, m[0] is 2 / 640 and m[12]
// is -1, so x = 0 lands on -1 and x = 640 on 1. A top smaller than bottom flips the y axis.
void tvRender_SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ) {
  // An empty extent has no projection: the previous matrix stays rather than infinities.
  if (right == left || top == bottom || farZ == nearZ) {
    tvLog_Printf("Ortho projection with an empty extent ignored");
    return;
  }
  float* m = tvRenderState.projection2d;
  memset(m, 0, 16 * sizeof(float));
  m[0] = 2.0f / (right - left);
  m[5] = 2.0f / (top - bottom);
  m[10] = -2.0f / (farZ - nearZ);
  m[12] = -(right + left) / (right - left);
  m[13] = -(top + bottom) / (top - bottom);
  m[14] = -(farZ + nearZ) / (farZ - nearZ);
  m[15] = 1.0f;
}

void tvRender_SetViewMatrices(const float* view, const float* camera) {
  memcpy(tvRenderState.view, view, sizeof tvRenderState.view);
  memcpy(tvRenderState.camera, camera, sizeof tvRenderState.camera);
}

// Fills the light block from up to eight ids. Ambient lights are summed into one colour;
// directional and point lights are gathered apart and share four slots, directional first. With
// three directional and two point lights, the second point light finds no slot. Ids that are not a
// shown light object are passed over, apart from the default light.
void tvRender_SetLights(int32_t count, const int32_t* ids) {
  if (count < 0 || !ids) count = 0;
  if (count > 8) count = 8;
  // A repeated id list leaves the block and lightVersion as they are.
  if (count == g_lastLights.count && (count == 0 || memcmp(ids, g_lastLights.ids, sizeof(int32_t) * count) == 0))
    return;
  g_lastLights.count = count;
  if (count > 0) memcpy(g_lastLights.ids, ids, sizeof(int32_t) * count);
  RenderState& rs = tvRenderState;
  ++rs.lightVersion;
  LightBlock& block = rs.lights;
  float ambient[3] = {0, 0, 0};
  PendingLight directional[4], point[4];
  int32_t nd = 0, np = 0;
  for (int32_t i = 0; i < count; ++i) {
    PendingLight l{};
    if (ids[i] == kDefaultLightId) {
      l.point = 1;
      memcpy(l.position, rs.defaultLightPos, sizeof l.position);
      // The default light's intensity is a percentage, so 50 halves its colour. A light object's
      // intensity multiplies directly.
      for (int32_t k = 0; k < 3; ++k) l.diffuse[k] = rs.defaultLightColour[k] * rs.defaultLightIntensity / 100.0f;
      l.start = rs.defaultLightRange[0];
      l.end = rs.defaultLightRange[1];
      l.attenuate = 1;
      if (np < 4) point[np++] = l;
      continue;
    }
    const GuiObject* o = tvGui_Object(ids[i]);
    if (!o || o->type != kObjLight || !o->shown) continue;
    int32_t kind = tvObj_Field<uint8_t>(o, kLightKind);
    float intensity = tvObj_Field<float>(o, kLightIntensity);
    float colour[3];
    RStateColour(colour, tvObj_Field<uint32_t>(o, kLightColour), intensity);
    if (kind == 0) {
      for (int32_t k = 0; k < 3; ++k) ambient[k] += colour[k];
      continue;
    }
    memcpy(l.diffuse, colour, sizeof colour);
    RStateColour(l.specular, tvObj_Field<uint32_t>(o, kLightSpecular), intensity);
    // A light has no matrix of its own: its frame node (nearest transform above) places it.
    const Mat43* w = tvScene_GetWorldMatrix(o->frameLink);
    if (kind == 1) {
      if (nd >= 4) continue;
      // (0, 0, 1) through the world matrix's rotation is its third row.
      Vec3 d{w->m[6], w->m[7], w->m[8]};
      tvVec3_Normalise(&d);
      l.direction[0] = d.x, l.direction[1] = d.y, l.direction[2] = d.z;
      l.end = 1.0f;
      directional[nd++] = l;
    } else if (kind == 2) {
      if (np >= 4) continue;
      l.point = 1;
      l.position[0] = w->m[9], l.position[1] = w->m[10], l.position[2] = w->m[11];
      l.direction[1] = 1.0f;
      l.start = tvObj_Field<float>(o, kLightRangeStart);
      l.end = tvObj_Field<float>(o, kLightRangeEnd);
      l.attenuate = tvObj_Field<uint8_t>(o, kLightAttenuation) != 0;
      // Zero for both ends means no range was set: the light gets 1 to 1000 as its range and no
      // fall-off.
      if (l.start == 0.0f && l.end == 0.0f) {
        l.start = 1.0f;
        l.end = 1000.0f;
        l.attenuate = 0;
      }
      point[np++] = l;
    }
  }
  int32_t written = 0;
  auto store = [&](const PendingLight& l) {
    if (written >= 4) return;
    LightRecord& r = block.lights[written];
    r = LightRecord{};
    memcpy(r.diffuse, l.diffuse, sizeof l.diffuse);
    r.diffuse[3] = l.point ? 1.0f : 0.0f;
    memcpy(r.specular, l.specular, sizeof l.specular);
    r.specular[3] = 1.0f;
    memcpy(r.position, l.position, sizeof l.position);
    memcpy(r.direction, l.direction, sizeof l.direction);
    r.rangeEnd = l.end;
    // A range that starts where it ends has no fall-off to spread: unattenuated.
    if (l.attenuate && l.start != l.end) {
      // Constant plus slope times distance is 1 at the start and 0 at the end. For 10 to 30 the
      // constant is 1.5 and the slope -0.05: 1.5 - 0.5 = 1 at 10, and 1.5 - 1.5 = 0 at 30.
      r.attenConstant = 1.0f - l.start / (l.start - l.end);
      r.attenSlope = 1.0f / (l.start - l.end);
    } else {
      r.attenConstant = 1.0f;
      r.attenSlope = 0.0f;
    }
    block.kinds[written] = l.point;
    ++written;
  };
  for (int32_t i = 0; i < nd; ++i) store(directional[i]);
  for (int32_t i = 0; i < np; ++i) store(point[i]);
  for (int32_t i = written; i < 4; ++i) block.kinds[i] = 0;
  block.count = static_cast<float>(written);
  block.ambient[0] = ambient[0], block.ambient[1] = ambient[1], block.ambient[2] = ambient[2];
  block.ambient[3] = 1.0f;
}

// Compares lists by address and counts repeats and switches. A different list with the same ids
// counts as a switch, though tvRender_SetLights then stops at its own comparison.
void tvRender_UseLightList(LightListContext* context, const LightList* list) {
  if (context->current == list) {
    ++context->repeats;
    return;
  }
  context->current = list;
  tvRender_SetLights(list->count > 8 ? 8 : list->count, list->ids);
  ++context->switches;
}

// Sets the material part of the applied copy to all ones, so that it no longer matches what was
// requested. The requested state is untouched.
void tvRender_InvalidateMaterial() {
  RenderApplied& a = tvRenderState.applied;
  memset(a.materialBytes, 0xFF, sizeof a.materialBytes);
  memset(a.materialParams, 0xFF, sizeof a.materialParams);
  a.blend = a.cull = a.stencil = 0xFF;
  a.shaderKind = 0xFF;
  a.program = 0xFFFF;
  a.attribFlags = 0xFFFF;
  memset(a.overlayModes, 0xFF, sizeof a.overlayModes);
  a.meshVariant = a.overlaySetup = a.grassBlendable = a.grassMode = a.grassGreen = a.grassBlend = a.clipBall = 0xFF;
}

void tvRender_ShaderSetHook() {}

namespace {
// Fills the applied copy's values with a byte no requested state holds; its dirty flags,
// which tvGL_ApplyState acts on, stay clear.
void RStateFillApplied(uint8_t byte) {
  RenderApplied& a = tvRenderState.applied;
  memset(&a, byte, sizeof a);
  // Clears what RenderApplied declares ahead of program. The dirty flags must therefore stay in
  // front of that field, and the compared values from it onward.
  memset(&a, 0, offsetof(RenderApplied, program));
}
}  // namespace

void tvRender_InitState() {
  RenderState& rs = tvRenderState;
  RStateFillApplied(0xAA);
  memset(rs.materialUniforms, 0, sizeof rs.materialUniforms);
  memset(rs.materialBytes, 0, sizeof rs.materialBytes);
  memset(rs.materialParams, 0, sizeof rs.materialParams);
  rs.blend = rs.cull = rs.stencil = 0;
  rs.shaderKind = 0;
  rs.attribFlags = 0;
  memset(rs.overlayModes, 0, sizeof rs.overlayModes);
  rs.meshVariant = rs.overlaySetup = rs.reserved = rs.grassBlendable = rs.grassMode = rs.grassGreen = rs.grassBlend =
      rs.clipBall = 0;
  for (TexUnitRecord& u : rs.units) u = TexUnitRecord{};
  rs.clip = ClipRect{};
  memset(rs.model, 0, sizeof rs.model);
  memset(rs.highlight, 0, sizeof rs.highlight);
  memset(rs.rangeCol, 0, sizeof rs.rangeCol);
  // (1, 1, 1, 1) multiplies by nothing; zero would draw everything transparent black.
  for (float& c : rs.mulCol) c = 1.0f;
  rs.effectCount = 0;
  rs.effectMask = 0;
  memset(rs.effectTypes, 0, sizeof rs.effectTypes);
  memset(rs.effects, 0, sizeof rs.effects);
  memset(rs.lightMaterial, 0, sizeof rs.lightMaterial);
  memset(rs.material2, 0, sizeof rs.material2);
  rs.lights = LightBlock{};
  for (int32_t i : {4, 5, 6, 7, 12, 14}) rs.lightMaterial[i] = 1.0f;
  for (int32_t i = 16; i < 20; ++i) rs.material2[i] = 10.0f;
  for (int32_t i = 20; i < 24; ++i) rs.material2[i] = 4.0f;
  for (int32_t i = 32; i < 36; ++i) rs.material2[i] = 1.0f;
  // The light block was just emptied, so the remembered call goes too; otherwise the same ids
  // would return early and leave it empty.
  g_lastLights = LightCall{};
  memset(rs.projection2d, 0, sizeof rs.projection2d);
  for (int32_t i : {0, 5, 10, 15}) rs.projection2d[i] = 1.0f;
}

void tvRender_ResetFrameState() {
  RenderState& rs = tvRenderState;
  // A frame starts without the last draw's highlight, range or multiply colour.
  memset(rs.highlight, 0, sizeof rs.highlight);
  memset(rs.rangeCol, 0, sizeof rs.rangeCol);
  for (float& c : rs.mulCol) c = 1.0f;
  // Differs even from -1, the holder of an object without a material, so the frame's first object
  // goes through the gathering.
  rs.effectHolder = -999;
  rs.modelDrawWord = 0;
  // With this switch on, the applied copy and the program caches carry over from the previous
  // frame; the values above are reset either way.
  if (tvRenderSwitches.keepApplied != 0.0f) return;
  RStateFillApplied(0xFF);
  tvRender_InvalidateProgramCaches();
}
