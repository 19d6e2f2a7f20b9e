#include "screens/clan/clanscreens.h"

void ClanProfile_Decls(std::vector<HandlerDecl>&) {}
