/*
 * Shared helpers through which menu states read globals and buttons, request screens or pop-ups,
 * and change objects. A request is only a word written into the host's block, so a second one
 * before the host reads it replaces the first.
 */
#include "game/data/stateblock.h"

#include "game/data/globalvalues.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

float stateblock::Global(int32_t id) {
  float v = 0;
  // The result is ignored because v starts at 0, the value for a missing global.
  tvGlobalValue_Find(id, &v);
  return v;
}

// Unlike Global(id) == 0, a missing global does not pass as 0.
bool stateblock::GlobalIs(int32_t id, float value) {
  float v = 0;
  return tvGlobalValue_Find(id, &v) && v == value;
}

bool stateblock::Clicked(int32_t button) {
  const int32_t* b = tvButton_Words(button);
  return b && b[kBtnClicked] != 0;
}

void stateblock::RequestScreen(int32_t screen) { SetWord(kScreenHostId, kHostRequestedPanel, screen); }
void stateblock::RequestPopup(int32_t popup) { SetWord(kPopupContainerStateId, kHostRequestedPanel, popup); }
void stateblock::Show(int32_t object, bool on) {
  if (object > 0) tvObj_Show(object, on ? 1.0f : 0.0f);
}
void stateblock::Text(int32_t object, int32_t textId) { tvObj_SetText(object, tvGameText(textId), 0); }
// The type is checked first, so ids of other objects may be passed.
void stateblock::TextIfText(int32_t object, int32_t textId) {
  const GuiObject* o = tvGui_Object(object);
  if (o && o->type == kObjText) Text(object, textId);
}

void stateblock::SetTextIfText(int32_t object, const char* text) {
  const GuiObject* o = tvGui_Object(object);
  if (o && o->type == kObjText) tvObj_SetText(object, text ? text : "", 0);
}

void stateblock::SetTextColourIfText(int32_t object, uint32_t colour) {
  const GuiObject* o = tvGui_Object(object);
  if (o && o->type == kObjText) tvObj_SetTextColour(object, colour);
}
