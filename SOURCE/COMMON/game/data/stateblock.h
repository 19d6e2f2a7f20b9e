#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/handler.h"
#include "gui/tween.h"

// Words of the blocks that the menu states share: another state's word (0, or nothing
// written, when its block is shorter), a float word (0 when it is not finite), a time
// window in a block, a global value (0 when missing), and the hosts' request words.
namespace stateblock {
inline int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = word >= 0 ? tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u) : nullptr;
  return b ? b[word] : 0;
}
inline void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = word >= 0 ? tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u) : nullptr) b[word] = value;
}
inline void AddWord(int32_t id, int32_t word, int32_t delta) {
  if (int32_t* b = word >= 0 ? tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u) : nullptr) b[word] += delta;
}
inline float F(const int32_t* w, int32_t word) {
  const float v = std::bit_cast<float>(w[word]);
  return std::isfinite(v) ? v : 0.0f;
}
inline void SetF(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
inline TimeWindow* Window(int32_t* w, int32_t word) { return reinterpret_cast<TimeWindow*>(w + word); }
float Global(int32_t id);
bool GlobalIs(int32_t id, float value);  // the global is present and equal
bool Clicked(int32_t button);            // the button's clicked word is set
// RequestedScreen (the screen host's request word) and RequestedPopup (the pop-up layer's).
void RequestScreen(int32_t screen);
void RequestPopup(int32_t popup);
// Shows or hides an object; an id of 0 or below (a part a table leaves out) is passed over.
void Show(int32_t object, bool on);
// A game text by id into a text object.
void Text(int32_t object, int32_t textId);
// The same, quietly leaving an object that is not a text alone.
void TextIfText(int32_t object, int32_t textId);
// Outside text (null as "") into a text object, and a text object's colour; an object that
// is not a text is left alone.
void SetTextIfText(int32_t object, const char* text);
void SetTextColourIfText(int32_t object, uint32_t colour);
}  // namespace stateblock
