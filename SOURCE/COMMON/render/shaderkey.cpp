/*
 * Turns the current render state into a six-word key and finds or builds the GL program for it.
 * tvShader_SelectProgram packs the key, then hands its words to tvShader_FindOrCompile, which
 * searches the program cache. The packer starts from a zeroed key and mostly ORs fields in, so two
 * states that pack alike share one program. Shader kind 9 adds the material, overlay, grass and
 * light fields; other kinds use a fixed attribute set.
 */
#include "render/gl.h"
#include "render/rstate.h"
#include "render/shader.h"

#include <algorithm>

uint32_t tvShaderKey_GetBits(ShaderKey key, int32_t start, int32_t width) {
  return tvShader_ReadKeyField(key.w, start, width);
}

// Fields are merged, not replaced: putting 1 and then 2 in the same place leaves 3, so start from
// zeroed words.
void tvShaderKey_PutBits(uint32_t* words, uint32_t value, int32_t start, int32_t width) {
  tvShader_SetKeyField(words, value, start, width);
}

// k0 holds bits 0 to 31. A miss builds the program before returning, so the call can take long.
int32_t tvShader_FindOrCompile(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3, uint32_t k4, uint32_t k5) {
  const uint32_t key[6] = {k0, k1, k2, k3, k4, k5};
  return tvShader_FindProgram(key);
}

namespace {
// Vertex attributes of the GUI shader kinds (every kind but 9): position, packed colour and
// one or two texture sets.
uint32_t KeyKindAttributes(int32_t kind) {
  constexpr uint32_t kOneSet = kVtxPosition | kVtxColour | kVtxTex1;
  switch (kind) {
    case 3: case 4: case 8: case 16: case 17: return kOneSet | kVtxTex2;
    case 1: case 2: case 5: case 6: case 7: case 10: case 11: case 12: case 13: case 14: case 15: return kOneSet;
    // Kind 9 also lands here; tvShader_PackKey then takes its attributes from the render state.
    default: return 0;
  }
}

uint32_t KeyMin3(uint8_t v) { return std::min<uint32_t>(v, 3); }

// tvShader_SetKeyField for the packer's own fields, which all lie within one word: the same
// clamp and or, inlined, as the packer runs once a draw.
template <int32_t At, int32_t Width>
void KeyPut(uint32_t* k, uint32_t value) {
  // A field crossing a word would lose its high bits in the shift, and a width of 32 would make
  // the mask's own shift undefined.
  static_assert(At >= 0 && Width > 0 && Width < 32 && At + Width <= 192 && At % 32 + Width <= 32);
  k[At / 32] |= std::min(value, (1u << Width) - 1u) << (At % 32);
}
// A two-bit field at a worked-out place (the callers' runs stay within a word).
void KeyPut2(uint32_t* k, int32_t at, uint32_t value) { k[at / 32] |= std::min(value, 3u) << (at % 32); }

// The model material shader's fields.
void KeyMaterialFields(ShaderKey* key, const RenderState& rs, const RenderSwitches& sw, int32_t lights) {
  uint32_t* k = key->w;
  const uint8_t* m = rs.materialBytes;
  auto bit = [k](int32_t at, bool on) {
    if (on) k[at / 32] |= 1u << (at % 32);
  };
  bit(0, m[20]);
  bit(1, m[0]);
  bit(2, m[7]);
  bit(3, m[7]);
  bit(4, m[2]);
  bit(5, m[4]);
  bit(6, m[3]);
  bit(7, m[5]);
  KeyPut<12, 2>(k, KeyMin3(m[8]));
  KeyPut<14, 2>(k, KeyMin3(m[9]));
  KeyPut<16, 2>(k, KeyMin3(m[39]));
  KeyPut<18, 2>(k, KeyMin3(m[1]));
  bit(20, m[6]);
  bit(21, m[40]);
  KeyPut<64, 2>(k, KeyMin3(m[28]));
  bit(66, true);
  bit(67, m[25]);
  KeyPut<68, 4>(k, std::min<uint32_t>(m[22], 15));
  bit(76, m[23]);
  bit(77, m[21]);
  static constexpr int32_t kUvSets[7] = {12, 13, 14, 15, 16, 17, 18};
  for (int32_t i = 0; i < 7; ++i) KeyPut2(k, 128 + 2 * i, KeyMin3(m[kUvSets[i]]));
  KeyPut<144, 2>(k, KeyMin3(m[26]));
  // These bytes count only while m[28] is set, so materials that differ only in them otherwise
  // share a program.
  if (m[28]) {
    KeyPut<8, 2>(k, KeyMin3(m[37]));
    KeyPut<10, 2>(k, KeyMin3(m[38]));
    bit(22, m[36]);
    KeyPut<142, 2>(k, KeyMin3(m[32]));
    KeyPut<146, 2>(k, KeyMin3(m[33]));
    KeyPut<148, 2>(k, KeyMin3(m[34]));
    KeyPut<150, 2>(k, KeyMin3(m[35]));
    for (int32_t i = 0; i < 6; ++i) bit(152 + i, m[58 + i]);
    // A UV set above 3 means world-space coordinates.
    static constexpr int32_t kWorld[9] = {12, 14, 15, 16, 18, 26, 33, 34, 35};
    // The two-bit fields clamp at 3, so this flag keeps larger values apart: m[12] = 5 stores 3 at
    // bit 128 and sets bit 160, while 3 leaves bit 160 clear.
    for (int32_t i = 0; i < 9; ++i) bit(160 + i, m[kWorld[i]] > 3);
    for (int32_t i = 0; i < 4; ++i) KeyPut2(k, 176 + 2 * i, KeyMin3(m[44 + i]));
    for (int32_t i = 0; i < 4; ++i) bit(184 + i, m[80 + i]);
  }
  auto overlay = [&](int32_t i) {
    // The switch is cut to a whole number first, so a value below one, such as 0.5, turns the
    // overlay off.
    uint32_t mode = static_cast<uint32_t>(rs.overlayModes[i]) * static_cast<uint32_t>(static_cast<int32_t>(sw.overlay[i]));
    KeyPut2(k, 24 + 2 * i, mode);
  };
  if (rs.overlaySetup == 4 || rs.overlaySetup == 5)
    for (int32_t i = 0; i < 3; ++i) overlay(i);
  overlay(3);
  if (rs.grassMode != 0) {
    bit(79, rs.grassMode == 1);
    bit(80, rs.grassBlend);
    bit(81, rs.grassGreen);
    bit(82, rs.clipBall);
    bit(83, rs.grassBlendable);
  }
  bit(84, tvRenderView.rotateReflection != 0);
  bit(85, sw.wind != 0.0f && (rs.materialParams[14] != 0.0f || tvRenderSlots.current != 0));
  bit(86, sw.greenFresnel != 0.0f && m[24]);
  bit(87, rs.materialParams[17] > 1.0f);
  bit(74, sw.fastShader != 0.0f);
  bit(78, sw.newOverlay != 0.0f);
  bit(191, sw.killWorldSpace != 0.0f);
  // The count goes up to 7, but only the first four lights get bits of their own.
  KeyPut<60, 4>(k, static_cast<uint32_t>(std::min(std::max(lights, 0), 7)));
  for (int32_t i = 0; i < 4 && i < lights; ++i) {
    const LightRecord& l = rs.lights.lights[i];
    bit(48 + i, true);
    bit(52 + i, l.specular[0] != 0.0f || l.specular[1] != 0.0f || l.specular[2] != 0.0f);
    bit(56 + i, rs.lights.kinds[i] == 1);
  }
}
}  // namespace

void tvShader_PackKey(ShaderKey* key) {
  const RenderState& rs = tvRenderState;
  *key = ShaderKey{};
  int32_t kind = rs.shaderKind;
  int32_t lights = static_cast<int32_t>(rs.lights.count);
  uint32_t attributes = KeyKindAttributes(kind);
  if (kind == 9) {
    KeyMaterialFields(key, rs, tvRenderSwitches, lights);
    // This is a clamp, not a mask: 4096 becomes 4095, all twelve bits set. It keeps the attributes
    // below the light bits, which start at bit 48.
    attributes = std::min<uint32_t>(rs.attribFlags, 4095);
  }
  uint32_t* k = key->w;
  if (rs.highlight[3] != 0.0f) k[2] |= 1u << 9;
  if (rs.mulCol[0] != 1.0f || rs.mulCol[1] != 1.0f || rs.mulCol[2] != 1.0f || rs.mulCol[3] != 1.0f) k[2] |= 1u << 8;
  if (rs.materialBytes[11]) k[0] |= 1u << 23;
  // Bit 90 is bit 26 of word 2, so kind 9 gives 0x24000000.
  KeyPut<90, 6>(k, static_cast<uint32_t>(kind));
  // Plain assignment works because no other field lies in bits 96 to 127.
  k[3] = rs.effectMask;
  k[1] |= attributes;
}

int32_t tvShader_SelectProgram() {
  ShaderKey key;
  tvShader_PackKey(&key);
  return tvShader_FindOrCompile(key.w[0], key.w[1], key.w[2], key.w[3], key.w[4], key.w[5]);
}
