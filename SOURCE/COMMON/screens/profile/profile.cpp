/*
 * Collects the profile screens' handler declarations by passing one list through each group in
 * turn.
 */
#include "screens/profile/profile.h"

void ProfileScreens_Decls(std::vector<HandlerDecl>& out) {
  ProfilePopups_Decls(out);
  BadgeScreens_Decls(out);
  Achievements_Decls(out);
  Rename_Decls(out);
  SettingsMenu_Decls(out);
  LanguageToggles_Decls(out);
  QrGifting_Decls(out);
  QrPrize_Decls(out);
}
