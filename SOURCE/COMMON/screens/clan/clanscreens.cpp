#include "screens/clan/clanscreens.h"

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
