#pragma once
#include <cstdint>

#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/objxform.h"

// The small object and block writes the shop's pop-ups share. An id of 0 or below is a
// part the table leaves out: nothing is written.
namespace shopblock {
inline void Show(int32_t id, bool on) {
  if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
}
inline void Text(int32_t id, const char* text) {
  if (id > 0) tvObj_SetTextC(id, text ? text : "");
}
inline void SetWord(int32_t state, int32_t word, int32_t value) {
  if (int32_t* b = state > 0 && word >= 0 ? tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 1u) : nullptr)
    b[word] = value;
}
}  // namespace shopblock
