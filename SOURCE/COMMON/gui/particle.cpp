#include "gui/particle.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "engine/str.h"
#include "gui/rendernames.h"

#include <cmath>
#include <cstring>
#include <span>

namespace {

// Byte channels 73..77 and their places; 73 is signed.
constexpr uint32_t kParticleByteField[5] = {58, 61, 88, 59, 63};
constexpr int32_t kParticleSignedChannel = 73;

// Float channel places: runs of consecutive channels over consecutive words.
struct ParticleChannelRun {
  int32_t first, last;
  uint32_t offset;
};
constexpr ParticleChannelRun kParticleRuns[] = {
    {1, 7, 116}, {8, 29, 152}, {30, 35, 360}, {36, 37, 392}, {38, 39, 384}, {40, 67, 240}, {68, 69, 144}, {70, 72, 104},
};

GuiObject* ParticleDef(int32_t id) { return tvObj_CheckType(id, kObjParticleDef) ? tvGui_Object(id) : nullptr; }
GuiObject* ParticleEmitter(int32_t id) { return tvObj_CheckType(id, kObjEmitter) ? tvGui_Object(id) : nullptr; }

bool ParticleChannelOk(int32_t channel) {
  if (channel >= kParticleFirstChannel && channel <= kParticleLastChannel) return true;
  tvCheck_Raise(RuntimeError::BadValue);
  return false;
}

// How a key of a definition text is read.
enum class DefKey : uint8_t { Float, Byte, SignedByte, Flip, Pair, Texture, Blend, OnOff, Hex };
// "fliprotation" picks one of eight flips; any other value reads as none.
constexpr uint8_t kParticleFlipMax = 7;
struct DefKeyPlace {
  const char* key;
  uint16_t offset;
  DefKey kind;
};

// In reading order: "maxtimemm" overwrites "maxtime".
constexpr DefKeyPlace kParticleKeys[] = {
    {"texturename", 56, DefKey::Texture},  {"emittime", 116, DefKey::Float},
    {"emitrate", 120, DefKey::Float},      {"emitmultiply", 124, DefKey::Float},
    {"gravity", 128, DefKey::Float},       {"gravityx", 132, DefKey::Float},
    {"gravityy", 136, DefKey::Float},      {"gravityz", 140, DefKey::Float},
    {"maxtime", 152, DefKey::Float},       {"blendmode", 87, DefKey::Blend},
    {"partsattached", 88, DefKey::Byte},   {"fliprotation", 85, DefKey::Flip},
    {"alphatest", 89, DefKey::OnOff},      {"maxtimemm", 152, DefKey::Pair},
    {"startoffsetx", 176, DefKey::Pair},   {"startoffsety", 184, DefKey::Pair},
    {"startoffsetz", 192, DefKey::Pair},   {"startvelocityx", 200, DefKey::Pair},
    {"startvelocityy", 208, DefKey::Pair}, {"startvelocityz", 216, DefKey::Pair},
    {"startvecrotx", 360, DefKey::Pair},   {"startvecroty", 368, DefKey::Pair},
    {"startvecrotz", 376, DefKey::Pair},   {"startvecoffset", 392, DefKey::Pair},
    {"startvecvelocity", 384, DefKey::Pair}, {"startsizex", 224, DefKey::Pair},
    {"startsizey", 232, DefKey::Pair},     {"growratex", 240, DefKey::Pair},
    {"growratey", 248, DefKey::Pair},      {"growtime", 160, DefKey::Pair},
    {"decaytime", 168, DefKey::Pair},      {"decayratex", 256, DefKey::Pair},
    {"decayratey", 264, DefKey::Pair},     {"startred", 272, DefKey::Pair},
    {"startgreen", 280, DefKey::Pair},     {"startblue", 288, DefKey::Pair},
    {"startalpha", 296, DefKey::Pair},     {"deltared", 304, DefKey::Pair},
    {"deltagreen", 312, DefKey::Pair},     {"deltablue", 320, DefKey::Pair},
    {"deltaalpha", 328, DefKey::Pair},     {"rotationspeedz", 336, DefKey::Pair},
    {"rotpercamx", 352, DefKey::Pair},     {"startrotationz", 344, DefKey::Pair},
    {"translatex", 144, DefKey::Float},    {"translatey", 148, DefKey::Float},
    {"smooth", 80, DefKey::Byte},          {"filter", 90, DefKey::OnOff},
    {"sort", 59, DefKey::Byte},            {"flatten", 63, DefKey::Byte},
    {"espace", 60, DefKey::Byte},          {"twin", 62, DefKey::Byte},
    {"twinoffx", 64, DefKey::Float},       {"twinoffy", 68, DefKey::Float},
    {"twinoffz", 72, DefKey::Float},       {"twincol", 76, DefKey::Hex},
    {"dontface", 84, DefKey::Byte},        {"xylink", 81, DefKey::Byte},
    {"xylinkgrowdecay", 82, DefKey::Byte}, {"bounce", 58, DefKey::SignedByte},
    {"bouncefrac", 104, DefKey::Float},    {"randomtex", 92, DefKey::Float},
    {"looptex", 96, DefKey::Float},        {"cyclerate", 100, DefKey::Float},
    {"bouncefric", 108, DefKey::Float},    {"bounceoffset", 112, DefKey::Float},
    {"bouncedir", 61, DefKey::Byte},
};

// Texts come from update packs: a number that is not finite ("nan", "inf", 1e39) reads 0.
float ParticleFinite(float v) { return std::isfinite(v) ? v : 0.0f; }

void ParticleReadKey(GuiObject* o, const DefKeyPlace& k) {
  constexpr int32_t d = kParticleDocSlot, root = 0;
  char text[256];
  switch (k.kind) {
    case DefKey::Float:
      tvObj_SetField<float>(o, k.offset, ParticleFinite(tvDoc_GetChildFloat(d, root, k.key)));
      break;
    case DefKey::Byte:
    case DefKey::Flip: {
      auto b = static_cast<uint8_t>(tvCalc_Truncate(ParticleFinite(tvDoc_GetChildFloat(d, root, k.key))));
      tvGui_Bytes(o)[k.offset] = k.kind == DefKey::Flip && b > kParticleFlipMax ? 0 : b;
      break;
    }
    case DefKey::SignedByte:
      tvObj_SetField<int8_t>(
          o, k.offset, static_cast<int8_t>(tvCalc_Truncate(ParticleFinite(tvDoc_GetChildFloat(d, root, k.key)))));
      break;
    case DefKey::Pair: {
      float pair[2];
      tvDoc_GetChildPair(d, root, k.key, pair);
      tvObj_SetField<float>(o, k.offset, ParticleFinite(pair[0]));
      tvObj_SetField<float>(o, k.offset + 4u, ParticleFinite(pair[1]));
      break;
    }
    case DefKey::Texture:
      tvDoc_GetChildText(d, root, k.key, text);
      tvObj_SetField<int16_t>(o, k.offset, static_cast<int16_t>(tvGui_FindTexture(tvGuiDefinition, text)));
      break;
    case DefKey::Blend:
    case DefKey::OnOff:
      tvDoc_GetChildText(d, root, k.key, text);
      tvGui_Bytes(o)[k.offset] = static_cast<uint8_t>(k.kind == DefKey::Blend ? tvRender_BlendModeFromName(text)
                                                                               : tvRender_OnOffFromName(text));
      break;
    case DefKey::Hex:
      tvObj_SetField<uint32_t>(o, k.offset, tvDoc_GetChildHex(d, root, k.key));
      break;
  }
}

}  // namespace

// The particle pool, the per-frame emitter update and the quads are not built yet: no
// emitter ever has live particles, so starting and stopping only set its run words.
ParticleSystem tvParticles;

void tvParticle_Init() {}
void tvParticle_ResetPool() {}

void tvEmitter_Start(int32_t emitter) {
  GuiObject* o = tvGui_Object(emitter);
  if (!o) return;
  using namespace emitterfield;
  constexpr float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  memcpy(tvGui_Bytes(o) + kMatrix, kIdentity, sizeof kIdentity);
  memset(tvGui_Bytes(o) + kVelocity, 0, 24);  // velocity and previous position
  tvGui_Bytes(o)[kFirstFrame] = 1;
  tvObj_SetField<float>(o, kTime, 0.0f);
  tvObj_SetField<float>(o, kAccumulator, 0.999f);
  tvGui_Bytes(o)[kAlive] = 1;
  tvGui_Bytes(o)[kEmitting] = 1;
}

void tvEmitter_Stop(int32_t emitter) {
  if (GuiObject* o = tvGui_Object(emitter)) {
    tvGui_Bytes(o)[emitterfield::kEmitting] = 0;
    tvGui_Bytes(o)[emitterfield::kHold] = 0;
  }
}

void tvEmitter_FreeParticles(int32_t emitter) {
  if (GuiObject* o = tvGui_Object(emitter)) tvObj_SetField<int32_t>(o, emitterfield::kLiveCount, 0);
}

void tvEmitter_Clear(int32_t emitter) {
  tvEmitter_Stop(emitter);
  tvEmitter_FreeParticles(emitter);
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
  if (!o || tvGui_TypeSize(o->type) < static_cast<int32_t>(at + 4)) return nullptr;
  return reinterpret_cast<float*>(tvGui_Bytes(o) + at);
}

float tvObj_GetParticleParam(int32_t definition, int32_t channel) {
  const GuiObject* o = ParticleDef(definition);
  if (!o || !ParticleChannelOk(channel)) return 0.0f;
  if (channel <= kParticleLastFloatChannel) return tvObj_Field<float>(o, tvObj_ParticleFieldOffset(channel));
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
  if (length > UINT32_MAX - 16) return;
  auto* scratch = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(length + 16)));
  if (!scratch) return;
  (void)tvStr_JsonUnescape(std::span<char>(scratch, length + 16), text ? text : "");
  tvDoc_LoadText(kParticleDocSlot, scratch);
  for (const DefKeyPlace& k : kParticleKeys) ParticleReadKey(o, k);
  tvMem_Free(scratch);
}

void tvObj_ReadParticleDefText(int32_t definition, const char* text) {
  if (!text) {
    tvCheck_Raise(RuntimeError::NullParticleText);
    return;
  }
  ReadParticleDefinition(definition, text);
}
