#include "screens/clan/clanscreens.h"

void ClanSearch_Decls(std::vector<HandlerDecl>&) {}
