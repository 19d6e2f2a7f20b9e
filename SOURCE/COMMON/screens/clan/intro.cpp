#include "screens/clan/clanscreens.h"

void ClanIntro_Decls(std::vector<HandlerDecl>&) {}
