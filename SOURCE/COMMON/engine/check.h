#pragma once
#include <cstdint>

// Argument checks of the built-ins that handlers call. A failed check reports one
// numbered RuntimeError through tvHandler_RaiseError and returns 0; the built-in then
// returns its neutral value and changes nothing.

enum class RuntimeError : int32_t {
  Absent = 7,             // record or slot absent; bad texture id; model node not in use
  ImageSlot = 8,          // software image slot outside 0..7
  Range = 12,             // object id or model node index out of range; wrong type (6, 8, 11..20)
  NotParticleDef = 13,
  NotImage = 14,
  NotNode = 15,           // not of type 1
  NotText = 17,
  NotScript = 24,         // not of type 7
  LookTypeMismatch = 25,
  NotTransform = 26,
  NotTouchArea = 27,
  NotEmitter = 28,
  Domain = 33,            // argument outside its domain
  BadSlot = 34,           // bad slot or index number
  BadValue = 35,          // value or second index out of range
  BadThird = 36,          // third argument out of range
  RangeReversed = 38,
  MeshIndexBeyondVertices = 43,
  NullDocName = 44,
  EmitterWithoutDef = 60,
  IdListFull = 63,
  StringAppendSelf = 72,
  BlockTooLarge = 75,
  BlockSlotsFull = 76,
  NotABlock = 77,
  NoDocument = 83,
  PoolNumber = 99,
  PoolShrink = 101,
  NullParticleText = 110,
};

// Reports the code to the handler runtime's hook.
void tvCheck_Raise(RuntimeError code);
