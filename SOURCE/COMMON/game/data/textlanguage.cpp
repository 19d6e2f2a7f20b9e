/*
 * Applies the selected language's line breaking to the text objects. ApplyTextLanguage sets the
 * font switch, then starts a walk that runs SetTextDirectionForLanguage by its id; that handler
 * takes its object from the walk's visited state, not from its parameters, so it depends on a walk
 * being under way.
 */
#include "game/data/textlanguage.h"

#include "engine/settings.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/objwalk.h"
#include "gui/font.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "engine/str.h"
#include "gui/scene.h"

#include <iterator>

namespace {

const HandlerDecl kTextLanguageDecls[] = {
    {kSetTextDirectionForLanguageId, SetTextDirectionForLanguage, nullptr, 0},
};

bool TextLanguageIs9() { return static_cast<int32_t>(tvStrLanguageIndex) == kFontLanguageJapanese; }

}  // namespace

uint8_t TextWrapModeForLanguage() { return TextLanguageIs9() ? 2 : 1; }

void SetTextDirectionForLanguage(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t target = ForEachObjectOfType_Visited();
  GuiObject* o = tvGui_Object(target);
  if (!o || o->type != kObjText) {
    tvLog_Printf("SetTextDirectionForLanguage: object %d is not a text element", target);
    return;
  }
  uint8_t mode = TextWrapModeForLanguage();
  uint8_t* r = tvGui_Bytes(o);
  // An unchanged byte ends here, so applying the same language again causes no new layout or
  // redraw.
  if (r[objfield::kTextWrapMode] == mode) return;
  // Lines break anew: the element is laid out again on its next draw.
  r[objfield::kTextWrapMode] = mode;
  tvObj_SetChangedFlag(o, 1);
  tvScene_MarkDirty();
}

void ApplyTextLanguage() {
  if (TextLanguageIs9()) {
    tvFontPartnerSwitch = 1.0f;
    tvSettings.textBalanceFactor = kTextLanguage9Balance;
  } else {
    tvFontPartnerSwitch = 0.0f;
  }
  ForEachObjectOfType(kSetTextDirectionForLanguageId, 0, kObjText, 0, 1, 0);
}

const HandlerDecl* TextLanguage_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kTextLanguageDecls));
  // The table has static storage, so the pointer stays valid after the call.
  return kTextLanguageDecls;
}
