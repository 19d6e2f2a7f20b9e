#include "game/data/textcaret.h"

#include "gui/gui.h"
#include "gui/objxform.h"

void UpdateTextEntryCaret(int32_t textObject, int32_t, int32_t) {
  const GuiObject* text = tvGui_Object(textObject);
  if (text && text->firstChild > 0) tvObj_Show(text->firstChild, 0.0f);
}

void ClearTextEntryChanged() {}
