#include "game/data/textcaret.h"

#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/tween.h"

#include <cmath>

namespace {
float g_caretPhase = 0.0f;
}

void UpdateTextEntryCaret(int32_t textObject, int32_t, int32_t active) {
  const GuiObject* text = tvGui_Object(textObject);
  const int32_t caret = text ? text->firstChild : 0;
  if (caret > 0) tvObj_Show(caret, 0.0f);
  if (active != 1) return;
  const float dt = tvTween_ElapsedTime();
  if (std::isfinite(dt) && dt > 0.0f) g_caretPhase += dt;
  g_caretPhase = std::fmod(g_caretPhase, 1.0f);
}

void ClearTextEntryChanged() { g_caretPhase = 0.0f; }

float TextEntryCaretPhase() { return g_caretPhase; }
