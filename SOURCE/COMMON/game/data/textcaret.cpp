/*
 * Keeps a text field's caret child hidden and bounds the keyboard height the platform reports.
 */
#include "game/data/textcaret.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "gui/gui.h"
#include "gui/objxform.h"

#include <cmath>

void UpdateTextEntryCaret(int32_t textObject, int32_t, int32_t) {
  const GuiObject* text = tvGui_Object(textObject);
  // A firstChild of 0 counts as no child.
  if (text && text->firstChild > 0) tvObj_Show(text->firstChild, 0.0f);
}

void ClearTextEntryChanged() {}

float SaneKeyboardHeight(float raw, float canvasHeight) {
  if (!std::isfinite(raw) || raw < 0.0f) return 0.0f;
  // With a canvas of 768, a raw 900 gives 768; a non-finite canvas height leaves 900.
  if (std::isfinite(canvasHeight) && canvasHeight > 0.0f && raw > canvasHeight) return canvasHeight;
  return raw;
}

float KeyboardHeight() { return SaneKeyboardHeight(Plat_GetKeyboardHeight(), tvSettings.canvasHeight); }
