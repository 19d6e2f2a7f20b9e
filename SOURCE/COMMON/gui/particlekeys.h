#pragma once
#include <cstdint>

// The keys of a particle definition text, in the order the reader reads them, with the
// place each fills in the definition record (type 9) and how its value is read. One table
// for the reader and the writers of definitions; header only, so the writers need no
// runtime library.

enum class ParticleKeyKind : uint8_t {
  Float,
  Byte,        // truncated to an unsigned byte
  SignedByte,  // truncated to a signed byte
  Flip,        // a byte of 0..7, any other value reads 0
  Pair,        // a node whose first two children are the minimum and the maximum
  Texture,     // a texture name of the GUI definition, stored as a 16-bit list index
  Blend,       // a blend mode by name or number, 0..8
  OnOff,       // "Off", "On" or a number
  Hex,         // eight hexadecimal digits, a packed colour
};

struct ParticleKey {
  const char* key;
  uint16_t offset;
  ParticleKeyKind kind;
};

// "maxtimemm" comes after "maxtime" and overwrites it.
inline constexpr ParticleKey kParticleKeys[] = {
    {"texturename", 56, ParticleKeyKind::Texture},  {"emittime", 116, ParticleKeyKind::Float},
    {"emitrate", 120, ParticleKeyKind::Float},      {"emitmultiply", 124, ParticleKeyKind::Float},
    {"gravity", 128, ParticleKeyKind::Float},       {"gravityx", 132, ParticleKeyKind::Float},
    {"gravityy", 136, ParticleKeyKind::Float},      {"gravityz", 140, ParticleKeyKind::Float},
    {"maxtime", 152, ParticleKeyKind::Float},       {"blendmode", 87, ParticleKeyKind::Blend},
    {"partsattached", 88, ParticleKeyKind::Byte},   {"fliprotation", 85, ParticleKeyKind::Flip},
    {"alphatest", 89, ParticleKeyKind::OnOff},      {"maxtimemm", 152, ParticleKeyKind::Pair},
    {"startoffsetx", 176, ParticleKeyKind::Pair},   {"startoffsety", 184, ParticleKeyKind::Pair},
    {"startoffsetz", 192, ParticleKeyKind::Pair},   {"startvelocityx", 200, ParticleKeyKind::Pair},
    {"startvelocityy", 208, ParticleKeyKind::Pair}, {"startvelocityz", 216, ParticleKeyKind::Pair},
    {"startvecrotx", 360, ParticleKeyKind::Pair},   {"startvecroty", 368, ParticleKeyKind::Pair},
    {"startvecrotz", 376, ParticleKeyKind::Pair},   {"startvecoffset", 392, ParticleKeyKind::Pair},
    {"startvecvelocity", 384, ParticleKeyKind::Pair}, {"startsizex", 224, ParticleKeyKind::Pair},
    {"startsizey", 232, ParticleKeyKind::Pair},     {"growratex", 240, ParticleKeyKind::Pair},
    {"growratey", 248, ParticleKeyKind::Pair},      {"growtime", 160, ParticleKeyKind::Pair},
    {"decaytime", 168, ParticleKeyKind::Pair},      {"decayratex", 256, ParticleKeyKind::Pair},
    {"decayratey", 264, ParticleKeyKind::Pair},     {"startred", 272, ParticleKeyKind::Pair},
    {"startgreen", 280, ParticleKeyKind::Pair},     {"startblue", 288, ParticleKeyKind::Pair},
    {"startalpha", 296, ParticleKeyKind::Pair},     {"deltared", 304, ParticleKeyKind::Pair},
    {"deltagreen", 312, ParticleKeyKind::Pair},     {"deltablue", 320, ParticleKeyKind::Pair},
    {"deltaalpha", 328, ParticleKeyKind::Pair},     {"rotationspeedz", 336, ParticleKeyKind::Pair},
    {"rotpercamx", 352, ParticleKeyKind::Pair},     {"startrotationz", 344, ParticleKeyKind::Pair},
    {"translatex", 144, ParticleKeyKind::Float},    {"translatey", 148, ParticleKeyKind::Float},
    {"smooth", 80, ParticleKeyKind::Byte},          {"filter", 90, ParticleKeyKind::OnOff},
    {"sort", 59, ParticleKeyKind::Byte},            {"flatten", 63, ParticleKeyKind::Byte},
    {"espace", 60, ParticleKeyKind::Byte},          {"twin", 62, ParticleKeyKind::Byte},
    {"twinoffx", 64, ParticleKeyKind::Float},       {"twinoffy", 68, ParticleKeyKind::Float},
    {"twinoffz", 72, ParticleKeyKind::Float},       {"twincol", 76, ParticleKeyKind::Hex},
    {"dontface", 84, ParticleKeyKind::Byte},        {"xylink", 81, ParticleKeyKind::Byte},
    {"xylinkgrowdecay", 82, ParticleKeyKind::Byte}, {"bounce", 58, ParticleKeyKind::SignedByte},
    {"bouncefrac", 104, ParticleKeyKind::Float},    {"randomtex", 92, ParticleKeyKind::Float},
    {"looptex", 96, ParticleKeyKind::Float},        {"cyclerate", 100, ParticleKeyKind::Float},
    {"bouncefric", 108, ParticleKeyKind::Float},    {"bounceoffset", 112, ParticleKeyKind::Float},
    {"bouncedir", 61, ParticleKeyKind::Byte},
};
