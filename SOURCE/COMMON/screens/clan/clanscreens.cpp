/*
 * Shared helpers of the clan screens: position setters that suit an object's type, a placer for
 * top corner objects built on them, and the one call that gathers the handler declarations of the
 * clan screens.
 */
#include "screens/clan/clanscreens.h"

#include "engine/settings.h"
#include "gui/check.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/place.h"

namespace clanscreens {
void SetPosX(int32_t id, float x) {
  if (tvObj_GetTypeSafe(id) == kObjTransform) tvObj_SetPosX(id, x);
  else tvPlace_SetX(id, x);
}
void SetPosY(int32_t id, float y) {
  if (tvObj_GetTypeSafe(id) == kObjTransform) tvObj_SetPosY(id, y);
  else tvPlace_SetY(id, y);
}

void PlaceTopCorners(int32_t* sizeRecord, std::span<const CornerObject> objects) {
  // An unchanged size ends here, so corner objects are not moved again each frame.
  if (!sizeRecord || !tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(sizeRecord))) return;
  const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
  const float top = safe ? static_cast<float>(safe[kSafeInsetLeft]) : 0.0f;
  // Coordinates start at the canvas centre: a 1000 by 2000 canvas without an inset gives x -500 or
  // 500 and y -1000.
  const float halfW = 0.5f * tvSettings.canvasWidth, y = top - 0.5f * tvSettings.canvasHeight;
  for (const CornerObject& c : objects) {
    SetPosX(c.object, c.side * halfW);
    SetPosY(c.object, y);
  }
}
}  // namespace clanscreens

// A new clan screen's declarations must be added here to reach the catalogue.
void ClanScreens_Decls(std::vector<HandlerDecl>& out) {
  ClanArea_Decls(out);
  ClanSearch_Decls(out);
  ClanIntro_Decls(out);
  ClanPicker_Decls(out);
  ClanFilter_Decls(out);
  ClanProfile_Decls(out);
  ClanBoxes_Decls(out);
  ClanCreate_Decls(out);
  ClanSettings_Decls(out);
  ClanNameEditors_Decls(out);
  ClanBadgeComposer_Decls(out);
  ClanEntrance_Decls(out);
  ClanReveal_Decls(out);
  ClanLeague_Decls(out);
  ClanMemberView_Decls(out);
  ClanSeason_Decls(out);
  ClanInbox_Decls(out);
  ClanMembers_Decls(out);
  ClanHome_Decls(out);
  ClanChatScreen_Decls(out);
  ClanHudChat_Decls(out);
  ClanShareBox_Decls(out);
  ClanChatPanel_Decls(out);
  ClanShare_Decls(out);
}
