#include "screens/clan/clanscreens.h"

void ClanArea_Decls(std::vector<HandlerDecl>&) {}
