/*
 * Keeps platform web pages in line with the web page objects of the GUI. An update visits each
 * such object and closes, opens or moves its page, after converting the object's rectangle from
 * canvas units to screen points. The link is held on both sides: the table maps a slot to an
 * object id, and the object stores its slot number, so opening and closing must change both. The
 * like button is placed separately, from its own object's position.
 */
#include "gui/web.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/maths.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

#include <cstring>

// A slot entry of 0 means free, so a page's object id has to be non-zero.
WebViewTable tvWebViews;
int32_t tvWebLikeObject = -1;
char tvWebLikePage[256];

namespace {

// The type check matters because callers go on to read web fields, which have no meaning in an
// object of another type.
GuiObject* WebObject(int32_t id) {
  GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjWebPage ? o : nullptr;
}

float WebScreenX(float x) {
  // With a canvas 1000 wide and a screen of 500 points, x 200 becomes 100. Without a canvas size
  // the value passes unscaled, which avoids dividing by zero.
  return tvSettings.canvasWidth > 0 ? x * tvAppState.pointWidth / tvSettings.canvasWidth : x;
}
float WebScreenY(float y) {
  return tvSettings.canvasHeight > 0 ? y * tvAppState.pointHeight / tvSettings.canvasHeight : y;
}

// The address may fill its field without a NUL: it never reads past the field.
void WebAddress(GuiObject* o, char (&out)[webfield::kAddressBytes + 1]) {
  memcpy(out, tvGui_Bytes(o) + webfield::kAddress, webfield::kAddressBytes);
  out[webfield::kAddressBytes] = 0;
}

void WebUpdateVisit(int32_t id, void*) { tvWeb_UpdateObject(id); }
void WebCloseVisit(int32_t id, void*) { tvWeb_CloseObject(id); }

}  // namespace

void tvWeb_InitTable(WebViewTable* table) {
  table->closeFrame[0] = -15;
  table->closeFrame[1] = -15;
  table->closeFrame[2] = 50;
  table->closeFrame[3] = 50;
}

void tvWeb_UpdateAll() {
  if (!tvGuiDefinition) return;
  Plat_UpdateWebPages();
  tvObj_ForEachOfType(kObjWebPage, WebUpdateVisit, nullptr);
}

void tvWeb_Open(WebViewTable* table, int32_t id, const char* address, float left, float top, float right,
                float bottom) {
  GuiObject* o = WebObject(id);
  if (!o) return;
  // The first free slot is taken. If all are in use the object's slot is left as it was, so its
  // next update tries again.
  for (int32_t slot = 0; slot < kWebViewSlots; slot++) {
    if (table->slots[slot] != 0) continue;
    table->slots[slot] = id;
    tvObj_SetField<int32_t>(o, webfield::kSlot, slot);
    Plat_OpenWebPageSized(slot, address, left, top, right, bottom);
    return;
  }
}

void tvWeb_CloseObject(int32_t id) {
  GuiObject* o = WebObject(id);
  if (!o) return;
  int32_t slot = tvObj_Field<int32_t>(o, webfield::kSlot);
  // An object without a page stops here, which lets the update call this on each pass while the
  // object is hidden.
  if (slot < 0 || slot >= kWebViewSlots) return;
  // The entry is freed only if it still names this object, so another object's claim is left
  // alone.
  if (tvWebViews.slots[slot] == id) tvWebViews.slots[slot] = 0;
  tvObj_SetField<int32_t>(o, webfield::kSlot, -1);
  Plat_CloseWebPage(slot);
}

void tvWeb_UpdateObject(int32_t id) {
  GuiObject* o = WebObject(id);
  if (!o) return;
  // A close request has to be handled before the slot is read further down, or the old slot number
  // would be used for a page already closed.
  if (tvObj_Field<float>(o, webfield::kClose) != 0) {
    tvWeb_CloseObject(id);
    tvObj_SetField<float>(o, webfield::kClose, 0);
    for (uint32_t i = 0; i < 4; i++) tvObj_SetField<int32_t>(o, webfield::kScreenRect + 4 * i, 0);
  }
  if (!o->shown) {
    tvWeb_CloseObject(id);
    return;
  }
  int32_t slot = tvObj_Field<int32_t>(o, webfield::kSlot);
  bool hasPage = slot >= 0 && slot < kWebViewSlots;
  // Flags go to a page that is already open; one opened in this pass gets them on the next update.
  if (hasPage) Plat_SetWebPageFlags(slot, tvObj_Field<int32_t>(o, webfield::kFlags));
  Mat44 world;
  tvObj_GetWorldMatrix(&world, id);
  const float* m = world.m;
  float x0 = static_cast<float>(tvObj_Field<int32_t>(o, webfield::kLocalRect));
  float y0 = static_cast<float>(tvObj_Field<int32_t>(o, webfield::kLocalRect + 4));
  float x1 = static_cast<float>(tvObj_Field<int32_t>(o, webfield::kLocalRect + 8));
  float y1 = static_cast<float>(tvObj_Field<int32_t>(o, webfield::kLocalRect + 12));
  // Elements 12 and 13 are the translation. Two opposite corners are enough for an object that is
  // moved or scaled but not rotated. With scale 2 and translation 100, local x from -50 to 50
  // becomes 0 to 200 before the screen conversion.
  float left = WebScreenX(m[0] * x0 + m[4] * y0 + m[12]);
  float top = WebScreenY(m[1] * x0 + m[5] * y0 + m[13]);
  float right = WebScreenX(m[0] * x1 + m[4] * y1 + m[12]);
  float bottom = WebScreenY(m[1] * x1 + m[5] * y1 + m[13]);
  if (!hasPage) {
    char address[webfield::kAddressBytes + 1];
    WebAddress(o, address);
    tvWeb_Open(&tvWebViews, id, address, left, top, right, bottom);
  } else {
    Plat_MoveWebPage(slot, left, top, right, bottom);
  }
  // The object keeps whole points, cut towards zero, while the platform call gets the fractions
  // too.
  tvObj_SetField<int32_t>(o, webfield::kScreenRect, static_cast<int32_t>(left));
  tvObj_SetField<int32_t>(o, webfield::kScreenRect + 4, static_cast<int32_t>(top));
  tvObj_SetField<int32_t>(o, webfield::kScreenRect + 8, static_cast<int32_t>(right));
  tvObj_SetField<int32_t>(o, webfield::kScreenRect + 12, static_cast<int32_t>(bottom));
}

void tvWeb_CloseAll() {
  if (!tvGuiDefinition) return;
  tvObj_ForEachOfType(kObjWebPage, WebCloseVisit, nullptr);
}

void tvWeb_SetEvent(int32_t slot, int32_t value) {
  if (slot < 0 || slot >= kWebViewSlots) return;
  // The platform side knows just the slot, so the table leads back to the object that receives the
  // event.
  if (GuiObject* o = WebObject(tvWebViews.slots[slot])) tvObj_SetField<int32_t>(o, webfield::kEvent, value);
}

void tvWeb_PlaceLikeButton() {
  // Cleared first, so that the early return below leaves the button marked as not shown.
  tvWebViews.likeShown = 0;
  GuiObject* o = tvWebLikeObject > 0 ? tvGui_Object(tvWebLikeObject) : nullptr;
  if (!o || !o->shown) {
    Plat_RemoveLikeButton();
    return;
  }
  Mat44 world;
  tvObj_GetWorldMatrix(&world, tvWebLikeObject);
  // The whole-number position is stored and then used for the conversion as well, so the table and
  // the platform agree.
  tvWebViews.likeX = static_cast<int32_t>(world.m[12]);
  tvWebViews.likeY = static_cast<int32_t>(world.m[13]);
  tvWebViews.likeShown = 1;
  // Forces an end to the text before it is passed on, even if the buffer was filled to its last
  // byte.
  tvWebLikePage[sizeof tvWebLikePage - 1] = 0;
  Plat_ShowLikeButton(WebScreenX(static_cast<float>(tvWebViews.likeX)), WebScreenY(static_cast<float>(tvWebViews.likeY)),
                      tvWebLikePage);
}
