#pragma once
#include <cstdint>
#include <string>

namespace blockfix {

// What a rig's tests read and write of the running game: state-block words (through the
// size check: a missing or smaller block reads 0 and takes nothing) and objects. The rigs
// derive from it, so a test says Rig::Word(...).
struct Probes {
  static int32_t Word(int32_t id, int32_t word);
  static float Float(int32_t id, int32_t word);
  static void SetWord(int32_t id, int32_t word, int32_t value);
  static void SetFloat(int32_t id, int32_t word, float value);
  static bool Active(int32_t state);    // in a pass (its word 2 is not 0)
  static int32_t Current(int32_t state);  // its current sub-state (0 none)
  static bool Shown(int32_t object);
  static std::string Text(int32_t object);
  static float Alpha(int32_t object, uint32_t layer = 0);
  // Where the object shows (its world position, anchors and parents applied).
  static void Position(int32_t object, float* x, float* y, float* z = nullptr);
  // A transform node's own x scale (1 for other objects).
  static float Scale(int32_t object);
};

}  // namespace blockfix
