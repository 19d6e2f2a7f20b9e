/*
 * Gives tests access to state-block words and object properties; the block probes go through Word
 * and SetWord, which hold the size check.
 */
#include "blockfix/probes.h"

#include "engine/handler.h"
#include "engine/maths.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

#include <bit>

namespace blockfix {

// Word indices start at 0, so reading word 8 asks for a block of at least nine words.
int32_t Probes::Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1);
  return b ? b[word] : 0;
}
// The bits are reinterpreted, not converted: a word of 0x3F800000 reads as 1.0.
float Probes::Float(int32_t id, int32_t word) { return std::bit_cast<float>(Word(id, word)); }
void Probes::SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1)) b[word] = value;
}
void Probes::SetFloat(int32_t id, int32_t word, float value) { SetWord(id, word, std::bit_cast<int32_t>(value)); }
bool Probes::Active(int32_t state) { return Word(state, 2) != 0; }
int32_t Probes::Current(int32_t state) { return Word(state, 8); }
bool Probes::Shown(int32_t object) { return tvObj_IsShown(object) != 0.0f; }
std::string Probes::Text(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  const char* t = o ? tvObj_Text(o) : nullptr;
  return t ? t : "";
}
float Probes::Alpha(int32_t object, uint32_t layer) { return tvObj_GetLayerD(object, layer); }
// x and y must point somewhere; only z may be null.
void Probes::Position(int32_t object, float* x, float* y, float* z) {
  Vec3 at{};
  tvObj_GetWorldPos(&at, object);
  *x = at.x;
  *y = at.y;
  if (z) *z = at.z;
}
float Probes::Scale(int32_t object) {
  constexpr uint32_t kTransformScaleX = 68;
  const GuiObject* o = tvGui_Object(object);
  // The type is tested first because offset 68 means something else in other records: a text keeps
  // its font there.
  return o && tvObj_GetType(object) == 2 ? tvObj_Field<float>(o, kTransformScaleX) : 1.0f;
}

}  // namespace blockfix
