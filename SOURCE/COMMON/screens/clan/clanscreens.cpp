#include "screens/clan/clanscreens.h"

void ClanScreens_Decls(std::vector<HandlerDecl>& out) {
  ClanArea_Decls(out);
  ClanSearch_Decls(out);
  ClanIntro_Decls(out);
  ClanPicker_Decls(out);
  ClanFilter_Decls(out);
  ClanProfile_Decls(out);
  ClanBoxes_Decls(out);
}
